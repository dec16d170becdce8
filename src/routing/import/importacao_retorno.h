#pragma once
// What the route-return imports share: the return record, a loading list per
// route, a link per accepted order and the order's binding to its loading
// list, the inconsistency rows of refused orders, the key lists, the order
// checks, the vehicle of a route, the unit of work and the end messages.
//
// The three imports (Pathfind, Roadnet, Visilog) differ in a few points only;
// `OrigemRetorno` selects them:
//   plate comparison  Pathfind: "-" as a blank, trimmed; Roadnet and Visilog:
//                     every "-" and blank removed;
//   inconsistencies   Pathfind and Roadnet: kept in the import's list and never
//                     written; Visilog: written to the table at once, date alone;
//   end               Pathfind and Roadnet: all or nothing (rolled back when an
//                     order was refused), the file stored with the return and
//                     the loading order adjusted after the commit; Visilog: the
//                     accepted orders kept, the refused ones stored.
#include "platform/db/database.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace rot {

class InsercoesClausulaIn;
class Sequencias;

enum class OrigemRetorno { Pathfind, Roadnet, Visilog };

// What an import takes from the routing window, as plain data.
struct ContextoImportacao {
    qlonglong codigoEmpresa = 0;
    // FRETE_PADRAO of the company's parameters row, as stored (may be empty).
    QString fretePadrao;
    // ID_TIPO_DESPESA_PEDAGIO of the parameters row, 0 when null.
    qlonglong idTipoDespesaPedagio = 0;
};

// One refused order (or route: pedido 0).
struct Inconsistencia {
    qlonglong id = 0;
    double romaneio = 0;
    double pedido = 0;
    QString descricao;
    QString placa;
    QDateTime data;
};

// Result codes of an import: the return id, or one of these.
constexpr double kImportacaoComInconsistencias = 0;
constexpr double kImportacaoFalhou = -1;

struct ResultadoImportacao {
    double resultado = kImportacaoFalhou;
    // Pathfind and Roadnet: the refusals, in the order they were recorded.
    QList<Inconsistencia> inconsistencias;
};

// Ends an import without the general failure message: the reader has already
// told the user why (a return file that is not one).
struct ImportacaoRecusada {};

// The values of a new loading list that differ by planner.
struct NovoRomaneio {
    QString tipoTransporte;        // "PR" file returns, "TE" Visilog
    QVariant modalidadeFrete;      // CODIGO_MODALIDADE_FRETE
    QVariant frete;                // FRETE ("E", or null)
    double kmFinal = 0;
    QVariant codigoVeiculo;        // null when the plate names no vehicle
    QVariant valorPedagio;         // null: not written
    QVariant kmTotalViagem;        // null: not written
    QVariant sequencialTransportadora;
    QVariant placaVeiculo;
};

// An accepted order: its link to the return and its binding to the loading list.
struct VinculoPedido {
    double romaneio = 0;
    double pedido = 0;
    QString placa;                          // PLACA of the link
    double ordemCarregamento = 0;           // ORDEM_CARREGAMENTO of the link
    QVariant codigoRotaVisilog;             // CODIGO_ROTA_VISILOG of the link
    std::optional<double> ordemCarregamentoPedido; // also written on the order
    std::optional<double> ordemEntregaPedido;
    // The trip-monitoring route of the order (Pathfind 14.6).
    std::optional<QString> rotaMonitoramentoId;
    QString rotaMonitoramentoCodigo;
    QString rotaMonitoramentoPoi;
};

class ImportacaoRetorno {
public:
    ImportacaoRetorno(OrigemRetorno roteirizador, ContextoImportacao contexto);
    ~ImportacaoRetorno();
    ImportacaoRetorno(const ImportacaoRetorno&) = delete;
    ImportacaoRetorno& operator=(const ImportacaoRetorno&) = delete;

    OrigemRetorno roteirizador() const { return m_roteirizador; }
    const ContextoImportacao& contexto() const { return m_contexto; }
    db::Database& banco() const { return *m_banco; }

    // Runs one import: the key lists emptied, the unit of work begun, `le`
    // (which reads the return and writes it through the calls below), then
    // the end the planner's rules give, with its message. Pathfind and
    // Roadnet pass the file's bytes, stored with the return record.
    ResultadoImportacao executa(const std::function<void()>& le, const QByteArray* arquivo = nullptr);

    // --- the return model -------------------------------------------------
    // Writes the return record (server date and time, "F"); returns its id.
    qlonglong gravaRetorno(const QString& nomeArquivo);
    qlonglong idRetorno() const { return m_idRetorno; }
    // Draws a loading list number from VORKA_VEN.SQ_ROMANEIO.
    qlonglong proximoRomaneio();
    // Writes a loading list under a drawn number, naming the return record.
    void gravaRomaneio(qlonglong romaneio, const NovoRomaneio& valores);
    // A route of a return file (Pathfind, Roadnet): key list 3 emptied, a
    // loading list drawn and written with the vehicle of the plate (null when
    // it names none), and added under key list 2. Returns the loading list;
    // `veiculo` receives the vehicle code (0: none).
    qlonglong romaneioDoArquivo(const QString& placa, double km, double valorPedagio, qlonglong* veiculo);
    // The link of an accepted order and the order's update.
    void vinculaPedido(const VinculoPedido& vinculo);

    // --- the checks (true: refused and recorded) ----------------------------
    void limpaInconsistenciaPedido(double romaneio, double pedido);
    bool pedidoNaoEhEmpresaCorrente(double romaneio, double pedido, double codigoEmpresa, const QString& placa);
    bool pedidoTemRomaneio(double romaneio, double pedido, double codigoEmpresa, const QString& placa);
    bool pedidoCancelado(double romaneio, double pedido, double codigoEmpresa, const QString& placa);
    // CODIGO_EQUIPAMENTO of the active vehicle of the plate; 0 after recording
    // "Veículo não cadastrado." (not counted).
    qlonglong codigoVeiculo(double romaneio, double codigoEmpresa, const QString& placa);
    // Checks 1 to 3 in order; a refusal is counted.
    bool pedidoRecusado(double romaneio, double pedido, const QString& placa);

    // Records a refusal (id drawn, key list 1) without counting it.
    void registraInconsistencia(double romaneio, double pedido, const QString& descricao, const QString& placa);
    void contaInconsistencia() { ++m_contadas; }
    int inconsistenciasContadas() const { return m_contadas; }

    // Pathfind 14.6: replaces the refusals message with `mensagem` and makes
    // the result -1 (the list is not shown).
    void recusaSemLista(const QString& mensagem) { m_recusaSemLista = mensagem; }

    // A plate as this import compares plates (Pathfind: each "-" a blank,
    // outer blanks trimmed; Roadnet and Visilog: every "-" and blank removed).
    QString placaComparada(const QString& placa) const;

    // --- statements run per order or route ----------------------------------
    // A return has thousands of orders, and each runs the same few statements:
    // each is prepared at its first run and kept until the import ends; every
    // run sets its parameters again.
    db::Query& consulta(const QString& sql);
    // ProximoSequencial and InsereClausulaIn on statements kept the same way.
    qlonglong proximoSequencial(const QString& sequencia);
    void insereClausulaIn(int chave, const QVariant& valor);

private:
    bool existe(const QString& sql, double pedido, double codigoEmpresa, QVariant* valor = nullptr);
    // AjustaOrdemPedidos: the host's adjustment for every loading list under key 2.
    void AjustaOrdemPedidos();

    OrigemRetorno m_roteirizador;
    ContextoImportacao m_contexto;
    db::Database* m_banco;
    QString m_usuario; // the database session's user, read when the import starts
    qlonglong m_idRetorno = 0;
    int m_contadas = 0;
    QList<Inconsistencia> m_lista;
    std::optional<QString> m_recusaSemLista;
    // The active fleet by compared plate: the first vehicle by code. Read at
    // the import's first vehicle lookup, inside its unit.
    std::optional<QHash<QString, qlonglong>> m_frota;
    std::vector<std::unique_ptr<db::Query>> m_consultas;
    // The order's update by the columns it sets besides the loading list
    // (loading order, delivery order, monitoring route: one bit each).
    std::array<std::unique_ptr<db::Query>, 8> m_atualizaPedido;
    std::unique_ptr<Sequencias> m_sequencias;
    std::unique_ptr<InsercoesClausulaIn> m_clausulas;
};

// Reads a number written with "." as the decimal separator (an optional sign,
// digits, an optional fraction and exponent); anything else, the empty text
// included, fails with an error naming the text.
double numeroDoRetorno(const QString& texto);

// The end messages of the imports.
extern const char* const kMsgImportadoComSucesso;
extern const char* const kMsgPedidosNaoImportados;
extern const char* const kMsgNaoFoiPossivelImportar;

} // namespace rot
