/*
 * Plays the plan service over loopback HTTP: a POST goes through atende(), which records and
 * checks the SOAP request, and then responde(), which inserts, finds or cancels a plan held in
 * memory and writes the reply. The mode set by definirModo() decides whether that reply goes out
 * or gives way to a 503, unreadable text, a stalled request or a cut connection. Handlers run on
 * the server's threads while other code calls the accessors, so the plans, calls, problems and
 * mode are guarded by m_mutex. That mutex is not recursive: code that holds it must not call a
 * member that locks it.
 */
#include "fakes/apisullog/peer_smp.h"

#include <QUrlQuery>

#include <algorithm>
#include <chrono>

namespace fakes {

namespace {

constexpr const char* kCaminho = "/ApisulLog.Integracao.SMP.svc";

// The request element each served operation takes after `token`.
struct Servida {
    const char* operacao;
    const char* parametro;
};
// Also the list of what is served: an operation without a row here is answered with a fault. A new
// row needs its own branch in responde(), which treats whatever is neither an insertion nor a
// cancellation as a query.
constexpr Servida kServidas[] = {
    {"InsereSMP", "smp"},
    {"BuscaSMP", "buscaSMPModeloIntegracao"},
    {"CancelaSMP", "cancelaSMPModeloIntegracao"},
};

struct Mensagem {
    int codigo;
    QString texto;
};

// Thrown by a check: the request is answered with a fault.
struct Recusa {
    // Becomes the text of the SOAP fault and, unless it is the fault set in falha, an entry in
    // m_problemas.
    QString motivo;
};

QString s(const char* t) { return QString::fromUtf8(t); }

} // namespace

// Both roots are joined to fixed text with no separator added where it matters: raizServico must
// end in a slash, because "ISMP/" follows it directly, and raizContratos must not, because
// "/2004/07/" does.
PeerSmp::PeerSmp(const QString& raizServico, const QString& raizContratos)
    : m_raizServico(raizServico), m_raizContratos(raizContratos)
{
    m_servidor.servidor.Post(kCaminho, [this](const httplib::Request& req, httplib::Response& res) {
        Modo modo;
        {
            // The mode is copied once, so a request keeps it to the end even if definirModo() runs
            // meanwhile. The lock ends here because atende() and travar() take the same mutex.
            std::lock_guard<std::mutex> trava(m_mutex);
            modo = m_modo;
        }
        int status = 200;
        // Runs in every mode, so a request is recorded even when its reply is then spoiled. The
        // status it sets counts only in the Normal and Recusa modes.
        const QByteArray resposta = atende(QByteArray::fromStdString(req.body), req.get_header_value("SOAPAction"),
                                           req.get_header_value("Content-Type"), modo, status);
        switch (modo) {
        case Modo::Erro503:
            res.status = 503;
            res.set_content("<html><body><h1>Service Unavailable</h1><p>Servidor em manutencao.</p></body></html>",
                            "text/html; charset=utf-8");
            return;
        case Modo::Lixo:
            res.status = 200;
            res.set_content("SMP OK {resultado: 1001", "text/xml; charset=utf-8");
            return;
        case Modo::Trava:
            // The call is already recorded, so a test can see that it arrived while it still
            // hangs. Once released or timed out it gets an empty 503, not the real reply.
            travar();
            res.status = 503;
            return;
        case Modo::Fecha:
            // The status line goes out, then the connection closes before any body.
            res.set_content_provider(64, "text/xml", [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
            return;
        case Modo::Normal:
        case Modo::Recusa:
            break;
        }
        res.status = status;
        res.set_content(resposta.toStdString(), "text/xml; charset=utf-8");
    });
    m_servidor.servidor.Get(kCaminho, [this](const httplib::Request& req, httplib::Response& res) {
        // The description is served only when the query carries singleWsdl; other reads get a 404
        // and are not counted.
        if (!req.has_param("singleWsdl")) {
            res.status = 404;
            return;
        }
        {
            std::lock_guard<std::mutex> trava(m_mutex);
            ++m_leiturasDescricao;
        }
        res.set_content(descricao().toStdString(), "text/xml; charset=utf-8");
    });
}

// Wakes the requests held in travar(), which could otherwise keep their threads waiting for up to
// limiteTravaMs.
PeerSmp::~PeerSmp()
{
    std::lock_guard<std::mutex> trava(m_mutex);
    m_parando = true;
    m_liberado.notify_all();
}

void PeerSmp::definirModo(Modo modo)
{
    std::lock_guard<std::mutex> trava(m_mutex);
    m_modo = modo;
}

// Frees all the requests held at this moment but none that arrive later, since those start from
// the new generation.
void PeerSmp::liberarTravadas()
{
    std::lock_guard<std::mutex> trava(m_mutex);
    ++m_geracaoTrava;
    m_liberado.notify_all();
}

// Holds the calling request until it is released, the peer is being destroyed or limiteTravaMs has
// passed. The generation is read under the lock: a request that saw 3 leaves when the counter
// reaches 4, and a spurious wake-up finds it still 3 and goes back to waiting. wait_for() gives up
// the mutex while it sleeps, so other requests carry on.
void PeerSmp::travar()
{
    std::unique_lock<std::mutex> trava(m_mutex);
    const int geracao = m_geracaoTrava;
    m_liberado.wait_for(trava, std::chrono::milliseconds(limiteTravaMs),
                        [&] { return m_parando || m_geracaoTrava != geracao; });
}

QString PeerSmp::endereco() const { return m_servidor.url(QString::fromLatin1(kCaminho)); }

// Answers by the settings keys that a client reads, so the same names serve to fill its settings
// file. An unknown key gives a null string.
QString PeerSmp::configuracao(const QString& chave) const
{
    if (chave == QLatin1StringView("ApisulLog/RaizNamespaceServico"))
        return m_raizServico;
    if (chave == QLatin1StringView("ApisulLog/RaizNamespaceContratos"))
        return m_raizContratos;
    if (chave == QLatin1StringView("ApisulLog/EnderecoSMP"))
        return endereco();
    return {};
}

QString PeerSmp::nsContrato(const QString& caminho) const
{
    return m_raizContratos + QStringLiteral("/2004/07/") + caminho;
}

// Returns a copy made under the lock, as planos() and problemas() do, so the caller can go through
// it while requests keep coming in.
std::vector<PeerSmp::Chamada> PeerSmp::chamadas() const
{
    std::lock_guard<std::mutex> trava(m_mutex);
    return m_chamadas;
}

std::vector<PeerSmp::Plano> PeerSmp::planos() const
{
    std::lock_guard<std::mutex> trava(m_mutex);
    return m_planos;
}

QStringList PeerSmp::problemas() const
{
    std::lock_guard<std::mutex> trava(m_mutex);
    return m_problemas;
}

int PeerSmp::leiturasDescricao() const
{
    std::lock_guard<std::mutex> trava(m_mutex);
    return m_leiturasDescricao;
}

// Changes what the next BuscaSMP reports. Setting "Cancelada" here also makes a later CancelaSMP
// answer false. A number and year that match no plan change nothing.
void PeerSmp::definirStatus(qint32 numero, qint16 ano, const QString& status)
{
    std::lock_guard<std::mutex> trava(m_mutex);
    for (Plano& p : m_planos)
        if (p.numero == numero && p.ano == ano)
            p.status = status;
}

QByteArray PeerSmp::descricao() const
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                          "<wsdl:definitions xmlns:wsdl=\"http://schemas.xmlsoap.org/wsdl/\" "
                          "xmlns:soap=\"http://schemas.xmlsoap.org/wsdl/soap/\" targetNamespace=\"%1\">"
                          "<wsdl:service name=\"SMP\"><wsdl:port name=\"BasicHttpBinding_ISMP\" binding=\"tns:BasicHttpBinding_ISMP\">"
                          "<soap:address location=\"%2\"/></wsdl:port></wsdl:service></wsdl:definitions>")
        .arg(m_raizServico, endereco())
        .toUtf8();
}

namespace {

// Every element of a record in a data-contract namespace of the service and
// siblings in element order (the records of this service list their members
// in ordinal order; the items of a list share one name).
void conferirRegistro(const xml::No& n, const QString& raizContratos, const QString& onde)
{
    // The final dot is part of the prefix, so a namespace that merely starts with the same letters
    // does not pass.
    const QString prefixo = raizContratos + QStringLiteral("/2004/07/ApisulLog.");
    for (std::size_t i = 0; i < n.filhos.size(); ++i) {
        const xml::No& f = n.filhos[i];
        if (!f.ns.startsWith(prefixo))
            throw Recusa{QStringLiteral("%1/%2 no namespace \"%3\"").arg(onde, f.nome, f.ns)};
        // The comparison is by character code and only a smaller name after a larger one is
        // refused: AnoSMP, IdSMP, NumeroSMP passes, IdSMP after NumeroSMP does not, and equal
        // names in a row pass as items of a list.
        if (i > 0 && n.filhos[i - 1].nome > f.nome)
            throw Recusa{QStringLiteral("%1: %2 depois de %3").arg(onde, f.nome, n.filhos[i - 1].nome)};
        conferirRegistro(f, raizContratos, onde + QLatin1Char('/') + f.nome);
    }
}

// Gives -1 for text that is empty or not a whole number. Plan numbers and ids made here are
// positive, so -1 works as "not given".
qint64 inteiro(const xml::No& pai, const char* nome)
{
    bool ok = false;
    const qint64 v = pai.textoDe(QString::fromLatin1(nome)).trimmed().toLongLong(&ok);
    return ok ? v : -1;
}

} // namespace

// Returns the reply's body and changes status only on failure: a broken rule gives 500 with a SOAP
// fault, an exception such as unreadable XML gives 400 with no body. Neither leaves this function
// as an exception.
QByteArray PeerSmp::atende(const QByteArray& corpo, const std::string& acao, const std::string& tipo, Modo modo,
                           int& status)
{
    QString operacao;
    try {
        const xml::No envelope = xml::ler(corpo);
        const xml::No& chamada = xml::corpo(envelope);
        operacao = chamada.nome;
        {
            // Recorded before the checks, so refused requests are listed too. The lock covers only
            // this block, because responde() and the handlers below lock again.
            std::lock_guard<std::mutex> trava(m_mutex);
            m_chamadas.push_back({operacao, QString::fromStdString(acao), QString::fromStdString(tipo),
                                  chamada.textoDe(u"token"), corpo});
        }
        if (!falha.isEmpty())
            throw Recusa{falha};
        // The other modes send their own answer, so the request is neither checked nor acted on:
        // an insertion sent under Erro503 leaves no plan behind.
        if (modo != Modo::Normal && modo != Modo::Recusa)
            return {};
        // The quotes are part of the expected header value; an action sent without them is
        // refused.
        const QString acaoEsperada = QLatin1Char('"') + m_raizServico + QStringLiteral("ISMP/") + operacao + QLatin1Char('"');
        if (QString::fromStdString(acao) != acaoEsperada)
            throw Recusa{QStringLiteral("a ação %1 não é %2").arg(QString::fromStdString(acao), acaoEsperada)};
        if (QString::fromStdString(tipo).compare(QLatin1StringView("text/xml; charset=utf-8"), Qt::CaseInsensitive) != 0)
            throw Recusa{QStringLiteral("tipo de conteúdo %1").arg(QString::fromStdString(tipo))};
        if (chamada.ns != m_raizServico)
            throw Recusa{QStringLiteral("operação %1 no namespace \"%2\"").arg(operacao, chamada.ns)};
        const Servida* servida = nullptr;
        for (const Servida& sv : kServidas)
            if (operacao == QLatin1StringView(sv.operacao))
                servida = &sv;
        if (!servida)
            throw Recusa{QStringLiteral("operação %1 não é atendida por este par").arg(operacao)};
        // token, then the request element, both in the service namespace.
        if (chamada.filhos.size() != 2 || chamada.filhos[0].nome != QLatin1StringView("token")
            || chamada.filhos[1].nome != QLatin1StringView(servida->parametro))
            throw Recusa{QStringLiteral("%1 não traz token e %2, nesta ordem").arg(operacao, s(servida->parametro))};
        for (const xml::No& p : chamada.filhos)
            if (p.ns != m_raizServico)
                throw Recusa{QStringLiteral("parâmetro %1 no namespace \"%2\"").arg(p.nome, p.ns)};
        conferirRegistro(chamada.filhos[1], m_raizContratos, chamada.filhos[1].nome);
        return responde(operacao, chamada, modo == Modo::Recusa);
    } catch (const Recusa& r) {
        {
            std::lock_guard<std::mutex> trava(m_mutex);
            // A fault ordered through falha is the test's own doing, so it is not listed as a
            // mistake of the client.
            if (r.motivo != falha)
                m_problemas << QStringLiteral("%1: %2").arg(operacao, r.motivo);
        }
        status = 500;
        return xml::falha(QStringLiteral("s"), QStringLiteral("Client"), r.motivo);
    } catch (const std::exception& e) {
        std::lock_guard<std::mutex> trava(m_mutex);
        // When the envelope itself could not be read, operacao is still empty and the entry starts
        // with the colon.
        m_problemas << QStringLiteral("%1: %2").arg(operacao, QString::fromUtf8(e.what()));
        status = 400;
        return {};
    }
}

// Expects a request that atende() has already checked, since it takes the second child of chamada
// without looking.
QByteArray PeerSmp::responde(const QString& operacao, const xml::No& chamada, bool recusar)
{
    const QString nsBase = nsContrato(QStringLiteral("ApisulLog.Modelo.Retorno"));
    const QString nsRetorno = nsContrato(QStringLiteral("ApisulLog.Integracao.Modelo.Retorno"));
    const QString nsModelo = nsContrato(QStringLiteral("ApisulLog.Integracao.Modelo"));
    const xml::No& pedido = chamada.filhos[1];

    QByteArray saida;
    QXmlStreamWriter w(&saida);
    w.writeStartDocument();
    // A namespace declared this way belongs to the next element started, so these calls must stay
    // in front of their elements.
    w.writeNamespace(QString::fromLatin1(xml::kEnvelope), QStringLiteral("s"));
    w.writeStartElement(QString::fromLatin1(xml::kEnvelope), QStringLiteral("Envelope"));
    w.writeStartElement(QString::fromLatin1(xml::kEnvelope), QStringLiteral("Body"));
    w.writeDefaultNamespace(m_raizServico);
    w.writeStartElement(m_raizServico, operacao + QStringLiteral("Response"));
    w.writeNamespace(nsRetorno, QStringLiteral("a"));
    w.writeNamespace(QString::fromLatin1(xml::kXsi), QStringLiteral("i"));
    w.writeStartElement(nsRetorno, operacao + QStringLiteral("Result"));

    auto mensagens = [&](const char* lista, const std::vector<Mensagem>& itens) {
        w.writeStartElement(nsBase, QString::fromLatin1(lista));
        for (const Mensagem& m : itens) {
            w.writeStartElement(nsBase, QStringLiteral("RetornoMensagem"));
            w.writeTextElement(nsBase, QStringLiteral("Codigo"), QString::number(m.codigo));
            w.writeTextElement(nsBase, QStringLiteral("Mensagem"), m.texto);
            w.writeEndElement();
        }
        w.writeEndElement();
    };
    // The base result: errors and outcome; insertions add warnings and successes.
    auto base = [&](bool ok, const std::vector<Mensagem>& erros) {
        mensagens("MensagensErro", erros);
        w.writeTextElement(nsBase, QStringLiteral("TransacaoOk"), ok ? QStringLiteral("true") : QStringLiteral("false"));
    };
    // writeEndDocument() closes whatever elements are still open, so a branch may finish at any
    // depth below the envelope.
    auto fim = [&]() {
        w.writeEndDocument();
        return saida;
    };

    const bool insercao = operacao == QLatin1StringView("InsereSMP");
    std::vector<Mensagem> erros;
    // A wrong token wins over the ordered refusal and gives the single error 401. In Recusa mode
    // with no entries in recusa, the list stays empty and the request is carried out as usual.
    if (inteiro(chamada, "token") != token)
        erros.push_back({401, QStringLiteral("Token inválido.")});
    else if (recusar)
        for (const auto& [codigo, texto] : recusa)
            erros.push_back({codigo, texto});
    if (!erros.empty()) {
        base(false, erros);
        // An insertion's result carries the warning and success lists even when refused, so they
        // are written empty.
        if (insercao) {
            mensagens("MensagensAviso", {});
            mensagens("MensagensSucesso", {});
        }
        return fim();
    }

    // Held to the end of the function: plano below points into m_planos, and an insertion on
    // another thread could move its elements.
    std::lock_guard<std::mutex> trava(m_mutex);
    if (insercao) {
        Plano p;
        // Plans are never removed, only marked as cancelled, so the size gives unused numbers: the
        // first plan gets 1001 and id 50001, the second 1002 and 50002.
        p.numero = 1000 + static_cast<qint32>(m_planos.size()) + 1;
        p.ano = anoSMP;
        p.id = 50000 + static_cast<qint64>(m_planos.size()) + 1;
        p.status = statusNovo;
        p.smp = pedido;
        m_planos.push_back(p);
        base(true, {});
        std::vector<Mensagem> listaAvisos;
        // The code comes from the size before the new entry is added, so the warnings are numbered
        // 10, 11, 12 and so on.
        for (const QString& a : avisos)
            listaAvisos.push_back({10 + static_cast<int>(listaAvisos.size()), a});
        mensagens("MensagensAviso", listaAvisos);
        if (semMensagemSucesso)
            mensagens("MensagensSucesso", {});
        else
            mensagens("MensagensSucesso", {{1, QStringLiteral("SMP %1/%2 incluída.").arg(p.numero).arg(p.ano)}});
        // With semNumero the plan is kept all the same; only the reply leaves out how to name it.
        if (!semNumero) {
            w.writeTextElement(nsRetorno, QStringLiteral("AnoSMP"), QString::number(p.ano));
            w.writeTextElement(nsRetorno, QStringLiteral("IdSMP"), QString::number(p.id));
            w.writeTextElement(nsRetorno, QStringLiteral("NumeroSMP"), QString::number(p.numero));
        }
        return fim();
    }

    // Query and cancellation name the plan by number and year (or id).
    const qint64 numero = inteiro(pedido, "NumeroSMP");
    const qint64 ano = inteiro(pedido, "AnoSMP");
    const qint64 id = inteiro(pedido, "IdSMP");
    auto plano = std::find_if(m_planos.begin(), m_planos.end(), [&](const Plano& p) {
        // The year must match along with the number, while an id is enough alone. The test for id
        // >= 0 keeps the -1 of a missing id out of the comparison.
        return (p.numero == numero && p.ano == ano) || (id >= 0 && p.id == id);
    });
    if (plano == m_planos.end()) {
        base(false, {{404, QStringLiteral("SMP %1/%2 não encontrada.").arg(numero).arg(ano)}});
        return fim();
    }
    base(true, {});
    if (operacao == QLatin1StringView("CancelaSMP")) {
        // Cancelling twice is no error: the first call answers true, the second false, both with
        // TransacaoOk true.
        const bool cancelada = plano->status != QLatin1StringView("Cancelada");
        plano->status = QStringLiteral("Cancelada");
        w.writeTextElement(nsRetorno, QStringLiteral("SMPCancelada"), cancelada ? QStringLiteral("true") : QStringLiteral("false"));
        return fim();
    }
    // The plan as inserted, with what the service gave it, its members in order.
    w.writeStartElement(nsRetorno, QStringLiteral("SMP"));
    // Gives a successful answer whose plan is an explicit nil, which a client must tell apart from
    // the 404 above.
    if (buscaSemPlano) {
        w.writeAttribute(QString::fromLatin1(xml::kXsi), QStringLiteral("nil"), QStringLiteral("true"));
        w.writeEndElement();
        return fim();
    }
    std::vector<xml::No> membros;
    // Values the client sent for these four members are dropped, so that each appears once, with
    // the service's own value.
    for (const xml::No& f : plano->smp.filhos)
        if (f.nome != QLatin1StringView("AnoSMP") && f.nome != QLatin1StringView("IdSMP")
            && f.nome != QLatin1StringView("NumeroSMP") && f.nome != QLatin1StringView("Status"))
            membros.push_back(f);
    auto simples = [&](const char* nome, const QString& texto) {
        xml::No n;
        n.ns = nsModelo;
        n.nome = QString::fromLatin1(nome);
        n.texto = texto;
        membros.push_back(n);
    };
    simples("AnoSMP", QString::number(plano->ano));
    simples("IdSMP", QString::number(plano->id));
    simples("NumeroSMP", QString::number(plano->numero));
    simples("Status", plano->status);
    // Restores the name order that conferirRegistro() demands of requests, now that four members
    // were added at the end. The sort is stable so that members sharing a name keep the order in
    // which they were sent.
    std::stable_sort(membros.begin(), membros.end(), [](const xml::No& a, const xml::No& b) { return a.nome < b.nome; });
    for (const xml::No& m : membros)
        xml::escrever(w, m);
    w.writeEndElement();
    return fim();
}

} // namespace fakes
