// The plug-in's only entry points. Everything else in the library is hidden.
#include "host_bridge/biblioteca.h"
#include "host_bridge/mapas_json.h"
#include "routing/tf_integracao_pedidos_roteirizacao.h"

#ifdef ROT_TEM_CARGAS
#include "contracts/cargo/registro_cargas.h"
#endif

#include <cstdint>

#define ROT_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Runs when the host loads the library: module initialisation first (the field
// maps, the SOAP contracts), then the start-up block.
__attribute__((constructor)) void carregaBiblioteca()
{
    rot::mapasBoleto();
#ifdef ROT_TEM_CARGAS
    contracts::cargo::RegistraUnidadeCargas();
#endif
    rot::InicializaBiblioteca();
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
