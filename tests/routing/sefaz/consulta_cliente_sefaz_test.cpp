// The registry check of the ticked pending orders: each registry answer (or
// the lack of one) and what it leaves in the results, the order, the customer
// occurrence and the block history; the orders that are not looked at; the
// supervisor's release.
#include "fakes/sefaz/respostas_cadastro.h"
#include "host_bridge/tf_expedicao_login.h"
#include "platform/core/errors.h"
#include "platform/http/servidor_local.h"
#include "platform/ui/grid.h"
#include "routing/sefaz/apoio_sefaz.h"
#include "routing/sefaz/consulta_cadastro.h"
#include "routing/sefaz/tf_consulta_cliente_sefaz_multi_selecao.h"
#include "routing/sefaz/tf_sefaz.h"
#include "routing/window/pedidos_fixture.h"
#include "support/utf8.h"

#include <QDate>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTableView>

using namespace rot;
using rot::test::NovoPedido;

namespace {

// Each test seeds orders, opens the window, ticks some orders and runs the check. It then reads
// the outcome from three places: the dialog's memPedidos and grid, the database through host, and
// the ticks in the window.
class ConsultaClienteSefaz : public rot::test::SefazTest {
protected:
    void SetUp() override
    {
        // The base goes first so that the handler set below is the one in force when a test runs.
        SefazTest::SetUp();
        // The dialog "runs": it opens (the check runs as it shows) and is left open.
        ui->aoExecutar = [](QDialog* d) {
            d->show();
            // Hidden but not destroyed: the tests read memPedidos and the grid after the check has
            // returned.
            d->hide();
            return int(QDialog::Rejected);
        };
    }
    void TearDown() override
    {
        // The dialog is a child of janela, so it goes before the base takes the window down. If a
        // test never made one or already deleted it, the QPointer is null and the delete does
        // nothing.
        delete consulta.data();
        SefazTest::TearDown();
    }

    // Runs the check as the hand-over does.
    TF_ConsultaClienteSefazMultiSelecao& confere()
    {
        // A second call would drop the only handle on the first dialog, which would then live on
        // until its parent goes. A test that runs the check repeatedly deletes consulta between
        // runs.
        consulta = new TF_ConsultaClienteSefazMultiSelecao(janela.get(), janela.get());
        F_ConsultaClienteSefazMultiSelecao = consulta;
        consulta->gerenciaConsultaClienteSefaz();
        return *consulta;
    }

    // A NULL situation comes back as an empty string, so isEmpty() on the result means that the
    // check wrote nothing to the order.
    QString situacao(int pedido) const
    {
        return host->valor(QStringLiteral("SELECT SITUACAO_SINTEGRA FROM VORKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = ?1"),
                           {pedido})
            .toString();
    }
    // The table name is pasted into the statement because SQL parameters cannot stand for a table.
    // Pass literals only.
    int contagem(const char* tabela) const
    {
        return host->valor(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(tabela))).toInt();
    }

    // Clears itself when the dialog is destroyed, whether by a test, by TearDown or by its parent
    // window.
    QPointer<TF_ConsultaClienteSefazMultiSelecao> consulta;
};

// What a case may change before the check runs.
struct Preparo {
    rot::test::HostDb& host;
    fakes::GerenciadorNFeFake& gerenciador;
    std::function<void(int)> gerenciadorNaPorta; // the NF-e parameters pointing at another port
};

// One row of the outcome table: how to provoke the answer, then what must be found afterwards. The
// texts hold UTF-8 and go through s() before they are compared.
struct CasoResposta {
    const char* nome;
    // Runs after the data and the NF-e parameters have been reset and before the window opens, so
    // it may override either.
    std::function<void(Preparo&)> prepara;
    // The wording in the result row, finer than the letter kept in the order: HABILITADO and
    // ISENTO both give H, BLOQUEADO gives B and NAO CONSULTADO gives N.
    const char* situacaoLinha;
    const char* cor;
    // Also decides the tick: SIM means the order must end up unticked. A lookup that failed gives
    // NÃO, so that order stays ticked.
    const char* bloqueado;
    const char* situacaoPedido;
    // For a failed lookup this is only the beginning of the text: the loop appends " Motivo: " and
    // the lookup's reason when there is one.
    const char* historico;    // of the occurrence
    // Follows whether the manager sent any text, not whether the lookup succeeded: the manager's
    // exception is attached, while an empty answer is not.
    bool comArquivo;          // the answer is attached
    int bloqueios;            // block-history rows
    // Compared as a prefix, except that "" demands an empty reason. For the exception case the
    // expected reason is the part after the bar: "EspdManNFeException|Certificado vencido;" gives
    // "Certificado vencido".
    const char* motivo;       // MotivoRetorno of the lookup (start)
};

// The registry entry for customer 1's CNPJ. A cSit of "1" leads to an enabled customer and "0" to
// a blocked one; fields not set here keep the fake's defaults.
fakes::EntradaCadastro cliente1(const char* cSit)
{
    fakes::EntradaCadastro e;
    e.cnpj = QStringLiteral("11222333000181");
    e.cSit = QString::fromLatin1(cSit);
    return e;
}

void responde(fakes::GerenciadorNFeFake& g, const QString& corpo)
{
    // The body is captured by value because the handler is called long after this function has
    // returned. Each request gets the same body until the handler is replaced.
    g.responde = [corpo](const fakes::RequisicaoGerenciador&) { return corpo; };
}

// The cases share order 10 and one database, so each pass of the loop has to undo what the
// previous one left before it sets up its own answer.
TEST_F(ConsultaClienteSefaz, EachRegistryOutcomeLeavesItsRowSituationOccurrenceAndBlock)
{
    const char* consultada = "Consulta Automática Sefaz";
    // Expected for each lookup that brings no registry result, even when the network is not at
    // fault, as with an expired certificate or missing parameters.
    const char* semConexao =
        "Não foi possível efetuar a consulta na Sefaz no momento da Expedição por problemas com conexão na Internet.";
    const CasoResposta casos[] = {
        {"111 enabled", [](Preparo& p) { responde(p.gerenciador, fakes::respostaUmCadastro(cliente1("1"))); }, "HABILITADO",
         "Green", "NÃO", "H", consultada, true, 0, "Consulta cadastro com uma"},
        {"111 not enabled", [](Preparo& p) { responde(p.gerenciador, fakes::respostaUmCadastro(cliente1("0"))); },
         "BLOQUEADO", "Red", "SIM", "B", consultada, true, 1, "Consulta cadastro com uma"},
        {"112, the customer's registration enabled",
         [](Preparo& p) {
             // Gives the customer a registration number, by which the right entry can be told from
             // the other one under the same CNPJ.
             p.host.exec(QStringLiteral("UPDATE VORKA_FIN.CLIENTE SET INSCRICAO_ESTADUAL = '0620002220099' "
                                         "WHERE CODIGO_CLIENTE = 1"));
             fakes::EntradaCadastro outra = cliente1("0");
             outra.ie = QStringLiteral("0620009990011");
             fakes::EntradaCadastro dele = cliente1("1");
             dele.ie = QStringLiteral("0620002220099");
             // The foreign entry comes first and is not enabled. Code that simply took the first
             // entry would block the order, so the expected H shows that the entry is matched by
             // registration number.
             responde(p.gerenciador, fakes::respostaVariosCadastros(QStringLiteral("11222333000181"), {outra, dele}));
         },
         "HABILITADO", "Green", "NÃO", "H", consultada, true, 0, "Consulta cadastro com mais"},
        {"259 not a taxpayer",
         [](Preparo& p) { responde(p.gerenciador, fakes::respostaNaoContribuinte(QStringLiteral("11222333000181"), QStringLiteral("MG"))); },
         "ISENTO", "Green", "NÃO", "H", consultada, true, 0, "Rejeição: CNPJ da consulta não cadastrado"},
        {"manager exception", [](Preparo& p) { responde(p.gerenciador, QStringLiteral("EspdManNFeException|Certificado vencido;")); },
         "NAO CONSULTADO", "clBlack", "NÃO", "N", semConexao, true, 0, "Certificado vencido"},
        {"empty answer", [](Preparo& p) { responde(p.gerenciador, QString()); }, "NAO CONSULTADO", "clBlack", "NÃO", "N",
         semConexao, false, 0, ""},
        {"time-out",
         [](Preparo& p) {
             // A short limit keeps the case quick. It is set back at the end of the pass so that
             // it does not reach the next case.
             setTempoLimiteGerenciadorMs(150);
             p.gerenciador.segura();
         },
         "NAO CONSULTADO", "clBlack", "NÃO", "N", semConexao, false, 0, "Tempo limite esgotado"},
        {"manager unreachable", [](Preparo& p) { p.gerenciadorNaPorta(portaFechada()); },
         "NAO CONSULTADO", "clBlack", "NÃO", "N", semConexao, false, 0, "Conexão recusada"},
        {"no NF-e parameters", [](Preparo& p) { p.host.exec(QStringLiteral("DELETE FROM VORKA_NFE.PARAMETROS")); },
         "NAO CONSULTADO", "clBlack", "NÃO", "N", semConexao, false, 0, "Parametros NFE não configurado"},
    };
    inserePedido(*host, NovoPedido(10));
    for (const CasoResposta& c : casos) {
        SCOPED_TRACE(c.nome);
        // The cache must be emptied too: the cases ask for the same customer, and a cached answer
        // would keep the next case from reaching the manager. The row counts below also rely on
        // empty tables.
        host->exec(QStringLiteral("UPDATE VORKA_VEN.PEDIDO SET SITUACAO_SINTEGRA = NULL; DELETE FROM VORKA.CACHE_CADASTRO;"
                                  "DELETE FROM VORKA_FIN.OCORRENCIA_CLIENTE; DELETE FROM VORKA_FIN.HISTORICO_BLOQUEIO_CLIENTE;"));
        gerenciador.responde = nullptr;
        // Written anew before the case's own step, because one case deletes the parameters and
        // another points them at a closed port.
        parametrosNFe();
        Preparo preparo{*host, gerenciador, [this](int porta) { parametrosNFe(QStringLiteral("M"), porta); }};
        c.prepara(preparo);
        // Opened and ticked again in each pass, since a blocked outcome leaves the order unticked.
        abreJanela();
        marca(10);

        TF_ConsultaClienteSefazMultiSelecao& w = confere();
        // Ends the hold of the time-out case. It comes before the first ASSERT, which would leave
        // the test at once with the manager still held.
        gerenciador.solta();
        // Taking the entry out keeps a later pass from mistaking it for its own dialog.
        EXPECT_EQ(ui->dialogosExecutados.takeLast(), QStringLiteral("Consulta Cliente Sefaz"));
        ASSERT_EQ(w.memPedidos.rowCount(), 1);
        const db::RowSet& r = w.memPedidos;
        EXPECT_EQ(r.value(0, QStringLiteral("PEDIDO")).toDouble(), 10);
        // The code is right-aligned to eight characters, here seven spaces and a 1, then a hyphen
        // and the name. The name follows the order's representative, on which the column-width
        // test depends.
        EXPECT_EQ(r.value(0, QStringLiteral("CLIENTE")).toString(), QStringLiteral("       1-Rep Um"));
        EXPECT_EQ(r.value(0, QStringLiteral("SITUACAO")).toString(), s(c.situacaoLinha));
        EXPECT_EQ(r.value(0, QStringLiteral("COR")).toString(), s(c.cor));
        EXPECT_EQ(r.value(0, QStringLiteral("BLOQUEADO")).toString(), s(c.bloqueado));
        EXPECT_EQ(w.cxGridConsulta->visibleRowCount(), 1);
        EXPECT_EQ(situacao(10), s(c.situacaoPedido));
        // The std::string makes this a comparison of text; two const char* would be compared by
        // address.
        EXPECT_EQ(marcado(10), std::string(c.bloqueado) != "SIM");
        ASSERT_TRUE(F_SEFAZ);
        const QString motivo = F_SEFAZ->XMLCadastro.MotivoRetorno;
        // Every string starts with "", so a case that expects no reason needs the separate
        // isEmpty() test.
        EXPECT_TRUE(*c.motivo ? motivo.startsWith(s(c.motivo)) : motivo.isEmpty()) << qPrintable(motivo);

        // Each outcome leaves exactly one occurrence, the failed lookups included.
        EXPECT_EQ(contagem("VORKA_FIN.OCORRENCIA_CLIENTE"), 1);
        // A lookup without an answer says why in the occurrence.
        const QString historico = s(c.historico) == s(semConexao) && !motivo.isEmpty()
                                      ? s(c.historico) + QStringLiteral(" Motivo: ") + motivo
                                      : s(c.historico);
        // Joining with || also guards against missing values: one NULL column makes the whole
        // result NULL, which reads as an empty string and fails the comparison.
        EXPECT_EQ(host->valor(QStringLiteral("SELECT CODIGO_CLIENTE || '|' || TIPO_CONSULTA || '|' || TIPO_OCORRENCIA "
                                             "|| '|' || HISTORICO || '|' || USUARIO || '|' || DATA || '|' || DATA_CRIACAO "
                                             "FROM VORKA_FIN.OCORRENCIA_CLIENTE"))
                      .toString(),
                  QStringLiteral("1|Z|0|") + historico + QStringLiteral("|VORKA|2026-03-31 15:40:00|2026-03-31 15:40:00"));
        const QVariant arquivo = host->valor(QStringLiteral("SELECT ARQUIVO FROM VORKA_FIN.OCORRENCIA_CLIENTE"));
        const QVariant nomeArquivo = host->valor(QStringLiteral("SELECT NOME_ARQUIVO FROM VORKA_FIN.OCORRENCIA_CLIENTE"));
        if (c.comArquivo) {
            EXPECT_EQ(arquivo.toString(), F_SEFAZ->XMLCadastro.XML) << "the answer is kept whole";
            // The name is the formatted CNPJ directly followed by the date and the extension. The
            // date is the machine's current day, unlike the fixed 2026-03-31 expected in DATA.
            EXPECT_EQ(nomeArquivo.toString(),
                      QStringLiteral("11.222.333/0001-81") + QDate::currentDate().toString(QStringLiteral("ddMMyyyy"))
                          + QStringLiteral(".xml"));
        } else {
            // The columns must be NULL; an empty string would not pass.
            EXPECT_TRUE(arquivo.isNull());
            EXPECT_TRUE(nomeArquivo.isNull());
        }
        // The manager's user name and password must never end up in the stored answer.
        for (const QString& segredo : {rot::test::kUsuarioNFe, rot::test::kSenhaNFe})
            EXPECT_FALSE(arquivo.toString().contains(segredo));

        EXPECT_EQ(contagem("VORKA_FIN.HISTORICO_BLOQUEIO_CLIENTE"), c.bloqueios);
        if (c.bloqueios) {
            EXPECT_EQ(host->valor(QStringLiteral("SELECT MOTIVO || '|' || TIPO || '|' || CODIGO_CLIENTE || '|' || USUARIO "
                                                 "|| '|' || TIPO_MOTIVO || '|' || DATA FROM VORKA_FIN.HISTORICO_BLOQUEIO_CLIENTE"))
                          .toString(),
                      QStringLiteral("NEGATIVADO - INATIVO NA SEFAZ|B|1|VORKA|7|2026-03-31 15:40:00"));
        }
        // From here w refers to a destroyed dialog; the next pass makes its own.
        delete consulta.data();
        setTempoLimiteGerenciadorMs(0);
    }
}

// Each order misses one condition: 10 is ticked but has category 2, while 11 has the default
// category but is not ticked.
TEST_F(ConsultaClienteSefaz, WithoutATickedOrderThatAsksForTheCheckNothingIsShownOrWritten)
{
    parametrosNFe();
    inserePedido(*host, NovoPedido(10, {{QStringLiteral("ID_CATEGORIA_PEDIDO"), 2}}));
    inserePedido(*host, NovoPedido(11));
    abreJanela();
    marca(10);

    TF_ConsultaClienteSefazMultiSelecao& w = confere();
    EXPECT_TRUE(ui->dialogosExecutados.isEmpty());
    EXPECT_FALSE(w.bloqueado);
    EXPECT_TRUE(w.memPedidos.isEmpty());
    EXPECT_TRUE(gerenciador.recebidas().empty());
    EXPECT_EQ(contagem("VORKA_FIN.OCORRENCIA_CLIENTE"), 0);
    EXPECT_TRUE(situacao(10).isEmpty());
    EXPECT_TRUE(situacao(11).isEmpty());
}

// Four orders cover the paths through one run: a looked-up customer, an individual, the same
// customer again and an order left out.
TEST_F(ConsultaClienteSefaz, IndividualsAreEnabledWithoutLookupAndEachBlockedOrderIsCheckedAndUnticked)
{
    parametrosNFe();
    fakes::EntradaCadastro bloqueado = cliente1("0");
    responde(gerenciador, fakes::respostaUmCadastro(bloqueado));
    inserePedido(*host, NovoPedido(10));                                            // blocked customer
    inserePedido(*host, NovoPedido(11, {{QStringLiteral("CODIGO_CLIENTE"), 3}}));  // an individual
    inserePedido(*host, NovoPedido(12));                                            // the same blocked customer
    inserePedido(*host, NovoPedido(13));                                            // not ticked
    abreJanela();
    for (int p : {10, 11, 12})
        marca(p);

    TF_ConsultaClienteSefazMultiSelecao& w = confere();
    ASSERT_EQ(w.memPedidos.rowCount(), 3);
    QStringList linhas;
    for (int r = 0; r < w.memPedidos.rowCount(); ++r)
        linhas << w.memPedidos.value(r, QStringLiteral("PEDIDO")).toString() + QLatin1Char(' ')
                      + w.memPedidos.value(r, QStringLiteral("SITUACAO")).toString() + QLatin1Char(' ')
                      + w.memPedidos.value(r, QStringLiteral("BLOQUEADO")).toString();
    EXPECT_EQ(linhas, QStringList({QStringLiteral("10 BLOQUEADO SIM"), s("11 HABILITADO NÃO"),
                                   QStringLiteral("12 BLOQUEADO SIM")}));
    EXPECT_EQ(gerenciador.recebidas().size(), 1u) << "the second lookup of the customer comes from the cache";
    // One for each blocked order, even though the second answer came from the cache. The
    // individual in order 11 gets none, as no lookup was made.
    EXPECT_EQ(contagem("VORKA_FIN.OCORRENCIA_CLIENTE"), 2);
    // The block is recorded per order as well, so the same customer appears twice.
    EXPECT_EQ(contagem("VORKA_FIN.HISTORICO_BLOQUEIO_CLIENTE"), 2);
    EXPECT_EQ(situacao(10), QStringLiteral("B"));
    EXPECT_EQ(situacao(11), QStringLiteral("H"));
    EXPECT_EQ(situacao(12), QStringLiteral("B"));
    EXPECT_TRUE(situacao(13).isEmpty());
    EXPECT_FALSE(marcado(10));
    EXPECT_TRUE(marcado(11));
    EXPECT_FALSE(marcado(12));
    EXPECT_FALSE(marcado(13));
    // The bar counts the orders passed over too: three were ticked, but it ends at 4 because order
    // 13 also moves it on.
    EXPECT_EQ(w.barraProgressoConsulta->value(), 4);
    // The argument is the result row. Its COR text picks the colour, and "Green" is drawn as
    // Qt::darkGreen, not Qt::green.
    EXPECT_EQ(w.cxGridConsultaViewCustomDrawCell(0), QColor(Qt::red));
    EXPECT_EQ(w.cxGridConsultaViewCustomDrawCell(1), QColor(Qt::darkGreen));
}

TEST_F(ConsultaClienteSefaz, ResultRowsReachTheGridTogetherAndItsColumnsAreSizedOnce)
{
    // Each order of another representative, each name longer than the one
    // before: every result row is wider than the rows above it.
    constexpr int kPedidos = 30;
    parametrosNFe();
    for (int i = 0; i < kPedidos; ++i) {
        // The name grows by one x per order: order 100 gets "Rep x" and order 129 gets "Rep " with
        // thirty of them.
        host->exec(QStringLiteral("INSERT INTO VORKA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, "
                                  "NOME_FANTASIA) VALUES (?1, 'Rep', ?2)"),
                   {100 + i, QStringLiteral("Rep ") + QString(i + 1, QLatin1Char('x'))});
        // The customer stays the default one, so the thirty orders need a single request to the
        // manager.
        inserePedido(*host, NovoPedido(100 + i, {{QStringLiteral("CODIGO_REPRESENTANTE"), 100 + i}}));
    }
    abreJanela();
    for (int i = 0; i < kPedidos; ++i)
        marca(100 + i);

    // Built by hand instead of through confere(), because the signal must be connected after the
    // dialog exists and before the check fills it.
    consulta = new TF_ConsultaClienteSefazMultiSelecao(janela.get(), janela.get());
    F_ConsultaClienteSefazMultiSelecao = consulta;
    ui::Grid* grid = consulta->cxGridConsulta;
    const int cliente = grid->columnIndex(QStringLiteral("CLIENTE"));
    // The customer column's width as each batch of rows reaches the view.
    QList<int> larguras;
    QObject::connect(grid->proxy(), &QAbstractItemModel::rowsInserted, consulta.data(),
                     [&] { larguras << grid->view()->columnWidth(cliente); });
    const int antes = grid->view()->columnWidth(cliente);
    consulta->gerenciaConsultaClienteSefaz();

    // Although rows arrive in batches, the last batch must be in the grid by the time the check
    // returns.
    ASSERT_EQ(grid->visibleRowCount(), kPedidos);
    // The view took the rows a few at a time (four times a second at most),
    // not one by one; the customer column was measured once, at the end: no
    // batch found it wider than before.
    EXPECT_LT(larguras.size(), kPedidos / 2);
    // The expected list has one entry per batch, each the starting width: four batches must read
    // {antes, antes, antes, antes}.
    EXPECT_EQ(larguras, QList<int>(larguras.size(), antes));
    EXPECT_GT(grid->view()->columnWidth(cliente), antes);
    const QString ultima = consulta->memPedidos.value(kPedidos - 1, QStringLiteral("CLIENTE")).toString();
    // The last row holds the longest name, so a column that fits it fits the rows above as well.
    EXPECT_GE(grid->view()->columnWidth(cliente), grid->view()->fontMetrics().horizontalAdvance(ultima));
    // The label names the last order checked, whatever it skipped on the way.
    EXPECT_EQ(consulta->lblConsultandoPedido->text(), QStringLiteral("Consultando o Pedido... %1").arg(100 + kPedidos - 1));
    EXPECT_EQ(gerenciador.recebidas().size(), 1u);
}

// The failure concerns customer 1 only, so order 11 of customer 2 shows that the loop survives the
// error of the order before it.
TEST_F(ConsultaClienteSefaz, AFailingWriteGivesTheOrderAnErrorRowAndTheCheckGoesOn)
{
    parametrosNFe();
    inserePedido(*host, NovoPedido(10));
    inserePedido(*host, NovoPedido(11, {{QStringLiteral("CODIGO_CLIENTE"), 2}}));
    abreJanela();
    marca(10);
    marca(11);
    // The occurrence of customer 1 cannot be written.
    host->exec(QStringLiteral("CREATE TRIGGER VORKA_FIN.TG_RECUSA BEFORE INSERT ON OCORRENCIA_CLIENTE "
                              "WHEN NEW.CODIGO_CLIENTE = 1 BEGIN SELECT RAISE(ABORT, 'recusado'); END"));
    TF_ConsultaClienteSefazMultiSelecao& w = confere();
    ASSERT_EQ(w.memPedidos.rowCount(), 2);
    EXPECT_EQ(w.memPedidos.value(0, QStringLiteral("SITUACAO")).toString(), QStringLiteral("***ERRO NA CONSULTA A SEFAZ***"));
    // Red alone does not mean blocked: an error row has the same colour but BLOQUEADO stays NÃO.
    EXPECT_EQ(w.memPedidos.value(0, QStringLiteral("COR")).toString(), QStringLiteral("Red"));
    EXPECT_EQ(w.memPedidos.value(0, QStringLiteral("BLOQUEADO")).toString(), s("NÃO"));
    EXPECT_EQ(w.memPedidos.value(1, QStringLiteral("SITUACAO")).toString(), QStringLiteral("HABILITADO"));
    // When the occurrence is refused, the order must not keep a situation either.
    EXPECT_TRUE(situacao(10).isEmpty());
    EXPECT_EQ(situacao(11), QStringLiteral("H"));
}

// Takes the release through its stages: no employee row, a row with the flag off, the flag on with
// a failed login, then a successful one. The first two abort; a failed login only returns false.
TEST_F(ConsultaClienteSefaz, ReleaseWithoutCheckNeedsTheFlagAndThePassword)
{
    parametrosNFe();
    abreJanela();
    // On the stack and declared after the window was opened, so it is destroyed first and detaches
    // itself from its parent. The consulta member stays null here.
    TF_ConsultaClienteSefazMultiSelecao w(janela.get(), janela.get());

    EXPECT_THROW(w.validarPedidosSemConsulta(), EAbort);
    EXPECT_EQ(ui->textos().takeLast(), s("Usuário sem permissão para Liberar Romaneio"));

    // The user name has to be VORKA, the user the check also records in its occurrences.
    host->exec(QStringLiteral("INSERT INTO VORKA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, USERNAME, "
                              "LIBERA_PEDIDO_SEM_SINTEGRA) VALUES (1, 'VORKA', 0)"));
    EXPECT_THROW(w.validarPedidosSemConsulta(), EAbort);

    host->exec(QStringLiteral("UPDATE VORKA_RH.FUNCIONARIO SET LIBERA_PEDIDO_SEM_SINTEGRA = 1"));
    bool conectou = false;
    // Replaces the fixture's handler. Capturing by reference lets the test change the login's
    // outcome later without setting another handler.
    ui->aoExecutar = [&conectou](QDialog* d) {
        auto* login = qobject_cast<TF_ExpedicaoLogin*>(d);
        if (login)
            login->Conectou = conectou;
        // Accepted in both runs, so the differing results can come only from Conectou.
        return int(QDialog::Accepted);
    };
    EXPECT_FALSE(w.validarPedidosSemConsulta());
    conectou = true;
    EXPECT_TRUE(w.validarPedidosSemConsulta());
}

} // namespace
