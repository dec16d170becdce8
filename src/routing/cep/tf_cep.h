#pragma once
// "Pesquisa CEP": the address of a postal code from the vendor's postal-code
// service (`Consulta`), or the postal codes of an address the user types
// (`Pesquisa`); every address confirmed is copied into the host's city and
// postal-code tables.
#include "host_bridge/tf_filter.h"
#include "platform/db/row_set.h"

#include <QString>

class QAction;
class QLineEdit;
class QMenu;
class QSpinBox;
class QToolButton;

namespace rot {

namespace ui {
class Grid;
}

// The last address confirmed.
struct TDadosCEP {
    double IDCidade = 0;     // the city's id in VORKA_FIN.CIDADE
    QString CodigoMunicipio;
    QString CEP;             // "99999-999"
    QString Endereco;
    QString UF;
    QString Municipio;
    QString Bairro;
};

class TF_CEP : public TFilter {
    Q_OBJECT
public:
    explicit TF_CEP(QWidget* parent = nullptr);

    QLineEdit* edtMunic = nullptr;
    QLineEdit* edtUf = nullptr;
    QLineEdit* edtEnd = nullptr;
    QLineEdit* edtBairro = nullptr;
    QSpinBox* spnLimite = nullptr;
    QToolButton* B_Localiza = nullptr;
    ui::Grid* cxGrid1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Pesquisar1 = nullptr;
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;

    // The search results: Cep ("99999-999"), Endereco, Bairro, Municipio, Uf.
    db::RowSet CDS;
    TDadosCEP Dados;

    // 0: found (in Dados and in the host's tables), -1: not found or not a
    // "99999-999" code, 9: the service or the database failed.
    int Consulta(const QString& pCEP);
    // The search window: -2 unless closed with OK, else `Consulta` of the chosen row.
    int Pesquisa();
    void Inicializa();
    void SincronizaTabelas();

    // --- handlers ---
    void B_LocalizaClick();
    void B_OKClick() override;
    void B_CancelaClick() override;
    void cxGrid1DBTableView1DblClick();
    void Pesquisar1Click();
    void OK1Click();
    void Cancela1Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// "SR:<server> CL:<client> DB:<database> U:<os user> UC:<session user>" of the
// database session; empty when the session tells nothing.
QString InformacaoSessao();

// "12345678" -> "12345-678": a "-" before the sixth character (an empty code,
// or one of five characters or fewer, stays as it is).
QString insereTracoCep(const QString& cep);

// The installation's authentication value of the postal-code service
// (Cep/Autenticacao of roteirizacao.ini): a secret, only ever sent.
QString autenticacaoCep();

} // namespace rot
