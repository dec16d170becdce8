#include "platform/http/leitor_resposta.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace http::detalhe {

namespace {

bool branco(char c) { return c == ' ' || c == '\t'; }

QByteArray aparado(const QByteArray& s)
{
    qsizetype i = 0;
    qsizetype f = s.size();
    while (i < f && branco(s[i]))
        ++i;
    while (f > i && branco(s[f - 1]))
        --f;
    return s.mid(i, f - i);
}

// A whole number of decimal digits only; -1 for anything else or past 2^62.
qint64 decimal(const QByteArray& s)
{
    if (s.isEmpty() || s.size() > 18)
        return -1;
    qint64 v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// A field value or reason phrase as it may be used: each control character
// but the tab (a NUL or a bare CR above all) read as a blank, so that nothing
// that quotes it later can be made to end a line or a string early.
QByteArray semControle(QByteArray s)
{
    for (char& c : s)
        if ((static_cast<uchar>(c) < 0x20 && c != '\t') || static_cast<uchar>(c) == 0x7f)
            c = ' ';
    return s;
}

// The codings of a header's list ("gzip, chunked"), lower-cased, blanks and
// empty entries dropped.
QList<QByteArray> codificacoes(const QByteArray& valor)
{
    QList<QByteArray> lista;
    for (const QByteArray& parte : valor.split(','))
        if (const QByteArray c = aparado(parte).toLower(); !c.isEmpty())
            lista.append(c);
    return lista;
}

} // namespace

// A body that arrives compressed (gzip or deflate), decompressed in blocks of
// a fixed size as its bytes arrive. A gzip body may hold several members, one
// after the other, each a compressed stream of its own: the body is all of
// them. A deflate body is one stream, and bytes after its end make it invalid.
class Descompressor {
public:
    explicit Descompressor(bool gzip) : m_gzip(gzip) { m_pronto = inflateInit2(&m_z, gzip ? 15 + 16 : 15) == Z_OK; }
    ~Descompressor()
    {
        if (m_pronto)
            inflateEnd(&m_z);
    }
    Descompressor(const Descompressor&) = delete;
    Descompressor& operator=(const Descompressor&) = delete;

    // The last stream (member) that began has ended.
    bool terminou() const { return m_fim; }
    bool recebeu() const { return m_recebeu; }

    // Hands each decompressed block to `saida` (which returns false to stop);
    // false when the bytes are no valid body.
    template <class Saida>
    bool alimentar(const char* dados, qint64 n, Saida&& saida)
    {
        if (!m_pronto)
            return false;
        m_recebeu = m_recebeu || n > 0;
        m_z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados));
        m_z.avail_in = static_cast<uInt>(n);
        while (m_z.avail_in > 0) {
            if (m_fim) {
                // More after the end of a stream: the next gzip member, or
                // garbage after a deflate stream.
                if (!m_gzip || inflateReset(&m_z) != Z_OK)
                    return false;
                m_fim = false;
            }
            char bloco[16 * 1024];
            m_z.next_out = reinterpret_cast<Bytef*>(bloco);
            m_z.avail_out = sizeof bloco;
            const int r = inflate(&m_z, Z_NO_FLUSH);
            if (r != Z_OK && r != Z_STREAM_END && r != Z_BUF_ERROR)
                return false;
            const qint64 produzidos = static_cast<qint64>(sizeof bloco - m_z.avail_out);
            if (r == Z_STREAM_END)
                m_fim = true;
            if (produzidos > 0 && !saida(bloco, produzidos))
                return true;
            if (r == Z_BUF_ERROR && produzidos == 0)
                return false; // no progress with input left: a broken stream
        }
        return true;
    }

private:
    z_stream m_z{};
    const bool m_gzip;
    bool m_pronto = false;
    bool m_fim = false;
    bool m_recebeu = false;
};

bool ehToken(QByteArrayView s)
{
    if (s.isEmpty())
        return false;
    for (char c : s) {
        const bool letraOuDigito = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letraOuDigito && !std::strchr("!#$%&'*+-.^_`|~", c))
            return false;
    }
    return true;
}

LeitorResposta::LeitorResposta(qint64 limiteCorpo, bool semCorpo, QDeadlineTimer prazo)
    : m_limite(limiteCorpo), m_semCorpo(semCorpo), m_prazo(prazo)
{
}

LeitorResposta::~LeitorResposta() = default;

void LeitorResposta::falhar(Falha falha)
{
    if (m_situacao != Situacao::Lendo)
        return;
    m_situacao = Situacao::Falhou;
    m_falha = falha;
}

// Whether the call's deadline passed, which fails the reading. Asked at every
// step of long work (a line, a chunk, a block of decompressed body): a flood
// of tiny steps then costs its clock readings in batches.
bool LeitorResposta::prazoEsgotado()
{
    if (++m_passos % 16 != 0 || !m_prazo.hasExpired())
        return false;
    falhar(Falha::Prazo);
    return true;
}

bool LeitorResposta::lerLinha(const char*& dados, qint64& n, qsizetype limite, QByteArray& linha)
{
    const void* fim = std::memchr(dados, '\n', static_cast<std::size_t>(n));
    const qint64 k = fim ? static_cast<const char*>(fim) - dados + 1 : n;
    if (m_linha.size() + k > limite) {
        falhar(m_estado == Estado::Status || m_estado == Estado::Cabecalhos || m_estado == Estado::Trailers
                   ? Falha::CabecalhosDemais
                   : Falha::Malformada);
        return false;
    }
    m_linha.append(dados, static_cast<qsizetype>(k));
    dados += k;
    n -= k;
    if (!fim)
        return false;
    // Lines end in CRLF; a bare LF is taken too.
    linha = std::move(m_linha);
    m_linha = QByteArray();
    m_bytesUltimaLinha = linha.size();
    linha.chop(linha.endsWith("\r\n") ? 2 : 1);
    return true;
}

LeitorResposta::Situacao LeitorResposta::alimentar(const char* dados, qint64 n)
{
    while (n > 0 && m_situacao == Situacao::Lendo && !prazoEsgotado()) {
        switch (m_estado) {
        case Estado::Status:
        case Estado::Cabecalhos:
        case Estado::Trailers: {
            QByteArray linha;
            if (!lerLinha(dados, n, kCabecalhosMaximo - m_bytesCabecalho, linha))
                break;
            m_bytesCabecalho += m_bytesUltimaLinha;
            if (m_estado == Estado::Status)
                linhaDeStatus(linha);
            else if (m_estado == Estado::Cabecalhos)
                linhaDeCabecalho(linha);
            else if (linha.isEmpty())
                concluir(); // trailers are read and dropped
            break;
        }
        case Estado::TamanhoPedaco: {
            QByteArray linha;
            if (lerLinha(dados, n, kLinhaPedacoMaxima, linha))
                linhaDeTamanho(linha);
            break;
        }
        case Estado::FimPedaco: {
            QByteArray linha;
            if (lerLinha(dados, n, kLinhaPedacoMaxima, linha)) {
                if (linha.isEmpty())
                    m_estado = Estado::TamanhoPedaco;
                else
                    falhar(Falha::Malformada);
            }
            break;
        }
        case Estado::Corpo:
        case Estado::DadosPedaco: {
            const qint64 k = m_restante < 0 ? n : std::min(n, m_restante);
            entregar(dados, k);
            dados += k;
            n -= k;
            if (m_restante > 0)
                m_restante -= k;
            if (m_restante == 0 && m_situacao == Situacao::Lendo) {
                if (m_estado == Estado::DadosPedaco)
                    m_estado = Estado::FimPedaco;
                else
                    concluir();
            }
            break;
        }
        }
    }
    return m_situacao;
}

LeitorResposta::Situacao LeitorResposta::fimDaConexao(bool ordenado)
{
    if (m_situacao == Situacao::Lendo) {
        if (m_estado == Estado::Corpo && m_restante < 0 && ordenado)
            concluir();
        else
            falhar(Falha::Interrompida);
    }
    return m_situacao;
}

void LeitorResposta::linhaDeStatus(const QByteArray& linha)
{
    // HTTP/1.1 200 OK
    if (!linha.startsWith("HTTP/1.") || linha.size() < 12 || linha[8] != ' ') {
        falhar(Falha::Malformada);
        return;
    }
    const qint64 codigo = decimal(linha.mid(9, 3));
    if (codigo < 100 || codigo > 999 || (linha.size() > 12 && linha[12] != ' ')) {
        falhar(Falha::Malformada);
        return;
    }
    m_statusLido = static_cast<int>(codigo);
    m_razao = semControle(linha.mid(13));
    m_cabecalhos.clear();
    m_indice.clear();
    m_ultimo = -1;
    m_estado = Estado::Cabecalhos;
}

void LeitorResposta::linhaDeCabecalho(const QByteArray& linha)
{
    if (linha.isEmpty()) {
        fimDosCabecalhos();
        return;
    }
    if (branco(linha[0])) {
        // A folded line (obs-fold) continues the field line right before it,
        // the fold read as one blank. A fold after a line that was passed
        // over, or before any header, joins nothing.
        if (m_ultimo >= 0) {
            const QByteArray resto = aparado(semControle(linha));
            QByteArray& valor = m_cabecalhos[m_ultimo].second;
            if (!resto.isEmpty())
                valor += (valor.isEmpty() ? "" : " ") + resto;
        }
        return;
    }
    m_ultimo = -1;
    const qsizetype doisPontos = linha.indexOf(':');
    if (doisPontos <= 0)
        return; // a line that is no header is passed over
    const QByteArray nome = aparado(linha.left(doisPontos));
    if (!ehToken(nome))
        return; // and so is one whose name is no token
    const QByteArray valor = aparado(semControle(linha.mid(doisPontos + 1)));
    // A header that comes twice is one header whose values are joined. The
    // names seen are kept by their lower-cased form, so a block of thousands
    // of distinct names reads in linear time.
    const QByteArray chave = nome.toLower();
    if (const auto it = m_indice.constFind(chave); it != m_indice.cend()) {
        m_ultimo = *it;
        m_cabecalhos[m_ultimo].second += ", " + valor;
        return;
    }
    m_ultimo = m_cabecalhos.size();
    m_indice.insert(chave, m_ultimo);
    m_cabecalhos.append({nome, valor});
}

void LeitorResposta::fimDosCabecalhos()
{
    if (m_statusLido < 200) {
        // "100 Continue", "102 Processing": the answer is still to come.
        m_estado = Estado::Status;
        return;
    }
    m_status = m_statusLido;
    // The value of a header (lower-case name); null when it did not come.
    const auto valorDe = [this](const char* nome) -> const QByteArray* {
        const auto it = m_indice.constFind(QByteArray::fromRawData(nome, qsizetype(std::strlen(nome))));
        return it == m_indice.cend() ? nullptr : &m_cabecalhos[*it].second;
    };
    const auto cabecalho = [&valorDe](const char* nome) {
        const QByteArray* v = valorDe(nome);
        return v ? *v : QByteArray();
    };
    if (m_semCorpo || m_status == 204 || m_status == 304) {
        concluir();
        return;
    }

    const QList<QByteArray> conteudo = codificacoes(cabecalho("content-encoding"));
    if (conteudo.size() > 1) {
        falhar(Falha::Malformada);
        return;
    }
    if (!conteudo.isEmpty() && conteudo.front() != "identity") {
        const QByteArray& c = conteudo.front();
        if (c == "gzip" || c == "x-gzip")
            m_descompressor = std::make_unique<Descompressor>(true);
        else if (c == "deflate")
            m_descompressor = std::make_unique<Descompressor>(false);
        else {
            falhar(Falha::Malformada);
            return;
        }
    }

    const QList<QByteArray> transferencia = codificacoes(cabecalho("transfer-encoding"));
    if (!transferencia.isEmpty()) {
        if (transferencia != QList<QByteArray>{"chunked"})
            falhar(Falha::Malformada);
        else
            m_estado = Estado::TamanhoPedaco;
        return;
    }
    const QByteArray* const anunciadoNoCabecalho = valorDe("content-length");
    if (!anunciadoNoCabecalho) {
        m_restante = -1;
        m_estado = Estado::Corpo;
        return;
    }
    // The same length repeated ("10, 10") is one length; two lengths are
    // none, and neither is an empty one (the body is not read to the close
    // on the strength of a header that says nothing).
    qint64 anunciado = -1;
    for (const QByteArray& parte : anunciadoNoCabecalho->split(',')) {
        const qint64 v = decimal(aparado(parte));
        if (v < 0 || (anunciado >= 0 && v != anunciado)) {
            falhar(Falha::Malformada);
            return;
        }
        anunciado = v;
    }
    // A length above the cap is refused before a byte of the body is read.
    if (anunciado > m_limite && !m_descompressor) {
        falhar(Falha::Excede);
        return;
    }
    if (!m_descompressor)
        m_corpo.reserve(anunciado);
    m_restante = anunciado;
    m_estado = Estado::Corpo;
    if (anunciado == 0)
        concluir();
}

void LeitorResposta::linhaDeTamanho(const QByteArray& linha)
{
    // "1a;extension=value": the size in hex; extensions are passed over.
    const QByteArray tamanho = aparado(linha.left(linha.indexOf(';') < 0 ? linha.size() : linha.indexOf(';')));
    if (tamanho.isEmpty() || tamanho.size() > 15) {
        falhar(Falha::Malformada);
        return;
    }
    qint64 v = 0;
    for (char c : tamanho) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else {
            falhar(Falha::Malformada);
            return;
        }
        v = v * 16 + d;
    }
    if (v == 0) {
        m_estado = Estado::Trailers;
        return;
    }
    m_restante = v;
    m_estado = Estado::DadosPedaco;
}

void LeitorResposta::entregar(const char* dados, qint64 n)
{
    if (!m_descompressor) {
        guardar(dados, n);
        return;
    }
    const bool ok = m_descompressor->alimentar(dados, n, [this](const char* bloco, qint64 k) {
        guardar(bloco, k);
        return m_situacao == Situacao::Lendo && !prazoEsgotado();
    });
    if (!ok)
        falhar(Falha::Malformada);
}

void LeitorResposta::guardar(const char* dados, qint64 n)
{
    if (m_corpo.size() + n > m_limite) {
        falhar(Falha::Excede);
        return;
    }
    // A body of unknown length doubles its storage, never past the cap. Past
    // its first megabyte it takes at least kBlocoGrande at once: a block that
    // large comes straight from the system and grows in place (glibc maps any
    // block of 32 MiB or more on its own and moves its pages without copying),
    // where the mid-sized steps between would be copies whose old pages the
    // allocator keeps, passing the cap by up to half of it. Address space is
    // not memory: pages count only once the body fills them.
    const qint64 necessario = m_corpo.size() + n;
    if (necessario > m_corpo.capacity()) {
        qint64 nova = std::max<qint64>(necessario, 2 * m_corpo.capacity());
        if (nova > kCrescimentoGradual)
            nova = std::max(nova, kBlocoGrande);
        m_corpo.reserve(std::min(m_limite, nova));
    }
    m_corpo.append(dados, static_cast<qsizetype>(n));
}

void LeitorResposta::concluir()
{
    // A compressed body must end where its (last) stream ends; an empty one has none.
    if (m_descompressor && m_descompressor->recebeu() && !m_descompressor->terminou()) {
        falhar(Falha::Malformada);
        return;
    }
    if (m_situacao == Situacao::Lendo)
        m_situacao = Situacao::Completa;
    // Storage the body did not fill is given back, in place.
    if (m_corpo.capacity() - m_corpo.size() > kCrescimentoGradual)
        m_corpo.squeeze();
}

Resposta LeitorResposta::tomarResposta()
{
    Resposta r;
    r.status = m_status;
    r.razao = m_razao;
    r.cabecalhos = m_cabecalhos;
    r.corpo = std::move(m_corpo);
    m_corpo = QByteArray();
    return r;
}

} // namespace http::detalhe
