/*
 * Turns the answer of the route service into loading lists, one for each route that has a plate
 * and at least one accepted order. The answer is parsed, the return record is written, and then
 * each route draws a number, writes its list and links its accepted orders. The record comes
 * before the routes because lists and links carry its id, which the shared ImportacaoRetorno
 * holds. A missing required field throws and undoes the whole import, while an empty plate or a
 * refused order is only recorded.
 */
#include "routing/import/importa_visilog.h"

#include "platform/core/errors.h"
#include "routing/import/rotas_visilog.h"

namespace rot {

namespace {

// The carrier whose entity has the tax number of the vehicle's owner.
QVariant transportadoraDoVeiculo(db::Database& banco, qlonglong veiculo)
{
    db::Query q(banco);
    q.setSql(QStringLiteral("SELECT T.SEQUENCIAL_TRANSPORTADORA FROM VORKA_FRO.EQUIPAMENTO E "
                            "JOIN VORKA_FRO.PROPRIETARIO P ON P.CODIGO_PROPRIETARIO = E.CODIGO_PROPRIETARIO "
                            "JOIN VORKA_VEN.ENTIDADE EN ON EN.CPF_CNPJ = P.CNPJ_CPF "
                            "JOIN VORKA_VEN.TRANSPORTADORA T ON T.ID_ENTIDADE = EN.ID_ENTIDADE "
                            "WHERE E.CODIGO_EQUIPAMENTO = :CODIGO_EQUIPAMENTO ORDER BY T.SEQUENCIAL_TRANSPORTADORA"));
    q.param(QStringLiteral("CODIGO_EQUIPAMENTO"), veiculo);
    q.open();
    // Several carriers can share the owner's tax number: the lowest SEQUENCIAL_TRANSPORTADORA
    // wins. With none, the list gets a null carrier.
    return q.isEmpty() ? QVariant() : q.value(0, 0);
}

void apagaRomaneio(db::Database& banco, qlonglong romaneio)
{
    db::Query q(banco);
    q.setSql(QStringLiteral("DELETE FROM VORKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO"));
    q.param(QStringLiteral("SEQUENCIAL_ROMANEIO"), romaneio);
    q.execSql();
}

void importaRota(ImportacaoRetorno& imp, const RotaVisilog& rota)
{
    const ContextoImportacao& c = imp.contexto();
    if (rota.placa.tipo == CampoVisilog::Ausente)
        throw Erro(QStringLiteral("A resposta do Visilog tem uma rota sem \"ROT_PLACA\"."));
    const QString placa = rota.placa.comoTexto();
    // A number is drawn for every route, also one that will not become a loading list.
    const qlonglong romaneio = imp.proximoRomaneio();
    const auto lista = static_cast<double>(romaneio);
    // The plate field is there but blank: the route is refused, not the import. Counting it turns
    // the final result into 0.
    if (placa.isEmpty()) {
        imp.registraInconsistencia(lista, 0,
                                   QString::fromUtf8("Placa não Cadastrada para a Rota: ") + rota.codigo.comoTexto(),
                                   QString());
        imp.contaInconsistencia();
        return;
    }

    // A plate without vehicle keeps its orders on a loading list with vehicle
    // 0; its "Veículo não cadastrado." row is stored but not counted.
    const qlonglong veiculo = imp.codigoVeiculo(lista, static_cast<double>(c.codigoEmpresa), placa);
    NovoRomaneio r;
    r.tipoTransporte = QStringLiteral("TE");
    // Null without a default freight here, where the file returns write "0".
    r.modalidadeFrete = c.fretePadrao.isEmpty() ? QVariant() : QVariant(c.fretePadrao);
    r.codigoVeiculo = veiculo;
    r.sequencialTransportadora = transportadoraDoVeiculo(imp.banco(), veiculo);
    r.placaVeiculo = placa;
    imp.gravaRomaneio(romaneio, r);

    // The last stop is loaded first; refused stops keep their place in the count.
    const int paradas = static_cast<int>(rota.pedidos.size());
    int aceitos = 0;
    for (const PedidoVisilog& p : rota.pedidos) {
        if (p.doc.tipo == CampoVisilog::Ausente || p.sequencia.tipo == CampoVisilog::Ausente)
            throw Erro(QStringLiteral("A resposta do Visilog tem um pedido sem \"PED_DOC\" ou \"PED_ROTA_SEQ\"."));
        const double pedido = p.doc.comoNumero("PED_DOC");
        // With 5 stops, sequence 1 gives 5 - 1 + 1 = 5 and sequence 5 gives 1.
        const double ordem = paradas - p.sequencia.comoNumero("PED_ROTA_SEQ") + 1;
        if (imp.pedidoRecusado(lista, pedido, placa))
            continue;
        // Asked only of accepted orders: a refused one may lack the field without failing the
        // import.
        if (p.rota.tipo == CampoVisilog::Ausente)
            throw Erro(QStringLiteral("A resposta do Visilog tem um pedido sem \"PED_ROTA\"."));
        VinculoPedido v;
        v.romaneio = lista;
        v.pedido = pedido;
        v.placa = placa;
        v.ordemCarregamento = ordem;
        // ordemEntregaPedido stays unset, so the order's ORDEM_ENTREGA is left as it is.
        v.ordemCarregamentoPedido = ordem;
        v.codigoRotaVisilog = p.rota.comoNumero("PED_ROTA");
        imp.vinculaPedido(v);
        ++aceitos;
    }
    // Also true of a route without stops. The list had to exist during the loop, since
    // pedidoTemRomaneio joins it to find an order repeated in the route.
    if (aceitos == 0)
        apagaRomaneio(imp.banco(), romaneio);
}

} // namespace

ResultadoImportacao importaRetornoVisilog(const ContextoImportacao& contexto, const QString& resposta)
{
    ImportacaoRetorno imp(OrigemRetorno::Visilog, contexto);
    return imp.executa([&] {
        // Parsed before the first write, so a malformed answer fails with no return record drawn.
        const QList<RotaVisilog> rotas = leRotasVisilog(resposta);
        imp.gravaRetorno(QStringLiteral("WSVisilog.txt"));
        for (const RotaVisilog& rota : rotas)
            importaRota(imp, rota);
    });
}

} // namespace rot
