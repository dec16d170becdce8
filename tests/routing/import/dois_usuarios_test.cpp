// Two users on one data folder: an import that meets a database another user
// keeps busy past the timeout says so and writes nothing (Roadnet and Pathfind,
// with and without the host's own transaction open), and two clerks importing
// returns (and drawing sequence values as the trip monitoring does) in two
// processes at once all succeed, the later one waiting its turn.
#include "routing/import/fixture_importacao.h"

#include "host_bridge/data_module.h"
#include "routing/import/importa_pathfind.h"
#include "routing/import/importa_roadnet.h"
#include "support/utf8.h"

#include <sqlite3.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>

#include <array>

using namespace rot;

namespace {

// The import fixture with the host database in the files of a folder.
using ImportacaoEmArquivo = rot::test::EmArquivos<rot::test::ImportacaoTest>;

// Where an import meets the database another user keeps busy.
struct Ocupado {
    const char* nome;
    bool pathfind;              // the Pathfind return, whose second route books a toll; else Roadnet
    bool transacaoDoHost;       // the host has its own transaction open (with work pending) during the import
    const char* escritaDoOutro; // the other user's pending write, which locks only the files it writes; none: all
    int itensDeDespesa;         // toll expense items the import books once the other user is done
};

const Ocupado kOcupados[] = {
    // Without a transaction of the host's the import begins its own as a
    // writer of every file: it meets the lock before writing anything.
    {"RoadnetWithoutTheHostsTransaction", false, false, nullptr, 0},
    {"PathfindWithoutTheHostsTransaction", true, false, "UPDATE VORKA_FRO.TIPO_DESPESA SET DESCRICAO = DESCRICAO", 1},
    // Inside the host's transaction the import is a savepoint that waits for
    // nothing: its first write to the locked file meets it. Roadnet at the
    // return record; Pathfind at the toll expense, once the return, the first
    // route's loading list and its order are written.
    {"RoadnetInsideTheHostsTransaction", false, true,
     "UPDATE VORKA_VEN.PARAMETROS SET FRETE_PADRAO = FRETE_PADRAO", 0},
    {"PathfindInsideTheHostsTransaction", true, true, "UPDATE VORKA_FRO.TIPO_DESPESA SET DESCRICAO = DESCRICAO", 1},
};

void PrintTo(const Ocupado& o, std::ostream* os) { *os << o.nome; }

class ImportacaoComBancoOcupado : public ImportacaoEmArquivo, public ::testing::WithParamInterface<Ocupado> {
protected:
    QString arquivoDeRetorno() const
    {
        if (!GetParam().pathfind)
            return arquivo(QStringLiteral("r.txt"),
                           {s("ABC-1234;10;1;2026-12-15;5001;7"), s("ABC-1234;10;2;2026-12-15;5002;7")});
        return arquivo(QStringLiteral("rotas.txt"),
                       {cabecalhoPathfind("ABC-1234", "01", "50", "0"), pedidoPathfind("ABC-1234", "1", "101", "5001"),
                        cabecalhoPathfind("XYZ 9876", "01", "30", "4.5"),
                        pedidoPathfind("XYZ 9876", "1", "102", "5002")});
    }
    ResultadoImportacao importa(const QString& retorno) const
    {
        return GetParam().pathfind ? importaRetornoPathfind(contexto(), retorno, VariantePathfind::Padrao)
                                   : importaRetornoRoadnet(contexto(), retorno);
    }
    QString sequencias() const
    {
        return valor(QStringLiteral("SELECT GROUP_CONCAT(NOME || '=' || VALOR, ' ') FROM "
                                    "(SELECT NOME, VALOR FROM VORKA.SEQUENCIA ORDER BY NOME)"))
            .toString();
    }
    int pendenteDoHost() const { return conta(QStringLiteral("VORKA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 777")); }
};

QStringList descricoes(const ResultadoImportacao& r)
{
    QStringList l;
    for (const Inconsistencia& i : r.inconsistencias)
        l << QStringLiteral("romaneio %1: %2").arg(i.romaneio).arg(i.descricao);
    return l;
}


TEST_P(ImportacaoComBancoOcupado, ADatabaseBusyPastTheTimeoutFailsTheImportWithItsOwnMessageAndWritesNothing)
{
    const Ocupado& c = GetParam();
    const QString retorno = arquivoDeRetorno();
    const QString sequenciasAntes = sequencias();

    rot::test::OutroUsuario outro(dados.path());
    if (c.escritaDoOutro)
        outro.travaEscrevendo(s(c.escritaDoOutro));
    else
        outro.trava();
    if (c.transacaoDoHost) {
        host->exec(QStringLiteral("BEGIN"));
        host->exec(QStringLiteral("INSERT INTO VORKA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL) VALUES (777, 'Pendente')"));
    }
    sqlite3_busy_timeout(host->handle(), 100);

    ResultadoImportacao r;
    EXPECT_NO_THROW(r = importa(retorno));
    EXPECT_EQ(r.resultado, -1);
    EXPECT_EQ(descricoes(r), QStringList()) << "a busy database is no inconsistency of the data";
    ASSERT_FALSE(ui->mensagens.isEmpty());
    EXPECT_TRUE(ui->mensagens.last().texto.startsWith(s("Não foi possível importar o arquivo. Ocorreu o seguinte erro: "
                                                         "O banco de dados está ocupado por outra operação")))
        << qPrintable(ui->mensagens.last().texto);
    // The host's transaction, with its pending work, is still open: only the
    // import's savepoint was rolled back.
    EXPECT_EQ(dataBase().inTransaction(), c.transacaoDoHost);
    EXPECT_EQ(pendenteDoHost(), c.transacaoDoHost ? 1 : 0);
    EXPECT_EQ(sequencias(), sequenciasAntes) << "no value was drawn";
    EXPECT_EQ(rastroDasTabelas(), s("VORKA_VEN.RETORNO_ROTEIRIZADOR=0 VORKA_VEN.ROMANEIO=1 "
                                    "VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO=0 VORKA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS=0 "
                                    "VORKA_FRO.LANCAMENTO_DESPESA=0 VORKA_FRO.ITEM_LANCAMENTO_DESPESA=0 "
                                    "VORKA.CLAUSULA_IN=0 pedidos no romaneio=0"));

    // Once the other user is done, the same import goes through (inside the
    // host's transaction when it has one, which it leaves for the host to end).
    outro.libera();
    sqlite3_busy_timeout(host->handle(), 5000);
    ui->mensagens.clear();
    r = importa(retorno);
    EXPECT_EQ(r.resultado, 11);
    EXPECT_EQ(descricoes(r), QStringList());
    ASSERT_FALSE(ui->mensagens.isEmpty());
    EXPECT_EQ(ui->mensagens.last().texto, s("Arquivo importado com sucesso!"));
    EXPECT_EQ(dataBase().inTransaction(), c.transacaoDoHost);
    if (c.transacaoDoHost)
        host->exec(QStringLiteral("COMMIT"));
    EXPECT_EQ(pendenteDoHost(), c.transacaoDoHost ? 1 : 0);
    EXPECT_EQ(conta(QStringLiteral("VORKA_VEN.RETORNO_ROTEIRIZADOR")), 1);
    EXPECT_EQ(conta(QStringLiteral("VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO")), 2);
    EXPECT_EQ(conta(QStringLiteral("VORKA_FRO.ITEM_LANCAMENTO_DESPESA")), c.itensDeDespesa);
}

INSTANTIATE_TEST_SUITE_P(Importacoes, ImportacaoComBancoOcupado, ::testing::ValuesIn(kOcupados),
                         [](const ::testing::TestParamInfo<Ocupado>& i) { return std::string(i.param.nome); });

TEST_F(ImportacaoEmArquivo, TwoClerksImportingAtOnceBothSucceed)
{
    constexpr int kArquivos = 40;  // per clerk
    constexpr int kPedidos = 10;   // per file
    constexpr int kPrimeiro = 6001;
    host->exec(QStringLiteral("WITH RECURSIVE N(I) AS (SELECT 0 UNION ALL SELECT I + 1 FROM N WHERE I + 1 < ?1) "
                              "INSERT INTO VORKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SITUACAO, "
                              "VALOR) SELECT ?2 + I, 1, 101, 'L', 10 FROM N"),
               {2 * kArquivos * kPedidos, kPrimeiro});

    // Each clerk alternates an import of its own orders with a sequence value
    // drawn outside any unit.
    std::array<QStringList, 2> operacoes;
    int pedido = kPrimeiro;
    for (int e = 0; e < 2; ++e) {
        operacoes[e] << dados.path();
        for (int a = 0; a < kArquivos; ++a) {
            QStringList linhas;
            for (int p = 0; p < kPedidos; ++p, ++pedido)
                linhas << QStringLiteral("ABC-1234;10;%1;2026-12-15;%2;%3").arg(p + 1).arg(pedido).arg(a + 1);
            operacoes[e] << QStringLiteral("roadnet:") + arquivo(QStringLiteral("e%1_%2.txt").arg(e).arg(a), linhas)
                         << QStringLiteral("sequencia:VORKA_FRO.SQ_LANCAMENTO_DESPESA");
        }
    }

    std::array<QProcess, 2> escriturarios;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    for (int e = 0; e < 2; ++e) {
        escriturarios[e].setProcessEnvironment(env);
        escriturarios[e].start(QStringLiteral(ROTEIRIZACAO_ESCRITURARIO), operacoes[e]);
    }
    // Both ready before either starts, so their work overlaps.
    for (QProcess& p : escriturarios) {
        ASSERT_TRUE(p.waitForReadyRead(30000)) << qPrintable(QString::fromUtf8(p.readAllStandardError()));
        ASSERT_EQ(p.readLine().trimmed(), QByteArray("pronto"));
    }
    for (QProcess& p : escriturarios) {
        p.write("\n");
        ASSERT_TRUE(p.waitForBytesWritten(5000));
    }

    QSet<qlonglong> sequencias;
    for (int e = 0; e < 2; ++e) {
        QProcess& p = escriturarios[e];
        ASSERT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 0) << qPrintable(QString::fromUtf8(p.readAllStandardError()));
        const QStringList linhas = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        ASSERT_EQ(linhas.size(), 2 * kArquivos);
        for (const QString& l : linhas) {
            SCOPED_TRACE(qPrintable(QStringLiteral("clerk %1: %2").arg(e).arg(l)));
            const qlonglong valor = l.section(u' ', 1, 1).toLongLong();
            if (l.startsWith(QLatin1String("roadnet")))
                EXPECT_TRUE(valor > 0 && l.endsWith(s("| Arquivo importado com sucesso!")));
            else
                EXPECT_TRUE(valor > 400 && !sequencias.contains(valor)) << "a value drawn twice";
            if (l.startsWith(QLatin1String("sequencia")))
                sequencias.insert(valor);
        }
    }
    EXPECT_EQ(conta(QStringLiteral("VORKA_VEN.RETORNO_ROTEIRIZADOR")), 2 * kArquivos);
    EXPECT_EQ(conta(QStringLiteral("VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO")), 2 * kArquivos * kPedidos);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM VORKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO >= ?1 "
                                   "AND SEQUENCIAL_ROMANEIO IS NOT NULL"),
                    {kPrimeiro})
                  .toInt(),
              2 * kArquivos * kPedidos);
    EXPECT_EQ(valor(QStringLiteral("SELECT VALOR FROM VORKA.SEQUENCIA WHERE NOME = 'VORKA_FRO.SQ_LANCAMENTO_DESPESA'")).toInt(),
              400 + 2 * kArquivos);
}

} // namespace
