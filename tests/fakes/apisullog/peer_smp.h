#pragma once
// The risk-management plan service (ISMP) on loopback, answering as its host
// does. Every request is checked as it arrives: its SOAP action and content
// type, the operation element and its parameters in the service namespace and
// in order, every element of the request record in a data-contract namespace
// of the service and in element order. A request that fails a check gets a
// SOAP fault and leaves a line in problemas(). The peer keeps the plans it
// inserted and answers the queries and cancellations of them; its service
// description (GET ?singleWsdl) names itself as port BasicHttpBinding_ISMP of
// service SMP.
//
// It can also be told to misbehave for every call from then on: refuse
// (TransacaoOk false with its error messages), answer 503 with a page, answer
// a text that is no SOAP, stall (until released, the peer goes away, or its
// bound passes) or close the connection without an answer; `falha` answers a
// SOAP fault.
#include "fakes/soap/arvore_xml.h"
#include "platform/http/servidor_local.h"

#include <QString>
#include <QStringList>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace fakes {

class PeerSmp {
public:
    // The namespace roots of the installation the peer plays (ends with "/"
    // for the service; the data-contract root without).
    explicit PeerSmp(const QString& raizServico = QStringLiteral("http://smp.teste/"),
                     const QString& raizContratos = QStringLiteral("http://schemas.smp.teste"));
    ~PeerSmp();
    PeerSmp(const PeerSmp&) = delete;
    PeerSmp& operator=(const PeerSmp&) = delete;

    // http://127.0.0.1:<port>/ApisulLog.Integracao.SMP.svc
    QString endereco() const;
    // The settings the plan contract reads (group ApisulLog): the two roots and
    // the service address; empty for any other key. A test's settings source
    // can hand its ApisulLog keys here.
    QString configuracao(const QString& chave) const;

    // ---- what it accepts and answers; set before the calls
    qint32 token = 4321;            // another token is refused with TransacaoOk false
    qint16 anoSMP = 2025;           // year of the plans it inserts
    QString statusNovo = QStringLiteral("Aprovada"); // status of a plan just inserted
    bool semMensagemSucesso = false; // insertions answered OK but without a success message
    bool buscaSemPlano = false;      // queries answered OK with a nil SMP
    QString falha;                   // when set, every call is answered with a SOAP fault of this text
    bool semNumero = false;          // insertions answered OK without the plan's number and year
    QStringList avisos;              // warnings of the insertions' answers (MensagensAviso)

    // How every call is answered from now on (Normal: as the service does).
    enum class Modo { Normal, Recusa, Erro503, Lixo, Trava, Fecha };
    void definirModo(Modo modo);
    // The error messages of a refusal (MensagensErro), as code and text.
    QList<QPair<int, QString>> recusa{{77, QStringLiteral("Viagem fora da janela de monitoramento.")}};
    // The longest a stalled call waits before it is dropped unanswered.
    int limiteTravaMs = 10000;
    // Ends the calls stalled now.
    void liberarTravadas();

    // ---- what it received and keeps
    struct Chamada {
        QString operacao;
        QString acao;
        QString tipoConteudo;
        QString token; // the text of the request's token element
        QByteArray corpo;
    };
    struct Plano {
        qint32 numero = 0;
        qint16 ano = 0;
        qint64 id = 0;
        QString status;
        xml::No smp; // the plan as the insertion sent it
    };
    std::vector<Chamada> chamadas() const;
    std::vector<Plano> planos() const;
    // Requests that failed a check, one line each.
    QStringList problemas() const;
    int leiturasDescricao() const;
    // Sets a kept plan's status (what the service reports in a query).
    void definirStatus(qint32 numero, qint16 ano, const QString& status);

    QString nsServico() const { return m_raizServico; }
    // The data-contract namespace of a path ("ApisulLog.Integracao.Modelo").
    QString nsContrato(const QString& caminho) const;

private:
    // Keeps and checks a call; answers it as `modo` says (Normal and Recusa
    // here, the others by the caller, with nothing done for the call).
    QByteArray atende(const QByteArray& corpo, const std::string& acao, const std::string& tipo, Modo modo, int& status);
    QByteArray responde(const QString& operacao, const xml::No& chamada, bool recusar);
    QByteArray descricao() const;
    // Holds a stalled call until it is released, the peer goes away or the bound passes.
    void travar();

    QString m_raizServico;
    QString m_raizContratos;
    mutable std::mutex m_mutex;
    std::vector<Chamada> m_chamadas;
    std::vector<Plano> m_planos;
    QStringList m_problemas;
    int m_leiturasDescricao = 0;
    Modo m_modo = Modo::Normal;
    std::condition_variable m_liberado;
    int m_geracaoTrava = 0;
    bool m_parando = false;
    // Last, so that it stops (and its calls end) before the state they use goes.
    ServidorLocal m_servidor;
};

} // namespace fakes
