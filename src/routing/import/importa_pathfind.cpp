/*
 * Reads a Pathfind return line by line and applies it to the loading lists. A HEADER line opens a
 * route and sets the list, the plate and whether the vehicle is known; the POLY and order lines
 * after it work on that state until the next HEADER. The first line must therefore be a header,
 * which is checked before anything else is done with it. Order lines link their order to the list
 * and may update coordinates, and the entry point runs the whole reading inside the import's
 * executa.
 */
#include "routing/import/importa_pathfind.h"

#include "host_bridge/rotinas.h"
#include "platform/text/texto.h"
#include "platform/ui/ui.h"
#include "routing/import/arquivo_retorno.h"
#include "routing/import/despesa_viagem.h"

#include <QFileInfo>

namespace rot {

namespace {

// Where the fields of an order line are, per variant: first and last column.
struct ColunasPedido {
    // Each pair is passed to colunas(), so columns count from 1 and both ends belong to the field:
    // {8, 15} is eight characters.
    int placa[2];
    int ordem[2];
    int cliente[2];
    int pedido[2];
    int latitude[2];
    int longitude[2];
};
constexpr ColunasPedido kPadrao{{8, 15}, {17, 19}, {20, 34}, {44, 58}, {62, 71}, {73, 82}};
// The same fields at the same widths as kPadrao, further right: 27 columns for plate, sequence,
// customer and order, 43 for the two coordinates. The columns in front hold the monitoring fields
// that pedido() reads.
constexpr ColunasPedido k14_6{{35, 42}, {44, 46}, {47, 61}, {71, 85}, {105, 114}, {116, 125}};

QString campo(const QString& linha, const int (&c)[2]) { return colunas(linha, c[0], c[1]); }

class LeitorPathfind {
public:
    LeitorPathfind(ImportacaoRetorno& imp, VariantePathfind variante)
        : m_imp(imp), m_variante(variante), m_colunas(variante == VariantePathfind::Padrao ? kPadrao : k14_6)
    {
    }

    void le(const QString& caminho, QByteArray& bytes)
    {
        // Filled before any line is examined, so the caller's buffer holds the file even when a
        // later line makes the import throw.
        bytes = leArquivoRetorno(caminho);
        QStringList linhas = linhasDoRetorno(bytes);
        // With no line the loop would not run and the file would pass unchecked; the empty line
        // fails the length check instead.
        if (linhas.isEmpty())
            linhas << QString(); // an empty file has an empty first line
        m_atualizaCoordenadas = atualizaCoordenadas();
        m_imp.gravaRetorno(QFileInfo(caminho).fileName());
        for (int n = 0; n < linhas.size(); ++n) {
            const QString& linha = linhas[n];
            // Seven columns are taken and trimmed, so the word may be followed by a blank in
            // column 7.
            const bool cabecalho = colunas(linha, 1, 7) == QLatin1String("HEADER");
            // Later HEADER lines open a new route without the checks made on the first line.
            if (n == 0)
                confereCabecalho(linha, cabecalho);
            if (cabecalho)
                novaRota(linha);
            if (linha.contains(QLatin1String("POLY")))
                polyline(linha);
            else if (!cabecalho)
                pedido(linha);
        }
        // Runs once all lines are read. An unset m_idRouteArquivo means the file had no order
        // line, and testing it first keeps the dereference valid.
        if (m_variante == VariantePathfind::Monitoramento14_6 && m_imp.inconsistenciasContadas() > 0 &&
            m_idRouteArquivo && m_ultimoIdRoute != *m_idRouteArquivo)
            m_imp.recusaSemLista(t("Atenção, todos os pedidos devem ter o mesmo idRoute."));
    }

private:
    bool atualizaCoordenadas()
    {
        db::Query q(m_imp.banco());
        q.setSql(QStringLiteral("SELECT ATUALIZAR_COORDENADAS_CLIENTE FROM VORKA_VEN.PARAMETROS "
                                "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"));
        q.param(QStringLiteral("CODIGO_EMPRESA"), m_imp.contexto().codigoEmpresa);
        q.open();
        // A missing parameters row or a null column counts as no, leaving the stored coordinates
        // untouched.
        return !q.isEmpty() && q.value(0, 0).toLongLong() == 1;
    }

    static void confereCabecalho(const QString& linha, bool cabecalho)
    {
        // Counts decoded characters with the line end already removed, so a CR LF file is not
        // refused for its CR.
        if (linha.size() != 90) {
            ui::informacao(t("Não foi possível importar o arquivo!\rO arquivo selecionado não é válido. "
                             "Cabeçalho com tamanho diferente de 90"));
            // The user has been told by the message above; the exception just ends the import.
            throw ImportacaoRecusada();
        }
        if (!cabecalho) {
            ui::informacao(t("Não foi possível importar o arquivo!\rO arquivo selecionado não é um arquivo de "
                             "retorno. Cabeçalho não inicia como HEADER"));
            throw ImportacaoRecusada();
        }
    }

    void novaRota(const QString& linha)
    {
        const ContextoImportacao& c = m_imp.contexto();
        m_placa = colunas(linha, 8, 15);
        const double km = numeroDoRetorno(colunas(linha, 76, 83));
        const double pedagio = numeroDoRetorno(colunas(linha, 84, 90));
        const double entregas = numeroDoRetorno(colunas(linha, 25, 26));
        qlonglong veiculo = 0;
        // `veiculo` keeps its 0 when the plate names no vehicle; the flag below then makes
        // pedido() count each order that gets that far instead of linking it.
        m_romaneio = m_imp.romaneioDoArquivo(m_placa, km, pedagio, &veiculo);
        m_temVeiculo = veiculo > 0;

        // Needs both a configured toll expense type and a toll above 0, so a toll-free route books
        // no expense.
        if (c.idTipoDespesaPedagio > 0 && pedagio > 0) {
            DespesaViagem d;
            d.placa = m_placa;
            d.romaneio = static_cast<double>(m_romaneio);
            d.codigoVeiculo = static_cast<double>(m_imp.codigoVeiculo(m_romaneio, c.codigoEmpresa, m_placa));
            d.codigoEmpresa = static_cast<double>(c.codigoEmpresa);
            // kmInicial keeps its default 0, so the final reading is the distance given in columns
            // 76 to 83.
            d.kmFinal = km;
            d.quantidadeEntregas = entregas;
            d.valorPedagio = pedagio;
            d.dataViagem = d.dataFinalViagem = DataHoraServidor().date();
            lancaDespesaViagem(m_imp, c.idTipoDespesaPedagio, d);
        }
    }

    void polyline(const QString& linha)
    {
        db::Query& q = m_imp.consulta(QStringLiteral("UPDATE VORKA_VEN.ROMANEIO SET POLYLINE_ROTEIRIZADOR = :POLYLINE "
                                                     "WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO"));
        // The polyline runs from column 17 to the end of the line. A second POLY line under the
        // same header replaces the first.
        q.param(QStringLiteral("POLYLINE"), colunas(linha, 17));
        q.param(QStringLiteral("SEQUENCIAL_ROMANEIO"), m_romaneio);
        q.execSql();
    }

    void pedido(const QString& linha)
    {
        const bool v14_6 = m_variante == VariantePathfind::Monitoramento14_6;
        VinculoPedido v;
        v.romaneio = static_cast<double>(m_romaneio);
        v.placa = campo(linha, m_colunas.placa);
        v.ordemCarregamento = numeroDoRetorno(campo(linha, m_colunas.ordem));
        v.pedido = numeroDoRetorno(campo(linha, m_colunas.pedido));
        QString idRoute;
        // Noted before the refusals below, so even an order that is then refused can set the
        // file's idRoute or be the last one seen.
        if (v14_6) {
            idRoute = colunas(linha, 10, 34);
            if (!m_idRouteArquivo)
                m_idRouteArquivo = idRoute;
            m_ultimoIdRoute = idRoute;
        }

        // Uses the plate of the route's header, while v.placa comes from the order line itself.
        if (m_imp.pedidoRecusado(v.romaneio, v.pedido, m_placa))
            return;
        // The route's plate names no vehicle: its "Veículo não cadastrado." was recorded with the list.
        if (!m_temVeiculo) {
            m_imp.contaInconsistencia();
            return;
        }
        // With order lines of idRoute 10, 10 and 20, the third is counted here and not linked;
        // being the last one too, it makes le() refuse the file.
        if (v14_6 && idRoute != *m_idRouteArquivo) {
            m_imp.contaInconsistencia();
            return;
        }

        if (v14_6) {
            v.rotaMonitoramentoId = *m_idRouteArquivo;
            v.rotaMonitoramentoCodigo = colunas(linha, 1, 9);
            v.rotaMonitoramentoPoi = colunas(linha, 87, 101);
        }
        db::Query& local = m_imp.consulta(QStringLiteral("SELECT SEQUENCIAL_LOCAL_ENTREGA FROM VORKA_VEN.PEDIDO "
                                                         "WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"));
        local.param(QStringLiteral("SEQUENCIAL_PEDIDO"), v.pedido);
        local.open();
        // 0 stands for an order not found or without a delivery place; coordenadas() then updates
        // the customer instead.
        const double localEntrega = local.isEmpty() ? 0 : local.value(0, 0).toDouble();
        m_imp.insereClausulaIn(3, v.pedido);
        m_imp.vinculaPedido(v);
        if (m_atualizaCoordenadas)
            coordenadas(linha, localEntrega);
    }

    // The delivery coordinates the planner used: the order's delivery place
    // when it has one, else the customer the line names.
    void coordenadas(const QString& linha, double localEntrega)
    {
        db::Query& q = localEntrega > 0
                           ? m_imp.consulta(QStringLiteral("UPDATE VORKA_FIN.LOCAL_ENTREGA SET LATITUDE = :LATITUDE, "
                                                           "LONGITUDE = :LONGITUDE WHERE SEQUENCIAL_LOCAL_ENTREGA = :CHAVE"))
                           : m_imp.consulta(QStringLiteral("UPDATE VORKA_FIN.CLIENTE SET LATITUDE = :LATITUDE, "
                                                           "LONGITUDE = :LONGITUDE WHERE CODIGO_CLIENTE = :CHAVE"));
        // Both statements name their key :CHAVE, so this choice must follow the same test as the
        // one above, or a customer code would be looked for among delivery places.
        q.param(QStringLiteral("CHAVE"), localEntrega > 0 ? localEntrega : numeroDoRetorno(campo(linha, m_colunas.cliente)));
        // Latitude and longitude are bound as the trimmed text of the file, without passing
        // through numeroDoRetorno.
        q.param(QStringLiteral("LATITUDE"), campo(linha, m_colunas.latitude));
        q.param(QStringLiteral("LONGITUDE"), campo(linha, m_colunas.longitude));
        q.execSql();
    }

    ImportacaoRetorno& m_imp;
    VariantePathfind m_variante;
    ColunasPedido m_colunas;
    bool m_atualizaCoordenadas = false;
    qlonglong m_romaneio = 0;
    QString m_placa;
    bool m_temVeiculo = false;
    // Unset until the first order line of the monitoring variant. Blank columns there set it to an
    // empty text, which later orders must match like any other value.
    std::optional<QString> m_idRouteArquivo;
    QString m_ultimoIdRoute;
};

} // namespace

ResultadoImportacao importaRetornoPathfind(const ContextoImportacao& contexto, const QString& caminho,
                                           VariantePathfind variante)
{
    ImportacaoRetorno imp(OrigemRetorno::Pathfind, contexto);
    LeitorPathfind leitor(imp, variante);
    QByteArray bytes;
    // `bytes` is filled by the lambda while executa runs, so executa receives its address and not
    // a copy, which would still be empty.
    return imp.executa([&] { leitor.le(caminho, bytes); }, &bytes);
}

} // namespace rot
