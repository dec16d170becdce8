/*
 * Answers HTTP requests the way the Trafegus service would, out of registrations and trips kept in
 * memory. Each request reaches atende, which finds the operation in the host's registry of paths,
 * records the request, checks account, key and body, and then lets an answer prepared in m_rest
 * take over or works out its own. Estado holds what was registered and received, and the lock of
 * m_rest guards it, because the tests' calls and the server's handler both touch it. apontaDemo
 * ties the demo database to a running instance.
 */
#include "fakes/trafegus/trafegus_fake.h"

#include "host/comando_sql.h"
#include "host/demo_ravex.h"
#include "host/demo_romaneio_trafegus.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QDateTime>
#include <QUrl>

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

namespace fakes {

namespace {

using Json = nlohmann::ordered_json;
using rest::respondeJson;

// Splits at each slash after dropping a leading one, and keeps empty segments: "/a//b" gives "a",
// "", "b". There is at least one segment, since "" and "/" both give a single empty one.
std::vector<std::string> segmentos(const std::string& caminho)
{
    std::vector<std::string> saida;
    std::size_t inicio = caminho.empty() || caminho[0] != '/' ? 0 : 1;
    for (;;) {
        const std::size_t barra = caminho.find('/', inicio);
        saida.push_back(caminho.substr(inicio, barra == std::string::npos ? std::string::npos : barra - inicio));
        if (barra == std::string::npos)
            break;
        inicio = barra + 1;
    }
    return saida;
}

// Runs on a single segment after the split, so an escaped slash stays inside its key: "12%2F3"
// becomes "12/3" and not two segments.
std::string decodifica(const std::string& segmento)
{
    return QUrl::fromPercentEncoding(QByteArray::fromStdString(segmento)).toStdString();
}

// A plate or a tax number without its punctuation, as Trafegus files it.
std::string normaliza(const std::string& chave)
{
    // The characters are read as unsigned because isalnum and toupper are undefined for negative
    // values. "abc-1d23" comes out as "ABC1D23".
    std::string saida;
    for (unsigned char c : chave)
        if (std::isalnum(c))
            saida += static_cast<char>(std::toupper(c));
    return saida;
}

// The presence test comes first, as operator[] on a const object must not be given a missing key.
bool texto(const Json& objeto, const char* nome)
{
    return objeto.contains(nome) && objeto[nome].is_string();
}

// The one object a registration's member must hold: a list of exactly one object.
const Json* unico(const Json& corpo, const char* membro)
{
    // The result points into corpo, so it is good for as long as corpo lives unchanged. A missing
    // member, an empty list and a list of two all give null.
    if (!corpo.contains(membro) || !corpo[membro].is_array() || corpo[membro].size() != 1 || !corpo[membro][0].is_object())
        return nullptr;
    return &corpo[membro][0];
}

Json erro(const std::string& campo, const std::string& mensagem)
{
    return Json{{"error", Json::array({Json{{"campo", campo}, {"mensagem", mensagem}}})}};
}

} // namespace

// What Trafegus knows; guarded by the peer's lock.
struct TrafegusFake::Estado {
    // Holds refused requests too, in order of arrival.
    std::vector<Recebido> recebidos;
    // Both counters hold the last code given out and are raised before use: the first new
    // registration gets 7001, the first new trip 90401.
    long long proximoCodigo = 7000;
    long long proximaViagem = 90400;

    // In these four maps the key is the plate or tax number as it was registered, punctuation
    // included, and the value is the code at Trafegus.
    std::map<std::string, std::string> veiculos;
    std::map<std::string, std::string> motoristas;
    std::map<std::string, std::string> ajudantes;
    std::map<std::string, std::string> transportadores;
    // Trip code to status: 1 scheduled, 2 effective, 3 cancelled. These are not the numbers a
    // request sends as id_novo_status.
    std::map<long long, int> viagens;
};

// Estado is created and the routes are set before the server starts, since a request may arrive as
// soon as inicia has run.
TrafegusFake::TrafegusFake(int porta) : m_estado(std::make_unique<Estado>())
{
    // Every path reaches the handler, which tells the operation (or none) itself.
    const auto atendimento = [this](const httplib::Request& req, httplib::Response& res) { atende(req, res); };
    for (const char* metodo : {"GET", "POST", "PUT"})
        m_rest.rota(metodo, ".*", atendimento);
    m_rest.inicia(porta);
}

// The server stops here, while m_estado still exists; the members are destroyed after this body,
// and a handler still running would use them.
TrafegusFake::~TrafegusFake() { m_rest.para(); }

// Registering the same plate again replaces its code. A lookup compares the key exactly, so the
// plate must be given as the host writes it in the path; a trip compares it without punctuation or
// case.
void TrafegusFake::adicionaVeiculo(const std::string& placa, const std::string& codigo)
{
    std::lock_guard<std::mutex> trava(m_rest.trava());
    m_estado->veiculos[placa] = codigo;
}

void TrafegusFake::adicionaMotorista(const std::string& cpf, const std::string& codigo)
{
    std::lock_guard<std::mutex> trava(m_rest.trava());
    m_estado->motoristas[cpf] = codigo;
}

void TrafegusFake::adicionaAjudante(const std::string& cpf, const std::string& codigo)
{
    std::lock_guard<std::mutex> trava(m_rest.trava());
    m_estado->ajudantes[cpf] = codigo;
}

void TrafegusFake::adicionaTransportador(const std::string& documento, const std::string& codigo)
{
    std::lock_guard<std::mutex> trava(m_rest.trava());
    m_estado->transportadores[documento] = codigo;
}

// The status is stored as given, so a test can start from a trip that is already effective (2) or
// cancelled (3).
void TrafegusFake::adicionaViagem(long long codigo, int status)
{
    std::lock_guard<std::mutex> trava(m_rest.trava());
    m_estado->viagens[codigo] = status;
}

// Gives 0 for an unknown trip, a value that atende does not store.
int TrafegusFake::statusViagem(long long codigo) const
{
    std::lock_guard<std::mutex> trava(m_rest.trava());
    const auto it = m_estado->viagens.find(codigo);
    return it == m_estado->viagens.end() ? 0 : it->second;
}

std::vector<TrafegusFake::Recebido> TrafegusFake::recebidos(const std::string& recurso) const
{
    return m_rest.filtra(m_estado->recebidos, &Recebido::recurso, recurso);
}

// atende records a request before checking it, so refused calls count as well.
int TrafegusFake::chamadas(const std::string& recurso) const { return static_cast<int>(recebidos(recurso).size()); }

// The checks run in a fixed order: account (401), application key (403), content type and body
// (400), operation (404), then the prepared answer, then the operation itself. A call with several
// faults gets the answer of the first. The lock is a unique_lock because aplica takes it as an
// argument.
void TrafegusFake::atende(const httplib::Request& req, httplib::Response& res)
{
    std::unique_lock<std::mutex> trava(m_rest.trava());
    Estado& e = *m_estado;

    // Which operation: the method and the path's segments against the
    // registry's paths ("" and ":name" stand for one segment, never empty).
    const std::string alvo = req.target;
    // The query is cut off before matching; without a "?" find gives npos and substr keeps the
    // whole target.
    const std::vector<std::string> partes = segmentos(alvo.substr(0, alvo.find('?')));
    Json corpo;
    bool corpoJson = true;
    try {
        corpo = Json::parse(req.body);
    } catch (const std::exception&) {
        // A failed parse is just noted here, because a lookup may come with an empty body; corpo
        // then stays null. Other methods are turned away further down.
        corpoJson = false;
    }
    std::string recurso;
    std::string chave;
    for (const host::RecursoTrafegus& r : host::recursosTrafegus()) {
        const std::vector<std::string> modelo = segmentos(r.caminho);
        if (req.method != r.metodo || modelo.size() != partes.size())
            continue;
        bool casa = true;
        std::string lida;
        // Plain segments must be equal, and a placeholder takes any segment that is not empty and
        // yields its decoded text as the key. Path "/a/:b" against "/a/7" gives key "7"; with two
        // placeholders the last one would be kept.
        for (std::size_t i = 0; i < modelo.size() && casa; ++i) {
            if (modelo[i].empty() || modelo[i][0] == ':') {
                casa = !partes[i].empty();
                lida = decodifica(partes[i]);
            } else {
                casa = modelo[i] == partes[i];
            }
        }
        if (!casa)
            continue;
        // The trip's two status changes share their path; the new status tells them apart.
        const Json status = corpoJson && corpo.is_object() ? corpo.value("status_viagem", Json::object()) : Json::object();
        // The comparison respects JSON types: the number 2 means cancellation, while the text "2"
        // or a missing member does not, and such a request goes to AtualizarViagem. value throws
        // on anything but an object, hence the is_object test first.
        const bool cancelamento = status.is_object() && status.value("id_novo_status", Json()) == Json(2);
        if ((std::string(r.nome) == "CancelarViagem" && !cancelamento)
            || (std::string(r.nome) == "AtualizarViagem" && cancelamento))
            continue;
        recurso = r.nome;
        chave = lida;
        break;
    }
    // Recorded before the checks, so a test can inspect a request that was refused; recurso is
    // empty when no path matched.
    e.recebidos.push_back({recurso, req.method, alvo, chave, req.body, req.get_header_value("Authorization"),
                           req.get_header_value("X-App-Trafegus"), req.get_header_value("Content-Type"),
                           req.get_header_value("Content-Length")});

    // The account, the application key and a JSON object, on every call.
    const QByteArray basica = QByteArray::fromStdString(usuario + ":" + senha).toBase64();
    // The expected header is built on each request, so an account assigned after construction
    // counts from then on.
    if (req.get_header_value("Authorization") != "Basic " + basica.toStdString()) {
        respondeJson(res, 401, Json{{"error", Json::array({"Usuário ou senha inválidos"})}});
        return;
    }
    if (req.get_header_value("X-App-Trafegus") != chaveApp) {
        respondeJson(res, 403, Json{{"error", Json::array({"Aplicativo não autorizado"})}});
        return;
    }
    // The server leaves a lookup's body unread; its length is all it sees of it.
    const bool consulta = req.method == "GET";
    // rfind from position 0 is a prefix test, so "application/json; charset=utf-8" passes. The
    // header is required on lookups too, though their body is not judged.
    if (req.get_header_value("Content-Type").rfind("application/json", 0) != 0
        || (!consulta && (!corpoJson || !corpo.is_object()))) {
        respondeJson(res, 400, Json{{"error", Json::array({"JSON inválido"})}});
        return;
    }
    if (recurso.empty()) {
        respondeJson(res, 404, Json{{"error", Json::array({"Recurso não encontrado"})}});
        return;
    }

    // Asked for after the checks, so a call answered with 401, 403, 400 or 404 above does not
    // reach a prepared answer.
    const Resposta combinada = m_rest.proxima(recurso);
    static const rest::Falhas falhas{Json{{"error", Json::array({"Falha"})}}.dump(),
                                     Json{{"error", Json::array({"Serviço indisponível"})}}.dump(), std::nullopt};
    if (m_rest.aplica(combinada, trava, res, falhas))
        return;
    // A refusal is not answered in one place: each operation below words it in its own way and
    // leaves the registrations and trips unchanged.
    const bool recusa = combinada.tipo == Resposta::Tipo::Recusa;

    // Lookups: found, the code; not found, an answer without it.
    struct Cadastro {
        const char* busca;
        const char* envio;
        const char* atualizacao;
        // Points into Estado, so the table is built per request and used under the lock.
        std::map<std::string, std::string>* conhecidos;
        const char* membro;       // the registration's member and the lookup's object
        const char* campoChave;   // the key in the registration's object
        const char* codigo;       // the code in the registration's answer
    };
    // One row per kind of registration lets the loop below serve lookup, creation and update
    // alike. Carriers have no update, hence the null in their row.
    const Cadastro cadastros[] = {
        {"BuscarVeiculo", "EnviarVeiculo", "AtualizarVeiculo", &e.veiculos, "veiculo", "placa", "codigo_veiculo"},
        {"BuscarMotorista", "EnviarMotorista", "AtualizarMotorista", &e.motoristas, "motorista", "cpf_motorista",
         "codigo_motorista"},
        {"BuscarAjudante", "EnviarAjudante", "AtualizarAjudante", &e.ajudantes, "ajudante", "cpf_ajudante",
         "codigo_embarcador"},
        {"BuscarTransportador", "EnviarTransportador", nullptr, &e.transportadores, "transportador",
         "documento_transportador", "codigo_transportador"},
    };
    for (const Cadastro& c : cadastros) {
        if (recurso == c.busca) {
            const auto it = c.conhecidos->find(chave);
            // The helper's code stands at the answer's top level; the others inside their object.
            const bool ajudante = recurso == "BuscarAjudante";
            // An unknown key is still answered with 200, so the caller has to look for the code
            // and not at the status.
            if (it == c.conhecidos->end())
                respondeJson(res, 200, Json{{c.membro, nullptr}, {"mensagem", "Cadastro não encontrado"}});
            else if (ajudante)
                respondeJson(res, 200, Json{{"codigo", it->second}, {"cpf", chave}});
            else
                respondeJson(res, 200, Json{{c.membro, Json{{"codigo", it->second}, {c.campoChave, chave}}}});
            return;
        }
        if (recurso == c.envio) {
            // The list must hold one object whose key is a text that is not empty; otherwise the
            // answer names the key as the missing field.
            const Json* objeto = unico(corpo, c.membro);
            if (!objeto || !texto(*objeto, c.campoChave) || (*objeto)[c.campoChave].get<std::string>().empty()) {
                respondeJson(res, 422, erro(c.campoChave, "Campo obrigatório"));
                return;
            }
            if (recurso == "EnviarVeiculo") {
                // One character from 1 to 7 is accepted: "3" passes, while "8", "12" and a missing
                // type are refused.
                const std::string tipo = objeto->value("tipo_veiculo", std::string());
                if (tipo.size() != 1 || tipo[0] < '1' || tipo[0] > '7') {
                    respondeJson(res, 422, erro("tipo_veiculo", "Tipo de veículo inválido"));
                    return;
                }
            }
            if (recurso == "EnviarTransportador" && objeto->value("tipo_pessoa", std::string()) != "pjur") {
                respondeJson(res, 422, erro("tipo_pessoa", "Tipo de pessoa inválido"));
                return;
            }
            // Comes after the field checks, so a malformed registration gets its own message even
            // when a refusal was prepared.
            if (recusa) {
                respondeJson(res, 422, erro(c.campoChave, "Cadastro recusado pelo Trafegus"));
                return;
            }
            // A key registered twice gets a new code, which replaces the old one. The code is kept
            // as text, as lookups return it, but this answer carries it as a number.
            const std::string codigo = std::to_string(++e.proximoCodigo);
            (*c.conhecidos)[(*objeto)[c.campoChave].get<std::string>()] = codigo;
            m_rest.aceita(recurso, req.body);
            respondeJson(res, 200, Json{{c.codigo, std::stoll(codigo)}, {"mensagem", Json::array({"Cadastro incluído"})}});
            return;
        }
        // The null test guards the carrier's row, since comparing a std::string with a null
        // pointer is undefined.
        if (c.atualizacao && recurso == c.atualizacao) {
            // A driver is corrected by its code at Trafegus, the others by their key.
            const bool porCodigo = recurso == "AtualizarMotorista";
            // The maps are ordered by key, so finding a driver by code takes a scan; the other
            // kinds share the loop.
            auto it = c.conhecidos->begin();
            for (; it != c.conhecidos->end(); ++it)
                if ((porCodigo ? it->second : it->first) == chave)
                    break;
            // A prepared refusal looks the same to the caller as an unknown registration.
            if (it == c.conhecidos->end() || recusa) {
                respondeJson(res, 404, Json{{"error", Json::array({"Cadastro não encontrado"})}});
                return;
            }
            // The update is noted as accepted but the map keeps its key and code; the new data is
            // not stored.
            m_rest.aceita(recurso, req.body);
            if (recurso == "AtualizarAjudante")
                respondeJson(res, 200, Json{{"codigo_embarcador", it->second}});
            else if (recurso == "AtualizarMotorista")
                respondeJson(res, 200, Json{{"codigo", it->second}, {"mensagem", "Motorista atualizado"}});
            else
                respondeJson(res, 200, Json{{"veiculo", Json{{"codigo", it->second}}}});
            return;
        }
    }

    if (recurso == "InserirViagem") {
        const Json* viagem = unico(corpo, "viagem");
        // Problems are gathered and sent together, so one answer can name several faults.
        std::vector<std::string> problemas;
        if (!viagem) {
            problemas.push_back("Viagem ausente");
        } else {
            // All eight must be JSON texts, the cargo value included: a number counts as missing.
            for (const char* membro : {"viag_codigo_externo", "viag_ttra_codigo", "viag_pgpg_codigo",
                                       "documento_transportador", "viag_valor_carga", "viag_previsao_inicio",
                                       "viag_previsao_fim", "coordenadas"})
                if (!texto(*viagem, membro))
                    problemas.push_back(std::string("Campo ") + membro + " ausente");
            // The checks below read these members directly as texts, so they wait until all of
            // them are known to be there.
            if (problemas.empty()) {
                // Both sides are normalised, so "12.345.678/0001-95" matches "12345678000195". The
                // stored keys keep their punctuation, which is why this scans instead of using
                // find.
                const auto conhecido = [](const std::map<std::string, std::string>& m, const std::string& chave) {
                    return std::any_of(m.begin(), m.end(),
                                       [&](const auto& par) { return normaliza(par.first) == normaliza(chave); });
                };
                if (!conhecido(e.transportadores, (*viagem)["documento_transportador"].get<std::string>()))
                    problemas.push_back("Transportador não cadastrado");
                // A missing list counts as empty, so a trip without vehicles or drivers raises no
                // problem here.
                for (const Json& v : viagem->value("veiculos", Json::array()))
                    if (!conhecido(e.veiculos, v.value("placa", std::string())))
                        problemas.push_back("Veículo " + v.value("placa", std::string()) + " não cadastrado");
                for (const Json& m : viagem->value("motoristas", Json::array()))
                    if (!conhecido(e.motoristas, m.value("cpf_moto", std::string())))
                        problemas.push_back("Motorista " + m.value("cpf_moto", std::string()) + " não cadastrado");
                // Looks for a decimal comma and nothing else: "1500.50" passes, "1500,50" does
                // not.
                const std::string valor = (*viagem)["viag_valor_carga"].get<std::string>();
                if (valor.find(',') != std::string::npos)
                    problemas.push_back("Valor da carga inválido");
                for (const char* data : {"viag_previsao_inicio", "viag_previsao_fim"})
                    if (!QDateTime::fromString(QString::fromStdString((*viagem)[data].get<std::string>()),
                                               Qt::ISODateWithMs)
                             .isValid())
                        problemas.push_back(std::string("Data ") + data + " inválida");
                // Presence is enough; the contents of the three are not examined.
                if (!viagem->contains("origem") || !viagem->contains("destino") || !viagem->contains("locais"))
                    problemas.push_back("Origem, destino e locais são obrigatórios");
            }
        }
        if (recusa)
            problemas.push_back("Viagem recusada pelo Trafegus");
        // A rejected trip is answered with 200 and no cod_viagem; the missing code is what tells
        // the caller. The counter does not advance.
        if (!problemas.empty()) {
            respondeJson(res, 200, Json{{"mensagem", problemas}});
            return;
        }
        const long long codigo = ++e.proximaViagem;
        e.viagens[codigo] = 1;
        m_rest.aceita(recurso, req.body);
        respondeJson(res, 200, Json{{"cod_viagem", codigo}, {"mensagem", Json::array({"Viagem incluída com sucesso"})}});
        return;
    }

    // The trip's status: 1 made effective (from scheduled), 2 cancelled (scheduled or effective).
    const bool efetiva = recurso == "AtualizarViagem";
    const std::string& id = chave;
    // stoll throws on text without a leading number and would read "12ab" as 12, so an id with
    // anything but digits is treated as an unknown trip.
    const bool digitos = !id.empty() && std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isdigit(c); });
    const auto viagem = digitos ? e.viagens.find(std::stoll(id)) : e.viagens.end();
    const Json status = corpo.value("status_viagem", Json::object());
    const Json novo = status.is_object() ? status.value("id_novo_status", Json()) : Json();
    if (viagem == e.viagens.end()) {
        respondeJson(res, 404, Json{{"error", Json::array({"Viagem não encontrada"})}});
        return;
    }
    // Checked after the trip is found, so an unknown trip gives 404 even when a refusal was
    // prepared.
    if (recusa) {
        // Taken in, but the trip stays as it was.
        respondeJson(res, efetiva ? 200 : 400, Json{{"mensagem", "Status da viagem não alterado"}});
        return;
    }
    // A trip goes from 1 to 2 to 3, or straight from 1 to 3. Making it effective twice fails
    // because its status is then 2, and a cancelled trip accepts neither change.
    if ((efetiva && (novo != Json(1) || viagem->second != 1)) || (!efetiva && viagem->second == 3)) {
        respondeJson(res, 400, Json{{"error", Json::array({"Mudança de status não permitida"})}});
        return;
    }
    // The stored status is one above the number requested: id_novo_status 1 leaves 2, and 2 leaves
    // 3.
    viagem->second = efetiva ? 2 : 3;
    m_rest.aceita(recurso, req.body);
    respondeJson(res, 201, Json{{"mensagem", efetiva ? "Viagem efetivada" : "Viagem cancelada"}});
}

// Copies the peer's address and account into the database, so usuario and senha must be set before
// the call.
void apontaDemo(sqlite3* db, TrafegusFake& trafegus)
{
    // The API row of the registry, whichever service it describes.
    host::apontaApiRavex(db, host::kApiTrafegusDemo, trafegus.url(), QString::fromStdString(trafegus.usuario),
                         QString::fromStdString(trafegus.senha));
    // Spaces are taken out of the plate because a lookup compares it exactly with the key in the
    // path.
    host::ComandoSql romaneio(db, "SELECT REPLACE(E.NUMERO_PLACA, ' ', ''), T.CGC FROM VORKA_VEN.ROMANEIO R "
                                  "JOIN VORKA_FRO.EQUIPAMENTO E ON E.CODIGO_EQUIPAMENTO = R.CODIGO_VEICULO "
                                  "JOIN VORKA_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA "
                                  "WHERE R.SEQUENCIAL_ROMANEIO = ?1");
    romaneio.liga({host::kRomaneioTrafegusDemo});
    // Without the demo shipment in the database nothing is registered and no error is raised;
    // lookups then answer that the vehicle and carrier are unknown.
    if (romaneio.proxima()) {
        trafegus.adicionaVeiculo(romaneio.texto(0).toStdString(), "8812");
        trafegus.adicionaTransportador(romaneio.texto(1).toStdString(), "3307");
    }
}

} // namespace fakes
