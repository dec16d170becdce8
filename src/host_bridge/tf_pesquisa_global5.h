#pragma once
// The pick-a-row lookup the routing window opens: the caller's statement in a
// grid with an optional search panel and title-click sorting.
//
//   QVariant v = F_PesquisaGlobal5->Open(sql, /*ResultField*/ 1, /*DefaultField*/ 2,
//                                        /*DefaultOperator*/ 3, pgWordSearch, QString());
//   if (!v.isNull()) ...   // null when cancelled
#include "host_bridge/dialogo_pesquisa.h"

#include <QVariant>

class QTableView;
class QToolButton;

namespace rot {
namespace ui {
class RowSetModel;
}

// What TF_PesquisaGlobal5 and TF_PesquisaGlobal2 share beyond the common base:
// the plain result table "DBGrid1", the ROWID rule, the search and the sort of
// the statement, and the common part of Open.
class PesquisaEmTabela : public DialogoPesquisa {
    Q_OBJECT
public:
    ~PesquisaEmTabela() override;

    QToolButton* B_Tabela = nullptr;
    QTableView* DBGrid1 = nullptr;

    void DBGrid1DblClick();
    void DBGrid1TitleClick(int column);
    void B_LocalizaClick() override;
    void QueryAfterOpen() override;
    void FormShow() override;

protected:
    struct Regras {
        bool tratarRowid = true;       // hide / drop a "ROWID" field
        bool fecharComUmaLinha = true; // a search with one row ends the dialog
    };
    PesquisaEmTabela(const Variante& v, const Regras& r, QWidget* parent);

    // The common part of Open: statement, style, modal run, result.
    QVariant abrir(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                   const QString& OrderField);
    void mostraConsulta() override;

    Regras m_regras;
    ui::RowSetModel* m_model = nullptr;
    bool m_comPainel = false;
};

class TF_PesquisaGlobal5 : public PesquisaEmTabela {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);

    // ResultField, DefaultField and DefaultOperator count from 1. Null when cancelled.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString& OrderField = {});
};

} // namespace rot
