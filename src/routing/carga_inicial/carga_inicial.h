#pragma once
// The "Carga Inicial" tab of the routing window: the product groups, vehicles
// and customers a route planner needs before it can plan, their ticks, and the
// initial-load files written from them (Pathfind: customers, products and
// vehicles; Roadnet: customers and products).
#include <QString>

#include <functional>

namespace rot {

class TF_IntegracaoPedidosRoteirizacao;

namespace db {
class Query;
}
namespace ui {
class Grid;
}
class PainelRemessa;

// How the tick buttons change the ticks.
enum ModoSelecaoCarga : int { DesmarcaCarga = 0, MarcaCarga = 1, InverteCarga = 2 };

// The inner tab changed (also when "Carga Inicial" is entered): opens the
// products or vehicles list when it is closed; an open list keeps its ticks.
void abreListaCargaInicial(TF_IntegracaoPedidosRoteirizacao& janela);
// Reopens the customers list for the chosen company and the period in the edits.
void reabreClientesCargaInicial(TF_IntegracaoPedidosRoteirizacao& janela);

// Ticks, unticks or inverts the rows the grid shows (rows of `lista`), in the
// grid's order, with the progress panel; a failure is reported in an error box.
void marcaLinhasCarga(TF_IntegracaoPedidosRoteirizacao& janela, ui::Grid* grade, int modo, db::Query& lista);

// Key list 2: the CODIGO of every ticked vehicle; returns how many.
int registraVeiculosSelecionados(db::Query& veiculos);
// Key lists 3 and 4: the family and the group of every ticked group row (the
// family's entry also carries its group, so the pair is kept); returns how many.
int registraGruposSelecionados(db::Query& grupos);

// "Gerar Carga" of the three inner tabs, per planner (the planner table
// names them): the products of the ticked groups, the ticked vehicles (the
// Pathfind file, also for Roadnet) and the customers of the period.
void cargaProdutosPathfind(TF_IntegracaoPedidosRoteirizacao& janela);
void cargaProdutosRoadnet(TF_IntegracaoPedidosRoteirizacao& janela);
void cargaVeiculosPathfind(TF_IntegracaoPedidosRoteirizacao& janela);

// "Gerar Carga" of the ticked vehicles, whoever takes them: the question, the
// progress panel, key list 2 (refused when no vehicle is ticked), then
// `carga`; the grid's current row is put back however it ends.
void cargaVeiculosMarcados(TF_IntegracaoPedidosRoteirizacao& janela, const std::function<void(PainelRemessa&)>& carga);
void cargaClientesPathfind(TF_IntegracaoPedidosRoteirizacao& janela);
void cargaClientesRoadnet(TF_IntegracaoPedidosRoteirizacao& janela);

} // namespace rot
