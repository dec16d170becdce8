#pragma once
// ApisulLog risk-management plans (SMP): the shipment is registered as a plan
// (vehicle and trailers, tracker, driver, the company's site and the delivery
// points with their cargo values), its status is read back, and the plan is
// cancelled, through the plan service's ISMP contract.
//
// The shipment keeps the plan as ROMANEIO.ID_INTEGRACAO_APISUL "number/year"
// with STATUS_MONITORAMENTO 7; a cancelled, refused or not approved plan frees
// it again (reference cleared, status 0) so that a new plan can be sent.
//
// Each operation reports itself: its lines on the log pane and one integration
// log row under the registry row the authentication opened ("SMP"), whose
// answer text is the pane text the operation wrote. A call that could not be
// made or read writes "Erro: " and the reason, its row, and ends with the
// silent abort. The service token (an integer of the registry row) travels
// only in the request: the copy kept in mmRequest and logged has its token
// element emptied.
#include "monitoring/passos/passos.h"

class QPlainTextEdit;

namespace soap {
class HttpRIO;
}

namespace rot::monitoramento {

class Apisul {
public:
    // What ApisulLog reads of the window: the shipment's status query (its
    // plan reference), the SOAP client of the insertion and the copy of the
    // last request it keeps.
    Apisul(Passos& passos, db::Query& statusRomaneio, soap::HttpRIO& httprio, QPlainTextEdit& mmRequest);
    ~Apisul();

    // Insert, query and cancel the shipment's plan; each handles its own
    // failures (red line and log row) and ends with the silent abort when the
    // service could not be reached.
    void btnApisulEnviaClick();
    void btnApisulBuscaClick();
    void btnApisulCancelaClick();
    // Runs before each request of the insertion's client: the request's text
    // replaces mmRequest, with its token element emptied; the request goes
    // out unchanged.
    void HTTPRIOBeforeExecute(const QString& MethodName, QByteArray& SOAPRequest);

private:
    // One operation on the window: its queries, its pane text and its log rows.
    class Operacao;

    Passos& m_passos;
    db::Query& Q_ValidaStatusRomaneio;
    soap::HttpRIO& HTTPRIO;
    QPlainTextEdit& mmRequest;
    db::Query Q_RomaneioApisul;
    db::Query Q_TipoOPeracaoApisul;
    db::Query Q_VeiculoApisul;
    db::Query Q_MotoristaApisul;
    db::Query Q_LocalEntregaApisul;
};

} // namespace rot::monitoramento
