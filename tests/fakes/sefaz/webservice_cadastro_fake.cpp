/*
 * Plays the registry service over TLS: the constructor binds the port and starts a listening
 * thread, and each POST is handled by atende on the HTTP library's threads. The request is parsed
 * and checked step by step, with the first failed check thrown as a Recusa and turned into a
 * fault. A query that passes is recorded, waits while answers are held, and gets the raw bytes,
 * the scripted fault or the registry's answer. One mutex guards the recorded queries, the problems
 * and the hold flag, which the handlers share with the caller's thread.
 */
#include "fakes/sefaz/webservice_cadastro_fake.h"

#include "fakes/sefaz/respostas_cadastro.h"
#include "fakes/soap/arvore_xml.h"

#include <httplib.h>

#include <QRegularExpression>

#include <chrono>

namespace fakes {

namespace {

// Used both to register the handler and to build endereco(), so the address handed out matches the
// route served.
constexpr const char* kCaminho = "/ws/cadconsultacadastro4.asmx";
constexpr const char* kEnvelope12 = "http://www.w3.org/2003/05/soap-envelope";
constexpr const char* kNsNFe = "http://www.portalfiscal.inf.br/nfe";
constexpr const char* kNsServico = "http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4";
constexpr const char* kAcao = "http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4/consultaCadastro";
constexpr const char* kTipoSoap12 = "application/soap+xml; charset=utf-8";

QString l1(const char* t) { return QString::fromLatin1(t); }

// A check that failed: the request is answered with a fault.
struct Recusa {
    QString motivo;
};

// The message is built before the call even when the condition holds, so its arguments must be
// valid in both cases.
void exige(bool condicao, const QString& motivo)
{
    if (!condicao)
        throw Recusa{motivo};
}

const xml::No& filho(const xml::No& pai, const char* ns, const char* nome)
{
    const xml::No* f = pai.filho(QString::fromLatin1(nome));
    // The message names the parent and not f, because f may be null here and the arguments are
    // evaluated regardless.
    exige(f && f->ns == l1(ns), QStringLiteral("%1 sem o elemento {%2}%3").arg(pai.nome, l1(ns), l1(nome)));
    return *f;
}

// The action parameter of a SOAP 1.2 content type.
QString acaoDe(const QString& tipo)
{
    // The backslash before the last quote keeps the raw string from ending at the group's closing
    // parenthesis; to the regular expression it is a plain quote. An action without quotes does
    // not match and yields an empty string, which then fails the comparison with kAcao.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral(R"(;\s*action\s*=\s*"([^"]*)\")")).match(tipo);
    return m.hasMatch() ? m.captured(1) : QString();
}

// Reads the query, checking it as the service's schema would.
ConsultaRecebida leConsulta(const std::string& tipoConteudo, const std::string& corpo)
{
    const QString tipo = QString::fromStdString(tipoConteudo);
    exige(tipo.startsWith(QLatin1String("application/soap+xml")), QStringLiteral("Content-Type %1").arg(tipo));
    exige(acaoDe(tipo) == l1(kAcao), QStringLiteral("ação SOAP \"%1\"").arg(acaoDe(tipo)));
    xml::No envelope;
    try {
        envelope = xml::ler(QByteArray::fromStdString(corpo));
    } catch (const std::exception& e) {
        // Turned into a Recusa so that atende answers malformed XML like any other failed check.
        throw Recusa{QStringLiteral("XML inválido: %1").arg(QString::fromUtf8(e.what()))};
    }
    exige(envelope.ns == l1(kEnvelope12) && envelope.nome == QLatin1String("Envelope"),
          QStringLiteral("não é um envelope SOAP 1.2: {%1}%2").arg(envelope.ns, envelope.nome));
    const xml::No& body = filho(envelope, kEnvelope12, "Body");
    // Counted as well as looked up, because filho alone would accept extra siblings beside the
    // expected element.
    exige(body.filhos.size() == 1, QStringLiteral("o Body deve ter um elemento"));
    const xml::No& dados = filho(body, kNsServico, "nfeDadosMsg");
    exige(dados.filhos.size() == 1, QStringLiteral("nfeDadosMsg deve ter um elemento"));
    const xml::No& consCad = filho(dados, kNsNFe, "ConsCad");
    exige(consCad.atributos.value(QStringLiteral("versao")) == QLatin1String("2.00"),
          QStringLiteral("versão \"%1\" do ConsCad").arg(consCad.atributos.value(QStringLiteral("versao"))));
    const xml::No& infCons = filho(consCad, kNsNFe, "infCons");
    // Also protects the indexes 0 to 2 used below. The order is fixed: xServ, then UF, then the
    // document.
    exige(infCons.filhos.size() == 3, QStringLiteral("infCons deve ter xServ, UF e um documento"));
    for (const xml::No& f : infCons.filhos)
        exige(f.ns == l1(kNsNFe) && f.filhos.empty(), QStringLiteral("elemento {%1}%2 em infCons").arg(f.ns, f.nome));
    exige(infCons.filhos[0].nome == QLatin1String("xServ") && infCons.filhos[0].texto == QLatin1String("CONS-CAD"),
          QStringLiteral("xServ \"%1\"").arg(infCons.textoDe(u"xServ")));
    ConsultaRecebida c;
    c.uf = infCons.filhos[1].texto;
    exige(infCons.filhos[1].nome == QLatin1String("UF") && QRegularExpression(QStringLiteral("^[A-Z]{2}$")).match(c.uf).hasMatch(),
          QStringLiteral("UF \"%1\"").arg(c.uf));
    c.tipoDocumento = infCons.filhos[2].nome;
    c.documento = infCons.filhos[2].texto;
    // The element's name selects the pattern: a CPF with 14 digits is refused, while an IE may
    // have 2 to 14. Any other name leaves padrao null, and the check below fails before using it.
    const char* padrao = c.tipoDocumento == QLatin1String("CNPJ")  ? "^[0-9]{14}$"
                         : c.tipoDocumento == QLatin1String("CPF") ? "^[0-9]{11}$"
                         : c.tipoDocumento == QLatin1String("IE")  ? "^[0-9]{2,14}$"
                                                                   : nullptr;
    exige(padrao && QRegularExpression(l1(padrao)).match(c.documento).hasMatch(),
          QStringLiteral("documento %1 \"%2\"").arg(c.tipoDocumento, c.documento));
    return c;
}

// Gives an empty name when there is no client certificate or it has no common name. The
// certificate is borrowed from the connection, so it is not freed here, and a name over 255 bytes
// is cut to fit the buffer.
QString titularDe(const httplib::Request& req)
{
    const X509* certificado = req.ssl ? SSL_get0_peer_certificate(req.ssl) : nullptr;
    if (!certificado)
        return {};
    char nome[256] = {};
    X509_NAME_get_text_by_NID(X509_get_subject_name(certificado), NID_commonName, nome, sizeof nome);
    return QString::fromUtf8(nome);
}

// A SOAP 1.2 envelope around a message written elsewhere.
std::string envelopeCom(const QString& conteudo)
{
    // The content goes in unescaped and must be well-formed already. Both values are given to one
    // arg call, so a "%1" inside the content is not replaced.
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                          "<soap:Envelope xmlns:soap=\"%1\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                          "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\"><soap:Body>%2</soap:Body></soap:Envelope>")
        .arg(l1(kEnvelope12), conteudo)
        .toStdString();
}

std::string falha12(const char* codigo, const QString& texto)
{
    return envelopeCom(QStringLiteral("<soap:Fault><soap:Code><soap:Value>soap:%1</soap:Value></soap:Code>"
                                      "<soap:Reason><soap:Text xml:lang=\"pt-BR\">%2</soap:Text></soap:Reason>"
                                      "</soap:Fault>")
                           .arg(l1(codigo), texto.toHtmlEscaped()));
}

} // namespace

// On failure the object still exists but porta() stays at -1 or turns non-positive and no thread
// starts, so callers have to check the port. Binding happens before the thread is started, which
// makes a port picked by the system known by the time the constructor returns.
WebserviceCadastroFake::WebserviceCadastroFake(const tls::CertificadosTls& certificados, int porta)
{
    const std::string certificado = certificados.certificadoServidor.toStdString();
    const std::string chave = certificados.chaveServidor.toStdString();
    const std::string autoridade = certificados.autoridade.toStdString();
    // With an authority the server demands a client certificate it issued.
    m_servidor = std::make_unique<httplib::SSLServer>(certificado.c_str(), chave.c_str(), autoridade.c_str());
    if (!m_servidor->is_valid())
        return;
    m_servidor->Post(kCaminho, [this](const httplib::Request& req, httplib::Response& res) { atende(req, res); });
    if (porta > 0)
        m_porta = m_servidor->bind_to_port("127.0.0.1", porta) ? porta : -1;
    else
        m_porta = m_servidor->bind_to_any_port("127.0.0.1");
    if (m_porta <= 0)
        return;
    m_thread = std::thread([this] { m_servidor->listen_after_bind(); });
    // Waits for the listener, so the caller can connect as soon as the constructor returns.
    while (!m_servidor->is_running())
        std::this_thread::yield();
}

WebserviceCadastroFake::~WebserviceCadastroFake() { para(); }

void WebserviceCadastroFake::para()
{
    // Held answers are released first; otherwise stopping would have to wait for handlers that can
    // sleep up to 30 seconds. The joinable check lets the destructor call this again after an
    // explicit stop.
    solta();
    m_servidor->stop();
    if (m_thread.joinable())
        m_thread.join();
}

QString WebserviceCadastroFake::endereco() const
{
    return QStringLiteral("https://127.0.0.1:%1%2").arg(m_porta).arg(l1(kCaminho));
}

void WebserviceCadastroFake::segura()
{
    std::lock_guard<std::mutex> trava(m_mutex);
    m_segurando = true;
}

void WebserviceCadastroFake::solta()
{
    {
        std::lock_guard<std::mutex> trava(m_mutex);
        m_segurando = false;
    }
    // Wakes all waiting handlers, since several requests may be held at once. The lock is already
    // released, so they can take it straight away.
    m_liberado.notify_all();
}

std::vector<ConsultaRecebida> WebserviceCadastroFake::recebidas() const
{
    // Returns a copy made under the lock, because handlers may be appending meanwhile.
    std::lock_guard<std::mutex> trava(m_mutex);
    return m_recebidas;
}

QStringList WebserviceCadastroFake::problemas() const
{
    std::lock_guard<std::mutex> trava(m_mutex);
    return m_problemas;
}

void WebserviceCadastroFake::atende(const httplib::Request& req, httplib::Response& res)
{
    ConsultaRecebida consulta;
    try {
        consulta = leConsulta(req.get_header_value("Content-Type"), req.body);
    } catch (const Recusa& r) {
        {
            std::lock_guard<std::mutex> trava(m_mutex);
            // A refused request is noted here only; it never reaches recebidas().
            m_problemas << r.motivo;
        }
        res.status = 400;
        res.set_content(falha12("Sender", r.motivo), kTipoSoap12);
        return;
    }
    consulta.titular = titularDe(req);
    QString motivoFalha;
    {
        std::unique_lock<std::mutex> trava(m_mutex);
        // Recorded before the wait, so a caller can see the query arrive while its answer is still
        // held.
        m_recebidas.push_back(consulta);
        // The wait gives up the mutex, so solta and recebidas can run meanwhile. After 30 seconds
        // the answer goes out even if it is still being held.
        m_liberado.wait_for(trava, std::chrono::seconds(30), [this] { return !m_segurando; });
        motivoFalha = falha;
    }
    // The raw bytes win over falha, and falha wins over the registry's answer. Requests that
    // failed a check have already returned with their own fault.
    if (!respostaBruta.isEmpty()) {
        res.status = statusBruto;
        res.set_content(respostaBruta.toStdString(), "text/html; charset=utf-8");
        return;
    }
    if (!motivoFalha.isEmpty()) {
        res.status = 500;
        res.set_content(falha12("Receiver", motivoFalha), kTipoSoap12);
        return;
    }
    QString retorno = responde ? responde(consulta.documento, consulta.uf)
                               : respostaRegistroDemo(consulta.documento, consulta.uf);
    // An XML declaration is allowed only at the start of a document, so it is cut before the
    // answer goes inside the envelope: "<?xml ...?><retConsCad" becomes "<retConsCad".
    if (retorno.startsWith(QLatin1String("<?xml")))
        retorno = retorno.mid(retorno.indexOf(QLatin1String("?>")) + 2);
    res.set_content(envelopeCom(QStringLiteral("<nfeResultMsg xmlns=\"%1\">%2</nfeResultMsg>").arg(l1(kNsServico), retorno)),
                    kTipoSoap12);
}

} // namespace fakes
