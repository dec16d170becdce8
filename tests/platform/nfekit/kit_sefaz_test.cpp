// The production NF-e kit against the loopback registry service over TLS:
// what reaches the service, the answer handed back as the service wrote it,
// the file that configures the kit, and the message of every failure.
#include "fakes/sefaz/respostas_cadastro.h"
#include "fakes/sefaz/webservice_cadastro_fake.h"
#include "fakes/tls/certificados_tls.h"
#include "platform/core/errors.h"
#include "platform/http/servidor_local.h"
#include "platform/nfekit/configuracao_kit.h"
#include "platform/nfekit/kit_sefaz.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using nfekit::KitSefaz;

namespace {

const QString kTitular = QStringLiteral("DISTRIBUIDORA ALVORADA LTDA:12345678000195");
// Written with punctuation, while the service is expected to receive the bare digits
// 11222333000181. It also differs from the kit's own CNPJ, 12345678000195, so an assertion tells
// the queried document from the querying company.
const QString kCnpj = QStringLiteral("11.222.333/0001-81");

class KitSefazTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        // The certificates go into a subfolder of the one that holds nfeConfig.ini, which is why
        // the file can name the authority by the relative path certificados/autoridade.pem.
        certificados = fakes::tls::geraCertificados(pasta.filePath(QStringLiteral("certificados")), kTitular);
        // The service has to be up before configura() runs, because its address, port included, is
        // written into the file.
        servico = std::make_unique<fakes::WebserviceCadastroFake>(certificados);
        ASSERT_GT(servico->porta(), 0);
        configura();
    }

    // nfeConfig.ini: the loopback service for MG in production, its authority
    // beside the system's, a short deadline; `extra` replaces or adds lines.
    void configura(const QStringList& extra = {})
    {
        // The lists start afresh on each call, so a call replaces the settings of the one before
        // and does not add to them.
        QStringList kit{QStringLiteral("AutoridadesCertificadoras=certificados/autoridade.pem"),
                        QStringLiteral("PrazoSegundos=5")};
        QStringList producao{QStringLiteral("MG=") + servico->endereco()};
        QStringList homologacao;
        // Lines given before any section header belong to [Kit]. A header in extra moves this
        // pointer, and the lines after it go to that section until the next header.
        QStringList* secao = &kit;
        for (const QString& linha : extra) {
            if (linha == QLatin1String("[Producao]"))
                secao = &producao;
            else if (linha == QLatin1String("[Homologacao]"))
                secao = &homologacao;
            else if (linha == QLatin1String("[Kit]"))
                secao = &kit;
            else {
                // The key is what stands before the first '='. With "PrazoSegundos=2.5" the key is
                // PrazoSegundos, so the default "PrazoSegundos=5" is removed before the new line
                // is appended, and the key never appears twice in its section.
                const QString chave = linha.section(QLatin1Char('='), 0, 0);
                secao->erase(std::remove_if(secao->begin(), secao->end(),
                                            [&](const QString& l) { return l.section(QLatin1Char('='), 0, 0) == chave; }),
                             secao->end());
                // A bare key, such as "PrazoSegundos", stops here: its default line is gone and
                // nothing takes its place, which is how a test leaves a setting out of the file.
                if (linha.contains(QLatin1Char('=')))
                    secao->append(linha);
            }
        }
        QFile f(arquivo());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(("[Kit]\n" + kit.join(QLatin1Char('\n')) + "\n[Producao]\n" + producao.join(QLatin1Char('\n'))
                 + "\n[Homologacao]\n" + homologacao.join(QLatin1Char('\n')) + "\n")
                    .toUtf8());
    }
    QString arquivo() const { return pasta.filePath(QStringLiteral("nfeConfig.ini")); }

    // A kit prepared as the registry lookup prepares it.
    std::unique_ptr<KitSefaz> kit(const QString& certificado = {}, const QString& senha = {}) const
    {
        // Each call gives a new kit that reads nfeConfig.ini as it is at that moment; a kit made
        // earlier is not reused after the file changes.
        auto k = std::make_unique<KitSefaz>();
        k->setModoDiagnostico(false);
        k->setAtualizaArquivoServidores(false);
        k->LoadConfig(arquivo());
        k->setCNPJ(QStringLiteral("12345678000195"));
        k->setUF(QStringLiteral("MG"));
        // Null, the default argument, selects the fixture's own certificate, and likewise the
        // password below. The test is isNull and not isEmpty, so that an empty path or password
        // still reaches the kit and its failure can be checked.
        k->setCaminhoCertificado(certificado.isNull() ? certificados.cliente : certificado);
        k->setSenhaCertificado(senha.isNull() ? certificados.senha : senha);
        return k;
    }

    // Members are destroyed in reverse order: the service goes first, while the certificates it
    // was started with are still on disk, and the folder is removed last. Keep servico declared
    // after pasta.
    QTemporaryDir pasta;
    fakes::tls::CertificadosTls certificados;
    std::unique_ptr<fakes::WebserviceCadastroFake> servico;
};

// Registry entry for the CNPJ in kCnpj, as digits; the cases vary just the state registration, the
// cSit status and the name.
fakes::EntradaCadastro entrada(const char* ie, const char* cSit, const char* nome)
{
    return fakes::entradaCadastro(QStringLiteral("11222333000181"), ie, cSit, nome);
}

TEST_F(KitSefazTest, TheStatesServiceGetsTheQueryWithTheCertificateAndItsAnswerComesBackAsWritten)
{
    const QString naoContribuinte = fakes::respostaNaoContribuinte(QStringLiteral("11222333000181"), QStringLiteral("MG"));
    // The answers cover one entry, several entries and a refusal to recognise the taxpayer. The
    // first name holds '&', '<' and '>', characters that XML has to escape, so an answer that was
    // parsed and written again could come back different.
    const struct {
        const char* nome;
        QString resposta;
    } casos[] = {
        {"one entry, enabled", fakes::respostaUmCadastro(entrada("0620001110011", "1", "MERCADO & CIA <LTDA>"))},
        {"one entry, not enabled", fakes::respostaUmCadastro(entrada("0620001110011", "0", "SUSPENSO"))},
        {"several entries",
         fakes::respostaVariosCadastros(QStringLiteral("11222333000181"),
                                        {entrada("1", "0", "BAIXADA"), entrada("2", "1", "ATIVA")})},
        {"not a taxpayer", naoContribuinte},
    };
    std::size_t consultas = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        // The handler stays in the service after this statement, so it captures its own copy of
        // the answer; the local variable exists because a lambda cannot capture the member
        // c.resposta by name.
        const QString resposta = c.resposta;
        servico->responde = [resposta](const QString&, const QString&) { return resposta; };
        // The UF goes in as " mg" and the document with punctuation. The service must see "MG" and
        // 11222333000181, so the kit has to normalise both before sending, while the answer must
        // come back equal character for character.
        EXPECT_EQ(kit()->ConsultarCadastro(kCnpj, QStringLiteral("CNPJ"), QStringLiteral(" mg")), resposta);
        const auto recebidas = servico->recebidas();
        // The list accumulates over the loop, so its expected size goes 1, 2, 3, 4: one request
        // for each query. It is an ASSERT because back() below needs a non-empty list.
        ASSERT_EQ(recebidas.size(), ++consultas);
        EXPECT_EQ(recebidas.back().uf, QStringLiteral("MG"));
        EXPECT_EQ(recebidas.back().tipoDocumento, QStringLiteral("CNPJ"));
        EXPECT_EQ(recebidas.back().documento, QStringLiteral("11222333000181"));
        // The service reports the holder it saw for the client certificate, which shows that the
        // certificate was presented on the connection and not just loaded by the kit.
        EXPECT_EQ(recebidas.back().titular, kTitular);
    }
    EXPECT_TRUE(servico->problemas().isEmpty()) << servico->problemas().join(QLatin1Char('\n')).toStdString();
}

TEST_F(KitSefazTest, TheEnvironmentChoosesTheEndpoints)
{
    // Nothing is expected to listen on this port. Giving it to one environment and the real
    // service to the other makes the outcome show which section was used.
    const QString fechado = QStringLiteral("MG=https://127.0.0.1:%1/ws").arg(portaFechada());
    // Ambiente comes before any header and so lands in [Kit]; the two MG lines go to their own
    // sections, the production one replacing the default.
    configura({QStringLiteral("Ambiente=homologacao"), QStringLiteral("[Producao]"), fechado,
               QStringLiteral("[Homologacao]"), QStringLiteral("MG=") + servico->endereco()});
    EXPECT_TRUE(kit()->ConsultarCadastro(kCnpj, QStringLiteral("CNPJ"), QStringLiteral("MG")).contains(QStringLiteral("<cStat>111</cStat>")));
    EXPECT_EQ(servico->recebidas().size(), 1u);

    // Both endpoints stay as they were and only Ambiente changes, so the refused connection can
    // come from nothing but the choice of environment. The value is in capitals here, which the
    // kit has to accept.
    configura({QStringLiteral("Ambiente=PRODUCAO"), QStringLiteral("[Producao]"), fechado, QStringLiteral("[Homologacao]"),
               QStringLiteral("MG=") + servico->endereco()});
    try {
        kit()->ConsultarCadastro(kCnpj, QStringLiteral("CNPJ"), QStringLiteral("MG"));
        ADD_FAILURE() << "production went to the homologation endpoint";
    } catch (const rot::Erro& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("Conexão recusada"))) << e.message().toStdString();
    }
    // Still the one request from the homologation query: the failed production query did not fall
    // back to the other endpoint.
    EXPECT_EQ(servico->recebidas().size(), 1u);
}

TEST_F(KitSefazTest, TheConfigurationFileGivesTheEnvironmentTheDeadlineAndTheAuthorities)
{
    // In the first case the bare keys remove both default lines, so the reader's own defaults
    // apply: 12 seconds, or 12000 ms, and no extra authority. In the second, " Homologacao " must
    // be recognised despite its spaces and capital, 2.5 seconds become 2500 ms, and
    // autoridade.pem, kept from configura(), counts as one certificate.
    const struct {
        const char* nome;
        QStringList linhas;
        nfekit::ConfiguracaoKit::Ambiente ambiente;
        int prazoMs;
        int autoridades;
    } casos[] = {
        {"defaults: production, the lookup's 12 seconds, the system's authorities only",
         {QStringLiteral("PrazoSegundos"), QStringLiteral("AutoridadesCertificadoras")},
         nfekit::ConfiguracaoKit::Ambiente::Producao, 12000, 0},
        {"homologation, a decimal deadline, the bundle",
         {QStringLiteral("Ambiente= Homologacao "), QStringLiteral("PrazoSegundos=2.5")},
         nfekit::ConfiguracaoKit::Ambiente::Homologacao, 2500, 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        configura(c.linhas);
        // The reader is called directly, so these values are checked without a kit or a
        // connection.
        const nfekit::ConfiguracaoKit k = nfekit::leConfiguracaoKit(arquivo());
        EXPECT_EQ(k.ambiente, c.ambiente);
        EXPECT_EQ(k.prazoMs, c.prazoMs);
        EXPECT_EQ(k.autoridades.size(), c.autoridades);
    }
}

// Runs the kit's preparation and its query; the message of the failure, or
// empty when the query answered.
QString falhaDe(const std::function<QString()>& consulta)
{
    // Only rot::Erro is turned into a message. An exception of another type passes through and
    // fails the test, so a failure that escapes the kit untranslated is noticed.
    try {
        consulta();
    } catch (const rot::Erro& e) {
        return e.message();
    }
    // The expected fragments are all non-empty, so this empty result contains none of them and a
    // query that answered by mistake fails its case.
    return {};
}

TEST_F(KitSefazTest, EachFailureSaysWhatWentWrongAndNeverThePassword)
{
    const QString senha = certificados.senha;
    // The message gives the expiry as a date in local time, so the UTC instant is converted first;
    // near midnight the two days can differ.
    const QString vencimento = certificados.vencimento.toLocalTime().toString(QStringLiteral("dd/MM/yyyy"));
    const QString legado = QStringLiteral(ROT_FIXTURES_DIR "/cifra-antiga.pfx");
    const QString ausente = pasta.filePath(QStringLiteral("nada.pfx"));
    struct Caso {
        const char* nome;
        // Deferred, not run while the table is built: the loop restores the file and the service
        // first, and then calls it.
        std::function<QString()> consulta;
        QString mensagem; // what the failure says (a part of it)
        // How many times the query reached the service: 0, 1, or, where
        // whether it got there before the deadline depends on the machine,
        // at most once.
        enum Chegada { Nao, Sim, NoMaximoUmaVez } chegou;
    };
    // Returns a query ready to run, without running it. The kit is built inside the inner lambda
    // and therefore reads the file as it stands when the case runs.
    auto consulta = [this](const QString& certificado = {}, const QString& s = {},
                           const QString& documento = kCnpj, const QString& uf = QStringLiteral("MG")) {
        // The parameters are references, often to temporaries that die once the table entry is
        // built. Capturing with '=' copies the strings themselves; capturing by reference would
        // leave them dangling.
        return [=, this] { return kit(certificado, s)->ConsultarCadastro(documento, QStringLiteral("CNPJ"), uf); };
    };
    auto comConfiguracao = [this, consulta](const QStringList& linhas) {
        // configura() has to run inside this closure. Called while the table is being built, its
        // file would be overwritten by the loop's own configura() before the case started. In
        // consulta()(), the first call makes the query with the default arguments and the second
        // runs it.
        return [=, this] {
            configura(linhas);
            return consulta()();
        };
    };
    // Most cases must fail before a request arrives, hence Caso::Nao, even those where a
    // connection is tried: a refused client certificate, an untrusted server or a closed port ends
    // it before the query is delivered. The expected text for a missing ca.pem has the folder of
    // nfeConfig.ini in front, since relative paths are resolved from there.
    const Caso casos[] = {
        {"kit not configured",
         [] {
             // LoadConfig is not called, so the query itself has to report the missing
             // configuration.
             KitSefaz k;
             return k.ConsultarCadastro(kCnpj, QStringLiteral("CNPJ"), QStringLiteral("MG"));
         },
         QStringLiteral("O kit NF-e não está configurado: o arquivo \"nfeConfig.ini\" não foi encontrado"), Caso::Nao},
        {"configuration file missing",
         [this] {
             // Here the failure comes from LoadConfig, before any query; the empty return is
             // reached only if loading did not throw.
             KitSefaz k;
             k.LoadConfig(pasta.filePath(QStringLiteral("outro/nfeConfig.ini")));
             return QString();
         },
         QStringLiteral("O arquivo de configuração do kit NF-e não foi encontrado: ") + pasta.filePath(QStringLiteral("outro/nfeConfig.ini")),
         Caso::Nao},
        {"no endpoint for the state", consulta({}, {}, kCnpj, QStringLiteral("SP")),
         QStringLiteral("não tem o endereço do webservice de consulta de cadastro da UF \"SP\" em produção"), Caso::Nao},
        {"no endpoint in homologation", comConfiguracao({QStringLiteral("Ambiente=homologacao")}),
         QStringLiteral("da UF \"MG\" em homologação"), Caso::Nao},
        {"endpoint without TLS",
         comConfiguracao({QStringLiteral("[Producao]"), QStringLiteral("MG=http://127.0.0.1:%1/ws").arg(servico->porta())}),
         QStringLiteral("não é um endereço https válido: http://127.0.0.1"), Caso::Nao},
        {"unknown environment", comConfiguracao({QStringLiteral("Ambiente=teste")}),
         QStringLiteral("Ambiente \"teste\" inválido no nfeConfig.ini"), Caso::Nao},
        {"deadline not a number", comConfiguracao({QStringLiteral("PrazoSegundos=doze")}),
         QStringLiteral("PrazoSegundos \"doze\" inválido"), Caso::Nao},
        {"authorities' file missing", comConfiguracao({QStringLiteral("AutoridadesCertificadoras=ca.pem")}),
         QStringLiteral("autoridades certificadoras do nfeConfig.ini não foi encontrado: ") + pasta.filePath(QStringLiteral("ca.pem")),
         Caso::Nao},
        {"authorities' file without a certificate", comConfiguracao({QStringLiteral("AutoridadesCertificadoras=nfeConfig.ini")}),
         QStringLiteral("não traz nenhum certificado PEM"), Caso::Nao},
        {"no certificate given", consulta(QStringLiteral(""), senha),
         QStringLiteral("O certificado digital da empresa não foi informado nos parâmetros NF-e (CAMINHO_CERTIFICADO)."), Caso::Nao},
        {"certificate not found", consulta(ausente, senha),
         QStringLiteral("O certificado digital da empresa não foi encontrado: ") + ausente, Caso::Nao},
        {"not a PKCS#12 file", consulta(certificados.autoridade, senha),
         QStringLiteral("O arquivo %1 não é um certificado digital PKCS#12 (.pfx).").arg(certificados.autoridade), Caso::Nao},
        {"wrong password", consulta(certificados.cliente, QStringLiteral("outra-senha")),
         QStringLiteral("A senha do certificado digital %1 está incorreta (SENHA_CERTIFICADO).").arg(certificados.cliente),
         Caso::Nao},
        {"empty password", consulta(certificados.cliente, QStringLiteral("")), QStringLiteral("está incorreta"), Caso::Nao},
        {"cipher this OpenSSL keeps as legacy", consulta(legado, QStringLiteral("legado")),
         QStringLiteral("O certificado digital %1 usa uma cifra antiga").arg(legado), Caso::Nao},
        {"legacy cipher, wrong password", consulta(legado, senha), QStringLiteral("está incorreta"), Caso::Nao},
        {"expired certificate", consulta(certificados.vencido, senha),
         QStringLiteral("O certificado digital %1 venceu em %2.").arg(certificados.vencido, vencimento), Caso::Nao},
        {"certificate the service refuses", consulta(certificados.estranho, senha),
         QStringLiteral("A consulta de cadastro na UF MG falhou: https://127.0.0.1:%1 recusou a conexão TLS: não aceitou o "
                        "certificado digital apresentado.")
             .arg(servico->porta()),
         Caso::Nao},
        {"service's certificate not trusted", comConfiguracao({QStringLiteral("AutoridadesCertificadoras")}),
         QStringLiteral("A consulta de cadastro na UF MG falhou: O certificado TLS de https://127.0.0.1:%1 não é de uma "
                        "autoridade certificadora confiável; nada foi enviado.")
             .arg(servico->porta()),
         Caso::Nao},
        {"document of the wrong length", consulta({}, {}, QStringLiteral("11.222.333/0001")),
         QStringLiteral("O CNPJ \"11.222.333/0001\" não tem o número de dígitos"), Caso::Nao},
        {"service unreachable",
         comConfiguracao({QStringLiteral("[Producao]"), QStringLiteral("MG=https://127.0.0.1:%1/ws").arg(portaFechada())}),
         QStringLiteral("A consulta de cadastro na UF MG falhou: Conexão recusada por https://127.0.0.1:"), Caso::Nao},
        {"SOAP fault",
         [this, consulta] {
             // Set when the case runs and cleared by the loop before the next one, so the order of
             // the cases does not matter.
             servico->falha = QStringLiteral("Serviço paralisado momentaneamente");
             return consulta()();
         },
         QStringLiteral("O webservice de consulta de cadastro da UF MG respondeu com uma falha SOAP: Serviço paralisado "
                        "momentaneamente"),
         Caso::Sim},
        {"error page with an error status",
         [this, consulta] {
             servico->respostaBruta = "<html><body>Service Unavailable</body></html>";
             // With 503 the message must name the HTTP status, not the unreadable body. The next
             // case sends a page too but keeps status 200, so there the failure comes from reading
             // the body.
             servico->statusBruto = 503;
             return consulta()();
         },
         QStringLiteral("O webservice de consulta de cadastro da UF MG respondeu com o status HTTP 503."), Caso::Sim},
        {"page that is no SOAP envelope",
         [this, consulta] {
             servico->respostaBruta = "<html><body>Bem-vindo</body></html>";
             return consulta()();
         },
         QStringLiteral("O webservice de consulta de cadastro da UF MG deu uma resposta que não pôde ser lida: A resposta não "
                        "é um envelope SOAP."),
         Caso::Sim},
        {"deadline",
         [this, consulta] {
             // The service holds its answer; on a loaded machine the
             // handshake itself may outlast the deadline.
             configura({QStringLiteral("PrazoSegundos=2")});
             // Holds the answer back so that the 2-second deadline, shown as 2000 ms in the
             // message, is what ends the query. The loop calls solta() afterwards.
             servico->segura();
             return consulta()();
         },
         QStringLiteral("A consulta de cadastro na UF MG falhou: Tempo limite esgotado aguardando https://127.0.0.1:%1 "
                        "(2000 ms).")
             .arg(servico->porta()),
         Caso::NoMaximoUmaVez},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Puts file and service back to their defaults before each case, because the closures
        // change them and the same service object serves the whole table.
        configura();
        servico->falha.clear();
        servico->respostaBruta.clear();
        servico->statusBruto = 200;
        // The request list is never emptied here, so arrivals are counted as the difference from
        // this size.
        const std::size_t antes = servico->recebidas().size();
        const QString mensagem = falhaDe(c.consulta);
        // Called after each case, held or not, so that a held answer does not carry over into the
        // next case.
        servico->solta();
        EXPECT_TRUE(mensagem.contains(c.mensagem)) << mensagem.toStdString();
        EXPECT_FALSE(mensagem.contains(senha));
        // OpenSSL's own texts ("error:0A000418:SSL routines::...") are for the debug log.
        EXPECT_FALSE(mensagem.contains(QStringLiteral("error:"))) << mensagem.toStdString();
        const std::size_t chegadas = servico->recebidas().size() - antes;
        // At the deadline the request may or may not have arrived, so 0 and 1 both pass, but 2
        // does not: the kit must not send the query again after a timeout.
        if (c.chegou == Caso::NoMaximoUmaVez)
            EXPECT_LE(chegadas, 1u);
        else
            EXPECT_EQ(chegadas, c.chegou == Caso::Sim ? 1u : 0u);
    }
    // Checked once after the whole table: refused handshakes and the abandoned query must not
    // register as problems in the service either.
    EXPECT_TRUE(servico->problemas().isEmpty()) << servico->problemas().join(QLatin1Char('\n')).toStdString();
}

} // namespace
