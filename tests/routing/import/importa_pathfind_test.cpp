// The Pathfind route return, standard and 14.6: what a clean return writes,
// column by column; every refusal and that nothing of a refused import stays;
// the first line's checks, polylines, the toll expense, customer coordinates,
// the idRoute rule; an error at the last statement inside the host's open
// transaction; the adjustment failing after the commit.
#include "routing/import/fixture_importacao.h"

#include "host_bridge/data_module.h"
#include "platform/text/format_settings.h"
#include "routing/import/importa_pathfind.h"
#include "support/utf8.h"

#include <QFileInfo>

using namespace rot;
using rot::test::ImportacaoTest;

namespace {

class PathfindTest : public ImportacaoTest {
protected:
    static QString cabecalho(const char* placa, const char* entregas, const char* km, const char* pedagio)
    {
        return cabecalhoPathfind(placa, entregas, km, pedagio);
    }
    static QString pedido(const char* placa, const char* ordem, const char* cliente, const char* numero,
                          const char* lat = "-23.111111", const char* lon = "-46.222222")
    {
        return pedidoPathfind(placa, ordem, cliente, numero, lat, lon);
    }
    // 14.6 order line: route code 1-9, idRoute 10-34, plate 35-42, loading
    // order 44-46, customer 47-61, order 71-85, POI 87-101, latitude 105-114,
    // longitude 116-125.
    static QString pedido14(const char* idRoute, const char* numero, const char* ordem = "1")
    {
        return emColunas({{1, s("ROTA-07")}, {10, s(idRoute)}, {35, s("ABC-1234")}, {44, s(ordem)}, {47, s("101")},
                          {71, s(numero)}, {87, s("POI-ALFA")}, {105, s("-23.333333")}, {116, s("-46.444444")}});
    }
    static QString poly(const char* texto) { return emColunas({{1, s("POLY")}, {17, s(texto)}}); }

    ResultadoImportacao importa(const QStringList& linhas, VariantePathfind v = VariantePathfind::Padrao)
    {
        return importaRetornoPathfind(contexto(), arquivo(QStringLiteral("rotas.txt"), linhas), v);
    }
    static QStringList lista(const ResultadoImportacao& r)
    {
        QStringList l;
        for (const Inconsistencia& i : r.inconsistencias)
            l << QStringLiteral("%1|%2|%3").arg(i.pedido).arg(i.placa, i.descricao);
        return l;
    }
    QString ultimaMensagem() const { return ui->mensagens.isEmpty() ? QString() : ui->mensagens.last().texto; }
};

TEST_F(PathfindTest, CleanReturnWritesEveryColumnOfTheReturnModel)
{
    const QStringList linhas = {
        cabecalho("ABC-1234", "02", "123.5", "45.90"),
        poly("abc~def_ghi"),
        pedido("ABC-1234", "001", "101", "5001"),
        pedido("ABC-1234", "002", "102", "5002", "-19.777777", "-43.888888"),
        cabecalho("XYZ 9876", "01", "10", "0"),
        pedido("XYZ 9876", "001", "101", "5008"),
    };
    const ResultadoImportacao r = importa(linhas);

    EXPECT_EQ(r.resultado, 11);
    EXPECT_TRUE(r.inconsistencias.isEmpty());
    ASSERT_EQ(ui->mensagens.size(), 1);
    EXPECT_EQ(ui->mensagens[0].texto, s("Arquivo importado com sucesso!"));
    EXPECT_EQ(ui->mensagens[0].icone, ui::Icone::Informacao);
    const QString tamanho = QString::number(QFileInfo(QDir(pasta->path()).filePath(QStringLiteral("rotas.txt"))).size());
    EXPECT_EQ(rot::test::confere(*host, {
        {"VORKA_VEN.RETORNO_ROTEIRIZADOR", "ID_RETORNO_ROTEIRIZADOR = 11", "CODIGO_EMPRESA", 1},
        {"VORKA_VEN.RETORNO_ROTEIRIZADOR", "ID_RETORNO_ROTEIRIZADOR = 11", "DATA_IMPORTACAO", s("2026-12-14 10:30:00")},
        {"VORKA_VEN.RETORNO_ROTEIRIZADOR", "ID_RETORNO_ROTEIRIZADOR = 11", "NOME_ARQUIVO", s("rotas.txt")},
        {"VORKA_VEN.RETORNO_ROTEIRIZADOR", "ID_RETORNO_ROTEIRIZADOR = 11", "SITUACAO", s("F")},
        {"VORKA_VEN.RETORNO_ROTEIRIZADOR", "ID_RETORNO_ROTEIRIZADOR = 11", "LENGTH(ARQUIVO)", tamanho},
        {"VORKA_VEN.RETORNO_ROTEIRIZADOR", "ID_RETORNO_ROTEIRIZADOR = 11", "INCONSISTENCIAS", {}},
        // First route: vehicle 1 ("ABC 1234" matches "ABC-1234"), toll, polyline.
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "CODIGO_EMPRESA", 1},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "EXPORTACAO", 0},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "TIPO_TRANSPORTE", s("PR")},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "EXPEDIDO", 0},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "LIBERADO", 1},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "VALOR_FRETE", 0},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "LOCAL_EXPEDICAO", s("L")},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "POSSUI_ROMANEIO_TRANSBORDO", 0},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "CODIGO_MODALIDADE_FRETE", s("2")},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "FRETE", s("E")},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "DATA", s("2026-12-14 10:30:00")},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "DATA_SAIDA", s("2026-12-14 10:30:00")},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "KM_FINAL", 123.5},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "KM_INICIAL", 0},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101",
         "VALE + SOBRA + EM_EXPEDICAO + IMPRESSO_FATURAMENTO + IMPRESSO_ESTOQUE + NAO_POSSUI_BO + NAO_POSSUI_CHEQUE + "
         "PAGAR_DESCARGA + PAGAR_ENTREGA + DESPESA_ADICIONAL_FRETE + EXPEDICAO_PALM", 0},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "USUARIO_VISTO", s("MARIA.SOUZA")},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "CODIGO_VEICULO", 1},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "VALOR_PEDAGIO", 45.9},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "KM_TOTAL_VIAGEM_ROTEIRIZACAO", 123.5},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "POLYLINE_ROTEIRIZADOR", s("abc~def_ghi")},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "SEQUENCIAL_TRANSPORTADORA", {}},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "PLACA_VEICULO", {}},
        // The list names its return, so that its undo finds it even without orders.
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 101", "ID_RETORNO_ROTEIRIZADOR", 11},
        // Second route: vehicle 2 ("XYZ-9876"), no toll, no polyline.
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 102", "CODIGO_VEICULO", 2},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 102", "VALOR_PEDAGIO", 0},
        {"VORKA_VEN.ROMANEIO", "SEQUENCIAL_ROMANEIO = 102", "POLYLINE_ROTEIRIZADOR", {}},
        // Links: the line's plate and loading order.
        {"VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO", "SEQUENCIAL_PEDIDO = 5001", "ID_RETORNO_ROTEIRIZADOR_PEDIDO", 201},
        {"VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO", "SEQUENCIAL_PEDIDO = 5001", "ID_RETORNO_ROTEIRIZADOR", 11},
        {"VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO", "SEQUENCIAL_PEDIDO = 5001", "CODIGO_EMPRESA", 1},
        {"VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO", "SEQUENCIAL_PEDIDO = 5001", "PLACA", s("ABC-1234")},
        {"VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO", "SEQUENCIAL_PEDIDO = 5001", "ORDEM_CARREGAMENTO", 1},
        {"VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO", "SEQUENCIAL_PEDIDO = 5001", "CODIGO_ROTA_VISILOG", {}},
        {"VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO", "SEQUENCIAL_PEDIDO = 5008", "PLACA", s("XYZ 9876")},
        // Orders: loading list, who and when; the loading order comes from the
        // host's adjustment (Pathfind writes none on the order).
        {"VORKA_VEN.PEDIDO", "SEQUENCIAL_PEDIDO = 5001", "SEQUENCIAL_ROMANEIO", 101},
        {"VORKA_VEN.PEDIDO", "SEQUENCIAL_PEDIDO = 5001", "USUARIO_INCLUSAO_ROMANEIO", s("MARIA.SOUZA")},
        {"VORKA_VEN.PEDIDO", "SEQUENCIAL_PEDIDO = 5001", "DATA_INCLUSAO_ROMANEIO", s("2026-12-14 10:30:00")},
        {"VORKA_VEN.PEDIDO", "SEQUENCIAL_PEDIDO = 5001", "ORDEM_CARREGAMENTO", 1},
        {"VORKA_VEN.PEDIDO", "SEQUENCIAL_PEDIDO = 5001", "ORDEM_ENTREGA", 2},
        {"VORKA_VEN.PEDIDO", "SEQUENCIAL_PEDIDO = 5001", "ROTA_MONITORAMENTO_ID", {}},
        {"VORKA_VEN.PEDIDO", "SEQUENCIAL_PEDIDO = 5002", "SEQUENCIAL_ROMANEIO", 101},
        {"VORKA_VEN.PEDIDO", "SEQUENCIAL_PEDIDO = 5008", "SEQUENCIAL_ROMANEIO", 102},
        // Coordinates: the line's customer, or the order's delivery place.
        {"VORKA_FIN.CLIENTE", "CODIGO_CLIENTE = 101", "LATITUDE", s("-23.111111")},
        {"VORKA_FIN.CLIENTE", "CODIGO_CLIENTE = 101", "LONGITUDE", s("-46.222222")},
        {"VORKA_FIN.LOCAL_ENTREGA", "SEQUENCIAL_LOCAL_ENTREGA = 900", "LATITUDE", s("-19.777777")},
        {"VORKA_FIN.CLIENTE", "CODIGO_CLIENTE = 102", "LATITUDE", s("-19.0")},
        // The toll of the first route as a trip expense.
        {"VORKA_FRO.LANCAMENTO_DESPESA", "SEQUENCIAL_ROMANEIO = 101", "SEQUENCIAL_CONTROLE", 401},
        {"VORKA_FRO.LANCAMENTO_DESPESA", "SEQUENCIAL_ROMANEIO = 101", "CODIGO_EQUIPAMENTO", 1},
        {"VORKA_FRO.LANCAMENTO_DESPESA", "SEQUENCIAL_ROMANEIO = 101", "CODIGO_PROPRIETARIO", 3},
        {"VORKA_FRO.LANCAMENTO_DESPESA", "SEQUENCIAL_ROMANEIO = 101", "DATA_VIAGEM", s("2026-12-14 00:00:00")},
        {"VORKA_FRO.LANCAMENTO_DESPESA", "SEQUENCIAL_ROMANEIO = 101", "DATA_FINAL_VIAGEM", s("2026-12-14 00:00:00")},
        {"VORKA_FRO.LANCAMENTO_DESPESA", "SEQUENCIAL_ROMANEIO = 101", "QUANTIDADE_ENTREGA", 2},
        {"VORKA_FRO.LANCAMENTO_DESPESA", "SEQUENCIAL_ROMANEIO = 101", "KM_INICIAL", 0},
        {"VORKA_FRO.LANCAMENTO_DESPESA", "SEQUENCIAL_ROMANEIO = 101", "KM_FINAL", 123.5},
        {"VORKA_FRO.LANCAMENTO_DESPESA", "SEQUENCIAL_ROMANEIO = 101", "ID_CATEGORIA_VIAGEM", 4},
        {"VORKA_FRO.ITEM_LANCAMENTO_DESPESA", "SEQUENCIAL_CONTROLE = 401", "SEQUENCIAL_ITEM_LANCAMENTO", 501},
        {"VORKA_FRO.ITEM_LANCAMENTO_DESPESA", "SEQUENCIAL_CONTROLE = 401", "SEQUENCIAL_TIPO_DESPESA", 7},
        {"VORKA_FRO.ITEM_LANCAMENTO_DESPESA", "SEQUENCIAL_CONTROLE = 401", "DATA_OCORRENCIA", s("2026-12-14 00:00:00")},
        {"VORKA_FRO.ITEM_LANCAMENTO_DESPESA", "SEQUENCIAL_CONTROLE = 401", "VALOR_DESPESA", 45.9},
        {"VORKA_FRO.ITEM_LANCAMENTO_DESPESA", "SEQUENCIAL_CONTROLE = 401", "ID_GRUPO_DESPESA", 12},
        {"VORKA_FRO.ITEM_LANCAMENTO_DESPESA", "SEQUENCIAL_CONTROLE = 401", "ORIGEM", s("A")},
        {"VORKA_FRO.ITEM_LANCAMENTO_DESPESA", "SEQUENCIAL_CONTROLE = 401", "CODIGO_FORNECEDOR", 9},
        {"VORKA_FRO.ITEM_LANCAMENTO_DESPESA", "SEQUENCIAL_CONTROLE = 401", "SITUACAO_APROVACAO", s("P")},
        {"VORKA_FRO.ITEM_LANCAMENTO_DESPESA", "SEQUENCIAL_CONTROLE = 401", "DATA_CRIACAO", s("2026-12-14 10:30:00")},
        {"VORKA_FRO.ITEM_LANCAMENTO_DESPESA", "SEQUENCIAL_CONTROLE = 401", "USUARIO_CRIACAO", s("MARIA.SOUZA")},
        // Key list 2 holds the loading lists; the adjustment ran for each.
        {"VORKA.CLAUSULA_IN", "CHAVE = 2", "GROUP_CONCAT(NUMERO)", s("101,102")},
    }), QString());
    EXPECT_EQ(conta(QStringLiteral("VORKA_FRO.LANCAMENTO_DESPESA")), 1);
    EXPECT_EQ(conta(QStringLiteral("VORKA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS")), 0);
    EXPECT_TRUE(host->sessao().rastro.contains(QStringLiteral("AJUSTA_SEQUENCIA_PEDIDOS 102")));
    EXPECT_EQ(formatSettings().decimalSeparator, QLatin1Char(','));
}

TEST_F(PathfindTest, Variant14_6WritesTheMonitoringRouteOfEveryOrder)
{
    const ResultadoImportacao r = importa({cabecalho("ABC-1234", "02", "80", "0"), pedido14("ID-ROUTE-0001", "5001", "1"),
                                           pedido14("ID-ROUTE-0001", "5003", "2")},
                                          VariantePathfind::Monitoramento14_6);
    EXPECT_EQ(r.resultado, 11);
    EXPECT_EQ(rot::test::confere(*host, {
        {"VORKA_VEN.PEDIDO", "SEQUENCIAL_PEDIDO = 5003", "SEQUENCIAL_ROMANEIO", 101},
        {"VORKA_VEN.PEDIDO", "SEQUENCIAL_PEDIDO = 5003", "ROTA_MONITORAMENTO_ID", s("ID-ROUTE-0001")},
        {"VORKA_VEN.PEDIDO", "SEQUENCIAL_PEDIDO = 5003", "ROTA_MONITORAMENTO_CODIGO", s("ROTA-07")},
        {"VORKA_VEN.PEDIDO", "SEQUENCIAL_PEDIDO = 5003", "ROTA_MONITORAMENTO_POI", s("POI-ALFA")},
        {"VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO", "SEQUENCIAL_PEDIDO = 5003", "PLACA", s("ABC-1234")},
        {"VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO", "SEQUENCIAL_PEDIDO = 5003", "ORDEM_CARREGAMENTO", 2},
        {"VORKA_FIN.CLIENTE", "CODIGO_CLIENTE = 101", "LATITUDE", s("-23.333333")},
        {"VORKA_FIN.CLIENTE", "CODIGO_CLIENTE = 101", "LONGITUDE", s("-46.444444")},
    }), QString());
}

TEST_F(PathfindTest, RefusedOrdersAreListedAndNothingOfTheImportRemains)
{
    // A stored inconsistency of 5005: its deletion goes back with the rest.
    host->exec(QStringLiteral("INSERT INTO VORKA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS (ID_INCONSISTENCIA, "
                              "SEQUENCIAL_PEDIDO, DESCRICAO_INCONSISTENCIA) VALUES (1, 5005, 'antiga')"));
    host->exec(QStringLiteral("INSERT INTO VORKA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 999)"));
    const QString coordenadas = valor(QStringLiteral("SELECT LATITUDE FROM VORKA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 101")).toString();

    const ResultadoImportacao r = importa({
        cabecalho("ABC-1234", "05", "100", "12.5"),
        pedido("ABC-1234", "1", "101", "5001"),
        pedido("ABC-1234", "2", "101", "5005"),   // another company's
        pedido("ABC-1234", "3", "101", "9999"),   // no such order
        pedido("ABC-1234", "4", "101", "5007"),   // on loading list 77
        pedido("ABC-1234", "5", "101", "5004"),   // cancelled
        pedido("ABC-1234", "6", "101", "5006"),   // refused
        pedido("ABC-1234", "7", "101", "5001"),   // twice in the file
        pedido("ABC-1234", "8", "101", "5008"),   // names a loading list that does not exist: accepted
        cabecalho("ZZZ-0000", "01", "5", "0"),    // no such vehicle
        pedido("ZZZ-0000", "1", "101", "5002"),
        cabecalho("INA-0000", "01", "5", "0"),    // an inactive vehicle
        pedido("INA-0000", "1", "101", "5003"),
    });

    EXPECT_EQ(r.resultado, 0);
    EXPECT_EQ(lista(r), (QStringList{
        s("5005|ABC-1234|O pedido não é da empresa selecionada."),
        s("9999|ABC-1234|O pedido não é da empresa selecionada."),
        s("5007|ABC-1234|O pedido já está vinculado ao romaneio 77."),
        s("5004|ABC-1234|O pedido está cancelado ou reprovado."),
        s("5006|ABC-1234|O pedido está cancelado ou reprovado."),
        s("5001|ABC-1234|O pedido já está vinculado ao romaneio 101."),
        s("0|ZZZ-0000|Veículo não cadastrado."),
        s("0|INA-0000|Veículo não cadastrado."),
    }));
    EXPECT_EQ(r.inconsistencias[0].romaneio, 101);
    EXPECT_EQ(r.inconsistencias[6].romaneio, 102);
    EXPECT_EQ(r.inconsistencias[0].data, QDateTime(QDate(2026, 12, 14), QTime(10, 30)));
    ASSERT_EQ(ui->mensagens.size(), 1);
    EXPECT_EQ(ui->mensagens[0].texto, s(kRecusa));
    EXPECT_EQ(ui->mensagens[0].icone, ui::Icone::Erro);
    // Nothing of the import: no return, list, link, order binding, expense, key
    // row; the old inconsistency row is back; the coordinates are as they were.
    EXPECT_EQ(rastroDasTabelas(), s("VORKA_VEN.RETORNO_ROTEIRIZADOR=0 VORKA_VEN.ROMANEIO=1 "
                                    "VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO=0 VORKA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS=1 "
                                    "VORKA_FRO.LANCAMENTO_DESPESA=0 VORKA_FRO.ITEM_LANCAMENTO_DESPESA=0 "
                                    "VORKA.CLAUSULA_IN=0 pedidos no romaneio=0"));
    EXPECT_EQ(valor(QStringLiteral("SELECT LATITUDE FROM VORKA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 101")).toString(),
              coordenadas);
    EXPECT_FALSE(dataBase().inTransaction());
}

TEST_F(PathfindTest, RouteWithoutVehicleAndWithoutOrdersIsListedButCountsNothing)
{
    const ResultadoImportacao r = importa({cabecalho("ZZZ-0000", "00", "5", "0"), cabecalho("ABC-1234", "01", "5", "0"),
                                           pedido("ABC-1234", "1", "101", "5001")});
    EXPECT_EQ(r.resultado, 11);
    EXPECT_EQ(lista(r), QStringList{s("0|ZZZ-0000|Veículo não cadastrado.")});
    EXPECT_EQ(ultimaMensagem(), s("Arquivo importado com sucesso!"));
    EXPECT_TRUE(valor(QStringLiteral("SELECT CODIGO_VEICULO FROM VORKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 101")).isNull());
}

TEST_F(PathfindTest, FirstLineMustBeAHeaderOfNinetyCharacters)
{
    const QString tamanho = s("Não foi possível importar o arquivo!\rO arquivo selecionado não é válido. "
                              "Cabeçalho com tamanho diferente de 90");
    const QString semHeader = s("Não foi possível importar o arquivo!\rO arquivo selecionado não é um arquivo de "
                                "retorno. Cabeçalho não inicia como HEADER");
    struct Caso {
        const char* nome;
        QStringList linhas;
        QString mensagem;
    };
    const QString cab = cabecalho("ABC-1234", "01", "5", "0");
    const Caso casos[] = {
        {"89", {cab.left(89), pedido("ABC-1234", "1", "101", "5001")}, tamanho},
        {"91", {cab + QLatin1Char(' '), pedido("ABC-1234", "1", "101", "5001")}, tamanho},
        {"vazio", {}, tamanho},
        {"sem HEADER", {s("XEADER") + cab.mid(6)}, semHeader},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ui->mensagens.clear();
        const ResultadoImportacao r = importa(c.linhas);
        EXPECT_EQ(r.resultado, -1);
        ASSERT_EQ(ui->mensagens.size(), 1);
        EXPECT_EQ(ui->mensagens[0].texto, c.mensagem);
        EXPECT_EQ(ui->mensagens[0].icone, ui::Icone::Informacao);
        EXPECT_EQ(conta(QStringLiteral("VORKA_VEN.RETORNO_ROTEIRIZADOR")), 0);
    }
    // A later header of another length is not measured.
    ui->mensagens.clear();
    EXPECT_EQ(importa({cab, pedido("ABC-1234", "1", "101", "5001"), cabecalho("XYZ 9876", "01", "7", "0").left(86),
                       pedido("ABC-1234", "1", "101", "5003")})
                  .resultado,
              11);
}

TEST_F(PathfindTest, PolyAnywhereIsNeverAnOrderLineAndReplacesTheRoutesPolyline)
{
    QString cabComPoly = cabecalho("XYZ 9876", "01", "7", "0");
    cabComPoly.replace(30, 4, s("POLY"));
    const ResultadoImportacao r = importa({
        cabecalho("ABC-1234", "01", "5", "0"),
        poly("primeira"),
        pedido("ABC-1234", "1", "101", "5001"),
        emColunas({{1, s("xxPOLYxxxxxxxxxx")}, {17, s("segunda")}}),
        cabComPoly, // a header that holds "POLY": a new route whose polyline is the header's own text
    });
    EXPECT_EQ(r.resultado, 11);
    EXPECT_EQ(valor(QStringLiteral("SELECT POLYLINE_ROTEIRIZADOR FROM VORKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 101")).toString(),
              s("segunda"));
    EXPECT_EQ(valor(QStringLiteral("SELECT POLYLINE_ROTEIRIZADOR FROM VORKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 102")).toString(),
              cabComPoly.mid(16).trimmed());
    EXPECT_EQ(conta(QStringLiteral("VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO")), 1);
}

TEST_F(PathfindTest, FieldsThatDoNotReadFailTheImportWithTheGeneralMessage)
{
    const QString cab = cabecalho("ABC-1234", "01", "5", "0");
    struct Caso {
        const char* nome;
        QStringList linhas;
        const char* erro;
    };
    const Caso casos[] = {
        {"linha em branco", {cab, pedido("ABC-1234", "1", "101", "5001"), QString()}, "'' não é um valor numérico válido."},
        {"quilometragem com vírgula", {cabecalho("ABC-1234", "01", "12,5", "0")}, "'12,5' não é um valor numérico válido."},
        {"pedágio vazio", {cabecalho("ABC-1234", "01", "5", "")}, "'' não é um valor numérico válido."},
        {"ordem não numérica", {cab, pedido("ABC-1234", "A", "101", "5001")}, "'A' não é um valor numérico válido."},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ui->mensagens.clear();
        EXPECT_EQ(importa(c.linhas).resultado, -1);
        EXPECT_EQ(ultimaMensagem(), s("Não foi possível importar o arquivo. Ocorreu o seguinte erro: ") + s(c.erro));
        EXPECT_EQ(conta(QStringLiteral("VORKA_VEN.ROMANEIO")), 1);
        EXPECT_EQ(formatSettings().decimalSeparator, QLatin1Char(','));
    }
}

TEST_F(PathfindTest, TollExpenseIsUpdatedWhenTheLoadingListHasOneAndSkippedWithoutTollOrType)
{
    // An entry and an item for loading list 101 already exist.
    host->exec(QStringLiteral("INSERT INTO VORKA_FRO.LANCAMENTO_DESPESA (SEQUENCIAL_CONTROLE, CODIGO_EQUIPAMENTO, "
                              "CODIGO_PROPRIETARIO, KM_INICIAL, KM_FINAL, QUANTIDADE_ENTREGA, SEQUENCIAL_ROMANEIO) "
                              "VALUES (40, 2, 3, 9, 9, 9, 101)"));
    host->exec(QStringLiteral("INSERT INTO VORKA_FRO.ITEM_LANCAMENTO_DESPESA (SEQUENCIAL_ITEM_LANCAMENTO, "
                              "SEQUENCIAL_CONTROLE, SEQUENCIAL_TIPO_DESPESA, VALOR_DESPESA, ORIGEM) VALUES (50, 40, 7, 1, 'M')"));
    EXPECT_EQ(importa({cabecalho("ABC-1234", "03", "77", "8.25"), pedido("ABC-1234", "1", "101", "5001")}).resultado, 11);
    EXPECT_EQ(rot::test::confere(*host, {
        {"VORKA_FRO.LANCAMENTO_DESPESA", "SEQUENCIAL_CONTROLE = 40", "CODIGO_EQUIPAMENTO", 1},
        {"VORKA_FRO.LANCAMENTO_DESPESA", "SEQUENCIAL_CONTROLE = 40", "KM_INICIAL", 0},
        {"VORKA_FRO.LANCAMENTO_DESPESA", "SEQUENCIAL_CONTROLE = 40", "KM_FINAL", 77},
        {"VORKA_FRO.LANCAMENTO_DESPESA", "SEQUENCIAL_CONTROLE = 40", "QUANTIDADE_ENTREGA", 3},
        {"VORKA_FRO.LANCAMENTO_DESPESA", "SEQUENCIAL_CONTROLE = 40", "DATA_FINAL_VIAGEM", s("2026-12-14 00:00:00")},
        {"VORKA_FRO.ITEM_LANCAMENTO_DESPESA", "SEQUENCIAL_ITEM_LANCAMENTO = 50", "VALOR_DESPESA", 8.25},
        {"VORKA_FRO.ITEM_LANCAMENTO_DESPESA", "SEQUENCIAL_ITEM_LANCAMENTO = 50", "ORIGEM", s("A")},
        {"VORKA_FRO.ITEM_LANCAMENTO_DESPESA", "SEQUENCIAL_ITEM_LANCAMENTO = 50", "CODIGO_FORNECEDOR", 9},
    }), QString());
    EXPECT_EQ(conta(QStringLiteral("VORKA_FRO.LANCAMENTO_DESPESA")), 1);
    EXPECT_EQ(conta(QStringLiteral("VORKA_FRO.ITEM_LANCAMENTO_DESPESA")), 1);

    // No toll, or a company without toll expense type: nothing booked.
    host->exec(QStringLiteral("DELETE FROM VORKA_FRO.ITEM_LANCAMENTO_DESPESA; DELETE FROM VORKA_FRO.LANCAMENTO_DESPESA"));
    EXPECT_EQ(importa({cabecalho("ABC-1234", "01", "5", "0"), pedido("ABC-1234", "1", "101", "5002")}).resultado, 12);
    ContextoImportacao semTipo = contexto();
    semTipo.idTipoDespesaPedagio = 0;
    EXPECT_EQ(importaRetornoPathfind(semTipo, arquivo(QStringLiteral("b.txt"), {cabecalho("ABC-1234", "01", "5", "9.9"),
                                                                                pedido("ABC-1234", "1", "101", "5003")}),
                                     VariantePathfind::Padrao)
                  .resultado,
              13);
    EXPECT_EQ(conta(QStringLiteral("VORKA_FRO.LANCAMENTO_DESPESA")), 0);
}

TEST_F(PathfindTest, TollExpenseThatCannotBeBookedIsARouteInconsistency)
{
    struct Caso {
        const char* nome;
        const char* preparo;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"sem categoria", "UPDATE VORKA_VEN.PARAMETROS SET ID_CATEGORIA_VIAGEM = NULL",
         "Não foi configurado a Categoria de Viagem no Parametros de Vendas."},
        {"sem fornecedor", "DELETE FROM VORKA_MAT.FORNECEDOR", "Não Existe nenhuma Fornecedor vinculados a Empresa."},
        {"erro do banco", "DELETE FROM VORKA.SEQUENCIA WHERE NOME = 'VORKA_FRO.SQ_ITEM_LANCAMENTO_DESPESA'",
         "ORA-02289: a sequência não existe"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        host->exec(QStringLiteral("SAVEPOINT CASO"));
        host->exec(QString::fromUtf8(c.preparo));
        const ResultadoImportacao r =
            importa({cabecalho("ABC-1234", "01", "5", "3"), pedido("ABC-1234", "1", "101", "5001")});
        EXPECT_EQ(r.resultado, 0);
        EXPECT_EQ(lista(r), QStringList{QStringLiteral("0|ABC-1234|") + s(c.mensagem)});
        EXPECT_EQ(conta(QStringLiteral("VORKA_FRO.LANCAMENTO_DESPESA")), 0);
        host->exec(QStringLiteral("ROLLBACK TO SAVEPOINT CASO"));
        host->exec(QStringLiteral("RELEASE SAVEPOINT CASO"));
    }
}

TEST_F(PathfindTest, TollOfAVehicleWithoutOwnerFailsTheImport)
{
    ui->mensagens.clear();
    EXPECT_EQ(importa({cabecalho("SEM-0001", "01", "5", "3"), pedido("SEM-0001", "1", "101", "5001")}).resultado, -1);
    EXPECT_EQ(ultimaMensagem(),
              s("Não foi possível importar o arquivo. Ocorreu o seguinte erro: A despesa de pedágio do romaneio 101 "
                "não pode ser lançada: o veículo da placa \"SEM-0001\" não está cadastrado ou não tem proprietário."));
    EXPECT_EQ(conta(QStringLiteral("VORKA_VEN.RETORNO_ROTEIRIZADOR")), 0);
}

TEST_F(PathfindTest, CoordinatesChangeOnlyWhenTheCompanyAsksAndTheCustomerExists)
{
    host->exec(QStringLiteral("UPDATE VORKA_VEN.PEDIDO SET CODIGO_CLIENTE = 102 WHERE SEQUENCIAL_PEDIDO = 5003"));
    EXPECT_EQ(importa({cabecalho("ABC-1234", "01", "5", "0"), pedido("ABC-1234", "1", "4040", "5003")}).resultado, 11);
    EXPECT_EQ(valor(QStringLiteral("SELECT GROUP_CONCAT(LATITUDE) FROM VORKA_FIN.CLIENTE")).toString(), s("-23.0,-19.0"));

    host->exec(QStringLiteral("UPDATE VORKA_VEN.PARAMETROS SET ATUALIZAR_COORDENADAS_CLIENTE = 0"));
    EXPECT_EQ(importa({cabecalho("ABC-1234", "01", "5", "0"), pedido("ABC-1234", "1", "101", "5001"),
                       pedido("ABC-1234", "2", "101", "5002")})
                  .resultado,
              12);
    EXPECT_EQ(valor(QStringLiteral("SELECT GROUP_CONCAT(LATITUDE) FROM VORKA_FIN.CLIENTE")).toString(), s("-23.0,-19.0"));
    EXPECT_EQ(valor(QStringLiteral("SELECT LATITUDE FROM VORKA_FIN.LOCAL_ENTREGA")).toString(), s("-19.5"));
}

TEST_F(PathfindTest, Variant14_6RefusesOrdersOfAnotherIdRouteThanTheFilesFirst)
{
    // A differing idRoute in the middle: refused without a row, the list shown.
    ResultadoImportacao r = importa({cabecalho("ABC-1234", "02", "80", "0"), pedido14("R-1", "5001"),
                                     pedido14("R-2", "5002"), pedido14("R-1", "5003")},
                                    VariantePathfind::Monitoramento14_6);
    EXPECT_EQ(r.resultado, 0);
    EXPECT_TRUE(r.inconsistencias.isEmpty());
    EXPECT_EQ(ultimaMensagem(), s(kRecusa));

    // The file's idRoute is the first order line's, also for a later route;
    // the last order line differing gives the idRoute message and no list.
    r = importa({cabecalho("ABC-1234", "02", "80", "0"), pedido14("R-1", "5001"), cabecalho("XYZ 9876", "01", "8", "0"),
                 pedido14("R-2", "5003")},
                VariantePathfind::Monitoramento14_6);
    EXPECT_EQ(r.resultado, -1);
    EXPECT_EQ(ultimaMensagem(), s("Atenção, todos os pedidos devem ter o mesmo idRoute."));
    EXPECT_EQ(ui->mensagens.last().icone, ui::Icone::Erro);
    EXPECT_EQ(conta(QStringLiteral("VORKA_VEN.RETORNO_ROTEIRIZADOR")), 0);
}

TEST_F(PathfindTest, ErrorAtTheLastStatementLeavesTheHostsTransactionAndPendingWork)
{
    host->exec(QStringLiteral("CREATE TEMP TRIGGER FALHA_ARQUIVO BEFORE UPDATE OF ARQUIVO ON "
                              "VORKA_VEN.RETORNO_ROTEIRIZADOR BEGIN SELECT RAISE(ABORT, 'falha injetada'); END"));
    host->exec(QStringLiteral("BEGIN"));
    host->exec(QStringLiteral("INSERT INTO VORKA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL) VALUES (777, 'Pendente')"));

    const ResultadoImportacao r = importa({cabecalho("ABC-1234", "02", "50", "4"), pedido("ABC-1234", "1", "101", "5001"),
                                           pedido("ABC-1234", "2", "102", "5002")});

    EXPECT_EQ(r.resultado, -1);
    EXPECT_EQ(ultimaMensagem(), s("Não foi possível importar o arquivo. Ocorreu o seguinte erro: falha injetada"));
    EXPECT_TRUE(dataBase().inTransaction());
    EXPECT_EQ(conta(QStringLiteral("VORKA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 777")), 1);
    EXPECT_EQ(rastroDasTabelas(), s("VORKA_VEN.RETORNO_ROTEIRIZADOR=0 VORKA_VEN.ROMANEIO=1 "
                                    "VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO=0 VORKA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS=0 "
                                    "VORKA_FRO.LANCAMENTO_DESPESA=0 VORKA_FRO.ITEM_LANCAMENTO_DESPESA=0 "
                                    "VORKA.CLAUSULA_IN=0 pedidos no romaneio=0"));
    host->exec(QStringLiteral("COMMIT"));
    EXPECT_EQ(conta(QStringLiteral("VORKA_FIN.CLIENTE WHERE CODIGO_CLIENTE = 777")), 1);

    // Without the fault, inside the host's transaction: imported, the host's
    // transaction still open for the host to end.
    host->exec(QStringLiteral("DROP TRIGGER FALHA_ARQUIVO"));
    host->exec(QStringLiteral("BEGIN"));
    EXPECT_EQ(importa({cabecalho("ABC-1234", "01", "5", "0"), pedido("ABC-1234", "1", "101", "5001")}).resultado, 11);
    EXPECT_TRUE(dataBase().inTransaction());
    host->exec(QStringLiteral("ROLLBACK"));
    EXPECT_EQ(conta(QStringLiteral("VORKA_VEN.RETORNO_ROTEIRIZADOR")), 0);
}

TEST_F(PathfindTest, AdjustmentFailingAfterTheCommitSaysTheRoutesWereImported)
{
    host->exec(QStringLiteral("CREATE TEMP TRIGGER FALHA_AJUSTE BEFORE UPDATE OF ORDEM_CARREGAMENTO ON "
                              "VORKA_VEN.PEDIDO BEGIN SELECT RAISE(ABORT, 'ajuste indisponível'); END"));
    const ResultadoImportacao r = importa({cabecalho("ABC-1234", "01", "5", "0"), pedido("ABC-1234", "1", "101", "5001")});
    EXPECT_EQ(r.resultado, 11);
    EXPECT_EQ(ultimaMensagem(), s("Os romaneios do arquivo foram importados, mas não foi possível ajustar a ordem dos "
                                  "pedidos. Ocorreu o seguinte erro: ajuste indisponível"));
    EXPECT_EQ(valor(QStringLiteral("SELECT SEQUENCIAL_ROMANEIO FROM VORKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 5001")).toInt(), 101);
    EXPECT_GT(valor(QStringLiteral("SELECT LENGTH(ARQUIVO) FROM VORKA_VEN.RETORNO_ROTEIRIZADOR")).toInt(), 0);
}

} // namespace
