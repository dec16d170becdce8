// The plug-in's only entry points. Everything else in the library is hidden.
#include "contracts/registra_unidades.h"
#include "host_bridge/biblioteca.h"
#include "host_bridge/mapas_json.h"
#include "routing/export/remessa_janela.h"
#include "routing/tf_integracao_pedidos_roteirizacao.h"

#include <cstdint>

#define ROT_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Runs when the host loads the library: module initialisation first (the field
// maps, the SOAP contracts), then the start-up block.
__attribute__((constructor)) void carregaBiblioteca()
{
    rot::mapasBoleto();
    contracts::registraUnidades();
    rot::InicializaBiblioteca();
    // The routing window's actions that live in their own modules.
    rot::instalaGanchosRemessa();
}

} // namespace

ROT_EXPORT void DBSync(std::int32_t /*reservado*/, void* handle, std::int32_t /*reservado*/)
{
    rot::DBSync(handle);
}

ROT_EXPORT void Ex_F_IntegracaoPedidosRoteirizacao(std::int32_t /*reservado*/, bool modal)
{
    rot::ExibeIntegracaoPedidosRoteirizacao(rot::CriaIntegracaoPedidosRoteirizacao(), modal);
}

ROT_EXPORT void LibExit()
{
    rot::LibExit();
}
