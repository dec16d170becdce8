/*
 * Answers the registry query over loopback HTTP, recording each request before deciding its reply.
 * A request is parsed into a record, stored, held while segura is in force, checked for
 * credentials and then answered by responde or the demo registry. The mutex guards the record list
 * and the hold flag, which the test's thread and the server's handlers share.
 */
#include "fakes/sefaz/gerenciador_nfe_fake.h"

#include "fakes/sefaz/respostas_cadastro.h"

#include <QByteArray>
#include <QStringEncoder>

#include <algorithm>
#include <cctype>
#include <chrono>

namespace fakes {

GerenciadorNFeFake::GerenciadorNFeFake(int porta)
{
    m_servidor.Get("/ManagerAPIWeb/nfe/conscad",
                   [this](const httplib::Request& req, httplib::Response& res) { atende(req, res); });
    if (porta > 0)
        m_porta = m_servidor.bind_to_port("127.0.0.1", porta) ? porta : -1;
    else
        m_porta = m_servidor.bind_to_any_port("127.0.0.1");
    if (m_porta > 0)
        m_thread = std::thread([this] { m_servidor.listen_after_bind(); });
}

GerenciadorNFeFake::~GerenciadorNFeFake()
{
    // A held handler has to be let go first, or the join below would wait for it until its time
    // limit.
    solta();
    m_servidor.stop();
    if (m_thread.joinable())
        m_thread.join();
}

void GerenciadorNFeFake::segura()
{
    std::lock_guard<std::mutex> trava(m_mutex);
    m_segurando = true;
}

void GerenciadorNFeFake::solta()
{
    {
        std::lock_guard<std::mutex> trava(m_mutex);
        m_segurando = false;
    }
    m_liberado.notify_all();
}

std::vector<RequisicaoGerenciador> GerenciadorNFeFake::recebidas() const
{
    std::lock_guard<std::mutex> trava(m_mutex);
    return m_recebidas;
}

void GerenciadorNFeFake::atende(const httplib::Request& req, httplib::Response& res)
{
    RequisicaoGerenciador r;
    r.caminho = req.path;
    // The query is cut from the raw target to keep its escapes: "/x?UF=SP&a=%20" gives
    // "UF=SP&a=%20", and a target without "?" gives an empty string.
    const auto inicio = req.target.find('?');
    r.consulta = inicio == std::string::npos ? std::string() : req.target.substr(inicio + 1);
    // A repeated parameter keeps its last value, since each assignment replaces the one before.
    for (const auto& [nome, valor] : req.params)
        r.parametros[nome] = valor;
    for (const auto& [nome, valor] : req.headers) {
        std::string n = nome;
        std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
        r.cabecalhos[n] = valor;
    }
    {
        std::unique_lock<std::mutex> trava(m_mutex);
        // Stored before the hold and the credential check, so recebidas also shows requests still
        // waiting and those answered 401.
        m_recebidas.push_back(r);
        // The wait ends after ten seconds even if solta is not called, and the request is then
        // answered as usual.
        m_liberado.wait_for(trava, std::chrono::seconds(10), [this] { return !m_segurando; });
    }
    if (!usuario.empty()) {
        const std::string esperado =
            "Basic " + QByteArray::fromStdString(usuario + ":" + senha).toBase64().toStdString();
        if (req.get_header_value("Authorization") != esperado) {
            res.status = 401;
            res.set_header("WWW-Authenticate", "Basic realm=\"ManagerAPIWeb\"");
            return;
        }
    }
    // Runs without the lock, so responde may call recebidas or segura. A missing parameter reaches
    // the demo registry as an empty string.
    const QString corpo = responde ? responde(r)
                                   : respostaRegistroDemo(QString::fromStdString(r.parametros["CNPJConsCad"]),
                                                          QString::fromStdString(r.parametros["UF"]));
    QStringEncoder codificador(codificacao.c_str());
    const QByteArray bytes = codificador(corpo);
    res.set_content(bytes.toStdString(), tipoConteudo);
}

} // namespace fakes
