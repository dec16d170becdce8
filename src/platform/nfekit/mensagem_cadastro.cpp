#include "platform/nfekit/mensagem_cadastro.h"

#include "platform/core/errors.h"
#include "platform/soap/leitor_xml.h"
#include "platform/soap/mensagem.h"

#include <QXmlStreamWriter>

namespace nfekit {

namespace {

QString ns(const char* uri) { return QString::fromLatin1(uri); }

struct TipoDocumento {
    const char* nome;
    int minimo;
    int maximo;
};

// The document kinds of infCons and how many digits each takes.
constexpr TipoDocumento kTipos[] = {{"CNPJ", 14, 14}, {"CPF", 11, 11}, {"IE", 2, 14}};

} // namespace

QByteArray tipoConteudoConsultaCadastro()
{
    return QByteArrayLiteral("application/soap+xml; charset=utf-8; action=\"") + kNsServicoCadastro
           + QByteArrayLiteral("/consultaCadastro\"");
}

QString documentoConsultaCadastro(const QString& tipo, const QString& documento)
{
    QString digitos;
    for (const QChar c : documento)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digitos += c;
    for (const TipoDocumento& t : kTipos) {
        if (tipo != QLatin1String(t.nome))
            continue;
        if (digitos.size() < t.minimo || digitos.size() > t.maximo)
            throw rot::Erro(QStringLiteral("O %1 \"%2\" não tem o número de dígitos que a consulta de cadastro exige.")
                                .arg(tipo, documento));
        return digitos;
    }
    throw rot::Erro(QStringLiteral("A consulta de cadastro não conhece o tipo de documento \"%1\".").arg(tipo));
}

QByteArray envelopeConsultaCadastro(const QString& tipo, const QString& documento, const QString& uf)
{
    const QString envelope = ns(soap::kNsEnvelope12);
    QByteArray xml;
    QXmlStreamWriter w(&xml);
    w.writeStartDocument();
    w.writeNamespace(envelope, QStringLiteral("soap12"));
    w.writeStartElement(envelope, QStringLiteral("Envelope"));
    w.writeStartElement(envelope, QStringLiteral("Body"));
    // Each message declares its default namespace on its own element, as the
    // service's schema has it; the writer would put a default namespace on
    // the start tag still open.
    w.writeStartElement(QStringLiteral("nfeDadosMsg"));
    w.writeAttribute(QStringLiteral("xmlns"), ns(kNsServicoCadastro));
    w.writeStartElement(QStringLiteral("ConsCad"));
    w.writeAttribute(QStringLiteral("xmlns"), ns(kNsNFe));
    w.writeAttribute(QStringLiteral("versao"), QString::fromLatin1(kVersaoConsCad));
    w.writeStartElement(QStringLiteral("infCons"));
    w.writeTextElement(QStringLiteral("xServ"), QStringLiteral("CONS-CAD"));
    w.writeTextElement(QStringLiteral("UF"), uf);
    w.writeTextElement(tipo, documento);
    w.writeEndDocument();
    return xml;
}

QString retornoConsultaCadastro(const QByteArray& resposta)
{
    // The service answers in UTF-8; the answer is read as text so that the
    // element can be cut out of it exactly as it came.
    QString texto = QString::fromUtf8(resposta);
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    soap::leitura::LeitorXml l(texto, {}, nullptr);
    // Raises the fault the Body holds; otherwise stands on the Body's first
    // child, or on its end when it is empty.
    soap::leitura::entrarNoCorpo(l);
    const QString nfe = ns(kNsNFe);
    // Elements open inside the Body; -1 once the Body has ended.
    int abertos = l.r.isStartElement() ? 1 : -1;
    while (abertos >= 0) {
        if (l.r.isStartElement() && l.em(nfe, QStringLiteral("retConsCad"))) {
            // No "<" can stand inside a start tag: the last one before its end opens it.
            const qsizetype inicio = texto.lastIndexOf(QLatin1Char('<'), l.r.characterOffset() - 1);
            l.pular();
            const qsizetype fim = l.r.characterOffset();
            l.ateOFim();
            return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + texto.mid(inicio, fim - inicio);
        }
        const auto t = l.proximo();
        if (t == QXmlStreamReader::StartElement)
            ++abertos;
        else if (t == QXmlStreamReader::EndElement)
            --abertos;
        else if (t == QXmlStreamReader::EndDocument)
            break;
    }
    throw rot::Erro(QStringLiteral("A resposta não traz o retorno da consulta de cadastro (retConsCad)."));
}

} // namespace nfekit
