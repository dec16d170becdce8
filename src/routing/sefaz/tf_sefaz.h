#pragma once
// The taxpayer registry lookup ("Consulta Cadastro"): asks the registry about
// one tax number in one state and keeps the answer in `XMLCadastro`.
//
// The registry check of the routing window uses it as an object, without
// showing it (`ConsultaCNPJ`). Its own dialog (`ConsultaNovoCNPJ`) lets the
// user pick the state and choose between the registry's address and the one
// the postal-code service gives for the registry's postal code.
#include "routing/cep/tf_cep.h"
#include "routing/sefaz/cadastro_xml.h"

#include <QDialog>
#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace rot {

enum TTipoDocumentoConsulta { tdCNPJ, tdIE, tdCPF };

// What `ConsultaCNPJ` returns.
enum ResultadoConsultaCadastro : int {
    CadastroHabilitado = 0,     // one enabled entry
    CadastroNaoHabilitado = 1,  // the entry is not enabled
    CadastroSemHabilitacao = -1, // the registry answered without an entry to judge (not a taxpayer, ...)
    ConsultaSemResposta = -2,   // no registry answer could be had (parameters, manager, kit, connection)
};

class TF_SEFAZ : public QDialog {
    Q_OBJECT
public:
    explicit TF_SEFAZ(QWidget* parent = nullptr);
    ~TF_SEFAZ() override;

    QLabel* LTipoDocumento = nullptr;
    QLineEdit* edDocumento = nullptr;
    QComboBox* cmbUF = nullptr;
    QPushButton* cxButton1 = nullptr; // "&Prosseguir"
    QLabel* LProgresso = nullptr;
    QWidget* Panel1 = nullptr;
    QLabel* L_nome = nullptr;
    QRadioButton* R_endereco1 = nullptr;
    QRadioButton* R_endereco2 = nullptr;
    QLabel* L_cep = nullptr;
    QPushButton* b_confirmar = nullptr; // "C&onfirmar"

    TXMLCadastro XMLCadastro;

    // 0 one enabled entry, 1 not enabled, -1 any other registry answer, -2
    // no answer. The answer stays in XMLCadastro. The NF-e parameters are
    // those of the session's current company, whatever `CodigoEmpresa` says.
    int ConsultaCNPJ(const QString& cnpj, const QString& UF, double CodigoEmpresa);
    // The dialog: returns `_Resultado` once it closes.
    int ConsultaNovoCNPJ(const QString& cnpj, double CodigoEmpresa);

    void Inicializa(double CodigoEmpresa);
    QString NomeDocumento() const;
    // The state registration of the customer with that tax number (digits only).
    static QString inscricaoEstadualCliente(const QString& cnpj);

    // --- handlers ---
    void FormCreate();
    void FormDestroy();
    void FormShow();
    void cxButton1Click();
    void b_confirmarClick();

    int resultado() const { return _Resultado; }
    // The postal-code window the dialog asks.
    TF_CEP* janelaCep() const { return _F_CEP; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void progresso(const QString& texto);
    void copiaEndereco(const EnderecoCadastro& e, const QString& cep);
    int analisaVariosCadastros(const QString& cnpj);

    double _CodigoEmpresa = 0;
    TTipoDocumentoConsulta _TipoDocumento = tdCNPJ;
    QString _Documento;
    int _Resultado = -1;
    int v_Height = 0;
    QPointer<TF_CEP> _F_CEP;
};

// The lookup window the registry check creates for itself (null outside a check).
extern QPointer<TF_SEFAZ> F_SEFAZ;

} // namespace rot
