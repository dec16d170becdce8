/*
 * Checks the customers of the selected orders against the registry, inside a modal window with
 * progress and one result row per order. consultaClientesSefaz creates the window, which opens
 * only if an order needs checking; its first FormShow then walks the routing window's Q_Pedidos
 * and passes each selected order to consultaPedido. The outcome goes to the order's
 * SITUACAO_SINTEGRA, the result grid and, when a lookup was made, a customer occurrence.
 * `bloqueado` carries the verdict on the current order, and a blocked order loses its selection.
 * The global pointer also settles who deletes the window.
 */
#include "routing/sefaz/tf_consulta_cliente_sefaz_multi_selecao.h"

#include "host_bridge/data_module.h"
#include "host_bridge/tf_expedicao_login.h"
#include "platform/core/errors.h"
#include "platform/db/database.h"
#include "platform/text/texto.h"
#include "platform/ui/grid.h"
#include "platform/ui/guard.h"
#include "platform/ui/sem_pintura.h"
#include "platform/ui/ui.h"
#include "routing/sefaz/tf_sefaz.h"
#include "routing/tf_integracao_pedidos_roteirizacao.h"

#include <QCoreApplication>
#include <QDate>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace rot {

// Doubles as an ownership mark: while it points to the window, consultaClientesSefaz must delete
// it; once FormClose has cleared it, the deletion is already scheduled.
QPointer<TF_ConsultaClienteSefazMultiSelecao> F_ConsultaClienteSefazMultiSelecao;

namespace {

// Read to pick the orders (1 means selected) and written back as 0 for a blocked one.
const QString kSelecionadoPedido = QStringLiteral("SELECIONADO");

// The history of the occurrence of a lookup that got no answer: the fixed
// text, then the lookup's reason when it has one.
QString historicoSemResposta(const QString& motivo)
{
    const QString historico = t(kHistoricoSemConexao);
    return motivo.trimmed().isEmpty() ? historico : historico + QStringLiteral(" Motivo: ") + motivo.trimmed();
}

} // namespace

TF_ConsultaClienteSefazMultiSelecao::TF_ConsultaClienteSefazMultiSelecao(QWidget* parent,
                                                                         TF_IntegracaoPedidosRoteirizacao* janela)
    : TF_Single_Form5(parent), m_janela(janela)
{
    setObjectName(QStringLiteral("F_ConsultaClienteSefazMultiSelecao"));
    setWindowTitle(QStringLiteral("Consulta Cliente Sefaz"));
    resize(760, 480);

    auto* layout = new QVBoxLayout(corpo());
    lblConsultandoPedido = new QLabel(QStringLiteral("Consultando Pedido..."), corpo());
    lblConsultandoPedido->setObjectName(QStringLiteral("lblConsultandoPedido"));
    barraProgressoConsulta = new QProgressBar(corpo());
    barraProgressoConsulta->setObjectName(QStringLiteral("barraProgressoConsulta"));
    layout->addWidget(lblConsultandoPedido);
    layout->addWidget(barraProgressoConsulta);

    cxGridConsulta = new ui::Grid(corpo());
    cxGridConsulta->setObjectName(QStringLiteral("cxGridConsulta"));
    cxGridConsulta->addColumn(QStringLiteral("PEDIDO"), QStringLiteral("Pedido"), QStringLiteral("0"));
    cxGridConsulta->addColumn(QStringLiteral("CLIENTE"), QStringLiteral("Cliente"));
    cxGridConsulta->addColumn(QStringLiteral("SITUACAO"), t("Situação Sefaz"));
    cxGridConsulta->addColumn(QStringLiteral("BLOQUEADO"), QStringLiteral("Bloqueado"));
    // Has no title: it only carries the colour name that cxGridConsultaViewCustomDrawCell reads
    // back for the row.
    cxGridConsulta->addColumn(QStringLiteral("COR"), QString(), {}, false);
    cxGridConsulta->setRowColor([this](int row) { return cxGridConsultaViewCustomDrawCell(row); });
    layout->addWidget(cxGridConsulta, 1);
    // A label's new text lays the window out again, which takes longer than a
    // lookup the day's cache answers: the order being checked is named at
    // most four times a second (an order whose lookup takes longer is named
    // while it runs).
    m_esperaRotulo = new QTimer(this);
    m_esperaRotulo->setSingleShot(true);
    m_esperaRotulo->setInterval(250);
    // A number that arrived during the pause is shown when the pause ends, which starts another
    // pause. If none is waiting, the timer rests and the next order is shown at once.
    connect(m_esperaRotulo, &QTimer::timeout, this, [this] {
        if (m_rotuloAtrasado)
            atualizaRotulo();
    });
    // Has to come last, because FormCreate binds the row set to the grid built above.
    FormCreate();
}

TF_ConsultaClienteSefazMultiSelecao::~TF_ConsultaClienteSefazMultiSelecao()
{
    // Called from the destructor's body, while the members and child widgets that FormDestroy may
    // touch still exist.
    ui::guard([this] { FormDestroy(); });
}

TF_IntegracaoPedidosRoteirizacao& TF_ConsultaClienteSefazMultiSelecao::janela() const
{
    return janelaRoteirizacao(m_janela);
}

// --- life cycle -------------------------------------------------------------

void TF_ConsultaClienteSefazMultiSelecao::FormCreate()
{
    // The names must match the grid's column keys, and their order is the order of the values in
    // adicionaResultado.
    memPedidos.reset({QStringLiteral("PEDIDO"), QStringLiteral("CLIENTE"), QStringLiteral("SITUACAO"),
                      QStringLiteral("BLOQUEADO"), QStringLiteral("COR")});
    cxGridConsulta->setRowSet(&memPedidos);
    // The lookup lives as long as this window; it is used as an object, never shown.
    m_sefaz = new TF_SEFAZ(this);
    F_SEFAZ = m_sefaz;
}

void TF_ConsultaClienteSefazMultiSelecao::FormDestroy()
{
    TF_Single_Form5::FormDestroy();
    // Deleted by hand although this window is its parent, so that both pointers can be cleared at
    // the same moment. Qt takes a deleted child off its parent's list, so it is not deleted twice.
    delete m_sefaz;
    m_sefaz = nullptr;
    F_SEFAZ = nullptr;
}

void TF_ConsultaClienteSefazMultiSelecao::FormShow()
{
    TF_Single_Form5::FormShow();
    // The check runs once, as the window first opens.
    if (m_consultou)
        return;
    // Set before the check starts: the loop processes events, and a second show arriving meanwhile
    // must not start another check.
    m_consultou = true;
    limpaResultado();
    consultarDadosSefaz();
}

void TF_ConsultaClienteSefazMultiSelecao::FormClose()
{
    // The comparison leaves the pointer alone if it already refers to another window. Clearing it
    // tells consultaClientesSefaz not to delete this one, which deleteLater takes care of.
    if (F_ConsultaClienteSefazMultiSelecao == this)
        F_ConsultaClienteSefazMultiSelecao = nullptr;
    // Released once the modal loop is left, as a window that frees itself on closing.
    deleteLater();
}

// Ties the release to the end of the dialog, after the base class has recorded the result.
void TF_ConsultaClienteSefazMultiSelecao::done(int resultado)
{
    TF_Single_Form5::done(resultado);
    FormClose();
}

// --- the check ----------------------------------------------------------------

void consultaClientesSefaz(TF_IntegracaoPedidosRoteirizacao& janela)
{
    auto* consulta = new TF_ConsultaClienteSefazMultiSelecao(&janela, &janela);
    F_ConsultaClienteSefazMultiSelecao = consulta;
    // Covers a window that was never opened and one whose opening threw: neither went through
    // FormClose, so the pointer still names it. After a normal close the pointer is null and
    // nothing happens here.
    const auto libera = [consulta] {
        if (F_ConsultaClienteSefazMultiSelecao == consulta)
            delete consulta;
    };
    try {
        consulta->gerenciaConsultaClienteSefaz();
    } catch (...) {
        // Released before rethrowing; otherwise the hidden window would live on as a child of the
        // routing window.
        libera();
        throw;
    }
    libera();
}

void TF_ConsultaClienteSefazMultiSelecao::gerenciaConsultaClienteSefaz()
{
    if (existePedidoParaConsulta()) {
        ui::facade().exec(this);
        return;
    }
    // Without a window no check runs, so a verdict left from before must not remain.
    bloqueado = false;
}

bool TF_ConsultaClienteSefazMultiSelecao::existePedidoParaConsulta()
{
    TF_IntegracaoPedidosRoteirizacao& w = janela();
    const db::Query& pedidos = w.Q_Pedidos;
    if (!pedidos.active())
        return false;
    ui::SemPintura semPintura(w.cxGridPendentes);
    for (int linha = 0; linha < pedidos.rowCount(); ++linha) {
        // The same two conditions, in negated form, choose the orders in consultarDadosSefaz.
        // Change them together, or the window may open with nothing to do or stay closed with
        // orders waiting.
        if (pedidos.value(linha, QStringLiteral("CONSULTA_SEFAZ")).toDouble() > 0
            && pedidos.value(linha, kSelecionadoPedido).toInt() == 1)
            return true;
    }
    return false;
}

void TF_ConsultaClienteSefazMultiSelecao::limpaResultado()
{
    memPedidos.clearRows();
    barraProgressoConsulta->setValue(0);
    lblConsultandoPedido->clear();
}

void TF_ConsultaClienteSefazMultiSelecao::adicionaResultado(const QString& cliente, const QString& situacao,
                                                            double pedido, bool bloqueadoNaSefaz, const QString& cor)
{
    // The values follow the column order given to memPedidos.reset, and the texts are cut to 200,
    // 100 and 15 characters.
    memPedidos.appendRow({pedido, cliente.left(200), situacao.left(100),
                          bloqueadoNaSefaz ? QStringLiteral("SIM") : t("NÃO"), cor.left(15)});
}

void TF_ConsultaClienteSefazMultiSelecao::consultarDadosSefaz()
{
    TF_IntegracaoPedidosRoteirizacao& w = janela();
    db::Query& pedidos = w.Q_Pedidos;
    {
        ui::SemPintura semPintura(w.cxGridPendentes);
        // The result grid's columns are sized once, when the check ends.
        const ui::Grid::Lote lote(cxGridConsulta);
        if (!pedidos.active() || pedidos.isEmpty())
            return;
        // The maximum counts all the rows and the bar advances before the skip test, so with 10
        // orders of which 3 are selected it still ends at 10.
        barraProgressoConsulta->setMaximum(pedidos.rowCount());
        for (int linha = 0; linha < pedidos.rowCount(); ++linha) {
            // consultaPedido only ever sets this to true. Without the reset, one blocked order
            // would deselect every order checked after it.
            bloqueado = false;
            barraProgressoConsulta->setValue(barraProgressoConsulta->value() + 1);
            if (pedidos.value(linha, QStringLiteral("CONSULTA_SEFAZ")).toDouble() <= 0
                || pedidos.value(linha, kSelecionadoPedido).toInt() != 1)
                continue;
            consultaPedido(linha);
            // Lets the label, the bar and the timer work between lookups. Clicks and keys are held
            // back, so the user cannot act on the orders in the middle of the loop.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        // The label ends on the last order checked.
        m_esperaRotulo->stop();
        // atualizaRotulo starts the timer again, but it also clears the flag, so that last timeout
        // changes nothing.
        if (m_rotuloAtrasado)
            atualizaRotulo();
    }
}

void TF_ConsultaClienteSefazMultiSelecao::mostraPedido(double pedido)
{
    // Stored even while the label waits, so the delayed update names the newest order. If three
    // arrive within 250 ms, the first shows at once, the second is overwritten and the third
    // appears at the timeout.
    m_pedidoAtual = pedido;
    if (m_esperaRotulo->isActive())
        m_rotuloAtrasado = true;
    else
        atualizaRotulo();
}

void TF_ConsultaClienteSefazMultiSelecao::atualizaRotulo()
{
    // Format 'f' with no decimals keeps large numbers whole: the default format would turn 1234567
    // into "1.23457e+06".
    lblConsultandoPedido->setText(QStringLiteral("Consultando o Pedido... ") + QString::number(m_pedidoAtual, 'f', 0));
    m_rotuloAtrasado = false;
    m_esperaRotulo->start();
}

// Takes one order from lookup to result row. A standard exception ends here as an error row, so
// one failing order does not stop the loop over the others.
void TF_ConsultaClienteSefazMultiSelecao::consultaPedido(int linha)
{
    db::Query& pedidos = janela().Q_Pedidos;
    const QVariant sequencial = pedidos.value(linha, QStringLiteral("SEQUENCIAL_PEDIDO"));
    const double pedido = sequencial.toDouble();
    // Declared outside the try block so that the error row can name the customer; it stays empty
    // if the failure comes before it is built.
    QString cliente;
    try {
        mostraPedido(pedido);
        const QString cgc = pedidos.value(linha, QStringLiteral("CGC")).toString();
        const QString uf = pedidos.value(linha, QStringLiteral("UF")).toString();
        const QString tipoPessoa = pedidos.value(linha, QStringLiteral("TIPO_PESSOA")).toString();
        const double empresa = pedidos.value(linha, QStringLiteral("CODIGO_EMPRESA")).toDouble();
        const QVariant codigoCliente = pedidos.value(linha, QStringLiteral("CODIGO_CLIENTE"));
        // The code is right-aligned in eight places, so 123 gives five spaces, "123", a hyphen and
        // then the name.
        cliente = QString::asprintf("%8lld", codigoCliente.toLongLong()) + QLatin1Char('-')
                  + pedidos.value(linha, QStringLiteral("REPRESENTANTE")).toString();

        // An individual is not looked up.
        if (tipoPessoa != QLatin1String("J")) {
            // Reached for any value other than "J", an empty one included. No occurrence is
            // written, since the registry was not asked.
            atualizaSituacaoSintegra(QStringLiteral("H"), sequencial);
            adicionaResultado(cliente, QStringLiteral("HABILITADO"), pedido, false, QStringLiteral("Green"));
            return;
        }

        // The return code picks the branch, while the raw answer and the reason are left in
        // XMLCadastro. The same lookup object serves the next order, so both have to be used
        // before then.
        const int codigo = m_sefaz->ConsultaCNPJ(cgc, uf, empresa);
        const QString xml = m_sefaz->XMLCadastro.XML;
        switch (codigo) {
        case CadastroSemHabilitacao:
            // An order in this case passes like an enabled one, with the same "H"; only the text
            // in the grid differs.
            gravaOcorrenciaCliente(cgc, t(kHistoricoConsultaSefaz), QStringLiteral("Z"), codigoCliente, xml);
            atualizaSituacaoSintegra(QStringLiteral("H"), sequencial);
            adicionaResultado(cliente, QStringLiteral("ISENTO"), pedido, false, QStringLiteral("Green"));
            break;
        case CadastroHabilitado:
            gravaOcorrenciaCliente(cgc, t(kHistoricoConsultaSefaz), QStringLiteral("Z"), codigoCliente, xml);
            atualizaSituacaoSintegra(QStringLiteral("H"), sequencial);
            adicionaResultado(cliente, QStringLiteral("HABILITADO"), pedido, false, QStringLiteral("Green"));
            break;
        case CadastroNaoHabilitado:
            gravaOcorrenciaCliente(cgc, t(kHistoricoConsultaSefaz), QStringLiteral("Z"), codigoCliente, xml);
            // This is the only branch that adds to the customer's blocking history and the only
            // one that raises `bloqueado`, which takes the order out of the selection after the
            // switch.
            gravaHistoricoBloqueio(codigoCliente);
            atualizaSituacaoSintegra(QStringLiteral("B"), sequencial);
            adicionaResultado(cliente, QStringLiteral("BLOQUEADO"), pedido, true, QStringLiteral("Red"));
            bloqueado = true;
            break;
        default:
            // No answer: the order is not let through as if the registry had
            // answered; it waits for a later check. The occurrence says why.
            gravaOcorrenciaCliente(cgc, historicoSemResposta(m_sefaz->XMLCadastro.MotivoRetorno), QStringLiteral("Z"),
                                   codigoCliente, xml);
            atualizaSituacaoSintegra(QStringLiteral("N"), sequencial);
            adicionaResultado(cliente, QStringLiteral("NAO CONSULTADO"), pedido, false, QStringLiteral("clBlack"));
            break;
        }
        if (bloqueado)
            pedidos.setValue(linha, kSelecionadoPedido, 0);
    } catch (const std::exception&) {
        adicionaResultado(cliente, QStringLiteral("***ERRO NA CONSULTA A SEFAZ***"), pedido, false,
                          QStringLiteral("Red"));
    }
}

// --- rows written -------------------------------------------------------------

void TF_ConsultaClienteSefazMultiSelecao::gravaOcorrenciaCliente(const QString& cgc, const QString& historico,
                                                                 const QString& tipo, const QVariant& codigoCliente,
                                                                 const QString& xml)
{
    // File and file name are given together or are both null, so an occurrence never names a file
    // without content. The name is the tax number, the current day, month and year in eight
    // digits, and ".xml".
    const bool comArquivo = !xml.isEmpty();
    dataBase().execSql(
        QStringLiteral(
            "INSERT INTO VORKA_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE, DATA,\n"
            "  DATA_CRIACAO, TIPO_CONSULTA, TIPO_OCORRENCIA, HISTORICO, USUARIO, ARQUIVO, NOME_ARQUIVO)\n"
            "VALUES (NEXTVAL('VORKA_FIN.SQ_OCORRENCIA_CLIENTE'), :CODIGO_CLIENTE, SYSDATE(), SYSDATE(),\n"
            "  :TIPO_CONSULTA, 0, :HISTORICO, USER(), :ARQUIVO, :NOME_ARQUIVO)"),
        {{QStringLiteral("CODIGO_CLIENTE"), codigoCliente},
         {QStringLiteral("TIPO_CONSULTA"), tipo},
         {QStringLiteral("HISTORICO"), historico},
         {QStringLiteral("ARQUIVO"), comArquivo ? QVariant(xml) : QVariant()},
         {QStringLiteral("NOME_ARQUIVO"),
          comArquivo ? QVariant(cgc + QDate::currentDate().toString(QStringLiteral("ddMMyyyy")) + QStringLiteral(".xml"))
                     : QVariant()}});
}

void TF_ConsultaClienteSefazMultiSelecao::gravaHistoricoBloqueio(const QVariant& codigoCliente)
{
    // The statement only adds a history row. The order's own status is a separate step, made by
    // atualizaSituacaoSintegra.
    dataBase().execSql(
        QStringLiteral("INSERT INTO VORKA_FIN.HISTORICO_BLOQUEIO_CLIENTE (ID_HISTORICO_BLOQUEIO, DATA, MOTIVO, TIPO,\n"
                       "  CODIGO_CLIENTE, USUARIO, TIPO_MOTIVO)\n"
                       "VALUES (NEXTVAL('VORKA_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE'), SYSDATE(), :MOTIVO, 'B',\n"
                       "  :CODIGO_CLIENTE, USER(), 7)"),
        {{QStringLiteral("MOTIVO"), QString::fromUtf8(kMotivoBloqueioSefaz)},
         {QStringLiteral("CODIGO_CLIENTE"), codigoCliente}});
}

// Callers pass the key as the QVariant read from Q_Pedidos rather than the double made for
// display, so it reaches the WHERE clause unconverted.
void TF_ConsultaClienteSefazMultiSelecao::atualizaSituacaoSintegra(const QString& situacao,
                                                                   const QVariant& sequencialPedido)
{
    dataBase().execSql(QStringLiteral("UPDATE VORKA_VEN.PEDIDO SET SITUACAO_SINTEGRA = :SITUACAO\n"
                                      "WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"),
                       {{QStringLiteral("SITUACAO"), situacao}, {QStringLiteral("SEQUENCIAL_PEDIDO"), sequencialPedido}});
}

// --- colours and release ------------------------------------------------------

QColor TF_ConsultaClienteSefazMultiSelecao::cxGridConsultaViewCustomDrawCell(int row) const
{
    // The names are those given to adicionaResultado, compared exactly. Anything else, "clBlack"
    // included, is drawn black.
    const QString cor = memPedidos.value(row, QStringLiteral("COR")).toString();
    if (cor == QLatin1String("Green"))
        return QColor(Qt::darkGreen);
    if (cor == QLatin1String("Red"))
        return QColor(Qt::red);
    return QColor(Qt::black);
}

// Two gates in sequence: the database user must hold the release permission, and then a login must
// succeed. The first ends in Abort when it fails; a login that does not connect returns false.
bool TF_ConsultaClienteSefazMultiSelecao::validarPedidosSemConsulta()
{
    db::Query q(dataBase());
    q.setSql(QStringLiteral("SELECT LIBERA_PEDIDO_SEM_SINTEGRA, USERNAME FROM VORKA_RH.FUNCIONARIO\n"
                            "WHERE USERNAME = TRIM(USER())"));
    q.open();
    // A user without an employee row is treated like one without the permission. The code below
    // relies on Abort not returning, or a refused user would reach the login.
    if (q.isEmpty() || q.fieldByName(QStringLiteral("LIBERA_PEDIDO_SEM_SINTEGRA")).asInteger() != 1) {
        ui::aviso(t("Usuário sem permissão para Liberar Romaneio"), this);
        Abort();
    }
    // Held by the unique_ptr so that the window outlives its modal loop and Conectou can still be
    // read afterwards.
    auto login = std::make_unique<TF_ExpedicaoLogin>(this);
    try {
        ui::facade().exec(login.get());
    } catch (...) {
        // A failure of the login window itself is not reported as false: it stops the operation,
        // and the original exception is dropped.
        Abort();
    }
    return login->Conectou;
}

} // namespace rot
