// The production NF-e kit's registry lookup against the loopback registry
// service over TLS (the test build's peer: a client certificate demanded, the
// service's certificate issued by an authority the system does not know and
// that nfeConfig.ini names):
//
// - Consulta: one lookup as the hand-over runs it for each customer (a kit
//   made, its configuration and certificate loaded, the query sent, the
//   answer read), paired with curl doing the same exchange: the same
//   envelope and content type, the same client certificate (PKCS#12) and the
//   same authority. "razao" is the median of kit time / curl time; the
//   target is within 3x. curl is a program of its own, so its side counts its
//   start as well: that is what the figure is compared with.
// - PrazoNoHandshake: how far past a deadline of 100 ms a lookup ends when the
//   service takes the connection and never answers the handshake. The
//   target: within 100 ms of it.
#include "pareado.h"

#include "fakes/sefaz/webservice_cadastro_fake.h"
#include "fakes/tls/certificados_tls.h"
#include "platform/core/errors.h"
#include "platform/nfekit/kit_sefaz.h"
#include "platform/nfekit/mensagem_cadastro.h"
#include "tests/platform/http/servidor_local.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

const QString kTitular = QStringLiteral("DISTRIBUIDORA ALVORADA LTDA:12345678000195");
const QString kCnpj = QStringLiteral("11.222.333/0001-81");

// The certificates, the service and the kit's file, made once per benchmark.
class Cenario {
public:
    explicit Cenario(double prazoSegundos, const QString& endereco = {})
    {
        certificados = fakes::tls::geraCertificados(pasta.filePath(QStringLiteral("certificados")), kTitular);
        if (endereco.isEmpty())
            servico = std::make_unique<fakes::WebserviceCadastroFake>(certificados);
        QFile f(arquivo());
        if (f.open(QIODevice::WriteOnly))
            f.write(QStringLiteral("[Kit]\nAutoridadesCertificadoras=certificados/autoridade.pem\nPrazoSegundos=%1\n"
                                   "[Producao]\nMG=%2\n")
                        .arg(prazoSegundos)
                        .arg(endereco.isEmpty() ? servico->endereco() : endereco)
                        .toUtf8());
    }

    QString arquivo() const { return pasta.filePath(QStringLiteral("nfeConfig.ini")); }

    // One lookup as the registry check makes it.
    QString consulta() const
    {
        nfekit::KitSefaz kit;
        kit.setModoDiagnostico(false);
        kit.setAtualizaArquivoServidores(false);
        kit.LoadConfig(arquivo());
        kit.setCNPJ(QStringLiteral("12345678000195"));
        kit.setUF(QStringLiteral("MG"));
        kit.setCaminhoCertificado(certificados.cliente);
        kit.setSenhaCertificado(certificados.senha);
        return kit.ConsultarCadastro(kCnpj, QStringLiteral("CNPJ"), QStringLiteral("MG"));
    }

    QTemporaryDir pasta;
    fakes::tls::CertificadosTls certificados;
    std::unique_ptr<fakes::WebserviceCadastroFake> servico;
};

void Consulta(benchmark::State& estado)
{
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    if (curl.isEmpty()) {
        estado.SkipWithError("curl não está instalado");
        return;
    }
    Cenario cenario(12);
    const QString envelope = cenario.pasta.filePath(QStringLiteral("envelope.xml"));
    {
        QFile f(envelope);
        if (!f.open(QIODevice::WriteOnly)) {
            estado.SkipWithError("o envelope não pôde ser escrito");
            return;
        }
        f.write(nfekit::envelopeConsultaCadastro(QStringLiteral("CNPJ"), QStringLiteral("11222333000181"),
                                                 QStringLiteral("MG")));
    }
    const QStringList argumentos{QStringLiteral("--silent"),
                                 QStringLiteral("--show-error"),
                                 QStringLiteral("--fail"),
                                 QStringLiteral("--output"),
                                 QStringLiteral("/dev/null"),
                                 QStringLiteral("--cacert"),
                                 cenario.certificados.autoridade,
                                 QStringLiteral("--cert-type"),
                                 QStringLiteral("P12"),
                                 QStringLiteral("--cert"),
                                 cenario.certificados.cliente + QLatin1Char(':') + cenario.certificados.senha,
                                 QStringLiteral("--header"),
                                 QStringLiteral("Content-Type: ") + QString::fromLatin1(nfekit::tipoConteudoConsultaCadastro()),
                                 QStringLiteral("--data-binary"),
                                 QLatin1Char('@') + envelope,
                                 cenario.servico->endereco()};
    const auto lado = [&](bool kit) {
        const auto inicio = std::chrono::steady_clock::now();
        if (kit) {
            if (!cenario.consulta().contains(QStringLiteral("<retConsCad")))
                throw rot::Erro(QStringLiteral("o kit não trouxe o retConsCad"));
        } else {
            QProcess p;
            p.start(curl, argumentos);
            if (!p.waitForFinished(30000) || p.exitCode() != 0)
                throw rot::Erro(QStringLiteral("curl falhou: ") + QString::fromUtf8(p.readAllStandardError()));
        }
        return bench::segundosDesde(inicio);
    };

    bench::Razoes razoes;
    try {
        lado(true); // the first lookup of the process, left out of the figure
        for (auto _ : estado) {
            const bool kitPrimeiro = razoes.projetoPrimeiro();
            const double primeiro = lado(kitPrimeiro);
            const double segundo = lado(!kitPrimeiro);
            const double tKit = kitPrimeiro ? primeiro : segundo;
            const double tCurl = kitPrimeiro ? segundo : primeiro;
            estado.SetIterationTime(tKit);
            razoes.acrescenta(tKit, tCurl);
        }
    } catch (const rot::Erro& e) {
        estado.SkipWithError(e.message().toStdString().c_str());
        return;
    }
    razoes.registra(estado, "curl_ms");
    if (!cenario.servico->problemas().isEmpty())
        estado.SkipWithError(cenario.servico->problemas().join(QLatin1Char('\n')).toStdString().c_str());
}

void PrazoNoHandshake(benchmark::State& estado)
{
    // A listening socket that never accepts: the kernel takes the
    // connection, the ClientHello waits for ever.
    int porta = 0;
    const int mudo = escutaLocal(porta);
    Cenario cenario(0.1, QStringLiteral("https://127.0.0.1:%1/ws").arg(porta));
    double pior = 0;
    double soma = 0;
    for (auto _ : estado) {
        QElapsedTimer relogio;
        relogio.start();
        try {
            cenario.consulta();
            estado.SkipWithError("a consulta respondeu");
            break;
        } catch (const rot::Erro& e) {
            if (!e.message().contains(QStringLiteral("Tempo limite"))) {
                estado.SkipWithError(e.message().toStdString().c_str());
                break;
            }
        }
        const double atraso = static_cast<double>(relogio.nsecsElapsed()) / 1e6 - 100;
        pior = std::max(pior, atraso);
        soma += atraso;
    }
    ::close(mudo);
    estado.counters["atraso_ms_pior"] = pior;
    estado.counters["atraso_ms_medio"] = soma / std::max<double>(1, static_cast<double>(estado.iterations()));
    estado.counters["dentro_de_100ms"] = pior <= 100 ? 1 : 0;
}

BENCHMARK(Consulta)->Iterations(30)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(PrazoNoHandshake)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return bench::executa(argc, argv, bench::Aplicacao::Nucleo); }
