#pragma once
// The Visilog route service's answer read into plain records: the routes of
// the period, each with its plate, its route code and its stops. Only the
// members the import uses are kept; whether a member was there, null, a
// number or a text is kept too, since the import refuses some of them only
// where it needs them.
#include <QList>
#include <QString>

namespace rot {

// One scalar member of the answer.
struct CampoVisilog {
    enum Tipo { Ausente, Nulo, Numero, Texto, Outro };
    Tipo tipo = Ausente;
    QString texto; // a text's value, or a number as written

    // The value as text: a number as written, null and absent as empty.
    QString comoTexto() const { return texto; }
    // A number, or a text holding one; fails naming `nome` otherwise.
    double comoNumero(const char* nome) const;
};

struct PedidoVisilog {
    CampoVisilog doc;        // "PED_DOC": the order
    CampoVisilog sequencia;  // "PED_ROTA_SEQ": the stop's place in the route, from 1
    CampoVisilog rota;       // "PED_ROTA": the planner's route code of the order
};

struct RotaVisilog {
    CampoVisilog placa;      // "ROT_PLACA"
    CampoVisilog codigo;     // "ROT_CODROTA"
    QList<PedidoVisilog> pedidos; // "ROT_LISTPED"; missing or not a list: none
};

// Reads the answer. Text that is not JSON (the empty text included), or JSON
// that is not a list, fails with a message saying so.
QList<RotaVisilog> leRotasVisilog(const QString& resposta);

// Whether the answer is a list without routes ("[]", "[ ]", ...).
bool respostaSemRotas(const QString& resposta);

} // namespace rot
