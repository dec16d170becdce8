#pragma once
// The pick-a-row lookup the routing window opens: the caller's statement in a
// grid with an optional search panel and title-click sorting.
//
//   QVariant v = F_PesquisaGlobal5->Open(sql, /*ResultField*/ 1, /*DefaultField*/ 2,
//                                        /*DefaultOperator*/ 3, pgWordSearch, QString());
//   if (!v.isNull()) ...   // null when cancelled
#include "host_bridge/pesquisa_comum.h"

#include <QDialog>
#include <QStringList>
#include <QVariant>

#include <memory>

class QAction;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTableView;
class QToolButton;
class QWidget;

namespace rot {
namespace db {
class Query;
}
namespace ui {
class RowSetModel;
}

// What TF_PesquisaGlobal5 and TF_PesquisaGlobal2 share: the tool bar, the
// search panel, the grid on the query and the search and sort of the statement.
class DialogoPesquisa : public QDialog {
    Q_OBJECT
public:
    ~DialogoPesquisa() override;

    // The comparison of a search on the chosen column (value bound).
    QString Predicado(const QString& operador, const QString& valor, QString* valorLigado = nullptr) const;

    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QToolButton* B_Localiza = nullptr;
    QToolButton* B_Tabela = nullptr;
    QWidget* Panel1 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QComboBox* ComboBox1 = nullptr; // field names
    QComboBox* ComboBox2 = nullptr; // operators
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    QTableView* DBGrid1 = nullptr;
    QAction* Pesquisar1 = nullptr;
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;
    QAction* Localizar1 = nullptr;

    // The dialog's query on "Data_Base" (created on first use).
    db::Query& Query();
    // The statement lines as they stand.
    const QStringList& linhas() const { return m_linhas; }

    void B_OKClick();
    void B_CancelaClick();
    void DBGrid1DblClick();
    void OK1Click();
    void Cancela1Click();
    void Pesquisar1Click();
    void Localizar1Click();
    void Word_SearchChange();
    void B_LocalizaClick();
    void DBGrid1TitleClick(int column);
    void QueryAfterOpen();
    virtual void FormShow();

protected:
    struct Variante {
        QString nomeBotaoBusca;    // "B_Localiza" / "B_Pesquisa"
        QString captionBusca;      // "&Localizar" / "&Pesquisar"
        QStringList operadores;    // in the list's order
        bool tratarRowid = true;   // hide / drop a "ROWID" field
        bool fecharComUmaLinha = true; // a search with one row ends the dialog
        bool buscaSoComTexto = true;   // the search button is disabled while the text is empty
    };
    DialogoPesquisa(const Variante& v, QWidget* parent);

    // The common part of Open: statement, style, modal run, result.
    QVariant abrir(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                   const QString& OrderField);
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void abreQuery();
    CasoPesquisa caso() const;

    Variante m_variante;
    std::unique_ptr<db::Query> m_query;
    ui::RowSetModel* m_model = nullptr;
    QStringList m_linhas;
    QString m_valorLigado;
    bool m_temValor = false;
    bool m_comPainel = false;
};

class TF_PesquisaGlobal5 : public DialogoPesquisa {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5(QWidget* parent = nullptr);

    // ResultField, DefaultField and DefaultOperator count from 1. Null when cancelled.
    QVariant Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator, pgStyle Style,
                  const QString& OrderField = {});
};

} // namespace rot
