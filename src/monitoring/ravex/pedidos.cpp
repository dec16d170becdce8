// The Ravex order export: the orders of key list 1 with the reference data
// Ravex needs first (customer type, state and city ids, customer, products),
// then the order and its items. Each object Ravex accepts keeps its Ravex id in
// its host row and is not sent again; an order whose items all went is
// recorded as sent. Every write stands on its own: a run stopped by a failure
// leaves what was accepted, and the next run goes on from there.
#include "monitoring/ravex/ravex.h"

#include "host_bridge/data_module.h"
#include "host_bridge/rotinas.h"
#include "monitoring/passos/campos_json.h"
#include "monitoring/passos/corpo_json.h"
#include "monitoring/passos/textos_monitoramento.h"
#include "monitoring/ravex/consultas_ravex.h"
#include "platform/text/texto.h"
#include "routing/export/painel_remessa.h"
#include "routing/tf_integracao_pedidos_roteirizacao.h"

namespace rot::monitoramento {

using http::json::Valor;

namespace {

// A date of the order as the service reads it.
QString dataIso(const db::Query& q, const char* nome)
{
    // The null test comes first, so a missing date gives an empty text and enviarPedido still
    // sends the field. Any other value goes through its text form into dateTimeFromDb.
    const QVariant v = valorCampo(q, QString::fromLatin1(nome));
    return v.isNull() ? QString() : iso8601(db::dateTimeFromDb(v.toString()));
}

// Aborta covers failures that are thrown. An answer without success leaves the step with true
// instead, so the type's id stays empty and a later run tries this step again.
const Passo kGrupoReferencia{
    .progresso = "Enviando Tipo de Cliente...",
    .falha = {.recurso = "enviarGrupoReferencia",
              .pendente = "Envio de Grupo de Referência Pendente",
              .texto = "Atenção! Falha no Envio do Grupo de Referência - ",
              .fim = kFimFalha,
              .depois = DepoisDaFalha::Aborta},
    .sqlId = "UPDATE VORKA_FIN.TIPO_CLIENTE SET ID_INTEGRACAO_RAVEX = :ID WHERE ID_TIPO_CLIENTE = :CHAVE",
    .sucesso = "Tipo de Cliente enviado com sucesso...",
    .identificador = "Confirmação de Envio do Grupo de Referência Concluído",
};

// The state and city lookups refuse quietly without their registry row (the
// customer is sent without them, and the error flag stops what follows).
const Passo kObterEstado{
    .progresso = "Buscando Estado...",
    .abertura = Abertura::RecusaComErro,
    .recurso = "ObterEstado",
    .falha = {.pendente = "Localiza ObterEstado Pendente",
              .texto = "Atenção! Falha no ObterEstado - ",
              .fim = kFimFalha,
              .depois = DepoisDaFalha::MarcaErro},
    .sucesso = "Estado encontrado com sucesso...",
    .identificador = "ObterEstado",
};

// A failed city lookup is recorded as "BuscarEstado", the name the
// integration console has always filed it under.
const Passo kObterCidade{
    .progresso = "Buscando Cidade...",
    .abertura = Abertura::RecusaComErro,
    .recurso = "ObterCidade",
    .falha = {.recurso = "BuscarEstado",
              .pendente = "Localiza Entrega Pendente",
              .texto = "Atenção! Falha no Localiza Entrega - ",
              .fim = kFimFalha,
              .depois = DepoisDaFalha::MarcaErro},
    .sucesso = "Cidade encontrado com sucesso...",
    .identificador = "ObterCidade",
};

// CHAVE is the customer code, so the id is stored per customer and later orders of the same
// customer skip the step. Unlike the group step, an answer without success is thrown here and
// follows this failure record.
const Passo kPontoReferencia{
    .progresso = "Enviando Ponto de Referencia...",
    .falha = {.recurso = "enviarPontoReferencia",
              .pendente = "Envio de Ponto de Referência Pendente",
              .texto = "Atenção! Falha no Envio do Ponto de Referência - ",
              .fim = kFimFalha,
              .depois = DepoisDaFalha::Aborta},
    .sqlId = "UPDATE VORKA_FIN.CLIENTE SET ID_INTEGRACAO_RAVEX = :ID WHERE CODIGO_CLIENTE = :CHAVE",
    .sucesso = "Ponto de Referência enviado com sucesso...",
    .identificador = "Envio de Ponto de Referência Concluído",
};

// Its progress line names the product: the step writes it.
const Passo kProdutos{
    .falha = {.recurso = "enviarProdutos",
              .pendente = "Envio de Produto Pendente",
              .texto = "Atenção! Falha no Envio do Produto - ",
              .fim = kFimFalha,
              .depois = DepoisDaFalha::RetornaFalso},
    .sqlId = "UPDATE VORKA_VEN.PRODUTO SET ID_INTEGRACAO_RAVEX = :ID WHERE CODIGO_PRODUTO = :CHAVE",
    .identificador = "Envio de Produto Concluído",
};

// RetornaFalso makes a failed order come back as false, which enviaPedidos tests to end the run.
// The ids already stored for the customer and the products stay, so the next run can start at this
// call.
const Passo kPedido{
    .progresso = "Enviando Pedido",
    .falha = {.recurso = "enviarPedido",
              .pendente = "Envio de Pedido Pendente",
              .texto = "Atenção! Falha no Envio do Pedido - ",
              .fim = kFimVerique,
              .depois = DepoisDaFalha::RetornaFalso},
    .sqlId = "UPDATE VORKA_VEN.PEDIDO SET ID_INTEGRACAO_RAVEX = :ID WHERE SEQUENCIAL_PEDIDO = :CHAVE",
    .identificador = "Confirmação de Envio do Pedido Concluído",
};

// Its progress line names the item: the step writes it.
const Passo kItensPedido{
    .falha = {.recurso = "enviarItensPedido",
              .pendente = "Envio de Itens do Pedido Pendente",
              .texto = "Atenção! Falha no Envio de Itens do Pedido - ",
              .fim = kFimFalha,
              .depois = DepoisDaFalha::RetornaFalso},
    .sqlId = "UPDATE VORKA_VEN.ITEM_PEDIDO SET ID_INTEGRACAO_RAVEX = :ID WHERE SEQUENCIAL_ITEM_PEDIDO = :CHAVE",
    .identificador = "Confirmação de Envio de Itens do Pedido Concluído",
};

} // namespace

// Takes each order through the steps as their data depends on one another: customer type, state,
// city, customer, products, order, items. The steps get no record as argument; they read m_campos
// and the current rows of Q_Pedido and Q_ItemPedido, so these must be in place before each call
// and the item cursor must not move during one. Whether a step is needed is decided here from the
// id columns, not inside the step. A step that returns false ends the whole run, not just its
// order.
void Ravex::enviaPedidos(double AIdAPI)
{
    db::Query pedidos(dataBase());
    pedidos.setSql(consultas_ravex::pedidosDaClausula());
    pedidos.open();
    // The routing window that hands the orders over counts them on its
    // progress bar while this window logs each call.
    PainelRemessa painel = m_roteirizacao ? PainelRemessa(m_roteirizacao, m_roteirizacao->pnlProgressBar,
                                                          m_roteirizacao->cxProgressBar, m_roteirizacao->cxLblProgressBar)
                                          : PainelRemessa();
    if (pedidos.rowCount() > 0) // a bar without a maximum would run as busy
        painel.setMaximo(pedidos.rowCount());
    int integrados = 0;
    for (pedidos.first(); !pedidos.eof(); pedidos.next()) {
        m_campos.vSequencialPedido = pedidos.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asFloat();
        const QString pedido = numero(m_campos.vSequencialPedido);
        painel.setRotulo(QStringLiteral("Integrando Pedido ") + pedido + QStringLiteral("..."));
        m_passos.exibirLog(QStringLiteral("Integrando Pedido ") + pedido + QStringLiteral("..."), Passos::corPreta());
        openQuerys(QStringLiteral("EnviaPedidoRavex"));
        // An order of another company, or whose customer has no type, has
        // nothing to send from: it ends the run before any call.
        if (Q_Pedido.isEmpty()) {
            m_passos.exibirLog(
                t("Atenção! Pedido ") + pedido
                    + t(" não encontrado na empresa ou cliente sem tipo de cliente, verifique o cadastro."),
                Passos::corVermelha());
            return;
        }
        if (textoDoCampo(Q_ValidaClienteRavex, "TIPO_CLIENTE_INTEGRACAO_RAVEX").isEmpty()
            && !enviarGrupoReferencia(AIdAPI, QStringLiteral("enviarGrupoReferencia")))
            return;
        // Opened again because enviarGrupoReferencia may just have stored an id on the customer
        // type, which rows opened earlier would still show as empty.
        openQuerys(QStringLiteral("EnviaPedidoRavex"));
        // The city is tested first because its id is what the customer's body carries; the state
        // id only serves to look the city up. With the city filled neither lookup runs, with only
        // the state filled ObterCidade runs alone, and with both empty the state comes first.
        if (textoDoCampo(Q_Pedido, "ID_CIDADE_RAVEX").isEmpty()) {
            if (textoDoCampo(Q_Pedido, "ID_UF_RAVEX").isEmpty()) {
                if (!ObterEstado(AIdAPI, QStringLiteral("obterEstado")))
                    return;
                // ObterCidade puts ID_UF_RAVEX in its address, so the state id just stored has to
                // be read back into Q_Pedido before that call.
                openQuerys(QStringLiteral("EnviaPedidoRavex"));
            }
            if (textoDoCampo(Q_Pedido, "ID_CIDADE_RAVEX").isEmpty()
                && !ObterCidade(AIdAPI, QStringLiteral("obterCidade")))
                return;
        } else {
            m_passos.exibirLog(t("Cidade e Estado já parametrizados..."), Passos::corPreta());
        }
        if (textoDoCampo(Q_ValidaClienteRavex, "CLIENTE_INTEGRACAO_RAVEX").isEmpty()) {
            // Reads back the city id ObterCidade may have stored: enviarPontoReferencia refuses a
            // customer whose ID_CIDADE_RAVEX is still empty in Q_Pedido.
            openQuerys(QStringLiteral("EnviaPedidoRavex"));
            if (!enviarPontoReferencia(AIdAPI, QStringLiteral("enviarPontoReferencia")))
                return;
        }

        Q_ItemPedido.close();
        // This binding also serves the second opening, after the order is sent, which sets no
        // parameter of its own.
        Q_ItemPedido.param(QStringLiteral("SEQUENCIAL_PEDIDO"), m_campos.vSequencialPedido);
        Q_ItemPedido.open();
        // The item rows are not read again during this loop, so a second item of a product sent a
        // moment ago still shows an empty PROD_INTEGRACAO_RAVEX. For items with products 7, 7 and
        // 9, none sent before, the list lets 7 and 9 go once each.
        QStringList produtosEnviados;
        for (Q_ItemPedido.first(); !Q_ItemPedido.eof(); Q_ItemPedido.next()) {
            m_campos.vSequencialProduto = valorCampo(Q_ItemPedido, QStringLiteral("SEQUENCIAL_PRODUTO")).toDouble();
            // Two items of one product send the product once.
            if (!textoDoCampo(Q_ItemPedido, "PROD_INTEGRACAO_RAVEX").isEmpty()
                || produtosEnviados.contains(numero(m_campos.vSequencialProduto)))
                continue;
            if (!enviarProdutos(AIdAPI, QStringLiteral("enviarProdutos")))
                return;
            produtosEnviados << numero(m_campos.vSequencialProduto);
        }

        // Brings in the customer's Ravex id when it was stored just now: enviarPedido sends
        // PONTOREFERENCIAID from this row.
        openQuerys(QStringLiteral("EnviaPedidoRavex"));
        if (textoDoCampo(Q_Pedido, "PED_INTEGRACAO_RAVEX").isEmpty()
            && !enviarPedido(AIdAPI, QStringLiteral("enviarPedido")))
            return;

        // Opened again for the ids stored since the first pass: enviarItensPedido takes the
        // order's id (PED_INTEGRACAO_RAVEX) for the address and the product's
        // (PROD_INTEGRACAO_RAVEX) for the body, both from the item row.
        Q_ItemPedido.close();
        Q_ItemPedido.open();
        // Counts the items sent now together with those that already had an id. With 5 items of
        // which 3 went in an earlier run, the loop sends 2 and still ends at 5, the number
        // compared with TOTAL_REGISTRO.
        int contados = 0;
        qlonglong total = 0;
        for (Q_ItemPedido.first(); !Q_ItemPedido.eof(); Q_ItemPedido.next()) {
            m_campos.vSequencialItemPedido =
                valorCampo(Q_ItemPedido, QStringLiteral("SEQUENCIAL_ITEM_PEDIDO")).toDouble();
            total = valorCampo(Q_ItemPedido, QStringLiteral("TOTAL_REGISTRO")).toLongLong();
            if (textoDoCampo(Q_ItemPedido, "ITEM_INTEGRACAO_RAVEX").isEmpty()
                && !enviarItensPedido(AIdAPI, QStringLiteral("enviarItensPedido")))
                return;
            ++contados;
        }
        if (contados == total) {
            Q_PedidoIntegracao.close();
            Q_PedidoIntegracao.param(QStringLiteral("SEQUENCIAL_PEDIDO"), m_campos.vSequencialPedido);
            Q_PedidoIntegracao.open();
            // An existing row is updated in place and one already at 'E' is left alone, so
            // exporting a finished order again writes nothing here. Only an order without a row
            // gets an insert, with a key from the sequence.
            if (!Q_PedidoIntegracao.isEmpty()) {
                if (textoDoCampo(Q_PedidoIntegracao, "SITUACAO_INTEGRACAO") != QLatin1String("E"))
                    dataBase().execSql(
                        QStringLiteral("UPDATE VORKA_VEN.PEDIDO_INTEGRACAO SET SITUACAO_INTEGRACAO = 'E' "
                                       "WHERE ID_PEDIDO_INTEGRACAO = :ID"),
                        {{QStringLiteral("ID"),
                          valorCampo(Q_PedidoIntegracao, QStringLiteral("ID_PEDIDO_INTEGRACAO"))}});
            } else {
                dataBase().execSql(
                    QStringLiteral(
                        "INSERT INTO VORKA_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO, "
                        "SITUACAO_PEDIDO, SITUACAO_INTEGRACAO, NOME_ARQUIVO) VALUES (:ID, :PEDIDO, 'F', 'E', 'API')"),
                    {{QStringLiteral("ID"), sequencia(QStringLiteral("vorka_ven.sq_pedido_integracao"))},
                     {QStringLiteral("PEDIDO"), m_campos.vSequencialPedido}});
            }
            m_passos.exibirLog(QStringLiteral("Pedido ") + pedido + QStringLiteral(" integrado com sucesso..."),
                               Passos::corVerde());
        }
        m_passos.exibirLog(QStringLiteral("...................................."), Passos::corPreta());
        painel.setPosicao(++integrados);
    }
}

// --- the steps ------------------------------------------------------------------

bool Ravex::enviarGrupoReferencia(double AIdAPI, const QString& ARecurso)
{
    // Sends the description of the customer type as the group's name and stores the "data" member
    // of the answer as its Ravex id. vSequencialTipoCliente picks both the row read and the row
    // updated, so it must not change during the step.
    return m_passos.executa(kGrupoReferencia, AIdAPI, ARecurso, [&] {
        PassoRest p("POST", m_passos.recursoAtual());
        const QVariant descricao =
            BuscaValorCampo(QStringLiteral("VORKA_FIN.TIPO_CLIENTE"), QStringLiteral("DESCRICAO"),
                            QStringLiteral("ID_TIPO_CLIENTE"), m_campos.vSequencialTipoCliente);
        p.corpo = CorpoJson().valor("nome", Valor::texto(descricao.toString())).pronto();
        const RespostaRest r = m_passos.executaPasso(p);
        // A group Ravex does not take leaves the customer without one; the export goes on.
        if (!Passos::sucesso(r))
            return true;
        const QString id = getCamposJsonString(r.texto, QStringLiteral("data"));
        // id and linha are the values for :ID and :CHAVE in kGrupoReferencia.sqlId: the Ravex id
        // and the host row it belongs to. chaveLog is the key for the log, here the Ravex id as
        // well.
        return m_passos.confirma(kGrupoReferencia, AIdAPI, ARecurso, r,
                                 {.chaveLog = id, .id = id, .linha = m_campos.vSequencialTipoCliente});
    });
}

// The state or city id goes to the order's delivery place when the order's
// state comes from it, else to the customer.
void Ravex::gravaLocalidadeRavex(const char* coluna, const QString& id)
{
    // The delivery place is chosen only when IDENTIFICAUF says "localEntrega" and its key is not
    // null. A row marked "localEntrega" with a null key falls to the customer, since an update by
    // a null key would match no row.
    const QVariant local = valorCampo(Q_Pedido, QStringLiteral("SEQUENCIAL_LOCAL_ENTREGA"));
    // A column name cannot be a bound parameter, so it is put into the statement as text; the
    // callers here pass the literals ID_UF_RAVEX and ID_CIDADE_RAVEX. The id and the row key stay
    // bound.
    const QString col = QString::fromLatin1(coluna);
    if (textoDoCampo(Q_Pedido, "IDENTIFICAUF") == QLatin1String("localEntrega") && !local.isNull())
        m_passos.gravaId(
            QStringLiteral("UPDATE VORKA_FIN.LOCAL_ENTREGA SET %1 = :ID WHERE SEQUENCIAL_LOCAL_ENTREGA = :CHAVE")
                .arg(col),
            id, local);
    else
        m_passos.gravaId(QStringLiteral("UPDATE VORKA_FIN.CLIENTE SET %1 = :ID WHERE CODIGO_CLIENTE = :CHAVE").arg(col),
                         id, valorCampo(Q_Pedido, QStringLiteral("CODIGO_CLIENTE")));
}

bool Ravex::ObterEstado(double AIdAPI, const QString& ARecurso)
{
    // Finds the state's id by the UF of the order's row. It is stored through gravaLocalidadeRavex
    // and not through a sqlId, because the table to update depends on where the order's state
    // comes from. Q_Pedido is not refreshed here, so the caller opens it again before using the
    // id.
    return m_passos.executa(kObterEstado, AIdAPI, ARecurso, [&] {
        PassoRest p("GET", m_passos.recursoAtual());
        p.marcadores = {{QStringLiteral(":sigla"), textoDoCampo(Q_Pedido, "UF")},
                        {QStringLiteral(":pais"), QStringLiteral("Brasil")}};
        const RespostaRest r = m_passos.executaPasso(p);
        // Not finding the state is no failure of the step: nothing is stored and true lets
        // enviaPedidos go on, while a thrown error takes the failure record of kObterEstado.
        if (!Passos::sucesso(r)) {
            m_passos.exibirLog(t("Estado não encontrada"), Passos::corDestaque());
            return true;
        }
        gravaLocalidadeRavex("ID_UF_RAVEX", getCamposJsonString(r.texto, QStringLiteral("id")));
        return m_passos.confirma(kObterEstado, AIdAPI, ARecurso, r, {.chaveLog = numero(m_campos.vSequencialPedido)});
    });
}

bool Ravex::ObterCidade(double AIdAPI, const QString& ARecurso)
{
    return m_passos.executa(kObterCidade, AIdAPI, ARecurso, [&] {
        PassoRest p("GET", m_passos.recursoAtual());
        // The state id narrows the search, as cities in different states can share a name. It
        // comes from the order's row, so it must have been stored and read back before this call.
        p.marcadores = {{QStringLiteral(":estadoId"), textoDoCampo(Q_Pedido, "ID_UF_RAVEX")},
                        {QStringLiteral(":nome"), textoDoCampo(Q_Pedido, "CIDADE")}};
        const RespostaRest r = m_passos.executaPasso(p);
        // A city not found also returns true with its id left empty. If the customer still has to
        // be sent, enviarPontoReferencia then stops with a line that tells the user what to check.
        if (!Passos::sucesso(r)) {
            m_passos.exibirLog(t("Cidade não encontrada"), Passos::corDestaque());
            return true;
        }
        gravaLocalidadeRavex("ID_CIDADE_RAVEX", getCamposJsonString(r.texto, QStringLiteral("id")));
        return m_passos.confirma(kObterCidade, AIdAPI, ARecurso, r, {.chaveLog = numero(m_campos.vSequencialPedido)});
    });
}

bool Ravex::enviarPontoReferencia(double AIdAPI, const QString& ARecurso)
{
    // Split into abre and passo, where the other steps use executa, because the city check has to
    // stand between the two: it comes before any call, has its own line and stays outside the
    // step's failure handling.
    m_passos.abre(kPontoReferencia, AIdAPI, ARecurso);
    if (textoDoCampo(Q_Pedido, "ID_CIDADE_RAVEX").isEmpty()) {
        m_passos.exibirLog(t("cidadeId não encontrada, verifique se a cidade informada do cliente possui cadastro na "
                             "plataforma Ravex e envie novamente."),
                           Passos::corVermelha());
        Abort();
    }
    return m_passos.passo(kPontoReferencia.falhaDoPasso(), [&] {
        PassoRest p("POST", m_passos.recursoAtual());
        p.corpo = corpoPontoReferencia(true);
        const RespostaRest r = m_passos.executaPasso(p);
        if (!Passos::sucesso(r))
            throw RespostaNaoAceita();
        const QString id = getCamposJsonString(r.texto, QStringLiteral("data"));
        return m_passos.confirma(kPontoReferencia, AIdAPI, ARecurso, r,
                                 {.chaveLog = id, .id = id, .linha = m_campos.vCodigoCliente});
    });
}

// Builds the customer's body from the current row of Q_Pedido and sends nothing itself. Each texto
// call pairs a member the service expects with a column, so a column renamed in the query has to
// change here too. With comCidade false the cidadeId member is left out altogether, not sent
// empty.
Valor Ravex::corpoPontoReferencia(bool comCidade) const
{
    CorpoJson corpo(Q_Pedido);
    corpo
        .texto("codigo", "CODIGO_CLIENTE")
        // Every reference point goes as a person ("F").
        .valor("tipoPessoa", Valor::texto(QStringLiteral("F")))
        .texto("cnPjCpf", "CGC")
        .texto("numeroIdentificacao", "INSCRICAO_ESTADUAL")
        .texto("nome", "RAZAO_SOCIAL")
        .texto("telefone", "TELEFONE")
        .texto("email", "E_MAIL")
        .texto("contato", "CONTATO")
        .texto("endereco", "ENDERECO")
        // The complement goes empty.
        .valor("complemento", Valor::texto(QString()))
        .texto("bairro", "BAIRRO")
        .texto("cep", "CEP")
        .texto("latitude", "LATITUDE")
        .texto("longitude", "LONGITUDE")
        .texto("grupoReferenciaId", "GRUPOREFERENCIAID");
    if (comCidade)
        corpo.texto("cidadeId", "ID_CIDADE_RAVEX");
    return corpo.pronto();
}

bool Ravex::enviarProdutos(double AIdAPI, const QString& ARecurso)
{
    const QString produto = numero(m_campos.vSequencialProduto);
    m_passos.exibirLog(QStringLiteral("Enviando Produto: ") + produto, Passos::corPreta());
    return m_passos.executa(kProdutos, AIdAPI, ARecurso, [&] {
        PassoRest p("POST", m_passos.recursoAtual());
        p.corpo = CorpoJson(Q_ItemPedido)
                      .texto("codigo", "CODIGO_PRODUTO")
                      .texto("descricao", "DESCRICAO")
                      .texto("unidade", "UNIDADE_MEDIDA_INDEA")
                      .texto("pesoLiquido", "PESO_LIQUIDO")
                      .texto("pesoBruto", "PESO_BRUTO")
                      .pronto();
        const RespostaRest r = m_passos.executaPasso(p);
        if (!Passos::sucesso(r))
            throw RespostaNaoAceita();
        // The log key is the host's product key, not the Ravex id as in enviarPedido. The success
        // line is built here because it names the product, so kProdutos has no fixed one.
        return m_passos.confirma(
            kProdutos, AIdAPI, ARecurso, r,
            {.chaveLog = produto,
             .id = getCamposJsonString(r.texto, QStringLiteral("data")),
             .linha = m_campos.vSequencialProduto,
             .sucesso = QStringLiteral("Produto: ") + produto + QStringLiteral(" enviado com sucesso!")});
    });
}

bool Ravex::enviarPedido(double AIdAPI, const QString& ARecurso)
{
    return m_passos.executa(kPedido, AIdAPI, ARecurso, [&] {
        // The order's weight: every product of it together (the service has no
        // net weight of its own, so both weights carry it).
        Q_Peso.close();
        Q_Peso.param(QStringLiteral("SEQUENCIAL_PEDIDO"), m_campos.vSequencialPedido);
        Q_Peso.open();
        double peso = 0;
        for (Q_Peso.first(); !Q_Peso.eof(); Q_Peso.next()) {
            double linha = 0;
            lerNumero(textoDoCampo(Q_Peso, "PESO_BRUTO"), &linha);
            peso += linha;
        }
        const QString pesoTexto = QString::number(peso, 'f', 2);

        PassoRest p("POST", m_passos.recursoAtual());
        // "numero" carries the host's own order key, while the unit and the customer go by their
        // Ravex ids. That is why the customer has to be accepted, and its row read again, before
        // this step.
        p.corpo = CorpoJson(Q_Pedido)
                      .valor("numero", Valor::texto(numero(m_campos.vSequencialPedido)))
                      .valor("estimativaEntrega", Valor::texto(dataIso(Q_Pedido, "DATA_ENTREGA")))
                      .valor("dataPedido", Valor::texto(dataIso(Q_Pedido, "DATA_EMISSAO")))
                      .valor("pesoBruto", Valor::texto(pesoTexto))
                      .valor("pesoLiquido", Valor::texto(pesoTexto))
                      .ponto("valorPedido", "VALOR")
                      .texto("observacoes", "OBSERVACAO")
                      .valor("unidadeId", Valor::texto(textoDoCampo(m_passos.parametros(), "ID_EMPRESA_RAVEX")))
                      .texto("pontoReferenciaId", "PONTOREFERENCIAID")
                      .pronto();
        const RespostaRest r = m_passos.executaPasso(p);
        if (!Passos::sucesso(r))
            throw RespostaNaoAceita();
        // The items need this id next: it is stored on the order, and enviaPedidos reads it back
        // with the item rows before sending them.
        const QString id = getCamposJsonString(r.texto, QStringLiteral("data"));
        return m_passos.confirma(kPedido, AIdAPI, ARecurso, r,
                                 {.chaveLog = id, .id = id, .linha = m_campos.vSequencialPedido});
    });
}

bool Ravex::enviarItensPedido(double AIdAPI, const QString& ARecurso)
{
    const QString item = numero(m_campos.vSequencialItemPedido);
    m_passos.exibirLog(QStringLiteral("Enviando Item: ") + item, Passos::corPreta());
    return m_passos.executa(kItensPedido, AIdAPI, ARecurso, [&] {
        PassoRest p("POST", m_passos.recursoAtual());
        p.marcadores = {{QStringLiteral(":id_pedido"), textoDoCampo(Q_ItemPedido, "PED_INTEGRACAO_RAVEX")}};
        p.corpo = CorpoJson(Q_ItemPedido)
                      .texto("quantidade", "QUANTIDADE")
                      .ponto("valorUnitario", "VALOR_UNITARIO")
                      .texto("produtoId", "PROD_INTEGRACAO_RAVEX")
                      .pronto();
        // Returning false without a throw raises no failure for kItensPedido to record, unlike a
        // refused product or order. Items accepted before this one keep their ids, and the next
        // run takes up those still without one.
        const RespostaRest r = m_passos.executaPasso(p);
        // An item Ravex does not take stops the run quietly; the order stays unsent.
        if (!Passos::sucesso(r))
            return false;
        return m_passos.confirma(
            kItensPedido, AIdAPI, ARecurso, r,
            {.chaveLog = item,
             .id = getCamposJsonString(r.texto, QStringLiteral("data")),
             .linha = m_campos.vSequencialItemPedido,
             .sucesso = QStringLiteral("Itens do Pedido: ") + item + QStringLiteral(" enviado com sucesso...")});
    });
}

} // namespace rot::monitoramento
