#include "routing/cep/servico_cep.h"

#include "contracts/cep/ws_cep_servico.h"
#include "platform/core/errors.h"
#include "platform/http/configuracao.h"
#include "routing/cep/tf_cep.h"

namespace rot {

namespace {

// Group Cep of roteirizacao.ini: where the service answers, and the
// installation's authentication value (a secret: read only to be sent).
const QString kEnderecoCep = QStringLiteral("Cep/EnderecoCep");
const QString kAutenticacaoCep = QStringLiteral("Cep/Autenticacao");

// A service that refuses every call: no client was installed and no endpoint
// is configured.
class ServicoCepAusente final : public ServicoCep {
public:
    std::vector<EnderecoCep> ConsultaCep(const QString&, const QString&, const QString&) override { recusa(); }
    std::vector<EnderecoCep> ConsultaEndereco(const QString&, const QString&, const QString&, const QString&,
                                              const QString&, int, const QString&) override
    {
        recusa();
    }

private:
    [[noreturn]] static void recusa()
    {
        throw Erro(QString::fromUtf8("Serviço de consulta de CEP não configurado."));
    }
};

// The vendor's service over its SOAP contract (IZQJCep, rpc style). The
// authentication value travels as a secret argument: the runtime keeps it out
// of every error and fault text it raises.
class ServicoCepSoap final : public ServicoCep {
public:
    explicit ServicoCepSoap(const QString& endereco) : m_cliente(contracts::cep::ws::GetIZQJCep(false, endereco)) {}

    std::vector<EnderecoCep> ConsultaCep(const QString& pHashAut, const QString& cep, const QString& pInfo) override
    {
        return enderecos(m_cliente->ConsultaCep(pHashAut, cep, pInfo));
    }
    std::vector<EnderecoCep> ConsultaEndereco(const QString& pHashAut, const QString& endereco, const QString& bairro,
                                              const QString& nome_munic, const QString& uf, int limit,
                                              const QString& pInfo) override
    {
        return enderecos(m_cliente->ConsultaEndereco(pHashAut, endereco, bairro, nome_munic, uf, limit, pInfo));
    }

private:
    static std::vector<EnderecoCep> enderecos(const contracts::cep::ws::CepStructArray& resposta)
    {
        std::vector<EnderecoCep> lista;
        lista.reserve(resposta.size());
        for (const auto& e : resposta) {
            // A nil item is no address: taking it as an empty one would store
            // a city without name or code.
            if (!e)
                throw Erro(QString::fromUtf8("A resposta do serviço de consulta de CEP traz um endereço vazio."));
            lista.push_back({e->cod_munic(), e->cep(), e->endereco(), e->uf(), e->nome_munic(), e->bairro()});
        }
        return lista;
    }

    std::unique_ptr<contracts::cep::ws::IZQJCepProxy> m_cliente;
};

FabricaServicoCep& fabricaServico()
{
    static FabricaServicoCep f;
    return f;
}

} // namespace

std::unique_ptr<ServicoCep> criaServicoCep()
{
    if (const FabricaServicoCep& f = fabricaServico())
        return f();
    const QString endereco = http::valorConfiguracao(kEnderecoCep);
    if (endereco.isEmpty())
        return std::make_unique<ServicoCepAusente>();
    return std::make_unique<ServicoCepSoap>(endereco);
}

void setFabricaServicoCep(FabricaServicoCep fabrica) { fabricaServico() = std::move(fabrica); }

QString autenticacaoCep() { return http::valorConfiguracao(kAutenticacaoCep); }

} // namespace rot
