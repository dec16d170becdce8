#include "routing/export/integracao_remessa.h"

#include "host_bridge/data_module.h"
#include "host_bridge/rotinas.h"
#include "platform/db/transacao.h"

namespace rot {

namespace {

// Runs `corpo` as one unit: inside the host's transaction when there is one,
// on its own otherwise. A failure undoes only this record.
template <class F>
void comoUmaUnidade(db::Database& banco, F&& corpo)
{
    db::Savepoint unidade(banco);
    corpo();
    unidade.commit();
}

qlonglong numeroPedido(const QString& texto)
{
    bool ok = false;
    const qlonglong n = texto.trimmed().toLongLong(&ok);
    if (!ok)
        throw Erro(QStringLiteral("'%1' não é um número de pedido válido.").arg(texto.trimmed()));
    return n;
}

void registraPedido(db::Database& banco, const QString& pedido, const QString& situacaoPedido,
                    const QString& situacaoIntegracao, const QString& nomeArquivo)
{
    comoUmaUnidade(banco, [&] {
        // A key is drawn for every order, also one that only gets its row updated.
        const qlonglong id = ProximoSequencial(QStringLiteral("VORKA_VEN.SQ_PEDIDO_INTEGRACAO"));
        db::Query q(banco);
        q.setSql(QStringLiteral("UPDATE VORKA_VEN.PEDIDO_INTEGRACAO SET SITUACAO_PEDIDO = :SITUACAO_PEDIDO, "
                                "SITUACAO_INTEGRACAO = :SITUACAO_INTEGRACAO, NOME_ARQUIVO = :NOME_ARQUIVO "
                                "WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"));
        q.param(QStringLiteral("SEQUENCIAL_PEDIDO"), numeroPedido(pedido));
        q.param(QStringLiteral("SITUACAO_PEDIDO"), situacaoPedido);
        q.param(QStringLiteral("SITUACAO_INTEGRACAO"), situacaoIntegracao);
        q.param(QStringLiteral("NOME_ARQUIVO"), nomeArquivo.left(100));
        if (q.execSql() > 0)
            return;
        q.setSql(QStringLiteral("INSERT INTO VORKA_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO, "
                                "SITUACAO_PEDIDO, SITUACAO_INTEGRACAO, NOME_ARQUIVO) VALUES (:ID_PEDIDO_INTEGRACAO, "
                                ":SEQUENCIAL_PEDIDO, :SITUACAO_PEDIDO, :SITUACAO_INTEGRACAO, :NOME_ARQUIVO)"));
        q.param(QStringLiteral("ID_PEDIDO_INTEGRACAO"), id);
        q.execSql();
    });
}

// Runs the records of one list in one transaction of its own when the session
// has none (one commit instead of one per record); each record stays its own
// unit inside it, and what was recorded before a failing record is committed.
template <class F>
void emUmaTransacao(db::Database& banco, F&& registros)
{
    db::Transacao transacao(banco);
    try {
        registros();
    } catch (...) {
        try {
            transacao.commit();
        } catch (...) {
            // The record's own failure is the one to report; the destructor rolls back.
        }
        throw;
    }
    transacao.commit();
}

template <class T, class Id>
void registraPedidos(const ListaExportacao<T>& pedidos, const QString& nomeArquivo,
                     const std::function<void()>& localizar, Id id)
{
    // The lists are reopened once, when the recording ends however it ends.
    try {
        db::Database& banco = dataBase();
        emUmaTransacao(banco, [&] {
            for (const auto& [chave, registro] : pedidos)
                registraPedido(banco, id(*registro), registro->situacaoPedido, registro->situacaoIntegracao,
                               nomeArquivo);
        });
    } catch (...) {
        if (localizar) {
            try {
                localizar();
            } catch (...) {
                // The recording's own failure is the one the user must see.
            }
        }
        throw;
    }
    if (localizar)
        localizar();
}

} // namespace

void atualizaPedidoIntegracao(const ListaExportacao<TPedidoRoteirizador>& pedidos, const QString& nomeArquivo,
                              const std::function<void()>& localizar)
{
    registraPedidos(pedidos, nomeArquivo, localizar, [](const TPedidoRoteirizador& p) { return p.numeroPedido; });
}

void atualizaPedidoIntegracao(const ListaExportacao<TPedidoRoadnet>& pedidos, const QString& nomeArquivo,
                              const std::function<void()>& localizar)
{
    registraPedidos(pedidos, nomeArquivo, localizar, [](const TPedidoRoadnet& p) { return p.numeroPedido; });
}

void atualizaPedidoIntegracao(const ListaExportacao<TPedidoRastreador>& pedidos, const QString& nomeArquivo,
                              const std::function<void()>& localizar)
{
    registraPedidos(pedidos, nomeArquivo, localizar, [](const TPedidoRastreador& p) { return p.Documento; });
}

void atualizaClienteIntegracao(const ListaExportacao<TClienteRastreador>& clientes, const QString& nomeArquivo)
{
    db::Database& banco = dataBase();
    emUmaTransacao(banco, [&] {
        for (const auto& [chave, registro] : clientes) {
            const TClienteRastreador& c = *registro;
            comoUmaUnidade(banco, [&] {
                const qlonglong id = ProximoSequencial(QStringLiteral("VORKA_VEN.SQ_CLIENTE_INTEGRACAO"));
                db::Query q(banco);
                q.setSql(QStringLiteral("UPDATE VORKA_VEN.CLIENTE_INTEGRACAO SET SITUACAO_INTEGRACAO = :SITUACAO_INTEGRACAO, "
                                        "NOME_ARQUIVO = :NOME_ARQUIVO WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE"));
                q.param(QStringLiteral("CODIGO_CLIENTE"), c.CNPJ);
                q.param(QStringLiteral("SITUACAO_INTEGRACAO"), c.situacaoIntegracao);
                q.param(QStringLiteral("NOME_ARQUIVO"), nomeArquivo);
                if (q.execSql() > 0)
                    return;
                q.setSql(QStringLiteral("INSERT INTO VORKA_VEN.CLIENTE_INTEGRACAO (ID_CLIENTE_INTEGRACAO, CODIGO_CLIENTE, "
                                        "SITUACAO_INTEGRACAO, NOME_ARQUIVO) VALUES (:ID_CLIENTE_INTEGRACAO, :CODIGO_CLIENTE, "
                                        ":SITUACAO_INTEGRACAO, :NOME_ARQUIVO)"));
                q.param(QStringLiteral("ID_CLIENTE_INTEGRACAO"), id);
                q.execSql();
            });
        }
    });
}

} // namespace rot
