/*
 * Answers postal-code lookups over HTTP as a SOAP rpc/encoded server would, from a list held in
 * memory. The constructor's POST handler passes the body and two headers to atende, which parses
 * the envelope, records the call, applies the forced answers, runs the checks and selects
 * addresses; responde then writes them as XML. A failed check is thrown as Recusa and becomes a
 * fault in one place, at the end of atende. The lists of calls and problems are shared with the
 * server's threads under m_mutex, while the settings are read without it and so must be set before
 * calls arrive.
 */
#include "fakes/cep/peer_cep.h"

#include <QHash>
#include <QXmlStreamWriter>

namespace fakes {

namespace {

constexpr const char* kCaminho = "/WS/ConsultaCepWS.dll/soap/IZQJCep";
constexpr const char* kNsServico = "urn:U_ZQJ-IZQJCep";
// The records of an answer live in this namespace, apart from the service's own, so responde
// declares both.
constexpr const char* kNsRegistros = "urn:ActionWebService";
constexpr const char* kXsd = "http://www.w3.org/2001/XMLSchema";

// The parameters of each served operation, in declared order, with their types.
struct Parametro {
    const char* nome;
    const char* tipo;
};
// The order within each list is the order atende demands on the wire. The lists are static, so the
// returned reference stays valid, and an empty list means that the operation is not served.
const std::vector<Parametro>& parametrosDe(const QString& operacao)
{
    static const std::vector<Parametro> consultaCep{{"pHashAut", "string"}, {"cep", "string"}, {"pInfo", "string"}};
    static const std::vector<Parametro> consultaEndereco{{"pHashAut", "string"},   {"endereco", "string"},
                                                         {"bairro", "string"},     {"nome_munic", "string"},
                                                         {"uf", "string"},         {"limit", "int"},
                                                         {"pInfo", "string"}};
    static const std::vector<Parametro> nenhum;
    if (operacao == QLatin1StringView("ConsultaCep"))
        return consultaCep;
    if (operacao == QLatin1StringView("ConsultaEndereco"))
        return consultaEndereco;
    return nenhum;
}

// Thrown by a check: the request is answered with a fault.
struct Recusa {
    QString motivo;
    bool problema = true; // false: the service's own refusal, not a fault of the request
};

// The namespace a prefix stands for at the end of a path of elements.
QString namespaceDoPrefixo(const std::vector<const xml::No*>& caminho, QStringView prefixo)
{
    // Searches from the innermost element outwards, so a prefix declared again on a parameter wins
    // over the same prefix on the Envelope. A prefix that is not declared gives an empty text,
    // which cannot equal the XML Schema namespace.
    for (auto it = caminho.rbegin(); it != caminho.rend(); ++it)
        for (const auto& d : (*it)->declaracoes)
            if (d.prefix() == prefixo)
                return d.namespaceUri().toString();
    return {};
}

// An empty search text matches every field, which is how a caller of ConsultaEndereco leaves a
// criterion out.
bool contem(const QString& campo, const QString& procurado)
{
    return procurado.isEmpty() || campo.contains(procurado, Qt::CaseInsensitive);
}

QString s(const char* t) { return QString::fromUtf8(t); }

} // namespace

// The order counts: ConsultaEndereco takes matches from the top until its limit is reached.
std::vector<EnderecoPeerCep> enderecosDemo()
{
    return {
        {s("3106200"), s("30110001"), s("RUA DOS GUSMOES"), s("MG"), s("BELO HORIZONTE"), s("CENTRO")},
        {s("3106200"), s("30110002"), s("RUA DOS GUSMOES"), s("MG"), s("BELO HORIZONTE"), s("CENTRO")},
        {s("3106200"), s("30110003"), s("RUA DOS GUSMOES"), s("MG"), s("BELO HORIZONTE"), s("SANTA EFIGENIA")},
        {s("3550308"), s("01310100"), s("AVENIDA PAULISTA"), s("SP"), s("SAO PAULO"), s("BELA VISTA")},
        {s("3171303"), s("36570000"), s("AVENIDA PETER HENRY ROLFS"), s("MG"), s("VICOSA"), s("CENTRO")},
        {s("3171303"), s("36570000"), s("RUA GOMES BARBOSA"), s("MG"), s("VICOSA"), s("CENTRO")},
        {s("3171303"), s("36570000"), s("RUA DOS ESTUDANTES"), s("MG"), s("VICOSA"), s("CENTRO")},
    };
}

PeerCep::PeerCep(QString autenticacao) : m_autenticacao(std::move(autenticacao))
{
    m_servidor.servidor.Post(kCaminho, [this](const httplib::Request& req, httplib::Response& res) {
        // Stays 200 unless atende changes it, which it does for a fault (500) or a request it
        // could not read (400).
        int status = 200;
        const QByteArray resposta = atende(QByteArray::fromStdString(req.body), req.get_header_value("SOAPAction"),
                                           req.get_header_value("Content-Type"), status);
        res.status = status;
        res.set_content(resposta.toStdString(), "text/xml; charset=utf-8");
    });
}

QString PeerCep::endereco() const { return m_servidor.url(QString::fromLatin1(kCaminho)); }

std::vector<PeerCep::Chamada> PeerCep::chamadas() const
{
    // The copy is made under the lock, so a test can walk through it while further calls arrive.
    std::lock_guard<std::mutex> trava(m_mutex);
    return m_chamadas;
}

QStringList PeerCep::problemas() const
{
    std::lock_guard<std::mutex> trava(m_mutex);
    return m_problemas;
}

QByteArray PeerCep::atende(const QByteArray& corpo, const std::string& acao, const std::string& tipo, int& status)
{
    QString operacao;
    try {
        const xml::No envelope = xml::ler(corpo);
        const xml::No& chamada = xml::corpo(envelope);
        operacao = chamada.nome;
        // Unknown operations get the empty list here and are refused further down, once the call
        // is recorded and its action and namespace are checked.
        const auto& declarados = parametrosDe(operacao);
        Chamada recebida{operacao, {}};
        for (const xml::No& p : chamada.filhos)
            recebida.argumentos << p.nome + QLatin1Char('=') + p.texto;
        {
            // The lock covers just this insertion, so the rest of the call runs without holding up
            // other requests. Recording comes before the checks, so chamadas() also shows calls
            // that are then refused.
            std::lock_guard<std::mutex> trava(m_mutex);
            m_chamadas.push_back(recebida);
        }
        // The forced answers come before the checks: a call that gets one leaves no line in
        // problemas(), even if it is malformed. When both are set, falha wins over respostaBruta.
        if (!falha.isEmpty())
            throw Recusa{falha, false};
        if (!respostaBruta.isEmpty())
            return respostaBruta;
        // The double quotes belong to the header's value: for ConsultaCep it must read
        // "urn:U_ZQJ-IZQJCep#ConsultaCep", quotes included.
        const QString acaoEsperada = QStringLiteral("\"%1#%2\"").arg(QString::fromLatin1(kNsServico), operacao);
        if (QString::fromStdString(acao) != acaoEsperada)
            throw Recusa{QStringLiteral("a ação %1 não é %2").arg(QString::fromStdString(acao), acaoEsperada)};
        // Letter case is ignored but spacing is not, so "text/xml;charset=utf-8" without the space
        // is refused.
        if (QString::fromStdString(tipo).compare(QLatin1StringView("text/xml; charset=utf-8"), Qt::CaseInsensitive) != 0)
            throw Recusa{QStringLiteral("tipo de conteúdo %1").arg(QString::fromStdString(tipo))};
        if (chamada.ns != QLatin1StringView(kNsServico))
            throw Recusa{QStringLiteral("operação %1 no namespace \"%2\"").arg(operacao, chamada.ns)};
        if (declarados.empty())
            throw Recusa{QStringLiteral("operação %1 não é atendida por este par").arg(operacao)};
        if (chamada.atributos.value(QLatin1StringView(xml::kEnvelope), QStringLiteral("encodingStyle"))
            != QLatin1StringView(xml::kCodificacao))
            throw Recusa{QStringLiteral("%1 sem o estilo de codificação SOAP").arg(operacao)};
        // Must come before the loop below, which reads the received parameters by the index of the
        // declared ones.
        if (chamada.filhos.size() != declarados.size())
            throw Recusa{QStringLiteral("%1 traz %2 parâmetros, não %3").arg(operacao).arg(chamada.filhos.size()).arg(declarados.size())};
        QHash<QString, QString> valores;
        const xml::No* body = envelope.filho(u"Body");
        for (std::size_t i = 0; i < declarados.size(); ++i) {
            const xml::No& p = chamada.filhos[i];
            const QString nome = QString::fromLatin1(declarados[i].nome);
            if (p.nome != nome || !p.ns.isEmpty())
                throw Recusa{QStringLiteral("parâmetro %1 (namespace \"%2\") onde se espera %3").arg(p.nome, p.ns, nome)};
            // The type is a qualified name, and its prefix is resolved instead of compared as
            // text, since a client may choose another one. For "xsd:string" the colon is at 3, the
            // prefix "xsd" must stand for the XML Schema namespace, and the rest, from position 4,
            // must be "string". Without a colon the index is -1, which is clamped to 0 for the
            // prefix and then refused.
            const QString tipoXsi = p.tipo();
            const qsizetype doisPontos = tipoXsi.indexOf(u':');
            const QString ns = namespaceDoPrefixo({&envelope, body, &chamada, &p}, QStringView(tipoXsi).left(std::max<qsizetype>(doisPontos, 0)));
            if (doisPontos < 0 || ns != QLatin1StringView(kXsd) || tipoXsi.mid(doisPontos + 1) != QLatin1StringView(declarados[i].tipo))
                throw Recusa{QStringLiteral("parâmetro %1 do tipo \"%2\"").arg(nome, tipoXsi)};
            valores.insert(nome, p.texto);
        }
        // Checked after the form of the request, so a malformed call is reported as a problem even
        // when its authentication value is wrong too. The false keeps this refusal out of
        // problemas().
        if (valores.value(QStringLiteral("pHashAut")) != m_autenticacao)
            throw Recusa{QStringLiteral("Autenticação inválida: %1").arg(valores.value(QStringLiteral("pHashAut"))), false};

        std::vector<EnderecoPeerCep> lista;
        if (operacao == QLatin1StringView("ConsultaCep")) {
            // The code must match exactly: "30110-001" finds nothing, while "36570000" finds three
            // of the demo addresses. No match is still a normal answer, with an empty array.
            for (const EnderecoPeerCep& e : enderecos)
                if (e.cep == valores.value(QStringLiteral("cep")))
                    lista.push_back(e);
        } else {
            bool ok = false;
            const int limite = valores.value(QStringLiteral("limit")).toInt(&ok);
            if (!ok)
                throw Recusa{QStringLiteral("limit \"%1\" não é um número").arg(valores.value(QStringLiteral("limit")))};
            for (const EnderecoPeerCep& e : enderecos) {
                // Tested before adding, so a limit of zero or less gives an empty list. With limit
                // 1, a search for the street "gusmoes" in the demo addresses returns just the
                // 30110001 record.
                if (static_cast<int>(lista.size()) >= limite)
                    break;
                // All the criteria must hold together. The state is compared whole, unlike the
                // others, which match on any part of the field.
                if (contem(e.endereco, valores.value(QStringLiteral("endereco")))
                    && contem(e.bairro, valores.value(QStringLiteral("bairro")))
                    && contem(e.nome_munic, valores.value(QStringLiteral("nome_munic")))
                    && (valores.value(QStringLiteral("uf")).isEmpty()
                        || e.uf.compare(valores.value(QStringLiteral("uf")), Qt::CaseInsensitive) == 0))
                    lista.push_back(e);
            }
        }
        return responde(operacao, lista);
    } catch (const Recusa& r) {
        if (r.problema) {
            std::lock_guard<std::mutex> trava(m_mutex);
            m_problemas << QStringLiteral("%1: %2").arg(operacao, r.motivo);
        }
        // SOAP 1.1 over HTTP sends its faults with status 500.
        status = 500;
        return xml::falha(QStringLiteral("SOAP-ENV"), QStringLiteral("Server"), r.motivo);
    } catch (const std::exception& e) {
        // Reached when something other than a check throws, such as a body that cannot be parsed.
        // The operation is still blank in the line if that happened before its name was read.
        std::lock_guard<std::mutex> trava(m_mutex);
        m_problemas << QStringLiteral("%1: %2").arg(operacao, QString::fromUtf8(e.what()));
        status = 400;
        return {};
    }
}

// The answer: the response element holds a reference to the array, the array
// references to its records, all of them beside the response in the Body.
QByteArray PeerCep::responde(const QString& operacao, const std::vector<EnderecoPeerCep>& lista) const
{
    const QString env = QString::fromLatin1(xml::kEnvelope);
    const QString cod = QString::fromLatin1(xml::kCodificacao);
    const QString xsi = QString::fromLatin1(xml::kXsi);
    QByteArray r;
    QXmlStreamWriter w(&r);
    w.writeStartDocument();
    // Declarations written before any element is open go to the next one, so these five land on
    // the Envelope. NS2 and xsd have to be in scope there because they also appear inside
    // attribute values, which the writer does not resolve.
    w.writeNamespace(env, QStringLiteral("SOAP-ENV"));
    w.writeNamespace(QString::fromLatin1(kXsd), QStringLiteral("xsd"));
    w.writeNamespace(xsi, QStringLiteral("xsi"));
    w.writeNamespace(cod, QStringLiteral("SOAP-ENC"));
    w.writeNamespace(QString::fromLatin1(kNsRegistros), QStringLiteral("NS2"));
    w.writeStartElement(env, QStringLiteral("Envelope"));
    w.writeStartElement(env, QStringLiteral("Body"));
    w.writeAttribute(env, QStringLiteral("encodingStyle"), cod);
    // Written while the Body's start tag is still open, so this declaration belongs to the Body.
    w.writeNamespace(QString::fromLatin1(kNsServico), QStringLiteral("NS1"));
    w.writeStartElement(QString::fromLatin1(kNsServico), operacao + QStringLiteral("Response"));
    // The attribute that follows still goes into this empty element, which needs no end of its
    // own; the writeEndElement after it closes the response element.
    w.writeEmptyElement(QStringLiteral("return"));
    w.writeAttribute(QStringLiteral("href"), QStringLiteral("#1"));
    w.writeEndElement();

    w.writeStartElement(cod, QStringLiteral("Array"));
    w.writeAttribute(QStringLiteral("id"), QStringLiteral("1"));
    w.writeAttribute(cod, QStringLiteral("arrayType"), QStringLiteral("NS2:CepStruct[%1]").arg(lista.size()));
    for (std::size_t i = 0; i < lista.size(); ++i) {
        w.writeEmptyElement(QStringLiteral("item"));
        // Id 1 is the array, so record i has id i + 2: three records are #2, #3 and #4. The loop
        // that writes the records must use the same offset, or the references point nowhere.
        w.writeAttribute(QStringLiteral("href"), QStringLiteral("#%1").arg(i + 2));
    }
    w.writeEndElement();
    for (std::size_t i = 0; i < lista.size(); ++i) {
        const EnderecoPeerCep& e = lista[i];
        w.writeStartElement(QString::fromLatin1(kNsRegistros), QStringLiteral("CepStruct"));
        w.writeAttribute(QStringLiteral("id"), QString::number(i + 2));
        w.writeAttribute(xsi, QStringLiteral("type"), QStringLiteral("NS2:CepStruct"));
        const std::pair<const char*, const QString*> membros[] = {{"cod_munic", &e.cod_munic}, {"cep", &e.cep},
                                                                  {"endereco", &e.endereco},   {"uf", &e.uf},
                                                                  {"nome_munic", &e.nome_munic}, {"bairro", &e.bairro}};
        for (const auto& [nome, valor] : membros) {
            w.writeStartElement(QString::fromLatin1(nome));
            w.writeAttribute(xsi, QStringLiteral("type"), QStringLiteral("xsd:string"));
            w.writeCharacters(*valor);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    // Also closes the Body and the Envelope, which are still open.
    w.writeEndDocument();
    return r;
}

} // namespace fakes
