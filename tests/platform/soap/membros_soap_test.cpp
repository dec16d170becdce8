// Members the runtime writes by rules of their own: a member inherited from a
// base record stands in the base's namespace; an optional member without a
// presence flag goes out when it holds a value; an XML fragment travels as it
// is and never breaks the message.
#include "platform/soap/configuracao.h"
#include "platform/soap/mensagem.h"
#include "platform/soap/registros.h"
#include "support/elementos_xml.h"

#include <gtest/gtest.h>

#include <QXmlStreamReader>

namespace {

using elementos::filhosDaRaiz;
using elementos::nomes;

// A base record in one namespace and a record derived from it in another, as
// the generator describes them: the derived table repeats the base's members
// first, each naming the base as the record that declares it.
class Base : public soap::TRemotable {
public:
    // The descriptor and the member table are static and refer to each other by address, so
    // declaring both inside the class is enough; the definitions further down can come in whatever
    // order suits the reading.
    static const soap::ClasseInfo info;
    static const soap::MembroInfo membros[];
    std::vector<std::unique_ptr<Base>> FItens;
    bool FItens_Specified = false;
    bool FOk = false;
    bool FOk_Specified = false;
};

class Derivado : public Base {
public:
    static const soap::ClasseInfo info;
    static const soap::MembroInfo membros[];
    QString FNome;
    bool FNome_Specified = false;
    // No presence flag: written when it holds a value.
    std::unique_ptr<soap::TXSDecimal> FPeso;
    std::unique_ptr<soap::TXMLData> FDados;
    // A plain integer has no empty state and this one has no flag either, so it is written even at
    // 0. That is why Codigo turns up in each list of names expected below.
    qint32 FCodigo = 0;
};

using ItensBase = std::vector<std::unique_ptr<Base>>;
// The first part is a configuration key and the second a suffix. With the source set in SetUp,
// "Teste/Raiz" gives "urn:t", so this resolves to "urn:t/base" and the next one to
// "urn:t/derivado".
const soap::Namespace kNsBase{"Teste/Raiz", "/base"};
const soap::Namespace kNsDerivado{"Teste/Raiz", "/derivado"};
using OpsItens = soap::OperacoesArray<ItensBase>;
// The operations are those of ItensBase, so this table fits only a member stored as exactly that
// vector type. "Base" is the item name given here; the suite registers "Item" in its place.
const soap::ArrayInfo infoItens = {"ArrayOfBase", "ArrayOfBase", kNsBase, soap::Tipo::Contrato, &Base::info, nullptr,
                                   "Base", &OpsItens::tamanho, &OpsItens::item, &OpsItens::acrescentar,
                                   &OpsItens::removerUltimo, &OpsItens::limpar, &OpsItens::criar, &OpsItens::destruir,
                                   &OpsItens::mover};

// Each accessor casts the record to Base without a check and hands its field out as void*, so the
// entry's Tipo has to agree with the field's real C++ type. The second accessor gives the presence
// flag.
const soap::MembroInfo Base::membros[] = {
    {"Itens", soap::Tipo::Array, 5, nullptr, &infoItens, nullptr,
     [](soap::TRemotable& o) -> void* { return &static_cast<Base&>(o).FItens; },
     [](soap::TRemotable& o) -> bool* { return &static_cast<Base&>(o).FItens_Specified; }},
    {"Ok", soap::Tipo::Boolean, 1, nullptr, nullptr, nullptr,
     [](soap::TRemotable& o) -> void* { return &static_cast<Base&>(o).FOk; },
     [](soap::TRemotable& o) -> bool* { return &static_cast<Base&>(o).FOk_Specified; }},
};
// The order of the entries is the order of the elements on the wire: Itens, Ok, Nome, Peso, Dados,
// Codigo. The inherited entries end with &Base::info, which puts them in the base's namespace; a
// nullptr in the flag's place marks a member without one.
const soap::MembroInfo Derivado::membros[] = {
    {"Itens", soap::Tipo::Array, 5, nullptr, &infoItens, nullptr,
     [](soap::TRemotable& o) -> void* { return &static_cast<Derivado&>(o).FItens; },
     [](soap::TRemotable& o) -> bool* { return &static_cast<Derivado&>(o).FItens_Specified; }, &Base::info},
    {"Ok", soap::Tipo::Boolean, 1, nullptr, nullptr, nullptr,
     [](soap::TRemotable& o) -> void* { return &static_cast<Derivado&>(o).FOk; },
     [](soap::TRemotable& o) -> bool* { return &static_cast<Derivado&>(o).FOk_Specified; }, &Base::info},
    {"Nome", soap::Tipo::String, 5, nullptr, nullptr, nullptr,
     [](soap::TRemotable& o) -> void* { return &static_cast<Derivado&>(o).FNome; },
     [](soap::TRemotable& o) -> bool* { return &static_cast<Derivado&>(o).FNome_Specified; }},
    {"Peso", soap::Tipo::Decimal, 1, nullptr, nullptr, nullptr,
     [](soap::TRemotable& o) -> void* { return &static_cast<Derivado&>(o).FPeso; }, nullptr},
    {"Dados", soap::Tipo::Xml, 1, nullptr, nullptr, nullptr,
     [](soap::TRemotable& o) -> void* { return &static_cast<Derivado&>(o).FDados; }, nullptr},
    {"Codigo", soap::Tipo::Int, 0, nullptr, nullptr, nullptr,
     [](soap::TRemotable& o) -> void* { return &static_cast<Derivado&>(o).FCodigo; }, nullptr},
};
// The 2 is the number of entries in Base::membros, as the 6 below is for Derivado. Both are
// written by hand and have to change together with the tables.
const soap::ClasseInfo Base::info = {"Base", "Base", kNsBase, Base::membros, 2, &soap::OperacoesClasse<Base>::criar,
                                     &soap::OperacoesClasse<Base>::obter, &soap::OperacoesClasse<Base>::atribuir, nullptr};
const soap::ClasseInfo Derivado::info = {"Derivado", "Derivado", kNsDerivado, Derivado::membros, 6,
                                         &soap::OperacoesClasse<Derivado>::criar, &soap::OperacoesClasse<Derivado>::obter,
                                         &soap::OperacoesClasse<Derivado>::atribuir, nullptr};

class MembrosSoap : public ::testing::Test {
protected:
    // Runs once before the first test of the suite, since the registry is shared by the whole
    // process and the registrations need no repeating for each test.
    static void SetUpTestSuite()
    {
        auto& r = soap::RemClassRegistry();
        r.RegisterXSClass(Base::info, kNsBase, QStringLiteral("Base"));
        r.RegisterXSClass(Derivado::info, kNsDerivado, QStringLiteral("Derivado"));
        r.RegisterXSInfo(infoItens, kNsBase, QStringLiteral("ArrayOfBase"));
        // The item name is registered for Base alone, never for Derivado. A list written from a
        // Derivado can therefore only get "Item" by way of the record that declares the member.
        r.RegisterExternalPropName(Base::info, QStringLiteral("Itens"), QStringLiteral("[ArrayItemName=\"Item\"]"));
    }
    void SetUp() override
    {
        // One known key is enough, because both namespaces of this file share it; other keys get a
        // null string.
        soap::definirFonteConfiguracao([](const QString& chave) {
            return chave == QLatin1StringView("Teste/Raiz") ? QStringLiteral("urn:t") : QString();
        });
    }
    // The source is process-wide state too, so it is taken away after each test and does not reach
    // tests that set their own.
    void TearDown() override { soap::definirFonteConfiguracao(nullptr); }

    // Name and namespace of the root are those Derivado::info resolves to under the SetUp
    // configuration, so what this returns can be given straight to lerElemento with the same
    // descriptor.
    static QByteArray escrever(const Derivado& d)
    {
        return soap::escreverElemento(d, Derivado::info, QStringLiteral("Derivado"), QStringLiteral("urn:t/derivado"));
    }
};

// Writes a record with inherited and own members, checks names, order and namespaces, reads the
// result back, and then offers an inherited member in the wrong namespace.
TEST_F(MembrosSoap, MembrosHerdadosNoNamespaceDaBaseComONomeDeItemDela)
{
    Derivado d;
    d.FItens.push_back(std::make_unique<Base>());
    d.FItens_Specified = true;
    // Deliberately false while its flag is true: the flag decides whether Ok is written, not the
    // value.
    d.FOk = false;
    d.FOk_Specified = true;
    d.FNome = QStringLiteral("n");
    d.FNome_Specified = true;
    const QByteArray xml = escrever(d);
    const auto filhos = filhosDaRaiz(xml);
    // Peso and Dados are missing because their pointers are null. The assertion is fatal since the
    // checks below index into the list.
    ASSERT_EQ(nomes(filhos), (QStringList{QStringLiteral("Itens"), QStringLiteral("Ok"), QStringLiteral("Nome"),
                                          QStringLiteral("Codigo")}));
    EXPECT_EQ(filhos[0].ns, QStringLiteral("urn:t/base"));
    EXPECT_EQ(filhos[1].ns, QStringLiteral("urn:t/base"));
    EXPECT_EQ(filhos[2].ns, QStringLiteral("urn:t/derivado"));
    // The item name the base registered for its list.
    EXPECT_TRUE(xml.contains(":Item")) << xml.constData();

    QStringList avisos;
    // The descriptor passed in decides which class is created, which is what makes the cast on the
    // next line valid.
    const auto lido = soap::lerElemento(xml, Derivado::info, &avisos);
    const auto& l = static_cast<const Derivado&>(*lido);
    EXPECT_TRUE(avisos.isEmpty()) << avisos.join(u'\n').toStdString();
    EXPECT_EQ(l.FItens.size(), 1u);
    EXPECT_TRUE(l.FOk_Specified);
    EXPECT_EQ(l.FNome, QStringLiteral("n"));

    // The base's member in the derived record's namespace is no member of it.
    const QByteArray trocado = "<Derivado xmlns=\"urn:t/derivado\"><Ok>true</Ok></Derivado>";
    // The check for no warnings above does not stop the test, so the list is emptied to keep the
    // count below about this second reading alone.
    avisos.clear();
    const auto outro = soap::lerElemento(trocado, Derivado::info, &avisos);
    EXPECT_FALSE(static_cast<const Derivado&>(*outro).FOk_Specified);
    // The misplaced element does not make the reading fail: it is left out of the record and
    // reported in one warning.
    EXPECT_EQ(avisos.size(), 1);
}

TEST_F(MembrosSoap, MembroSemIndicadorVaiQuandoTemValor)
{
    Derivado d;
    // In an untouched record the null pointers and the cleared flags all keep their members out.
    EXPECT_EQ(nomes(filhosDaRaiz(escrever(d))), QStringList{QStringLiteral("Codigo")});
    d.FPeso = soap::TXSDecimal::criar(QStringLiteral("1.50"));
    d.FDados = soap::TXMLData::criar(QStringLiteral("<x/>"));
    const auto filhos = filhosDaRaiz(escrever(d));
    ASSERT_EQ(nomes(filhos), (QStringList{QStringLiteral("Peso"), QStringLiteral("Dados"), QStringLiteral("Codigo")}));
    // The decimal keeps its written form: "1.50" does not become "1.5".
    EXPECT_EQ(filhos[0].texto, QStringLiteral("1.50"));
    EXPECT_EQ(filhos[2].texto, QStringLiteral("0"));
}

TEST_F(MembrosSoap, FragmentoXmlViajaComoEstaENuncaQuebraAMensagem)
{
    Derivado d;
    // Two top-level elements, a prefix declared inside the fragment, an escaped ampersand and an
    // href="#1", which is ordinary data here although rpc answers use the same form for
    // references.
    d.FDados = soap::TXMLData::criar(
        QStringLiteral("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"T\"/></xs:schema>"
                       "<linha href=\"#1\">a &amp; b</linha>"));
    const QByteArray xml = escrever(d);
    const auto lido = soap::lerElemento(xml, Derivado::info);
    const auto& l = static_cast<const Derivado&>(*lido);
    ASSERT_TRUE(l.FDados);
    // Read back and written again, the fragment is the same XML.
    Derivado copia;
    copia.FDados = soap::TXMLData::criar(l.FDados->XML());
    // Comparing the whole message, not just the fragment, also shows that one trip through reader
    // and writer adds or loses nothing around it.
    EXPECT_EQ(escrever(copia).toStdString(), xml.toStdString());
    EXPECT_TRUE(l.FDados->XML().contains(QStringLiteral("a &amp; b"))) << l.FDados->XML().toStdString();
    EXPECT_TRUE(xml.contains("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\"><xs:element name=\"T\"/></xs:schema>"))
        << xml.constData();

    // In a request, where the service namespace is the default one, the
    // fragment's elements in no namespace stay in none.
    const soap::Argumento arg = soap::Argumento::contrato(QStringLiteral("d"), &d, Derivado::info);
    soap::Requisicao req;
    req.operacao = QStringLiteral("Op");
    req.nsServico = QStringLiteral("urn:servico");
    soap::ParametroRequisicao p;
    // The parameter holds the address of arg, and arg was built from the address of d, so both
    // have to live until escreverRequisicao has run.
    p.argumento = &arg;
    p.nomeElemento = QStringLiteral("d");
    p.nsElemento = req.nsServico;
    req.parametros.push_back(p);
    QXmlStreamReader r(soap::escreverRequisicao(req));
    // Without this flag the loop would also pass if the element never came out at all.
    bool linhaVista = false;
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1StringView("linha")) {
            linhaVista = true;
            EXPECT_TRUE(r.namespaceUri().isEmpty()) << r.namespaceUri().toString().toStdString();
        }
    EXPECT_TRUE(linhaVista);

    // What is no well-formed fragment is refused before anything is written.
    const char* ruins[] = {"<a>", "</Dados><Codigo>9</Codigo><Dados>", "<p:x/>", "&nbsp;", "<!DOCTYPE x>"};
    // Pasted in unchecked, the second text would close Dados early and add a Codigo of its own;
    // the others are an unclosed element, an undeclared prefix, an undefined entity and a document
    // type declaration.
    for (const char* ruim : ruins) {
        Derivado r;
        // Creating the value stands outside EXPECT_THROW, so the refusal has to come from the
        // writing.
        r.FDados = soap::TXMLData::criar(QString::fromLatin1(ruim));
        EXPECT_THROW(escrever(r), rot::Erro) << ruim;
    }
}

} // namespace
