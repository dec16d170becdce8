// The Ravex vehicle export: the vehicle on the routing window's vehicle list,
// with its fleet type registered first when Ravex does not know it, and its
// owner looked up as a carrier by tax number. Every write stands on its own.
#include "monitoring/ravex/ravex.h"

#include "host_bridge/data_module.h"
#include "monitoring/passos/campos_json.h"
#include "monitoring/passos/corpo_json.h"
#include "monitoring/passos/textos_monitoramento.h"
#include "platform/text/texto.h"
#include "routing/tf_integracao_pedidos_roteirizacao.h"

namespace rot::monitoramento {

using http::json::Valor;

namespace {

// The query is closed before its parameter changes and opened last, so the rows read afterwards
// belong to the vehicle given and not to the one before. Both Q_TipoVeiculo and Q_Veiculo take the
// code under this parameter name.
void reabre(db::Query& q, const QVariant& veiculo)
{
    q.close();
    q.param(QStringLiteral("CODIGO_EQUIPAMENTO"), veiculo);
    q.open();
}

// The :CHAVE of sqlId is a CODIGO_TIPO, so enviarTipoVeiculo must hand that column to confirma as
// linha. Passing the vehicle's code there would put the id on the wrong fleet type.
const Passo kTipoVeiculo{
    .progresso = "Enviando Tipo Veículo...",
    .falha = {.recurso = "enviarTipoVeiculo",
              .pendente = "Envio de Tipo Veículo Pendente",
              .texto = "Atenção! Falha no Envio do Tipo Veículo - ",
              .fim = kFimFalha,
              .depois = DepoisDaFalha::Aborta},
    .sqlId = "UPDATE VORKA_FRO.TIPO_FROTA SET ID_INTEGRACAO_RAVEX = :ID WHERE CODIGO_TIPO = :CHAVE",
    .sucesso = "Tipo Veículo enviado com sucesso...",
    .identificador = "Envio de Tipo Veículo Concluído",
};

// The carrier's and the vehicle's rows are logged under the id Ravex gave.
const Passo kLocalizarTransportadora{
    .progresso = "Localizando Transportadora...",
    .falha = {.recurso = "localizarTransportadora",
              .pendente = "Consulta de Transportadora Pendente",
              .texto = "Atenção! Falha na Consulta da Transportadora - ",
              .fim = kFimFalha,
              .depois = DepoisDaFalha::Aborta},
    .sqlId = "UPDATE VORKA_FRO.PROPRIETARIO SET ID_INTEGRACAO_RAVEX = :ID WHERE CODIGO_PROPRIETARIO = :CHAVE",
    .sucesso = "Atualização Transportadora enviado com sucesso...",
};

const Passo kVeiculo{
    .progresso = "Enviando Veículo",
    .falha = {.recurso = "enviarVeiculo",
              .pendente = "Envio de Veículo Pendente",
              .texto = "Atenção! Falha no Envio do Veículo - ",
              .fim = kFimFalha,
              .depois = DepoisDaFalha::Aborta},
    .sqlId = "UPDATE VORKA_FRO.EQUIPAMENTO SET ID_INTEGRACAO_RAVEX = :ID WHERE CODIGO_EQUIPAMENTO = :CHAVE",
    .sucesso = "Veículo enviado com sucesso...",
};

} // namespace

// The order of the steps follows from the vehicle's body, which carries the Ravex ids of its type
// and its carrier: both must be settled before enviarVeiculoRavex runs. A step that returns false
// ends the export, and the ids stored by earlier steps stay.
void Ravex::enviaCarga(double AIdAPI)
{
    const db::Query& veiculos = janelaRoteirizacao().qryVeiculos;
    const QVariant codigo = valorCampo(veiculos, QStringLiteral("CODIGO"));
    reabre(Q_TipoVeiculo, codigo);
    // A vehicle without owner or fleet type has nothing Ravex could take.
    if (Q_TipoVeiculo.isEmpty()) {
        m_passos.exibirLog(t("Atenção! Veículo ") + textoCampo(codigo)
                               + t(" sem proprietário ou tipo de frota cadastrado, verifique o cadastro."),
                           Passos::corVermelha());
        // This case makes no call to Ravex, so the flag is set here by hand to let the caller see
        // that the vehicle did not go.
        m_campos.vErro = true;
        return;
    }
    // The type is sent just when its row has no Ravex id yet. Vehicles that share a type therefore
    // register it once, as the second one finds the id stored by the first.
    if (textoDoCampo(Q_TipoVeiculo, "ID_INTEGRACAO_RAVEX").isEmpty()
        && !enviarTipoVeiculo(AIdAPI, QStringLiteral("enviarTipoVeiculo")))
        return;
    // Q_Veiculo is opened after the type step, so its row is read when a newly registered type
    // already has its id. Opened earlier, TIPOVEICULOID could still lack it.
    reabre(Q_Veiculo, codigo);
    // The flag outlives this call, and an owner without a tax number skips the lookup that would
    // set it. Without the reset, a carrier found for an earlier vehicle would count for this one.
    m_campos.vExisteTransportadora = false;
    if (!textoDoCampo(Q_TipoVeiculo, "CNPJ_CPF").isEmpty()) {
        // False means that the step itself failed. A carrier that Ravex does not know returns true
        // and leaves the flag false, which the next test turns into a message while the vehicle
        // still goes.
        if (!localizarTransportadora(AIdAPI, QStringLiteral("localizarTransportadora")))
            return;
        if (!m_campos.vExisteTransportadora)
            m_passos.exibirLog(t("Transportadora não localizada"), Passos::corDestaque());
    }
    // A vehicle goes once, whether or not its owner was found as a carrier.
    if (textoDoCampo(Q_Veiculo, "EQUIPAMENTOID").isEmpty())
        enviarVeiculoRavex(AIdAPI, QStringLiteral("enviarVeiculo"));
}

bool Ravex::enviarTipoVeiculo(double AIdAPI, const QString& ARecurso)
{
    return m_passos.executa(kTipoVeiculo, AIdAPI, ARecurso, [&] {
        PassoRest p("POST", m_passos.recursoAtual());
        p.corpo = CorpoJson(Q_TipoVeiculo)
                      .texto("nome", "NOME")
                      .texto("peso", "PESO")
                      .texto("cubagem", "CUBAGEM")
                      .texto("tara", "TARA")
                      .valor("descricao", Valor::texto(QString()))
                      .valor("ehCavalo", Valor::booleano(false))
                      .pronto();
        const RespostaRest r = m_passos.executaPasso(p);
        // The throw leaves the step before confirma, so a refused type keeps its empty id and is
        // tried again with the next vehicle of that type.
        if (!Passos::sucesso(r))
            throw RespostaNaoAceita();
        // The new id comes in the answer's "data" member. For example, with "data" 57 and
        // CODIGO_TIPO 3, TIPO_FROTA gets ID_INTEGRACAO_RAVEX = 57 on the row of type 3.
        return m_passos.confirma(kTipoVeiculo, AIdAPI, ARecurso, r,
                                 {.chaveLog = textoDoCampo(Q_TipoVeiculo, "CODIGO_TIPO"),
                                  .id = getCamposJsonString(r.texto, QStringLiteral("data")),
                                  .linha = valorCampo(Q_TipoVeiculo, QStringLiteral("CODIGO_TIPO"))});
    });
}

bool Ravex::localizarTransportadora(double AIdAPI, const QString& ARecurso)
{
    return m_passos.executa(kLocalizarTransportadora, AIdAPI, ARecurso, [&] {
        PassoRest p("GET", m_passos.recursoAtual());
        // A formatted CNPJ contains a slash, which would read as a path separator if it went into
        // the address unencoded.
        p.sufixo = http::codificarValor(textoDoCampo(Q_TipoVeiculo, "CNPJ_CPF"));
        const RespostaRest r = m_passos.executaPasso(p);
        // A carrier Ravex does not know is no failure.
        if (!Passos::sucesso(r)) {
            m_campos.vExisteTransportadora = false;
            return true;
        }
        // The flag does two jobs: it spares enviaCarga the "não localizada" message, and it makes
        // enviarVeiculoRavex read the owner's id again from the database.
        m_campos.vExisteTransportadora = true;
        // This answer carries the id in "id", not in "data" as the two sends do. The owner's key
        // comes from Q_Veiculo, so that query must be open before the lookup although the tax
        // number comes from Q_TipoVeiculo.
        return m_passos.confirma(kLocalizarTransportadora, AIdAPI, ARecurso, r,
                                 {.chaveLog = textoDoCampo(Q_Veiculo, "CODIGO_PROPRIETARIO"),
                                  .id = getCamposJsonString(r.texto, QStringLiteral("id")),
                                  .linha = valorCampo(Q_Veiculo, QStringLiteral("CODIGO_PROPRIETARIO"))});
    });
}

bool Ravex::enviarVeiculoRavex(double AIdAPI, const QString& ARecurso)
{
    return m_passos.executa(kVeiculo, AIdAPI, ARecurso, [&] {
        // The carrier is the owner as Ravex knows it now: the id just found, or
        // the one the owner had.
        QString transportadora = textoDoCampo(Q_Veiculo, "TRANSPORTADORID");
        // Q_Veiculo was opened before the lookup stored the carrier's id, so its TRANSPORTADORID
        // may be out of date. The owner's row is read afresh instead of reopening the vehicle
        // query.
        if (m_campos.vExisteTransportadora) {
            db::Query dono(dataBase());
            dono.setSql(QStringLiteral("SELECT ID_INTEGRACAO_RAVEX FROM VORKA_FRO.PROPRIETARIO "
                                       "WHERE CODIGO_PROPRIETARIO = :CODIGO_PROPRIETARIO"));
            dono.param(QStringLiteral("CODIGO_PROPRIETARIO"),
                       valorCampo(Q_Veiculo, QStringLiteral("CODIGO_PROPRIETARIO")));
            dono.open();
            transportadora = textoDoCampo(dono, "ID_INTEGRACAO_RAVEX");
        }
        PassoRest p("POST", m_passos.recursoAtual());
        p.corpo = CorpoJson(Q_Veiculo)
                      .valor("transportadoraId", Valor::texto(transportadora))
                      .texto("tipoVeiculoId", "TIPOVEICULOID")
                      .texto("frota", "FROTA")
                      .texto("placa", "PLACA")
                      .ponto("peso", "PESO")
                      .texto("cubagem", "CUBAGEM")
                      .ponto("tara", "TARA")
                      .texto("eixos", "TIPO_RODADO")
                      .valor("spot", Valor::booleano(false))
                      .valor("estrangeiro", Valor::booleano(false))
                      .pronto();
        const RespostaRest r = m_passos.executaPasso(p);
        // A refusal must not reach confirma: EQUIPAMENTOID would stop being empty, and enviaCarga
        // would skip the vehicle from then on.
        if (!Passos::sucesso(r))
            throw RespostaNaoAceita();
        return m_passos.confirma(kVeiculo, AIdAPI, ARecurso, r,
                                 {.chaveLog = textoDoCampo(Q_Veiculo, "CODIGO_EQUIPAMENTO"),
                                  .id = getCamposJsonString(r.texto, QStringLiteral("data")),
                                  .linha = valorCampo(Q_Veiculo, QStringLiteral("CODIGO_EQUIPAMENTO"))});
    });
}

} // namespace rot::monitoramento
