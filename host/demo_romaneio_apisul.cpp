// The demo's ApisulLog shipment: company 5 (monitoring "A") sends shipment 505
// as a risk-management plan. A tractor of a hired carrier with two trailers and
// a tracker, its driver, three customers in Rio Grande do Sul (one served at
// another delivery place, one with two orders loaded together, one whose order
// is not invoiced yet), the transport operation types and the company's
// registry rows, at an address nothing answers on until the demo's ApisulLog
// peer points them at itself.
#include "host/demo_romaneio_apisul.h"

#include "host/comando_sql.h"
#include "host/demo_ravex.h"
#include "host/demo_monitoramento.h"
#include "host/utf8.h"

#include <QDate>
#include <QRandomGenerator>
#include <QVariant>

namespace host {

namespace {

// Runs a query without parameters and gives the first column of its first row, or 1 when no row
// comes back. The MAX queries below carry their own COALESCE, so an empty table gives 0 + 1 = 1
// and a highest id of 41 gives 42.
long long proximo(sqlite3* db, const char* sql)
{
    ComandoSql c(db, sql);
    c.liga({});
    return c.proxima() ? c.inteiro(0) : 1;
}

} // namespace

// The token goes in with a second statement because registraApiIntegracao takes only the address,
// user and password. That call has to come first: the UPDATE finds the API by its id and would
// change nothing if the row were not there yet.
void registraApiApisul(sqlite3* db, int idApi, const QString& url, const QString& usuario, const QString& senha,
                       qint32 token)
{
    registraApiIntegracao(db, idApi, u("ApisulLog"), {{u("SMP"), u(kCaminhoSmp)}}, url, usuario, senha);
    ComandoSql(db, "UPDATE VORKA_MAT.INTEGRACAO_API SET TOKEN = ?2 WHERE ID_INTEGRACAO_API = ?1")
        .executa({idApi, QString::number(token)});
}

// Replaces the address and all three credentials together, so no part of the former account
// survives. An id that is not registered matches no row and nothing is created; the "SMP" resource
// is not touched.
void apontaApiApisul(sqlite3* db, int idApi, const QString& url, const QString& usuario, const QString& senha,
                     qint32 token)
{
    ComandoSql(db, "UPDATE VORKA_MAT.INTEGRACAO_API SET URL = ?2, USUARIO = ?3, SENHA = ?4, TOKEN = ?5 "
                   "WHERE ID_INTEGRACAO_API = ?1")
        .executa({idApi, url, usuario, senha, QString::number(token)});
}

// Builds the shipment from the outside in: API and company parameters, truck, driver, customers,
// then the shipment and its orders. Each step uses ids the earlier ones chose, so the order of the
// blocks matters.
void geraRomaneioApisulDemo(sqlite3* db)
{
    const int empresa = kEmpresaApisulDemo;
    const int romaneio = kRomaneioApisulDemo;

    // Account and token made up for this database.
    const QString senha = QString::number(QRandomGenerator::system()->generate64(), 36);
    // The upper bound is exclusive, so the token has nine digits and fits a qint32, whose largest
    // value is 2147483647.
    const auto token = static_cast<qint32>(QRandomGenerator::system()->bounded(100000000, 999999999));
    registraApiApisul(db, kApiApisulDemo, u("http://127.0.0.1:1"), u("emporio.gaucho"), senha, token);
    // The company's own CNPJ is copied from its registry row, so the two cannot differ here. The
    // API id and the company code are both 5 but mean different things, hence two parameters.
    ComandoSql(db, "UPDATE VORKA_VEN.PARAMETROS SET ID_API_APISUL = ?1, CNPJ_EMBARCADOR_APISULLOG = "
                   "(SELECT CNPJ FROM VORKA_FIS.EMPRESA WHERE CODIGO_EMPRESA = ?2) WHERE CODIGO_EMPRESA = ?2")
        .executa({kApiApisulDemo, empresa});
    // The shipment below names type 1, which leads to integration code 3. The table's id and the
    // integration code are separate numbers.
    executaSql(db, "INSERT OR REPLACE INTO VORKA_VEN.TIPO_OPERACAO_TRANSP (ID_TIPO_OPERACAO_TRANSP, DESCRICAO, "
                   "CODIGO_INTEGRACAO_APISULLOG) VALUES (1, 'Distribuição', 3), (2, 'Transferência entre filiais', 5);");

    // The tractor of the hired carrier Rodoviário Serra Verde (carrier 2),
    // with its tracker.
    ComandoSql(db, "UPDATE VORKA_FRO.EQUIPAMENTO SET RASTREADOR = 'OMN-448812', ID_FABRICANTE = 12, "
                   "ID_TIPO_COMUNICACAO = 3 WHERE NUMERO_PLACA = 'GTR6J21'")
        .executa();
    // The same plate selects the truck for the UPDATE, for this lookup and for the shipment's
    // PLACA_VEICULO; change all of them together.
    const long long veiculo = proximo(db, "SELECT CODIGO_EQUIPAMENTO FROM VORKA_FRO.EQUIPAMENTO "
                                          "WHERE NUMERO_PLACA = 'GTR6J21'");

    // The driver, a person.
    const long long entidade = proximo(db, "SELECT COALESCE(MAX(ID_ENTIDADE), 0) + 1 FROM VORKA_VEN.ENTIDADE");
    // The entity is written before the employee, which refers to it through ID_ENTIDADE. The CPF
    // is stored as bare digits, while the customers below keep their punctuation.
    ComandoSql(db, "INSERT INTO VORKA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, TIPO_ENTIDADE) VALUES (?1, ?2, ?3, 'F')")
        .executa({entidade, u("Paulo Roberto Machado"), u("52998224725")});
    // Employees and entities are numbered independently, so the driver's two ids may differ and
    // neither can stand in for the other.
    const long long motorista = proximo(db, "SELECT COALESCE(MAX(CODIGO_FUNCIONARIO), 0) + 1 FROM VORKA_RH.FUNCIONARIO");
    ComandoSql(db, "INSERT INTO VORKA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, ID_ENTIDADE) VALUES (?1, ?2, ?3)")
        .executa({motorista, u("Paulo Roberto Machado"), entidade});

    // The customers and the delivery place of one of them.
    const long long cliente = proximo(db, "SELECT COALESCE(MAX(CODIGO_CLIENTE), 0) + 1 FROM VORKA_FIN.CLIENTE");
    {
        // One statement serves the three customers, who take consecutive ids: with 40 as the
        // highest so far they become 41, 42 and 43. The orders rely on these offsets.
        ComandoSql c(db, "INSERT INTO VORKA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTAZIA, CGC, TIPO_PESSOA, "
                         "SITUACAO, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, CEP, LATITUDE, LONGITUDE) "
                         "VALUES (?1, ?2, ?3, ?4, 'J', 'A', ?5, ?6, ?7, ?8, 'RS', ?9, ?10, ?11)");
        c.executa({cliente, u("SUPERMERCADO CONCEIÇÃO LTDA"), u("Conceição"), u("87.654.321/0001-09"),
                   u("Avenida Assis Brasil"), u("4320"), u("São Sebastião"), u("Porto Alegre"), u("91010-004"),
                   u("-29.991842"), u("-51.141773")});
        c.executa({cliente + 1, u("RESTAURANTE SERRA GAÚCHA LTDA"), u("Serra Gaúcha"), u("11.444.777/0001-61"),
                   u("Rua Coberta"), u("85"), u("Centro"), u("Gramado"), u("95670-000"), u("-29.378720"),
                   u("-50.873870")});
        c.executa({cliente + 2, u("PADARIA BOM FIM LTDA"), u("Bom Fim"), u("22.333.444/0001-05"),
                   u("Rua Fernandes Vieira"), u("512"), u("Bom Fim"), u("Porto Alegre"), u("90035-091"),
                   u("-30.032830"), u("-51.211920")});
    }
    const long long local = proximo(db, "SELECT COALESCE(MAX(SEQUENCIAL_LOCAL_ENTREGA), 0) + 1 FROM VORKA_FIN.LOCAL_ENTREGA");
    // The place belongs to the second customer and lies in Canela, not at the Gramado address of
    // its registry row, so using the wrong one of the two shows up at once.
    ComandoSql(db, "INSERT INTO VORKA_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, ENDERECO, NUMERO, "
                   "BAIRRO, CIDADE, UF, CEP) VALUES (?1, ?2, ?3, ?4, ?5, ?6, 'RS', ?7)")
        .executa({local, cliente + 1, u("Avenida das Hortênsias"), u("1740"), u("Planalto"), u("Canela"),
                  u("95680-000")});

    // The shipment: leaves tomorrow at 07:30 with two trailers.
    const QDate hoje = QDate::currentDate();
    // Days are stored as text with a zero time; the departure time has its own column. Both days
    // derive from one reading of the clock, so they stay one day apart even if midnight passes
    // meanwhile.
    const QString dia = hoje.toString(u("yyyy-MM-dd")) + u(" 00:00:00");
    const QString amanha = hoje.addDays(1).toString(u("yyyy-MM-dd")) + u(" 00:00:00");
    // The two trailer plates are written differently, one with a hyphen and one with a space, so a
    // reader of this shipment meets both forms.
    ComandoSql(db, "INSERT OR REPLACE INTO VORKA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, DATA, DATA_SAIDA, "
                   "HORA_SAIDA, EXPEDIDO, LIBERADO, CODIGO_VEICULO, PLACA_VEICULO, SEQUENCIAL_TRANSPORTADORA, "
                   "CODIGO_MOTORISTA, PLACA_CARRETA, PLACA_CARRETA2, OBSERVACOES, ID_TIPO_OPERACAO_TRANSP) "
                   "VALUES (?1, ?2, ?3, ?4, '07:30:00', 0, 1, ?5, 'GTR6J21', 2, ?6, 'MTR-4410', 'MTR 4C11', ?7, 1)")
        .executa({romaneio, empresa, dia, amanha, veiculo, motorista,
                  u("Carga paletizada; descarga com agendamento prévio.")});

    // The orders, last loaded first: the bakery's two orders go together, the
    // restaurant's order is not invoiced yet.
    const long long pedido = proximo(db, "SELECT COALESCE(MAX(SEQUENCIAL_PEDIDO), 0) + 1 FROM VORKA_VEN.PEDIDO");
    struct Pedido {
        long long cliente;
        // A null value is stored as NULL and means the order goes to the customer's own address.
        QVariant local;
        // Orders with the same number are loaded together.
        int ordem;
        // Null means there is no invoice yet, which is different from an invoice of value zero.
        QVariant nota; // value of its invoice
    };
    const Pedido pedidos[] = {
        {cliente, {}, 3, 1850.4},
        {cliente + 1, local, 2, {}},
        {cliente + 2, {}, 1, 640.0},
        {cliente + 2, {}, 1, 1234.5},
    };
    // The first parameter fills both the key and NUMERO_PEDIDO, so an order's number equals its
    // id.
    ComandoSql insPedido(db, "INSERT INTO VORKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, "
                             "CODIGO_CLIENTE, SEQUENCIAL_LOCAL_ENTREGA, DATA_EMISSAO, DATA_ENTREGA, FECHADO, SITUACAO, "
                             "SEQUENCIAL_ROMANEIO, ORDEM_CARREGAMENTO, VALOR) "
                             "VALUES (?1, ?1, ?2, ?3, ?4, ?5, ?6, 1, 'L', ?7, ?8, ?9)");
    // Each order gets a single item of quantity 10, which is why the loop passes a tenth of the
    // order's value as the unit price.
    ComandoSql insItem(db, "INSERT INTO VORKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, CODIGO_PRODUTO, "
                           "QUANTIDADE, VALOR_UNITARIO, EXPEDIDO, TIPO_UNIDADE_MEDIDA) "
                           "VALUES (NULL, ?1, (SELECT MIN(CODIGO_PRODUTO) FROM VORKA_VEN.PRODUTO), 10, ?2, 0, 'U')");
    // The subquery runs again at each insertion, so every invoice takes the next free id. The
    // document number repeats the order's number.
    ComandoSql insNota(db, "INSERT INTO VORKA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, SEQUENCIAL_PEDIDO, "
                           "SEQUENCIAL_ROMANEIO, CODIGO_CLIENTE, NUMERO_DOCUMENTO, SERIE, DATA_EMISSAO, SITUACAO, UF, "
                           "UF_DEST, VALOR_TOTAL) VALUES ((SELECT COALESCE(MAX(SEQUENCIAL_NOTA_SAIDA), 0) + 1 FROM "
                           "VORKA_MAT.NOTA_SAIDA), ?1, ?2, ?3, ?4, ?2, '1', ?5, 'A', 'RS', 'RS', ?6)");
    // The highest id is read once and counted on from there: if it was 900, the orders become 901
    // to 904 and the restaurant's is 902.
    long long n = pedido;
    for (const Pedido& p : pedidos) {
        // An order needs a value even without an invoice, so the restaurant's gets 980, which
        // makes its unit price 98.
        const double valor = p.nota.isNull() ? 980.0 : p.nota.toDouble();
        // The order goes in before the item and the invoice that refer to it.
        insPedido.executa({n, empresa, p.cliente, p.local, dia, amanha, romaneio, p.ordem, valor});
        insItem.executa({n, valor / 10});
        // Three of the four orders pass this test, with invoices adding up to 1850.4 + 640 +
        // 1234.5 = 3724.9.
        if (!p.nota.isNull())
            insNota.executa({empresa, n, romaneio, p.cliente, dia, valor});
        ++n;
    }
}

} // namespace host
