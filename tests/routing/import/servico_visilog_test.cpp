// The Visilog route service as the routing window calls it: the interface
// registered at load, the request (action, credential text, period as shown),
// the answer imported, an answer without routes, one beginning with "T", and
// the credential kept out of error texts. The service is the demo's loopback
// Visilog peer.
#include "routing/import/fixture_importacao.h"

#include "contracts/visilog/rotas_visilog_registro.h"
#include "host/visilog_demo.h"
#include "host_bridge/biblioteca.h"
#include "host_bridge/tf_erro.h"
#include "platform/core/errors.h"
#include "platform/http/configuracao.h"
#include "platform/http/servidor_local.h"
#include "platform/soap/registros.h"
#include "platform/ui/guard.h"
#include "routing/retorno_janela.h"
#include "routing/tf_integracao_pedidos_roteirizacao.h"
#include "support/formas_segredo.h"
#include "support/utf8.h"

#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>

#include <mutex>

using namespace rot;
using rot::test::ImportacaoTest;

namespace {

const QString kRaiz = QStringLiteral("http://visilog.teste/rotas/");

// Each test starts with the routing window shown and pointed at the loopback peer. A test then
// either presses the button through processa, which ends in message boxes, or calls
// buscaRotasVisilog directly and catches the Erro itself.
class ServicoVisilog : public ImportacaoTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first: the UPDATE below changes company 1's existing
        // parameters row, and without that row it would change nothing and raise no error.
        ImportacaoTest::SetUp();
        contracts::visilog::rotas::RegistraUnidadeRotasVisilog();
        // The password holds a double quote, so its spelling depends on the place: s3gr"edo in the
        // table, s3gr\"edo inside the JSON credential, s3gr&quot;edo in XML.
        host->exec(QStringLiteral(
            "INSERT INTO VORKA.USUARIO (CODIGO_USUARIO, LOGIN, NOME) VALUES (2, 'MARIA.SOUZA', 'Maria');"
            "INSERT INTO VORKA.USUARIO_EMPRESA (CODIGO_USUARIO, CODIGO_EMPRESA) VALUES (2, 1);"
            "UPDATE VORKA_VEN.PARAMETROS SET LAYOUT_EXPORTACAO_DADOS = 2, USUARIO_WS_VISILOG = 'alvorada', "
            "SENHA_WS_VISILOG = 's3gr\"edo' WHERE CODIGO_EMPRESA = 1"));
        // The handler runs on a server thread and reaches servico through this. Members are
        // destroyed in reverse order, so servico, declared before servidor, outlives the server
        // that uses it.
        servidor.servidor.Post("/VisiLog_Rotas_PRO_WS.asmx", [this](const httplib::Request& req, httplib::Response& res) {
            const auto r = servico.atende(QByteArray::fromStdString(req.get_header_value("SOAPAction")),
                                          QByteArray::fromStdString(req.body));
            res.status = r.status;
            res.set_content(r.corpo.toStdString(), "text/xml; charset=utf-8");
        });
        configura(QStringLiteral("/VisiLog_Rotas_PRO_WS.asmx"));
        janela = std::make_unique<TF_IntegracaoPedidosRoteirizacao>();
        janela->FormShow();
    }
    void TearDown() override
    {
        // The window goes while host still exists. The settings source is process-wide and is
        // taken out as well; left in place, it would hand the next test the address of a server
        // that is gone.
        janela.reset();
        http::definirFonteConfiguracao(nullptr);
        ImportacaoTest::TearDown();
    }
    // The installation's Visilog settings, the service at `caminho` of the peer.
    void configura(const QString& caminho)
    {
        const QString endereco = servidor.url(caminho);
        http::definirFonteConfiguracao([endereco](const QString& chave) {
            if (chave == QLatin1String("Visilog/EnderecoRotas"))
                return endereco;
            if (chave == QLatin1String("Visilog/RaizNamespaceServico"))
                return kRaiz;
            // The account matches the one the demo service was built with. It travels as the bare
            // number 4711, while the local code "001" travels as text and so keeps its zeros.
            if (chave == QLatin1String("Visilog/Conta"))
                return QStringLiteral("4711");
            return chave == QLatin1String("Visilog/Local") ? QStringLiteral("001") : QString();
        });
    }
    // Empties the message list so that last() in a test speaks of this click, and leaves a single
    // Yes as the answer to what the click asks. An Erro raised inside ends in the error box, which
    // the password echo test reads through F_Erro.
    void processa()
    {
        ui->mensagens.clear();
        ui->respostas = {ui::Yes};
        ui::guard([this] { janela->B_ProcessarRetornoClick(); });
    }

    host::ServicoVisilogDemo servico{kRaiz, QStringLiteral("4711")};
    ServidorLocal servidor;
    std::unique_ptr<TF_IntegracaoPedidosRoteirizacao> janela;
};

TEST_F(ServicoVisilog, RoutesOfThePeriodAreAskedForAndImported)
{
    ASSERT_NE(soap::InvRegistry().interfaceRegistrada(QStringLiteral("VisiLog_Rotas_PRO_WSSoap")), nullptr);
    // One vehicle with two orders, one that can be kept and one that is refused, so a single
    // answer exercises both outcomes.
    servico.setResposta(s(R"([{"ROT_PLACA":"ABC-1234","ROT_CODROTA":9,"ROT_LISTPED":[
        {"PED_DOC":5001,"PED_ROTA_SEQ":1,"PED_ROTA":9},{"PED_DOC":5004,"PED_ROTA_SEQ":2,"PED_ROTA":9}]}])"));
    QStringList listadas;
    ui->aoExecutar = [&](QDialog* d) {
        listadas << d->windowTitle();
        return 0;
    };

    processa();

    // Stops the test unless exactly one request arrived, since the checks below read the last
    // request; the box texts are printed to tell why none came.
    ASSERT_EQ(servico.pedidos(), 1) << ui->textos().join(u'|').toStdString();
    const host::PedidoRotasVisilog& p = servico.ultimoPedido();
    // Compared as exact text, so the order of the keys counts too: account, local, password, user.
    // The quote in the password has to arrive escaped for JSON.
    EXPECT_EQ(p.seacAut, s(R"([{"AUT_CONTA":4711,"AUT_LOCAL":"001","AUT_SENHA":"s3gr\"edo","AUT_USUARIO":"alvorada"}])"));
    EXPECT_EQ(p.dataInicial, s("14/11/2026"));
    EXPECT_EQ(p.dataFinal, s("14/12/2026"));
    EXPECT_TRUE(p.lote.isEmpty() && p.status.isEmpty() && p.codRota.isEmpty());
    // 5001 kept on its loading list, 5004 refused and listed.
    EXPECT_EQ(valor(QStringLiteral("SELECT SEQUENCIAL_ROMANEIO FROM VORKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 5001")).toInt(), 101);
    EXPECT_EQ(listadas, QStringList{s("Importação de Rotas Visilog")});
    EXPECT_EQ(janela->qryRetorno.rowCount(), 1);
}

TEST_F(ServicoVisilog, TheRefusedOrdersExportStartsInTheCompanysExportFolder)
{
    const QString exportacao = QStringLiteral("/srv/visilog/empresa1");
    host->exec(QStringLiteral("UPDATE VORKA_VEN.PARAMETROS SET CAMINHO_GRAVACAO_ARQUIVO_EXP = ?1 WHERE CODIGO_EMPRESA = 1"),
               {exportacao});
    // The window reads the company's parameters when it is shown.
    janela = std::make_unique<TF_IntegracaoPedidosRoteirizacao>();
    janela->FormShow();
    servico.setResposta(s(R"([{"ROT_PLACA":"ABC-1234","ROT_CODROTA":9,"ROT_LISTPED":[
        {"PED_DOC":5004,"PED_ROTA_SEQ":1,"PED_ROTA":9}]}])"));
    // If no button has this name the click is skipped, and the test still fails, because the list
    // of dialog folders then stays empty.
    ui->aoExecutar = [](QDialog* d) {
        if (auto* botao = d->findChild<QToolButton*>(QStringLiteral("btnExportarExcel")))
            botao->click(); // and the save dialog is cancelled
        return 0;
    };

    processa();

    EXPECT_EQ(ui->dialogosExecutados, QStringList{s("Importação de Rotas Visilog")});
    EXPECT_EQ(ui->pastasDosDialogos, QStringList{exportacao});
}

TEST_F(ServicoVisilog, AnswerWithoutRoutesOrBeginningWithTIsHandledBeforeTheImport)
{
    // The blank between the brackets makes a plain comparison with "[]" miss this answer, although
    // it lists no routes.
    servico.setResposta(s("[ ]"));
    processa();
    EXPECT_EQ(ui->textos().last(), s("Não foi Encontrada rotas Ativas nesse Período!"));
    EXPECT_EQ(ui->mensagens.last().icone, ui::Icone::Aviso);
    EXPECT_EQ(conta(QStringLiteral("VORKA_VEN.RETORNO_ROTEIRIZADOR")), 0);

    // With "T:" in front the text is not valid JSON, so the prefix has to go before parsing. The
    // count of 1 further down belongs to order 5003 alone, as the first answer left no row.
    servico.setResposta(s(R"(T:[{"ROT_PLACA":"ABC-1234","ROT_LISTPED":[{"PED_DOC":5003,"PED_ROTA_SEQ":1,"PED_ROTA":2}]}])"));
    processa();
    EXPECT_EQ(ui->textos().last(), s("Arquivo importado com sucesso!"));
    EXPECT_EQ(conta(QStringLiteral("VORKA_VEN.RETORNO_ROTEIRIZADOR")), 1);
}

TEST_F(ServicoVisilog, CredentialNeverShowsInAnErrorText)
{
    // Services that quote what they got: the credential and the password
    // alone, in a SOAP fault and in an error page that keeps the XML text.
    auto credencial = [](const std::string& corpo) {
        // The 9 is the length of "<SeacAut>", which puts the start on the first character of the
        // credential. The request body must hold both tags, written without attributes.
        const auto de = corpo.find("<SeacAut>") + 9;
        return corpo.substr(de, corpo.find("</SeacAut>") - de);
    };
    // The credential is copied as it stood in the request, still escaped for XML, so the fault
    // stays well formed. The password follows with &quot;, which an XML parser turns back into a
    // quote.
    servidor.servidor.Post("/falha", [&](const httplib::Request& req, httplib::Response& res) {
        res.status = 500;
        res.set_content("<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                        "<soap:Body><soap:Fault><faultcode>soap:Server</faultcode><faultstring>recebido " +
                            credencial(req.body) + " senha s3gr&quot;edo</faultstring></soap:Fault></soap:Body>"
                                                   "</soap:Envelope>",
                        "text/xml");
    });
    servidor.servidor.Post("/pagina", [&](const httplib::Request& req, httplib::Response& res) {
        res.status = 502;
        res.set_content("<html><body>recebido " + credencial(req.body) + " senha s3gr&quot;edo</body></html>",
                        "text/html");
    });
    for (const char* caminho : {"/falha", "/pagina"}) {
        SCOPED_TRACE(caminho);
        configura(QString::fromLatin1(caminho));
        try {
            buscaRotasVisilog(*janela);
            ADD_FAILURE() << "the failure reaches the caller";
        } catch (const Erro& e) {
            // Shows that the peer's own words reached the message; without this, a message that
            // dropped them altogether would pass the next check for nothing.
            EXPECT_TRUE(e.message().contains(s("recebido "))) << e.message().toStdString();
            // The part before the quote is spelled the same in all the escapes, so one search
            // covers the raw, the JSON and the XML form.
            EXPECT_FALSE(e.message().contains(s("s3gr"))) << e.message().toStdString();
        }
    }

    // Settings missing: said so, naming the setting, before anything is sent.
    http::definirFonteConfiguracao([](const QString&) { return QString(); });
    try {
        buscaRotasVisilog(*janela);
        ADD_FAILURE();
    } catch (const Erro& e) {
        // All the settings are empty at this point, and the message names the address.
        EXPECT_EQ(e.message(), s("O endereço do serviço VisiLog_Rotas_PRO_WSSoap não está configurado "
                                 "(Visilog/EnderecoRotas em roteirizacao.ini)."));
    }
}

TEST_F(ServicoVisilog, PasswordInAnyFormOfTheEchoNeverShowsInTheErrorTextOrItsBox)
{
    // The peer quotes the password in one form, in a fault (whose XML text
    // holds the form as written) or in an error page; the text raised and the
    // box the user reads hide it whole.
    std::mutex m;
    QString eco;
    // The test thread writes eco while server threads read it, so the handlers take a copy under
    // the lock.
    auto ecoAtual = [&] {
        std::lock_guard<std::mutex> trava(m);
        return eco;
    };
    // Escaping here is undone by the XML parser, so the client's fault text holds the form exactly
    // as eco has it. The page below inserts eco unescaped, because an error page is quoted without
    // being parsed.
    servidor.servidor.Post("/falha", [&](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content("<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">"
                        "<soap:Body><soap:Fault><faultcode>soap:Server</faultcode><faultstring>recebido ["
                            + ecoAtual().toHtmlEscaped().toStdString() + "] recusado</faultstring></soap:Fault></soap:Body>"
                                                                   "</soap:Envelope>",
                        "text/xml; charset=utf-8");
    });
    servidor.servidor.Post("/pagina", [&](const httplib::Request&, httplib::Response& res) {
        res.status = 502;
        res.set_content("<html><body>recebido [" + ecoAtual().toStdString() + "] recusado</body></html>",
                        "text/html; charset=utf-8");
    });
    for (const char* senha : {"s3nh@/\"<ç &1", "é/\""}) {
        host->exec(QStringLiteral("UPDATE VORKA_VEN.PARAMETROS SET SENHA_WS_VISILOG = ?1 WHERE CODIGO_EMPRESA = 1"),
                   {s(senha)});
        janela = std::make_unique<TF_IntegracaoPedidosRoteirizacao>();
        janela->FormShow();
        for (const rot::test::FormaEco& forma : rot::test::formasEco()) {
            {
                // The inner block releases the lock before the request is made. Held any longer,
                // the handler would wait for the lock while this thread waits for the handler's
                // answer.
                std::lock_guard<std::mutex> trava(m);
                eco = forma.escreve(s(senha));
            }
            for (const char* caminho : {"/falha", "/pagina"}) {
                SCOPED_TRACE(std::string(senha) + " / " + forma.nome + " / " + caminho);
                configura(QString::fromLatin1(caminho));
                QString texto;
                try {
                    buscaRotasVisilog(*janela);
                    ADD_FAILURE() << "the failure reaches the caller";
                } catch (const Erro& e) {
                    texto = e.message();
                }
                // The box outlives a round, so its texts are emptied to keep an earlier message
                // from satisfying the checks. Before the first error it may not exist yet.
                if (F_Erro) {
                    F_Erro->Memo1->clear();
                    F_Erro->sMensagemTecnica.clear();
                }
                processa();
                ASSERT_TRUE(F_Erro);
                const QString caixa = F_Erro->Memo1->toPlainText() + u'|' + F_Erro->sMensagemTecnica;
                for (const QString& t : {texto, caixa}) {
                    // The brackets mark where the echo began and ended: a piece of the password
                    // left beside the asterisks would break this match.
                    EXPECT_TRUE(t.contains(QStringLiteral("recebido [****] recusado"))) << t.toStdString();
                    EXPECT_FALSE(t.contains(eco)) << t.toStdString();
                }
            }
        }
    }
}

} // namespace
