// IZQJ end to end against a loopback rpc peer: every operation under its
// declared names and directions, records and arrays inline or by reference,
// in-out and out values, the one-byte result, and answers that must change
// nothing in the caller's variables.
#include "apoio_fiscal.h"
#include "platform/soap/par_soap.h"

#include <functional>

namespace {

namespace manifesto = contracts::fiscal::manifesto;
using soap::AnyType;

// An rpc answer: the response element in the service namespace holding
// `conteudo`, and `depois` (elements referred to by id) beside it in the Body.
QByteArray resposta(const char* operacao, const QByteArray& conteudo, const QByteArray& depois = {})
{
    // The prefixes xsd, xsi, SOAP-ENC and t are declared on the Envelope, so the fragments passed
    // in may use them without declaring them again. Both fragments are inserted raw. Elements in
    // `conteudo` without a prefix are in no namespace, since NS1 is bound as a prefix and not as
    // the default.
    return QByteArray("<?xml version=\"1.0\"?><SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
                      "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
                      "xmlns:SOAP-ENC=\"http://schemas.xmlsoap.org/soap/encoding/\" xmlns:t=\"urn:U_ZQJ\"><SOAP-ENV:Body "
                      "SOAP-ENV:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><NS1:")
        + operacao + "Response xmlns:NS1=\"urn:U_ZQJ-IZQJ\">" + conteudo + "</NS1:" + operacao + "Response>" + depois
        + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

// Holds the peer, the proxy and the variables that the calls take by reference. A test loads an
// answer, calls, then compares both sides: `parametros` parses the request that went out, and the
// members below show what the answer wrote back.
class ManifestoDestinatario : public apoio::UnidadesFiscais {
protected:
    void SetUp() override
    {
        UnidadesFiscais::SetUp();
        // Written before GetIZQJ, which is given no address of its own.
        configuracoes.insert(QStringLiteral("GestaoTransporte/EnderecoManifestoDestinatario"), par.url());
        cliente = manifesto::GetIZQJ();
    }

    // Name, xsi:type and text of each parameter of the last request; the
    // operation element's name, namespace and encoding style.
    struct Parametro {
        // `tipo` is the attribute as written, prefix included, so the expected values read
        // "xsd:int" and not a resolved name. It is empty when the element carries no xsi:type, as
        // happens for a null variant.
        QString nome, ns, tipo, texto;
        bool nil;
    };
    // Parses the last request by depth: the Envelope is level 1, the Body 2, the operation element
    // 3 and its parameters 4. The pointers are optional and are filled from level 3. Array items
    // lie at level 5, so their text is not collected and an array shows up by name and type alone.
    // On malformed XML the reader reports its end, and the list holds what was read up to there.
    std::vector<Parametro> parametros(QString* operacao = nullptr, QString* nsOperacao = nullptr, QString* estilo = nullptr)
    {
        std::vector<Parametro> lista;
        QXmlStreamReader r(par.corpo());
        int nivel = 0;
        const QString xsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
        while (!r.atEnd()) {
            const auto t = r.readNext();
            if (t == QXmlStreamReader::StartElement) {
                ++nivel;
                if (nivel == 3) {
                    if (operacao)
                        *operacao = r.name().toString();
                    if (nsOperacao)
                        *nsOperacao = r.namespaceUri().toString();
                    // Looked up on the operation element itself; a style declared only on the Body
                    // would come back empty.
                    if (estilo)
                        *estilo = r.attributes().value(QString::fromLatin1(apoio::kEnvelope), QStringLiteral("encodingStyle")).toString();
                } else if (nivel == 4) {
                    // Text starts empty and is filled by the Characters events that follow, before
                    // the element closes.
                    lista.push_back({r.name().toString(), r.namespaceUri().toString(),
                                     r.attributes().value(xsi, QStringLiteral("type")).toString(), {},
                                     r.attributes().value(xsi, QStringLiteral("nil")) == QLatin1StringView("true")});
                }
            } else if (t == QXmlStreamReader::EndElement) {
                // Lowered as soon as an element closes, so white space between two parameters
                // counts as level 3 and is not added to the one before.
                --nivel;
            } else if (t == QXmlStreamReader::Characters && nivel == 4) {
                // Appended because the reader may hand over one text in several pieces. The list
                // can't be empty here: level 4 is reached only through a start element that has
                // just added an entry.
                lista.back().texto += r.text();
            }
        }
        return lista;
    }

    ParSoap par;
    std::unique_ptr<manifesto::IZQJProxy> cliente;
    // Passed by reference to the calls, which overwrite it with what the answer brings; a test
    // that needs this starting list again must set it again.
    AnyType params = AnyType::lista({AnyType::inteiro(1), AnyType::texto(QStringLiteral("x"))});
    AnyType dono;
    // A value that no answer in this file carries, so an untouched variable can be told from one
    // that was written.
    qint32 saida = -7;
};

TEST_F(ManifestoDestinatario, CadaOperacaoComNomesTiposEDirecoesDeclarados)
{
    // `resposta` is just enough for the call to succeed, including out values such as ErrorCount
    // and RecsOut. `tipos` matches `nomes` position by position, with "" for a null variant sent
    // without a type. A declared 32-bit parameter goes out as xsd:int, but an integer inside a
    // variant goes out as xsd:long, as Data does in AS_DataRequest. Out parameters are left out of
    // both lists, since they must not be sent.
    const struct {
        const char* operacao;
        QByteArray resposta;
        std::function<void()> chamar;
        QStringList nomes; // in and in-out parameters, in declared order
        QStringList tipos;
    } casos[] = {
        {"AS_ApplyUpdates", "<return xsi:nil=\"true\"/><ErrorCount xsi:type=\"xsd:int\">2</ErrorCount>",
         [&] { (void)cliente->AS_ApplyUpdates(QStringLiteral("dsp"), AnyType::texto(QStringLiteral("delta")), -1, dono, saida); },
         {"ProviderName", "Delta", "MaxErrors", "OwnerData"}, {"xsd:string", "xsd:string", "xsd:int", ""}},
        {"AS_GetRecords", "<return xsi:nil=\"true\"/><RecsOut xsi:type=\"xsd:int\">0</RecsOut>",
         [&] { (void)cliente->AS_GetRecords(QStringLiteral("dsp"), -1, 0, QString(), params, dono, saida); },
         {"ProviderName", "Count", "Options", "CommandText", "Params", "OwnerData"},
         {"xsd:string", "xsd:int", "xsd:int", "xsd:string", "SOAP-ENC:Array", ""}},
        {"AS_DataRequest", "<return xsi:type=\"xsd:string\">r</return>",
         [&] { (void)cliente->AS_DataRequest(QStringLiteral("dsp"), AnyType::inteiro(5)); }, {"ProviderName", "Data"},
         {"xsd:string", "xsd:long"}},
        {"AS_GetProviderNames", "<return xsi:nil=\"true\"/>", [&] { (void)cliente->AS_GetProviderNames(); }, {}, {}},
        {"AS_GetParams", "<return xsi:nil=\"true\"/>", [&] { (void)cliente->AS_GetParams(QStringLiteral("dsp"), dono); },
         {"ProviderName", "OwnerData"}, {"xsd:string", ""}},
        {"AS_RowRequest", "<return xsi:nil=\"true\"/>",
         [&] { (void)cliente->AS_RowRequest(QStringLiteral("dsp"), AnyType(), 3, dono); },
         {"ProviderName", "Row", "RequestType", "OwnerData"}, {"xsd:string", "", "xsd:int", ""}},
        {"AS_Execute", "", [&] { cliente->AS_Execute(QStringLiteral("dsp"), QStringLiteral("cmd"), params, dono); },
         {"ProviderName", "CommandText", "Params", "OwnerData"}, {"xsd:string", "xsd:string", "SOAP-ENC:Array", ""}},
        {"XmlArmazenado", "<return xsi:type=\"xsd:unsignedByte\">1</return>",
         [&] { (void)cliente->XmlArmazenado(QStringLiteral("g"), QStringLiteral("k")); }, {"grupo", "chave"},
         {"xsd:string", "xsd:string"}},
        {"ConsultaNotasDestinadas", "<return xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"t:NFeStruct[0]\"/>",
         [&] {
             (void)cliente->ConsultaNotasDestinadas(QStringLiteral("g"), QStringLiteral("1"), QStringLiteral("01/01/2024"),
                                                    QStringLiteral("31/01/2024"), 50, QStringLiteral("x"));
         },
         {"grupo", "cnpj", "datainicial", "datafinal", "limit", "customwhere"},
         {"xsd:string", "xsd:string", "xsd:string", "xsd:string", "xsd:int", "xsd:string"}},
    };
    for (const auto& c : casos) {
        par.responder(resposta(c.operacao, c.resposta));
        // The call before may have replaced both variables. The AS_GetRecords answer brings no
        // Params, for instance, and AS_Execute would then send a null where the table expects
        // SOAP-ENC:Array.
        dono = AnyType();
        params = AnyType::lista({AnyType::inteiro(1), AnyType::texto(QStringLiteral("x"))});
        // Results are discarded; this test looks at the request alone.
        c.chamar();
        // The rpc action joins namespace and operation with a hash, inside quotes:
        // "urn:U_ZQJ-IZQJ#AS_Execute".
        EXPECT_EQ(par.acao(), std::string("\"urn:U_ZQJ-IZQJ#") + c.operacao + "\"");
        QString operacao, ns, estilo;
        const auto lista = parametros(&operacao, &ns, &estilo);
        EXPECT_EQ(operacao, QLatin1StringView(c.operacao));
        EXPECT_EQ(ns, QStringLiteral("urn:U_ZQJ-IZQJ"));
        EXPECT_EQ(estilo, QStringLiteral("http://schemas.xmlsoap.org/soap/encoding/"));
        QStringList nomes, tipos;
        for (const auto& p : lista) {
            nomes << p.nome;
            tipos << p.tipo;
            // In rpc style the operation element is qualified but its parameters are not.
            EXPECT_TRUE(p.ns.isEmpty()) << c.operacao << " " << p.nome.toStdString();
        }
        // Comparing whole lists catches a changed order and an out parameter sent by mistake, not
        // just a missing name.
        EXPECT_EQ(nomes, c.nomes) << c.operacao;
        EXPECT_EQ(tipos, c.tipos) << c.operacao;
    }
}

TEST_F(ManifestoDestinatario, NotasDestinadasInlineEPorReferencia)
{
    // Two encodings of the same two records, held to one set of checks. Inline, the second record
    // is called NFeStruct instead of item, has untyped fields in another order and brings an
    // unknown element that must be skipped. By reference, n2 is defined before n1, so the order
    // has to come from the array's hrefs: #n1 gives K1 at index 0 and #n2 gives K2 at index 1.
    const struct {
        const char* caso;
        QByteArray resposta;
    } casos[] = {
        {"inline",
         resposta("ConsultaNotasDestinadas",
                  "<return xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"t:NFeStruct[2]\">"
                  "<item xsi:type=\"t:NFeStruct\"><chave xsi:type=\"xsd:string\">K1</chave><nnf xsi:type=\"xsd:int\">10</nnf>"
                  "<eventos xsi:type=\"xsd:int\">2</eventos><xmldestinatario xsi:type=\"xsd:string\">&lt;nfe/&gt;</xmldestinatario></item>"
                  "<NFeStruct><email>b@x</email><chave>K2</chave><codnf>77</codnf><desconhecido>?</desconhecido></NFeStruct></return>")},
        // The array and its records by reference; the declared length is never allocated.
        {"referências",
         resposta("ConsultaNotasDestinadas", "<return href=\"#a\"/>",
                  "<SOAP-ENC:Array id=\"a\" SOAP-ENC:arrayType=\"t:NFeStruct[999999999999]\"><item href=\"#n1\"/><item href=\"#n2\"/>"
                  "</SOAP-ENC:Array><t:NFeStruct id=\"n2\"><chave>K2</chave><codnf>77</codnf><email>b@x</email></t:NFeStruct>"
                  "<t:NFeStruct id=\"n1\"><chave>K1</chave><nnf>10</nnf><eventos>2</eventos>"
                  "<xmldestinatario>&lt;nfe/&gt;</xmldestinatario></t:NFeStruct>")},
    };
    for (const auto& c : casos) {
        par.responder(c.resposta);
        // customwhere is carried unchanged, escaped as text.
        const manifesto::NFeStructArray notas = cliente->ConsultaNotasDestinadas(
            QStringLiteral("g"), QStringLiteral("123"), QStringLiteral("a"), QStringLiteral("b"), 2, QStringLiteral("serie = '1' AND nnf < 9"));
        // Only the less-than sign is escaped in this text; the single quotes go out as they are.
        EXPECT_TRUE(par.corpo().contains("<customwhere xsi:type=\"xsd:string\">serie = '1' AND nnf &lt; 9</customwhere>"))
            << par.corpo().constData();
        // Two records in both cases, whatever length the array declares. ASSERT guards the
        // indexing that follows.
        ASSERT_EQ(notas.size(), 2u) << c.caso;
        EXPECT_EQ(notas[0]->chave(), QStringLiteral("K1")) << c.caso;
        EXPECT_EQ(notas[0]->nnf(), 10) << c.caso;
        EXPECT_EQ(notas[0]->eventos(), 2) << c.caso;
        // The field is text holding escaped markup, so it comes back decoded once and is not read
        // as elements.
        EXPECT_EQ(notas[0]->xmldestinatario(), QStringLiteral("<nfe/>")) << c.caso;
        EXPECT_EQ(notas[1]->chave(), QStringLiteral("K2")) << c.caso;
        EXPECT_EQ(notas[1]->codnf(), 77) << c.caso;
        // The second record has no nnf, and an absent integer reads as zero.
        EXPECT_EQ(notas[1]->nnf(), 0) << c.caso;
        EXPECT_EQ(notas[1]->email(), QStringLiteral("b@x")) << c.caso;
    }
}

TEST_F(ManifestoDestinatario, RegistrosEntradaSaidaESaidaDoProvedor)
{
    // The accented letter also shows that a variant's text crosses the request intact.
    dono = AnyType::texto(QStringLiteral("sessão"));
    par.responder(resposta("AS_GetRecords",
                           "<return xsi:type=\"xsd:base64Binary\">AAEC</return><RecsOut xsi:type=\"xsd:int\">3</RecsOut>"
                           "<Params href=\"#p\"/><OwnerData xsi:type=\"xsd:string\">nova</OwnerData>",
                           "<SOAP-ENC:Array id=\"p\" SOAP-ENC:arrayType=\"xsd:anyType[1]\"><item xsi:type=\"xsd:int\">9</item></SOAP-ENC:Array>"));
    const AnyType pacote = cliente->AS_GetRecords(QStringLiteral("dspNotas"), -1, 0, QStringLiteral("select 1"), params, dono, saida);
    // AAEC is base64 for the bytes 0, 1 and 2. The length is given because the data starts with a
    // zero byte, at which a C string would end.
    EXPECT_EQ(pacote, AnyType::bytes(QByteArray("\x00\x01\x02", 3)));
    EXPECT_EQ(saida, 3);
    // Params came through the reference #p. The item keeps the type name it was sent with, int, so
    // it is compared with that name and not with AnyType::inteiro, which goes out as long.
    EXPECT_EQ(params, AnyType::lista({AnyType(QStringLiteral("int"), QStringLiteral("9"))}));
    EXPECT_EQ(dono, AnyType::texto(QStringLiteral("nova")));
    // What was sent: the in-out values as they were, no out value.
    const auto lista = parametros();
    // Six are the in and in-out parameters; RecsOut would make seven. The list comes from the
    // request, so OwnerData still shows the text sent although `dono` already holds the new one.
    ASSERT_EQ(lista.size(), 6u);
    EXPECT_EQ(lista[5].nome, QStringLiteral("OwnerData"));
    EXPECT_EQ(lista[5].texto, QStringLiteral("sessão"));

    // AS_Execute answers nothing; an in-out variant that does not come back is null.
    par.responder(resposta("AS_Execute", "<Params xsi:type=\"xsd:string\">p</Params>"));
    // `dono` enters this call with the text from the answer above, so finding it null afterwards
    // proves that the call cleared it.
    cliente->AS_Execute(QStringLiteral("dsp"), QStringLiteral("cmd"), params, dono);
    EXPECT_EQ(params, AnyType::texto(QStringLiteral("p")));
    EXPECT_TRUE(dono.nulo());

    // The provider names: a list of texts.
    par.responder(resposta("AS_GetProviderNames",
                           "<return xsi:type=\"SOAP-ENC:Array\" SOAP-ENC:arrayType=\"xsd:anyType[2]\"><item xsi:type=\"xsd:string\">dspNotas"
                           "</item><item xsi:type=\"xsd:string\">dspEventos</item></return>"));
    // The return is a variant, so the array arrives as a list whose items keep their own text
    // type.
    EXPECT_EQ(cliente->AS_GetProviderNames(),
              AnyType::lista({AnyType::texto(QStringLiteral("dspNotas")), AnyType::texto(QStringLiteral("dspEventos"))}));
}

TEST_F(ManifestoDestinatario, XmlArmazenadoUmValorDe0a255)
{
    // The two ends of an unsigned byte and the first value beyond each. Narrowed without a check,
    // 256 would turn into 0 and -1 into 255, both plausible results.
    const struct {
        const char* valor;
        int esperado; // -1: refused
    } casos[] = {{"0", 0}, {"255", 255}, {"256", -1}, {"-1", -1}};
    for (const auto& c : casos) {
        par.responder(resposta("XmlArmazenado", QByteArray("<return xsi:type=\"xsd:unsignedByte\">") + c.valor + "</return>"));
        try {
            const quint8 valor = cliente->XmlArmazenado(QStringLiteral("g"), QStringLiteral("k"));
            // Also fails when a value that had to be refused is accepted, because a quint8 can
            // never equal -1.
            EXPECT_EQ(static_cast<int>(valor), c.esperado) << c.valor;
        } catch (const rot::Erro& e) {
            // Passes only for the rows marked as refused; an error for 0 or 255 is reported with
            // its message.
            EXPECT_EQ(c.esperado, -1) << c.valor << ": " << e.message().toStdString();
        }
    }
}

TEST_F(ManifestoDestinatario, RespostaRuimNaoMexeNasVariaveisDoChamador)
{
    // `trecho` must appear in the error, so that a case can't pass by failing for some other
    // reason. In the cycle, element 1 refers to 2 and 2 back to 1. The answers carry bait: an
    // ErrorCount of 0 in the first three and an OwnerData in the one without ErrorCount, which
    // would show in the caller's variables if they were written early.
    const struct {
        const char* caso;
        QByteArray resposta;
        const char* trecho;
    } casos[] = {
        {"id inexistente", resposta("AS_ApplyUpdates", "<return href=\"#9\"/><ErrorCount>0</ErrorCount>"), "#9"},
        {"ciclo",
         resposta("AS_ApplyUpdates", "<return href=\"#1\"/><ErrorCount>0</ErrorCount>",
                  "<a id=\"1\" xsi:type=\"SOAP-ENC:Array\"><item href=\"#2\"/></a><b id=\"2\" xsi:type=\"SOAP-ENC:Array\">"
                  "<item href=\"#1\"/></b>"),
         "circular"},
        {"id repetido",
         resposta("AS_ApplyUpdates", "<return href=\"#1\"/><ErrorCount>0</ErrorCount>",
                  "<a id=\"1\" xsi:type=\"xsd:int\">1</a><b id=\"1\" xsi:type=\"xsd:int\">2</b>"),
         "mais de um elemento"},
        // A failed update must never look clean: no ErrorCount is no 0.
        {"sem ErrorCount", resposta("AS_ApplyUpdates", "<return xsi:nil=\"true\"/><OwnerData xsi:type=\"xsd:int\">1</OwnerData>"),
         "ErrorCount"},
        {"falha",
         QByteArray("<SOAP-ENV:Envelope xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"><SOAP-ENV:Body><SOAP-ENV:Fault>"
                    "<faultcode>SOAP-ENV:Server</faultcode><faultstring>Provedor dsp inexistente</faultstring></SOAP-ENV:Fault>"
                    "</SOAP-ENV:Body></SOAP-ENV:Envelope>"),
         "Provedor dsp inexistente"},
    };
    for (const auto& c : casos) {
        // A SOAP 1.1 fault travels with status 500; the other answers look successful and go wrong
        // only when read. The QByteArray makes this a comparison of text, where two char pointers
        // would be compared by address.
        par.responder(c.resposta, QByteArray(c.caso) == "falha" ? 500 : 200);
        // Set again for each case, so that a value written in one does not blur the next.
        dono = AnyType::texto(QStringLiteral("meu"));
        saida = -7;
        try {
            (void)cliente->AS_ApplyUpdates(QStringLiteral("dsp"), AnyType(), 0, dono, saida);
            ADD_FAILURE() << c.caso << ": aceito";
        } catch (const rot::Erro& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.trecho))) << c.caso << ": " << e.message().toStdString();
        }
        // This holds only if the proxy decodes the whole answer before it assigns to the caller's
        // references. Assigning one value at a time would leave `dono` or `saida` changed when a
        // later part is refused.
        EXPECT_EQ(dono, AnyType::texto(QStringLiteral("meu"))) << c.caso;
        EXPECT_EQ(saida, -7) << c.caso;
    }
}

} // namespace
