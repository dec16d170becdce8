#include "platform/soap/http_rio.h"

#include "platform/soap/configuracao.h"
#include "platform/soap/registros.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSoap, "rot.soap")

namespace soap {

namespace {
bool pareceFalha(const QByteArray& corpo)
{
    return corpo.contains("Fault");
}
} // namespace

std::unique_ptr<TRemotable> HttpRIO::invocar(const QString& interfaceName, const QString& operacao,
                                             const std::vector<Argumento>& argumentos,
                                             const ClasseInfo& classeResultado)
{
    m_avisos.clear();
    const RegistroInterface* iface = InvRegistry().interfaceRegistrada(interfaceName);
    if (!iface)
        throw rot::Erro(QStringLiteral("A interface %1 não está registrada no SOAP.").arg(interfaceName));
    const RegistroMetodo* metodo = iface->metodo(operacao);
    if (!metodo)
        throw rot::Erro(QStringLiteral("A operação %1 de %2 não está registrada.").arg(operacao, interfaceName));
    if (m_endereco.isEmpty())
        throw rot::Erro(QStringLiteral("O endereço do serviço %1 não foi informado.").arg(interfaceName));

    Requisicao requisicao;
    requisicao.operacao = metodo->nomeXml();
    requisicao.nsServico = resolverNamespace(iface->ns);
    requisicao.documento = (iface->opcoes & ioDocument) != 0;
    for (const Argumento& a : argumentos) {
        ParametroRequisicao p;
        p.argumento = &a;
        p.nomeElemento = a.nome;
        // A parameter without an entry (a plain int, boolean or decimal) is
        // never nil and carries no namespace of its own.
        if (const RegistroParametro* r = metodo->parametro(a.nome)) {
            p.nomeElemento = r->nomeXml();
            p.nillable = (r->flags & Nillable) != 0;
            if (r->opcoes.ns && a.tipo == Tipo::Array)
                p.nsConteudo = resolverNamespace(*r->opcoes.ns);
            p.nomeItem = r->opcoes.arrayItemName;
        }
        requisicao.parametros.push_back(p);
    }
    QString nomeRetorno = metodo->opcoes.returnName;
    if (nomeRetorno.isEmpty())
        nomeRetorno = metodo->nomeXml() + QStringLiteral("Result");

    QByteArray corpo = escreverRequisicao(requisicao);

    QString acao;
    if (iface->acaoPadrao)
        acao = resolverNamespace(*iface->acaoPadrao).replace(QStringLiteral("%operationName%"), requisicao.operacao);

    if (m_antesDeExecutar)
        m_antesDeExecutar(operacao, corpo);

    http::Requisicao pedido;
    pedido.metodo = "POST";
    pedido.url = QUrl(m_endereco);
    pedido.corpo = corpo;
    pedido.tempoLimiteMs = m_tempoLimiteMs;
    pedido.autenticacao = m_autenticacao;
    pedido.cabecalhos = m_cabecalhos;
    const QString codificacao = iface->codificacao.isEmpty() ? QStringLiteral("utf-8") : iface->codificacao;
    pedido.definirCabecalho("Content-Type", "text/xml; charset=" + codificacao.toLatin1());
    pedido.definirCabecalho("SOAPAction", '"' + acao.toUtf8() + '"');

    const http::Resposta resposta = m_cliente.executar(pedido);
    if (!resposta.sucesso() && !(resposta.status == 500 && pareceFalha(resposta.corpo)))
        throw rot::Erro(QStringLiteral("O serviço %1 respondeu com o código HTTP %2.").arg(interfaceName).arg(resposta.status));

    Resposta lida = lerResposta(resposta.corpo, requisicao.nsServico, nomeRetorno, classeResultado, m_opcoesLeitura);
    m_avisos = lida.avisos;
    for (const QString& aviso : m_avisos)
        qCWarning(lcSoap).noquote() << operacao << ':' << aviso;
    return std::move(lida.resultado);
}

} // namespace soap
