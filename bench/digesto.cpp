/*
 * Reduces the contents of some tables to one SHA-256 and a row count, so two runs can be compared
 * without keeping their rows. Each row becomes a string, the strings are sorted per table, and all
 * tables feed the same hash, so the list of tables must come in the same order for digests to
 * match.
 */
#include "digesto.h"

#include <sqlite3.h>

#include <QCryptographicHash>

#include <algorithm>
#include <stdexcept>

namespace bench {

Digesto digestoTabelas(sqlite3* db, const std::vector<std::string>& tabelas)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    Digesto d;
    for (const std::string& tabela : tabelas) {
        sqlite3_stmt* st = nullptr;
        const std::string sql = "SELECT * FROM " + tabela;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
        std::vector<std::string> linhas;
        while (sqlite3_step(st) == SQLITE_ROW) {
            // Each value with its storage class, so 1 and '1' and NULL and '' differ.
            std::string linha;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const int tipo = sqlite3_column_type(st, c);
                // Integer 1 gives "11" and text '1' gives "31", each followed by the separator;
                // NULL gives just "5". The type is read before the value, since fetching it may
                // convert it.
                linha += static_cast<char>('0' + tipo);
                if (tipo != SQLITE_NULL) {
                    // SQLite returns a null pointer for a zero-length value, hence the empty
                    // string.
                    const auto* p = static_cast<const char*>(sqlite3_column_blob(st, c));
                    linha.append(p ? p : "", static_cast<std::size_t>(sqlite3_column_bytes(st, c)));
                }
                linha += '\x1f';
            }
            linhas.push_back(std::move(linha));
        }
        sqlite3_finalize(st);
        std::sort(linhas.begin(), linhas.end());
        hash.addData(QByteArrayView(tabela.data(), static_cast<qsizetype>(tabela.size())));
        for (const std::string& l : linhas)
            hash.addData(QByteArrayView(l.data(), static_cast<qsizetype>(l.size())));
        d.linhas += static_cast<long long>(linhas.size());
    }
    d.hash = hash.result().toHex().toStdString();
    return d;
}

} // namespace bench
