/*
 * Answers lookups over the constant tables that describe classes and enumerations. Searches are
 * linear and return the first match; a miss gives null, -1 or an empty text instead of raising.
 */
#include "platform/soap/tipos.h"

#include <cstring>

namespace soap {

const char* nomeTipo(Tipo tipo)
{
    switch (tipo) {
    case Tipo::String: return "string";
    case Tipo::Int: return "int";
    case Tipo::Long: return "long";
    case Tipo::Boolean: return "boolean";
    case Tipo::Double: return "double";
    case Tipo::Decimal: return "decimal";
    case Tipo::DateTime: return "dateTime";
    case Tipo::Enum: return "enumeration";
    case Tipo::Contrato: return "contract";
    case Tipo::Array: return "array";
    case Tipo::AnyType: return "anyType";
    case Tipo::StreamBody: return "StreamBody";
    case Tipo::Short: return "short";
    case Tipo::Byte: return "byte";
    case Tipo::UnsignedByte: return "unsignedByte";
    case Tipo::Xml: return "XML";
    }
    // Reached only by a value outside the cases above.
    return "?";
}

const MembroInfo* ClasseInfo::membro(QStringView nome, std::size_t aPartirDe) const
{
    // Starts at the caller's hint and then wraps round: with 5 members and a hint of 3, the order
    // is 3, 4, 0, 1, 2. Reading members in table order thus finds each at once.
    for (std::size_t i = aPartirDe; i < quantidadeMembros; ++i)
        if (nome == QLatin1StringView(membros[i].nome))
            return &membros[i];
    // The second bound keeps a hint past the end within the table.
    for (std::size_t i = 0; i < aPartirDe && i < quantidadeMembros; ++i)
        if (nome == QLatin1StringView(membros[i].nome))
            return &membros[i];
    return nullptr;
}

bool ClasseInfo::possuiMembrosProprios() const
{
    for (std::size_t i = 0; i < quantidadeMembros; ++i) {
        const auto& m = membros[i];
        switch (m.tipo) {
        case Tipo::Contrato:
        case Tipo::Decimal:
        case Tipo::DateTime:
        case Tipo::Xml:
            return true;
        case Tipo::Array:
            // An array counts only when its items are contracts; m.array must be set for every
            // Array member.
            if (m.array->tipoItem == Tipo::Contrato)
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

int EnumInfo::ordinal(const QString& t) const
{
    // Compared as UTF-8 bytes, so case matters.
    const QByteArray utf8 = t.toUtf8();
    for (std::size_t i = 0; i < quantidade; ++i)
        if (std::strcmp(valores[i], utf8.constData()) == 0)
            return static_cast<int>(i);
    return -1;
}

QString EnumInfo::texto(int ordinal) const
{
    // Accepts the -1 of a failed ordinal() and gives an empty text.
    if (ordinal < 0 || static_cast<std::size_t>(ordinal) >= quantidade)
        return {};
    return QString::fromUtf8(valores[ordinal]);
}

} // namespace soap
