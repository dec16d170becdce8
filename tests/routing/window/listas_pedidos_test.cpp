// The routing window's order lists, run directly on a small host database:
// which orders each list takes, the computed columns, the period, the
// production rule, the delivery-window filter and the company list.
#include "host/demo_data.h"
#include "platform/db/database.h"
#include "routing/consultas_pedidos.h"
#include "routing/window/pedidos_fixture.h"
#include "support/utf8.h"

#include <QSet>

#include <cmath>

using namespace rot;
using rot::test::HostDb;
using rot::test::Item;
using rot::test::NovoPedido;

namespace {

// Fixture shared by the list tests: a host database seeded with the registry rows, plus a Database
// that adopts its handle. Each test adds its own orders with inserePedido and then reads them back
// through the production SQL, so both sides work on the same data.
class ListasPedidos : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The seeding comes first because the orders inserted later refer to its company,
        // customers, products and parameters. Company 1 starts with filter 'E' and situation 'L',
        // which the default order of the fixture matches.
        rot::test::semeiaCadastros(host);
        banco.adopt(host.handle());
    }

    // Opens a list for company 1 (unless told) over March 2026.
    void abre(db::Query& q, const QString& sql, int janela = 0, int empresa = 1,
              QDate inicio = QDate(2026, 3, 1), QDate fim = QDate(2026, 3, 31))
    {
        // The four parameters are bound by name, and the order lists share this set. The last day
        // counts in full although only a date is passed: with 2026-03-31 as the end, an order of
        // 23:30 that day is in and one of 2026-04-01 00:00 is out.
        q.setSql(sql);
        q.param(QStringLiteral("CODIGO_EMPRESA"), empresa);
        q.param(QStringLiteral("DATA_INICIAL"), inicio);
        q.param(QStringLiteral("DATA_FINAL"), fim);
        q.param(QStringLiteral("ID_JANELA_ENTREGA"), janela);
        q.open();
    }

    // Runs one list over March 2026 and returns the order ids in row order. Repeated ids are kept,
    // so a join that multiplied an order would show up in the callers' comparisons.
    QList<int> pedidos(const QString& sql, int janela = 0, int empresa = 1)
    {
        db::Query q(banco);
        abre(q, sql, janela, empresa);
        QList<int> ids;
        for (int r = 0; r < q.rowCount(); ++r)
            ids << q.value(r, QStringLiteral("SEQUENCIAL_PEDIDO")).toInt();
        return ids;
    }

    // Declared before banco because members are destroyed in reverse order: the Database that
    // adopted the handle goes first, while the host database still exists.
    HostDb host;
    db::Database banco;
};

// One order and the lists expected to show it. The three flags are independent of one another, and
// all three false means that the order appears nowhere.
struct CasoLista {
    const char* condicao;
    NovoPedido pedido;
    bool pendente;
    bool inconsistente;
    bool enviado;
};

using rot::test::col;

// Puts all the cases into one database and checks each order against each list. An order that
// differs from the plain one in a single column shows what that column decides.
TEST_F(ListasPedidos, EachConditionDecidesMembershipOfTheThreeLists)
{
    // An item that already carries a label. An order leaves the pending and sent lists once all
    // its items are like this one, while a single unlabelled item is enough to keep it pending.
    const Item rotulado = col({{QStringLiteral("ROTULO"), QStringLiteral("R-1")}});
    const QString bloqueado = QStringLiteral("B");
    // Pairs of cases show which rule wins. A blocked order is inconsistent, but once sent it
    // appears only as sent. An unknown category removes an order from the pending list but not
    // from the inconsistent one. Customer 4 has a state that is not registered, so order 23 is
    // dropped, yet order 25 passes with the same customer because remittance customer 3, from MG,
    // takes its place.
    const std::vector<CasoLista> casos = {
        {"plain closed order of the period", {1}, true, false, false},
        {"other company", {2, col({{"CODIGO_EMPRESA", 2}})}, false, false, false},
        {"emitted the day before the period", {3, col({{"DATA_EMISSAO", "2026-02-28 23:59:59"}})}, false, false, false},
        {"emitted late on the last day", {4, col({{"DATA_EMISSAO", "2026-03-31 23:30:00"}})}, true, false, false},
        {"emitted at midnight of the first day", {5, col({{"DATA_EMISSAO", "2026-03-01 00:00:00"}})}, true, false, false},
        {"emitted the day after the period", {6, col({{"DATA_EMISSAO", "2026-04-01 00:00:00"}})}, false, false, false},
        {"not closed", {7, col({{"FECHADO", 0}})}, false, false, false},
        {"sent", {8, {}, {Item{}}, QStringLiteral("E")}, false, false, true},
        {"integration row not sent", {9, {}, {Item{}}, QStringLiteral("P")}, false, false, false},
        {"situation other than the parameter", {10, col({{"SITUACAO", "A"}})}, false, false, false},
        {"cancelled", {11, col({{"SITUACAO", "C"}})}, false, false, false},
        {"cancelled after it was sent", {12, col({{"SITUACAO", "C"}}), {Item{}}, QStringLiteral("E")}, false, false, true},
        {"blocked at the registry", {13, col({{"SITUACAO_SINTEGRA", bloqueado}})}, false, true, false},
        {"enabled at the registry", {14, col({{"SITUACAO_SINTEGRA", "H"}})}, true, false, false},
        {"blocked and sent", {15, col({{"SITUACAO_SINTEGRA", bloqueado}}), {Item{}}, QStringLiteral("E")}, false, false, true},
        {"every item labelled", {16, {}, {rotulado, rotulado}}, false, false, false},
        {"one item of two labelled", {17, {}, {rotulado, Item{}}}, true, false, false},
        {"no items", {18, {}, {}}, false, false, false},
        {"representative unknown", {19, col({{"CODIGO_REPRESENTANTE", 99}})}, false, false, false},
        {"category unknown", {20, col({{"ID_CATEGORIA_PEDIDO", 99}})}, false, false, false},
        {"category unknown, blocked", {21, col({{"ID_CATEGORIA_PEDIDO", 99}, {"SITUACAO_SINTEGRA", bloqueado}})},
         false, true, false},
        {"customer unknown", {22, col({{"CODIGO_CLIENTE", 99}})}, false, false, false},
        {"customer's state unknown", {23, col({{"CODIGO_CLIENTE", 4}})}, false, false, false},
        {"remittance customer unknown", {24, col({{"CODIGO_CLIENTE_REMESSA", 99}})}, false, false, false},
        {"remittance customer known", {25, col({{"CODIGO_CLIENTE", 4}, {"CODIGO_CLIENTE_REMESSA", 3}})}, true, false,
         false},
        {"returned", {26, col({{"SITUACAO", "R"}})}, false, false, false},
        {"in production, company without production on order", {27, col({{"SITUACAO_PRODUCAO", "EP"}})}, true, false,
         false},
        {"sent, not closed, other situation", {28, col({{"FECHADO", 0}, {"SITUACAO", "A"}}), {Item{}},
         QStringLiteral("E")}, false, false, true},
        {"sent, every item labelled", {29, {}, {rotulado}, QStringLiteral("E")}, false, false, false},
    };
    // All orders go in before any list is read, so each query has to pick its rows out of the full
    // mix instead of from a table holding one order.
    for (const CasoLista& c : casos)
        rot::test::inserePedido(host, c.pedido);

    const QList<int> pendentes = pedidos(consultas::pedidosPendentes());
    const QList<int> inconsistentes = pedidos(consultas::pedidosInconsistentes());
    const QList<int> enviados = pedidos(consultas::pedidosEnviados());
    for (const CasoLista& c : casos) {
        SCOPED_TRACE(c.condicao);
        // Comparing the count with 1, not just testing for presence, also catches an order that is
        // listed twice.
        EXPECT_EQ(pendentes.count(c.pedido.id), c.pendente ? 1 : 0);
        EXPECT_EQ(inconsistentes.count(c.pedido.id), c.inconsistente ? 1 : 0);
        EXPECT_EQ(enviados.count(c.pedido.id), c.enviado ? 1 : 0);
    }
    // Every list is in order id order.
    for (const QList<int>* l : {&pendentes, &inconsistentes, &enviados})
        EXPECT_TRUE(std::is_sorted(l->begin(), l->end()));
}

// The letter in ROTEIRIZAR_PEDIDOS_FILTRO selects the date column that is compared with the
// period. Each of the three orders has exactly one of its dates in March, so the id returned tells
// which column was used.
TEST_F(ListasPedidos, FilterOfTheParametersRowChoosesTheOrderDate)
{
    // Emission in the period, delivery and invoicing after it, and the reverse.
    rot::test::inserePedido(host, {1, col({{"DATA_ENTREGA", "2026-04-02 00:00:00"},
                                           {"DATA_FATURAMENTO", "2026-04-02 00:00:00"}})});
    // Only the invoicing date falls in March, at 17:45 on the last day, so this order also needs
    // the end of the period to cover the whole day.
    rot::test::inserePedido(host, {2, col({{"DATA_EMISSAO", "2026-02-20 09:00:00"},
                                           {"DATA_ENTREGA", "2026-02-21 00:00:00"},
                                           {"DATA_FATURAMENTO", "2026-03-31 17:45:00"}})});
    // Only the delivery date is in the period. The null invoicing date must keep the order out
    // under 'F' without hiding it under 'T'.
    rot::test::inserePedido(host, {3, col({{"DATA_EMISSAO", "2026-02-27 09:00:00"},
                                           {"DATA_ENTREGA", "2026-03-02 00:00:00"},
                                           {"DATA_FATURAMENTO", QVariant()}})});
    // 'E' reads the emission date, 'F' invoicing and 'T' delivery. An unknown letter or a null
    // setting matches no date, so the list comes out empty instead of falling back to one of the
    // columns.
    const struct {
        const char* filtro;
        QList<int> esperado;
    } casos[] = {{"E", {1}}, {"F", {2}}, {"T", {3}}, {"X", {}}, {nullptr, {}}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.filtro ? c.filtro : "null");
        // Changes the row seeded for company 1 in place, so each pass overrides the letter left by
        // the one before it.
        host.exec(QStringLiteral("UPDATE VORKA_VEN.PARAMETROS SET ROTEIRIZAR_PEDIDOS_FILTRO = ?1 WHERE CODIGO_EMPRESA = 1"),
                  {c.filtro ? QVariant(QString::fromLatin1(c.filtro)) : QVariant()});
        EXPECT_EQ(pedidos(consultas::pedidosPendentes()), c.esperado);
    }
}

// Company 9 has no row in the seeded parameters. Its two orders would otherwise qualify, one as
// pending and one as sent, so the empty results come from the missing row alone.
TEST_F(ListasPedidos, CompanyWithoutParametersRowHasEmptyLists)
{
    rot::test::inserePedido(host, {1, col({{"CODIGO_EMPRESA", 9}})});
    rot::test::inserePedido(host, {2, col({{"CODIGO_EMPRESA", 9}}), {Item{}}, QStringLiteral("E")});
    EXPECT_TRUE(pedidos(consultas::pedidosPendentes(), 0, 9).isEmpty());
    EXPECT_TRUE(pedidos(consultas::pedidosEnviados(), 0, 9).isEmpty());
}

// The company's production setting narrows the pending list by production situation, while blocked
// orders stay in the inconsistent list whatever the setting.
TEST_F(ListasPedidos, ProductionOnOrderRestrictsThePendingListOnly)
{
    const char* situacoes[] = {nullptr, "ES", "FI", "EP"};
    // Each situation is used twice: ids 1 to 4 are normal orders and ids 11 to 14 are blocked
    // ones. Index 3, "EP", therefore becomes orders 4 and 14. The null entry is stored as a
    // database NULL, not as an empty text.
    for (int i = 0; i < 4; ++i) {
        rot::test::inserePedido(host, {i + 1, col({{"SITUACAO_PRODUCAO", situacoes[i] ? QVariant(s(situacoes[i]))
                                                                                        : QVariant()}})});
        rot::test::inserePedido(host, {i + 11, col({{"SITUACAO_PRODUCAO", situacoes[i] ? QVariant(s(situacoes[i]))
                                                                                         : QVariant()},
                                                    {"SITUACAO_SINTEGRA", "B"}})});
    }
    // A missing row, a null setting and 0 all mean no restriction. With 1, the orders with NULL,
    // "ES" and "FI" remain and order 4, in "EP", drops out. With 2 not even the order without a
    // situation is left.
    const struct {
        const char* caso;
        bool temLinha;
        QVariant utiliza;
        QList<int> pendentes;
    } casos[] = {
        {"no production row", false, {}, {1, 2, 3, 4}},
        {"setting empty", true, {}, {1, 2, 3, 4}},
        {"setting 0", true, 0, {1, 2, 3, 4}},
        {"setting 1: in stock or finished", true, 1, {1, 2, 3}},
        {"setting 2: nothing", true, 2, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        // Clears the row of the previous case, so that each pass sees either its own single row or
        // none, as temLinha says.
        host.exec(QStringLiteral("DELETE FROM VORKA_PCP.PARAMETROS"));
        if (c.temLinha)
            host.exec(QStringLiteral("INSERT INTO VORKA_PCP.PARAMETROS (CODIGO_EMPRESA, UTILIZA_PRODUCAO_ENCOMENDA) "
                                     "VALUES (1, ?1)"),
                      {c.utiliza});
        EXPECT_EQ(pedidos(consultas::pedidosPendentes()), c.pendentes);
        EXPECT_EQ(pedidos(consultas::pedidosInconsistentes()), (QList<int>{11, 12, 13, 14}));
    }
}

// The window compared is that of the customer who receives the goods. Order 4 belongs to customer
// 1, whose window is 1, but its remittance customer 2 moves it to window 2.
TEST_F(ListasPedidos, DeliveryWindowFilterComparesTheCustomersWindow)
{
    rot::test::inserePedido(host, {1});                                            // customer 1: window 1
    rot::test::inserePedido(host, {2, col({{"CODIGO_CLIENTE", 2}})});              // window 2
    rot::test::inserePedido(host, {3, col({{"CODIGO_CLIENTE", 3}})});              // no window
    rot::test::inserePedido(host, {4, col({{"CODIGO_CLIENTE", 1}, {"CODIGO_CLIENTE_REMESSA", 2}})}); // window 2
    // Orders 5 and 6 give the inconsistent and sent lists one row each, in window 1 and window 2,
    // to show that the filter works there too.
    rot::test::inserePedido(host, {5, col({{"SITUACAO_SINTEGRA", "B"}})});
    rot::test::inserePedido(host, {6, col({{"CODIGO_CLIENTE", 2}}), {Item{}}, QStringLiteral("E")});
    // Window 0 switches the filter off, which is the only way to see order 3, whose customer has
    // no window. Window 3 exists but no customer uses it, so all the lists are empty.
    const struct {
        int janela;
        QList<int> pendentes, inconsistentes, enviados;
    } casos[] = {
        {0, {1, 2, 3, 4}, {5}, {6}},
        {1, {1}, {5}, {}},
        {2, {2, 4}, {}, {6}},
        {3, {}, {}, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.janela);
        EXPECT_EQ(pedidos(consultas::pedidosPendentes(), c.janela), c.pendentes);
        EXPECT_EQ(pedidos(consultas::pedidosInconsistentes(), c.janela), c.inconsistentes);
        EXPECT_EQ(pedidos(consultas::pedidosEnviados(), c.janela), c.enviados);
    }
}

// Checks the three totals per order. A plain unit item gives quantity 10, weight 10 x 0.5 = 5 and
// value 10 x 2.5 = 25. The other cases change one input at a time and keep the remaining defaults
// of the fixture.
TEST_F(ListasPedidos, VolumesWeightAndValueFollowTheItemRules)
{
    // Lets the table write an item as a braced list of column changes. An empty list leaves the
    // default item: product 1001, quantity 10, price 2.5.
    auto item = [](std::initializer_list<std::pair<QString, QVariant>> l) { return col(l); };
    const QString P = QStringLiteral("P");
    // A weighed item counts volumes as quantity over average stock weight, or over the product's
    // net weight if there is none: 12 / 3 = 4 and 5 / 2 = 2.5, but 1 / 2 is raised to 1. A unit
    // item weighed in KG is priced by weight: 4 x 5 x 3 = 60, or 19 x 3 = 57 once shipped with 19.
    // Rounding turns 3 x 0.3333 = 0.9999 into 1.
    const struct {
        const char* caso;
        std::vector<Item> itens;
        double qtde, peso, valor;
    } casos[] = {
        {"unit item, net weight of the product", {item({})}, 10, 5, 25},
        {"unit item, average stock weight wins", {item({{"PESO_MEDIO_ESTOQUE", 0.3}})}, 10, 3, 25},
        {"unit item without quantity", {item({{"QUANTIDADE", QVariant()}})}, 1, 0, 0},
        {"unit item, product weighed in KG",
         {item({{"CODIGO_PRODUTO", 1003}, {"QUANTIDADE", 4}, {"VALOR_UNITARIO", 3}})}, 4, 20, 60},
        {"weighed item, quotient 4",
         {item({{"CODIGO_PRODUTO", 1002}, {"TIPO_UNIDADE_MEDIDA", P}, {"QUANTIDADE", 12}, {"PESO_MEDIO_ESTOQUE", 3}})},
         4, 12, 30},
        {"weighed item, quotient 2.5 kept",
         {item({{"CODIGO_PRODUTO", 1002}, {"TIPO_UNIDADE_MEDIDA", P}, {"QUANTIDADE", 5}})}, 2.5, 5, 12.5},
        {"weighed item, quotient below 1 counts 1",
         {item({{"CODIGO_PRODUTO", 1002}, {"TIPO_UNIDADE_MEDIDA", P}, {"QUANTIDADE", 1}})}, 1, 1, 2.5},
        {"weighed item, divisor 0 counts 1",
         {item({{"CODIGO_PRODUTO", 1002}, {"TIPO_UNIDADE_MEDIDA", P}, {"QUANTIDADE", 6}, {"PESO_MEDIO_ESTOQUE", 0}})},
         1, 6, 15},
        {"weighed item, no divisor at all counts 1",
         {item({{"CODIGO_PRODUTO", 1004}, {"TIPO_UNIDADE_MEDIDA", P}, {"QUANTIDADE", 6}})}, 1, 6, 15},
        {"shipped unit item: shipped quantity and weight",
         {item({{"EXPEDIDO", 1}, {"QUANTIDADE_EXPEDIDO", 8}, {"QUANTIDADE_PESO", 7.5}, {"MODO_EMBARQUE", "R"}})}, 8, 7.5,
         20},
        {"shipped unit item, nothing shipped yet: ordered quantity",
         {item({{"EXPEDIDO", 1}, {"QUANTIDADE_EXPEDIDO", 0}, {"QUANTIDADE_PESO", 0}, {"MODO_EMBARQUE", "R"}})}, 10, 10,
         25},
        {"shipped in bulk mode: weight as not shipped",
         {item({{"EXPEDIDO", 1}, {"QUANTIDADE_PESO", 9}, {"MODO_EMBARQUE", "B"}})}, 10, 5, 25},
        {"shipped without mode: weight as not shipped",
         {item({{"EXPEDIDO", 1}, {"QUANTIDADE_PESO", 9}})}, 10, 5, 25},
        {"shipped unit item weighed in KG: value by shipped weight",
         {item({{"CODIGO_PRODUTO", 1003}, {"EXPEDIDO", 1}, {"QUANTIDADE", 4}, {"QUANTIDADE_PESO", 19},
                {"VALOR_UNITARIO", 3}, {"MODO_EMBARQUE", "R"}})},
         4, 19, 57},
        {"shipped unit item weighed in KG, no shipped weight: quantity times net weight",
         {item({{"CODIGO_PRODUTO", 1003}, {"EXPEDIDO", 1}, {"QUANTIDADE", 4}, {"VALOR_UNITARIO", 3}})}, 4, 20, 60},
        {"shipped weighed item: value by shipped weight",
         {item({{"CODIGO_PRODUTO", 1002}, {"TIPO_UNIDADE_MEDIDA", P}, {"EXPEDIDO", 1}, {"QUANTIDADE", 10},
                {"QUANTIDADE_PESO", 10.4}, {"MODO_EMBARQUE", "R"}})},
         10, 10.4, 26},
        {"item value rounded to cents",
         {item({{"QUANTIDADE", 3}, {"VALOR_UNITARIO", 0.3333}})}, 3, 1.5, 1},
        {"item without unit price counts 0",
         {item({{"VALOR_UNITARIO", QVariant()}}), item({})}, 20, 10, 25},
        {"labelled items count in the sums",
         {item({{"ROTULO", "R-9"}}), item({{"CODIGO_PRODUTO", 1003}, {"QUANTIDADE", 2}, {"VALOR_UNITARIO", 1}})},
         12, 15, 35},
    };
    // Ids are handed out in table order from 1, which lets the loop below find the case of a row
    // as id - 1.
    int id = 0;
    for (const auto& c : casos)
        rot::test::inserePedido(host, {++id, {}, c.itens});

    db::Query q(banco);
    abre(q, consultas::pedidosPendentes());
    // Stops the test if an order is missing or repeated. Without this, a case that never reached
    // the list would simply go unchecked.
    ASSERT_EQ(q.rowCount(), id);
    for (int r = 0; r < q.rowCount(); ++r) {
        const auto& c = casos[q.value(r, QStringLiteral("SEQUENCIAL_PEDIDO")).toInt() - 1];
        SCOPED_TRACE(c.caso);
        // The totals are floating point, and values such as 10 x 0.3 need not equal the decimal
        // exactly, hence the small tolerance.
        EXPECT_NEAR(q.value(r, QStringLiteral("TOTAL_QTDE")).toDouble(), c.qtde, 1e-9);
        EXPECT_NEAR(q.value(r, QStringLiteral("TOTAL_PESO")).toDouble(), c.peso, 1e-9);
        EXPECT_NEAR(q.value(r, QStringLiteral("VALOR_TOTAL")).toDouble(), c.valor, 1e-9);
    }
}

// Three orders cover the sources of the text columns: the first uses customer 1's own address, the
// second delivery place 900, and the third customer 2, whose registry row is mostly null.
TEST_F(ListasPedidos, AddressPhoneNoteAndServiceTimeColumns)
{
    rot::test::inserePedido(host, {1, col({{"OBSERVACAO", "Entregar somente pela manhã, portão 2"},
                                           {"HORA_INICIAL", 480}, {"HORA_FINAL", 600}})});
    // Only the start hour is set, so no duration can be computed and the service time falls back
    // to 20. Order 1 has both hours and gets 600 - 480 = 120.
    rot::test::inserePedido(host, {2, col({{"SEQUENCIAL_LOCAL_ENTREGA", 900}, {"HORA_INICIAL", 480}})});
    rot::test::inserePedido(host, {3, col({{"CODIGO_CLIENTE", 2}, {"ID_CATEGORIA_PEDIDO", 2}})});

    db::Query q(banco);
    abre(q, consultas::pedidosPendentes());
    ASSERT_EQ(q.rowCount(), 3);
    // The note is cut to 20 characters and, when missing, replaced by the customer's trade name. A
    // null house number becomes "0" and is left out of the address; a null district or city
    // becomes one blank. Postal codes and phones lose their punctuation: '30.110-001' gives
    // 30110001, and area code 31 with '3222-1100' gives 3132221100.
    const struct {
        const char* coluna;
        QVariant p1, p2, p3;
    } esperado[] = {
        {"SELECIONADO", 0, 0, 0},
        {"OBSERVACAO_PEDIDO", s("Entregar somente pel"), s("Mercado Um"), s("Padaria Dois")},
        {"TEMPO_SERVICO", 120, 20, 20},
        {"ENDERECO", s("Rua A, 10"), s("Avenida Depósito"), s("Rua B")},
        {"NUMERO", s("10"), s("0"), s("0")},
        {"BAIRRO", s("Centro"), s("Industrial"), s(" ")},
        {"CIDADE", s("Belo Horizonte"), s("Campinas"), s(" ")},
        {"UF", s("MG"), s("SP"), s("SP")},
        {"ESTADO", s("Minas Gerais"), s("São Paulo"), s("São Paulo")},
        {"CEP", s("30110001"), s("13010500"), QVariant()},
        {"TELEFONE", s("3132221100"), s("3132221100"), QVariant()},
        {"FAX", s("3132221100"), s("3132221100"), QVariant()},
        {"ID_ENTRADA", s("A"), s("A"), s("A")},
        {"NOME", s("Capital"), s("Capital"), QVariant()},
        {"REPRESENTANTE", s("Rep Um"), s("Rep Um"), s("Rep Um")},
        {"CODIGO_REPRESENTANTE", 1, 1, 1},
        {"CONSULTA_SEFAZ", 1, 1, 0},
        {"DESCRICAO_TIPO_CLIENTE", s("Varejo"), s("Varejo"), QVariant()},
        {"DESCRICAO_SETOR_ENTREGA", s("Setor Sul"), s("Setor Sul"), QVariant()},
        {"PEDIDO_INATIVO", QVariant(), QVariant(), QVariant()},
        {"CGC", s("11.222.333/0001-81"), s("11.222.333/0001-81"), s("22.333.444/0001-05")},
        {"CODIGO_CLIENTE", 1, 1, 2},
    };
    for (const auto& e : esperado) {
        SCOPED_TRACE(e.coluna);
        const QString c = QString::fromLatin1(e.coluna);
        const QVariant linhas[] = {e.p1, e.p2, e.p3};
        for (int r = 0; r < 3; ++r) {
            const QVariant v = q.value(r, c);
            // An expected null also accepts an empty text. The other values are compared as text,
            // so a number passes whatever numeric type the column comes back with.
            if (linhas[r].isNull())
                EXPECT_TRUE(v.isNull() || v.toString().isEmpty()) << r << ": " << v.toString().toStdString();
            else
                EXPECT_EQ(v.toString(), linhas[r].toString()) << r;
        }
    }
}

// Checks which columns each list has and which it leaves out, and how the sent list treats an
// order that was exported twice.
TEST_F(ListasPedidos, InconsistentAndSentListsCarryTheirOwnColumns)
{
    rot::test::inserePedido(host, {1, col({{"SITUACAO_SINTEGRA", "B"}})});
    rot::test::inserePedido(host, {2, {}, {Item{}}, QStringLiteral("E")});
    // A second sent row for order 2, beside the one made by inserePedido, so that the join has two
    // files to return.
    host.exec(QStringLiteral("INSERT INTO VORKA_VEN.PEDIDO_INTEGRACAO (SEQUENCIAL_PEDIDO, SITUACAO_INTEGRACAO, "
                             "NOME_ARQUIVO) VALUES (2, 'E', 'reenvio.txt')"));

    db::Query inc(banco);
    abre(inc, consultas::pedidosInconsistentes());
    ASSERT_EQ(inc.rowCount(), 1);
    EXPECT_EQ(inc.value(0, QStringLiteral("SITUACAO_SINTEGRA")).toString(), s("Bloqueado na SEFAZ"));
    // These names must be absent, not just empty: columnIndex gives -1 for them.
    for (const char* ausente : {"CGC", "CODIGO_EMPRESA", "TIPO_PESSOA", "CONSULTA_SEFAZ", "DESCRICAO_TIPO_CLIENTE",
                                "INSCRICAO_ESTADUAL", "E_MAIL", "CONTATO", "ID_INTEGRACAO_RAVEX",
                                "CODIGO_REPRESENTANTE", "NOME_ARQUIVO"})
        EXPECT_EQ(inc.columnIndex(QString::fromLatin1(ausente)), -1) << ausente;
    EXPECT_GE(inc.columnIndex(QStringLiteral("SEQUENCIAL_ROMANEIO")), 0);

    // One row per order and integration row, each with its file.
    db::Query env(banco);
    abre(env, consultas::pedidosEnviados());
    ASSERT_EQ(env.rowCount(), 2);
    EXPECT_EQ(env.value(0, QStringLiteral("NOME_ARQUIVO")).toString(), s("pedidos_2.txt"));
    EXPECT_EQ(env.value(1, QStringLiteral("NOME_ARQUIVO")).toString(), s("reenvio.txt"));
    // The repeated row still shows the 10 of its single item. If the second integration row were
    // joined before the sum, the total would be 20.
    EXPECT_EQ(env.value(1, QStringLiteral("TOTAL_QTDE")).toDouble(), 10);
    for (const char* ausente : {"SITUACAO_SINTEGRA", "SEQUENCIAL_ROMANEIO", "CGC", "CODIGO_REPRESENTANTE"})
        EXPECT_EQ(env.columnIndex(QString::fromLatin1(ausente)), -1) << ausente;
    EXPECT_EQ(env.value(0, QStringLiteral("NUMERO")).toString(), s("10"));
}

// Lists the companies linked to a user, ordered by code, with the two-digit code in front of the
// name: 1 becomes "01 - Alfa Distribuidora".
TEST_F(ListasPedidos, CompanyListShowsAllowedCompaniesAsCodeAndName)
{
    // Company 2 keeps its registry row and loses only its link to the user, so its absence proves
    // that the link is what counts.
    host.exec(QStringLiteral("DELETE FROM VORKA.USUARIO_EMPRESA WHERE CODIGO_EMPRESA = 2"));
    db::Query q(banco);
    q.setSql(consultas::empresas());
    q.open();
    ASSERT_EQ(q.rowCount(), 2);
    EXPECT_EQ(q.value(0, QStringLiteral("CODIGO_EMPRESA")).toInt(), 1);
    EXPECT_EQ(q.value(0, QStringLiteral("RAZAO_SOCIAL")).toString(), s("01 - Alfa Distribuidora"));
    EXPECT_EQ(q.value(1, QStringLiteral("RAZAO_SOCIAL")).toString(), s("03 - Gama Alimentos"));
}

// The first entry, "<Todas>", carries 0, the value that switches the window filter off in the
// order lists. Window 3 is seeded as inactive and must not be offered.
TEST_F(ListasPedidos, DeliveryWindowLookupOffersAllAndTheActiveWindows)
{
    db::Query q(banco);
    q.setSql(consultas::janelasEntrega());
    q.open();
    QStringList linhas;
    for (int r = 0; r < q.rowCount(); ++r)
        linhas << q.value(r, 0).toString() + QLatin1Char('=') + q.value(r, 1).toString();
    EXPECT_EQ(linhas, (QStringList{s("<Todas>=0"), s("Manhã=1"), s("Tarde=2")}));
    EXPECT_EQ(q.columns(), (QStringList{s("Descrição"), s("Código")}));
}

// Guards the speed of the lists by reading the query plan, since a lost index would leave the
// results the same and no other test would notice.
TEST_F(ListasPedidos, ListsUseTheCompanyDateIndexes)
{
    // Pointers avoid copying the SQL texts. Taking these addresses compiles only because the
    // functions return references.
    for (const QString* sql : {&consultas::pedidosPendentes(), &consultas::pedidosInconsistentes(),
                               &consultas::pedidosEnviados()}) {
        db::Query q(banco);
        q.setSql(QStringLiteral("EXPLAIN QUERY PLAN ") + *sql);
        q.param(QStringLiteral("CODIGO_EMPRESA"), 1);
        q.param(QStringLiteral("DATA_INICIAL"), QDate(2026, 3, 1));
        q.param(QStringLiteral("DATA_FINAL"), QDate(2026, 3, 31));
        q.param(QStringLiteral("ID_JANELA_ENTREGA"), 0);
        q.open();
        // Each step ends in a line break, so "SCAN P\n" matches only a bare scan of P. A step that
        // goes on to name an index has more text after the alias and does not match.
        QString plano;
        for (int r = 0; r < q.rowCount(); ++r)
            plano += q.value(r, QStringLiteral("detail")).toString() + QLatin1Char('\n');
        EXPECT_FALSE(plano.contains(QStringLiteral("SCAN P\n"))) << plano.toStdString();
        EXPECT_FALSE(plano.contains(QStringLiteral("SCAN I\n"))) << plano.toStdString();
        EXPECT_TRUE(plano.contains(QStringLiteral("IX_PEDIDO_EMPRESA_"))) << plano.toStdString();
        EXPECT_TRUE(plano.contains(QStringLiteral("IX_ITEM_PEDIDO_PEDIDO"))) << plano.toStdString();
    }
}

// A plain TEST without the fixture, so the generated demo data stands alone and the seeded
// companies cannot mix with it.
TEST(ListasPedidosDemo, DemoDataFillsTheListsOfEveryCompany)
{
    HostDb host;
    // The name before :: is looked up only among namespaces, types and templates, so host:: still
    // means the namespace although a local variable has the same name.
    host::geraDadosDemo(host.handle(), host::OpcoesDemo{});
    db::Database banco;
    banco.adopt(host.handle());
    // Read once, so the fifteen queries share one period even if midnight passes during the run.
    // The period covers the 30 days before today and today itself.
    const QDate hoje = QDate::currentDate();
    for (int empresa = 1; empresa <= 5; ++empresa) {
        SCOPED_TRACE(empresa);
        for (const QString* sql : {&consultas::pedidosPendentes(), &consultas::pedidosInconsistentes(),
                                   &consultas::pedidosEnviados()}) {
            db::Query q(banco);
            q.setSql(*sql);
            q.param(QStringLiteral("CODIGO_EMPRESA"), empresa);
            q.param(QStringLiteral("DATA_INICIAL"), hoje.addDays(-30));
            q.param(QStringLiteral("DATA_FINAL"), hoje);
            q.param(QStringLiteral("ID_JANELA_ENTREGA"), 0);
            q.open();
            EXPECT_GT(q.rowCount(), 0);
        }
    }
}

} // namespace
