/*
 * Builds a mask that already hides values by field name, so it works before any secret is
 * registered with it.
 */
#include "monitoring/passos/segredos.h"

namespace rot::monitoramento {

MascaraSegredos::MascaraSegredos()
{
    ocultaValoresDe({QStringLiteral("access_token"), QStringLiteral("refresh_token"), QStringLiteral("id_token"),
                     QStringLiteral("token"), QStringLiteral("password"), QStringLiteral("senha"),
                     QStringLiteral("uuid")});
}

} // namespace rot::monitoramento
