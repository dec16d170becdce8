/*
 * Turns simple values into their SOAP text and back through untyped pointers whose real type is
 * picked by Tipo, so tag and pointer must agree. Writing goes through texto; lerTexto parses a
 * received text and touches the slot only once the text has proved valid. For a caller's output
 * variable, a Temporario lends its slot to the reader and aplicar later moves the result out, so a
 * failure before that leaves the variable as it was. A Contexto travels along with these calls to
 * name the value in a rot::Erro.
 */
#include "platform/soap/valores.h"

#include "platform/core/errors.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace soap {

// Keeps the two pointers without copying the characters, so both strings must outlive the
// Contexto; string literals do.
Contexto Contexto::membro(const char* nome, const char* classeXml)
{
    Contexto c;
    c.m_membro = nome;
    c.m_classe = classeXml;
    return c;
}

// Links back to this object instead of copying it, so the parent must stay alive while the item is
// in use. Links can be chained: an item of an item prints both indices, the outer one first.
Contexto Contexto::item(qsizetype indice) const
{
    Contexto c;
    c.m_todo = this;
    c.m_indice = indice;
    return c;
}

// Follows the links recursively up to a root, which is either a ready text or a member and its
// class. The index is printed as given, with nothing added to it.
QString Contexto::texto() const
{
    if (m_texto)
        return *m_texto;
    if (m_todo)
        return QStringLiteral("%1 (item %2)").arg(m_todo->texto()).arg(m_indice);
    return QStringLiteral("O membro %1 de %2").arg(QString::fromLatin1(m_membro), QString::fromUtf8(m_classe));
}

} // namespace soap

namespace soap::valores {

namespace {

// XML Schema spells the special values NaN, INF and -INF, while to_chars would write "nan" and
// "inf", so they are handled first. Other values get the shortest text that reads back as the same
// double, 0.1 giving "0.1", with no influence from the locale.
QString textoDuplo(double v)
{
    if (std::isnan(v))
        return QStringLiteral("NaN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    // to_chars writes no terminating zero, so the length has to come from r.ptr.
    return QString::fromLatin1(buffer, r.ptr - buffer);
}

// Never returns, which lets the callers go straight on to the store after their check. The three
// texts go into one arg call, so a "%1" inside the received text is not taken for a placeholder.
[[noreturn]] void invalido(const Contexto& contexto, const QString& texto, Tipo tipo)
{
    throw rot::Erro(QStringLiteral("%1: valor \"%2\" inválido para o tipo %3.").arg(contexto.texto(), texto, tipoXsd(tipo)));
}

// A whole number in the range of its kind; XML Schema allows a leading "+".
qint64 inteiro(const QString& t, qint64 minimo, qint64 maximo, const Contexto& contexto, Tipo tipo)
{
    const QByteArray b = t.toLatin1();
    const char* inicio = b.constData();
    const char* fim = inicio + b.size();
    // from_chars refuses a leading "+", so it is skipped here: "+5" reads as 5. The sign stays
    // when a "-" follows or nothing does, so "+-5" and a lone "+" are refused instead of "+-5"
    // passing as -5.
    if (inicio != fim && *inicio == '+' && fim - inicio > 1 && inicio[1] != '-')
        ++inicio;
    qint64 v = 0;
    const auto r = std::from_chars(inicio, fim, v);
    // r.ptr must reach the end, or "12abc" would pass as 12. An empty text fails through r.ec, and
    // so does a number beyond 64 bits. The size comparison catches characters dropped by toLatin1;
    // one replaced by "?" stops the parse.
    if (r.ec != std::errc() || r.ptr != fim || v < minimo || v > maximo || t.size() != b.size())
        invalido(contexto, t, tipo);
    return v;
}

} // namespace

bool simples(Tipo tipo)
{
    // StreamBody and Enum count as simple, since they travel as base64 and as a name. A kind added
    // to Tipo is simple by default until it is listed here, and texto and lerTexto then throw for
    // it unless they get a case too.
    switch (tipo) {
    case Tipo::Contrato:
    case Tipo::Array:
    case Tipo::AnyType:
    case Tipo::Xml:
        return false;
    default:
        return true;
    }
}

QString tipoXsd(Tipo tipo)
{
    switch (tipo) {
    case Tipo::StreamBody:
        return QStringLiteral("base64Binary");
    case Tipo::Enum:
        return QStringLiteral("string");
    default:
        return QString::fromLatin1(nomeTipo(tipo));
    }
}

void conferirTextoXml(QStringView texto, const Contexto& contexto)
{
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const char16_t c = texto[i].unicode();
        bool ok = true;
        if (c < 0x20)
            ok = c == u'\t' || c == u'\n' || c == u'\r';
        else if (QChar::isHighSurrogate(c))
            ok = i + 1 < texto.size() && QChar::isLowSurrogate(texto[i + 1].unicode()) && (++i, true);
        else if (QChar::isLowSurrogate(c))
            ok = false;
        else if (c == 0xFFFE || c == 0xFFFF)
            ok = false;
        if (!ok)
            throw rot::Erro(QStringLiteral("%1 tem um caractere que o XML não transporta (%2, posição %3); nada foi enviado.")
                                .arg(contexto.texto())
                                .arg(QChar::isSurrogate(c) ? QStringLiteral("metade de um par substituto")
                                                           : QStringLiteral("U+%1").arg(static_cast<int>(c), 4, 16, QLatin1Char('0')).toUpper())
                                .arg(i + 1));
    }
}

// The pointer is not always of the form lerTexto takes. Decimal and DateTime expect the object
// itself here, not the std::unique_ptr that holds it, and Enum expects a plain int with the
// ordinal, not the enumeration field.
QString texto(Tipo tipo, const EnumInfo* enumeracao, const void* valor, const Contexto& contexto)
{
    switch (tipo) {
    case Tipo::String:
        return *static_cast<const QString*>(valor);
    case Tipo::Int:
        return QString::number(*static_cast<const qint32*>(valor));
    case Tipo::Long:
        return QString::number(*static_cast<const qint64*>(valor));
    case Tipo::Short:
        return QString::number(*static_cast<const qint16*>(valor));
    case Tipo::Byte:
        return QString::number(*static_cast<const qint8*>(valor));
    case Tipo::UnsignedByte:
        return QString::number(*static_cast<const quint8*>(valor));
    case Tipo::Boolean:
        return *static_cast<const bool*>(valor) ? QStringLiteral("true") : QStringLiteral("false");
    case Tipo::Double:
        return textoDuplo(*static_cast<const double*>(valor));
    case Tipo::Decimal:
        return static_cast<const TXSDecimal*>(valor)->DecimalString();
    case Tipo::DateTime:
        return static_cast<const TXSDateTime*>(valor)->NativeToXS();
    case Tipo::StreamBody:
        return QString::fromLatin1(static_cast<const StreamBody*>(valor)->dados.toBase64());
    case Tipo::Enum: {
        const int ordinal = *static_cast<const int*>(valor);
        const QString t = enumeracao->texto(ordinal);
        // An empty text from the enumeration means that the ordinal has no name, so the value is
        // refused instead of being written as an empty element.
        if (t.isEmpty())
            throw rot::Erro(QStringLiteral("%1: o valor %2 não pertence à enumeração %3.")
                                .arg(contexto.texto())
                                .arg(ordinal)
                                .arg(QString::fromUtf8(enumeracao->nomeXml)));
        return t;
    }
    default:
        throw rot::Erro(QStringLiteral("%1: o tipo %2 não é um valor simples.").arg(contexto.texto(), QString::fromLatin1(nomeTipo(tipo))));
    }
}

// Each case validates before it stores, so a throw leaves the slot with its old value. The slot
// must already hold a live object of the kind's type, since the cases assign to it and construct
// nothing in raw memory.
bool lerTexto(Tipo tipo, const EnumInfo* enumeracao, const QString& bruto, void* slot, const Contexto& contexto,
              QString* aviso, bool ordinalCru)
{
    // Strings leave before the trimming below, because their leading and trailing blanks are part
    // of the value.
    if (tipo == Tipo::String) {
        *static_cast<QString*>(slot) = bruto;
        return true;
    }
    // Blanks around the other kinds carry no meaning in XML Schema, so " 12 " reads as 12.
    const QString t = bruto.trimmed();
    switch (tipo) {
    case Tipo::Int:
        *static_cast<qint32*>(slot) = static_cast<qint32>(
            inteiro(t, std::numeric_limits<qint32>::min(), std::numeric_limits<qint32>::max(), contexto, tipo));
        return true;
    case Tipo::Long:
        *static_cast<qint64*>(slot) = inteiro(t, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), contexto, tipo);
        return true;
    // The range check runs on the 64-bit number before the cast narrows it: "70000" is refused
    // here and does not wrap to 4464.
    case Tipo::Short:
        *static_cast<qint16*>(slot) = static_cast<qint16>(
            inteiro(t, std::numeric_limits<qint16>::min(), std::numeric_limits<qint16>::max(), contexto, tipo));
        return true;
    case Tipo::Byte:
        *static_cast<qint8*>(slot) = static_cast<qint8>(
            inteiro(t, std::numeric_limits<qint8>::min(), std::numeric_limits<qint8>::max(), contexto, tipo));
        return true;
    case Tipo::UnsignedByte:
        // One value from 0 to 255: anything else is no value of the type, never wrapped.
        *static_cast<quint8*>(slot) = static_cast<quint8>(inteiro(t, 0, 255, contexto, tipo));
        return true;
    case Tipo::Boolean:
        // The comparison is case-sensitive and takes just the four spellings of XML Schema, so
        // "True" is an error.
        if (t == QLatin1StringView("true") || t == QLatin1StringView("1"))
            *static_cast<bool*>(slot) = true;
        else if (t == QLatin1StringView("false") || t == QLatin1StringView("0"))
            *static_cast<bool*>(slot) = false;
        else
            invalido(contexto, t, tipo);
        return true;
    case Tipo::Double: {
        double v = 0;
        if (t == QLatin1StringView("INF"))
            v = std::numeric_limits<double>::infinity();
        else if (t == QLatin1StringView("-INF"))
            v = -std::numeric_limits<double>::infinity();
        else if (t == QLatin1StringView("NaN"))
            v = std::numeric_limits<double>::quiet_NaN();
        else {
            bool ok = false;
            v = t.toDouble(&ok); // QString's conversion is always the C locale's
            if (!ok)
                invalido(contexto, t, tipo);
        }
        *static_cast<double*>(slot) = v;
        return true;
    }
    case Tipo::Decimal:
        if (!TXSDecimal::lexicoValido(t))
            invalido(contexto, t, tipo);
        // reset frees a decimal that the slot already held. The validity check comes first, so a
        // bad text does not cost the old object.
        static_cast<std::unique_ptr<TXSDecimal>*>(slot)->reset(new TXSDecimal(t));
        return true;
    case Tipo::DateTime:
        if (!TXSDateTime::lexicoValido(t))
            invalido(contexto, t, tipo);
        static_cast<std::unique_ptr<TXSDateTime>*>(slot)->reset(new TXSDateTime(t));
        return true;
    case Tipo::StreamBody: {
        // Without the abort option the decoder would skip invalid characters and return damaged
        // bytes as if they were good.
        const auto r = QByteArray::fromBase64Encoding(t.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!r)
            invalido(contexto, t.left(40), tipo);
        static_cast<StreamBody*>(slot)->dados = *r;
        return true;
    }
    case Tipo::Enum: {
        // An unknown name is the one bad input that does not throw: the caller gets false, and a
        // warning if it passed a place for one, and can go on with the rest of the answer.
        const int ordinal = enumeracao->ordinal(t);
        if (ordinal < 0) {
            if (aviso)
                *aviso = QStringLiteral("%1: \"%2\" não é valor da enumeração %3; o valor não foi lido.")
                             .arg(contexto.texto(), t, QString::fromUtf8(enumeracao->nomeXml));
            return false;
        }
        // A Temporario has only an int to offer, so the raw ordinal is kept there and gravar runs
        // later, in aplicar. Calling gravar here on that int would treat it as a field of the
        // enumeration's own type.
        if (ordinalCru)
            *static_cast<int*>(slot) = ordinal;
        else
            enumeracao->gravar(slot, ordinal);
        return true;
    }
    default:
        throw rot::Erro(QStringLiteral("%1: o tipo %2 não é um valor simples.").arg(contexto.texto(), QString::fromLatin1(nomeTipo(tipo))));
    }
}

Temporario::Temporario(Tipo tipo, const ClasseInfo* classe, const EnumInfo* enumeracao)
    : m_tipo(tipo), m_classe(classe), m_enumeracao(enumeracao)
{
}

// Returns the address of the field whose type is exactly the one lerTexto casts to, which is why
// the small integers have fields of their own width and m_inteiro serves only Long. Decimal and
// DateTime give the address of the std::unique_ptr, not of the object.
void* Temporario::slot()
{
    switch (m_tipo) {
    case Tipo::String: return &m_texto;
    case Tipo::Int: return &m_int32;
    case Tipo::Long: return &m_inteiro;
    case Tipo::Short: return &m_int16;
    case Tipo::Byte: return &m_int8;
    case Tipo::UnsignedByte: return &m_uint8;
    case Tipo::Boolean: return &m_booleano;
    case Tipo::Double: return &m_duplo;
    case Tipo::Decimal: return &m_decimal;
    case Tipo::DateTime: return &m_dataHora;
    case Tipo::AnyType: return &m_variante;
    case Tipo::StreamBody: return &m_corpo;
    // Shares the field of Int, so the reader must be called with ordinalCru set.
    case Tipo::Enum: return &m_int32;
    case Tipo::Contrato: return &objeto;
    // Leaves the switch to reach the throw below; arrays are staged by ArrayTemporario.
    case Tipo::Array: break;
    case Tipo::Xml:
        throw rot::Erro(QStringLiteral("Um fragmento XML só é lido como membro de um contrato."));
    }
    throw rot::Erro(QStringLiteral("Um array não pode ser parâmetro de saída."));
}

// Call it once, after the reading succeeded: strings, objects and bodies are moved out and the
// temporary no longer holds them. If nothing was read, the initial values are what gets stored,
// such as 0 or a null pointer. The destination must be of kind m_tipo, since nothing here can
// check it.
void Temporario::aplicar(void* destino)
{
    switch (m_tipo) {
    case Tipo::String: *static_cast<QString*>(destino) = std::move(m_texto); break;
    case Tipo::Int: *static_cast<qint32*>(destino) = m_int32; break;
    case Tipo::Long: *static_cast<qint64*>(destino) = m_inteiro; break;
    case Tipo::Short: *static_cast<qint16*>(destino) = m_int16; break;
    case Tipo::Byte: *static_cast<qint8*>(destino) = m_int8; break;
    case Tipo::UnsignedByte: *static_cast<quint8*>(destino) = m_uint8; break;
    case Tipo::Boolean: *static_cast<bool*>(destino) = m_booleano; break;
    case Tipo::Double: *static_cast<double*>(destino) = m_duplo; break;
    case Tipo::Decimal: *static_cast<std::unique_ptr<TXSDecimal>*>(destino) = std::move(m_decimal); break;
    case Tipo::DateTime: *static_cast<std::unique_ptr<TXSDateTime>*>(destino) = std::move(m_dataHora); break;
    case Tipo::AnyType: *static_cast<AnyType*>(destino) = std::move(m_variante); break;
    case Tipo::StreamBody: *static_cast<StreamBody*>(destino) = std::move(m_corpo); break;
    // Here the staged ordinal finally becomes a value of the caller's enumeration field.
    case Tipo::Enum: m_enumeracao->gravar(destino, m_int32); break;
    case Tipo::Contrato: m_classe->atribuir(destino, std::move(objeto)); break;
    // Nothing to move: slot() throws for both kinds, so no value was ever staged.
    case Tipo::Array:
    case Tipo::Xml: break;
    }
}

} // namespace soap::valores
