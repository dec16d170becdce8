/*
 * Prepares the demo company to use the NF-e kit against a loopback registry service. The
 * certificates come first, generated from the company's row in the database; their client path and
 * password then go into that company's parameters, and their authority into the kit's
 * configuration file. All three steps must work from the same certificate set.
 */
#include "fakes/sefaz/kit_demo.h"

#include "host/comando_sql.h"
#include "host/demo_sefaz.h"

#include <QDir>
#include <QSaveFile>

#include <stdexcept>

namespace fakes {

namespace {

const char* const kEstados[] = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                                "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};

} // namespace

tls::CertificadosTls certificadosKitDemo(sqlite3* db, const QString& pastaDados)
{
    // The subject joins name and tax number with a colon, so "Padaria Sol" with CNPJ 123 becomes
    // "PADARIA SOL:123".
    host::ComandoSql empresa(db, "SELECT UPPER(RAZAO_SOCIAL) || ':' || CNPJ FROM VORKA_FIS.EMPRESA WHERE CODIGO_EMPRESA = ?1");
    empresa.liga({host::kEmpresaKitNFe});
    // Without the company's row there is no subject to certify, so nothing is generated.
    if (!empresa.proxima())
        throw std::runtime_error("the demo has no company " + std::to_string(host::kEmpresaKitNFe));
    return tls::geraCertificados(QDir(pastaDados).filePath(QStringLiteral("nfe")), empresa.texto(0));
}

void configuraEmpresaKitDemo(sqlite3* db, const tls::CertificadosTls& certificados)
{
    host::ComandoSql(db, "UPDATE VORKA_NFE.PARAMETROS SET MENSAGEIRO = 'N', CAMINHO_CERTIFICADO = ?1, "
                         "SENHA_CERTIFICADO = ?2 WHERE CODIGO_EMPRESA = ?3")
        .executa({certificados.cliente, certificados.senha, host::kEmpresaKitNFe});
}

void escreveConfiguracaoKitDemo(const QString& arquivo, const QString& endereco, const tls::CertificadosTls& certificados)
{
    QString estados;
    // One line per state, such as "SP=" followed by the address, all pointing at the same service.
    for (const char* uf : kEstados)
        estados += QString::fromLatin1(uf) + QLatin1Char('=') + endereco + QLatin1Char('\n');
    // Both values are replaced in a single pass, so a percent sign inside the path or address is
    // not taken for a placeholder. The state list fills both the production and the homologation
    // sections.
    const QString texto = QStringLiteral("; The NF-e kit of the demo: every state's registry service is the demo's\n"
                                         "; loopback one (roteirizacao-peer-sefaz), whose certificate the demo's\n"
                                         "; authority signed.\n"
                                         "[Kit]\nAmbiente=producao\nPrazoSegundos=12\nAutoridadesCertificadoras=%1\n\n"
                                         "[Producao]\n%2\n[Homologacao]\n%2")
                              .arg(certificados.autoridade, estados);
    // The text goes to a temporary file that replaces the target only on commit, so a failed write
    // leaves an earlier configuration intact.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(texto.toUtf8()) < 0 || !f.commit())
        throw std::runtime_error("cannot write " + arquivo.toStdString());
}

} // namespace fakes
