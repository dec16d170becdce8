/*
 * Carries out one registry query from start to end: it resolves the endpoint, builds the SOAP
 * envelope, opens the certificate, posts the request and extracts the registry's answer.
 * LoadConfig must have succeeded first; the certificate path and password are read at query time.
 * Failures of transport and of the answer are rethrown with the state named in the message.
 */
#include "platform/nfekit/kit_sefaz.h"

#include "platform/core/errors.h"
#include "platform/http/cliente_http.h"
#include "platform/nfekit/certificado_empresa.h"
#include "platform/nfekit/mensagem_cadastro.h"
#include "platform/soap/mensagem.h"

namespace nfekit {

// When reading throws, the assignment never happens and the configuration loaded before stays in
// force.
void KitSefaz::LoadConfig(const QString& arquivo) { m_configuracao = leConfiguracaoKit(arquivo); }

QString KitSefaz::ConsultarCadastro(const QString& documento, const QString& tipoDocumento, const QString& uf)
{
    // The lookup configures the kit only from the file beside the host program.
    if (!m_configuracao)
        throw rot::Erro(QStringLiteral("O kit NF-e não está configurado: o arquivo \"nfeConfig.ini\" não foi encontrado "
                                       "na pasta do programa."));
    const QString estado = uf.trimmed().toUpper();
    const QUrl endereco = m_configuracao->enderecoCadastro(estado);
    const QString numero = documentoConsultaCadastro(tipoDocumento, documento);

    http::Requisicao requisicao;
    requisicao.metodo = "POST";
    requisicao.url = endereco;
    requisicao.definirCorpo(envelopeConsultaCadastro(tipoDocumento, numero, estado), tipoConteudoConsultaCadastro());
    requisicao.tempoLimiteMs = m_configuracao->prazoMs;
    requisicao.tls = carregaCertificado(m_caminhoCertificado, m_senhaCertificado);
    // Set after the certificate is loaded, because the line above replaces the whole TLS identity
    // and would discard these authorities.
    requisicao.tls.autoridades = m_configuracao->autoridades;

    const QString servico = QStringLiteral("O webservice de consulta de cadastro da UF %1").arg(estado);
    http::Resposta resposta;
    try {
        resposta = http::Cliente().executar(requisicao);
    } catch (const rot::Erro& e) {
        throw rot::Erro(QStringLiteral("A consulta de cadastro na UF %1 falhou: %2").arg(estado, e.message()));
    }
    // The body is read before the HTTP status is considered, since SOAP faults usually arrive with
    // status 500 and their text says more than the number. The status is reported only when the
    // body cannot be read and the answer was not a success.
    try {
        return retornoConsultaCadastro(resposta.corpo);
    } catch (const soap::FalhaSoap& f) {
        throw rot::Erro(QStringLiteral("%1 respondeu com uma falha SOAP: %2").arg(servico, f.faultString()));
    } catch (const rot::Erro& e) {
        if (!resposta.sucesso())
            throw rot::Erro(QStringLiteral("%1 respondeu com o status HTTP %2.").arg(servico).arg(resposta.status));
        throw rot::Erro(QStringLiteral("%1 deu uma resposta que não pôde ser lida: %2").arg(servico, e.message()));
    }
}

} // namespace nfekit
