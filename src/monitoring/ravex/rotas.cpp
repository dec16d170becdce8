// The Ravex route return: the routes planned since the last import, each
// turned into a return record and a loading list, then the route's orders
// bound to it one by one.
//
// Units of work: a route's return record and loading list are kept together
// before its orders are read; each bound order is kept with its link and its
// log row; a refused or cancelled order keeps only its log row. When the host
// has a transaction open each unit is a savepoint inside it, which the host's
// transaction keeps or drops as a whole; the import never ends it.
#include "monitoring/ravex/ravex.h"

#include "host_bridge/data_module.h"
#include "host_bridge/rotinas.h"
#include "monitoring/passos/campos_json.h"
#include "monitoring/passos/log_integracao.h"
#include "monitoring/passos/textos_monitoramento.h"
#include "platform/db/transacao.h"
#include "platform/text/texto.h"
#include "routing/tf_integracao_pedidos_roteirizacao.h"

namespace rot::monitoramento {

namespace {

// Lets a number arrive either as 123 or as "123": both come out as the same text for `lerNumero`.
// Null, booleans, objects and lists give an empty string.
QString numeroJson(const http::json::Valor& v) { return v.ehTexto() || v.ehNumero() ? v.comoTexto() : QString(); }

// A row exists for the statement with the order and the company bound.
bool existe(const QString& sql, double pedido, double empresa)
{
    // Both parameters are bound whatever the statement, so the SQL passed in has to name :PEDIDO
    // and :EMPRESA. The query is local, and its result goes away with the return.
    db::Query q(dataBase());
    q.setSql(sql);
    q.param(QStringLiteral("PEDIDO"), pedido);
    q.param(QStringLiteral("EMPRESA"), empresa);
    q.open();
    return !q.isEmpty();
}

// The route list: what its failure records (its own handler writes them).
const Passo kObterRotas{
    .progresso = "Localizando Rotas",
    .recurso = "obterRotas",
    .falha = {.pendente = "Atualização de Rotas Pendente", .texto = "Atenção! Falha na Atualização de Rotas"},
};

// A route's items; a failure is the route list's, and its row too.
const Passo kObterItensRota{
    .progresso = "Localizando Ítens Rotas...",
    .recurso = "obterItensRotas",
    .falha = {.recurso = "obterRotas",
              .pendente = "Atualização de Ítens Rotas Pendente",
              .texto = "Atenção! Falha na Atualização de Ítens Rotas - ",
              .fim = kFimFalha,
              .depois = DepoisDaFalha::Aborta},
};

} // namespace

// Fetches the route list, then takes the routes in the service's order: skip a repeat, find the
// vehicle, keep the return record and loading list, and let `obterItensRota` bind the orders. It
// returns true even when it stops early at a route with refused orders; a failure leaves through
// `Abort()`, not through false. The resource's pointer moves only after the whole list has been
// walked, so a stop or failure leaves the same period to be asked again.
bool Ravex::obterRotas(double AIdAPI, const QString& ARecurso)
{
    m_passos.abre(kObterRotas, AIdAPI, ARecurso);
    // Taken now because `obterItensRota` opens another step on the same `m_passos` before
    // `movePonteiro` needs this id.
    const QVariant idRecursoRotas = m_passos.registro().fieldByName(QStringLiteral("ID_INTEGRACAO_RECURSO")).value();

    // The period: from the resource's pointer to the day after the database's date.
    const auto dataDoRegistro = [this](const char* coluna) {
        // The text must match the format in full: a value without its time part does not parse and
        // gets the fallback below.
        const QDateTime lida =
            QDateTime::fromString(m_passos.registro().fieldByName(QString::fromLatin1(coluna)).asString(),
                                  QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        // No pointer yet: the service is asked for everything it has.
        return lida.isValid() ? lida : QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    };
    PassoRest p("GET", m_passos.recursoAtual());
    // Each date is encoded on its own, so that the & and = between the two parameters remain
    // separators.
    p.sufixo = QStringLiteral("pDataInicial=") + http::codificarValor(iso8601(dataDoRegistro("DATAINICIAL")))
        + QStringLiteral("&pDataFinal=") + http::codificarValor(iso8601(dataDoRegistro("DATAFINAL")));
    // Declared outside the `try` so that the handler can still report the route list's own call
    // after an item call has replaced `ultimaResposta()`.
    int statusRotas = 0;
    QString corpoRotas;
    try {
        const RespostaRest r = m_passos.executaPasso(p);
        statusRotas = r.status;
        corpoRotas = m_passos.ultimaResposta().corpo;
        // Read before the status is checked, because the log row of a refused answer carries it
        // too.
        const QString chave = getCamposJsonString(r.texto, QStringLiteral("id"));
        if (!Passos::sucesso(r)) {
            m_passos.RegistrarLogIntegracao(ARecurso, 0, AIdAPI, statusDeFalha(r.status), chave, corpoRotas, r.texto,
                                            QStringLiteral("Rotas Pendente"));
            // The log row is already written; the handler adds the service's answer to the window
            // and fills the failure fields.
            throw RespostaNaoAceita();
        }
        m_campos.vStatusCode = r.status;
        const http::json::Valor resposta = http::json::Valor::ler(r.texto.toUtf8());
        const http::json::Valor* dados = resposta.membro(QStringLiteral("data"));
        // An accepted status is not enough: without a list in "data" the import fails here, before
        // the pointer can move. An empty list is valid and is handled below.
        if (!dados || !dados->ehLista())
            throw Erro(t("A resposta não trouxe a lista de rotas."));

        QString identificador;
        // With no routes the pointer stays where it is, since `movePonteiro` is called only in the
        // other branch; the next import starts from the same moment.
        if (dados->itens().empty()) {
            m_passos.exibirLog(t("Nenhuma Roteirização Disponível..."), Passos::corDestaque());
            identificador = t("Roteirização id: ") + m_campos.vIdRota + t(" concluída...");
        } else {
            m_passos.exibirLog(QStringLiteral("Rotas Localizadas"), Passos::corPreta());
            for (const http::json::Valor& rota : dados->itens()) {
                m_passos.exibirLog(t("Iniciando Roteirização"), Passos::corPreta());
                // `getCamposJsonString` works on text, so the route is written back to JSON; the
                // same text goes into the log row of a repeated route.
                const QString textoRota = QString::fromUtf8(rota.escrever());
                const QString idRota = getCamposJsonString(textoRota, QStringLiteral("id"));

                // A route already on a loading list of the company was imported
                // before (the service answers a period asked again in full).
                db::Query importada(dataBase());
                importada.setSql(QStringLiteral("SELECT SEQUENCIAL_ROMANEIO FROM VORKA_VEN.ROMANEIO "
                                                "WHERE CODIGO_EMPRESA = :EMPRESA AND ID_INTEGRACAO_RAVEX = :ROTA "
                                                "ORDER BY SEQUENCIAL_ROMANEIO"));
                importada.param(QStringLiteral("EMPRESA"), m_campos.vCodigoEmpresa);
                importada.param(QStringLiteral("ROTA"), idRota);
                importada.open();
                // A route without an id cannot be recognised as a repeat and goes on as a new one.
                // If several loading lists carry the id, the ordering makes the notice name the
                // lowest number.
                if (!idRota.isEmpty() && !importada.isEmpty()) {
                    const QString aviso = t("Roteirização id: ") + idRota + t(" já importada no Romaneio ")
                        + importada.fieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).asString()
                        + t(", não será importada novamente.");
                    m_passos.exibirLog(aviso, Passos::corDestaque());
                    m_passos.RegistrarLogIntegracao(ARecurso, 0, AIdAPI, m_campos.vStatusCode, idRota, corpoRotas,
                                                    textoRota, aviso);
                    // A repeat is no failure: it has its log row, and the walk can still reach
                    // `movePonteiro`. A list made up of repeats alone therefore moves the pointer
                    // too.
                    continue;
                }

                // The default freight type comes from the routing window's parameters row. With
                // that query closed, or the field null or empty, the loading list gets "0".
                const QVariant frete = janelaRoteirizacao().Q_Parametros.active()
                    ? janelaRoteirizacao().Q_Parametros.fieldByName(QStringLiteral("FRETE_PADRAO")).value()
                    : QVariant();
                const QString modalidadeFrete =
                    frete.isNull() || frete.toString().isEmpty() ? QStringLiteral("0") : textoCampo(frete);
                // Drawn before the vehicle search because the search writes this number on its
                // inconsistency record when the plate is unknown. In that case no loading list is
                // inserted under it.
                m_campos.vSequencialRomaneio = sequencia(QStringLiteral("VORKA_VEN.SQ_ROMANEIO"));
                const http::json::Valor* veiculo = rota.membro(QStringLiteral("veiculo"));
                // A route without "veiculo" is not refused here; it goes to the vehicle search
                // with an empty plate.
                const QString placa = veiculo
                    ? getCamposJsonString(QString::fromUtf8(veiculo->escrever()), QStringLiteral("Placa"))
                    : QString();
                const QString metros = getCamposJsonString(textoRota, QStringLiteral("distanciaAjustadaemMetros"));
                double distancia = 0;
                // A missing distance counts as 0, while a text that is not a number stops the
                // import before anything of this route is written.
                if (!metros.isEmpty() && !lerNumero(metros, &distancia))
                    throw Erro(t("Distância da rota ") + idRota + t(" não é um número: ") + metros);
                // The service gives metres and the loading list keeps kilometres: 12500 becomes
                // 12.5. The value goes into both KM_FINAL and KM_TOTAL_VIAGEM_ROTEIRIZACAO, with
                // KM_INICIAL at 0.
                const double km = distancia / 1000;
                // Runs before the route's transaction opens. An unknown plate aborts in there, so
                // neither the return record nor the loading list is inserted for this route.
                const double codigoVeiculo =
                    LocalizarVeiculoPorPlaca(placa, m_campos.vCodigoEmpresa, m_campos.vSequencialRomaneio);
                // `obterItensRota` takes the route's id from this shared field, not from a
                // parameter, so it must be set before that call.
                m_campos.vIdRota = idRota;

                // The return record and the loading list stand or fall together: an exception
                // before the commit drops both, so no loading list is left pointing at a missing
                // return record.
                db::Transacao unidade(dataBase());
                const double idRetorno = sequencia(QStringLiteral("VORKA_VEN.SQ_RETORNO_ROTEIRIZADOR"));
                // The server's clock is read once, so the return record's DATA_IMPORTACAO and the
                // loading list's DATA and DATA_SAIDA hold the same moment.
                const QDateTime servidor = DataHoraServidor();
                dataBase().execSql(
                    QStringLiteral(
                        "INSERT INTO VORKA_VEN.RETORNO_ROTEIRIZADOR (ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, "
                        "DATA_IMPORTACAO, NOME_ARQUIVO, SITUACAO) VALUES (:ID, :EMPRESA, :DATA, :NOME, 'F')"),
                    {{QStringLiteral("ID"), idRetorno},
                     {QStringLiteral("EMPRESA"), m_campos.vCodigoEmpresa},
                     {QStringLiteral("DATA"), servidor},
                     {QStringLiteral("NOME"), t("Retorno Integração RAVEX")}});
                dataBase().execSql(
                    QStringLiteral(
                        "INSERT INTO VORKA_VEN.ROMANEIO (ID_INTEGRACAO_RAVEX, ID_RETORNO_ROTEIRIZADOR, "
                        "SEQUENCIAL_ROMANEIO, "
                        "CODIGO_EMPRESA, EXPORTACAO, TIPO_TRANSPORTE, EXPEDIDO, LIBERADO, VALOR_FRETE, "
                        "LOCAL_EXPEDICAO, "
                        "POSSUI_ROMANEIO_TRANSBORDO, CODIGO_MODALIDADE_FRETE, FRETE, DATA, DATA_SAIDA, KM_FINAL, "
                        "KM_INICIAL, "
                        "VALE, SOBRA, EM_EXPEDICAO, IMPRESSO_FATURAMENTO, IMPRESSO_ESTOQUE, NAO_POSSUI_BO, "
                        "NAO_POSSUI_CHEQUE, "
                        "PAGAR_DESCARGA, PAGAR_ENTREGA, DESPESA_ADICIONAL_FRETE, EXPEDICAO_PALM, USUARIO_VISTO, "
                        "CODIGO_VEICULO, VALOR_PEDAGIO, KM_TOTAL_VIAGEM_ROTEIRIZACAO) "
                        "VALUES (:ROTA, :RETORNO, :ROMANEIO, :EMPRESA, 0, 'PR', 0, 1, 0, 'L', 0, :MODALIDADE, 'E', "
                        ":DATA, "
                        ":DATA, :KM, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, :USUARIO, :VEICULO, 0, :KM)"),
                    {{QStringLiteral("ROTA"), m_campos.vIdRota},
                     {QStringLiteral("RETORNO"), idRetorno},
                     {QStringLiteral("ROMANEIO"), m_campos.vSequencialRomaneio},
                     {QStringLiteral("EMPRESA"), m_campos.vCodigoEmpresa},
                     {QStringLiteral("MODALIDADE"), modalidadeFrete},
                     {QStringLiteral("DATA"), servidor},
                     {QStringLiteral("KM"), km},
                     {QStringLiteral("USUARIO"), UsuarioBanco()},
                     {QStringLiteral("VEICULO"), codigoVeiculo}});
                // Closed before the item call, so a failure there does not take these two rows
                // back. The orders need both: the return id goes on their return rows and the
                // loading list number on PEDIDO.
                unidade.commit();

                // False means at least one order was refused, though the other orders of this
                // route were still handled. Leaving here skips both `movePonteiro` and the closing
                // log row, so the period is asked again; the routes already kept are then
                // recognised by their id.
                if (!obterItensRota(AIdAPI, QStringLiteral("obterItensRota"), placa, idRetorno))
                    return true; // the routes after this one wait for the next import
                identificador = t("Roteirização id: ") + m_campos.vIdRota + t(" concluída...");
                m_passos.exibirLog(identificador, Passos::corVerde());
            }
            // Every route went through: the next import asks from now on.
            m_passos.movePonteiro(idRecursoRotas);
        }
        // Uses the saved `corpoRotas`, as the last answer may by now be that of an item call.
        // `identificador` names the last route imported, and is empty when every route in the list
        // was a repeat.
        m_passos.RegistrarLogIntegracao(ARecurso, 0, AIdAPI, m_campos.vStatusCode, chave, corpoRotas, r.texto,
                                        identificador);
        return true;
    } catch (const std::exception& e) {
        // What went wrong shows before the failure's line, unless a step
        // below has already said it.
        if (!dynamic_cast<const EAbort*>(&e))
            m_passos.exibirLog(dynamic_cast<const RespostaNaoAceita*>(&e) ? m_passos.ultimaResposta().texto
                                                                          : mensagemDe(e),
                               Passos::corPreta());
        // The route list's call: its status, or what a failed call left.
        m_campos.vStatusCode = statusRotas != 0 ? statusRotas : m_passos.ultimaResposta().status;
        // These fields are filled again even if the item step's handler has run, so the failure is
        // reported under the route list's resource, whichever call broke.
        m_campos.vRecurso = t(kObterRotas.recurso);
        // `corpoRotas` is still empty if the route call itself threw; the body then comes from the
        // last answer. Either one passes through `semSegredos` before it is stored.
        m_campos.vJsonEnvio = m_passos.semSegredos(corpoRotas.isEmpty() ? m_passos.ultimaResposta().corpo : corpoRotas);
        m_campos.vIdentificador = t(kObterRotas.falha.pendente);
        m_passos.exibirLog(t(kObterRotas.falha.texto), Passos::corVermelha());
        // Ends the function without a return value; the caller gets the silent abort, the message
        // being on screen already.
        Abort();
    }
}

// Binds the route's orders to the loading list `obterRotas` has just kept, and relies on
// `vIdRota`, `vSequencialRomaneio` and `vCodigoEmpresa` being set by it. There are three outcomes:
// true when no order was refused (cancelled ones do not count), false when some were refused but
// the walk went to its end, and the failure path for a bad answer or a database error.
bool Ravex::obterItensRota(double AIdAPI, const QString& ARecurso, const QString& APlaca, double idRetornoRoterizador)
{
    m_passos.abre(kObterItensRota, AIdAPI, ARecurso);
    bool resultado = true;
    PassoRest p("GET", m_passos.recursoAtual());
    p.marcadores = {{QStringLiteral(":id_rota"), m_campos.vIdRota}};
    try {
        const RespostaRest r = m_passos.executaPasso(p);
        // No log row is written here, unlike in `obterRotas`; the handler passes the case to
        // `trataFalhaPasso` with this step's failure texts.
        if (!Passos::sucesso(r))
            throw RespostaNaoAceita();
        m_campos.vStatusCode = r.status;
        const QString chave = getCamposJsonString(r.texto, QStringLiteral("id"));
        const http::json::Valor resposta = http::json::Valor::ler(r.texto.toUtf8());
        const http::json::Valor* dados = resposta.membro(QStringLiteral("data"));
        if (!dados || !dados->ehLista())
            throw Erro(t("A resposta não trouxe os ítens da rota."));
        // Each item is read, checked and kept before the next is looked at. A malformed third item
        // thus stops the walk with the first two orders already bound.
        for (const http::json::Valor& item : dados->itens()) {
            const http::json::Valor* pedidoJson = item.membro(QStringLiteral("pedido"));
            const http::json::Valor* numeroJsonPedido =
                pedidoJson ? pedidoJson->membro(QStringLiteral("numero")) : nullptr;
            const http::json::Valor* ordemJson =
                pedidoJson ? pedidoJson->membro(QStringLiteral("ordemCarregamento")) : nullptr;
            double pedido = 0;
            double ordem = 0;
            // An item without a readable order number ends the whole walk instead of being
            // skipped, since there is no order to write the refusal against.
            if (!numeroJsonPedido || !lerNumero(numeroJson(*numeroJsonPedido), &pedido))
                throw Erro(t("Ítem da rota sem número de pedido."));
            // A missing key and a null are different cases: without "ordemCarregamento" the walk
            // fails, while an explicit null leaves `ordem` at 0.
            if (!ordemJson)
                throw Erro(t("Ítem da rota sem ordem de carregamento."));
            // No loading order given: the order loads without one.
            if (!ordemJson->ehNulo() && !lerNumero(numeroJson(*ordemJson), &ordem))
                throw Erro(t("Ordem de carregamento inválida no ítem da rota."));

            // Both checks return true to refuse. The company check comes first and short-circuits,
            // so an order of another company shows one message and is not tested for a link. An
            // order listed twice is bound the first time and refused the second, because the link
            // just written is then found.
            if (ValidarPedidoEmpresa(APlaca, m_campos.vCodigoEmpresa, pedido)
                || ValidarPedidoVinculado(APlaca, m_campos.vCodigoEmpresa, pedido)) {
                // The refusal is remembered for the return value but the walk goes on. The item
                // call itself was accepted, so its status passes through `statusDeFalha` before it
                // is logged for this order.
                resultado = false;
                m_passos.RegistrarLogIntegracao(ARecurso, 0, AIdAPI, statusDeFalha(m_campos.vStatusCode), chave,
                                                m_passos.ultimaResposta().corpo, r.texto,
                                                t("Atualização de Ítens Rotas Pendente"));
                continue;
            }
            // A cancelled order is left out without touching `resultado`, so it does not hold back
            // the routes that follow. One that is cancelled and also linked has already been
            // refused above.
            if (ValidarPedidoCancelado(APlaca, m_campos.vCodigoEmpresa, pedido, m_campos.vSequencialRomaneio)) {
                m_passos.RegistrarLogIntegracao(ARecurso, 0, AIdAPI, m_campos.vStatusCode, chave,
                                                m_passos.ultimaResposta().corpo, r.texto,
                                                QStringLiteral("O Pedido ") + numero(pedido)
                                                    + t(" está cancelado e não será vinculado ao Romaneio ")
                                                    + numero(m_campos.vSequencialRomaneio));
                continue;
            }
            // One unit per order: the return row, the link on PEDIDO and the log row are kept
            // together, so a link cannot remain without its record.
            db::Transacao unidade(dataBase());
            dataBase().execSql(
                QStringLiteral("INSERT INTO VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO (ID_RETORNO_ROTEIRIZADOR_PEDIDO, "
                               "ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, PLACA, ORDEM_CARREGAMENTO, SEQUENCIAL_PEDIDO) "
                               "VALUES (:ID, :RETORNO, :EMPRESA, :PLACA, :ORDEM, :PEDIDO)"),
                {{QStringLiteral("ID"), sequencia(QStringLiteral("VORKA_VEN.SQ_RETORNO_ROTEIRIZADOR_PEDIDO"))},
                 {QStringLiteral("RETORNO"), idRetornoRoterizador},
                 {QStringLiteral("EMPRESA"), m_campos.vCodigoEmpresa},
                 {QStringLiteral("PLACA"), APlaca},
                 {QStringLiteral("ORDEM"), ordem},
                 {QStringLiteral("PEDIDO"), pedido}});
            // The order's number alone selects the row; that it belongs to the current company was
            // settled by `ValidarPedidoEmpresa`. This link is also what `ValidarPedidoVinculado`
            // looks for later.
            dataBase().execSql(QStringLiteral("UPDATE VORKA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = :ROMANEIO, "
                                              "USUARIO_INCLUSAO_ROMANEIO = :USUARIO, DATA_INCLUSAO_ROMANEIO = :DATA "
                                              "WHERE SEQUENCIAL_PEDIDO = :PEDIDO"),
                               {{QStringLiteral("ROMANEIO"), m_campos.vSequencialRomaneio},
                                {QStringLiteral("USUARIO"), UsuarioBanco()},
                                {QStringLiteral("DATA"), DataHoraServidor()},
                                {QStringLiteral("PEDIDO"), pedido}});
            m_passos.RegistrarLogIntegracao(ARecurso, 0, AIdAPI, m_campos.vStatusCode, chave,
                                            m_passos.ultimaResposta().corpo, r.texto,
                                            t("Atualização de Ítens Rotas Concluído"));
            // Committed inside the loop, so an error in a later item undoes that item alone.
            unidade.commit();
        }
        return resultado;
    } catch (const std::exception& e) {
        // The order being written is undone; what was kept before stays.
        return m_passos.trataFalhaPasso(kObterItensRota.falha, e);
    }
}

// Returns the code of an active vehicle, or does not return: an unknown plate is recorded and the
// import aborted, so the caller has no "not found" value to test.
double Ravex::LocalizarVeiculoPorPlaca(const QString& placa, double empresa, double romaneio)
{
    // Plates compare without dashes and blanks, in any company's fleet.
    db::Query q(dataBase());
    // Both sides go through the same steps: "abc-1234" becomes "abc 1234", then "abc1234", then
    // "ABC1234", and so equals a stored "ABC 1234". If several active vehicles match, the ordering
    // makes the lowest code win.
    q.setSql(QStringLiteral("SELECT E.CODIGO_EQUIPAMENTO FROM VORKA_FRO.EQUIPAMENTO E "
                            "LEFT JOIN VORKA_FIS.BEM B ON B.ID_BEM = E.ID_BEM "
                            "LEFT JOIN VORKA_FRO.MODELO M ON M.CODIGO_MODELO = E.CODIGO_MODELO "
                            "WHERE E.ATIVO_INATIVO = 'A' "
                            "AND UPPER(REPLACE(TRIM(REPLACE(E.NUMERO_PLACA, '-', ' ')), ' ', '')) = "
                            "    UPPER(REPLACE(TRIM(REPLACE(:PLACA, '-', ' ')), ' ', '')) "
                            "ORDER BY E.CODIGO_EQUIPAMENTO"));
    q.param(QStringLiteral("PLACA"), placa);
    q.open();
    if (!q.isEmpty())
        return q.fieldByName(QStringLiteral("CODIGO_EQUIPAMENTO")).asFloat();

    // The inconsistency has its own unit, committed before the abort, or the abort would take the
    // record with it. SEQUENCIAL_PEDIDO is 0 as no order is involved yet.
    db::Transacao unidade(dataBase());
    dataBase().execSql(
        QStringLiteral("INSERT INTO VORKA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS (ID_INCONSISTENCIA, SEQUENCIAL_ROMANEIO, "
                       "DESCRICAO_INCONSISTENCIA, CODIGO_EMPRESA, DATA_IMPORTACAO, SEQUENCIAL_PEDIDO, PLACA) "
                       "VALUES (:ID, :ROMANEIO, :DESCRICAO, :EMPRESA, :DATA, 0, :PLACA)"),
        {{QStringLiteral("ID"), sequencia(QStringLiteral("VORKA_VEN.SQ_RETORNO_ROTEIRIZADOR_INCON"))},
         {QStringLiteral("ROMANEIO"), romaneio},
         {QStringLiteral("DESCRICAO"), t("Veículo não cadastrado.")},
         {QStringLiteral("EMPRESA"), empresa},
         {QStringLiteral("DATA"), DataHoraServidor()},
         {QStringLiteral("PLACA"), placa}});
    unidade.commit();
    m_passos.exibirLog(t("Atenção! Veículo não cadastrado, verifique no console de integração"), Passos::corVermelha());
    // The handler in `obterRotas` recognises this exception as `EAbort` and prints no second
    // explanation, only the route list's failure line.
    Abort();
}

// True means refused, as in the two checks below, and the plate takes no part in any of them. An
// order number that does not exist at all is refused with the same message as one of another
// company.
bool Ravex::ValidarPedidoEmpresa(const QString&, double empresa, double pedido)
{
    if (existe(QStringLiteral("SELECT 1 FROM VORKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO "
                              "AND CODIGO_EMPRESA = :EMPRESA"),
               pedido, empresa))
        return false;
    m_passos.exibirLog(t("Pedido não é da empresa corrente"), Passos::corVermelha());
    return true;
}

// The join demands that the loading list exists: an order whose SEQUENCIAL_ROMANEIO is null or
// matches no ROMANEIO row counts as free. The company is compared on the order, not on the loading
// list.
bool Ravex::ValidarPedidoVinculado(const QString&, double empresa, double pedido)
{
    if (!existe(QStringLiteral("SELECT 1 FROM VORKA_VEN.PEDIDO P JOIN VORKA_VEN.ROMANEIO R "
                               "ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO "
                               "WHERE P.SEQUENCIAL_PEDIDO = :PEDIDO AND P.CODIGO_EMPRESA = :EMPRESA"),
                pedido, empresa))
        return false;
    m_passos.exibirLog(t("Pedido já está vinculado a um romaneio"), Passos::corVermelha());
    return true;
}

// Situations 'C' and 'R' are treated alike. `romaneio` serves the message only and does not affect
// the result; the caller writes the log row.
bool Ravex::ValidarPedidoCancelado(const QString&, double empresa, double pedido, double romaneio)
{
    if (!existe(QStringLiteral("SELECT 1 FROM VORKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO "
                               "AND CODIGO_EMPRESA = :EMPRESA AND SITUACAO IN ('C', 'R')"),
                pedido, empresa))
        return false;
    m_passos.exibirLog(QStringLiteral("O Pedido ") + numero(pedido)
                           + t(" está cancelado e não será vinculado ao Romaneio ") + numero(romaneio),
                       Passos::corVermelha());
    return true;
}

} // namespace rot::monitoramento
