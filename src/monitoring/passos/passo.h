#pragma once
// What describes one call of a monitoring service: its request (PassoRest),
// the answer it read (RespostaRest), what its failure does (FalhaPasso), and
// the step descriptor every service writes its calls with (Passo), read by
// the one step frame of `Passos` (passos.h).
//
//   static const Passo passo{
//       .progresso = "Enviando Pedido",
//       .falha = {.recurso = "enviarPedido", .pendente = "Envio de Pedido Pendente",
//                 .texto = "Atenção! Falha no Envio do Pedido - ", .fim = kFimVerique,
//                 .depois = DepoisDaFalha::RetornaFalso},
//       .sqlId = "UPDATE VORKA_VEN.PEDIDO SET ID_INTEGRACAO_RAVEX = :ID WHERE SEQUENCIAL_PEDIDO = :CHAVE",
//       .identificador = "Confirmação de Envio do Pedido Concluído",
//   };
//   return passos.executa(passo, AIdAPI, ARecurso, [&] { ... return passos.confirma(passo, AIdAPI, ARecurso, r, {...}); });
#include "platform/core/errors.h"
#include "platform/http/cliente_http.h"
#include "platform/http/json.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace rot::monitoramento {

// A service's answer that is not the success a step waits for; the step's
// failure handler takes it like any other error of the call, and shows the
// answer itself.
class RespostaNaoAceita : public Erro {
public:
    RespostaNaoAceita() : Erro(QStringLiteral("Resposta não aceita pelo serviço.")) {}
};

// How most failure lines end.
inline constexpr const char* kFimFalha = ", verifique no console de integração";
// How the failure lines of some steps end. "verique" is how the system has
// always written it, and the integration console's users search for it: it
// stays as it is (a test pins it).
inline constexpr const char* kFimVerique = ", verique no console de integração";

// One REST call of a step.
struct PassoRest {
    PassoRest(QByteArray metodoDoPasso, QString enderecoDoPasso)
        : metodo(std::move(metodoDoPasso)), endereco(std::move(enderecoDoPasso))
    {
    }
    QByteArray metodo;                                     // "POST" sends, "GET" looks up
    QString endereco;                                      // the registry's address (url + path)
    QList<QPair<QString, QString>> marcadores;             // ":name" -> value, every occurrence, percent-encoded
    QString sufixo;                                        // appended to the address, percent-encoded
    http::Cabecalhos cabecalhos;                           // headers a service asks for besides the usual ones
    http::json::Valor corpo = http::json::Valor::objeto(); // JSON object; a GET sends it too
};

struct RespostaRest {
    int status = 0;
    QString texto;
};

// How a step ends when its call fails (the step's error handler).
enum class DepoisDaFalha { RetornaFalso, MarcaErro, Aborta };

struct FalhaPasso {
    const char* recurso = nullptr; // vRecurso; null: the step's own name (Passo::recurso)
    const char* pendente = "";     // vIdentificador
    const char* texto = "";        // red line before the answer, "Atenção! Falha ..."
    const char* fim = "";          // red line after the answer
    DepoisDaFalha depois = DepoisDaFalha::Aborta;
};

// How a step opens its registry row and what a refusal of the registry does
// (the red lines "Atenção, recurso ..." and the failure record with 999 come
// first in every case). The name a refusal records is the step's own
// (Passo::recurso), else the resource name the step was given.
enum class Abertura {
    // The silent abort at the first refusal.
    Aborta,
    // vJsonEnvio cleared first, then as Aborta.
    LimpaEAborta,
    // vRecurso := the step's name and vJsonEnvio cleared first, then as Aborta:
    // what the press logs when the step fails anywhere names the step.
    NomeiaEAborta,
    // Every check of the row, vErro; then vRecurso := the step's name,
    // vJsonEnvio cleared, and false without a call.
    Recusa,
    // The same, ending with the silent abort.
    RecusaEAborta,
    // Every check of the row, vErro, false without a call; also false, with no
    // call, when vErro was set before.
    RecusaComErro,
};

// One call of a service as the step frame runs it: the black progress line,
// the registry guard, the failure handler, and what an accepted call does
// (the statement keeping the id the service gave, the green line, the log
// row's identifier).
struct Passo {
    const char* progresso = nullptr; // null: no line (the step writes one of its own)
    Abertura abertura = Abertura::Aborta;
    const char* recurso = nullptr; // the step's own name; null: the resource name it is given
    FalhaPasso falha{};
    const char* sqlId = nullptr;         // keeps the id (:ID, :CHAVE); null: nothing kept
    const char* sucesso = nullptr;       // green line; null: none
    const char* identificador = nullptr; // the log row's; null: the id

    // The failure with its name: the failure's own, else the step's.
    FalhaPasso falhaDoPasso() const
    {
        FalhaPasso f = falha;
        if (!f.recurso)
            f.recurso = recurso;
        return f;
    }
};

// What an accepted call keeps and logs (Passos::confirma).
struct Aceite {
    QString chaveLog{}; // the log row's key
    QString id{};       // the id the service gave; the log row's identifier when the step names none
    QVariant linha{};   // the key (:CHAVE) of the row the id is kept on
    QString sucesso{};  // a green line of its own instead of the step's
};

} // namespace rot::monitoramento
