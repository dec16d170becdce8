/*
 * Fills the host database for the order list tests. One function seeds the registries once, and
 * the other adds an order with its items and, if wanted, its integration row. Orders and items
 * start from a set of default columns, and the case states only what differs, through a shared
 * insert helper. The seeding has to run first, since the defaults refer to company 1, customer 1,
 * product 1001 and other rows created there.
 */
#include "routing/window/pedidos_fixture.h"

#include <QStringList>

namespace rot::test {

namespace {

// Inserts a row built from the base columns with the case's columns laid over them.
void insere(const HostDb& host, const QString& tabela, QVariantMap colunas, const QVariantMap& mudancas)
{
    // A change replaces the default of the same name or adds a new column. A null QVariant is
    // still inserted, which is how a case turns a default such as the quantity into NULL.
    for (auto it = mudancas.begin(); it != mudancas.end(); ++it)
        colunas[it.key()] = it.value();
    QStringList nomes;
    QStringList marcas;
    std::vector<QVariant> valores;
    // Names, marks and values are collected in one pass over the map, so the three lists stay
    // aligned whatever order the keys come in.
    for (auto it = colunas.begin(); it != colunas.end(); ++it) {
        nomes << it.key();
        valores.push_back(it.value());
        // The value is pushed before its mark is built, so the size is already its 1-based
        // position: the first column gets ?1.
        marcas << QStringLiteral("?%1").arg(valores.size());
    }
    // Only the table and column names go into the SQL text; the values are bound, so quotes and
    // accents in them need no escaping.
    host.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabela, nomes.join(QLatin1Char(',')),
                                                                   marcas.join(QLatin1Char(','))),
              valores);
}

} // namespace

// Creates the registry rows that the tests count on, gaps included. A change here can alter
// expected values in several tests, and a second call on the same database would insert the same
// rows again.
void semeiaCadastros(const HostDb& host)
{
    // Customer 2 has mostly null address fields, customer 3 no window, and customer 4 the state
    // 'XX', which has no row in ESTADO. Product 1002 has net weight 2 and 1004 has none, which
    // gives the volume rule both a divisor and the lack of one.
    host.exec(QStringLiteral(
        "INSERT INTO VORKA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Alfa Distribuidora'), "
        "(2, 'Beta Atacado'), (3, 'Gama Alimentos');"
        "INSERT INTO VORKA_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS, ROTEIRIZAR_PEDIDOS_FILTRO, "
        "ROTEIRIZAR_PEDIDOS) VALUES (1, 3, 'E', 'L'), (2, 5, 'E', 'L'), (3, 1, 'E', 'L');"
        "INSERT INTO VORKA.USUARIO (CODIGO_USUARIO, LOGIN, ATIVO) VALUES (1, 'VORKA', 1);"
        "INSERT INTO VORKA.USUARIO_EMPRESA (CODIGO_USUARIO, CODIGO_EMPRESA) VALUES (1, 1), (1, 2), (1, 3);"
        "INSERT INTO VORKA_MAT.ESTADO (UF, NOME) VALUES ('MG', 'Minas Gerais'), ('SP', 'São Paulo');"
        "INSERT INTO VORKA_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, NOME) VALUES (7, 'Capital');"
        "INSERT INTO VORKA_FIN.TIPO_CLIENTE (ID_TIPO_CLIENTE, DESCRICAO) VALUES (1, 'Varejo');"
        "INSERT INTO VORKA_VEN.SETOR_ENTREGA (ID_SETOR_ENTREGA, DESCRICAO) VALUES (3, 'Setor Sul');"
        "INSERT INTO VORKA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, NOME_FANTASIA) "
        "VALUES (1, 'Rep Um Ltda', 'Rep Um');"
        "INSERT INTO VORKA_VEN.CATEGORIA_PEDIDO (ID_CATEGORIA_PEDIDO, DESCRICAO, CONSULTA_SIT_CLIENTE_SEFAZ) "
        "VALUES (1, 'Venda', 1), (2, 'Troca', NULL);"
        "INSERT INTO VORKA_VEN.JANELA_ENTREGA (ID_JANELA_ENTREGA, DESCRICAO, ATIVO) VALUES "
        "(1, 'Manhã', 1), (2, 'Tarde', 1), (3, 'Antiga', 0);"
        "INSERT INTO VORKA_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, NOME_FANTAZIA, CGC, TIPO_PESSOA, "
        "ENDERECO, NUMERO, BAIRRO, CIDADE, UF, CEP, ID_JANELA_ENTREGA, SEQUENCIAL_REGIAO_VENDA, ID_TIPO_CLIENTE, "
        "ID_SETOR_ENTREGA) VALUES "
        "(1, 501, 'Mercado Um Ltda', 'Mercado Um', '11.222.333/0001-81', 'J', 'Rua A', '10', 'Centro', "
        "'Belo Horizonte', 'MG', '30.110-001', 1, 7, 1, 3),"
        "(2, 502, 'Padaria Dois Ltda', 'Padaria Dois', '22.333.444/0001-05', 'J', 'Rua B', NULL, NULL, NULL, "
        "'SP', NULL, 2, NULL, NULL, NULL),"
        "(3, NULL, 'José Três', NULL, '123.456.789-09', 'F', 'Rua C', '30', 'Floresta', 'Contagem', 'MG', "
        "'32010000', NULL, NULL, NULL, NULL),"
        "(4, NULL, 'Cliente Quatro', NULL, NULL, 'J', 'Rua D', '40', 'Bairro', 'Lugar', 'XX', NULL, 1, NULL, NULL, "
        "NULL);"
        "INSERT INTO VORKA_VEN.ENTIDADE_TELEFONE (ID_ENTIDADE, TIPO_TELEFONE, DDD, NUMERO, PRINCIPAL) VALUES "
        "(501, 'C', '31', '99876-5432', 0), (501, 'F', '31', '3222-1100', 1);"
        "INSERT INTO VORKA_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, ENDERECO, NUMERO, BAIRRO, "
        "CIDADE, UF, CEP) VALUES (900, 1, 'Avenida Depósito', NULL, 'Industrial', 'Campinas', 'SP', '13010-500');"
        "INSERT INTO VORKA_VEN.PRODUTO (CODIGO_PRODUTO, DESCRICAO, PESO_LIQUIDO, CODIGO_UNIDADE_MEDIDA, "
        "CODIGO_UNIDADE_PESO, SITUACAO) VALUES (1001, 'Unidade', 0.5, 'UN', NULL, 0), "
        "(1002, 'Pesado', 2, 'KG', 'KG', 0), (1003, 'Saco 5kg', 5, 'UN', 'KG', 0), "
        "(1004, 'Sem peso', NULL, 'PC', NULL, 0);"));
}

// Adds one order that is pending unless the case changes it: closed, situation 'L' as in the
// company's parameters, and dated inside March 2026.
void inserePedido(const HostDb& host, const NovoPedido& p)
{
    // The three dates are equal, so an unchanged order falls in the same period whichever one the
    // filter selects. The order number is 7000 plus the id, so the two cannot be confused in a
    // result.
    const QVariantMap base = {
        {QStringLiteral("SEQUENCIAL_PEDIDO"), p.id},
        {QStringLiteral("NUMERO_PEDIDO"), 7000 + p.id},
        {QStringLiteral("CODIGO_EMPRESA"), 1},
        {QStringLiteral("CODIGO_CLIENTE"), 1},
        {QStringLiteral("CODIGO_REPRESENTANTE"), 1},
        {QStringLiteral("ID_CATEGORIA_PEDIDO"), 1},
        {QStringLiteral("DATA_EMISSAO"), QStringLiteral("2026-03-10 10:00:00")},
        {QStringLiteral("DATA_ENTREGA"), QStringLiteral("2026-03-10 10:00:00")},
        {QStringLiteral("DATA_FATURAMENTO"), QStringLiteral("2026-03-10 10:00:00")},
        {QStringLiteral("FECHADO"), 1},
        {QStringLiteral("SITUACAO"), QStringLiteral("L")},
    };
    insere(host, QStringLiteral("VORKA_VEN.PEDIDO"), base, p.colunas);
    // The default item is worth 10 x 2.5 = 25 and has no label, so one of them is enough to keep
    // the order in the pending list.
    const QVariantMap baseItem = {
        {QStringLiteral("SEQUENCIAL_PEDIDO"), p.id},
        {QStringLiteral("CODIGO_PRODUTO"), 1001},
        {QStringLiteral("QUANTIDADE"), 10},
        {QStringLiteral("VALOR_UNITARIO"), 2.5},
        {QStringLiteral("TIPO_UNIDADE_MEDIDA"), QStringLiteral("U")},
        {QStringLiteral("EXPEDIDO"), 0},
    };
    // One row per entry; an empty list leaves the order without items.
    for (const Item& item : p.itens)
        insere(host, QStringLiteral("VORKA_VEN.ITEM_PEDIDO"), baseItem, item);
    // An empty text means that the order has no integration row at all, which differs from a row
    // with a status other than 'E'. The file name comes from the id, so order 2 gets
    // pedidos_2.txt.
    if (!p.integracao.isEmpty())
        host.exec(QStringLiteral("INSERT INTO VORKA_VEN.PEDIDO_INTEGRACAO (SEQUENCIAL_PEDIDO, SITUACAO_PEDIDO, "
                                 "SITUACAO_INTEGRACAO, NOME_ARQUIVO) VALUES (?1, 'L', ?2, ?3)"),
                  {p.id, p.integracao, QStringLiteral("pedidos_%1.txt").arg(p.id)});
}

} // namespace rot::test
