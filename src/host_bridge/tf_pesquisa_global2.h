#pragma once
// Lookup variant with "&Pesquisar": no order field, no ROWID handling, and a
// search never ends the dialog by itself.
#include "host_bridge/tf_pesquisa_global5.h"

namespace rot {

class TF_PesquisaGlobal2 : public PesquisaEmTabela {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal2(QWidget* parent = nullptr);

    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style);

    // Same button as B_Localiza of the base layout, under its own name.
    QToolButton* B_Pesquisa = nullptr;
    void B_PesquisaClick() { B_LocalizaClick(); }
    void FormShow() override;
};

} // namespace rot
