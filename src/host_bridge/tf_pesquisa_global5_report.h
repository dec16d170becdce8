#pragma once
// Lookup variant with multi-selection and an active/inactive filter. The list
// that Open returns belongs to the caller.
//
//   F_PesquisaGlobal5Report->parametrosPesquisa.Sql = "...";
//   F_PesquisaGlobal5Report->parametrosPesquisa.utilizaMultiplasSelecao = true;
//   std::unique_ptr<QStringList> l = F_PesquisaGlobal5Report->Open(); // nullptr: cancelled
#include "host_bridge/dialogo_pesquisa.h"

#include <QStringList>

#include <memory>

class QCheckBox;
class QToolButton;

namespace rot {
namespace ui {
class Grid;
}

struct TParametrosPesquisa {
    QString Sql;
    int ResultField = 1;
    int DefaultField = 2;
    int DefaultOperator = 3;
    QString nomeCampoAtivo;
    pgStyle Style = pgWordSearch;
    bool utilizaMultiplasSelecao = false;
    bool EscondeCheckAtivoInativo = false;
    void reset() { *this = TParametrosPesquisa(); }
};

class TF_PesquisaGlobal5Report : public DialogoPesquisa {
    Q_OBJECT
public:
    explicit TF_PesquisaGlobal5Report(QWidget* parent = nullptr);
    ~TF_PesquisaGlobal5Report() override;

    // Filled by the caller before Open; back to its defaults after every Open.
    TParametrosPesquisa parametrosPesquisa;

    // OK: with multi-selection, the ResultField value of every ticked row (all
    // values of the only row when there is just one); without it, all values of
    // the current row. nullptr when cancelled (or when opening failed).
    std::unique_ptr<QStringList> Open();

    QWidget* pnlAtivo = nullptr;
    QCheckBox* chkAtivos = nullptr;
    QCheckBox* chkInativos = nullptr;
    ui::Grid* grid = nullptr;
    QWidget* pnlMultiplasSelecao = nullptr;
    QToolButton* b_SelecionarTodos = nullptr;
    QToolButton* b_DesmarcarTodos = nullptr;
    QToolButton* b_InverterSelecao = nullptr;

    // Whether the active/inactive filter is in use for this Open.
    bool comFiltroAtivo() const { return m_comAtivo; }

    void B_LocalizaClick() override;
    void FormShow() override;
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();
    void gridDblClick();

protected:
    void mostraConsulta() override;
    void QueryAfterOpen() override;

private:
    void marca(int modo); // 1 tick, 0 untick, -1 invert
    void montaColunas();
    // The search; `fecharComUmaLinha`: a single row found ends the dialog with it.
    void executaPesquisa(bool fecharComUmaLinha);
    std::unique_ptr<QStringList> listaEscolhida() const;

    QString m_campoAtivo;
    QStringList m_campos; // the statement's fields, "SEL" left out
    bool m_comAtivo = false;
    bool m_multipla = false;
    int m_resultField = 1;
};

} // namespace rot
