#pragma once
// The forms in which a service echoes a secret it received, written the way
// other systems' encoders write them (PHP's JSON with "\/", .NET's with
// "\uXXXX", form bodies, pages that escape markup, a JSON text put into XML),
// for the tests that check none of them stays readable wherever text goes.
// Written here on their own, never through the code under test.
//
//   for (const FormaEco& f : formasEco())
//       peer.responde("eco[" + f.escreve(senha) + "]");   // then: "eco[****]"
#include <QByteArray>
#include <QList>
#include <QString>

#include <vector>

namespace rot::test {

struct FormaEco {
    const char* nome;
    QString (*escreve)(const QString& segredo);
};

namespace formas {

inline bool letraOuDigito(char32_t c) { return c < 0x80 && QChar::isLetterOrNumber(c); }

inline QString hex4(uint v, bool maiusculas)
{
    const QString h = QStringLiteral("%1").arg(v, 4, 16, QLatin1Char('0'));
    return maiusculas ? h.toUpper() : h;
}

// JSON as PHP writes it: '"', '\' and '/' escaped, the rest as it is.
inline QString jsonComBarra(const QString& s)
{
    QString o;
    for (const QChar c : s) {
        if (c == u'"' || c == u'\\' || c == u'/')
            o += u'\\';
        o += c;
    }
    return o;
}

// JSON whose encoder escapes everything but letters and digits as "\uXXXX"
// (surrogate pairs for characters beyond 16 bits), hex in lower case.
inline QString jsonUnicode(const QString& s)
{
    QString o;
    for (const QChar c : s)
        o += letraOuDigito(c.unicode()) ? QString(c) : QStringLiteral("\\u") + hex4(c.unicode(), false);
    return o;
}

// Percent-encoding of every UTF-8 byte but the unreserved ones.
inline QString percentual(const QString& s, bool maiusculas, bool brancoComoMais)
{
    QString o;
    for (const char b : s.toUtf8()) {
        const uchar u = uchar(b);
        if (u < 0x80 && (QChar::isLetterOrNumber(u) || b == '-' || b == '.' || b == '_' || b == '~'))
            o += QLatin1Char(b);
        else if (b == ' ' && brancoComoMais)
            o += u'+';
        else {
            const QString h = QStringLiteral("%1").arg(u, 2, 16, QLatin1Char('0'));
            o += u'%' + (maiusculas ? h.toUpper() : h);
        }
    }
    return o;
}
inline QString percentualMaiusculo(const QString& s) { return percentual(s, true, false); }
inline QString percentualMinusculo(const QString& s) { return percentual(s, false, false); }
inline QString formulario(const QString& s) { return percentual(s, true, true); }

// A page that escapes markup by name (and the accented letters it knows).
inline QString entidadesNomeadas(const QString& s)
{
    static const struct {
        char16_t c;
        const char* nome;
    } nomes[] = {{u'&', "amp"},     {u'"', "quot"},    {u'<', "lt"},      {u'>', "gt"},      {u'\'', "apos"},
                 {u'ç', "ccedil"}, {u'é', "eacute"},  {u'ã', "atilde"},  {u'ó', "oacute"}};
    QString o;
    for (const QChar c : s) {
        QString forma = c;
        for (const auto& n : nomes)
            if (c == n.c)
                forma = u'&' + QLatin1String(n.nome) + u';';
        o += forma;
    }
    return o;
}

// Every character but letters and digits as a numeric reference, its digits
// padded with zeros to `largura` where an encoder writes a fixed width.
inline QString entidadesNumericas(const QString& s, bool hexadecimal, int largura = 0)
{
    QString o;
    for (const uint c : s.toUcs4()) {
        if (letraOuDigito(c)) {
            o += QChar(c);
            continue;
        }
        const QString digitos = hexadecimal ? QString::number(c, 16).toUpper() : QString::number(c);
        o += (hexadecimal ? QStringLiteral("&#x") : QStringLiteral("&#")) + digitos.rightJustified(largura, u'0')
             + u';';
    }
    return o;
}
inline QString entidadesDecimais(const QString& s) { return entidadesNumericas(s, false); }
inline QString entidadesHexadecimais(const QString& s) { return entidadesNumericas(s, true); }
// "&#0000000034;", "&#x00000022;", "&#x0001F600;": ten decimal or eight hex digits.
inline QString entidadesDecimaisComZeros(const QString& s) { return entidadesNumericas(s, false, 10); }
inline QString entidadesHexadecimaisComZeros(const QString& s) { return entidadesNumericas(s, true, 8); }

// The value inside a JSON text that was then written as XML text.
inline QString jsonEmXml(const QString& s) { return entidadesNomeadas(jsonComBarra(s)); }

// A JSON answer quoting a page that escaped markup, its "&" as "\u0026".
inline QString entidadesEmJson(const QString& s) { return entidadesNomeadas(s).replace(u'&', QStringLiteral("\\u0026")); }

} // namespace formas

// Every form, the value as it is first.
inline const std::vector<FormaEco>& formasEco()
{
    static const std::vector<FormaEco> f = {
        {"como enviado", [](const QString& s) { return s; }},
        {"JSON com \\/", formas::jsonComBarra},
        {"JSON com \\uXXXX", formas::jsonUnicode},
        {"percentual maiúsculo", formas::percentualMaiusculo},
        {"percentual minúsculo", formas::percentualMinusculo},
        {"formulário", formas::formulario},
        {"entidades nomeadas", formas::entidadesNomeadas},
        {"entidades decimais", formas::entidadesDecimais},
        {"entidades hexadecimais", formas::entidadesHexadecimais},
        {"entidades decimais com zeros", formas::entidadesDecimaisComZeros},
        {"entidades hexadecimais com zeros", formas::entidadesHexadecimaisComZeros},
        {"JSON dentro de XML", formas::jsonEmXml},
        {"entidades dentro de JSON", formas::entidadesEmJson},
    };
    return f;
}

// The base64 of "user:password" of a Basic Authorization header.
inline QString basicDe(const QString& usuario, const QString& senha)
{
    return QString::fromLatin1((usuario + u':' + senha).toUtf8().toBase64());
}

} // namespace rot::test
