// The demo's Trafegus shipment (502 of company 2) on a freshly generated demo
// database, with the loopback Trafegus pointed at as the demo's peer does:
// sent, made effective by "Resolve" and cancelled from the panel.
#include "fakes/trafegus/trafegus_fake.h"
#include "host/demo_data.h"
#include "host/demo_romaneio_trafegus.h"
#include "host_bridge/configuracao.h"
#include "host_support/host_fixture.h"
#include "monitoring/tf_integracao_monitoramento_viagens.h"
#include "platform/http/json.h"
#include "platform/ui/ui.h"
#include "support/utf8.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace rot;

namespace {

class TrafegusDemo : public rot::test::LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        host::OpcoesDemo opcoes;
        opcoes.pastaExportacao = dir.path();
        host::geraDadosDemo(host->handle(), opcoes);
        fakes::apontaDemo(host->handle(), trafegus);
        setArquivoConfiguracao(dir.filePath(QStringLiteral("roteirizacao.ini")));
        QSettings(arquivoConfiguracao(), QSettings::IniFormat)
            .setValue(QStringLiteral("Trafegus/X-App-Trafegus"), QString::fromStdString(trafegus.chaveApp));
    }
    void TearDown() override
    {
        setArquivoConfiguracao(QString());
        LibraryTest::TearDown();
    }
    int status() const
    {
        return host->valor(u("SELECT NVL(STATUS_MONITORAMENTO, 0) FROM VORKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = ?1"),
                           {host::kRomaneioTrafegusDemo})
            .toInt();
    }

    QTemporaryDir dir;
    fakes::TrafegusFake trafegus;
};

TEST_F(TrafegusDemo, Shipment502IsSentResolvedAndCancelled)
{
    trafegus.roteiro("AtualizarViagem", {fakes::TrafegusFake::recusa()});
    TF_IntegracaoMonitoramentoViagens janela;
    janela.vCodigoEmpresa = host::kEmpresaTrafegusDemo;
    janela.vSequencialRomaneio = host::kRomaneioTrafegusDemo;
    janela.FormShow();
    EXPECT_EQ(janela.windowTitle(), u("Integração Monioramento de Viagem - Trafegus"));
    EXPECT_EQ(janela.vIdApi, host::kApiTrafegusDemo);

    // Sent: the driver and the helper registered, the trip inserted; Trafegus
    // takes it in without making it effective yet.
    janela.btn_EnviaClick();
    EXPECT_EQ(status(), 1) << qPrintable(janela.memoRetorno->toPlainText());
    EXPECT_EQ(trafegus.chamadas("EnviarMotorista"), 1);
    EXPECT_EQ(trafegus.chamadas("EnviarAjudante"), 1);
    EXPECT_EQ(trafegus.chamadas("EnviarVeiculo"), 0);
    EXPECT_EQ(trafegus.chamadas("EnviarTransportador"), 0);
    ASSERT_EQ(trafegus.aceitos("InserirViagem").size(), 1u);
    const http::json::Valor corpo = http::json::Valor::ler(QByteArray::fromStdString(trafegus.aceitos("InserirViagem")[0]));
    const http::json::Valor& viagem = corpo.membro(u"viagem")->itens().at(0);
    // One delivery crosses the state line; three invoices make the load's value.
    EXPECT_EQ(viagem.membro(u"viag_ttra_codigo")->comoTexto(), u("2"));
    EXPECT_EQ(viagem.membro(u"viag_valor_carga")->comoTexto(), u("4718.05"));
    EXPECT_EQ(viagem.membro(u"locais")->itens().size(), 3u);

    janela.btnCorrigeClick();
    EXPECT_EQ(status(), 2);

    ui->respostas.push_back(ui::Yes);
    janela.btnCancelaClick();
    EXPECT_EQ(status(), 3);
    EXPECT_TRUE(janela.memoRetorno->toPlainText().contains(u("Viagem Cancelada com sucesso!")));
}

} // namespace
