// The registry check of 1,000 ticked orders of one customer, as the hand-over
// runs it: the check window opened, each order looked up (the loopback NF-e
// manager answers the first, the day's cache the others), its occurrence and
// situation written, its result row added to the window's grid, the progress
// shown. In the same run, taking turns, the plain side does the same lookups
// (the same lookup object, not shown) and records them with the same
// statements through the same database layer, without the window. Both must leave the same occurrences,
// block history, cache and order situations. "razao" is the median of
// window time / plain time.
#include "base_roteirizacao.h"
#include "digesto.h"
#include "pareado.h"

#include "fakes/sefaz/gerenciador_nfe_fake.h"
#include "host/routines.h"
#include "host_bridge/biblioteca.h"
#include "host_bridge/data_module.h"
#include "platform/ui/grid.h"
#include "platform/ui/ui.h"
#include "routing/sefaz/tf_consulta_cliente_sefaz_multi_selecao.h"
#include "routing/sefaz/tf_sefaz.h"
#include "routing/tf_integracao_pedidos_roteirizacao.h"

#include <QDate>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

// Message boxes take their default button; a modal dialog opens (its show
// runs the check) and is closed at once, as a user would after reading it.
class Tela : public rot::ui::Facade {
public:
    // No box is drawn, so the timed run never waits for a click.
    int mensagem(QWidget*, const rot::ui::Mensagem& m) override { return m.padrao; }
    // Show and hide run without an event loop of their own, so control returns as soon as the work
    // done on show ends; the caller sees the dialog as rejected.
    int exec(QDialog* d) override
    {
        d->show();
        d->hide();
        return QDialog::Rejected;
    }
};

// What the plain side needs from one row of the pending list, copied before the clock starts so
// that it doesn't read the window's query while timed.
struct Pedido {
    long long sequencial;
    long long cliente;
    QString cgc, uf, representante;
    double empresa;
};

// The same lookups, recorded by the same statements through the same
// database layer, without the window.
void conferePlano(const std::vector<Pedido>& pedidos)
{
    rot::db::Database& base = rot::dataBase();
    rot::TF_SEFAZ sefaz;
    // The history texts and the date are converted once, outside the loop, so their cost isn't
    // repeated for each order.
    const QString consultada = QString::fromUtf8(rot::kHistoricoConsultaSefaz);
    const QString semConexao = QString::fromUtf8(rot::kHistoricoSemConexao);
    const QString hoje = QDate::currentDate().toString(QStringLiteral("ddMMyyyy"));
    for (const Pedido& p : pedidos) {
        // The code picks the texts and situation below. The XML is taken right after the call
        // because the same lookup object serves the next order.
        const int codigo = sefaz.ConsultaCNPJ(p.cgc, p.uf, p.empresa);
        const QString xml = sefaz.XMLCadastro.XML;
        // An empty XML is bound as NULL for both the file and its name. Otherwise the name is the
        // tax number, the day and the extension: on 31 March 2026 the day part is 31032026.
        base.execSql(
            QStringLiteral(
                "INSERT INTO VORKA_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE, DATA,\n"
                "  DATA_CRIACAO, TIPO_CONSULTA, TIPO_OCORRENCIA, HISTORICO, USUARIO, ARQUIVO, NOME_ARQUIVO)\n"
                "VALUES (NEXTVAL('VORKA_FIN.SQ_OCORRENCIA_CLIENTE'), :CODIGO_CLIENTE, SYSDATE(), SYSDATE(),\n"
                "  :TIPO_CONSULTA, 0, :HISTORICO, USER(), :ARQUIVO, :NOME_ARQUIVO)"),
            {{QStringLiteral("CODIGO_CLIENTE"), p.cliente},
             {QStringLiteral("TIPO_CONSULTA"), QStringLiteral("Z")},
             {QStringLiteral("HISTORICO"), codigo == rot::ConsultaSemResposta ? semConexao : consultada},
             {QStringLiteral("ARQUIVO"), xml.isEmpty() ? QVariant() : QVariant(xml)},
             {QStringLiteral("NOME_ARQUIVO"),
              xml.isEmpty() ? QVariant() : QVariant(p.cgc + hoje + QStringLiteral(".xml"))}});
        // Only a registration found not enabled adds a block row; a lookup without an answer
        // leaves the block history alone.
        if (codigo == rot::CadastroNaoHabilitado)
            base.execSql(
                QStringLiteral(
                    "INSERT INTO VORKA_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, DATA, MOTIVO, TIPO,\n"
                    "  CODIGO_CLIENTE, USUARIO, TIPO_MOTIVO)\n"
                    "VALUES (NEXTVAL('VORKA_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE'), SYSDATE(), :MOTIVO, 'B',\n"
                    "  :CODIGO_CLIENTE, USER(), 7)"),
                {{QStringLiteral("MOTIVO"), QString::fromUtf8(rot::kMotivoBloqueioSefaz)},
                 {QStringLiteral("CODIGO_CLIENTE"), p.cliente}});
        // Three outcomes: B for a registration not enabled, N for no answer, H for any other code.
        const QString situacao = codigo == rot::CadastroNaoHabilitado ? QStringLiteral("B")
                                 : codigo == rot::ConsultaSemResposta  ? QStringLiteral("N")
                                                                       : QStringLiteral("H");
        base.execSql(QStringLiteral("UPDATE VORKA_VEN.PEDIDO SET SITUACAO_SINTEGRA = :SITUACAO\n"
                                    "WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"),
                     {{QStringLiteral("SITUACAO"), situacao}, {QStringLiteral("SEQUENCIAL_PEDIDO"), p.sequencial}});
    }
}

// Prepares one database and one window, then times both sides on the same rows in each iteration.
// The order of the locals matters: the fake manager and the screen facade are built before the
// session and so outlive it.
void BM_ConsultaCadastroJanela(benchmark::State& state)
{
    const int nPedidos = static_cast<int>(state.range(0));
    fakes::GerenciadorNFeFake gerenciador;
    // These must match the credentials that parametrosNFe stores, as the lookups are made with
    // those.
    gerenciador.usuario = "usuario.bench";
    gerenciador.senha = "senha.bench";
    Tela tela;
    const bench::SessaoBiblioteca sessao(QDateTime(QDate(2026, 3, 31), QTime(15, 40)), tela);
    sqlite3* db = sessao.db();
    // One customer for all the orders, so after the first lookup the others ask for the same tax
    // number.
    bench::geraBaseRoteirizacao(db, nPedidos, 1);
    bench::parametrosNFe(db, gerenciador.porta());

    auto janela = std::make_unique<rot::TF_IntegracaoPedidosRoteirizacao>();
    janela->FormShow();
    // The range must take in 10 March 2026, the date the generator gives its orders.
    janela->edtDataInicial->setDate(QDate(2026, 3, 1));
    janela->edtDataFinal->setDate(QDate(2026, 3, 31));
    janela->B_LocalizarClick();
    rot::db::Query& lista = janela->Q_Pedidos;
    std::vector<Pedido> pedidos;
    for (int r = 0; r < lista.rowCount(); ++r) {
        // Ticking sets the value in the window's own list, which is where the check finds the
        // orders to look up.
        lista.setValue(r, QStringLiteral("SELECIONADO"), 1);
        pedidos.push_back({lista.value(r, QStringLiteral("SEQUENCIAL_PEDIDO")).toLongLong(),
                           lista.value(r, QStringLiteral("CODIGO_CLIENTE")).toLongLong(),
                           lista.value(r, QStringLiteral("CGC")).toString(), lista.value(r, QStringLiteral("UF")).toString(),
                           lista.value(r, QStringLiteral("REPRESENTANTE")).toString(),
                           lista.value(r, QStringLiteral("CODIGO_EMPRESA")).toDouble()});
    }
    // Stops before any timing if the filter left orders out, since both sides would then do less
    // work than the argument says.
    if (static_cast<int>(pedidos.size()) != nPedidos) {
        state.SkipWithError("a lista de pendentes não tem todos os pedidos");
        return;
    }

    // Brings the database back to the same start before each side. Without emptying the cache, the
    // second side would find the first one's answer there; without resetting the sequences, its
    // new rows would get other numbers and the digests would differ.
    const auto limpa = [&] {
        host::exec(db, QStringLiteral(
            "DELETE FROM VORKA_FIN.OCORRENCIA_CLIENTE; DELETE FROM VORKA_FIN.HISTORICO_BLOQUEIO_CLIENTE; "
            "DELETE FROM VORKA.CACHE_CADASTRO; UPDATE VORKA_VEN.PEDIDO SET SITUACAO_SINTEGRA = NULL; "
            "UPDATE VORKA.SEQUENCIA SET VALOR = 0 WHERE NOME IN ('VORKA_FIN.SQ_OCORRENCIA_CLIENTE', "
            " 'VORKA_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE')"));
    };
    const std::vector<std::string> escritas = {"VORKA_FIN.OCORRENCIA_CLIENTE", "VORKA_FIN.HISTORICO_BLOQUEIO_CLIENTE",
                                               "VORKA.CACHE_CADASTRO", "VORKA_VEN.PEDIDO"};
    int linhasDaJanela = 0;
    // The time covers building the window and running the check. Counting the grid's rows and
    // deleting the window come after the clock is read. The global pointer is set before the check
    // starts.
    const auto rodaJanela = [&] {
        const auto t = std::chrono::steady_clock::now();
        auto* consulta = new rot::TF_ConsultaClienteSefazMultiSelecao(janela.get(), janela.get());
        rot::F_ConsultaClienteSefazMultiSelecao = consulta;
        consulta->gerenciaConsultaClienteSefaz();
        const double s = bench::segundosDesde(t);
        linhasDaJanela = consulta->cxGridConsulta->visibleRowCount();
        delete consulta;
        return s;
    };
    // Covers the lookup object's construction too, as conferePlano makes a new one per run.
    const auto rodaPlano = [&] {
        const auto t = std::chrono::steady_clock::now();
        conferePlano(pedidos);
        return bench::segundosDesde(t);
    };

    bench::Razoes razoes;
    for (auto _ : state) {
        const bool janelaPrimeiro = razoes.projetoPrimeiro();
        double tJanela = 0, tPlano = 0;
        bench::Digesto dJanela, dPlano;
        for (int vez = 0; vez < 2; ++vez) {
            limpa();
            // Picks the side for this turn. If the window isn't first, turn 0 compares true with
            // false and runs the plain side, and turn 1 compares false with false and runs the
            // window.
            if ((vez == 0) == janelaPrimeiro) {
                tJanela = rodaJanela();
                // Taken at once, because the next turn's cleaning deletes these rows; it stays
                // outside the measured time.
                dJanela = bench::digestoTabelas(db, escritas);
            } else {
                tPlano = rodaPlano();
                dPlano = bench::digestoTabelas(db, escritas);
            }
        }
        // The row count checks the grid, which the digest of the tables can't see. A mismatch ends
        // the benchmark with an error instead of a figure.
        if (linhasDaJanela != nPedidos || !(dJanela == dPlano)) {
            state.SkipWithError("a janela e o programa simples gravaram linhas diferentes");
            break;
        }
        // The iteration's reported time is the window's alone; the plain side counts only through
        // the ratio.
        state.SetIterationTime(tJanela);
        razoes.acrescenta(tJanela, tPlano);
    }
    razoes.registra(state);
    // Requests that reached the loopback manager over all iterations and both sides. One request
    // per side would give 10 for five iterations; a higher number means the cache didn't answer.
    state.counters["consultas_ao_par"] = static_cast<double>(gerenciador.recebidas().size());
    janela.reset();
}

// Manual time is needed because the loop body also cleans, runs the plain side and computes
// digests.
BENCHMARK(BM_ConsultaCadastroJanela)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

int main(int argc, char** argv) { return bench::executa(argc, argv, bench::Aplicacao::Janelas); }
