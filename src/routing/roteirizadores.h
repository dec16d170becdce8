#pragma once
// The route planners a company may use (LAYOUT_EXPORTACAO_DADOS of its
// parameters row), in one table: what the routing window shows for each, and
// the functions behind its export, return and initial-load buttons. The
// window and the dispatchers read this table; nothing else tells the planners
// apart by number.
//
//   const Roteirizador& r = roteirizador(janela.layoutExportacao());
//   janela.setWindowTitle(QString::fromUtf8(r.titulo));
//   geraRemessa(contexto, false, r.exporta);
#include "routing/export/remessa_pedidos.h"

namespace rot {

class TF_IntegracaoPedidosRoteirizacao;

// LAYOUT_EXPORTACAO_DADOS.
enum LayoutExportacao : int {
    LayoutGenerico = 1,
    LayoutVisilog = 2,
    LayoutPathfind = 3,
    LayoutRavex = 4,
    LayoutRoadnet = 5,
};

// The inner tabs of "Carga Inicial", as flags.
enum AbaCargaInicial : unsigned {
    CargaProdutos = 1u,
    CargaVeiculos = 2u,
    CargaClientes = 4u,
};

struct Roteirizador {
    // An action of the routing window; null where the planner has none yet
    // (the button then refuses).
    using Acao = void (*)(TF_IntegracaoPedidosRoteirizacao& janela);

    int layout;          // 0: any value no planner has
    const char* titulo;  // the window's caption once it is shown

    // Shown while the company's parameters row names this planner.
    bool botaoProcessarRetorno;
    bool abaRoteirizados;
    bool abaCargaInicial;

    // Set when the window is shown; they stay after a change of company.
    const char* textoEnviar; // caption of "&Gerar" and of the vehicles load; null keeps theirs
    bool colunaIdRavex;      // the vehicles' "ID Ravex" column
    unsigned cargasOcultas;  // inner tabs of "Carga Inicial" hidden

    // Entering "Carga Inicial": the inner tabs shown, the others hidden; 0 leaves them.
    unsigned cargasAoEntrar;

    // The ticked pending or sent orders written to the planner's files.
    ExportaRemessa exporta;
    // "&Gerar" of a window shown for this planner when its orders go elsewhere
    // than to files; null: `exporta`.
    Acao enviaPedidos;
    // "&Processar Retorno".
    Acao processaRetorno;
    // "Gerar Carga" of the initial loads.
    Acao cargaProdutos;
    Acao cargaVeiculos;
    Acao cargaClientes;
};

// The row of a layout; any value no planner has gives the row of layout 0,
// whose caption is the window's own and whose export writes the Pathfind files.
const Roteirizador& roteirizador(int layout);

// The ticked pending (or sent) orders of the context exported by the planner
// of `contexto.layout`. Ends normally, or with the silent abort after a refusal.
void geraRemessaPendentes(ContextoRemessa& contexto);
void geraRemessaEnviados(ContextoRemessa& contexto);

// Refuses an operation that this version does not carry yet.
[[noreturn]] void operacaoNaoDisponivel();

} // namespace rot
