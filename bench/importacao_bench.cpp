// Import of a route return of N orders over N/20 routes (20 stops each, one
// vehicle per route) in the Pathfind and Roadnet layouts, into a host database
// in files: every order checked, linked and bound; Pathfind also polylines,
// coordinates and a toll expense per route; then the loading-order adjustment
// of the loading lists.
//
// The baseline: the import is run once, untimed, recording every row it
// writes and where each transaction ends (gravacao_escritas.h); then, taking
// turns with the import, a bare loop writes exactly those rows again with
// cached prepared statements in the same transactions. Before each side the
// database is put back as it was before the import; after each side a digest
// of every table written is taken, and the two must be equal. "razao" is the
// median of import time / loop time; the time per order of each side shows
// whether the import stays linear.
#include "base_roteirizacao.h"
#include "digesto.h"
#include "gravacao_escritas.h"
#include "pareado.h"

#include "host/routines.h"
#include "host_bridge/biblioteca.h"
#include "host_bridge/data_module.h"
#include "platform/text/encoding.h"
#include "platform/ui/ui.h"
#include "routing/import/importa_pathfind.h"
#include "routing/import/importa_roadnet.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <stdexcept>

namespace {

// The generators divide the order count by this without remainder handling, so the count must be a
// multiple of 20. With 50 orders, geraBase would insert 50 but the return would list only 2 routes
// of 20, leaving orders 41 to 50 unused.
constexpr int kParadas = 20;

void executa(sqlite3* db, const QString& sql) { host::exec(db, sql); }

// Fills the empty host schemas with what the generated returns refer to: one company and its
// parameters, one vehicle per route, 2000 customers and the orders 1 to `pedidos`. One transaction
// around it all spares a commit per statement.
void geraBase(sqlite3* db, int pedidos)
{
    const int rotas = pedidos / kParadas;
    executa(db, QStringLiteral("BEGIN"));
    // These rows hang together by value: the expense type 7 is named by the parameters, inserted
    // in TIPO_DESPESA and set again in the import context in `importa`, and the company and the
    // entity behind supplier 1 carry the same CGC. Change such a value in all its places.
    executa(db, QStringLiteral(
        "INSERT INTO VORKA.SEQUENCIA (NOME, VALOR) VALUES ('VORKA_VEN.SQ_RETORNO_ROTEIRIZADOR', 0), "
        " ('VORKA_VEN.SQ_ROMANEIO', 0), ('VORKA_VEN.SQ_RETORNO_ROTEIRIZADOR_PEDIDO', 0), "
        " ('VORKA_VEN.SQ_RETORNO_ROTEIRIZADOR_INCON', 0), ('VORKA_FRO.SQ_LANCAMENTO_DESPESA', 0), "
        " ('VORKA_FRO.SQ_ITEM_LANCAMENTO_DESPESA', 0);"
        "INSERT INTO VORKA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC) VALUES (1, 'Empresa', '12.345.678/0001-95');"
        "INSERT INTO VORKA_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS, FRETE_PADRAO, "
        " ID_TIPO_DESPESA_PEDAGIO, ATUALIZAR_COORDENADAS_CLIENTE, ID_CATEGORIA_VIAGEM) VALUES (1, 3, '1', 7, 1, 1);"
        "INSERT INTO VORKA_VEN.ENTIDADE (ID_ENTIDADE, CPF_CNPJ) VALUES (1, '12.345.678/0001-95');"
        "INSERT INTO VORKA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE) VALUES (1, 1);"
        "INSERT INTO VORKA_FRO.PROPRIETARIO (CODIGO_PROPRIETARIO, DESCRICAO) VALUES (1, 'Frota própria');"
        "INSERT INTO VORKA_FRO.TIPO_DESPESA (SEQUENCIAL_TIPO_DESPESA, ID_GRUPO_DESPESA, NECESSITA_APROVACAO) "
        " VALUES (7, 1, 0);"));
    // Each recursive query counts rows up from 1. Plate i and order i must match what the return
    // generators compute for the same numbers: vehicle 7 is 'BEN 0007', and order 2001 belongs to
    // customer 1 + 2001 % 2000 = 2, as retornoPathfind writes it.
    executa(db, QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
        "INSERT INTO VORKA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, ATIVO_INATIVO, CODIGO_PROPRIETARIO) "
        "SELECT i, 'BEN ' || printf('%04d', i), 'A', 1 FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
        "INSERT INTO VORKA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL) SELECT i, 'Cliente ' || i FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
        "INSERT INTO VORKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SITUACAO, FECHADO) "
        "SELECT i, 1, 1 + i % 2000, 'L', 1 FROM n;")
                    .arg(rotas)
                    .arg(pedidos));
    executa(db, QStringLiteral("COMMIT"));
}

// Writes the lines in the ANSI encoding, each ended by CR LF. The file is closed when `f` goes out
// of scope, so it is complete on disk before an import opens it.
void grava(const QString& caminho, const QStringList& linhas)
{
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("arquivo de retorno");
    for (const QString& l : linhas)
        f.write(rot::paraAnsi(l) + "\r\n");
}

// Route 7 gives BEN-0007, with a hyphen where geraBase stores a space. The plate is 8 characters
// wide up to route 9999; a fifth digit would shift every later column of the Pathfind lines.
QString placa(int rota) { return QStringLiteral("BEN-%1").arg(rota, 4, 10, QLatin1Char('0')); }

// Fixed columns: header plate 8, deliveries 25, kilometres 76, toll 84 (90
// wide); order plate 8, loading order 17, customer 20, order 44, latitude 62,
// longitude 73.
QStringList retornoPathfind(int pedidos)
{
    QStringList linhas;
    for (int r = 1; r <= pedidos / kParadas; ++r) {
        linhas << QStringLiteral("HEADER ") + placa(r) + QString(9, QLatin1Char(' ')) +
                      QStringLiteral("%1").arg(kParadas, 2, 10, QLatin1Char('0')) + QString(49, QLatin1Char(' ')) +
                      QStringLiteral("%1").arg(100 + r % 50, 8) + QStringLiteral("%1").arg(12.5, 7, 'f', 2);
        linhas << QStringLiteral("POLY            a~l~Fjk~uOnzh@vlbBtc~@");
        for (int p = 1; p <= kParadas; ++p) {
            // Numbers the orders without gaps across routes: route 3, stop 5 is order 2 * 20 + 5 =
            // 45. Both layouts use this formula, so each order from geraBase appears exactly once.
            const int pedido = (r - 1) * kParadas + p;
            linhas << QStringLiteral("       %1 %2%3         %4   %5 %6")
                          .arg(placa(r))
                          .arg(p, 3, 10, QLatin1Char('0'))
                          .arg(1 + pedido % 2000, 15)
                          .arg(pedido, 15, 10, QLatin1Char('0'))
                          .arg(QStringLiteral("-23.550520"), QStringLiteral("-46.633308"));
        }
    }
    return linhas;
}

// One semicolon-separated line per stop, with the route's kilometres repeated on each and a
// decimal comma. Route 2, stop 3 gives BEN-0002;102,5;3;2026-12-15;23;2.
QStringList retornoRoadnet(int pedidos)
{
    QStringList linhas;
    for (int r = 1; r <= pedidos / kParadas; ++r)
        for (int p = 1; p <= kParadas; ++p)
            linhas << QStringLiteral("%1;%2,5;%3;2026-12-15;%4;%5")
                          .arg(placa(r))
                          .arg(100 + r % 50)
                          .arg(p)
                          .arg((r - 1) * kParadas + p)
                          .arg(r);
    return linhas;
}

// Copies of the host's database files, put back before each side.
class Retrato {
public:
    Retrato(sqlite3* db, const QString& pasta) : m_pasta(pasta)
    {
        for (const QString& schema : host::schemas())
            copia(db, schema, QDir(m_pasta).filePath(schema + QStringLiteral(".retrato")), true);
    }
    void restaura(sqlite3* db) const
    {
        for (const QString& schema : host::schemas())
            copia(db, schema, QDir(m_pasta).filePath(schema + QStringLiteral(".retrato")), false);
    }

private:
    // Copies one whole schema between the connection and a file through SQLite's backup interface:
    // out to the file when `tirar` is true, back over the live schema otherwise. SQLite refuses to
    // start a backup onto a database with a transaction open, so a restore needs the previous side
    // to have ended its own.
    static void copia(sqlite3* db, const QString& schema, const QString& arquivo, bool tirar)
    {
        sqlite3* outro = nullptr;
        if (sqlite3_open(arquivo.toUtf8().constData(), &outro) != SQLITE_OK)
            throw std::runtime_error("retrato");
        const QByteArray nome = schema.toUtf8();
        sqlite3_backup* b = tirar ? sqlite3_backup_init(outro, "main", db, nome.constData())
                                  : sqlite3_backup_init(db, nome.constData(), outro, "main");
        // A step of -1 copies all pages in one call, and SQLITE_DONE is then the only success. A
        // null handle from the init counts as an error, and finishing a null handle does nothing.
        const int rc = b ? sqlite3_backup_step(b, -1) : SQLITE_ERROR;
        // The backup must be finished before the file's connection is closed, since SQLite will
        // not close a connection that still has one pending.
        sqlite3_backup_finish(b);
        sqlite3_close(outro);
        if (rc != SQLITE_DONE)
            throw std::runtime_error(std::string("retrato de ") + nome.constData() + ": " + sqlite3_errmsg(db));
    }
    QString m_pasta;
};

// Seeds the database, writes the return file, records one import, then times import and bare loop
// in pairs from the same starting state. `importacao` takes the context and the file path, and a
// `resultado` above zero counts as success.
template <class Importa>
void importa(benchmark::State& state, const QStringList& (*linhasDe)(int), Importa importacao)
{
    const int nPedidos = static_cast<int>(state.range(0));
    // Declared before the session that receives it, so that it is destroyed after it.
    bench::SemPerguntas tela;
    const bench::SessaoBiblioteca sessao(QDateTime(QDate(2026, 12, 15), QTime(9, 30)), tela);
    sqlite3* db = sessao.db();
    geraBase(db, nPedidos);
    const QString arquivo = sessao.arquivo(QStringLiteral("retorno.txt"));
    grava(arquivo, linhasDe(nPedidos));
    rot::ContextoImportacao c;
    c.codigoEmpresa = 1;
    c.fretePadrao = QStringLiteral("1");
    c.idTipoDespesaPedagio = 7;
    // Taken after the seeding and before the recorded import, so every restore brings back orders
    // that are not yet imported.
    const Retrato retrato(db, sessao.arquivo(QStringLiteral(".")));

    // The writes of one import, recorded.
    bench::GravacaoEscritas escritas;
    escritas.grava(db);
    const double resultado = importacao(c, arquivo).resultado;
    // Recording ends here so that the timed imports neither pay for the hooks nor add to the
    // recorded writes.
    escritas.para();
    if (resultado <= 0 || !escritas.valida()) {
        state.SkipWithError("a importação gravada não terminou com o retorno importado");
        return;
    }
    const std::vector<std::string> tabelas = escritas.tabelas();

    bench::Razoes razoes;
    double totalImportacao = 0, totalLaco = 0;
    int vezes = 0;
    for (auto _ : state) {
        const bool importacaoPrimeiro = razoes.projetoPrimeiro();
        double tImportacao = 0, tLaco = 0;
        bench::Digesto dImportacao, dLaco;
        bool importou = true;
        for (int vez = 0; vez < 2; ++vez) {
            // The restore comes before the clock is read, so its cost falls on neither side.
            retrato.restaura(db);
            const auto t = std::chrono::steady_clock::now();
            // True on the first pass if the import goes first and on the second if it does not, so
            // each side runs exactly once per iteration in either order.
            if ((vez == 0) == importacaoPrimeiro) {
                importou = importacao(c, arquivo).resultado > 0;
                tImportacao = bench::segundosDesde(t);
                // The digest is taken after the time is read, and before the next restore wipes
                // the rows it covers.
                dImportacao = bench::digestoTabelas(db, tabelas);
            } else {
                escritas.repete(db);
                tLaco = bench::segundosDesde(t);
                dLaco = bench::digestoTabelas(db, tabelas);
            }
        }
        if (!importou || !(dImportacao == dLaco)) {
            state.SkipWithError("a importação e o laço gravaram linhas diferentes");
            break;
        }
        // Only the import's time is reported as the iteration time; restores, digests and the loop
        // stay out of it because the benchmarks use manual time.
        state.SetIterationTime(tImportacao);
        razoes.acrescenta(tImportacao, tLaco);
        totalImportacao += tImportacao;
        totalLaco += tLaco;
        ++vezes;
    }
    // Nothing was measured if the first pair already failed, and `vezes` would then be a zero
    // divisor.
    if (!razoes.vazia()) {
        razoes.registra(state, "laco_ms");
        const double n = vezes;
        // Total seconds to microseconds per order: 2 s over 5 iterations of 10000 orders is 1e6 *
        // 2 / 5 / 10000 = 40.
        state.counters["us_por_pedido"] = 1e6 * totalImportacao / n / nPedidos;
        state.counters["laco_us_por_pedido"] = 1e6 * totalLaco / n / nPedidos;
        state.counters["escritas"] = static_cast<double>(escritas.escritas());
        state.counters["transacoes"] = static_cast<double>(escritas.transacoes());
    }
}

// The static list keeps the returned reference valid after the call; the next call replaces its
// contents.
const QStringList& linhasPathfind(int n)
{
    static QStringList linhas;
    linhas = retornoPathfind(n);
    return linhas;
}

const QStringList& linhasRoadnet(int n)
{
    static QStringList linhas;
    linhas = retornoRoadnet(n);
    return linhas;
}

void BM_ImportaPathfind(benchmark::State& state)
{
    importa(state, linhasPathfind, [](const rot::ContextoImportacao& c, const QString& arquivo) {
        return rot::importaRetornoPathfind(c, arquivo, rot::VariantePathfind::Padrao);
    });
}

void BM_ImportaRoadnet(benchmark::State& state)
{
    importa(state, linhasRoadnet, [](const rot::ContextoImportacao& c, const QString& arquivo) {
        return rot::importaRetornoRoadnet(c, arquivo);
    });
}

// Both sizes are multiples of 20, giving 500 and 5000 routes, which also keeps the plates within
// four digits.
BENCHMARK(BM_ImportaPathfind)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_ImportaRoadnet)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

int main(int argc, char** argv) { return bench::executa(argc, argv, bench::Aplicacao::Janelas); }
