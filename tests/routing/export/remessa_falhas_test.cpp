// The export's behaviour where it used to go wrong: codes wider than their
// fields, money rounding, links and names already in the export folder, text
// in decomposed form and control characters, a recording that fails after the
// files were written, and workbooks under a decimal-comma locale.
#include "fixture_remessa.h"
#include "leitor_xlsx.h"
#include "support/locale_virgula.h"

#include "host_bridge/data_module.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace rot;
using rot::test::RemessaTest;

namespace {

// The export of 14/12/2026 19:05:12: the generic and Visilog names are
// "PED14122026_190512.txt" and so on, the same for every export of that second.
class RemessaNoSegundo : public RemessaTest {
protected:
    void SetUp() override
    {
        RemessaTest::SetUp();
        host->sessao().relogioFixo = QDateTime(QDate(2026, 12, 14), QTime(19, 5, 12));
        QDir().mkpath(diretorio);
        fora = QDir(temporario->path()).filePath(QStringLiteral("fora"));
        QDir().mkpath(fora);
    }
    QString noDiretorio(const char* nome) const { return QDir(diretorio).filePath(QString::fromLatin1(nome)); }
    QString fora; // a folder outside the export folder
};

struct CasoCodigo {
    int layout;
    const char* arquivoPedidos; // pattern of the orders file
    const char* linhaPedido;    // what the order's line holds
    const char* arquivoClientes;
    const char* linhaCliente;
};

class CodigoLongo : public RemessaTest, public ::testing::WithParamInterface<CasoCodigo> {};

// A customer code of 16 digits keeps its first 15 in the fixed-width files;
// the export goes on and records its orders.
TEST_P(CodigoLongo, IsCutToItsFieldAndTheOrdersAreRecorded)
{
    const CasoCodigo& caso = GetParam();
    host->exec(QStringLiteral("UPDATE VORKA_FIN.CLIENTE SET CODIGO_CLIENTE = 1234567890123456 WHERE CODIGO_CLIENTE = 101"));
    host->exec(QStringLiteral("UPDATE VORKA_VEN.PEDIDO SET CODIGO_CLIENTE = 1234567890123456 WHERE CODIGO_CLIENTE = 101"));
    parametros(caso.layout, diretorio);
    QDir().mkpath(diretorio);
    servidorNoDia();
    db::Query lista(dataBase());
    abreLista(lista, false);
    ContextoRemessa c = contexto(lista);

    geraRemessaPendentes(c);

    const QByteArray pedidos = conteudo(arquivoUnico(QString::fromLatin1(caso.arquivoPedidos)));
    const QByteArray clientes = conteudo(arquivoUnico(QString::fromLatin1(caso.arquivoClientes)));
    EXPECT_TRUE(pedidos.contains(caso.linhaPedido)) << pedidos.constData();
    EXPECT_TRUE(clientes.contains(caso.linhaCliente)) << clientes.constData();
    EXPECT_FALSE(pedidos.contains("1234567890123456"));
    EXPECT_EQ(pedidosEnviados(*host), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, CodigoLongo,
    ::testing::Values(CasoCodigo{LayoutGenerico, "PED\\d{8}(_\\d{6})?\\.txt", "123456789012345           5001",
                                 "CLI\\d{8}(_\\d{6})?\\.txt", "123456789012345Padaria S\xE3o Jo\xE3o Ltda"},
                      CasoCodigo{LayoutPathfind, "REMESSA_PEDIDO-14-12-2026\\.txt",
                                 "                   123456789012345O20261215000000000005001",
                                 "REMESSA_CLIENTE-14-12-2026\\.txt", "10123456789012345Padaria Sao Joao Ltda"}));

// An order whose items add up to exactly 6795.465 is worth 6795.47, as the
// host rounds the decimal value; the sum of doubles lands just below the half.
TEST_F(RemessaTest, OrderValueIsSummedAndRoundedInDecimal)
{
    host->exec(QStringLiteral("UPDATE VORKA_VEN.ITEM_PEDIDO SET QUANTIDADE = 3, VALOR_UNITARIO = 0.1, EXPEDIDO = 0 "
                              "WHERE SEQUENCIAL_ITEM_PEDIDO = 1"));
    host->exec(QStringLiteral("UPDATE VORKA_VEN.ITEM_PEDIDO SET QUANTIDADE = 3, VALOR_UNITARIO = 2265.055, EXPEDIDO = 0 "
                              "WHERE SEQUENCIAL_ITEM_PEDIDO = 2"));
    parametros(LayoutPathfind, diretorio);
    servidorNoDia();
    db::Query lista(dataBase());
    abreLista(lista, false);
    ContextoRemessa c = contexto(lista);

    geraRemessaPendentes(c);

    const QList<QByteArray> linhas =
        conteudo(QDir(diretorio).filePath(QStringLiteral("REMESSA_PEDIDO-14-12-2026.txt"))).split('\n');
    ASSERT_GE(linhas.size(), 1);
    // Order 5001 is the first line; its value is the order part's last field (109-117).
    EXPECT_EQ(linhas[0].mid(35, 4 + 2 + 2 + 15), QByteArray("20261215000000000005001"));
    EXPECT_EQ(linhas[0].mid(109, 9), QByteArray("006795.47"));
}

// A link planted under the name the generic layout would take is neither
// followed nor replaced: the export takes the next free name, as a second
// export in the same second does, and each export's files stay as written.
TEST_F(RemessaNoSegundo, GenericFilesNeverGoThroughALinkNorOverAnotherExportsFiles)
{
    parametros(LayoutGenerico, diretorio);
    const QString alvo = QDir(fora).filePath(QStringLiteral("alvo.txt"));
    escreve(alvo, "fora da pasta\r\n");
    ASSERT_TRUE(QFile::link(alvo, noDiretorio("PED14122026_190512.txt")));
    db::Query lista(dataBase());
    abreLista(lista, false);
    ContextoRemessa c = contexto(lista);

    geraRemessaPendentes(c);
    const QByteArray primeiroClientes = conteudo(noDiretorio("CLI14122026_190512.txt"));
    const QByteArray primeiroPedidos = conteudo(noDiretorio("PED14122026_190512_1.txt"));
    geraRemessaPendentes(c); // the same second again

    EXPECT_EQ(conteudo(alvo), QByteArray("fora da pasta\r\n"));
    EXPECT_TRUE(QFileInfo(noDiretorio("PED14122026_190512.txt")).isSymLink());
    EXPECT_EQ(arquivos(), (QStringList{QStringLiteral("CLI14122026_190512.txt"), QStringLiteral("CLI14122026_190512_1.txt"),
                                       QStringLiteral("PED14122026_190512.txt"), QStringLiteral("PED14122026_190512_1.txt"),
                                       QStringLiteral("PED14122026_190512_2.txt")}));
    EXPECT_EQ(primeiroPedidos.count("\r\n"), 3);
    EXPECT_EQ(conteudo(noDiretorio("PED14122026_190512_1.txt")), primeiroPedidos);
    EXPECT_EQ(conteudo(noDiretorio("CLI14122026_190512.txt")), primeiroClientes);
    EXPECT_EQ(conteudo(noDiretorio("PED14122026_190512_2.txt")), primeiroPedidos);
    // The orders point at the file that holds them.
    EXPECT_EQ(host->valor(QStringLiteral("SELECT GROUP_CONCAT(DISTINCT NOME_ARQUIVO) FROM VORKA_VEN.PEDIDO_INTEGRACAO"))
                  .toString(),
              QStringLiteral("PED14122026_190512_2.txt"));
}

// A workbook name taken by a link asks before replacing it, also when the link
// points nowhere; "Yes" replaces the link itself, never the file it points at,
// and "No" leaves everything as it was.
TEST_F(RemessaNoSegundo, VisilogWorkbookReplacesALinkInsteadOfWritingThroughIt)
{
    parametros(LayoutVisilog, diretorio);
    const QString alvo = QDir(fora).filePath(QStringLiteral("alvo.xls"));
    escreve(alvo, "fora da pasta");
    ASSERT_TRUE(QFile::link(alvo, noDiretorio("PED14122026_190512.xls")));
    db::Query lista(dataBase());
    abreLista(lista, false);
    ContextoRemessa c = contexto(lista);
    ui->respostas = {ui::Yes, ui::Yes};

    geraRemessaPendentes(c);

    EXPECT_EQ(ui->textos().mid(1), (QStringList{
                                       QStringLiteral("O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?"),
                                       QStringLiteral("Arquivo gerado com sucesso!")}));
    EXPECT_EQ(conteudo(alvo), QByteArray("fora da pasta"));
    EXPECT_FALSE(QFileInfo(noDiretorio("PED14122026_190512.xls")).isSymLink());
    EXPECT_EQ(test::lePlanilha(noDiretorio("PED14122026_190512.xls")).nomeFolha, QStringLiteral("Pedidos_xls"));
    EXPECT_EQ(pedidosEnviados(*host), 3);
}

TEST_F(RemessaNoSegundo, VisilogAsksAboutALinkThatPointsNowhereAndNoLeavesIt)
{
    parametros(LayoutVisilog, diretorio);
    const QString alvo = QDir(fora).filePath(QStringLiteral("nao_existe.xls"));
    ASSERT_TRUE(QFile::link(alvo, noDiretorio("CLI14122026_190512.xls")));
    db::Query lista(dataBase());
    abreLista(lista, false);
    ContextoRemessa c = contexto(lista);
    ui->respostas = {ui::Yes, ui::No};

    geraRemessaPendentes(c);

    EXPECT_EQ(ui->textos().mid(1), QStringList{QStringLiteral(
                                       "O Arquivo informado já existe. \r\nDeseja sobrescrever o arquivo existente?")});
    EXPECT_FALSE(QFileInfo::exists(alvo));
    EXPECT_TRUE(QFileInfo(noDiretorio("CLI14122026_190512.xls")).isSymLink());
    EXPECT_EQ(QDir(diretorio).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("CLI14122026_190512.xls")});
    EXPECT_EQ(host->valor(QStringLiteral("SELECT COUNT(*) FROM VORKA_VEN.CLIENTE_INTEGRACAO")).toInt(), 0);
}

// "José Conceição" typed with combining accents is the same text in the files
// as the precomposed one; a control character (0x1A ends a file for some
// Windows readers) is a blank in the fixed-width and in the ";" files.
TEST_F(RemessaNoSegundo, TextIsComposedAndControlCharactersAreBlanks)
{
    const QString decomposto = QString::fromUtf8("Jose\xCC\x81 Conceic\xCC\xA7" "a\xCC\x83o\x1A" "Ltda");
    host->exec(QStringLiteral("UPDATE VORKA_FIN.CLIENTE SET RAZAO_SOCIAL = ?1 WHERE CODIGO_CLIENTE = 101"), {decomposto});
    host->exec(QStringLiteral("UPDATE VORKA_FIN.REPRESENTANTE SET RAZAO_SOCIAL = ?1"),
               {QString::fromUtf8("Jose\xCC\x81;Rep\x1A")});

    parametros(LayoutGenerico, diretorio);
    db::Query lista(dataBase());
    abreLista(lista, false);
    ContextoRemessa c = contexto(lista);
    geraRemessaPendentes(c);
    const QList<QByteArray> clientes = conteudo(noDiretorio("CLI14122026_190512.txt")).split('\n');
    ASSERT_GE(clientes.size(), 1);
    EXPECT_EQ(clientes[0].mid(15, 60), QByteArray("Jos\xE9 Concei\xE7\xE3o Ltda").leftJustified(60, ' '));
    EXPECT_EQ(clientes[0].size(), 225 + 1); // the CR before the LF

    for (int layout : {LayoutPathfind, LayoutRoadnet}) {
        QDir(diretorio).removeRecursively();
        host->exec(QStringLiteral("DELETE FROM VORKA_VEN.PEDIDO_INTEGRACAO"));
        parametros(layout, diretorio);
        db::Query l(dataBase());
        abreLista(l, false);
        ContextoRemessa cl = contexto(l);
        geraRemessaPendentes(cl);
        const QByteArray clientesPlanejador = conteudo(noDiretorio("REMESSA_CLIENTE-14-12-2026.txt"));
        EXPECT_TRUE(clientesPlanejador.contains("Jose Conceicao Ltda           Rua das Acacias45"))
            << clientesPlanejador.constData();
        EXPECT_FALSE(clientesPlanejador.contains('?'));
        if (layout == LayoutRoadnet) {
            const QByteArray pedidos = conteudo(noDiretorio("Pedido-14-12-2026.txt"));
            EXPECT_TRUE(pedidos.startsWith("5001;101;7;Jos\xE9,Rep ;")) << pedidos.constData();
        }
    }
}

struct CasoRegistro {
    int layout;
    bool criaPasta;
    const char* arquivo; // a file of the export that must be in the folder
    const char* sucesso; // the export's success message, which must not be shown
};

class RegistroFalha : public RemessaTest, public ::testing::WithParamInterface<CasoRegistro> {};

// The files are written, then recording the orders fails: the user is told
// so, with no success message, and the orders stay pending.
TEST_P(RegistroFalha, SaysTheFilesWereWrittenAndTheOrdersAreStillPending)
{
    const CasoRegistro& caso = GetParam();
    parametros(caso.layout, diretorio);
    if (caso.criaPasta)
        QDir().mkpath(diretorio);
    servidorNoDia();
    host->exec(QStringLiteral("CREATE TEMP TRIGGER recusa BEFORE INSERT ON PEDIDO_INTEGRACAO "
                              "BEGIN SELECT RAISE(ABORT, 'pedido recusado'); END"));
    db::Query lista(dataBase());
    abreLista(lista, false);
    ContextoRemessa c = contexto(lista);

    EXPECT_THROW(geraRemessaPendentes(c), EAbort);

    const QStringList textos = ui->textos();
    EXPECT_FALSE(textos.contains(QString::fromUtf8(caso.sucesso)));
    EXPECT_EQ(textos.constLast(),
              QStringLiteral("Os arquivos foram gerados, mas não foi possível registrar os pedidos como enviados: os "
                             "pedidos não registrados continuam pendentes. \rOcorreu o seguinte erro: pedido recusado"));
    EXPECT_EQ(ui->mensagens.constLast().icone, ui::Icone::Erro);
    EXPECT_FALSE(arquivoUnico(QString::fromLatin1(caso.arquivo)).isEmpty()) << arquivos().join(u' ').toStdString();
    EXPECT_EQ(pedidosEnviados(*host), 0);
    EXPECT_FALSE(painel->isVisibleTo(janela.get()));
}

INSTANTIATE_TEST_SUITE_P(Layouts, RegistroFalha,
                         ::testing::Values(CasoRegistro{LayoutPathfind, false, "REMESSA_PEDIDO-14-12-2026\\.txt",
                                                        "Arquivos gerados com sucesso!"},
                                           CasoRegistro{LayoutRoadnet, false, "Pedido-14-12-2026\\.txt",
                                                        "Arquivos gerados com sucesso!"},
                                           CasoRegistro{LayoutGenerico, true, "PED\\d{8}(_\\d{6})?\\.txt",
                                                        "Arquivo gerado com sucesso!"},
                                           CasoRegistro{LayoutVisilog, true, "PED\\d{8}(_\\d{6})?\\.xls",
                                                        "Arquivo gerado com sucesso!"}));

// Under a locale whose decimal separator is a comma the workbook still holds
// numbers and widths as the format wants them: "54.1", not "54,1".
TEST_F(RemessaTest, VisilogWorkbookNumbersUnderADecimalCommaLocale)
{
    parametros(LayoutVisilog, diretorio);
    QDir().mkpath(diretorio);
    test::LocaleVirgula virgula;
    if (!virgula.disponivel())
        GTEST_SKIP() << "no decimal-comma locale on this machine (scripts/install-deps generates pt_BR.UTF-8)";
    db::Query lista(dataBase());
    abreLista(lista, false);
    ContextoRemessa c = contexto(lista);

    geraRemessaPendentes(c);

    const test::Planilha p = test::lePlanilha(arquivoUnico(QStringLiteral("PED\\d{8}(_\\d{6})?\\.xls")));
    EXPECT_EQ(p.celulas.value(QStringLiteral("F2")).valor, QStringLiteral("54.1"));
    EXPECT_DOUBLE_EQ(test::caracteres(p.larguras.value(5)), 26);
    EXPECT_DOUBLE_EQ(p.celulas.value(QStringLiteral("E2")).valor.toDouble(),
                     QDate(1899, 12, 30).daysTo(QDate(2026, 12, 15)));
}

} // namespace
