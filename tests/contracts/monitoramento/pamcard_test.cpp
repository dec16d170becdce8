// PamCard's transaction service at a loopback peer: the request of a context
// and key-value fields, unqualified under the operation element, and the
// answer's fields read back from the unqualified "return"; a request tears
// its fields down with it.
#include "apoio_monitoramento.h"
#include "contracts/pamcard/ws_pamcard_servico.h"
#include "platform/soap/par_soap.h"

namespace {

using namespace contracts::pamcard::ws;

class ServicoPamCard : public apoio::UnidadesMonitoramento {
protected:
    // Builds one key-value field and gives its ownership to the caller. With a null value the
    // setter is not called at all, so the field counts as having no value; an empty string would
    // still call it.
    static std::unique_ptr<fieldTO> campo(const char* chave, const char* valor = nullptr)
    {
        auto f = std::make_unique<fieldTO>();
        f->Setkey(QString::fromUtf8(chave));
        if (valor)
            f->Setvalue(QString::fromUtf8(valor));
        return f;
    }

    // Must stay declared before cliente: members are initialized in declaration order, and
    // cliente's initializer asks this peer for its address.
    ParSoap par;
    WSTransacionalProxy cliente{par.url()};
};

TEST_F(ServicoPamCard, PedidoComDoisCamposERespostaLidaDeVolta)
{
    // The ns2 prefix covers only the response element, which leaves return and the fields inside
    // it in no namespace. The second field has no value element.
    par.responder("<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body>"
                  "<ns2:executeResponse xmlns:ns2=\"http://pamcard.teste/\"><return>"
                  "<fields><key>viagem.id</key><value>88123</value></fields>"
                  "<fields><key>mensagem.codigo</key></fields>"
                  "</return></ns2:executeResponse></S:Body></S:Envelope>");
    requestTO pedido;
    pedido.Setcontext(QStringLiteral("InsertContrato"));
    responseTO campos;
    campos.push_back(campo("viagem.documento.numero", "NF 12 & 13"));
    campos.push_back(campo("viagem.favorecido.tipo"));
    // The list holds unique pointers, so it can only be moved; the request owns the fields from
    // here on.
    pedido.Setfields(std::move(campos));

    const responseTO resposta = cliente.execute(&pedido);

    // The parameter and everything in it stand in no namespace; the field
    // without a value writes only its key.
    const QByteArray corpo = par.corpo();
    // The empty xmlns on arg0 cancels the service namespace inherited from execute. The outer
    // fields element is the request's member and the inner ones are its items, both under the same
    // name.
    EXPECT_TRUE(corpo.contains("<soap:Body><execute xmlns=\"http://pamcard.teste/\"><arg0 xmlns=\"\">"
                               "<context>InsertContrato</context><fields>"
                               "<fields><key>viagem.documento.numero</key><value>NF 12 &amp; 13</value></fields>"
                               "<fields><key>viagem.favorecido.tipo</key></fields>"
                               "</fields></arg0></execute></soap:Body>"))
        << corpo.constData();
    EXPECT_TRUE(corpo.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_EQ(par.tipoConteudo(), "text/xml; charset=utf-8");
    EXPECT_EQ(par.acao(), "\"\"");

    // Stops the test before the indexing below if fewer than two fields were read.
    ASSERT_EQ(resposta.size(), 2u);
    EXPECT_EQ(resposta[0]->key(), QStringLiteral("viagem.id"));
    EXPECT_EQ(resposta[0]->value(), QStringLiteral("88123"));
    EXPECT_TRUE(resposta[0]->value_Specified());
    EXPECT_EQ(resposta[1]->key(), QStringLiteral("mensagem.codigo"));
    // An absent element stays distinguishable from one that was sent.
    EXPECT_FALSE(resposta[1]->value_Specified());
    EXPECT_TRUE(cliente.rio().avisos().isEmpty()) << cliente.rio().avisos().join(u'\n').toStdString();
}

TEST_F(ServicoPamCard, RespostaForaDoContratoNaoELida)
{
    const struct {
        const char* caso;
        QByteArray retorno;
    } casos[] = {
        // The result in the service namespace instead of none.
        {"resultado qualificado", "<ns2:return><fields><key>k</key></fields></ns2:return>"},
        // Items under another name than "fields".
        {"itens com outro nome", "<return><fieldTO><key>k</key></fieldTO></return>"},
    };
    requestTO pedido;
    pedido.Setcontext(QStringLiteral("FindContrato"));
    for (const auto& c : casos) {
        // Each fragment is inserted inside the response element, where ns2 is declared, so both
        // answers are well-formed and only their names or namespaces depart from the contract.
        par.responder("<S:Envelope xmlns:S=\"http://schemas.xmlsoap.org/soap/envelope/\"><S:Body>"
                      "<ns2:executeResponse xmlns:ns2=\"http://pamcard.teste/\">" + c.retorno
                      + "</ns2:executeResponse></S:Body></S:Envelope>");
        EXPECT_THROW((void)cliente.execute(&pedido), rot::Erro) << c.caso;
    }
}

TEST(PamCard, PedidoDestroiSeusCampos)
{
    auto pedido = std::make_unique<requestTO>();
    responseTO campos;
    campos.push_back(std::make_unique<fieldTO>());
    campos.push_back(std::make_unique<fieldTO>());
    // Addresses are taken before the move empties campos. They stay valid because moving the
    // vector does not move the objects, and after the reset they are only compared, not
    // dereferenced.
    const std::vector<const soap::TRemotable*> esperado{campos[0].get(), campos[1].get(), pedido.get()};
    pedido->Setfields(std::move(campos));
    // Starts observing just before the reset, so what is recorded is the teardown alone: the
    // fields in list order, then the request.
    ObservaDestruicao observador;
    pedido.reset();
    EXPECT_EQ(observador.destruidos, esperado);
}

} // namespace
