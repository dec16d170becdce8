// The initial loads tab: the products of the ticked (family, group) pairs, the
// vehicles and the customers of the period written through the planners'
// writers, the refusals, and the tick buttons on the rows the grid shows.
#include "host_bridge/biblioteca.h"
#include "host_bridge/data_module.h"
#include "host_bridge/tf_erro.h"
#include "platform/core/errors.h"
#include "platform/ui/grid.h"
#include "routing/carga_inicial/carga_inicial.h"
#include "routing/tf_integracao_pedidos_roteirizacao.h"
#include "routing/window/pedidos_fixture.h"
#include "support/utf8.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

using namespace rot;
using rot::test::NovoPedido;

namespace {

// Fixture for the initial loads tab: SetUp seeds the records and points the export folder
// parameter at a temporary path, abre builds the window, and the helpers tick query rows and read
// back what a load left in the export folder and in VORKA.CLAUSULA_IN. The tests click the
// window's own buttons and judge a load by its files, key lists and scripted messages.
class CargaInicial : public rot::test::LibraryTest {
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        rot::test::semeiaCadastros(*host);
        host->sessao().relogioFixo = QDateTime(QDate(2026, 3, 31), QTime(15, 40));
        host->sessao().empresa = 1;
        diretorio = QDir(temporario.path()).filePath(QStringLiteral("exportacao"));
        host->exec(QStringLiteral("UPDATE VORKA_VEN.PARAMETROS SET CAMINHO_GRAVACAO_ARQUIVO_EXP = ?1"), {diretorio});
        // The UPDATE ties each seeded product to the material numbered 1000 below it, so 1001
        // falls in the pair (1, 10) and 1004 in (2, 20). Product 1005 is inserted after it and
        // shares material 1 with 1001, so ticking (1, 10) reaches both and the situation has to
        // tell them apart. Group 30 and vehicle 3 are the inactive rows, and vehicle 2 has neither
        // model nor denomination.
        host->exec(QStringLiteral(
            "INSERT INTO VORKA_MAT.FAMILIA (CODIGO_FAMILIA, DESCRICAO) VALUES (1, 'Mercearia'), (2, 'Bebidas');"
            "INSERT INTO VORKA_MAT.GRUPO (CODIGO_FAMILIA, CODIGO_GRUPO, DESCRICAO, ATIVO) VALUES "
            "(1, 10, 'Grãos', 1), (1, 20, 'Massas', 1), (2, 10, 'Sucos', 1), (2, 20, 'Águas', 1), (2, 30, 'Antigo', 0);"
            "INSERT INTO VORKA_MAT.MATERIAL (CODIGO_MATERIAL, CODIGO_FAMILIA, CODIGO_GRUPO) VALUES "
            "(1, 1, 10), (2, 1, 20), (3, 2, 10), (4, 2, 20);"
            "UPDATE VORKA_VEN.PRODUTO SET CODIGO_MATERIAL = CODIGO_PRODUTO - 1000, SEQUENCIAL_LINHA = 1, "
            "QUANTIDADE_CAIXA = 12, PESO_BRUTO = 1.5;"
            "INSERT INTO VORKA_VEN.PRODUTO (CODIGO_PRODUTO, DESCRICAO, CODIGO_MATERIAL, SITUACAO) VALUES "
            "(1005, 'Inativo', 1, 1);"
            "INSERT INTO VORKA_FRO.MODELO (CODIGO_MODELO, DESCRICAO) VALUES (1, 'Accelo');"
            "INSERT INTO VORKA_FRO.DENOMINACAO (CODIGO_DENOMINACAO, DESCRICAO) VALUES (1, 'Baú');"
            "INSERT INTO VORKA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, UF_PLACA, ATIVO_INATIVO, "
            "CAPACIDADE_CARGA, CAPACIDADE_M3, CODIGO_MODELO, CODIGO_DENOMINACAO) VALUES "
            "(1, 'AAA 1111', 'MG', 'A', 4000, 22, 1, 1), (2, 'BBB 2222', 'SP', 'A', 1500, 12, NULL, NULL), "
            "(3, 'CCC 3333', 'MG', 'I', 9000, 40, 1, 1), (4, 'DDD 4444', 'MG', 'A', 6500, 30, 1, 1);"));
    }
    void TearDown() override
    {
        // The window goes while the host is still up; left to the fixture's destructor, it would
        // outlive the base TearDown.
        janela.reset();
        LibraryTest::TearDown();
    }

    // The layout is stored before the window is built, so that the window finds it whenever it
    // reads the parameter. A second call destroys the previous window, and references taken from
    // the earlier call dangle.
    TF_IntegracaoPedidosRoteirizacao& abre(int layout = 3)
    {
        host->exec(QStringLiteral("UPDATE VORKA_VEN.PARAMETROS SET LAYOUT_EXPORTACAO_DADOS = ?1"), {layout});
        janela = std::make_unique<TF_IntegracaoPedidosRoteirizacao>();
        janela->FormShow();
        return *janela;
    }
    // Selects the outer page first, then the inner one. Tests that read the product or vehicle
    // list go through here before touching its query.
    void abreAba(QWidget* aba)
    {
        janela->pgPrincipal->setCurrentWidget(janela->tbCargaInicial);
        janela->pgCargaInicial->setCurrentWidget(aba);
    }
    // Ticks by writing SELECIONADO straight into the query, without the grid. With campo2 given,
    // both values must match on the same row; without it the first field decides alone. Existing
    // ticks stay, and no match changes nothing.
    static void marca(db::Query& lista, const QString& campo, const QVariant& valor, const QString& campo2 = {},
                      const QVariant& valor2 = {})
    {
        for (int r = 0; r < lista.rowCount(); ++r)
            if (lista.value(r, campo) == valor && (campo2.isEmpty() || lista.value(r, campo2) == valor2))
                lista.setValue(r, QStringLiteral("SELECIONADO"), 1);
    }
    // A folder that does not exist lists as empty, so this also serves when no load has written
    // anything.
    QStringList arquivos() const { return QDir(diretorio).entryList(QDir::Files, QDir::Name); }
    // Rows of the first file, by name, whose name starts with the prefix; an empty list when there
    // is none. Since only one file is read, a test that exports twice must clear the folder in
    // between. Skipping empty parts keeps the final line break from counting as a row.
    QStringList linhas(const QString& prefixo) const
    {
        for (const QString& nome : arquivos())
            if (nome.startsWith(prefixo)) {
                QFile f(QDir(diretorio).filePath(nome));
                f.open(QIODevice::ReadOnly);
                return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
            }
        return {};
    }
    // The values stored under one key, joined by commas. NUMERO 1 with CARACTER 10 reads "1/10";
    // with a null CARACTER the concatenation is null and COALESCE leaves just "1". The order is
    // that of text, so 10 would come before 2.
    QString chaves(int chave) const
    {
        return host->valor(QStringLiteral("SELECT GROUP_CONCAT(V, ',') FROM (SELECT NUMERO || COALESCE('/' || CARACTER, '') "
                                          "AS V FROM VORKA.CLAUSULA_IN WHERE CHAVE = ?1 ORDER BY 1)"),
                           {chave})
            .toString();
    }

    QTemporaryDir temporario;
    // Only a path below the temporary folder; the fixture never creates it.
    QString diretorio;
    std::unique_ptr<TF_IntegracaoPedidosRoteirizacao> janela;
};

TEST_F(CargaInicial, ProductsAreThoseOfTheTickedFamilyAndGroupPairs)
{
    const std::pair<int, const char*> casos[] = {{3, "REMESSA_PRODUTO"}, {5, "REMESSA_PRODUTO"}};
    for (const auto& [layout, prefixo] : casos) {
        SCOPED_TRACE(layout);
        // Drops the previous layout's file, which has the same prefix and could be read in place
        // of the new one.
        QDir(diretorio).removeRecursively();
        TF_IntegracaoPedidosRoteirizacao& j = abre(layout);
        abreAba(j.tbProdutos);
        ASSERT_EQ(j.qryProdutos.rowCount(), 4) << "active groups only";
        // Bebidas would come first if the list were sorted by family name.
        EXPECT_EQ(j.qryProdutos.value(0, QStringLiteral("FAMILIA")).toString(), QStringLiteral("Mercearia"));
        EXPECT_EQ(j.qryProdutos.value(1, QStringLiteral("GRUPO")).toString(), QStringLiteral("Massas"));
        // The two pairs cross on purpose: families 1 and 2 with groups 10 and 20 tested separately
        // would accept products 1001 to 1004, while the pairs leave just 1001 and 1004.
        marca(j.qryProdutos, QStringLiteral("CODIGO_FAMILIA"), 1, QStringLiteral("CODIGO_GRUPO"), 10);
        marca(j.qryProdutos, QStringLiteral("CODIGO_FAMILIA"), 2, QStringLiteral("CODIGO_GRUPO"), 20);
        ui->respostas = {ui::Yes};

        j.btnCargaProdutos->click();
        // Key 3 holds the family and group together, key 4 the groups alone.
        EXPECT_EQ(chaves(3), QStringLiteral("1/10,2/20"));
        EXPECT_EQ(chaves(4), QStringLiteral("10,20"));
        const QStringList l = linhas(QString::fromLatin1(prefixo));
        ASSERT_EQ(l.size(), 2) << "not family 1 with group 20, nor the inactive product";
        EXPECT_TRUE(l[0].startsWith(QStringLiteral("1004"))) << qPrintable(l[0]); // "Sem peso", by description
        EXPECT_TRUE(l[1].startsWith(QStringLiteral("1001"))) << qPrintable(l[1]); // "Unidade"
        EXPECT_EQ(ui->mensagens.first().titulo, j.windowTitle());
        EXPECT_EQ(ui->mensagens.first().texto, s("Deseja gerar a carga inicial dos produtos selecionados?"));
        EXPECT_EQ(ui->textos().last(), s("Arquivo gerado com sucesso!"));
        // The next round looks at the first message, which must be its own question.
        ui->mensagens.clear();
    }
}

TEST_F(CargaInicial, LoadsWithoutATickOrAnsweredNoWriteNothing)
{
    TF_IntegracaoPedidosRoteirizacao& j = abre();
    abreAba(j.tbProdutos);
    abreAba(j.tbVeiculos);

    // One refusal for each button. Two messages in total mean that a No ends the load at the
    // question, before the missing ticks are noticed.
    ui->respostas = {ui::No, ui::No};
    j.btnCargaProdutos->click();
    j.btnCargaVeiculos->click();
    EXPECT_EQ(ui->mensagens.size(), 2);

    ui->respostas = {ui::Yes};
    j.btnCargaProdutos->click();
    EXPECT_EQ(ui->textos().last(),
              s("OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos um registro. Por favor verifique."));
    // isVisibleTo asks whether the panel would show if the window did, so the check means
    // something even when the window is not on the screen.
    EXPECT_FALSE(j.pnlProgressBar->isVisibleTo(&j));
    ui->respostas = {ui::Yes};
    j.btnCargaVeiculos->click();
    EXPECT_EQ(ui->textos().last(),
              s("OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos um veículo. Por favor verifique."));
    EXPECT_TRUE(arquivos().isEmpty());
    EXPECT_TRUE(ui->dialogosExecutados.isEmpty()) << "the refusals end silently";
}

TEST_F(CargaInicial, TickedActiveVehiclesGoToThePathfindFileAndRavexRefuses)
{
    TF_IntegracaoPedidosRoteirizacao& j = abre(5);
    abreAba(j.tbVeiculos);
    ASSERT_EQ(j.qryVeiculos.rowCount(), 3) << "active vehicles only";
    EXPECT_EQ(j.qryVeiculos.value(0, QStringLiteral("MODELO")).toString(), QStringLiteral("Accelo"));
    EXPECT_EQ(j.qryVeiculos.value(0, QStringLiteral("DENOMINACAO")).toString(), s("Baú"));
    // Vehicle 2 has no model and must still be listed, with the field null.
    EXPECT_TRUE(j.qryVeiculos.value(1, QStringLiteral("MODELO")).isNull());
    // Ticked in the order 4, 2, while the file is expected with 2 first: the rows do not follow
    // the order of ticking. The plates lose their space, "BBB 2222" becoming "BBB2222".
    marca(j.qryVeiculos, QStringLiteral("CODIGO"), 4);
    marca(j.qryVeiculos, QStringLiteral("CODIGO"), 2);
    ui->respostas = {ui::Yes};
    j.btnCargaVeiculos->click();
    EXPECT_EQ(chaves(2), QStringLiteral("2,4"));
    const QStringList l = linhas(QStringLiteral("REMESSA_VEICULO"));
    ASSERT_EQ(l.size(), 2);
    EXPECT_TRUE(l[0].startsWith(QStringLiteral("BBB2222"))) << qPrintable(l[0]);
    EXPECT_TRUE(l[1].startsWith(QStringLiteral("DDD4444"))) << qPrintable(l[1]);
    EXPECT_EQ(ui->textos().last(), s("Arquivo gerado com sucesso!"));

    // This replaces the window, so j must not be used from here on.
    TF_IntegracaoPedidosRoteirizacao& ravex = abre(4);
    abreAba(ravex.tbVeiculos);
    marca(ravex.qryVeiculos, QStringLiteral("CODIGO"), 1);
    // Clears the messages of the first load, so that the final check sees only what this click
    // asks.
    ui->mensagens.clear();
    ravex.btnCargaVeiculos->click();
    ASSERT_EQ(ui->dialogosExecutados.size(), 1) << "the refusal goes to the error dialog";
    EXPECT_EQ(F_Erro->Memo1->toPlainText(), s("Operação ainda não disponível nesta versão."));
    EXPECT_TRUE(ui->mensagens.isEmpty()) << "no question before the refusal";
}

TEST_F(CargaInicial, CustomersLoadTakesThePeriodOfTheEditsAndEveryDeliveryPlace)
{
    using rot::test::inserePedido;
    // Order 10 is the one expected to count for March. Order 13 falls in the last minute of the
    // period, so its customer 3 is left out by the state EX set below and not by the date.
    inserePedido(*host, NovoPedido(10));                                                  // customer 1, 10/03
    inserePedido(*host, NovoPedido(11, {{QStringLiteral("CODIGO_CLIENTE"), 2},
                                        {QStringLiteral("DATA_EMISSAO"), QStringLiteral("2025-12-01 08:00:00")}}));
    inserePedido(*host, NovoPedido(12, {{QStringLiteral("CODIGO_CLIENTE"), 3}, {QStringLiteral("SITUACAO"), QStringLiteral("C")}}));
    inserePedido(*host, NovoPedido(13, {{QStringLiteral("CODIGO_CLIENTE"), 3},
                                        {QStringLiteral("DATA_EMISSAO"), QStringLiteral("2026-03-31 23:59:00")}}));
    // Customer 1 gains a second delivery place, which should give it a second row in the file.
    host->exec(QStringLiteral("UPDATE VORKA_FIN.CLIENTE SET UF = 'EX' WHERE CODIGO_CLIENTE = 3;"
                              "INSERT INTO VORKA_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, ENDERECO, "
                              "NUMERO, BAIRRO, CIDADE, UF, CEP) VALUES (901, 1, 'Rua do Porto', '7', 'Cais', 'Recife', "
                              "'PE', '50030-230')"));
    TF_IntegracaoPedidosRoteirizacao& j = abre();
    // The list was never opened; the edits say March 2026.
    j.cxDtInicialCargaDados->setDate(QDate(2026, 3, 1));
    j.cxDtFinalCargaDados->setDate(QDate(2026, 3, 31));

    j.SpeedButton2->click();
    const QStringList l = linhas(QStringLiteral("REMESSA_CLIENTE"));
    ASSERT_EQ(l.size(), 2) << "customer 1 at each of its delivery places; 2 is out of the period, 3 abroad";
    for (const QString& linha : l)
        EXPECT_TRUE(linha.startsWith(QStringLiteral("101 "))) << qPrintable(linha);
    const QString texto = l.join(QLatin1Char('\n'));
    EXPECT_TRUE(texto.contains(s("Avenida Deposito "))) << qPrintable(texto);
    // Street and number are written with nothing between them, and the postal code loses its
    // hyphen.
    EXPECT_TRUE(texto.contains(s("Rua do Porto7 "))) << qPrintable(texto);
    EXPECT_TRUE(texto.contains(s("50030230"))) << qPrintable(texto);
    EXPECT_TRUE(j.Q_CargaIinicialCliente.active());
    EXPECT_EQ(j.Q_CargaIinicialCliente.rowCount(), 2);
    EXPECT_FALSE(j.pnlProgressBar->isVisibleTo(&j));

    // The earlier start takes in order 11, issued on that very day: two rows for customer 1 and
    // one for customer 2 make three, with customer 3 still out.
    j.cxDtInicialCargaDados->setDate(QDate(2025, 12, 1));
    QDir(diretorio).removeRecursively();
    j.SpeedButton2->click();
    EXPECT_EQ(linhas(QStringLiteral("REMESSA_CLIENTE")).size(), 3);
}

TEST_F(CargaInicial, TickButtonsWorkOnTheRowsTheGridShows)
{
    TF_IntegracaoPedidosRoteirizacao& j = abre();
    abreAba(j.tbVeiculos);
    ui::Grid* grade = j.cxGridCargaVeiculo;
    // Reads the query and not the grid, so ticks on rows hidden by a filter are counted too.
    auto ticados = [&j] {
        QStringList t;
        for (int r = 0; r < j.qryVeiculos.rowCount(); ++r)
            if (j.qryVeiculos.value(r, QStringLiteral("SELECIONADO")).toInt() == 1)
                t << j.qryVeiculos.value(r, QStringLiteral("CODIGO")).toString();
        return t.join(QLatin1Char(','));
    };
    // The rows are vehicles 1, 2 and 4. With 1 ticked, inverting gives 2 and 4.
    j.qryVeiculos.setValue(0, QStringLiteral("SELECIONADO"), 1);
    j.btnInverterSelecaoVeiculos->click();
    EXPECT_EQ(ticados(), QStringLiteral("2,4"));
    j.btnInverterSelecaoVeiculos->click();
    EXPECT_EQ(ticados(), QStringLiteral("1")) << "inverting twice restores the ticks";

    // The filter leaves vehicles 1 and 4 on show. Inverting then unticks 1 and ticks 4; had the
    // filter been ignored, 2 would be ticked as well.
    grade->setColumnFilter(grade->columnIndex(QStringLiteral("UF_PLACA")), {QStringLiteral("MG")});
    j.btnInverterSelecaoVeiculos->click();
    EXPECT_EQ(ticados(), QStringLiteral("4")) << "the filtered-out vehicle 2 is untouched";
    j.btnSelecionarTodosVeiculos->click();
    EXPECT_EQ(ticados(), QStringLiteral("1,4"));
    // Without the filter, unticking reaches the whole list again.
    grade->clearFilters();
    j.btnDesmarcarTodosVeiculos->click();
    EXPECT_EQ(ticados(), QString());
    EXPECT_FALSE(j.pnlProgressBar->isVisibleTo(&j));
    EXPECT_TRUE(ui->mensagens.isEmpty());

    // With the query closed the button has no rows to work on, and must neither leave the progress
    // panel showing nor raise a message.
    j.qryVeiculos.close();
    j.btnSelecionarTodosVeiculos->click();
    EXPECT_FALSE(j.pnlProgressBar->isVisibleTo(&j));
    EXPECT_TRUE(ui->mensagens.isEmpty()) << "an empty grid only shows and hides the panel";
}

} // namespace
