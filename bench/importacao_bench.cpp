// Import of a route return of 10,000 orders over 500 routes (20 stops each) in
// the Pathfind and Roadnet layouts, from a generated host database in a
// temporary folder, with the time per order. Each run imports the same file
// into the same state: the routes of the previous run are undone outside the
// timing.
#include "host/routines.h"
#include "host_bridge/biblioteca.h"
#include "host_bridge/data_module.h"
#include "platform/text/encoding.h"
#include "platform/ui/ui.h"
#include "routing/import/importa_pathfind.h"
#include "routing/import/importa_roadnet.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kPedidos = 10000;
constexpr int kRotas = 500;
constexpr int kParadas = kPedidos / kRotas;

// Every message box is answered with its default button.
class SemPerguntas : public rot::ui::Facade {
public:
    int mensagem(QWidget*, const rot::ui::Mensagem& m) override { return m.padrao; }
};

void executa(sqlite3* db, const QString& sql) { host::exec(db, sql); }

void geraBase(sqlite3* db)
{
    executa(db, QStringLiteral("BEGIN"));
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
    executa(db, QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
        "INSERT INTO VORKA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, ATIVO_INATIVO, CODIGO_PROPRIETARIO) "
        "SELECT i, 'BEN ' || printf('%04d', i), 'A', 1 FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
        "INSERT INTO VORKA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL) SELECT i, 'Cliente ' || i FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
        "INSERT INTO VORKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SITUACAO, FECHADO) "
        "SELECT i, 1, 1 + i % 2000, 'L', 1 FROM n;")
                    .arg(kRotas)
                    .arg(kPedidos));
    executa(db, QStringLiteral("COMMIT"));
}

// The routes of the previous run undone, as the routed tab's undo would.
void desfazImportacoes(sqlite3* db)
{
    executa(db, QStringLiteral(
        "BEGIN; UPDATE VORKA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL, ORDEM_CARREGAMENTO = NULL, ORDEM_ENTREGA = NULL; "
        "DELETE FROM VORKA_VEN.ROMANEIO; DELETE FROM VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO; "
        "DELETE FROM VORKA_VEN.RETORNO_ROTEIRIZADOR; DELETE FROM VORKA_FRO.ITEM_LANCAMENTO_DESPESA; "
        "DELETE FROM VORKA_FRO.LANCAMENTO_DESPESA; COMMIT"));
}

void grava(const QString& caminho, const QStringList& linhas)
{
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("arquivo de retorno");
    for (const QString& l : linhas)
        f.write(rot::paraAnsi(l) + "\r\n");
}

QString placa(int rota) { return QStringLiteral("BEN-%1").arg(rota, 4, 10, QLatin1Char('0')); }

// Fixed columns: header plate 8, deliveries 25, kilometres 76, toll 84 (90
// wide); order plate 8, loading order 17, customer 20, order 44, latitude 62,
// longitude 73.
QStringList retornoPathfind()
{
    QStringList linhas;
    for (int r = 1; r <= kRotas; ++r) {
        linhas << QStringLiteral("HEADER ") + placa(r) + QString(9, QLatin1Char(' ')) +
                      QStringLiteral("%1").arg(kParadas, 2, 10, QLatin1Char('0')) + QString(49, QLatin1Char(' ')) +
                      QStringLiteral("%1").arg(100 + r % 50, 8) + QStringLiteral("%1").arg(12.5, 7, 'f', 2);
        linhas << QStringLiteral("POLY            a~l~Fjk~uOnzh@vlbBtc~@");
        for (int p = 1; p <= kParadas; ++p) {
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

QStringList retornoRoadnet()
{
    QStringList linhas;
    for (int r = 1; r <= kRotas; ++r)
        for (int p = 1; p <= kParadas; ++p)
            linhas << QStringLiteral("%1;%2,5;%3;2026-12-15;%4;%5")
                          .arg(placa(r))
                          .arg(100 + r % 50)
                          .arg(p)
                          .arg((r - 1) * kParadas + p)
                          .arg(r);
    return linhas;
}

template <class Importa>
void importa(benchmark::State& state, const QStringList& linhas, Importa importacao)
{
    QTemporaryDir pasta;
    sqlite3* db = host::openHostDatabase(QDir(pasta.path()).filePath(QStringLiteral("dados")));
    SemPerguntas ui;
    rot::ui::setFacade(&ui);
    rot::InicializaBiblioteca();
    rot::DBSync(db);
    geraBase(db);
    const QString arquivo = QDir(pasta.path()).filePath(QStringLiteral("retorno.txt"));
    grava(arquivo, linhas);
    rot::ContextoImportacao c;
    c.codigoEmpresa = 1;
    c.fretePadrao = QStringLiteral("1");
    c.idTipoDespesaPedagio = 7;

    double resultado = 0;
    for (auto _ : state) {
        state.PauseTiming();
        desfazImportacoes(db);
        state.ResumeTiming();
        resultado = importacao(c, arquivo).resultado;
    }
    if (resultado <= 0)
        state.SkipWithError("a importação não gravou o retorno");
    state.counters["segundos_por_pedido"] =
        benchmark::Counter(kPedidos, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    rot::LibExit();
    rot::ui::setFacade(nullptr);
    host::closeHostDatabase(db);
}

void BM_ImportaPathfind(benchmark::State& state)
{
    importa(state, retornoPathfind(), [](const rot::ContextoImportacao& c, const QString& arquivo) {
        return rot::importaRetornoPathfind(c, arquivo, rot::VariantePathfind::Padrao);
    });
}

void BM_ImportaRoadnet(benchmark::State& state)
{
    importa(state, retornoRoadnet(), [](const rot::ContextoImportacao& c, const QString& arquivo) {
        return rot::importaRetornoRoadnet(c, arquivo);
    });
}

BENCHMARK(BM_ImportaPathfind)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ImportaRoadnet)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
