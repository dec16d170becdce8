// What the three imports share: the vehicle of a route, each planner
// comparing plates its own way and the fleet read once per import however
// many routes the return has; the numbers of the return files.
#include "routing/import/fixture_importacao.h"

#include "platform/core/errors.h"
#include "routing/import/importa_pathfind.h"
#include "routing/import/importa_roadnet.h"
#include "support/utf8.h"

#include <sqlite3.h>

#include <QByteArrayList>

#include <algorithm>
#include <functional>

using namespace rot;
using rot::test::ImportacaoTest;

namespace {

// Counts the statements the connection starts whose text holds every one of
// `trechos` (statements run inside the host's routines included).
class ContaInstrucoes {
public:
    ContaInstrucoes(sqlite3* db, QByteArrayList trechos) : m_db(db), m_trechos(std::move(trechos))
    {
        sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, &ContaInstrucoes::aoIniciar, this);
    }
    ~ContaInstrucoes() { sqlite3_trace_v2(m_db, 0, nullptr, nullptr); }
    int vezes() const { return m_vezes; }

private:
    static int aoIniciar(unsigned, void* eu, void* instrucao, void*)
    {
        auto* c = static_cast<ContaInstrucoes*>(eu);
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(instrucao));
        if (sql && std::all_of(c->m_trechos.cbegin(), c->m_trechos.cend(),
                               [sql](const QByteArray& t) { return QByteArrayView(sql).contains(t); }))
            ++c->m_vezes;
        return 0;
    }
    sqlite3* m_db;
    QByteArrayList m_trechos;
    int m_vezes = 0;
};

class ModeloRetorno : public ImportacaoTest {
protected:
    // The vehicle an import of that planner finds for a plate (0: none).
    qlonglong veiculo(OrigemRetorno origem, const QString& placa)
    {
        ImportacaoRetorno imp(origem, contexto());
        return imp.codigoVeiculo(100, 1, placa);
    }
};

TEST_F(ModeloRetorno, EachPlannerComparesPlatesItsOwnWay)
{
    // Pathfind: each "-" a blank, outer blanks trimmed, inner blanks kept.
    // Roadnet and Visilog: every "-" and blank removed. Case counts; inactive
    // vehicles are not looked at; of two matches the lower code wins.
    host->exec(s("INSERT INTO VORKA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, ATIVO_INATIVO) VALUES "
                 "(20, 'DEF5678', 'A'), (21, ' GHI-1111 ', 'A'), (22, 'JKL  2222', 'A'), (23, 'mno-3333', 'A'), "
                 "(30, 'PQR 4444', 'A'), (25, 'PQR-4444', 'A'), (26, 'STU 5555', 'I'), (27, '-', 'A')"));
    struct Caso {
        const char* placa;
        qlonglong pathfind;
        qlonglong roadnetVisilog;
    };
    const Caso casos[] = {
        {"ABC-1234", 1, 1},   // the fixture's "ABC 1234"
        {"ABC1234", 0, 1},
        {"XYZ 9876", 2, 2},   // the fixture's "XYZ-9876"
        {"DEF-5678", 0, 20},
        {"GHI 1111", 21, 21},
        {"JKL-2222", 0, 22},
        {"JKL--2222", 22, 22},
        {"MNO-3333", 0, 0},
        {"PQR-4444", 25, 25},
        {"STU-5555", 0, 0},
        {"INA-0000", 0, 0},   // the fixture's inactive vehicle
        {" - ", 27, 27},      // a plate of dashes and blanks alone is still a plate
        {"", 0, 0},           // no plate names no vehicle
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.placa);
        EXPECT_EQ(veiculo(OrigemRetorno::Pathfind, s(c.placa)), c.pathfind);
        EXPECT_EQ(veiculo(OrigemRetorno::Roadnet, s(c.placa)), c.roadnetVisilog);
        EXPECT_EQ(veiculo(OrigemRetorno::Visilog, s(c.placa)), c.roadnetVisilog);
    }
}

TEST_F(ModeloRetorno, TheFleetIsReadOncePerImportWhateverTheNumberOfRoutes)
{
    // Three routes of Pathfind (each looked up twice: list and toll) and of
    // Roadnet; the plates as the planners write them.
    const QString pathfind = arquivo(s("Retorno_Pathfind.txt"), {
        cabecalhoPathfind("ABC-1234", "01", "10", "5"), pedidoPathfind("ABC-1234", "1", "101", "5001"),
        cabecalhoPathfind("XYZ-9876", "01", "20", "5"), pedidoPathfind("XYZ-9876", "1", "101", "5002"),
        cabecalhoPathfind("ABC-1234", "01", "30", "5"), pedidoPathfind("ABC-1234", "1", "101", "5003"),
    });
    const QString roadnet = arquivo(s("Retorno_Roadnet.txt"), {
        s("ABC-1234;10;1;2026-12-15;5001;1"),
        s("XYZ9876;20;1;2026-12-15;5002;2"),
        s("ABC-1234;30;1;2026-12-15;5003;3"),
    });
    const struct {
        const char* nome;
        std::function<ResultadoImportacao()> importa;
    } casos[] = {
        {"Pathfind", [&] { return importaRetornoPathfind(contexto(), pathfind, VariantePathfind::Padrao); }},
        {"Roadnet", [&] { return importaRetornoRoadnet(contexto(), roadnet); }},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const double antes = valor(s("SELECT MAX(ID_RETORNO_ROTEIRIZADOR) FROM VORKA_VEN.RETORNO_ROTEIRIZADOR")).toDouble();
        int leiturasDaFrota = 0;
        {
            const ContaInstrucoes frota(host->handle(), {"FROM VORKA_FRO.EQUIPAMENTO", "NUMERO_PLACA"});
            const ResultadoImportacao r = c.importa();
            leiturasDaFrota = frota.vezes();
            EXPECT_GT(r.resultado, antes);
        }
        EXPECT_EQ(leiturasDaFrota, 1);
        EXPECT_EQ(valor(s("SELECT GROUP_CONCAT(CODIGO_VEICULO, ' ') FROM (SELECT CODIGO_VEICULO FROM VORKA_VEN.ROMANEIO "
                          "WHERE ID_RETORNO_ROTEIRIZADOR = (SELECT MAX(ID_RETORNO_ROTEIRIZADOR) FROM "
                          "VORKA_VEN.RETORNO_ROTEIRIZADOR) ORDER BY SEQUENCIAL_ROMANEIO)")).toString(),
                  s("1 2 1"));
        host->valor(s("SELECT \"VORKA_VEN.PKG_ROMANEIO.DESFAZER_ROTEIRIZADOS\"(MAX(ID_RETORNO_ROTEIRIZADOR)) "
                      "FROM VORKA_VEN.RETORNO_ROTEIRIZADOR"));
    }
}

TEST_F(ModeloRetorno, NumbersOfTheReturnFiles)
{
    const struct {
        const char* texto;
        double valor;
    } validos[] = {
        {"12.5", 12.5}, {"-3", -3}, {"+4.", 4}, {".5", 0.5}, {"-.5e+3", -500}, {"1e3", 1000}, {"1E-2", 0.01},
        {" 7 ", 7}, {"\t8\r", 8}, {"00012", 12}, {"0.1", 0.1}, {"-0", 0}, {"4.9e-324", 4.9e-324},
    };
    for (const auto& c : validos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(numeroDoRetorno(s(c.texto)), c.valor);
    }
    const char* invalidos[] = {"", "12,5", "1.2.3", "e5", "--1", "1e", ".", "+", "-", "0x10", "inf", "nan",
                               "1 2", "12e5.5", "1e+", "\u0661\u0662", "1e999", "1e-400"};
    for (const char* t : invalidos) {
        SCOPED_TRACE(t);
        try {
            numeroDoRetorno(s(t));
            ADD_FAILURE() << "read as a number";
        } catch (const Erro& e) {
            EXPECT_EQ(mensagemDe(e), QStringLiteral("'%1' não é um valor numérico válido.").arg(s(t).trimmed()));
        }
    }
    // A long text is named by its first 40 characters.
    const QString longo(60, QLatin1Char('9'));
    EXPECT_THROW(numeroDoRetorno(longo + QLatin1Char('x')), Erro);
    EXPECT_DOUBLE_EQ(numeroDoRetorno(longo), 1e60);
}

} // namespace
