/*
 * Runs a route return as one unit of work and gives its callback the statements that store it.
 * executa resets the run's state, empties the key lists, calls the reader and then commits or
 * rolls back by planner and by the count of refusals. The reader calls gravaRetorno first, since
 * its id is written on the loading lists and order links that follow; each order then passes
 * pedidoRecusado before vinculaPedido binds it. Recording a refusal and counting it are separate
 * acts, and only the count decides how the run ends. Statements, sequences and the fleet are kept
 * in the object between calls.
 */
#include "routing/import/importacao_retorno.h"

#include "host_bridge/data_module.h"
#include "host_bridge/rotinas.h"
#include "platform/core/errors.h"
#include "platform/db/transacao.h"
#include "platform/text/texto.h"
#include "platform/ui/ui.h"

#include <charconv>
#include <cmath>

namespace rot {

const char* const kMsgImportadoComSucesso = "Arquivo importado com sucesso!";
const char* const kMsgPedidosNaoImportados =
    "Os pedidos listados não foram importados, existe(m) inconsistência(s) nos dados! Favor verique.";
// Ends in a colon and a blank because the error's own text is appended to it.
const char* const kMsgNaoFoiPossivelImportar = "Não foi possível importar o arquivo. Ocorreu o seguinte erro: ";

namespace {

const QString kSqRetorno = QStringLiteral("VORKA_VEN.SQ_RETORNO_ROTEIRIZADOR");
const QString kSqRomaneio = QStringLiteral("VORKA_VEN.SQ_ROMANEIO");
const QString kSqVinculo = QStringLiteral("VORKA_VEN.SQ_RETORNO_ROTEIRIZADOR_PEDIDO");
const QString kSqInconsistencia = QStringLiteral("VORKA_VEN.SQ_RETORNO_ROTEIRIZADOR_INCON");

} // namespace

namespace {

// The ASCII digits from `i` on; returns where they end.
qsizetype digitos(QStringView s, qsizetype i)
{
    // Compared with '0' to '9' and not by QChar::isDigit, which also accepts the digits of other
    // scripts.
    while (i < s.size() && s[i] >= u'0' && s[i] <= u'9')
        ++i;
    // Without a digit this is the `i` passed in, which is how leNumero notices an empty run.
    return i;
}

// A number as the return files write it: an optional sign, digits with an
// optional fraction (or a fraction alone), an optional exponent. Read in one
// pass, in time in proportion to its length; converted by the C++ library,
// which rounds correctly and knows no locale. Nothing: not such a number.
std::optional<double> leNumero(QStringView s)
{
    // Traced on "-12.5e3": the sign moves i to 1, the digits to 3, the fraction to 5 and the
    // exponent to 7, which is the length, so the text is accepted as -12500.
    qsizetype i = 0;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        ++i;
    const qsizetype inicio = i;
    i = digitos(s, i);
    bool temDigitos = i > inicio;
    if (i < s.size() && s[i] == u'.') {
        const qsizetype fracao = i + 1;
        i = digitos(s, fracao);
        // One side of the point is enough: "5." and ".5" pass, "." alone does not.
        temDigitos = temDigitos || i > fracao;
    }
    // The empty text leaves here too, so s[0] below has a character to read.
    if (!temDigitos)
        return std::nullopt;
    if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
        qsizetype expoente = i + 1;
        if (expoente < s.size() && (s[expoente] == u'+' || s[expoente] == u'-'))
            ++expoente;
        i = digitos(s, expoente);
        // An exponent mark needs digits after it: "1e" and "1e+" are refused, not read as 1.
        if (i == expoente)
            return std::nullopt;
    }
    // Something is left after the number, as in "12,5" or "12 3". Roadnet turns the comma of its
    // kilometres into a point before calling.
    if (i != s.size())
        return std::nullopt;
    // Only ASCII is left: the text as bytes, without the plus sign from_chars refuses.
    const QByteArray bytes = s.mid(s[0] == u'+' ? 1 : 0).toLatin1();
    double valor = 0;
    const auto [fim, erro] = std::from_chars(bytes.constData(), bytes.constData() + bytes.size(), valor);
    // The form is already right here; this catches the size. "1e999" is well formed but no double
    // holds it, so it is refused and not taken as infinity.
    if (erro != std::errc() || fim != bytes.constData() + bytes.size() || !std::isfinite(valor))
        return std::nullopt;
    return valor;
}

} // namespace

// Blanks around the number are allowed, inside it they are not. The failure is thrown, so within
// an import it ends the whole run.
double numeroDoRetorno(const QString& texto)
{
    const QString limpo = texto.trimmed();
    if (const std::optional<double> valor = leNumero(limpo))
        return *valor;
    // A long text is cut to 40 characters plus an ellipsis, so that a broken line does not fill
    // the message.
    throw Erro(QStringLiteral("'%1' não é um valor numérico válido.")
                   .arg(limpo.size() > 40 ? limpo.left(40) + QStringLiteral("…") : limpo));
}

ImportacaoRetorno::ImportacaoRetorno(OrigemRetorno roteirizador, ContextoImportacao contexto)
    : m_roteirizador(roteirizador), m_contexto(std::move(contexto)), m_banco(&dataBase())
{
}

// Defined here and not in the header, where Sequencias and InsercoesClausulaIn are only declared:
// unique_ptr needs the complete types to delete them.
ImportacaoRetorno::~ImportacaoRetorno() = default;

// Finds a kept statement by its exact SQL text, or prepares and keeps it. Two calls with the same
// text share one object, so a result must be read before the statement runs again, and parameters
// of the previous run remain until they are set anew. The reference outlives later additions,
// because the vector moves the pointers and not the queries.
db::Query& ImportacaoRetorno::consulta(const QString& sql)
{
    for (const auto& q : m_consultas)
        if (q->sql() == sql)
            return *q;
    auto q = std::make_unique<db::Query>(banco());
    q->setSql(sql);
    return *m_consultas.emplace_back(std::move(q));
}

// The helper is made at the first draw, then serves every sequence name.
qlonglong ImportacaoRetorno::proximoSequencial(const QString& sequencia)
{
    if (!m_sequencias)
        m_sequencias = std::make_unique<Sequencias>();
    return m_sequencias->proxima(sequencia);
}

void ImportacaoRetorno::insereClausulaIn(int chave, const QVariant& valor)
{
    if (!m_clausulas)
        m_clausulas = std::make_unique<InsercoesClausulaIn>();
    m_clausulas->insere(chave, valor);
}

// --- the run ------------------------------------------------------------------

ResultadoImportacao ImportacaoRetorno::executa(const std::function<void()>& le, const QByteArray* arquivo)
{
    // Everything that belongs to one run starts over, so the object can run again. The kept
    // statements stay: their text does not depend on the run.
    m_idRetorno = 0;
    m_contadas = 0;
    m_lista.clear();
    m_recusaSemLista.reset();
    m_frota.reset();
    const bool tudoOuNada = m_roteirizador != OrigemRetorno::Visilog;

    ResultadoImportacao resultado;
    try {
        // Read inside the try, so that a failure here is reported like the others. gravaRomaneio
        // and vinculaPedido write this user on lists and orders.
        m_usuario = UsuarioBanco();
        // The key lists are emptied outside the unit: a rolled-back import
        // leaves them empty, not as they were. Their statements fail like any
        // other of the import (a busy or read-only database): reported, -1.
        LimpaClausulaIn(1);
        // Key 2 collects the loading lists of this run for AjustaOrdemPedidos; numbers left from
        // an earlier run would be adjusted again. Visilog neither fills it nor runs the
        // adjustment.
        if (tudoOuNada)
            LimpaClausulaIn(2);

        // Inside the host's transaction, when it has one open, the import is a
        // savepoint of it: ending the import never ends the host's transaction.
        db::Transacao unidade(banco());
        // An exception from the reader skips the commit below and goes to the handlers, which
        // leave the list of refusals in the result empty.
        le();
        // Tested after the whole file is read and not at the first refusal, so the user gets all
        // the refused orders at once.
        if (tudoOuNada && m_contadas > 0) {
            // Rolled back before a message appears, so the unit is not held open while the user
            // reads it. m_lista is in memory and survives.
            unidade.rollback();
            resultado.inconsistencias = m_lista;
            // Looked at only when something was counted: recusaSemLista alone does not stop an
            // import, the reader must also call contaInconsistencia.
            if (m_recusaSemLista) {
                ui::erro(*m_recusaSemLista);
                resultado.resultado = kImportacaoFalhou;
            } else {
                ui::erro(t(kMsgPedidosNaoImportados));
                resultado.resultado = kImportacaoComInconsistencias;
            }
            return resultado;
        }
        // The file belongs to the return record: stored in the same unit.
        if (arquivo && m_idRetorno > 0) {
            // The bytes are read only now, through the pointer, because the reader fills the
            // caller's buffer while it runs. An id of 0 means that gravaRetorno was not called, so
            // there is no row to update.
            db::Query q(banco());
            q.setSql(QStringLiteral("UPDATE VORKA_VEN.RETORNO_ROTEIRIZADOR SET ARQUIVO = :ARQUIVO "
                                    "WHERE ID_RETORNO_ROTEIRIZADOR = :ID"));
            q.param(QStringLiteral("ARQUIVO"), *arquivo);
            q.param(QStringLiteral("ID"), m_idRetorno);
            q.execSql();
        }
        unidade.commit();
        // What was recorded without being counted ("Veículo não cadastrado." of a route without orders).
        resultado.inconsistencias = m_lista;
    } catch (const ImportacaoRecusada&) {
        // No message here, the reader has given its own.
        resultado.resultado = kImportacaoFalhou;
        return resultado;
    } catch (const EAbort&) {
        // An abort is passed to the caller, with no message and no result code.
        throw;
    } catch (const std::exception& e) {
        ui::erro(t(kMsgNaoFoiPossivelImportar) + mensagemDe(e));
        resultado.resultado = kImportacaoFalhou;
        return resultado;
    }

    if (!tudoOuNada) {
        // Visilog keeps what it accepted; its refusals are in the table.
        if (m_contadas > 0) {
            // The result is 0 although the unit is committed: for Visilog 0 means that something
            // was refused, not that nothing was stored.
            ui::erro(t(kMsgPedidosNaoImportados));
            resultado.resultado = kImportacaoComInconsistencias;
        } else {
            ui::informacao(t(kMsgImportadoComSucesso));
            resultado.resultado = static_cast<double>(m_idRetorno);
        }
        return resultado;
    }

    // The routes are committed; the adjustment of the loading order runs on
    // its own and its failure does not undo them.
    resultado.resultado = static_cast<double>(m_idRetorno);
    // The result already holds the return id and keeps it if the adjustment fails; only the
    // message differs.
    try {
        AjustaOrdemPedidos();
    } catch (const std::exception& e) {
        ui::erro(t("Os romaneios do arquivo foram importados, mas não foi possível ajustar a ordem dos pedidos. "
                   "Ocorreu o seguinte erro: ") +
                 mensagemDe(e));
        return resultado;
    }
    ui::informacao(t(kMsgImportadoComSucesso));
    return resultado;
}

// Works on key list 2, which romaneioDoArquivo filled during the import, so it must run after that
// import is committed and before the list is emptied again.
void ImportacaoRetorno::AjustaOrdemPedidos()
{
    // One unit of its own, after the import's: all the loading lists or none.
    db::Transacao unidade(banco());
    db::Query q(banco());
    // The select is run for what the function does to each list; the AJUSTE values are not read.
    // The quotes make the dotted name a single identifier.
    q.setSql(QStringLiteral("SELECT \"VORKA_VEN.PKG_ROMANEIO.AJUSTA_SEQUENCIA_PEDIDOS\"(CI.NUMERO) AS AJUSTE "
                            "FROM VORKA.CLAUSULA_IN CI WHERE CI.CHAVE = 2 ORDER BY CI.NUMERO"));
    q.open();
    unidade.commit();
}

// --- the return model -------------------------------------------------------------

qlonglong ImportacaoRetorno::gravaRetorno(const QString& nomeArquivo)
{
    // Kept in the object because gravaRomaneio and vinculaPedido write it on their rows: called
    // before this, they would write 0, and executa would have no record to store the file in.
    m_idRetorno = proximoSequencial(kSqRetorno);
    db::Query q(banco());
    q.setSql(QStringLiteral("INSERT INTO VORKA_VEN.RETORNO_ROTEIRIZADOR (ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, "
                            "DATA_IMPORTACAO, NOME_ARQUIVO, SITUACAO) VALUES (:ID, :CODIGO_EMPRESA, :DATA, "
                            ":NOME_ARQUIVO, 'F')"));
    q.param(QStringLiteral("ID"), m_idRetorno);
    q.param(QStringLiteral("CODIGO_EMPRESA"), m_contexto.codigoEmpresa);
    q.param(QStringLiteral("DATA"), DataHoraServidor());
    q.param(QStringLiteral("NOME_ARQUIVO"), nomeArquivo);
    q.execSql();
    return m_idRetorno;
}

// Drawing is apart from writing because refusals name the list before its row exists:
// codigoVeiculo, for one, records a missing vehicle under this number.
qlonglong ImportacaoRetorno::proximoRomaneio() { return proximoSequencial(kSqRomaneio); }

void ImportacaoRetorno::gravaRomaneio(qlonglong romaneio, const NovoRomaneio& v)
{
    // The values match the columns by position, literals among them, so a new column needs its
    // value at the same place in the second list. The list starts as released (LIBERADO 1) and not
    // dispatched (EXPEDIDO 0). The statement is shared by all routes: each parameter is set every
    // time, nulls included, or the previous route's value would be written again.
    db::Query& q = consulta(QStringLiteral(
        "INSERT INTO VORKA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, EXPORTACAO, TIPO_TRANSPORTE, EXPEDIDO, "
        "LIBERADO, VALOR_FRETE, LOCAL_EXPEDICAO, POSSUI_ROMANEIO_TRANSBORDO, CODIGO_MODALIDADE_FRETE, FRETE, DATA, "
        "DATA_SAIDA, KM_FINAL, KM_INICIAL, VALE, SOBRA, EM_EXPEDICAO, IMPRESSO_FATURAMENTO, IMPRESSO_ESTOQUE, "
        "NAO_POSSUI_BO, NAO_POSSUI_CHEQUE, PAGAR_DESCARGA, PAGAR_ENTREGA, DESPESA_ADICIONAL_FRETE, EXPEDICAO_PALM, "
        "USUARIO_VISTO, CODIGO_VEICULO, VALOR_PEDAGIO, KM_TOTAL_VIAGEM_ROTEIRIZACAO, SEQUENCIAL_TRANSPORTADORA, "
        "PLACA_VEICULO, ID_RETORNO_ROTEIRIZADOR) VALUES (:SEQUENCIAL_ROMANEIO, :CODIGO_EMPRESA, 0, :TIPO_TRANSPORTE, "
        "0, 1, 0, 'L', 0, :CODIGO_MODALIDADE_FRETE, :FRETE, SYSDATE(), SYSDATE(), :KM_FINAL, 0, 0, 0, 0, 0, 0, 0, 0, "
        "0, 0, 0, 0, :USUARIO_VISTO, :CODIGO_VEICULO, :VALOR_PEDAGIO, :KM_TOTAL, :SEQUENCIAL_TRANSPORTADORA, "
        ":PLACA_VEICULO, :ID_RETORNO)"));
    q.param(QStringLiteral("SEQUENCIAL_ROMANEIO"), romaneio);
    q.param(QStringLiteral("CODIGO_EMPRESA"), m_contexto.codigoEmpresa);
    q.param(QStringLiteral("TIPO_TRANSPORTE"), v.tipoTransporte);
    q.param(QStringLiteral("CODIGO_MODALIDADE_FRETE"), v.modalidadeFrete);
    q.param(QStringLiteral("FRETE"), v.frete);
    q.param(QStringLiteral("KM_FINAL"), v.kmFinal);
    q.param(QStringLiteral("USUARIO_VISTO"), m_usuario);
    q.param(QStringLiteral("CODIGO_VEICULO"), v.codigoVeiculo);
    q.param(QStringLiteral("VALOR_PEDAGIO"), v.valorPedagio);
    q.param(QStringLiteral("KM_TOTAL"), v.kmTotalViagem);
    q.param(QStringLiteral("SEQUENCIAL_TRANSPORTADORA"), v.sequencialTransportadora);
    q.param(QStringLiteral("PLACA_VEICULO"), v.placaVeiculo);
    // The list names the return that made it: a route without accepted
    // orders has no link to lead the undo to it, and its list (with its toll)
    // must go with the return all the same.
    q.param(QStringLiteral("ID_RETORNO"), m_idRetorno);
    q.execSql();
}

// Opens a route for the file planners: the number is drawn, the vehicle looked up under it, and
// the row written even when no vehicle is found. The caller reads *veiculo to decide what becomes
// of the orders; Roadnet counts each of them as a refusal when it is 0.
qlonglong ImportacaoRetorno::romaneioDoArquivo(const QString& placa, double km, double valorPedagio,
                                               qlonglong* veiculo)
{
    // Roadnet adds each accepted order to key 3, so emptying it here leaves the orders of the
    // current route only.
    LimpaClausulaIn(3);
    const qlonglong romaneio = proximoRomaneio();
    *veiculo = codigoVeiculo(static_cast<double>(romaneio), static_cast<double>(m_contexto.codigoEmpresa), placa);
    NovoRomaneio r;
    r.tipoTransporte = QStringLiteral("PR");
    // Falls back to "0" where Visilog's lists get null.
    r.modalidadeFrete = m_contexto.fretePadrao.isEmpty() ? QStringLiteral("0") : m_contexto.fretePadrao;
    r.frete = QStringLiteral("E");
    r.kmFinal = km;
    // The row gets null and not 0 for a plate without vehicle, while *veiculo still tells the
    // caller 0.
    r.codigoVeiculo = *veiculo > 0 ? QVariant(*veiculo) : QVariant();
    r.valorPedagio = valorPedagio;
    r.kmTotalViagem = km;
    gravaRomaneio(romaneio, r);
    insereClausulaIn(2, romaneio);
    return romaneio;
}

// Two writes per accepted order: a link row under the return, then the order's own row, which
// receives the loading list. Nothing is checked here: pedidoRecusado must have answered false for
// the order first. The update finds the order by its number alone, without the company.
void ImportacaoRetorno::vinculaPedido(const VinculoPedido& v)
{
    const qlonglong id = proximoSequencial(kSqVinculo);
    db::Query& q = consulta(QStringLiteral(
        "INSERT INTO VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO (ID_RETORNO_ROTEIRIZADOR_PEDIDO, "
        "ID_RETORNO_ROTEIRIZADOR, CODIGO_EMPRESA, PLACA, ORDEM_CARREGAMENTO, SEQUENCIAL_PEDIDO, "
        "CODIGO_ROTA_VISILOG) VALUES (:ID, :ID_RETORNO, :CODIGO_EMPRESA, :PLACA, "
        ":ORDEM_CARREGAMENTO, :SEQUENCIAL_PEDIDO, :CODIGO_ROTA_VISILOG)"));
    q.param(QStringLiteral("ID"), id);
    q.param(QStringLiteral("ID_RETORNO"), m_idRetorno);
    q.param(QStringLiteral("CODIGO_EMPRESA"), m_contexto.codigoEmpresa);
    q.param(QStringLiteral("PLACA"), v.placa);
    q.param(QStringLiteral("ORDEM_CARREGAMENTO"), v.ordemCarregamento);
    q.param(QStringLiteral("SEQUENCIAL_PEDIDO"), v.pedido);
    q.param(QStringLiteral("CODIGO_ROTA_VISILOG"), v.codigoRotaVisilog);
    q.execSql();

    // The columns set besides the loading list are fixed per planner.
    const int colunas = (v.ordemCarregamentoPedido ? 1 : 0) | (v.ordemEntregaPedido ? 2 : 0) |
                        (v.rotaMonitoramentoId ? 4 : 0);
    // The bits index the eight slots: Visilog sets only the loading order and uses slot 1, Roadnet
    // sets loading and delivery order and uses 1 | 2 = 3. All three together give 7, the last
    // slot.
    std::unique_ptr<db::Query>& atualiza = m_atualizaPedido[static_cast<std::size_t>(colunas)];
    // Built once per combination. The conditions that add columns here must stay the same as those
    // that set parameters below, or a placeholder is left without its value.
    if (!atualiza) {
        QString sql = QStringLiteral("UPDATE VORKA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO, "
                                     "USUARIO_INCLUSAO_ROMANEIO = :USUARIO, DATA_INCLUSAO_ROMANEIO = SYSDATE()");
        if (v.ordemCarregamentoPedido)
            sql += QStringLiteral(", ORDEM_CARREGAMENTO = :ORDEM_CARREGAMENTO");
        if (v.ordemEntregaPedido)
            sql += QStringLiteral(", ORDEM_ENTREGA = :ORDEM_ENTREGA");
        if (v.rotaMonitoramentoId)
            sql += QStringLiteral(", ROTA_MONITORAMENTO_ID = :ROTA_ID, ROTA_MONITORAMENTO_CODIGO = :ROTA_CODIGO, "
                                  "ROTA_MONITORAMENTO_POI = :ROTA_POI");
        sql += QStringLiteral(" WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO");
        atualiza = std::make_unique<db::Query>(banco());
        atualiza->setSql(sql);
    }
    db::Query& u = *atualiza;
    u.param(QStringLiteral("SEQUENCIAL_ROMANEIO"), v.romaneio);
    u.param(QStringLiteral("USUARIO"), m_usuario);
    u.param(QStringLiteral("SEQUENCIAL_PEDIDO"), v.pedido);
    if (v.ordemCarregamentoPedido)
        u.param(QStringLiteral("ORDEM_CARREGAMENTO"), *v.ordemCarregamentoPedido);
    if (v.ordemEntregaPedido)
        u.param(QStringLiteral("ORDEM_ENTREGA"), *v.ordemEntregaPedido);
    // One optional stands for all three monitoring columns: they are written together or not at
    // all.
    if (v.rotaMonitoramentoId) {
        u.param(QStringLiteral("ROTA_ID"), *v.rotaMonitoramentoId);
        u.param(QStringLiteral("ROTA_CODIGO"), v.rotaMonitoramentoCodigo);
        u.param(QStringLiteral("ROTA_POI"), v.rotaMonitoramentoPoi);
    }
    u.execSql();
}

// --- refusals -------------------------------------------------------------------

void ImportacaoRetorno::registraInconsistencia(double romaneio, double pedido, const QString& descricao,
                                               const QString& placa)
{
    Inconsistencia i;
    // Drawn for the file planners too, whose refusals are never stored: the id is still needed for
    // key list 1.
    i.id = proximoSequencial(kSqInconsistencia);
    i.romaneio = romaneio;
    i.pedido = pedido;
    i.descricao = descricao;
    i.placa = placa;
    i.data = DataHoraServidor();
    if (m_roteirizador == OrigemRetorno::Visilog) {
        // Visilog stores its refusals at once, dated by the day alone.
        i.data = QDateTime(i.data.date(), QTime(0, 0));
        // Written inside the import's unit, so the refusals are committed together with the
        // accepted orders, or lost with them if the import fails later.
        db::Query& q = consulta(QStringLiteral("INSERT INTO VORKA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS (ID_INCONSISTENCIA, "
                                "SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO, DESCRICAO_INCONSISTENCIA, CODIGO_EMPRESA, "
                                "DATA_IMPORTACAO, PLACA) VALUES (:ID, :SEQUENCIAL_ROMANEIO, :SEQUENCIAL_PEDIDO, "
                                ":DESCRICAO, :CODIGO_EMPRESA, :DATA, :PLACA)"));
        q.param(QStringLiteral("ID"), i.id);
        q.param(QStringLiteral("SEQUENCIAL_ROMANEIO"), romaneio);
        q.param(QStringLiteral("SEQUENCIAL_PEDIDO"), pedido);
        q.param(QStringLiteral("DESCRICAO"), descricao);
        q.param(QStringLiteral("CODIGO_EMPRESA"), m_contexto.codigoEmpresa);
        q.param(QStringLiteral("DATA"), i.data.date());
        q.param(QStringLiteral("PLACA"), placa);
        q.execSql();
    } else {
        // Kept in memory because the rollback that follows a counted refusal would take stored
        // rows away.
        m_lista.append(i);
    }
    insereClausulaIn(1, i.id);
}

// Deletes by order alone, whatever list the earlier refusal named, so the rows of previous imports
// go as well. The loading list passed in takes no part.
void ImportacaoRetorno::limpaInconsistenciaPedido(double /*romaneio*/, double pedido)
{
    db::Query& q = consulta(
        QStringLiteral("DELETE FROM VORKA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS WHERE SEQUENCIAL_PEDIDO = :PEDIDO"));
    q.param(QStringLiteral("PEDIDO"), pedido);
    q.execSql();
}

// Runs one of the order checks and tells whether it found a row. Both parameters are set each
// time, so the SQL passed must contain both names. `valor` receives the first column of the first
// row and is left untouched when there is none; it is a copy, so the statement may run again.
bool ImportacaoRetorno::existe(const QString& sql, double pedido, double codigoEmpresa, QVariant* valor)
{
    db::Query& q = consulta(sql);
    q.param(QStringLiteral("SEQUENCIAL_PEDIDO"), pedido);
    q.param(QStringLiteral("CODIGO_EMPRESA"), codigoEmpresa);
    q.open();
    if (q.isEmpty())
        return false;
    if (valor)
        *valor = q.value(0, 0);
    return true;
}

// An order that does not exist finds no row either, and is refused with this same message.
bool ImportacaoRetorno::pedidoNaoEhEmpresaCorrente(double romaneio, double pedido, double codigoEmpresa,
                                                    const QString& placa)
{
    if (existe(QStringLiteral("SELECT 1 FROM VORKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO "
                              "AND CODIGO_EMPRESA = :CODIGO_EMPRESA"),
               pedido, codigoEmpresa))
        return false;
    // Before the new refusal, not after: the delete goes by order number and would take the row
    // just written.
    limpaInconsistenciaPedido(romaneio, pedido);
    registraInconsistencia(romaneio, pedido, t("O pedido não é da empresa selecionada."), placa);
    return true;
}

// Catches an order listed twice in one return as well: the first pass binds it to a list already
// written, and the second finds that list. Because of the join, a number on the order without a
// row in ROMANEIO does not count as bound.
bool ImportacaoRetorno::pedidoTemRomaneio(double romaneio, double pedido, double codigoEmpresa, const QString& placa)
{
    QVariant vinculado;
    if (!existe(QStringLiteral("SELECT R.SEQUENCIAL_ROMANEIO FROM VORKA_VEN.ROMANEIO R "
                               "JOIN VORKA_VEN.PEDIDO P ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO "
                               "WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                pedido, codigoEmpresa, &vinculado))
        return false;
    limpaInconsistenciaPedido(romaneio, pedido);
    registraInconsistencia(romaneio, pedido,
                           t("O pedido já está vinculado ao romaneio ") + vinculado.toString() + QLatin1Char('.'),
                           placa);
    return true;
}

// Refuses the orders whose SITUACAO is 'C' or 'R'.
bool ImportacaoRetorno::pedidoCancelado(double romaneio, double pedido, double codigoEmpresa, const QString& placa)
{
    if (!existe(QStringLiteral("SELECT 1 FROM VORKA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO "
                               "AND CODIGO_EMPRESA = :CODIGO_EMPRESA AND SITUACAO IN ('C', 'R')"),
                pedido, codigoEmpresa))
        return false;
    limpaInconsistenciaPedido(romaneio, pedido);
    registraInconsistencia(romaneio, pedido, t("O pedido está cancelado ou reprovado."), placa);
    return true;
}

// Stops at the first check that refuses, so an order gets at most one refusal and counts once. The
// company check comes first because the other two filter by company: for another company's order
// they find nothing and would let it pass.
bool ImportacaoRetorno::pedidoRecusado(double romaneio, double pedido, const QString& placa)
{
    const auto empresa = static_cast<double>(m_contexto.codigoEmpresa);
    const bool recusado = pedidoNaoEhEmpresaCorrente(romaneio, pedido, empresa, placa) ||
                          pedidoTemRomaneio(romaneio, pedido, empresa, placa) ||
                          pedidoCancelado(romaneio, pedido, empresa, placa);
    if (recusado)
        contaInconsistencia();
    return recusado;
}

// Both sides of the vehicle lookup go through here. "AB-12" becomes "AB 12" for Pathfind and
// "AB12" for the others, so for Pathfind a plate stored as "AB12" does not match it. Letter case
// is left alone and does count.
QString ImportacaoRetorno::placaComparada(const QString& placa) const
{
    // Blanks here are the space alone, as the database's TRIM takes them.
    QString p = placa;
    if (m_roteirizador == OrigemRetorno::Pathfind) {
        p.replace(QLatin1Char('-'), QLatin1Char(' '));
        qsizetype inicio = 0, fim = p.size();
        while (inicio < fim && p[inicio] == QLatin1Char(' '))
            ++inicio;
        while (fim > inicio && p[fim - 1] == QLatin1Char(' '))
            --fim;
        // A plate of blanks and dashes alone ends with both marks equal and gives an empty text.
        return p.mid(inicio, fim - inicio);
    }
    p.remove(QLatin1Char('-'));
    p.remove(QLatin1Char(' '));
    return p;
}

// Looks the plate up in the fleet read at the first call of the run. A miss is recorded at each
// call, also for a plate already missed, but not counted: the caller decides whether it weighs on
// the result.
qlonglong ImportacaoRetorno::codigoVeiculo(double romaneio, double /*codigoEmpresa*/, const QString& placa)
{
    // The plates are compared as the planner writes them, which no index of
    // the fleet can serve: the active fleet is read once per import, keyed by
    // its plates compared the same way, instead of comparing every vehicle's
    // plate again for every route. The company takes no part: a vehicle
    // serves every company of the host.
    if (!m_frota) {
        // Filled apart and moved into the member only when complete, so a read that fails halfway
        // leaves no partial fleet behind.
        QHash<QString, qlonglong> frota;
        db::Query q(banco());
        // The order matters: two vehicles whose plates compare equal are told apart by it, the
        // lower code being met first and kept.
        q.setSql(QStringLiteral("SELECT E.CODIGO_EQUIPAMENTO, E.NUMERO_PLACA FROM VORKA_FRO.EQUIPAMENTO E "
                                "WHERE E.ATIVO_INATIVO = 'A' AND E.NUMERO_PLACA IS NOT NULL "
                                "ORDER BY E.CODIGO_EQUIPAMENTO"));
        db::Cursor c(q);
        while (c.next()) {
            const QString chave = placaComparada(QString::fromUtf8(c.utf8(1)));
            if (!frota.contains(chave)) // the first by code
                frota.insert(chave, c.integer(0));
        }
        m_frota = std::move(frota);
    }
    // An empty plate is no plate (the database reads it as null): it names no vehicle.
    if (!placa.isEmpty())
        if (const auto it = m_frota->constFind(placaComparada(placa)); it != m_frota->cend())
            return *it;
    // The refusal concerns the route, so its order number is 0.
    registraInconsistencia(romaneio, 0, t("Veículo não cadastrado."), placa);
    return 0;
}

} // namespace rot
