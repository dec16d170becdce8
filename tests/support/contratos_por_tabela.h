#pragma once
// Generated contracts driven through their member tables, as the SOAP runtime
// sees them: every member of a record filled with a value of its kind (nested
// records and two items per list, a few levels deep), and the children of a
// written element read back by name, namespace and text.
#include "platform/soap/registros.h"
#include "platform/soap/remotable.h"
#include "platform/soap/tipos.h"

#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

#include <memory>
#include <ostream>
#include <vector>

namespace contratos_teste {

using soap::Tipo;

inline void preencher(soap::TRemotable& o, const soap::ClasseInfo& c, int profundidade = 0);

// A value of the slot's kind made from `semente`, so that two members never
// hold the same value by chance.
inline void preencherSlot(Tipo tipo, const soap::ClasseInfo* classe, const soap::ArrayInfo* array,
                          const soap::EnumInfo* enumeracao, void* slot, int semente, int profundidade)
{
    switch (tipo) {
    case Tipo::String:
        *static_cast<QString*>(slot) = QStringLiteral("texto %1 çã <&>").arg(semente);
        break;
    case Tipo::Int:
        *static_cast<qint32*>(slot) = -1000 - semente;
        break;
    case Tipo::Long:
        *static_cast<qint64*>(slot) = Q_INT64_C(2147483648) + semente;
        break;
    case Tipo::Short:
        *static_cast<qint16*>(slot) = static_cast<qint16>(-300 - semente % 30000);
        break;
    case Tipo::Byte:
        *static_cast<qint8*>(slot) = static_cast<qint8>(-(semente % 128));
        break;
    case Tipo::UnsignedByte:
        *static_cast<quint8*>(slot) = static_cast<quint8>(200 + semente % 56);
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
    case Tipo::DateTime:
        static_cast<std::unique_ptr<soap::TXSDateTime>*>(slot)->reset(
            new soap::TXSDateTime(QStringLiteral("2024-02-%1T10:20:30-03:00").arg(semente % 28 + 1, 2, 10, QLatin1Char('0'))));
        break;
    case Tipo::Xml:
        *static_cast<std::unique_ptr<soap::TXMLData>*>(slot) = soap::TXMLData::criar(
            QStringLiteral("<linha n=\"%1\">a &amp; b</linha><linha/>").arg(semente));
        break;
    case Tipo::Enum:
        // The last value: a reader that fell back to the first would show.
        enumeracao->gravar(slot, static_cast<int>(enumeracao->quantidade) - 1);
        break;
    case Tipo::Contrato: {
        auto objeto = classe->criar();
        if (profundidade < 2)
            preencher(*objeto, *classe, profundidade + 1);
        classe->atribuir(slot, std::move(objeto));
        break;
    }
    case Tipo::Array:
        for (int i = 0; i < 2; ++i)
            preencherSlot(array->tipoItem, array->classeItem, nullptr, array->enumeracaoItem, array->acrescentar(slot),
                          semente * 10 + i, profundidade + 1);
        break;
    case Tipo::AnyType:
        *static_cast<soap::AnyType*>(slot) = soap::AnyType::inteiro(semente);
        break;
    case Tipo::StreamBody:
        // A stream body is a parameter, never a member.
        break;
    }
}

// Every member set, its presence flag too.
inline void preencher(soap::TRemotable& o, const soap::ClasseInfo& c, int profundidade)
{
    for (std::size_t k = 0; k < c.quantidadeMembros; ++k) {
        const auto& m = c.membros[k];
        preencherSlot(m.tipo, m.classe, m.array, m.enumeracao, m.campo(o), static_cast<int>(k) + 1, profundidade);
        if (m.presenca)
            *m.presenca(o) = true;
    }
}

// A child of the root element: local name, namespace, text of a simple child.
struct Filho {
    QString nome;
    QString ns;
    QString texto;
    bool nil = false;
};

inline std::vector<Filho> filhosDaRaiz(const QByteArray& xml)
{
    std::vector<Filho> filhos;
    QXmlStreamReader r(xml);
    int nivel = 0;
    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::StartElement) {
            ++nivel;
            if (nivel == 2)
                filhos.push_back({r.name().toString(), r.namespaceUri().toString(), {},
                                  r.attributes().value(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"),
                                                       QStringLiteral("nil")) == QLatin1StringView("true")});
        } else if (t == QXmlStreamReader::EndElement) {
            --nivel;
        } else if (t == QXmlStreamReader::Characters && nivel == 2) {
            filhos.back().texto += r.text();
        }
    }
    return filhos;
}

inline QStringList nomes(const std::vector<Filho>& filhos)
{
    QStringList n;
    for (const auto& f : filhos)
        n << f.nome;
    return n;
}

// The registrations one registry holds (a unit's view or the process-wide
// ones): interfaces, method and parameter entries, RegisterXSClass,
// RegisterXSInfo and RegisterExternalPropName calls.
struct Figuras {
    std::size_t interfaces, metodos, parametros, classes, xsInfos, nomesItem;
    friend bool operator==(const Figuras&, const Figuras&) = default;
};

inline void PrintTo(const Figuras& f, std::ostream* os)
{
    *os << f.interfaces << " interfaces, " << f.metodos << " methods, " << f.parametros << " parameters, " << f.classes
        << " classes, " << f.xsInfos << " arrays and enumerations, " << f.nomesItem << " item names";
}

inline Figuras figuras(const soap::TInvokableClassRegistry& inv, const soap::TRemotableTypeRegistry& tipos)
{
    Figuras f{inv.interfaces().size(), 0, 0, tipos.classes().size(), tipos.xsInfos().size(), tipos.propriedades().size()};
    for (const auto& i : inv.interfaces()) {
        f.metodos += inv.quantidadeMetodos(i.nome);
        f.parametros += inv.quantidadeParametros(i.nome);
    }
    return f;
}

inline Figuras operator+(const Figuras& a, const Figuras& b)
{
    return {a.interfaces + b.interfaces, a.metodos + b.metodos, a.parametros + b.parametros,
            a.classes + b.classes, a.xsInfos + b.xsInfos, a.nomesItem + b.nomesItem};
}

} // namespace contratos_teste
