// Demo fleet: vehicle models, owners (each company's own fleet and hired
// carriers), denominations, vehicles with plates, the trip categories and
// expense types, the companies as suppliers (so a route's toll can be booked
// as a trip expense) and the sequences of the route returns.
#include "host/comando_sql.h"
#include "host/demo_data.h"
#include "host/utf8.h"

#include <QString>
#include <QVariant>

namespace host {

namespace {

// One vehicle of the fleet. Its key is its position in kVeiculos, counted from 1, so inserting or
// moving a row renumbers the vehicles after it.
struct Veiculo {
    const char* placa;
    const char* descricao;
    // Position from 1 to 6 in the list of models that geraFrotaDemo inserts.
    int modelo;
    // Position from 1 to 5 in the list of denominations there, for example 3 for a van.
    int denominacao;
    int proprietario; // 1-5: the company's own fleet; 6-8: carriers
    const char* uf;
    double capacidadeKg;
    double capacidadeM3;
    // Stored as "A" or "I" in ATIVO_INATIVO.
    bool ativo;
};

// Old ("ABC-1234") and Mercosul ("BRA2E19") plates, as the host stores them.
const Veiculo kVeiculos[] = {
    {"HMG-4821", "Baú 01", 1, 1, 1, "MG", 5000, 28, true},     {"HMG-4822", "Baú 02", 1, 1, 1, "MG", 5000, 28, true},
    {"QWE3B45", "Refrigerado 01", 4, 2, 1, "MG", 8000, 35, true},
    {"OPA-7710", "Van 01", 3, 3, 6, "MG", 1500, 10, true},    {"GTR6J21", "Carreta 01", 5, 4, 7, "MG", 25000, 90, true},
    {"AAX-1020", "Baú 03", 2, 1, 2, "PR", 6000, 30, true},    {"BEE8D90", "Baú 04", 2, 1, 2, "PR", 6000, 30, true},
    {"ATR-5512", "Van 02", 6, 3, 8, "PR", 1400, 9, true},     {"CAS2F33", "Utilitário 01", 3, 5, 2, "PR", 900, 6, true},
    {"FRP-3390", "Baú 05", 1, 1, 3, "SP", 5000, 28, true},    {"GHI4K77", "Refrigerado 02", 4, 2, 3, "SP", 8000, 35, true},
    {"DPR-1188", "Van 03", 6, 3, 6, "SP", 1400, 9, true},     {"KNE-2044", "Baú 06", 2, 1, 4, "PE", 6000, 30, true},
    {"PEA9C12", "Baú 07", 2, 1, 4, "PE", 6000, 30, true},     {"RSU-6301", "Baú 08", 1, 1, 5, "RS", 5000, 28, true},
    {"IVS5H08", "Refrigerado 03", 4, 2, 5, "RS", 8000, 35, true},
    {"LIT-0601", "Baú 09", 1, 1, 1, "SC", 5000, 28, true},    {"LIT2B02", "Van 04", 3, 3, 1, "SC", 1500, 10, true},
    {"OLD-1999", "Baú antigo (vendido)", 1, 1, 1, "MG", 4000, 24, false},
};

} // namespace

// Expects the companies and the orders to be in the database already: it copies each company into
// ENTIDADE and FORNECEDOR (company 2 becomes supplier 102) and finally sets each order's VALOR to
// the sum of quantity times unit price, rounded to cents. The closing script also turns on the
// update of customer coordinates for layout 3 alone. It adds its sequences with INSERT OR IGNORE
// because geraDadosDemo has inserted two of them before.
void geraFrotaDemo(sqlite3* db)
{
    // ENTIDADE and the other tables are emptied before the scripts below insert fixed keys, so a
    // second run does not meet its own earlier rows.
    executaSql(db,
               "DELETE FROM VORKA_FRO.EQUIPAMENTO; DELETE FROM VORKA_FRO.MODELO; DELETE FROM VORKA_FRO.PROPRIETARIO; "
               "DELETE FROM VORKA_FRO.DENOMINACAO; DELETE FROM VORKA_FRO.CATEGORIA_VIAGEM; "
               "DELETE FROM VORKA_FRO.TIPO_DESPESA; DELETE FROM VORKA_FIS.BEM; DELETE FROM VORKA_VEN.ENTIDADE; "
               "DELETE FROM VORKA_VEN.TRANSPORTADORA; DELETE FROM VORKA_MAT.FORNECEDOR;");

    // The companies' tax numbers as the fiscal module keeps them, and each
    // company as an entity and a supplier of its own expenses.
    executaSql(db,
               "UPDATE VORKA_FIS.EMPRESA SET CGC = CNPJ;"
               "INSERT INTO VORKA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, TIPO_ENTIDADE) "
               "  SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, 'J' FROM VORKA_FIS.EMPRESA;"
               "INSERT INTO VORKA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, RAZAO_SOCIAL) "
               "  SELECT 100 + CODIGO_EMPRESA, CODIGO_EMPRESA, RAZAO_SOCIAL FROM VORKA_FIS.EMPRESA;");

    {
        // The braces limit the life of the two statements, which are finalized before the next
        // script runs.
        ComandoSql modelo(db, "INSERT INTO VORKA_FRO.MODELO (CODIGO_MODELO, DESCRICAO) VALUES (?1, ?2)");
        // Counts from 1 because it is incremented before binding. The resulting numbers are the
        // ones kVeiculos refers to, so the order of the names matters and new ones belong at the
        // end.
        int n = 0;
        for (const char* m : {"Accelo 1016", "Delivery 11.180", "Daily 35S14", "Cargo 1719", "VM 270", "Sprinter 416"})
            modelo.executa({++n, u(m)});
        ComandoSql denominacao(db, "INSERT INTO VORKA_FRO.DENOMINACAO (CODIGO_DENOMINACAO, DESCRICAO) VALUES (?1, ?2)");
        // Starts over, since denominations have their own numbering.
        n = 0;
        for (const char* d : {"Caminhão baú", "Caminhão refrigerado", "Van", "Carreta", "Utilitário"})
            denominacao.executa({++n, u(d)});
    }

    // Owners 1-5: the companies' own fleets; 6-8: carriers hired by them.
    executaSql(db, "INSERT INTO VORKA_FRO.PROPRIETARIO (CODIGO_PROPRIETARIO, DESCRICAO, CNPJ_CPF) "
                   "  SELECT CODIGO_EMPRESA, 'Frota própria - ' || NOME_FANTASIA, CGC FROM VORKA_FIS.EMPRESA "
                   "  WHERE CODIGO_EMPRESA <= 5");
    {
        // A hired carrier, written to three tables under three related keys. codigo is the owner
        // number, which continues after the companies' own fleets.
        struct Transportadora {
            int codigo;
            const char* nome;
            const char* documento;
            // "J" goes with a 14-digit company number and "F" with an 11-digit personal one.
            const char* tipo;
        };
        const Transportadora transportadoras[] = {
            {6, "Transportes Boa Viagem Ltda", "61234567000108", "J"},
            {7, "Rodoviário Serra Verde Ltda", "72345678000190", "J"},
            {8, "José Carlos Pereira", "31415926535", "F"},
        };
        ComandoSql dono(db, "INSERT INTO VORKA_FRO.PROPRIETARIO (CODIGO_PROPRIETARIO, DESCRICAO, CNPJ_CPF) "
                            "VALUES (?1, ?2, ?3)");
        ComandoSql entidade(db, "INSERT INTO VORKA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, TIPO_ENTIDADE) "
                                "VALUES (?1, ?2, ?3, ?4)");
        ComandoSql transportadora(db, "INSERT INTO VORKA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, ID_ENTIDADE, "
                                      "RAZAO_SOCIAL, CGC) VALUES (?1, ?2, ?3, ?4)");
        // Owner 6 becomes entity 1006 and carrier 1. The offset of 1000 keeps the carriers'
        // entities apart from those of the companies, which use the company code itself. The
        // entity number is repeated in TRANSPORTADORA to link the two rows.
        for (const Transportadora& t : transportadoras) {
            dono.executa({t.codigo, u(t.nome), u(t.documento)});
            entidade.executa({1000 + t.codigo, u(t.nome), u(t.documento), u(t.tipo)});
            transportadora.executa({t.codigo - 5, 1000 + t.codigo, u(t.nome), u(t.documento)});
        }
    }

    {
        ComandoSql bem(db, "INSERT INTO VORKA_FIS.BEM (ID_BEM, DESCRICAO) VALUES (?1, ?2)");
        ComandoSql veiculo(db, "INSERT INTO VORKA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, DESCRICAO, "
                               "ATIVO_INATIVO, CAPACIDADE_CARGA, CAPACIDADE_M3, UF_PLACA, ID_BEM, CODIGO_MODELO, "
                               "CODIGO_PROPRIETARIO, CODIGO_DENOMINACAO) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, "
                               "?10, ?11)");
        // Numbers all vehicles, hired ones included, and serves as both CODIGO_EQUIPAMENTO and
        // ID_BEM. The asset numbers therefore have gaps: vehicles 4 and 5 belong to carriers, so
        // BEM goes from 3 to 6.
        int n = 0;
        for (const Veiculo& v : kVeiculos) {
            ++n;
            // The companies' own vehicles are fixed assets too.
            const bool proprio = v.proprietario <= 5;
            // The asset row is written before the vehicle that names it in ID_BEM.
            if (proprio)
                bem.executa({n, u("Veículo ") + u(v.placa)});
            // A carrier's vehicle passes an empty QVariant, which liga binds as NULL, so it points
            // to no asset.
            veiculo.executa({n, u(v.placa), u(v.descricao), v.ativo ? u("A") : u("I"), v.capacidadeKg, v.capacidadeM3,
                             u(v.uf), proprio ? QVariant(n) : QVariant(), v.modelo, v.proprietario, v.denominacao});
        }
    }

    // Trips, their expense types (3 is the toll the parameters rows name) and
    // the sequences of the route returns.
    executaSql(db,
               "INSERT INTO VORKA_FRO.CATEGORIA_VIAGEM (ID_CATEGORIA_VIAGEM, DESCRICAO) VALUES "
               "  (1, 'Entrega'), (2, 'Transferência');"
               "INSERT INTO VORKA_FRO.TIPO_DESPESA (SEQUENCIAL_TIPO_DESPESA, DESCRICAO, ID_GRUPO_DESPESA, "
               "  NECESSITA_APROVACAO) VALUES (1, 'Combustível', 1, 0), (2, 'Alimentação', 2, 0), (3, 'Pedágio', 3, 1);"
               "UPDATE VORKA_VEN.PARAMETROS SET ID_CATEGORIA_VIAGEM = 1, ATUALIZAR_COORDENADAS_CLIENTE = "
               "  CASE WHEN LAYOUT_EXPORTACAO_DADOS = 3 THEN 1 ELSE 0 END;"
               "INSERT OR IGNORE INTO VORKA.SEQUENCIA (NOME, VALOR, INCREMENTO) VALUES "
               "  ('VORKA_VEN.SQ_ROMANEIO', 1000, 1), ('VORKA_VEN.SQ_RETORNO_ROTEIRIZADOR', 1000, 1), "
               "  ('VORKA_VEN.SQ_RETORNO_ROTEIRIZADOR_PEDIDO', 1000, 1), "
               "  ('VORKA_VEN.SQ_RETORNO_ROTEIRIZADOR_INCON', 1000, 1), "
               "  ('VORKA_FRO.SQ_LANCAMENTO_DESPESA', 1000, 1), ('VORKA_FRO.SQ_ITEM_LANCAMENTO_DESPESA', 1000, 1);"
               // The value of each order, for the details of the routed orders.
               "UPDATE VORKA_VEN.PEDIDO SET VALOR = (SELECT ROUND(SUM(I.QUANTIDADE * I.VALOR_UNITARIO), 2) "
               "  FROM VORKA_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = PEDIDO.SEQUENCIAL_PEDIDO);");
}

} // namespace host
