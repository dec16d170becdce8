// Export of 10,000 orders of five items each in the Pathfind and Roadnet
// layouts, recorded as sent, from a generated host database in a temporary folder.
#include "host/routines.h"
#include "host_bridge/biblioteca.h"
#include "host_bridge/data_module.h"
#include "platform/ui/ui.h"
#include "routing/consultas_pedidos.h"
#include "routing/roteirizadores.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kPedidos = 10000;
constexpr int kItens = 5;

// Every message box is answered with its default button (Yes to the question).
class SemPerguntas : public rot::ui::Facade {
public:
    int mensagem(QWidget*, const rot::ui::Mensagem& m) override { return m.padrao; }
};

void executa(sqlite3* db, const QString& sql) { host::exec(db, sql); }

void geraBase(sqlite3* db, const QString& pasta)
{
    executa(db, QStringLiteral("BEGIN"));
    executa(db, QStringLiteral(
        "INSERT INTO VORKA.SEQUENCIA (NOME, VALOR) VALUES ('VORKA_VEN.SQ_PEDIDO_INTEGRACAO', 0);"
        "INSERT INTO VORKA_MAT.ESTADO VALUES ('SP', 'São Paulo');"
        "INSERT INTO VORKA_FIN.REPRESENTANTE VALUES (1, 'Representação Paulista Ltda', 'Paulista');"
        "INSERT INTO VORKA_VEN.CATEGORIA_PEDIDO VALUES (1, 'Venda', 0);"
        "INSERT INTO VORKA_FIN.TIPO_CADASTRO VALUES (1, 'VAREJO', 'Varejo');"));
    executa(db, QStringLiteral("INSERT INTO VORKA_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS, "
                               "ROTEIRIZAR_PEDIDOS_FILTRO, ROTEIRIZAR_PEDIDOS, CAMINHO_GRAVACAO_ARQUIVO_EXP) "
                               "VALUES (1, 3, 'E', 'L', '%1')")
                    .arg(QString(pasta).replace(u'\'', QStringLiteral("''"))));
    // 2,000 customers, 200 products, 10,000 orders of five items, through recursive CTEs.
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
        "SELECT i + 1, 1 + i / %2, 1 + i % 200, 1 + i % 9, 3.5, 0, 'U' FROM n;")
                    .arg(kPedidos)
                    .arg(kItens));
    executa(db, QStringLiteral("COMMIT"));
}

void exporta(benchmark::State& state, int layout)
{
    QTemporaryDir pasta;
    sqlite3* db = host::openHostDatabase(QDir(pasta.path()).filePath(QStringLiteral("dados")));
    SemPerguntas ui;
    rot::ui::setFacade(&ui);
    rot::InicializaBiblioteca();
    rot::DBSync(db);
    geraBase(db, QDir(pasta.path()).filePath(QStringLiteral("exportacao")));

    rot::db::Query lista(rot::dataBase());
    lista.setSql(rot::consultas::pedidosPendentes());
    lista.param(QStringLiteral("CODIGO_EMPRESA"), 1);
    lista.param(QStringLiteral("DATA_INICIAL"), QStringLiteral("2026-12-01"));
    lista.param(QStringLiteral("DATA_FINAL"), QStringLiteral("2026-12-31"));
    lista.param(QStringLiteral("ID_JANELA_ENTREGA"), 0);

    for (auto _ : state) {
        state.PauseTiming();
        executa(db, QStringLiteral("DELETE FROM VORKA_VEN.PEDIDO_INTEGRACAO"));
        lista.open();
        rot::ContextoRemessa c;
        c.layout = layout;
        c.diretorio = QDir(pasta.path()).filePath(QStringLiteral("exportacao"));
        c.codigoEmpresa = 1;
        c.pedidos = &lista;
        for (int i = 0; i < lista.rowCount(); ++i) {
            lista.setValue(i, QStringLiteral("SELECIONADO"), 1);
            c.linhasVisiveis << i;
        }
        state.ResumeTiming();

        rot::geraRemessaPendentes(c);
    }
    const QVariant enviados = [&] {
        rot::db::Query q(rot::dataBase());
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM VORKA_VEN.PEDIDO_INTEGRACAO"));
        q.open();
        return q.value(0, 0);
    }();
    state.counters["pedidos_registrados"] = enviados.toDouble();
    rot::LibExit();
    rot::ui::setFacade(nullptr);
    host::closeHostDatabase(db);
}

void BM_ExportaPathfind(benchmark::State& state) { exporta(state, rot::LayoutPathfind); }
void BM_ExportaRoadnet(benchmark::State& state) { exporta(state, rot::LayoutRoadnet); }

BENCHMARK(BM_ExportaPathfind)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ExportaRoadnet)->Unit(benchmark::kMillisecond)->Iterations(1);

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
