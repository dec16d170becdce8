#pragma once
// The database layer every window and routine of the plug-in goes through.
//
// A `Database` either adopts the host's open connection (it never closes it, it
// only gives it up) or opens a connection of its own and then runs its
// after-connect handler. `Query` runs one statement with named parameters and
// reads the whole result into memory.
//
// Host semantics kept here for every caller:
// - empty text is NULL: binding "" stores NULL, reading NULL as text gives "";
// - dates travel as text "YYYY-MM-DD HH:MM:SS";
// - whole numbers read as qlonglong, other numbers as double;
// - errors carry the database's message only, never the statement or values.
#include "platform/core/errors.h"
#include "platform/db/row_set.h"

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

namespace rot::db {

// A failure reported by the database. Its message is the database's own text.
class DbError : public Erro {
public:
    explicit DbError(const QString& message) : Erro(message) {}
};

class Query;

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

    void startTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;

    // Runs a statement without a result on a short-lived query.
    void execSql(const QString& sql, const QVariantHash& params = {});

private:
    friend class Query;
    void registerQuery(Query* q);
    void unregisterQuery(Query* q);
    sqlite3* raw() const { return reinterpret_cast<sqlite3*>(m_handle); }

    // Prepared statements kept for reuse, keyed by their text: list windows and
    // writers run the same statement once per row of another list.
    struct Preparada {
        void* stmt = nullptr;
        bool emUso = false;
    };
    void* preparada(const QByteArray& sql, bool* daCache);
    void devolve(const QByteArray& sql, void* stmt, bool daCache);
    void finalizaPreparadas();

    QString m_name;
    QStringList m_params;
    void* m_handle = nullptr;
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
    const std::vector<QVector<QVariant>>& rows() const { return m_linhas.rows(); }
    // The rows read, as the grid shows them; closing or reopening replaces them.
    RowSet& rowSet() { return m_linhas; }
    const RowSet& rowSet() const { return m_linhas; }

private:
    friend class Database;
    void detach() { m_db = nullptr; }
    void run(bool readRows, int* changed);

    Database* m_db;
    QString m_sql;
    QVariantHash m_params; // keys in upper case
    RowSet m_linhas;
    int m_row = 0;
    bool m_active = false;
};

// Conversions shared with the stand-in host and the tests.
QString dateTimeToDb(const QDateTime& dt);
QString dateToDb(const QDate& d);
// Local time; a wall-clock time that a daylight-saving change skips moves
// forward by the gap, as the clock did.
QDateTime dateTimeFromDb(const QString& text);
QDate dateFromDb(const QString& text);

} // namespace rot::db
