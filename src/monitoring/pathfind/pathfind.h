#pragma once
// PathFind trip release. A shipment planned by PathFind (its orders carry
// PathFind's route id and points of interest) is released for monitoring in
// four calls, each moving the shipment's monitoring status when PathFind
// accepts it:
//
//   loading confirmation  POST the route and its points, 200      0 -> 1
//   release request       POST {} to the route, 202               1 -> 2
//   release query         GET the route, "status" "DONE"          2 -> 3
//   release reversal      POST {} to the route, "status" "REVERTED" 3 -> 0
//
// Each takes the resource name the dispatcher passes (the registry row of the
// call) and the API id, and is one step of the step frame (passos/).
#include "monitoring/passos/passos.h"

namespace rot::monitoramento {

class Pathfind {
public:
    // What PathFind reads of the window: the shipment's order rows (the route
    // of the first one) and the route and point pairs the guard opened.
    Pathfind(Passos& passos, db::Query& romaneio, db::Query& pontos);

    bool ConfirmarCarregamento(double AIdAPI, const QString& ARecurso);
    bool LiberarViagem(double AIdAPI, const QString& ARecurso);
    bool ConsultarLiberacaoViagem(double AIdAPI, const QString& ARecurso);
    bool ReverterLiberacaoViagem(double AIdAPI, const QString& ARecurso);

private:
    struct Conclusao;
    // The release calls' address: the registry's with every ":idRoute"
    // replaced by the shipment's route id (its first order row's, 0 without
    // one), percent-encoded.
    QString enderecoLiberacao();
    // The step's work under its failure handler, whose record keeps `envio`
    // as the text sent.
    bool executa(const Passo& passo, const QString& envio, const std::function<bool()>& trabalho);
    // A call PathFind accepted: the answer's status, the shipment's new
    // monitoring status, the line that says so and the log row with `envio`
    // as the text sent.
    void conclui(const Passo& passo, double AIdAPI, const QString& ARecurso, const RespostaRest& resposta,
                 const QString& envio, const Conclusao& conclusao);

    Passos& m_passos;
    db::Query& m_romaneio;
    db::Query& m_pontos;
};

} // namespace rot::monitoramento
