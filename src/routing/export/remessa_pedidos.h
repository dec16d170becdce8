#pragma once
// The generate action's exports: the ticked orders of the pending or the sent
// list handed to the company's route planner, then recorded as sent.
#include "platform/db/database.h"
#include "routing/export/painel_remessa.h"
#include "routing/export/registros_exportacao.h"

#include <QList>
#include <QString>

#include <functional>

namespace rot {

// What an export takes from the routing window.
struct ContextoRemessa {
    PainelRemessa painel;             // the window and its progress panel
    int layout = 0;                   // LAYOUT_EXPORTACAO_DADOS of Q_Parametros
    QString diretorio;                // CAMINHO_GRAVACAO_ARQUIVO_EXP of Q_Parametros, as stored
    qlonglong codigoEmpresa = 0;      // CODIGO_EMPRESA of Q_Empresa
    const db::Query* pedidos = nullptr; // Q_Pedidos or Q_PedidosEnviados
    // The rows the grid shows, in display order (query row numbers). Of these,
    // the ticked ones (SELECIONADO = 1) are written and recorded: one set.
    QList<int> linhasVisiveis;
    std::function<void()> localizar;  // B_LocalizarClick: reopens the order lists
};

// The export of one route planner: its records built from the ticked rows
// `marcadas` (query rows in grid order), its files written and the orders (and
// customers) recorded as sent. `reenvio`: the rows come from the sent list.
using ExportaRemessa = void (*)(ContextoRemessa& contexto, const QList<int>& marcadas, bool reenvio);
void remessaGenerica(ContextoRemessa& contexto, const QList<int>& marcadas, bool reenvio);
void remessaVisilog(ContextoRemessa& contexto, const QList<int>& marcadas, bool reenvio);
void remessaPathfind(ContextoRemessa& contexto, const QList<int>& marcadas, bool reenvio);
void remessaRoadnet(ContextoRemessa& contexto, const QList<int>& marcadas, bool reenvio);

// What every planner's export runs in: the question, the ticked rows the grid
// shows, and the refusal of a value that does not fit its field. Ends
// normally, or with the silent abort after a refusal message. The planner's
// export comes from the planner table (`routing/roteirizadores.h`).
void geraRemessa(ContextoRemessa& contexto, bool reenvio, ExportaRemessa exporta);

// Empties key list 1 and writes the SEQUENCIAL_PEDIDO of every record of
// `pedidos` whose SELECIONADO is 1; returns how many. 0 for a closed or empty list.
int registraPedidosSelecionados(db::Query& pedidos);

} // namespace rot
