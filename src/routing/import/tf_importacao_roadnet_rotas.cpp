/*
 * Connects the Roadnet importer to the shared file import: importa builds the context from the
 * window's settings, calls the lambda with it, lists the refusals and returns the result code,
 * which is passed on unchanged.
 */
#include "routing/import/tf_importacao_roadnet_rotas.h"

#include "routing/import/importa_roadnet.h"

namespace rot {

QPointer<TF_ImportacaoRoadnetRotas> F_ImportacaoRoadnetRotas;

TF_ImportacaoRoadnetRotas::TF_ImportacaoRoadnetRotas(QWidget* parent)
    : TF_ImportacaoArquivoRotas(parent, QStringLiteral("F_ImportacaoRoadnetRotas"),
                                QString::fromUtf8("Importação Roadnet Inconsistências"))
{
    F_ImportacaoRoadnetRotas = this;
}

double TF_ImportacaoRoadnetRotas::processaRetorno(const QString& caminho, double codigo_empresa)
{
    return importa(codigo_empresa, [&](const ContextoImportacao& c) { return importaRetornoRoadnet(c, caminho); });
}

} // namespace rot
