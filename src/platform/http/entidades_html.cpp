#include "platform/http/entidades_html.h"

#include <QHash>

namespace http {

namespace {

// The named entities of HTML 4 for the Latin-1 range, plus "&apos;".
const QHash<QString, char16_t>& nomeadas()
{
    static const QHash<QString, char16_t> tabela = [] {
        struct Par {
            const char* nome;
            char16_t codigo;
        };
        static const Par pares[] = {
            {"quot", 34},    {"amp", 38},     {"apos", 39},    {"lt", 60},      {"gt", 62},      {"nbsp", 160},
            {"iexcl", 161},  {"cent", 162},   {"pound", 163},  {"curren", 164}, {"yen", 165},    {"brvbar", 166},
            {"sect", 167},   {"uml", 168},    {"copy", 169},   {"ordf", 170},   {"laquo", 171},  {"not", 172},
            {"shy", 173},    {"reg", 174},    {"macr", 175},   {"deg", 176},    {"plusmn", 177}, {"sup2", 178},
            {"sup3", 179},   {"acute", 180},  {"micro", 181},  {"para", 182},   {"middot", 183}, {"cedil", 184},
            {"sup1", 185},   {"ordm", 186},   {"raquo", 187},  {"frac14", 188}, {"frac12", 189}, {"frac34", 190},
            {"iquest", 191}, {"Agrave", 192}, {"Aacute", 193}, {"Acirc", 194},  {"Atilde", 195}, {"Auml", 196},
            {"Aring", 197},  {"AElig", 198},  {"Ccedil", 199}, {"Egrave", 200}, {"Eacute", 201}, {"Ecirc", 202},
            {"Euml", 203},   {"Igrave", 204}, {"Iacute", 205}, {"Icirc", 206},  {"Iuml", 207},   {"ETH", 208},
            {"Ntilde", 209}, {"Ograve", 210}, {"Oacute", 211}, {"Ocirc", 212},  {"Otilde", 213}, {"Ouml", 214},
            {"times", 215},  {"Oslash", 216}, {"Ugrave", 217}, {"Uacute", 218}, {"Ucirc", 219},  {"Uuml", 220},
            {"Yacute", 221}, {"THORN", 222},  {"szlig", 223},  {"agrave", 224}, {"aacute", 225}, {"acirc", 226},
            {"atilde", 227}, {"auml", 228},   {"aring", 229},  {"aelig", 230},  {"ccedil", 231}, {"egrave", 232},
            {"eacute", 233}, {"ecirc", 234},  {"euml", 235},   {"igrave", 236}, {"iacute", 237}, {"icirc", 238},
            {"iuml", 239},   {"eth", 240},    {"ntilde", 241}, {"ograve", 242}, {"oacute", 243}, {"ocirc", 244},
            {"otilde", 245}, {"ouml", 246},   {"divide", 247}, {"oslash", 248}, {"ugrave", 249}, {"uacute", 250},
            {"ucirc", 251},  {"uuml", 252},   {"yacute", 253}, {"thorn", 254},  {"yuml", 255},
        };
        QHash<QString, char16_t> h;
        for (const Par& p : pares)
            h.insert(QString::fromLatin1(p.nome), p.codigo);
        return h;
    }();
    return tabela;
}

// The character a numeric reference ("#231", "#xE7") names; 0 when invalid.
char32_t numerica(QStringView referencia)
{
    bool ok = false;
    uint codigo = 0;
    if (referencia.size() > 1 && (referencia[1] == u'x' || referencia[1] == u'X'))
        codigo = referencia.mid(2).toUInt(&ok, 16);
    else
        codigo = referencia.mid(1).toUInt(&ok, 10);
    if (!ok || codigo == 0 || codigo > 0x10FFFF || (codigo >= 0xD800 && codigo <= 0xDFFF))
        return 0;
    return codigo;
}

} // namespace

QString decodificaEntidadesHtml(const QString& texto)
{
    if (!texto.contains(u'&'))
        return texto;
    QString saida;
    saida.reserve(texto.size());
    qsizetype i = 0;
    while (i < texto.size()) {
        const QChar c = texto.at(i);
        if (c != u'&') {
            saida += c;
            ++i;
            continue;
        }
        // An entity is short: look for its ";" within a few characters.
        const qsizetype fim = texto.indexOf(u';', i + 1);
        if (fim < 0 || fim - i > 10) {
            saida += c;
            ++i;
            continue;
        }
        const QStringView referencia = QStringView(texto).mid(i + 1, fim - i - 1);
        if (referencia.startsWith(u'#')) {
            if (const char32_t codigo = numerica(referencia)) {
                saida += QString::fromUcs4(&codigo, 1);
                i = fim + 1;
                continue;
            }
        } else {
            const auto it = nomeadas().constFind(referencia.toString());
            if (it != nomeadas().constEnd()) {
                saida += QChar(*it);
                i = fim + 1;
                continue;
            }
        }
        saida += c;
        ++i;
    }
    return saida;
}

} // namespace http
