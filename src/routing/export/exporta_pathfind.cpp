#include "routing/export/exporta_pathfind.h"

#include "host_bridge/rotinas.h"
#include "routing/export/campos_exportacao.h"
#include "routing/export/escritor_remessa.h"

namespace rot {

namespace {

QString texto(const db::Query& q, const char* coluna)
{
    return umPorCaractere(q.fieldByName(QLatin1String(coluna)).asString());
}

// A text field: blanks on the right, cut to the width.
QString campoA(const QString& valor, int tamanho) { return FormataCampo(valor, u'A', tamanho, true); }

// A code that names something: cutting it would name something else.
QString campoCodigo(const QString& valor, int tamanho, const QString& registro, const QString& campo)
{
    if (TrimCampo(valor).size() > tamanho)
        recusaCampo(registro, campo, TrimCampo(valor), tamanho);
    return campoA(valor, tamanho);
}

// A numeric field: zeros on the left; refused when the field cannot hold the number.
QString campoN(const QString& valor, int tamanho, const QString& registro, const QString& campo)
{
    if (!cabeNumero(valor, tamanho))
        recusaCampo(registro, campo, TrimCampo(valor), tamanho);
    return FormataCampo(valor, u'N', tamanho, true);
}

// A number of the query as the planners' text with `casas` decimals.
QString numero(const db::Query& q, const char* coluna, int casas)
{
    return textoNumero(q.fieldByName(QLatin1String(coluna)).value(), casas);
}

QString semAcentos(const QString& valor) { return RemoveAcentos(valor, true); }

} // namespace

QString linhaClientePathfind(const db::Query& c, bool coordenadasComVirgula)
{
    const QString codigo = texto(c, "CODIGO_CLIENTE");
    const QString registro = QStringLiteral("cliente ") + TrimCampo(codigo);
    QString latitude = texto(c, "LATITUDE");
    QString longitude = texto(c, "LONGITUDE");
    if (coordenadasComVirgula) {
        latitude.replace(u'.', u',');
        longitude.replace(u'.', u',');
    }
    QString l;
    l.reserve(240);
    l += QStringLiteral("10");
    l += campoCodigo(semAcentos(codigo), 15, registro, QStringLiteral("código do cliente"));
    l += campoA(semAcentos(texto(c, "RAZAO_SOCIAL")), 30);
    l += campoA(semAcentos(texto(c, "ENDERECO")), 50);
    l += campoA(semAcentos(texto(c, "MUNICIPIO")), 30);
    l += campoA(semAcentos(texto(c, "BAIRRO")), 30);
    l += campoA(semAcentos(texto(c, "ESTADO")), 20);
    l += campoA(texto(c, "CEP"), 10);
    l += campoA(texto(c, "CANAL"), 5);
    l += campoA(texto(c, "SITUACAO"), 1);
    l += campoA(latitude, 10);
    l += QLatin1Char(' ');
    l += campoA(longitude, 10);
    l += QLatin1Char(' ');
    l += campoA(texto(c, "HORA_INICIAL"), 4);
    l += campoA(texto(c, "HORA_FINAL"), 4);
    l += campoA(texto(c, "CNPJ"), 14);
    return l;
}

QString linhaProdutoPathfind(const db::Query& p)
{
    const QString registro = QStringLiteral("produto ") + TrimCampo(texto(p, "CODIGO_PRODUTO"));
    QString l;
    l.reserve(160);
    l += campoA(texto(p, "CODIGO_PRODUTO"), 15);
    l += campoA(texto(p, "SEQUENCIAL_LINHA"), 10);
    l += campoA(texto(p, "DESCRICAO"), 60);
    l += campoA(QStringLiteral("  "), 2);
    l += campoN(numero(p, "QUANTIDADE_CAIXA", 2), 5, registro, QStringLiteral("quantidade por caixa"));
    l += campoN(numero(p, "PESO_BRUTO", 2), 15, registro, QStringLiteral("peso bruto"));
    l += campoN(numero(p, "PESO_LIQUIDO", 2), 15, registro, QStringLiteral("peso líquido"));
    l += FormataCampo(Espacos(15), u'N', 15, true);
    l += FormataCampo(Espacos(15), u'N', 15, true);
    l += campoA(texto(p, "SITUACAO"), 1);
    return l;
}

QString parteOrdemPathfind(const db::Query& p)
{
    const QString registro = QStringLiteral("pedido ") + TrimCampo(texto(p, "SEQUENCIAL_PEDIDO"));
    QString l;
    l.reserve(118 + 5 * 68);
    l += campoA(Espacos(15), 15);
    l += campoA(Espacos(1), 1);
    l += campoA(Espacos(3), 3);
    l += campoCodigo(texto(p, "CODIGO_CLIENTE"), 15, registro, QStringLiteral("código do cliente"));
    l += campoA(texto(p, "TIPO_ENTREGA"), 1);
    l += campoN(texto(p, "ANO"), 4, registro, QStringLiteral("ano"));
    l += campoN(texto(p, "MES"), 2, registro, QStringLiteral("mês"));
    l += campoN(texto(p, "DIA"), 2, registro, QStringLiteral("dia"));
    l += campoN(texto(p, "SEQUENCIAL_PEDIDO"), 15, registro, QStringLiteral("número do pedido"));
    l += campoA(Espacos(3), 3);
    l += campoN(texto(p, "CODIGO_REPRESENTANTE"), 8, registro, QStringLiteral("código do representante"));
    l += campoA(texto(p, "NOME_REPRESENTANTE"), 40);
    l += campoN(numero(p, "VALOR_TOTAL", 2), 9, registro, QStringLiteral("valor do pedido"));
    return l;
}

QString parteItemPathfind(const db::Query& i, const QString& pedido)
{
    const QString produto = TrimCampo(texto(i, "CODIGO_PRODUTO"));
    const QString registro = QStringLiteral("pedido ") + pedido;
    QString l;
    l.reserve(68);
    l += campoA(texto(i, "CODIGO_PRODUTO"), 15);
    l += campoN(numero(i, "PESO_BRUTO", 3), 15, registro, QStringLiteral("peso do produto ") + produto);
    l += campoN(texto(i, "VOLUME"), 15, registro, QStringLiteral("volume do produto ") + produto);
    l += FormataCampo(Espacos(16), u'N', 16, true);
    l += campoN(numero(i, "QUANTIDADE_CAIXA", 2), 7, registro, QStringLiteral("quantidade do produto ") + produto);
    return l;
}

QString linhaVeiculoPathfind(const db::Query& v)
{
    const QString registro = QStringLiteral("veículo ") + TrimCampo(texto(v, "NUMERO_PLACA"));
    QString l;
    l.reserve(71);
    l += campoA(texto(v, "NUMERO_PLACA"), 20);
    l += campoN(texto(v, "CODIGO"), 15, registro, QStringLiteral("código do veículo"));
    l += campoN(texto(v, "SITUACAO"), 3, registro, QStringLiteral("situação"));
    l += campoN(texto(v, "CAPACIDADE_CARGA"), 9, registro, QStringLiteral("capacidade de carga"));
    l += FormataCampo(Espacos(4), u'N', 4, true);
    l += FormataCampo(Espacos(3), u'N', 3, true);
    l += FormataCampo(Espacos(7), u'N', 7, true);
    l += campoN(texto(v, "CAPACIDADE_M3"), 10, registro, QStringLiteral("capacidade em m³"));
    return l;
}

void abreItensPedido(db::Query& itens, qlonglong empresa, qlonglong sequencialPedido)
{
    itens.close();
    itens.param(QStringLiteral("CODIGO_EMPRESA"), empresa);
    itens.param(QStringLiteral("SEQUENCIAL_PEDIDO"), sequencialPedido);
    itens.open();
}

bool ExportaClientesPathfind(const QString& diretorio, qlonglong empresa, db::Query& linhas, QString& nomeArquivo,
                             PainelRemessa& painel)
{
    const ArquivoRemessa arquivo{diretorio, QStringLiteral("REMESSA_CLIENTE"), QStringLiteral("clientes"), false, {}};
    return escreveArquivoRemessa(
        arquivo, painel, linhas,
        [&] {
            linhas.close();
            linhas.param(QStringLiteral("CODIGO_EMPRESA"), empresa);
            linhas.open();
        },
        [](const db::Query& c) { return linhaClientePathfind(c); }, &nomeArquivo);
}

bool ExportaProdutosPathfind(const QString& diretorio, qlonglong empresa, bool cargaInicial, db::Query& linhas,
                             PainelRemessa& painel)
{
    const ArquivoRemessa arquivo{diretorio, QStringLiteral("REMESSA_PRODUTO"), QStringLiteral("produtos"), true,
                                 cargaInicial ? QStringLiteral("Arquivo gerado com sucesso!") : QString()};
    return escreveArquivoRemessa(
        arquivo, painel, linhas,
        [&] {
            linhas.close();
            if (!cargaInicial)
                linhas.param(QStringLiteral("CODIGO_EMPRESA"), empresa);
            linhas.open();
        },
        linhaProdutoPathfind, nullptr);
}

bool ExportaPedidosPathfind(const QString& diretorio, qlonglong empresa, db::Query& pedidos, db::Query& itens,
                            QString& nomeArquivo, PainelRemessa& painel)
{
    const ArquivoRemessa arquivo{diretorio, QStringLiteral("REMESSA_PEDIDO"), QStringLiteral("pedidos"), true,
                                 QStringLiteral("Arquivos gerados com sucesso!")};
    const bool completo = escreveArquivoRemessa(
        arquivo, painel, pedidos,
        [&] {
            pedidos.close();
            pedidos.param(QStringLiteral("CODIGO_EMPRESA"), empresa);
            pedidos.open();
        },
        [&](const db::Query& p) {
            QString l = parteOrdemPathfind(p);
            const qlonglong sequencial = p.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asInteger();
            abreItensPedido(itens, empresa, sequencial);
            const QString numero = QString::number(sequencial);
            for (itens.first(); !itens.eof(); itens.next())
                l += parteItemPathfind(itens, numero);
            return l;
        },
        &nomeArquivo);
    itens.close();
    return completo;
}

bool ExportaVeiculosPathfind(const QString& diretorio, db::Query& linhas, PainelRemessa& painel)
{
    const ArquivoRemessa arquivo{diretorio, QStringLiteral("REMESSA_VEICULO"), QStringLiteral("veículos"), true,
                                 QStringLiteral("Arquivo gerado com sucesso!")};
    return escreveArquivoRemessa(
        arquivo, painel, linhas,
        [&] {
            linhas.close();
            linhas.open();
        },
        linhaVeiculoPathfind, nullptr);
}

} // namespace rot
