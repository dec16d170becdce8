// The records of the trip-monitoring and postal-code units through their member
// tables: every member of every record written and read back, in element order
// and each in the namespace of the record that declares it (a base's members
// in the base's).
#include "apoio_monitoramento.h"

namespace {

using apoio::UnidadesMonitoramento;
using elementos::filhosDaRaiz;
using preenchimento::preencher;

TEST_F(UnidadesMonitoramento, TodoMembroDeTodoRegistroIdaEVolta)
{
    const struct {
        const char* unidade;
        std::size_t registros;
    } casos[] = {{"apisullogprod", 44}, {"wsintegracaoravex", 31}, {"ws_pamcard", 2}, {"ws_cep", 1}};
    for (const auto& caso : casos) {
        std::size_t vistos = 0;
        for (const auto* c : apoio::registros(unidade(caso.unidade))) {
            SCOPED_TRACE(c->nomeClasse);
            auto original = c->criar();
            preencher(*original, *c);
            const QString nome = QString::fromUtf8(c->nomeXml);
            const QByteArray xml = soap::escreverElemento(*original, *c, nome, QStringLiteral("urn:elemento"));
            QStringList avisos;
            auto lido = soap::lerElemento(xml, *c, &avisos);
            EXPECT_TRUE(avisos.isEmpty()) << avisos.join(u'\n').toStdString();
            for (std::size_t k = 0; k < c->quantidadeMembros; ++k) {
                if (c->membros[k].presenca) {
                    EXPECT_TRUE(*c->membros[k].presenca(*lido)) << c->membros[k].nome;
                }
            }
            // Written again, the element is byte for byte the same.
            EXPECT_EQ(soap::escreverElemento(*lido, *c, nome, QStringLiteral("urn:elemento")), xml);
            const auto filhos = filhosDaRaiz(xml);
            ASSERT_EQ(filhos.size(), c->quantidadeMembros);
            for (std::size_t k = 0; k < filhos.size(); ++k) {
                const auto& m = c->membros[k];
                EXPECT_EQ(filhos[k].nome, QLatin1StringView(m.nome));
                EXPECT_EQ(filhos[k].ns, soap::resolverNamespace((m.declarante ? m.declarante : c)->ns)) << m.nome;
            }
            ++vistos;
        }
        EXPECT_EQ(vistos, caso.registros) << caso.unidade;
    }
}

} // namespace
