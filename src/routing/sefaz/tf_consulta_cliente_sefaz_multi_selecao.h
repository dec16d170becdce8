#pragma once
// "Consulta Cliente Sefaz": before the ticked pending orders go to a route
// planner, the legal-entity customers of the orders whose category asks for it
// are looked up at the taxpayer registry. Each answer becomes a customer
// occurrence with the registry's XML attached and sets the order's registry
// situation; a customer the registry reports as not enabled gets a block-history
// entry and its order is blocked and unticked, so the hand-over leaves it out.
// The window then lists the results until the user closes it.
#include "host_bridge/tf_global_form5.h"
#include "platform/db/row_set.h"

#include <QPointer>
#include <QString>
#include <QVariant>

class QLabel;
class QProgressBar;
class QTimer;

namespace rot {

class TF_IntegracaoPedidosRoteirizacao;
class TF_SEFAZ;

namespace ui {
class Grid;
}

class TF_ConsultaClienteSefazMultiSelecao : public TF_Single_Form5 {
    Q_OBJECT
public:
    // `janela`: the routing window whose pending list is checked (the most
    // recently created one when null).
    explicit TF_ConsultaClienteSefazMultiSelecao(QWidget* parent = nullptr,
                                                 TF_IntegracaoPedidosRoteirizacao* janela = nullptr);
    ~TF_ConsultaClienteSefazMultiSelecao() override;

    QLabel* lblConsultandoPedido = nullptr;
    QProgressBar* barraProgressoConsulta = nullptr;
    ui::Grid* cxGridConsulta = nullptr;

    // The results, one row per order checked, in that order: PEDIDO (the order
    // id), CLIENTE ("%8d" of the customer code, "-", the representative),
    // SITUACAO ("HABILITADO", "ISENTO", "BLOQUEADO", "NAO CONSULTADO", ...),
    // BLOQUEADO ("SIM" or "NÃO") and COR ("Green", "Red" or "clBlack", hidden).
    db::RowSet memPedidos;
    // True while the order being handled was found blocked.
    bool bloqueado = false;

    // The hand-over's entry: shows the window modally (the check runs as it
    // opens) when a ticked order asks for the check; otherwise nothing.
    void gerenciaConsultaClienteSefaz();
    bool existePedidoParaConsulta();
    void consultarDadosSefaz();
    void limpaResultado();
    void adicionaResultado(const QString& cliente, const QString& situacao, double pedido, bool bloqueadoNaSefaz,
                           const QString& cor);
    void gravaOcorrenciaCliente(const QString& cgc, const QString& historico, const QString& tipo,
                                const QVariant& codigoCliente, const QString& xml);
    void gravaHistoricoBloqueio(const QVariant& codigoCliente);
    void atualizaSituacaoSintegra(const QString& situacao, const QVariant& sequencialPedido);
    // A supervisor's release of orders without a registry check: true when the
    // session user may release them and confirms the password.
    bool validarPedidosSemConsulta();

    // --- handlers ---
    void FormCreate();
    void FormShow() override;
    void FormDestroy();
    void FormClose();
    QColor cxGridConsultaViewCustomDrawCell(int row) const;

    void done(int resultado) override;

private:
    TF_IntegracaoPedidosRoteirizacao& janela() const;
    void consultaPedido(int linha);
    // Names the order being checked in the label: at once when the label has
    // not changed for a while, otherwise when that while ends.
    void mostraPedido(double pedido);
    void atualizaRotulo();

    QPointer<TF_IntegracaoPedidosRoteirizacao> m_janela;
    TF_SEFAZ* m_sefaz = nullptr;
    bool m_consultou = false;
    QTimer* m_esperaRotulo = nullptr; // runs while the label is not to change yet
    double m_pedidoAtual = 0;
    bool m_rotuloAtrasado = false;    // the label names an earlier order than the one being checked
};

// The check window of the hand-over in progress; cleared when the window closes.
extern QPointer<TF_ConsultaClienteSefazMultiSelecao> F_ConsultaClienteSefazMultiSelecao;

// The hand-over's check of the routing window's ticked pending orders: the
// check window created for it, shown when an order asks for the check, and
// released afterwards unless it was shown (a shown window frees itself).
void consultaClientesSefaz(TF_IntegracaoPedidosRoteirizacao& janela);

// Texts the check writes.
inline constexpr const char* kHistoricoConsultaSefaz = "Consulta Automática Sefaz";
inline constexpr const char* kHistoricoSemConexao =
    "Não foi possível efetuar a consulta na Sefaz no momento da Expedição por problemas com conexão na Internet.";
inline constexpr const char* kMotivoBloqueioSefaz = "NEGATIVADO - INATIVO NA SEFAZ";

} // namespace rot
