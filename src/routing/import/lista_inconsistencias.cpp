/*
 * Each fill replaces the rows of the one before. Values go in by position, so their order in
 * appendRow must match the column names given in the constructor.
 */
#include "routing/import/lista_inconsistencias.h"

#include <cmath>

namespace rot {

namespace {

QVariant numero(double v)
{
    // A whole value such as 1234.0 is stored as the integer 1234, while 12.5 stays a double.
    return v == std::trunc(v) ? QVariant::fromValue<qlonglong>(static_cast<qlonglong>(v)) : QVariant(v);
}

} // namespace

ListaInconsistencias::ListaInconsistencias()
    : db::RowSet({QStringLiteral("ID_INCONSISTENCIA"), QStringLiteral("SEQUENCIAL_ROMANEIO"),
                  QStringLiteral("SEQUENCIAL_PEDIDO"), QStringLiteral("PLACA"),
                  QStringLiteral("DESCRICAO_INCONSISTENCIA"), QStringLiteral("DATA_IMPORTACAO")})
{
}

void ListaInconsistencias::preenche(const QList<Inconsistencia>& lista)
{
    clearRows();
    for (const Inconsistencia& i : lista)
        appendRow({i.id, numero(i.romaneio), numero(i.pedido), i.placa, i.descricao.left(250), i.data});
}

} // namespace rot
