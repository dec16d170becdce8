#include "platform/seguranca/mascara_segredos.h"

#include "platform/http/entidades_html.h"

#include <QVarLengthArray>

#include <algorithm>
#include <utility>

namespace rot::seguranca {

namespace {

// How deep escapes nest: an escape, and an escape of an escape's own characters.
constexpr int kCamadas = 2;
// The longest escape of one character as it is read: "\ud83d\ude00",
// "%F0%9F%98%80", "&#x010FFFF;" (a reference's zeros in front are read as one,
// see zeroAEsquerdaRepetido).
constexpr qsizetype kMaiorEscape = 12;

// One way a character may be written at a place of the text: the character,
// and where its writing ends.
struct Unidade {
    char32_t c;
    qsizetype fim;
};
using Unidades = QVarLengthArray<Unidade, 4>;

void acrescenta(Unidades& unidades, char32_t c, qsizetype fim)
{
    for (const Unidade& u : unidades)
        if (u.c == c && u.fim == fim)
            return;
    unidades.push_back({c, fim});
}

// Every escape begins with one of these, written as itself.
bool introduzEscape(char16_t c) { return c == u'\\' || c == u'%' || c == u'&'; }

int hex(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

bool alfanumerico(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// What the beginning of an escape says: the characters it stands for when it
// is complete as it stands, and whether more characters may still extend it.
struct Leitura {
    QVarLengthArray<char32_t, 2> valores;
    bool continua = false;
};

// "\"", "\/", "\n", ..., "\u00e7", and a high surrogate's "\uXXXX" followed by its low one's.
Leitura leJson(QStringView e)
{
    Leitura l;
    const qsizetype n = e.size();
    if (n == 1) {
        l.continua = true;
        return l;
    }
    if (e[1] != u'u') {
        static const char16_t curtos[][2] = {{u'"', u'"'}, {u'\\', u'\\'}, {u'/', u'/'}, {u'b', 0x08},
                                             {u'f', 0x0C}, {u'n', 0x0A},   {u'r', 0x0D}, {u't', 0x09}};
        for (const auto& par : curtos)
            if (n == 2 && e[1] == par[0])
                l.valores.push_back(par[1]);
        return l;
    }
    auto quatro = [&e](qsizetype de) {
        char32_t v = 0;
        for (qsizetype i = de; i < de + 4; ++i)
            v = v * 16 + char32_t(hex(e[i].unicode()));
        return v;
    };
    for (qsizetype i = 2; i < n && i < 6; ++i)
        if (hex(e[i].unicode()) < 0)
            return l;
    if (n < 6) {
        l.continua = true;
        return l;
    }
    const char32_t alto = quatro(2);
    if (!QChar::isSurrogate(alto)) {
        if (n == 6)
            l.valores.push_back(alto);
        return l;
    }
    if (!QChar::isHighSurrogate(alto) || (n > 6 && e[6] != u'\\') || (n > 7 && e[7] != u'u'))
        return l;
    for (qsizetype i = 8; i < n; ++i)
        if (hex(e[i].unicode()) < 0)
            return l;
    if (n < 12) {
        l.continua = true;
        return l;
    }
    const char32_t baixo = quatro(8);
    if (QChar::isLowSurrogate(baixo))
        l.valores.push_back(QChar::surrogateToUcs4(char16_t(alto), char16_t(baixo)));
    return l;
}

// "%XX" bytes: one byte is the ASCII or Latin-1 character; a UTF-8 lead byte
// goes on with its continuation bytes to the character they encode.
Leitura lePercentual(QStringView e)
{
    Leitura l;
    const qsizetype n = e.size();
    QVarLengthArray<uchar, 4> bytes;
    for (qsizetype i = 0; i < n; ++i) {
        if (i % 3 == 0) {
            if (e[i] != u'%')
                return l;
        } else if (hex(e[i].unicode()) < 0) {
            return l;
        } else if (i % 3 == 2) {
            bytes.push_back(uchar(hex(e[i - 1].unicode()) * 16 + hex(e[i].unicode())));
        }
    }
    if (n % 3 != 0 || bytes.isEmpty()) {
        l.continua = true;
        return l;
    }
    const uchar primeiro = bytes.front();
    const bool inicioUtf8 = primeiro >= 0xC2 && primeiro <= 0xF4;
    if (bytes.size() == 1) {
        l.valores.push_back(primeiro);
        l.continua = inicioUtf8;
        return l;
    }
    const qsizetype comprimento = primeiro >= 0xF0 ? 4 : primeiro >= 0xE0 ? 3 : 2;
    if (!inicioUtf8 || bytes.size() > comprimento)
        return l;
    for (qsizetype i = 1; i < bytes.size(); ++i)
        if ((bytes[i] & 0xC0) != 0x80)
            return l;
    if (bytes.size() < comprimento) {
        l.continua = true;
        return l;
    }
    char32_t c = primeiro & (comprimento == 2 ? 0x1F : comprimento == 3 ? 0x0F : 0x07);
    for (qsizetype i = 1; i < bytes.size(); ++i)
        c = (c << 6) | (bytes[i] & 0x3F);
    const bool valido = comprimento == 2   ? c >= 0x80
                        : comprimento == 3 ? c >= 0x800 && !QChar::isSurrogate(c)
                                           : c >= 0x10000 && c <= 0x10FFFF;
    if (valido)
        l.valores.push_back(c);
    return l;
}

// "&name;", "&#34;", "&#x22;": read as the markup decoding of incoming text reads them.
Leitura leEntidade(QStringView e)
{
    Leitura l;
    const qsizetype n = e.size();
    const char16_t ultimo = e[n - 1].unicode();
    if (n > 2 && ultimo == u';') {
        const QString escrito = e.toString();
        const QString lido = http::decodificaEntidadesHtml(escrito);
        const QList<uint> caracteres = lido.toUcs4();
        if (lido != escrito && caracteres.size() == 1)
            l.valores.push_back(caracteres.front());
        return l;
    }
    l.continua = n == 1 || alfanumerico(ultimo) || (n == 2 && ultimo == u'#');
    return l;
}

// Markup puts no bound on a numeric reference's digits: "&#0000000065;" is
// "A". Its zeros in front of the first other digit are read as one, so a
// reference of any length fits the few characters an escape keeps, and a run
// of zeros costs one step per zero. One is kept so that a hex mark after it
// ("&#0x41;") is still no reference.
bool zeroAEsquerdaRepetido(QStringView lido, char32_t c)
{
    return c == U'0'
           && (lido == QLatin1StringView("&#0") || lido == QLatin1StringView("&#x0") || lido == QLatin1StringView("&#X0"));
}

Leitura leEscape(QStringView e)
{
    switch (e[0].unicode()) {
    case u'\\':
        return leJson(e);
    case u'%':
        return lePercentual(e);
    case u'&':
        return leEntidade(e);
    default:
        return {};
    }
}

// Reads a text character by character in every form the mask knows.
class Leitor {
public:
    explicit Leitor(QStringView texto) : m_texto(texto) {}

    // Every way one character may be written from `pos` on, escapes nested up
    // to `camadas` deep.
    void unidades(qsizetype pos, int camadas, Unidades& saida) const
    {
        if (pos >= m_texto.size())
            return;
        const char16_t c = m_texto[pos].unicode();
        if (QChar::isHighSurrogate(c) && pos + 1 < m_texto.size() && m_texto[pos + 1].isLowSurrogate())
            acrescenta(saida, QChar::surrogateToUcs4(c, m_texto[pos + 1].unicode()), pos + 2);
        else
            acrescenta(saida, c, pos + 1);
        if (c == u'+')
            acrescenta(saida, U' ', pos + 1);
        if (camadas > 0 && introduzEscape(c))
            escapes(pos, camadas, saida);
    }

    // Where an occurrence of `segredo` whose first character is read by
    // `primeiras` ends (its longest reading); -1 when none does.
    qsizetype fimDe(const Unidades& primeiras, const std::u32string& segredo) const
    {
        QVarLengthArray<qsizetype, 4> posicoes;
        for (const Unidade& u : primeiras)
            if (u.c == segredo.front() && !posicoes.contains(u.fim))
                posicoes.push_back(u.fim);
        for (std::size_t i = 1; i < segredo.size() && !posicoes.isEmpty(); ++i) {
            QVarLengthArray<qsizetype, 4> proximas;
            for (const qsizetype p : posicoes) {
                Unidades lidas;
                unidades(p, kCamadas, lidas);
                for (const Unidade& u : lidas)
                    if (u.c == segredo[i] && !proximas.contains(u.fim))
                        proximas.push_back(u.fim);
            }
            posicoes = std::move(proximas);
        }
        return posicoes.isEmpty() ? -1 : *std::max_element(posicoes.cbegin(), posicoes.cend());
    }

private:
    // The escapes that begin at `pos`, each of their characters read one layer down.
    void escapes(qsizetype pos, int camadas, Unidades& saida) const
    {
        struct Estado {
            qsizetype pos;
            QVarLengthArray<char16_t, kMaiorEscape> lido;
        };
        QVarLengthArray<Estado, 4> estados{Estado{pos, {}}};
        while (!estados.isEmpty()) {
            QVarLengthArray<Estado, 4> proximos;
            for (const Estado& e : estados) {
                Unidades lidas;
                unidades(e.pos, camadas - 1, lidas);
                for (const Unidade& u : lidas) {
                    // Escapes are written in visible ASCII.
                    if (u.c < 0x21 || u.c > 0x7E)
                        continue;
                    Estado novo{u.fim, e.lido};
                    if (!zeroAEsquerdaRepetido(QStringView(e.lido.constData(), e.lido.size()), u.c))
                        novo.lido.push_back(char16_t(u.c));
                    const Leitura l = leEscape(QStringView(novo.lido.constData(), novo.lido.size()));
                    for (const char32_t v : l.valores)
                        acrescenta(saida, v, u.fim);
                    const bool repetido = std::any_of(proximos.cbegin(), proximos.cend(), [&novo](const Estado& p) {
                        return p.pos == novo.pos && p.lido == novo.lido;
                    });
                    if (l.continua && novo.lido.size() < kMaiorEscape && !repetido)
                        proximos.push_back(std::move(novo));
                }
            }
            estados = std::move(proximos);
        }
    }

    QStringView m_texto;
};

// The text with the value (the last group) of every match of `nomeado` written as `substituto`.
QString ocultaValor(const QString& texto, const QRegularExpression& nomeado, const QString& substituto)
{
    QRegularExpressionMatchIterator it = nomeado.globalMatch(texto);
    if (!it.hasNext())
        return texto;
    const int valor = nomeado.captureCount();
    QString saida;
    qsizetype copiado = 0;
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        saida += QStringView(texto).mid(copiado, m.capturedStart(valor) - copiado);
        saida += substituto;
        copiado = m.capturedEnd(valor);
    }
    saida += QStringView(texto).mid(copiado);
    return saida;
}

} // namespace

void MascaraSegredos::adiciona(const QString& segredo)
{
    for (const QString& forma : {segredo, segredo.trimmed()}) {
        if (forma.isEmpty())
            continue;
        const QList<uint> caracteres = forma.toUcs4();
        const std::u32string s(caracteres.cbegin(), caracteres.cend());
        if (std::find(m_segredos.cbegin(), m_segredos.cend(), s) == m_segredos.cend())
            m_segredos.push_back(s);
    }
}

void MascaraSegredos::adicionaCredencial(const QString& usuario, const QString& senha)
{
    if (senha.isEmpty())
        return;
    adiciona(senha);
    const QString base64 = QString::fromLatin1((usuario + QLatin1Char(':') + senha).toUtf8().toBase64());
    adiciona(base64);
    adiciona(QString(base64).remove(QLatin1Char('=')));
}

void MascaraSegredos::ocultaValoresDe(const QStringList& nomes)
{
    QStringList escapados;
    for (const QString& n : nomes)
        escapados << QRegularExpression::escape(n);
    const QString alternativas = escapados.join(QLatin1Char('|'));
    const auto opcoes = QRegularExpression::CaseInsensitiveOption;
    // "name": "value" (a string, escapes included) or "name": a bare scalar.
    m_membroJson = QRegularExpression(
        QStringLiteral(R"re(("(?:%1)"\s*:\s*)("(?:[^"\\]|\\.)*"|[^,}\]\s]+))re").arg(alternativas), opcoes);
    // The same member in a JSON text quoted inside a JSON string:
    // \"name\": \"value\". The value's own escapes arrive escaped once more
    // (\\\" for a quote, \\\\ for a backslash), so it is read escape by
    // escape up to the \" that ends it; when none does, up to where the
    // outer string ends.
    m_membroJsonEscapado = QRegularExpression(
        QStringLiteral(R"re((\\"(?:%1)\\"\s*:\s*)(\\"(?:\\\\\\.|\\\\[^\\"]|\\[^\\"]|[^\\"])*+(?:\\")?|[^,}\]\s\\"]+))re")
            .arg(alternativas),
        opcoes);
    // name=value at the start of the text or of a string, or after "&", "?",
    // ";" (a cookie) or a blank. The value ends at "&", ";", a blank or a
    // quote, the backslash that escapes a quote included.
    m_campoFormulario = QRegularExpression(
        QStringLiteral(R"re((^|[&?;\s"])((?:%1)=)((?:[^&;\s"\\]|\\(?!"))*+))re").arg(alternativas), opcoes);
}

QString MascaraSegredos::aplica(const QString& texto) const
{
    QString saida;
    if (m_segredos.empty()) {
        saida = texto;
    } else {
        // The first character of each secret as written: where else an
        // occurrence may begin is at the start of an escape or of a "+".
        QVarLengthArray<char16_t, 8> iniciais;
        for (const std::u32string& s : m_segredos) {
            const char16_t c = QChar::requiresSurrogates(s.front()) ? QChar::highSurrogate(s.front()) : char16_t(s.front());
            if (!iniciais.contains(c))
                iniciais.push_back(c);
        }
        const Leitor leitor(texto);
        std::vector<std::pair<qsizetype, qsizetype>> trechos;
        for (qsizetype p = 0; p < texto.size(); ++p) {
            const char16_t c = texto[p].unicode();
            if (!introduzEscape(c) && c != u'+' && !iniciais.contains(c))
                continue;
            Unidades primeiras;
            leitor.unidades(p, kCamadas, primeiras);
            qsizetype fim = -1;
            for (const std::u32string& s : m_segredos)
                fim = std::max(fim, leitor.fimDe(primeiras, s));
            if (fim > p)
                trechos.emplace_back(p, fim);
        }
        // Occurrences come in the order they begin; those that overlap or
        // touch become one.
        saida.reserve(texto.size());
        qsizetype copiado = 0;
        for (std::size_t i = 0; i < trechos.size();) {
            const qsizetype inicio = trechos[i].first;
            qsizetype fim = trechos[i].second;
            for (++i; i < trechos.size() && trechos[i].first <= fim; ++i)
                fim = std::max(fim, trechos[i].second);
            saida += QStringView(texto).mid(copiado, inicio - copiado);
            saida += mascara();
            copiado = fim;
        }
        saida += QStringView(texto).mid(copiado);
    }
    if (!m_membroJson.pattern().isEmpty()) {
        saida = ocultaValor(saida, m_membroJsonEscapado, QStringLiteral("\\\"") + mascara() + QStringLiteral("\\\""));
        saida = ocultaValor(saida, m_membroJson, u'"' + mascara() + u'"');
        saida = ocultaValor(saida, m_campoFormulario, mascara());
    }
    return saida;
}

} // namespace rot::seguranca
