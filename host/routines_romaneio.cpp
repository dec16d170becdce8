// The host's loading-list package PKG_ROMANEIO: the adjustment of the loading
// order of a loading list's orders after a route return was imported, and the
// undo of an imported route return. docs/importacao.md describes both.
#include "host/routines_internal.h"

#include <sqlite3.h>

#include <QStringList>

#include <stdexcept>
#include <vector>

namespace host {

namespace {

// One statement of a routine, its values bound by position; failures throw
// with the database's message.
class Comando {
public:
    Comando(sqlite3* db, const char* sql) : m_db(db)
    {
        if (sqlite3_prepare_v2(db, sql, -1, &m_st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
    ~Comando() { sqlite3_finalize(m_st); }
    Comando(const Comando&) = delete;
    Comando& operator=(const Comando&) = delete;

    Comando& liga(int indice, sqlite3_int64 valor)
    {
        sqlite3_bind_int64(m_st, indice, valor);
        return *this;
    }
    Comando& liga(int indice, const QString& texto)
    {
        const QByteArray b = texto.toUtf8();
        if (b.isEmpty())
            sqlite3_bind_null(m_st, indice);
        else
            sqlite3_bind_text(m_st, indice, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
        return *this;
    }
    // The next row; false when there is none.
    bool proxima()
    {
        const int rc = sqlite3_step(m_st);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            throw std::runtime_error(sqlite3_errmsg(m_db));
        return false;
    }
    void executa()
    {
        while (proxima()) {
        }
        sqlite3_reset(m_st);
    }
    void reinicia()
    {
        sqlite3_reset(m_st);
        sqlite3_clear_bindings(m_st);
    }
    sqlite3_int64 inteiro(int coluna) const { return sqlite3_column_int64(m_st, coluna); }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_st = nullptr;
};

void executaSql(sqlite3* db, const char* sql)
{
    char* erro = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &erro) != SQLITE_OK) {
        const std::string msg = erro ? erro : "erro desconhecido";
        sqlite3_free(erro);
        throw std::runtime_error(msg);
    }
}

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
    const sqlite3_int64 lista = sqlite3_value_int64(v[0]);
    try {
        comoUmaUnidade(db, "AJUSTA_SEQUENCIA_PEDIDOS", [&] {
            Comando pedidos(db,
                            "SELECT P.SEQUENCIAL_PEDIDO FROM VORKA_VEN.PEDIDO P "
                            "LEFT JOIN (SELECT L.SEQUENCIAL_PEDIDO, L.ORDEM_CARREGAMENTO, "
                            "           ROW_NUMBER() OVER (PARTITION BY L.SEQUENCIAL_PEDIDO "
                            "                              ORDER BY L.ID_RETORNO_ROTEIRIZADOR_PEDIDO DESC) AS N "
                            "           FROM VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO L "
                            "           WHERE L.SEQUENCIAL_PEDIDO IN (SELECT SEQUENCIAL_PEDIDO FROM VORKA_VEN.PEDIDO "
                            "                                         WHERE SEQUENCIAL_ROMANEIO = ?1)) R "
                            "  ON R.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND R.N = 1 "
                            "WHERE P.SEQUENCIAL_ROMANEIO = ?1 "
                            "ORDER BY COALESCE(P.ORDEM_CARREGAMENTO, R.ORDEM_CARREGAMENTO) IS NULL, "
                            "         COALESCE(P.ORDEM_CARREGAMENTO, R.ORDEM_CARREGAMENTO), P.SEQUENCIAL_PEDIDO");
            pedidos.liga(1, lista);
            std::vector<sqlite3_int64> ordem;
            while (pedidos.proxima())
                ordem.push_back(pedidos.inteiro(0));
            Comando ajusta(db, "UPDATE VORKA_VEN.PEDIDO SET ORDEM_CARREGAMENTO = ?2, "
                               "ORDEM_ENTREGA = COALESCE(ORDEM_ENTREGA, ?3) WHERE SEQUENCIAL_PEDIDO = ?1");
            const auto n = static_cast<sqlite3_int64>(ordem.size());
            for (sqlite3_int64 i = 0; i < n; ++i) {
                ajusta.reinicia();
                ajusta.liga(1, ordem[static_cast<std::size_t>(i)]).liga(2, i + 1).liga(3, n - i);
                ajusta.executa();
            }
        });
    } catch (const std::exception& e) {
        resultError(ctx, QString::fromUtf8(e.what()));
        return;
    }
    sqlite3_result_null(ctx);
}

// Why the loading lists of a return cannot be undone; empty when they can.
QStringList motivosParaManter(sqlite3* db, sqlite3_int64 retorno, const std::vector<sqlite3_int64>& listas)
{
    QStringList motivos;
    Comando expedido(db, "SELECT NVL(EXPEDIDO, 0) FROM VORKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = ?1");
    Comando lotes(db, "SELECT COUNT(*) FROM VORKA_VEN.ITEM_PEDIDO_LOTE IL "
                      "JOIN VORKA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_ITEM_PEDIDO = IL.SEQUENCIAL_ITEM_PEDIDO "
                      "JOIN VORKA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO "
                      "WHERE P.SEQUENCIAL_ROMANEIO = ?1");
    Comando alheios(db, "SELECT COUNT(*) FROM VORKA_VEN.PEDIDO P WHERE P.SEQUENCIAL_ROMANEIO = ?1 "
                        "AND NOT EXISTS (SELECT 1 FROM VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO L "
                        "                WHERE L.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO "
                        "                  AND L.ID_RETORNO_ROTEIRIZADOR = ?2)");
    for (const sqlite3_int64 lista : listas) {
        const QString numero = QString::number(lista);
        expedido.reinicia();
        expedido.liga(1, lista);
        if (expedido.proxima() && expedido.inteiro(0) == 1)
            motivos << QStringLiteral("O romaneio %1 já foi expedido.").arg(numero);
        lotes.reinicia();
        lotes.liga(1, lista);
        if (lotes.proxima() && lotes.inteiro(0) > 0)
            motivos << QStringLiteral("O romaneio %1 já iniciou o carregamento.").arg(numero);
        alheios.reinicia();
        alheios.liga(1, lista).liga(2, retorno);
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
    const sqlite3_int64 retorno = sqlite3_value_int64(v[0]);
    try {
        comoUmaUnidade(db, "DESFAZER_ROTEIRIZADOS", [&] {
            Comando existe(db, "SELECT 1 FROM VORKA_VEN.RETORNO_ROTEIRIZADOR WHERE ID_RETORNO_ROTEIRIZADOR = ?1");
            existe.liga(1, retorno);
            if (!existe.proxima())
                return;

            std::vector<sqlite3_int64> listas;
            Comando daRetorno(db, "SELECT P.SEQUENCIAL_ROMANEIO FROM VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO L "
                                  "JOIN VORKA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = L.SEQUENCIAL_PEDIDO "
                                  "JOIN VORKA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO "
                                  "WHERE L.ID_RETORNO_ROTEIRIZADOR = ?1 "
                                  "UNION "
                                  "SELECT SEQUENCIAL_ROMANEIO FROM VORKA_VEN.ROMANEIO WHERE ID_RETORNO_ROTEIRIZADOR = ?1 "
                                  "ORDER BY 1");
            daRetorno.liga(1, retorno);
            while (daRetorno.proxima())
                listas.push_back(daRetorno.inteiro(0));

            const QStringList motivos = motivosParaManter(db, retorno, listas);
            if (!motivos.isEmpty()) {
                Comando anota(db, "UPDATE VORKA_VEN.RETORNO_ROTEIRIZADOR SET INCONSISTENCIAS = ?2 "
                                  "WHERE ID_RETORNO_ROTEIRIZADOR = ?1");
                anota.liga(1, retorno).liga(2, motivos.join(QLatin1Char('\n')));
                anota.executa();
                return;
            }

            Comando liberaPedidos(
                db, "UPDATE VORKA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = NULL, USUARIO_INCLUSAO_ROMANEIO = NULL, "
                    "DATA_INCLUSAO_ROMANEIO = NULL, ORDEM_CARREGAMENTO = NULL, ORDEM_ENTREGA = NULL, "
                    "ROTA_MONITORAMENTO_ID = NULL, ROTA_MONITORAMENTO_CODIGO = NULL, ROTA_MONITORAMENTO_POI = NULL "
                    "WHERE SEQUENCIAL_ROMANEIO = ?1");
            Comando itensDespesa(db, "DELETE FROM VORKA_FRO.ITEM_LANCAMENTO_DESPESA WHERE SEQUENCIAL_CONTROLE IN "
                                     "(SELECT SEQUENCIAL_CONTROLE FROM VORKA_FRO.LANCAMENTO_DESPESA "
                                     " WHERE SEQUENCIAL_ROMANEIO = ?1)");
            Comando despesas(db, "DELETE FROM VORKA_FRO.LANCAMENTO_DESPESA WHERE SEQUENCIAL_ROMANEIO = ?1");
            Comando romaneio(db, "DELETE FROM VORKA_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = ?1");
            for (const sqlite3_int64 lista : listas) {
                for (Comando* c : {&liberaPedidos, &itensDespesa, &despesas, &romaneio}) {
                    c->reinicia();
                    c->liga(1, lista);
                    c->executa();
                }
            }
            Comando vinculos(db, "DELETE FROM VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO WHERE ID_RETORNO_ROTEIRIZADOR = ?1");
            vinculos.liga(1, retorno);
            vinculos.executa();
            Comando registro(db, "DELETE FROM VORKA_VEN.RETORNO_ROTEIRIZADOR WHERE ID_RETORNO_ROTEIRIZADOR = ?1");
            registro.liga(1, retorno);
            registro.executa();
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
