// Writing SOAP 1.1 requests and standalone contract elements from the member
// tables and the registrations.
//
// Every text goes through one check before it is written: a character that
// XML 1.0 cannot carry (or half a surrogate pair) refuses the whole message,
// naming the member or parameter, so a broken envelope never leaves; a
// carriage return is written as a character reference, so the service reads
// it back instead of a line feed. The message is built whole in memory and
// encoded last: in UTF-8, or in the interface's registered encoding with every
// character that encoding cannot hold written as a numeric character reference.
#include "platform/soap/configuracao.h"
#include "platform/soap/leitor_xml.h"
#include "platform/soap/mensagem.h"
#include "platform/soap/registros.h"
#include "platform/soap/valores.h"

#include <QSet>
#include <QStringEncoder>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <optional>

namespace soap {

namespace {

bool ehUtf8(const QString& codificacao)
{
    return codificacao.isEmpty() || codificacao.compare(QLatin1StringView("utf-8"), Qt::CaseInsensitive) == 0
        || codificacao.compare(QLatin1StringView("utf8"), Qt::CaseInsensitive) == 0;
}

// The XML text in the encoding; characters the encoding cannot hold become
// numeric character references (the markup itself is ASCII).
QByteArray codificar(const QString& xml, const QString& codificacao)
{
    if (ehUtf8(codificacao))
        return xml.toUtf8();
    const bool latin1 = codificacao.compare(QLatin1StringView("ISO-8859-1"), Qt::CaseInsensitive) == 0
        || codificacao.compare(QLatin1StringView("latin1"), Qt::CaseInsensitive) == 0;
    std::optional<QStringEncoder> encoder;
    std::optional<QStringDecoder> decoder;
    if (!latin1) {
        encoder.emplace(codificacao.toLatin1().constData(), QStringConverter::Flag::Stateless);
        decoder.emplace(codificacao.toLatin1().constData(), QStringConverter::Flag::Stateless);
        if (!encoder->isValid() || !decoder->isValid())
            throw rot::Erro(QStringLiteral("A codificação \"%1\" não é conhecida; a mensagem não foi enviada.").arg(codificacao));
    }
    QByteArray saida;
    saida.reserve(xml.size());
    for (qsizetype i = 0; i < xml.size();) {
        const qsizetype n = xml[i].isHighSurrogate() && i + 1 < xml.size() ? 2 : 1;
        const QStringView c = QStringView(xml).mid(i, n);
        const char32_t ponto = n == 2 ? QChar::surrogateToUcs4(xml[i], xml[i + 1]) : xml[i].unicode();
        i += n;
        if (ponto < 0x80) {
            saida += static_cast<char>(ponto);
            continue;
        }
        if (latin1) {
            if (ponto <= 0xFF)
                saida += static_cast<char>(ponto);
            else
                saida += "&#" + QByteArray::number(static_cast<quint32>(ponto)) + ';';
            continue;
        }
        const QByteArray b = encoder->encode(c);
        if (!encoder->hasError() && QString(decoder->decode(b)) == c)
            saida += b;
        else
            saida += "&#" + QByteArray::number(static_cast<quint32>(ponto)) + ';';
    }
    return saida;
}

QString declaracao(const QString& codificacao)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>")
        .arg(ehUtf8(codificacao) ? QStringLiteral("UTF-8") : codificacao);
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
    case Tipo::Xml:
        return static_cast<std::unique_ptr<TXMLData>*>(slot)->get();
    case Tipo::Contrato:
        return classe->obter(slot);
    case Tipo::Enum:
        ordinal = enumeracao->ler(slot);
        return &ordinal;
    default:
        return slot;
    }
}

bool tipoObjeto(Tipo tipo)
{
    return tipo == Tipo::Decimal || tipo == Tipo::DateTime || tipo == Tipo::Contrato || tipo == Tipo::Array
        || tipo == Tipo::StreamBody || tipo == Tipo::Xml;
}

// Whether a member goes into the message: a required member always; an
// optional one when its presence flag is set, or, without a flag, when it
// holds a value (an object kind holding no object is left out).
bool escrito(const MembroInfo& m, TRemotable& o)
{
    if (m.obrigatorio())
        return true;
    if (m.presenca)
        return *m.presenca(o);
    if (!tipoObjeto(m.tipo) || m.tipo == Tipo::Array || m.tipo == Tipo::StreamBody)
        return true;
    int ordinal = 0;
    return valorDoSlot(m.tipo, m.classe, m.enumeracao, m.campo(o), ordinal) != nullptr;
}

class Escritor {
public:
    Escritor() : w(&m_saida) { w.setAutoFormatting(false); }

    QXmlStreamWriter w;
    ResolvedorNamespaces ns;

    void nil() { w.writeAttribute(QString::fromLatin1(kNsXsi), QStringLiteral("nil"), QStringLiteral("true")); }

    // A text as element content: checked whole first, carriage returns as references.
    void texto(const QString& s, const Contexto& contexto)
    {
        valores::conferirTextoXml(s, contexto);
        qsizetype inicio = 0;
        for (qsizetype i = s.indexOf(QLatin1Char('\r')); i >= 0; i = s.indexOf(QLatin1Char('\r'), inicio)) {
            if (i > inicio)
                w.writeCharacters(s.mid(inicio, i - inicio));
            w.writeEntityReference(QStringLiteral("#13"));
            inicio = i + 1;
        }
        if (inicio < s.size())
            w.writeCharacters(inicio == 0 ? s : s.mid(inicio));
    }

    // An element with no namespace inside the operation's default namespace
    // declares the empty default, or it would fall into the service's.
    void iniciarSemNamespace(const QString& nome)
    {
        w.writeStartElement(nome);
        w.writeDefaultNamespace(QString());
    }

    // Writes the content of the element just started: the value's text, its
    // members or items, or a nil mark. `semQualificacao`: members and items
    // are unqualified.
    void escreverConteudo(Tipo tipo, const ClasseInfo* classe, const ArrayInfo* array, const EnumInfo* enumeracao,
                          const void* valor, bool nillable, const QString& nomeItem, const QString& nsItens,
                          bool semQualificacao, const Contexto& contexto)
    {
        if (tipoObjeto(tipo) && !valor) {
            if (!nillable)
                throw rot::Erro(QStringLiteral("%1 não aceita nulo e está sem valor.").arg(contexto.texto()));
            nil();
            return;
        }
        switch (tipo) {
        case Tipo::Contrato:
            escreverContrato(*static_cast<const TRemotable*>(valor), *classe, semQualificacao);
            break;
        case Tipo::Array:
            escreverItens(*array, valor, nomeItem.isEmpty() ? QString::fromUtf8(array->nomeItem) : nomeItem,
                          semQualificacao ? QString() : (nsItens.isEmpty() ? ns.doArray(*array) : nsItens),
                          semQualificacao, contexto);
            break;
        case Tipo::Xml:
            fragmento(static_cast<const TXMLData*>(valor)->XML(), contexto);
            break;
        case Tipo::AnyType: {
            const auto& v = *static_cast<const AnyType*>(valor);
            if (v.nulo()) {
                if (!nillable)
                    throw rot::Erro(QStringLiteral("%1 não aceita nulo e está sem valor.").arg(contexto.texto()));
                nil();
                break;
            }
            if (v.forma() != AnyType::Forma::Simples)
                throw rot::Erro(QStringLiteral("%1: uma lista ou um pacote de bytes só é escrito em mensagens rpc.").arg(contexto.texto()));
            if (!v.tipoXsd().isEmpty()) {
                w.writeNamespace(QString::fromLatin1(kNsXsd), QStringLiteral("xsd"));
                w.writeAttribute(QString::fromLatin1(kNsXsi), QStringLiteral("type"), QStringLiteral("xsd:") + v.tipoXsd());
            }
            texto(v.valor(), contexto);
            break;
        }
        default:
            texto(valores::texto(tipo, enumeracao, valor, contexto), contexto);
            break;
        }
    }

    void escreverContrato(const TRemotable& objeto, const ClasseInfo& classe, bool semQualificacao = false)
    {
        // Declared once on the element that holds the contract, so its members
        // share one prefix.
        const QString nsClasse = semQualificacao ? QString() : ns.daClasse(classe);
        if (!semQualificacao)
            w.writeNamespace(nsClasse);
        // The member table's accessors take a mutable object; nothing is changed here.
        auto& o = const_cast<TRemotable&>(objeto);
        for (std::size_t i = 0; i < classe.quantidadeMembros; ++i) {
            const MembroInfo& m = classe.membros[i];
            if (!escrito(m, o))
                continue;
            int ordinal = 0;
            const void* valor = valorDoSlot(m.tipo, m.classe, m.enumeracao, m.campo(o), ordinal);
            const QString nome = QString::fromLatin1(m.nome);
            // An inherited member stands in the namespace of the base that declares it.
            const ClasseInfo& declarante = m.declarante ? *m.declarante : classe;
            w.writeStartElement(semQualificacao || !m.declarante ? nsClasse : ns.daClasse(declarante), nome);
            QString nomeItem;
            if (m.tipo == Tipo::Array)
                nomeItem = RemClassRegistry().nomeItem(declarante, nome);
            escreverConteudo(m.tipo, m.classe, m.array, m.enumeracao, valor, m.nillable(), nomeItem, {}, semQualificacao,
                             Contexto::membro(m.nome, classe.nomeXml));
            w.writeEndElement();
        }
    }

    // An XML fragment as the content of the element just started, token by
    // token: what is not well-formed XML on its own (an unbalanced tag, an
    // undeclared prefix or entity) refuses the message instead of breaking it.
    void fragmento(const QString& xml, const Contexto& contexto)
    {
        QXmlStreamReader r(QStringLiteral("<f>") + xml + QStringLiteral("</f>"));
        r.setNamespaceProcessing(true);
        int nivel = 0;
        while (!r.atEnd()) {
            const auto t = r.readNext();
            if (t == QXmlStreamReader::Invalid || t == QXmlStreamReader::DTD || t == QXmlStreamReader::EntityReference)
                throw rot::Erro(QStringLiteral("%1 não é um XML bem formado; nada foi enviado.").arg(contexto.texto()));
            if (t == QXmlStreamReader::StartElement && nivel++ == 0)
                continue; // the wrapper
            if (t == QXmlStreamReader::EndElement && --nivel == 0)
                continue;
            if (t == QXmlStreamReader::StartDocument || t == QXmlStreamReader::EndDocument)
                continue;
            // Inside a request the service namespace is the default one: an
            // element of the fragment in no namespace must stay in none.
            leitura::copiarToken(r, w, true);
        }
    }

    void escreverItens(const ArrayInfo& array, const void* vetor, const QString& nomeItem, const QString& nsItens,
                       bool semQualificacao, const Contexto& contexto)
    {
        if (!semQualificacao)
            w.writeNamespace(nsItens);
        void* v = const_cast<void*>(vetor);
        const std::size_t n = array.tamanho(v);
        for (std::size_t i = 0; i < n; ++i) {
            int ordinal = 0;
            const void* valor = valorDoSlot(array.tipoItem, array.classeItem, array.enumeracaoItem, array.item(v, i), ordinal);
            w.writeStartElement(nsItens, nomeItem);
            // Items of contract arrays may travel as nil; a scalar item always has a value.
            escreverConteudo(array.tipoItem, array.classeItem, nullptr, array.enumeracaoItem, valor, true, {}, {},
                             semQualificacao, contexto.item(i));
            w.writeEndElement();
        }
    }

    // ---- rpc/encoded: every value an unqualified element with its xsi:type.

    // Declares a prefix for each namespace the types of the values use, on the
    // element just started, so that xsi:type values can name them.
    void declararNamespacesDeTipos(const std::vector<const Argumento*>& argumentos, const QString& nsServico)
    {
        m_prefixos.insert(nsServico, QStringLiteral("NS1"));
        QSet<const void*> vistos;
        for (const Argumento* a : argumentos)
            coletar(a->tipo, a->classe, a->array, a->enumeracao, a->nomeado, vistos);
    }

    void valorRpc(const QString& nome, Tipo tipo, const ClasseInfo* classe, const ArrayInfo* array,
                  const EnumInfo* enumeracao, const TipoNomeadoInfo* nomeado, const void* valor, bool nillable,
                  const Contexto& contexto)
    {
        w.writeStartElement(nome);
        if (tipoObjeto(tipo) && !valor) {
            if (!nillable)
                throw rot::Erro(QStringLiteral("%1 não aceita nulo e está sem valor.").arg(contexto.texto()));
            nil();
            w.writeEndElement();
            return;
        }
        switch (tipo) {
        case Tipo::Contrato: {
            tipoXsi(nomeRegistrado(*classe));
            auto& o = const_cast<TRemotable&>(*static_cast<const TRemotable*>(valor));
            for (std::size_t i = 0; i < classe->quantidadeMembros; ++i) {
                const MembroInfo& m = classe->membros[i];
                if (!escrito(m, o))
                    continue;
                int ordinal = 0;
                const QString nomeMembro = QString::fromLatin1(m.nome);
                valorRpc(nomeMembro, m.tipo, m.classe, m.array, m.enumeracao, nullptr,
                         valorDoSlot(m.tipo, m.classe, m.enumeracao, m.campo(o), ordinal), m.nillable(),
                         QStringLiteral("O membro %1 de %2").arg(nomeMembro, QString::fromUtf8(classe->nomeXml)));
            }
            break;
        }
        case Tipo::Array: {
            void* v = const_cast<void*>(valor);
            const std::size_t n = array->tamanho(v);
            tipoXsi(QStringLiteral("SOAP-ENC:Array"));
            w.writeAttribute(QString::fromLatin1(kNsCodificacao), QStringLiteral("arrayType"),
                             tipoDoItem(*array) + QStringLiteral("[%1]").arg(n));
            for (std::size_t i = 0; i < n; ++i) {
                int ordinal = 0;
                valorRpc(QStringLiteral("item"), array->tipoItem, array->classeItem, nullptr, array->enumeracaoItem, nullptr,
                         valorDoSlot(array->tipoItem, array->classeItem, array->enumeracaoItem, array->item(v, i), ordinal),
                         true, contexto.item(i));
            }
            break;
        }
        case Tipo::AnyType:
            variante(*static_cast<const AnyType*>(valor), nillable, contexto);
            break;
        case Tipo::Xml:
            throw rot::Erro(QStringLiteral("%1: um fragmento XML só é escrito em mensagens literais.").arg(contexto.texto()));
        case Tipo::Enum:
            tipoXsi(nomeRegistrado(*enumeracao));
            texto(valores::texto(tipo, enumeracao, valor, contexto), contexto);
            break;
        default:
            tipoXsi(nomeado ? nomeRegistrado(*nomeado) : QStringLiteral("xsd:") + valores::tipoXsd(tipo));
            texto(valores::texto(tipo, enumeracao, valor, contexto), contexto);
            break;
        }
        w.writeEndElement();
    }

    // The document in its encoding, refused when the stream writer failed.
    QByteArray terminar(const QString& codificacao)
    {
        w.writeEndDocument();
        if (w.hasError())
            throw rot::Erro(QStringLiteral("A mensagem SOAP não pôde ser escrita; nada foi enviado."));
        return codificar(declaracao(codificacao) + m_saida, codificacao);
    }

private:
    QString m_saida;
    QHash<QString, QString> m_prefixos; // namespace URI -> prefix declared on the operation element

    void tipoXsi(const QString& qname) { w.writeAttribute(QString::fromLatin1(kNsXsi), QStringLiteral("type"), qname); }

    QString prefixado(const QString& uri, const QString& nome)
    {
        const auto it = m_prefixos.constFind(uri);
        if (it == m_prefixos.cend())
            throw rot::Erro(QStringLiteral("O namespace %1 do tipo %2 não foi declarado na mensagem.").arg(uri, nome));
        return *it + QLatin1Char(':') + nome;
    }

    QString nomeRegistrado(const ClasseInfo& classe)
    {
        return prefixado(ns.daClasse(classe), RemClassRegistry().classe(classe)->nomeXml());
    }
    QString nomeRegistrado(const EnumInfo& enumeracao)
    {
        return prefixado(ns.daEnumeracao(enumeracao), RemClassRegistry().enumeracao(enumeracao)->nomeXml());
    }
    QString nomeRegistrado(const TipoNomeadoInfo& tipo)
    {
        const RegistroXSInfo* r = RemClassRegistry().tipoNomeado(tipo);
        if (!r)
            throw rot::Erro(QStringLiteral("O tipo %1 não está registrado no SOAP.").arg(QString::fromUtf8(tipo.nomeClasse)));
        return prefixado(ns.uri(r->ns), r->nomeXml());
    }

    QString tipoDoItem(const ArrayInfo& array)
    {
        switch (array.tipoItem) {
        case Tipo::Contrato:
            return nomeRegistrado(*array.classeItem);
        case Tipo::Enum:
            return nomeRegistrado(*array.enumeracaoItem);
        case Tipo::AnyType:
            return QStringLiteral("xsd:anyType");
        case Tipo::Array:
            return QStringLiteral("SOAP-ENC:Array");
        default:
            return QStringLiteral("xsd:") + valores::tipoXsd(array.tipoItem);
        }
    }

    void declarar(const QString& uri)
    {
        if (m_prefixos.contains(uri))
            return;
        const QString prefixo = QStringLiteral("ns%1").arg(m_prefixos.size() + 1);
        m_prefixos.insert(uri, prefixo);
        w.writeNamespace(uri, prefixo);
    }

    void coletar(Tipo tipo, const ClasseInfo* classe, const ArrayInfo* array, const EnumInfo* enumeracao,
                 const TipoNomeadoInfo* nomeado, QSet<const void*>& vistos)
    {
        if (nomeado) {
            const RegistroXSInfo* r = RemClassRegistry().tipoNomeado(*nomeado);
            if (r)
                declarar(ns.uri(r->ns));
            return;
        }
        switch (tipo) {
        case Tipo::Enum:
            declarar(ns.daEnumeracao(*enumeracao));
            break;
        case Tipo::Contrato:
            if (vistos.contains(classe))
                return;
            vistos.insert(classe);
            declarar(ns.daClasse(*classe));
            for (std::size_t i = 0; i < classe->quantidadeMembros; ++i) {
                const MembroInfo& m = classe->membros[i];
                coletar(m.tipo, m.classe, m.array, m.enumeracao, nullptr, vistos);
            }
            break;
        case Tipo::Array:
            coletar(array->tipoItem, array->classeItem, nullptr, array->enumeracaoItem, nullptr, vistos);
            break;
        default:
            break;
        }
    }

    // A variant: nil, a simple value typed by its own type, a byte packet, or
    // a list of variants as a SOAP-encoded array of anyType.
    void variante(const AnyType& v, bool nillable, const Contexto& contexto)
    {
        switch (v.forma()) {
        case AnyType::Forma::Nulo:
            if (!nillable)
                throw rot::Erro(QStringLiteral("%1 não aceita nulo e está sem valor.").arg(contexto.texto()));
            nil();
            break;
        case AnyType::Forma::Simples:
            tipoXsi(QStringLiteral("xsd:") + (v.tipoXsd().isEmpty() ? QStringLiteral("string") : v.tipoXsd()));
            texto(v.valor(), contexto);
            break;
        case AnyType::Forma::Bytes:
            tipoXsi(QStringLiteral("xsd:base64Binary"));
            w.writeCharacters(QString::fromLatin1(v.dados().toBase64()));
            break;
        case AnyType::Forma::Lista:
            tipoXsi(QStringLiteral("SOAP-ENC:Array"));
            w.writeAttribute(QString::fromLatin1(kNsCodificacao), QStringLiteral("arrayType"),
                             QStringLiteral("xsd:anyType[%1]").arg(v.itens().size()));
            for (std::size_t i = 0; i < v.itens().size(); ++i) {
                w.writeStartElement(QStringLiteral("item"));
                variante(v.itens()[i], true, contexto.item(i));
                w.writeEndElement();
            }
            break;
        }
    }
};

// Envelope and Body, with the prefixes every message uses declared once.
void abrirEnvelope(QXmlStreamWriter& w, bool codificado)
{
    const QString env = QString::fromLatin1(kNsEnvelope);
    w.writeNamespace(env, QStringLiteral("soap"));
    w.writeNamespace(QString::fromLatin1(kNsXsi), QStringLiteral("xsi"));
    w.writeNamespace(QString::fromLatin1(kNsXsd), QStringLiteral("xsd"));
    if (codificado)
        w.writeNamespace(QString::fromLatin1(kNsCodificacao), QStringLiteral("SOAP-ENC"));
    w.writeStartElement(env, QStringLiteral("Envelope"));
    w.writeStartElement(env, QStringLiteral("Body"));
}

void escreverDocumento(Escritor& e, const Requisicao& requisicao)
{
    auto& w = e.w;
    abrirEnvelope(w, false);
    // The operation element declares the service namespace as the default, so
    // the parameter elements in it carry no prefix.
    w.writeStartElement(requisicao.operacao);
    w.writeDefaultNamespace(requisicao.nsServico);
    for (const ParametroRequisicao& p : requisicao.parametros) {
        const Argumento& a = *p.argumento;
        const QString contexto = QStringLiteral("O parâmetro %1 de %2").arg(p.nomeElemento, requisicao.operacao);
        if (p.nsElemento.isEmpty())
            e.iniciarSemNamespace(p.nomeElemento);
        else
            w.writeStartElement(p.nsElemento, p.nomeElemento);
        if (a.nulo) {
            if (!p.nillable)
                throw rot::Erro(QStringLiteral("%1 não aceita nulo e está sem valor.").arg(contexto));
            e.nil();
        } else {
            e.escreverConteudo(a.tipo, a.classe, a.array, a.enumeracao, a.valor(), p.nillable, p.nomeItem, p.nsConteudo,
                               p.conteudoSemQualificacao, contexto);
        }
        w.writeEndElement();
    }
    w.writeEndElement(); // operation
    w.writeEndElement(); // Body
    w.writeEndElement(); // Envelope
}

// rpc/encoded: the operation element in the service namespace carries the
// encoding style; its children are the parameters, unqualified, each with its
// xsi:type.
void escreverRpc(Escritor& e, const Requisicao& requisicao)
{
    auto& w = e.w;
    const QString env = QString::fromLatin1(kNsEnvelope);
    abrirEnvelope(w, true);
    w.writeNamespace(requisicao.nsServico, QStringLiteral("NS1"));
    w.writeStartElement(requisicao.nsServico, requisicao.operacao);
    w.writeAttribute(env, QStringLiteral("encodingStyle"), QString::fromLatin1(kNsCodificacao));
    std::vector<const Argumento*> argumentos;
    for (const ParametroRequisicao& p : requisicao.parametros)
        argumentos.push_back(p.argumento);
    e.declararNamespacesDeTipos(argumentos, requisicao.nsServico);
    for (const ParametroRequisicao& p : requisicao.parametros) {
        const Argumento& a = *p.argumento;
        const QString contexto = QStringLiteral("O parâmetro %1 de %2").arg(p.nomeElemento, requisicao.operacao);
        if (a.nulo) {
            if (!p.nillable)
                throw rot::Erro(QStringLiteral("%1 não aceita nulo e está sem valor.").arg(contexto));
            w.writeStartElement(p.nomeElemento);
            e.nil();
            w.writeEndElement();
            continue;
        }
        e.valorRpc(p.nomeElemento, a.tipo, a.classe, a.array, a.enumeracao, a.nomeado, a.valor(), p.nillable, contexto);
    }
    w.writeEndElement(); // operation
    w.writeEndElement(); // Body
    w.writeEndElement(); // Envelope
}

} // namespace

QByteArray escreverRequisicao(const Requisicao& requisicao)
{
    Escritor e;
    if (requisicao.documento)
        escreverDocumento(e, requisicao);
    else
        escreverRpc(e, requisicao);
    return e.terminar(requisicao.codificacao);
}

QByteArray escreverElemento(const TRemotable& objeto, const ClasseInfo& classe, const QString& nome, const QString& ns)
{
    Escritor e;
    e.w.writeNamespace(QString::fromLatin1(kNsXsi), QStringLiteral("xsi"));
    e.w.writeStartElement(ns, nome);
    e.escreverContrato(objeto, classe);
    e.w.writeEndElement();
    return e.terminar({});
}

} // namespace soap
