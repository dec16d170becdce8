// The shared database routines and string helpers.
#include "host_bridge/mapas_json.h"
#include "platform/core/errors.h"
#include "host_bridge/rotinas.h"
#include "host_bridge/data_module.h"
#include "host_support/host_fixture.h"
#include <sqlite3.h>

#include <memory>

using namespace rot;

namespace {
// Checks the string helpers on their own and the database routines against a fake host database,
// where each test inserts the rows it needs and compares what the routine returns or leaves
// behind. The Rotinas fixture supplies a started library and its host; a second fixture keeps the
// database in files so that another user's connection can lock it while a sequence value is drawn.
// Sequence draws and the typed CLAUSULA_IN rows change the database, so their tests also verify
// that a refused call changed nothing.
class Rotinas : public rot::test::LibraryTest {};
TEST(StringHelpers, Table)
{
    EXPECT_EQ(SubstituiTexto(QStringLiteral("a;;b"), QStringLiteral(";"), QStringLiteral(",")), QStringLiteral("a,,b"));
    // An empty search text matches nothing and returns the input unchanged.
    EXPECT_EQ(SubstituiTexto(QStringLiteral("a;;b"), QString(), QStringLiteral(",")), QStringLiteral("a;;b"));
    // Matches are taken from the left and do not overlap: the first two letters become "b" and the
    // remaining "a" is kept.
    EXPECT_EQ(SubstituiTexto(QStringLiteral("aaa"), QStringLiteral("aa"), QStringLiteral("b")), QStringLiteral("ba"));
    EXPECT_EQ(SubstituiTexto(QStringLiteral("Aa"), QStringLiteral("a"), QStringLiteral("x")), QStringLiteral("Ax"));
    // The replacement contains the search text; it is not scanned again, otherwise this would
    // never finish.
    EXPECT_EQ(SubstituiTexto(QStringLiteral("ab"), QStringLiteral("b"), QStringLiteral("bb")), QStringLiteral("abb"));
    EXPECT_EQ(SomenteNumeros(QStringLiteral("12.345.678/0001-95")), QStringLiteral("12345678000195"));
    EXPECT_EQ(SomenteNumeros(QStringLiteral("sem")), QString());
    EXPECT_EQ(RemoveAcentos(QStringLiteral("Ação Única"), false), QStringLiteral("Acao Unica"));
    // With true, symbols go as well as accents: "$", the comma, the parentheses and "!" vanish, so
    // 10,00 becomes 1000. With false they stay, as the last RemoveAcentos line shows.
    EXPECT_EQ(RemoveAcentos(QStringLiteral("R$ 10,00 (ok)!"), true), QStringLiteral("R 1000 ok"));
    // Only some accented letters are mapped: lower-case ê, î, û and ë pass through unchanged.
    EXPECT_EQ(RemoveAcentos(QStringLiteral("êîûë ÀÉÍÓÚ ñÑçÇ"), false), QStringLiteral("êîûë AEIOU nNcC"));
    // Hyphen, dot, both slashes and the apostrophe survive the symbol filter.
    EXPECT_EQ(RemoveAcentos(QStringLiteral("a-b.c/d\\e'f <x>@#ºª½"), true), QStringLiteral("a-b.c/d\\e'f x"));
    EXPECT_EQ(RemoveAcentos(QStringLiteral("R$ 10,00"), false), QStringLiteral("R$ 10,00"));
    EXPECT_EQ(Espacos(0), QString());
    EXPECT_EQ(Espacos(-2), QString());
    EXPECT_EQ(Espacos(3), QStringLiteral("   "));
    EXPECT_EQ(TrocaCaracter(QStringLiteral("1.234.5"), u'.', u','), QStringLiteral("1,234,5"));
    EXPECT_EQ(Nvl(QVariant(), 5).toInt(), 5);
    EXPECT_EQ(Nvl(QVariant(QStringLiteral("x")), 5).toString(), QStringLiteral("x"));
}

TEST_F(Rotinas, CompanyUserAndServerQuestions)
{
    host->exec(QStringLiteral("INSERT INTO VORKA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (3, 'Distribuidora Ágil Ltda')"));
    // The name comes back in upper case, accented letters included.
    EXPECT_EQ(RazaoSocialEmpresa(3), QStringLiteral("DISTRIBUIDORA ÁGIL LTDA"));
    // An unknown positive code gives an empty name, whereas zero and negative codes mean all
    // companies.
    EXPECT_EQ(RazaoSocialEmpresa(99), QString());
    EXPECT_EQ(RazaoSocialEmpresa(0), QStringLiteral("<Todas>"));
    EXPECT_EQ(RazaoSocialEmpresa(-5), QStringLiteral("<Todas>"));
    host->sessao().usuario = QStringLiteral("maria.souza");
    host->sessao().uid = 42;
    host->sessao().empresa = 3;
    EXPECT_EQ(UsuarioBanco(), QStringLiteral("MARIA.SOUZA"));
    EXPECT_EQ(CodigoUsuarioBanco(), 42);
    EXPECT_EQ(EmpresaAtual(), 3);
    const QDateTime fixo(QDate(2026, 1, 31), QTime(23, 59, 58));
    // The server's clock is frozen, so the result can be compared exactly, down to the second.
    host->sessao().relogioFixo = fixo;
    EXPECT_EQ(DataHoraServidor(), fixo);
}

TEST_F(Rotinas, BuscaValorCampoBindsTheKeyTyped)
{
    host->exec(QStringLiteral("INSERT INTO VORKA_VEN.JANELA_ENTREGA (ID_JANELA_ENTREGA, DESCRICAO, ATIVO) VALUES (1, 'Manhã', 1), (2, 'Tarde', 0), (10, 'Dez', 1)"));
    EXPECT_EQ(BuscaValorCampo(QStringLiteral("VORKA_VEN.JANELA_ENTREGA"), QStringLiteral("DESCRICAO"),
                              QStringLiteral("ID_JANELA_ENTREGA"), 1).toString(), QStringLiteral("Manhã"));
    // A key passed as a double still finds the row whose key is the integer 10.
    EXPECT_EQ(BuscaValorCampo(QStringLiteral("VORKA_VEN.JANELA_ENTREGA"), QStringLiteral("DESCRICAO"),
                              QStringLiteral("ID_JANELA_ENTREGA"), 10.0).toString(), QStringLiteral("Dez"));
    // Row 2 exists but has ATIVO 0, so it is the extra condition that excludes it. The result is
    // null, just as for the key 77 that does not exist.
    EXPECT_TRUE(BuscaValorCampo(QStringLiteral("VORKA_VEN.JANELA_ENTREGA"), QStringLiteral("DESCRICAO"),
                                QStringLiteral("ID_JANELA_ENTREGA"), 2, QStringLiteral("NVL(ATIVO,0) = 1")).isNull());
    EXPECT_TRUE(BuscaValorCampo(QStringLiteral("VORKA_VEN.JANELA_ENTREGA"), QStringLiteral("DESCRICAO"),
                                QStringLiteral("ID_JANELA_ENTREGA"), 77).isNull());
    // A name that is not a plain identifier never reaches the statement.
    EXPECT_THROW(BuscaValorCampo(QStringLiteral("VORKA_VEN.JANELA_ENTREGA; DROP TABLE X"), QStringLiteral("DESCRICAO"),
                                 QStringLiteral("ID_JANELA_ENTREGA"), 1), Erro);
}

TEST_F(Rotinas, ValorConfiguracaoReadsTheOneRow)
{
    // With the table still empty the answer is null, not an exception.
    EXPECT_TRUE(ValorConfiguracao(QStringLiteral("VERSAO_BANCO")).isNull());
    host->exec(QStringLiteral("INSERT INTO VORKA.CONFIG_VORKA (VERSAO_BANCO) VALUES ('2026.12')"));
    EXPECT_EQ(ValorConfiguracao(QStringLiteral("VERSAO_BANCO")).toString(), QStringLiteral("2026.12"));
}

TEST_F(Rotinas, ProximoSequencial)
{
    // VALOR holds the last value handed out, so the first draw is 41 + 1 = 42.
    host->exec(QStringLiteral("INSERT INTO VORKA.SEQUENCIA (NOME, VALOR, INCREMENTO) VALUES ('VORKA_VEN.SQ_ROMANEIO', 41, 1)"));
    // Blanks around the name are trimmed before the lookup, and the error for an unknown sequence
    // quotes the trimmed name too.
    EXPECT_EQ(ProximoSequencial(QStringLiteral("  VORKA_VEN.SQ_ROMANEIO ")), 42);
    EXPECT_EQ(ProximoSequencial(QStringLiteral("VORKA_VEN.SQ_ROMANEIO")), 43);
    try {
        ProximoSequencial(QStringLiteral(" VORKA_VEN.SQ_NADA "));
        ADD_FAILURE() << "an unknown sequence must fail";
    } catch (const Erro& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Sequence VORKA_VEN.SQ_NADA não existe!"));
    }
}

// The host database in files, with a second user's connection on them.
class SequenciasComOutroUsuario : public rot::test::EmArquivos<rot::test::LibraryTest> {
protected:
    void SetUp() override
    {
        // The base goes first because it provides the host used on the next line.
        EmArquivos::SetUp();
        host->exec(QStringLiteral("INSERT INTO VORKA.SEQUENCIA (NOME, VALOR, INCREMENTO) VALUES ('VORKA_VEN.SQ_ROMANEIO', 41, 1)"));
        outro = std::make_unique<rot::test::OutroUsuario>(dados.path());
    }
    void TearDown() override
    {
        // The second connection is closed before the base fixture tears down the database it is
        // attached to.
        outro.reset();
        EmArquivos::TearDown();
    }
    // Reads through the other user's connection, which sees only committed data, so a draw left in
    // an open transaction would still show the old value.
    QString valorDaSequencia() const
    {
        return outro->banco().valor(QStringLiteral("SELECT VALOR FROM VORKA.SEQUENCIA WHERE NOME = 'VORKA_VEN.SQ_ROMANEIO'"))
            .toString();
    }

    std::unique_ptr<rot::test::OutroUsuario> outro;
};

TEST_F(SequenciasComOutroUsuario, ADrawOutsideAnyUnitWaitsForTheOtherWriter)
{
    // The other user holds the lock for a limited time; the draw below must wait for it to be
    // released and then succeed instead of failing at once.
    outro->travaDurante(300);
    EXPECT_EQ(ProximoSequencial(QStringLiteral("VORKA_VEN.SQ_ROMANEIO")), 42);
    outro->espera();
    EXPECT_EQ(valorDaSequencia(), QStringLiteral("42"));
    // With no unit open around it, the draw commits its own work and leaves no transaction behind.
    EXPECT_FALSE(dataBase().inTransaction());
}

TEST_F(SequenciasComOutroUsuario, ADatabaseBusyPastTheTimeoutIsNotAMissingSequence)
{
    // Shortens SQLite's wait to 100 milliseconds, since the lock taken below is not released until
    // the draw has failed.
    sqlite3_busy_timeout(host->handle(), 100);
    for (const bool transacaoDoHost : {false, true}) {
        SCOPED_TRACE(transacaoDoHost ? "inside the host's transaction" : "outside any unit");
        if (transacaoDoHost) {
            // The host's own transaction, begun deferred, has read already:
            // the sequence's write inside it cannot wait.
            host->exec(QStringLiteral("BEGIN"));
            // A deferred BEGIN takes no lock by itself; it is this read that puts the transaction
            // in the state the test needs. It must come before the other user locks the database.
            host->valor(QStringLiteral("SELECT COUNT(*) FROM VORKA.SEQUENCIA"));
        }
        outro->trava();
        try {
            ProximoSequencial(QStringLiteral("VORKA_VEN.SQ_ROMANEIO"));
            ADD_FAILURE() << "a value drawn while another user keeps the database";
        } catch (const db::BancoOcupado& e) {
            // A busy database has its own exception type, so callers can tell it from a missing
            // sequence. A plain Erro ends in the handler below and fails the test.
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("O banco de dados está ocupado"))) << qPrintable(e.message());
        } catch (const Erro& e) {
            ADD_FAILURE() << qPrintable(e.message());
        }
        // Outside a unit nothing may stay open after the failure; inside the host's transaction
        // the library must not have rolled it back.
        EXPECT_EQ(dataBase().inTransaction(), transacaoDoHost) << "the host's transaction is the host's to end";
        if (transacaoDoHost)
            host->exec(QStringLiteral("ROLLBACK"));
        outro->libera();
    }
    EXPECT_EQ(valorDaSequencia(), QStringLiteral("41")) << "nothing was drawn";
    // Neither failed attempt used up a number, so the next draw is still 42.
    EXPECT_EQ(ProximoSequencial(QStringLiteral("VORKA_VEN.SQ_ROMANEIO")), 42);
}

TEST_F(Rotinas, ClausulaInTypedColumns)
{
    struct Caso { QVariant valor; const char* coluna; };
    const Caso casos[] = {
        {QVariant(7), "NUMERO"},
        {QVariant::fromValue<qlonglong>(12345678901LL), "NUMERO"},
        {QVariant(2.5), "NUMERO"},
        {QVariant(QDate(2026, 3, 4)), "DATA"},
        {QVariant(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))), "DATA"},
        {QVariant(QStringLiteral("ABC")), "CARACTER"},
    };
    LimpaClausulaIn(1);
    int n = 0;
    for (const Caso& c : casos) {
        InsereClausulaIn(1, c.valor);
        ++n;
        // Builds one digit per column, in the order NUMERO, DATA, CARACTER: "100" means that only
        // NUMERO is filled. MAX(ROWID) picks the row just inserted.
        const QString sql = QStringLiteral("SELECT (NUMERO IS NOT NULL) || (DATA IS NOT NULL) || (CARACTER IS NOT NULL) "
                                           "FROM VORKA.CLAUSULA_IN WHERE CHAVE = 1 AND ROWID = (SELECT MAX(ROWID) FROM VORKA.CLAUSULA_IN)");
        const QString esperado = QString::fromLatin1(c.coluna) == QLatin1String("NUMERO") ? QStringLiteral("100")
                               : QString::fromLatin1(c.coluna) == QLatin1String("DATA")   ? QStringLiteral("010")
                                                                                          : QStringLiteral("001");
        EXPECT_EQ(host->valor(sql).toString(), esperado) << c.coluna;
    }
    EXPECT_EQ(host->valor(QStringLiteral("SELECT NUMERO FROM VORKA.CLAUSULA_IN WHERE CHAVE = 1 AND NUMERO = 2.5")).toDouble(), 2.5);
    // Dates are stored as text, so the time part can be matched with LIKE; it tells the date-time
    // row from the one holding only a date.
    EXPECT_EQ(host->valor(QStringLiteral("SELECT DATA FROM VORKA.CLAUSULA_IN WHERE CHAVE = 1 AND DATA LIKE '%05:06:07'")).toString(),
              QStringLiteral("2026-03-04 05:06:07"));
    // Booleans, nulls, unsigned integers and byte arrays are refused, even though some of them
    // could be converted to a listed type.
    for (const QVariant& ruim : {QVariant(true), QVariant(), QVariant(5u), QVariant(QByteArray("x"))}) {
        try {
            InsereClausulaIn(1, ruim);
            ADD_FAILURE() << "an unlisted type must be refused";
        } catch (const Erro& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Tipo de dado inválido!"));
        }
    }
    // Six values were accepted, and the four refused ones must have left no row.
    EXPECT_EQ(host->valor(QStringLiteral("SELECT COUNT(*) FROM VORKA.CLAUSULA_IN WHERE CHAVE = 1")).toInt(), n);
    // A row under another key must survive clearing key 1, so exactly one row remains in the whole
    // table.
    InsereClausulaIn(2, 9);
    LimpaClausulaIn(1);
    EXPECT_EQ(host->valor(QStringLiteral("SELECT COUNT(*) FROM VORKA.CLAUSULA_IN")).toInt(), 1);
}

TEST(MapasBoleto, ListsHoldTheirEntriesInOrder)
{
    const MapasBoleto& m = mapasBoleto();
    // The counts pin the size of each list, so adding or removing an entry means updating them
    // here.
    EXPECT_EQ(m.tituloSacado.count(), 33);
    EXPECT_EQ(m.impressao.count(), 1);
    EXPECT_EQ(m.cedente.count(), 11);
    EXPECT_EQ(m.conta.count(), 10);
    EXPECT_EQ(m.convenio.count(), 15);
    EXPECT_EQ(m.tituloSacado.nome(0), QStringLiteral("LOCAL_PAGAMENTO"));
    EXPECT_EQ(m.tituloSacado.busca(QStringLiteral("VALOR"))->TipoDoCampoJSON(), TJSONTipoCampo::tpMoney);
    EXPECT_EQ(m.tituloSacado.busca(QStringLiteral("CODIGO_PROTESTO"))->NomeColunaAPI(), QStringLiteral("titulocodprotesto"));
    EXPECT_EQ(m.tituloSacado.busca(QStringLiteral("hibrido"))->TipoDoCampoJSON(), TJSONTipoCampo::tpBoolean);
    EXPECT_EQ(m.impressao.item(0)->TipoDoCampoJSON(), TJSONTipoCampo::tpInteger);
    EXPECT_EQ(m.conta.busca(QStringLiteral("ContaValidacaoAtiva"))->TipoDoCampoJSON(), TJSONTipoCampo::tpBoolean);
    EXPECT_EQ(m.convenio.busca(QStringLiteral("Conta"))->TipoDoCampoJSON(), TJSONTipoCampo::tpInteger);
    // Positions start at zero: 14 is the last of the 15 entries, which also fixes the end of the
    // order.
    EXPECT_EQ(m.convenio.nome(14), QStringLiteral("ConvenioNossoNumeroBanco"));
    // This entry has an API column but no data set column, so code that walks the list has to
    // allow for an empty name.
    EXPECT_TRUE(m.cedente.busca(QStringLiteral("CedenteEmail"))->NomeColunaDataSet().isEmpty());
}

} // namespace
