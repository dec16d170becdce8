#pragma once
// A loopback HTTP peer for tests: cpp-httplib on 127.0.0.1, on a free port,
// serving from its own thread until the object goes away.
#include <QString>
#include <httplib.h>
#include <zlib.h>

#include <arpa/inet.h>
#include <poll.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

class ServidorLocal {
public:
    ServidorLocal()
    {
        m_porta = servidor.bind_to_any_port("127.0.0.1");
        // The socket already listens; the loop only starts accepting. A stop()
        // before the loop runs would be lost and the join below would wait
        // forever, so the constructor returns once the loop runs.
        m_thread = std::thread([this] { servidor.listen_after_bind(); });
        while (!servidor.is_running())
            std::this_thread::yield();
    }
    ~ServidorLocal()
    {
        servidor.stop();
        m_thread.join();
    }
    ServidorLocal(const ServidorLocal&) = delete;
    ServidorLocal& operator=(const ServidorLocal&) = delete;

    int porta() const { return m_porta; }
    QString url(const QString& caminho = QStringLiteral("/")) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_porta).arg(caminho);
    }

    httplib::Server servidor;

private:
    int m_porta = 0;
    std::thread m_thread;
};

// A socket bound to 127.0.0.1 on a free port, which it gives in `porta`.
inline int socketLocal(int& porta)
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco);
    socklen_t tamanho = sizeof endereco;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&endereco), &tamanho);
    porta = ntohs(endereco.sin_port);
    return s;
}

// A port on which nothing listens: bound without listening, then released.
inline int portaFechada()
{
    int porta = 0;
    ::close(socketLocal(porta));
    return porta;
}

// The bytes in gzip's format.
inline std::string gzip(const std::string& dados)
{
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    std::string saida(deflateBound(&z, static_cast<uLong>(dados.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.data()));
    z.avail_in = static_cast<uInt>(dados.size());
    z.next_out = reinterpret_cast<Bytef*>(saida.data());
    z.avail_out = static_cast<uInt>(saida.size());
    deflate(&z, Z_FINISH);
    // What deflate left unwritten goes: the text only shrinks (erase, never resize).
    saida.erase(saida.size() - z.avail_out);
    deflateEnd(&z);
    return saida;
}

// Reads one request from a connection: its headers and the body their
// Content-Length announces. False when the connection ended first.
inline bool lerRequisicao(int conexao, std::string& recebido)
{
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::recv(conexao, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        recebido.append(buffer, static_cast<std::size_t>(n));
        const auto fim = recebido.find("\r\n\r\n");
        if (fim == std::string::npos)
            continue;
        std::size_t esperado = 0;
        if (const auto cl = recebido.find("Content-Length: "); cl != std::string::npos && cl < fim)
            esperado = std::stoul(recebido.substr(cl + 16));
        if (recebido.size() >= fim + 4 + esperado)
            return true;
    }
}

// A listening socket on 127.0.0.1, on a free port.
inline int escutaLocal(int& porta)
{
    const int s = socketLocal(porta);
    ::listen(s, 8);
    return s;
}

// A one-shot raw HTTP peer on 127.0.0.1: accepts one connection, reads the
// request (headers and the announced body), then hands the socket to its
// script, which answers as it likes (slowly, cut short, never). The peer's
// sockets are shut down when it goes away, which ends a script waiting on them.
class PeerBruto {
public:
    using Roteiro = std::function<void(int conexao, const std::string& requisicao)>;

    explicit PeerBruto(Roteiro roteiro)
    {
        m_socket = escutaLocal(m_porta);
        m_thread = std::thread([this, roteiro = std::move(roteiro)] {
            m_conexao = ::accept(m_socket, nullptr, nullptr);
            if (m_conexao < 0)
                return;
            lerRequisicao(m_conexao, m_recebido);
            roteiro(m_conexao, m_recebido);
            ::close(m_conexao);
        });
    }
    ~PeerBruto()
    {
        ::shutdown(m_socket, SHUT_RDWR);
        ::close(m_socket);
        if (m_conexao >= 0)
            ::shutdown(m_conexao, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
    }
    PeerBruto(const PeerBruto&) = delete;
    PeerBruto& operator=(const PeerBruto&) = delete;

    QString url(const QString& caminho) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_porta).arg(caminho); }
    // The request's bytes; waits until the script ended.
    const std::string& requisicao()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_recebido;
    }

    static void enviar(int conexao, const std::string& bytes) { ::send(conexao, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    // Waits up to `ms` for the client to close the connection; true once it did.
    static bool clienteFechou(int conexao, int ms)
    {
        pollfd p{conexao, POLLIN, 0};
        if (::poll(&p, 1, ms) <= 0)
            return false;
        char c;
        return ::recv(conexao, &c, 1, MSG_PEEK) <= 0;
    }
    // Ends the connection with a reset instead of an orderly close.
    static void derrubar(int conexao)
    {
        const linger imediato{1, 0};
        ::setsockopt(conexao, SOL_SOCKET, SO_LINGER, &imediato, sizeof imediato);
    }

private:
    std::string m_recebido;
    int m_socket = -1;
    std::atomic<int> m_conexao{-1};
    int m_porta = 0;
    std::thread m_thread;
};

// A raw peer that takes every connection, one after the other, until it goes
// away: it counts the connections and the requests it read, hands each
// request to its script (PeerBruto's helpers answer) and closes the
// connection after it. A client that sends a request again needs a new
// connection, and is counted twice.
class PeerQueConta {
public:
    using Roteiro = PeerBruto::Roteiro;

    explicit PeerQueConta(Roteiro roteiro)
    {
        m_socket = escutaLocal(m_porta);
        m_thread = std::thread([this, roteiro = std::move(roteiro)] {
            while (!m_parando) {
                pollfd p{m_socket, POLLIN, 0};
                if (::poll(&p, 1, 20) <= 0)
                    continue;
                const int conexao = ::accept(m_socket, nullptr, nullptr);
                if (conexao < 0)
                    continue;
                m_conexao = conexao;
                ++m_conexoes;
                std::string recebido;
                if (!m_parando && lerRequisicao(conexao, recebido)) {
                    ++m_requisicoes;
                    roteiro(conexao, recebido);
                }
                m_conexao = -1;
                ::close(conexao);
            }
        });
    }
    ~PeerQueConta()
    {
        m_parando = true;
        if (const int c = m_conexao; c >= 0)
            ::shutdown(c, SHUT_RDWR);
        m_thread.join();
        ::close(m_socket);
    }
    PeerQueConta(const PeerQueConta&) = delete;
    PeerQueConta& operator=(const PeerQueConta&) = delete;

    QString url(const QString& caminho) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_porta).arg(caminho); }
    int conexoes() const { return m_conexoes; }
    int requisicoes() const { return m_requisicoes; }

private:
    int m_socket = -1;
    int m_porta = 0;
    std::atomic<bool> m_parando{false};
    std::atomic<int> m_conexao{-1};
    std::atomic<int> m_conexoes{0};
    std::atomic<int> m_requisicoes{0};
    std::thread m_thread;
};

// A one-shot raw peer that keeps the bytes of the request it receives
// (cpp-httplib does not read the body of a GET), answering "200 ok".
class CapturaRequisicao : public PeerBruto {
public:
    CapturaRequisicao()
        : PeerBruto([](int conexao, const std::string&) {
              enviar(conexao, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
          })
    {
    }
};
