/*
 * Writes seed-derived values straight into each member's storage, past the setters, and therefore
 * raises the presence flags itself. The two functions call each other: one walks the record's
 * members, the other switches on the kind of a slot and comes back for nested records and array
 * items. The depth passed along is what ends the recursion for a record that contains itself.
 */
#pragma once
// Fills a contract through its member table: every member set, with a value
// that differs by member and kind, nested records two levels deep and two
// items per array. Enumerations take their last value, so a reader that fell
// back to the first would show. Used to round-trip every contract of a unit.
#include "platform/soap/remotable.h"
#include "platform/soap/tipos.h"

namespace preenchimento {

// Declared ahead because the two functions call each other.
inline void preencherSlot(soap::Tipo tipo, const soap::ClasseInfo* classe, const soap::ArrayInfo* array,
                          const soap::EnumInfo* enumeracao, void* slot, int semente, int profundidade);

inline void preencher(soap::TRemotable& o, const soap::ClasseInfo& c, int profundidade = 0)
{
    for (std::size_t k = 0; k < c.quantidadeMembros; ++k) {
        const auto& m = c.membros[k];
        // Seeds start at 1, so the first member does not get a zero that could pass for an unset
        // value.
        preencherSlot(m.tipo, m.classe, m.array, m.enumeracao, m.campo(o), static_cast<int>(k) + 1, profundidade);
        if (m.presenca)
            *m.presenca(o) = true;
    }
}

inline void preencherSlot(soap::Tipo tipo, const soap::ClasseInfo* classe, const soap::ArrayInfo* array,
                          const soap::EnumInfo* enumeracao, void* slot, int semente, int profundidade)
{
    using soap::Tipo;
    switch (tipo) {
    case Tipo::String:
        *static_cast<QString*>(slot) = QStringLiteral("texto %1 çã <&>").arg(semente);
        break;
    case Tipo::Int:
        *static_cast<qint32*>(slot) = -1000 - semente;
        break;
    // Lies beyond the 32-bit range, so a reader that narrowed it would show.
    case Tipo::Long:
        *static_cast<qint64*>(slot) = Q_INT64_C(2147483648) + semente;
        break;
    case Tipo::Short:
        *static_cast<qint16*>(slot) = static_cast<qint16>(-300 - semente);
        break;
    case Tipo::Byte:
        *static_cast<qint8*>(slot) = static_cast<qint8>(-semente);
        break;
    // Stays between 200 and 249: above what a signed byte holds, and within an unsigned one.
    case Tipo::UnsignedByte:
        *static_cast<quint8*>(slot) = static_cast<quint8>(200 + semente % 50);
        break;
    case Tipo::Boolean:
        *static_cast<bool*>(slot) = true;
        break;
    case Tipo::Double:
        *static_cast<double*>(slot) = 0.1 * semente;
        break;
    case Tipo::Decimal:
        static_cast<std::unique_ptr<soap::TXSDecimal>*>(slot)->reset(
            new soap::TXSDecimal(QStringLiteral("%1.500").arg(semente)));
        break;
    // The day runs from 01 to 28, valid in any February; seed 27 gives 28 and seed 28 gives 01.
    case Tipo::DateTime:
        static_cast<std::unique_ptr<soap::TXSDateTime>*>(slot)->reset(
            new soap::TXSDateTime(QStringLiteral("2024-02-%1T10:20:30-03:00").arg(semente % 28 + 1, 2, 10, QLatin1Char('0'))));
        break;
    case Tipo::Enum:
        enumeracao->gravar(slot, static_cast<int>(enumeracao->quantidade) - 1);
        break;
    case Tipo::Contrato: {
        auto objeto = classe->criar();
        // At depth 2 the object is still created and assigned, but left empty.
        if (profundidade < 2)
            preencher(*objeto, *classe, profundidade + 1);
        classe->atribuir(slot, std::move(objeto));
        break;
    }
    // Member 3 gives its items the seeds 30 and 31, so swapped items show. An array also uses up a
    // level of depth.
    case Tipo::Array:
        for (int i = 0; i < 2; ++i)
            preencherSlot(array->tipoItem, array->classeItem, nullptr, array->enumeracaoItem, array->acrescentar(slot),
                          semente * 10 + i, profundidade + 1);
        break;
    case Tipo::AnyType:
        *static_cast<soap::AnyType*>(slot) = soap::AnyType::inteiro(semente);
        break;
    case Tipo::Xml:
        *static_cast<std::unique_ptr<soap::TXMLData>*>(slot) =
            soap::TXMLData::criar(QStringLiteral("<linha n=\"%1\">a &amp; b</linha><linha/>").arg(semente));
        break;
    case Tipo::StreamBody:
        // Never a member of a contract.
        break;
    }
}

} // namespace preenchimento
