#pragma once
// The integration log's outcome of a call, by HTTP status, and the words of
// the kinds of row; the host's integration console reads both.
#include <QString>

namespace rot::monitoramento {

struct SituacaoIntegracao {
    QString situacao;       // SITUACAO
    int resolveIntegracao;  // RESOLVE_INTEGRACAO: 0 done, 1 pending
};

// 200-299 done; 300-414 pending at the client; 500-511 pending at the server;
// 999 (refused or failed here) pending; anything else "ERRO DESCONHECIDO".
SituacaoIntegracao situacaoIntegracao(int status);

// 0 "INCLUSÃO", 1 "ALTERAÇÃO", 2 "CONSULTA", 3 "EXCLUSÃO", 4 "PATCH".
QString palavraTipoLog(int tipo);

// The status a failure's row carries: a failure is never logged as a call
// that succeeded, so a 2xx status reads as 999.
inline int statusDeFalha(int status) { return status >= 200 && status <= 299 ? 999 : status; }

// The longest answer text a row keeps.
constexpr int kTamanhoRetornoLog = 2000;

} // namespace rot::monitoramento
