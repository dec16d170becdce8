// The Ravex order export against the loopback Ravex: the reference data first,
// then the orders and their items; the Ravex ids kept in the host rows so a
// second run sends nothing, and a run stopped by a failure resuming from the
// object that failed.
#include "monitoring/fixture_monitoramento.h"

#include "host_bridge/data_module.h"
#include "monitoring/ravex/consultas_ravex.h"
#include "support/utf8.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace rot;
using namespace rot::test;

namespace {

// Clicks the order export button of the monitoring window and judges the outcome from three sides:
// the requests the loopback received, the host rows and log rows left in the database, and the
// coloured lines on the screen. SetUp names orders 101 and 102 as the selection, and the small
// helpers turn a query or the request list into one value that a test can compare whole. State
// lives in the database and the loopback, not in the window, so a test makes a second run by
// opening the window again. Failures are scripted per resource before the click. The weight test
// leaves the window out and runs the weight query directly.
class Pedidos : public MonitoramentoTest {
protected:
    void SetUp() override
    {
        // The base SetUp has to come first, because it provides the host connection that the next
        // line uses.
        MonitoramentoTest::SetUp();
        // Orders 101 and 102 are both listed under key 1. A test that expects other counts or
        // other orders has to change this list as well.
        host->exec(u("INSERT INTO VORKA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 101), (1, 102)"));
    }
    QString id(const char* sql) const { return valor(u(sql)).toString(); }
    std::map<std::string, int> contagem() const
    {
        // Requests are grouped by resource name. The map is compared whole, so a resource that
        // should not have been called fails the test just as a wrong count does.
        std::map<std::string, int> c;
        for (const auto& r : ravex.recebidos())
            ++c[r.recurso];
        return c;
    }
    QString enviados() const
    {
        // The inner query sorts the rows so that the text comes out in order number, as in
        // "101:FE:API 102:FE:API". With no rows GROUP_CONCAT gives null, which becomes an empty
        // string, so comparing with QString() means that no order was recorded. A row with a null
        // in one of these columns would drop out of the text, since joining with null gives null.
        return valor(u("SELECT GROUP_CONCAT(SEQUENCIAL_PEDIDO || ':' || SITUACAO_PEDIDO || SITUACAO_INTEGRACAO || ':' || "
                       "NOME_ARQUIVO, ' ') FROM (SELECT * FROM VORKA_VEN.PEDIDO_INTEGRACAO ORDER BY SEQUENCIAL_PEDIDO)"))
            .toString();
    }
};

TEST_F(Pedidos, FirstRunSendsEverythingAndRecordsTheIdsTheSecondSendsNothing)
{
    abreJanela().btnEnviaPedidosClick();

    // Both orders belong to one customer, so group, state, city and reference point are each
    // requested once: the second order finds the ids already stored. Three items use two products,
    // so a product shared by items is sent once too.
    const std::map<std::string, int> esperado = {
        {"Authenticate", 1}, {"enviarGrupoReferencia", 1}, {"obterEstado", 1}, {"obterCidade", 1},
        {"enviarPontoReferencia", 1}, {"enviarProdutos", 2}, {"enviarPedido", 2}, {"enviarItensPedido", 3}};
    EXPECT_EQ(contagem(), esperado);

    // The ids Ravex gave are in the host rows.
    const QString grupo = id("SELECT ID_INTEGRACAO_RAVEX FROM VORKA_FIN.TIPO_CLIENTE WHERE ID_TIPO_CLIENTE = 1");
    const QString cidade = id("SELECT ID_CIDADE_RAVEX FROM VORKA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 10");
    const QString ponto = id("SELECT ID_INTEGRACAO_RAVEX FROM VORKA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 10");
    const QString produto = id("SELECT ID_INTEGRACAO_RAVEX FROM VORKA_VEN.PRODUTO WHERE CODIGO_PRODUTO = 1001");
    const QString pedido = id("SELECT ID_INTEGRACAO_RAVEX FROM VORKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 101");
    // The state id has a known value, 26, and the city lookup further down must carry it as
    // estadoId. The other ids are only required to exist, and are then used to build the expected
    // bodies.
    EXPECT_EQ(id("SELECT ID_UF_RAVEX FROM VORKA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 10"), QStringLiteral("26"));
    for (const QString& v : {grupo, cidade, ponto, produto, pedido})
        EXPECT_FALSE(v.isEmpty());
    EXPECT_EQ(valor(u("SELECT COUNT(*) FROM VORKA_VEN.ITEM_PEDIDO WHERE ID_INTEGRACAO_RAVEX IS NOT NULL")).toInt(), 3);
    EXPECT_EQ(enviados(), QStringLiteral("101:FE:API 102:FE:API"));

    // What went on the wire, as the service reads it.
    const auto recebidoPor = [this](const char* recurso) { return ravex.recebidos(recurso); };
    EXPECT_NE(recebidoPor("obterEstado")[0].alvo.find("sigla=PE&pais=Brasil"), std::string::npos);
    EXPECT_NE(recebidoPor("obterCidade")[0].alvo.find("estadoId=26&nome=Recife"), std::string::npos);
    EXPECT_EQ(recebidoPor("obterCidade")[0].corpo, "") << "GET bodies are not read by the peer";
    // The body is compared as text and not as parsed JSON, so the order of the fields, the quoting
    // of numbers and the punctuation are all fixed. Telephone and postal code go as bare digits
    // while the tax number keeps its dots and slash. The group and city ids must be the ones
    // stored in the host rows.
    EXPECT_EQ(QString::fromStdString(ravex.aceitos("enviarPontoReferencia")[0]),
              u(R"({"codigo":"10","tipoPessoa":"F","cnPjCpf":"11.222.333/0001-81","numeroIdentificacao":"0123456-78",)"
                R"("nome":"Mercado Boa Vista Ltda","telefone":"8132221100","email":"compras@boavista.com.br",)"
                R"("contato":"Rita","endereco":"Rua da Aurora, 120","complemento":"","bairro":"Boa Vista",)"
                R"("cep":"50050000","latitude":"-8.0631","longitude":"-34.8711","grupoReferenciaId":")")
                  + grupo + u(R"(","cidadeId":")") + cidade + u(R"("})"));
    // Product weights travel as text with a decimal comma, "5,25", whereas the order body below
    // uses a point, "52.50". A shared number formatter would break one of the two.
    EXPECT_EQ(QString::fromStdString(ravex.aceitos("enviarProdutos")[0]),
              u(R"({"codigo":"1001","descricao":"Arroz tipo 1 5kg","unidade":"UN","pesoLiquido":"5","pesoBruto":"5,25"})"));
    // 10 units of 5 kg and 2.5 kg weighed.
    EXPECT_EQ(QString::fromStdString(ravex.aceitos("enviarPedido")[0]),
              u(R"({"numero":"101","estimativaEntrega":"2026-12-12T00:00:00.000Z","dataPedido":"2026-12-10T08:30:00.000Z",)"
                R"("pesoBruto":"52.50","pesoLiquido":"52.50","valorPedido":"1234.5","observacoes":"Entregar pela manhã",)"
                R"("unidadeId":"17","pontoReferenciaId":")")
                  + ponto + u(R"("})"));
    // The order's Ravex id goes in the path and the product's in the body, so an item can only be
    // sent once both have been stored.
    const auto itens = recebidoPor("enviarItensPedido");
    EXPECT_EQ(itens[0].alvo, "/api/pedidos/" + pedido.toStdString() + "/itens");
    EXPECT_EQ(QString::fromStdString(itens[0].corpo),
              u(R"({"quantidade":"10","valorUnitario":"24.9","produtoId":")") + produto + u(R"("})"));
    // The authentication request is left out because it is the one that obtains the token. The run
    // authenticated once, so the last token given is the right one for all the other requests.
    for (const auto& r : ravex.recebidos()) {
        if (r.recurso != "Authenticate") {
            EXPECT_EQ(r.autorizacao, "Bearer " + ravex.ultimoToken());
        }
    }

    EXPECT_TRUE(temLinha(u("Pedido 101 integrado com sucesso..."), TF_IntegracaoMonitoramentoViagens::corVerde()));
    EXPECT_TRUE(temLinha(u("Pedido 102 integrado com sucesso..."), TF_IntegracaoMonitoramentoViagens::corVerde()));
    const auto rows = logs();
    // One log row per request: 1 + 1 + 1 + 1 + 1 + 2 + 2 + 3 = 12, the sum of the counts expected
    // above.
    EXPECT_EQ(rows.size(), 12u);
    for (const LinhaIntegracao& l : rows)
        EXPECT_EQ(l.situacao, u("Integração Concluida")) << l.identificador.toStdString();

    // Everything has its id now: the second run only walks the orders.
    const std::size_t chamadasAntes = ravex.recebidos().size();
    abreJanela().btnEnviaPedidosClick();
    // The total includes Authenticate, so the second run does not ask for a new token either, even
    // though its first line on the screen still announces the authentication.
    EXPECT_EQ(ravex.recebidos().size(), chamadasAntes);
    // The list is compared whole and in order. It shows that a finished order is still walked and
    // reported as integrated, with the stored city and state taking the place of the lookups.
    EXPECT_EQ(textos(), (QStringList{u("Executando Autenticação"), u("Integrando Pedido 101..."),
                                     u("Cidade e Estado já parametrizados..."), u("Pedido 101 integrado com sucesso..."),
                                     u("...................................."), u("Integrando Pedido 102..."),
                                     u("Cidade e Estado já parametrizados..."), u("Pedido 102 integrado com sucesso..."),
                                     u("....................................")}));
    EXPECT_EQ(enviados(), QStringLiteral("101:FE:API 102:FE:API"));
}

TEST_F(Pedidos, RunStoppedAtTheProductStepResumesFromIt)
{
    // The script holds one answer, so only the first product request fails. Later requests get the
    // loopback's normal answer, which lets the next run succeed without resetting anything.
    ravex.roteiro("enviarProdutos", {fakes::RavexFake::status(500, R"({"success":false,"message":"erro interno"})")});
    TF_IntegracaoMonitoramentoViagens& j = abreJanela();
    j.btnEnviaPedidosClick();
    // The body of the 500 answer appears unparsed inside the red line, so the user sees exactly
    // what the service returned.
    EXPECT_TRUE(temLinha(u(R"(Atenção! Falha no Envio do Produto - {"success":false,"message":"erro interno"}, verifique no console de integração)"),
                         TF_IntegracaoMonitoramentoViagens::corVermelha()));
    EXPECT_EQ(j.vStatusCode, 500);
    EXPECT_EQ(j.vRecurso, QStringLiteral("enviarProdutos"));
    EXPECT_EQ(j.vIdentificador, u("Envio de Produto Pendente"));
    EXPECT_EQ(ravex.chamadas("enviarPedido"), 0);
    EXPECT_EQ(enviados(), QString());
    // The customer's id was stored as soon as it was received and survives the later failure. The
    // resumed run depends on this: ids kept back until the end of the run would be lost here.
    EXPECT_FALSE(valor(u("SELECT ID_INTEGRACAO_RAVEX FROM VORKA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 10")).isNull());

    // The next run goes on from the product: the customer is not sent again.
    abreJanela().btnEnviaPedidosClick();
    EXPECT_EQ(ravex.chamadas("enviarGrupoReferencia"), 1);
    EXPECT_EQ(ravex.chamadas("enviarPontoReferencia"), 1);
    // One failed request in the first run plus two accepted ones in the second, one for each
    // product.
    EXPECT_EQ(ravex.chamadas("enviarProdutos"), 3);
    EXPECT_EQ(ravex.chamadas("enviarPedido"), 2);
    EXPECT_EQ(enviados(), QStringLiteral("101:FE:API 102:FE:API"));
}

TEST_F(Pedidos, ItemNotAcceptedStopsQuietlyAndTheOrderStaysUnsent)
{
    // The answers are used in order: the first item is accepted and the second refused. Both
    // belong to order 101, so the order is left half sent.
    ravex.roteiro("enviarItensPedido", {fakes::RavexFake::normal(), fakes::RavexFake::naoAceita()});
    abreJanela().btnEnviaPedidosClick();
    EXPECT_EQ(ravex.chamadas("enviarItensPedido"), 2);
    EXPECT_EQ(ravex.chamadas("enviarPedido"), 1); // order 102 waits for the next run
    // The integration row is written only once all items of an order are through. One accepted
    // item out of two leaves no row, so the order is still pending for the next run.
    EXPECT_EQ(enviados(), QString());
    for (const LinhaLog& l : linhas())
        EXPECT_NE(l.cor, TF_IntegracaoMonitoramentoViagens::corVermelha()) << l.texto.toStdString();
    // The last line is the announcement of the second item. A refusal adds no line after it,
    // unlike a failed request, which writes a red one.
    EXPECT_EQ(textos().last(), u("Enviando Item: 2"));
}

TEST_F(Pedidos, RefusedGroupAndUnknownCityEndAtTheReferencePoint)
{
    // A refused group does not end the run by itself, since the city is still looked up
    // afterwards. The missing city id is what stops it, before the reference point request is
    // made.
    ravex.roteiro("enviarGrupoReferencia", {fakes::RavexFake::naoAceita()});
    ravex.roteiro("obterCidade", {fakes::RavexFake::naoAceita()});
    TF_IntegracaoMonitoramentoViagens& j = abreJanela();
    j.btnEnviaPedidosClick();
    EXPECT_TRUE(temLinha(u("Cidade não encontrada"), TF_IntegracaoMonitoramentoViagens::corDestaque()));
    EXPECT_TRUE(temLinha(u("cidadeId não encontrada, verifique se a cidade informada do cliente possui cadastro na "
                           "plataforma Ravex e envie novamente."),
                         TF_IntegracaoMonitoramentoViagens::corVermelha()));
    // The silent abort reaches the action, which writes its text and logs it.
    EXPECT_TRUE(temLinha(QStringLiteral("Operation aborted"), TF_IntegracaoMonitoramentoViagens::corPreta()));
    EXPECT_EQ(ravex.chamadas("enviarPontoReferencia"), 0);
    EXPECT_TRUE(valor(u("SELECT ID_INTEGRACAO_RAVEX FROM VORKA_FIN.TIPO_CLIENTE")).isNull());
    // The last log row is filed under the reference point although no such request went out. It
    // records the step at which the run gave up, with the abort text in place of an answer.
    const LinhaIntegracao l = logs().back();
    EXPECT_EQ(l.recurso, QStringLiteral("enviarPontoReferencia"));
    EXPECT_EQ(l.retorno, QStringLiteral("Operation aborted"));
    EXPECT_EQ(l.situacao, u("Integração Pendente (Falha)"));
}

TEST_F(Pedidos, OrderWhoseCustomerHasNoTypeSendsNothing)
{
    // The update has no WHERE, so no customer keeps a type. The order is then reported as not
    // found before any lookup or send is tried.
    host->exec(u("UPDATE VORKA_FIN.CLIENTE SET ID_TIPO_CLIENTE = NULL"));
    abreJanela().btnEnviaPedidosClick();
    EXPECT_EQ(ravex.recebidos().size(), 1u); // the token only
    EXPECT_TRUE(temLinha(u("Atenção! Pedido 101 não encontrado na empresa ou cliente sem tipo de cliente, verifique o "
                           "cadastro."),
                         TF_IntegracaoMonitoramentoViagens::corVermelha()));
}

TEST_F(Pedidos, WeightAndBoxesPerProduct)
{
    // One product per case; each order item alone under its product.
    struct Caso {
        const char* nome;
        // This text finishes the INSERT begun in the loop, so it has to supply the remaining
        // columns, the closing bracket and the VALUES list. ?1 is the order and ?2 the product.
        const char* item; // columns after SEQUENCIAL_PEDIDO, CODIGO_PRODUTO
        const char* caixas;
        const char* peso;
    };
    // Shipped items take the shipped quantity and the weighed weight, 3 and 7.50; without them
    // both fall back to the quantity, 8. Items counted in units multiply by the product's 5 kg: 4
    // x 5 = 20. Unshipped items sold by weight divide by the average weight: 2.5 / 1.25 = 2 boxes.
    // A result below one, 0.5 / 1.25 = 0.4, counts as 1 box, and so does an average of zero. Lower
    // case codes act like upper case ones.
    const Caso casos[] = {
        {"expedido pesado", "QUANTIDADE, QUANTIDADE_EXPEDIDO, QUANTIDADE_PESO, EXPEDIDO, MODO_EMBARQUE, "
                            "TIPO_UNIDADE_MEDIDA) VALUES (?1, ?2, 8, 3, 7.5, 1, 'R', 'P')", "3.00", "7.50"},
        {"expedido sem peso", "QUANTIDADE, QUANTIDADE_EXPEDIDO, EXPEDIDO, MODO_EMBARQUE, TIPO_UNIDADE_MEDIDA) "
                              "VALUES (?1, ?2, 8, NULL, 1, 'r', 'P')", "8.00", "8.00"},
        {"expedido modo b", "QUANTIDADE, EXPEDIDO, MODO_EMBARQUE, TIPO_UNIDADE_MEDIDA) VALUES (?1, ?2, 4, 1, 'B', 'U')",
         "4.00", "20.00"},
        {"unidade sem modo", "QUANTIDADE, EXPEDIDO, TIPO_UNIDADE_MEDIDA) VALUES (?1, ?2, 4, 1, 'u')", "4.00", "20.00"},
        {"peso médio", "QUANTIDADE, PESO_MEDIO_ESTOQUE, EXPEDIDO, TIPO_UNIDADE_MEDIDA) VALUES (?1, ?2, 2.5, 1.25, 0, 'P')",
         "2.00", "2.50"},
        {"menos de uma caixa", "QUANTIDADE, PESO_MEDIO_ESTOQUE, EXPEDIDO, TIPO_UNIDADE_MEDIDA) VALUES (?1, ?2, 0.5, 1.25, "
                               "0, 'P')", "1.00", "0.50"},
        {"peso zero", "QUANTIDADE, PESO_MEDIO_ESTOQUE, EXPEDIDO, TIPO_UNIDADE_MEDIDA) VALUES (?1, ?2, 3, 0, 0, 'P')",
         "1.00", "3.00"},
    };
    // The codes run from 2001 to 2007 in the order of the cases. The checks pair result row i with
    // case i, so the query has to return the products in ascending order.
    int produto = 2000;
    for (const Caso& c : casos) {
        ++produto;
        host->exec(u("INSERT INTO VORKA_VEN.PRODUTO (CODIGO_PRODUTO, DESCRICAO, PESO_LIQUIDO) VALUES (?1, 'p', 5)"),
                   {produto});
        host->exec(u("INSERT INTO VORKA_VEN.ITEM_PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_PRODUTO, ") + QString::fromLatin1(c.item),
                   {300, produto});
    }
    db::Query q(dataBase());
    q.setSql(consultas_ravex::peso());
    q.param(QStringLiteral("SEQUENCIAL_PEDIDO"), 300);
    q.open();
    // This must stop the test on a mismatch, because the loop below uses the row number as an
    // index into the cases.
    ASSERT_EQ(q.rowCount(), static_cast<int>(std::size(casos)));
    for (int i = 0; i < q.rowCount(); ++i) {
        SCOPED_TRACE(casos[i].nome);
        // The values are compared as text, so the two decimals are part of what is expected:
        // "3.00" and not "3".
        EXPECT_EQ(q.value(i, QStringLiteral("QUANTIDADE_CAIXA")).toString(), QString::fromLatin1(casos[i].caixas));
        EXPECT_EQ(q.value(i, QStringLiteral("PESO_BRUTO")).toString(), QString::fromLatin1(casos[i].peso));
    }
}

TEST_F(Pedidos, StateAndCityLookupsKeepTheSystemsOwnWording)
{
    // The lines and the failure's name are the system's own, as the users of
    // the integration console know them: a state "não encontrada", a city
    // "encontrado", and a failed city lookup filed as "BuscarEstado".
    struct Caso {
        const char* nome;
        const char* recurso;
        fakes::RavexFake::Resposta resposta;
        const char* linha;
        QColor cor;
        const char* falha; // vRecurso after the run; null: not checked
    };
    const Caso casos[] = {
        {"estado recusado", "obterEstado", fakes::RavexFake::naoAceita(), "Estado não encontrada",
         TF_IntegracaoMonitoramentoViagens::corDestaque(), nullptr},
        {"estado achado", "obterEstado", fakes::RavexFake::normal(), "Estado encontrado com sucesso...",
         TF_IntegracaoMonitoramentoViagens::corVerde(), nullptr},
        {"cidade achada", "obterCidade", fakes::RavexFake::normal(), "Cidade encontrado com sucesso...",
         TF_IntegracaoMonitoramentoViagens::corVerde(), nullptr},
        {"cidade em falha", "obterCidade", fakes::RavexFake::status(500, "falhou"),
         "Atenção! Falha no Localiza Entrega - falhou, verifique no console de integração",
         TF_IntegracaoMonitoramentoViagens::corVermelha(), "BuscarEstado"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Each successful lookup stores its id, and a customer that has both ids skips the
        // lookups. Clearing them on customers and delivery places makes every case ask again.
        host->exec(u("UPDATE VORKA_FIN.CLIENTE SET ID_UF_RAVEX = NULL, ID_CIDADE_RAVEX = NULL; "
                     "UPDATE VORKA_FIN.LOCAL_ENTREGA SET ID_UF_RAVEX = NULL, ID_CIDADE_RAVEX = NULL"));
        ravex.roteiro(c.recurso, {c.resposta});
        TF_IntegracaoMonitoramentoViagens& j = abreJanela();
        j.btnEnviaPedidosClick();
        EXPECT_TRUE(temLinha(u(c.linha), c.cor)) << textos().join(u'\n').toStdString();
        // The failure name is only compared where a request really failed; the other cases leave
        // it null.
        if (c.falha) {
            EXPECT_EQ(j.vRecurso, u(c.falha));
        }
    }
}

} // namespace
