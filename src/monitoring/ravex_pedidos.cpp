// The Ravex order export: the orders of key list 1 with the reference data
// Ravex needs first (customer type, state and city ids, customer, products),
// then the order and its items. Each object Ravex accepts keeps its Ravex id in
// its host row and is not sent again; an order whose items all went is
// recorded as sent. Every write stands on its own: a run stopped by a failure
// leaves what was accepted, and the next run goes on from there.
#include "host_bridge/data_module.h"
#include "host_bridge/rotinas.h"
#include "monitoring/consultas_monitoramento.h"
#include "monitoring/passos/campos_json.h"
#include "monitoring/passos/textos_monitoramento.h"
#include "monitoring/tf_integracao_monitoramento_viagens.h"
#include "platform/core/errors.h"

namespace rot {

using monitoramento::comPonto;
using monitoramento::numero;
using monitoramento::textoCampo;
using monitoramento::textoDoCampo;
using monitoramento::valorCampo;

namespace {

// The accented messages are stored as UTF-8 bytes, so they are decoded as such; read as Latin-1, a
// letter like "ã" would show as two characters. Plain ASCII texts use QStringLiteral directly.
QString t(const char* s) { return QString::fromUtf8(s); }

// A date of the order as the service reads it.
QString dataIso(const db::Query& q, const char* nome)
{
    // A null column gives an empty text instead of going through the date conversion, so an order
    // without a delivery date is still sent, with an empty "estimativaEntrega".
    const QVariant v = valorCampo(q, QString::fromLatin1(nome));
    return v.isNull() ? QString() : monitoramento::iso8601(db::dateTimeFromDb(v.toString()));
}

} // namespace

// Runs the whole export, one order at a time. The steps take little by argument: they read the
// v... members set here and the current rows of Q_Pedido and Q_ItemPedido, so the order of
// assignments, reopenings and calls matters. A step that returns false ends the run for the
// remaining orders too, not just for the current one. A step may also return true without having
// obtained an id, so the columns are tested again where an id is needed.
void TF_IntegracaoMonitoramentoViagens::OperacaoEnviaPedido(double AIdAPI, const QString& AIntegracao)
{
    // The short circuit keeps this order: authentication is tried only once the parameters have
    // passed, and the orders are read only after both succeed.
    if (!ValidaParametrizacao(AIdAPI, AIntegracao) || !Autenticacao(AIdAPI, QStringLiteral("Authenticate")))
        return;
    db::Query pedidos(dataBase());
    pedidos.setSql(consultas_monitoramento::pedidosDaClausula());
    pedidos.open();
    for (pedidos.first(); !pedidos.eof(); pedidos.next()) {
        // Kept in a member because the steps use it: enviarPedido sends it as "numero" and keys
        // its update with it, and the lookups write it to the integration log.
        vSequencialPedido = pedidos.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat();
        const QString pedido = numero(vSequencialPedido);
        exibirLog(QStringLiteral("Integrando Pedido ") + pedido + QStringLiteral("..."), corPreta());
        openQuerys(QStringLiteral("EnviaPedidoRavex"));
        // An order of another company, or whose customer has no type, has
        // nothing to send from: it ends the run before any call.
        if (Q_Pedido.isEmpty()) {
            exibirLog(t("Atenção! Pedido ") + pedido
                          + t(" não encontrado na empresa ou cliente sem tipo de cliente, verifique o cadastro."),
                      corVermelha());
            return;
        }
        // Only a customer type without a Ravex id is sent. A refusal by Ravex comes back as true,
        // so false here means the step itself failed.
        if (textoDoCampo(Q_ValidaClienteRavex, "TIPO_CLIENTE_INTEGRACAO_RAVEX").isEmpty()
            && !enviarGrupoReferencia(AIdAPI, QStringLiteral("enviarGrupoReferencia")))
            return;
        // The rows are read again after a step that may have stored an id. The reference point
        // later takes GRUPOREFERENCIAID from Q_Pedido, not from the answer to the group call.
        openQuerys(QStringLiteral("EnviaPedidoRavex"));
        // The city lookup needs the state id, so the state comes first. With both ids empty,
        // ObterEstado runs, the rows are reopened and ObterCidade follows; with only the city
        // empty, ObterCidade runs alone; with the city filled, neither runs, even if the state id
        // is empty.
        if (textoDoCampo(Q_Pedido, "ID_CIDADE_RAVEX").isEmpty()) {
            if (textoDoCampo(Q_Pedido, "ID_UF_RAVEX").isEmpty()) {
                if (!ObterEstado(AIdAPI, QStringLiteral("obterEstado")))
                    return;
                // ObterCidade reads ID_UF_RAVEX from Q_Pedido. Without this reopening it would
                // search with the empty state id read before ObterEstado stored the new one.
                openQuerys(QStringLiteral("EnviaPedidoRavex"));
            }
            if (textoDoCampo(Q_Pedido, "ID_CIDADE_RAVEX").isEmpty() && !ObterCidade(AIdAPI, QStringLiteral("obterCidade")))
                return;
        } else {
            exibirLog(t("Cidade e Estado já parametrizados..."), corPreta());
        }
        if (textoDoCampo(Q_ValidaClienteRavex, "CLIENTE_INTEGRACAO_RAVEX").isEmpty()) {
            // Brings in the city id that ObterCidade may just have stored. enviarPontoReferencia
            // aborts when ID_CIDADE_RAVEX is empty, so with the old row a city found a moment ago
            // would still count as missing.
            openQuerys(QStringLiteral("EnviaPedidoRavex"));
            if (!enviarPontoReferencia(AIdAPI, QStringLiteral("enviarPontoReferencia")))
                return;
        }

        Q_ItemPedido.close();
        Q_ItemPedido.param(QStringLiteral("SEQUENCIAL_PEDIDO"), vSequencialPedido);
        Q_ItemPedido.open();
        // Holds the products accepted for this order, because the open rows may still show no
        // Ravex id for a product sent a moment ago. With items of products 7, 7 and 9, the first 7
        // is sent and listed, the second is skipped and 9 is sent. The list starts empty for each
        // order; across orders the stored id does this job.
        QStringList produtosEnviados;
        for (Q_ItemPedido.first(); !Q_ItemPedido.eof(); Q_ItemPedido.next()) {
            vSequencialProduto = valorCampo(Q_ItemPedido, QStringLiteral("SEQUENCIAL_PRODUTO")).toDouble();
            // Two items of one product send the product once.
            if (!textoDoCampo(Q_ItemPedido, "PROD_INTEGRACAO_RAVEX").isEmpty() || produtosEnviados.contains(numero(vSequencialProduto)))
                continue;
            if (!enviarProdutos(AIdAPI, QStringLiteral("enviarProdutos")))
                return;
            produtosEnviados << numero(vSequencialProduto);
        }

        // Needed before enviarPedido, which takes PONTOREFERENCIAID from Q_Pedido: the customer's
        // id may have been stored only in this pass. An order that already has its own id is not
        // posted again, and the run goes straight to its items.
        openQuerys(QStringLiteral("EnviaPedidoRavex"));
        if (textoDoCampo(Q_Pedido, "PED_INTEGRACAO_RAVEX").isEmpty() && !enviarPedido(AIdAPI, QStringLiteral("enviarPedido")))
            return;

        // The items are read a second time, with the parameter set before the product loop.
        // enviarItensPedido takes both the product id and the order id from these rows, and either
        // may have been written since the first reading.
        Q_ItemPedido.close();
        Q_ItemPedido.open();
        // Counts the items that are at Ravex, whether sent now or in an earlier run. With three
        // items of which one already has an id, two are sent but contados reaches 3 and matches
        // the total. TOTAL_REGISTRO is read from each row, and the last value stands. With no item
        // rows both stay 0, which also counts as equal.
        int contados = 0;
        qlonglong total = 0;
        for (Q_ItemPedido.first(); !Q_ItemPedido.eof(); Q_ItemPedido.next()) {
            vSequencialItemPedido = valorCampo(Q_ItemPedido, QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).toDouble();
            total = valorCampo(Q_ItemPedido, QStringLiteral("TOTAL_REGISTRO")).toLongLong();
            if (textoDoCampo(Q_ItemPedido, "ITEM_INTEGRACAO_RAVEX").isEmpty() && !enviarItensPedido(AIdAPI, QStringLiteral("enviarItensPedido")))
                return;
            ++contados;
        }
        // When the counts differ, nothing is recorded and no success message appears, but the loop
        // still goes on to the next order.
        if (contados == total) {
            Q_PedidoIntegracao.close();
            Q_PedidoIntegracao.param(QStringLiteral("SEQUENCIAL_PEDIDO"), vSequencialPedido);
            Q_PedidoIntegracao.open();
            // An order has its existing record updated instead of gaining a second one, and a
            // record already at 'E' is left untouched. Only an order without a record gets a new
            // row, with its id drawn from the sequence.
            if (!Q_PedidoIntegracao.isEmpty()) {
                if (textoDoCampo(Q_PedidoIntegracao, "SITUACAO_INTEGRACAO") != QLatin1String("E"))
                    dataBase().execSql(QStringLiteral("UPDATE VORKA_VEN.PEDIDO_INTEGRACAO SET SITUACAO_INTEGRACAO = 'E' "
                                                      "WHERE ID_PEDIDO_INTEGRACAO = :ID"),
                                       {{QStringLiteral("ID"), valorCampo(Q_PedidoIntegracao, QStringLiteral("ID_PEDIDO_INTEGRACAO"))}});
            } else {
                dataBase().execSql(
                    QStringLiteral("INSERT INTO VORKA_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO, "
                                   "SITUACAO_PEDIDO, SITUACAO_INTEGRACAO, NOME_ARQUIVO) VALUES (:ID, :PEDIDO, 'F', 'E', 'API')"),
                    {{QStringLiteral("ID"), Sequence(QStringLiteral("vorka_ven.sq_pedido_integracao"))},
                     {QStringLiteral("PEDIDO"), vSequencialPedido}});
            }
            exibirLog(QStringLiteral("Pedido ") + pedido + QStringLiteral(" integrado com sucesso..."), corVerde());
        }
        exibirLog(QStringLiteral("...................................."), corPreta());
    }
}

// --- the steps ------------------------------------------------------------------

bool TF_IntegracaoMonitoramentoViagens::enviarGrupoReferencia(double AIdAPI, const QString& ARecurso)
{
    exibirLog(QStringLiteral("Enviando Tipo de Cliente..."), corPreta());
    registroDoPasso(AIdAPI, ARecurso, ARecurso);
    // Texts and reaction that passo receives for a failure of this step. The last field differs by
    // step: Aborta for the group and the reference point, MarcaErro for the state and city
    // lookups, RetornaFalso for products, orders and items.
    static const FalhaPasso falha{"enviarGrupoReferencia", "Envio de Grupo de Referência Pendente",
                                  "Atenção! Falha no Envio do Grupo de Referência - ", kFimFalha, DepoisDaFalha::Aborta};
    return passo(falha, [&] {
        PassoRest p("POST", recursoAtual());
        // The description is read by the same key, vSequencialTipoCliente, that later selects the
        // row receiving the Ravex id, so the name sent and the id stored belong to one customer
        // type.
        const QVariant descricao = BuscaValorCampo(QStringLiteral("VORKA_FIN.TIPO_CLIENTE"), QStringLiteral("DESCRICAO"),
                                                   QStringLiteral("ID_TIPO_CLIENTE"), vSequencialTipoCliente);
        p.corpo.inserir(QStringLiteral("nome"), http::json::Valor::texto(descricao.toString()));
        const RespostaRest r = executaPasso(p);
        // A group Ravex does not take leaves the customer without one; the export goes on.
        if (!sucesso(r))
            return true;
        vStatusCode = r.status;
        // The POST steps find the new id in the answer's "data" member, while the state and city
        // lookups read it from "id".
        const QString id = monitoramento::getCamposJsonString(r.texto, QStringLiteral("data"));
        gravaId(QStringLiteral("UPDATE VORKA_FIN.TIPO_CLIENTE SET ID_INTEGRACAO_RAVEX = :ID WHERE ID_TIPO_CLIENTE = :CHAVE"),
                id, vSequencialTipoCliente);
        exibirLog(QStringLiteral("Tipo de Cliente enviado com sucesso..."), corVerde());
        RegistrarLogIntegracao(ARecurso, 0, AIdAPI, vStatusCode, id, ultima().corpo, r.texto,
                               t("Confirmação de Envio do Grupo de Referência Concluído"));
        return true;
    });
}

// The state or city id goes to the order's delivery place when the order's
// state comes from it, else to the customer.
void TF_IntegracaoMonitoramentoViagens::gravaLocalidadeRavex(const char* coluna, const QString& id)
{
    // The place's own key is needed as well as the origin of the state. With IDENTIFICAUF at
    // "localEntrega" and place 12, the id goes to LOCAL_ENTREGA row 12; with the same origin but a
    // null place, it goes to the customer's row.
    const QVariant local = valorCampo(Q_Pedido, QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA"));
    const QString col = QString::fromLatin1(coluna);
    if (textoDoCampo(Q_Pedido, "IDENTIFICAUF") == QLatin1String("localEntrega") && !local.isNull())
        gravaId(QStringLiteral("UPDATE VORKA_FIN.LOCAL_ENTREGA SET %1 = :ID WHERE SEQUENCIAL_LOCAL_ENTREGA = :CHAVE").arg(col),
                id, local);
    else
        gravaId(QStringLiteral("UPDATE VORKA_FIN.CLIENTE SET %1 = :ID WHERE CODIGO_CLIENTE = :CHAVE").arg(col), id,
                valorCampo(Q_Pedido, QStringLiteral("CODIGO_CLIENTE")));
}

bool TF_IntegracaoMonitoramentoViagens::ObterEstado(double AIdAPI, const QString& ARecurso)
{
    exibirLog(QStringLiteral("Buscando Estado..."), corPreta());
    // Unlike the sending steps, both lookups test the result of registroDoPasso and also vErro.
    // Either one stops the step before the call, and the false ends the run.
    if (!registroDoPasso(AIdAPI, ARecurso, QStringLiteral("ObterEstado"), false) || vErro)
        return false;
    static const FalhaPasso falha{"ObterEstado", "Localiza ObterEstado Pendente", "Atenção! Falha no ObterEstado - ",
                                  kFimFalha, DepoisDaFalha::MarcaErro};
    return passo(falha, [&] {
        PassoRest p("GET", recursoAtual());
        // The lookup has no body: its search values travel as markers, the state's abbreviation
        // from the order and a fixed country.
        p.marcadores = {{QStringLiteral(":sigla"), textoDoCampo(Q_Pedido, "UF")}, {QStringLiteral(":pais"), QStringLiteral("Brasil")}};
        const RespostaRest r = executaPasso(p);
        // A state that is not found is no failure: the step returns true with nothing stored.
        // ObterCidade is then still tried, and a customer not yet at Ravex is stopped by the city
        // check in enviarPontoReferencia.
        if (!sucesso(r)) {
            exibirLog(t("Estado não encontrada"), corDestaque());
            return true;
        }
        vStatusCode = r.status;
        gravaLocalidadeRavex("ID_UF_RAVEX", monitoramento::getCamposJsonString(r.texto, QStringLiteral("id")));
        exibirLog(QStringLiteral("Estado encontrado com sucesso..."), corVerde());
        RegistrarLogIntegracao(ARecurso, 0, AIdAPI, vStatusCode, numero(vSequencialPedido), ultima().corpo, r.texto,
                               QStringLiteral("ObterEstado"));
        return true;
    });
}

bool TF_IntegracaoMonitoramentoViagens::ObterCidade(double AIdAPI, const QString& ARecurso)
{
    exibirLog(QStringLiteral("Buscando Cidade..."), corPreta());
    if (!registroDoPasso(AIdAPI, ARecurso, QStringLiteral("ObterCidade"), false) || vErro)
        return false;
    static const FalhaPasso falha{"BuscarEstado", "Localiza Entrega Pendente", "Atenção! Falha no Localiza Entrega - ",
                                  kFimFalha, DepoisDaFalha::MarcaErro};
    return passo(falha, [&] {
        PassoRest p("GET", recursoAtual());
        // The state id comes from the row, not from ObterEstado directly, so the caller must have
        // reopened Q_Pedido after that step.
        p.marcadores = {{QStringLiteral(":estadoId"), textoDoCampo(Q_Pedido, "ID_UF_RAVEX")},
                        {QStringLiteral(":nome"), textoDoCampo(Q_Pedido, "CIDADE")}};
        const RespostaRest r = executaPasso(p);
        // As with the state, the step still returns true, leaving the city id empty. The caller
        // does not test it again; enviarPontoReferencia does, for a customer that still has to be
        // sent.
        if (!sucesso(r)) {
            exibirLog(t("Cidade não encontrada"), corDestaque());
            return true;
        }
        vStatusCode = r.status;
        gravaLocalidadeRavex("ID_CIDADE_RAVEX", monitoramento::getCamposJsonString(r.texto, QStringLiteral("id")));
        exibirLog(QStringLiteral("Cidade encontrado com sucesso..."), corVerde());
        RegistrarLogIntegracao(ARecurso, 0, AIdAPI, vStatusCode, numero(vSequencialPedido), ultima().corpo, r.texto,
                               QStringLiteral("ObterCidade"));
        return true;
    });
}

bool TF_IntegracaoMonitoramentoViagens::enviarPontoReferencia(double AIdAPI, const QString& ARecurso)
{
    exibirLog(QStringLiteral("Enviando Ponto de Referencia..."), corPreta());
    registroDoPasso(AIdAPI, ARecurso, ARecurso);
    // Both lookups can end without an id and still let the run continue, so the city is checked
    // here, before the request is built.
    if (textoDoCampo(Q_Pedido, "ID_CIDADE_RAVEX").isEmpty()) {
        exibirLog(t("cidadeId não encontrada, verifique se a cidade informada do cliente possui cadastro na plataforma "
                    "Ravex e envie novamente."),
                  corVermelha());
        Abort();
    }
    static const FalhaPasso falha{"enviarPontoReferencia", "Envio de Ponto de Referência Pendente",
                                  "Atenção! Falha no Envio do Ponto de Referência - ", kFimFalha, DepoisDaFalha::Aborta};
    return passo(falha, [&] {
        PassoRest p("POST", recursoAtual());
        p.corpo = corpoPontoReferencia(true);
        const RespostaRest r = executaPasso(p);
        // A refused reference point leaves the body as an exception, so passo handles it by the
        // Aborta rule and no id is written. The group step, by contrast, accepts a refusal and
        // goes on.
        if (!sucesso(r))
            throw RespostaNaoAceita();
        vStatusCode = r.status;
        const QString id = monitoramento::getCamposJsonString(r.texto, QStringLiteral("data"));
        gravaId(QStringLiteral("UPDATE VORKA_FIN.CLIENTE SET ID_INTEGRACAO_RAVEX = :ID WHERE CODIGO_CLIENTE = :CHAVE"), id,
                vCodigoCliente);
        exibirLog(t("Ponto de Referência enviado com sucesso..."), corVerde());
        RegistrarLogIntegracao(ARecurso, 0, AIdAPI, vStatusCode, id, ultima().corpo, r.texto,
                               t("Envio de Ponto de Referência Concluído"));
        return true;
    });
}

http::json::Valor TF_IntegracaoMonitoramentoViagens::corpoPontoReferencia(bool comCidade) const
{
    // Pairs each JSON member with the Q_Pedido column that fills it. A null pointer marks the
    // fixed value and an empty name marks a member sent empty, so neither reads a column. A new
    // plain field needs only a new pair here.
    const struct {
        const char* membro;
        const char* coluna;
    } campos[] = {
        {"codigo", "CODIGO_CLIENTE"}, {"tipoPessoa", nullptr},         {"cnPjCpf", "CGC"},
        {"numeroIdentificacao", "INSCRICAO_ESTADUAL"},                  {"nome", "RAZAO_SOCIAL"},
        {"telefone", "TELEFONE"},     {"email", "E_MAIL"},             {"contato", "CONTATO"},
        {"endereco", "ENDERECO"},     {"complemento", ""},             {"bairro", "BAIRRO"},
        {"cep", "CEP"},               {"latitude", "LATITUDE"},        {"longitude", "LONGITUDE"},
        {"grupoReferenciaId", "GRUPOREFERENCIAID"},
    };
    http::json::Valor corpo = http::json::Valor::objeto();
    // The null test must come before the look at the first character, since a null pointer cannot
    // be read. Every member is sent as text, including the code, latitude and longitude.
    for (const auto& c : campos) {
        // Every reference point goes as a person ("F"); the complement goes empty.
        const QString valor = !c.coluna ? QStringLiteral("F") : *c.coluna ? textoDoCampo(Q_Pedido, c.coluna) : QString();
        corpo.inserir(QString::fromLatin1(c.membro), http::json::Valor::texto(valor));
    }
    if (comCidade)
        corpo.inserir(QStringLiteral("cidadeId"), http::json::Valor::texto(textoDoCampo(Q_Pedido, "ID_CIDADE_RAVEX")));
    return corpo;
}

bool TF_IntegracaoMonitoramentoViagens::enviarProdutos(double AIdAPI, const QString& ARecurso)
{
    const QString produto = numero(vSequencialProduto);
    exibirLog(QStringLiteral("Enviando Produto: ") + produto, corPreta());
    registroDoPasso(AIdAPI, ARecurso, ARecurso);
    static const FalhaPasso falha{"enviarProdutos", "Envio de Produto Pendente", "Atenção! Falha no Envio do Produto - ",
                                  kFimFalha, DepoisDaFalha::RetornaFalso};
    return passo(falha, [&] {
        PassoRest p("POST", recursoAtual());
        // These values come from the row on which the caller's loop stands, while
        // vSequencialProduto was taken from that same row. Moving Q_ItemPedido in between would
        // send one product and store its id under another.
        p.corpo.inserir(QStringLiteral("codigo"), http::json::Valor::texto(textoDoCampo(Q_ItemPedido, "CODIGO_PRODUTO")));
        p.corpo.inserir(QStringLiteral("descricao"), http::json::Valor::texto(textoDoCampo(Q_ItemPedido, "DESCRICAO")));
        p.corpo.inserir(QStringLiteral("unidade"), http::json::Valor::texto(textoDoCampo(Q_ItemPedido, "UNIDADE_MEDIDA_INDEA")));
        p.corpo.inserir(QStringLiteral("pesoLiquido"), http::json::Valor::texto(textoDoCampo(Q_ItemPedido, "PESO_LIQUIDO")));
        p.corpo.inserir(QStringLiteral("pesoBruto"), http::json::Valor::texto(textoDoCampo(Q_ItemPedido, "PESO_BRUTO")));
        const RespostaRest r = executaPasso(p);
        // The exception keeps a refused product from getting an id. Under RetornaFalso the caller
        // then ends the run before the order itself is posted, so the items do not go out without
        // their product.
        if (!sucesso(r))
            throw RespostaNaoAceita();
        vStatusCode = r.status;
        gravaId(QStringLiteral("UPDATE VORKA_VEN.PRODUTO SET ID_INTEGRACAO_RAVEX = :ID WHERE CODIGO_PRODUTO = :CHAVE"),
                monitoramento::getCamposJsonString(r.texto, QStringLiteral("data")), vSequencialProduto);
        exibirLog(QStringLiteral("Produto: ") + produto + QStringLiteral(" enviado com sucesso!"), corVerde());
        RegistrarLogIntegracao(ARecurso, 0, AIdAPI, vStatusCode, produto, ultima().corpo, r.texto,
                               t("Envio de Produto Concluído"));
        return true;
    });
}

bool TF_IntegracaoMonitoramentoViagens::enviarPedido(double AIdAPI, const QString& ARecurso)
{
    exibirLog(QStringLiteral("Enviando Pedido"), corPreta());
    registroDoPasso(AIdAPI, ARecurso, ARecurso);
    static const FalhaPasso falha{"enviarPedido", "Envio de Pedido Pendente", "Atenção! Falha no Envio do Pedido - ",
                                  ", verique no console de integração", DepoisDaFalha::RetornaFalso};
    return passo(falha, [&] {
        // The order's weight: every product of it together (the service has no
        // net weight of its own, so both weights carry it).
        Q_Peso.close();
        Q_Peso.param(QStringLiteral("SEQUENCIAL_PEDIDO"), vSequencialPedido);
        Q_Peso.open();
        double peso = 0;
        for (Q_Peso.first(); !Q_Peso.eof(); Q_Peso.next()) {
            // Starts again at 0 for each row, so a weight that cannot be read does not repeat the
            // previous row's value in the sum.
            double linha = 0;
            monitoramento::lerNumero(textoDoCampo(Q_Peso, "PESO_BRUTO"), &linha);
            peso += linha;
        }
        // Fixed notation with two decimals and a point, whatever the system's locale: rows of 10.5
        // and 2.25 give "12.75", and an order with no weight rows gives "0.00".
        const QString pesoTexto = QString::number(peso, 'f', 2);

        PassoRest p("POST", recursoAtual());
        p.corpo.inserir(QStringLiteral("numero"), http::json::Valor::texto(numero(vSequencialPedido)));
        p.corpo.inserir(QStringLiteral("estimativaEntrega"), http::json::Valor::texto(dataIso(Q_Pedido, "DATA_ENTREGA")));
        p.corpo.inserir(QStringLiteral("dataPedido"), http::json::Valor::texto(dataIso(Q_Pedido, "DATA_EMISSAO")));
        p.corpo.inserir(QStringLiteral("pesoBruto"), http::json::Valor::texto(pesoTexto));
        p.corpo.inserir(QStringLiteral("pesoLiquido"), http::json::Valor::texto(pesoTexto));
        p.corpo.inserir(QStringLiteral("valorPedido"), http::json::Valor::texto(comPonto(textoDoCampo(Q_Pedido, "VALOR"))));
        p.corpo.inserir(QStringLiteral("observacoes"), http::json::Valor::texto(textoDoCampo(Q_Pedido, "OBSERVACAO")));
        // The unit comes from the integration parameters, not from the order, so it is the same
        // for the orders sent under one set of parameters.
        p.corpo.inserir(QStringLiteral("unidadeId"), http::json::Valor::texto(textoDoCampo(Q_Parametros, "ID_EMPRESA_RAVEX")));
        p.corpo.inserir(QStringLiteral("pontoReferenciaId"), http::json::Valor::texto(textoDoCampo(Q_Pedido, "PONTOREFERENCIAID")));
        const RespostaRest r = executaPasso(p);
        if (!sucesso(r))
            throw RespostaNaoAceita();
        vStatusCode = r.status;
        const QString id = monitoramento::getCamposJsonString(r.texto, QStringLiteral("data"));
        // Once this id is stored, a later run skips the order's POST and continues with the items
        // that still lack an id.
        gravaId(QStringLiteral("UPDATE VORKA_VEN.PEDIDO SET ID_INTEGRACAO_RAVEX = :ID WHERE SEQUENCIAL_PEDIDO = :CHAVE"), id,
                vSequencialPedido);
        RegistrarLogIntegracao(ARecurso, 0, AIdAPI, vStatusCode, id, ultima().corpo, r.texto,
                               t("Confirmação de Envio do Pedido Concluído"));
        return true;
    });
}

bool TF_IntegracaoMonitoramentoViagens::enviarItensPedido(double AIdAPI, const QString& ARecurso)
{
    const QString item = numero(vSequencialItemPedido);
    exibirLog(QStringLiteral("Enviando Item: ") + item, corPreta());
    registroDoPasso(AIdAPI, ARecurso, ARecurso);
    static const FalhaPasso falha{"enviarItensPedido", "Envio de Itens do Pedido Pendente",
                                  "Atenção! Falha no Envio de Itens do Pedido - ", kFimFalha, DepoisDaFalha::RetornaFalso};
    return passo(falha, [&] {
        PassoRest p("POST", recursoAtual());
        // The order's Ravex id fills the marker of the resource. It is read from the item row,
        // which is why the caller reopens Q_ItemPedido after enviarPedido.
        p.marcadores = {{QStringLiteral(":id_pedido"), textoDoCampo(Q_ItemPedido, "PED_INTEGRACAO_RAVEX")}};
        p.corpo.inserir(QStringLiteral("quantidade"), http::json::Valor::texto(textoDoCampo(Q_ItemPedido, "QUANTIDADE")));
        p.corpo.inserir(QStringLiteral("valorUnitario"), http::json::Valor::texto(comPonto(textoDoCampo(Q_ItemPedido, "VALOR_UNITARIO"))));
        p.corpo.inserir(QStringLiteral("produtoId"), http::json::Valor::texto(textoDoCampo(Q_ItemPedido, "PROD_INTEGRACAO_RAVEX")));
        const RespostaRest r = executaPasso(p);
        // An item Ravex does not take stops the run quietly; the order stays unsent.
        if (!sucesso(r))
            return false;
        vStatusCode = r.status;
        // The id marks this one item as done: the caller's loop tests it before sending, so a
        // repeated run counts the item without posting it again.
        gravaId(QStringLiteral("UPDATE VORKA_VEN.ITEM_PEDIDO SET ID_INTEGRACAO_RAVEX = :ID "
                               "WHERE SEQUENCIAL_ITEM_PEDIDO = :CHAVE"),
                monitoramento::getCamposJsonString(r.texto, QStringLiteral("data")), vSequencialItemPedido);
        exibirLog(QStringLiteral("Itens do Pedido: ") + item + QStringLiteral(" enviado com sucesso..."), corVerde());
        RegistrarLogIntegracao(ARecurso, 0, AIdAPI, vStatusCode, item, ultima().corpo, r.texto,
                               t("Confirmação de Envio de Itens do Pedido Concluído"));
        return true;
    });
}

} // namespace rot
