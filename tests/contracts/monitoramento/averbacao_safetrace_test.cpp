// The cargo-insurance endorsement and SafeTrace services at a loopback peer:
// the endorsement's rpc message in ISO-8859-1 with its action, byte for byte;
// its wire names letter for letter; SafeTrace's document message in UTF-8;
// and failing calls of both whose error texts, warnings and log output never
// hold the user, the password or the company code.
#include "apoio_monitoramento.h"
#include "contracts/averbacao/u_averbacaoseguroatm_servico.h"
#include "contracts/safetrace/wsintegracaosafetrace_servico.h"
#include "platform/soap/par_soap.h"

#include <QLoggingCategory>
#include <QXmlStreamReader>

#include <functional>

namespace {

using contracts::averbacao::atm::ATMWebSvrPortTypeProxy;
using contracts::safetrace::ws::LeitorCarnesWSProxy;

// The expected requests and the failing answers below spell these values out again as literals, so
// a change here must be made there too. The two accented letters of kSenha exist in ISO-8859-1,
// where each takes one byte (E7, E3).
const QString kUsuario = QStringLiteral("usuario.atm");
const QString kSenha = QStringLiteral("Seg#2024\u00e7\u00e3");
const QString kCodatm = QStringLiteral("ATM-7781");
const QString kEmpresa = QStringLiteral("EMP-5521");
const QString kSenhaSafeTrace = QStringLiteral("Tr@ce#99");

// Wraps the content without converting it, so the caller passes bytes already in ISO-8859-1. The
// SOAP-ENV, xsd and xsi prefixes are declared here, and the content may use them undeclared.
QByteArray respostaLatin1(const QByteArray& conteudo)
{
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><SOAP-ENV:Envelope "
           "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><SOAP-ENV:Body>"
        + conteudo + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// The names of the parts of an rpc request, in order.
QStringList partes(const QByteArray& corpo)
{
    QStringList nomes;
    QXmlStreamReader r(corpo);
    // Depth of the open element: Envelope is 1, Body 2, the operation 3 and its parts 4.
    int nivel = 0;
    while (!r.atEnd()) {
        const auto t = r.readNext();
        // The depth rises only on a start element, because the second operand is evaluated only
        // then. Elements nested inside a part reach 5 or more and are left out. Malformed XML ends
        // the loop early, with the names read so far.
        if (t == QXmlStreamReader::StartElement && ++nivel == 4)
            nomes << r.name().toString();
        else if (t == QXmlStreamReader::EndElement)
            --nivel;
    }
    return nomes;
}

class ServicosComSenha : public apoio::UnidadesMonitoramento {
protected:
    // A new peer for each test, so no answer or recorded request carries over from one test to the
    // next.
    ParSoap par;
};

TEST_F(ServicosComSenha, AverbacaoEmISO88591ComAAcaoDaOperacao)
{
    ATMWebSvrPortTypeProxy atm(par.url());
    // The answer is set before the call that consumes it. In the literal, the escape \xE3 ends at
    // the o because o is no hexadecimal digit; a letter from a to f there would be taken into the
    // escape.
    par.responder(respostaLatin1("<NS1:averbaNFeResponse xmlns:NS1=\"urn:ATMWebSvr\"><return xsi:type=\"xsd:string\">"
                                 "Averba\xE7\xE3o registrada</return></NS1:averbaNFeResponse>"),
                  200, "text/xml; charset=ISO-8859-1");
    // The a with tilde is in ISO-8859-1 and goes out as the byte E3. The dash U+2013 and the euro
    // sign U+20AC are not, so they become 8211 and 8364, the decimal forms of their code points.
    EXPECT_EQ(atm.averbaNFe(kUsuario, kSenha, kCodatm, QStringLiteral("<NFe>S\u00e3o Paulo \u2013 R$ 5 \u20ac</NFe>")),
              QStringLiteral("Averba\u00e7\u00e3o registrada"));
    EXPECT_EQ(par.acao(), "\"urn:ATMWebSvr#averbaNFe\"");
    EXPECT_EQ(par.tipoConteudo(), "text/xml; charset=ISO-8859-1");
    // Latin-1 characters as single bytes, the others as numeric references.
    EXPECT_EQ(par.corpo(),
              QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                         "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
                         "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\"><soap:Body xmlns:NS1=\"urn:ATMWebSvr\">"
                         "<NS1:averbaNFe soap:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">"
                         "<usuario xsi:type=\"xsd:string\">usuario.atm</usuario>"
                         "<senha xsi:type=\"xsd:string\">Seg#2024\xE7\xE3</senha>"
                         "<codatm xsi:type=\"xsd:string\">ATM-7781</codatm>"
                         "<xmlNFe xsi:type=\"xsd:string\">&lt;NFe&gt;S\xE3o Paulo &#8211; R$ 5 &#8364;&lt;/NFe&gt;</xmlNFe>"
                         "</NS1:averbaNFe></soap:Body></soap:Envelope>\n"));

    // The 49 parts of averbaATM under their wire names, in order.
    par.responder(respostaLatin1("<NS1:averbaATMResponse xmlns:NS1=\"urn:ATMWebSvr\"><return>ok</return></NS1:averbaATMResponse>"));
    // Three credentials and 46 values make the 49 parts, so v[i] lands in part i + 3: v[30] is
    // part 33. Only the names are compared below, not these values.
    QStringList valores;
    for (int i = 0; i < 46; ++i)
        valores << QString::number(i);
    const auto& v = valores;
    (void)atm.averbaATM(kUsuario, kSenha, kCodatm, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11],
                        v[12], v[13], v[14], v[15], v[16], v[17], v[18], v[19], v[20], v[21], v[22], v[23], v[24], v[25], v[26],
                        v[27], v[28], v[29], v[30], v[31], v[32], v[33], v[34], v[35], v[36], v[37], v[38], v[39], v[40], v[41],
                        v[42], v[43], v[44], v[45]);
    EXPECT_EQ(par.acao(), "\"urn:ATMWebSvr#averbaATM\"");
    const QStringList nomes = partes(par.corpo());
    // Stops the test on a wrong count, since the fixed index 33 below would otherwise run past the
    // end of a shorter list.
    ASSERT_EQ(nomes.size(), 49);
    EXPECT_EQ(nomes.mid(0, 4), QStringList({"usuario", "senha", "codatm", "Serie"}));
    EXPECT_EQ(nomes[33], QStringLiteral("ValorContainner"));
    // Taken from index 45 to the end, which with 49 parts leaves exactly the last four.
    EXPECT_EQ(nomes.mid(45), QStringList({"CEPDestino", "CNPJDDR", "MercadoriaNova", "TipoDeViagem"}));
}

TEST_F(ServicosComSenha, SafeTraceEmUTF8EmEstiloDocumento)
{
    LeitorCarnesWSProxy safetrace(par.url());
    par.responder("<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                  "<xmlResponse xmlns=\"http://safetrace.teste/\"><xmlResult>&lt;ok/&gt;</xmlResult></xmlResponse>"
                  "</soap:Body></soap:Envelope>");
    // The result arrives as escaped text inside xmlResult and comes back unescaped, as a string
    // rather than as parsed XML.
    EXPECT_EQ(safetrace.xml(QStringLiteral("<carn\u00ea/>"), kEmpresa, kSenhaSafeTrace), QStringLiteral("<ok/>"));
    // The action is a pair of quotes with nothing between them, unlike the endorsement's, which
    // names the operation.
    EXPECT_EQ(par.acao(), "\"\"");
    EXPECT_EQ(par.tipoConteudo(), "text/xml; charset=UTF-8");
    const QByteArray corpo = par.corpo();
    EXPECT_TRUE(corpo.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")) << corpo.constData();
    // The outer xml is the operation and the inner one its first parameter, which has the same
    // name. The namespace is declared once and inherited by the parameters. The circumflexed e
    // takes two bytes here, C3 AA.
    EXPECT_TRUE(corpo.contains("<soap:Body><xml xmlns=\"http://safetrace.teste/\"><xml>&lt;carn\xC3\xAA/&gt;</xml>"
                               "<codigoEmpresa>EMP-5521</codigoEmpresa><senha>Tr@ce#99</senha></xml></soap:Body>"))
        << corpo.constData();
}

// Every message the process logs while it lives, debug output included.
class CapturaLog {
public:
    CapturaLog()
    {
        // The list is shared by all captures, so it is emptied before the handler goes in;
        // otherwise messages of an earlier case would count for this one.
        mensagens().clear();
        QLoggingCategory::setFilterRules(QStringLiteral("*.debug=true"));
        // Qt takes a plain function pointer, so the lambda can capture nothing and reaches the
        // list through the static function. The handler is process-wide, hence the previous one is
        // kept for the destructor.
        m_anterior = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { mensagens() << m; });
    }
    ~CapturaLog()
    {
        qInstallMessageHandler(m_anterior);
        QLoggingCategory::setFilterRules(QString());
    }
    // A copy would put the previous handler back a second time when destroyed, possibly while
    // another capture is running.
    CapturaLog(const CapturaLog&) = delete;
    CapturaLog& operator=(const CapturaLog&) = delete;

    static QStringList& mensagens()
    {
        // Outlives the capture object; its contents last until the next capture is constructed.
        static QStringList lista;
        return lista;
    }

private:
    QtMessageHandler m_anterior = nullptr;
};

TEST_F(ServicosComSenha, ChamadaQueFalhaNaoMostraUsuarioSenhaNemCodigo)
{
    const QString fechado = QStringLiteral("http://127.0.0.1:%1/").arg(portaFechada());
    // Each call builds its own proxy for the given address. The result is discarded because only
    // the error path matters here.
    const auto averba = [](const QString& url) {
        ATMWebSvrPortTypeProxy atm(url);
        (void)atm.averbaCTe(kUsuario, kSenha, kCodatm, QStringLiteral("<CTe/>"));
    };
    const auto carnes = [](const QString& url) {
        LeitorCarnesWSProxy safetrace(url);
        (void)safetrace.xml(QStringLiteral("<carne/>"), kEmpresa, kSenhaSafeTrace);
    };
    // Written in the bytes of ISO-8859-1, as the charset of the first two answers declares, so
    // that E7 E3 decodes to the same letters as in kSenha and a leaked password would match the
    // search below.
    const QByteArray repetidos = "usuario.atm / Seg#2024\xE7\xE3 / ATM-7781";
    const struct {
        const char* caso;
        std::function<void(const QString&)> chamar;
        // When true, no answer is set and the call goes to the closed port; status, resposta and
        // tipoConteudo are then unused.
        bool portaFechada;
        int status;
        QByteArray resposta;
        const char* tipoConteudo;
    } casos[] = {
        {"averbação: falha SOAP que repete as credenciais", averba, false, 500,
         respostaLatin1("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Client</faultcode><faultstring>Credenciais inv\xE1lidas: " + repetidos
                        + "</faultstring><detail><usuario>usuario.atm</usuario><senha>Seg#2024\xE7\xE3</senha></detail>"
                          "</SOAP-ENV:Fault>"),
         "text/xml; charset=ISO-8859-1"},
        {"averbação: página de erro que repete as credenciais", averba, false, 500,
         "<html><head><title>Erro</title></head><body><pre>averbaCTe(" + repetidos + ")</pre></body></html>",
         "text/html; charset=ISO-8859-1"},
        {"averbação: resposta que não é SOAP", averba, false, 200, "Acesso negado para " + repetidos, "text/plain"},
        {"averbação: porta fechada", averba, true, 0, {}, ""},
        {"SafeTrace: falha SOAP que repete empresa e senha", carnes, false, 500,
         "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><soap:Fault><faultcode>"
         "soap:Client</faultcode><faultstring>Empresa EMP-5521 com senha Tr@ce#99 recusada</faultstring><detail>"
         "<codigoEmpresa>EMP-5521</codigoEmpresa><senha>Tr@ce#99</senha></detail></soap:Fault></soap:Body></soap:Envelope>",
         "text/xml; charset=utf-8"},
        {"SafeTrace: acesso negado que repete a senha", carnes, false, 401, "Senha Tr@ce#99 inv\xC3\xA1lida para EMP-5521",
         "text/plain; charset=utf-8"},
        {"SafeTrace: porta fechada", carnes, true, 0, {}, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        if (!c.portaFechada)
            par.responder(c.resposta, c.status, c.tipoConteudo);
        QString texto;
        {
            // Lives through the call and its handlers only, so the test framework's own output and
            // the next case run under the restored handler.
            CapturaLog log;
            try {
                c.chamar(c.portaFechada ? fechado : par.url());
                // Reached only if the call returns normally, which is itself a failure for each of
                // these cases.
                ADD_FAILURE() << "aceito";
            } catch (const soap::FalhaSoap& f) {
                // A fault's code and detail are searched as well as its message, since the peer
                // repeats the credentials in the detail too.
                texto = f.faultCode() + u'|' + f.message() + u'|' + f.detalhe();
            } catch (const rot::Erro& e) {
                texto = e.message();
            }
            // Log output joins the error text, so one search covers both. The separator keeps the
            // end of one message from running into the start of the next.
            texto += u'|' + CapturaLog::mensagens().join(u'|');
        }
        EXPECT_FALSE(texto.isEmpty());
        // All five values are looked for in each case, whichever service was called.
        for (const QString& segredo : {kUsuario, kSenha, kCodatm, kEmpresa, kSenhaSafeTrace})
            EXPECT_FALSE(texto.contains(segredo)) << texto.toStdString();
    }
}

} // namespace
