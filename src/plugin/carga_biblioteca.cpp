#include "plugin/carga_biblioteca.h"

#include "contracts/registra_unidades.h"
#include "host_bridge/biblioteca.h"
#include "monitoring/acoes_monitoramento.h"
#include "platform/soap/registros.h"

#include <QApplication>

namespace rot {

bool carregaBiblioteca()
{
    instalaAcoesMonitoramento();
    // The contracts are registered when a SOAP call or a lookup first needs
    // them: the host's start-up does not wait for them.
    soap::registraNoPrimeiroUso(contracts::registraUnidades);
    // The windows live in the host's widget application; without one the
    // library stays inactive and every export says so in the log.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        qCritical("roteirizacao: o sistema não criou a aplicação de janelas (QApplication) antes de carregar "
                  "o plug-in; a biblioteca fica inativa.");
        return false;
    }
    InicializaBiblioteca();
    return true;
}

} // namespace rot
