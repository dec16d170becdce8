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

int digito(char16_t c, int base)
{
    int v = -1;
    if (c >= u'0' && c <= u'9')
        v = c - u'0';
    else if (c >= u'a' && c <= u'f')
        v = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
        v = c - u'A' + 10;
    return v < base ? v : -1;
}

bool alfanumerico(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// The longest name of the table; a name is read no further than this.
constexpr qsizetype kMaiorNome = 6;

// What an entity that begins at an "&" is: the character it stands for and
// the length of its writing, ";" included; nothing when it is none.
struct Entidade {
    char32_t codigo = 0;
    qsizetype comprimento = 0;
};

// "&#231;", "&#xE7;": markup puts no bound on the digits, so zeros in front
// are passed over however many there are, and the value stops growing once
// it is past the last character (it can neither overflow nor wrap round to a
// valid one). Each digit is read once.
Entidade numerica(QStringView texto, qsizetype inicio)
{
    qsizetype i = inicio + 2;
    int base = 10;
    if (i < texto.size() && (texto[i] == u'x' || texto[i] == u'X')) {
        base = 16;
        ++i;
    }
    const qsizetype primeiro = i;
    char32_t codigo = 0;
    for (int d = 0; i < texto.size() && (d = digito(texto[i].unicode(), base)) >= 0; ++i)
        codigo = codigo > 0x10FFFF ? codigo : codigo * char32_t(base) + char32_t(d);
    if (i == primeiro || i >= texto.size() || texto[i] != u';' || codigo == 0 || codigo > 0x10FFFF
        || QChar::isSurrogate(codigo))
        return {};
    return {codigo, i + 1 - inicio};
}

// "&amp;", "&ccedil;": a name of the table followed by its ";".
Entidade nomeada(QStringView texto, qsizetype inicio)
{
    qsizetype i = inicio + 1;
    while (i < texto.size() && i - inicio <= kMaiorNome && alfanumerico(texto[i].unicode()))
        ++i;
    if (i >= texto.size() || texto[i] != u';')
        return {};
    const auto it = nomeadas().constFind(texto.mid(inicio + 1, i - inicio - 1).toString());
    if (it == nomeadas().constEnd())
        return {};
    return {*it, i + 1 - inicio};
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
        // Each entity is read from its "&" to its ";" and no further: a digit
        // is read by the one "&#" before it, so a text of any length is read
        // in one pass.
        const bool numero = i + 1 < texto.size() && texto.at(i + 1) == u'#';
        const Entidade e = numero ? numerica(texto, i) : nomeada(texto, i);
        if (e.comprimento == 0) {
            saida += c;
            ++i;
            continue;
        }
        saida += QString::fromUcs4(&e.codigo, 1);
        i += e.comprimento;
    }
    return saida;
}

} // namespace http
