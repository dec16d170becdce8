#pragma once
// What every lookup dialog with a search panel shares: the tool bar ("&OK",
// "&Cancela", the search button), the search panel (text, field list, operator
// list, case options), the dialog's query with its statement lines and bound
// search value, the pop-up menus with their keys, and how a result grid
// behaves (Enter is OK, Esc cancels, right-click shows the window's menu).
//
// Keys and menus: the window's menu, also the result grid's, holds the search
// ("&Localizar", F3), "OK" (Enter) and "Cancela" (Esc); the search text's
// menu holds "Localizar" (Enter). Right-clicking shows them.
//
// The lookups derive from it: TF_PesquisaGlobal5 and TF_PesquisaGlobal2 with a
// plain result table (tf_pesquisa_global5.h), TF_PesquisaGlobal5Report with
// the list grid, ticks and the active filter.
#include "host_bridge/pesquisa_comum.h"

#include <QDialog>
#include <QStringList>

#include <memory>

class QAbstractItemView;
class QAction;
class QComboBox;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace rot {
namespace db {
class Query;
}

class DialogoPesquisa : public QDialog {
    Q_OBJECT
public:
    ~DialogoPesquisa() override;

    // The comparison of a search on the chosen column (value bound).
    QString Predicado(const QString& operador, const QString& valor, QString* valorLigado = nullptr) const;

    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QToolButton* B_Localiza = nullptr;
    QWidget* Panel1 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QComboBox* ComboBox1 = nullptr; // field names
    QComboBox* ComboBox2 = nullptr; // operators
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    // The window's pop-up menu, also the result grid's.
    QMenu* PopupMenu1 = nullptr;
    QAction* Pesquisar1 = nullptr; // the search, F3
    QAction* OK1 = nullptr;        // Enter in the result grid
    QAction* Cancela1 = nullptr;   // Esc in the result grid
    // The search text's pop-up menu.
    QMenu* PopupMenu2 = nullptr;
    QAction* Localizar1 = nullptr; // Enter in the search text

    // The dialog's query on "Data_Base" (created on first use).
    db::Query& Query();
    // The statement lines as they stand.
    const QStringList& linhas() const { return m_linhas; }

    void B_OKClick();
    void B_CancelaClick();
    void OK1Click();
    void Cancela1Click();
    void Pesquisar1Click();
    void Localizar1Click();
    void Word_SearchChange();
    virtual void B_LocalizaClick() = 0;
    virtual void FormShow() = 0;

protected:
    struct Variante {
        QString nomeBotaoBusca;       // "B_Localiza" / "B_Pesquisa"
        QString captionBusca;         // "&Localizar" / "&Pesquisar"
        QStringList operadores;       // in the list's order
        bool buscaSoComTexto = true;  // the search button is disabled while the text is empty
    };
    DialogoPesquisa(const Variante& v, QWidget* parent);

    // The tool bar, for a derived dialog's own buttons.
    QToolBar* barra() const { return m_barra; }
    // The body under the tool bar; the search panel is its first row.
    QVBoxLayout* layoutCorpo() const { return m_layoutCorpo; }
    // The view that shows the query's rows: Enter there is OK, Esc cancels and
    // a right-click shows the window's menu.
    void defineResultado(QAbstractItemView* view);
    QAbstractItemView* resultado() const { return m_resultado; }

    // Runs the statement lines with the bound search value; then QueryAfterOpen.
    void abreQuery();
    virtual void QueryAfterOpen() {}
    // The query's rows become the rows the result view shows.
    virtual void mostraConsulta() = 0;
    CasoPesquisa caso() const;
    void showEvent(QShowEvent* e) override;

    Variante m_variante;
    std::unique_ptr<db::Query> m_query;
    QStringList m_linhas;
    QString m_valorLigado;
    bool m_temValor = false;

private:
    QToolBar* m_barra = nullptr;
    QVBoxLayout* m_layoutCorpo = nullptr;
    QAbstractItemView* m_resultado = nullptr;
};

} // namespace rot
