// The plug-in's only entry points. Everything else in the library is hidden.
//
// The host calls them as C functions and may not be written in C++: no
// exception may cross them. Each export runs under `naFronteira`, which hands
// any failure to the error dialog (a plain box before DBSync, the log when no
// window can be shown) and returns with the library as the failure left it:
// a refused call changes nothing, a failing DBSync keeps the session on the
// host's handle with the parameters and language it had.
#include "host_bridge/biblioteca.h"
#include "platform/ui/guard.h"
#include "plugin/carga_biblioteca.h"
#include "routing/tf_integracao_pedidos_roteirizacao.h"

#include <cstdint>

#define ROT_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

template <class F>
void naFronteira(F&& f) noexcept
{
    try {
        f();
    } catch (...) {
        rot::ui::handleCurrentException();
    }
}

// Runs when the host loads the library: module initialisation first (the field
// maps, the SOAP contracts), then the start-up block.
__attribute__((constructor)) void aoCarregar()
{
    naFronteira([] { rot::carregaBiblioteca(); });
}

} // namespace

ROT_EXPORT void DBSync(std::int32_t /*reservado*/, void* handle, std::int32_t /*reservado*/) noexcept
{
    naFronteira([handle] { rot::DBSync(handle); });
}

// `modal` is the host's one-byte Boolean: any value but 0 is true.
ROT_EXPORT void Ex_F_IntegracaoPedidosRoteirizacao(std::int32_t /*reservado*/, std::uint8_t modal) noexcept
{
    naFronteira([modal] {
        rot::verificaBibliotecaAtiva();
        rot::ExibeIntegracaoPedidosRoteirizacao(rot::CriaIntegracaoPedidosRoteirizacao(), modal != 0);
    });
}

ROT_EXPORT void LibExit() noexcept
{
    naFronteira([] { rot::LibExit(); });
}
