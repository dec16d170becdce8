/*
 * Runs an HTTP server in the test process that records each POST to /soap and replies with a
 * prepared answer. A test calls responder(), sends its request to url() and then reads back what
 * arrived. Requests are handled on a server thread, so one mutex guards both the prepared answer
 * and the recorded request, and the accessors return copies.
 */
#pragma once
// A loopback SOAP peer for the runtime's tests: keeps what the last request
// carried (body, SOAPAction, content type) and answers with the status and
// body the test sets.
#include "platform/http/servidor_local.h"

#include <QByteArray>

#include <mutex>
#include <string>

class ParSoap {
public:
    ParSoap()
    {
        local.servidor.Post("/soap", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> trava(m_m);
            // Counting the requests lets a test show that a refused call sent nothing.
            ++m_chamadas;
            m_acao = req.get_header_value("SOAPAction");
            m_tipoConteudo = req.get_header_value("Content-Type");
            m_corpo = QByteArray::fromStdString(req.body);
            res.status = m_status;
            res.set_content(m_resposta.toStdString(), m_tipoResposta);
        });
    }

    QString url() const { return local.url(QStringLiteral("/soap")); }

    // The answer stays in place until the next responder(), so repeated calls get the same one.
    void responder(const QByteArray& corpo, int status = 200, const std::string& tipoConteudo = "text/xml; charset=utf-8")
    {
        std::lock_guard<std::mutex> trava(m_m);
        m_resposta = corpo;
        m_status = status;
        m_tipoResposta = tipoConteudo;
    }
    QByteArray corpo()
    {
        std::lock_guard<std::mutex> trava(m_m);
        return m_corpo;
    }
    std::string acao()
    {
        std::lock_guard<std::mutex> trava(m_m);
        return m_acao;
    }
    std::string tipoConteudo()
    {
        std::lock_guard<std::mutex> trava(m_m);
        return m_tipoConteudo;
    }
    int chamadas()
    {
        std::lock_guard<std::mutex> trava(m_m);
        return m_chamadas;
    }

private:
    ServidorLocal local;
    std::mutex m_m;
    QByteArray m_resposta;
    int m_status = 200;
    QByteArray m_corpo;
    std::string m_acao, m_tipoConteudo;
    std::string m_tipoResposta = "text/xml; charset=utf-8";
    int m_chamadas = 0;
};
