// The registry lookup against the loopback NF-e manager: the request the
// manager receives, the day-long cache, the several-entries answer, the city
// from its municipality code, the NF-e kit, and what a failure leaves.
#include "fakes/sefaz/kit_nfe_fake.h"
#include "fakes/sefaz/respostas_cadastro.h"
#include "platform/nfekit/kit_nfe.h"
#include "platform/http/servidor_local.h"
#include "routing/sefaz/apoio_sefaz.h"
#include "routing/sefaz/consulta_cadastro.h"
#include "routing/sefaz/tf_sefaz.h"
#include "support/utf8.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>

using namespace rot;
using rot::test::kSenhaNFe;
using rot::test::kUsuarioNFe;

namespace {

// Wraps one TF_SEFAZ whose XMLCadastro keeps the result of the latest lookup. A test calls
// parametrosNFe before consulta, because the lookup takes the way to the registry from that row.
class ConsultaCadastro : public rot::test::SefazTest {
protected:
    // The tax number is passed with its punctuation, and the cache keeps it in that form, so rows
    // a test inserts by hand need the same spelling.
    int consulta(const QString& cnpj = QStringLiteral("11.222.333/0001-81"), const QString& uf = QStringLiteral("MG"))
    {
        return sefaz.ConsultaCNPJ(cnpj, uf, 1);
    }
    int cacheLinhas() const
    {
        return host->valor(QStringLiteral("SELECT COUNT(*) FROM VORKA.CACHE_CADASTRO")).toInt();
    }
    TF_SEFAZ sefaz;
};

TEST_F(ConsultaCadastro, ManagerReceivesTheEncodedQueryItsHeadersAndCredentialsWithoutAChallenge)
{
    // The group holds a blank, "&", "=" and "+", the characters that change the meaning of a query
    // string when they are sent as they are.
    parametrosNFe(QStringLiteral("M"), 0, QStringLiteral("Grupo A&B=1+2"));
    EXPECT_EQ(consulta(QStringLiteral("11.222.333/0001-81"), QStringLiteral("MG")), CadastroHabilitado);

    const auto recebidas = gerenciador.recebidas();
    ASSERT_EQ(recebidas.size(), 1u) << "the credentials go with the first request";
    const fakes::RequisicaoGerenciador& r = recebidas.front();
    EXPECT_EQ(r.caminho, "/ManagerAPIWeb/nfe/conscad");
    EXPECT_EQ(r.parametros.at("grupo"), "Grupo A&B=1+2");
    EXPECT_EQ(r.parametros.at("cnpj"), rot::test::kCnpjEmpresa.toStdString());
    EXPECT_EQ(r.parametros.at("CNPJConsCad"), "11.222.333/0001-81");
    EXPECT_EQ(r.parametros.at("UF"), "MG");
    // An "&" left unencoded would have split the group and added a fifth parameter named B.
    EXPECT_EQ(r.parametros.size(), 4u);
    // Checks the query as sent, before the fake decodes it: the blank is %20, "&" is %26, "=" is
    // %3D and "+" is %2B. Position 0 also fixes the group as the first parameter and cnpj as the
    // second.
    EXPECT_EQ(r.consulta.find("grupo=Grupo%20A%26B%3D1%2B2&cnpj="), 0u) << r.consulta;
    EXPECT_EQ(r.cabecalhos.at("encode"), "true");
    EXPECT_EQ(r.cabecalhos.at("cnpj"), rot::test::kCnpjEmpresa.toStdString());
    // The header carries the group as it is; the percent encoding belongs to the query alone.
    EXPECT_EQ(r.cabecalhos.at("grupo"), "Grupo A&B=1+2");
    EXPECT_EQ(r.cabecalhos.at("authorization"),
              "Basic " + (kUsuarioNFe + QLatin1Char(':') + kSenhaNFe).toUtf8().toBase64().toStdString());
}

TEST_F(ConsultaCadastro, WithoutTheAuthenticatedModeTheManagerGetsAPlainRequest)
{
    // Any user the fake expected would make it refuse this request; parametrosNFe leaves that user
    // empty for mode "S".
    parametrosNFe(QStringLiteral("S"));
    EXPECT_EQ(consulta(), CadastroHabilitado);
    const auto recebidas = gerenciador.recebidas();
    ASSERT_EQ(recebidas.size(), 1u);
    EXPECT_EQ(recebidas.front().cabecalhos.count("authorization"), 0u);
    EXPECT_EQ(recebidas.front().cabecalhos.count("encode"), 0u);
    EXPECT_EQ(recebidas.front().parametros.at("grupo"), "G1");
}

TEST_F(ConsultaCadastro, HostWithItsSchemeKeepsIt)
{
    parametrosNFe();
    host->exec(QStringLiteral("UPDATE VORKA_NFE.PARAMETROS SET EDOC_HOST = '  http://127.0.0.1'"));
    EXPECT_EQ(consulta(), CadastroHabilitado);
    EXPECT_EQ(gerenciador.recebidas().size(), 1u);
}

TEST_F(ConsultaCadastro, AnswerIsCachedForADayThenFetchedAgainAndReplaced)
{
    parametrosNFe();
    const QDateTime t0(QDate(2026, 3, 31), QTime(15, 40));
    host->sessao().relogioFixo = t0;
    ASSERT_EQ(consulta(), CadastroHabilitado);
    ASSERT_EQ(cacheLinhas(), 1);

    // After 23 hours the entry still counts. The manager now answers nonsense, so a lookup that
    // went out by mistake would lose the enabled status.
    host->sessao().relogioFixo = t0.addSecs(23 * 3600);
    gerenciador.responde = [](const fakes::RequisicaoGerenciador&) { return QStringLiteral("nunca lido"); };
    EXPECT_EQ(consulta(), CadastroHabilitado);
    EXPECT_EQ(sefaz.XMLCadastro.SituacaoRetorno, QStringLiteral("111"));
    EXPECT_EQ(gerenciador.recebidas().size(), 1u) << "a cached answer makes no outside call";
    // The same tax number in another state finds no entry, goes out and gets the nonsense answer.
    EXPECT_EQ(consulta(QStringLiteral("11.222.333/0001-81"), QStringLiteral("SP")), ConsultaSemResposta)
        << "the cache is per state";
    ASSERT_EQ(gerenciador.recebidas().size(), 2u);

    // 25 hours after 31/03 15:40 is 01/04 16:40, which is the date expected in the cache row
    // below. The new answer is a customer not enabled, so old and new content cannot be confused.
    host->sessao().relogioFixo = t0.addSecs(25 * 3600);
    fakes::EntradaCadastro bloqueada;
    bloqueada.cnpj = QStringLiteral("11222333000181");
    bloqueada.cSit = QStringLiteral("0");
    gerenciador.responde = [bloqueada](const fakes::RequisicaoGerenciador&) {
        return fakes::respostaUmCadastro(bloqueada);
    };
    EXPECT_EQ(consulta(), CadastroNaoHabilitado);
    EXPECT_EQ(gerenciador.recebidas().size(), 3u);
    // Counting one row shows that the stale entry was replaced and not joined by a second one.
    EXPECT_EQ(host->valor(QStringLiteral("SELECT COUNT(*) FROM VORKA.CACHE_CADASTRO WHERE UF = 'MG'")).toInt(), 1);
    EXPECT_EQ(host->valor(QStringLiteral("SELECT DATA FROM VORKA.CACHE_CADASTRO WHERE UF = 'MG'")).toString(),
              QStringLiteral("2026-04-01 16:40:00"));
    EXPECT_TRUE(host->valor(QStringLiteral("SELECT XML FROM VORKA.CACHE_CADASTRO WHERE UF = 'MG'"))
                    .toString()
                    .contains(QStringLiteral("<cSit>0</cSit>")));
}

TEST_F(ConsultaCadastro, CacheKeepsOnlyShortAnswersWithAStatusAndDropsOldEntries)
{
    parametrosNFe();
    // The clock stands at 31/03 15:40. The first row is fresh but has no cStat; the other two lie
    // one second apart around midnight of 29/03, the limit for clearing old entries.
    host->exec(QStringLiteral("INSERT INTO VORKA.CACHE_CADASTRO (CNPJ, UF, XML, DATA) VALUES "
                              "('11.222.333/0001-81', 'MG', '<retConsCad>sem situacao</retConsCad>', '2026-03-31 15:00:00'),"
                              "('99', 'MG', '<cStat>111</cStat>', '2026-03-29 00:00:00'),"
                              "('98', 'MG', '<cStat>111</cStat>', '2026-03-29 00:00:01')"));
    EXPECT_EQ(consulta(), CadastroHabilitado);
    EXPECT_EQ(gerenciador.recebidas().size(), 1u) << "an entry without cStat is ignored";
    // The entry at exactly 00:00:00 is gone and the one at 00:00:01 stays, so the limit itself
    // counts as old.
    EXPECT_EQ(host->valor(QStringLiteral("SELECT GROUP_CONCAT(CNPJ, ',') FROM (SELECT CNPJ FROM VORKA.CACHE_CADASTRO "
                                         "ORDER BY CNPJ)"))
                  .toString(),
              QStringLiteral("11.222.333/0001-81,98"))
        << "entries of the day before yesterday at midnight go, the replaced one too";

    fakes::EntradaCadastro longa;
    longa.cnpj = QStringLiteral("22333444000105");
    // The trade name alone has 4000 characters, so the whole answer is longer than that. It fills
    // the record as usual but does not go into the cache.
    longa.fantasia = QString(4000, QLatin1Char('X'));
    gerenciador.responde = [longa](const fakes::RequisicaoGerenciador&) { return fakes::respostaUmCadastro(longa); };
    EXPECT_EQ(consulta(QStringLiteral("22.333.444/0001-05")), CadastroHabilitado);
    EXPECT_EQ(sefaz.XMLCadastro.Fantasia, longa.fantasia) << "a long answer is used";
    EXPECT_EQ(consulta(QStringLiteral("22.333.444/0001-05")), CadastroHabilitado);
    // One request came from the first customer and two from this one, as the second lookup found
    // nothing stored.
    EXPECT_EQ(gerenciador.recebidas().size(), 3u) << "but not cached";
    EXPECT_EQ(host->valor(QStringLiteral("SELECT COUNT(*) FROM VORKA.CACHE_CADASTRO WHERE CNPJ = '22.333.444/0001-05'"))
                  .toInt(),
              0);
}

TEST_F(ConsultaCadastro, WhatCountsAsNoAnswerIsNeitherCachedNorTakenFromTheCache)
{
    parametrosNFe();
    const QDateTime t0(QDate(2026, 3, 31), QTime(15, 40));
    host->sessao().relogioFixo = t0;
    const QString cnpj = QStringLiteral("11.222.333/0001-81");
    fakes::EntradaCadastro habilitada;
    habilitada.cnpj = QStringLiteral("11222333000181");
    // Three ways for an answer to look usable without being so: a status that is never closed, a
    // status inside an exception text, and a list with no entries.
    const struct {
        const char* nome;
        QString resposta;
    } casos[] = {
        {"status cut before its closing tag",
         QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><retConsCad versao=\"2.00\"><infCons><cStat>11")},
        {"manager's exception carrying a status",
         QStringLiteral("EspdManNFeException|<cStat>999</cStat> Falha ao consultar a SEFAZ;")},
        {"several entries listing none", fakes::respostaVariosCadastros(cnpj, {})},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        host->exec(QStringLiteral("DELETE FROM VORKA.CACHE_CADASTRO"));
        const QString resposta = c.resposta;
        gerenciador.responde = [resposta](const fakes::RequisicaoGerenciador&) { return resposta; };
        // The fake's list of requests grows through the whole loop, so each case counts from where
        // it started.
        const std::size_t antes = gerenciador.recebidas().size();
        EXPECT_EQ(consulta(cnpj), ConsultaSemResposta);
        EXPECT_EQ(cacheLinhas(), 0);
        EXPECT_EQ(consulta(cnpj), ConsultaSemResposta);
        EXPECT_EQ(gerenciador.recebidas().size(), antes + 2) << "the next lookup asks again";

        // Such an entry kept by an earlier version is passed over and replaced.
        host->exec(QStringLiteral("INSERT INTO VORKA.CACHE_CADASTRO (CNPJ, UF, XML, DATA) VALUES (?1, 'MG', ?2, ?3)"),
                   {cnpj, resposta, QStringLiteral("2026-03-31 15:00:00")});
        gerenciador.responde = [habilitada](const fakes::RequisicaoGerenciador&) {
            return fakes::respostaUmCadastro(habilitada);
        };
        // The row just inserted is 40 minutes old, so age is no reason to skip it. Its content is,
        // and the enabled answer takes its place.
        EXPECT_EQ(consulta(cnpj), CadastroHabilitado);
        EXPECT_EQ(gerenciador.recebidas().size(), antes + 3);
        EXPECT_TRUE(host->valor(QStringLiteral("SELECT XML FROM VORKA.CACHE_CADASTRO")).toString().contains(
            QStringLiteral("<cStat>111</cStat>")));
        EXPECT_EQ(cacheLinhas(), 1);
    }
}

TEST_F(ConsultaCadastro, AnswerIsReadInTheCharsetItDeclares)
{
    parametrosNFe();
    fakes::EntradaCadastro e;
    e.cnpj = QStringLiteral("11222333000181");
    e.nome = s("SÃO JOSÉ AÇÚCAR LTDA");
    e.logradouro = s("AVENIDA JOÃO PESSOA");
    const QString comDeclaracaoUtf8 = fakes::respostaUmCadastro(e);
    // Removing a text that is not there changes nothing and gives no error, so the exact
    // declaration is checked before the next line relies on it.
    ASSERT_TRUE(comDeclaracaoUtf8.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>")));
    const QString semDeclaracao = QString(comDeclaracaoUtf8).remove(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    const QString declarandoLatin1 = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>") + semDeclaracao;
    // For each case, corpo is the text, escritaEm the encoding of its bytes on the wire and
    // tipoConteudo the header sent. In the fourth case the XML says UTF-8 while the bytes are
    // ISO-8859-1, and the header has to win.
    const struct {
        const char* nome;
        QString corpo;
        const char* escritaEm;
        const char* tipoConteudo;
    } casos[] = {
        {"XML declaration", declarandoLatin1, "ISO-8859-1", "text/xml"},
        {"Content-Type", semDeclaracao, "ISO-8859-1", "text/xml; charset=ISO-8859-1"},
        {"Content-Type quoted, another code page", semDeclaracao, "windows-1252", "application/xml;charset=\"windows-1252\""},
        {"Content-Type over the XML declaration", comDeclaracaoUtf8, "ISO-8859-1", "text/xml; Charset=iso-8859-1"},
        {"nothing declared: UTF-8", semDeclaracao, "UTF-8", "text/xml"},
        {"UTF-8 declared in both", comDeclaracaoUtf8, "UTF-8", "text/xml; charset=utf-8"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        host->exec(QStringLiteral("DELETE FROM VORKA.CACHE_CADASTRO"));
        const QString corpo = c.corpo;
        gerenciador.responde = [corpo](const fakes::RequisicaoGerenciador&) { return corpo; };
        gerenciador.codificacao = c.escritaEm;
        gerenciador.tipoConteudo = c.tipoConteudo;
        EXPECT_EQ(consulta(), CadastroHabilitado);
        EXPECT_EQ(sefaz.XMLCadastro.Nome, s("SÃO JOSÉ AÇÚCAR LTDA"));
        EXPECT_TRUE(sefaz.XMLCadastro.Endereco.startsWith(s("AVENIDA JOÃO PESSOA"))) << qPrintable(sefaz.XMLCadastro.Endereco);
        // The cache receives the text already decoded, so a later read does not depend on the
        // charset the manager used.
        EXPECT_TRUE(host->valor(QStringLiteral("SELECT XML FROM VORKA.CACHE_CADASTRO")).toString().contains(
            s("<xNome>SÃO JOSÉ AÇÚCAR LTDA</xNome>")));
    }

    // A charset nobody knows is no answer, and nothing of it is kept.
    host->exec(QStringLiteral("DELETE FROM VORKA.CACHE_CADASTRO"));
    // The manager still sends the loop's last body; what changes is the encoding of its bytes and
    // the charset named in the header.
    gerenciador.codificacao = "ISO-8859-1";
    gerenciador.tipoConteudo = "text/xml; charset=x-codificacao-inventada";
    EXPECT_EQ(consulta(), ConsultaSemResposta);
    EXPECT_EQ(sefaz.XMLCadastro.MotivoRetorno,
              s("A resposta do gerenciador NF-e está numa codificação desconhecida: x-codificacao-inventada."));
    EXPECT_EQ(cacheLinhas(), 0);
}

TEST_F(ConsultaCadastro, SeveralEntriesStopAtTheEnabledOneOrAtTheCustomersStateRegistration)
{
    parametrosNFe();
    // Written with punctuation, while the entries carry plain digits: 062.000.222/0099 has to
    // match 0620002220099.
    const char* const inscricao = "062.000.222/0099";
    auto entrada = [](const char* ie, const char* cSit, const char* nome) {
        fakes::EntradaCadastro e;
        e.cnpj = QStringLiteral("11222333000181");
        e.ie = QString::fromLatin1(ie);
        e.cSit = QString::fromLatin1(cSit);
        e.nome = QString::fromUtf8(nome);
        return e;
    };
    // One customer registration against a list of entries, with the code returned and the name of
    // the entry the record ends up with.
    struct Caso {
        const char* nome;
        const char* inscricaoCliente; // null: the customer has none
        std::vector<fakes::EntradaCadastro> entradas;
        int codigo;
        const char* escolhido;
    };
    // Entries are read in order until one is enabled or carries the customer's registration. In
    // the second case SUSPENSA matches the registration and ends the reading, so ATIVA after it is
    // not reached. When nothing stops the reading, the last entry remains, as DOIS does.
    const Caso casos[] = {
        {"second enabled", inscricao,
         {entrada("0620009990011", "0", "BAIXADA"), entrada("0620001110011", "1", "ATIVA & CIA")}, CadastroHabilitado,
         "ATIVA & CIA"},
        {"customer's registration not enabled", inscricao,
         {entrada("0620009990011", "0", "BAIXADA"), entrada("0620002220099", "0", "SUSPENSA"),
          entrada("0620001110011", "1", "ATIVA")},
         CadastroNaoHabilitado, "SUSPENSA"},
        {"none enabled", inscricao, {entrada("1", "0", "UM"), entrada("2", "0", "DOIS")}, CadastroNaoHabilitado, "DOIS"},
        {"no entry at all", inscricao, {}, ConsultaSemResposta, ""},
        // A customer without a registration is the entry without one: an
        // enabled entry after it does not let the order through.
        {"no registration: the entry without one, not enabled", nullptr,
         {entrada("0620009990011", "0", "BAIXADA"), entrada("", "0", "SEM INSCRICAO"),
          entrada("0620001110011", "1", "ATIVA")},
         CadastroNaoHabilitado, "SEM INSCRICAO"},
        {"no registration: an enabled entry before it", nullptr,
         {entrada("0620001110011", "1", "ATIVA"), entrada("", "0", "SEM INSCRICAO")}, CadastroHabilitado, "ATIVA"},
        {"no registration: every entry has one", nullptr,
         {entrada("0620009990011", "0", "BAIXADA"), entrada("0620001110011", "1", "ATIVA")}, CadastroHabilitado,
         "ATIVA"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        host->exec(QStringLiteral("DELETE FROM VORKA.CACHE_CADASTRO"));
        // An invalid QVariant is bound as NULL, which is how a customer without a registration is
        // stored.
        host->exec(QStringLiteral("UPDATE VORKA_FIN.CLIENTE SET INSCRICAO_ESTADUAL = ?1 WHERE CODIGO_CLIENTE = 1"),
                   {c.inscricaoCliente ? QVariant(QString::fromLatin1(c.inscricaoCliente)) : QVariant()});
        const QString resposta = fakes::respostaVariosCadastros(QStringLiteral("11222333000181"), c.entradas);
        gerenciador.responde = [resposta](const fakes::RequisicaoGerenciador&) { return resposta; };
        EXPECT_EQ(consulta(), c.codigo);
        // The same TF_SEFAZ serves all the cases, so the empty name expected for the list without
        // entries also shows that DOIS from the case before was cleared.
        EXPECT_EQ(sefaz.XMLCadastro.Nome, s(c.escolhido));
        EXPECT_EQ(sefaz.XMLCadastro.SituacaoRetorno, QStringLiteral("112"));
    }
    EXPECT_EQ(sefaz.XMLCadastro.XML.size() > 0, true);
}

TEST_F(ConsultaCadastro, OneEntryCopiesItsAddressWithTheCityFromItsCode)
{
    parametrosNFe();
    // Both rows share one municipality code, so the lookup needs the state as well to settle on a
    // single row.
    host->exec(QStringLiteral("INSERT INTO VORKA_FIN.CIDADE (ID_CIDADE, CODIGO, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) "
                              "VALUES (1, 1, 'Contagem', 'MG', 3118601), (2, 2, 'Contagem', 'SP', 3118601)"));
    fakes::EntradaCadastro e;
    e.cnpj = QStringLiteral("11222333000181");
    e.municipio = QStringLiteral("-");
    e.codigoMunicipio = QStringLiteral("3118601");
    e.logradouro = QStringLiteral("RUA A");
    e.numero = QStringLiteral("10");
    e.bairro = QStringLiteral("CENTRO");
    e.cep = QStringLiteral("32010000");
    gerenciador.responde = [e](const fakes::RequisicaoGerenciador&) { return fakes::respostaUmCadastro(e); };
    EXPECT_EQ(consulta(), CadastroHabilitado);
    EXPECT_EQ(sefaz.XMLCadastro.Cidade, QStringLiteral("Contagem"));
    // The lookup puts the dash into the postal code after reading the record, so the field and the
    // label show the same form.
    EXPECT_EQ(sefaz.XMLCadastro.CEP, QStringLiteral("32010-000"));
    // The line is street, number, district, then city and state joined by a dash; the city in it
    // is the one found by its code.
    EXPECT_EQ(sefaz.R_endereco1->text(), QStringLiteral("RUA A 10 CENTRO Contagem-MG"));
    EXPECT_EQ(sefaz.L_cep->text(), QStringLiteral("32010-000"));
    EXPECT_EQ(sefaz.LProgresso->text(), s("Retorno: 111 - Consulta cadastro com uma ocorrência"));
}

TEST_F(ConsultaCadastro, FailuresEndWithoutStatusAndNeverShowTheCredentials)
{
    // Nothing listens on this port, so the connection itself fails. The reason must say something,
    // yet name neither the user nor the password.
    parametrosNFe(QStringLiteral("M"), portaFechada());
    EXPECT_EQ(consulta(), ConsultaSemResposta);
    EXPECT_TRUE(sefaz.XMLCadastro.SituacaoRetorno.isEmpty());
    EXPECT_FALSE(sefaz.XMLCadastro.MotivoRetorno.isEmpty());
    EXPECT_FALSE(sefaz.XMLCadastro.MotivoRetorno.contains(kUsuarioNFe));
    EXPECT_FALSE(sefaz.XMLCadastro.MotivoRetorno.contains(kSenhaNFe));

    parametrosNFe();
    // Changing the user on the fake alone makes it answer 401 to credentials that are otherwise
    // complete. parametrosNFe sets both sides, so this line has to come after it.
    gerenciador.usuario = "outro.usuario"; // the manager refuses our credentials
    EXPECT_EQ(consulta(), ConsultaSemResposta);
    EXPECT_EQ(sefaz.XMLCadastro.MotivoRetorno, s("O gerenciador NF-e respondeu com o status HTTP 401."));

    host->exec(QStringLiteral("DELETE FROM VORKA_NFE.PARAMETROS"));
    EXPECT_EQ(consulta(), ConsultaSemResposta);
    EXPECT_EQ(sefaz.XMLCadastro.MotivoRetorno, s("Parametros NFE não configurado para a empresa"));
    // None of the three failures left an entry, so a later lookup would ask again.
    EXPECT_EQ(cacheLinhas(), 0);
}

TEST_F(ConsultaCadastro, SilentManagerIsGivenUpAfterTheReadLimit)
{
    parametrosNFe();
    // A short limit keeps the test quick. It is a process-wide setting, and the fixture's TearDown
    // puts it back to 0.
    setTempoLimiteGerenciadorMs(150);
    gerenciador.segura();
    EXPECT_EQ(consulta(), ConsultaSemResposta);
    EXPECT_TRUE(sefaz.XMLCadastro.MotivoRetorno.startsWith(QStringLiteral("Tempo limite esgotado")))
        << qPrintable(sefaz.XMLCadastro.MotivoRetorno);
    // Lets the held request go. The checks above do not end the test when they fail, so this line
    // is reached either way.
    gerenciador.solta();
}

TEST_F(ConsultaCadastro, KitWithoutItsConfigurationFileEndsInAFailedLookup)
{
    // Mode "N" takes the lookup through the NF-e kit, which is why the manager is expected to
    // receive no request at all.
    parametrosNFe(QStringLiteral("N"));
    QTemporaryDir semArquivo;
    setPastaConfiguracaoNFe(semArquivo.path());
    EXPECT_EQ(consulta(), ConsultaSemResposta);
    EXPECT_EQ(sefaz.XMLCadastro.MotivoRetorno,
              s("O kit NF-e não está configurado: o arquivo \"nfeConfig.ini\" não foi encontrado na pasta do programa."));
    EXPECT_TRUE(gerenciador.recebidas().empty());
}

TEST_F(ConsultaCadastro, KitIsPreparedFromItsConfigurationFileWhenThereIsOne)
{
    parametrosNFe(QStringLiteral("N"));
    QTemporaryDir pasta;
    setPastaConfiguracaoNFe(pasta.path());
    {
        // The inner block ends this fake kit before the second one is created, so each part of the
        // test reads its own record of calls.
        fakes::FabricaKitFake kit([](const QString& documento, const QString& uf) {
            fakes::EntradaCadastro e;
            e.cnpj = documento;
            e.uf = uf;
            return fakes::respostaUmCadastro(e);
        });
        EXPECT_EQ(consulta(), CadastroHabilitado);
        EXPECT_EQ(kit.registro.chamadas, QStringList({QStringLiteral("setModoDiagnostico(false)"),
                                                      QStringLiteral("setAtualizaArquivoServidores(false)")}))
            << "without nfeConfig.ini the kit stays unconfigured";
        // The kit receives the tax number with its punctuation, along with the kind of document
        // and the state.
        EXPECT_EQ(kit.registro.consultas, QStringList(QStringLiteral("11.222.333/0001-81|CNPJ|MG")));
    }

    // The same folder now gets the file. It is closed before the lookup so that its content is on
    // disk when the kit is prepared.
    QFile ini(QDir(pasta.path()).filePath(QStringLiteral("nfeConfig.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[NFE]\nAmbiente=2\n");
    ini.close();
    // The first part stored an enabled answer for this customer. Without the delete it would be
    // served from the cache and the kit would not be called.
    host->exec(QStringLiteral("DELETE FROM VORKA.CACHE_CADASTRO"));
    fakes::FabricaKitFake kit; // a kit that cannot reach the registry
    EXPECT_EQ(consulta(), ConsultaSemResposta);
    // The whole sequence is compared, order included. The configuration file is loaded before the
    // company's number, state and certificate are set, so a value in the file cannot replace them.
    // The number and state come from SetUp, the certificate from parametrosNFe.
    EXPECT_EQ(kit.registro.chamadas,
              QStringList({QStringLiteral("setModoDiagnostico(false)"),
                           QStringLiteral("setAtualizaArquivoServidores(false)"),
                           QStringLiteral("setAtualizaArquivoServidores(false)"),
                           QStringLiteral("LoadConfig(") + ini.fileName() + QLatin1Char(')'),
                           QStringLiteral("setCNPJ(") + rot::test::kCnpjEmpresa + QLatin1Char(')'),
                           QStringLiteral("setUF(MG)"), QStringLiteral("setCaminhoCertificado(/certificados/empresa1.pfx)"),
                           QStringLiteral("setSenhaCertificado")}));
    // The record of calls names the password's setter without its value, so the value is checked
    // here on its own.
    EXPECT_EQ(kit.registro.senhaCertificado, QStringLiteral("senha-do-certificado"));
    EXPECT_EQ(sefaz.XMLCadastro.MotivoRetorno, s("Falha de comunicação com o webservice da SEFAZ."));
}

} // namespace
