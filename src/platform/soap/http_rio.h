#pragma once
// The HTTP transport of the SOAP runtime and the generic invoke that every
// typed proxy calls.
//
// An invoke takes the interface's registration (target namespace, encoding,
// default SOAP action, invoke options: document or rpc style), the operation's
// method and parameter entries where it has them (without them every name
// stays as declared) and the types' registrations, writes the request, lets
// the before-execute hook see or change it, posts it with its SOAPAction
// header through the HTTP client and reads the answer. A SOAP fault is raised
// as FalhaSoap carrying the fault string; an HTTP error without a fault as
// rot::Erro with the status, its reason and the start of the page; an answer
// whose return element is absent or nil yields a null contract result. The
// values of secret arguments and the transport's credentials are masked in
// every text a call raises or keeps (faults, errors, warnings), in whatever
// form the service quoted them.
#include "platform/http/cliente_http.h"
#include "platform/seguranca/mascara_segredos.h"
#include "platform/soap/mensagem.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace soap {

class HttpRIO {
public:
    HttpRIO() = default;
    explicit HttpRIO(const QString& endereco) : m_endereco(endereco) {}

    const QString& endereco() const { return m_endereco; }
    // The address the calls go to; it replaces a service description.
    void setEndereco(const QString& endereco)
    {
        m_endereco = endereco;
        m_descricao.clear();
    }
    // Works from the service description at `local` instead of an address:
    // the first call reads it and takes the address of port `porta` of
    // service `servico`, which later calls keep.
    void setDescricao(const QString& local, const QString& servico, const QString& porta)
    {
        m_endereco.clear();
        m_descricao = local;
        m_servico = servico;
        m_porta = porta;
    }
    const QString& descricao() const { return m_descricao; }
    const QString& servico() const { return m_servico; }
    const QString& porta() const { return m_porta; }

    // Deadline of each HTTP call (the whole exchange), extra headers and
    // authentication. The answer-size cap is the HTTP client's setting.
    int tempoLimiteMs() const { return m_tempoLimiteMs; }
    void setTempoLimiteMs(int ms) { m_tempoLimiteMs = ms; }
    http::Cabecalhos& cabecalhos() { return m_cabecalhos; }
    void setAutenticacao(const http::Autenticacao& autenticacao) { m_autenticacao = autenticacao; }
    // Secrets every call of this client keeps out of its texts besides its
    // secret arguments and credentials: a password that travels inside a
    // credential text, which a service may quote on its own.
    rot::seguranca::MascaraSegredos& mascara() { return m_mascara; }
    // The HTTP client of the calls, with its after-exchange observer (which
    // sees the request as sent, secrets included: it masks what it logs).
    http::Cliente& cliente() { return m_cliente; }

    // Called with the operation's name and the request just before it is sent;
    // the hook may change the request.
    using AntesDeExecutar = std::function<void(const QString& operacao, QByteArray& requisicao)>;
    void setAntesDeExecutar(AntesDeExecutar hook) { m_antesDeExecutar = std::move(hook); }

    OpcoesLeitura& opcoesLeitura() { return m_opcoesLeitura; }

    // Values of the last answer that were left unread (see Resposta::avisos).
    const QStringList& avisos() const { return m_avisos; }

    // Calls an operation: the arguments in declared order (in, in-out and out),
    // what the operation answers in `retorno`. A contract result is returned
    // (null when absent or nil); any other result goes to retorno.destino, and
    // out and in-out values to their arguments' variables, once the whole
    // answer was read.
    std::unique_ptr<TRemotable> invocar(const QString& interfaceName, const QString& operacao,
                                        const std::vector<Argumento>& argumentos, const Retorno& retorno);
    std::unique_ptr<TRemotable> invocar(const QString& interfaceName, const QString& operacao,
                                        const std::vector<Argumento>& argumentos, const ClasseInfo& classeResultado)
    {
        return invocar(interfaceName, operacao, argumentos, Retorno::contrato(classeResultado));
    }

private:
    std::unique_ptr<TRemotable> chamar(const QString& interfaceName, const QString& operacao,
                                       const std::vector<Argumento>& argumentos, const Retorno& retorno,
                                       const rot::seguranca::MascaraSegredos& mascara);

    void lerDescricao(const QString& interfaceName);

    QString m_endereco;
    QString m_descricao;
    QString m_servico;
    QString m_porta;
    http::Cliente m_cliente;
    int m_tempoLimiteMs = 60000;
    http::Cabecalhos m_cabecalhos;
    http::Autenticacao m_autenticacao;
    AntesDeExecutar m_antesDeExecutar;
    OpcoesLeitura m_opcoesLeitura;
    QStringList m_avisos;
    rot::seguranca::MascaraSegredos m_mascara;
};

} // namespace soap
