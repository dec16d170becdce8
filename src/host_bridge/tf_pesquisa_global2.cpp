/*
 * Configures the shared table lookup with its own captions and operators and leaves opening,
 * searching and sorting to PesquisaEmTabela.
 */
#include "host_bridge/tf_pesquisa_global2.h"

#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

namespace rot {

// With both rules off, a ROWID column stays visible and selectable, and a search that finds a
// single row leaves the dialog open.
TF_PesquisaGlobal2::TF_PesquisaGlobal2(QWidget* parent)
    : PesquisaEmTabela(Variante{QStringLiteral("B_Pesquisa"),
                                QStringLiteral("&Pesquisar"),
                                {QStringLiteral("Contendo"), QStringLiteral("Iniciado"), QStringLiteral("Finalizado"),
                                 QStringLiteral("="), QStringLiteral("<"), QStringLiteral("<="), QStringLiteral(">"),
                                 QStringLiteral(">="), QStringLiteral("<>")},
                                false},
                       Regras{false, false}, parent)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal2"));
    B_Pesquisa = B_Localiza;
}

// The empty last argument means abrir adds no ORDER BY.
QVariant TF_PesquisaGlobal2::Open(const QString& SQL, int ResultField, int DefaultField, int DefaultOperator,
                                  pgStyle Style)
{
    return abrir(SQL, ResultField, DefaultField, DefaultOperator, Style, {});
}

void TF_PesquisaGlobal2::FormShow()
{
    // isVisible is true only once the window itself is on screen, so a call before that sends the
    // focus to the grid.
    if (m_comPainel && Word_Search->isVisible() && Word_Search->isEnabled()) {
        Word_Search->setFocus();
        Word_Search->selectAll();
    } else {
        DBGrid1->setFocus();
    }
}

} // namespace rot
