/*
 * Fills the integration registry for the demo's Ravex company from a fixed table of operation
 * names and paths. The demo generator empties the registry, registers the API through the Ravex
 * wrapper over the general registration routine, and only then sets the route pointer and links
 * the company to the API. Registration rebuilds an API's resource rows and clears their pointers,
 * whereas repointing changes just the API row. The functions share no state beyond the database
 * and the table.
 */
#include "host/demo_ravex.h"

#include "host/comando_sql.h"
#include "host/demo_data.h"
#include "host/utf8.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QVariant>

namespace host {

namespace {

// The demo's Ravex company and its API in the registry.
constexpr int kEmpresaRavex = 4;
// The same id goes into the registry rows, the pointer update and the company's parameters, which
// is what ties the three together.
constexpr int kApiRavex = 1;

} // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<RecursoRavex>& recursosRavex()
{
    // Names are matched as text: geraRavexDemo looks up 'obterRotas', and renaming it here would
    // make that update match no row, without an error.
    static const std::vector<RecursoRavex> recursos = {
        {"Authenticate", "/token"},
        {"enviarGrupoReferencia", "/api/grupos-referencia"},
        {"obterEstado", "/api/estados?sigla=:sigla&pais=:pais"},
        {"obterCidade", "/api/cidades?estadoId=:estadoId&nome=:nome"},
        {"enviarPontoReferencia", "/api/pontos-referencia"},
        {"enviarProdutos", "/api/produtos"},
        {"enviarPedido", "/api/pedidos"},
        {"enviarItensPedido", "/api/pedidos/:id_pedido/itens"},
        {"enviarTipoVeiculo", "/api/tipos-veiculo"},
        {"localizarTransportadora", "/api/transportadoras/"},
        {"enviarVeiculo", "/api/veiculos"},
        {"obterRotas", "/api/rotas?"},
        {"obterItensRota", "/api/rotas/:id_rota/itens"},
        {"localizarViagemFaturadaIdentificador", "/api/viagens-faturadas/identificador/"},
        {"enviarViagemFaturada", "/api/viagens-faturadas"},
        {"localizarEntrega", "/api/viagens-faturadas/:id_viagem_monitoramento/entregas/:id_integracao_ravex_pedido"},
        {"enviarEntregas", "/api/viagens-faturadas/:id_viagem_monitoramento/entregas"},
        {"enviarNotasFiscais",
         "/api/viagens-faturadas/:id_viagem_monitoramento/entregas/:id_entrega_monitoramento/notas-fiscais"},
        {"enviarItensNotasFiscais", "/api/viagens-faturadas/:id_viagem_monitoramento/entregas/:id_entrega_monitoramento/"
                                    "notas-fiscais/:id_integracao_monitoramento_nota/itens"},
        {"cancelarViagemFaturada", "/api/viagens-faturadas/:id_viagem_monitoramento/cancelamento"},
        {"cancelarRota", "/api/rotas/:roteiro_integracao_ravex/cancelamento"},
        {"cancelarPedido", "/api/rotas/:roteiro_integracao_ravex/pedidos/cancelamento"},
        {"AlterarPontoReferencia", "/api/pontos-referencia/"},
        {"alterarVeiculo", "/api/veiculos/"},
    };
    return recursos;
}

// Rebuilds instead of merging: operations absent from `recursos` disappear, and an empty list
// leaves the API with no resources.
void registraApiIntegracao(sqlite3* db, int idApi, const QString& nome,
                           const std::vector<std::pair<QString, QString>>& recursos, const QString& url,
                           const QString& usuario, const QString& senha)
{
    ComandoSql(db, "DELETE FROM VORKA_MAT.INTEGRACAO_RECURSO WHERE ID_INTEGRACAO_API = ?1").executa({idApi});
    // Values bind by number, not by position in the column list: the name is the fifth value
    // though it fills the second column. Replacing the row also drops any earlier token.
    ComandoSql(db, "INSERT OR REPLACE INTO VORKA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, DOMINIO, USUARIO, SENHA, "
                   "TOKEN, URL) VALUES (?1, ?5, NULL, ?2, ?3, NULL, ?4)")
        .executa({idApi, usuario, senha, url, nome});
    // The id subquery runs again on every execution and sees the row just inserted, so ids rise
    // one by one, starting at 1 in an empty table. It spans all APIs: if another API holds 25 to
    // 27, re-registering this one continues from 28.
    ComandoSql recurso(db, "INSERT INTO VORKA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
                           "NOME_RECURSO, STORED_PROCEDURE, PONTEIRO_INTEGRACAO, FREQUENCIA) "
                           "VALUES ((SELECT COALESCE(MAX(ID_INTEGRACAO_RECURSO), 0) + 1 FROM VORKA_MAT.INTEGRACAO_RECURSO), "
                           "?1, ?2, ?3, NULL, 0)");
    for (const auto& [nomeRecurso, caminho] : recursos)
        recurso.executa({idApi, nomeRecurso, caminho});
}

void registraApiRavex(sqlite3* db, int idApi, const QString& url, const QString& usuario, const QString& senha)
{
    std::vector<std::pair<QString, QString>> recursos;
    for (const RecursoRavex& r : recursosRavex())
        recursos.emplace_back(u(r.nome), u(r.caminho));
    registraApiIntegracao(db, idApi, u("Ravex"), recursos, url, usuario, senha);
}

// Updates only an existing row, so the API must be registered first; an unknown id changes
// nothing. Registering again instead would lose the start date geraRavexDemo gives obterRotas.
void apontaApiRavex(sqlite3* db, int idApi, const QString& url, const QString& usuario, const QString& senha)
{
    ComandoSql(db, "UPDATE VORKA_MAT.INTEGRACAO_API SET URL = ?2, USUARIO = ?3, SENHA = ?4, TOKEN = NULL "
                   "WHERE ID_INTEGRACAO_API = ?1")
        .executa({idApi, url, usuario, senha});
}

// Needs the company's parameters and the vehicles in place, since it only updates them. Vehicle
// figures derive from their codes: vehicle 7 of denomination 3 gets number FR-007 and a tare of
// 1850.5 + 7 = 1857.5 kg.
void geraRavexDemo(sqlite3* db)
{
    // Empties the registry for every API, not just Ravex, so other services must be registered
    // after this. Clearing the fleet types lets their fixed codes 1 to 5 be inserted again on a
    // rerun.
    executaSql(db, "DELETE FROM VORKA_MAT.INTEGRACAO_LOG; DELETE FROM VORKA_MAT.INTEGRACAO_RECURSO; "
                   "DELETE FROM VORKA_MAT.INTEGRACAO_API; DELETE FROM VORKA_FRO.TIPO_FROTA;");

    // Until the peer answers, the API sits at a port nothing listens on, with
    // credentials made up for this database.
    const QString senha = QString::number(QRandomGenerator::system()->generate64(), 36);
    registraApiRavex(db, kApiRavex, u("http://127.0.0.1:1"), u("nordeste.logistica"), senha);
    // Must follow the registration, which leaves the pointer null. The text is local time, day
    // first: a run on 31 March stores 1 March at the same hour.
    ComandoSql(db, "UPDATE VORKA_MAT.INTEGRACAO_RECURSO SET PONTEIRO_INTEGRACAO = ?1 "
                   "WHERE ID_INTEGRACAO_API = ?2 AND NOME_RECURSO = 'obterRotas'")
        .executa({QDateTime::currentDateTime().addDays(-30).toString(u("dd/MM/yyyy HH:mm:ss")), kApiRavex});
    ComandoSql(db, "UPDATE VORKA_VEN.PARAMETROS SET ID_API_RAVEX = ?1, ID_EMPRESA_RAVEX = '17', "
                   "ID_EMBARCADOR_RAVEX = '903' WHERE CODIGO_EMPRESA = ?2")
        .executa({kApiRavex, kEmpresaRavex});

    // Fleet types after the vehicles' denominations; tares, wheel sets and
    // fleet numbers of every vehicle.
    executaSql(db,
               "INSERT INTO VORKA_FRO.TIPO_FROTA (CODIGO_TIPO, DESCRICAO, CAPACIDADE_M3, CAPACIDADE_KG) VALUES "
               "  (1, 'Caminhão baú 3/4', 28, 5000), (2, 'Caminhão refrigerado', 35, 8000), (3, 'Van', 9.5, 1500), "
               "  (4, 'Carreta', 90, 25000), (5, 'Utilitário', 6, 900);"
               "UPDATE VORKA_FRO.EQUIPAMENTO SET CODIGO_TIPO = CODIGO_DENOMINACAO, "
               "  NUMERO_PATRIMONIO = 'FR-' || printf('%03d', CODIGO_EQUIPAMENTO), "
               "  TARA_KG = CASE CODIGO_DENOMINACAO WHEN 1 THEN 3200 WHEN 2 THEN 4100 WHEN 3 THEN 1850.5 "
               "                WHEN 4 THEN 7400 ELSE 1100 END + CODIGO_EQUIPAMENTO, "
               "  TIPO_RODADO = CASE CODIGO_DENOMINACAO WHEN 4 THEN '00' WHEN 3 THEN '04' WHEN 5 THEN '05' "
               "                ELSE '01' END;"
               "UPDATE VORKA_VEN.PRODUTO SET UNIDADE_MEDIDA_INDEA = CODIGO_UNIDADE_MEDIDA;"
               "INSERT OR IGNORE INTO VORKA.SEQUENCIA (NOME, VALOR, INCREMENTO) VALUES "
               "  ('VORKA_MAT.SQ_INTEGRACAO_LOG', 0, 1);");
}

} // namespace host
