// The operations panel as a user presses it: "Envia", "Resolve", "Cancela"
// (which asks first) and the hidden "Cancelar Rotas", each through its button,
// on shipment 700 of company 1. Every service's API is the registry's API 1,
// the loopback Ravex, so any call a press makes reaches that peer and is
// counted. What is checked here is the panel's own frame (the question, the
// guard, the authentication, the failure line and row), not the services'
// steps.
#include "monitoring/fixture_monitoramento.h"

#include "host/demo_ravex.h"
#include "support/utf8.h"

#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace rot;
using namespace rot::test;

namespace {

using Janela = TF_IntegracaoMonitoramentoViagens;

constexpr int kRomaneio = 700;

class Painel : public MonitoramentoTest {
protected:
    void SetUp() override
    {
        MonitoramentoTest::SetUp();
        // Both orders on the shipment, each with its monitoring route and point.
        host->exec(u("INSERT INTO VORKA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, CODIGO_VEICULO) "
                     "VALUES (700, 1, 1);"
                     "UPDATE VORKA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 700, ROTA_MONITORAMENTO_ID = 'R-77', "
                     "ROTA_MONITORAMENTO_POI = 'POI-' || SEQUENCIAL_PEDIDO;"
                     "UPDATE VORKA_VEN.PARAMETROS SET ID_API_CARGA_PATHFIND = 1, ID_API_CARGA_TRAFEGUS = 1, "
                     "CODIGO_PGR_PADRAO = 'PGR1'"));
    }

    // The company's monitoring service and the shipment's status (-1: none).
    void servico(const char* layout, int status) const
    {
        host->exec(u("UPDATE VORKA_VEN.PARAMETROS SET LAYOUT_INTEGRACAO = ?1"), {QString::fromLatin1(layout)});
        host->exec(u("UPDATE VORKA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = ?1"),
                   {status < 0 ? QVariant() : QVariant(status)});
    }

    // The window as an opener of the panel leaves it: company and shipment
    // set, header and operations shown.
    Janela& abrePainel()
    {
        Janela& j = abreJanela();
        j.vSequencialRomaneio = kRomaneio;
        j.pnlRomaneio->show();
        j.pnlOperacoes->show();
        j.FormShow();
        return j;
    }

    QStringList vermelhas(std::size_t aPartirDe = 0) const
    {
        QStringList saida;
        const auto l = linhas();
        for (std::size_t i = aPartirDe; i < l.size(); ++i)
            if (l[i].cor == Janela::corVermelha())
                saida << l[i].texto;
        return saida;
    }
};

// A press of one of the panel's buttons, as the user clicks it.
struct Botao {
    const char* nome;
    QPushButton* Janela::*botao;
    bool pergunta; // "Cancela" asks first
};

const Botao kEnvia{"Envia", &Janela::btn_Envia, false};
const Botao kResolve{"Resolve", &Janela::btnCorrige, false};
const Botao kCancela{"Cancela", &Janela::btnCancela, true};
const Botao kCancelaRota{"Cancela Rota", &Janela::btnCancelaRota, false};

void pressiona(Janela& j, const Botao& b, ScriptedUi& ui)
{
    if (b.pergunta)
        ui.respostas.push_back(ui::Yes);
    (j.*b.botao)->click();
}

TEST_F(Painel, CancelaAsksFirstAndANoDoesNothing)
{
    servico("X", 1);
    Janela& j = abrePainel();
    EXPECT_TRUE(j.btnCancela->isVisibleTo(&j));
    EXPECT_FALSE(j.btnCancelaRota->isVisibleTo(&j));

    ui->respostas.push_back(ui::No);
    j.btnCancela->click();
    ASSERT_EQ(ui->mensagens.size(), 1);
    EXPECT_EQ(ui->mensagens[0].texto, u("Atenção! Confirma o cancelamento?!"));
    EXPECT_EQ(ui->mensagens[0].botoes, ui::Yes | ui::No);
    // No guard (its status query never opened), no call, no line, no row.
    EXPECT_FALSE(j.Q_ValidaStatusRomaneio.active());
    EXPECT_TRUE(j.actionButton.isEmpty());
    EXPECT_TRUE(ravex.recebidos().empty());
    EXPECT_TRUE(j.memoRetorno->toPlainText().isEmpty()) << j.memoRetorno->toPlainText().toStdString();
    EXPECT_TRUE(logs().empty());

    // Yes goes on: the guard, then the authentication at the service.
    ui->respostas.push_back(ui::Yes);
    j.btnCancela->click();
    EXPECT_EQ(ui->mensagens.size(), 2);
    EXPECT_EQ(j.actionButton, QStringLiteral("Cancela"));
    EXPECT_TRUE(j.Q_ValidaStatusRomaneio.active());
    EXPECT_EQ(ravex.chamadas("Authenticate"), 1);
}

TEST_F(Painel, GuardRefusalReachesNoPeerAndWritesNoLogRow)
{
    const struct {
        const char* layout;
        int status;
        Botao botao;
        const char* linha;
    } casos[] = {
        {"X", 0, kEnvia, "Atenção, API para comunicação com sistema de monitoramento não parametrizada. "
                         "Verifique nos Parâmetros Comerciais, aba Sistema Monitoramento"},
        {"P", 2, kEnvia, "Viagem em Liberação, utilize a opção Resolve"},
        {"P", -1, kResolve, "Atenção, viagem não enviada, utilize o botão Envia"},
        {"P", 1, kCancela, "Atenção viagem não liberada!"},
        {"T", 2, kEnvia, "Atenção Viagem Enviada!"},
        {"T", 3, kCancela, "Atenção, Viagem Cancelada"},
        {"Z", 0, kResolve, "Atenção, viagem não enviada, utilize o botão Envia"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.layout) + " " + c.botao.nome + " " + std::to_string(c.status));
        servico(c.layout, c.status);
        host->exec(u("UPDATE VORKA_VEN.PARAMETROS SET ID_API_RAVEX = ?1"),
                   {QString::fromLatin1(c.layout) == QLatin1String("X") ? QVariant() : QVariant(1)});
        Janela& j = abrePainel();
        pressiona(j, c.botao, *ui);
        EXPECT_EQ(vermelhas(), QStringList{u(c.linha)});
        EXPECT_FALSE(textos().contains(u("Executando Autenticação")));
        EXPECT_TRUE(ravex.recebidos().empty());
        EXPECT_TRUE(logs().empty());
    }
}

TEST_F(Painel, EveryPressStartsCleanSoAFailedTokenDoesNotBlockTheNextResolve)
{
    servico("X", 0);
    Janela& j = abrePainel();
    ravex.roteiro("Authenticate", {fakes::RavexFake::status(401, R"({"error":"invalid_grant"})")});
    j.btnCorrige->click();
    EXPECT_EQ(vermelhas(), QStringList{u(R"(Erro ao executar {"error":"invalid_grant"})")});
    EXPECT_TRUE(j.vErro);
    auto rows = logs();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].identificador, u("Atualização Token Falha INCLUSÃO"));
    EXPECT_EQ(rows[0].situacao, u("Integração Pendente (Falha)"));

    // The next "Resolve" in the same window authenticates again, gets its
    // token and, for Ravex, calls nothing else.
    const std::size_t antes = linhas().size();
    j.btnCorrige->click();
    EXPECT_FALSE(j.vErro);
    EXPECT_TRUE(vermelhas(antes).isEmpty()) << vermelhas(antes).join(u'\n').toStdString();
    EXPECT_EQ(textos().mid(static_cast<int>(antes)), QStringList{u("Executando Autenticação")});
    EXPECT_EQ(ravex.chamadas("Authenticate"), 2);
    EXPECT_EQ(ravex.recebidos().size(), 2u);
    rows = logs();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].identificador, u("Atualização Token INCLUSÃO"));
    EXPECT_EQ(rows[1].situacao, u("Integração Concluida"));
    EXPECT_EQ(rows[1].chave, QStringLiteral("700"));
}

TEST_F(Painel, LayoutOfNoServiceGetsTheGuardAndTheAuthenticationOnly)
{
    // The window keeps API 0 for such a company; registered here, its
    // authentication passes, so whatever came after it would run.
    host::registraApiRavex(host->handle(), 0, ravex.url(), QString::fromStdString(ravex.usuario),
                           QString::fromStdString(ravex.senha));
    servico("Z", 1);
    for (const Botao& b : {kEnvia, kResolve, kCancela}) {
        SCOPED_TRACE(b.nome);
        Janela& j = abrePainel();
        ASSERT_EQ(j.vIdApi, 0);
        pressiona(j, b, *ui);
        EXPECT_TRUE(j.Q_ValidaStatusRomaneio.active());
        EXPECT_EQ(textos(), QStringList{u("Executando Autenticação")});
        EXPECT_FALSE(j.vErro);
        EXPECT_TRUE(ravex.recebidos().empty());
        EXPECT_TRUE(logs().empty());
    }
}

TEST_F(Painel, SilentAbortLeavesAnEmptyRedLineInEnviaAndOperationAbortedInTheOthers)
{
    // The authentication's registry row without its user: red line, then the
    // silent abort before any call.
    servico("X", 1);
    host->exec(u("UPDATE VORKA_MAT.INTEGRACAO_API SET USUARIO = NULL"));
    const struct {
        Botao botao;
        const char* texto;
        QColor cor;
    } casos[] = {
        {kEnvia, "", Janela::corVermelha()},
        {kResolve, "Operation aborted", Janela::corPreta()},
        {kCancela, "Operation aborted", Janela::corPreta()},
        {kCancelaRota, "Operation aborted", Janela::corPreta()},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.botao.nome);
        host->exec(u("DELETE FROM VORKA_MAT.INTEGRACAO_LOG"));
        Janela& j = abrePainel();
        pressiona(j, c.botao, *ui);
        const auto l = linhas();
        ASSERT_GE(l.size(), 2u);
        EXPECT_EQ(l[l.size() - 2].texto, u("Atenção, recurso login não parametrizado no Console de Integração"));
        EXPECT_EQ(l.back().texto, u(c.texto));
        EXPECT_EQ(l.back().cor, c.cor);
        EXPECT_EQ(l.back().negrito, c.cor != Janela::corPreta());
        EXPECT_TRUE(ravex.recebidos().empty());
        const auto rows = logs();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].recurso, QStringLiteral("Authenticate"));
        EXPECT_EQ(rows[0].identificador, u("Autenticação Pendente INCLUSÃO"));
        EXPECT_EQ(rows[0].retorno, u(c.texto));
        EXPECT_EQ(rows[0].chave, QStringLiteral("700"));
        EXPECT_EQ(rows[0].situacao, u("Integração Pendente (Falha)"));
    }
}

TEST_F(Painel, EnviaFailureIsWordedByTheLastAnswersStatusAndLogged)
{
    // The token request is answered with an error status, and writing its
    // failure row fails too: that database error ends the press, right after
    // the service's answer.
    servico("X", 0);
    host->exec(u("CREATE TRIGGER VORKA_MAT.FALHA_LOG_TOKEN BEFORE INSERT ON INTEGRACAO_LOG "
                 "WHEN NEW.IDENTIFICADOR LIKE '%Token Falha%' BEGIN SELECT RAISE(ABORT, 'disco cheio'); END"));
    const struct {
        int status;
        const char* texto; // the red line and the row's answer; null: the error's own message
        const char* situacao;
    } casos[] = {
        {404, "Falha de Comunicação, verifique a URL no Cadastro de API", "Integração Pendente (Cliente)"},
        {400, "Falha de Comunicação, verifique a URL no Cadastro de API", "Integração Pendente (Cliente)"},
        {403, "Falha de Comunicação, verifique as regras de Acesso a Internet", "Integração Pendente (Cliente)"},
        {401, "Acesso não Autorizado, verifique as Credenciais no Cadastro de API", "Integração Pendente (Cliente)"},
        {503, nullptr, "Integração Pendente (Servidor)"},
        // A failure is never logged as a call that succeeded.
        {200, nullptr, "Integração Pendente (Falha)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.status);
        host->exec(u("DELETE FROM VORKA_MAT.INTEGRACAO_LOG"));
        const int antes = ravex.chamadas("Authenticate");
        ravex.roteiro("Authenticate", {fakes::RavexFake::status(c.status, R"({"error":"recusado"})")});
        Janela& j = abrePainel();
        j.btn_Envia->click();
        EXPECT_EQ(ravex.chamadas("Authenticate") - antes, 1);
        const auto l = linhas();
        ASSERT_FALSE(l.empty());
        if (c.texto)
            EXPECT_EQ(l.back().texto, u(c.texto));
        else
            EXPECT_TRUE(l.back().texto.contains(QStringLiteral("disco cheio"))) << l.back().texto.toStdString();
        EXPECT_EQ(l.back().cor, Janela::corVermelha());
        const auto rows = logs();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].recurso, QStringLiteral("Authenticate"));
        EXPECT_EQ(rows[0].identificador, u("Validação Token Pendente INCLUSÃO"));
        EXPECT_EQ(rows[0].retorno, l.back().texto);
        EXPECT_EQ(rows[0].situacao, u(c.situacao));
    }

    // "Resolve" reports the error's own message, in black, whatever the status.
    host->exec(u("DELETE FROM VORKA_MAT.INTEGRACAO_LOG"));
    ravex.roteiro("Authenticate", {fakes::RavexFake::status(404, R"({"error":"recusado"})")});
    abrePainel().btnCorrige->click();
    const auto l = linhas();
    ASSERT_FALSE(l.empty());
    EXPECT_TRUE(l.back().texto.contains(QStringLiteral("disco cheio"))) << l.back().texto.toStdString();
    EXPECT_EQ(l.back().cor, Janela::corPreta());
    const auto rows = logs();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].recurso, QStringLiteral("Authenticate"));
    EXPECT_EQ(rows[0].retorno, l.back().texto);
}

TEST_F(Painel, AClickDuringAPressIsDroppedNotRunAfterIt)
{
    servico("X", 0);
    Janela& j = abrePainel();
    // The first line the press writes lets timers run: the user clicks
    // "Resolve" again right then.
    QTimer::singleShot(0, &j, [&j] { QTest::mouseClick(j.btnCorrige, Qt::LeftButton); });
    j.btnCorrige->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(textos(), QStringList{u("Executando Autenticação")});
    EXPECT_EQ(ravex.chamadas("Authenticate"), 1);
}

} // namespace
