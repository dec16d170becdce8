/*
 * Offers two ways into the shared file import that differ only in the VariantePathfind they pass.
 * Each wraps importaRetornoPathfind in a lambda, and importa supplies the context and fills the
 * refusal list.
 */
#include "routing/import/tf_importacao_pathfind_rotas.h"

#include "routing/import/importa_pathfind.h"

namespace rot {

QPointer<TF_ImportacaoPathFindRotas> F_ImportacaoPathFindRotas;

TF_ImportacaoPathFindRotas::TF_ImportacaoPathFindRotas(QWidget* parent)
    : TF_ImportacaoArquivoRotas(parent, QStringLiteral("F_ImportacaoPathFindRotas"),
                                QString::fromUtf8("Importação Pathfind Inconsistências"))
{
    F_ImportacaoPathFindRotas = this;
}

double TF_ImportacaoPathFindRotas::processaRetorno(const QString& caminho, double codigo_empresa)
{
    // The lambda may capture caminho by reference because importa calls it before returning and
    // does not keep it.
    return importa(codigo_empresa, [&](const ContextoImportacao& c) {
        return importaRetornoPathfind(c, caminho, VariantePathfind::Padrao);
    });
}

double TF_ImportacaoPathFindRotas::processaRetorno14_6(const QString& caminho, double codigo_empresa)
{
    return importa(codigo_empresa, [&](const ContextoImportacao& c) {
        return importaRetornoPathfind(c, caminho, VariantePathfind::Monitoramento14_6);
    });
}

} // namespace rot
