// "Envia" of a Ravex company through the operations panel: the invoiced trip,
// its deliveries, invoices and items go to the loopback Ravex once, each
// keeping the id Ravex gave it; what Ravex refuses stops what depends on it.
#include "host/demo_data.h"
#include "host/demo_ravex.h"
#include "monitoring/ravex_viagem_fixture.h"
#include "support/locale_virgula.h"
#include "support/utf8.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextEdit>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

using namespace rot;
using namespace rot::test;

namespace {

using Json = nlohmann::ordered_json;
using Janela = TF_IntegracaoMonitoramentoViagens;

// The cast turns the signed difference type of count_if into an int, so results compare with plain
// int literals.
int contaRecurso(const std::vector<fakes::RavexFake::Recebido>& r, const char* recurso)
{
    return static_cast<int>(std::count_if(r.begin(), r.end(), [&](const auto& x) { return x.recurso == recurso; }));
}

// A file that cannot be opened gives an empty array, which then fails the comparison with a real
// body. Trimming drops a final newline that an editor may leave, so the rest can be compared byte
// for byte.
QByteArray fixture(const char* nome)
{
    QFile f(QStringLiteral(ROT_FIXTURES_DIR "/") + QLatin1String(nome));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().trimmed();
}

class EnvioViagem : public RavexViagemTest {};

TEST_F(EnvioViagem, FirstSendSendsEverythingAndKeepsEveryIdTheSecondSendsNothing)
{
    Janela& j = abreRomaneio();
    j.btn_EnviaClick();

    const QStringList ids = idsRavex();
    // Position 5 is left out here and checked on its own below, since it holds the cancelled
    // invoice.
    for (int i : {0, 1, 2, 3, 4, 6, 7, 8})
        EXPECT_FALSE(ids[i].isEmpty()) << i;
    EXPECT_TRUE(ids[5].isEmpty()) << "a cancelled invoice never goes";
    EXPECT_EQ(ravex.aceitos("enviarViagemFaturada").size(), 1u);
    EXPECT_EQ(ravex.aceitos("enviarEntregas").size(), 2u);
    EXPECT_EQ(ravex.aceitos("enviarNotasFiscais").size(), 2u);
    EXPECT_EQ(ravex.aceitos("enviarItensNotasFiscais").size(), 3u);
    EXPECT_TRUE(linhasDaCor(Janela::corVermelha()).isEmpty()) << linhasDaCor(Janela::corVermelha()).join(u("\n")).toStdString();
    EXPECT_EQ(textos().last(), u("Notas Fiscal Concluída"));
    EXPECT_TRUE(temLinha(u("Notas Fiscal Concluída"), Janela::corVerde()));
    // The deliveries go from the last loaded order to the first.
    const QStringList esperadas = {u("Localizando Entrega: 102"), u("Localizando Entrega: 101")};
    QStringList localizando;
    for (const QString& l : textos())
        if (l.startsWith(u("Localizando Entrega: ")))
            localizando << l;
    EXPECT_EQ(localizando, esperadas);
    // Each invoice once, in order: sending one (which reads the invoices
    // again) neither restarts the walk nor loses its place.
    QStringList notas;
    for (const QString& l : textos())
        if (l.startsWith(u("Nota Fiscal Documento: ")))
            notas << l;
    EXPECT_EQ(notas, (QStringList{u("Nota Fiscal Documento: 9001 Série: 1"), u("Nota Fiscal Documento: 9002 Série: 1")}));

    // One concluded row per call that Ravex took, keyed as each call says.
    QStringList concluidos;
    // Token rows are dropped because they are not part of the shipment. What remains is identifier
    // and key in the order the rows were written, which makes the list below a check of the
    // sequence as well as of the content.
    for (const LinhaIntegracao& l : logs())
        if (l.situacao == u("Integração Concluida") && l.recurso != u("Authenticate"))
            concluidos << l.identificador + u(" | ") + l.chave;
    const QStringList esperados = {
        u("Confirmação de Envio de Viagem Faturada Concluído INCLUSÃO | "),
        u("Confirmação de Envio de Entrega Concluído INCLUSÃO | 102"),
        // Both orders are the same customer's: Ravex finds the delivery of its
        // reference point in the trip, which does not stop the second send.
        u("Localiza Entrega INCLUSÃO | 504"),
        u("Confirmação de Envio de Entrega Concluído INCLUSÃO | 101"),
        u("Confirmação de Envio de Nota Fiscal Concluído INCLUSÃO | 11"),
        u("Envio Itens da Nota Fiscal Concluído INCLUSÃO | 21"),
        u("Envio Itens da Nota Fiscal Concluído INCLUSÃO | 22"),
        u("Confirmação de Envio de Nota Fiscal Concluído INCLUSÃO | 12"),
        u("Envio Itens da Nota Fiscal Concluído INCLUSÃO | 23"),
    };
    // Both lists are joined into one text so that a mismatch prints the two sequences line by
    // line.
    EXPECT_EQ(concluidos.join(u("\n")).toStdString(), esperados.join(u("\n")).toStdString());

    // The second press finds all of it at Ravex and sends nothing.
    const std::size_t chamadasAntes = chamadasServico().size();
    j.btn_EnviaClick();
    EXPECT_EQ(idsRavex(), ids);
    EXPECT_EQ(ravex.aceitos("enviarViagemFaturada").size(), 1u);
    EXPECT_EQ(ravex.aceitos("enviarEntregas").size(), 2u);
    EXPECT_EQ(ravex.aceitos("enviarNotasFiscais").size(), 2u);
    EXPECT_EQ(ravex.aceitos("enviarItensNotasFiscais").size(), 3u);
    const auto todas = chamadasServico();
    const std::vector<fakes::RavexFake::Recebido> segunda(todas.begin() + static_cast<std::ptrdiff_t>(chamadasAntes),
                                                          todas.end());
    // One lookup for the trip and one for each of the two deliveries make the three calls.
    // Invoices and items add none: the lines checked further down report them as already
    // integrated on the strength of the ids stored locally.
    EXPECT_EQ(contaRecurso(segunda, "localizarViagemFaturadaIdentificador"), 1);
    EXPECT_EQ(contaRecurso(segunda, "localizarEntrega"), 2);
    EXPECT_EQ(static_cast<int>(segunda.size()), 3);
    for (const char* destaque :
         {"Viagem Faturada encontrada", "Entrega encontrada"})
        EXPECT_TRUE(temLinha(u(destaque), Janela::corVerde())) << destaque;
    for (const char* destaque :
         {"Viagem já está integrado com Ravex", "Entrega do pedido: 102 já está integrado com Ravex",
          "Nota Fiscal Documento: 9001 Série: 1 já está integrado com Ravex", "Item Nota Fiscal: 22 já está integrado com Ravex",
          "Item Nota Fiscal: 23 já está integrado com Ravex"})
        EXPECT_TRUE(temLinha(u(destaque), Janela::corDestaque())) << destaque;
    semSegredos();
}

TEST_F(EnvioViagem, TripBodyIsTheSameWhateverTheMachineLocale)
{
    // The locale object has to exist before the window formats its first number and stays alive
    // until the test ends. A weight such as 1234.5 must still leave with a point.
    LocaleVirgula virgula;
    abreRomaneio().btn_EnviaClick();
    const auto viagens = ravex.aceitos("enviarViagemFaturada");
    ASSERT_EQ(viagens.size(), 1u);
    // This compares raw text, not parsed JSON, so member order, spacing and number format all have
    // to match the stored file.
    EXPECT_EQ(QByteArray::fromStdString(viagens[0]).toStdString(), fixture("ravex_viagem_faturada.json").toStdString());

    // The other bodies: the members whose numbers the service reads with a
    // point, the coordinates as the host keeps them, the transport document
    // only with the invoice that has one.
    const auto entregas = ravex.aceitos("enviarEntregas");
    ASSERT_EQ(entregas.size(), 2u);
    // The first delivery sent is that of order 102, the last loaded, and it carries sequence 1.
    // Json is the ordered variant, so comparing the dumps checks the order of the members too,
    // while parsing removes the line breaks of the literal. The place's latitude is sent together
    // with a longitude although the place itself stores NULL for it.
    const Json entrega = Json::parse(entregas[0]);
    EXPECT_EQ(entrega.dump(), Json::parse(R"({"sequencia":"1","quantidadeEstimadaNotasFiscais":"1","latitude":"-8.0089",
        "longitude":"-34.8711","dataEstimadaInicioEntrega":null,"dataEstimadaFimEntrega":null,"pesoBruto":"21",
        "pesoLiquido":"20","cubagem":0,"tipoCliente":"Varejo","cidade":"Olinda/PE","bairro":"Encruzilhada",
        "pontoReferenciaId":"5410","agendamentoDataHora":null})").dump());
    // The second body belongs to order 101, whose weights come from output invoice 1: 1234.5 gross
    // and 1200.25 net.
    EXPECT_EQ(Json::parse(entregas[1])["pesoBruto"], "1234.5");
    EXPECT_EQ(Json::parse(entregas[1])["pesoLiquido"], "1200.25");

    const auto notas = ravex.aceitos("enviarNotasFiscais");
    ASSERT_EQ(notas.size(), 2u);
    const Json comCte = Json::parse(notas[0]);
    EXPECT_EQ(comCte["numero"], "9001");
    EXPECT_EQ(comCte["pesoBruto"], "1234.5");
    EXPECT_EQ(comCte["pesoLiquido"], "1200.25");
    EXPECT_EQ(comCte["numeroCte"], "8801");
    EXPECT_EQ(comCte["dataEmissaoCte"], "2026-12-13T17:45:10.000Z");
    // The fixture inserts transport document 31 without a cargo value, and the missing value has
    // to go out as the text "0", not as null or an absent member.
    EXPECT_EQ(comCte["valorCte"], "0");
    // The invoice refers to its order by the id Ravex gave to the delivery, position 1 for order
    // 101, and not by the local order number. This is why deliveries have to be sent before
    // invoices.
    EXPECT_EQ(comCte["numeroPedido"], idsRavex()[1].toStdString());
    std::vector<std::string> membros;
    const Json semDocumento = Json::parse(notas[1]);
    // The ordered JSON type iterates members as they were written, so the vector comparison covers
    // both the set of names and their order. The names numeroCte, dataEmissaoCte and valorCte must
    // be absent altogether for invoice 12, which has no transport document.
    for (auto it = semDocumento.begin(); it != semDocumento.end(); ++it)
        membros.push_back(it.key());
    const std::vector<std::string> semCte = {"sequencia", "numero", "serie", "tipoOperacao", "estimativaInicio",
                                             "estimativaFim", "pesoBruto", "pesoLiquido", "cubagem", "valor",
                                             "quantidadeCaixas", "observacoes", "numeroOrdem", "ordemEspecial",
                                             "remetenteId", "quantidadeEstimadaItens", "gerenteId", "supervisorId",
                                             "vendedorId", "numeroPedido"};
    EXPECT_EQ(membros, semCte);

    // An item sold by the kilogram weighs its quantity; the others their
    // quantity times the product's weights.
    const auto itens = ravex.aceitos("enviarItensNotasFiscais");
    ASSERT_EQ(itens.size(), 3u);
    // The first item has 10 units and weighs 52.5 gross and 50 net, so one unit of product 1001
    // weighs 5.25 and 5. The third has 4 units of the same product, giving 21 and 20. The second
    // is 2.5 KG and keeps 2.5 for both weights.
    const struct {
        std::size_t indice;
        const char* bruto;
        const char* liquido;
        const char* unitario;
    } pesos[] = {{0, "52.5", "50", "24.9"}, {1, "2.5", "2.5", "39.9"}, {2, "21", "20", "24.9"}};
    for (const auto& p : pesos) {
        const Json item = Json::parse(itens[p.indice]);
        EXPECT_EQ(item["pesoBruto"], p.bruto) << p.indice;
        EXPECT_EQ(item["pesoLiquido"], p.liquido) << p.indice;
        EXPECT_EQ(item["valorUnitario"], p.unitario) << p.indice;
    }
    // The quantity member holds the number of volumes, 1, while the 2.5 kilograms sold appear in
    // the weights. Product id 9102 is the value the fixture derives from product 1002.
    EXPECT_EQ(Json::parse(itens[1]).dump(), Json::parse(R"({"sequencia":"2","referenciaItem":"1002",
        "descricaoItem":"Queijo muçarela","unidade":"KG","valorUnitario":"39.9","quantidade":"1","pesoBruto":"2.5",
        "pesoLiquido":"2.5","prioridade":"2","validoAte":null,"dataFabricacao":null,"produtoId":"9102"})").dump());
    // Each item went under its own invoice's Ravex id.
    const auto recebidos = ravex.recebidos("enviarItensNotasFiscais");
    ASSERT_EQ(recebidos.size(), 3u);
    // Items 21 and 22 belong to invoice 11 and item 23 to invoice 12, so the first and the last
    // request are enough to show that the path changes with the invoice.
    EXPECT_NE(recebidos[0].alvo.find("/notas-fiscais/" + idsRavex()[3].toStdString() + "/itens"), std::string::npos);
    EXPECT_NE(recebidos[2].alvo.find("/notas-fiscais/" + idsRavex()[4].toStdString() + "/itens"), std::string::npos);
}

TEST_F(EnvioViagem, ARefusedDeliveryStopsTheWalkAndTheNextSendGoesOn)
{
    // One refusal is scripted, so it meets the first delivery call, that of order 102. The later
    // press gets the fake's normal answers again.
    ravex.roteiro("enviarEntregas", {fakes::RavexFake::naoAceita()});
    Janela& j = abreRomaneio();
    j.btn_EnviaClick();

    EXPECT_FALSE(idsRavex()[0].isEmpty());
    // Both delivery ids stay empty for different reasons: order 102 was refused, and order 101 was
    // never tried because the walk stops at the first failure.
    EXPECT_TRUE(idsRavex()[1].isEmpty() && idsRavex()[2].isEmpty());
    EXPECT_EQ(ravex.chamadas("enviarEntregas"), 1) << "the delivery after the refused one waits";
    EXPECT_EQ(ravex.chamadas("enviarNotasFiscais"), 0);
    EXPECT_TRUE(j.vErro);
    const QStringList vermelhas = linhasDaCor(Janela::corVermelha());
    ASSERT_EQ(vermelhas.size(), 1);
    EXPECT_TRUE(vermelhas[0].contains(u("Registro recusado pela Ravex")));
    EXPECT_FALSE(textos().contains(u("Notas Fiscal Concluída")));
    const LinhaIntegracao recusa = logs().back();
    EXPECT_EQ(recusa.identificador, u("Envio de Entrega Pendente INCLUSÃO"));
    EXPECT_EQ(recusa.situacao, u("Integração Pendente (Falha)"));

    // The next press sends the trip no more, and the rest.
    j.btn_EnviaClick();
    EXPECT_EQ(ravex.aceitos("enviarViagemFaturada").size(), 1u);
    // Accepted bodies are counted here, so the refused attempt does not appear: the two deliveries
    // come from the second press alone. The trip stays at one because its id was stored during the
    // first press.
    EXPECT_EQ(ravex.aceitos("enviarEntregas").size(), 2u);
    EXPECT_EQ(ravex.aceitos("enviarItensNotasFiscais").size(), 3u);
    // The first five positions are the trip, both deliveries and invoices 11 and 12. The slice
    // ends before the cancelled invoice, which has no id even after a complete send.
    for (const QString& id : idsRavex().mid(0, 5))
        EXPECT_FALSE(id.isEmpty());
}

TEST_F(EnvioViagem, TripNotTakenByRavexStoresNoIdAndSendsNothingAfter)
{
    // An answer must report success and also bring the data that holds the new id. The middle case
    // has status 200 and success true but no data, so there is nothing to store and it has to end
    // like a refusal.
    const struct {
        const char* nome;
        fakes::RavexFake::Resposta resposta;
    } casos[] = {
        {"success false", fakes::RavexFake::naoAceita()},
        {"success without data", fakes::RavexFake::status(200, R"({"success":true,"message":"ok"})")},
        {"4xx", fakes::RavexFake::status(422, R"({"success":false,"message":"unidadeId inválida"})")},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Clearing the log makes the last row belong to the current case. The calls of the fake
        // peer are not cleared, which is why they are compared with a count taken before the
        // press.
        host->exec(u("DELETE FROM VORKA_MAT.INTEGRACAO_LOG"));
        ravex.roteiro("enviarViagemFaturada", {caso.resposta});
        const std::size_t antes = chamadasServico().size();
        Janela& j = abreRomaneio();
        j.btn_EnviaClick();
        EXPECT_TRUE(idsRavex()[0].isEmpty());
        // The trip still has no id after each failed case, so the next case starts again with a
        // lookup and a send.
        EXPECT_EQ(chamadasServico().size(), antes + 2) << "lookup and send, nothing after";
        EXPECT_EQ(linhasDaCor(Janela::corVermelha()).size(), 1);
        EXPECT_TRUE(j.vErro);
        ASSERT_FALSE(logs().empty());
        EXPECT_EQ(logs().back().identificador, u("Envio de Viagem Faturada Pendente INCLUSÃO"));
        EXPECT_EQ(logs().back().resolve, 1);
        // The exact situation is left open because it may depend on the status, 200 or 422. The
        // rule checked is that a trip without an id is never logged as concluded.
        EXPECT_NE(logs().back().situacao, u("Integração Concluida"));
    }
}

TEST_F(EnvioViagem, InvoiceAndItemRefusals)
{
    // A refused invoice ends the export there.
    ravex.roteiro("enviarNotasFiscais", {fakes::RavexFake::naoAceita()});
    abreRomaneio().btn_EnviaClick();
    EXPECT_EQ(ravex.chamadas("enviarNotasFiscais"), 1);
    EXPECT_EQ(ravex.chamadas("enviarItensNotasFiscais"), 0);
    EXPECT_TRUE(idsRavex()[3].isEmpty() && idsRavex()[4].isEmpty());
    QStringList vermelhas = linhasDaCor(Janela::corVermelha());
    ASSERT_EQ(vermelhas.size(), 1);
    EXPECT_TRUE(vermelhas[0].startsWith(u("Atenção! Falha no Envio de Notas Fiscais - ")));
    EXPECT_TRUE(vermelhas[0].endsWith(u(", verique no console de integração")));
    EXPECT_FALSE(textos().contains(u("Notas Fiscal Concluída")));
    EXPECT_EQ(logs().back().identificador, u("Envio de Notas Fiscais Pendente INCLUSÃO"));

    // A refused item shows Ravex's answer and the other items and invoices go on.
    ravex.roteiro("enviarItensNotasFiscais", {fakes::RavexFake::naoAceita()});
    Janela& j = abreRomaneio();
    j.btn_EnviaClick();
    const QStringList ids = idsRavex();
    EXPECT_FALSE(ids[3].isEmpty());
    EXPECT_FALSE(ids[4].isEmpty());
    // Item 21 is the refused one. Items 22 and 23 have ids, which shows that neither the rest of
    // the invoice nor the next invoice was held back.
    EXPECT_TRUE(ids[6].isEmpty());
    EXPECT_FALSE(ids[7].isEmpty());
    EXPECT_FALSE(ids[8].isEmpty());
    vermelhas = linhasDaCor(Janela::corVermelha());
    ASSERT_EQ(vermelhas.size(), 1);
    EXPECT_TRUE(vermelhas[0].contains(u("Registro recusado pela Ravex")));
    EXPECT_TRUE(textos().contains(u("Notas Fiscal Concluída")));
    // A refused item leaves a red line but does not set the error flag, unlike a refused trip or
    // delivery, so the closing line is still reached.
    EXPECT_FALSE(j.vErro);

    // The next press sends only that item, under its invoice already at Ravex.
    j.btn_EnviaClick();
    EXPECT_FALSE(idsRavex()[6].isEmpty());
    // The count stays at two: item 21 is sent under the id its invoice already holds, and the
    // invoice itself does not go again.
    EXPECT_EQ(ravex.aceitos("enviarNotasFiscais").size(), 2u);
    EXPECT_TRUE(temLinha(u("Verificando Itens Pendentes de Nota Fiscal Integrada"), Janela::corPreta()));
}

TEST_F(EnvioViagem, EachInvoiceGoesOnceAlsoWithTwoTransportDocuments)
{
    // Both transport documents now point to output invoice 1 and order 101. A plain join of
    // invoices with transport documents would give invoice 11 twice, and it would be sent twice
    // with its items.
    host->exec(u("INSERT INTO VORKA_FIS.CTE (ID_CTE, NUMERO_DOCUMENTO, DATA_EMISSAO, SITUACAO, VALOR_TOTAL_CARGA) "
                 "VALUES (32, 8802, '2026-12-14 06:00:00', 'A', 500);"
                 "INSERT INTO VORKA_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, ID_CTE) VALUES (42, 32);"
                 "INSERT INTO VORKA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, SEQUENCIAL_NOTA_SAIDA, "
                 "SEQUENCIAL_PEDIDO) VALUES (52, 42, 1, 101)"));
    abreRomaneio().btn_EnviaClick();
    EXPECT_EQ(ravex.aceitos("enviarNotasFiscais").size(), 2u);
    EXPECT_EQ(ravex.aceitos("enviarItensNotasFiscais").size(), 3u);
    EXPECT_TRUE(linhasDaCor(Janela::corVermelha()).isEmpty());
}

TEST_F(EnvioViagem, WithoutATripRowNothingIsCalled)
{
    // Each statement makes shipment 504 unfit as a trip in a different way. In the third case
    // output invoice 2 alone is returned, yet the whole shipment must stay at home, including
    // order 101.
    const struct {
        const char* nome;
        const char* sql;
    } casos[] = {
        {"cancelled", "UPDATE VORKA_VEN.ROMANEIO SET SITUACAO = 'C'"},
        {"transshipment", "UPDATE VORKA_VEN.ROMANEIO SET TRANSBORDO_CARGA = 1"},
        {"returned invoice", "INSERT INTO VORKA_MAT.NOTA_DEVOLUCAO (SEQUENCIAL_NOTA_DEVOLUCAO, SEQUENCIAL_NOTA_SAIDA) "
                             "VALUES (1, 2)"},
        {"another company", "UPDATE VORKA_VEN.ROMANEIO SET CODIGO_EMPRESA = 2"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        host->exec(u(caso.sql));
        Janela& j = abreRomaneio();
        j.btn_EnviaClick();
        EXPECT_TRUE(chamadasServico().empty());
        const QStringList vermelhas = linhasDaCor(Janela::corVermelha());
        ASSERT_EQ(vermelhas.size(), 1);
        EXPECT_TRUE(vermelhas[0].startsWith(u("Atenção! Romaneio 504 ")));
        EXPECT_TRUE(j.vErro);
        // The values set by the fixture are put back, so that the next case is refused for its own
        // reason and not for the previous one.
        host->exec(u("UPDATE VORKA_VEN.ROMANEIO SET SITUACAO = 'F', TRANSBORDO_CARGA = NULL, CODIGO_EMPRESA = 1; "
                     "DELETE FROM VORKA_MAT.NOTA_DEVOLUCAO"));
    }
    // A shipment without a situation is not cancelled.
    host->exec(u("UPDATE VORKA_VEN.ROMANEIO SET SITUACAO = NULL"));
    abreRomaneio().btn_EnviaClick();
    EXPECT_FALSE(idsRavex()[0].isEmpty());
}

// The button still authenticates, which accounts for the single token request, but it does nothing
// at the service with that token.
TEST_F(EnvioViagem, ResolveMakesNoServiceCall)
{
    abreRomaneio().btnCorrigeClick();
    EXPECT_TRUE(chamadasServico().empty());
    EXPECT_EQ(ravex.chamadas("Authenticate"), 1);
    EXPECT_TRUE(linhasDaCor(Janela::corVermelha()).isEmpty());
}

// --- the demo's shipments ---------------------------------------------------------------

class DemoViagem : public LibraryTest {
protected:
    // The demo data is generated first, and API 1 is then pointed at the loopback peer with its
    // credentials, so that the window calls the fake. The session moves to company 4, the same
    // company that abre sets on its windows.
    void SetUp() override
    {
        LibraryTest::SetUp();
        host::OpcoesDemo opcoes;
        opcoes.pastaExportacao = dir.path();
        host::geraDadosDemo(host->handle(), opcoes);
        host::apontaApiRavex(host->handle(), 1, ravex.url(), QString::fromStdString(ravex.usuario),
                             QString::fromStdString(ravex.senha));
        host->sessao().empresa = 4;
    }
    // The caller owns the window. Company and shipment are assigned before FormShow, which would
    // otherwise run with their initial values.
    std::unique_ptr<Janela> abre(double romaneio)
    {
        auto j = std::make_unique<Janela>();
        j->vCodigoEmpresa = 4;
        j->vSequencialRomaneio = romaneio;
        j->FormShow();
        return j;
    }
    // Red is searched for in the HTML because the plain text of the pane loses the colours. Qt
    // writes a text colour there as an inline style with lower-case hexadecimal digits.
    static bool temVermelha(const Janela& j)
    {
        return j.memoRetorno->toHtml().contains(QStringLiteral("color:#ff0000"));
    }

    QTemporaryDir dir;
    fakes::RavexFake ravex;
};

TEST_F(DemoViagem, Shipment504GoesWholeAndBackAnd514HasNoTrip)
{
    auto j = abre(504);
    EXPECT_EQ(j->windowTitle(), u("Integração Monioramento de Viagem - Ravex"));
    j->btn_EnviaClick();
    EXPECT_FALSE(temVermelha(*j)) << j->memoRetorno->toPlainText().toStdString();
    EXPECT_TRUE(j->memoRetorno->toPlainText().endsWith(u("Notas Fiscal Concluída")));
    EXPECT_EQ(ravex.aceitos("enviarViagemFaturada").size(), 1u);
    EXPECT_EQ(ravex.aceitos("enviarEntregas").size(), 3u);
    EXPECT_EQ(ravex.aceitos("enviarNotasFiscais").size(), 3u);
    EXPECT_EQ(ravex.aceitos("enviarItensNotasFiscais").size(), 6u);
    // The transport document goes with the two invoices it covers.
    int comCte = 0;
    for (const std::string& nota : ravex.aceitos("enviarNotasFiscais"))
        comCte += Json::parse(nota).contains("numeroCte") ? 1 : 0;
    EXPECT_EQ(comCte, 2);

    // The answer to the confirmation has to be in place before the click, since the cancellation
    // asks while the click is being handled.
    ui->respostas = {ui::Yes};
    j->btnCancelaClick();
    EXPECT_FALSE(temVermelha(*j));
    EXPECT_TRUE(host->valor(u("SELECT ID_VIAGEM_MONITORAMENTO FROM VORKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = 504"))
                    .isNull());
    // The count has no shipment filter, so it also shows that no other item in the demo data keeps
    // an id.
    EXPECT_EQ(host->valor(u("SELECT COUNT(*) FROM VORKA_NFE.ITEM_NOTA WHERE ID_INTEGRACAO_MONITORAMENTO IS NOT NULL"))
                  .toInt(),
              0);

    const std::size_t antes = ravex.recebidos().size();
    auto devolvido = abre(514);
    devolvido->btn_EnviaClick();
    EXPECT_TRUE(temVermelha(*devolvido));
    EXPECT_TRUE(devolvido->memoRetorno->toPlainText().contains(u("Atenção! Romaneio 514 ")));
    // The loop begins at the count taken before shipment 514 was opened, which leaves out the
    // calls of shipment 504. It also holds when no request was made at all, as happens if a stored
    // token is reused.
    for (std::size_t i = antes; i < ravex.recebidos().size(); ++i)
        EXPECT_EQ(ravex.recebidos()[i].recurso, "Authenticate");
}

} // namespace
