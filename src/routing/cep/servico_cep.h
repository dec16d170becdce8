#pragma once
// The vendor's postal-code service as the postal-code window uses it: the
// address of a postal code, and the postal codes of an address.
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace rot {

// One address of an answer (the service's `CepStruct`).
struct EnderecoCep {
    QString cod_munic;  // municipality code
    QString cep;        // postal code, digits
    QString endereco;
    QString uf;
    QString nome_munic; // municipality name
    QString bairro;
};

class ServicoCep {
public:
    virtual ~ServicoCep() = default;
    virtual std::vector<EnderecoCep> ConsultaCep(const QString& pHashAut, const QString& cep, const QString& pInfo) = 0;
    virtual std::vector<EnderecoCep> ConsultaEndereco(const QString& pHashAut, const QString& endereco,
                                                      const QString& bairro, const QString& nome_munic,
                                                      const QString& uf, int limit, const QString& pInfo) = 0;
};

using FabricaServicoCep = std::function<std::unique_ptr<ServicoCep>()>;

// The service the window asks: the installed factory's, else the SOAP client
// of the endpoint set as Cep/EnderecoCep in roteirizacao.ini, else a service
// that refuses every call with "Serviço de consulta de CEP não configurado.".
std::unique_ptr<ServicoCep> criaServicoCep();
// Installs a factory in place of the configured service (tests); an empty one
// goes back to the configured service.
void setFabricaServicoCep(FabricaServicoCep fabrica);

} // namespace rot
