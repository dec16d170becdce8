// What a look-up by identity gives for each interface of the Ravex, SafeTrace,
// PamCard and endorsement units after start-up: namespace, encoding, the SOAP
// action of one operation and the style; and PamCard's entries for its
// unqualified parameter and result.
#include "apoio_monitoramento.h"

namespace {

using apoio::UnidadesMonitoramento;

TEST_F(UnidadesMonitoramento, NamespaceCodificacaoAcaoEEstiloDeCadaInterface)
{
    const struct {
        const char* interface;
        QString ns;
        const char* codificacao;
        const char* operacao;
        QString acao;
        int opcoes;
    } casos[] = {
        {"SiviraFullWebServiceSoap", apoio::kNsRavex, "utf-8", "ImportarViagem", apoio::kNsRavex + "/ImportarViagem",
         soap::ioDocument},
        // The HTTP twins: no action and no invoke options (the runtime's default).
        {"SiviraFullWebServiceHttpGet", apoio::kNsRavex, "utf-8", "Autenticar", QString(), soap::ioDefault},
        {"SiviraFullWebServiceHttpPost", apoio::kNsRavex, "utf-8", "Autenticar", QString(), soap::ioDefault},
        {"LeitorCarnesWS", apoio::kRaizSafeTrace + "/", "UTF-8", "xml", QString(), soap::ioDocument},
        // The runtime's default encoding: none registered.
        {"WSTransacional", apoio::kNsPamCard, "", "execute", QString(), soap::ioDocument},
        {"ATMWebSvrPortType", QStringLiteral("urn:ATMWebSvr"), "ISO-8859-1", "averbaNFe",
         QStringLiteral("urn:ATMWebSvr#averbaNFe"), soap::ioDefault},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.interface);
        const auto* i = soap::InvRegistry().interfaceRegistrada(QString::fromLatin1(c.interface));
        ASSERT_NE(i, nullptr);
        EXPECT_EQ(soap::resolverNamespace(i->ns), c.ns);
        EXPECT_EQ(i->codificacao, QLatin1StringView(c.codificacao));
        ASSERT_TRUE(i->acaoPadrao);
        EXPECT_EQ(soap::resolverNamespace(*i->acaoPadrao).replace(QStringLiteral("%operationName%"), QLatin1StringView(c.operacao)),
                  c.acao);
        EXPECT_EQ(i->opcoes, c.opcoes);
    }

    // PamCard: the result "return", optional, unqualified, its items "fields";
    // the parameter arg0 unqualified.
    const auto* execute = soap::InvRegistry().interfaceRegistrada(QStringLiteral("WSTransacional"))->metodo(QStringLiteral("execute"));
    ASSERT_NE(execute, nullptr);
    EXPECT_EQ(execute->opcoes.returnName, QStringLiteral("return"));
    EXPECT_EQ(execute->flags, soap::Opcional);
    const auto* arg0 = execute->parametro(QStringLiteral("arg0"));
    ASSERT_NE(arg0, nullptr);
    EXPECT_EQ(arg0->opcoes.qualificacao, soap::Qualificacao::Nenhuma);
    const auto* retorno = execute->parametro(QStringLiteral("return"));
    ASSERT_NE(retorno, nullptr);
    EXPECT_EQ(retorno->opcoes.qualificacao, soap::Qualificacao::Nenhuma);
    EXPECT_EQ(retorno->opcoes.arrayItemName, QStringLiteral("fields"));
    // Its records and list in the service namespace under their own names.
    const auto& tipos = unidade("ws_pamcard").tipos;
    QStringList nomes;
    for (const auto& r : tipos.classes()) {
        nomes << r.nomeXml();
        EXPECT_EQ(soap::resolverNamespace(r.ns), apoio::kNsPamCard);
    }
    for (const auto& r : tipos.xsInfos()) {
        nomes << r.nomeXml();
        EXPECT_EQ(soap::resolverNamespace(r.ns), apoio::kNsPamCard);
    }
    EXPECT_EQ(nomes, QStringList({"requestTO", "fieldTO", "responseTO"}));
    ASSERT_EQ(tipos.propriedades().size(), 1u);
    EXPECT_EQ(tipos.propriedades()[0].membro, QStringLiteral("fields"));
    EXPECT_EQ(tipos.propriedades()[0].arrayItemName, QStringLiteral("fields"));
}

} // namespace
