#pragma once
// The details of an imported route return: its loading lists with vehicle,
// model and owner, and under the current loading list its orders in loading
// order. When the company works with cross-docking, loading lists can be
// marked: a marked list loads its orders in their delivery order; unmarking
// it numbers the loading order again in reverse.
#include "host_bridge/tf_global_form5.h"
#include "platform/db/database.h"

#include <QPointer>

class QLabel;
class QSplitter;
class QToolButton;
class QWidget;

namespace rot {

namespace ui {
class Grid;
}

class TF_RoteirizadosDetalhes : public TF_Single_Form5 {
    Q_OBJECT
public:
    explicit TF_RoteirizadosDetalhes(QWidget* parent = nullptr);
    ~TF_RoteirizadosDetalhes() override;

    // Where the window reads, set by its owner: the list of returns whose
    // current row is shown, and the company's parameters row.
    const db::Query* dsrRetorno = nullptr;
    const db::Query* parametros = nullptr;

    QLabel* lblRetorno = nullptr;
    // The two levels of cxGridPedidos: loading lists, and the orders of the current one.
    QSplitter* cxGridPedidos = nullptr;
    ui::Grid* cxGridPedidosDBTableView = nullptr;
    ui::Grid* cxGridPedidosDBTableView2 = nullptr;
    QWidget* pnlBotoesSelecao = nullptr;
    QToolButton* b_SelecionarTodos = nullptr;
    QToolButton* b_DesmarcarTodos = nullptr;
    QToolButton* b_InverterSelecao = nullptr;

    db::Query qryRomaneios;
    db::Query qryPedidos;

    void FormShow() override;
    void qryPedidosBeforeOpen();
    void qryRomaneiosBeforeOpen();
    // After the user ticked or unticked the loading list of `linha`.
    void cxGridPedidosDBTableViewCross_DockingPropertiesEditValueChanged(int linha);
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();

    void marcaCrossDocking(int valor);
    void alternaCrossDocking();
    void aplicaCrossDocking(double romaneio);
    void renumeraCarregamento(double romaneio);

private:
    QVariant idRetorno() const;
    bool carregamentoIniciado(int linha) const;
    // Sets the tick of a row as the program, not the user, does.
    void defineCrossDocking(int linha, int valor);
    void mostraPedidosDoRomaneio();
    void reabrePedidos();

    bool m_definindo = false;
};

extern QPointer<TF_RoteirizadosDetalhes> F_RoteirizadosDetalhes;

} // namespace rot
