/*
 * Searches postal codes by address through the postal-code service and records the chosen one in
 * the local tables. A search fills the row set CDS, which the grid shows; accepting the dialog
 * passes the current row's code to Consulta, which asks the service again, fills Dados and makes
 * sure the city and the postal code exist in the database. Consulta can also be called without
 * showing the window. The outcome is an integer: 0 found, -1 malformed or not found, 9 failure,
 * and -2 from Pesquisa when the dialog was not accepted. Dados describes a completed lookup only
 * after 0.
 */
#include "routing/cep/tf_cep.h"

#include "host_bridge/data_module.h"
#include "host_bridge/rotinas.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/text/texto.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/ui.h"
#include "routing/cep/servico_cep.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSpinBox>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace rot {

namespace {

QLineEdit* campo(QWidget* pai, const QString& nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    // Typed in capitals, as the service keeps its addresses.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& texto) {
        // setText moves the cursor to the end, so the position is saved and restored; otherwise
        // typing in the middle of a word would jump. textEdited is not emitted by setText, so this
        // handler does not call itself.
        const int cursor = e->cursorPosition();
        e->setText(texto.toUpper());
        e->setCursorPosition(cursor);
    });
    return e;
}

} // namespace

// Expects digits only: "01310100" becomes "01310-100", while text that already has the dash would
// get a second one. Five characters or fewer come back unchanged.
QString insereTracoCep(const QString& cep)
{
    if (cep.size() <= 5)
        return cep;
    return cep.left(5) + QLatin1Char('-') + cep.mid(5);
}

// Describes the database session in one line, "SR:... CL:... DB:... U:... UC:...", which goes to
// the service as pInfo with both kinds of query. The result is empty if the query gives no row.
QString InformacaoSessao()
{
    db::Query q(dataBase());
    q.setSql(QStringLiteral("SELECT SYS_CONTEXT('USERENV', 'SERVER_HOST') AS SR, SYS_CONTEXT('USERENV', 'HOST') AS CL,\n"
                            "       SYS_CONTEXT('USERENV', 'DB_NAME') AS DB, SYS_CONTEXT('USERENV', 'OS_USER') AS U,\n"
                            "       SYS_CONTEXT('USERENV', 'SESSION_USER') AS UC\n"
                            "FROM DUAL"));
    q.open();
    if (q.isEmpty())
        return {};
    auto v = [&q](const char* c) { return q.fieldByName(QString::fromLatin1(c)).asString(); };
    return QStringLiteral("SR:") + v("SR") + QStringLiteral(" CL:") + v("CL") + QStringLiteral(" DB:") + v("DB")
           + QStringLiteral(" U:") + v("U") + QStringLiteral(" UC:") + v("UC");
}

// The tool bar, the body and the OK and Cancel buttons come from TFilter; this adds the search
// button, the filters, the grid and the context menu. Slots that run handlers are wrapped in
// ui::guarded, so a handler's failure is dealt with there and does not travel through Qt's signal
// delivery.
TF_CEP::TF_CEP(QWidget* parent) : TFilter(parent)
{
    setObjectName(QStringLiteral("F_CEP"));
    setWindowTitle(QStringLiteral("Pesquisa CEP"));
    B_Localiza = new QToolButton(ToolBar1);
    B_Localiza->setObjectName(QStringLiteral("B_Localiza"));
    B_Localiza->setText(QStringLiteral("&Localizar"));
    B_Localiza->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    ToolBar1->addWidget(B_Localiza);

    auto* layout = new QVBoxLayout(corpo());
    auto* filtros = new QGridLayout;
    edtMunic = campo(corpo(), QStringLiteral("edtMunic"));
    edtUf = campo(corpo(), QStringLiteral("edtUf"));
    edtUf->setMaxLength(2);
    edtEnd = campo(corpo(), QStringLiteral("edtEnd"));
    edtBairro = campo(corpo(), QStringLiteral("edtBairro"));
    spnLimite = new QSpinBox(corpo());
    spnLimite->setObjectName(QStringLiteral("spnLimite"));
    spnLimite->setRange(1, 9999);
    spnLimite->setValue(30);
    filtros->addWidget(new QLabel(t("Município"), corpo()), 0, 0);
    filtros->addWidget(edtMunic, 0, 1);
    filtros->addWidget(new QLabel(QStringLiteral("UF"), corpo()), 0, 2);
    filtros->addWidget(edtUf, 0, 3);
    filtros->addWidget(new QLabel(t("Endereço"), corpo()), 1, 0);
    filtros->addWidget(edtEnd, 1, 1);
    filtros->addWidget(new QLabel(QStringLiteral("Bairro"), corpo()), 1, 2);
    filtros->addWidget(edtBairro, 1, 3);
    filtros->addWidget(new QLabel(QStringLiteral("Limitar ao máximo"), corpo()), 2, 0);
    filtros->addWidget(spnLimite, 2, 1);
    layout->addLayout(filtros);
    layout->addWidget(new QLabel(QStringLiteral("Resultados"), corpo()));

    // This column order is the order in which B_LocalizaClick supplies the values of each row, so
    // the two must change together.
    CDS.reset({QStringLiteral("Cep"), QStringLiteral("Endereco"), QStringLiteral("Bairro"), QStringLiteral("Municipio"),
               QStringLiteral("Uf")});
    cxGrid1 = new ui::Grid(corpo());
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->addColumn(QStringLiteral("Cep"), QStringLiteral("CEP"));
    cxGrid1->addColumn(QStringLiteral("Endereco"), QStringLiteral("Endereco"));
    cxGrid1->addColumn(QStringLiteral("Bairro"), QStringLiteral("Bairro"));
    cxGrid1->addColumn(QStringLiteral("Municipio"), QStringLiteral("Municipio"));
    cxGrid1->addColumn(QStringLiteral("Uf"), QStringLiteral("UF"));
    cxGrid1->setRowSet(&CDS);
    layout->addWidget(cxGrid1, 1);
    resize(640, 420);

    PopupMenu1 = new QMenu(this);
    Pesquisar1 = PopupMenu1->addAction(QStringLiteral("&Localizar"));
    Pesquisar1->setShortcut(Qt::Key_F3);
    OK1 = PopupMenu1->addAction(QStringLiteral("OK"));
    Cancela1 = PopupMenu1->addAction(QStringLiteral("Cancela"));
    for (QAction* a : {Pesquisar1, OK1, Cancela1})
        a->setShortcutContext(Qt::WindowShortcut);
    // Adding the action to the window itself makes F3 work while the menu is closed.
    addAction(Pesquisar1);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(mapToGlobal(p)); });

    connect(B_Localiza, &QToolButton::clicked, this, ui::guarded([this](bool) { B_LocalizaClick(); }));
    connect(Pesquisar1, &QAction::triggered, this, ui::guarded([this](bool) { Pesquisar1Click(); }));
    connect(OK1, &QAction::triggered, this, ui::guarded([this](bool) { OK1Click(); }));
    connect(Cancela1, &QAction::triggered, this, ui::guarded([this](bool) { Cancela1Click(); }));
    connect(cxGrid1, &ui::Grid::rowDoubleClicked, this, ui::guarded([this](int) { cxGrid1DBTableView1DblClick(); }));
}

void TF_CEP::Inicializa() { Dados = TDadosCEP{}; }

// Takes the code only in its dashed form: "01310-100" passes, "01310100" returns -1 without a call
// to the service and leaves Dados as it was. When the service returns several addresses, the first
// one is used.
int TF_CEP::Consulta(const QString& pCEP)
{
    if (pCEP.size() != 9 || pCEP.at(5) != QLatin1Char('-'))
        return -1;
    try {
        // Cleared before the call, so an empty answer or a failed call does not leave the previous
        // address in Dados.
        Inicializa();
        const QString cep = QString(pCEP).remove(QLatin1Char('-'));
        const std::vector<EnderecoCep> resposta = criaServicoCep()->ConsultaCep(autenticacaoCep(), cep, InformacaoSessao());
        if (resposta.empty())
            return -1;
        const EnderecoCep& e = resposta.front();
        Dados.CodigoMunicipio = e.cod_munic;
        Dados.CEP = insereTracoCep(e.cep);
        Dados.Endereco = e.endereco;
        Dados.UF = e.uf;
        Dados.Municipio = e.nome_munic;
        Dados.Bairro = e.bairro;
        // Dados is already filled here, so a failure in the tables returns 9 with the address
        // still in it.
        SincronizaTabelas();
        return 0;
    } catch (const std::exception&) {
        // The error text is dropped: a service failure, a database failure and an invalid
        // municipality code all reach the caller as 9.
        return 9;
    }
}

// Works from Dados and must run after it is filled. It sets Dados.IDCidade first, because the
// postal-code row refers to the city by that value.
void TF_CEP::SincronizaTabelas()
{
    db::Query cidade(dataBase());
    // The city matches on exact state and name; if there are duplicates, the lowest ID_CIDADE is
    // used.
    cidade.setSql(QStringLiteral("SELECT ID_CIDADE FROM VORKA_FIN.CIDADE WHERE UF = :UF AND DESCRICAO = :DESCRICAO\n"
                                 "ORDER BY ID_CIDADE"));
    cidade.param(QStringLiteral("UF"), Dados.UF);
    cidade.param(QStringLiteral("DESCRICAO"), Dados.Municipio);
    cidade.open();
    if (!cidade.isEmpty()) {
        Dados.IDCidade = cidade.fieldByName(QStringLiteral("ID_CIDADE")).asFloat();
    } else {
        bool numero = false;
        const qlonglong codigoMunicipio = Dados.CodigoMunicipio.trimmed().toLongLong(&numero);
        // Checked before a sequence number is taken, so an empty or non-numeric code stops here
        // with nothing inserted.
        if (!numero)
            throw Erro(QStringLiteral("Código de município inválido: '%1'.").arg(Dados.CodigoMunicipio));
        Dados.IDCidade = static_cast<double>(ProximoSequencial(QStringLiteral("VORKA_FIN.SQ_CIDADE")));
        dataBase().execSql(QStringLiteral("INSERT INTO VORKA_FIN.CIDADE (ID_CIDADE, CODIGO, DESCRICAO, UF, "
                                          "CODIGO_MUNICIPIO_IBGE) VALUES (:ID, :ID, :DESCRICAO, :UF, :IBGE)"),
                           {{QStringLiteral("ID"), static_cast<qlonglong>(Dados.IDCidade)},
                            {QStringLiteral("DESCRICAO"), Dados.Municipio},
                            {QStringLiteral("UF"), Dados.UF},
                            {QStringLiteral("IBGE"), codigoMunicipio}});
    }

    db::Query cep(dataBase());
    // Looked up and stored in the dashed form that Dados.CEP holds. An existing row is kept as it
    // is, even if the service now gives another street or district.
    cep.setSql(QStringLiteral("SELECT CEP FROM VORKA_FIN.CEP WHERE CEP = :CEP"));
    cep.param(QStringLiteral("CEP"), Dados.CEP);
    cep.open();
    if (cep.isEmpty())
        dataBase().execSql(QStringLiteral("INSERT INTO VORKA_FIN.CEP (CEP, LOGRADOURO, CODIGO_CIDADE, BAIRRO) "
                                          "VALUES (:CEP, :LOGRADOURO, :CIDADE, :BAIRRO)"),
                           {{QStringLiteral("CEP"), Dados.CEP},
                            {QStringLiteral("LOGRADOURO"), Dados.Endereco},
                            {QStringLiteral("CIDADE"), static_cast<qlonglong>(Dados.IDCidade)},
                            {QStringLiteral("BAIRRO"), Dados.Bairro}});
}

int TF_CEP::Pesquisa()
{
    if (ui::facade().exec(this) != QDialog::Accepted)
        return -2;
    const int linha = cxGrid1->currentRow();
    // The grid's codes already carry the dash that Consulta requires. Asking again also brings the
    // municipality code, which the grid does not hold.
    return Consulta(CDS.value(linha, QStringLiteral("Cep")).toString());
}

void TF_CEP::B_LocalizaClick()
{
    // The service is asked before the rows are cleared, so a failed search leaves the earlier
    // results on screen.
    const std::vector<EnderecoCep> enderecos = criaServicoCep()->ConsultaEndereco(
        autenticacaoCep(), edtEnd->text(), edtBairro->text(), edtMunic->text(), edtUf->text(), spnLimite->value(),
        InformacaoSessao());
    CDS.clearRows();
    for (const EnderecoCep& e : enderecos)
        CDS.appendRow({insereTracoCep(e.cep), e.endereco, e.bairro, e.nome_munic, e.uf});
    // Focus on the grid with its first row current lets Enter accept that row at once.
    cxGrid1->setFocus();
    if (!CDS.isEmpty())
        cxGrid1->setCurrentRow(0);
}

void TF_CEP::B_OKClick() { accept(); }

void TF_CEP::B_CancelaClick() { reject(); }

void TF_CEP::cxGrid1DBTableView1DblClick() { B_OK->click(); }

// Goes through the button, so F3 and the menu do nothing while it is disabled.
void TF_CEP::Pesquisar1Click() { B_Localiza->click(); }

void TF_CEP::OK1Click() { B_OK->click(); }

void TF_CEP::Cancela1Click() { B_Cancela->click(); }

// The window() test limits this to widgets of this dialog: Esc in the open context menu, a window
// of its own, does not cancel the search. Returning true ends the key's handling, so neither the
// grid nor the dialog acts on it again. Enter in a filter field is left to TFilter.
bool TF_CEP::eventFilter(QObject* watched, QEvent* event)
{
    // Enter on the results chooses the row (OK); Esc cancels.
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()
        && static_cast<QWidget*>(watched)->window() == this) {
        const int tecla = static_cast<QKeyEvent*>(event)->key();
        const bool naGrade = cxGrid1->isAncestorOf(static_cast<QWidget*>(watched));
        if (naGrade && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
            ui::guard([this] { OK1Click(); });
            return true;
        }
        if (tecla == Qt::Key_Escape) {
            ui::guard([this] { Cancela1Click(); });
            return true;
        }
    }
    return TFilter::eventFilter(watched, event);
}

} // namespace rot
