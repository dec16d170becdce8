// Writing SOAP 1.1 requests (document/literal wrapped) and standalone contract
// elements from the member tables and the registrations.
#include "platform/soap/configuracao.h"
#include "platform/soap/mensagem.h"
#include "platform/soap/registros.h"

#include <QHash>
#include <QXmlStreamWriter>

#include <charconv>
#include <cmath>

namespace soap {

namespace {

QString textoDuplo(double v)
{
    if (std::isnan(v))
        return QStringLiteral("NaN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    char buffer[64];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
    return QString::fromLatin1(buffer, r.ptr - buffer);
}

// Pointer to the value of a storage slot in the form escreverConteudo takes:
// the object itself for object kinds (null when the slot holds none), the slot
// for plain values, the ordinal for an enumeration (through `ordinal`).
const void* valorDoSlot(Tipo tipo, const ClasseInfo* classe, const EnumInfo* enumeracao, void* slot, int& ordinal)
{
    switch (tipo) {
    case Tipo::Decimal:
        return static_cast<std::unique_ptr<TXSDecimal>*>(slot)->get();
    case Tipo::DateTime:
        return static_cast<std::unique_ptr<TXSDateTime>*>(slot)->get();
    case Tipo::Contrato:
        return classe->obter(slot);
    case Tipo::Enum:
        ordinal = enumeracao->ler(slot);
        return &ordinal;
    default:
        return slot;
    }
}

class Escritor {
public:
    explicit Escritor(QByteArray* saida) : w(saida) { w.setAutoFormatting(false); }

    QXmlStreamWriter w;

    QString nsDaClasse(const ClasseInfo& classe)
    {
        const RegistroClasse* r = RemClassRegistry().classe(classe);
        if (!r)
            throw rot::Erro(QStringLiteral("O tipo %1 não está registrado no SOAP.").arg(QString::fromUtf8(classe.nomeClasse)));
        return resolver(&classe, r->ns);
    }

    QString nsDoArray(const ArrayInfo& array)
    {
        const RegistroXSInfo* r = RemClassRegistry().array(array);
        if (!r)
            throw rot::Erro(QStringLiteral("O tipo %1 não está registrado no SOAP.").arg(QString::fromUtf8(array.nomeClasse)));
        return resolver(&array, r->ns);
    }

    void nil() { w.writeAttribute(QString::fromLatin1(kNsXsi), QStringLiteral("nil"), QStringLiteral("true")); }

    // Writes the content of the element just started: the value's text, its
    // members or items, or a nil mark.
    void escreverConteudo(Tipo tipo, const ClasseInfo* classe, const ArrayInfo* array, const EnumInfo* enumeracao,
                          const void* valor, bool nillable, const QString& nomeItem, const QString& nsItens,
                          const QString& contexto)
    {
        const bool objeto = tipo == Tipo::Decimal || tipo == Tipo::DateTime || tipo == Tipo::Contrato
            || tipo == Tipo::Array || tipo == Tipo::StreamBody;
        if (objeto && !valor) {
            if (!nillable)
                throw rot::Erro(QStringLiteral("%1 não aceita nulo e está sem valor.").arg(contexto));
            nil();
            return;
        }
        switch (tipo) {
        case Tipo::String:
            w.writeCharacters(*static_cast<const QString*>(valor));
            break;
        case Tipo::Int:
            w.writeCharacters(QString::number(*static_cast<const qint32*>(valor)));
            break;
        case Tipo::Long:
            w.writeCharacters(QString::number(*static_cast<const qint64*>(valor)));
            break;
        case Tipo::Boolean:
            w.writeCharacters(*static_cast<const bool*>(valor) ? QStringLiteral("true") : QStringLiteral("false"));
            break;
        case Tipo::Double:
            w.writeCharacters(textoDuplo(*static_cast<const double*>(valor)));
            break;
        case Tipo::Decimal:
            w.writeCharacters(static_cast<const TXSDecimal*>(valor)->DecimalString());
            break;
        case Tipo::DateTime:
            w.writeCharacters(static_cast<const TXSDateTime*>(valor)->NativeToXS());
            break;
        case Tipo::Enum: {
            const int ordinal = *static_cast<const int*>(valor);
            const QString texto = enumeracao->texto(ordinal);
            if (texto.isEmpty())
                throw rot::Erro(QStringLiteral("%1: o valor %2 não pertence à enumeração %3.")
                                    .arg(contexto).arg(ordinal).arg(QString::fromUtf8(enumeracao->nomeXml)));
            w.writeCharacters(texto);
            break;
        }
        case Tipo::Contrato:
            escreverContrato(*static_cast<const TRemotable*>(valor), *classe);
            break;
        case Tipo::Array:
            escreverItens(*array, valor, nomeItem.isEmpty() ? QString::fromUtf8(array->nomeItem) : nomeItem,
                          nsItens.isEmpty() ? nsDoArray(*array) : nsItens, contexto);
            break;
        case Tipo::AnyType: {
            const auto& v = *static_cast<const AnyType*>(valor);
            if (v.nulo()) {
                if (!nillable)
                    throw rot::Erro(QStringLiteral("%1 não aceita nulo e está sem valor.").arg(contexto));
                nil();
                break;
            }
            if (!v.tipoXsd().isEmpty()) {
                w.writeNamespace(QString::fromLatin1(kNsXsd), QStringLiteral("xsd"));
                w.writeAttribute(QString::fromLatin1(kNsXsi), QStringLiteral("type"),
                                 QStringLiteral("xsd:") + v.tipoXsd());
            }
            w.writeCharacters(v.valor());
            break;
        }
        case Tipo::StreamBody:
            w.writeCharacters(QString::fromLatin1(static_cast<const StreamBody*>(valor)->dados.toBase64()));
            break;
        }
    }

    void escreverContrato(const TRemotable& objeto, const ClasseInfo& classe)
    {
        const QString ns = nsDaClasse(classe);
        // Declared once on the element that holds the contract, so its members
        // share one prefix.
        w.writeNamespace(ns);
        // The member table's accessors take a mutable object; nothing is changed here.
        auto& o = const_cast<TRemotable&>(objeto);
        for (std::size_t i = 0; i < classe.quantidadeMembros; ++i) {
            const MembroInfo& m = classe.membros[i];
            if (!m.obrigatorio() && !*m.presenca(o))
                continue;
            int ordinal = 0;
            const void* valor = valorDoSlot(m.tipo, m.classe, m.enumeracao, m.campo(o), ordinal);
            const QString nome = QString::fromLatin1(m.nome);
            w.writeStartElement(ns, nome);
            QString nomeItem;
            if (m.tipo == Tipo::Array)
                nomeItem = RemClassRegistry().nomeItem(classe, nome);
            escreverConteudo(m.tipo, m.classe, m.array, m.enumeracao, valor, m.nillable(), nomeItem, {},
                             QStringLiteral("O membro %1 de %2").arg(nome, QString::fromUtf8(classe.nomeXml)));
            w.writeEndElement();
        }
    }

    void escreverItens(const ArrayInfo& array, const void* vetor, const QString& nomeItem, const QString& ns,
                       const QString& contexto)
    {
        w.writeNamespace(ns);
        void* v = const_cast<void*>(vetor);
        const std::size_t n = array.tamanho(v);
        for (std::size_t i = 0; i < n; ++i) {
            int ordinal = 0;
            const void* valor = valorDoSlot(array.tipoItem, array.classeItem, array.enumeracaoItem, array.item(v, i), ordinal);
            w.writeStartElement(ns, nomeItem);
            // Items of contract arrays may travel as nil; a scalar item always has a value.
            escreverConteudo(array.tipoItem, array.classeItem, nullptr, array.enumeracaoItem, valor, true, {}, {},
                             QStringLiteral("%1 (item %2)").arg(contexto).arg(i));
            w.writeEndElement();
        }
    }

private:
    QHash<const void*, QString> m_namespaces;

    QString resolver(const void* chave, const Namespace& ns)
    {
        auto it = m_namespaces.constFind(chave);
        if (it != m_namespaces.cend())
            return *it;
        const QString uri = resolverNamespace(ns);
        m_namespaces.insert(chave, uri);
        return uri;
    }
};

} // namespace

Argumento Argumento::string(const QString& nome, const QString& valor)
{
    Argumento a;
    a.nome = nome;
    a.tipo = Tipo::String;
    a.texto = valor;
    return a;
}

Argumento Argumento::inteiro(const QString& nome, qint32 valor)
{
    Argumento a;
    a.nome = nome;
    a.tipo = Tipo::Int;
    a.int32 = valor;
    return a;
}

Argumento Argumento::longo(const QString& nome, qint64 valor)
{
    Argumento a;
    a.nome = nome;
    a.tipo = Tipo::Long;
    a.int64 = valor;
    return a;
}

Argumento Argumento::booleanoDe(const QString& nome, bool valor)
{
    Argumento a;
    a.nome = nome;
    a.tipo = Tipo::Boolean;
    a.booleano = valor;
    return a;
}

Argumento Argumento::inteiroNulavel(const QString& nome, std::optional<qint32> valor)
{
    Argumento a = inteiro(nome, valor.value_or(0));
    a.nulo = !valor.has_value();
    return a;
}

Argumento Argumento::booleanoNulavel(const QString& nome, std::optional<bool> valor)
{
    Argumento a = booleanoDe(nome, valor.value_or(false));
    a.nulo = !valor.has_value();
    return a;
}

Argumento Argumento::duploDe(const QString& nome, double valor)
{
    Argumento a;
    a.nome = nome;
    a.tipo = Tipo::Double;
    a.duplo = valor;
    return a;
}

Argumento Argumento::decimal(const QString& nome, const TXSDecimal* valor)
{
    Argumento a;
    a.nome = nome;
    a.tipo = Tipo::Decimal;
    a.objeto = valor;
    return a;
}

Argumento Argumento::dataHora(const QString& nome, const TXSDateTime* valor)
{
    Argumento a;
    a.nome = nome;
    a.tipo = Tipo::DateTime;
    a.objeto = valor;
    return a;
}

Argumento Argumento::contrato(const QString& nome, const TRemotable* valor, const ClasseInfo& classe)
{
    Argumento a;
    a.nome = nome;
    a.tipo = Tipo::Contrato;
    a.classe = &classe;
    a.objeto = valor;
    return a;
}

Argumento Argumento::arrayDe(const QString& nome, const void* vetor, const ArrayInfo& array)
{
    Argumento a;
    a.nome = nome;
    a.tipo = Tipo::Array;
    a.array = &array;
    a.objeto = vetor;
    return a;
}

Argumento Argumento::enumeracaoDe(const QString& nome, int ordinal, const EnumInfo& enumeracao)
{
    Argumento a;
    a.nome = nome;
    a.tipo = Tipo::Enum;
    a.enumeracao = &enumeracao;
    a.ordinal = ordinal;
    return a;
}

Argumento Argumento::corpo(const QString& nome, const StreamBody* valor)
{
    Argumento a;
    a.nome = nome;
    a.tipo = Tipo::StreamBody;
    a.objeto = valor;
    return a;
}

const void* Argumento::valor() const
{
    switch (tipo) {
    case Tipo::String: return &texto;
    case Tipo::Int: return &int32;
    case Tipo::Long: return &int64;
    case Tipo::Boolean: return &booleano;
    case Tipo::Double: return &duplo;
    case Tipo::Enum: return &ordinal;
    default: return objeto;
    }
}

QByteArray escreverRequisicao(const Requisicao& requisicao)
{
    if (!requisicao.documento)
        throw rot::Erro(QStringLiteral("A operação %1 usa o estilo rpc, que este cliente SOAP ainda não escreve.")
                            .arg(requisicao.operacao));
    QByteArray saida;
    Escritor e(&saida);
    auto& w = e.w;
    const QString env = QString::fromLatin1(kNsEnvelope);
    w.writeStartDocument();
    w.writeNamespace(env, QStringLiteral("soap"));
    w.writeNamespace(QString::fromLatin1(kNsXsi), QStringLiteral("xsi"));
    w.writeNamespace(QString::fromLatin1(kNsXsd), QStringLiteral("xsd"));
    w.writeStartElement(env, QStringLiteral("Envelope"));
    w.writeStartElement(env, QStringLiteral("Body"));
    // The operation element declares the service namespace as the default, so
    // the parameter elements carry no prefix.
    w.writeStartElement(requisicao.operacao);
    w.writeDefaultNamespace(requisicao.nsServico);
    for (const ParametroRequisicao& p : requisicao.parametros) {
        const Argumento& a = *p.argumento;
        const QString contexto = QStringLiteral("O parâmetro %1 de %2").arg(p.nomeElemento, requisicao.operacao);
        w.writeStartElement(requisicao.nsServico, p.nomeElemento);
        if (a.nulo) {
            if (!p.nillable)
                throw rot::Erro(QStringLiteral("%1 não aceita nulo e está sem valor.").arg(contexto));
            e.nil();
        } else {
            e.escreverConteudo(a.tipo, a.classe, a.array, a.enumeracao, a.valor(), p.nillable, p.nomeItem,
                               p.nsConteudo, contexto);
        }
        w.writeEndElement();
    }
    w.writeEndElement(); // operation
    w.writeEndElement(); // Body
    w.writeEndElement(); // Envelope
    w.writeEndDocument();
    return saida;
}

QByteArray escreverElemento(const TRemotable& objeto, const ClasseInfo& classe, const QString& nome, const QString& ns)
{
    QByteArray saida;
    Escritor e(&saida);
    e.w.writeStartDocument();
    e.w.writeNamespace(QString::fromLatin1(kNsXsi), QStringLiteral("xsi"));
    e.w.writeStartElement(ns, nome);
    e.escreverContrato(objeto, classe);
    e.w.writeEndElement();
    e.w.writeEndDocument();
    return saida;
}

} // namespace soap
