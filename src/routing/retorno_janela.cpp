#include "routing/retorno_janela.h"

#include "contracts/visilog/rotas_visilog_servico.h"
#include "platform/core/errors.h"
#include "platform/text/format_settings.h"
#include "platform/ui/ui.h"
#include "routing/import/credencial_visilog.h"
#include "routing/import/rotas_visilog.h"
#include "routing/import/tf_importacao_pathfind_rotas.h"
#include "routing/import/tf_importacao_roadnet_rotas.h"
#include "routing/import/tf_importacao_visilog_rotas.h"
#include "routing/tf_integracao_pedidos_roteirizacao.h"

#include <QDateEdit>

#include <memory>

namespace rot {

namespace {

QString parametro(const TF_IntegracaoPedidosRoteirizacao& janela, const char* nome)
{
    const db::Query& p = janela.Q_Parametros;
    return p.active() && !p.isEmpty() ? p.value(0, QString::fromLatin1(nome)).toString() : QString();
}

double empresaDaJanela(const TF_IntegracaoPedidosRoteirizacao& janela)
{
    return static_cast<double>(janela.empresaEscolhida().toLongLong());
}

// The return file the user picks; empty when cancelled. The dialog starts in
// the company's export folder, where the planner's files are and where its
// returns are usually left.
QString escolheArquivo(TF_IntegracaoPedidosRoteirizacao& janela)
{
    return ui::facade().openFileName(&janela, QStringLiteral("Abrir"), janela.pastaExportacao(),
                                     QStringLiteral("Arquivos de Texto (*.txt *.TXT)"), nullptr);
}

// The import windows of the file planners take the company's settings.
template <class Janela>
std::unique_ptr<Janela> janelaDeArquivo(TF_IntegracaoPedidosRoteirizacao& janela)
{
    auto importacao = std::make_unique<Janela>(&janela);
    importacao->idTipoDespesaPedagio = parametro(janela, "ID_TIPO_DESPESA_PEDAGIO").toDouble();
    importacao->fretePadrao = parametro(janela, "FRETE_PADRAO");
    importacao->pastaExportacao = janela.pastaExportacao();
    return importacao;
}

// The end of every import: its window shown with the refused orders when
// there are some, then the routed tab read again.
void terminaImportacao(TF_IntegracaoPedidosRoteirizacao& janela, QDialog& importacao, double resultado)
{
    if (resultado == 0)
        ui::facade().exec(&importacao);
    janela.reabreRetorno();
}

} // namespace

void processaRetornoPathfind(TF_IntegracaoPedidosRoteirizacao& janela)
{
    const QString arquivo = escolheArquivo(janela);
    if (arquivo.isEmpty())
        return;
    auto importacao = janelaDeArquivo<TF_ImportacaoPathFindRotas>(janela);
    // Companies that monitor their trips with PathFind receive the 14.6 layout.
    const bool monitoramento = parametro(janela, "UTILIZA_MONITORAMENTO_VIAGEM").toLongLong() == 1 &&
                               parametro(janela, "LAYOUT_INTEGRACAO") == QLatin1String("P");
    const double resultado = monitoramento ? importacao->processaRetorno14_6(arquivo, empresaDaJanela(janela))
                                           : importacao->processaRetorno(arquivo, empresaDaJanela(janela));
    terminaImportacao(janela, *importacao, resultado);
}

void processaRetornoRoadnet(TF_IntegracaoPedidosRoteirizacao& janela)
{
    const QString arquivo = escolheArquivo(janela);
    if (arquivo.isEmpty())
        return;
    auto importacao = janelaDeArquivo<TF_ImportacaoRoadnetRotas>(janela);
    const double resultado = importacao->processaRetorno(arquivo, empresaDaJanela(janela));
    terminaImportacao(janela, *importacao, resultado);
}

void processaRetornoVisilog(TF_IntegracaoPedidosRoteirizacao& janela)
{
    auto importacao = std::make_unique<TF_ImportacaoVisilogRotas>(&janela);
    const QString resposta = buscaRotasVisilog(janela);
    if (respostaSemRotas(resposta)) {
        ui::aviso(QString::fromUtf8("Não foi Encontrada rotas Ativas nesse Período!"), &janela);
        return;
    }
    importacao->codigoEmpresa = empresaDaJanela(janela);
    importacao->fretePadrao = parametro(janela, "FRETE_PADRAO");
    importacao->pastaExportacao = janela.pastaExportacao();
    const double resultado = importacao->processaRetorno(resposta);
    terminaImportacao(janela, *importacao, resultado);
}

QString buscaRotasVisilog(TF_IntegracaoPedidosRoteirizacao& janela)
{
    auto servico = contracts::visilog::rotas::GetVisiLog_Rotas_PRO_WSSoap();
    const QString senha = parametro(janela, "SENHA_WS_VISILOG");
    // The runtime masks the credential as sent; a service may also quote the
    // password alone, in any form (the JSON text of the credential inside the
    // XML request, say), in a fault or in an error page the runtime shortens.
    servico->rio().mascara().adiciona(senha);
    const QString credencial = textoCredencialVisilog(credencialVisilog(parametro(janela, "USUARIO_WS_VISILOG"), senha));
    const FormatSettings& formato = formatSettings();
    QString resposta = servico->getRotasPer(credencial, QString(), QString(), QString(),
                                            formato.formatDate(janela.edtDataInicial->date()),
                                            formato.formatDate(janela.edtDataFinal->date()));
    // An answer that begins with "T" carries two characters before its JSON.
    if (resposta.startsWith(u'T'))
        resposta.remove(0, 2);
    return resposta;
}

const QString& consultaRetornos()
{
    static const QString sql = QStringLiteral(
        "SELECT CODIGO_EMPRESA, ID_RETORNO_ROTEIRIZADOR, DATA_IMPORTACAO,\n"
        "       DECODE(SITUACAO, 'P', 'Pendente', 'F', 'Finalizado') AS SITUACAODESC, SITUACAO, ARQUIVO,\n"
        "       NOME_ARQUIVO, INCONSISTENCIAS\n"
        "FROM VORKA_VEN.RETORNO_ROTEIRIZADOR\n"
        "WHERE DATA_IMPORTACAO >= date(:DATA_INICIAL) AND DATA_IMPORTACAO < date(:DATA_FINAL, '+1 day')\n"
        "  AND CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
        "ORDER BY ID_RETORNO_ROTEIRIZADOR");
    return sql;
}

} // namespace rot
