/*
 * Turns JSON text into a Valor tree and back while keeping numbers as text. Valor::ler runs
 * nlohmann's SAX parser over a Construtor, whose callbacks build scalars directly and keep open
 * containers on a stack until they close; the finished tree ends up in raiz. Strings and numbers
 * share m_escalar, and a number becomes a double or an integer only when comoDouble or comoInteiro
 * is called. Writing walks the tree recursively and appends to one string. Text that cannot be
 * parsed or represented raises rot::Erro.
 */
#include "platform/http/json.h"

#include "platform/core/errors.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace http::json {

namespace {

using Ordenado = nlohmann::ordered_json;

// Writing, comparing, copying and destroying a tree all recurse once per level, so this also
// bounds their stack use for parsed trees. Trees built with inserir and acrescentar are not
// checked against it.
constexpr std::size_t kProfundidadeMaxima = 512;

bool digito(char c) { return c >= '0' && c <= '9'; }

// -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?, checked in one pass: a text
// of any length costs time in proportion, never stack.
bool numeroValido(std::string_view t)
{
    std::size_t i = 0;
    const auto digitos = [&] {
        const std::size_t inicio = i;
        while (i < t.size() && digito(t[i]))
            ++i;
        return i > inicio;
    };
    if (i < t.size() && t[i] == '-')
        ++i;
    // A leading zero stands alone: for "012" the scan stops after the "0" and the final length
    // comparison rejects the text.
    if (i < t.size() && t[i] == '0')
        ++i;
    else if (!digitos())
        return false;
    if (i < t.size() && t[i] == '.') {
        ++i;
        if (!digitos())
            return false;
    }
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-'))
            ++i;
        if (!digitos())
            return false;
    }
    return i == t.size();
}

// For a valid JSON number too far from 1 for a double: true when it is too
// close to zero, false when it is too large. The order of magnitude is that of
// the first significant digit, plus the exponent (read up to a bound far past
// any double's).
bool pequenoDemais(std::string_view t)
{
    // find returns npos when nothing matches; the min turns that into "end of text", here and for
    // the point below.
    const std::size_t fimMantissa = std::min(t.find_first_of("eE"), t.size());
    const std::string_view mantissa = t.substr(0, fimMantissa);
    const std::size_t ponto = std::min(mantissa.find('.'), mantissa.size());
    // With the point at index p and the first significant digit at index d, "123.4" (p 3, d 0)
    // gives magnitude 2 and "0.00012" (p 1, d 5) gives -4. A mantissa of zeros alone has no such
    // digit and counts as too small.
    const std::size_t primeiro = mantissa.find_first_of("123456789");
    if (primeiro == std::string_view::npos)
        return true;
    // 10^magnitude <= |x| < 10^(magnitude + 1) for the mantissa alone.
    long long magnitude = primeiro < ponto ? static_cast<long long>(ponto - primeiro) - 1
                                           : -static_cast<long long>(primeiro - ponto);
    if (fimMantissa < t.size()) {
        std::size_t i = fimMantissa + 1;
        const bool negativo = t[i] == '-';
        if (t[i] == '+' || t[i] == '-')
            ++i;
        long long expoente = 0;
        // Stopping once the value reaches 1000000000 keeps it below ten billion, so a very long
        // exponent cannot overflow.
        for (; i < t.size() && expoente < 1000000000LL; ++i)
            expoente = expoente * 10 + (t[i] - '0');
        magnitude += negativo ? -expoente : expoente;
    }
    // The sign is enough, because the caller already knows the number is outside a double's range:
    // "0.001e-400" gives -403, "1e400" gives 400.
    return magnitude < 0;
}

// The start of a text that may be very long, for a message.
QString inicio(const std::string& texto)
{
    constexpr std::size_t kMaximo = 40;
    if (texto.size() <= kMaximo)
        return QString::fromStdString(texto);
    return QString::fromUtf8(texto.data(), kMaximo) + QStringLiteral("… (%1 caracteres)").arg(texto.size());
}

bool surrogateSemPar(const QString& s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c.isHighSurrogate()) {
            if (i + 1 >= s.size() || !s[i + 1].isLowSurrogate())
                return true;
            // Steps over the low half of a valid pair, which would otherwise be reported as
            // unpaired on the next turn.
            ++i;
        } else if (c.isLowSurrogate()) {
            return true;
        }
    }
    return false;
}

// The check comes before the conversion because Qt would replace a lone surrogate silently instead
// of failing.
std::string utf8(const QString& s)
{
    if (surrogateSemPar(s))
        // The text itself stays out of the message: it may be a password.
        throw rot::Erro(QStringLiteral("Um texto tem um caractere incompleto (surrogate sem par) e não pode ser escrito em JSON."));
    return s.toStdString();
}

void escreverTexto(std::string& saida, const std::string& valor)
{
    saida += Ordenado(valor).dump(-1, ' ', false, nlohmann::detail::error_handler_t::strict);
}

} // namespace

// Builds a tree from nlohmann's SAX events; numbers keep the text they were
// written with.
class Construtor {
public:
    using string_t = Ordenado::string_t;
    using binary_t = Ordenado::binary_t;

    // Filled by colocar when a value arrives with no container open, so it is complete only after
    // the parse has ended.
    Valor raiz;

    bool null() { return colocar(Valor()); }
    bool boolean(bool v) { return colocar(Valor::booleano(v)); }
    bool number_integer(Ordenado::number_integer_t v) { return numero(std::to_string(v)); }
    bool number_unsigned(Ordenado::number_unsigned_t v) { return numero(std::to_string(v)); }
    // Also receives whole numbers that do not fit 64 bits, which is how a long id keeps its
    // digits; the double itself is ignored.
    bool number_float(Ordenado::number_float_t, const string_t& texto)
    {
        // The lexer hands over its token with the decimal point of the C
        // locale in force (it parses with strtod): put the JSON point back.
        std::string t = texto;
        // The token was already accepted as a number, so a character outside this set can only be
        // the decimal point: "1,50" becomes "1.50" again.
        for (char& c : t)
            if (!(c >= '0' && c <= '9') && c != 'e' && c != 'E' && c != '+' && c != '-')
                c = '.';
        return numero(std::move(t));
    }
    // The fields are set directly because the lexer has already validated the UTF-8; Valor::texto
    // would need a round trip through QString.
    bool string(string_t& v)
    {
        Valor s;
        s.m_tipo = Valor::Tipo::Texto;
        s.m_escalar = std::move(v);
        return colocar(std::move(s));
    }
    // JSON text has no binary values, so the parser does not raise this event here.
    bool binary(binary_t&) { return false; }
    bool start_object(std::size_t) { return abrir(Valor::objeto()); }
    // The name waits in m_chave until the member's value arrives, possibly after a whole nested
    // container.
    bool key(string_t& nome)
    {
        m_chave = QString::fromStdString(nome);
        return true;
    }
    bool end_object() { return fechar(); }
    bool start_array(std::size_t) { return abrir(Valor::lista()); }
    bool end_array() { return fechar(); }
    // Throws instead of returning false, so a partly built tree never leaves ler.
    bool parse_error(std::size_t posicao, const std::string&, const nlohmann::detail::exception& e)
    {
        std::string motivo = e.what();
        // "[json.exception.parse_error.101] parse error at line 1, column 3: ..." -> what follows the position.
        if (const auto p = motivo.rfind(": "); p != std::string::npos)
            motivo = motivo.substr(p + 2);
        // The reason is substituted last, so a "%1" quoted from the input is not taken for a place
        // marker.
        throw rot::Erro(QStringLiteral("Texto JSON inválido na posição %1: %2").arg(posicao).arg(QString::fromStdString(motivo)));
    }

private:
    std::vector<Valor> m_pilha; // containers being filled, innermost last
    // Grows and shrinks together with m_pilha, one entry per open container, even those that are
    // list items or the root.
    std::vector<QString> m_chaves; // the member name each open container goes under
    QString m_chave;

    bool numero(std::string texto)
    {
        Valor n;
        n.m_tipo = Valor::Tipo::Numero;
        n.m_escalar = std::move(texto);
        return colocar(std::move(n));
    }

    // Puts a finished value where it belongs: the root, a member of the innermost object, or an
    // item of the innermost list. Members are appended without a search, so duplicate names in the
    // text are all kept and membro finds the first.
    bool colocar(Valor v)
    {
        if (m_pilha.empty()) {
            raiz = std::move(v);
            return true;
        }
        Valor& topo = m_pilha.back();
        if (topo.m_tipo == Valor::Tipo::Objeto)
            topo.m_membros.push_back(Membro{m_chave, std::move(v)});
        else
            topo.m_itens.push_back(std::move(v));
        return true;
    }

    // An open container lives only on the stack and joins its parent when it closes, so no pointer
    // into a growing vector is needed. The test precedes the push: 512 open levels are accepted
    // and the next one throws.
    bool abrir(Valor v)
    {
        if (m_pilha.size() >= kProfundidadeMaxima)
            throw rot::Erro(QStringLiteral("Texto JSON aninhado além do limite de %1 níveis.").arg(kProfundidadeMaxima));
        m_chaves.push_back(m_chave);
        m_pilha.push_back(std::move(v));
        return true;
    }

    // Pops the container before calling colocar, so the top of the stack is then its parent. Its
    // own name must be restored first, since inner members overwrote m_chave: in {"a":{"b":1}} it
    // holds "b" when the inner object closes and goes back to "a".
    bool fechar()
    {
        Valor v = std::move(m_pilha.back());
        m_pilha.pop_back();
        m_chave = m_chaves.back();
        m_chaves.pop_back();
        return colocar(std::move(v));
    }
};

// Defined here, where Membro is complete; the class in the header holds a vector of Membro while
// that type is only declared. A moved-from Valor keeps its m_tipo although its contents are gone,
// so assign to it before reading it again.
Valor::Valor() = default;
Valor::Valor(const Valor&) = default;
Valor::Valor(Valor&&) noexcept = default;
Valor& Valor::operator=(const Valor&) = default;
Valor& Valor::operator=(Valor&&) noexcept = default;
Valor::~Valor() = default;

Valor Valor::booleano(bool valor)
{
    Valor v;
    v.m_tipo = Tipo::Booleano;
    v.m_booleano = valor;
    return v;
}

// A plain int argument is ambiguous between this overload and the double one; callers must pass a
// qint64 or a double.
Valor Valor::numero(qint64 valor)
{
    Valor v;
    v.m_tipo = Tipo::Numero;
    v.m_escalar = std::to_string(valor);
    return v;
}

Valor Valor::numero(double valor)
{
    if (!std::isfinite(valor))
        throw rot::Erro(QStringLiteral("O número %1 não pode ser escrito em JSON.").arg(valor));
    char buffer[64];
    // to_chars ignores the locale, and the shortest form of a double fits well within 64
    // characters. A whole value gets no fraction: 2.0 is stored as "2", which comoInteiro can also
    // read.
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, valor);
    Valor v;
    v.m_tipo = Tipo::Numero;
    v.m_escalar.assign(buffer, r.ptr);
    return v;
}

Valor Valor::numeroComTexto(const QString& texto)
{
    std::string t = texto.toStdString();
    if (!numeroValido(t))
        throw rot::Erro(QStringLiteral("\"%1\" não é um número JSON.").arg(inicio(t)));
    Valor v;
    v.m_tipo = Tipo::Numero;
    v.m_escalar = std::move(t);
    return v;
}

Valor Valor::texto(const QString& valor)
{
    Valor v;
    v.m_tipo = Tipo::Texto;
    v.m_escalar = utf8(valor);
    return v;
}

Valor Valor::lista()
{
    Valor v;
    v.m_tipo = Tipo::Lista;
    return v;
}

Valor Valor::objeto()
{
    Valor v;
    v.m_tipo = Tipo::Objeto;
    return v;
}

Valor Valor::ler(const QByteArray& texto)
{
    Construtor c;
    // The result can be ignored: errors throw from parse_error, and the callbacks that JSON text
    // triggers otherwise return true. The last argument makes anything after the value an error.
    Ordenado::sax_parse(texto.cbegin(), texto.cend(), &c, nlohmann::detail::input_format_t::json, true);
    // raiz is a member of a local object, so without std::move the whole tree would be copied.
    return std::move(c.raiz);
}

QString Valor::comoTexto() const
{
    switch (m_tipo) {
    case Tipo::Texto:
    case Tipo::Numero:
        return QString::fromStdString(m_escalar);
    case Tipo::Booleano:
        return m_booleano ? QStringLiteral("true") : QStringLiteral("false");
    default:
        return {};
    }
}

std::optional<double> Valor::comoDouble() const
{
    if (m_tipo != Tipo::Numero)
        return std::nullopt;
    double v = 0;
    const auto r = std::from_chars(m_escalar.data(), m_escalar.data() + m_escalar.size(), v);
    // from_chars reports the same error for both extremes and leaves v untouched, so the text has
    // to tell them apart: "-1e-400" returns -0.0, while "1e400" throws.
    if (r.ec == std::errc::result_out_of_range && r.ptr == m_escalar.data() + m_escalar.size()) {
        // Too close to zero is zero, with its sign (the nearest subnormal is
        // read as such); too large is no value a double can carry.
        if (pequenoDemais(m_escalar))
            return m_escalar.front() == '-' ? -0.0 : 0.0;
        throw rot::Erro(QStringLiteral("O número %1 é grande demais para ser lido como valor.").arg(inicio(m_escalar)));
    }
    if (r.ec != std::errc() || r.ptr != m_escalar.data() + m_escalar.size())
        return std::nullopt;
    return v;
}

std::optional<qint64> Valor::comoInteiro() const
{
    if (m_tipo != Tipo::Numero)
        return std::nullopt;
    qint64 v = 0;
    const auto r = std::from_chars(m_escalar.data(), m_escalar.data() + m_escalar.size(), v);
    // The whole text must be consumed: "1.50" stops at the point and "1e3" at the "e", so both
    // give nullopt, as does a value beyond 64 bits.
    if (r.ec != std::errc() || r.ptr != m_escalar.data() + m_escalar.size())
        return std::nullopt;
    return v;
}

std::optional<bool> Valor::comoBooleano() const
{
    if (m_tipo != Tipo::Booleano)
        return std::nullopt;
    return m_booleano;
}

// A linear search; m_membros is empty for other types, which therefore give null. The pointer
// holds only until the member vector is changed.
const Valor* Valor::membro(QStringView nome) const
{
    for (const Membro& m : m_membros)
        if (m.nome == nome)
            return &m.valor;
    return nullptr;
}

Valor* Valor::membro(QStringView nome)
{
    // Removing const is valid because this overload runs on a non-const object.
    return const_cast<Valor*>(std::as_const(*this).membro(nome));
}

Valor& Valor::inserir(const QString& nome, Valor valor)
{
    if (m_tipo != Tipo::Objeto)
        throw rot::Erro(QStringLiteral("O membro \"%1\" só pode ser inserido num objeto JSON.").arg(nome));
    // Called only for its exception, and before any change, so a refused name leaves the object as
    // it was. escreverEm relies on this when it converts names without checking them.
    utf8(nome); // refuses a name that cannot be written
    if (Valor* existente = membro(nome)) {
        *existente = std::move(valor);
        return *existente;
    }
    m_membros.push_back(Membro{nome, std::move(valor)});
    // This reference, like the one acrescentar returns, may dangle after the next append, which
    // can move the elements.
    return m_membros.back().valor;
}

Valor& Valor::acrescentar(Valor valor)
{
    if (m_tipo != Tipo::Lista)
        throw rot::Erro(QStringLiteral("Um item só pode ser acrescentado a uma lista JSON."));
    m_itens.push_back(std::move(valor));
    return m_itens.back();
}

// Appends to the caller's string, so nested values need no intermediate buffers.
void Valor::escreverEm(std::string& saida) const
{
    switch (m_tipo) {
    case Tipo::Nulo:
        saida += "null";
        break;
    case Tipo::Booleano:
        saida += m_booleano ? "true" : "false";
        break;
    case Tipo::Numero:
        // Written without escaping or checks: every path that stores a number must have left valid
        // JSON number text here.
        saida += m_escalar;
        break;
    case Tipo::Texto:
        escreverTexto(saida, m_escalar);
        break;
    case Tipo::Lista: {
        saida += '[';
        bool primeiro = true;
        for (const Valor& v : m_itens) {
            if (!primeiro)
                saida += ',';
            primeiro = false;
            v.escreverEm(saida);
        }
        saida += ']';
        break;
    }
    case Tipo::Objeto: {
        saida += '{';
        bool primeiro = true;
        for (const Membro& m : m_membros) {
            if (!primeiro)
                saida += ',';
            primeiro = false;
            escreverTexto(saida, m.nome.toStdString());
            saida += ':';
            m.valor.escreverEm(saida);
        }
        saida += '}';
        break;
    }
    }
}

QByteArray Valor::escrever() const
{
    std::string saida;
    escreverEm(saida);
    return QByteArray::fromStdString(saida);
}

// Compares representation, not meaning: "1.0" and "1" differ, and so do two objects with the same
// members in another order.
bool operator==(const Valor& a, const Valor& b)
{
    return a.m_tipo == b.m_tipo && a.m_escalar == b.m_escalar && a.m_booleano == b.m_booleano && a.m_itens == b.m_itens
        && a.m_membros == b.m_membros;
}

} // namespace http::json
