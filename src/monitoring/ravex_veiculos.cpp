// The Ravex vehicle export: the vehicle on the routing window's vehicle list,
// with its fleet type registered first when Ravex does not know it, and its
// owner looked up as a carrier by tax number. Every write stands on its own.
#include "host_bridge/data_module.h"
#include "monitoring/passos/campos_json.h"
#include "monitoring/passos/textos_monitoramento.h"
#include "monitoring/tf_integracao_monitoramento_viagens.h"
#include "platform/core/errors.h"
#include "routing/tf_integracao_pedidos_roteirizacao.h"

namespace rot {

using monitoramento::comPonto;
using monitoramento::numero;
using monitoramento::textoCampo;
using monitoramento::textoDoCampo;
using monitoramento::valorCampo;

namespace {

// The literals hold accented Portuguese, so their bytes are decoded as UTF-8 before they reach the
// log or the failure texts.
QString t(const char* s) { return QString::fromUtf8(s); }

// Runs a query again for another vehicle. Its SQL text is left as it is, so the statement must
// already be set and must take CODIGO_EQUIPAMENTO. The close comes first because the query may
// still be open on the vehicle of an earlier run.
void reabre(db::Query& q, const QVariant& veiculo)
{
    q.close();
    q.param(QStringLiteral("CODIGO_EQUIPAMENTO"), veiculo);
    q.open();
}

} // namespace

// Works in a fixed order: fleet type, then owner, then vehicle, because the vehicle's body carries
// the Ravex ids of the other two. The steps pass data through Q_TipoVeiculo, Q_Veiculo and
// vExisteTransportadora rather than through arguments, so moving one of them changes what the
// later ones read.
void TF_IntegracaoMonitoramentoViagens::OperacaoEnviaCarga(double AIdAPI, const QString& AIntegracao)
{
    // The test short-circuits: with invalid parameters no authentication is tried.
    if (!ValidaParametrizacao(AIdAPI, AIntegracao) || !Autenticacao(AIdAPI, QStringLiteral("Authenticate")))
        return;
    // A reference to the window's own query, so the vehicle exported is the row the user stands on
    // at this moment.
    const db::Query& veiculos = janelaRoteirizacao().qryVeiculos;
    const QVariant codigo = valorCampo(veiculos, QStringLiteral("CODIGO"));
    reabre(Q_TipoVeiculo, codigo);
    // A vehicle without owner or fleet type has nothing Ravex could take.
    if (Q_TipoVeiculo.isEmpty()) {
        exibirLog(t("Atenção! Veículo ") + textoCampo(codigo)
                      + t(" sem proprietário ou tipo de frota cadastrado, verifique o cadastro."),
                  corVermelha());
        // Nothing was sent at this point; the flag is how the run is marked as failed, since the
        // method returns no result.
        vErro = true;
        return;
    }
    // An id already stored skips the send. When the type does have to go and its step gives false,
    // the vehicle is not sent, as it would lack its type.
    if (textoDoCampo(Q_TipoVeiculo, "ID_INTEGRACAO_RAVEX").isEmpty() && !enviarTipoVeiculo(AIdAPI, QStringLiteral("enviarTipoVeiculo")))
        return;
    // Opened after the type send, so that the row is read once the type's new id has been written,
    // and before the carrier lookup, which takes the owner's code from it.
    reabre(Q_Veiculo, codigo);
    // The flag is a member and could still be true from the vehicle before. An owner without a tax
    // number skips the lookup, and enviarVeiculoRavex would then act on the old value.
    vExisteTransportadora = false;
    if (!textoDoCampo(Q_TipoVeiculo, "CNPJ_CPF").isEmpty()) {
        // False means the lookup itself failed. A carrier that was not found comes back as true
        // with the flag down, and the vehicle still goes.
        if (!localizarTransportadora(AIdAPI, QStringLiteral("localizarTransportadora")))
            return;
        if (!vExisteTransportadora)
            exibirLog(t("Transportadora não localizada"), corDestaque());
    }
    // A vehicle goes once, whether or not its owner was found as a carrier.
    if (textoDoCampo(Q_Veiculo, "EQUIPAMENTOID").isEmpty())
        enviarVeiculoRavex(AIdAPI, QStringLiteral("enviarVeiculo"));
}

// Sends the fleet type on the current row of Q_TipoVeiculo and stores the id Ravex answers with.
// The work runs inside passo, which receives what the lambda throws and treats it as the failure
// record describes.
bool TF_IntegracaoMonitoramentoViagens::enviarTipoVeiculo(double AIdAPI, const QString& ARecurso)
{
    exibirLog(t("Enviando Tipo Veículo..."), corPreta());
    registroDoPasso(AIdAPI, ARecurso, ARecurso);
    static const FalhaPasso falha{"enviarTipoVeiculo", "Envio de Tipo Veículo Pendente",
                                  "Atenção! Falha no Envio do Tipo Veículo - ", kFimFalha, DepoisDaFalha::Aborta};
    return passo(falha, [&] {
        PassoRest p("POST", recursoAtual());
        // The measures go as JSON text, not as JSON numbers.
        p.corpo.inserir(QStringLiteral("nome"), http::json::Valor::texto(textoDoCampo(Q_TipoVeiculo, "NOME")));
        p.corpo.inserir(QStringLiteral("peso"), http::json::Valor::texto(textoDoCampo(Q_TipoVeiculo, "PESO")));
        p.corpo.inserir(QStringLiteral("cubagem"), http::json::Valor::texto(textoDoCampo(Q_TipoVeiculo, "CUBAGEM")));
        p.corpo.inserir(QStringLiteral("tara"), http::json::Valor::texto(textoDoCampo(Q_TipoVeiculo, "TARA")));
        p.corpo.inserir(QStringLiteral("descricao"), http::json::Valor::texto(QString()));
        p.corpo.inserir(QStringLiteral("ehCavalo"), http::json::Valor::booleano(false));
        const RespostaRest r = executaPasso(p);
        // Throwing leaves the lambda before gravaId, so a refused type keeps its empty id and is
        // tried again next time.
        if (!sucesso(r))
            throw RespostaNaoAceita();
        vStatusCode = r.status;
        // The id belongs to the type's row, not to the vehicle's, so it is keyed by CODIGO_TIPO.
        gravaId(QStringLiteral("UPDATE VORKA_FRO.TIPO_FROTA SET ID_INTEGRACAO_RAVEX = :ID WHERE CODIGO_TIPO = :CHAVE"),
                monitoramento::getCamposJsonString(r.texto, QStringLiteral("data")), valorCampo(Q_TipoVeiculo, QStringLiteral("CODIGO_TIPO")));
        exibirLog(t("Tipo Veículo enviado com sucesso..."), corVerde());
        RegistrarLogIntegracao(ARecurso, 0, AIdAPI, vStatusCode, textoDoCampo(Q_TipoVeiculo, "CODIGO_TIPO"), ultima().corpo, r.texto,
                               t("Envio de Tipo Veículo Concluído"));
        return true;
    });
}

// Asks Ravex for the owner by tax number and reports through two channels: the return value says
// whether the export may go on, vExisteTransportadora whether a carrier was found.
bool TF_IntegracaoMonitoramentoViagens::localizarTransportadora(double AIdAPI, const QString& ARecurso)
{
    exibirLog(QStringLiteral("Localizando Transportadora..."), corPreta());
    registroDoPasso(AIdAPI, ARecurso, ARecurso);
    static const FalhaPasso falha{"localizarTransportadora", "Consulta de Transportadora Pendente",
                                  "Atenção! Falha na Consulta da Transportadora - ", kFimFalha, DepoisDaFalha::Aborta};
    return passo(falha, [&] {
        PassoRest p("GET", recursoAtual());
        // The tax number is encoded first: a CNPJ written with its punctuation, such as
        // 12.345.678/0001-90, holds a slash that would split the address.
        p.sufixo = http::codificarValor(textoDoCampo(Q_TipoVeiculo, "CNPJ_CPF"));
        const RespostaRest r = executaPasso(p);
        // A carrier Ravex does not know is no failure.
        if (!sucesso(r)) {
            vExisteTransportadora = false;
            return true;
        }
        vExisteTransportadora = true;
        vStatusCode = r.status;
        // This lookup answers with the id under "id", while the two sends of this export read it
        // from "data".
        const QString id = monitoramento::getCamposJsonString(r.texto, QStringLiteral("id"));
        // The tax number came from Q_TipoVeiculo, but the owner's code comes from Q_Veiculo, which
        // must therefore be open before this call.
        gravaId(QStringLiteral("UPDATE VORKA_FRO.PROPRIETARIO SET ID_INTEGRACAO_RAVEX = :ID "
                               "WHERE CODIGO_PROPRIETARIO = :CHAVE"),
                id, valorCampo(Q_Veiculo, QStringLiteral("CODIGO_PROPRIETARIO")));
        exibirLog(t("Atualização Transportadora enviado com sucesso..."), corVerde());
        RegistrarLogIntegracao(ARecurso, 0, AIdAPI, vStatusCode, textoDoCampo(Q_Veiculo, "CODIGO_PROPRIETARIO"), ultima().corpo,
                               r.texto, id);
        return true;
    });
}

bool TF_IntegracaoMonitoramentoViagens::enviarVeiculoRavex(double AIdAPI, const QString& ARecurso)
{
    exibirLog(t("Enviando Veículo"), corPreta());
    registroDoPasso(AIdAPI, ARecurso, ARecurso);
    static const FalhaPasso falha{"enviarVeiculo", "Envio de Veículo Pendente", "Atenção! Falha no Envio do Veículo - ",
                                  kFimFalha, DepoisDaFalha::Aborta};
    return passo(falha, [&] {
        // The carrier is the owner as Ravex knows it now: the id just found, or
        // the one the owner had.
        QString transportadora = textoDoCampo(Q_Veiculo, "TRANSPORTADORID");
        if (vExisteTransportadora) {
            // Q_Veiculo was opened before the lookup stored the carrier's id, so its
            // TRANSPORTADORID can be out of date. A separate query reads the owner's row afresh
            // and leaves Q_Veiculo on its row for the body below.
            db::Query dono(dataBase());
            dono.setSql(QStringLiteral("SELECT ID_INTEGRACAO_RAVEX FROM VORKA_FRO.PROPRIETARIO "
                                       "WHERE CODIGO_PROPRIETARIO = :CODIGO_PROPRIETARIO"));
            dono.param(QStringLiteral("CODIGO_PROPRIETARIO"), valorCampo(Q_Veiculo, QStringLiteral("CODIGO_PROPRIETARIO")));
            dono.open();
            transportadora = textoDoCampo(dono, "ID_INTEGRACAO_RAVEX");
        }
        PassoRest p("POST", recursoAtual());
        p.corpo.inserir(QStringLiteral("transportadoraId"), http::json::Valor::texto(transportadora));
        p.corpo.inserir(QStringLiteral("tipoVeiculoId"), http::json::Valor::texto(textoDoCampo(Q_Veiculo, "TIPOVEICULOID")));
        p.corpo.inserir(QStringLiteral("frota"), http::json::Valor::texto(textoDoCampo(Q_Veiculo, "FROTA")));
        p.corpo.inserir(QStringLiteral("placa"), http::json::Valor::texto(textoDoCampo(Q_Veiculo, "PLACA")));
        // Weight and tare go with a decimal point: "7500,5" is sent as "7500.5".
        p.corpo.inserir(QStringLiteral("peso"), http::json::Valor::texto(comPonto(textoDoCampo(Q_Veiculo, "PESO"))));
        p.corpo.inserir(QStringLiteral("cubagem"), http::json::Valor::texto(textoDoCampo(Q_Veiculo, "CUBAGEM")));
        p.corpo.inserir(QStringLiteral("tara"), http::json::Valor::texto(comPonto(textoDoCampo(Q_Veiculo, "TARA"))));
        p.corpo.inserir(QStringLiteral("eixos"), http::json::Valor::texto(textoDoCampo(Q_Veiculo, "TIPO_RODADO")));
        p.corpo.inserir(QStringLiteral("spot"), http::json::Valor::booleano(false));
        p.corpo.inserir(QStringLiteral("estrangeiro"), http::json::Valor::booleano(false));
        const RespostaRest r = executaPasso(p);
        if (!sucesso(r))
            throw RespostaNaoAceita();
        vStatusCode = r.status;
        const QString id = monitoramento::getCamposJsonString(r.texto, QStringLiteral("data"));
        // The id is stored before the success line and the log row, so both speak of a vehicle
        // that already carries its Ravex id.
        gravaId(QStringLiteral("UPDATE VORKA_FRO.EQUIPAMENTO SET ID_INTEGRACAO_RAVEX = :ID WHERE CODIGO_EQUIPAMENTO = :CHAVE"),
                id, valorCampo(Q_Veiculo, QStringLiteral("CODIGO_EQUIPAMENTO")));
        exibirLog(t("Veículo enviado com sucesso..."), corVerde());
        RegistrarLogIntegracao(ARecurso, 0, AIdAPI, vStatusCode, textoDoCampo(Q_Veiculo, "CODIGO_EQUIPAMENTO"), ultima().corpo,
                               r.texto, id);
        return true;
    });
}

} // namespace rot
