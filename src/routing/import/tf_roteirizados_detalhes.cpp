/*
 * Shows the loading lists of one routing return above the orders of the current list, and lets the
 * user switch cross docking per loading list. FormShow binds the return's id, opens both queries
 * and sets which columns and buttons are visible. A tick, by hand or through the buttons, ends in
 * aplicaCrossDocking or renumeraCarregamento, which write the flag and the loading order and then
 * reopen the orders. The flag m_definindo keeps ticks set by the code from being handled as the
 * user's.
 */
#include "routing/import/tf_roteirizados_detalhes.h"

#include "host_bridge/data_module.h"
#include "platform/core/errors.h"
#include "platform/db/transacao.h"
#include "platform/text/texto.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace rot {

QPointer<TF_RoteirizadosDetalhes> F_RoteirizadosDetalhes;

namespace {

// These two names serve as query fields and as grid columns, so they must stay equal to the column
// names in the SELECTs below.
const QString kCrossDocking = QStringLiteral("CROSS_DOCKING");
const QString kRomaneio = QStringLiteral("SEQUENCIAL_ROMANEIO");

// The loading lists that hold an order the return linked, with their vehicle,
// its model and owner, and whether their loading has started (lots picked).
const char* const kRomaneios =
    "SELECT R.SEQUENCIAL_ROMANEIO, R.DATA_SAIDA, R.HORA_SAIDA, E.NUMERO_PLACA, M.DESCRICAO AS MODELO, "
    "       PR.DESCRICAO AS PROPRIETARIO, R.ID_INTEGRACAO_RAVEX, NVL(R.CROSS_DOCKING, 0) AS CROSS_DOCKING, "
    "       (SELECT COUNT(*) FROM VORKA_VEN.ITEM_PEDIDO_LOTE IL "
    "          JOIN VORKA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_ITEM_PEDIDO = IL.SEQUENCIAL_ITEM_PEDIDO "
    "          JOIN VORKA_VEN.PEDIDO PL ON PL.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO "
    "         WHERE PL.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO) AS CARREGAMENTO_INICIADO "
    "FROM VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO L "
    "JOIN VORKA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = L.SEQUENCIAL_PEDIDO "
    "JOIN VORKA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO "
    "LEFT JOIN VORKA_FRO.EQUIPAMENTO E ON E.CODIGO_EQUIPAMENTO = R.CODIGO_VEICULO "
    "LEFT JOIN VORKA_FRO.PROPRIETARIO PR ON PR.CODIGO_PROPRIETARIO = E.CODIGO_PROPRIETARIO "
    "LEFT JOIN VORKA_FRO.MODELO M ON M.CODIGO_MODELO = E.CODIGO_MODELO "
    "WHERE L.ID_RETORNO_ROTEIRIZADOR = :ID_RETORNO_ROTEIRIZADOR "
    "GROUP BY R.SEQUENCIAL_ROMANEIO "
    "ORDER BY R.SEQUENCIAL_ROMANEIO";

// Every order the return linked, in loading order per loading list.
const char* const kPedidos =
    "SELECT P.SEQUENCIAL_PEDIDO, P.DATA_EMISSAO, C.RAZAO_SOCIAL, P.VALOR, P.ORDEM_CARREGAMENTO, "
    "       P.SEQUENCIAL_ROMANEIO, P.ID_INTEGRACAO_RAVEX "
    "FROM VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO L "
    "JOIN VORKA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = L.SEQUENCIAL_PEDIDO "
    "LEFT JOIN VORKA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE "
    "WHERE L.ID_RETORNO_ROTEIRIZADOR = :ID_RETORNO_ROTEIRIZADOR "
    "ORDER BY P.SEQUENCIAL_ROMANEIO, P.ORDEM_CARREGAMENTO NULLS LAST, P.SEQUENCIAL_PEDIDO";

QToolButton* botao(QWidget* pai, const QString& nome, const QString& caption, const QString& hint)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(nome);
    b->setText(caption);
    b->setToolTip(hint);
    return b;
}

} // namespace

// The queries get their SQL here but are not opened: the return's id comes from dsrRetorno, which
// is read when the window is shown.
TF_RoteirizadosDetalhes::TF_RoteirizadosDetalhes(QWidget* parent)
    : TF_Single_Form5(parent), qryRomaneios(dataBase()), qryPedidos(dataBase())
{
    setObjectName(QStringLiteral("F_RoteirizadosDetalhes"));
    setWindowTitle(QStringLiteral("Pedidos Detalhes"));
    setWindowFlags(windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint);
    // The window opens maximized; this is the size it goes back to when restored.
    resize(1000, 640);
    setWindowState(windowState() | Qt::WindowMaximized);
    qryRomaneios.setSql(QString::fromLatin1(kRomaneios));
    qryPedidos.setSql(QString::fromLatin1(kPedidos));

    auto* layout = new QVBoxLayout(corpo());
    layout->setContentsMargins(4, 4, 4, 4);
    lblRetorno = new QLabel(QStringLiteral("Retorno: "), corpo());
    lblRetorno->setObjectName(QStringLiteral("lblRetorno"));
    layout->addWidget(lblRetorno);

    cxGridPedidos = new QSplitter(Qt::Vertical, corpo());
    cxGridPedidos->setObjectName(QStringLiteral("cxGridPedidos"));
    layout->addWidget(cxGridPedidos, 1);

    auto* romaneios = new ui::Grid(cxGridPedidos);
    romaneios->setObjectName(QStringLiteral("cxGridPedidosDBTableView"));
    romaneios->addColumn(kRomaneio, QStringLiteral("Romaneio"), {}, true, ui::TipoColuna::Texto);
    // The tick stands for 1 and 0, which is why the query turns a null CROSS_DOCKING into 0.
    romaneios->addTickColumn(kCrossDocking, QStringLiteral("Cross Docking"), 1, 0);
    romaneios->addColumn(QStringLiteral("ID_INTEGRACAO_RAVEX"), QStringLiteral("ID Ravex"), {}, false);
    romaneios->addColumn(QStringLiteral("DATA_SAIDA"), t("Data Saída"), {}, true, ui::TipoColuna::Data);
    romaneios->addColumn(QStringLiteral("HORA_SAIDA"), t("Hora Saída"));
    romaneios->addColumn(QStringLiteral("NUMERO_PLACA"), QStringLiteral("Placa"));
    romaneios->addColumn(QStringLiteral("MODELO"), QStringLiteral("Modelo"));
    romaneios->addColumn(QStringLiteral("PROPRIETARIO"), t("Proprietário"));
    romaneios->addColumn(QStringLiteral("CARREGAMENTO_INICIADO"), QStringLiteral("CARREGAMENTO_INICIADO"), {}, false);
    romaneios->setColumnsSizedToGrid(true);
    romaneios->setQuery(&qryRomaneios);
    cxGridPedidosDBTableView = romaneios;

    auto* pedidos = new ui::Grid(cxGridPedidos);
    pedidos->setObjectName(QStringLiteral("cxGridPedidosDBTableView2"));
    pedidos->addColumn(QStringLiteral("SEQUENCIAL_PEDIDO"), QStringLiteral("Pedido"), {}, true, ui::TipoColuna::Texto);
    pedidos->addColumn(QStringLiteral("ID_INTEGRACAO_RAVEX"), QStringLiteral("ID Ravex"), {}, false);
    pedidos->addColumn(QStringLiteral("DATA_EMISSAO"), t("Emissão"), {}, true, ui::TipoColuna::Data);
    pedidos->addColumn(QStringLiteral("RAZAO_SOCIAL"), QStringLiteral("Cliente"));
    pedidos->addColumn(QStringLiteral("VALOR"), QStringLiteral("Valor"), QStringLiteral("##,##0.00"), true,
                       ui::TipoColuna::Numero);
    pedidos->addColumn(QStringLiteral("ORDEM_CARREGAMENTO"), QStringLiteral("Ordem"));
    // Hidden, but needed: mostraPedidosDoRomaneio filters the orders on this column.
    pedidos->addColumn(kRomaneio, kRomaneio, {}, false, ui::TipoColuna::Texto);
    pedidos->setColumnsSizedToGrid(true);
    pedidos->setQuery(&qryPedidos);
    cxGridPedidosDBTableView2 = pedidos;

    pnlBotoesSelecao = new QWidget(corpo());
    pnlBotoesSelecao->setObjectName(QStringLiteral("pnlBotoesSelecao"));
    auto* lb = new QHBoxLayout(pnlBotoesSelecao);
    lb->setContentsMargins(0, 0, 0, 0);
    b_SelecionarTodos = botao(pnlBotoesSelecao, QStringLiteral("b_SelecionarTodos"), QStringLiteral("Todos"),
                              QStringLiteral("Selecionar Todos"));
    b_DesmarcarTodos = botao(pnlBotoesSelecao, QStringLiteral("b_DesmarcarTodos"), QStringLiteral("Nenhum"),
                             QStringLiteral("Desmarcar Todos"));
    b_InverterSelecao = botao(pnlBotoesSelecao, QStringLiteral("b_InverterSelecao"), QStringLiteral("Inverter"),
                              t("Inverter Seleção"));
    lb->addWidget(b_SelecionarTodos);
    lb->addWidget(b_DesmarcarTodos);
    lb->addWidget(b_InverterSelecao);
    lb->addStretch(1);
    layout->addWidget(pnlBotoesSelecao);

    connect(b_SelecionarTodos, &QToolButton::clicked, this, ui::guarded([this](bool) { b_SelecionarTodosClick(); }));
    connect(b_DesmarcarTodos, &QToolButton::clicked, this, ui::guarded([this](bool) { b_DesmarcarTodosClick(); }));
    connect(b_InverterSelecao, &QToolButton::clicked, this, ui::guarded([this](bool) { b_InverterSelecaoClick(); }));
    connect(romaneios, &ui::Grid::currentRowChanged, this, [this](int) { mostraPedidosDoRomaneio(); });
    // A tick the user sets (click or Space) reaches the row set through the
    // model; ticks the window sets itself are told apart by m_definindo.
    connect(romaneios->model(), &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& de, const QModelIndex& ate) {
                const int coluna = cxGridPedidosDBTableView->tickColumn();
                // One signal can cover a block of cells, so the tick column must lie inside it.
                // With the tick in column 1, a change to columns 3 to 5 is ignored and one to
                // columns 0 to 5 is handled.
                if (m_definindo || coluna < de.column() || coluna > ate.column())
                    return;
                // Each row has a guard of its own because the handler can end in Abort().
                for (int linha = de.row(); linha <= ate.row(); ++linha)
                    ui::guard([&] { cxGridPedidosDBTableViewCross_DockingPropertiesEditValueChanged(linha); });
            });
    F_RoteirizadosDetalhes = this;
}

// Member queries are destroyed as soon as this body ends, while Qt deletes child widgets later, in
// the base destructor. Without the explicit delete the grids would outlive the queries they point
// to.
TF_RoteirizadosDetalhes::~TF_RoteirizadosDetalhes()
{
    // The grids go before the queries they show.
    delete corpo();
    // Cleared so that nothing in the base class reaches the deleted body through this pointer.
    m_corpo = nullptr;
}

QVariant TF_RoteirizadosDetalhes::idRetorno() const
{
    // Without an open return on a current row the id is a null value. The queries compare it with
    // =, which is not true for null in SQL, so both lists come back empty.
    if (!dsrRetorno || !dsrRetorno->active() || dsrRetorno->eof())
        return {};
    return dsrRetorno->fieldByName(QStringLiteral("ID_RETORNO_ROTEIRIZADOR")).value();
}

// Has to be called by hand before each open, as FormShow and reabrePedidos do; otherwise the query
// would run with the id bound earlier.
void TF_RoteirizadosDetalhes::qryPedidosBeforeOpen()
{
    qryPedidos.param(QStringLiteral("ID_RETORNO_ROTEIRIZADOR"), idRetorno());
}

void TF_RoteirizadosDetalhes::qryRomaneiosBeforeOpen()
{
    qryRomaneios.param(QStringLiteral("ID_RETORNO_ROTEIRIZADOR"), idRetorno());
}

void TF_RoteirizadosDetalhes::FormShow()
{
    TF_Single_Form5::FormShow();
    lblRetorno->setText(QStringLiteral("Retorno: ") + idRetorno().toString());
    // Closing before opening makes a second showing read again, with the id of the return current
    // at that time.
    qryPedidos.close();
    qryPedidosBeforeOpen();
    qryPedidos.open();
    qryRomaneios.close();
    qryRomaneiosBeforeOpen();
    qryRomaneios.open();

    // A missing or empty parameters row counts as 0, which matches neither test below, so the
    // Ravex columns, the tick column and the selection buttons stay hidden.
    auto parametro = [this](const char* nome) {
        return parametros && parametros->active() && !parametros->isEmpty()
                   ? parametros->value(0, QString::fromLatin1(nome)).toLongLong()
                   : 0LL;
    };
    const bool ravex = parametro("LAYOUT_EXPORTACAO_DADOS") == 4;
    const bool crossDocking = parametro("ROTEIRIZACAO_CROSSDOCKING") == 1;
    for (ui::Grid* g : {cxGridPedidosDBTableView, cxGridPedidosDBTableView2})
        g->setColumnVisible(g->columnIndex(QStringLiteral("ID_INTEGRACAO_RAVEX")), ravex);
    cxGridPedidosDBTableView->setColumnVisible(cxGridPedidosDBTableView->tickColumn(), crossDocking);
    pnlBotoesSelecao->setVisible(crossDocking);
    if (qryRomaneios.rowCount() > 0)
        cxGridPedidosDBTableView->setCurrentRow(0);
    // Called directly so that the order filter is also set when there are no loading lists, or
    // when row 0 was already current and the grid may not report a change.
    mostraPedidosDoRomaneio();
}

// The order level shows the orders of the current loading list.
void TF_RoteirizadosDetalhes::mostraPedidosDoRomaneio()
{
    // A negative row means there is no current loading list, and the filter then gets an empty
    // text instead of reading a row that does not exist.
    const int linha = cxGridPedidosDBTableView->currentRow();
    const QString romaneio = linha < 0 ? QString() : qryRomaneios.value(linha, kRomaneio).toString();
    cxGridPedidosDBTableView2->setColumnFilter(cxGridPedidosDBTableView2->columnIndex(kRomaneio), {romaneio});
}

// Reads the orders again after their loading order has changed in the database. The loading lists
// are not reopened, so the current row stays, and the filter is applied again for it.
void TF_RoteirizadosDetalhes::reabrePedidos()
{
    qryPedidos.close();
    qryPedidosBeforeOpen();
    qryPedidos.open();
    mostraPedidosDoRomaneio();
}

bool TF_RoteirizadosDetalhes::carregamentoIniciado(int linha) const
{
    // The field is a count of picked lots, so a single lot is enough to lock the loading list.
    return qryRomaneios.value(linha, QStringLiteral("CARREGAMENTO_INICIADO")).toLongLong() > 0;
}

void TF_RoteirizadosDetalhes::defineCrossDocking(int linha, int valor)
{
    // Setting the value raises dataChanged like a user's tick. With the flag up the connected
    // lambda returns at once, so the database work is left to the caller.
    m_definindo = true;
    try {
        qryRomaneios.setValue(linha, kCrossDocking, valor);
    } catch (...) {
        // The flag must also come down on failure, or later ticks by the user would be ignored.
        m_definindo = false;
        throw;
    }
    m_definindo = false;
}

// Runs after the row set already holds the new tick, so it reads the value from there and brings
// the database into line with it.
void TF_RoteirizadosDetalhes::cxGridPedidosDBTableViewCross_DockingPropertiesEditValueChanged(int linha)
{
    if (carregamentoIniciado(linha)) {
        // The tick is taken back before the message appears, and through defineCrossDocking, so
        // that this handler is not called again for its own correction.
        defineCrossDocking(linha, 0);
        ui::aviso(t("Não é possível selecionar um Romaneio com o carregamento já iniciado!"), this);
        // Ends the handling here, so nothing is written for a loading list whose loading has
        // started.
        Abort();
    }
    const double romaneio = qryRomaneios.value(linha, kRomaneio).toDouble();
    if (qryRomaneios.value(linha, kCrossDocking).toLongLong() == 1)
        aplicaCrossDocking(romaneio);
    else
        renumeraCarregamento(romaneio);
}

void TF_RoteirizadosDetalhes::b_SelecionarTodosClick() { marcaCrossDocking(1); }
void TF_RoteirizadosDetalhes::b_DesmarcarTodosClick() { marcaCrossDocking(0); }
void TF_RoteirizadosDetalhes::b_InverterSelecaoClick() { alternaCrossDocking(); }

// Sets the same value on the rows the grid reports as visible, passing over those already being
// loaded without a message. Each loading list is written as its own unit, so a failure partway
// leaves the earlier ones done.
void TF_RoteirizadosDetalhes::marcaCrossDocking(int valor)
{
    cxGridPedidosDBTableView->expandAll();
    for (int linha : cxGridPedidosDBTableView->visibleRows()) {
        if (carregamentoIniciado(linha))
            continue;
        cxGridPedidosDBTableView->setCurrentRow(linha);
        // This does not trigger the tick handler, so the matching database step has to be called
        // explicitly below.
        defineCrossDocking(linha, valor);
        const double romaneio = qryRomaneios.value(linha, kRomaneio).toDouble();
        if (valor == 1)
            aplicaCrossDocking(romaneio);
        else
            renumeraCarregamento(romaneio);
    }
}

// Works row by row from the current tick: two lists at 1 and 0 end at 0 and 1, while one already
// being loaded keeps its value.
void TF_RoteirizadosDetalhes::alternaCrossDocking()
{
    cxGridPedidosDBTableView->expandAll();
    for (int linha : cxGridPedidosDBTableView->visibleRows()) {
        if (carregamentoIniciado(linha))
            continue;
        cxGridPedidosDBTableView->setCurrentRow(linha);
        // The number is read before the tick changes, since both branches need it.
        const double romaneio = qryRomaneios.value(linha, kRomaneio).toDouble();
        if (qryRomaneios.value(linha, kCrossDocking).toLongLong() != 0) {
            defineCrossDocking(linha, 0);
            renumeraCarregamento(romaneio);
        } else {
            defineCrossDocking(linha, 1);
            aplicaCrossDocking(romaneio);
        }
    }
}

// Both blocks keep only their own work: inside the host's transaction they
// are a savepoint of it, and the host's pending work stays the host's.
void TF_RoteirizadosDetalhes::aplicaCrossDocking(double romaneio)
{
    db::Database& banco = dataBase();
    db::Transacao unidade(banco);
    db::Query q(banco);
    q.setSql(QStringLiteral("UPDATE VORKA_VEN.ROMANEIO SET CROSS_DOCKING = 1 WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO"));
    q.param(QStringLiteral("ROMANEIO"), romaneio);
    q.execSql();
    // The next statement uses the same :ROMANEIO, so the value bound above serves for both.
    q.setSql(QStringLiteral("UPDATE VORKA_VEN.PEDIDO SET ORDEM_CARREGAMENTO = ORDEM_ENTREGA "
                            "WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO"));
    q.execSql();
    // The flag and the loading order are committed as one unit, so a list is not marked while its
    // orders keep the old sequence. The grid is refreshed only afterwards.
    unidade.commit();
    reabrePedidos();
}

// Takes a loading list out of cross docking by numbering its orders from 1 in the reverse of their
// current loading order. Orders at 1, 2 and 3 become 3, 2 and 1; an order without a position comes
// first and gets 1, and equal positions are settled by order number.
void TF_RoteirizadosDetalhes::renumeraCarregamento(double romaneio)
{
    db::Database& banco = dataBase();
    db::Transacao unidade(banco);
    db::Query pedidos(banco);
    pedidos.setSql(QStringLiteral("SELECT SEQUENCIAL_PEDIDO FROM VORKA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO "
                                  "ORDER BY ORDEM_CARREGAMENTO DESC NULLS FIRST, SEQUENCIAL_PEDIDO"));
    pedidos.param(QStringLiteral("ROMANEIO"), romaneio);
    pedidos.open();
    db::Query q(banco);
    q.setSql(QStringLiteral("UPDATE VORKA_VEN.PEDIDO SET ORDEM_CARREGAMENTO = :ORDEM WHERE SEQUENCIAL_PEDIDO = :PEDIDO"));
    // The row index starts at 0 and the loading order at 1. A loading list without orders skips
    // the loop and still has its flag cleared.
    for (int i = 0; i < pedidos.rowCount(); ++i) {
        q.param(QStringLiteral("ORDEM"), i + 1);
        q.param(QStringLiteral("PEDIDO"), pedidos.value(i, 0));
        q.execSql();
    }
    q.setSql(QStringLiteral("UPDATE VORKA_VEN.ROMANEIO SET CROSS_DOCKING = 0 WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO"));
    // ORDEM and PEDIDO are still bound from the loop and do not occur in this statement, so they
    // are dropped before ROMANEIO is bound.
    q.clearParams();
    q.param(QStringLiteral("ROMANEIO"), romaneio);
    q.execSql();
    // The new numbers and the cleared flag take effect together, and the orders are read again
    // only after that.
    unidade.commit();
    reabrePedidos();
}

} // namespace rot
