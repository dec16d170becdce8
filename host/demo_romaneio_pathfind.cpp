// The demo's PathFind shipments: company 1 (monitoring "P") gets its PathFind
// API in the integration registry, at an address nothing answers on until the
// demo's PathFind peer points it at itself, and two loading lists planned by
// PathFind: 501, not sent yet, and 511, already released. Their orders are
// orders the company handed to the planner, each with PathFind's route id and
// its customer's point of interest, on a vehicle of the company's own fleet
// with its driver.
#include "host/demo_romaneio_pathfind.h"

#include "host/comando_sql.h"
#include "host/demo_monitoramento.h"
#include "host/demo_ravex.h"
#include "host/utf8.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QVariant>

namespace host {

namespace {

struct RomaneioDemo {
    int romaneio;
    const char* rota;     // PathFind's route id
    const char* codigo;   // PathFind's route code
    const char* placa;    // a vehicle of company 1's own fleet
    int motorista;        // VORKA_RH.FUNCIONARIO, with its entity of the same id
    const char* nome;
    const char* cpf;
    int pedidos;
    int status;           // STATUS_MONITORAMENTO
};

const RomaneioDemo kRomaneios[] = {
    {kRomaneioPathfindDemo, "784501", "BH-NORTE-01", "HMG-4821", 5011, "Marcos Antônio Ferreira", "52998224725", 5, 0},
    {kRomaneioPathfindLiberadoDemo, "784511", "BH-SUL-02", "HMG-4822", 5012, "Cláudio Ribeiro Santos", "11144477735", 3, 3},
};

} // namespace

const std::vector<RecursoPathfind>& recursosPathfind()
{
    static const std::vector<RecursoPathfind> recursos = {
        {"Authenticate", "/api/v1/autenticacao"},
        {"confirmarCarregamento", "/api/v1/carregamentos"},
        {"consultarliberacaoViagem", "/api/v1/rotas/:idRoute/liberacao"},
        {"liberarViagem", "/api/v1/rotas/:idRoute/liberacao"},
        {"consultaliberacaoViagem", "/api/v1/rotas/:idRoute/liberacao"},
        {"reverterliberacaoViagem", "/api/v1/rotas/:idRoute/liberacao/reversao"},
    };
    return recursos;
}

void registraApiPathfind(sqlite3* db, int idApi, const QString& url, const QString& operador, const QString& usuario,
                         const QString& uuid)
{
    std::vector<std::pair<QString, QString>> recursos;
    for (const RecursoPathfind& r : recursosPathfind())
        recursos.emplace_back(u(r.nome), u(r.caminho));
    registraApiIntegracao(db, idApi, u("PathFind"), recursos, url, usuario, uuid);
    // PathFind's token request names the operation code besides user and uuid.
    ComandoSql(db, "UPDATE VORKA_MAT.INTEGRACAO_API SET DOMINIO = ?2 WHERE ID_INTEGRACAO_API = ?1").executa({idApi, operador});
}

void apontaApiPathfind(sqlite3* db, int idApi, const QString& url, const QString& operador, const QString& usuario,
                       const QString& uuid)
{
    ComandoSql(db, "UPDATE VORKA_MAT.INTEGRACAO_API SET URL = ?2, DOMINIO = ?3, USUARIO = ?4, SENHA = ?5, TOKEN = NULL "
                   "WHERE ID_INTEGRACAO_API = ?1")
        .executa({idApi, url, operador, usuario, uuid});
}

int apiPathfindDaEmpresa(sqlite3* db, int empresa)
{
    ComandoSql q(db, "SELECT ID_API_CARGA_PATHFIND FROM VORKA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = ?1");
    q.liga({empresa});
    return q.proxima() ? static_cast<int>(q.inteiro(0)) : 0;
}

void geraRomaneioPathfindDemo(sqlite3* db)
{
    // Until the peer answers, the API sits at a port nothing listens on, with
    // a uuid made up for this database.
    const QString uuid = QString::number(QRandomGenerator::system()->generate64(), 16)
                         + QString::number(QRandomGenerator::system()->generate64(), 16);
    registraApiPathfind(db, kApiPathfindDemo, u("http://127.0.0.1:1"), u("ALVORADA-MG"), u("alvorada.expedicao"), uuid);
    ComandoSql(db, "UPDATE VORKA_VEN.PARAMETROS SET ID_API_CARGA_PATHFIND = ?1 WHERE CODIGO_EMPRESA = ?2")
        .executa({kApiPathfindDemo, kEmpresaPathfindDemo});

    ComandoSql limpaPedidos(db, "UPDATE VORKA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL, ORDEM_CARREGAMENTO = NULL, "
                                "ORDEM_ENTREGA = NULL, ROTA_MONITORAMENTO_ID = NULL, ROTA_MONITORAMENTO_CODIGO = NULL, "
                                "ROTA_MONITORAMENTO_POI = NULL WHERE SEQUENCIAL_ROMANEIO = ?1");
    ComandoSql limpaRomaneio(db, "DELETE FROM VORKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = ?1");
    ComandoSql entidade(db, "INSERT OR REPLACE INTO VORKA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, TIPO_ENTIDADE) "
                            "VALUES (?1, ?2, ?3, 'F')");
    ComandoSql motorista(db, "INSERT OR REPLACE INTO VORKA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, "
                             "LIBERA_PEDIDO_SEM_SINTEGRA, ID_ENTIDADE) VALUES (?1, ?2, 0, ?1)");
    ComandoSql romaneio(db, "INSERT INTO VORKA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, DATA_SAIDA, "
                            "EXPORTACAO, TIPO_TRANSPORTE, EXPEDIDO, LIBERADO, VALOR_FRETE, LOCAL_EXPEDICAO, "
                            "CODIGO_MODALIDADE_FRETE, FRETE, USUARIO_VISTO, CODIGO_VEICULO, PLACA_VEICULO, "
                            "KM_TOTAL_VIAGEM_ROTEIRIZACAO, STATUS_MONITORAMENTO, CODIGO_MOTORISTA) "
                            "SELECT ?1, ?2, ?3, ?3, 0, 'PR', 0, 1, 0, 'L', '0', 'E', 'VORKA', E.CODIGO_EQUIPAMENTO, "
                            "E.NUMERO_PLACA, ?4, ?5, ?6 FROM VORKA_FRO.EQUIPAMENTO E WHERE E.NUMERO_PLACA = ?7");
    // Orders the company handed to the planner some time ago, on no loading
    // list yet (the demo's route return files take the pending ones).
    ComandoSql pedidos(db, "SELECT P.SEQUENCIAL_PEDIDO, NVL(P.CODIGO_CLIENTE_REMESSA, P.CODIGO_CLIENTE) "
                           "FROM VORKA_VEN.PEDIDO P WHERE P.CODIGO_EMPRESA = ?1 AND P.FECHADO = 1 AND P.SITUACAO = 'L' "
                           "AND P.SEQUENCIAL_ROMANEIO IS NULL AND EXISTS (SELECT 1 FROM VORKA_VEN.PEDIDO_INTEGRACAO I "
                           "WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) "
                           "ORDER BY P.SEQUENCIAL_PEDIDO DESC LIMIT ?2");
    ComandoSql vincula(db, "UPDATE VORKA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = ?1, USUARIO_INCLUSAO_ROMANEIO = 'VORKA', "
                           "DATA_INCLUSAO_ROMANEIO = ?2, ORDEM_CARREGAMENTO = ?3, ORDEM_ENTREGA = ?4, "
                           "ROTA_MONITORAMENTO_ID = ?5, ROTA_MONITORAMENTO_CODIGO = ?6, ROTA_MONITORAMENTO_POI = ?7 "
                           "WHERE SEQUENCIAL_PEDIDO = ?8");

    const QString hoje = QDateTime::currentDateTime().toString(u("yyyy-MM-dd HH:mm:ss"));
    for (const RomaneioDemo& r : kRomaneios) {
        limpaPedidos.executa({r.romaneio});
        limpaRomaneio.executa({r.romaneio});
        entidade.executa({r.motorista, u(r.nome), u(r.cpf)});
        motorista.executa({r.motorista, u(r.nome)});
        romaneio.executa({r.romaneio, kEmpresaPathfindDemo, hoje, 42.5 + r.pedidos * 7.3, r.status, r.motorista,
                          u(r.placa)});

        std::vector<std::pair<long long, long long>> lista;
        pedidos.liga({kEmpresaPathfindDemo, r.pedidos});
        while (pedidos.proxima())
            lista.emplace_back(pedidos.inteiro(0), pedidos.inteiro(1));
        int ordem = 0;
        for (const auto& [pedido, cliente] : lista) {
            ++ordem;
            // PathFind's point of interest of the customer's address.
            const QString poi = QStringLiteral("8%1").arg(cliente, 5, 10, QLatin1Char('0'));
            vincula.executa({r.romaneio, hoje, static_cast<int>(lista.size()) - ordem + 1, ordem, u(r.rota),
                             u(r.codigo), poi, pedido});
        }
    }
}

} // namespace host
