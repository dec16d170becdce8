#pragma once
// The tax authority's registry query service (CadConsultaCadastro4): the
// query message ConsCad, version 2.00, in a SOAP 1.2 envelope whose body
// element nfeDadosMsg is in the service's WSDL namespace; the answer's body
// (nfeResultMsg) carries the retConsCad message.
#include <QByteArray>
#include <QString>

namespace nfekit {

inline constexpr const char* kNsNFe = "http://www.portalfiscal.inf.br/nfe";
inline constexpr const char* kNsServicoCadastro = "http://www.portalfiscal.inf.br/nfe/wsdl/CadConsultaCadastro4";
inline constexpr const char* kVersaoConsCad = "2.00";

// The Content-Type of the request: SOAP 1.2 names its action there.
QByteArray tipoConteudoConsultaCadastro();

// The request: ConsCad with xServ "CONS-CAD", the state and the document in
// its element (`tipo` "CNPJ", "CPF" or "IE"), its value as given.
QByteArray envelopeConsultaCadastro(const QString& tipo, const QString& documento, const QString& uf);

// The document reduced to what the message takes: the digits of a CNPJ (14)
// or CPF (11), of an IE (2 to 14). Raises rot::Erro for a kind the message
// does not know or a number of the wrong length.
QString documentoConsultaCadastro(const QString& tipo, const QString& documento);

// The retConsCad the answer carries, as an XML document: an XML declaration
// and the element's text exactly as the service wrote it. Raises
// soap::FalhaSoap for a fault and rot::Erro for an answer that is not a
// well-formed SOAP envelope (DTDs refused, nesting limited) or carries no
// retConsCad.
QString retornoConsultaCadastro(const QByteArray& resposta);

} // namespace nfekit
