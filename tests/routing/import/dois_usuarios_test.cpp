// Two users on one data folder: an import that meets a database another user
// keeps busy past the timeout says so and writes nothing, and two clerks
// importing returns (and drawing sequence values as the trip monitoring does)
// in two processes at once all succeed, the later one waiting its turn.
#include "routing/import/fixture_importacao.h"

#include "host_bridge/data_module.h"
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

} // namespace

TEST_F(ImportacaoEmArquivo, ADatabaseBusyPastTheTimeoutFailsTheImportWithItsOwnMessageAndWritesNothing)
{
    const QString retorno = arquivo(QStringLiteral("r.txt"), {s("ABC-1234;10;1;2026-12-15;5001;7"),
                                                              s("ABC-1234;10;2;2026-12-15;5002;7")});
    rot::test::OutroUsuario outro(dados.path());
    outro.trava();
    sqlite3_busy_timeout(host->handle(), 100);

    ResultadoImportacao r;
    EXPECT_NO_THROW(r = importaRetornoRoadnet(contexto(), retorno));
    EXPECT_EQ(r.resultado, -1);
    ASSERT_FALSE(ui->mensagens.isEmpty());
    EXPECT_TRUE(ui->mensagens.last().texto.startsWith(s("Não foi possível importar o arquivo. Ocorreu o seguinte erro: "
                                                         "O banco de dados está ocupado por outra operação")))
        << qPrintable(ui->mensagens.last().texto);
    EXPECT_FALSE(dataBase().inTransaction());

    outro.libera();
    EXPECT_EQ(outro.banco().valor(QStringLiteral("SELECT VALOR FROM VORKA.SEQUENCIA "
                                         "WHERE NOME = 'VORKA_VEN.SQ_RETORNO_ROTEIRIZADOR'")).toInt(), 10)
        << "no value was drawn";
    EXPECT_EQ(rastroDasTabelas(), s("VORKA_VEN.RETORNO_ROTEIRIZADOR=0 VORKA_VEN.ROMANEIO=1 "
                                    "VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO=0 VORKA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS=0 "
                                    "VORKA_FRO.LANCAMENTO_DESPESA=0 VORKA_FRO.ITEM_LANCAMENTO_DESPESA=0 "
                                    "VORKA.CLAUSULA_IN=0 pedidos no romaneio=0"));
    // Once the other user is done, the same import goes through.
    sqlite3_busy_timeout(host->handle(), 5000);
    EXPECT_EQ(importaRetornoRoadnet(contexto(), retorno).resultado, 11);
}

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
