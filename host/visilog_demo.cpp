/*
 * Answers one SOAP request in three steps: the action header is checked, the body is scanned for
 * the operation and its arguments, and the credential among them is verified. A failure at any
 * step returns status 500 with a fault; success returns the prepared text in a response element. A
 * well-formed request is counted and remembered before its credential is judged, so refused ones
 * show up too.
 */
#include "host/visilog_demo.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <nlohmann/json.hpp>

namespace host {

namespace {

const QString kSoap = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");

// The credential text: one object whose members come in this order, the
// account as a JSON number.
bool credencialValida(const QString& texto, const QString& conta)
{
    // The ordered type keeps members as sent. Plain json sorts its keys, and these four names are
    // already alphabetical, so the order check would then pass for any order. Malformed text gives
    // a discarded value, not an exception.
    const auto j = nlohmann::ordered_json::parse(texto.toStdString(), nullptr, false);
    if (j.is_discarded() || !j.is_array() || j.size() != 1 || !j[0].is_object() || j[0].size() != 4)
        return false;
    const char* nomes[] = {"AUT_CONTA", "AUT_LOCAL", "AUT_SENHA", "AUT_USUARIO"};
    int i = 0;
    for (auto it = j[0].begin(); it != j[0].end(); ++it, ++i)
        if (it.key() != nomes[i])
            return false;
    // With account "4711", the number 4711 passes but the string "4711" is refused.
    return j[0]["AUT_CONTA"].is_number_integer() && QString::number(j[0]["AUT_CONTA"].get<long long>()) == conta &&
           j[0]["AUT_LOCAL"].is_string() && j[0]["AUT_SENHA"].is_string() && j[0]["AUT_USUARIO"].is_string();
}

// A SOAP envelope whose body holds what `corpo` writes.
template <class F>
QByteArray envelope(F&& corpo)
{
    QByteArray texto;
    QXmlStreamWriter w(&texto);
    w.writeStartDocument();
    w.writeNamespace(kSoap, QStringLiteral("soap"));
    w.writeStartElement(kSoap, QStringLiteral("Envelope"));
    w.writeStartElement(kSoap, QStringLiteral("Body"));
    corpo(w);
    // Closes every element still open, which is why the writers passed in never end theirs.
    w.writeEndDocument();
    return texto;
}

} // namespace

QByteArray ServicoVisilogDemo::falha(const QString& texto) const
{
    return envelope([&](QXmlStreamWriter& w) {
        w.writeStartElement(kSoap, QStringLiteral("Fault"));
        w.writeTextElement(QStringLiteral("faultcode"), QStringLiteral("soap:Client"));
        w.writeTextElement(QStringLiteral("faultstring"), texto);
    });
}

ServicoVisilogDemo::Resposta ServicoVisilogDemo::atende(const QByteArray& soapAction, const QByteArray& corpo)
{
    QString acao = QString::fromUtf8(soapAction).trimmed();
    if (acao.startsWith(u'"') && acao.endsWith(u'"') && acao.size() >= 2)
        acao = acao.mid(1, acao.size() - 2);
    // The namespace and operation name are joined with nothing between, so m_ns must bring its own
    // trailing separator.
    if (acao != m_ns + QStringLiteral("getRotasPer"))
        return {500, falha(QStringLiteral("Ação SOAP desconhecida: ") + acao)};

    // The operation element in the service namespace, its arguments by name.
    PedidoRotasVisilog p;
    bool operacao = false;
    QXmlStreamReader r(corpo);
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (r.name() == QLatin1String("getRotasPer") && r.namespaceUri() == m_ns) {
            operacao = true;
            continue;
        }
        if (!operacao)
            continue;
        const QString nome = r.name().toString();
        // Consumes the element up to its end tag. A nested element raises a reader error, which
        // ends the loop and rejects the request.
        const QString valor = r.readElementText();
        if (nome == QLatin1String("SeacAut"))
            p.seacAut = valor;
        else if (nome == QLatin1String("Lote"))
            p.lote = valor;
        else if (nome == QLatin1String("status"))
            p.status = valor;
        else if (nome == QLatin1String("codRota"))
            p.codRota = valor;
        else if (nome == QLatin1String("dateI"))
            p.dataInicial = valor;
        else if (nome == QLatin1String("dateF"))
            p.dataFinal = valor;
    }
    if (r.hasError() || !operacao)
        return {500, falha(QStringLiteral("Requisição inválida."))};
    ++m_pedidos;
    m_ultimo = p;
    if (!credencialValida(p.seacAut, m_conta))
        return {500, falha(QStringLiteral("Credencial inválida."))};

    return {200, envelope([this](QXmlStreamWriter& w) {
                w.writeDefaultNamespace(m_ns);
                w.writeStartElement(m_ns, QStringLiteral("getRotasPerResponse"));
                w.writeTextElement(m_ns, QStringLiteral("getRotasPerResult"), m_resposta);
            })};
}

} // namespace host
