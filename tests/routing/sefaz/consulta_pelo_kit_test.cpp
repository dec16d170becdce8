// The registry check of a company whose lookups go through the NF-e kit
// ("N"), against the loopback registry service over TLS: every registry
// answer leaves the results and rows the NF-e manager's path leaves, and
// every failure of the kit lists the order "NAO CONSULTADO" with its reason
// in the occurrence, never the certificate's password.
#include "fakes/sefaz/respostas_cadastro.h"
#include "fakes/sefaz/webservice_cadastro_fake.h"
#include "fakes/tls/certificados_tls.h"
#include "routing/sefaz/apoio_sefaz.h"
#include "routing/sefaz/consulta_cadastro.h"
#include "routing/sefaz/tf_consulta_cliente_sefaz_multi_selecao.h"
#include "routing/sefaz/tf_sefaz.h"
#include "routing/window/pedidos_fixture.h"
#include "support/utf8.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

using namespace rot;
using rot::test::NovoPedido;

namespace {

// Holder name, a colon and fourteen digits, the form geraCertificados receives in SetUp. The first
// test compares it with the holder the service saw, which shows that the configured certificate
// was the one presented.
const QString kTitular = QStringLiteral("DISTRIBUIDORA ALVORADA LTDA:12345678000195");

// What one check of one order left.
struct Resultado {
    // Joined with '|', as in "HABILITADO|Green|NÃO". It stays empty when the check window never
    // ran, and with several rows only the last one is kept.
    QString linha;      // the check's result row: situation, colour, blocked
    QString pedido;     // SITUACAO_SINTEGRA and the tick of the order
    // Fields are joined with '|' and rows with '#', and a NULL attachment reads "<null>". A
    // second, unexpected occurrence therefore makes the comparison fail.
    QString ocorrencia; // customer, kind, history, attached answer and its name
    int bloqueios = 0;
    QString motivo;     // MotivoRetorno of the lookup
    QString progresso;  // the lookup's last label
};

// Runs one order at a time through the real check and collects what it left. SetUp starts the
// service and installs the dialog hook, configura and modoKit choose how the lookup is made, and
// confere clears the tables, runs the check and returns a Resultado. The hook fills the fields
// read from the windows, confere those read from the database, so both write to the shared
// `resultado`.
class ConsultaPeloKit : public rot::test::SefazTest {
protected:
    void SetUp() override
    {
        SefazTest::SetUp();
        ASSERT_TRUE(pasta.isValid());
        certificados = fakes::tls::geraCertificados(pasta.filePath(QStringLiteral("certificados")), kTitular);
        // Built here and not as a plain member because it needs the certificates generated on the
        // line before.
        servico = std::make_unique<fakes::WebserviceCadastroFake>(certificados);
        ASSERT_GT(servico->porta(), 0);
        setPastaConfiguracaoNFe(pasta.path());
        inserePedido(*host, NovoPedido(10));
        // configura names an endpoint for MG only, so this order is the one that reaches the
        // missing endpoint case.
        inserePedido(*host, NovoPedido(11, {{QStringLiteral("CODIGO_CLIENTE"), 2}})); // a customer in SP
        // The windows are read inside the hook, while the check is still running; confere gets
        // control back only after consultaClientesSefaz returns. The lookup must have finished by
        // the time show() returns, or the row would be read too early.
        ui->aoExecutar = [this](QDialog* d) {
            if (auto* c = qobject_cast<TF_ConsultaClienteSefazMultiSelecao*>(d)) {
                d->show();
                for (int r = 0; r < c->memPedidos.rowCount(); ++r)
                    resultado.linha = c->memPedidos.value(r, QStringLiteral("SITUACAO")).toString() + QLatin1Char('|')
                                      + c->memPedidos.value(r, QStringLiteral("COR")).toString() + QLatin1Char('|')
                                      + c->memPedidos.value(r, QStringLiteral("BLOQUEADO")).toString();
                resultado.motivo = F_SEFAZ->XMLCadastro.MotivoRetorno;
                resultado.progresso = F_SEFAZ->LProgresso->text();
                d->hide();
            }
            return int(QDialog::Rejected);
        };
    }

    // nfeConfig.ini beside the host program: the loopback service for MG,
    // its authority, a deadline; `extra` lines go at the end of [Kit].
    void configura(const QString& extra = {})
    {
        // Truncate makes every call replace the whole file, so nothing from an earlier call's
        // `extra` survives.
        QFile f(QDir(pasta.path()).filePath(QStringLiteral("nfeConfig.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // `extra` lands after PrazoSegundos=5, so a second PrazoSegundos given there comes later
        // in the section; the deadline case relies on that later value being used. The authority's
        // path is relative to this folder, where SetUp had the certificates written.
        f.write(QStringLiteral("[Kit]\nAmbiente=producao\nAutoridadesCertificadoras=certificados/autoridade.pem\n"
                               "PrazoSegundos=5\n%1\n[Producao]\nMG=%2\n")
                    .arg(extra, servico->endereco())
                    .toUtf8());
    }
    // Company 1 asks the registry through the kit with this certificate.
    void modoKit(const QString& certificado, const QString& senha)
    {
        // The UPDATE below has no WHERE and changes nothing in an empty table, so the parameters
        // row must be in place before it runs.
        parametrosNFe(QStringLiteral("N"));
        host->exec(QStringLiteral("UPDATE VORKA_NFE.PARAMETROS SET CAMINHO_CERTIFICADO = ?1, SENHA_CERTIFICADO = ?2"),
                   {certificado, senha});
    }
    void modoKit() { modoKit(certificados.cliente, certificados.senha); }

    // "Gerar"'s check of one ticked order, from a clean slate.
    Resultado confere(int pedido = 10)
    {
        // The cache has to go too: both paths look up the same customer, and a stored answer from
        // one run could stand in for the request the next run is meant to make.
        host->exec(QStringLiteral("UPDATE VORKA_VEN.PEDIDO SET SITUACAO_SINTEGRA = NULL; DELETE FROM VORKA.CACHE_CADASTRO;"
                                  "DELETE FROM VORKA_FIN.OCORRENCIA_CLIENTE; DELETE FROM VORKA_FIN.HISTORICO_BLOQUEIO_CLIENTE;"));
        // Without this reset, a run whose window never opened would return the row and reason of
        // the run before.
        resultado = Resultado{};
        abreJanela();
        marca(pedido);
        consultaClientesSefaz(*janela);
        // The deadline case leaves the service holding its answer. Releasing it here, after the
        // check has returned, lets the next case be answered again.
        servico->solta();
        gerenciador.solta();
        resultado.pedido = host->valor(QStringLiteral("SELECT SITUACAO_SINTEGRA FROM VORKA_VEN.PEDIDO "
                                                      "WHERE SEQUENCIAL_PEDIDO = ?1"),
                                       {pedido})
                               .toString()
                           + QLatin1Char('|') + QString::number(marcado(pedido));
        resultado.ocorrencia = host->valor(QStringLiteral("SELECT GROUP_CONCAT(CODIGO_CLIENTE || '|' || TIPO_CONSULTA || '|' "
                                                          "|| HISTORICO || '|' || COALESCE(ARQUIVO, '<null>') || '|' "
                                                          "|| COALESCE(NOME_ARQUIVO, '<null>'), '#') "
                                                          "FROM VORKA_FIN.OCORRENCIA_CLIENTE"))
                                   .toString();
        resultado.bloqueios =
            host->valor(QStringLiteral("SELECT COUNT(*) FROM VORKA_FIN.HISTORICO_BLOQUEIO_CLIENTE")).toInt();
        return resultado;
    }

    QTemporaryDir pasta;
    fakes::tls::CertificadosTls certificados;
    std::unique_ptr<fakes::WebserviceCadastroFake> servico;
    Resultado resultado;
};

fakes::EntradaCadastro entrada(const char* ie, const char* cSit, const char* nome)
{
    return fakes::entradaCadastro(QStringLiteral("11222333000181"), ie, cSit, nome);
}

// Each answer is given first by the manager ("M") and then by the kit ("N"). The kit's result must
// match both the literal expectation and the manager's result, so a change that breaks both paths
// in the same way still fails.
TEST_F(ConsultaPeloKit, EachRegistryAnswerLeavesWhatTheManagersPathLeaves)
{
    configura();
    // This registration picks the entry in the "several entries" case: the first entry there has
    // another number and is not enabled, the second has this one and is enabled, so the order must
    // end as "H|1".
    host->exec(QStringLiteral("UPDATE VORKA_FIN.CLIENTE SET INSCRICAO_ESTADUAL = '0620002220099' WHERE CODIGO_CLIENTE = 1"));
    const char* consultada = "Consulta Automática Sefaz";
    // `pedido` pairs the stored situation with the tick: "B|0" is a blocked order that lost its
    // tick, and it goes with exactly one row in the blocking history.
    const struct {
        const char* nome;
        QString resposta;
        const char* linha;
        const char* pedido;
        int bloqueios;
    } casos[] = {
        {"one entry, enabled", fakes::respostaUmCadastro(entrada("0620002220099", "1", "MERCADO UM & CIA")),
         "HABILITADO|Green|NÃO", "H|1", 0},
        {"one entry, not enabled", fakes::respostaUmCadastro(entrada("0620002220099", "0", "MERCADO UM")),
         "BLOQUEADO|Red|SIM", "B|0", 1},
        {"several entries, the customer's enabled",
         fakes::respostaVariosCadastros(QStringLiteral("11222333000181"),
                                        {entrada("0620009990011", "0", "BAIXADA"), entrada("0620002220099", "1", "ATIVA")}),
         "HABILITADO|Green|NÃO", "H|1", 0},
        {"not a taxpayer", fakes::respostaNaoContribuinte(QStringLiteral("11222333000181"), QStringLiteral("MG")),
         "ISENTO|Green|NÃO", "H|1", 0},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        const QString resposta = c.resposta;
        gerenciador.responde = [resposta](const fakes::RequisicaoGerenciador&) { return resposta; };
        parametrosNFe(QStringLiteral("M"));
        const Resultado peloGerenciador = confere();

        servico->responde = [resposta](const QString&, const QString&) { return resposta; };
        modoKit();
        const Resultado peloKit = confere();

        EXPECT_EQ(peloKit.linha, s(c.linha));
        EXPECT_EQ(peloKit.pedido, s(c.pedido));
        EXPECT_EQ(peloKit.bloqueios, c.bloqueios);
        // The answer must be attached unchanged, under the formatted CNPJ followed directly by the
        // day, month and year and ".xml".
        EXPECT_EQ(peloKit.ocorrencia, QStringLiteral("1|Z|") + s(consultada) + QLatin1Char('|') + resposta
                                          + QStringLiteral("|11.222.333/0001-81")
                                          + QDate::currentDate().toString(QStringLiteral("ddMMyyyy"))
                                          + QStringLiteral(".xml"));
        EXPECT_EQ(peloKit.linha, peloGerenciador.linha);
        EXPECT_EQ(peloKit.pedido, peloGerenciador.pedido);
        EXPECT_EQ(peloKit.ocorrencia, peloGerenciador.ocorrencia);
        EXPECT_EQ(peloKit.bloqueios, peloGerenciador.bloqueios);
        // The reason has no literal expectation in the table; it only has to be the same on both
        // paths.
        EXPECT_EQ(peloKit.motivo, peloGerenciador.motivo);

        // An ASSERT, because back() on an empty list is undefined.
        ASSERT_FALSE(servico->recebidas().empty());
        const fakes::ConsultaRecebida r = servico->recebidas().back();
        EXPECT_EQ(r.documento, QStringLiteral("11222333000181"));
        EXPECT_EQ(r.uf, QStringLiteral("MG"));
        EXPECT_EQ(r.titular, kTitular);
    }
    // One request per case: the manager's runs never reached this service, and no kit run was
    // answered without asking it.
    EXPECT_EQ(servico->recebidas().size(), std::size(casos));
    EXPECT_TRUE(servico->problemas().isEmpty()) << servico->problemas().join(QLatin1Char('\n')).toStdString();
}

// Each case starts from a working setup and breaks one thing. Whatever the failure, the order must
// be listed as not checked, keep its tick and cause no block, with the reason repeated in the
// occurrence and in the progress label.
TEST_F(ConsultaPeloKit, EveryFailureListsTheOrderNotCheckedWithItsReasonAndNoPassword)
{
    const QString semConexao =
        s("Não foi possível efetuar a consulta na Sefaz no momento da Expedição por problemas com conexão na Internet.");
    const QString ausente = pasta.filePath(QStringLiteral("certificados/outra.pfx"));
    struct Caso {
        const char* nome;
        std::function<void()> prepara;
        // Compared with startsWith, so a case can leave out the tail of a message, such as the TLS
        // detail after "recusou a conexão TLS".
        QString motivo; // the start of the lookup's reason
        int pedido;
    };
    const Caso casos[] = {
        {"no nfeConfig.ini", [this] { QFile::remove(QDir(pasta.path()).filePath(QStringLiteral("nfeConfig.ini"))); },
         s("O kit NF-e não está configurado: o arquivo \"nfeConfig.ini\" não foi encontrado"), 10},
        {"no endpoint for the customer's state", [] {},
         s("O nfeConfig.ini não tem o endereço do webservice de consulta de cadastro da UF \"SP\" em produção."), 11},
        {"certificate not found", [this, ausente] { modoKit(ausente, certificados.senha); },
         s("O certificado digital da empresa não foi encontrado: ") + ausente, 10},
        {"wrong password", [this] { modoKit(certificados.cliente, certificados.senha + QLatin1Char('x')); },
         s("A senha do certificado digital %1 está incorreta").arg(certificados.cliente), 10},
        {"expired certificate", [this] { modoKit(certificados.vencido, certificados.senha); },
         s("O certificado digital %1 venceu em %2.")
             .arg(certificados.vencido, certificados.vencimento.toLocalTime().toString(QStringLiteral("dd/MM/yyyy"))),
         10},
        {"certificate the service refuses", [this] { modoKit(certificados.estranho, certificados.senha); },
         s("A consulta de cadastro na UF MG falhou: https://127.0.0.1:%1 recusou a conexão TLS").arg(servico->porta()), 10},
        {"SOAP fault", [this] { servico->falha = s("Rejeição: Serviço paralisado sem previsão"); },
         s("O webservice de consulta de cadastro da UF MG respondeu com uma falha SOAP: Rejeição: Serviço paralisado sem "
           "previsão"),
         10},
        {"silence past the deadline",
         [this] {
             // Rewrites the file with 0.3 after the usual 5; the expected message then speaks of
             // 300 ms. segura() keeps the service silent, and confere releases it after the check.
             configura(QStringLiteral("PrazoSegundos=0.3"));
             servico->segura();
         },
         s("A consulta de cadastro na UF MG falhou: Tempo limite esgotado aguardando https://127.0.0.1:%1 (300 ms).")
             .arg(servico->porta()),
         10},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Restores what an earlier case may have changed: the deleted or altered file, the
        // certificate and password, and the SOAP fault. It must come before prepara, which would
        // otherwise be undone.
        configura();
        modoKit();
        servico->falha.clear();
        c.prepara();
        const Resultado r = confere(c.pedido);

        EXPECT_EQ(r.linha, s("NAO CONSULTADO|clBlack|NÃO"));
        // "N" with the tick still set: a failed lookup does not take the order out of the
        // selection.
        EXPECT_EQ(r.pedido, QStringLiteral("N|1"));
        EXPECT_EQ(r.bloqueios, 0);
        EXPECT_TRUE(r.motivo.startsWith(c.motivo)) << r.motivo.toStdString();
        const QString cliente = c.pedido == 10 ? QStringLiteral("1") : QStringLiteral("2");
        EXPECT_EQ(r.ocorrencia, cliente + QStringLiteral("|Z|") + semConexao + QStringLiteral(" Motivo: ") + r.motivo
                                    + QStringLiteral("|<null>|<null>"));
        EXPECT_TRUE(r.progresso.endsWith(r.motivo)) << r.progresso.toStdString();
        // Gathers the text these runs could have stored: history, attachment and cached answers.
        // NULL attachments become empty text, since NULL joined to the history would drop the
        // whole row from the result.
        const QString linhas = host->valor(QStringLiteral("SELECT GROUP_CONCAT(X, '#') FROM ("
                                                          "SELECT HISTORICO || COALESCE(ARQUIVO, '') AS X "
                                                          "FROM VORKA_FIN.OCORRENCIA_CLIENTE UNION ALL "
                                                          "SELECT XML FROM VORKA.CACHE_CADASTRO)"))
                                   .toString();
        // The wrong password case uses the real password plus an "x", so a message quoting the
        // mistyped one would contain the real one and be caught here as well.
        for (const QString& texto : {r.motivo, r.progresso, linhas})
            EXPECT_FALSE(texto.contains(certificados.senha));
    }
    EXPECT_TRUE(servico->problemas().isEmpty()) << servico->problemas().join(QLatin1Char('\n')).toStdString();
}

} // namespace
