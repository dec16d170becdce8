/*
 * Gives a SQLite connection the look of the host's Oracle database: one attached database per
 * schema, and SQL functions named after Oracle built-ins and the host's packages. registerRoutines
 * has initConnection run on connections opened afterwards, giving each a SessionState that SQL
 * functions reach through state() and C++ code through session(). The state belongs to the
 * connection: on closing, the kept statements are finalized first, then SQLite drops the functions
 * and destroyState frees it. Dates travel as "yyyy-MM-dd HH:mm:ss" text, and empty text counts as
 * NULL in isNull and resultText.
 */
#include "host/routines.h"

#include "host/comando_sql.h"
#include "host/routines_internal.h"

#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QRandomGenerator>

#include <cmath>
#include <map>
#include <stdexcept>

namespace host {

namespace {

// Guards the map alone, not the states in it: a pointer returned by session() is used after the
// lock is released.
std::mutex g_mutex;
std::map<sqlite3*, SessionState*> g_sessions;

// SQLite hands over only the state, while the map is keyed by connection, so the entry is searched
// by value. It leaves the map before the delete, so session() cannot return a freed state.
void destroyState(void* p)
{
    auto* st = static_cast<SessionState*>(p);
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        for (auto it = g_sessions.begin(); it != g_sessions.end(); ++it) {
            if (it->second == st) {
                g_sessions.erase(it);
                break;
            }
        }
    }
    delete st;
}

// The connection is closing: the statements kept for the routines go first,
// or the connection could not close (or would linger, with its files open).
int fechaConexao(unsigned tipo, void* contexto, void*, void*)
{
    // The state is still alive at this point, because SQLite drops the functions, and with them
    // calls destroyState, only later in the closing.
    if (tipo == SQLITE_TRACE_CLOSE)
        finalizaSentencas(static_cast<SessionState*>(contexto)->sentencas);
    return 0;
}

// --- Oracle built-ins -------------------------------------------------------

void fnSysdate(sqlite3_context* ctx, int, sqlite3_value**)
{
    const SessionState* st = state(ctx);
    // A fixed clock replaces the whole calculation, so offsetSegundos has no effect while one is
    // set.
    const QDateTime now = st->relogioFixo.isValid() ? st->relogioFixo
                                                    : QDateTime::currentDateTime().addSecs(st->offsetSegundos);
    resultText(ctx, now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// The server's clock with its zone offset, as Oracle's SYSTIMESTAMP gives it:
// "YYYY-MM-DD HH:MM:SS +HH:MM". Unlike SYSDATE it names one instant, also in
// the hour a daylight-saving change repeats.
void fnSystimestamp(sqlite3_context* ctx, int, sqlite3_value**)
{
    const SessionState* st = state(ctx);
    const QDateTime now = st->relogioFixo.isValid() ? st->relogioFixo
                                                    : QDateTime::currentDateTime().addSecs(st->offsetSegundos);
    const int offset = now.offsetFromUtc();
    // The sign is split off first so that hours and minutes divide as positive numbers: an offset
    // of -12600 seconds gives 210 minutes and prints as "-03:30".
    const int minutos = std::abs(offset) / 60;
    resultText(ctx, now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                        + QStringLiteral(" %1%2:%3")
                              .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                              .arg(minutos / 60, 2, 10, QLatin1Char('0'))
                              .arg(minutos % 60, 2, 10, QLatin1Char('0')));
}

// SYS_EXTRACT_UTC(timestamp with zone): the same instant in UTC, as date text.
void fnSysExtractUtc(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (isNull(v[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    // Read by position: the day in the first 10 characters, the time in the 8 from index 11, and
    // the zone from index 19 on.
    const QString t = text(v[0]).trimmed();
    const QDate dia = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime hora = QTime::fromString(t.mid(11, 8), QStringLiteral("HH:mm:ss"));
    const QString zona = t.mid(19).trimmed();
    int offset = 0;
    bool ok = dia.isValid() && hora.isValid();
    // A text without a zone is taken as UTC already. A zone that is given needs a sign and
    // "HH:mm", or the whole value is refused.
    if (ok && !zona.isEmpty()) {
        const QTime z = QTime::fromString(zona.mid(1), QStringLiteral("HH:mm"));
        ok = z.isValid() && (zona.startsWith(QLatin1Char('+')) || zona.startsWith(QLatin1Char('-')));
        if (ok)
            offset = (zona.startsWith(QLatin1Char('-')) ? -1 : 1) * (z.hour() * 3600 + z.minute() * 60);
    }
    if (!ok) {
        sqlite3_result_error(ctx, "ORA-01843: mês inválido", -1);
        return;
    }
    // The offset is subtracted: 22:30:00 -03:00 has an offset of -10800, so three hours are added
    // and the result is 01:30:00 on the next day.
    const QDateTime utc = QDateTime(dia, hora, Qt::UTC).addSecs(-offset);
    resultText(ctx, utc.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

void fnUser(sqlite3_context* ctx, int, sqlite3_value**) { resultText(ctx, state(ctx)->usuario.toUpper()); }

void fnUid(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_int64(ctx, state(ctx)->uid); }

void fnNvl(sqlite3_context* ctx, int, sqlite3_value** v)
{
    // The argument itself is handed on, so its SQL type is kept. Empty text takes the replacement
    // just as NULL does.
    sqlite3_result_value(ctx, isNull(v[0]) ? v[1] : v[0]);
}

void fnNvl2(sqlite3_context* ctx, int, sqlite3_value** v)
{
    sqlite3_result_value(ctx, isNull(v[0]) ? v[2] : v[1]);
}

bool sameValue(sqlite3_value* a, sqlite3_value* b)
{
    if (isNull(a) || isNull(b))
        return isNull(a) && isNull(b); // DECODE treats two NULLs as equal
    // The numeric type also recognises text that reads as a number, so '07' and 7 are equal here.
    // Unless both sides are numeric, the texts must match exactly, case included.
    const int ta = sqlite3_value_numeric_type(a);
    const int tb = sqlite3_value_numeric_type(b);
    if ((ta == SQLITE_INTEGER || ta == SQLITE_FLOAT) && (tb == SQLITE_INTEGER || tb == SQLITE_FLOAT))
        return sqlite3_value_double(a) == sqlite3_value_double(b);
    return text(a) == text(b);
}

// After the expression come pairs of search value and result, and the first match wins. In
// DECODE(x, 1, 'A', 2, 'B', 'C') the loop stops at index 5, which is left over and serves as the
// default; without 'C' nothing is left and the result is NULL.
void fnDecode(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    int i = 1;
    for (; i + 1 < argc; i += 2) {
        if (sameValue(v[0], v[i])) {
            sqlite3_result_value(ctx, v[i + 1]);
            return;
        }
    }
    if (i < argc)
        sqlite3_result_value(ctx, v[i]);
    else
        sqlite3_result_null(ctx);
}

// The value decides the meaning: what reads as a number is cut to a number of decimals, anything
// else must be a date.
void fnTrunc(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    if (isNull(v[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    const int t = sqlite3_value_numeric_type(v[0]);
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) {
        const int casas = argc > 1 ? sqlite3_value_int(v[1]) : 0;
        const double f = std::pow(10.0, casas);
        // Cuts towards zero instead of rounding: 12.349 with 2 places becomes 1234.9, then 1234,
        // then 12.34, and -2.7 with none becomes -2.
        const double r = std::trunc(sqlite3_value_double(v[0]) * f) / f;
        if (casas <= 0)
            sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(r));
        else
            sqlite3_result_double(ctx, r);
        return;
    }
    // A date: the day itself (first of the month / year with 'MM' / 'YYYY').
    const QDateTime dt = parseDate(text(v[0]));
    if (!dt.isValid()) {
        sqlite3_result_error(ctx, "ORA-01722: número inválido", -1);
        return;
    }
    QDate d = dt.date();
    const QString fmt = argc > 1 ? text(v[1]).toUpper() : QString();
    if (fmt == QLatin1String("MM") || fmt == QLatin1String("MONTH"))
        d = QDate(d.year(), d.month(), 1);
    else if (fmt == QLatin1String("YYYY") || fmt == QLatin1String("YEAR"))
        d = QDate(d.year(), 1, 1);
    // The time is kept as midnight instead of being dropped, so the result has the same text form
    // as other dates and compares correctly with them.
    resultText(ctx, d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00"));
}

// Takes the place of SQLite's own UPPER, which changes only ASCII letters; this one also turns 'ã'
// into 'Ã'.
void fnUpper(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (isNull(v[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, text(v[0]).toUpper());
}

void fnLower(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (isNull(v[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, text(v[0]).toLower());
}

void fnToNumber(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (isNull(v[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    bool ok = false;
    // A decimal comma is accepted as well as a point. Thousands separators are not: '1.234,5'
    // turns into '1.234.5', which does not convert and raises the error.
    const double d = text(v[0]).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok) {
        sqlite3_result_error(ctx, "ORA-01722: número inválido", -1);
        return;
    }
    resultNumber(ctx, d);
}

void fnToChar(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    if (isNull(v[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    // Text that reads as a number is also treated as one, so '7' with the mask '000' gives '007'.
    const int t = sqlite3_value_numeric_type(v[0]);
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT) {
        if (argc > 1) {
            // Digit masks such as '09' or '000000': zero-padded to the mask's width.
            const QString mask = text(v[1]);
            // Only the whole part is formatted. The mask sets a minimum width: 1234 with '000'
            // stays '1234'.
            const qlonglong n = sqlite3_value_int64(v[0]);
            resultText(ctx, QString::number(n).rightJustified(mask.size(), QLatin1Char('0')));
        } else {
            resultText(ctx, text(v[0]));
        }
        return;
    }
    if (argc < 2) {
        sqlite3_result_value(ctx, v[0]);
        return;
    }
    const QDateTime dt = parseDate(text(v[0]));
    if (!dt.isValid()) {
        // Text that is not a date comes back unchanged instead of failing the statement.
        sqlite3_result_value(ctx, v[0]);
        return;
    }
    resultText(ctx, dt.toString(oracleToQtFormat(text(v[1]))));
}

void fnToDate(sqlite3_context* ctx, int argc, sqlite3_value** v)
{
    if (isNull(v[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    QDateTime dt;
    if (argc > 1) {
        const QString fmt = oracleToQtFormat(text(v[1]));
        dt = QDateTime::fromString(text(v[0]).trimmed(), fmt);
        // Text the first reading rejects gets a second chance as a day alone, set at midnight UTC,
        // where no daylight-saving change can make the hour invalid.
        if (!dt.isValid())
            dt = QDateTime(QDate::fromString(text(v[0]).trimmed(), fmt), QTime(0, 0), Qt::UTC);
    } else {
        dt = parseDate(text(v[0]));
    }
    if (!dt.isValid()) {
        sqlite3_result_error(ctx, "ORA-01843: mês inválido", -1);
        return;
    }
    resultText(ctx, dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// LPAD and RPAD differ only in the side that is filled. A text longer than n is cut at its right
// end in both.
void pad(sqlite3_context* ctx, int argc, sqlite3_value** v, bool left)
{
    if (isNull(v[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = text(v[0]);
    const int n = sqlite3_value_int(v[1]);
    const QString p = argc > 2 ? text(v[2]) : QStringLiteral(" ");
    // Refusing an empty pad text here also protects the filling loop below, which would never grow
    // and never end.
    if (n <= 0 || p.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    if (s.size() >= n) {
        resultText(ctx, s.left(n));
        return;
    }
    // Whole copies of the pad are added until they suffice, then the surplus is cut: LPAD('7', 6,
    // 'xy') needs 5 characters, collects 'xyxyxy', keeps 'xyxyx' and returns 'xyxyx7'.
    QString fill;
    while (fill.size() < n - s.size())
        fill += p;
    fill.truncate(n - s.size());
    resultText(ctx, left ? fill + s : s + fill);
}

void fnLpad(sqlite3_context* ctx, int argc, sqlite3_value** v) { pad(ctx, argc, v, true); }
void fnRpad(sqlite3_context* ctx, int argc, sqlite3_value** v) { pad(ctx, argc, v, false); }

void fnNextval(sqlite3_context* ctx, int, sqlite3_value** v)
{
    // Once per order of an import: the statement is the session's, kept.
    const QString nome = text(v[0]).trimmed().toUpper();
    // Raising and reading the counter in one UPDATE keeps two callers from getting the same
    // number. The change belongs to the caller's transaction, so a rollback takes the number back,
    // unlike with an Oracle sequence.
    try {
        ComandoSql q(ctx, "UPDATE VORKA.SEQUENCIA SET VALOR = VALOR + INCREMENTO WHERE NOME = ?1 RETURNING VALOR");
        q.liga({nome});
        if (!q.proxima()) {
            resultError(ctx, QStringLiteral("ORA-02289: a sequência não existe"));
            return;
        }
        sqlite3_result_int64(ctx, q.inteiro(0));
    } catch (const std::exception& e) {
        // The write failed (another connection held the lock, say): the
        // caller's statement fails with that code, not as a missing sequence.
        resultadoDeFalha(ctx, e);
    }
}

// --- the host's own routines ------------------------------------------------

void fnSessaoAtual(sqlite3_context* ctx, int, sqlite3_value**) { sqlite3_result_int64(ctx, state(ctx)->sessaoId); }

// Host procedures are SQL functions here: they act on the session, note the call in rastro and
// return NULL. The company set is the one fnGetEmpresa and fnGravaInconsistencia use; NULL resets
// it to 0.
void fnSetEmpresa(sqlite3_context* ctx, int, sqlite3_value** v)
{
    SessionState* st = state(ctx);
    st->empresa = isNull(v[0]) ? 0 : sqlite3_value_double(v[0]);
    st->rastro << QStringLiteral("SET_EMPRESA %1").arg(st->empresa);
    sqlite3_result_null(ctx);
}

void fnGetEmpresa(sqlite3_context* ctx, int, sqlite3_value**) { resultNumber(ctx, state(ctx)->empresa); }

void fnSetNls(sqlite3_context* ctx, int, sqlite3_value**)
{
    state(ctx)->rastro << QStringLiteral("SET_NLS_PARAMETERS");
    sqlite3_result_null(ctx);
}

// The stand-in for "SET ROLE <role> IDENTIFIED BY <password>".
void fnSetRole(sqlite3_context* ctx, int, sqlite3_value** v)
{
    SessionState* st = state(ctx);
    const QString papel = text(v[0]).trimmed().toUpper();
    const QString senha = text(v[1]);
    // The trace records the role's name and leaves the password out.
    st->rastro << QStringLiteral("SET_ROLE %1").arg(papel);
    sqlite3* db = sqlite3_context_db_handle(ctx);
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT SALT, SENHA_HASH FROM VORKA.PAPEL WHERE NOME = ?1", -1, &q, nullptr) != SQLITE_OK) {
        sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
        return;
    }
    const QByteArray p = papel.toUtf8();
    sqlite3_bind_text(q, 1, p.constData(), -1, SQLITE_TRANSIENT);
    // Stays false for an unknown role as well as for a wrong password, so both end in the same
    // error.
    bool ok = false;
    if (sqlite3_step(q) == SQLITE_ROW) {
        const QString salt = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
        const QString hash = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q, 1)));
        ok = hashSenha(salt, senha) == hash;
    }
    // The column texts are valid only until the statement moves on or is finalized, which is why
    // they were copied into QStrings above.
    sqlite3_finalize(q);
    if (!ok) {
        // The message never repeats the password.
        sqlite3_result_error(ctx, "ORA-01979: senha ausente ou inválida para a função", -1);
        return;
    }
    // Reached only after a match; a refused call leaves the flag as it was.
    st->papelAtivo = true;
    sqlite3_result_null(ctx);
}

// Translates a raw database error into the host's wording. Rows are tried in ORDEM and the first
// fragment found in the text wins, so a specific fragment needs a lower ORDEM than a general one
// that matches the same error. With no match the raw text comes back.
void fnMensagemErro(sqlite3_context* ctx, int, sqlite3_value** v)
{
    const QString bruta = text(v[0]);
    sqlite3* db = sqlite3_context_db_handle(ctx);
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT TRECHO, MENSAGEM FROM VORKA.MENSAGEM_ERRO ORDER BY ORDEM", -1, &q, nullptr) != SQLITE_OK) {
        sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
        return;
    }
    QString resultado = bruta;
    while (sqlite3_step(q) == SQLITE_ROW) {
        const QString trecho = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
        // Every text contains the empty one, so a row with an empty fragment would otherwise
        // capture every error that reached it.
        if (!trecho.isEmpty() && bruta.contains(trecho)) {
            resultado = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q, 1)));
            break;
        }
    }
    sqlite3_finalize(q);
    if (resultado.isEmpty())
        sqlite3_result_null(ctx);
    else
        resultText(ctx, resultado);
}

void fnGravaInconsistencia(sqlite3_context* ctx, int, sqlite3_value**)
{
    SessionState* st = state(ctx);
    st->rastro << QStringLiteral("GRAVA_INCONSISTENCIA");
    sqlite3* db = sqlite3_context_db_handle(ctx);
    sqlite3_stmt* q = nullptr;
    const char* sql =
        "INSERT INTO VORKA_FIS.INCONSISTENCIA_CONTABILIZACAO "
        "(CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO) "
        "SELECT CODIGO_EMPRESA, DATA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO "
        "FROM VORKA_FIS.PENDENCIA_CONTABIL WHERE CODIGO_EMPRESA = ?1";
    if (sqlite3_prepare_v2(db, sql, -1, &q, nullptr) != SQLITE_OK) {
        sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
        return;
    }
    // The company comes from the session, so SET_EMPRESA, or abreSessao, has to have set it before
    // this call.
    sqlite3_bind_double(q, 1, st->empresa);
    // One step carries out the whole INSERT ... SELECT. It ends in SQLITE_DONE even when the
    // company has no pending rows, so an empty copy is a success.
    const int rc = sqlite3_step(q);
    sqlite3_finalize(q);
    if (rc != SQLITE_DONE) {
        sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
        return;
    }
    sqlite3_result_null(ctx);
}

void fnZeraInconsistencia(sqlite3_context* ctx, int, sqlite3_value**)
{
    state(ctx)->rastro << QStringLiteral("ZERA_INCONSISTENCIA");
    sqlite3_result_null(ctx);
}

// Answers 1 or 0 for the session's user, not for one passed in. A user whose ATIVO is NULL counts
// as active.
void fnPermissaoEmpresa(sqlite3_context* ctx, int, sqlite3_value** v)
{
    SessionState* st = state(ctx);
    sqlite3* db = sqlite3_context_db_handle(ctx);
    sqlite3_stmt* q = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT 1 FROM VORKA.USUARIO_EMPRESA UE JOIN VORKA.USUARIO U "
                           "ON U.CODIGO_USUARIO = UE.CODIGO_USUARIO "
                           "WHERE UPPER(U.LOGIN) = ?1 AND UE.CODIGO_EMPRESA = ?2 AND COALESCE(U.ATIVO, 1) = 1",
                           -1, &q, nullptr) != SQLITE_OK) {
        sqlite3_result_error(ctx, sqlite3_errmsg(db), -1);
        return;
    }
    // Folded by Qt exactly as the UPPER in the statement is, so accented logins match too.
    const QByteArray u = st->usuario.toUpper().toUtf8();
    sqlite3_bind_text(q, 1, u.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_value(q, 2, v[0]);
    const bool permitido = sqlite3_step(q) == SQLITE_ROW;
    sqlite3_finalize(q);
    sqlite3_result_int(ctx, permitido ? 1 : 0);
}

void fnSoNumero(sqlite3_context* ctx, int, sqlite3_value** v)
{
    if (isNull(v[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    // Collected as text so that leading zeros survive: '01.234-5' gives '012345'.
    QString digitos;
    for (QChar c : text(v[0]))
        if (c >= u'0' && c <= u'9')
            digitos += c;
    if (digitos.isEmpty())
        sqlite3_result_null(ctx);
    else
        resultText(ctx, digitos);
}

// SQLite runs this inside sqlite3_open_v2, and a result other than SQLITE_OK would make the
// opening fail.
int initConnection(sqlite3* db, const char**, const sqlite3_api_routines*)
{
    auto* st = new SessionState;
    // The shift leaves 62 random bits and the 1 excludes zero, so the id is positive and fits a
    // signed 64-bit integer.
    st->sessaoId = static_cast<long long>(QRandomGenerator::global()->generate64() >> 2) + 1;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_sessions[db] = st;
    }
    // The state lives as long as the connection: SQLite calls destroyState when the
    // function that owns it is dropped at close.
    sqlite3_create_function_v2(db, "VORKA.SESSAO_ATUAL", 0, SQLITE_UTF8, st, fnSessaoAtual, nullptr, nullptr,
                               destroyState);
    // Told before the connection checks for statements still open (close and
    // close_v2 alike); nothing else of the host traces its connections.
    sqlite3_trace_v2(db, SQLITE_TRACE_CLOSE, fechaConexao, st);
    // SQLite functions belong to no schema, so a dotted name is one whole name and has to be
    // quoted in SQL. The number is the argument count, with -1 accepting any; a routine with an
    // optional argument needs an entry for each count.
    const Routine core[] = {
        {"SYSDATE", 0, fnSysdate},
        {"SYSTIMESTAMP", 0, fnSystimestamp},
        {"SYS_EXTRACT_UTC", 1, fnSysExtractUtc},
        {"USER", 0, fnUser},
        {"UID", 0, fnUid},
        {"NVL", 2, fnNvl},
        {"NVL2", 3, fnNvl2},
        {"DECODE", -1, fnDecode},
        {"TRUNC", 1, fnTrunc},
        {"TRUNC", 2, fnTrunc},
        {"UPPER", 1, fnUpper},
        {"LOWER", 1, fnLower},
        {"TO_NUMBER", 1, fnToNumber},
        {"TO_CHAR", 1, fnToChar},
        {"TO_CHAR", 2, fnToChar},
        {"TO_DATE", 1, fnToDate},
        {"TO_DATE", 2, fnToDate},
        {"LPAD", 2, fnLpad},
        {"LPAD", 3, fnLpad},
        {"RPAD", 2, fnRpad},
        {"RPAD", 3, fnRpad},
        {"NEXTVAL", 1, fnNextval},
        {"VORKA.PKG_VORKA.SET_EMPRESA", 1, fnSetEmpresa},
        {"VORKA.PKG_VORKA.GET_EMPRESA", 0, fnGetEmpresa},
        {"VORKA.SET_NLS_PARAMETERS", 0, fnSetNls},
        {"VORKA.SET_ROLE", 2, fnSetRole},
        {"VORKA.PKG_ERRO.MENSAGEM_ERRO", 1, fnMensagemErro},
        {"VORKA_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA", 0, fnGravaInconsistencia},
        {"VORKA_FIS.PKG_INCONSISTENCIA_CONTABIL.ZERA_INCONSISTENCIA", 0, fnZeraInconsistencia},
        {"VORKA.PERMISSAO_EMPRESA", 1, fnPermissaoEmpresa},
        {"VORKA.SO_NUMERO", 1, fnSoNumero},
    };
    registerAll(db, st, core, sizeof(core) / sizeof(core[0]));
    registerLoginRoutines(db, st);
    registerRoutinesVendas(db, st);
    registerRoutinesRomaneio(db, st);
    registerRoutinesSessao(db, st);
    registerRoutinesFrota(db, st);
    return SQLITE_OK;
}

// Accepts several statements in one text. If one fails, those before it remain done unless the
// caller holds a transaction.
void execOrThrow(sqlite3* db, const QString& sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        // Copied before the free, because err belongs to SQLite's allocator.
        const std::string msg = err ? err : "erro desconhecido";
        sqlite3_free(err);
        throw std::runtime_error(msg);
    }
}

} // namespace

// --- helpers shared with the other routine files ---------------------------

SessionState* state(sqlite3_context* ctx) { return static_cast<SessionState*>(sqlite3_user_data(ctx)); }

bool isNull(sqlite3_value* v)
{
    // The host's database reads an empty text as NULL, literals included.
    const int t = sqlite3_value_type(v);
    return t == SQLITE_NULL || (t == SQLITE_TEXT && sqlite3_value_bytes(v) == 0);
}

QString text(sqlite3_value* v)
{
    // The text must be fetched before its length is asked for: the first call may convert the
    // value, and the byte count then refers to the converted form.
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return p ? QString::fromUtf8(p, sqlite3_value_bytes(v)) : QString();
}

void resultText(sqlite3_context* ctx, const QString& s)
{
    if (s.isEmpty()) {
        sqlite3_result_null(ctx); // the host treats empty text as NULL
        return;
    }
    const QByteArray b = s.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because b is gone when this
    // function returns.
    sqlite3_result_text(ctx, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
}

void resultNumber(sqlite3_context* ctx, double d)
{
    // Whole values go back as integers, so 5.0 reads as '5' and not '5.0' when turned into text.
    // The limit lies below 2^53, up to which a double holds every whole number exactly.
    if (d == std::trunc(d) && std::fabs(d) < 9.0e15)
        sqlite3_result_int64(ctx, static_cast<sqlite3_int64>(d));
    else
        sqlite3_result_double(ctx, d);
}

void resultError(sqlite3_context* ctx, const QString& msg)
{
    const QByteArray b = msg.toUtf8();
    sqlite3_result_error(ctx, b.constData(), static_cast<int>(b.size()));
}

QDateTime parseDate(const QString& s)
{
    // Oracle's dates have no zone: read as UTC, no local daylight-saving gap can
    // make one of them invalid (a day whose midnight the zone skips, say).
    const QString t = s.trimmed();
    const QDate dia = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    QTime hora(0, 0);
    // Anything shorter than the full 19 characters counts as a day alone and gets midnight; from
    // 19 on the time has to be readable too.
    if (t.size() >= 19)
        hora = QTime::fromString(t.mid(11, 8), QStringLiteral("HH:mm:ss"));
    // Failure is reported as an invalid QDateTime, so callers test isValid() before using the
    // result.
    if (!dia.isValid() || !hora.isValid())
        return {};
    return QDateTime(dia, hora, Qt::UTC);
}

// Converts in a single pass over the mask: 'DD/MM/YYYY HH24:MI' becomes 'dd/MM/yyyy HH:mm'.
// Replacing one element after another in the whole text could read the 'mm' made from 'MI' as a
// month again.
QString oracleToQtFormat(const QString& oracle)
{
    // Oracle's date elements and their Qt twins; anything else is copied as it is.
    static const std::pair<const char*, const char*> elementos[] = {
        {"YYYY", "yyyy"}, {"HH24", "HH"}, {"YY", "yy"}, {"MM", "MM"}, {"DD", "dd"},
        {"HH", "hh"},     {"MI", "mm"},   {"SS", "ss"},
    };
    QString out;
    int i = 0;
    while (i < oracle.size()) {
        bool achou = false;
        // The first match wins, so the table must keep HH24 ahead of HH; the other way round,
        // 'HH24' would become 'hh24'.
        for (const auto& [ora, qt] : elementos) {
            const QString o = QString::fromLatin1(ora);
            if (oracle.mid(i, o.size()).compare(o, Qt::CaseInsensitive) == 0) {
                out += QString::fromLatin1(qt);
                i += static_cast<int>(o.size());
                achou = true;
                break;
            }
        }
        if (!achou)
            out += oracle[i++];
    }
    return out;
}

// setRolePassword stores this value and fnSetRole compares against it, so a change to the order,
// encoding or hash would make every stored role password fail.
QString hashSenha(const QString& salt, const QString& senha)
{
    return QString::fromLatin1(
        QCryptographicHash::hash((salt + senha).toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Passes no destructor, because the state is shared and is freed once, through VORKA.SESSAO_ATUAL.
// The functions are not marked deterministic either, so SQLite does not reuse one result for a
// whole statement, which NEXTVAL depends on.
void registerAll(sqlite3* db, SessionState* st, const Routine* list, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        sqlite3_create_function_v2(db, list[i].name, list[i].args, SQLITE_UTF8, st, list[i].fn, nullptr, nullptr,
                                   nullptr);
}

// --- public API -------------------------------------------------------------

void registerRoutines()
{
    // The extension applies to the whole process and to connections opened from now on; one opened
    // earlier gets neither routines nor a state.
    static std::once_flag once;
    std::call_once(once, [] {
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(initConnection));
    });
}

// Gives null for a connection that initConnection has not seen or that has closed. The state stays
// the connection's property, so the pointer must not be used after closing.
SessionState* session(sqlite3* db)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    const auto it = g_sessions.find(db);
    return it == g_sessions.end() ? nullptr : it->second;
}

const QStringList& schemas()
{
    // Each name serves both as the attached schema and as its file, so VORKA lives in VORKA.db.
    // SQLite attaches at most ten databases by default, which limits how far this list can grow.
    static const QStringList list = {
        QStringLiteral("VORKA"),     QStringLiteral("VORKA_VEN"), QStringLiteral("VORKA_FIN"),
        QStringLiteral("VORKA_MAT"), QStringLiteral("VORKA_FIS"), QStringLiteral("VORKA_FRO"),
        QStringLiteral("VORKA_RH"),  QStringLiteral("VORKA_NFE"), QStringLiteral("VORKA_PCP"),
    };
    return list;
}

sqlite3* openHostDatabase(const QString& folder)
{
    // Has to come before the opening, since that is when SQLite runs the registered extension.
    registerRoutines();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // A failed opening usually still yields a handle that holds the message and must be
        // closed; it is null only when memory ran out. The text is copied before the close for
        // that reason.
        const std::string msg = db ? sqlite3_errmsg(db) : "sem memória";
        sqlite3_close(db);
        throw std::runtime_error(msg);
    }
    sqlite3_extended_result_codes(db, 1);
    // A lock held by another connection is waited for up to 5 seconds before a statement fails as
    // busy.
    sqlite3_busy_timeout(db, 5000);
    try {
        // SQLite's LIKE ignores the case of ASCII letters by default, while Oracle's does not.
        execOrThrow(db, QStringLiteral("PRAGMA case_sensitive_like=ON"));
        if (!folder.isEmpty())
            QDir().mkpath(folder);
        for (const QString& s : schemas()) {
            // Without a folder each schema gets a separate memory database that vanishes on
            // closing, so nothing touches the disk.
            const QString file = folder.isEmpty() ? QStringLiteral(":memory:") : QDir(folder).filePath(s + QStringLiteral(".db"));
            sqlite3_stmt* st = nullptr;
            // The file name is bound, so a quote in the folder's path cannot break the statement.
            const QByteArray sql = QStringLiteral("ATTACH DATABASE ?1 AS \"%1\"").arg(s).toUtf8();
            sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
            const QByteArray f = file.toUtf8();
            sqlite3_bind_text(st, 1, f.constData(), -1, SQLITE_TRANSIENT);
            const int rc = sqlite3_step(st);
            sqlite3_finalize(st);
            if (rc != SQLITE_DONE)
                throw std::runtime_error(sqlite3_errmsg(db));
            // The write-ahead log lets other connections read while one writes. It needs a real
            // file, so memory databases are passed over.
            if (!folder.isEmpty())
                execOrThrow(db, QStringLiteral("PRAGMA \"%1\".journal_mode=WAL").arg(s));
        }
        // Runs only once all schemas are attached, so a script may refer to another schema. It
        // runs at every opening, so the scripts have to cope with files that already hold their
        // tables.
        for (const QString& s : schemas())
            execOrThrow(db, schemaScript(s));
    } catch (...) {
        // The caller never receives db on this path, so it is closed here before the original
        // exception goes on.
        sqlite3_close(db);
        throw;
    }
    return db;
}

// Unlike sqlite3_close, this form does not refuse while statements are open; the connection then
// lingers until the last one is finalized.
void closeHostDatabase(sqlite3* db) { sqlite3_close_v2(db); }

void exec(sqlite3* db, const QString& sql) { execOrThrow(db, sql); }

void setRolePassword(sqlite3* db, const QString& password)
{
    // A fresh salt for each call, so setting the same password twice stores different hashes. The
    // role's name is written in capitals because fnSetRole looks it up that way.
    const QString salt = QString::number(QRandomGenerator::global()->generate64(), 16);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO VORKA.PAPEL (NOME, SALT, SENHA_HASH) VALUES ('VORKA_USER', ?1, ?2)",
                       -1, &st, nullptr);
    const QByteArray s = salt.toUtf8();
    const QByteArray h = hashSenha(salt, password).toUtf8();
    sqlite3_bind_text(st, 1, s.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, h.constData(), -1, SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db));
}

} // namespace host
