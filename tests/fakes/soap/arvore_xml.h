#pragma once
// A small XML tree for the loopback SOAP peers: what a request carried, read
// with its namespaces by Qt's stream reader alone, so that a peer checks the
// wire and not what the runtime under test believes it wrote.
#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <stdexcept>
#include <vector>

namespace fakes::xml {

inline constexpr const char* kXsi = "http://www.w3.org/2001/XMLSchema-instance";
inline constexpr const char* kEnvelope = "http://schemas.xmlsoap.org/soap/envelope/";
inline constexpr const char* kCodificacao = "http://schemas.xmlsoap.org/soap/encoding/";

struct No {
    QString ns;
    QString nome;
    QString texto; // the text directly inside the element
    QXmlStreamAttributes atributos;
    QXmlStreamNamespaceDeclarations declaracoes;
    std::vector<No> filhos;

    bool nil() const { return atributos.value(QLatin1StringView(kXsi), QStringLiteral("nil")) == QLatin1StringView("true"); }
    QString tipo() const { return atributos.value(QLatin1StringView(kXsi), QStringLiteral("type")).toString(); }

    // The first child of that local name; null when there is none.
    const No* filho(QStringView local) const
    {
        for (const No& f : filhos)
            if (f.nome == local)
                return &f;
        return nullptr;
    }
    No* filho(QStringView local) { return const_cast<No*>(static_cast<const No*>(this)->filho(local)); }
    QString textoDe(QStringView local) const
    {
        const No* f = filho(local);
        return f ? f->texto : QString();
    }
};

namespace detalhe {
inline No construir(QXmlStreamReader& r)
{
    No n;
    n.ns = r.namespaceUri().toString();
    n.nome = r.name().toString();
    n.atributos = r.attributes();
    n.declaracoes = r.namespaceDeclarations();
    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::StartElement)
            n.filhos.push_back(construir(r));
        else if (t == QXmlStreamReader::Characters)
            n.texto += r.text();
        else if (t == QXmlStreamReader::EndElement)
            break;
        else if (t == QXmlStreamReader::DTD || t == QXmlStreamReader::EntityReference)
            throw std::runtime_error("DTD or entity in the request");
    }
    return n;
}
} // namespace detalhe

// The root element of a document; std::runtime_error when it is no well-formed XML.
inline No ler(const QByteArray& xml)
{
    QXmlStreamReader r(xml);
    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::DTD)
            throw std::runtime_error("DTD in the request");
        if (t == QXmlStreamReader::StartElement) {
            No raiz = detalhe::construir(r);
            while (!r.atEnd())
                r.readNext();
            if (r.hasError())
                throw std::runtime_error(r.errorString().toStdString());
            return raiz;
        }
    }
    throw std::runtime_error(r.hasError() ? r.errorString().toStdString() : std::string("no root element"));
}

// The first element of the Body of a SOAP 1.1 envelope.
inline const No& corpo(const No& envelope)
{
    if (envelope.ns != QLatin1StringView(kEnvelope) || envelope.nome != QLatin1StringView("Envelope"))
        throw std::runtime_error("not a SOAP 1.1 envelope");
    const No* body = envelope.filho(u"Body");
    if (!body || body->ns != QLatin1StringView(kEnvelope) || body->filhos.empty())
        throw std::runtime_error("no SOAP body");
    return body->filhos.front();
}

// Writes an element read before, with its own namespaces and attributes.
inline void escrever(QXmlStreamWriter& w, const No& n)
{
    w.writeStartElement(n.ns, n.nome);
    for (const auto& a : n.atributos)
        w.writeAttribute(a);
    for (const No& f : n.filhos)
        escrever(w, f);
    if (!n.texto.trimmed().isEmpty() || n.filhos.empty())
        w.writeCharacters(n.texto);
    w.writeEndElement();
}

// A SOAP 1.1 fault envelope: `codigo` (a qualified name of the envelope's
// namespace, written with the prefix `prefixo`) and the fault text.
inline QByteArray falha(const QString& prefixo, const QString& codigo, const QString& texto)
{
    const QString env = QString::fromLatin1(kEnvelope);
    QByteArray f;
    QXmlStreamWriter w(&f);
    w.writeStartDocument();
    w.writeNamespace(env, prefixo);
    w.writeStartElement(env, QStringLiteral("Envelope"));
    w.writeStartElement(env, QStringLiteral("Body"));
    w.writeStartElement(env, QStringLiteral("Fault"));
    w.writeTextElement(QStringLiteral("faultcode"), prefixo + QLatin1Char(':') + codigo);
    w.writeTextElement(QStringLiteral("faultstring"), texto);
    w.writeEndDocument();
    return f;
}

} // namespace fakes::xml
