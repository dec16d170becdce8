// The host's loading-list package PKG_ROMANEIO: the adjustment of the loading
// order of a loading list's orders after a route return was imported, and the
// undo of an imported route return. docs/importacao.md describes both.
#include "host/comando_sql.h"
#include "host/routines_internal.h"

#include <sqlite3.h>

#include <QStringList>

#include <vector>

namespace host {

namespace {

// Runs a routine's writes as one unit inside whatever the session has open:
// all of them or none.
template <class F>
void comoUmaUnidade(sqlite3* db, const char* nome, F&& corpo)
{
    const QByteArray savepoint = QByteArray("SAVEPOINT ") + nome;
    const QByteArray desfaz = QByteArray("ROLLBACK TO SAVEPOINT ") + nome;
    const QByteArray libera = QByteArray("RELEASE SAVEPOINT ") + nome;
    executaSql(db, savepoint.constData());
    try {
        corpo();
    } catch (...) {
        sqlite3_exec(db, desfaz.constData(), nullptr, nullptr, nullptr);
        sqlite3_exec(db, libera.constData(), nullptr, nullptr, nullptr);
        throw;
    }
    executaSql(db, libera.constData());
}

// PKG_ROMANEIO.AJUSTA_SEQUENCIA_PEDIDOS(romaneio): numbers the loading order of
// the loading list's orders 1..n without gaps. An order keeps its place by its
// own loading order, else by the one the latest route return gave it; orders
// with neither go last, ties by order number. An order without delivery order
// gets the reverse of its loading order (the first loaded is delivered last).
void fnAjustaSequenciaPedidos(sqlite3_context* ctx, int, sqlite3_value** v)
{
    state(ctx)->rastro << QStringLiteral("AJUSTA_SEQUENCIA_PEDIDOS %1").arg(text(v[0]));
    if (isNull(v[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3* db = sqlite3_context_db_handle(ctx);
    const long long lista = sqlite3_value_int64(v[0]);
    try {
        comoUmaUnidade(db, "AJUSTA_SEQUENCIA_PEDIDOS", [&] {
            // One statement for the whole list: each order's place (1..n) and
            // the list's size come from window functions over the orders.
            ComandoSql ajusta(
                ctx,
                "UPDATE VORKA_VEN.PEDIDO AS P "
                "   SET ORDEM_CARREGAMENTO = O.POSICAO, ORDEM_ENTREGA = COALESCE(P.ORDEM_ENTREGA, O.TOTAL - O.POSICAO + 1) "
                "  FROM (SELECT P2.SEQUENCIAL_PEDIDO AS PEDIDO, COUNT(*) OVER () AS TOTAL, "
                "               ROW_NUMBER() OVER (ORDER BY COALESCE(P2.ORDEM_CARREGAMENTO, R.ORDEM_CARREGAMENTO) IS NULL, "
                "                                           COALESCE(P2.ORDEM_CARREGAMENTO, R.ORDEM_CARREGAMENTO), "
                "                                           P2.SEQUENCIAL_PEDIDO) AS POSICAO "
                "          FROM VORKA_VEN.PEDIDO P2 "
                "          LEFT JOIN (SELECT L.SEQUENCIAL_PEDIDO, L.ORDEM_CARREGAMENTO, "
                "                            ROW_NUMBER() OVER (PARTITION BY L.SEQUENCIAL_PEDIDO "
                "                                               ORDER BY L.ID_RETORNO_ROTEIRIZADOR_PEDIDO DESC) AS N "
                "                       FROM VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO L "
                "                      WHERE L.SEQUENCIAL_PEDIDO IN (SELECT SEQUENCIAL_PEDIDO FROM VORKA_VEN.PEDIDO "
                "                                                     WHERE SEQUENCIAL_ROMANEIO = ?1)) R "
                "            ON R.SEQUENCIAL_PEDIDO = P2.SEQUENCIAL_PEDIDO AND R.N = 1 "
                "         WHERE P2.SEQUENCIAL_ROMANEIO = ?1) AS O "
                " WHERE P.SEQUENCIAL_PEDIDO = O.PEDIDO");
            ajusta.executa({lista});
        });
    } catch (const std::exception& e) {
        resultError(ctx, QString::fromUtf8(e.what()));
        return;
    }
    sqlite3_result_null(ctx);
}

// Why the loading lists of a return cannot be undone; empty when they can.
QStringList motivosParaManter(sqlite3* db, long long retorno, const std::vector<long long>& listas)
{
    QStringList motivos;
    ComandoSql expedido(db, "SELECT NVL(EXPEDIDO, 0) FROM VORKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = ?1");
    ComandoSql lotes(db, "SELECT COUNT(*) FROM VORKA_VEN.ITEM_PEDIDO_LOTE IL "
                      "JOIN VORKA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_ITEM_PEDIDO = IL.SEQUENCIAL_ITEM_PEDIDO "
                      "JOIN VORKA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO "
                      "WHERE P.SEQUENCIAL_ROMANEIO = ?1");
    ComandoSql alheios(db, "SELECT COUNT(*) FROM VORKA_VEN.PEDIDO P WHERE P.SEQUENCIAL_ROMANEIO = ?1 "
                        "AND NOT EXISTS (SELECT 1 FROM VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO L "
                        "                WHERE L.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO "
                        "                  AND L.ID_RETORNO_ROTEIRIZADOR = ?2)");
    for (const long long lista : listas) {
        const QString numero = QString::number(lista);
        expedido.liga({lista});
        if (expedido.proxima() && expedido.inteiro(0) == 1)
            motivos << QStringLiteral("O romaneio %1 já foi expedido.").arg(numero);
        lotes.liga({lista});
        if (lotes.proxima() && lotes.inteiro(0) > 0)
            motivos << QStringLiteral("O romaneio %1 já iniciou o carregamento.").arg(numero);
        alheios.liga({lista, retorno});
        if (alheios.proxima() && alheios.inteiro(0) > 0)
            motivos << QStringLiteral("O romaneio %1 tem pedidos que não vieram deste retorno.").arg(numero);
    }
    return motivos;
}

// PKG_ROMANEIO.DESFAZER_ROTEIRIZADOS(p_id_retorno_roteirizador): undoes an
// imported route return. The loading lists of the return are those holding an
// order the return linked, and those the return made itself (Ravex). When none
// of them was shipped, started loading or holds an order from elsewhere, their
// orders leave them (loading list, loading and delivery order, monitoring
// route cleared), their trip expenses and the lists are deleted, then the
// return's links and the return itself. Otherwise nothing changes but the
// return's INCONSISTENCIAS, which says why. An unknown return does nothing.
void fnDesfazerRoteirizados(sqlite3_context* ctx, int, sqlite3_value** v)
{
    state(ctx)->rastro << QStringLiteral("DESFAZER_ROTEIRIZADOS %1").arg(text(v[0]));
    if (isNull(v[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    sqlite3* db = sqlite3_context_db_handle(ctx);
    const long long retorno = sqlite3_value_int64(v[0]);
    try {
        comoUmaUnidade(db, "DESFAZER_ROTEIRIZADOS", [&] {
            ComandoSql existe(db, "SELECT 1 FROM VORKA_VEN.RETORNO_ROTEIRIZADOR WHERE ID_RETORNO_ROTEIRIZADOR = ?1");
            existe.liga({retorno});
            if (!existe.proxima())
                return;

            std::vector<long long> listas;
            ComandoSql daRetorno(db, "SELECT P.SEQUENCIAL_ROMANEIO FROM VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO L "
                                  "JOIN VORKA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = L.SEQUENCIAL_PEDIDO "
                                  "JOIN VORKA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO "
                                  "WHERE L.ID_RETORNO_ROTEIRIZADOR = ?1 "
                                  "UNION "
                                  "SELECT SEQUENCIAL_ROMANEIO FROM VORKA_VEN.ROMANEIO WHERE ID_RETORNO_ROTEIRIZADOR = ?1 "
                                  "ORDER BY 1");
            daRetorno.liga({retorno});
            while (daRetorno.proxima())
                listas.push_back(daRetorno.inteiro(0));

            const QStringList motivos = motivosParaManter(db, retorno, listas);
            if (!motivos.isEmpty()) {
                ComandoSql anota(db, "UPDATE VORKA_VEN.RETORNO_ROTEIRIZADOR SET INCONSISTENCIAS = ?2 "
                                  "WHERE ID_RETORNO_ROTEIRIZADOR = ?1");
                anota.executa({retorno, motivos.join(QLatin1Char('\n'))});
                return;
            }

            ComandoSql liberaPedidos(
                db, "UPDATE VORKA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL, USUARIO_INCLUSAO_ROMANEIO = NULL, "
                    "DATA_INCLUSAO_ROMANEIO = NULL, ORDEM_CARREGAMENTO = NULL, ORDEM_ENTREGA = NULL, "
                    "ROTA_MONITORAMENTO_ID = NULL, ROTA_MONITORAMENTO_CODIGO = NULL, ROTA_MONITORAMENTO_POI = NULL "
                    "WHERE SEQUENCIAL_ROMANEIO = ?1");
            ComandoSql itensDespesa(db, "DELETE FROM VORKA_FRO.ITEM_LANCAMENTO_DESPESA WHERE SEQUENCIAL_CONTROLE IN "
                                     "(SELECT SEQUENCIAL_CONTROLE FROM VORKA_FRO.LANCAMENTO_DESPESA "
                                     " WHERE SEQUENCIAL_ROMANEIO = ?1)");
            ComandoSql despesas(db, "DELETE FROM VORKA_FRO.LANCAMENTO_DESPESA WHERE SEQUENCIAL_ROMANEIO = ?1");
            ComandoSql romaneio(db, "DELETE FROM VORKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = ?1");
            for (const long long lista : listas) {
                for (ComandoSql* c : {&liberaPedidos, &itensDespesa, &despesas, &romaneio})
                    c->executa({lista});
            }
            ComandoSql vinculos(db, "DELETE FROM VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO WHERE ID_RETORNO_ROTEIRIZADOR = ?1");
            vinculos.executa({retorno});
            ComandoSql registro(db, "DELETE FROM VORKA_VEN.RETORNO_ROTEIRIZADOR WHERE ID_RETORNO_ROTEIRIZADOR = ?1");
            registro.executa({retorno});
        });
    } catch (const std::exception& e) {
        resultError(ctx, QString::fromUtf8(e.what()));
        return;
    }
    sqlite3_result_null(ctx);
}

} // namespace

void registerRoutinesRomaneio(sqlite3* db, SessionState* st)
{
    const Routine romaneio[] = {
        {"VORKA_VEN.PKG_ROMANEIO.AJUSTA_SEQUENCIA_PEDIDOS", 1, fnAjustaSequenciaPedidos},
        {"VORKA_VEN.PKG_ROMANEIO.DESFAZER_ROTEIRIZADOS", 1, fnDesfazerRoteirizados},
    };
    registerAll(db, st, romaneio, sizeof(romaneio) / sizeof(romaneio[0]));
}

} // namespace host
