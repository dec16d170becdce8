// Reading SOAP 1.1 responses and standalone contract elements.
//
// The reader refuses documents with a DTD (so no entity is ever declared or
// expanded, external or internal) and limits the nesting of elements: several
// contracts nest without bound (trailers of trailers, borders of borders).
#include "platform/soap/configuracao.h"
#include "platform/soap/mensagem.h"
#include "platform/soap/registros.h"

#include <QHash>
#include <QXmlStreamReader>

#include <cmath>
#include <limits>

namespace soap {

namespace {

class Leitor {
public:
    Leitor(const QByteArray& xml, const OpcoesLeitura& opcoes, QStringList* avisos)
        : r(xml), m_maximo(opcoes.profundidadeMaxima), m_avisos(avisos)
    {
        r.setNamespaceProcessing(true);
    }

    QXmlStreamReader r;

    QXmlStreamReader::TokenType proximo()
    {
        const auto t = r.readNext();
        switch (t) {
        case QXmlStreamReader::DTD:
            throw rot::Erro(QStringLiteral("A resposta traz uma declaração de tipo de documento (DTD), que não é aceita."));
        case QXmlStreamReader::EntityReference:
            throw rot::Erro(QStringLiteral("A resposta usa uma entidade não declarada, que não é aceita."));
        case QXmlStreamReader::StartElement:
            if (++m_profundidade > m_maximo)
                throw rot::Erro(QStringLiteral("A resposta aninha elementos além do limite de %1 níveis.").arg(m_maximo));
            break;
        case QXmlStreamReader::EndElement:
            --m_profundidade;
            break;
        case QXmlStreamReader::Invalid:
            throw rot::Erro(QStringLiteral("A resposta não é um XML válido: %1 (linha %2, coluna %3).")
                                .arg(r.errorString())
                                .arg(r.lineNumber())
                                .arg(r.columnNumber()));
        case QXmlStreamReader::EndDocument:
            break;
        default:
            break;
        }
        return t;
    }

    // Moves to the root element.
    void raiz()
    {
        for (;;) {
            const auto t = proximo();
            if (t == QXmlStreamReader::StartElement)
                return;
            if (t == QXmlStreamReader::EndDocument)
                throw rot::Erro(QStringLiteral("A resposta não tem elemento raiz."));
        }
    }

    // Moves to the next child element of the current element; false once the
    // current element ends.
    bool proximoFilho()
    {
        for (;;) {
            const auto t = proximo();
            if (t == QXmlStreamReader::StartElement)
                return true;
            if (t == QXmlStreamReader::EndElement)
                return false;
            if (t == QXmlStreamReader::Characters && !r.isWhitespace()) {
                // Mixed text beside child elements carries nothing for a contract.
                continue;
            }
            if (t == QXmlStreamReader::EndDocument)
                throw rot::Erro(QStringLiteral("A resposta terminou antes do fim de um elemento."));
        }
    }

    // Skips the rest of the current element.
    void pular()
    {
        int nivel = 1;
        while (nivel > 0) {
            const auto t = proximo();
            if (t == QXmlStreamReader::StartElement)
                ++nivel;
            else if (t == QXmlStreamReader::EndElement)
                --nivel;
            else if (t == QXmlStreamReader::EndDocument)
                throw rot::Erro(QStringLiteral("A resposta terminou antes do fim de um elemento."));
        }
    }

    // Text content of the current element (which must have no child elements).
    QString texto(const QString& contexto)
    {
        QString s;
        for (;;) {
            const auto t = proximo();
            if (t == QXmlStreamReader::Characters)
                s += r.text();
            else if (t == QXmlStreamReader::EndElement)
                return s;
            else if (t == QXmlStreamReader::StartElement)
                throw rot::Erro(QStringLiteral("%1: esperava um valor simples e encontrou o elemento %2.")
                                    .arg(contexto, r.name().toString()));
            else if (t == QXmlStreamReader::EndDocument)
                throw rot::Erro(QStringLiteral("A resposta terminou antes do fim de um elemento."));
        }
    }

    // Text of the current element and of all its descendants.
    QString textoCompleto()
    {
        QString s;
        int nivel = 1;
        while (nivel > 0) {
            const auto t = proximo();
            if (t == QXmlStreamReader::Characters)
                s += r.text();
            else if (t == QXmlStreamReader::StartElement)
                ++nivel;
            else if (t == QXmlStreamReader::EndElement)
                --nivel;
        }
        return s.trimmed();
    }

    void ateOFim()
    {
        while (!r.atEnd())
            if (proximo() == QXmlStreamReader::EndDocument)
                break;
    }

    bool nil() const
    {
        const auto v = r.attributes().value(QString::fromLatin1(kNsXsi), QStringLiteral("nil"));
        return v == QLatin1StringView("true") || v == QLatin1StringView("1");
    }

    bool em(const QString& ns, const QString& nome) const { return r.namespaceUri() == ns && r.name() == nome; }

    void avisar(const QString& texto)
    {
        if (m_avisos)
            m_avisos->append(texto);
    }

    QString nsDaClasse(const ClasseInfo& classe)
    {
        const RegistroClasse* reg = RemClassRegistry().classe(classe);
        if (!reg)
            throw rot::Erro(QStringLiteral("O tipo %1 não está registrado no SOAP.").arg(QString::fromUtf8(classe.nomeClasse)));
        return resolver(&classe, reg->ns);
    }

    QString nsDoArray(const ArrayInfo& array)
    {
        const RegistroXSInfo* reg = RemClassRegistry().array(array);
        if (!reg)
            throw rot::Erro(QStringLiteral("O tipo %1 não está registrado no SOAP.").arg(QString::fromUtf8(array.nomeClasse)));
        return resolver(&array, reg->ns);
    }

    void lerContrato(TRemotable& o, const ClasseInfo& classe)
    {
        const QString ns = nsDaClasse(classe);
        while (proximoFilho()) {
            // A member is told by its name and by the namespace of the contract
            // that declares it; anything else is not this contract's and is skipped.
            const MembroInfo* m = r.namespaceUri() == ns ? classe.membro(r.name().toString()) : nullptr;
            if (!m) {
                pular();
                continue;
            }
            lerMembro(o, classe, *m);
        }
    }

private:
    int m_profundidade = 0;
    int m_maximo;
    QStringList* m_avisos;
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

    void lerMembro(TRemotable& o, const ClasseInfo& classe, const MembroInfo& m)
    {
        void* campo = m.campo(o);
        bool* presenca = m.presenca ? m.presenca(o) : nullptr;
        const QString nome = QString::fromLatin1(m.nome);
        const QString contexto = QStringLiteral("O membro %1 de %2").arg(nome, QString::fromUtf8(classe.nomeXml));
        if (nil()) {
            pular();
            // Objects and variants can hold "no value": the member is set to it.
            // A nil for a string, number, boolean or enumeration leaves the member
            // unset, as if the element were absent.
            switch (m.tipo) {
            case Tipo::Contrato:
                m.classe->atribuir(campo, nullptr);
                break;
            case Tipo::Decimal:
                static_cast<std::unique_ptr<TXSDecimal>*>(campo)->reset();
                break;
            case Tipo::DateTime:
                static_cast<std::unique_ptr<TXSDateTime>*>(campo)->reset();
                break;
            case Tipo::AnyType:
                *static_cast<AnyType*>(campo) = AnyType();
                break;
            case Tipo::Array:
                m.array->limpar(campo);
                break;
            default:
                return;
            }
            if (presenca)
                *presenca = true;
            return;
        }
        QString nomeItem;
        if (m.tipo == Tipo::Array)
            nomeItem = RemClassRegistry().nomeItem(classe, nome);
        if (lerConteudo(m.tipo, m.classe, m.array, m.enumeracao, campo, nomeItem, contexto) && presenca)
            *presenca = true;
    }

    [[noreturn]] void valorInvalido(const QString& contexto, const QString& texto, const char* tipo)
    {
        throw rot::Erro(QStringLiteral("%1: valor \"%2\" inválido para o tipo %3.").arg(contexto, texto, QString::fromLatin1(tipo)));
    }

public:
    // Reads the current element's content into a slot; false when the value was
    // left unread (an enumeration text that is no value of its type).
    bool lerConteudo(Tipo tipo, const ClasseInfo* classe, const ArrayInfo* array, const EnumInfo* enumeracao,
                     void* slot, const QString& nomeItemRegistrado, const QString& contexto)
    {
        switch (tipo) {
        case Tipo::String:
            *static_cast<QString*>(slot) = texto(contexto);
            return true;
        case Tipo::Int: {
            const QString t = texto(contexto).trimmed();
            bool ok = false;
            const int v = t.toInt(&ok);
            if (!ok)
                valorInvalido(contexto, t, "int");
            *static_cast<qint32*>(slot) = v;
            return true;
        }
        case Tipo::Long: {
            const QString t = texto(contexto).trimmed();
            bool ok = false;
            const qint64 v = t.toLongLong(&ok);
            if (!ok)
                valorInvalido(contexto, t, "long");
            *static_cast<qint64*>(slot) = v;
            return true;
        }
        case Tipo::Boolean: {
            const QString t = texto(contexto).trimmed();
            if (t == QLatin1StringView("true") || t == QLatin1StringView("1"))
                *static_cast<bool*>(slot) = true;
            else if (t == QLatin1StringView("false") || t == QLatin1StringView("0"))
                *static_cast<bool*>(slot) = false;
            else
                valorInvalido(contexto, t, "boolean");
            return true;
        }
        case Tipo::Double: {
            const QString t = texto(contexto).trimmed();
            double v = 0;
            if (t == QLatin1StringView("INF"))
                v = std::numeric_limits<double>::infinity();
            else if (t == QLatin1StringView("-INF"))
                v = -std::numeric_limits<double>::infinity();
            else if (t == QLatin1StringView("NaN"))
                v = std::numeric_limits<double>::quiet_NaN();
            else {
                bool ok = false;
                v = t.toDouble(&ok);
                if (!ok)
                    valorInvalido(contexto, t, "double");
            }
            *static_cast<double*>(slot) = v;
            return true;
        }
        case Tipo::Decimal: {
            const QString t = texto(contexto).trimmed();
            if (!TXSDecimal::lexicoValido(t))
                valorInvalido(contexto, t, "decimal");
            static_cast<std::unique_ptr<TXSDecimal>*>(slot)->reset(new TXSDecimal(t));
            return true;
        }
        case Tipo::DateTime: {
            const QString t = texto(contexto).trimmed();
            if (!TXSDateTime::lexicoValido(t))
                valorInvalido(contexto, t, "dateTime");
            static_cast<std::unique_ptr<TXSDateTime>*>(slot)->reset(new TXSDateTime(t));
            return true;
        }
        case Tipo::Enum: {
            const QString t = texto(contexto).trimmed();
            const int ordinal = enumeracao->ordinal(t);
            if (ordinal < 0) {
                avisar(QStringLiteral("%1: \"%2\" não é valor da enumeração %3; o valor não foi lido.")
                           .arg(contexto, t, QString::fromUtf8(enumeracao->nomeXml)));
                return false;
            }
            enumeracao->gravar(slot, ordinal);
            return true;
        }
        case Tipo::Contrato: {
            std::unique_ptr<TRemotable> objeto = classe->criar();
            lerContrato(*objeto, *classe);
            classe->atribuir(slot, std::move(objeto));
            return true;
        }
        case Tipo::Array:
            lerItens(*array, slot, nomeItemRegistrado.isEmpty() ? QString::fromUtf8(array->nomeItem) : nomeItemRegistrado,
                     contexto);
            return true;
        case Tipo::AnyType: {
            QString tipoXsd = r.attributes().value(QString::fromLatin1(kNsXsi), QStringLiteral("type")).toString();
            if (const auto i = tipoXsd.indexOf(QLatin1Char(':')); i >= 0)
                tipoXsd = tipoXsd.mid(i + 1);
            *static_cast<AnyType*>(slot) = AnyType(tipoXsd, texto(contexto));
            return true;
        }
        case Tipo::StreamBody:
            static_cast<StreamBody*>(slot)->dados = QByteArray::fromBase64(texto(contexto).toLatin1());
            return true;
        }
        return false;
    }

private:
    void lerItens(const ArrayInfo& array, void* vetor, const QString& nomeItem, const QString& contexto)
    {
        const QString ns = nsDoArray(array);
        array.limpar(vetor);
        std::size_t indice = 0;
        while (proximoFilho()) {
            if (r.namespaceUri() != ns || r.name() != nomeItem) {
                pular();
                continue;
            }
            const QString contextoItem = QStringLiteral("%1 (item %2)").arg(contexto).arg(indice++);
            if (nil()) {
                // A nil item keeps its place: an empty slot.
                pular();
                array.acrescentar(vetor);
                continue;
            }
            // An enumeration item that cannot be read is taken out again, so no
            // invented value is left behind.
            void* slot = array.acrescentar(vetor);
            if (!lerConteudo(array.tipoItem, array.classeItem, nullptr, array.enumeracaoItem, slot, {}, contextoItem))
                array.removerUltimo(vetor);
        }
    }
};

} // namespace

Resposta lerResposta(const QByteArray& xml, const QString& nsServico, const QString& nomeRetorno,
                     const ClasseInfo& classeResultado, const OpcoesLeitura& opcoes)
{
    Resposta resposta;
    Leitor l(xml, opcoes, &resposta.avisos);
    const QString env = QString::fromLatin1(kNsEnvelope);
    l.raiz();
    if (!l.em(env, QStringLiteral("Envelope")))
        throw rot::Erro(QStringLiteral("A resposta não é um envelope SOAP 1.1."));
    bool corpo = false;
    while (l.proximoFilho()) {
        if (!l.em(env, QStringLiteral("Body"))) {
            l.pular();
            continue;
        }
        corpo = true;
        while (l.proximoFilho()) {
            if (l.em(env, QStringLiteral("Fault"))) {
                QString codigo, texto, detalhe;
                while (l.proximoFilho()) {
                    const QString nome = l.r.name().toString();
                    if (nome == QLatin1StringView("faultcode"))
                        codigo = l.texto(QStringLiteral("faultcode")).trimmed();
                    else if (nome == QLatin1StringView("faultstring"))
                        texto = l.texto(QStringLiteral("faultstring")).trimmed();
                    else if (nome == QLatin1StringView("detail"))
                        detalhe = l.textoCompleto();
                    else
                        l.pular();
                }
                throw FalhaSoap(codigo, texto, detalhe);
            }
            // The response wrapper: its return element carries the result envelope.
            while (l.proximoFilho()) {
                if (resposta.resultado || !l.em(nsServico, nomeRetorno)) {
                    l.pular();
                    continue;
                }
                if (l.nil()) {
                    l.pular();
                    continue;
                }
                std::unique_ptr<TRemotable> objeto = classeResultado.criar();
                l.lerContrato(*objeto, classeResultado);
                resposta.resultado = std::move(objeto);
            }
        }
    }
    if (!corpo)
        throw rot::Erro(QStringLiteral("A resposta não tem corpo SOAP."));
    l.ateOFim();
    return resposta;
}

std::unique_ptr<TRemotable> lerElemento(const QByteArray& xml, const ClasseInfo& classe, QStringList* avisos,
                                        const OpcoesLeitura& opcoes)
{
    Leitor l(xml, opcoes, avisos);
    l.raiz();
    std::unique_ptr<TRemotable> objeto = classe.criar();
    if (!l.nil())
        l.lerContrato(*objeto, classe);
    else
        l.pular();
    l.ateOFim();
    return objeto;
}

} // namespace soap
