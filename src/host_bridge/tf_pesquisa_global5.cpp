#include "host_bridge/tf_pesquisa_global5.h"

#include "host_bridge/data_module.h"
#include "host_bridge/tf_global_form5.h"
#include "platform/db/database.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/ui.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace rot {

using pesquisa::Ampulheta;

DialogoPesquisa::DialogoPesquisa(const Variante& v, QWidget* parent) : QDialog(parent), m_variante(v)
{
    setWindowTitle(QStringLiteral("Pesquisa "));
    QFrame* panelToolBar = nullptr;
    QFrame* bevel = nullptr;
    QFrame* topo = nullptr;
    QToolBar* barra = nullptr;
    QWidget* corpo = nullptr;
    montaBarraFerramentas(this, panelToolBar, bevel, topo, barra, corpo, QSize(70, 26));
    B_OK = botaoBarra(barra, QStringLiteral("B_OK"), QStringLiteral("&OK"), {});
    B_Cancela = botaoBarra(barra, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), {});
    barra->addSeparator();
    B_Localiza = botaoBarra(barra, v.nomeBotaoBusca, v.captionBusca, QStringLiteral("Localiza um registro"));
    B_Tabela = botaoBarra(barra, QStringLiteral("B_Tabela"), QStringLiteral("&Tabela"), {});
    B_Tabela->setVisible(false);
    for (QAction* a : barra->actions())
        if (barra->widgetForAction(a) == B_Tabela)
            a->setVisible(false);

    auto* layout = new QVBoxLayout(corpo);
    const pesquisa::PainelPesquisa painel = pesquisa::criaPainelPesquisa(corpo, v.operadores);
    Panel1 = painel.Panel1;
    Word_Search = painel.Word_Search;
    ComboBox1 = painel.ComboBox1;
    ComboBox2 = painel.ComboBox2;
    RadioMaiuscula = painel.RadioMaiuscula;
    RadioMinuscula = painel.RadioMinuscula;
    RadioIdentico = painel.RadioIdentico;
    layout->addWidget(Panel1);

    m_model = new ui::RowSetModel(this);
    DBGrid1 = pesquisa::criaTabelaResultado(corpo, m_model);
    layout->addWidget(DBGrid1, 1);
    resize(640, 420);

    Pesquisar1 = new QAction(v.captionBusca, this);
    Pesquisar1->setShortcut(QKeySequence(Qt::Key_F3));
    OK1 = new QAction(QStringLiteral("OK"), this);
    Cancela1 = new QAction(QStringLiteral("Cancela"), this);
    Localizar1 = new QAction(v.captionBusca.mid(1).replace(QLatin1Char('&'), QString()), this);
    addAction(Pesquisar1);

    connect(B_OK, &QToolButton::clicked, this, ui::guarded([this](bool) { B_OKClick(); }));
    connect(B_Cancela, &QToolButton::clicked, this, ui::guarded([this](bool) { B_CancelaClick(); }));
    connect(B_Localiza, &QToolButton::clicked, this, ui::guarded([this](bool) { B_LocalizaClick(); }));
    connect(Pesquisar1, &QAction::triggered, this, ui::guarded([this](bool) { Pesquisar1Click(); }));
    connect(Word_Search, &QLineEdit::textChanged, this, ui::guarded([this](const QString&) { Word_SearchChange(); }));
    connect(DBGrid1, &QTableView::doubleClicked, this, ui::guarded([this](const QModelIndex&) { DBGrid1DblClick(); }));
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            ui::guarded([this](int c) { DBGrid1TitleClick(c); }));
    Word_Search->installEventFilter(this);
    DBGrid1->installEventFilter(this);
    Word_SearchChange();
}

DialogoPesquisa::~DialogoPesquisa() = default;

db::Query& DialogoPesquisa::Query()
{
    if (!m_query)
        m_query = std::make_unique<db::Query>(dataBase());
    return *m_query;
}

CasoPesquisa DialogoPesquisa::caso() const
{
    if (RadioMinuscula->isChecked())
        return CasoPesquisa::Minusculas;
    if (RadioIdentico->isChecked())
        return CasoPesquisa::Identico;
    return CasoPesquisa::Maiusculas;
}

void DialogoPesquisa::abreQuery()
{
    db::Query& q = Query();
    if (m_model->rowSet() != &q.rowSet())
        m_model->setRowSet(&q.rowSet());
    q.setSql(m_linhas.join(QLatin1Char('\n')));
    q.clearParams();
    if (m_temValor)
        q.param(pesquisa::parametroValor, m_valorLigado);
    try {
        q.open();
    } catch (...) {
        m_model->refresh();
        throw;
    }
    m_model->refresh();
    QueryAfterOpen();
}

void DialogoPesquisa::QueryAfterOpen()
{
    std::vector<ui::GridColumn> cols;
    for (const QString& nome : Query().columns()) {
        ui::GridColumn c;
        c.field = nome;
        c.caption = nome;
        cols.push_back(c);
    }
    if (m_model->columns().size() != cols.size()
        || !std::equal(cols.begin(), cols.end(), m_model->columns().begin(),
                       [](const ui::GridColumn& a, const ui::GridColumn& b) { return a.field == b.field; }))
        m_model->setColumns(cols);
    for (int i = 0; i < int(cols.size()); ++i)
        DBGrid1->setColumnHidden(
            i, m_variante.tratarRowid && cols[i].field.compare(QLatin1String("ROWID"), Qt::CaseInsensitive) == 0);
    if (m_model->rowCount() > 0) {
        int primeira = 0;
        while (primeira + 1 < int(cols.size()) && DBGrid1->isColumnHidden(primeira))
            ++primeira;
        DBGrid1->setCurrentIndex(m_model->index(0, primeira));
    }
}

QVariant DialogoPesquisa::abrir(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                pgStyle Style, const QString& OrderField)
{
    Query().close();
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
        ComboBox1->setCurrentIndex(DefaultField - 1);
        if (m_variante.tratarRowid) {
            // Keeping the selected name when ROWID stood before it.
            const QString escolhido = ComboBox1->currentText();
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
        resultado = Query().value(linha, ResultField - 1);
        if (Query().isEmpty())
            resultado = QVariant();
    }
    Query().close();
    m_model->refresh();
    return resultado;
}

QString DialogoPesquisa::Predicado(const QString& operador, const QString& valor, QString* valorLigado) const
{
    QString ligado;
    const QString coluna = pesquisa::expressaoColuna(ComboBox1->currentText(), caso());
    const QString p = pesquisa::Predicado(operador, coluna, valor, &ligado);
    if (valorLigado)
        *valorLigado = ligado;
    return p;
}

void DialogoPesquisa::B_OKClick() { done(QDialog::Accepted); }
void DialogoPesquisa::B_CancelaClick() { done(QDialog::Rejected); }
void DialogoPesquisa::DBGrid1DblClick() { B_OK->click(); }
void DialogoPesquisa::OK1Click() { B_OK->click(); }
void DialogoPesquisa::Cancela1Click() { B_Cancela->click(); }
void DialogoPesquisa::Pesquisar1Click()
{
    if (B_Localiza->isEnabled())
        B_Localiza->click();
}
void DialogoPesquisa::Localizar1Click()
{
    Pesquisar1Click();
    // With two or more rows the search stops silently and the focus stays here.
    if (isVisible() && Query().rowCount() < 2)
        DBGrid1->setFocus();
}
void DialogoPesquisa::Word_SearchChange()
{
    B_Localiza->setEnabled(!m_variante.buscaSoComTexto || !Word_Search->text().isEmpty());
}

void DialogoPesquisa::B_LocalizaClick()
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
    if (n == 1 && m_variante.fecharComUmaLinha)
        B_OK->click();
}

void DialogoPesquisa::DBGrid1TitleClick(int column)
{
    if (column < 0 || column >= Query().columns().size())
        return;
    Ampulheta a;
    pesquisa::trocaOrderBy(m_linhas, QStringLiteral("ORDER BY ") + pesquisa::citado(Query().columns().at(column)));
    abreQuery();
}

void DialogoPesquisa::FormShow()
{
    if (m_comPainel) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

void DialogoPesquisa::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        ui::guard([this] { FormShow(); });
}

bool DialogoPesquisa::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (watched == Word_Search && enter) {
            ui::guard([this] { Localizar1Click(); });
            return true;
        }
        if (watched == DBGrid1 && enter) {
            ui::guard([this] { OK1Click(); });
            return true;
        }
        if (watched == DBGrid1 && k->key() == Qt::Key_Escape) {
            ui::guard([this] { Cancela1Click(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

TF_PesquisaGlobal5::TF_PesquisaGlobal5(QWidget* parent)
    : DialogoPesquisa(Variante{QStringLiteral("B_Localiza"),
                               QStringLiteral("&Localizar"),
                               pesquisa::operadores(),
                               true, true, true},
                      parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal5"));
}

QVariant TF_PesquisaGlobal5::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style, const QString& OrderField)
{
    return abrir(SQL, ResultField, DefaultField, DefaultOperator, Style, OrderField);
}

} // namespace rot
