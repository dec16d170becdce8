#pragma once
// The fields of the trip monitoring window: the state its operations share.
// The window is made of them (it derives from this struct, so they read as
// its own), and the step frame hands them to every service, which reads the
// shipment, order or vehicle being sent and fills the failure record.
//
// The failure record is vStatusCode, vRecurso, vJsonEnvio, vJsonRetorno and
// vIdentificador: a step that refuses or fails fills it, and the action or
// press around the step writes it to the integration log.
#include <QString>

namespace rot::monitoramento {

struct CamposDaJanela {
    int vCodigoEmpresa = 0;
    int vIdApi = 0;
    int vStatusCode = 0; // HTTP status of the last outside call; 999: refused here
    int token = 0;       // ApisulLog token
    double vSequencialRomaneio = 0;
    double vCodigoCliente = 0;
    double vSequencialTipoCliente = 0;
    double vSequencialPedido = 0;
    double vSequencialProduto = 0;
    double vSequencialItemPedido = 0;
    double vidRetornoRoteirizador = 0;
    double vSequencialNota = 0;
    double vSequencialItemNota = 0;
    QString accessToken;
    QString actionButton;
    QString vRecurso;
    QString vJsonEnvio;
    QString vJsonRetorno;
    QString vIdentificador;
    QString vIdRota;
    QString vForm;
    QString vMsgRetorno;
    bool vExisteTransportadora = false;
    bool vErro = false;

    // Set by the run environment: the deadline of each outside call.
    int tempoLimiteMs = 30000;
};

} // namespace rot::monitoramento
