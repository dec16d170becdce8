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
#include "fakes/soap/arvore_xml.h"
#include "platform/http/servidor_local.h"

#include <QString>
#include <QStringList>

#include <mutex>
#include <vector>

namespace fakes {

class PeerSmp {
public:
    // The namespace roots of the installation the peer plays (ends with "/"
    // for the service; the data-contract root without).
    explicit PeerSmp(const QString& raizServico = QStringLiteral("http://smp.teste/"),
                     const QString& raizContratos = QStringLiteral("http://schemas.smp.teste"));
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

    // ---- what it received and keeps
    struct Chamada {
        QString operacao;
        QString acao;
        QString tipoConteudo;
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
    QByteArray atende(const QByteArray& corpo, const std::string& acao, const std::string& tipo, int& status);
    QByteArray responde(const QString& operacao, const xml::No& chamada);
    QByteArray descricao() const;

    QString m_raizServico;
    QString m_raizContratos;
    ServidorLocal m_servidor;
    mutable std::mutex m_mutex;
    std::vector<Chamada> m_chamadas;
    std::vector<Plano> m_planos;
    QStringList m_problemas;
    int m_leiturasDescricao = 0;
};

} // namespace fakes
