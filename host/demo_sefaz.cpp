/*
 * Fills the demo database for the registry check and for the initial product loads, through two
 * independent entry points that both empty their tables before inserting rows under fixed codes.
 * The check's half loads cities, sequences and employees, then gives special tax numbers to the
 * customers of pending orders that a shared query picks. It changes orders and customers already
 * stored, so those must be loaded first. The product half derives its codes from array positions
 * and takes the material descriptions from the product table, which must also be filled
 * beforehand.
 */
#include "host/demo_sefaz.h"

#include "host/comando_sql.h"

#include <QString>
#include <QVariant>

#include <algorithm>
#include <vector>

namespace host {

namespace {

// The first pending orders of a company that ask for the registry check, as
// the routing window lists them for the last 30 days, each with its customer,
// one order per customer.
std::vector<std::pair<long long, long long>> primeirosPedidos(sqlite3* db, int empresa, int quantos)
{
    // NVL lets orders with a null SITUACAO_SINTEGRA through; a bare comparison with 'B' would
    // yield null and drop them. The upper date bound is tomorrow, exclusive, so orders stamped at
    // any hour of today still count. The sort makes the choice of first orders repeatable.
    const char* sql =
        "SELECT P.SEQUENCIAL_PEDIDO, P.CODIGO_CLIENTE FROM VORKA_VEN.PEDIDO P\n"
        "JOIN VORKA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE\n"
        "JOIN VORKA_VEN.CATEGORIA_PEDIDO CP ON CP.ID_CATEGORIA_PEDIDO = P.ID_CATEGORIA_PEDIDO\n"
        "WHERE P.CODIGO_EMPRESA = ?1 AND P.FECHADO = 1 AND P.SITUACAO = 'L' AND P.CODIGO_CLIENTE_REMESSA IS NULL\n"
        "  AND P.SEQUENCIAL_LOCAL_ENTREGA IS NULL AND CP.CONSULTA_SIT_CLIENTE_SEFAZ = 1 AND C.TIPO_PESSOA = 'J'\n"
        "  AND C.UF <> 'XX' AND NVL(P.SITUACAO_SINTEGRA, 'N') <> 'B'\n"
        "  AND P.DATA_EMISSAO >= date('now', 'localtime', '-30 days')\n"
        "  AND P.DATA_EMISSAO < date('now', 'localtime', '+1 day')\n"
        "  AND EXISTS (SELECT 1 FROM VORKA_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO\n"
        "              AND I.ROTULO IS NULL)\n"
        "  AND NOT EXISTS (SELECT 1 FROM VORKA_VEN.PEDIDO_INTEGRACAO I WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)\n"
        "ORDER BY P.SEQUENCIAL_PEDIDO";
    ComandoSql pedidos(db, sql);
    pedidos.liga({empresa});
    std::vector<std::pair<long long, long long>> primeiros;
    // The size is tested before stepping, so a full list fetches no further row and a limit of
    // zero returns an empty list.
    while (static_cast<int>(primeiros.size()) < quantos && pedidos.proxima()) {
        const long long c = pedidos.inteiro(1);
        // A customer's later orders are skipped without using up the limit, so fewer pairs than
        // asked come back when there are too few distinct customers.
        if (std::none_of(primeiros.begin(), primeiros.end(), [c](const auto& p) { return p.second == c; }))
            primeiros.emplace_back(pedidos.inteiro(0), c);
    }
    return primeiros;
}

} // namespace

void geraDadosSefazDemo(sqlite3* db)
{
    executaSql(db, "DELETE FROM VORKA_FIN.CIDADE; DELETE FROM VORKA_FIN.CEP; DELETE FROM VORKA_FIN.OCORRENCIA_CLIENTE; "
                   "DELETE FROM VORKA_FIN.HISTORICO_BLOQUEIO_CLIENTE; DELETE FROM VORKA_RH.FUNCIONARIO; "
                   "DELETE FROM VORKA.CACHE_CADASTRO;");

    struct Cidade {
        const char* nome;
        const char* uf;
        int ibge;
    };
    // Position gives the id: Belo Horizonte becomes 1, Curitiba 5 and Goiânia 16.
    const Cidade cidades[] = {
        {"Belo Horizonte", "MG", 3106200}, {"Contagem", "MG", 3118601},      {"Betim", "MG", 3106705},
        {"Uberlândia", "MG", 3170206},     {"Curitiba", "PR", 4106902},      {"Londrina", "PR", 4113700},
        {"São Paulo", "SP", 3550308},      {"Campinas", "SP", 3509502},      {"Ribeirão Preto", "SP", 3543402},
        {"Recife", "PE", 2611606},         {"Olinda", "PE", 2609600},        {"Caruaru", "PE", 2604106},
        {"Porto Alegre", "RS", 4314902},   {"Caxias do Sul", "RS", 4305108}, {"Florianópolis", "SC", 4205407},
        {"Goiânia", "GO", 5208707},
    };
    ComandoSql cidade(db, "INSERT INTO VORKA_FIN.CIDADE (ID_CIDADE, CODIGO, DESCRICAO, UF, CODIGO_MUNICIPIO_IBGE) "
                          "VALUES (?1, ?1, ?2, ?3, ?4)");
    int id = 0;
    for (const Cidade& c : cidades)
        cidade.executa({++id, QString::fromUtf8(c.nome), QString::fromLatin1(c.uf), c.ibge});

    // The sequences of the check and of the postal-code lookup (the demo's
    // general data recreates the sequence table).
    executaSql(db, "INSERT OR IGNORE INTO VORKA.SEQUENCIA (NOME, VALOR, INCREMENTO) VALUES "
                   "('VORKA_FIN.SQ_OCORRENCIA_CLIENTE', 0, 1), ('VORKA_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE', 0, 1), "
                   "('VORKA_FIN.SQ_CIDADE', 0, 1)");
    // After the loop id is 16, so the sequence is raised to at least the last city id used, while
    // a higher value already stored is kept.
    ComandoSql(db, "UPDATE VORKA.SEQUENCIA SET VALOR = MAX(VALOR, ?1) WHERE NOME = 'VORKA_FIN.SQ_CIDADE'").executa({id});

    // The administrator may release orders without a registry check.
    executaSql(db, "INSERT INTO VORKA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME, LIBERA_PEDIDO_SEM_SINTEGRA) "
                   "VALUES (1, 'Administrador', 'VORKA', 1), (2, 'Maria Souza', 'MARIA.SOUZA', 0)");

    // The customers whose registry answer shows each outcome of the check.
    const char* especiais[] = {kCnpjNaoHabilitado, kCnpjVariosCadastros, kCnpjNaoContribuinte, kCnpjSoCodigoMunicipio};
    // The limit of 4 matches the length of especiais, which the loop below indexes by position.
    // Distinct customers matter too: a repeated one would have its first tax number overwritten by
    // the next.
    const auto pedidos = primeirosPedidos(db, 1, 4);
    ComandoSql cliente(db, "UPDATE VORKA_FIN.CLIENTE SET CGC = ?1, INSCRICAO_ESTADUAL = COALESCE(?2, INSCRICAO_ESTADUAL) "
                           "WHERE CODIGO_CLIENTE = ?3");
    for (std::size_t i = 0; i < pedidos.size(); ++i) {
        // This compares addresses, not text. It works because the array element was copied from
        // this same constant; a number read from the database would need a string comparison.
        const bool varios = especiais[i] == kCnpjVariosCadastros;
        // For the other customers the null makes COALESCE keep the state registration they already
        // have.
        cliente.executa({QString::fromLatin1(especiais[i]),
                         varios ? QVariant(QString::fromLatin1(kIeVariosCadastros)) : QVariant(), pedidos[i].second});
    }
    // The kit's company shows the same outcomes: its first pending orders go to those customers.
    const auto doKit = primeirosPedidos(db, kEmpresaKitNFe, static_cast<int>(pedidos.size()));
    ComandoSql pedido(db, "UPDATE VORKA_VEN.PEDIDO SET CODIGO_CLIENTE = ?1 WHERE SEQUENCIAL_PEDIDO = ?2");
    // doKit was limited to the size of pedidos, so pedidos[i] exists. Only the order's customer
    // changes here; the customer records stay as set above.
    for (std::size_t i = 0; i < doKit.size(); ++i)
        pedido.executa({pedidos[i].second, doKit[i].first});
}

void geraCargaInicialDemo(sqlite3* db)
{
    executaSql(db, "DELETE FROM VORKA_MAT.FAMILIA; DELETE FROM VORKA_MAT.GRUPO; DELETE FROM VORKA_MAT.MATERIAL;");

    const char* familias[] = {"Mercearia", "Frios e laticínios", "Carnes", "Limpeza", "Bebidas", "Biscoitos",
                              "Hortifrúti"};
    ComandoSql familia(db, "INSERT INTO VORKA_MAT.FAMILIA (CODIGO_FAMILIA, DESCRICAO) VALUES (?1, ?2)");
    // Families are numbered from 1 by position, and the tables below refer to those numbers, so
    // reordering the names would misplace groups and materials.
    int f = 0;
    for (const char* nome : familias)
        familia.executa({++f, QString::fromUtf8(nome)});

    // Group codes repeat from one family to the next, as in the host.
    struct Grupo {
        int familia;
        // Unique only together with the family: group 1 is "Grãos e cereais" in family 1 but
        // "Laticínios" in family 2.
        int grupo;
        const char* nome;
        int ativo;
    };
    const Grupo grupos[] = {
        {1, 1, "Grãos e cereais", 1}, {1, 2, "Óleos e condimentos", 1}, {1, 3, "Massas e farinhas", 1},
        {1, 4, "Matinais", 1},        {1, 9, "Descontinuados", 0},      {2, 1, "Laticínios", 1},
        {2, 2, "Frios", 1},           {3, 1, "Bovinos", 1},             {3, 2, "Aves", 1},
        {3, 3, "Embutidos", 1},       {4, 1, "Roupas", 1},              {4, 2, "Cozinha", 1},
        {5, 1, "Refrigerantes", 1},   {5, 2, "Águas", 1},               {6, 1, "Recheados", 1},
        {7, 1, "Frutas", 1},          {7, 2, "Legumes", 1},
    };
    ComandoSql grupo(db, "INSERT INTO VORKA_MAT.GRUPO (CODIGO_FAMILIA, CODIGO_GRUPO, DESCRICAO, ATIVO) "
                         "VALUES (?1, ?2, ?3, ?4)");
    for (const Grupo& g : grupos)
        grupo.executa({g.familia, g.grupo, QString::fromUtf8(g.nome), g.ativo});

    // The material of each demo product (CODIGO_MATERIAL 5001 onwards, in the
    // order the products were created), by family and group.
    const int classificacao[][2] = {
        {1, 1}, {1, 1}, {1, 1}, {1, 2}, {1, 4}, {2, 1}, {1, 3}, {1, 3}, {2, 1}, {2, 2}, {3, 3}, {3, 2},
        {3, 1}, {4, 1}, {4, 2}, {5, 1}, {5, 2}, {6, 1}, {2, 1}, {1, 2}, {7, 1}, {7, 2}, {7, 2}, {7, 2},
    };
    // Selecting from the product table copies its description, and a code that no product carries
    // inserts nothing.
    ComandoSql material(db, "INSERT INTO VORKA_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, CODIGO_FAMILIA, CODIGO_GRUPO) "
                            "SELECT ?1, DESCRICAO, ?2, ?3 FROM VORKA_VEN.PRODUTO WHERE CODIGO_MATERIAL = ?1");
    // Incremented before use, so the first pair goes to 5001. The sixth, {2, 1}, puts material
    // 5006 in "Frios e laticínios", group "Laticínios", and the last pair reaches 5024.
    int codigo = 5000;
    for (const auto& c : classificacao)
        material.executa({++codigo, c[0], c[1]});
}

} // namespace host
