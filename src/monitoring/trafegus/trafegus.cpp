// The common frame of the Trafegus calls, the four lookups and the four
// registrations.
#include "monitoring/trafegus/trafegus.h"

#include "host_bridge/configuracao.h"
#include "host_bridge/data_module.h"
#include "monitoring/passos/campos_json.h"
#include "monitoring/passos/corpo_json.h"
#include "monitoring/passos/textos_monitoramento.h"
#include "platform/text/texto.h"

#include <QStringList>

namespace rot::monitoramento {

using http::json::Valor;

namespace {

// Where the application key Trafegus issued for this installation is set.
const QString kChaveApp = QStringLiteral("Trafegus/X-App-Trafegus");

// What a refused registration shows after "Falha! ": the answer's "error"
// member, as JSON text (`comoJson`) or as the text getCamposJsonString
// finds; the answer itself when it has no such member.
QString textoErro(const QString& resposta, bool comoJson)
{
    // Stays empty when the answer is not JSON or has no "error", and the final test turns that
    // into the whole answer. With comoJson, {"error":["x"]} gives the text ["x"], brackets and
    // quotes included.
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
    // An "error" that is present but read as empty text also falls back to the whole answer, so
    // the red line is blank after its prefix only if the answer itself was empty.
    return texto.isEmpty() ? resposta : texto;
}

// The employee row that keeps a driver's or helper's Trafegus code.
const char* const kGravaFuncionario =
    "UPDATE VORKA_RH.FUNCIONARIO SET ID_MOTORISTA_TRAFEGUS = :ID WHERE ID_ENTIDADE = :CHAVE";
// The vehicle row that keeps its Trafegus code.
const char* const kGravaEquipamento =
    "UPDATE VORKA_FRO.EQUIPAMENTO SET ID_INTEGRACAO_TRAFEGUS = :ID WHERE CODIGO_EQUIPAMENTO = :CHAVE";

} // namespace

// What tells the four lookups apart: the step (its progress line, the failure
// line's beginning, the statement keeping the code found), the key and what
// the rows and lines say.
struct Trafegus::Busca {
    // A null sqlId here means the code found is not stored anywhere; the carrier lookup works that
    // way.
    Passo passo{};
    QString chave{};         // appended to the resource's address
    QString semChave{};      // red line when the key is empty (no call then)
    QString identificador{}; // of the log rows and the failure record
    // Key written in the log row. It differs per lookup: shipment number for the vehicle, entity
    // id for driver and helper, document for the carrier.
    QString chaveLog{};
    const char* encontrado = "";
    QColor corEncontrado{};
    const char* naoEncontrado = "";
    QColor corNaoEncontrado{};
    bool mensagem = true;                // vMsgRetorno: cleared, "Sucesso" when found, "Falha" on a failure
    bool registraSempre = false;         // the row is written whether found or not
    bool codigoNoTopo = false;           // the code stored is the answer's top-level "codigo"
    const char* envioFalha = "";         // vJsonEnvio of a failure
    bool statusDaUltimaResposta = false; // a failure records the status of the last answer, the registration's too
    QVariant chaveGravacao{};            // the row (:CHAVE) the code is kept on
    // Registration run when the lookup finds no code; busca calls it without a null test, so each
    // lookup must set it.
    bool (Trafegus::*registro)(double, const QString&) = nullptr;
    // Resource name handed to registro; the lookup's own ARecurso names only the lookup.
    const char* recursoRegistro = "";
};

// What tells the four registrations apart: the step (its progress line, the
// failure line's beginning, the statement keeping the code given, the green
// line) and the body and rows.
struct Trafegus::Envio {
    // Its sqlId is optional as in Busca, but sucesso is shown after each accepted registration and
    // has to be filled.
    Passo passo{};
    const char* membro = ""; // the body's one member, holding a list of one object
    Valor objeto{};
    const char* membroCodigo = ""; // the code in the answer
    bool erroComoJson = false;     // a refusal shows the top-level "error" as JSON text
    bool semJsonSemCodigo = false; // an answer that is not JSON reads as one without a code
    bool recusaInterrompe = true;  // a refusal sets vErro and "Falha"
    bool mensagem = true;          // vMsgRetorno: cleared, "Sucesso" or "Falha"
    QString identificador{};
    QString chaveLog{};
    QVariant chaveGravacao{}; // the row (:CHAVE) the code is kept on
};

// Binds the queries to the shared database and hooks into passos. Neither the shipment's helper
// row nor its trip row is loaded here: carregaRomaneio opens those two.
Trafegus::Trafegus(Passos& passos, db::Query& romaneio, std::function<void()> recarregaRomaneio)
    : m_passos(passos), Q_Romaneio(romaneio), m_recarregaRomaneio(std::move(recarregaRomaneio)),
      Q_BuscaAjudanteRomaneio(dataBase()), Q_InserirViagemTrafegus(dataBase()), Q_VeiculoTrafegus(dataBase()),
      Q_MotoristaTrafegus(dataBase()), Q_OrigemEmpresaTrafegus(dataBase()), Q_LocalEntregaTrafegus(dataBase()),
      Q_ConhecimentosTrafegus(dataBase()), Q_NFeConhecimentosTrafegus(dataBase()),
      Q_ClienteUltimaEntregaTrafegus(dataBase()), Q_ConhecimentoUltimaEntregaTrafegus(dataBase())
{
    // Gives each query its statement before anything can open it.
    preparaConsultas();
    // The layout is tested each time the function runs, not once here. For Trafegus the log
    // message is vMsgRetorno with the secrets masked, and for other layouts the text passes
    // through unchanged. The function holds a reference to passos, so that object must outlive it.
    m_passos.defineMensagemDoLog([&passos](const QString& retorno) {
        return passos.layout() == LayoutIntegracao::Trafegus ? passos.semSegredos(passos.campos().vMsgRetorno)
                                                             : retorno;
    });
}

// --- the common frame -------------------------------------------------------------

PassoRest Trafegus::prepara(const Passo& passo, double AIdAPI, const QString& ARecurso, const QByteArray& metodo)
{
    // Opened first, because the address used further down is read back from m_passos through
    // recursoAtual.
    m_passos.abre(passo, AIdAPI, ARecurso);
    // A value with a comma reads as a list from the settings file.
    const QVariant lida = configuracao(kChaveApp);
    // Joining with a comma rebuilds a value that was split: "ab,cd" may come back as the list "ab"
    // and "cd", and becomes "ab,cd" again. Trimming makes a key of blanks only count as missing.
    const QString chave =
        (lida.typeId() == QMetaType::QStringList ? lida.toStringList().join(QLatin1Char(',')) : lida.toString())
            .trimmed();
    // Without a key no request is made, so the failure fields are filled by hand here. Both busca
    // and envio call prepara before entering their own try, so their own failure handling does not
    // run for this Abort.
    if (chave.isEmpty()) {
        CamposDaJanela& c = m_passos.campos();
        c.vStatusCode = 999;
        c.vRecurso = ARecurso;
        c.vIdentificador = t("Autenticação Pendente");
        // The press's failure row must not carry the message of an earlier success.
        c.vMsgRetorno = QStringLiteral("Falha");
        m_passos.exibirLog(t("Atenção, chave de aplicativo X-App-Trafegus não configurada: informe ") + kChaveApp
                               + t(" em roteirizacao.ini."),
                           Passos::corVermelha());
        Abort();
    }
    // The key is a credential: hidden wherever a text of the window could show it.
    m_passos.mascara().adiciona(chave);
    // Built only once the key is known and masked, so a request that leaves this method carries
    // the header.
    PassoRest p(metodo, m_passos.recursoAtual());
    p.cabecalhos.append({QByteArrayLiteral("X-App-Trafegus"), chave.toUtf8()});
    return p;
}

// Parses an answer and insists on a JSON object. Text that is not JSON gives an empty object when
// semJsonVazio is set and RespostaNaoAceita otherwise. Valid JSON of another kind, such as a list,
// is refused in both cases.
Valor Trafegus::objetoTrafegus(const QString& resposta, bool semJsonVazio)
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

// Loads the helper and trip rows of the current shipment. It has to run before possuiEntregador,
// BuscarAjudante and EnviarAjudante, which read the helper row without opening it.
// BuscarTransportador opens the trip row again by itself.
void Trafegus::carregaRomaneio()
{
    m_passos.abreDoRomaneio(Q_BuscaAjudanteRomaneio);
    m_passos.abreDoRomaneio(Q_InserirViagemTrafegus);
}

// True as soon as the shipment names either of its two helpers, because the statement yields 0
// only when both codes are null. BuscarAjudante works with the first helper alone, so true here
// does not promise that a lookup will be sent.
bool Trafegus::possuiEntregador()
{
    return valorCampo(Q_BuscaAjudanteRomaneio, QStringLiteral("POSSUI_ENTREGADOR")).toInt() == 1;
}

// --- lookups ------------------------------------------------------------------------

bool Trafegus::busca(double AIdAPI, const QString& ARecurso, const Busca& b)
{
    // The shared path of the four lookups: ask by key, then either keep the code found or run the
    // registration. A true result means the trip may go on, not that a code was obtained, since a
    // refused registration also returns true and reports itself through vErro where it matters.
    CamposDaJanela& c = m_passos.campos();
    PassoRest p = prepara(b.passo, AIdAPI, ARecurso, "GET");
    // Checked after prepara, so the step's progress line is already open and a missing application
    // key is reported before a missing search key.
    if (b.chave.isEmpty())
        return m_passos.semDadosParaChamada(b.semChave);
    // Encoded because the key becomes part of the address; a document holding "/" would otherwise
    // read as a further path segment.
    p.sufixo = http::codificarValor(b.chave);
    // Same address the request uses, kept as text for the log rows.
    const QString endereco = p.endereco + p.sufixo;
    if (b.mensagem)
        c.vMsgRetorno.clear();
    // Tells the failure handler whose text to show: it turns true only when the lookup itself was
    // answered, whatever its status.
    bool respondeu = false;
    RespostaRest r;
    try {
        r = m_passos.executaPasso(p);
        respondeu = true;
        // Placed after the flag is set, so that if this check throws, the failure line still shows
        // what the service answered.
        Passos::VerificarStatusHttp(r.status);
        // Lenient about text that is not JSON, yet a list or a bare value still ends in the
        // failure handler. The parsed object is needed only for the top-level code further down.
        const Valor lido = objetoTrafegus(r.texto, true);
        // This value decides between found and not found for every lookup; codigoNoTopo changes
        // only which value is stored.
        const QString codigo = getCamposJsonString(r.texto, QStringLiteral("codigo"));
        // Written before the outcome is known. Without registraSempre, a lookup that finds nothing
        // writes no row of its own here, and the registration that follows writes one.
        if (b.registraSempre)
            m_passos.RegistrarLogIntegracao(ARecurso, 2, AIdAPI, r.status, b.chaveLog, endereco, r.texto,
                                            b.identificador);
        if (codigo.isEmpty()) {
            m_passos.exibirLog(t(b.naoEncontrado), b.corNaoEncontrado);
            // Runs inside this try on purpose: a registration that aborts lands in the handler
            // below and is reported as a failure of the lookup too.
            return (this->*b.registro)(AIdAPI, QString::fromLatin1(b.recursoRegistro));
        }
        // Nothing is posted for a record that was found. The update its line announces is the
        // local row that receives the code.
        m_passos.exibirLog(t(b.encontrado), b.corEncontrado);
        if (b.mensagem)
            c.vMsgRetorno = QStringLiteral("Sucesso");
        // The counterpart of the earlier row: exactly one of the two conditions holds, so a found
        // record is logged once.
        if (!b.registraSempre)
            m_passos.RegistrarLogIntegracao(ARecurso, 2, AIdAPI, r.status, b.chaveLog, endereco, r.texto,
                                            b.identificador);
        // Skipped for the carrier, which has no statement to keep a code.
        if (b.passo.sqlId) {
            const Valor* topo = lido.membro(u"codigo");
            m_passos.gravaId(t(b.passo.sqlId), b.codigoNoTopo ? (topo ? topo->comoTexto() : QString()) : codigo,
                             b.chaveGravacao);
        }
        return true;
    } catch (const std::exception& e) {
        // The lookup's own answer, though a registration may have answered since.
        const Passos::UltimaResposta& ultima = m_passos.ultimaResposta();
        // The lookup's own answer comes first, then the last answer received, and the exception's
        // message only when there is no text at all.
        const QString texto = respondeu ? r.texto : !ultima.texto.isEmpty() ? ultima.texto : mensagemDe(e);
        // Suppose the lookup answered 200 and the registration after it 500. With
        // statusDaUltimaResposta, as for the vehicle, 500 is recorded; without it, as for the
        // driver, 200. If the lookup was never answered, the last status is taken in both cases.
        c.vStatusCode = respondeu && !b.statusDaUltimaResposta ? r.status : ultima.status;
        // Replaces what a failed registration noted in these fields, so the failure record names
        // the lookup's resource and identifier.
        c.vRecurso = ARecurso;
        c.vJsonEnvio = QString::fromLatin1(b.envioFalha);
        c.vIdentificador = b.identificador;
        if (b.mensagem)
            c.vMsgRetorno = QStringLiteral("Falha");
        m_passos.exibirLog(t(b.passo.falha.texto) + texto, Passos::corVermelha());
        // Rethrown unchanged, so the caller still meets the original exception and the steps after
        // this one do not run.
        throw;
    }
}

// Looks the vehicle up by its plate. The Trafegus code goes to the equipment row of
// CODIGO_VEICULO, whether it comes from this lookup or from EnviarVeiculoTrafegus.
bool Trafegus::BuscarVeiculoTrafegus(double AIdAPI, const QString& ARecurso)
{
    // Serves both as search key and in the identifier; when it is empty, busca shows semChave,
    // which names the shipment instead.
    const QString placa = textoDoCampo(Q_Romaneio, "PLACA_VEICULO");
    const QString romaneio = numero(m_passos.campos().vSequencialRomaneio);
    return busca(AIdAPI, ARecurso,
                 {.passo = {.progresso = "Buscando veículo",
                            .abertura = Abertura::LimpaEAborta,
                            .falha = {.texto = "Atenção! Falha na Busca de Veículo - "},
                            .sqlId = kGravaEquipamento},
                  .chave = placa,
                  .semChave = t("Atenção, romaneio ") + romaneio
                      + t(" sem placa de veículo: o veículo não foi consultado no Trafegus."),
                  .identificador = t("BuscarVeiculo Placa: ") + placa,
                  .chaveLog = romaneio,
                  .encontrado = "Veículo encontrado, iniciando atualização do veículo",
                  .corEncontrado = Passos::corVerde(),
                  .naoEncontrado = "Veículo não encontrado, iniciando inclusão do veículo",
                  .corNaoEncontrado = Passos::corPreta(),
                  .statusDaUltimaResposta = true,
                  .chaveGravacao = valorCampo(Q_Romaneio, QStringLiteral("CODIGO_VEICULO")),
                  .registro = &Trafegus::EnviarVeiculoTrafegus,
                  .recursoRegistro = "EnviarVeiculo"});
}

// Looks the driver up by CPF. The key for storing is the entity id and not the employee code,
// because kGravaFuncionario selects its row by ID_ENTIDADE; EnviarMotorista uses the same pair.
bool Trafegus::BuscarMotorista(double AIdAPI, const QString& ARecurso)
{
    const QString romaneio = numero(m_passos.campos().vSequencialRomaneio);
    return busca(AIdAPI, ARecurso,
                 {.passo = {.progresso = "Buscando motorista",
                            .abertura = Abertura::LimpaEAborta,
                            .falha = {.texto = "Atenção! Falha na Busca de Motorista - "},
                            .sqlId = kGravaFuncionario},
                  .chave = textoDoCampo(Q_Romaneio, "CPF_CNPJ_MOTORISTA"),
                  .semChave = t("Atenção, motorista do romaneio ") + romaneio
                      + t(" sem CPF: o motorista não foi consultado no Trafegus."),
                  .identificador = t("BuscarMotorista Romaneio: ") + romaneio,
                  .chaveLog = textoDoCampo(Q_Romaneio, "ID_ENTIDADE_MOTORISTA"),
                  .encontrado = "Motorista encontrado, iniciando atualização do motorista",
                  .corEncontrado = Passos::corVerde(),
                  .naoEncontrado = "Motorista não encontrado, iniciando inclusão do motorista",
                  .corNaoEncontrado = Passos::corPreta(),
                  .chaveGravacao = valorCampo(Q_Romaneio, QStringLiteral("ID_ENTIDADE_MOTORISTA")),
                  .registro = &Trafegus::EnviarMotorista,
                  .recursoRegistro = "EnviarMotorista"});
}

// Looks up the first helper, reading the row carregaRomaneio opened. It differs from the other
// lookups in leaving vMsgRetorno untouched, logging every answer that passes the checks, and
// storing the top-level code.
bool Trafegus::BuscarAjudante(double AIdAPI, const QString& ARecurso)
{
    const QString cpf = textoDoCampo(Q_BuscaAjudanteRomaneio, "CPF_CNPJ_ENTREGADOR");
    const QString romaneio = numero(m_passos.campos().vSequencialRomaneio);
    // A shipment whose first helper has no CPF has nothing to look up.
    if (cpf.isEmpty()) {
        // Shown by hand because busca, whose prepara opens the step and its progress line, is not
        // reached on this path.
        m_passos.exibirLog(t("Buscando Ajudante"), Passos::corPreta());
        m_passos.exibirLog(t("Ajudante do romaneio ") + romaneio
                               + t(" sem CPF: o ajudante não foi consultado no Trafegus."),
                           Passos::corDestaque());
        // Counts as done: a missing CPF gives a notice in the window, with no error flag and no
        // exception.
        return true;
    }
    // No semChave is given, since an empty CPF has already returned above.
    return busca(AIdAPI, ARecurso,
                 {.passo = {.progresso = "Buscando Ajudante",
                            .abertura = Abertura::LimpaEAborta,
                            .falha = {.texto = "Atenção! Falha na Busca do Ajudante - "},
                            .sqlId = kGravaFuncionario},
                  .chave = cpf,
                  .identificador = t("BuscarAjudante Romaneio:") + romaneio,
                  .chaveLog = textoDoCampo(Q_BuscaAjudanteRomaneio, "ID_ENTIDADE_ENTREGADOR"),
                  .encontrado = "Ajudante encontrado, iniciando atualização do ajudante",
                  .corEncontrado = Passos::corPreta(),
                  .naoEncontrado = "Ajudante não encontrado, iniciando inclusão do ajudante",
                  .corNaoEncontrado = Passos::corVerde(),
                  .mensagem = false,
                  .registraSempre = true,
                  .codigoNoTopo = true,
                  .envioFalha = "{}",
                  .chaveGravacao = valorCampo(Q_BuscaAjudanteRomaneio, QStringLiteral("ID_ENTIDADE_ENTREGADOR")),
                  .registro = &Trafegus::EnviarAjudante,
                  .recursoRegistro = "EnviarAjudante"});
}

// Looks the carrier up by its document, opening the trip row itself so that it reads current data.
// The carrier's code is not stored; the step only makes sure that Trafegus knows the carrier.
bool Trafegus::BuscarTransportador(double AIdAPI, const QString& ARecurso)
{
    // The carrier's document comes with the trip; the registration reads the same row.
    m_passos.abreDoRomaneio(Q_InserirViagemTrafegus);
    // The trip statement yields no row for a cancelled shipment, one without a carrier or one
    // without output invoices, which is why semChave names those three things to verify.
    const QString documento = textoDoCampo(Q_InserirViagemTrafegus, "DOCUMENTO_TRANSPORTADOR");
    const QString romaneio = numero(m_passos.campos().vSequencialRomaneio);
    return busca(AIdAPI, ARecurso,
                 {.passo = {.progresso = "Buscando Transportador",
                            .abertura = Abertura::LimpaEAborta,
                            .falha = {.texto = "Atenção! Falha na Busca do Transportador - "}},
                  .chave = documento,
                  .semChave = t("Atenção, romaneio ") + romaneio
                      + t(" sem documento do transportador: verifique a transportadora, as notas fiscais de "
                          "saída e a situação do romaneio."),
                  .identificador = t("BuscarTransportador Romaneio: ") + romaneio,
                  .chaveLog = documento,
                  .encontrado = "Transportador encontrado",
                  .corEncontrado = Passos::corVerde(),
                  .naoEncontrado = "Transportador não encontrado, iniciando inclusão do transportador",
                  .corNaoEncontrado = Passos::corVerde(),
                  .envioFalha = "{}",
                  .registro = &Trafegus::EnviarTransportador,
                  .recursoRegistro = "EnviarTransportador"});
}

// --- registrations ------------------------------------------------------------------

bool Trafegus::envio(double AIdAPI, const QString& ARecurso, const Envio& e)
{
    // The shared path of the four registrations: post one object, then look for the code in the
    // answer. A code means accepted, an answer without one means refused and still returns true,
    // and an exception ends in Abort.
    CamposDaJanela& c = m_passos.campos();
    PassoRest p = prepara(e.passo, AIdAPI, ARecurso, "POST");
    // Trafegus gets the object wrapped in a list under the member's name, for example
    // {"veiculo":[{"placa":...,"tipo_veiculo":...}]}.
    Valor lista = Valor::lista();
    lista.acrescentar(e.objeto);
    p.corpo = CorpoJson().valor(e.membro, std::move(lista)).pronto();
    if (e.mensagem)
        c.vMsgRetorno.clear();
    // Separates a bad answer from a failure after a good one; the handler below picks its text by
    // it.
    bool lida = false;
    try {
        const RespostaRest r = m_passos.executaPasso(p);
        // Called for its check alone, the object is not kept. Text that is not JSON throws for
        // vehicle and driver, while helper and carrier go on to the test for a code.
        objetoTrafegus(r.texto, e.semJsonSemCodigo);
        lida = true;
        const QString codigo = getCamposJsonString(r.texto, QString::fromLatin1(e.membroCodigo));
        // Refusal: answered, but without a code. The whole answer or its "error" is shown, and the
        // log row carries 999 in place of the HTTP status, so a refusal sent with status 200 does
        // not look like a success.
        if (codigo.isEmpty()) {
            m_passos.exibirLog(t("Falha! ") + textoErro(r.texto, e.erroComoJson), Passos::corVermelha());
            // Since the method returns true either way, vErro is the only sign of a refusal the
            // caller gets. The helper leaves it unset, so its refusal shows a red line and nothing
            // more.
            if (e.recusaInterrompe) {
                c.vErro = true;
                c.vMsgRetorno = QStringLiteral("Falha");
            }
            m_passos.RegistrarLogIntegracao(ARecurso, 0, AIdAPI, 999, e.chaveLog, m_passos.ultimaResposta().corpo,
                                            r.texto, e.identificador);
            return true;
        }
        // Stored before the success is logged or shown: if storing fails, neither the success row
        // nor the green line appears.
        if (e.passo.sqlId)
            m_passos.gravaId(t(e.passo.sqlId), codigo, e.chaveGravacao);
        // Provisional until the log row is written, because a failure there sets "Falha" again in
        // the handler.
        if (e.mensagem)
            c.vMsgRetorno = QStringLiteral("Sucesso");
        m_passos.RegistrarLogIntegracao(ARecurso, 0, AIdAPI, r.status, e.chaveLog, m_passos.ultimaResposta().corpo,
                                        r.texto, e.identificador);
        m_passos.exibirLog(t(e.passo.sucesso), Passos::corVerde());
        return true;
    } catch (const std::exception& erro) {
        // Notes this registration's resource and identifier first; when a lookup started it, that
        // lookup then writes its own over them.
        m_passos.anotaFalha(ARecurso, e.identificador);
        const Passos::UltimaResposta& ultima = m_passos.ultimaResposta();
        // Left alone for the helper, whose steps do not touch vMsgRetorno.
        if (e.mensagem)
            c.vMsgRetorno = QStringLiteral("Falha");
        // What the answer said; once it was read, what failed here (storing the code, the log row).
        const QString texto =
            lida || ultima.texto.isEmpty() ? mensagemDe(erro) : textoErro(ultima.texto, e.erroComoJson);
        m_passos.exibirLog(t(e.passo.falha.texto) + texto, Passos::corVermelha());
        Abort(); // the lookup around it reports the failure as its own
    }
}

// Registers the vehicle from the shipment row with its plate and TIPO_RODADO, and keeps
// "codigo_veiculo" on the same equipment row the lookup would have updated.
bool Trafegus::EnviarVeiculoTrafegus(double AIdAPI, const QString& ARecurso)
{
    const QString placa = textoDoCampo(Q_Romaneio, "PLACA_VEICULO");
    return envio(
        AIdAPI, ARecurso,
        {.passo = {.progresso = "Enviando veículo",
                   .abertura = Abertura::LimpaEAborta,
                   .falha = {.texto = "Atenção! Falha no Envio de Veículo - "},
                   .sqlId = kGravaEquipamento,
                   .sucesso = "Veículo enviado com sucesso!"},
         .membro = "veiculo",
         .objeto =
             CorpoJson(Q_Romaneio).valor("placa", Valor::texto(placa)).texto("tipo_veiculo", "TIPO_RODADO").pronto(),
         .membroCodigo = "codigo_veiculo",
         .erroComoJson = true,
         .identificador = t("EnviarVeiculo Placa: ") + placa,
         .chaveLog = numero(m_passos.campos().vSequencialRomaneio),
         .chaveGravacao = valorCampo(Q_Romaneio, QStringLiteral("CODIGO_VEICULO"))});
}

// Registers the driver with CPF and name. An answer that is not JSON is a failure here and aborts,
// whereas a JSON object without "codigo_motorista" is a refusal that sets vErro.
bool Trafegus::EnviarMotorista(double AIdAPI, const QString& ARecurso)
{
    return envio(
        AIdAPI, ARecurso,
        {.passo = {.progresso = "Enviando Motorista",
                   .abertura = Abertura::LimpaEAborta,
                   .falha = {.texto = "Atenção! Falha no Envio do Motorista - "},
                   .sqlId = kGravaFuncionario,
                   .sucesso = "Motorista enviado com sucesso!"},
         .membro = "motorista",
         .objeto = CorpoJson(Q_Romaneio).texto("cpf_motorista", "CPF_CNPJ_MOTORISTA").texto("nome", "NOME").pronto(),
         .membroCodigo = "codigo_motorista",
         .erroComoJson = true,
         .identificador = t("EnviarMotorista Romaneio: ") + numero(m_passos.campos().vSequencialRomaneio),
         .chaveLog = textoDoCampo(Q_Romaneio, "ID_ENTIDADE_MOTORISTA"),
         .chaveGravacao = valorCampo(Q_Romaneio, QStringLiteral("ID_ENTIDADE_MOTORISTA"))});
}

// Registers the first helper from the row carregaRomaneio opened. Text that is not JSON counts as
// a refusal too, so it does not stop the trip either. An exception still does, for instance when
// the code cannot be stored.
bool Trafegus::EnviarAjudante(double AIdAPI, const QString& ARecurso)
{
    // A helper Trafegus refuses does not stop the trip.
    return envio(AIdAPI, ARecurso,
                 {.passo = {.progresso = "Enviando ajudante",
                            .abertura = Abertura::LimpaEAborta,
                            .falha = {.texto = "Atenção! Falha no Envio do Ajudante - "},
                            .sqlId = kGravaFuncionario,
                            .sucesso = "Ajudante enviado com sucesso!"},
                  .membro = "ajudante",
                  .objeto = CorpoJson(Q_BuscaAjudanteRomaneio)
                                .texto("cpf_ajudante", "CPF_CNPJ_ENTREGADOR")
                                .texto("nome", "ENTREGADOR_NOME")
                                .pronto(),
                  .membroCodigo = "codigo_embarcador",
                  .semJsonSemCodigo = true,
                  .recusaInterrompe = false,
                  .mensagem = false,
                  .identificador = t("EnviarAjudante Romaneio: ") + numero(m_passos.campos().vSequencialRomaneio),
                  .chaveLog = textoDoCampo(Q_BuscaAjudanteRomaneio, "ID_ENTIDADE_ENTREGADOR"),
                  .chaveGravacao = valorCampo(Q_BuscaAjudanteRomaneio, QStringLiteral("ID_ENTIDADE_ENTREGADOR"))});
}

// Registers the carrier from the trip row, which must already be open; BuscarTransportador opens
// it just before. The person type is the fixed "pjur" and RAZAO_SOCIAL fills both names.
// "codigo_transportador" only proves acceptance: with no sqlId and no chaveGravacao it is not
// stored.
bool Trafegus::EnviarTransportador(double AIdAPI, const QString& ARecurso)
{
    const QString documento = textoDoCampo(Q_InserirViagemTrafegus, "DOCUMENTO_TRANSPORTADOR");
    return envio(AIdAPI, ARecurso,
                 {.passo = {.progresso = "Enviando Transportador",
                            .abertura = Abertura::LimpaEAborta,
                            .falha = {.texto = "Atenção! Falha no Envio do Transportador - "},
                            .sucesso = "Transportador enviado com sucesso!"},
                  .membro = "transportador",
                  .objeto = CorpoJson(Q_InserirViagemTrafegus)
                                .valor("documento_transportador", Valor::texto(documento))
                                .valor("tipo_pessoa", Valor::texto(QStringLiteral("pjur")))
                                .texto("nome", "RAZAO_SOCIAL")
                                .texto("razao_social", "RAZAO_SOCIAL")
                                .pronto(),
                  .membroCodigo = "codigo_transportador",
                  .semJsonSemCodigo = true,
                  .identificador = t("EnviarTransportador Romaneio: ") + numero(m_passos.campos().vSequencialRomaneio),
                  .chaveLog = documento});
}

} // namespace rot::monitoramento
