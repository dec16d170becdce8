#include "routing/export/integracao_remessa.h"

#include "host_bridge/data_module.h"
#include "host_bridge/rotinas.h"
#include "platform/db/transacao.h"

namespace rot {

namespace {

qlonglong numeroPedido(const QString& texto)
{
    bool ok = false;
    const qlonglong n = texto.trimmed().toLongLong(&ok);
    if (!ok)
        throw Erro(QStringLiteral("'%1' não é um número de pedido válido.").arg(texto.trimmed()));
    return n;
}

// The update and the insert of an order's row, prepared once for a whole list.
struct GravacaoPedido {
    // `nome`: the file the orders were sent in, the same for the whole list.
    GravacaoPedido(db::Database& banco, const QString& nome) : atualiza(banco), insere(banco)
    {
        atualiza.setSql(QStringLiteral("UPDATE VORKA_VEN.PEDIDO_INTEGRACAO SET SITUACAO_PEDIDO = :SITUACAO_PEDIDO, "
                                       "SITUACAO_INTEGRACAO = :SITUACAO_INTEGRACAO, NOME_ARQUIVO = :NOME_ARQUIVO "
                                       "WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"));
        insere.setSql(QStringLiteral("INSERT INTO VORKA_VEN.PEDIDO_INTEGRACAO (ID_PEDIDO_INTEGRACAO, SEQUENCIAL_PEDIDO, "
                                     "SITUACAO_PEDIDO, SITUACAO_INTEGRACAO, NOME_ARQUIVO) VALUES (:ID_PEDIDO_INTEGRACAO, "
                                     ":SEQUENCIAL_PEDIDO, :SITUACAO_PEDIDO, :SITUACAO_INTEGRACAO, :NOME_ARQUIVO)"));
        atualiza.param(QStringLiteral("NOME_ARQUIVO"), nome);
        insere.param(QStringLiteral("NOME_ARQUIVO"), nome);
    }
    db::Query atualiza;
    db::Query insere;
    Sequencias chaves; // VORKA_VEN.SQ_PEDIDO_INTEGRACAO
};

// An order's row is written by one statement, the update or else the insert,
// which the database applies whole or not at all; a failing order leaves no
// trace but the key it drew, as a database sequence would.
void registraPedido(GravacaoPedido& grava, qlonglong pedido, const QString& situacaoPedido,
                    const QString& situacaoIntegracao)
{
    // A key is drawn for every order, also one that only gets its row updated.
    const qlonglong id = grava.chaves.proxima(QStringLiteral("VORKA_VEN.SQ_PEDIDO_INTEGRACAO"));
    grava.atualiza.param(QStringLiteral("SEQUENCIAL_PEDIDO"), pedido)
        .param(QStringLiteral("SITUACAO_PEDIDO"), situacaoPedido)
        .param(QStringLiteral("SITUACAO_INTEGRACAO"), situacaoIntegracao);
    if (grava.atualiza.execSql() > 0)
        return;
    grava.insere.param(QStringLiteral("ID_PEDIDO_INTEGRACAO"), id)
        .param(QStringLiteral("SEQUENCIAL_PEDIDO"), pedido)
        .param(QStringLiteral("SITUACAO_PEDIDO"), situacaoPedido)
        .param(QStringLiteral("SITUACAO_INTEGRACAO"), situacaoIntegracao);
    grava.insere.execSql();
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

// What the recording reads of an order.
struct PedidoEnviado {
    qlonglong sequencial;
    QString situacaoPedido;
    QString situacaoIntegracao;
};

// Records the orders 0 .. n - 1 of a list; `pedido(i)` reads the i-th.
template <class Pedido>
void registraPedidos(int n, const QString& nomeArquivo, const std::function<void()>& localizar, Pedido pedido)
{
    // The lists are reopened once, when the recording ends however it ends.
    try {
        db::Database& banco = dataBase();
        GravacaoPedido grava(banco, nomeArquivo.left(100));
        emUmaTransacao(banco, [&] {
            for (int i = 0; i < n; ++i) {
                const PedidoEnviado p = pedido(i);
                registraPedido(grava, p.sequencial, p.situacaoPedido, p.situacaoIntegracao);
            }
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
    registraPedidos(pedidos.count(), nomeArquivo, localizar, [&](int i) {
        const TPedidoRoteirizador& p = pedidos.registro(i);
        return PedidoEnviado{p.sequencial, p.situacaoPedido, p.situacaoIntegracao};
    });
}

void atualizaPedidoIntegracao(const ListaExportacao<TPedidoRastreador>& pedidos, const QString& nomeArquivo,
                              const std::function<void()>& localizar)
{
    registraPedidos(pedidos.count(), nomeArquivo, localizar, [&](int i) {
        const TPedidoRastreador& p = pedidos.registro(i);
        return PedidoEnviado{numeroPedido(p.Documento), p.situacaoPedido, p.situacaoIntegracao};
    });
}

void atualizaPedidoIntegracao(const PedidosMarcados& pedidos, const QString& nomeArquivo,
                              const std::function<void()>& localizar)
{
    registraPedidos(pedidos.count(), nomeArquivo, localizar, [&](int i) {
        return PedidoEnviado{pedidos.sequencial(i), pedidos.situacaoPedido(i), QStringLiteral("E")};
    });
}

PedidosMarcados::PedidosMarcados(const db::Query& lista, QList<int> linhas)
    : m_lista(lista), m_linhas(std::move(linhas)),
      m_sequencial(lista.columnIndex(QStringLiteral("SEQUENCIAL_PEDIDO"))),
      m_situacao(lista.columnIndex(QStringLiteral("SITUACAO")))
{
}

qlonglong PedidosMarcados::sequencial(int i) const
{
    return db::Field(QString(), m_lista.value(m_linhas[i], m_sequencial)).asInteger();
}

QString PedidosMarcados::situacaoPedido(int i) const
{
    return db::Field(QString(), m_lista.value(m_linhas[i], m_situacao)).asString();
}

void atualizaClienteIntegracao(const ListaExportacao<TClienteRastreador>& clientes, const QString& nomeArquivo)
{
    db::Database& banco = dataBase();
    db::Query atualiza(banco), insere(banco);
    atualiza.setSql(QStringLiteral("UPDATE VORKA_VEN.CLIENTE_INTEGRACAO SET SITUACAO_INTEGRACAO = :SITUACAO_INTEGRACAO, "
                                   "NOME_ARQUIVO = :NOME_ARQUIVO WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE"));
    insere.setSql(QStringLiteral("INSERT INTO VORKA_VEN.CLIENTE_INTEGRACAO (ID_CLIENTE_INTEGRACAO, CODIGO_CLIENTE, "
                                 "SITUACAO_INTEGRACAO, NOME_ARQUIVO) VALUES (:ID_CLIENTE_INTEGRACAO, :CODIGO_CLIENTE, "
                                 ":SITUACAO_INTEGRACAO, :NOME_ARQUIVO)"));
    Sequencias chaves;
    emUmaTransacao(banco, [&] {
        // As for the orders: one statement per customer, the update or else the insert.
        for (const auto& [chave, registro] : clientes) {
            const TClienteRastreador& c = *registro;
            const qlonglong id = chaves.proxima(QStringLiteral("VORKA_VEN.SQ_CLIENTE_INTEGRACAO"));
            for (db::Query* q : {&atualiza, &insere})
                q->param(QStringLiteral("CODIGO_CLIENTE"), c.CNPJ)
                    .param(QStringLiteral("SITUACAO_INTEGRACAO"), c.situacaoIntegracao)
                    .param(QStringLiteral("NOME_ARQUIVO"), nomeArquivo);
            if (atualiza.execSql() > 0)
                continue;
            insere.param(QStringLiteral("ID_CLIENTE_INTEGRACAO"), id);
            insere.execSql();
        }
    });
}

} // namespace rot
