#pragma once
// Reads one HTTP/1.1 answer from the bytes of its connection, as they arrive:
// the status line, the headers, and the body in whichever framing the server
// chose (Content-Length, chunked, or up to the end of the connection),
// decompressed when it came gzip (every member) or deflate. Informational
// answers (1xx) are skipped.
//
// An answer is whole only when its framing says so: the announced length
// reached, the last chunk read, or, for a body that runs to the end of the
// connection, an orderly close (the caller says whether the close was one: a
// reset, or a TLS session closed without the peer's close_notify, is not).
//
// Reading costs time linear in the bytes read, whatever they hold (a header
// block of thousands of distinct names included), and the reader checks the
// call's deadline inside long work, so no answer holds a caller past it.
//
// Memory stays within the body's cap plus a constant: the body is the only
// thing that grows, it is refused once it would pass the cap (counted after
// decompression, so neither a lying header nor a compressed answer can grow
// past it), and its storage never grows beyond the cap nor leaves copies of
// itself behind; lines (the status, headers, chunk sizes, trailers) are held
// up to fixed limits.
//
//   LeitorResposta leitor(limite, pedidoHead);
//   leitor.alimentar(dados, n);             // as many times as bytes arrive
//   leitor.fimDaConexao(ordenado);          // when the peer closed
//   if (leitor.situacao() == LeitorResposta::Situacao::Completa) ...
#include "platform/http/cliente_http.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDeadlineTimer>
#include <QHash>

#include <memory>

namespace http::detalhe {

class Descompressor;

// Whether a method or a header name is a token (RFC 9110: letters, digits and
// !#$%&'*+-.^_`|~), what the client sends and the reader takes as a name.
bool ehToken(QByteArrayView s);

class LeitorResposta {
public:
    enum class Situacao { Lendo, Completa, Falhou };
    enum class Falha {
        Nenhuma,
        Interrompida,    // the connection ended before the answer was whole
        Malformada,      // not HTTP, or a framing or compression that cannot be read
        Excede,          // the body passes the cap
        CabecalhosDemais, // status line and headers (or trailers) past their limit
        Prazo             // the deadline passed while the answer was being read
    };

    // Status line and headers of one answer, trailers included.
    static constexpr qsizetype kCabecalhosMaximo = 256 * 1024;
    // One chunk-size line with its extensions.
    static constexpr qsizetype kLinhaPedacoMaxima = 16 * 1024;
    // A body of unknown length grows step by step up to kCrescimentoGradual,
    // then in blocks of at least kBlocoGrande (see guardar).
    static constexpr qint64 kCrescimentoGradual = 1024 * 1024;
    static constexpr qint64 kBlocoGrande = 32 * 1024 * 1024;

    LeitorResposta(qint64 limiteCorpo, bool semCorpo, QDeadlineTimer prazo = QDeadlineTimer(QDeadlineTimer::Forever));
    ~LeitorResposta();
    LeitorResposta(const LeitorResposta&) = delete;
    LeitorResposta& operator=(const LeitorResposta&) = delete;

    // Takes the bytes that arrived; stops reading at the end of the answer
    // (what follows it is ignored) or at the first failure.
    Situacao alimentar(const char* dados, qint64 n);
    // The connection ended. An answer read up to the end of the connection is
    // whole now when the close was orderly (the peer's FIN; over TLS, after
    // its close_notify); after a reset or a TLS session that was not closed it
    // may have been cut anywhere, and fails. Any other answer that is not
    // whole yet was cut short.
    Situacao fimDaConexao(bool ordenado);

    Situacao situacao() const { return m_situacao; }
    Falha falha() const { return m_falha; }
    // 0 until a final status line was read.
    int status() const { return m_status; }
    qint64 limiteCorpo() const { return m_limite; }

    // The answer; valid once it is whole. The body is handed over once.
    Resposta tomarResposta();

private:
    enum class Estado { Status, Cabecalhos, Corpo, TamanhoPedaco, DadosPedaco, FimPedaco, Trailers };

    bool lerLinha(const char*& dados, qint64& n, qsizetype limite, QByteArray& linha);
    bool prazoEsgotado();
    void linhaDeStatus(const QByteArray& linha);
    void linhaDeCabecalho(const QByteArray& linha);
    void fimDosCabecalhos();
    void linhaDeTamanho(const QByteArray& linha);
    void entregar(const char* dados, qint64 n);
    void guardar(const char* dados, qint64 n);
    void concluir();
    void falhar(Falha falha);

    const qint64 m_limite;
    const bool m_semCorpo;
    const QDeadlineTimer m_prazo;
    unsigned m_passos = 0;       // steps since the deadline was last looked at
    Situacao m_situacao = Situacao::Lendo;
    Falha m_falha = Falha::Nenhuma;
    Estado m_estado = Estado::Status;

    QByteArray m_linha;          // the line being read
    qsizetype m_bytesUltimaLinha = 0; // the last whole line, with its end
    qsizetype m_bytesCabecalho = 0;   // whole lines of status, headers and trailers so far
    int m_status = 0;
    int m_statusLido = 0;        // the status of the header block being read (a 1xx too)
    QByteArray m_razao;
    Cabecalhos m_cabecalhos;
    QHash<QByteArray, qsizetype> m_indice; // lower-cased name -> its place in m_cabecalhos
    qsizetype m_ultimo = -1;     // the header the last line went into; -1: none (a fold joins nothing)
    qint64 m_restante = -1;      // body bytes still to come; -1: up to the end of the connection
    std::unique_ptr<Descompressor> m_descompressor;
    QByteArray m_corpo;
};

} // namespace http::detalhe
