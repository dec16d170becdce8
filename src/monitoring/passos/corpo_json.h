#pragma once
// The JSON bodies of the monitoring services: an object whose members are
// written in the order given (the services read some by position), most of
// them columns of a query's current row as the window writes a field as text.
//
//   p.corpo = CorpoJson(Q_Veiculo)
//                 .texto("placa", "PLACA")          // "KNE2044"
//                 .ponto("peso", "PESO")            // "12500.5": the first "," as "."
//                 .valor("spot", Valor::booleano(false))
//                 .pronto();
#include "platform/http/json.h"

namespace rot::db {
class Query;
}

namespace rot::monitoramento {

class CorpoJson {
public:
    // Members given as values only.
    CorpoJson() = default;
    // Members read from the current row of `linha` (a closed query or one past
    // its rows gives empty texts).
    explicit CorpoJson(const db::Query& linha) : m_linha(&linha) {}

    // The column as text (textoCampo): numbers with the library's decimal ",".
    CorpoJson& texto(const char* membro, const char* coluna);
    // The same with its first "," turned into "." (a number the service reads with a point).
    CorpoJson& ponto(const char* membro, const char* coluna);
    CorpoJson& valor(const char* membro, http::json::Valor valor);

    const http::json::Valor& pronto() const { return m_corpo; }

private:
    const db::Query* m_linha = nullptr;
    http::json::Valor m_corpo = http::json::Valor::objeto();
};

} // namespace rot::monitoramento
