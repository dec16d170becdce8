// The planner table: every layout number finds its row, and a number no
// planner has falls back to the window's own caption and the Pathfind files.
#include "routing/monitoramento.h"
#include "routing/roteirizadores.h"

#include <gtest/gtest.h>

using namespace rot;

TEST(Roteirizadores, EveryLayoutFindsItsRowAndOthersFallBackToPathfindFiles)
{
    const struct {
        int layout;
        int linha;
        ExportaRemessa exporta;
    } casos[] = {
        {LayoutGenerico, LayoutGenerico, remessaGenerica}, {LayoutVisilog, LayoutVisilog, remessaVisilog},
        {LayoutPathfind, LayoutPathfind, remessaPathfind}, {LayoutRavex, LayoutRavex, remessaPathfind},
        {LayoutRoadnet, LayoutRoadnet, remessaRoadnet},    {0, 0, remessaPathfind},
        {6, 0, remessaPathfind},                           {-1, 0, remessaPathfind},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.layout);
        const Roteirizador& r = roteirizador(c.layout);
        EXPECT_EQ(r.layout, c.linha);
        EXPECT_EQ(r.exporta, c.exporta);
        // Only Ravex hands its orders, vehicles and routes to the trip monitoring window.
        const bool ravex = c.layout == LayoutRavex;
        EXPECT_EQ(r.enviaPedidos == enviaPedidosMonitoramento, ravex);
        EXPECT_EQ(r.cargaVeiculos == enviaVeiculosMonitoramento, ravex);
        EXPECT_EQ(r.processaRetorno == processaRetornoMonitoramento, ravex);
    }
    EXPECT_STREQ(roteirizador(9).titulo, "Integração Roteirização");
}
