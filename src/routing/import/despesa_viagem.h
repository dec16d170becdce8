#pragma once
// The toll of a Pathfind route booked as a trip expense of the fleet module:
// one expense entry per loading list and one item of the company's toll
// expense type, against the supplier that is the company itself.
#include <QDate>
#include <QString>

namespace rot {

class ImportacaoRetorno;

struct DespesaViagem {
    QString placa;
    double romaneio = 0;
    double codigoVeiculo = 0;
    double codigoEmpresa = 0;
    double kmInicial = 0;
    double kmFinal = 0;
    double quantidadeEntregas = 0;
    double valorPedagio = 0;
    QDate dataViagem;
    QDate dataFinalViagem;
};

// Books the expense inside the import's unit. What cannot be booked is a
// route inconsistency of the import, counted; a vehicle without owner fails
// the import.
void lancaDespesaViagem(ImportacaoRetorno& importacao, qlonglong idTipoDespesaPedagio, const DespesaViagem& despesa);

} // namespace rot
