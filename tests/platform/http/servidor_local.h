#pragma once
// A loopback HTTP peer for tests: cpp-httplib on 127.0.0.1, on a free port,
// serving from its own thread until the object goes away.
#include <QString>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <thread>

class ServidorLocal {
public:
    ServidorLocal()
    {
        m_porta = servidor.bind_to_any_port("127.0.0.1");
        // The socket already listens; the loop only starts accepting.
        m_thread = std::thread([this] { servidor.listen_after_bind(); });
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

// A port on which nothing listens: bound without listening, then released.
inline int portaFechada()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(s, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco);
    socklen_t tamanho = sizeof endereco;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&endereco), &tamanho);
    ::close(s);
    return ntohs(endereco.sin_port);
}

// A one-shot raw HTTP peer that keeps the bytes of the request it receives
// (cpp-httplib does not read the body of a GET), answering "200 ok".
class CapturaRequisicao {
public:
    CapturaRequisicao()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in endereco{};
        endereco.sin_family = AF_INET;
        endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_socket, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco);
        socklen_t tamanho = sizeof endereco;
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&endereco), &tamanho);
        m_porta = ntohs(endereco.sin_port);
        ::listen(m_socket, 1);
        m_thread = std::thread([this] {
            const int c = ::accept(m_socket, nullptr, nullptr);
            if (c < 0)
                return;
            char buffer[8192];
            // Headers and body arrive together for the small requests of the tests;
            // keep reading until the announced body is complete.
            for (;;) {
                const ssize_t n = ::recv(c, buffer, sizeof buffer, 0);
                if (n <= 0)
                    break;
                recebido.append(buffer, static_cast<std::size_t>(n));
                const auto fim = recebido.find("\r\n\r\n");
                if (fim == std::string::npos)
                    continue;
                std::size_t esperado = 0;
                if (const auto cl = recebido.find("Content-Length: "); cl != std::string::npos)
                    esperado = std::stoul(recebido.substr(cl + 16));
                if (recebido.size() >= fim + 4 + esperado)
                    break;
            }
            const char resposta[] = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";
            ::send(c, resposta, sizeof resposta - 1, 0);
            ::close(c);
        });
    }
    ~CapturaRequisicao()
    {
        ::shutdown(m_socket, SHUT_RDWR);
        ::close(m_socket);
        if (m_thread.joinable())
            m_thread.join();
    }
    QString url(const QString& caminho) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(m_porta).arg(caminho); }
    // The request's bytes; waits until it was answered.
    const std::string& requisicao()
    {
        if (m_thread.joinable())
            m_thread.join();
        return recebido;
    }

private:
    std::string recebido;
    int m_socket = -1;
    int m_porta = 0;
    std::thread m_thread;
};
