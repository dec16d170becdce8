/*
 * Runs lookups whose statement the dialog keeps as a list of lines, so that single clauses can be
 * exchanged. abrir fills the list, a search replaces the WHERE line and a click on a title
 * replaces the ORDER BY line; each then calls abreQuery. QueryAfterOpen fits the grid to the
 * columns of the opened query. The Regras given by the derived dialog decide about ROWID and about
 * closing on a single hit.
 */
#include "host_bridge/tf_pesquisa_global5.h"

#include "host_bridge/tf_global_form5.h"
#include "platform/db/database.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/ui.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace rot {

using pesquisa::Ampulheta;

PesquisaEmTabela::PesquisaEmTabela(const Variante& v, const Regras& r, QWidget* parent)
    : DialogoPesquisa(v, parent), m_regras(r)
{
    B_Tabela = botaoBarra(barra(), QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"), {});
    B_Tabela->setVisible(false);
    // A tool bar shows its widgets through their actions, so hiding the button alone would not
    // last; its action has to be hidden as well.
    for (QAction* a : barra()->actions())
        if (barra()->widgetForAction(a) == B_Tabela)
            a->setVisible(false);

    m_model = new ui::RowSetModel(this);
    DBGrid1 = pesquisa::criaTabelaResultado(this, m_model);
    layoutCorpo()->addWidget(DBGrid1, 1);
    defineResultado(DBGrid1);
    resize(640, 420);

    connect(DBGrid1, &QTableView::doubleClicked, this, ui::guarded([this](const QModelIndex&) { DBGrid1DblClick(); }));
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            ui::guarded([this](int c) { DBGrid1TitleClick(c); }));
}

PesquisaEmTabela::~PesquisaEmTabela() = default;

void PesquisaEmTabela::mostraConsulta()
{
    db::Query& q = Query();
    // The row set is attached only when it is not the model's current one, so repeated calls
    // change nothing.
    if (m_model->rowSet() != &q.rowSet())
        m_model->setRowSet(&q.rowSet());
}

void PesquisaEmTabela::QueryAfterOpen()
{
    std::vector<ui::GridColumn> cols;
    for (const QString& nome : Query().columns()) {
        ui::GridColumn c;
        c.field = nome;
        c.caption = nome;
        cols.push_back(c);
    }
    // Columns are replaced only when their names or order changed. Comparing the sizes first also
    // keeps std::equal from reading past the shorter list.
    if (m_model->columns().size() != cols.size()
        || !std::equal(cols.begin(), cols.end(), m_model->columns().begin(),
                       [](const ui::GridColumn& a, const ui::GridColumn& b) { return a.field == b.field; }))
        m_model->setColumns(cols);
    for (int i = 0; i < int(cols.size()); ++i)
        DBGrid1->setColumnHidden(
            i, m_regras.tratarRowid && cols[i].field.compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0);
    if (m_model->rowCount() > 0) {
        // Skips hidden columns: for ROWID, NOME with ROWID hidden the current cell is row 0,
        // column 1.
        int primeira = 0;
        while (primeira + 1 < int(cols.size()) && DBGrid1->isColumnHidden(primeira))
            ++primeira;
        DBGrid1->setCurrentIndex(m_model->index(0, primeira));
    }
}

// The query is opened before the window is prepared, because the field list comes from the
// result's columns. Field and operator numbers count from 1. Cancelling or an empty result returns
// a null QVariant.
QVariant PesquisaEmTabela::abrir(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                 pgStyle Style, const QString& OrderField)
{
    Query().close();
    // The new statement has no search condition yet, so a value from an earlier use must not
    // count.
    m_temValor = false;
    m_linhas = pesquisa::linhasBase(SQL);
    if (!OrderField.trimmed().isEmpty())
        m_linhas << QStringLiteral("ORDER BY ") + pesquisa::citado(OrderField.trimmed());
    {
        Ampulheta a;
        abreQuery();
    }
    m_comPainel = Style == pgWordSearch;
    Panel1->setVisible(m_comPainel);
    B_Localiza->setVisible(m_comPainel);
    Pesquisar1->setEnabled(m_comPainel);
    if (m_comPainel) {
        ComboBox1->clear();
        ComboBox1->addItems(Query().columns());
        // DefaultField counts the columns with ROWID still among them, so the selection is made
        // before ROWID is removed.
        ComboBox1->setCurrentIndex(DefaultField - 1);
        if (m_regras.tratarRowid) {
            // Keeping the selected name when ROWID stood before it.
            const QString escolhido = ComboBox1->currentText();
            // Going from the end keeps the indexes still to be visited valid. For ROWID, NOME and
            // DefaultField 2, NOME is remembered and found again at 0; if ROWID itself was chosen,
            // the first remaining item is selected.
            for (int i = ComboBox1->count() - 1; i >= 0; --i)
                if (ComboBox1->itemText(i).compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0)
                    ComboBox1->removeItem(i);
            const int pos = ComboBox1->findText(escolhido);
            ComboBox1->setCurrentIndex(pos >= 0 ? pos : 0);
        }
        ComboBox2->setCurrentIndex(DefaultOperator - 1);
    }
    QVariant resultado;
    setResult(0);
    if (ui::facade().exec(this) == QDialog::Accepted) {
        const int linha = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : 0;
        // Has to be read before the close below. ResultField 1 is column 0.
        resultado = Query().value(linha, ResultField - 1);
        if (Query().isEmpty())
            resultado = QVariant();
    }
    Query().close();
    return resultado;
}

void PesquisaEmTabela::DBGrid1DblClick() { B_OK->click(); }

// The condition, its bound value and the flag are all set before abreQuery, so the statement and
// its value belong together when it runs.
void PesquisaEmTabela::B_LocalizaClick()
{
    Ampulheta a;
    const QString valor = pesquisa::valorPesquisa(Word_Search->text(), caso());
    QString ligado;
    const QString comparacao = Predicado(ComboBox2->currentText(), valor, &ligado);
    pesquisa::trocaWhere(m_linhas, QStringLiteral("WHERE ") + comparacao);
    m_valorLigado = ligado;
    m_temValor = true;
    abreQuery();
    const int n = Query().rowCount();
    // With this rule on, exactly one hit is accepted at once and abrir returns its value; none or
    // several leave the dialog open.
    if (n == 1 && m_regras.fecharComUmaLinha)
        B_OK->click();
}

// The grid's columns are built in the query's order, so the clicked index names the same field in
// both. The condition of the last search stays, and repeated clicks give the same ordering with no
// change of direction.
void PesquisaEmTabela::DBGrid1TitleClick(int column)
{
    if (column < 0 || column >= Query().columns().size())
        return;
    Ampulheta a;
    pesquisa::trocaOrderBy(m_linhas, QStringLiteral("ORDER BY ") + pesquisa::citado(Query().columns().at(column)));
    abreQuery();
}

void PesquisaEmTabela::FormShow()
{
    if (m_comPainel) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

// Both rules are on: ROWID is hidden from the grid and the field list, and a single hit closes the
// dialog.
TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent)
    : PesquisaEmTabela(Variante{QStringLiteral("B_Localiza"), QStringLiteral("&Localizar"), pesquisa::operadores(), true},
                       Regras{true, true}, parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
}

QVariant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString& OrderField)
{
    return abrir(SQL, ResultField, DefaultField, DefaultOperator, Style, OrderField);
}

} // namespace rot
