#pragma once
// The hardened token reader under both response readers (document/literal
// and rpc/encoded): no DTD (so no entity is ever declared or expanded,
// external or internal), element nesting limited, malformed XML reported with
// its line and column; and the envelope, Body and fault handling they share.
#include "platform/soap/mensagem.h"
#include "platform/soap/valores.h"

#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <vector>

namespace soap::leitura {

// "{namespace}name", or the bare name of an unqualified element.
QString nomeQualificado(QStringView ns, QStringView nome);

class LeitorXml {
public:
    LeitorXml(const QByteArray& xml, const OpcoesLeitura& opcoes, QStringList* avisos);
    // Over text already decoded: characterOffset() then counts in that text.
    LeitorXml(const QString& xml, const OpcoesLeitura& opcoes, QStringList* avisos);

    QXmlStreamReader r;

    QXmlStreamReader::TokenType proximo();
    // Moves to the root element.
    void raiz();
    // Moves to the next child element of the current element; false once the
    // current element ends. Text beside child elements carries nothing.
    bool proximoFilho();
    // Skips the rest of the current element.
    void pular();
    // Text content of the current element (which must have no child elements).
    QString texto(const Contexto& contexto);
    // Text of the current element and of all its descendants.
    QString textoCompleto();
    // What the current element holds (elements, text, comments) as XML text;
    // its elements may carry any attribute, `href` included.
    QString fragmento();
    // Content of the current element as one text: its characters as they are,
    // and child elements written back as markup (a text that carries a
    // document unescaped keeps it). Nesting stays limited.
    QString textoComMarcacao();
    void ateOFim();

    bool nil() const;
    bool em(const QString& uri, const QString& nome) const { return r.namespaceUri() == uri && r.name() == nome; }
    QString atual() const { return nomeQualificado(r.namespaceUri(), r.name()); }
    void avisar(const QString& texto);

    // A literal message carries no references: an element with `href` is refused.
    void recusarReferencias(bool sim) { m_recusarReferencias = sim; }
    // Keeps the namespace declarations in scope, so that QName values
    // (xsi:type) can be resolved with uriDoPrefixo.
    void seguirNamespaces(bool sim) { m_seguirNamespaces = sim; }
    // The URI a prefix stands for where the reader is; empty when undeclared.
    QString uriDoPrefixo(QStringView prefixo) const;
    int profundidadeMaxima() const { return m_maximo; }

private:
    int m_profundidade = 0;
    int m_maximo;
    QStringList* m_avisos;
    bool m_recusarReferencias = true;
    bool m_seguirNamespaces = false;
    std::vector<QXmlStreamNamespaceDeclarations> m_namespaces;
};

// Writes the token the reader stands on (an element's start or end, text,
// comment, processing instruction) to the writer, its namespace declarations
// on its own element, so that an XML fragment is copied as it reads. With
// `semPadraoHerdado` an element in no namespace undeclares a default namespace
// the place it is copied to may have in scope.
void copiarToken(const QXmlStreamReader& r, QXmlStreamWriter& w, bool semPadraoHerdado = false);

// Reads the fault the Body holds (the reader stands on the Fault element).
[[noreturn]] void lerFalha(LeitorXml& l, bool soap12);

// Moves to the Body of an envelope and onto its first child; raises the fault
// it holds. Returns false for a SOAP 1.2 envelope that is not a fault. With an
// empty Body the reader stands on the Body's end.
bool entrarNoCorpo(LeitorXml& l);

} // namespace soap::leitura
