/*
 * Looks up one tax number at the registry of one state and turns the reply into a result code and
 * a filled XMLCadastro. ConsultaCNPJ is the core: it resets the kept answer, calls obtemCadastro
 * and decides by the reply's status, handing a reply with several entries to
 * analisaVariosCadastros. The dialog wraps that lookup: FormShow prepares it, cxButton1Click runs
 * it and has the postal-code window check the address, and b_confirmarClick settles which address
 * stays. Each lookup overwrites XMLCadastro, so a caller must read it before asking again.
 */
#include "routing/sefaz/tf_sefaz.h"

#include "host_bridge/data_module.h"
#include "host_bridge/rotinas.h"
#include "platform/db/database.h"
#include "platform/http/entidades_html.h"
#include "platform/text/texto.h"
#include "platform/ui/guard.h"
#include "platform/ui/ui.h"
#include "routing/cep/tf_cep.h"
#include "routing/sefaz/consulta_cadastro.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace rot {

QPointer<TF_SEFAZ> F_SEFAZ;

namespace {

// FormShow fills cmbUF in this order. A combo box selects the first item it receives, so "AC" is
// asked about when the user presses "Prosseguir" without choosing.
const char* const kUFs[] = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                            "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};

const QString kAbreCadastro = QStringLiteral("<infCad>");
const QString kFechaCadastro = QStringLiteral("</infCad>");

} // namespace

// FormCreate has to come last because it measures the finished layout. The click handlers are
// wrapped in ui::guarded, since an exception must not travel through Qt's signal delivery.
TF_SEFAZ::TF_SEFAZ(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_SEFAZ"));
    setWindowTitle(QStringLiteral("Consulta Cadastro"));

    auto* layout = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    LTipoDocumento = new QLabel(this);
    LTipoDocumento->setObjectName(QStringLiteral("LTipoDocumento"));
    edDocumento = new QLineEdit(this);
    edDocumento->setObjectName(QStringLiteral("edDocumento"));
    edDocumento->setReadOnly(true);
    cmbUF = new QComboBox(this);
    cmbUF->setObjectName(QStringLiteral("cmbUF"));
    cmbUF->installEventFilter(this);
    cxButton1 = new QPushButton(QStringLiteral("&Prosseguir"), this);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    topo->addWidget(LTipoDocumento);
    topo->addWidget(edDocumento, 1);
    topo->addWidget(new QLabel(QStringLiteral("UF"), this));
    topo->addWidget(cmbUF);
    topo->addWidget(cxButton1);
    layout->addLayout(topo);

    LProgresso = new QLabel(this);
    LProgresso->setObjectName(QStringLiteral("LProgresso"));
    LProgresso->setWordWrap(true);
    layout->addWidget(LProgresso);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* painel = new QGridLayout(Panel1);
    L_nome = new QLabel(Panel1);
    L_nome->setObjectName(QStringLiteral("L_nome"));
    R_endereco1 = new QRadioButton(Panel1);
    R_endereco1->setObjectName(QStringLiteral("R_endereco1"));
    R_endereco2 = new QRadioButton(Panel1);
    R_endereco2->setObjectName(QStringLiteral("R_endereco2"));
    L_cep = new QLabel(Panel1);
    L_cep->setObjectName(QStringLiteral("L_cep"));
    painel->addWidget(new QLabel(QStringLiteral("Nome"), Panel1), 0, 0);
    painel->addWidget(L_nome, 0, 1);
    painel->addWidget(new QLabel(t("Endereço"), Panel1), 1, 0);
    painel->addWidget(R_endereco1, 1, 1);
    painel->addWidget(R_endereco2, 2, 1);
    painel->addWidget(new QLabel(QStringLiteral("CEP"), Panel1), 3, 0);
    painel->addWidget(L_cep, 3, 1);
    layout->addWidget(Panel1);

    b_confirmar = new QPushButton(QStringLiteral("C&onfirmar"), this);
    b_confirmar->setObjectName(QStringLiteral("b_confirmar"));
    b_confirmar->setEnabled(false);
    auto* rodape = new QHBoxLayout;
    rodape->addStretch(1);
    rodape->addWidget(b_confirmar);
    layout->addLayout(rodape);

    connect(cxButton1, &QPushButton::clicked, this, ui::guarded([this](bool) { cxButton1Click(); }));
    connect(b_confirmar, &QPushButton::clicked, this, ui::guarded([this](bool) { b_confirmarClick(); }));
    FormCreate();
}

// An exception that leaves a destructor ends the program, hence the guard.
TF_SEFAZ::~TF_SEFAZ() { ui::guard([this] { FormDestroy(); }); }

// v_Height is the height with Panel1 included, as the panel is not hidden yet. FormShow subtracts
// the panel from it and cxButton1Click returns to it, so measuring after hiding would leave too
// little room for the addresses.
void TF_SEFAZ::FormCreate()
{
    adjustSize();
    v_Height = height();
    // A window of its own, not a child of this dialog.
    _F_CEP = new TF_CEP();
}

// The postal-code window has no parent to free it. If it is already gone, the QPointer yields null
// and delete does nothing.
void TF_SEFAZ::FormDestroy()
{
    delete _F_CEP.data();
}

// Lets the label repaint while the lookup holds the UI thread. User input is excluded, so a second
// click cannot start another lookup in the middle of this one.
void TF_SEFAZ::progresso(const QString& texto)
{
    LProgresso->setText(texto);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Drops the previous answer, so a failed lookup cannot leave an earlier customer's data behind.
// _Resultado goes back to -1 and ConsultaCNPJ does not update it: the outcome is its return value,
// which cxButton1Click stores.
void TF_SEFAZ::Inicializa(double CodigoEmpresa)
{
    _CodigoEmpresa = CodigoEmpresa;
    XMLCadastro = TXMLCadastro{};
    _Resultado = -1;
}

QString TF_SEFAZ::NomeDocumento() const
{
    switch (_TipoDocumento) {
    case tdCNPJ:
        return QStringLiteral("CNPJ");
    case tdIE:
        return QStringLiteral("IE");
    case tdCPF:
        return QStringLiteral("CPF");
    }
    return {};
}

// Both sides of the comparison go through the same function, so the stored and the given number
// are compared in the same form. When several customers share the number, the one with the lowest
// code decides; no customer gives an empty string.
QString TF_SEFAZ::inscricaoEstadualCliente(const QString& cnpj)
{
    db::Query q(dataBase());
    q.setSql(QStringLiteral("SELECT \"VORKA.SO_NUMERO\"(INSCRICAO_ESTADUAL) AS IE FROM VORKA_FIN.CLIENTE\n"
                            "WHERE \"VORKA.SO_NUMERO\"(CGC) = \"VORKA.SO_NUMERO\"(:CNPJ)\n"
                            "ORDER BY CODIGO_CLIENTE"));
    q.param(QStringLiteral("CNPJ"), cnpj);
    q.open();
    return q.isEmpty() ? QString() : q.fieldByName(QStringLiteral("IE")).asString();
}

// The name and the UF are not parameters: they are read from XMLCadastro, so callers must set them
// first. The first option then reads, for example, "RUA A 10 CENTRO SANTOS-SP".
void TF_SEFAZ::copiaEndereco(const EnderecoCadastro& e, const QString& cep)
{
    XMLCadastro.Endereco = e.Endereco;
    XMLCadastro.Numero = e.Numero;
    XMLCadastro.Bairro = e.Bairro;
    XMLCadastro.Cidade = e.Cidade;
    XMLCadastro.CEP = cep;
    L_nome->setText(XMLCadastro.Nome);
    R_endereco1->setText(XMLCadastro.Endereco + QLatin1Char(' ') + XMLCadastro.Numero + QLatin1Char(' ')
                         + XMLCadastro.Bairro + QLatin1Char(' ') + XMLCadastro.Cidade + QLatin1Char('-')
                         + XMLCadastro.UF);
    L_cep->setText(XMLCadastro.CEP);
}

// A std::exception from obtemCadastro is not passed on: it becomes an empty status and the result
// -2, with the reason in MotivoRetorno. Status "111" gives 0 or 1 from the single entry, "112"
// goes on to the loop over the entries, and another non-empty status gives -1.
int TF_SEFAZ::ConsultaCNPJ(const QString& cnpj, const QString& UF, double CodigoEmpresa)
{
    progresso(QStringLiteral("Incializando variáveis de ambiente"));
    Inicializa(CodigoEmpresa);
    _TipoDocumento = tdCNPJ;
    _Documento = cnpj;
    progresso(QStringLiteral("Manager eDoc Consultando Sefaz"));

    // A local object takes the reply, so a lookup that fails halfway leaves no partial entry in
    // XMLCadastro.
    TXMLCadastro resposta;
    try {
        obtemCadastro(cnpj, UF, resposta);
        XMLCadastro.XML = resposta.XML;
        XMLCadastro.SituacaoRetorno = resposta.SituacaoRetorno;
        XMLCadastro.MotivoRetorno = resposta.MotivoRetorno;
        progresso(QStringLiteral("Analisando retorno"));
        progresso(QStringLiteral("Retorno: ") + XMLCadastro.SituacaoRetorno + QStringLiteral(" - ")
                  + XMLCadastro.MotivoRetorno);
    } catch (const std::exception& e) {
        // The empty status is what selects -2 at the end, so it is cleared even if it had been
        // copied before the failure. A reason already received is kept in preference to the
        // exception's text.
        XMLCadastro.SituacaoRetorno.clear();
        if (XMLCadastro.MotivoRetorno.isEmpty())
            XMLCadastro.MotivoRetorno = mensagemDe(e);
        progresso(t("Conexão com eDoc falhou"));
    }

    const QString& situacao = XMLCadastro.SituacaoRetorno;
    if (situacao == QLatin1String("111")) {
        const QString cep = resposta.CEP;
        // The whole entry replaces the fields copied above. copiaEndereco must follow, because it
        // reads the name and the UF from XMLCadastro and stores the postal code as insereTracoCep
        // returns it.
        XMLCadastro = resposta;
        copiaEndereco({resposta.Endereco, resposta.Numero, resposta.Bairro, resposta.Cidade},
                      insereTracoCep(cep));
        return XMLCadastro.SituacaoCadastro == QLatin1String("1") ? CadastroHabilitado : CadastroNaoHabilitado;
    }
    if (situacao == QLatin1String("112"))
        return analisaVariosCadastros(cnpj);
    // No status at all means no registry answer was had: never taken for an
    // answer without an entry.
    return situacao.isEmpty() ? ConsultaSemResposta : CadastroSemHabilitacao;
}

// Each entry overwrites the previous one's status and names in XMLCadastro, so on return these
// belong to the last entry looked at, as does the result. With three entries, none carrying the
// customer's registration and only the third enabled, the loop runs three times and returns 0; if
// the third is not enabled either, it returns 1.
int TF_SEFAZ::analisaVariosCadastros(const QString& cnpj)
{
    // The first entry that is enabled or carries the customer's own state
    // registration, digits to digits; a customer without one (or unknown)
    // stops at the first entry without one.
    const QString inscricao = inscricaoEstadualCliente(cnpj);
    // A copy that shrinks with each turn; XMLCadastro.XML keeps the complete reply for the caller.
    QString resto = XMLCadastro.XML;
    int resultado = ConsultaSemResposta; // an answer of several entries that lists none is no answer
    for (;;) {
        const qsizetype inicio = resto.indexOf(kAbreCadastro);
        if (inicio < 0)
            break;
        const qsizetype fechamento = resto.indexOf(kFechaCadastro, inicio);
        // The closing mark belongs to the block: with the opening at 10 and the closing at 200,
        // fim is 209 and the block has 199 characters. Without a closing mark the block runs to
        // the end of the text and the loop stops after it.
        const qsizetype fim = fechamento < 0 ? resto.size() : fechamento + kFechaCadastro.size();
        const QString bloco = resto.mid(inicio, fim - inicio);

        XMLCadastro.SituacaoCadastro = GetValueTag(QStringLiteral("cSit"), bloco);
        XMLCadastro.Nome = http::decodificaEntidadesHtml(GetValueTag(QStringLiteral("xNome"), bloco));
        XMLCadastro.Fantasia = http::decodificaEntidadesHtml(GetValueTag(QStringLiteral("xFant"), bloco));
        XMLCadastro.CNPJ = GetValueTag(QStringLiteral("CNPJ"), bloco);
        XMLCadastro.IE = GetValueTag(QStringLiteral("IE"), bloco);
        XMLCadastro.RegimeApuracao = GetValueTag(QStringLiteral("xRegApur"), bloco);
        XMLCadastro.CNAE = GetValueTag(QStringLiteral("CNAE"), bloco);
        XMLCadastro.UF = GetValueTag(QStringLiteral("UF"), bloco);
        if (FindString(QStringLiteral("<ender>"), bloco))
            copiaEndereco(enderecoCadastro(bloco, bloco, XMLCadastro.UF, cidadePorCodigoMunicipio),
                          insereTracoCep(GetValueTag(QStringLiteral("CEP"), bloco)));
        resultado = XMLCadastro.SituacaoCadastro == QLatin1String("1") ? CadastroHabilitado : CadastroNaoHabilitado;

        const bool mesmaInscricao = SomenteNumeros(XMLCadastro.IE) == inscricao;
        if (resultado == CadastroHabilitado || mesmaInscricao || fechamento < 0)
            break;
        // Continues behind the closing mark; otherwise the same entry would be found again without
        // end.
        resto = resto.mid(fim);
    }
    return resultado;
}

// --- the dialog ---------------------------------------------------------------

int TF_SEFAZ::ConsultaNovoCNPJ(const QString& cnpj, double CodigoEmpresa)
{
    // These inputs must be set before exec, because FormShow reads the document as the window
    // opens. Closing the window without a lookup returns -1, the same value as
    // CadastroSemHabilitacao.
    _CodigoEmpresa = CodigoEmpresa;
    _TipoDocumento = tdCNPJ;
    _Documento = cnpj;
    _Resultado = -1;
    ui::facade().exec(this);
    return _Resultado;
}

void TF_SEFAZ::showEvent(QShowEvent* event)
{
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. FormShow would then wipe the chosen state and hide the addresses, so it is left
    // out.
    QDialog::showEvent(event);
    if (!event->spontaneous())
        ui::guard([this] { FormShow(); });
}

void TF_SEFAZ::FormShow()
{
    LTipoDocumento->setText(NomeDocumento());
    edDocumento->setText(_Documento);
    Panel1->hide();
    resize(width(), v_Height - Panel1->sizeHint().height());
    LProgresso->setText(
        QStringLiteral("Selecione a UF do cadastro que deseja consultar e clique em \"Prosseguir\"."));
    cmbUF->clear();
    for (const char* uf : kUFs)
        cmbUF->addItem(QString::fromLatin1(uf));
    b_confirmar->setEnabled(false);
    R_endereco1->setChecked(true);
}

// Keys with no text or only whitespace pass, so the arrows, Tab, Enter and the space bar still
// work on the list.
bool TF_SEFAZ::eventFilter(QObject* watched, QEvent* event)
{
    // cmbUFKeyPress: typed characters are discarded, so a state can only be picked.
    if (watched == cmbUF && event->type() == QEvent::KeyPress
        && !static_cast<QKeyEvent*>(event)->text().trimmed().isEmpty())
        return true;
    return QDialog::eventFilter(watched, event);
}

// Works in two stages: the registry lookup, then, for an entry with a postal code, the check of
// that code. The second switch acts on what both left in _Resultado. Two values have no name in
// the enum: 3 is an entry whose postal code was not found, 9 a postal-code service that could not
// be reached. For example, 0 from the registry followed by -1 from the postal-code window becomes
// 3, and the panel opens with only the registry's address selectable.
void TF_SEFAZ::cxButton1Click()
{
    _Resultado = ConsultaCNPJ(_Documento, cmbUF->currentText(), _CodigoEmpresa);
    if ((_Resultado == CadastroHabilitado || _Resultado == CadastroNaoHabilitado) && !XMLCadastro.CEP.isEmpty()) {
        progresso(QStringLiteral("Validando CEP..."));
        // An earlier attempt may have disabled this option after a postal code that was not found.
        R_endereco2->setEnabled(true);
        switch (_F_CEP->Consulta(XMLCadastro.CEP)) {
        case -1:
            progresso(t("CEP não encontrado!"));
            R_endereco2->setText(t("CEP não encontrado!"));
            R_endereco2->setEnabled(false);
            _Resultado = 3;
            break;
        case 0: {
            progresso(QStringLiteral("Escolha o endereço e clique em \"Confirmar\"."));
            const TDadosCEP& d = _F_CEP->Dados;
            R_endereco2->setText(d.Endereco + QLatin1Char(' ') + d.Bairro + QLatin1Char(' ') + d.Municipio
                                 + QLatin1Char('-') + d.UF);
            _Resultado = CadastroHabilitado;
            break;
        }
        case 9:
            progresso(t("Problema de comunicação com WebService CEP. Verifique sua conexão com a Internet e tente "
                        "consultar novamente."));
            _Resultado = 9;
            break;
        default:
            break;
        }
    }
    switch (_Resultado) {
    case CadastroHabilitado:
    case CadastroNaoHabilitado:
    case 3:
        resize(width(), v_Height);
        Panel1->show();
        R_endereco1->setChecked(true);
        b_confirmar->setEnabled(true);
        break;
    case CadastroSemHabilitacao:
    case ConsultaSemResposta:
    case 2:
    case 9:
        // "Yes" keeps the dialog open for another state. Abort() must leave the method here,
        // because the statement after the block closes the dialog. After "No" the caller of
        // ConsultaNovoCNPJ still gets _Resultado, not the dialog's own reject code.
        if (ui::confirma(QStringLiteral("Deseja efetuar nova consulta?"), this)) {
            cmbUF->setFocus();
            Abort();
        }
        reject();
        break;
    default:
        break;
    }
}

// The house number is cleared because it belonged to the registry's street. The registry's postal
// code stays, as it is the one the other address was looked up with.
void TF_SEFAZ::b_confirmarClick()
{
    // The postal-code service's address replaces the registry's.
    if (R_endereco2->isChecked()) {
        const TDadosCEP& d = _F_CEP->Dados;
        XMLCadastro.Endereco = d.Endereco;
        XMLCadastro.Bairro = d.Bairro;
        XMLCadastro.Cidade = d.Municipio;
        XMLCadastro.UF = d.UF;
        XMLCadastro.Numero.clear();
    }
    accept();
}

} // namespace rot
