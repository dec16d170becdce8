#pragma once
// Lookup variant with multi-selection and an active/inactive filter. The list
// that Open returns belongs to the caller.
//
//   F_PesquisaGlobal5Report->parametrosPesquisa.Sql = "...";
//   F_PesquisaGlobal5Report->parametrosPesquisa.utilizaMultiplasSelecao = true;
//   std::unique_ptr<QStringList> l = F_PesquisaGlobal5Report->Open(); // nullptr: cancelled
#include "host_bridge/pesquisa_comum.h"

#include <QDialog>
#include <QStringList>

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace rot {
namespace db {
class Query;
}
namespace ui {
class Grid;
}

struct TParametrosPesquisa {
    QString Sql;
    int ResultField = 1;
    int DefaultField = 2;
    int DefaultOperator = 3;
    QString nomeCampoAtivo;
    pgStyle Style = pgWordSearch;
    bool utilizaMultiplasSelecao = false;
    bool EscondeCheckAtivoInativo = false;
    void reset() { *this = TParametrosPesquisa(); }
};

class TF_PesquisaGlobal5Report : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal5Report() override;

    TParametrosPesquisa parametrosPesquisa;

    // nullptr when cancelled (or when opening failed).
    std::unique_ptr<QStringList> Open();

    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QToolButton* B_Localiza = nullptr;
    QWidget* Panel1 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    QWidget* pnlAtivo = nullptr;
    QCheckBox* chkAtivos = nullptr;
    QCheckBox* chkInativos = nullptr;
    ui::Grid* grid = nullptr;
    QWidget* pnlMultiplasSelecao = nullptr;
    QToolButton* b_SelecionarTodos = nullptr;
    QToolButton* b_DesmarcarTodos = nullptr;
    QToolButton* b_InverterSelecao = nullptr;

    db::Query& Query();

    void B_LocalizaClick();
    void FormShow();
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();
    void gridDblClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void marca(int modo); // 1 tick, 0 untick, -1 invert
    void montaColunas();
    CasoPesquisa caso() const;

    std::unique_ptr<db::Query> m_query;
    QString m_campoAtivo;
    QStringList m_campos;
};

} // namespace rot
