// Trafegus: before a trip is sent, the shipment's vehicle, driver, first
// helper and carrier must be known to Trafegus. Each is looked up by its key
// (plate, CPF, CNPJ) and registered when Trafegus does not know it; the codes
// Trafegus gives are kept on the vehicle and employee rows.
//
// Every Trafegus call carries the installation's application key in the
// header "X-App-Trafegus" (roteirizacao.ini, Trafegus/X-App-Trafegus) and the
// registry's credentials as basic authentication. A call whose key is empty
// is not made.
#include "host_bridge/configuracao.h"
#include "host_bridge/data_module.h"
#include "monitoring/passos/campos_json.h"
#include "monitoring/passos/textos_monitoramento.h"
#include "monitoring/tf_integracao_monitoramento_viagens.h"
#include "platform/core/errors.h"

#include <QStringList>

namespace rot {

using http::json::Valor;
using monitoramento::getCamposJsonString;
using monitoramento::numero;
using monitoramento::textoDoCampo;
using monitoramento::valorCampo;

namespace {

QString t(const char* s) { return QString::fromUtf8(s); }

// Where the application key Trafegus issued for this installation is set.
const QString kChaveApp = QStringLiteral("Trafegus/X-App-Trafegus");

// What a refused registration shows after "Falha! ": the answer's "error"
// member, as JSON text (`comoJson`) or as the text getCamposJsonString
// finds; the answer itself when it has no such member.
QString textoErro(const QString& resposta, bool comoJson)
{
    QString texto;
    if (comoJson) {
        try {
            const Valor lido = Valor::ler(resposta.toUtf8());
            if (const Valor* erro = lido.membro(u"error"))
                texto = QString::fromUtf8(erro->escrever());
        } catch (const std::exception&) {
            // Not JSON: the answer as it came.
        }
    } else {
        texto = getCamposJsonString(resposta, QStringLiteral("error"));
    }
    return texto.isEmpty() ? resposta : texto;
}

} // namespace

// What tells the four lookups apart.
struct TF_IntegracaoMonitoramentoViagens::BuscaTrafegus {
    const char* progresso;
    QString chave;              // appended to the resource's address
    QString semChave;           // red line when the key is empty (no call then)
    QString identificador;      // of the log rows and the failure record
    QString chaveLog;
    const char* encontrado;
    QColor corEncontrado;
    const char* naoEncontrado;
    QColor corNaoEncontrado;
    bool mensagem;              // vMsgRetorno: cleared, "Sucesso" when found, "Falha" on a failure
    bool registraSempre;        // the row is written whether found or not
    bool codigoNoTopo;          // the code stored is the answer's top-level "codigo"
    const char* prefixoFalha;
    const char* envioFalha;     // vJsonEnvio of a failure
    bool statusDaUltimaResposta; // a failure records the status of the last answer, the registration's too
    QString gravaCodigo;        // statement storing the code (:ID, :CHAVE); empty: nothing stored
    QVariant chaveGravacao;
    bool (TF_IntegracaoMonitoramentoViagens::*registro)(double, const QString&);
    const char* recursoRegistro;
};

// What tells the four registrations apart.
struct TF_IntegracaoMonitoramentoViagens::EnvioTrafegus {
    const char* progresso;
    const char* membro;         // the body's one member, holding a list of one object
    Valor objeto;
    const char* membroCodigo;   // the code in the answer
    bool erroComoJson;          // a refusal shows the top-level "error" as JSON text
    bool semJsonSemCodigo;      // an answer that is not JSON reads as one without a code
    bool recusaInterrompe;      // a refusal sets vErro and "Falha"
    bool mensagem;              // vMsgRetorno: cleared, "Sucesso" or "Falha"
    QString identificador;
    QString chaveLog;
    const char* enviado;
    const char* prefixoFalha;
    QString gravaCodigo;
    QVariant chaveGravacao;
};

// --- the common frame -------------------------------------------------------------

TF_IntegracaoMonitoramentoViagens::PassoRest
TF_IntegracaoMonitoramentoViagens::preparaPassoTrafegus(double AIdAPI, const QString& ARecurso, const QByteArray& metodo)
{
    vJsonEnvio.clear();
    registroDoPasso(AIdAPI, ARecurso, ARecurso);
    // A value with a comma reads as a list from the settings file.
    const QVariant lida = configuracao(kChaveApp);
    const QString chave =
        (lida.typeId() == QMetaType::QStringList ? lida.toStringList().join(QLatin1Char(',')) : lida.toString()).trimmed();
    if (chave.isEmpty()) {
        vStatusCode = 999;
        vRecurso = ARecurso;
        vIdentificador = t("Autenticação Pendente");
        // The press's failure row must not carry the message of an earlier success.
        vMsgRetorno = QStringLiteral("Falha");
        exibirLog(t("Atenção, chave de aplicativo X-App-Trafegus não configurada: informe ") + kChaveApp
                      + t(" em roteirizacao.ini."),
                  corVermelha());
        Abort();
    }
    // The key is a credential: hidden wherever a text of the window could show it.
    mascara().adiciona(chave);
    PassoRest p(metodo, recursoAtual());
    p.cabecalhos.append({QByteArrayLiteral("X-App-Trafegus"), chave.toUtf8()});
    return p;
}

bool TF_IntegracaoMonitoramentoViagens::semChaveTrafegus(const QString& mensagem)
{
    exibirLog(mensagem, corVermelha());
    vErro = true;
    return false;
}

void TF_IntegracaoMonitoramentoViagens::abreTrafegus(db::Query& q, const QList<QPair<QString, QVariant>>& outros)
{
    q.close();
    q.param(QStringLiteral("CODIGO_EMPRESA"), vCodigoEmpresa);
    q.param(QStringLiteral("SEQUENCIAL_ROMANEIO"), vSequencialRomaneio);
    for (const auto& [nome, valor] : outros)
        q.param(nome, valor);
    q.open();
}

Valor TF_IntegracaoMonitoramentoViagens::objetoTrafegus(const QString& resposta, bool semJsonVazio)
{
    Valor lido;
    try {
        lido = Valor::ler(resposta.toUtf8());
    } catch (const std::exception&) {
        if (semJsonVazio)
            return Valor::objeto();
        throw RespostaNaoAceita();
    }
    if (!lido.ehObjeto())
        throw RespostaNaoAceita();
    return lido;
}

void TF_IntegracaoMonitoramentoViagens::carregaRomaneioTrafegus()
{
    abreTrafegus(Q_BuscaAjudanteRomaneio);
    abreTrafegus(Q_InserirViagemTrafegus);
}

bool TF_IntegracaoMonitoramentoViagens::possuiEntregador()
{
    return valorCampo(Q_BuscaAjudanteRomaneio, QStringLiteral("POSSUI_ENTREGADOR")).toInt() == 1;
}

// --- lookups ------------------------------------------------------------------------

bool TF_IntegracaoMonitoramentoViagens::buscaTrafegus(double AIdAPI, const QString& ARecurso, const BuscaTrafegus& b)
{
    exibirLog(t(b.progresso), corPreta());
    PassoRest p = preparaPassoTrafegus(AIdAPI, ARecurso, "GET");
    if (b.chave.isEmpty())
        return semChaveTrafegus(b.semChave);
    p.sufixo = http::codificarValor(b.chave);
    const QString endereco = p.endereco + p.sufixo;
    if (b.mensagem)
        vMsgRetorno.clear();
    bool respondeu = false;
    RespostaRest r;
    try {
        r = executaPasso(p);
        respondeu = true;
        VerificarStatusHttp(r.status);
        const Valor lido = objetoTrafegus(r.texto, true);
        const QString codigo = getCamposJsonString(r.texto, QStringLiteral("codigo"));
        if (b.registraSempre)
            RegistrarLogIntegracao(ARecurso, 2, AIdAPI, r.status, b.chaveLog, endereco, r.texto, b.identificador);
        if (codigo.isEmpty()) {
            exibirLog(t(b.naoEncontrado), b.corNaoEncontrado);
            return (this->*b.registro)(AIdAPI, QString::fromLatin1(b.recursoRegistro));
        }
        exibirLog(t(b.encontrado), b.corEncontrado);
        if (b.mensagem)
            vMsgRetorno = QStringLiteral("Sucesso");
        if (!b.registraSempre)
            RegistrarLogIntegracao(ARecurso, 2, AIdAPI, r.status, b.chaveLog, endereco, r.texto, b.identificador);
        if (!b.gravaCodigo.isEmpty()) {
            const Valor* topo = lido.membro(u"codigo");
            gravaId(b.gravaCodigo, b.codigoNoTopo ? (topo ? topo->comoTexto() : QString()) : codigo, b.chaveGravacao);
        }
        return true;
    } catch (const std::exception& e) {
        // The lookup's own answer, though a registration may have answered since.
        const QString texto = respondeu                           ? r.texto
                              : !ultima().texto.isEmpty() ? ultima().texto
                                                                  : mensagemDe(e);
        vStatusCode = respondeu && !b.statusDaUltimaResposta ? r.status : ultima().status;
        vRecurso = ARecurso;
        vJsonEnvio = QString::fromLatin1(b.envioFalha);
        vIdentificador = b.identificador;
        if (b.mensagem)
            vMsgRetorno = QStringLiteral("Falha");
        exibirLog(t(b.prefixoFalha) + texto, corVermelha());
        throw;
    }
}

bool TF_IntegracaoMonitoramentoViagens::BuscarVeiculoTrafegus(double AIdAPI, const QString& ARecurso)
{
    const QString placa = textoDoCampo(Q_Romaneio, "PLACA_VEICULO");
    const QString romaneio = numero(vSequencialRomaneio);
    return buscaTrafegus(
        AIdAPI, ARecurso,
        {"Buscando veículo", placa,
         t("Atenção, romaneio ") + romaneio + t(" sem placa de veículo: o veículo não foi consultado no Trafegus."),
         t("BuscarVeiculo Placa: ") + placa, romaneio, "Veículo encontrado, iniciando atualização do veículo", corVerde(),
         "Veículo não encontrado, iniciando inclusão do veículo", corPreta(), true, false, false,
         "Atenção! Falha na Busca de Veículo - ", "", true,
         QStringLiteral("UPDATE VORKA_FRO.EQUIPAMENTO SET ID_INTEGRACAO_TRAFEGUS = :ID WHERE CODIGO_EQUIPAMENTO = :CHAVE"),
         valorCampo(Q_Romaneio, QStringLiteral("CODIGO_VEICULO")), &TF_IntegracaoMonitoramentoViagens::EnviarVeiculoTrafegus,
         "EnviarVeiculo"});
}

bool TF_IntegracaoMonitoramentoViagens::BuscarMotorista(double AIdAPI, const QString& ARecurso)
{
    const QString romaneio = numero(vSequencialRomaneio);
    return buscaTrafegus(
        AIdAPI, ARecurso,
        {"Buscando motorista", textoDoCampo(Q_Romaneio, "CPF_CNPJ_MOTORISTA"),
         t("Atenção, motorista do romaneio ") + romaneio + t(" sem CPF: o motorista não foi consultado no Trafegus."),
         t("BuscarMotorista Romaneio: ") + romaneio, textoDoCampo(Q_Romaneio, "ID_ENTIDADE_MOTORISTA"),
         "Motorista encontrado, iniciando atualização do motorista", corVerde(),
         "Motorista não encontrado, iniciando inclusão do motorista", corPreta(), true, false, false,
         "Atenção! Falha na Busca de Motorista - ", "", false,
         QStringLiteral("UPDATE VORKA_RH.FUNCIONARIO SET ID_MOTORISTA_TRAFEGUS = :ID WHERE ID_ENTIDADE = :CHAVE"),
         valorCampo(Q_Romaneio, QStringLiteral("ID_ENTIDADE_MOTORISTA")), &TF_IntegracaoMonitoramentoViagens::EnviarMotorista,
         "EnviarMotorista"});
}

bool TF_IntegracaoMonitoramentoViagens::BuscarAjudante(double AIdAPI, const QString& ARecurso)
{
    const QString cpf = textoDoCampo(Q_BuscaAjudanteRomaneio, "CPF_CNPJ_ENTREGADOR");
    // A shipment whose first helper has no CPF has nothing to look up.
    if (cpf.isEmpty()) {
        exibirLog(t("Buscando Ajudante"), corPreta());
        exibirLog(t("Ajudante do romaneio ") + numero(vSequencialRomaneio)
                      + t(" sem CPF: o ajudante não foi consultado no Trafegus."),
                  corDestaque());
        return true;
    }
    return buscaTrafegus(
        AIdAPI, ARecurso,
        {"Buscando Ajudante", cpf, QString(), t("BuscarAjudante Romaneio:") + numero(vSequencialRomaneio),
         textoDoCampo(Q_BuscaAjudanteRomaneio, "ID_ENTIDADE_ENTREGADOR"),
         "Ajudante encontrado, iniciando atualização do ajudante", corPreta(),
         "Ajudante não encontrado, iniciando inclusão do ajudante", corVerde(), false, true, true,
         "Atenção! Falha na Busca do Ajudante - ", "{}", false,
         QStringLiteral("UPDATE VORKA_RH.FUNCIONARIO SET ID_MOTORISTA_TRAFEGUS = :ID WHERE ID_ENTIDADE = :CHAVE"),
         valorCampo(Q_BuscaAjudanteRomaneio, QStringLiteral("ID_ENTIDADE_ENTREGADOR")),
         &TF_IntegracaoMonitoramentoViagens::EnviarAjudante, "EnviarAjudante"});
}

bool TF_IntegracaoMonitoramentoViagens::BuscarTransportador(double AIdAPI, const QString& ARecurso)
{
    // The carrier's document comes with the trip; the registration reads the same row.
    abreTrafegus(Q_InserirViagemTrafegus);
    const QString documento = textoDoCampo(Q_InserirViagemTrafegus, "DOCUMENTO_TRANSPORTADOR");
    const QString romaneio = numero(vSequencialRomaneio);
    return buscaTrafegus(
        AIdAPI, ARecurso,
        {"Buscando Transportador", documento,
         t("Atenção, romaneio ") + romaneio
             + t(" sem documento do transportador: verifique a transportadora, as notas fiscais de saída e a "
                 "situação do romaneio."),
         t("BuscarTransportador Romaneio: ") + romaneio, documento, "Transportador encontrado", corVerde(),
         "Transportador não encontrado, iniciando inclusão do transportador", corVerde(), true, false, false,
         "Atenção! Falha na Busca do Transportador - ", "{}", false, QString(), QVariant(),
         &TF_IntegracaoMonitoramentoViagens::EnviarTransportador, "EnviarTransportador"});
}

// --- registrations ------------------------------------------------------------------

bool TF_IntegracaoMonitoramentoViagens::envioTrafegus(double AIdAPI, const QString& ARecurso, const EnvioTrafegus& e)
{
    exibirLog(t(e.progresso), corPreta());
    PassoRest p = preparaPassoTrafegus(AIdAPI, ARecurso, "POST");
    Valor lista = Valor::lista();
    lista.acrescentar(e.objeto);
    p.corpo.inserir(QString::fromLatin1(e.membro), std::move(lista));
    if (e.mensagem)
        vMsgRetorno.clear();
    bool lida = false;
    try {
        const RespostaRest r = executaPasso(p);
        objetoTrafegus(r.texto, e.semJsonSemCodigo);
        lida = true;
        const QString codigo = getCamposJsonString(r.texto, QString::fromLatin1(e.membroCodigo));
        if (codigo.isEmpty()) {
            exibirLog(t("Falha! ") + textoErro(r.texto, e.erroComoJson), corVermelha());
            if (e.recusaInterrompe) {
                vErro = true;
                vMsgRetorno = QStringLiteral("Falha");
            }
            RegistrarLogIntegracao(ARecurso, 0, AIdAPI, 999, e.chaveLog, ultima().corpo, r.texto, e.identificador);
            return true;
        }
        if (!e.gravaCodigo.isEmpty())
            gravaId(e.gravaCodigo, codigo, e.chaveGravacao);
        if (e.mensagem)
            vMsgRetorno = QStringLiteral("Sucesso");
        RegistrarLogIntegracao(ARecurso, 0, AIdAPI, r.status, e.chaveLog, ultima().corpo, r.texto, e.identificador);
        exibirLog(t(e.enviado), corVerde());
        return true;
    } catch (const std::exception& erro) {
        vStatusCode = ultima().status;
        vRecurso = ARecurso;
        vJsonEnvio = semSegredos(ultima().corpo);
        vIdentificador = e.identificador;
        if (e.mensagem)
            vMsgRetorno = QStringLiteral("Falha");
        // What the answer said; once it was read, what failed here (storing the code, the log row).
        const QString texto = lida || ultima().texto.isEmpty() ? mensagemDe(erro)
                                                                      : textoErro(ultima().texto, e.erroComoJson);
        exibirLog(t(e.prefixoFalha) + texto, corVermelha());
        Abort(); // the lookup around it reports the failure as its own
    }
}

bool TF_IntegracaoMonitoramentoViagens::EnviarVeiculoTrafegus(double AIdAPI, const QString& ARecurso)
{
    const QString placa = textoDoCampo(Q_Romaneio, "PLACA_VEICULO");
    Valor veiculo = Valor::objeto();
    veiculo.inserir(QStringLiteral("placa"), Valor::texto(placa));
    veiculo.inserir(QStringLiteral("tipo_veiculo"), Valor::texto(textoDoCampo(Q_Romaneio, "TIPO_RODADO")));
    return envioTrafegus(
        AIdAPI, ARecurso,
        {"Enviando veículo", "veiculo", std::move(veiculo), "codigo_veiculo", true, false, true, true,
         t("EnviarVeiculo Placa: ") + placa, numero(vSequencialRomaneio), "Veículo enviado com sucesso!",
         "Atenção! Falha no Envio de Veículo - ",
         QStringLiteral("UPDATE VORKA_FRO.EQUIPAMENTO SET ID_INTEGRACAO_TRAFEGUS = :ID WHERE CODIGO_EQUIPAMENTO = :CHAVE"),
         valorCampo(Q_Romaneio, QStringLiteral("CODIGO_VEICULO"))});
}

bool TF_IntegracaoMonitoramentoViagens::EnviarMotorista(double AIdAPI, const QString& ARecurso)
{
    Valor motorista = Valor::objeto();
    motorista.inserir(QStringLiteral("cpf_motorista"), Valor::texto(textoDoCampo(Q_Romaneio, "CPF_CNPJ_MOTORISTA")));
    motorista.inserir(QStringLiteral("nome"), Valor::texto(textoDoCampo(Q_Romaneio, "NOME")));
    return envioTrafegus(
        AIdAPI, ARecurso,
        {"Enviando Motorista", "motorista", std::move(motorista), "codigo_motorista", true, false, true, true,
         t("EnviarMotorista Romaneio: ") + numero(vSequencialRomaneio), textoDoCampo(Q_Romaneio, "ID_ENTIDADE_MOTORISTA"),
         "Motorista enviado com sucesso!", "Atenção! Falha no Envio do Motorista - ",
         QStringLiteral("UPDATE VORKA_RH.FUNCIONARIO SET ID_MOTORISTA_TRAFEGUS = :ID WHERE ID_ENTIDADE = :CHAVE"),
         valorCampo(Q_Romaneio, QStringLiteral("ID_ENTIDADE_MOTORISTA"))});
}

bool TF_IntegracaoMonitoramentoViagens::EnviarAjudante(double AIdAPI, const QString& ARecurso)
{
    Valor ajudante = Valor::objeto();
    ajudante.inserir(QStringLiteral("cpf_ajudante"),
                     Valor::texto(textoDoCampo(Q_BuscaAjudanteRomaneio, "CPF_CNPJ_ENTREGADOR")));
    ajudante.inserir(QStringLiteral("nome"), Valor::texto(textoDoCampo(Q_BuscaAjudanteRomaneio, "ENTREGADOR_NOME")));
    // A helper Trafegus refuses does not stop the trip.
    return envioTrafegus(
        AIdAPI, ARecurso,
        {"Enviando ajudante", "ajudante", std::move(ajudante), "codigo_embarcador", false, true, false, false,
         t("EnviarAjudante Romaneio: ") + numero(vSequencialRomaneio),
         textoDoCampo(Q_BuscaAjudanteRomaneio, "ID_ENTIDADE_ENTREGADOR"), "Ajudante enviado com sucesso!",
         "Atenção! Falha no Envio do Ajudante - ",
         QStringLiteral("UPDATE VORKA_RH.FUNCIONARIO SET ID_MOTORISTA_TRAFEGUS = :ID WHERE ID_ENTIDADE = :CHAVE"),
         valorCampo(Q_BuscaAjudanteRomaneio, QStringLiteral("ID_ENTIDADE_ENTREGADOR"))});
}

bool TF_IntegracaoMonitoramentoViagens::EnviarTransportador(double AIdAPI, const QString& ARecurso)
{
    const QString documento = textoDoCampo(Q_InserirViagemTrafegus, "DOCUMENTO_TRANSPORTADOR");
    const QString razaoSocial = textoDoCampo(Q_InserirViagemTrafegus, "RAZAO_SOCIAL");
    Valor transportador = Valor::objeto();
    transportador.inserir(QStringLiteral("documento_transportador"), Valor::texto(documento));
    transportador.inserir(QStringLiteral("tipo_pessoa"), Valor::texto(QStringLiteral("pjur")));
    transportador.inserir(QStringLiteral("nome"), Valor::texto(razaoSocial));
    transportador.inserir(QStringLiteral("razao_social"), Valor::texto(razaoSocial));
    return envioTrafegus(AIdAPI, ARecurso,
                         {"Enviando Transportador", "transportador", std::move(transportador), "codigo_transportador",
                          false, true, true, true, t("EnviarTransportador Romaneio: ") + numero(vSequencialRomaneio),
                          documento, "Transportador enviado com sucesso!", "Atenção! Falha no Envio do Transportador - ",
                          QString(), QVariant()});
}

} // namespace rot
