/*
 * Turns the raw token stream of a SOAP answer into checked steps over a QXmlStreamReader. The
 * helpers pull their tokens through proximo(), which throws on whatever the service must not send
 * and keeps the depth and the namespace stack in step with the open elements. Those that read one
 * element start on its start tag and end on its matching end tag, so calls can be chained inside a
 * proximoFilho() loop. entrarNoCorpo() comes first: it finds the Body and hands a Fault to
 * lerFalha(), which leaves by exception.
 */
#include "platform/soap/leitor_xml.h"

#include <QXmlStreamWriter>

namespace soap::leitura {

QString nomeQualificado(QStringView ns, QStringView nome)
{
    // Both values go in through a single arg() call, so a "%2" inside the namespace text is not
    // taken as a placeholder. With "urn:x" and "Item" the result is "{urn:x}Item".
    return ns.isEmpty() ? nome.toString() : QStringLiteral("{%1}%2").arg(ns, nome);
}

LeitorXml::LeitorXml(const QByteArray& xml, const OpcoesLeitura& opcoes, QStringList* avisos)
    : r(xml), m_maximo(opcoes.profundidadeMaxima), m_avisos(avisos)
{
    r.setNamespaceProcessing(true);
}

LeitorXml::LeitorXml(const QString& xml, const OpcoesLeitura& opcoes, QStringList* avisos)
    : r(xml), m_maximo(opcoes.profundidadeMaxima), m_avisos(avisos)
{
    r.setNamespaceProcessing(true);
}

// A new reading loop should call this and not r.readNext(): the limits hold only for tokens that
// pass here, and a token read around it would leave m_profundidade and m_namespaces out of step
// with the document.
QXmlStreamReader::TokenType LeitorXml::proximo()
{
    const auto t = r.readNext();
    switch (t) {
    case QXmlStreamReader::DTD:
        throw rot::Erro(QStringLiteral("A resposta traz uma declaração de tipo de documento (DTD), que não é aceita."));
    case QXmlStreamReader::EntityReference:
        throw rot::Erro(QStringLiteral("A resposta usa uma entidade não declarada, que não é aceita."));
    case QXmlStreamReader::StartElement:
        // The element being opened is already counted: with a limit of 3, the fourth nested start
        // tag throws. This also bounds the recursion of Arvore::construir(), which goes one call
        // deeper for each nested element.
        if (++m_profundidade > m_maximo)
            throw rot::Erro(QStringLiteral("A resposta aninha elementos além do limite de %1 níveis.").arg(m_maximo));
        // The lookup is by qualified name, so only an unprefixed href counts. The rpc reader turns
        // this check off because it resolves the references itself.
        if (m_recusarReferencias && r.attributes().hasAttribute(QStringLiteral("href")))
            throw rot::Erro(QStringLiteral("O elemento %1 da resposta é uma referência (href), que uma mensagem literal "
                                           "não usa; a resposta não foi lida.")
                                .arg(r.name().toString()));
        // An entry is pushed even when the element declares nothing, so that the pop at its end
        // tag removes its own entry and not that of an ancestor.
        if (m_seguirNamespaces)
            m_namespaces.push_back(r.namespaceDeclarations());
        break;
    case QXmlStreamReader::EndElement:
        --m_profundidade;
        if (m_seguirNamespaces && !m_namespaces.empty())
            m_namespaces.pop_back();
        break;
    // XML that is cut short also arrives here, since Qt reports a premature end as an error.
    case QXmlStreamReader::Invalid:
        throw rot::Erro(QStringLiteral("A resposta não é um XML válido: %1 (linha %2, coluna %3).")
                            .arg(r.errorString())
                            .arg(r.lineNumber())
                            .arg(r.columnNumber()));
    default:
        break;
    }
    return t;
}

void LeitorXml::raiz()
{
    for (;;) {
        const auto t = proximo();
        if (t == QXmlStreamReader::StartElement)
            return;
        if (t == QXmlStreamReader::EndDocument)
            throw rot::Erro(QStringLiteral("A resposta não tem elemento raiz."));
    }
}

// True leaves the reader on a child's start tag, false on the parent's end tag. The caller must
// consume the child up to its end tag before calling again; otherwise grandchildren pass for
// siblings and the child's end tag ends the loop too early. Text between children is dropped.
bool LeitorXml::proximoFilho()
{
    for (;;) {
        const auto t = proximo();
        if (t == QXmlStreamReader::StartElement)
            return true;
        if (t == QXmlStreamReader::EndElement)
            return false;
        if (t == QXmlStreamReader::EndDocument)
            throw rot::Erro(QStringLiteral("A resposta terminou antes do fim de um elemento."));
    }
}

void LeitorXml::pular()
{
    // The element the reader stands on counts as the first level: skipping <a><b/></a> from <a>
    // takes the count through 2, 1 and 0.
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

// The pieces are joined because comments and CDATA sections split a text into several tokens:
// 12<!-- x -->34 gives "1234". Whitespace is kept, so callers trim where it matters.
QString LeitorXml::texto(const Contexto& contexto)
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
                                .arg(contexto.texto(), r.name().toString()));
        else if (t == QXmlStreamReader::EndDocument)
            throw rot::Erro(QStringLiteral("A resposta terminou antes do fim de um elemento."));
    }
}

// Text at every depth is joined in document order with no separator, so <d><a>x</a><b>y</b></d>
// gives "xy".
QString LeitorXml::textoCompleto()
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
        else if (t == QXmlStreamReader::EndDocument)
            throw rot::Erro(QStringLiteral("A resposta terminou antes do fim de um elemento."));
    }
    return s.trimmed();
}

QString LeitorXml::fragmento()
{
    QString xml;
    QXmlStreamWriter w(&xml);
    // Inside a copied fragment an href is plain content, not a reference to resolve. The previous
    // setting has to come back on both ways out, or later elements would escape the check.
    const bool referencias = m_recusarReferencias;
    m_recusarReferencias = false;
    int nivel = 1;
    try {
        for (;;) {
            const auto t = proximo();
            if (t == QXmlStreamReader::StartElement)
                ++nivel;
            else if (t == QXmlStreamReader::EndElement && --nivel == 0)
                break;
            else if (t == QXmlStreamReader::EndDocument)
                throw rot::Erro(QStringLiteral("A resposta terminou antes do fim de um elemento."));
            copiarToken(r, w);
        }
    } catch (...) {
        m_recusarReferencias = referencias;
        throw;
    }
    m_recusarReferencias = referencias;
    return xml;
}

QString LeitorXml::textoComMarcacao()
{
    // Child elements are written back with the names, prefixes and namespace
    // declarations they arrived with, so the text reads as the service sent it
    // (an element in a default namespace declared outside stays unprefixed).
    QString s;
    QXmlStreamWriter w(&s);
    int nivel = 1;
    for (;;) {
        const auto t = proximo();
        switch (t) {
        case QXmlStreamReader::StartElement:
            ++nivel;
            w.writeStartElement(r.qualifiedName().toString());
            // With namespace processing on, attributes() leaves out the xmlns declarations, so
            // they are copied separately.
            for (const auto& d : r.namespaceDeclarations())
                w.writeAttribute(d.prefix().isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + d.prefix().toString(),
                                 d.namespaceUri().toString());
            for (const auto& a : r.attributes())
                if (!a.isDefault())
                    w.writeAttribute(a.qualifiedName().toString(), a.value().toString());
            break;
        case QXmlStreamReader::EndElement:
            if (--nivel == 0)
                return s;
            w.writeEndElement();
            break;
        // Appending to s directly, past the writer, keeps the order right because at level 1 each
        // child has been closed and no start tag is pending. For a &lt; <b>c &lt; d</b> the result
        // is a < <b>c &lt; d</b>.
        case QXmlStreamReader::Characters:
            // Outside child elements the text is the value itself; inside them
            // it is part of the markup and written escaped.
            if (nivel == 1)
                s += r.text();
            else if (r.isCDATA())
                w.writeCDATA(r.text().toString());
            else
                w.writeCharacters(r.text().toString());
            break;
        case QXmlStreamReader::Comment:
            if (nivel > 1)
                w.writeComment(r.text().toString());
            break;
        case QXmlStreamReader::ProcessingInstruction:
            if (nivel > 1)
                w.writeProcessingInstruction(r.processingInstructionTarget().toString(), r.processingInstructionData().toString());
            break;
        case QXmlStreamReader::EndDocument:
            throw rot::Erro(QStringLiteral("A resposta terminou antes do fim de um elemento."));
        default:
            break;
        }
    }
}

// Reading on to the end makes malformed or too deeply nested content after the Body throw as well,
// before the rpc reader converts any value.
void LeitorXml::ateOFim()
{
    while (!r.atEnd())
        if (proximo() == QXmlStreamReader::EndDocument)
            break;
}

// Valid only while the reader is on a start tag. A missing attribute reads as empty and so counts
// as not nil.
bool LeitorXml::nil() const
{
    const auto v = r.attributes().value(QString::fromLatin1(kNsXsi), QStringLiteral("nil"));
    return v == QLatin1StringView("true") || v == QLatin1StringView("1");
}

void LeitorXml::avisar(const QString& texto)
{
    if (m_avisos)
        m_avisos->append(texto);
}

// Needed for names inside attribute values, such as xsi:type="a:int", which Qt does not resolve.
// The search goes from the innermost element outwards, so a prefix declared again hides the outer
// one. An empty prefix finds the default namespace; an unknown prefix gives an empty string. It
// depends on seguirNamespaces() being on before the declaring elements are read.
QString LeitorXml::uriDoPrefixo(QStringView prefixo) const
{
    for (auto it = m_namespaces.rbegin(); it != m_namespaces.rend(); ++it)
        for (const auto& d : *it)
            if (d.prefix() == prefixo)
                return d.namespaceUri().toString();
    return {};
}

void copiarToken(const QXmlStreamReader& r, QXmlStreamWriter& w, bool semPadraoHerdado)
{
    switch (r.tokenType()) {
    case QXmlStreamReader::StartElement: {
        // The parent's start tag is closed first, so that the declarations
        // land on this element, declared before it starts: the prefixes are
        // the element's own and the writer invents none.
        w.writeCharacters(QString());
        bool padrao = false;
        for (const auto& d : r.namespaceDeclarations()) {
            padrao = padrao || d.prefix().isEmpty();
            if (d.prefix().isEmpty())
                w.writeDefaultNamespace(d.namespaceUri().toString());
            else
                w.writeNamespace(d.namespaceUri().toString(), d.prefix().toString());
        }
        // An element in no namespace gets an explicit xmlns="", or a default namespace in force
        // where the copy is placed would take it in.
        if (semPadraoHerdado && !padrao && r.namespaceUri().isEmpty())
            w.writeDefaultNamespace(QString());
        w.writeStartElement(r.namespaceUri().toString(), r.name().toString());
        w.writeAttributes(r.attributes());
        break;
    }
    case QXmlStreamReader::EndElement:
        w.writeEndElement();
        break;
    case QXmlStreamReader::Characters:
        if (r.isCDATA())
            w.writeCDATA(r.text().toString());
        else
            w.writeCharacters(r.text().toString());
        break;
    case QXmlStreamReader::Comment:
        w.writeComment(r.text().toString());
        break;
    case QXmlStreamReader::ProcessingInstruction:
        w.writeProcessingInstruction(r.processingInstructionTarget().toString(), r.processingInstructionData().toString());
        break;
    default:
        break;
    }
}

// Starts on the Fault's start tag and never returns normally. Children may come in any order, are
// matched by local name alone, and the unknown ones are skipped.
void lerFalha(LeitorXml& l, bool soap12)
{
    QString codigo, texto, detalhe;
    while (l.proximoFilho()) {
        const QString nome = l.r.name().toString();
        if (!soap12 && nome == QLatin1StringView("faultcode"))
            codigo = l.texto(QStringLiteral("faultcode")).trimmed();
        else if (!soap12 && nome == QLatin1StringView("faultstring"))
            texto = l.texto(QStringLiteral("faultstring")).trimmed();
        else if (!soap12 && nome == QLatin1StringView("detail"))
            detalhe = l.textoCompleto();
        else if (soap12 && nome == QLatin1StringView("Code")) {
            // Code/Value, then any Subcode/Value: the first value names the fault.
            while (l.proximoFilho()) {
                // A Subcode is skipped whole, nested Values included, so it cannot replace the
                // main code.
                if (l.r.name() == QLatin1StringView("Value") && codigo.isEmpty())
                    codigo = l.texto(QStringLiteral("Code")).trimmed();
                else
                    l.pular();
            }
        } else if (soap12 && nome == QLatin1StringView("Reason")) {
            // Reason may hold one Text per language; the first that is not blank is kept.
            while (l.proximoFilho()) {
                if (l.r.name() == QLatin1StringView("Text") && texto.isEmpty())
                    texto = l.texto(QStringLiteral("Reason")).trimmed();
                else
                    l.pular();
            }
        } else if (soap12 && nome == QLatin1StringView("Detail"))
            detalhe = l.textoCompleto();
        else
            l.pular();
    }
    // The message is never empty: a fault with only the code "soap:Server" shows that code.
    if (texto.isEmpty())
        texto = codigo.isEmpty() ? QStringLiteral("O serviço respondeu com uma falha SOAP sem descrição.") : codigo;
    throw FalhaSoap(codigo, texto, detalhe);
}

// Returns true for SOAP 1.1 and false for 1.2. The reader is left on the first child of the Body
// or, when the Body is empty, on the Body's end tag; the result does not tell these apart, so the
// caller must check the current token.
bool entrarNoCorpo(LeitorXml& l)
{
    const QString env11 = QString::fromLatin1(kNsEnvelope);
    const QString env12 = QString::fromLatin1(kNsEnvelope12);
    l.raiz();
    const bool soap12 = l.em(env12, QStringLiteral("Envelope"));
    if (!soap12 && !l.em(env11, QStringLiteral("Envelope")))
        throw rot::Erro(QStringLiteral("A resposta não é um envelope SOAP."));
    // The envelope's version fixes the namespace expected for Body and Fault. A 1.2 Body inside a
    // 1.1 Envelope is skipped like a Header, and the answer then counts as having no Body.
    const QString env = soap12 ? env12 : env11;
    while (l.proximoFilho()) {
        if (!l.em(env, QStringLiteral("Body"))) {
            l.pular();
            continue;
        }
        if (!l.proximoFilho())
            return !soap12; // an empty Body
        if (l.em(env, QStringLiteral("Fault")))
            lerFalha(l, soap12);
        return !soap12;
    }
    throw rot::Erro(QStringLiteral("A resposta não tem corpo SOAP."));
}

} // namespace soap::leitura
