// What loading the library does before the host's first call: nothing but
// what that call needs. The shared windows wait for their first use and the
// SOAP contracts for the first lookup, which registers every unit in order.
#include "host_bridge/biblioteca.h"
#include "platform/soap/registros.h"
#include "plugin/carga_biblioteca.h"

#include <QApplication>

#include <gtest/gtest.h>

TEST(CargaDaBiblioteca, NoWindowAndTheContractsRegisteredByTheFirstLookup)
{
    ASSERT_TRUE(rot::carregaBiblioteca());
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    EXPECT_TRUE(soap::registroPendente());

    const soap::RegistroInterface* rotas = soap::InvRegistry().interfaceRegistrada(QStringLiteral("VisiLog_Rotas_PRO_WSSoap"));
    EXPECT_FALSE(soap::registroPendente());
    ASSERT_NE(rotas, nullptr);
    const std::vector<const soap::RegistrosUnidade*> unidades = soap::unidadesRegistradas();
    ASSERT_FALSE(unidades.empty());
    EXPECT_EQ(unidades.front()->nome, QStringLiteral("rotas_visilog"));
    rot::LibExit();
}
