#pragma once
// How the registry lookup gets an answer for a tax number in a state: the
// company's NF-e parameters, the day-long cache `VORKA.CACHE_CADASTRO`, the
// NF-e manager's HTTP interface and the NF-e kit.
#include "routing/sefaz/cadastro_xml.h"

#include "platform/http/cliente_http.h"

#include <QString>

#include <optional>

namespace nfekit {
class KitNFe;
}

namespace rot {

// The NF-e parameters of a company (`VORKA_NFE.PARAMETROS` with the company's
// tax number and state). The passwords go only to the manager's Authorization
// header and to the kit: never into a message or a stored row.
struct ParametrosNFe {
    QString cgc;
    QString uf;
    QString host;
    QString porta;
    QString grupo;
    QString usuario;
    QString senha;
    QString mensageiro; // "M" manager with authentication, "N" the kit, other: manager without authentication
    QString caminhoCertificado;
    QString senhaCertificado;
};

// The parameters of the session's current company; none when the company has
// no NF-e parameters row.
std::optional<ParametrosNFe> leParametrosNFe();

// The manager's registry request: GET <host>:<porta>/ManagerAPIWeb/nfe/conscad
// with the group, the company's tax number, the tax number looked up and the
// state as percent-encoded query values; with "M" also the headers `encode`,
// `cnpj`, `grupo` and basic authentication sent without waiting for a challenge.
http::Requisicao requisicaoGerenciador(const ParametrosNFe& p, const QString& cnpj, const QString& uf);

// Asks the manager (any `mensageiro` but "N") and returns the answer's body,
// read in the charset it declares (a byte-order mark, else the Content-Type's
// charset, else the XML declaration's encoding, else UTF-8). Raises rot::Erro
// when no answer came, for an answer with an error status and for one in a
// charset that is not known.
QString consultaGerenciador(const ParametrosNFe& p, const QString& cnpj, const QString& uf);

// Prepares a kit instance: when "nfeConfig.ini" exists in the host program's
// folder, loads it (servers-file update off) and sets the company's tax
// number, state and certificate; otherwise the kit stays unconfigured.
void configuraNFe(nfekit::KitNFe& kit, const ParametrosNFe& p);
// Asks the registry through a new kit instance (diagnostics and servers-file
// update off).
QString consultaKit(const ParametrosNFe& p, const QString& cnpj, const QString& uf);

// The kit's configuration file: "nfeConfig.ini" in the host program's folder
// (tests point the folder elsewhere; an empty folder restores the default).
QString arquivoConfiguracaoNFe();
void setPastaConfiguracaoNFe(const QString& pasta);

// How long the manager may stay silent before the call gives up: 12 seconds
// (tests shorten it; 0 restores the default).
int tempoLimiteGerenciadorMs();
void setTempoLimiteGerenciadorMs(int ms);

// The cache: an answer of the tax number and state not older than a day that
// counts as an answer of the registry (respostaDoRegistro; empty when none).
QString leCacheCadastro(const QString& cnpj, const QString& uf);
// Replaces the entry of the tax number and state and drops entries older than
// the day before yesterday, all or nothing.
void gravaCacheCadastro(const QString& cnpj, const QString& uf, const QString& xml);
// The longest answer the cache keeps.
inline constexpr int kTamanhoMaximoCache = 4000;

// The city of `VORKA_FIN.CIDADE` with that municipality code and state; empty when none.
QString cidadePorCodigoMunicipio(const QString& codigoMunicipio, const QString& uf);

// Fetches the answer (or takes it from the cache) and fills `r`; a fresh answer
// is cached when it counts as an answer of the registry and fits the cache.
// Failures end in the record: both statuses empty and the failure's text in
// MotivoRetorno.
void obtemCadastro(const QString& cnpj, const QString& uf, TXMLCadastro& r);

} // namespace rot
