// A service that echoes a secret of the window in its error answer, in any
// form its software writes it: the secret is hidden whole in the pane line,
// the integration log row and the failure fields. Ravex (the account's
// password and the access token) and Trafegus (the password, the Basic header
// that carries it with the user, the application key), each on its loopback
// peer, the first call of a press failing with the echo.
#include "monitoring/trafegus_fixture.h"
#include "support/formas_segredo.h"

#include <gtest/gtest.h>

using namespace rot;
using namespace rot::test;

namespace {

enum class Servico { Ravex, Trafegus };

class SegredosEcoados : public TrafegusTest {
protected:
    // The answer of the press's first call: the echo, with a status that
    // makes it a failure.
    static std::string respostaComEco(const QString& eco)
    {
        return (QStringLiteral("{\"erro\":\"recebido [") + eco + QStringLiteral("] recusado\"}")).toStdString();
    }

    // "Envia Pedido" of Ravex company 1 with a token stored a moment ago (no
    // token request) and the customer's type known to Ravex: the state
    // lookup, its first call, answers the echo.
    void rodaRavex(const QString& eco)
    {
        host->exec(u("INSERT OR IGNORE INTO VORKA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 101);"
                     "UPDATE VORKA_MAT.INTEGRACAO_API SET TOKEN = COALESCE(TOKEN, 'tk-guardado') "
                     "WHERE ID_INTEGRACAO_API = 1;"
                     "UPDATE VORKA_FIN.TIPO_CLIENTE SET ID_INTEGRACAO_RAVEX = '77' WHERE ID_TIPO_CLIENTE = 1"));
        definePonteiro(QStringLiteral("Authenticate"), relogio);
        ravex.roteiro("obterEstado", {fakes::RavexFake::status(503, respostaComEco(eco))});
        abreJanela().btnEnviaPedidosClick();
    }

    // "Envia" of Trafegus shipment 502; the vehicle lookup, its first call,
    // answers the echo.
    void rodaTrafegus(const QString& eco)
    {
        trafegus.roteiro("BuscarVeiculo", {fakes::TrafegusFake::status(500, respostaComEco(eco))});
        abreJanelaTrafegus().btn_EnviaClick();
    }

    // Every text the run left for a person or the log to read.
    QStringList textosDaRodada() const
    {
        QStringList t = textos();
        for (const LinhaIntegracao& l : logs())
            t << l.identificador << l.chave << l.envio << l.retorno << l.mensagem;
        t << janela->vJsonEnvio << janela->vJsonRetorno << janela->vIdentificador << janela->vMsgRetorno;
        return t;
    }
};

TEST_F(SegredosEcoados, EverySecretInEveryFormIsHiddenInThePaneTheLogAndTheFailureFields)
{
    const QString usuarioTrafegus = QString::fromStdString(trafegus.usuario);
    const struct {
        const char* nome;
        Servico servico;
        const char* sql;     // stores the secret where the window reads it (?1), if it is the registry's
        const char* valor;
        bool basic = false;  // the secret echoed is the Basic header of the stored user and password
        bool chave = false;  // the secret is the installation's application key
    } segredos[] = {
        {"senha Ravex", Servico::Ravex, "UPDATE VORKA_MAT.INTEGRACAO_API SET SENHA = ?1 WHERE ID_INTEGRACAO_API = 1",
         "s3nh@/\"<ç &1"},
        {"senha Ravex curta", Servico::Ravex,
         "UPDATE VORKA_MAT.INTEGRACAO_API SET SENHA = ?1 WHERE ID_INTEGRACAO_API = 1", "é/\""},
        {"token Ravex", Servico::Ravex, "UPDATE VORKA_MAT.INTEGRACAO_API SET TOKEN = ?1 WHERE ID_INTEGRACAO_API = 1",
         "tk/9+Zq\"x="},
        {"senha Trafegus curta", Servico::Trafegus,
         "UPDATE VORKA_MAT.INTEGRACAO_API SET SENHA = ?1 WHERE ID_INTEGRACAO_API = 12", "<&9"},
        {"Basic Trafegus", Servico::Trafegus,
         "UPDATE VORKA_MAT.INTEGRACAO_API SET SENHA = ?1 WHERE ID_INTEGRACAO_API = 12", ">>??~~", true},
        {"chave do aplicativo", Servico::Trafegus, nullptr, "app/\"Chave &1", false, true},
    };
    for (const auto& s : segredos) {
        const QString valor = u(s.valor);
        // The peer expects what the window now sends.
        if (s.sql)
            host->exec(u(s.sql), {valor});
        if (s.sql && s.servico == Servico::Trafegus)
            trafegus.senha = valor.toStdString();
        if (s.chave) {
            defineChaveApp(valor);
            trafegus.chaveApp = valor.toStdString();
        }
        const QString segredo = s.basic ? basicDe(usuarioTrafegus, valor) : valor;
        for (const FormaEco& forma : formasEco()) {
            SCOPED_TRACE(std::string(s.nome) + " / " + forma.nome);
            host->exec(u("DELETE FROM VORKA_MAT.INTEGRACAO_LOG"));
            const QString eco = forma.escreve(segredo);
            if (s.servico == Servico::Ravex)
                rodaRavex(eco);
            else
                rodaTrafegus(eco);

            const QString mascarado = QStringLiteral("recebido [****] recusado");
            const QStringList painel = textos();
            EXPECT_TRUE(std::any_of(painel.cbegin(), painel.cend(), [&](const QString& l) { return l.contains(mascarado); }))
                << painel.join(u'\n').toStdString();
            const std::vector<LinhaIntegracao> linhas = logs();
            ASSERT_FALSE(linhas.empty());
            EXPECT_TRUE(std::any_of(linhas.cbegin(), linhas.cend(),
                                    [&](const LinhaIntegracao& l) { return l.retorno.contains(mascarado); }));
            if (s.servico == Servico::Ravex)
                EXPECT_TRUE(std::any_of(linhas.cbegin(), linhas.cend(),
                                        [&](const LinhaIntegracao& l) { return l.mensagem.contains(mascarado); }));
            else
                EXPECT_TRUE(janela->vJsonRetorno.contains(mascarado)) << janela->vJsonRetorno.toStdString();
            for (const QString& t : textosDaRodada())
                EXPECT_FALSE(t.contains(eco)) << t.toStdString();
        }
    }
}

} // namespace
