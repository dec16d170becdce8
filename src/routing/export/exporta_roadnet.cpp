#include "routing/export/exporta_roadnet.h"

#include "platform/text/format_settings.h"
#include "platform/ui/ui.h"
#include "routing/export/arquivo_texto.h"
#include "routing/export/campos_exportacao.h"
#include "routing/export/escritor_remessa.h"
#include "routing/export/exporta_pathfind.h"

#include <QDir>

namespace rot {

namespace {

QString texto(const db::Query& q, const char* coluna)
{
    return umPorCaractere(q.fieldByName(QLatin1String(coluna)).asString());
}

// A value as the query gives it, safe for a ";"-separated line.
QString valor(const db::Query& q, const char* coluna) { return valorSeparado(texto(q, coluna)); }

// A decimal number of the query (`casas` decimals) with a comma for its point.
QString decimal(const db::Query& q, const char* coluna, int casas)
{
    QString t = valorSeparado(textoNumero(q.fieldByName(QLatin1String(coluna)).value(), casas));
    t.replace(u'.', u',');
    return t;
}

// A number with three decimals and thousands grouping ("1.234,500").
QString milhar(const db::Query& q, const char* coluna)
{
    return valorSeparado(formatSettings().formatFloat(q.fieldByName(QLatin1String(coluna)).asFloat(), 3, true));
}

QString junta(std::initializer_list<QString> campos) { return QStringList(campos).join(u';'); }

} // namespace

QString linhaProdutoRoadnet(const db::Query& p)
{
    return valor(p, "CODIGO_PRODUTO") + QLatin1Char(';') + valor(p, "DESCRICAO") + QLatin1Char(';');
}

QString linhaPedidoRoadnet(const db::Query& p)
{
    return junta({valor(p, "SEQUENCIAL_PEDIDO"), valor(p, "CODIGO_CLIENTE"), valor(p, "CODIGO_REPRESENTANTE"),
                  valor(p, "NOME_REPRESENTANTE"), decimal(p, "TOTAL_PESO", 3), milhar(p, "PESO_CCO"),
                  decimal(p, "TOTAL_QTDE", 2)});
}

QString linhaItemRoadnet(const db::Query& i, int numeroLinha)
{
    return junta({valor(i, "SEQUENCIAL_PEDIDO"), valor(i, "CODIGO_PRODUTO"), decimal(i, "PESO_BRUTO", 3),
                  milhar(i, "PESO_CCO"), decimal(i, "QUANTIDADE_CAIXA", 2), QString::number(numeroLinha)});
}

bool ExportaClientesRoadnet(const QString& diretorio, qlonglong empresa, db::Query& linhas, QString& nomeArquivo,
                            PainelRemessa& painel)
{
    const ArquivoRemessa arquivo{diretorio, QStringLiteral("REMESSA_CLIENTE"), QStringLiteral("clientes"), false,
                                 QStringLiteral("Arquivo gerado com sucesso!")};
    return escreveArquivoRemessa(
        arquivo, painel, linhas,
        [&] {
            linhas.close();
            linhas.param(QStringLiteral("CODIGO_EMPRESA"), empresa);
            linhas.open();
        },
        [](const db::Query& c) { return linhaClientePathfind(c, true); }, &nomeArquivo);
}

bool ExportaProdutosRoadnet(const QString& diretorio, qlonglong empresa, bool cargaInicial, db::Query& linhas,
                            PainelRemessa& painel)
{
    const ArquivoRemessa arquivo{diretorio, QStringLiteral("REMESSA_PRODUTO"), QStringLiteral("produtos"), true,
                                 QStringLiteral("Arquivo gerado com sucesso!")};
    return escreveArquivoRemessa(
        arquivo, painel, linhas,
        [&] {
            linhas.close();
            if (!cargaInicial)
                linhas.param(QStringLiteral("CODIGO_EMPRESA"), empresa);
            linhas.open();
        },
        linhaProdutoRoadnet, nullptr);
}

bool ExportaPedidosRoadnet(const QString& diretorio, qlonglong empresa, db::Query& pedidos, db::Query& itens,
                           QString& nomeArquivo, PainelRemessa& painel)
{
    nomeArquivo.clear();
    try {
        pedidos.close();
        pedidos.param(QStringLiteral("CODIGO_EMPRESA"), empresa);
        pedidos.open();
        // Each file takes its own first free name.
        const QString data = dataArquivoServidor();
        ArquivoTexto arquivoPedidos(criaArquivoLivre(diretorio, QStringLiteral("Pedido"), data));
        nomeArquivo = arquivoPedidos.caminho();
        ArquivoTexto arquivoItens(criaArquivoLivre(diretorio, QStringLiteral("Produto"), data));

        painel.setRotulo(QStringLiteral("..."));
        painel.setMaximo(pedidos.rowCount());
        painel.repinta();
        painel.setRotulo(QStringLiteral("Gerando arquivo ") + QDir::toNativeSeparators(nomeArquivo) +
                         QStringLiteral("..."));
        int numeroLinha = 1;
        for (pedidos.first(); !pedidos.eof(); pedidos.next()) {
            painel.setPosicao(pedidos.recNo());
            arquivoPedidos.linha(linhaPedidoRoadnet(pedidos));
            abreItensPedido(itens, empresa, pedidos.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asInteger());
            for (itens.first(); !itens.eof(); itens.next())
                arquivoItens.linha(linhaItemRoadnet(itens, numeroLinha++));
            painel.repinta();
        }
        arquivoPedidos.fecha();
        arquivoItens.fecha();
    } catch (const std::exception& e) {
        pedidos.close();
        itens.close();
        mostraFalhaRemessa(painel, QStringLiteral("pedidos"), mensagemDe(e));
        return false;
    }
    pedidos.close();
    itens.close();
    painel.esconde();
    ui::informacao(QStringLiteral("Arquivos gerados com sucesso!"), painel.janela());
    return true;
}

} // namespace rot
