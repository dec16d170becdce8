/*
 * Runs the Visilog import and shows its refusals through a query instead of an in-memory list. The
 * constructor only prepares the query; processaRetorno opens it after an import that refused
 * orders.
 */
#include "routing/import/tf_importacao_visilog_rotas.h"

#include "host_bridge/data_module.h"
#include "platform/ui/grid.h"
#include "routing/import/importa_visilog.h"

namespace rot {

QPointer<TF_ImportacaoVisilogRotas> F_ImportacaoVisilogRotas;

TF_ImportacaoVisilogRotas::TF_ImportacaoVisilogRotas(QWidget* parent)
    : TF_ImportacaoInconsistencias(parent, QStringLiteral("F_ImportacaoVisilogRotas"),
                                   QString::fromUtf8("Importação de Rotas Visilog")),
      qryInconsistencias(dataBase())
{
    // The ids come from CLAUSULA_IN under key 1, so the rows shown depend on what that key holds
    // when the query is opened.
    qryInconsistencias.setSql(QStringLiteral(
        "SELECT ID_INCONSISTENCIA, SEQUENCIAL_PEDIDO, PLACA, DESCRICAO_INCONSISTENCIA "
        "FROM VORKA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS "
        "WHERE ID_INCONSISTENCIA IN (SELECT NUMERO FROM VORKA.CLAUSULA_IN WHERE CHAVE = 1) "
        "ORDER BY SEQUENCIAL_PEDIDO"));
    cxGridPendentes->setQuery(&qryInconsistencias);
    F_ImportacaoVisilogRotas = this;
}

double TF_ImportacaoVisilogRotas::processaRetorno(const QString& arquivoJSon)
{
    ContextoImportacao c;
    c.codigoEmpresa = static_cast<qlonglong>(codigoEmpresa);
    c.fretePadrao = fretePadrao;
    const ResultadoImportacao r = importaRetornoVisilog(c, arquivoJSon);
    // Closing first makes the query run again. With another result it is left as it was.
    if (r.resultado == kImportacaoComInconsistencias) {
        qryInconsistencias.close();
        qryInconsistencias.open();
    }
    return r.resultado;
}

} // namespace rot
