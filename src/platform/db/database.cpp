/*
 * Runs SQL on a SQLite connection whose main database is in memory and whose data files are
 * attached as schemas. A Query borrows a prepared statement from its Database's cache, binds its
 * named parameters and then either loads the rows whole or lets a Cursor step through them one at
 * a time. The Database keeps a list of its queries, so closing the connection first takes their
 * statements back. Conversions on the way in and out store dates as text, whole reals as integers
 * and empty texts as null.
 */
#include "platform/db/database.h"

#include <sqlite3.h>

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace rot::db {

namespace {

// A real that holds a whole number is stored and read as an integer, as the
// host's NUMBER columns would be.
bool inteiroExato(double d) { return std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15; }

// The text belongs to the connection's latest failed call, so it must be read before another call
// on the same handle. A null handle gets the "not connected" text.
QString lastError(sqlite3* h)
{
    return h ? QString::fromUtf8(sqlite3_errmsg(h)) : QStringLiteral("Banco de dados não conectado.");
}

// The failure of a call that returned `rc`: a database still locked by
// another connection when the busy timeout ran out gets its own error and a
// text that says so; anything else carries the database's message.
[[noreturn]] void falha(sqlite3* h, int rc)
{
    // Extended result codes keep the primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517,
    // and 517 & 0xff gives 5, SQLITE_BUSY.
    const int primario = rc & 0xff;
    if (primario == SQLITE_BUSY || primario == SQLITE_LOCKED)
        throw BancoOcupado(QStringLiteral("O banco de dados está ocupado por outra operação e não ficou livre a "
                                          "tempo; tente novamente. (%1)")
                               .arg(lastError(h)));
    throw DbError(lastError(h));
}

// Closes a prepared statement whatever happens on the way out.
struct Statement {
    sqlite3_stmt* s = nullptr;
    ~Statement() { sqlite3_finalize(s); }
};

// The UTF-8 of `t` in `destino`, whose buffer serves the same parameter run
// after run: a text of ASCII alone (codes, situations, file names) is copied
// into it without allocating.
void utf8Em(QByteArray& destino, QStringView t)
{
    // ASCII takes one byte per UTF-16 unit, so n bytes are enough on the fast path.
    const qsizetype n = t.size();
    const char16_t* origem = t.utf16();
    destino.resize(n);
    char* d = destino.data();
    for (qsizetype i = 0; i < n; ++i) {
        // The first unit outside ASCII drops the partial copy and converts the whole text again,
        // since the byte count no longer equals n.
        if (origem[i] >= 0x80) {
            destino = t.toUtf8();
            return;
        }
        d[i] = static_cast<char>(origem[i]);
    }
}

// Binds `v` to parameter `index`. Texts and blobs are bound from `buffer`,
// which keeps them until the statement's bindings are cleared (the query
// keeps one buffer per parameter), so the database takes them without a copy.
void bindValue(sqlite3* h, sqlite3_stmt* s, int index, const QVariant& v, QByteArray& buffer)
{
    // A text ends at its first NUL character, as its C string would.
    const auto texto = [&] { return sqlite3_bind_text(s, index, buffer.constData(), -1, SQLITE_STATIC); };
    int rc = SQLITE_OK;
    if (!v.isValid() || v.isNull()) {
        rc = sqlite3_bind_null(s, index);
    } else {
        // The stored type follows the type held by the variant, not the declared type of the
        // column. Every text branch fills `buffer` before it calls `texto`, because the binding
        // points into that buffer.
        switch (v.metaType().id()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(s, index, v.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
            rc = sqlite3_bind_int64(s, index, v.toLongLong());
            break;
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            rc = sqlite3_bind_int64(s, index, static_cast<sqlite3_int64>(v.toULongLong()));
            break;
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = v.toDouble();
            // 3.0 is bound as the integer 3 and 2.5 stays a real. The limit of 9.0e15 lies below
            // 2^53, so a double under it holds each whole number exactly.
            if (inteiroExato(d))
                rc = sqlite3_bind_int64(s, index, static_cast<sqlite3_int64>(d));
            else
                rc = sqlite3_bind_double(s, index, d);
            break;
        }
        case QMetaType::QDate:
            utf8Em(buffer, dateToDb(v.toDate()));
            rc = texto();
            break;
        case QMetaType::QDateTime:
            utf8Em(buffer, dateTimeToDb(v.toDateTime()));
            rc = texto();
            break;
        case QMetaType::QByteArray: {
            buffer = v.toByteArray();
            // An empty blob is stored as null, like an empty text.
            rc = buffer.isEmpty() ? sqlite3_bind_null(s, index)
                                  : sqlite3_bind_blob(s, index, buffer.constData(), static_cast<int>(buffer.size()),
                                                      SQLITE_STATIC);
            break;
        }
        case QMetaType::QString: {
            // Reads the string inside the variant in place, which spares a copy for the commonest
            // kind of text parameter.
            const QString& t = *static_cast<const QString*>(v.constData());
            if (t.isEmpty()) {
                rc = sqlite3_bind_null(s, index);
            } else {
                utf8Em(buffer, t);
                rc = texto();
            }
            break;
        }
        // Any other type is bound in its text form, and as null when that form is empty.
        default: {
            const QString t = v.toString();
            if (t.isEmpty()) {
                rc = sqlite3_bind_null(s, index);
            } else {
                utf8Em(buffer, t);
                rc = texto();
            }
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        throw DbError(lastError(h));
}

// Builds a variant that owns its data, so it outlives the row. Whole reals come back as qlonglong,
// so one column can give 3 as an integer in one row and 2.5 as a double in the next; an empty text
// comes back as a null variant.
QVariant readColumn(sqlite3_stmt* s, int col)
{
    switch (sqlite3_column_type(s, col)) {
    case SQLITE_INTEGER:
        return QVariant::fromValue<qlonglong>(sqlite3_column_int64(s, col));
    case SQLITE_FLOAT: {
        const double d = sqlite3_column_double(s, col);
        if (inteiroExato(d))
            return QVariant::fromValue<qlonglong>(static_cast<qlonglong>(d));
        return QVariant(d);
    }
    case SQLITE_TEXT: {
        // The text is asked for before its size: the first call may convert the value to UTF-8,
        // and the size must be that of the converted form.
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
        const QString t = QString::fromUtf8(p, sqlite3_column_bytes(s, col));
        return t.isEmpty() ? QVariant() : QVariant(t);
    }
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(s, col));
        return QVariant(QByteArray(p, sqlite3_column_bytes(s, col)));
    }
    default:
        return QVariant();
    }
}

// The same values as readColumn, kept in a load of rows (texts stay UTF-8).
void leColuna(sqlite3_stmt* s, int col, RowSet::Carga& carga)
{
    switch (sqlite3_column_type(s, col)) {
    case SQLITE_INTEGER:
        carga.inteiro(col, sqlite3_column_int64(s, col));
        return;
    case SQLITE_FLOAT: {
        const double d = sqlite3_column_double(s, col);
        if (inteiroExato(d))
            carga.inteiro(col, static_cast<qlonglong>(d));
        else
            carga.real(col, d);
        return;
    }
    case SQLITE_TEXT: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s, col));
        carga.texto(col, p, sqlite3_column_bytes(s, col));
        return;
    }
    case SQLITE_BLOB: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(s, col));
        carga.variante(col, QVariant(QByteArray(p, sqlite3_column_bytes(s, col))));
        return;
    }
    default:
        carga.nulo(col);
    }
}

// Lists the parameter names in binding order: entry i belongs to SQLite's parameter i + 1, as
// SQLite counts from 1. A bare "?" has no name and is refused, because values are matched by name.
QStringList nomesParametros(sqlite3_stmt* st)
{
    QStringList nomes;
    const int n = sqlite3_bind_parameter_count(st);
    for (int i = 1; i <= n; ++i) {
        const char* pname = sqlite3_bind_parameter_name(st, i);
        if (!pname)
            throw DbError(QStringLiteral("Parâmetro sem nome na instrução."));
        // Skips the prefix character and uses upper case to match the keys of Query::param: ":id"
        // becomes "ID".
        nomes << QString::fromUtf8(pname + 1).toUpper();
    }
    return nomes;
}
} // namespace

// --- conversions -----------------------------------------------------------

QString dateTimeToDb(const QDateTime& dt)
{
    return dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

// A day is stored with midnight, so days and date-times share one form and compare correctly as
// text: 5 March 2024 becomes "2024-03-05 00:00:00". An invalid day gives a null string.
QString dateToDb(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00") : QString();
}

namespace {

// The number written by n digits from t[i]; -1 when one of them is not a digit.
int digitos(QStringView t, qsizetype i, int n)
{
    // The caller must have checked that i + n does not pass the end of the text. "07" goes 0, then
    // 0 * 10 + 7 = 7.
    int v = 0;
    for (qsizetype k = i; k < i + n; ++k) {
        const char16_t c = t[k].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// The day of a stored "yyyy-MM-dd[ HH:mm:ss]"; the stored form is read digit
// by digit (a list shows thousands of dates), anything else as the format says.
QDate diaDb(QStringView t)
{
    if (t.size() >= 10 && t[4] == u'-' && t[7] == u'-') {
        const int a = digitos(t, 0, 4), m = digitos(t, 5, 2), d = digitos(t, 8, 2);
        if (a >= 0 && m >= 0 && d >= 0)
            return QDate(a, m, d); // invalid outside the calendar, as the format's reading
    }
    // Text after the tenth character is ignored here; horaDb reads the time on its own.
    return QDate::fromString(t.left(10), u"yyyy-MM-dd");
}

// The time of a stored date and time: midnight when there is none.
QTime horaDb(QStringView t)
{
    // A full "yyyy-MM-dd HH:mm:ss" has 19 characters; anything shorter counts as a day without a
    // time.
    if (t.size() < 19)
        return QTime(0, 0);
    // The time starts at position 11, after the ten characters of the day and one separator, whose
    // value is not checked.
    const QStringView h = t.mid(11, 8);
    if (h[2] == u':' && h[5] == u':') {
        const int hh = digitos(h, 0, 2), mm = digitos(h, 3, 2), ss = digitos(h, 6, 2);
        if (hh >= 0 && mm >= 0 && ss >= 0)
            return QTime(hh, mm, ss); // invalid out of range, as the format's reading
    }
    return QTime::fromString(h, u"HH:mm:ss");
}

} // namespace

// Looks at the day alone, so "2024-01-05 25:00:00" still gives 5 January; dayFromDb refuses that
// text.
QDate dateFromDb(const QString& text) { return diaDb(QStringView(text).trimmed()); }

// Gives the day only when the time part is valid too, with no time at all counting as midnight.
QDate dayFromDb(const QString& text)
{
    const QStringView t = QStringView(text).trimmed();
    const QDate dia = diaDb(t);
    return dia.isValid() && horaDb(t).isValid() ? dia : QDate();
}

// Reads the text as local time. When the day or the time is invalid the result is an invalid
// QDateTime, never a partial one.
QDateTime dateTimeFromDb(const QString& text)
{
    const QStringView t = QStringView(text).trimmed();
    const QDate dia = diaDb(t);
    const QTime hora = horaDb(t);
    if (!dia.isValid() || !hora.isValid())
        return {};
    // Example of a gap: clocks go from UTC-3 to UTC-2 at midnight and the text says 00:30. The
    // previous day's offset is -10800 s, so 00:30 read as UTC plus 10800 s is 03:30 UTC, shown as
    // 01:30 local time.
    QDateTime dt(dia, hora);
    if (!dt.isValid()) {
        // In a daylight-saving gap: the wall-clock time read with the offset in
        // force before the change.
        const int antes = dia.addDays(-1).startOfDay().offsetFromUtc();
        dt = QDateTime(dia, hora, Qt::UTC).addSecs(-antes).toLocalTime();
    }
    return dt;
}

// --- Database --------------------------------------------------------------

Database::Database(QString databaseName) : m_name(std::move(databaseName)) {}

// Closing comes first because it needs the queries still attached to give their statements back.
// Detaching them then keeps a Query that outlives the Database from calling into it.
Database::~Database()
{
    close();
    for (Query* q : m_queries)
        q->detach();
}

// Looks for a "NAME=value" line, ignoring the case of the name. The '=' is part of the prefix, so
// asking for "SERVER" does not match "SERVER NAME=". The first match wins, and a missing name
// gives an empty string.
QString Database::param(const QString& name) const
{
    const QString prefix = name + QLatin1Char('=');
    for (const QString& line : m_params)
        if (line.startsWith(prefix, Qt::CaseInsensitive))
            return line.mid(prefix.size());
    return {};
}

// Takes a connection opened elsewhere. It stays the property of whoever opened it: close() lets go
// of the handle without closing it. The settings and attachments made by open() are not applied to
// it.
void Database::adopt(void* handle)
{
    close();
    m_handle = static_cast<sqlite3*>(handle);
    m_adopted = handle != nullptr;
}

// Starts from a closed state, so calling it on an open database reconnects. Without a folder the
// connection has just the in-memory database.
void Database::open()
{
    close();
    sqlite3* h = nullptr;
    const QString folder = param(QStringLiteral("SERVER NAME"));
    int rc = sqlite3_open_v2(":memory:", &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // The message is copied before the close, as it lives in the handle. SQLite can hand out a
        // handle even when opening fails, and that one must be closed too.
        const QString msg = lastError(h);
        sqlite3_close(h);
        throw DbError(msg);
    }
    // With extended codes on, results carry detail above the low byte, which is why falha() masks
    // them.
    sqlite3_extended_result_codes(h, 1);
    // Waits up to 5000 ms for a lock before a call gives up as busy.
    sqlite3_busy_timeout(h, 5000);
    // The handle must be in place before the first execSql below: Query::run calls
    // ensureConnected, which would otherwise enter open() again.
    m_handle = h;
    m_adopted = false;
    try {
        execSql(QStringLiteral("PRAGMA case_sensitive_like=ON"));
        if (!folder.isEmpty()) {
            // Every schema of the host is one database file in its data folder.
            const QDir dir(folder);
            if (!dir.exists())
                throw DbError(QStringLiteral("Pasta de dados não encontrada."));
            // Files are attached in name order, each under its name without the last suffix:
            // "a.b.db" becomes the schema "a.b". A double quote in the name turns into '_' so that
            // it cannot end the quoted identifier.
            for (const QFileInfo& f : dir.entryInfoList({QStringLiteral("*.db")}, QDir::Files, QDir::Name)) {
                Query q(*this);
                // The schema name comes from the folder listing, never from a user; bound anyway.
                q.setSql(QStringLiteral("ATTACH DATABASE :arquivo AS \"%1\"").arg(f.completeBaseName().replace('"', '_')));
                q.param(QStringLiteral("arquivo"), f.absoluteFilePath());
                q.execSql();
            }
        }
        if (afterConnect)
            afterConnect(*this);
    } catch (...) {
        // Drops the half-prepared connection, so the next ensureConnected starts again from
        // nothing instead of working with some of the schemas missing.
        close();
        throw;
    }
}

// May be called when nothing is open. Queries stay registered and keep their SQL and parameters,
// so their next run reconnects and prepares again.
void Database::close()
{
    closeDatasets();
    // Statements the queries keep belong to this connection: hand them back first.
    for (Query* q : m_queries)
        q->releaseStatement();
    finalizaPreparadas();
    if (!m_handle)
        return;
    // By now the queries have returned their statements and the idle ones are finalized.
    if (!m_adopted)
        sqlite3_close_v2(raw());
    m_handle = nullptr;
    m_adopted = false;
}

// Connects on first use; Query and Cursor call it before they touch the handle.
void Database::ensureConnected()
{
    if (!m_handle)
        open();
}

void Database::closeDatasets()
{
    for (Query* q : m_queries)
        q->close();
}

void Database::registerQuery(Query* q) { m_queries.push_back(q); }

namespace {
// Reaching this size empties the cache of its idle statements. Those in use stay, so the cache can
// grow past it for a while.
constexpr int kMaxPreparadas = 64;
}

// Lends a statement for `sql`, with its parameter names. The caller gives it back through devolve
// with the same text and the same `daCache`, which tells whether the cache holds the statement.
// Null means the text is not a lone statement, which is not an error here.
sqlite3_stmt* Database::preparada(const QByteArray& sql, bool* daCache, QStringList* parametros)
{
    auto it = m_preparadas.find(sql);
    // A statement has one set of bindings and one position, so an entry already lent out cannot be
    // shared; a second one is prepared instead.
    if (it != m_preparadas.end() && !it->emUso) {
        it->emUso = true;
        *daCache = true;
        *parametros = it->parametros;
        return it->stmt;
    }
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    if (const int rc = sqlite3_prepare_v2(raw(), sql.constData(), static_cast<int>(sql.size()), &st, &tail);
        rc != SQLITE_OK)
        falha(raw(), rc);
    // Only a lone statement is kept; for a text with several (or none) the
    // caller runs them one by one.
    const bool sozinha = st && (!tail || QByteArray(tail).trimmed().isEmpty());
    // "SELECT 1; " leaves a blank tail and counts as alone. A comment after the ';' is not blank,
    // so such a text takes the one-by-one path.
    if (!sozinha) {
        sqlite3_finalize(st);
        return nullptr;
    }
    try {
        *parametros = nomesParametros(st);
    } catch (...) {
        sqlite3_finalize(st);
        throw;
    }
    *daCache = false;
    // When the text is cached but lent out, the new statement stays outside the cache and devolve
    // finalizes it.
    if (it == m_preparadas.end()) {
        if (m_preparadas.size() >= kMaxPreparadas)
            finalizaPreparadas();
        m_preparadas.insert(sql, Preparada{st, true, *parametros});
        *daCache = true;
    }
    return st;
}

void Database::devolve(const QByteArray& sql, sqlite3_stmt* st, bool daCache)
{
    if (!daCache) {
        sqlite3_finalize(st);
        return;
    }
    // The reset ends the run and must come before the statement is used again. Clearing the
    // bindings drops the pointers into the query's buffers, which may change or vanish once the
    // statement is returned.
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    // The pointer is compared as well as the text, so an entry is marked free only by the
    // statement it really holds.
    auto it = m_preparadas.find(sql);
    if (it != m_preparadas.end() && it->stmt == st)
        it->emUso = false;
    else
        sqlite3_finalize(st);
}

void Database::finalizaPreparadas()
{
    for (auto it = m_preparadas.begin(); it != m_preparadas.end();) {
        if (it->emUso) {
            ++it; // finalized by its user when it gives it back
            continue;
        }
        sqlite3_finalize(it->stmt);
        it = m_preparadas.erase(it);
    }
}

void Database::unregisterQuery(Query* q)
{
    m_queries.erase(std::remove(m_queries.begin(), m_queries.end(), q), m_queries.end());
}

// IMMEDIATE takes the write lock at the start, so a busy database shows up here rather than at the
// first write in the middle of the work. Transactions do not nest.
void Database::startTransaction()
{
    if (inTransaction())
        throw DbError(QStringLiteral("Já existe uma transação ativa."));
    execSql(QStringLiteral("BEGIN IMMEDIATE"));
}

void Database::commit() { execSql(QStringLiteral("COMMIT")); }

// Does nothing without an active transaction, so an error path can call it even when SQLite has
// already rolled back by itself.
void Database::rollback()
{
    if (inTransaction())
        execSql(QStringLiteral("ROLLBACK"));
}

// SQLite turns autocommit off between BEGIN and the end of the transaction. Asking the connection,
// not a flag, also covers a transaction begun through plain SQL or by the owner of an adopted
// handle.
bool Database::inTransaction() const
{
    return m_handle && sqlite3_get_autocommit(raw()) == 0;
}

void Database::execSql(const QString& sql, const QVariantHash& params)
{
    Query q(*this);
    q.setSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        q.param(it.key(), it.value());
    q.execSql();
}

// --- Field -----------------------------------------------------------------

QString Field::asString() const
{
    if (m_value.isNull())
        return {};
    // Fifteen significant digits hide binary noise: 0.1 + 0.2 reads "0.3".
    if (m_value.metaType().id() == QMetaType::Double)
        return QString::number(m_value.toDouble(), 'g', 15);
    return m_value.toString();
}

// Null gives 0, and fractions are cut off, not rounded: 2.9 gives 2. A text is tried as an integer
// first, which keeps large values exact, and then as a real, so "12.7" gives 12; other text
// throws.
qlonglong Field::asInteger() const
{
    if (m_value.isNull())
        return 0;
    if (m_value.metaType().id() == QMetaType::Double)
        return static_cast<qlonglong>(m_value.toDouble());
    bool ok = false;
    const qlonglong v = m_value.toLongLong(&ok);
    if (ok)
        return v;
    const double d = m_value.toString().trimmed().toDouble(&ok);
    if (!ok)
        throw Erro(QStringLiteral("'%1' não é um valor inteiro válido.").arg(m_value.toString()));
    return static_cast<qlonglong>(d);
}

// Null gives 0.0; a text that is not a number throws instead of passing for zero.
double Field::asFloat() const
{
    if (m_value.isNull())
        return 0.0;
    bool ok = false;
    const double d = m_value.toDouble(&ok);
    if (!ok)
        throw Erro(QStringLiteral("'%1' não é um valor numérico válido.").arg(m_value.toString()));
    return d;
}

QDate Field::asDate() const
{
    if (m_value.isNull())
        return {};
    // A value set in memory may still be a date object; what was read from the database is text
    // and goes through the conversions above.
    const int tipo = m_value.metaType().id();
    if (tipo == QMetaType::QDateTime || tipo == QMetaType::QDate)
        return m_value.toDate();
    return dateFromDb(m_value.toString());
}

QDateTime Field::asDateTime() const
{
    if (m_value.isNull())
        return {};
    if (m_value.metaType().id() == QMetaType::QDateTime)
        return m_value.toDateTime();
    return dateTimeFromDb(m_value.toString());
}

// --- Query -----------------------------------------------------------------

Query::Query(Database& db) : m_db(&db) { db.registerQuery(this); }

// m_db is null when the Database went first; its close() has already taken the statement back.
Query::~Query()
{
    if (m_db) {
        releaseStatement();
        m_db->unregisterQuery(this);
    }
}

// The old statement must go back before m_sqlUtf8 changes, because devolve finds the cache entry
// by that text. Parameters already given stay in place.
void Query::setSql(const QString& sql)
{
    close();
    releaseStatement();
    m_sql = sql;
    m_sqlUtf8 = sql.toUtf8();
}

namespace {
// Parameter names are kept in upper case; most callers already write them so.
QString chaveParametro(const QString& name)
{
    // Avoids building a new string when the name has no leading ':' and no lower-case letter.
    bool pronta = !name.startsWith(QLatin1Char(':'));
    for (QChar c : name)
        if (c.isLower())
            pronta = false;
    if (pronta)
        return name;
    QString key = name.toUpper();
    if (key.startsWith(QLatin1Char(':')))
        key.remove(0, 1);
    return key;
}

} // namespace

// ":id", "id" and "ID" are the same parameter, and giving it again replaces its value. Values stay
// for later runs until replaced.
Query& Query::param(const QString& name, const QVariant& value)
{
    QString key = chaveParametro(name);
    for (auto& [nome, valor] : m_params) {
        if (nome == key) {
            valor = value;
            return *this;
        }
    }
    m_params.emplace_back(std::move(key), value);
    return *this;
}

// Keeps the borrowed statement between runs until releaseStatement. The database must be connected
// before the call. Null means the text has to be run statement by statement.
sqlite3_stmt* Query::statement()
{
    if (m_stmt)
        return m_stmt;
    bool daCache = false;
    sqlite3_stmt* p = m_db->preparada(m_sqlUtf8, &daCache, &m_paramKeys);
    if (!p)
        return nullptr;
    m_stmt = p;
    m_stmtCached = daCache;
    return p;
}

// Clears the parameter and column names along with the statement, since they describe it and would
// be wrong for the next one.
void Query::releaseStatement()
{
    if (!m_stmt)
        return;
    if (m_db)
        m_db->devolve(m_sqlUtf8, m_stmt, m_stmtCached);
    m_stmt = nullptr;
    m_paramKeys.clear();
    m_colunasStmt.clear();
}

void Query::bind(sqlite3_stmt* st)
{
    // The kept statement's names were read when it was borrowed; a statement from a text with
    // several has its own names read here.
    const QStringList proprios = st == m_stmt ? QStringList() : nomesParametros(st);
    const QStringList& nomes = st == m_stmt ? m_paramKeys : proprios;
    // The list grows and never shrinks here, so each buffer's memory serves later runs.
    if (m_ligados.size() < static_cast<std::size_t>(nomes.size()))
        m_ligados.resize(static_cast<std::size_t>(nomes.size()));
    for (int i = 0; i < nomes.size(); ++i) {
        const auto it = std::find_if(m_params.cbegin(), m_params.cend(),
                                     [&](const auto& parametro) { return parametro.first == nomes[i]; });
        // A parameter never given is an error, not a silent null.
        if (it == m_params.cend())
            throw DbError(QStringLiteral("Parâmetro '%1' não informado.")
                              .arg(QString::fromUtf8(sqlite3_bind_parameter_name(st, i + 1) + 1)));
        bindValue(m_db->raw(), st, i + 1, it->second, m_ligados[static_cast<std::size_t>(i)]);
    }
}

void Query::open() { run(true, nullptr); }

// Returns SQLite's change count, which is meaningful after INSERT, UPDATE or DELETE. With several
// statements the count is taken after the last one.
int Query::execSql()
{
    int changed = 0;
    run(false, &changed);
    return changed;
}

// Counts through a second query, so the rows and position of this one are untouched.
int Query::countRows()
{
    if (!m_db)
        throw DbError(QStringLiteral("Banco de dados não conectado."));
    QString sql = m_sql.trimmed();
    // A ';' inside the parentheses of the subquery would be a syntax error.
    while (sql.endsWith(QLatin1Char(';')))
        sql.chop(1);
    Query contagem(*m_db);
    contagem.setSql(QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(sql));
    contagem.m_params = m_params;
    contagem.open();
    return static_cast<int>(contagem.value(0, 0).toLongLong());
}

// Drops the rows and the position but keeps the SQL, the parameters and the statement, so the
// query can run again cheaply.
void Query::close()
{
    m_active = false;
    if (m_linhas.columnCount() > 0 || !m_linhas.isEmpty())
        m_linhas.clear();
    m_row = 0;
}

void Query::run(bool readRows, int* changed)
{
    close();
    if (!m_db)
        throw DbError(QStringLiteral("Banco de dados não conectado."));
    // A cursor steps the same kept statement; running it here would rebind and reset it under the
    // reader.
    if (m_streaming)
        throw DbError(QStringLiteral("A consulta está sendo lida por um cursor."));
    m_db->ensureConnected();
    sqlite3* h = m_db->raw();

    // Binds the parameters, steps through the rows and keeps them (and the names).
    const auto executa = [&](sqlite3_stmt* st) {
        bind(st);
        const int cols = sqlite3_column_count(st);
        // The names of a kept statement's columns are read at its first run.
        QStringList lidos;
        QStringList& names = st == m_stmt ? m_colunasStmt : lidos;
        // A newly borrowed statement has an empty name list, so its names are read once and
        // skipped on later runs.
        if (names.size() != cols) {
            names.clear();
            for (int c = 0; c < cols; ++c)
                names << QString::fromUtf8(sqlite3_column_name(st, c));
        }
        RowSet::Carga rows(cols);
        for (;;) {
            // Steps to the end even when the rows are not wanted, because a statement has finished
            // its work only at SQLITE_DONE.
            const int rc = sqlite3_step(st);
            if (rc == SQLITE_ROW) {
                if (readRows)
                    for (int c = 0; c < cols; ++c)
                        leColuna(st, c, rows);
                continue;
            }
            if (rc == SQLITE_DONE)
                break;
            falha(h, rc);
        }
        if (changed)
            *changed = sqlite3_changes(h);
        // When opening, a statement without columns leaves the earlier rows alone: in "SELECT ...;
        // UPDATE ..." the SELECT's rows survive the UPDATE.
        if (cols > 0 || !readRows)
            m_linhas.reset(names, std::move(rows));
    };

    if (sqlite3_stmt* p = statement()) {
        // A lone statement: prepared once and kept; reset after every run.
        struct Reinicia {
            sqlite3_stmt* st;
            ~Reinicia()
            {
                sqlite3_reset(st);
                sqlite3_clear_bindings(st);
            }
        } reinicia{p};
        // The guard above also runs when binding or stepping throws, so the kept statement is
        // ready for the next run.
        executa(p);
    } else {
        const char* tail = m_sqlUtf8.constData();
        const char* end = tail + m_sqlUtf8.size();
        bool any = false;
        // Several statements separated by ';' run in turn; the last one's rows are kept.
        while (tail && tail < end) {
            // Each statement is prepared after the previous one has run, so it can use a table
            // that one created. Its end of scope finalizes it before the next turn.
            Statement st;
            if (const int rc = sqlite3_prepare_v2(h, tail, static_cast<int>(end - tail), &st.s, &tail); rc != SQLITE_OK)
                falha(h, rc);
            if (!st.s)
                break; // only blanks or comments were left
            any = true;
            executa(st.s);
        }
        if (!any)
            throw DbError(QStringLiteral("Instrução vazia."));
    }
    if (readRows)
        m_active = true;
    m_row = 0;
}

int Query::columnIndex(const QString& name) const { return m_linhas.columnIndex(name); }

// An unknown column throws, but a position past the last row gives a null value under the right
// name.
Field Query::fieldByName(const QString& name) const
{
    const int c = columnIndex(name);
    if (c < 0)
        throw DbError(QStringLiteral("Campo '%1' não encontrado.").arg(name));
    return Field(m_linhas.columns()[c], eof() ? QVariant() : m_linhas.value(m_row, c));
}

Field Query::field(int column) const
{
    if (column < 0 || column >= m_linhas.columnCount())
        throw DbError(QStringLiteral("Campo %1 não encontrado.").arg(column));
    return Field(m_linhas.columns()[column], eof() ? QVariant() : m_linhas.value(m_row, column));
}

QVariant Query::value(int row, int column) const { return m_linhas.value(row, column); }

QVariant Query::value(int row, const QString& name) const { return m_linhas.value(row, name); }

// Changes the rows held by the query; no SQL is run. A row out of range throws.
void Query::setValue(int row, const QString& name, const QVariant& v)
{
    if (row < 0 || row >= rowCount())
        throw DbError(QStringLiteral("Campo '%1' não encontrado.").arg(name));
    m_linhas.setValue(row, name, v);
}

int Query::addColumn(const QString& name, const QVariant& initial) { return m_linhas.addColumn(name, initial); }

// --- Cursor ----------------------------------------------------------------

Cursor::Cursor(Query& query) : m_query(query), m_stmt(nullptr)
{
    query.close();
    if (!query.m_db)
        throw DbError(QStringLiteral("Banco de dados não conectado."));
    if (query.m_streaming)
        throw DbError(QStringLiteral("A consulta está sendo lida por um cursor."));
    query.m_db->ensureConnected();
    sqlite3_stmt* p = query.statement();
    if (!p)
        throw DbError(QStringLiteral("Um cursor lê uma única instrução."));
    // The destructor does not run when a constructor throws, so bindings made before the failure
    // are cleared here.
    try {
        query.bind(p);
    } catch (...) {
        sqlite3_clear_bindings(p);
        throw;
    }
    m_stmt = p;
    // Set last, so a failed constructor leaves the query free to run.
    query.m_streaming = true;
}

// Ends the read and leaves the statement with the query for its next run. The query must still
// exist at this point.
Cursor::~Cursor()
{
    auto* st = m_stmt;
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    m_query.m_streaming = false;
}

// Compares names without regard to ASCII case and returns the first match. It searches all the
// columns, so look the index up once, before the loop over the rows.
int Cursor::column(const char* name) const
{
    auto* st = m_stmt;
    const int n = sqlite3_column_count(st);
    for (int c = 0; c < n; ++c)
        if (sqlite3_stricmp(sqlite3_column_name(st, c), name) == 0)
            return c;
    throw DbError(QStringLiteral("Campo '%1' não encontrado.").arg(QString::fromUtf8(name)));
}

bool Cursor::next()
{
    if (m_done)
        return false;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) {
        ++m_rowsRead;
        return true;
    }
    // Set for errors as well as for the end: stepping a finished statement again could restart it
    // from the first row.
    m_done = true;
    if (rc == SQLITE_DONE)
        return false;
    falha(m_query.m_db->raw(), rc);
}

// Applies the same whole-number rule as readColumn, so 3.0 is reported as Integer.
Cursor::Type Cursor::type(int c) const
{
    auto* st = m_stmt;
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_NULL:
        return Type::Null;
    case SQLITE_INTEGER:
        return Type::Integer;
    case SQLITE_FLOAT: {
        const double d = sqlite3_column_double(st, c);
        return inteiroExato(d) ? Type::Integer : Type::Real;
    }
    case SQLITE_TEXT:
        return Type::Text;
    default:
        return Type::Blob;
    }
}

// Reads type and value in one go. Text and blob are views into SQLite's memory, good until the
// cursor moves or is destroyed; copy what must last longer.
Cursor::Cell Cursor::cell(int c) const
{
    auto* st = m_stmt;
    Cell v;
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_NULL:
        break;
    case SQLITE_INTEGER:
        v.type = Type::Integer;
        v.integer = sqlite3_column_int64(st, c);
        // A whole number fills both members, so code that wants a real need not check the type
        // first.
        v.real = static_cast<double>(v.integer);
        break;
    case SQLITE_FLOAT:
        v.real = sqlite3_column_double(st, c);
        v.type = Type::Real;
        if (inteiroExato(v.real)) {
            v.type = Type::Integer;
            v.integer = static_cast<qlonglong>(v.real);
        }
        break;
    case SQLITE_TEXT: {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
        v.type = Type::Text;
        if (p)
            v.text = QByteArrayView(p, sqlite3_column_bytes(st, c));
        break;
    }
    default: {
        const auto* p = static_cast<const char*>(sqlite3_column_blob(st, c));
        v.type = Type::Blob;
        if (p)
            v.text = QByteArrayView(p, sqlite3_column_bytes(st, c));
    }
    }
    return v;
}

bool Cursor::isNull(int c) const { return sqlite3_column_type(m_stmt, c) == SQLITE_NULL; }

bool Cursor::isInteger(int c) const { return type(c) == Type::Integer; }

bool Cursor::isText(int c) const { return sqlite3_column_type(m_stmt, c) == SQLITE_TEXT; }

// A real is cut toward zero, so 2.9 gives 2; other types go through SQLite's own conversion, which
// makes null 0.
qlonglong Cursor::integer(int c) const
{
    auto* st = m_stmt;
    if (sqlite3_column_type(st, c) == SQLITE_FLOAT)
        return static_cast<qlonglong>(sqlite3_column_double(st, c));
    return sqlite3_column_int64(st, c);
}

double Cursor::real(int c) const { return sqlite3_column_double(m_stmt, c); }

// Gives a view that lasts until the cursor moves. On a number SQLite converts the column to text,
// after which its reported type is no longer reliable, so ask for the type first.
QByteArrayView Cursor::utf8(int c) const
{
    auto* st = m_stmt;
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
    if (!p)
        return {};
    return QByteArrayView(p, sqlite3_column_bytes(st, c));
}

// Copies the value out, so it may be kept after next(). An empty text becomes null here, while
// cell() and isText() still report it as text.
QVariant Cursor::value(int c) const { return readColumn(m_stmt, c); }

} // namespace rot::db
