/*
 * Hands out kits from one replaceable factory shared by the whole process, building a KitSefaz
 * while none is installed.
 */
#include "platform/nfekit/kit_nfe.h"

#include "platform/nfekit/kit_sefaz.h"

namespace nfekit {

namespace {

FabricaKitNFe& fabrica()
{
    static FabricaKitNFe f;
    return f;
}

} // namespace

std::unique_ptr<KitNFe> criaKitNFe()
{
    if (const FabricaKitNFe& f = fabrica())
        return f();
    return std::make_unique<KitSefaz>();
}

void setFabricaKitNFe(FabricaKitNFe f) { fabrica() = std::move(f); }

} // namespace nfekit
