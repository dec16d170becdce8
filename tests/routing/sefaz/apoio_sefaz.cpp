/*
 * Prepares company 1 and the routing window for the tests of the registry check. SetUp seeds the
 * data and fixes the clock; a test then calls parametrosNFe, which writes the parameters row and
 * gives the fake manager matching credentials. abreJanela has to run before marca or marcado,
 * since both read the window's pending list. TearDown puts the process-wide NF-e settings back.
 */
#include "routing/sefaz/apoio_sefaz.h"

#include "platform/nfekit/kit_nfe.h"
#include "platform/ui/grid.h"
#include "routing/sefaz/consulta_cadastro.h"
#include "routing/window/pedidos_fixture.h"

#include <QDateEdit>

namespace rot::test {

void SefazTest::SetUp()
{
    LibraryTest::SetUp();
    semeiaCadastros(*host);
    host->sessao().relogioFixo = QDateTime(QDate(2026, 3, 31), QTime(15, 40));
    host->sessao().empresa = 1;
    host->exec(QStringLiteral("UPDATE VORKA_FIS.EMPRESA SET CNPJ = ?1, UF = 'MG' WHERE CODIGO_EMPRESA = 1"),
               {kCnpjEmpresa});
}

void SefazTest::TearDown()
{
    janela.reset();
    setTempoLimiteGerenciadorMs(0);
    setPastaConfiguracaoNFe(QString());
    nfekit::setFabricaKitNFe({});
    LibraryTest::TearDown();
}

void SefazTest::parametrosNFe(const QString& mensageiro, int porta, const QString& grupo)
{
    // Deleting first lets a test call this again with other values. A porta of 0 stands for the
    // fake manager's own port.
    host->exec(QStringLiteral("DELETE FROM VORKA_NFE.PARAMETROS"));
    host->exec(QStringLiteral("INSERT INTO VORKA_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, "
                              "EDOC_USUARIO, EDOC_SENHA, MENSAGEIRO, CAMINHO_CERTIFICADO, SENHA_CERTIFICADO) "
                              "VALUES (1, '127.0.0.1', ?1, ?2, ?3, ?4, ?5, '/certificados/empresa1.pfx', "
                              "'senha-do-certificado')"),
               {QString::number(porta > 0 ? porta : gerenciador.porta()), grupo, kUsuarioNFe, kSenhaNFe, mensageiro});
    // Outside mode "M" the fake is left without a user, matching a request that carries no
    // credentials.
    gerenciador.usuario = mensageiro == QLatin1String("M") ? kUsuarioNFe.toStdString() : std::string();
    gerenciador.senha = kSenhaNFe.toStdString();
}

TF_IntegracaoPedidosRoteirizacao& SefazTest::abreJanela()
{
    janela = std::make_unique<TF_IntegracaoPedidosRoteirizacao>();
    janela->FormShow();
    janela->edtDataInicial->setDate(QDate(2026, 3, 1));
    janela->edtDataFinal->setDate(QDate(2026, 3, 31));
    janela->B_LocalizarClick();
    return *janela;
}

namespace {
int linhaDoPedido(const db::Query& q, int pedido)
{
    for (int r = 0; r < q.rowCount(); ++r)
        if (q.value(r, QStringLiteral("SEQUENCIAL_PEDIDO")).toInt() == pedido)
            return r;
    // With -1, marca fails the test and marcado answers false.
    return -1;
}
} // namespace

void SefazTest::marca(int pedido, bool valor)
{
    const int linha = linhaDoPedido(janela->Q_Pedidos, pedido);
    ASSERT_GE(linha, 0) << "pedido " << pedido << " fora da lista";
    janela->cxGridPendentes->setTicked(linha, valor);
}

bool SefazTest::marcado(int pedido) const
{
    const int linha = linhaDoPedido(janela->Q_Pedidos, pedido);
    return linha >= 0 && janela->Q_Pedidos.value(linha, QStringLiteral("SELECIONADO")).toInt() == 1;
}

} // namespace rot::test
