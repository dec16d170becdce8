#pragma once
// A small host for the route-return imports: two companies, vehicles with an
// owner and a model, a toll expense type, the company as a supplier, a carrier,
// customers, a delivery place and orders in every state the checks look at,
// with the server clock pinned at 14/12/2026 10:30.
#include "host_support/host_fixture.h"
#include "routing/import/importacao_retorno.h"
#include "support/qstring_impresso.h"

#include <QTemporaryDir>

#include <initializer_list>
#include <memory>
#include <ostream>
#include <utility>

namespace rot::test {

class ImportacaoTest : public LibraryTest {
protected:
    // What the window says when an import is refused for its inconsistencies.
    static constexpr const char* kRecusa =
        "Os pedidos listados não foram importados, existe(m) inconsistência(s) nos dados! Favor verique.";

    void SetUp() override;

    ContextoImportacao contexto() const;

    // A text with each value placed at its 1-based column, blanks between,
    // padded with blanks to `largura`.
    static QString emColunas(std::initializer_list<std::pair<int, QString>> campos, int largura = 0);
    // Pathfind header: plate 8-15, deliveries 25-26, kilometres 76-83, toll 84-90.
    static QString cabecalhoPathfind(const char* placa, const char* entregas, const char* km, const char* pedagio);
    // Standard Pathfind order line: plate 8-15, loading order 17-19, customer
    // 20-34, order 44-58, latitude 62-71, longitude 73-82.
    static QString pedidoPathfind(const char* placa, const char* ordem, const char* cliente, const char* numero,
                                  const char* lat = "-23.111111", const char* lon = "-46.222222");
    // Writes lines (CR LF after each) in Windows-1252 into the temporary folder.
    QString arquivo(const QString& nome, const QStringList& linhas) const;

    // The first value of a statement on the host database.
    QVariant valor(const QString& sql, const std::vector<QVariant>& valores = {}) const
    {
        return host->valor(sql, valores);
    }
    int conta(const QString& tabela) const;
    // Rows each import table holds, to tell that a refused import left nothing.
    QString rastroDasTabelas() const;

    std::unique_ptr<QTemporaryDir> pasta;
};

// One expected column value of a row the import wrote.
struct ColunaEsperada {
    const char* tabela;
    const char* chave;     // WHERE clause naming the row
    const char* coluna;
    QVariant esperado;     // null: the column is NULL
};

// Checks a table of expected values; returns the mismatches, one per line.
QString confere(const HostDb& host, std::initializer_list<ColunaEsperada> colunas);

} // namespace rot::test
