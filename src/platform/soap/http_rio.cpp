#include "platform/soap/http_rio.h"

#include "platform/seguranca/mascara_segredos.h"
#include "platform/soap/configuracao.h"
#include "platform/soap/descricao.h"
#include "platform/soap/registros.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringDecoder>

Q_LOGGING_CATEGORY(lcSoap, "rot.soap")

namespace soap {

namespace {

// The secrets of a call: those of the client, the values of its secret
// arguments and the credentials of its transport. A fault or a page may quote
// them in any form (see the mask).
rot::seguranca::MascaraSegredos mascaraDaChamada(rot::seguranca::MascaraSegredos mascara,
                                                 const std::vector<Argumento>& argumentos,
                                                 const http::Autenticacao& autenticacao)
{
    for (const Argumento& a : argumentos)
        if (a.sigiloso && a.tipo == Tipo::String)
            mascara.adiciona(a.texto);
    if (autenticacao.tipo == http::Autenticacao::Tipo::Basica)
        mascara.adicionaCredencial(autenticacao.usuario, autenticacao.senha);
    else if (autenticacao.tipo == http::Autenticacao::Tipo::Bearer)
        mascara.adiciona(autenticacao.token);
    return mascara;
}

// The start of an error page as text: markup dropped, blanks joined. Secrets
// are hidden in the whole page first, so no part of one is left where the
// text is cut or its blanks joined. A page that is no UTF-8 is read as
// Latin-1 (the services that speak ISO-8859-1 answer their errors in it).
QString trechoDaPagina(const QByteArray& corpo, const rot::seguranca::MascaraSegredos& mascara)
{
    static const QRegularExpression marcacao(QStringLiteral("<[^>]*>"));
    static const QRegularExpression brancos(QStringLiteral("\\s+"));
    const QByteArray inicio = corpo.left(64 * 1024);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8.decode(inicio);
    if (utf8.hasError())
        texto = QString::fromLatin1(inicio);
    texto.remove(QRegularExpression(QStringLiteral("<(script|style)[^>]*>.*?</\\1>"),
                                    QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption));
    texto = mascara.aplica(texto);
    texto = texto.replace(marcacao, QStringLiteral(" ")).replace(brancos, QStringLiteral(" ")).trimmed();
    if (texto.size() > 300)
        texto = texto.left(300) + QStringLiteral("…");
    return texto;
}

} // namespace

std::unique_ptr<TRemotable> HttpRIO::invocar(const QString& interfaceName, const QString& operacao,
                                             const std::vector<Argumento>& argumentos, const Retorno& retorno)
{
    m_avisos.clear();
    const rot::seguranca::MascaraSegredos mascara = mascaraDaChamada(m_mascara, argumentos, m_autenticacao);
    try {
        return chamar(interfaceName, operacao, argumentos, retorno, mascara);
    } catch (const FalhaSoap& f) {
        throw FalhaSoap(mascara.aplica(f.faultCode()), mascara.aplica(f.faultString()), mascara.aplica(f.detalhe()));
    } catch (const rot::Erro& e) {
        throw rot::Erro(mascara.aplica(e.message()));
    }
}

void HttpRIO::lerDescricao(const QString& interfaceName)
{
    http::Requisicao pedido;
    pedido.url = QUrl(m_descricao);
    pedido.tempoLimiteMs = m_tempoLimiteMs;
    pedido.autenticacao = m_autenticacao;
    pedido.cabecalhos = m_cabecalhos;
    const http::Resposta resposta = m_cliente.executar(pedido);
    if (!resposta.sucesso())
        throw rot::Erro(QStringLiteral("A descrição do serviço %1 não pôde ser lida: código HTTP %2.")
                            .arg(interfaceName)
                            .arg(resposta.status));
    m_endereco = enderecoDaDescricao(resposta.corpo, m_servico, m_porta, m_opcoesLeitura);
}

std::unique_ptr<TRemotable> HttpRIO::chamar(const QString& interfaceName, const QString& operacao,
                                            const std::vector<Argumento>& argumentos, const Retorno& retorno,
                                            const rot::seguranca::MascaraSegredos& mascara)
{
    const RegistroInterface* iface = InvRegistry().interfaceRegistrada(interfaceName);
    if (!iface)
        throw rot::Erro(QStringLiteral("A interface %1 não está registrada no SOAP.").arg(interfaceName));
    // An operation without a method entry keeps its declared name, and so do
    // its parameters; so do parameters without an entry of their own.
    const RegistroMetodo* metodo = iface->metodo(operacao);
    if (m_endereco.isEmpty() && !m_descricao.isEmpty())
        lerDescricao(interfaceName);
    if (m_endereco.isEmpty())
        throw rot::Erro(QStringLiteral("O endereço do serviço %1 não foi informado.").arg(interfaceName));

    ResolvedorNamespaces ns;
    const bool documento = (iface->opcoes & ioDocument) != 0;
    Requisicao requisicao;
    requisicao.operacao = metodo ? metodo->nomeXml() : operacao;
    requisicao.nsServico = ns.uri(iface->ns);
    requisicao.documento = documento;
    requisicao.codificacao = iface->codificacao;

    RespostaEsperada esperada;
    esperada.documento = documento;
    esperada.retorno = retorno;
    for (const Argumento& a : argumentos) {
        const RegistroParametro* r = metodo ? metodo->parametro(a.nome) : nullptr;
        const QString nome = r ? r->nomeXml() : a.nome;
        // Document style: the element in the service namespace, unless its
        // entry puts it in its own namespace or leaves it unqualified. The
        // parts of an rpc message are always unqualified.
        QString nsElemento = documento ? requisicao.nsServico : QString();
        bool semQualificacao = false;
        if (r && documento) {
            if (r->opcoes.qualificacao == Qualificacao::Tipo && r->opcoes.ns)
                nsElemento = ns.uri(*r->opcoes.ns);
            else if (r->opcoes.qualificacao == Qualificacao::Nenhuma) {
                nsElemento.clear();
                semQualificacao = true;
            }
        }
        if (a.direcao != Direcao::Saida) {
            ParametroRequisicao p;
            p.argumento = &a;
            p.nomeElemento = nome;
            p.nsElemento = nsElemento;
            p.conteudoSemQualificacao = semQualificacao;
            // A parameter without an entry (a plain int, boolean or decimal) is
            // never nil and carries no namespace of its own; in an rpc message
            // any value may travel as nil (a null variant, a null record).
            p.nillable = !documento;
            if (r) {
                p.nillable = (r->flags & Nillable) != 0;
                if (r->opcoes.ns && a.tipo == Tipo::Array)
                    p.nsConteudo = ns.uri(*r->opcoes.ns);
                p.nomeItem = r->opcoes.arrayItemName;
            }
            requisicao.parametros.push_back(p);
        }
        if (a.direcao != Direcao::Entrada) {
            if (!a.destino)
                throw rot::Erro(QStringLiteral("O parâmetro %1 de %2 é de saída e não tem onde receber o valor.").arg(a.nome, operacao));
            if (a.tipo == Tipo::Array)
                throw rot::Erro(QStringLiteral("O parâmetro %1 de %2: um array não é recebido como parâmetro de saída.").arg(a.nome, operacao));
            esperada.saidas.push_back(SaidaEsperada{&a, nome, nsElemento});
        }
    }
    if (!retorno.nenhum) {
        esperada.nomeRetorno = metodo && !metodo->opcoes.returnName.isEmpty() ? metodo->opcoes.returnName
                                                                              : requisicao.operacao + QStringLiteral("Result");
        // The return element stands in the namespace its entry names (the
        // envelopes' namespace of the transport-management services), else
        // in the service namespace.
        esperada.nsRetorno = requisicao.nsServico;
        esperada.retornoOpcional = metodo && (metodo->flags & Opcional) != 0;
        if (const RegistroParametro* r = metodo ? metodo->parametro(esperada.nomeRetorno) : nullptr) {
            if (r->opcoes.qualificacao == Qualificacao::Nenhuma) {
                esperada.nsRetorno.clear();
                esperada.retornoSemQualificacao = true;
            } else if (r->opcoes.ns) {
                esperada.nsRetorno = ns.uri(*r->opcoes.ns);
            }
            esperada.nomeItemRetorno = r->opcoes.arrayItemName;
        }
    }

    QByteArray corpo = escreverRequisicao(requisicao);

    QString acao;
    if (iface->acaoPadrao)
        acao = ns.uri(*iface->acaoPadrao).replace(QStringLiteral("%operationName%"), requisicao.operacao);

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
    if (!resposta.sucesso()) {
        // A fault travels with status 500; anything else keeps its status,
        // reason and the start of what the server said, and is never read as
        // an answer.
        lancarSeFalha(resposta.corpo);
        QString mensagem = QStringLiteral("O serviço %1 respondeu com o código HTTP %2").arg(interfaceName).arg(resposta.status);
        if (!resposta.razao.isEmpty())
            mensagem += QStringLiteral(" (%1)").arg(QString::fromLatin1(resposta.razao));
        const QString trecho = trechoDaPagina(resposta.corpo, mascara);
        mensagem += trecho.isEmpty() ? QStringLiteral(".") : QStringLiteral(": %1").arg(trecho);
        throw rot::Erro(mensagem);
    }

    Resposta lida = lerResposta(resposta.corpo, esperada, m_opcoesLeitura);
    for (const QString& aviso : lida.avisos) {
        m_avisos.append(mascara.aplica(aviso));
        qCWarning(lcSoap).noquote() << operacao << ':' << m_avisos.back();
    }
    return std::move(lida.resultado);
}

} // namespace soap
