#pragma once
// The database layer every window and routine of the plug-in goes through.
//
// A `Database` either adopts the host's open connection (it never closes it, it
// only gives it up) or opens a connection of its own and then runs its
// after-connect handler. `Query` runs one statement with named parameters and
// reads the whole result into memory; a `Cursor` reads the rows of a query one
// at a time instead, for long exports that stream them to a file.
//
// Host semantics kept here for every caller:
// - empty text is NULL: binding "" stores NULL, reading NULL as text gives "";
// - dates travel as text "YYYY-MM-DD HH:MM:SS";
// - whole numbers read as qlonglong, other numbers as double;
// - errors carry the database's message only, never the statement or values.
#include "platform/core/errors.h"
#include "platform/db/row_set.h"

#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace rot::db {

// A failure reported by the database. Its message is the database's own text.
class DbError : public Erro {
public:
    explicit DbError(const QString& message) : Erro(message) {}
};

// The database stayed locked by another connection (another user's write,
// usually) past the busy timeout. The statement that met it wrote nothing;
// the unit it belonged to rolls back like on any other failure.
class BancoOcupado : public DbError {
public:
    explicit BancoOcupado(const QString& message) : DbError(message) {}
};

class Query;
class Cursor;

class Database {
public:
    explicit Database(QString databaseName = QStringLiteral("Data_Base"));
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& databaseName() const { return m_name; }

    // The connection parameters, one "NAME=VALUE" line each.
    QStringList& params() { return m_params; }
    const QStringList& params() const { return m_params; }
    QString param(const QString& name) const;

    // Runs after this object opened a connection itself (never on adoption).
    std::function<void(Database&)> afterConnect;

    // Takes over a connection opened by someone else. Closes any current one first.
    void adopt(void* handle);
    // Opens a connection of our own: "SERVER NAME" names the data folder whose
    // schema files are attached (an empty folder name gives an in-memory database).
    void open();
    // Gives an adopted connection up, or closes our own; a no-op when closed.
    void close();
    bool connected() const { return m_handle != nullptr; }
    bool adopted() const { return m_adopted; }
    // The raw connection; valid while connected.
    void* handle() const { return m_handle; }

    // Opens the connection on demand (queries call this before running).
    void ensureConnected();

    // Closes every open query of this database (their rows are dropped).
    void closeDatasets();

    // Begins a transaction as a writer: it takes the write lock at once,
    // waiting for another writer under the busy timeout, so a unit that reads
    // before it writes never fails halfway on a snapshot another connection
    // has overtaken.
    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;

    // Runs a statement without a result on a short-lived query.
    void execSql(const QString& sql, const QVariantHash& params = {});

private:
    friend class Query;
    friend class Cursor;
    void registerQuery(Query* q);
    void unregisterQuery(Query* q);
    sqlite3* raw() const { return m_handle; }

    // Prepared statements kept for reuse, keyed by their text: list windows and
    // writers run the same statement once per row of another list.
    struct Preparada {
        sqlite3_stmt* stmt = nullptr;
        bool emUso = false;
        QStringList parametros; // its parameter names, upper case, by position
    };
    // A statement of `sql` and its parameter names; nullptr for a text of
    // several statements.
    sqlite3_stmt* preparada(const QByteArray& sql, bool* daCache, QStringList* parametros);
    void devolve(const QByteArray& sql, sqlite3_stmt* stmt, bool daCache);
    void finalizaPreparadas();

    QString m_name;
    QStringList m_params;
    sqlite3* m_handle = nullptr;
    bool m_adopted = false;
    std::vector<Query*> m_queries;
    QHash<QByteArray, Preparada> m_preparadas;
};

// One column of the current row of an open query.
class Field {
public:
    Field() = default;
    Field(QString name, QVariant value) : m_name(std::move(name)), m_value(std::move(value)) {}

    const QString& name() const { return m_name; }
    const QVariant& value() const { return m_value; }
    bool isNull() const { return m_value.isNull(); }
    QString asString() const;
    qlonglong asInteger() const;
    double asFloat() const;
    QDateTime asDateTime() const;
    // The day of a date value, read from its text: valid also on a day whose
    // midnight the local zone skips.
    QDate asDate() const;

private:
    QString m_name;
    QVariant m_value;
};

class Query {
public:
    explicit Query(Database& db);
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    Database& database() const { return *m_db; }

    void setSql(const QString& sql);
    const QString& sql() const { return m_sql; }

    // Sets a named parameter (":name", matched without regard to case); one name
    // may stand several times in the statement.
    Query& param(const QString& name, const QVariant& value);
    void clearParams() { m_params.clear(); }

    // Runs a SELECT and reads every row; the cursor stands on the first row.
    void open();
    // Runs a statement without a result; returns the rows changed.
    int execSql();
    // How many rows the statement gives, counted by the database without
    // reading them (for a progress bar ahead of a cursor).
    int countRows();
    void close();
    bool active() const { return m_active; }

    // Result navigation.
    int rowCount() const { return m_linhas.rowCount(); }
    bool isEmpty() const { return m_linhas.isEmpty(); }
    bool eof() const { return m_row >= rowCount(); }
    void first() { m_row = 0; }
    void next() { ++m_row; }
    int recNo() const { return m_row; }
    void setRecNo(int row) { m_row = row; }

    const QStringList& columns() const { return m_linhas.columns(); }
    int columnIndex(const QString& name) const; // -1 when absent
    Field fieldByName(const QString& name) const;
    Field field(int column) const;
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString& name) const;
    // The cached rows can be edited in memory (tick columns); nothing is written back.
    void setValue(int row, const QString& name, const QVariant& v);
    // Adds an in-memory column (for example a tick column) to the cached rows.
    int addColumn(const QString& name, const QVariant& initial = {});
    // The rows read, as the grid shows them; closing or reopening replaces them.
    RowSet& rowSet() { return m_linhas; }
    const RowSet& rowSet() const { return m_linhas; }

private:
    friend class Database;
    friend class Cursor;
    void detach()
    {
        releaseStatement();
        m_db = nullptr;
    }
    void run(bool readRows, int* changed);
    // The statement of a lone SQL statement, prepared once and kept while the
    // text stays the same (a writer runs its item query once per order);
    // nullptr for a text of several statements.
    sqlite3_stmt* statement();
    void releaseStatement();
    void bind(sqlite3_stmt* stmt);

    Database* m_db;
    QString m_sql;
    QByteArray m_sqlUtf8;
    // Named parameters, names in upper case; a statement has a handful, so a
    // short list looked through beats hashing the name on every execution.
    std::vector<std::pair<QString, QVariant>> m_params;
    RowSet m_linhas;
    int m_row = 0;
    bool m_active = false;
    bool m_streaming = false;
    sqlite3_stmt* m_stmt = nullptr;
    bool m_stmtCached = false;
    QStringList m_paramKeys; // the statement's parameter names, upper case, by position
    QStringList m_colunasStmt; // its column names, read at its first run
    // The bytes of the texts and blobs bound, one buffer per parameter: the
    // statement reads them until its bindings are cleared at the end of a
    // run or of a cursor, and the next run fills the same buffers again.
    std::vector<QByteArray> m_ligados;
};

// Reads the rows of a query one at a time, without keeping them: the query's
// statement runs with its parameters and each `next` steps to the following
// row. Columns are read by index, resolved once with `column`. Text stays
// valid until the next step. One cursor at a time per query; the query
// cannot be opened while it reads.
class Cursor {
public:
    // What a column of the current row holds; a whole number stored as a
    // double is an Integer, as `Query` reads it.
    enum class Type { Null, Integer, Real, Text, Blob };

    explicit Cursor(Query& query);
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    // The index of a column (case ignored); fails when absent.
    int column(const char* name) const;
    // Steps to the next row; false after the last. The first call reads the first row.
    bool next();
    // Rows read so far.
    int rowsRead() const { return m_rowsRead; }

    Type type(int c) const;
    // A column of the current row read at once: its type and its value, in
    // as few calls to the database as the type allows (a writer reads every
    // value of every row). `integer` holds a whole number (also one stored
    // as a double), `real` every number as a double, `text` the UTF-8 bytes of
    // a text or the bytes of a blob, valid until the next step.
    struct Cell {
        Type type = Type::Null;
        qlonglong integer = 0;
        double real = 0;
        QByteArrayView text;
    };
    Cell cell(int c) const;
    bool isNull(int c) const;
    // Values as the host's NUMBER columns give them: a whole number or a double.
    bool isInteger(int c) const;
    bool isText(int c) const;
    qlonglong integer(int c) const;
    double real(int c) const;
    // The UTF-8 bytes of a text value (empty for NULL), valid until the next step.
    QByteArrayView utf8(int c) const;
    // The value as `Query` would read it.
    QVariant value(int c) const;

private:
    Query& m_query;
    sqlite3_stmt* m_stmt;
    int m_rowsRead = 0;
    bool m_done = false;
};

// Conversions shared with the stand-in host and the tests.
QString dateTimeToDb(const QDateTime& dt);
QString dateToDb(const QDate& d);
// Local time; a wall-clock time that a daylight-saving change skips moves
// forward by the gap, as the clock did.
QDateTime dateTimeFromDb(const QString& text);
QDate dateFromDb(const QString& text);
// The day of dateTimeFromDb(text), without placing it in the time zone:
// invalid when dateTimeFromDb's would be.
QDate dayFromDb(const QString& text);

} // namespace rot::db
