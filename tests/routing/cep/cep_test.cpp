// The postal-code lookup: the code checked before any call, the first address
// of the answer copied into the host's city and postal-code tables, the search
// window, the session description sent along, and the registry lookup's dialog
// offering the postal code's address.
#include "host_bridge/data_module.h"
#include "platform/ui/grid.h"
#include "fakes/sefaz/servico_cep_roteirizado.h"
#include "routing/cep/servico_cep.h"
#include "routing/cep/tf_cep.h"
#include "tabelas_cep.h"
#include "support/utf8.h"

#include <QLineEdit>
#include <QSpinBox>
#include <QSysInfo>
#include <QToolButton>

#include <memory>

using namespace rot;

namespace {

using fakes::endereco;

class PesquisaCep : public rot::test::TabelasCepTest {
protected:
    void SetUp() override
    {
        TabelasCepTest::SetUp();
        // The factory builds a new service object on each request, but they share this one
        // roteiro. A test can therefore change the script after SetUp, even between two calls, and
        // still read the calls back from it.
        setFabricaServicoCep([this] { return std::make_unique<fakes::ServicoCepRoteirizado>(roteiro); });
    }
    void TearDown() override
    {
        // The installed factory holds this fixture's pointer, so it has to go before the fixture
        // does; a later test would otherwise reach a destroyed roteiro.
        setFabricaServicoCep({});
        TabelasCepTest::TearDown();
    }

    fakes::RoteiroCep roteiro;
};

QString sessao()
{
    // The two-argument form of arg fills both %1 places in one pass, so a percent sign inside the
    // host name is not expanded again. LOGNAME counts only when USER is not set.
    return QStringLiteral("SR:%1 CL:%1 DB:VORKA U:%2 UC:VORKA")
        .arg(QSysInfo::machineHostName(), qEnvironmentVariable("USER", qEnvironmentVariable("LOGNAME")));
}

TEST_F(PesquisaCep, SessionDescriptionNamesHostsDatabaseAndUsers)
{
    EXPECT_EQ(InformacaoSessao(), sessao());
}

// One row of the lookup table. When enviado is empty the test checks that no call was made and
// skips the cep column, but it still compares idCidade and both tables.
struct CasoCep {
    const char* nome;
    const char* entrada;
    std::vector<EnderecoCep> resposta;
    bool falha;
    // In these rows 0 means an address was stored, -1 a malformed code or an empty answer, and 9 a
    // failure of the service or of storing the city.
    int resultado;
    const char* enviado;  // the code sent ("" no call)
    const char* cep;      // Dados.CEP
    double idCidade;
    const char* cidades;  // the city table afterwards
    const char* ceps;     // the postal-code table afterwards
};

TEST_F(PesquisaCep, ConsultaCopiesTheFirstAddressIntoTheHostTables)
{
    // The new city gets id 41 because the sequence is reset to 40, and of its three addresses just
    // CONTAGEM reaches the tables. In the last row the municipality code 12-00 is no number:
    // Dados.CEP already holds 69900-000 when the failure comes, yet IDCidade stays 0 and neither
    // table gains a row.
    const CasoCep casos[] = {
        {"known city, dash", "01310-100",
         {endereco("01310100", "AVENIDA PAULISTA", "BELA VISTA", "SAO PAULO", "SP", "3550308")}, false, 0, "01310100",
         "01310-100", 1, "1|1|SAO PAULO|SP|3550308", "01310-100|AVENIDA PAULISTA|1|BELA VISTA"},
        {"no dash", "01310100", {}, false, -1, "", "", 0, "1|1|SAO PAULO|SP|3550308", ""},
        {"dash misplaced", "0131-0100", {}, false, -1, "", "", 0, "1|1|SAO PAULO|SP|3550308", ""},
        {"new city, three elements",
         "32010-000",
         {endereco("32010000", "RUA A", "CENTRO", "CONTAGEM", "MG", "3118601"),
          endereco("32010001", "RUA B", "CENTRO", "BETIM", "MG", "3106705"),
          endereco("32010002", "RUA C", "CENTRO", "BETIM", "MG", "3106705")},
         false, 0, "32010000", "32010-000", 41, "1|1|SAO PAULO|SP|3550308;41|41|CONTAGEM|MG|3118601",
         "32010-000|RUA A|41|CENTRO"},
        {"empty answer", "01310-100", {}, false, -1, "01310100", "", 0, "1|1|SAO PAULO|SP|3550308", ""},
        {"service fails", "01310-100", {}, true, 9, "01310100", "", 0, "1|1|SAO PAULO|SP|3550308", ""},
        {"new city with an unreadable code", "69900-000",
         {endereco("69900000", "RUA X", "BOSQUE", "RIO BRANCO", "AC", "12-00")}, false, 9, "69900000", "69900-000", 0,
         "1|1|SAO PAULO|SP|3550308", ""},
    };
    for (const CasoCep& c : casos) {
        SCOPED_TRACE(c.nome);
        // The rows share one database. Without this reset the CONTAGEM row would still be there
        // for the cases after it, which expect SAO PAULO alone.
        reiniciaTabelasCep();
        roteiro = fakes::RoteiroCep{};
        roteiro.resposta = c.resposta;
        roteiro.falha = c.falha;
        TF_CEP cep;
        // A leftover value shows that Consulta clears the field: the empty answer and the failing
        // service both expect an empty Dados.CEP, not this text.
        cep.Dados.CEP = QStringLiteral("antigo");
        EXPECT_EQ(cep.Consulta(s(c.entrada)), c.resultado);
        if (*c.enviado) {
            // Comparing the whole list also proves that there was exactly one call. The code
            // travels without its dash, 01310-100 as 01310100.
            EXPECT_EQ(roteiro.chamadas, QStringList(QStringLiteral("ConsultaCep||%1|%2").arg(s(c.enviado), sessao())));
            EXPECT_EQ(cep.Dados.CEP, s(c.cep));
        } else {
            EXPECT_TRUE(roteiro.chamadas.isEmpty());
        }
        EXPECT_EQ(cep.Dados.IDCidade, c.idCidade);
        EXPECT_EQ(cidades(), s(c.cidades));
        EXPECT_EQ(ceps(), s(c.ceps));
    }
}

TEST_F(PesquisaCep, KnownPostalCodeIsNotInsertedAgain)
{
    // The stored street differs on purpose from the one the service will give, so that an
    // overwritten row could be told from an untouched one.
    host->exec(QStringLiteral("INSERT INTO VORKA_FIN.CEP (CEP, LOGRADOURO, CODIGO_CIDADE, BAIRRO) "
                              "VALUES ('01310-100', 'AV PAULISTA (ANTIGO)', 1, 'BELA VISTA')"));
    roteiro.resposta = {endereco("01310100", "AVENIDA PAULISTA", "BELA VISTA", "SAO PAULO", "SP", "3550308")};
    TF_CEP cep;
    EXPECT_EQ(cep.Consulta(QStringLiteral("01310-100")), 0);
    EXPECT_EQ(cep.Dados.Endereco, QStringLiteral("AVENIDA PAULISTA"));
    // The concatenation would show a second row's street too, so this one comparison rules out
    // both an insert and an update.
    EXPECT_EQ(tabela("SELECT GROUP_CONCAT(LOGRADOURO) FROM VORKA_FIN.CEP"), QStringLiteral("AV PAULISTA (ANTIGO)"));
}

TEST_F(PesquisaCep, SearchWindowListsTheAddressesAndConfirmsTheChosenOne)
{
    TF_CEP cep;
    // Closed with Cancel or Esc.
    ui->aoExecutar = [](QDialog*) { return int(QDialog::Rejected); };
    // A rejected dialog gives -2, apart from the lookup's own results, and costs no service call.
    EXPECT_EQ(cep.Pesquisa(), -2);
    EXPECT_TRUE(roteiro.chamadas.isEmpty());

    roteiro.resposta = {endereco("30110001", "RUA DOS GUSMOES", "CENTRO", "BELO HORIZONTE", "MG", "3106200"),
                        endereco("30110002", "RUA DOS GUSMOES", "CENTRO", "BELO HORIZONTE", "MG", "3106200")};
    // The hook runs in place of the modal loop and plays the user. It returns the dialog's own
    // result, which the click on B_OK must have set for Pesquisa to go on.
    ui->aoExecutar = [this, &cep](QDialog*) {
        cep.edtEnd->setText(QStringLiteral("RUA DOS GUSMOES"));
        cep.edtMunic->setText(QStringLiteral("BELO HORIZONTE"));
        cep.edtUf->setText(QStringLiteral("MG"));
        cep.spnLimite->setValue(10);
        cep.B_Localiza->click();
        cep.cxGrid1->setCurrentRow(1);
        // Confirming looks the chosen code up again, and the script would give the same two
        // addresses. With the first one removed, 30110002 leads the answer; otherwise Consulta
        // would take 30110001.
        roteiro.resposta.erase(roteiro.resposta.begin()); // the service's answer for the chosen code
        cep.B_OK->click();
        return cep.result();
    };
    EXPECT_EQ(cep.Pesquisa(), 0);
    // The size is asserted because the next lines index the list.
    ASSERT_EQ(roteiro.chamadas.size(), 2);
    EXPECT_EQ(roteiro.chamadas[0],
              QStringLiteral("ConsultaEndereco||RUA DOS GUSMOES||BELO HORIZONTE|MG|10|") + sessao());
    EXPECT_EQ(roteiro.chamadas[1], QStringLiteral("ConsultaCep||30110002|") + sessao());
    // The grid's data still holds both rows of the search, so the second lookup on confirming does
    // not replace them.
    EXPECT_EQ(cep.CDS.rowCount(), 2);
    EXPECT_EQ(cep.CDS.value(0, QStringLiteral("Cep")).toString(), QStringLiteral("30110-001"));
    EXPECT_EQ(cep.CDS.value(1, QStringLiteral("Municipio")).toString(), QStringLiteral("BELO HORIZONTE"));
    EXPECT_EQ(cep.Dados.CEP, QStringLiteral("30110-002"));
}

} // namespace
