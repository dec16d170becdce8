#include "host_bridge/tf_pesquisa_global2.h"

namespace rot {

TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent)
    : DialogoPesquisa(Variante{QStringLiteral("B_Pesquisa"), QStringLiteral("&Pesquisar"), {}, false, false, false},
                      parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
}

QVariant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style)
{
    return abrir(SQL, ResultField, DefaultField, DefaultOperator, Style, {});
}

void TF_PesquisaGlobal2::FormShow() {}

} // namespace rot
