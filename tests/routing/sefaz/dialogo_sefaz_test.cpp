// The registry lookup's own dialog: the state picked, the registry's address
// beside the one the postal-code service gives for its postal code, the
// choice confirmed, and the offer of a new lookup when nothing was found.
#include "fakes/sefaz/respostas_cadastro.h"
#include "fakes/sefaz/servico_cep_roteirizado.h"
#include "routing/sefaz/apoio_sefaz.h"
#include "routing/sefaz/tf_sefaz.h"
#include "support/utf8.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace rot;

namespace {

// Calls ConsultaNovoCNPJ and plays the user from inside the dialog hook. The registry fake answers
// by state, with an enabled entry for SP and "not a taxpayer" for the others, so the state passed
// to consulta decides the branch. `cep` scripts the postal-code service and records its calls; a
// test sets it before the lookup.
class DialogoSefaz : public rot::test::SefazTest {
protected:
    void SetUp() override
    {
        SefazTest::SetUp();
        parametrosNFe();
        // A new service object is made on each request, but all of them work on the same `cep`, so
        // a test can change the answer after SetUp and read the calls afterwards.
        setFabricaServicoCep([this] { return std::make_unique<fakes::ServicoCepRoteirizado>(cep); });
        fakes::EntradaCadastro e;
        e.cnpj = QStringLiteral("11222333000181");
        e.uf = QStringLiteral("SP");
        e.logradouro = QStringLiteral("AV PAULISTA");
        e.numero = QStringLiteral("1000");
        e.bairro = QStringLiteral("BELA VISTA");
        e.municipio = QStringLiteral("SAO PAULO");
        e.cep = QStringLiteral("01310100");
        gerenciador.responde = [e](const fakes::RequisicaoGerenciador& r) {
            return r.parametros.at("UF") == "SP" ? fakes::respostaUmCadastro(e)
                                                 : fakes::respostaNaoContribuinte(QStringLiteral("11222333000181"),
                                                                                  QString::fromStdString(r.parametros.at("UF")));
        };
    }
    void TearDown() override
    {
        // The factory captures this fixture, so it must not stay installed once the fixture is
        // gone.
        setFabricaServicoCep({});
        SefazTest::TearDown();
    }

    // Runs the dialog: picks the state, presses "Prosseguir", then `depois`.
    int consulta(const QString& uf, const std::function<void()>& depois)
    {
        ui->aoExecutar = [this, uf, depois](QDialog* d) {
            d->show();
            sefaz.cmbUF->setCurrentText(uf);
            sefaz.cxButton1->click();
            // Calling an empty std::function would throw, and one test passes {} because it has
            // nothing more to do.
            if (depois)
                depois();
            // A dialog still open counts as cancelled; one closed by a button keeps its own
            // result. This is read before hide(), after which isVisible() would be false in both
            // cases.
            const int r = d->isVisible() ? int(QDialog::Rejected) : d->result();
            d->hide();
            return r;
        };
        return sefaz.ConsultaNovoCNPJ(QStringLiteral("11.222.333/0001-81"), 1);
    }

    fakes::RoteiroCep cep;
    TF_SEFAZ sefaz;
};

TEST_F(DialogoSefaz, PostalCodeAddressMayReplaceTheRegistrysOne)
{
    cep.resposta = {fakes::endereco("01310100", "AVENIDA PAULISTA", "BELA VISTA", "SAO PAULO", "SP", "3550308")};
    bool painelVisivel = false;
    const int r = consulta(QStringLiteral("SP"), [&] {
        painelVisivel = sefaz.Panel1->isVisible();
        EXPECT_TRUE(sefaz.b_confirmar->isEnabled());
        // The registry's address is preselected; the test has to pick the other one itself.
        EXPECT_TRUE(sefaz.R_endereco1->isChecked());
        EXPECT_EQ(sefaz.R_endereco1->text(), QStringLiteral("AV PAULISTA 1000 BELA VISTA SAO PAULO-SP"));
        EXPECT_EQ(sefaz.R_endereco2->text(), QStringLiteral("AVENIDA PAULISTA BELA VISTA SAO PAULO-SP"));
        EXPECT_EQ(sefaz.LProgresso->text(), s("Escolha o endereço e clique em \"Confirmar\"."));
        sefaz.R_endereco2->setChecked(true);
        sefaz.b_confirmar->click();
    });
    EXPECT_TRUE(painelVisivel);
    EXPECT_EQ(r, CadastroHabilitado);
    EXPECT_EQ(sefaz.XMLCadastro.Endereco, QStringLiteral("AVENIDA PAULISTA"));
    // The postal-code answer has no house number, so the registry's 1000 is dropped and not mixed
    // into the other address.
    EXPECT_EQ(sefaz.XMLCadastro.Numero, QString());
    EXPECT_EQ(sefaz.XMLCadastro.Cidade, QStringLiteral("SAO PAULO"));
    EXPECT_EQ(sefaz.LTipoDocumento->text(), QStringLiteral("CNPJ"));
    ASSERT_EQ(cep.chamadas.size(), 1);
    EXPECT_TRUE(cep.chamadas[0].startsWith(QStringLiteral("ConsultaCep||01310100|SR:")));
}

TEST_F(DialogoSefaz, PostalCodeNotFoundKeepsOnlyTheRegistrysAddress)
{
    // No postal-code answer is scripted here. The registry's address alone must be enough to
    // confirm.
    const int r = consulta(QStringLiteral("SP"), [&] {
        EXPECT_FALSE(sefaz.R_endereco2->isEnabled());
        EXPECT_EQ(sefaz.R_endereco2->text(), s("CEP não encontrado!"));
        sefaz.b_confirmar->click();
    });
    EXPECT_EQ(r, 3);
    EXPECT_EQ(sefaz.XMLCadastro.Endereco, QStringLiteral("AV PAULISTA"));
}

TEST_F(DialogoSefaz, NothingFoundOffersANewLookup)
{
    // No: the dialog closes with cancel.
    ui->respostas = {ui::No};
    // MG gets the "not a taxpayer" answer, so the question about a new lookup appears during the
    // click on "Prosseguir". After "No" there is no address to compare, and the postal-code
    // service is not asked.
    EXPECT_EQ(consulta(QStringLiteral("MG"), {}), CadastroSemHabilitacao);
    EXPECT_EQ(ui->textos().last(), QStringLiteral("Deseja efetuar nova consulta?"));
    EXPECT_TRUE(cep.chamadas.isEmpty());

    // Yes: the dialog stays for another state; the postal-code service failing says so.
    cep.falha = true;
    bool ficou = false;
    // The first answer keeps the dialog open after MG. The second closes it after SP, where the
    // registry answers but the postal-code service fails.
    ui->respostas = {ui::Yes, ui::No};
    const int r = consulta(QStringLiteral("MG"), [&] {
        // Taken before the second lookup, because the second "No" closes the dialog.
        ficou = sefaz.isVisible();
        sefaz.cmbUF->setCurrentText(QStringLiteral("SP"));
        sefaz.cxButton1->click();
    });
    EXPECT_TRUE(ficou);
    EXPECT_EQ(r, 9);
    EXPECT_EQ(sefaz.LProgresso->text(), s("Problema de comunicação com WebService CEP. Verifique sua conexão com a "
                                          "Internet e tente consultar novamente."));
}

TEST_F(DialogoSefaz, StatesCanOnlyBePicked)
{
    // The list starts at "AC" and SP is selected when the key arrives. A plain combo box would
    // jump to an entry starting with "M"; here the index must not move.
    consulta(QStringLiteral("SP"), [&] {
        EXPECT_EQ(sefaz.cmbUF->count(), 27);
        EXPECT_EQ(sefaz.cmbUF->itemText(0), QStringLiteral("AC"));
        const int antes = sefaz.cmbUF->currentIndex();
        QKeyEvent tecla(QEvent::KeyPress, Qt::Key_M, Qt::NoModifier, QStringLiteral("M"));
        // Sent straight to the combo box, so the test does not depend on which widget has the
        // focus.
        QCoreApplication::sendEvent(sefaz.cmbUF, &tecla);
        EXPECT_EQ(sefaz.cmbUF->currentIndex(), antes);
    });
}

} // namespace
