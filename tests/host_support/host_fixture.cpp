/*
 * Opens SQLite connections on the host schemas, runs statements with positional values on them,
 * and lets a second connection hold the write lock while other code runs. HostDb owns one
 * connection from constructor to destructor, and its statements with values turn an SQLite error
 * into std::runtime_error. OutroUsuario has a HostDb of its own and at most one lock thread,
 * joined before another starts or the connection closes. LibraryTest creates the scripted UI and
 * the database before the library starts, and lets them go after it ends.
 */
#include "host_support/host_fixture.h"

#include "host_bridge/biblioteca.h"

#include <sqlite3.h>

#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>

namespace rot::test {

namespace {
// Integers and doubles keep their SQLite type, and other non-null values go in as text. The text
// is bound with SQLITE_TRANSIENT because its UTF-8 buffer is a temporary that dies with the call,
// so SQLite must copy it.
void bind(sqlite3_stmt* st, const std::vector<QVariant>& valores)
{
    for (std::size_t i = 0; i < valores.size(); ++i) {
        const QVariant& v = valores[i];
        const int idx = static_cast<int>(i) + 1;
        if (v.isNull())
            sqlite3_bind_null(st, idx);
        else if (v.metaType().id() == QMetaType::Double)
            sqlite3_bind_double(st, idx, v.toDouble());
        else if (v.metaType().id() == QMetaType::Int || v.metaType().id() == QMetaType::LongLong)
            sqlite3_bind_int64(st, idx, v.toLongLong());
        else
            sqlite3_bind_text(st, idx, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
    }
}
} // namespace

HostDb::HostDb(const QString& pasta) : m_db(host::openHostDatabase(pasta)) {}

HostDb::~HostDb() { host::closeHostDatabase(m_db); }

host::SessionState& HostDb::sessao() const { return *host::session(m_db); }

void HostDb::exec(const QString& sql) const { host::exec(m_db, sql); }

void HostDb::exec(const QString& sql, const std::vector<QVariant>& valores) const
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(m_db));
    bind(st, valores);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(m_db));
}

QVariant HostDb::valor(const QString& sql, const std::vector<QVariant>& valores) const
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(m_db));
    bind(st, valores);
    QVariant out;
    const int rc = sqlite3_step(st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        // Copied before the finalize, which may replace the connection's last error message.
        const std::string erro = sqlite3_errmsg(m_db);
        sqlite3_finalize(st);
        throw std::runtime_error(erro);
    }
    if (rc == SQLITE_ROW) {
        // A NULL or a blob falls to the default and leaves `out` null, as when there is no row.
        switch (sqlite3_column_type(st, 0)) {
        case SQLITE_INTEGER: out = QVariant::fromValue<qlonglong>(sqlite3_column_int64(st, 0)); break;
        case SQLITE_FLOAT: out = sqlite3_column_double(st, 0); break;
        case SQLITE_TEXT: out = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))); break;
        default: break;
        }
    }
    sqlite3_finalize(st);
    return out;
}

void HostDb::sessaoBde(const QString& nome, const QString& valor, int posicao) const
{
    // An empty value is stored as NULL, not as an empty text.
    exec(QStringLiteral("INSERT INTO VORKA.VORKA_SESSION (NAME, C_VALUE, N_VALUE) VALUES (?1, ?2, ?3)"),
         {QStringLiteral("*BDE*") + nome, valor.isEmpty() ? QVariant() : QVariant(valor), posicao});
}

OutroUsuario::OutroUsuario(const QString& pasta) : m_banco(pasta) {}

// The thread uses m_banco, so it must end before the members are destroyed.
OutroUsuario::~OutroUsuario() { espera(); }

// IMMEDIATE takes the lock now; a plain BEGIN would wait for the first write.
void OutroUsuario::trava() { m_banco.exec(QStringLiteral("BEGIN IMMEDIATE")); }

void OutroUsuario::travaEscrevendo(const QString& sql)
{
    m_banco.exec(QStringLiteral("BEGIN"));
    m_banco.exec(sql);
}

void OutroUsuario::libera() { m_banco.exec(QStringLiteral("ROLLBACK")); }

void OutroUsuario::travaDurante(int ms)
{
    // Assigning to a std::thread that is still joinable ends the program, so an earlier one is
    // joined first.
    espera();
    // Shared with the thread: it may still be inside set_value when this
    // function has returned.
    auto travou = std::make_shared<std::promise<void>>();
    std::future<void> aviso = travou->get_future();
    m_escritor = std::thread([this, ms, travou] {
        trava();
        travou->set_value();
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        libera();
    });
    aviso.wait();
}

void OutroUsuario::espera()
{
    if (m_escritor.joinable())
        m_escritor.join();
}

void LibraryTest::SetUp()
{
    ui = std::make_unique<ScriptedUi>();
    host = std::make_unique<HostDb>(pastaDoHost);
    InicializaBiblioteca();
    DBSync(host->handle());
}

void LibraryTest::TearDown()
{
    // The library was synchronised on this handle, so it ends before the connection closes.
    LibExit();
    host.reset();
    ui.reset();
}

} // namespace rot::test
