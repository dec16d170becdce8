#pragma once
// The unit of work of the imports and of the cross-docking blocks on the
// shared connection. The connection is the host's: when the host already has
// a transaction open, our work runs in a savepoint of it, and finishing the
// unit (either way) ends only our own work, never the host's transaction or
// what the host has pending in it. Otherwise the unit is a transaction of its own.
#include "platform/db/database.h"

#include <QString>

namespace rot {

class UnidadeBanco {
public:
    // `nome` names the savepoint (a fixed word of the calling code).
    UnidadeBanco(db::Database& banco, const QString& nome);
    // A unit neither confirmed nor undone is undone.
    ~UnidadeBanco();
    UnidadeBanco(const UnidadeBanco&) = delete;
    UnidadeBanco& operator=(const UnidadeBanco&) = delete;

    // Keeps the unit's work (commit, or release of the savepoint).
    void confirma();
    // Drops the unit's work (rollback, or rollback to the savepoint and release).
    void desfaz() noexcept;
    bool ativa() const { return m_ativa; }
    // Whether the unit runs inside a transaction of the host.
    bool dentroDoAnfitriao() const { return m_savepoint; }

private:
    db::Database& m_banco;
    QString m_nome;
    bool m_savepoint = false;
    bool m_ativa = false;
};

// Runs `corpo` as one unit: kept when it returns, undone when it throws.
template <class F>
void emUmaUnidade(db::Database& banco, const QString& nome, F&& corpo)
{
    UnidadeBanco unidade(banco, nome);
    corpo();
    unidade.confirma();
}

} // namespace rot
