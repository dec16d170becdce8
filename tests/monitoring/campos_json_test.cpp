// The pieces of the trip monitoring window that hold no state: the JSON field
// lookup every answer is read with, the integration log's outcome table and
// kind words, the secrets mask, and the numbers as the services read them.
#include "monitoring/passos/campos_json.h"
#include "monitoring/passos/log_integracao.h"
#include "monitoring/passos/segredos.h"
#include "monitoring/passos/textos_monitoramento.h"

#include <gtest/gtest.h>

using namespace rot::monitoramento;

namespace {

struct CasoCampo {
    const char* json;
    const char* campo;
    const char* esperado;
};

} // namespace

TEST(CamposJson, FirstPairDepthFirstAsTheServicesAnswersAreRead)
{
    const CasoCampo casos[] = {
        // a nested object with an empty "id" does not hide the outer one
        {R"({"a":{"id":"","x":1},"id":7})", "id", "7"},
        // names compare without regard to case; a list's first element is searched
        {R"({"success":true,"data":[{"id":5},{"id":6}]})", "ID", "5"},
        // objects are searched, never returned
        {R"({"data":{"id":3}})", "data", ""},
        {R"({"data":[1,2]})", "data", ""},
        // scalars as written: strings without quotes, numbers and booleans as text
        {R"({"success":true})", "success", "true"},
        {R"({"success":"false"})", "success", "false"},
        {R"({"data":12345.60})", "data", "12345.60"},
        {R"({"data":null})", "data", ""},
        // the name is trimmed before it is compared
        {R"({" id ":9})", "id", "9"},
        // the first match in document order wins, depth first
        {R"({"rota":{"veiculo":{"id":1},"id":2},"id":3})", "id", "1"},
        // a match ends the search before an empty list further on
        {R"({"id":4,"itens":[]})", "id", "4"},
        // errors give the empty text: an empty list, a list of scalars, not an object, not JSON
        {R"({"itens":[],"id":4})", "id", ""},
        {R"({"itens":[1],"id":4})", "id", ""},
        {R"([{"id":1}])", "id", ""},
        {"<html>erro</html>", "id", ""},
        {"", "id", ""},
        // characters outside ASCII read as "?"
        {R"({"nome":"São Paulo"})", "nome", "S?o Paulo"},
    };
    for (const CasoCampo& c : casos) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(getCamposJsonString(QString::fromUtf8(c.json), QString::fromUtf8(c.campo)),
                  QString::fromUtf8(c.esperado));
    }
}

TEST(LogIntegracao, OutcomeByStatus)
{
    const struct {
        int status;
        const char* situacao;
        int resolve;
    } casos[] = {
        {200, "Integração Concluida", 0},           {299, "Integração Concluida", 0},
        {199, "ERRO DESCONHECIDO", 1},              {300, "Integração Pendente (Cliente)", 1},
        {404, "Integração Pendente (Cliente)", 1},  {414, "Integração Pendente (Cliente)", 1},
        {415, "ERRO DESCONHECIDO", 1},              {499, "ERRO DESCONHECIDO", 1},
        {500, "Integração Pendente (Servidor)", 1}, {511, "Integração Pendente (Servidor)", 1},
        {512, "ERRO DESCONHECIDO", 1},              {998, "ERRO DESCONHECIDO", 1},
        {999, "Integração Pendente (Falha)", 1},    {1000, "ERRO DESCONHECIDO", 1},
        {0, "ERRO DESCONHECIDO", 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.status);
        const SituacaoIntegracao s = situacaoIntegracao(c.status);
        EXPECT_EQ(s.situacao, QString::fromUtf8(c.situacao));
        EXPECT_EQ(s.resolveIntegracao, c.resolve);
    }
    const char* palavras[] = {"INCLUSÃO", "ALTERAÇÃO", "CONSULTA", "EXCLUSÃO", "PATCH"};
    for (int tipo = 0; tipo < 5; ++tipo)
        EXPECT_EQ(palavraTipoLog(tipo), QString::fromUtf8(palavras[tipo]));
}

TEST(Segredos, KnownValuesAndCredentialMembersAreHidden)
{
    MascaraSegredos m;
    m.adiciona(QStringLiteral("s3nh@-Rav3x&1"));
    m.adiciona(QStringLiteral("abc")); // short, hidden all the same, even inside a word
    const struct {
        const char* texto;
        const char* esperado;
    } casos[] = {
        {R"({"access_token":"eyJ.abc.def","token_type":"bearer"})", R"({"access_token":"****","token_type":"bearer"})"},
        {R"({"operationCode":"7","userCode":"u","uuid":"9f1c-77"})", R"({"operationCode":"7","userCode":"u","uuid":"****"})"},
        {R"({"Token": 12345, "x": 1})", R"({"Token": "****", "x": 1})"},
        {"password=segredo&username=ana&grant_type=password", "password=****&username=ana&grant_type=password"},
        // JSON quoted inside a JSON string: the value whole, its own escaped
        // quotes and backslashes included, and a bare value.
        {R"({"msg": "{\"access_token\":\"XYZ\"}"})", R"({"msg": "{\"access_token\":\"****\"}"})"},
        {R"({"msg":"{\"senha\": \"p\\\"w\\\\d\\\\\",\"id_token\":\"I\\/d\",\"x\":\"senha\"}"})",
         R"({"msg":"{\"senha\": \"****\",\"id_token\":\"****\",\"x\":\"senha\"}"})"},
        {R"({"msg":"{\"refresh_token\":98765,\"token_type\":\"bearer\"}"})",
         R"({"msg":"{\"refresh_token\":\"****\",\"token_type\":\"bearer\"}"})"},
        // A form at the start of a string, a field after ";": the value ends
        // at "&", ";", a blank or a quote.
        {R"({"corpo": "senha=XYZ&b=2"})", R"({"corpo": "senha=****&b=2"})"},
        {R"({"corpo":"password=XYZ"})", R"({"corpo":"password=****"})"},
        {R"({"msg":"{\"corpo\":\"senha=XYZ\"}"})", R"({"msg":"{\"corpo\":\"senha=****\"}"})"},
        {"Cookie: a=1;token=XYZ", "Cookie: a=1;token=****"},
        {"Set-Cookie: token=XYZ; Path=/; HttpOnly", "Set-Cookie: token=****; Path=/; HttpOnly"},
        {"Cookie: sessao=1;meutoken=XYZ;token_type=x", "Cookie: sessao=1;meutoken=XYZ;token_type=x"},
        {"falhou com s3nh@-Rav3x&1 no texto", "falhou com **** no texto"},
        {"form s3nh%40-Rav3x%261 codificada", "form **** codificada"},
        {"abc de abcd", "**** de ****d"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(m.aplica(QString::fromUtf8(c.texto)), QString::fromUtf8(c.esperado));
    }
}

TEST(TextosMonitoramento, NumbersAsKeysAndAsTheServicesReadThem)
{
    EXPECT_EQ(numero(0), QStringLiteral("0"));
    EXPECT_EQ(numero(1001), QStringLiteral("1001"));
    EXPECT_EQ(textoCampo(12.5), QStringLiteral("12,5"));
    EXPECT_EQ(textoCampo(QVariant::fromValue<qlonglong>(5000)), QStringLiteral("5000"));
    EXPECT_EQ(textoCampo(QVariant()), QString());
    EXPECT_EQ(comPonto(QStringLiteral("1234,5")), QStringLiteral("1234.5"));
    EXPECT_EQ(comPonto(QStringLiteral("1,2,3")), QStringLiteral("1.2,3"));
    double v = 0;
    EXPECT_TRUE(lerNumero(QStringLiteral("12345"), &v));
    EXPECT_DOUBLE_EQ(v, 12345);
    EXPECT_TRUE(lerNumero(QStringLiteral("12345.6"), &v));
    EXPECT_DOUBLE_EQ(v, 12345.6);
    EXPECT_FALSE(lerNumero(QStringLiteral("12,345"), &v));
    EXPECT_FALSE(lerNumero(QStringLiteral("doze"), &v));
    EXPECT_EQ(iso8601(QDateTime(QDate(2026, 12, 12), QTime(8, 30, 0))), QStringLiteral("2026-12-12T08:30:00.000Z"));
}
