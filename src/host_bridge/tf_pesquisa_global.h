#pragma once
// The lookup dialogs, one shared instance each for the library's life. This
// header declares TF_PesquisaGlobal and brings in the three other variants.
#include "host_bridge/pesquisa_comum.h"
#include "host_bridge/tf_pesquisa_global2.h"
#include "host_bridge/tf_pesquisa_global5.h"
#include "host_bridge/tf_pesquisa_global5_report.h"

#include <QDialog>
#include <QVariant>

#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QRadioButton;
class QTableView;
class QToolButton;

namespace rot {

// The lookup whose caller prepares the query itself: its statement carries a
// parameter "WordSearch" that the search fills with the typed text in upper
// case as a LIKE pattern. The text is matched literally: "%", "_" and "\\" are
// escaped, and the dialog adds the escape clause after every
// "LIKE :WordSearch" of the statement itself.
//
//   F_PesquisaGlobal->Query().setSql("SELECT ... WHERE UPPER(NOME) LIKE :WordSearch");
//   F_PesquisaGlobal->ResultField = 1;  F_PesquisaGlobal->WordSearch = true;
//   QVariant v = F_PesquisaGlobal->Open();   // null when cancelled
//
// ResultField and GetResults count the fields from 1.
class TF_PesquisaGlobal : public QDialog {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal() override;

    int ResultField = 1;
    bool WordSearch = false;
    QVariantList Results;
    QWidget* TableForm = nullptr;

    db::Query& Query();
    QVariant Open();
    QVariant GetResults(int index) const;

    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QToolButton* B_Pesquisa = nullptr;
    QWidget* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QRadioButton* RadioConteudo = nullptr;
    QRadioButton* RadioIniciado = nullptr;
    QRadioButton* RadioFinalizado = nullptr;
    QTableView* DBGrid1 = nullptr;
    // The window's (and the grid's) pop-up menu with the search (F3), and the
    // search text's menu with its own search item (Enter).
    QMenu* PopupMenu1 = nullptr;
    QAction* Pesquisar1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* Pesquisar2 = nullptr;

    void B_OKClick();
    void B_CancelaClick();
    void Pesquisar1Click();
    void B_PesquisaClick();
    void Pesquisar2Click();
    void FormShow();
    void DBGrid1TitleClick(int column);
    // Sorts the query under a grid by one of its columns, toggling ascending /
    // descending on repeated clicks of the same column.
    void OrdenaGridPorColuna(QTableView* grid, int column);

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void defineParametro();
    void reabre();
    std::unique_ptr<db::Query> m_query;
    ui::RowSetModel* m_model = nullptr;
};

} // namespace rot
