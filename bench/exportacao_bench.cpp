// Export of N orders of five items each in the Pathfind and Roadnet layouts,
// recorded as sent, measured side by side with a plain SQLite program doing
// the same reads, bytes and integration-row writes on the same connection
// (remessa_crua.cpp). Every iteration runs both (taking turns at going first),
// checks that their files and integration rows are identical, and the median
// of the time ratios is reported ("razao"), so the figure holds on a busy
// machine; the heap each one held at its peak is reported too.
#include "memoria_heap.h"
#include "pareado.h"
#include "remessa_crua.h"

#include "host/routines.h"
#include "host_bridge/biblioteca.h"
#include "host_bridge/data_module.h"
#include "platform/ui/ui.h"
#include "routing/consultas_pedidos.h"
#include "routing/export/consultas_remessa.h"
#include "routing/export/remessa_pedidos.h"
#include "routing/roteirizadores.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace {

// Items per order, passed to the generator's SQL.
constexpr int kItens = 5;

// Every message box is answered with its default button (Yes to the question).
class SemPerguntas : public rot::ui::Facade {
public:
    int mensagem(QWidget*, const rot::ui::Mensagem& m) override { return m.padrao; }
};

void executa(sqlite3* db, const QString& sql) { host::exec(db, sql); }

// First column of the first row as text, or an empty string if the query gives no row.
QString consultaTexto(sqlite3* db, const char* sql)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    QString t;
    if (sqlite3_step(st) == SQLITE_ROW)
        t = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    return t;
}

// Generates the data both exports read. Customers and products repeat by remainder: order 2000
// goes to customer 1 + 2000 % 2000 = 1, and with five items per order i = 8 becomes item 9 of
// order 1 + 8 / 5 = 2, product 9, quantity 9, price 3.35 + 0.105 = 3.455. The accented names make
// the text encoding part of what is compared.
void geraBase(sqlite3* db, const QString& pasta, int pedidos)
{
    executa(db, QStringLiteral("BEGIN"));
    executa(db, QStringLiteral(
        "INSERT INTO VORKA.SEQUENCIA (NOME, VALOR) VALUES ('VORKA_VEN.SQ_PEDIDO_INTEGRACAO', 0);"
        "INSERT INTO VORKA_MAT.ESTADO VALUES ('SP', 'São Paulo');"
        "INSERT INTO VORKA_FIN.REPRESENTANTE VALUES (1, 'Representação Paulista Ltda', 'Paulista');"
        "INSERT INTO VORKA_VEN.CATEGORIA_PEDIDO VALUES (1, 'Venda', 0);"
        "INSERT INTO VORKA_FIN.TIPO_CADASTRO VALUES (1, 'VAREJO', 'Varejo');"));
    // The folder goes into a quoted SQL literal, so an apostrophe in its path is doubled; a folder
    // named d'x is written as d''x.
    executa(db, QStringLiteral("INSERT INTO VORKA_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS, "
                               "ROTEIRIZAR_PEDIDOS_FILTRO, ROTEIRIZAR_PEDIDOS, CAMINHO_GRAVACAO_ARQUIVO_EXP) "
                               "VALUES (1, 3, 'E', 'L', '%1')")
                    .arg(QString(pasta).replace(u'\'', QStringLiteral("''"))));
    // 2,000 customers, 200 products, N orders of five items, through recursive CTEs.
    executa(db, QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
        "INSERT INTO VORKA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTAZIA, CGC, SITUACAO, ENDERECO, NUMERO, "
        " BAIRRO, CIDADE, UF, CEP, LATITUDE, LONGITUDE, ID_TIPO_CADASTRO) "
        "SELECT i, 'Cliente Ação ' || i, 'Loja ' || i, '12.345.678/0001-' || (i % 100), 'A', 'Rua das Palmeiras', i, "
        " 'Centro', 'São Paulo', 'SP', '01000-000', '-23.5' || (i % 10), '-46.6' || (i % 10), 1 FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) "
        "INSERT INTO VORKA_VEN.PRODUTO (CODIGO_PRODUTO, DESCRICAO, SEQUENCIAL_LINHA, QUANTIDADE_CAIXA, PESO_BRUTO, "
        " PESO_LIQUIDO, CODIGO_UNIDADE_MEDIDA, TIPO_CLASSIFICACAO, SITUACAO) "
        "SELECT i, 'Produto ' || i, i % 7, 12, 1.05 * i, i, 'UN', CASE WHEN i % 3 = 0 THEN 'CCO' END, 0 FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
        "INSERT INTO VORKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
        " CODIGO_REPRESENTANTE, ID_CATEGORIA_PEDIDO, DATA_EMISSAO, FECHADO, SITUACAO) "
        "SELECT i, 100000 + i, 1, 1 + i % 2000, 1, 1, '2026-12-10 10:00:00', 1, 'L' FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1 * %2 - 1) "
        "INSERT INTO VORKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, CODIGO_PRODUTO, QUANTIDADE, "
        " VALOR_UNITARIO, EXPEDIDO, TIPO_UNIDADE_MEDIDA) "
        "SELECT i + 1, 1 + i / %2, 1 + i % 200, 1 + i % 9, ROUND(3.35 + (i % 7) * 0.105, 3), 0, 'U' FROM n;")
                    .arg(pedidos)
                    .arg(kItens));
    executa(db, QStringLiteral("COMMIT"));
}

// Name and bytes of every file of a folder.
QMap<QString, QByteArray> arquivos(const QString& pasta)
{
    // The map is sorted by name, so two folders compare equal whatever order their files were
    // created in.
    QMap<QString, QByteArray> m;
    for (const QString& nome : QDir(pasta).entryList(QDir::Files)) {
        QFile f(QDir(pasta).filePath(nome));
        f.open(QIODevice::ReadOnly);
        m.insert(nome, f.readAll());
    }
    return m;
}

void esvazia(const QString& pasta)
{
    // Hidden files go too, so that nothing one side wrote is there when the other starts.
    for (const QString& nome : QDir(pasta).entryList(QDir::Files | QDir::Hidden))
        QFile::remove(QDir(pasta).filePath(nome));
}

// The integration rows as one line: the count, a colon, then the rows in order number sequence.
// The count lets the caller check how many orders were recorded, and COALESCE keeps an empty table
// from turning the whole text into NULL: it reads "0:".
const char* const kIntegracao =
    "SELECT COUNT(*) || ':' || COALESCE(GROUP_CONCAT(SEQUENCIAL_PEDIDO || '|' || SITUACAO_PEDIDO || '|' || "
    "SITUACAO_INTEGRACAO || '|' || NOME_ARQUIVO, ';'), '') FROM (SELECT * FROM VORKA_VEN.PEDIDO_INTEGRACAO "
    "ORDER BY SEQUENCIAL_PEDIDO)";

// Body shared by both layouts. It sets up the host and the library, builds the list of orders in
// the form each side takes, then runs both sides in every iteration and compares their output
// before it accepts the times.
void exporta(benchmark::State& state, int layout)
{
    const int nPedidos = static_cast<int>(state.range(0));
    QTemporaryDir pasta;
    const QString exportacao = QDir(pasta.path()).filePath(QStringLiteral("exportacao"));
    QDir().mkpath(exportacao);
    // The database lives in the temporary folder, beside the export folder and not inside it, so
    // emptying the exports never touches it.
    sqlite3* db = host::openHostDatabase(QDir(pasta.path()).filePath(QStringLiteral("dados")));
    // A fixed clock gives both sides the same time wherever the session's time is used; otherwise
    // files made moments apart could differ.
    host::session(db)->relogioFixo = QDateTime(QDate(2026, 12, 14), QTime(12, 0));
    SemPerguntas ui;
    // Set before the library starts, so that no message can reach a real dialog. The pointer is to
    // a local object and is taken back at the end.
    rot::ui::setFacade(&ui);
    rot::InicializaBiblioteca();
    // Hands the library the host's connection, which rot::dataBase() needs for the list below.
    rot::DBSync(db);
    geraBase(db, exportacao, nPedidos);

    // The routing window's pending list, every row ticked and shown.
    rot::db::Query lista(rot::dataBase());
    lista.setSql(rot::consultas::pedidosPendentes());
    // The parameters must match the generated rows: company 1 and a December 2026 range around the
    // 10th.
    lista.param(QStringLiteral("CODIGO_EMPRESA"), 1);
    lista.param(QStringLiteral("DATA_INICIAL"), QStringLiteral("2026-12-01"));
    lista.param(QStringLiteral("DATA_FINAL"), QStringLiteral("2026-12-31"));
    lista.param(QStringLiteral("ID_JANELA_ENTREGA"), 0);
    lista.open();
    std::vector<bench::PedidoMarcado> marcados;
    rot::ContextoRemessa c;
    c.layout = layout;
    c.diretorio = exportacao;
    c.codigoEmpresa = 1;
    c.pedidos = &lista;
    // Each row is ticked and listed as visible for the project, while the plain side gets only its
    // order number and situation. This happens once, outside the measured time.
    for (int i = 0; i < lista.rowCount(); ++i) {
        lista.setValue(i, QStringLiteral("SELECIONADO"), 1);
        c.linhasVisiveis << i;
        marcados.push_back({lista.value(i, QStringLiteral("SEQUENCIAL_PEDIDO")).toLongLong(),
                            lista.value(i, QStringLiteral("SITUACAO")).toString().toStdString()});
    }
    // The plain side runs the project's own SQL texts, so the ratio compares the work around the
    // queries and not two ways of writing them.
    const bench::ConsultasRemessa sql{rot::sqlRemessaCliente().toStdString(), rot::sqlRemessaProduto().toStdString(),
                                      rot::sqlRemessaPedido().toStdString(),
                                      rot::sqlRemessaItensPedido().toStdString()};

    // Both the files and the integration rows must go before each side, or the second would start
    // from the first one's output.
    const auto limpa = [&] {
        esvazia(exportacao);
        executa(db, QStringLiteral("DELETE FROM VORKA_VEN.PEDIDO_INTEGRACAO"));
    };
    // The peak is reset and the heap in use noted beforehand, so the difference is what the export
    // added: a start at 30 MB and a peak of 42 MB count as 12 MB. The clock stops before the peak
    // is read.
    const auto rodaProjeto = [&] {
        const std::size_t base = bench::heapAtual();
        bench::zeraPico();
        const auto t = std::chrono::steady_clock::now();
        rot::geraRemessaPendentes(c);
        const double s = bench::segundosDesde(t);
        return std::pair(s, bench::heapPico() - base);
    };
    // Measured in the same way as the project's side, with the same folder, company and orders.
    const auto rodaCru = [&] {
        const std::size_t base = bench::heapAtual();
        bench::zeraPico();
        const auto t = std::chrono::steady_clock::now();
        if (layout == rot::LayoutRoadnet)
            bench::roadnetCru(db, exportacao.toStdString(), 1, marcados, sql);
        else
            bench::pathfindCru(db, exportacao.toStdString(), 1, marcados, sql);
        const double s = bench::segundosDesde(t);
        return std::pair(s, bench::heapPico() - base);
    };

    bench::Razoes razoes;
    std::size_t picoProjeto = 0, picoCru = 0;
    for (auto _ : state) {
        // The two take turns going first, so neither always finds the caches warm.
        const bool projetoPrimeiro = razoes.projetoPrimeiro();
        double projeto = 0, cru = 0;
        QString integracaoProjeto, integracaoCru;
        QMap<QString, QByteArray> arquivosProjeto, arquivosCru;
        for (int vez = 0; vez < 2; ++vez) {
            limpa();
            // With the project second, turn 0 runs the plain side and turn 1 the project.
            if ((vez == 0) == projetoPrimeiro) {
                const auto [s, pico] = rodaProjeto();
                projeto = s;
                // The largest peak of all iterations is kept, not the last one.
                picoProjeto = std::max(picoProjeto, pico);
                // Rows and files are read back here because the next turn's cleaning removes them.
                integracaoProjeto = consultaTexto(db, kIntegracao);
                arquivosProjeto = arquivos(exportacao);
            } else {
                const auto [s, pico] = rodaCru();
                cru = s;
                picoCru = std::max(picoCru, pico);
                integracaoCru = consultaTexto(db, kIntegracao);
                arquivosCru = arquivos(exportacao);
            }
        }
        // Two empty folders would compare as equal, so the plain side must have written something
        // for the check to mean anything.
        if (arquivosCru.isEmpty() || arquivosProjeto != arquivosCru) {
            state.SkipWithError("os arquivos do projeto diferem dos do programa simples");
            break;
        }
        // Equal rows aren't enough, as both sides could have skipped the same orders. The colon
        // makes the count exact: "10000:" doesn't match a text that begins with "100000:".
        if (integracaoProjeto != integracaoCru || !integracaoProjeto.startsWith(QString::number(nPedidos) + u':')) {
            state.SkipWithError("os pedidos registrados diferem dos do programa simples");
            break;
        }
        // Only the project's time is reported for the iteration; the plain time goes into the
        // ratio.
        state.SetIterationTime(projeto);
        razoes.acrescenta(projeto, cru);
    }
    razoes.registra(state, "cru_ms");
    // Bytes to megabytes of 1024 x 1024.
    state.counters["heap_projeto_MB"] = picoProjeto / 1048576.0;
    state.counters["heap_cru_MB"] = picoCru / 1048576.0;
    // Peak heap divided by the number of orders: 20,971,520 bytes for 10,000 orders is about 2,097
    // each. If it stays level between the two sizes, memory grows in step with the orders.
    state.counters["heap_projeto_B_por_pedido"] = static_cast<double>(picoProjeto) / nPedidos;
    // The library is shut down while the connection and the facade still exist; then the facade is
    // unset before its object goes out of scope, and the database is closed last.
    rot::LibExit();
    rot::ui::setFacade(nullptr);
    host::closeHostDatabase(db);
}

void BM_ExportaPathfind(benchmark::State& state) { exporta(state, rot::LayoutPathfind); }
void BM_ExportaRoadnet(benchmark::State& state) { exporta(state, rot::LayoutRoadnet); }

// The time is set by hand because the loop also cleans, runs the plain side and compares.
// Iterations are fixed at five, which gives the median five ratios.
BENCHMARK(BM_ExportaPathfind)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_ExportaRoadnet)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

int main(int argc, char** argv) { return bench::executa(argc, argv, bench::Aplicacao::Janelas); }
