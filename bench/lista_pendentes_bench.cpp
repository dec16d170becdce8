// The routing window's pending list of N orders (five items each, 2,000
// customers) as the user opens it
// ("Localizar" on the pending tab): the statement, its rows read into the
// list, the grid shown over them. In the same run, taking turns, a plain
// program on the SQLite C API runs the same statement with the same values on
// the same connection and keeps every value of every row in memory. Both must
// have read the same rows, value for value. "razao" is the median of window
// time / plain time.
#include "base_roteirizacao.h"
#include "pareado.h"

#include "host/routines.h"
#include "host_bridge/biblioteca.h"
#include "platform/ui/grid.h"
#include "platform/ui/ui.h"
#include "routing/consultas_pedidos.h"
#include "routing/tf_integracao_pedidos_roteirizacao.h"

#include <QCryptographicHash>
#include <QDateEdit>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace {

using Valor = std::variant<std::monostate, long long, double, std::string>;
using Linhas = std::vector<std::vector<Valor>>;

// The plain program: one prepared statement, every value kept.
Linhas listaPlana(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    sqlite3_bind_int64(st, sqlite3_bind_parameter_index(st, ":CODIGO_EMPRESA"), 1);
    sqlite3_bind_text(st, sqlite3_bind_parameter_index(st, ":DATA_INICIAL"), "2026-03-01 00:00:00", -1, SQLITE_STATIC);
    sqlite3_bind_text(st, sqlite3_bind_parameter_index(st, ":DATA_FINAL"), "2026-03-31 00:00:00", -1, SQLITE_STATIC);
    sqlite3_bind_int64(st, sqlite3_bind_parameter_index(st, ":ID_JANELA_ENTREGA"), 0);
    Linhas linhas;
    const int n = sqlite3_column_count(st);
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::vector<Valor>& l = linhas.emplace_back(n);
        for (int c = 0; c < n; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER:
                l[c] = static_cast<long long>(sqlite3_column_int64(st, c));
                break;
            case SQLITE_FLOAT:
                l[c] = sqlite3_column_double(st, c);
                break;
            case SQLITE_TEXT:
                l[c] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, c)),
                                   static_cast<std::size_t>(sqlite3_column_bytes(st, c)));
                break;
            default:
                break;
            }
        }
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db));
    return linhas;
}

// One text per value, the same whichever side read it: the list keeps whole
// numbers as integers and empty text as null.
void acrescenta(QCryptographicHash& h, const Valor& v)
{
    std::string t;
    if (const auto* i = std::get_if<long long>(&v)) {
        t += 'i';
        t += std::to_string(*i);
    } else if (const auto* d = std::get_if<double>(&v)) {
        const bool inteiro = std::isfinite(*d) && *d == std::trunc(*d);
        t += inteiro ? 'i' : 'd';
        t += inteiro ? std::to_string(static_cast<long long>(*d)) : QByteArray::number(*d, 'g', 17).toStdString();
    } else if (const auto* s = std::get_if<std::string>(&v); s && !s->empty()) {
        t += 't';
        t += *s;
    }
    t += '\x1f';
    h.addData(QByteArrayView(t.data(), static_cast<qsizetype>(t.size())));
}

Valor deVariant(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
        return static_cast<long long>(v.toLongLong());
    case QMetaType::Double:
        return v.toDouble();
    case QMetaType::QString:
        return v.toString().toStdString();
    default:
        return std::monostate{};
    }
}

std::string digestoPlano(const Linhas& linhas)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (const auto& l : linhas)
        for (const Valor& v : l)
            acrescenta(h, v);
    return h.result().toHex().toStdString();
}

std::string digestoLista(const rot::db::Query& q, int colunas)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    for (int r = 0; r < q.rowCount(); ++r)
        for (int c = 0; c < colunas; ++c)
            acrescenta(h, deVariant(q.rowSet().value(r, c)));
    return h.result().toHex().toStdString();
}

void BM_ListaPendentes(benchmark::State& state)
{
    const int nPedidos = static_cast<int>(state.range(0));
    bench::SemPerguntas tela;
    const bench::SessaoBiblioteca sessao(QDateTime(QDate(2026, 3, 31), QTime(15, 40)), tela);
    sqlite3* db = sessao.db();
    bench::geraBaseRoteirizacao(db, nPedidos, 2000, 5);
    host::exec(db, QStringLiteral("ANALYZE"));

    auto janela = std::make_unique<rot::TF_IntegracaoPedidosRoteirizacao>();
    janela->resize(1200, 800);
    janela->show();
    janela->FormShow();
    janela->edtDataInicial->setDate(QDate(2026, 3, 1));
    janela->edtDataFinal->setDate(QDate(2026, 3, 31));
    const std::string sql = rot::consultas::pedidosPendentes().toStdString();

    bench::Razoes razoes;
    for (auto _ : state) {
        const bool janelaPrimeiro = razoes.projetoPrimeiro();
        double tJanela = 0, tPlano = 0;
        std::string dJanela, dPlano;
        std::size_t linhasPlano = 0;
        for (int vez = 0; vez < 2; ++vez) {
            if ((vez == 0) == janelaPrimeiro) {
                janela->Q_Pedidos.close();
                const auto t = std::chrono::steady_clock::now();
                janela->B_LocalizarClick();
                tJanela = bench::segundosDesde(t);
                dJanela = digestoLista(janela->Q_Pedidos, janela->Q_Pedidos.rowSet().columnCount());
            } else {
                const auto t = std::chrono::steady_clock::now();
                const Linhas linhas = listaPlana(db, sql);
                tPlano = bench::segundosDesde(t);
                dPlano = digestoPlano(linhas);
                linhasPlano = linhas.size();
            }
        }
        if (linhasPlano != static_cast<std::size_t>(nPedidos) || janela->cxGridPendentes->visibleRowCount() != nPedidos
            || dJanela != dPlano) {
            state.SkipWithError("a lista da janela difere da lida pelo programa simples");
            break;
        }
        state.SetIterationTime(tJanela);
        razoes.acrescenta(tJanela, tPlano);
    }
    razoes.registra(state);
    janela.reset();
}

BENCHMARK(BM_ListaPendentes)->Arg(10000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

} // namespace

int main(int argc, char** argv) { return bench::executa(argc, argv, bench::Aplicacao::Janelas); }
