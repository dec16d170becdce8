#pragma once
// Reads one HTTP/1.1 answer from the bytes of its connection, as they arrive:
// the status line, the headers, and the body in whichever framing the server
// chose (Content-Length, chunked, or up to the end of the connection),
// decompressed when it came gzip or deflate. Informational answers (1xx) are
// skipped.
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
//   leitor.fimDaConexao();                  // when the peer closed
//   if (leitor.situacao() == LeitorResposta::Situacao::Completa) ...
#include "platform/http/cliente_http.h"

#include <QByteArray>

#include <memory>

namespace http::detalhe {

class Descompressor;

class LeitorResposta {
public:
    enum class Situacao { Lendo, Completa, Falhou };
    enum class Falha {
        Nenhuma,
        Interrompida,    // the connection ended before the answer was whole
        Malformada,      // not HTTP, or a framing or compression that cannot be read
        Excede,          // the body passes the cap
        CabecalhosDemais // status line and headers (or trailers) past their limit
    };

    // Status line and headers of one answer, trailers included.
    static constexpr qsizetype kCabecalhosMaximo = 256 * 1024;
    // One chunk-size line with its extensions.
    static constexpr qsizetype kLinhaPedacoMaxima = 16 * 1024;
    // A body of unknown length grows step by step up to kCrescimentoGradual,
    // then in blocks of at least kBlocoGrande (see guardar).
    static constexpr qint64 kCrescimentoGradual = 1024 * 1024;
    static constexpr qint64 kBlocoGrande = 32 * 1024 * 1024;

    LeitorResposta(qint64 limiteCorpo, bool semCorpo);
    ~LeitorResposta();
    LeitorResposta(const LeitorResposta&) = delete;
    LeitorResposta& operator=(const LeitorResposta&) = delete;

    // Takes the bytes that arrived; stops reading at the end of the answer
    // (what follows it is ignored) or at the first failure.
    Situacao alimentar(const char* dados, qint64 n);
    // The connection ended: an answer read up to the end of the connection is
    // whole now, any other one that is not whole yet was cut short.
    Situacao fimDaConexao();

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
    qint64 m_restante = -1;      // body bytes still to come; -1: up to the end of the connection
    std::unique_ptr<Descompressor> m_descompressor;
    QByteArray m_corpo;
};

} // namespace http::detalhe
