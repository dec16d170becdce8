// The demo's Trafegus shipment: company 2 ("Comercial Serra Azul", monitoring
// "T") gets shipment 502 with a tractor unit, its driver and helper, a hired
// carrier, three customers (one delivery place with a long street, one in
// another state) with their invoices, electronic invoices and transport
// documents, and the Trafegus API in the integration registry at an address
// nothing answers on until the demo's Trafegus peer points it at itself.
#include "host/demo_monitoramento.h"
#include "host/demo_romaneio_trafegus.h"

#include "host/comando_sql.h"
#include "host/demo_ravex.h"
#include "host/utf8.h"

#include <QDateTime>
#include <QRandomGenerator>

namespace host {

const std::vector<RecursoTrafegus>& recursosTrafegus()
{
    static const std::vector<RecursoTrafegus> recursos = {
        {"Authenticate", "", "/"},
        {"BuscarVeiculo", "GET", "/veiculos/"},
        {"EnviarVeiculo", "POST", "/veiculos"},
        {"BuscarMotorista", "GET", "/motoristas/"},
        {"EnviarMotorista", "POST", "/motoristas"},
        {"BuscarAjudante", "GET", "/ajudantes/"},
        {"EnviarAjudante", "POST", "/ajudantes"},
        {"BuscarTransportador", "GET", "/transportadores/"},
        {"EnviarTransportador", "POST", "/transportadores"},
        {"InserirViagem", "POST", "/viagens"},
        {"AtualizarViagem", "PUT", "/viagens/:id_viagem/status"},
        {"CancelarViagem", "PUT", "/viagens/:id_viagem/status"},
        {"AtualizarAjudante", "PUT", "/ajudantes/"},
        {"AtualizarMotorista", "PUT", "/motoristas/"},
        {"AtualizarVeiculo", "PUT", "/veiculos/"},
    };
    return recursos;
}

void registraApiTrafegus(sqlite3* db, int idApi, const QString& url, const QString& usuario, const QString& senha)
{
    std::vector<std::pair<QString, QString>> recursos;
    for (const RecursoTrafegus& r : recursosTrafegus())
        recursos.emplace_back(u(r.nome), u(r.caminho));
    registraApiIntegracao(db, idApi, u("Trafegus"), recursos, url, usuario, senha);
}

void geraRomaneioTrafegusDemo(sqlite3* db)
{
    const int empresa = kEmpresaTrafegusDemo;
    const int romaneio = kRomaneioTrafegusDemo;

    // Until the peer answers, the API sits at a port nothing listens on, with
    // credentials made up for this database.
    const QString senha = QString::number(QRandomGenerator::system()->generate64(), 36);
    registraApiTrafegus(db, kApiTrafegusDemo, u("http://127.0.0.1:1"), u("serra.azul"), senha);
    ComandoSql(db, "UPDATE VORKA_VEN.PARAMETROS SET ID_API_CARGA_TRAFEGUS = ?1, CODIGO_PGR_PADRAO = '1207' "
                   "WHERE CODIGO_EMPRESA = ?2")
        .executa({kApiTrafegusDemo, empresa});

    // Every customer and delivery place knows its city by the city table's id.
    executaSql(db, "UPDATE VORKA_FIN.CLIENTE SET CODIGO_CIDADE = (SELECT MIN(C.ID_CIDADE) FROM VORKA_FIN.CIDADE C "
                   "  WHERE C.UF = CLIENTE.UF AND C.DESCRICAO = CLIENTE.CIDADE);"
                   "UPDATE VORKA_FIN.LOCAL_ENTREGA SET CODIGO_CIDADE = (SELECT MIN(C.ID_CIDADE) FROM VORKA_FIN.CIDADE C "
                   "  WHERE C.UF = LOCAL_ENTREGA.UF AND C.DESCRICAO = LOCAL_ENTREGA.CIDADE);");

    // The tractor unit of the company's own fleet, its driver and its helper.
    const int veiculo = 50201;
    ComandoSql(db, "INSERT INTO VORKA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, DESCRICAO, ATIVO_INATIVO, "
                   "CAPACIDADE_CARGA, CAPACIDADE_M3, UF_PLACA, CODIGO_PROPRIETARIO, CODIGO_DENOMINACAO, TARA_KG, "
                   "TIPO_RODADO, NUMERO_PATRIMONIO) VALUES (?1, 'SAZ4E21', 'Cavalo mecânico FH 540 6x4', 'A', 33000, "
                   "90, 'PR', ?2, 4, 9150, '03', 'SA-502')")
        .executa({veiculo, empresa});
    executaSql(db, "INSERT INTO VORKA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, TIPO_ENTIDADE) VALUES "
                   "  (50201, 'Carlos Eduardo Nogueira', '529.982.247-25', 'F'), "
                   "  (50202, 'Rafael Souza Lima', '111.444.777-35', 'F');"
                   "INSERT INTO VORKA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, ID_ENTIDADE) VALUES "
                   "  (50201, 'Carlos Eduardo Nogueira', 50201), (50202, 'Rafael Souza Lima', 50202);");

    // The company's own customer record (its site's coordinates) and the
    // customers: one taking deliveries at another place of its own, one in
    // another city of the state, one across the state line.
    ComandoSql(db, "INSERT INTO VORKA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTAZIA, CGC, TIPO_PESSOA, "
                   "SITUACAO, CIDADE, UF, LATITUDE, LONGITUDE) SELECT 50200, RAZAO_SOCIAL, NOME_FANTASIA, CGC, 'J', 'A', "
                   "CIDADE, UF, '-25.5109874', '-49.3301267' FROM VORKA_FIS.EMPRESA WHERE CODIGO_EMPRESA = ?1")
        .executa({empresa});
    const char* const clientes =
        "INSERT INTO VORKA_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, NOME_FANTAZIA, CGC, TIPO_PESSOA, "
        "SITUACAO, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, CEP, LATITUDE, LONGITUDE, CODIGO_CIDADE) VALUES "
        "(50201, NULL, 'Supermercados Conceição Ltda', 'SUPERMERCADOS CONCEIÇÃO CENTRO E REGIÃO', "
        " '08.765.432/0001-10', 'J', 'A', 'Rua XV de Novembro', '1299', 'Centro', 'Curitiba', 'PR', '80060-000', "
        " '-25.4311245', '-49.2647812', (SELECT ID_CIDADE FROM VORKA_FIN.CIDADE WHERE UF = 'PR' AND DESCRICAO = 'Curitiba')), "
        "(50202, NULL, 'Empório Norte do Paraná Ltda', 'Empório Norte', '19.876.543/0001-29', 'J', 'A', "
        " 'Avenida Higienópolis', '1601', 'Centro', 'Londrina', 'PR', '86015-010', '-23.3179', '-51.1627', "
        " (SELECT ID_CIDADE FROM VORKA_FIN.CIDADE WHERE UF = 'PR' AND DESCRICAO = 'Londrina')), "
        "(50203, NULL, 'Mercado Ilha Bela Ltda', 'Ilha Bela', '27.654.321/0001-48', 'J', 'A', "
        " 'Rua Felipe Schmidt', NULL, 'Centro', 'Florianópolis', 'SC', '88010-001', '-27.5969', '-48.5495', "
        " (SELECT ID_CIDADE FROM VORKA_FIN.CIDADE WHERE UF = 'SC' AND DESCRICAO = 'Florianópolis'));"
        "INSERT INTO VORKA_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, ENDERECO, NUMERO, BAIRRO, "
        "CIDADE, UF, CEP, LATITUDE, LONGITUDE, CODIGO_CIDADE) VALUES (50201, 50201, "
        " 'AVENIDA MARECHAL FLORIANO PEIXOTO DA CONCEIÇÃO DO PINHÃO', '10500', 'Hauer', 'Curitiba', 'PR', "
        " '81630-000', '-25.4823391', '-49.2489513', "
        " (SELECT ID_CIDADE FROM VORKA_FIN.CIDADE WHERE UF = 'PR' AND DESCRICAO = 'Curitiba'));";
    executaSql(db, clientes);

    // The shipment and its three invoiced orders, loaded in this order.
    const QDateTime agora = QDateTime::currentDateTime();
    const QString hoje = agora.toString(u("yyyy-MM-dd 00:00:00"));
    ComandoSql(db, "INSERT INTO VORKA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, DATA_SAIDA, HORA_SAIDA, "
                   "TIPO_TRANSPORTE, CODIGO_VEICULO, PLACA_VEICULO, SEQUENCIAL_TRANSPORTADORA, CODIGO_MOTORISTA, "
                   "CODIGO_ENTREGADOR, SITUACAO, POLYLINE_ROTEIRIZADOR) VALUES (?1, ?2, ?3, ?3, '07:30', 'T', ?4, "
                   "'SAZ4E21', 2, 50201, 50202, 'A', 'nqxnCfdf|Gk@xBqAdEeBrFwAnD')")
        .executa({romaneio, empresa, hoje, veiculo});
    ComandoSql pedido(db, "INSERT INTO VORKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, "
                          "CODIGO_CLIENTE, SEQUENCIAL_LOCAL_ENTREGA, DATA_EMISSAO, DATA_ENTREGA, DATA_FATURAMENTO, "
                          "FECHADO, SITUACAO, SEQUENCIAL_ROMANEIO, ORDEM_CARREGAMENTO, ORDEM_ENTREGA, VALOR) "
                          "VALUES (?1, ?1, ?2, ?3, ?4, ?5, ?5, ?5, 1, 'F', ?6, ?7, ?8, ?9)");
    ComandoSql notaSaida(db, "INSERT INTO VORKA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO, "
                             "SEQUENCIAL_ROMANEIO, CODIGO_CLIENTE, ID_NOTA_FISCAL, NUMERO_DOCUMENTO, SERIE, DATA_EMISSAO, "
                             "SITUACAO, UF, UF_DEST, VALOR_TOTAL) VALUES (?1, ?2, ?1, ?3, ?4, ?1, ?5, '1', ?6, 'A', 'PR', "
                             "?7, ?8)");
    ComandoSql nfe(db, "INSERT INTO VORKA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE, "
                       "DATA_EMISSAO, SITUACAO, UF, UF_DEST, VALOR_TOTAL) VALUES (?1, ?2, ?3, '1', ?4, 'A', 'PR', ?5, ?6)");
    struct Pedido {
        int codigo;
        int cliente;
        QVariant local;
        const char* ufDestino;
        double valor;
    };
    const Pedido pedidos[] = {
        {502001, 50201, 50201, "PR", 1520.4},
        {502002, 50202, QVariant(), "PR", 987.65},
        {502003, 50203, QVariant(), "SC", 2210},
    };
    int ordem = 0;
    for (const Pedido& p : pedidos) {
        ++ordem;
        pedido.executa({p.codigo, empresa, p.cliente, p.local, hoje, romaneio, ordem, 4 - ordem, p.valor});
        const int numeroNota = 88100 + ordem;
        notaSaida.executa({p.codigo, empresa, romaneio, p.cliente, numeroNota, hoje, u(p.ufDestino), p.valor});
        nfe.executa({p.codigo, empresa, numeroNota, hoje, u(p.ufDestino), p.valor});
    }

    // Two transport documents: one for the two deliveries in the state, one
    // for the delivery across the state line; a third, cancelled, is not sent.
    executaSql(db, "INSERT INTO VORKA_FIS.CTE (ID_CTE, CODIGO_EMPRESA, NUMERO_DOCUMENTO, SERIE, SITUACAO, "
                   "  VALOR_TOTAL_CARGA, VALOR_PRESTACAO_SERVICO_TOTAL) VALUES "
                   "  (502001, 2, 4501, '1', 'A', 2508.05, 185.9), (502002, 2, 4502, '1', 'A', 2210, 240.5), "
                   "  (502003, 2, 4490, '1', 'C', 2210, 231);"
                   "INSERT INTO VORKA_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, ID_CTE) VALUES "
                   "  (502001, 502001), (502002, 502002), (502003, 502003);"
                   "INSERT INTO VORKA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, SEQUENCIAL_NOTA_SAIDA, "
                   "  SEQUENCIAL_PEDIDO) VALUES (502001, 502001, 502001, 502001), (502002, 502001, 502002, 502002), "
                   "  (502003, 502002, 502003, 502003), (502004, 502003, 502003, 502003);");
}

} // namespace host
