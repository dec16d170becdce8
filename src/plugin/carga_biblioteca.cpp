#include "plugin/carga_biblioteca.h"

#include "contracts/registra_unidades.h"
#include "host_bridge/biblioteca.h"
#include "host_bridge/mapas_json.h"
#include "monitoring/acoes_monitoramento.h"

#include <QApplication>

namespace rot {

bool carregaBiblioteca()
{
    mapasBoleto();
    instalaAcoesMonitoramento();
    contracts::registraUnidades();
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
