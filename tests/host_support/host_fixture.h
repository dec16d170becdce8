#pragma once
// Test fixtures: a fresh stand-in host database for each test (the schema on
// in-memory attached databases, the routines registered) and, on top of it,
// the library initialised and synchronised as the host would do it.
#include "host/routines.h"
#include "support/scripted_ui.h"

#include <QString>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

struct sqlite3;

namespace rot::test {

class HostDb {
public:
    // The schemas in memory, or, given a folder, in its files (as the host
    // program keeps them), where a second connection or process sees them.
    explicit HostDb(const QString& pasta = {});
    ~HostDb();
    HostDb(const HostDb&) = delete;
    HostDb& operator=(const HostDb&) = delete;

    sqlite3* handle() const { return m_db; }
    host::SessionState& sessao() const;
    void exec(const QString& sql) const;
    // Runs a statement with positional values (?1, ?2 ...).
    void exec(const QString& sql, const std::vector<QVariant>& valores) const;
    // The first column of the first row, null when none.
    QVariant valor(const QString& sql, const std::vector<QVariant>& valores = {}) const;
    // Writes a "*BDE*" session row as the host does.
    void sessaoBde(const QString& nome, const QString& valor, int posicao) const;

private:
    sqlite3* m_db = nullptr;
};

// Another user of the same data folder, on a connection of its own: it holds
// the write lock (as a long write of its own would) while the code under test
// runs.
class OutroUsuario {
public:
    explicit OutroUsuario(const QString& pasta);
    ~OutroUsuario();
    OutroUsuario(const OutroUsuario&) = delete;
    OutroUsuario& operator=(const OutroUsuario&) = delete;

    HostDb& banco() { return m_banco; }
    // Takes the write lock and keeps it until `libera`.
    void trava();
    // Begins a transaction and runs `sql` in it: only the files the statement
    // writes are locked, until `libera`; the others stay free for writers.
    void travaEscrevendo(const QString& sql);
    void libera();
    // In a thread of its own: takes the write lock, keeps it `ms`
    // milliseconds, then lets it go. Returns once the lock is held.
    void travaDurante(int ms);
    // Waits for the thread of `travaDurante`.
    void espera();

private:
    HostDb m_banco;
    std::thread m_escritor;
};

// The library started, synchronised on a fresh host database, and a scripted UI.
class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Set before SetUp runs: the host database lives in this folder's files
    // instead of in memory.
    QString pastaDoHost;
    std::unique_ptr<HostDb> host;
    std::unique_ptr<ScriptedUi> ui;
};

// A fixture of the library (a LibraryTest) with the host database in the
// files of a folder of its own, `dados`, where other connections and
// processes find it.
template <class Base>
class EmArquivos : public Base {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dados.isValid());
        this->pastaDoHost = dados.path();
        Base::SetUp();
    }
    QTemporaryDir dados;
};

} // namespace rot::test
