/*
 * Composes the fixed-width records by handing `escreveArquivoRemessa` a function that resolves the
 * columns once and returns another that appends one row's fields. No separators are written, so
 * the order and widths of the append calls are the file format: moving or resizing one shifts
 * whatever follows it on the line. Quantities and values that do not fit stop the whole export
 * through `recusaCampo`. Orders need a second query, run once per order inside the record
 * function, whose rows are joined to the order's own line.
 */
#include "routing/export/exporta_pathfind.h"

#include "host_bridge/rotinas.h"
#include "routing/export/campos_exportacao.h"

#include <optional>

namespace rot {

namespace {

// A quantity or value in a kind "N" field, refused when the field cannot hold
// it. `registro` and `campo` name the record and the field for the refusal;
// they are only called then.
template <class Registro, class Campo>
void valor(QByteArray& l, QByteArrayView numero, int tamanho, const Registro& registro, const Campo& campo)
{
    if (!campoValor(l, numero, tamanho))
        recusaCampo(registro(), campo(), TrimCampo(QString::fromUtf8(numero)), tamanho);
}

// The same for a column whose text is the number.
template <class Registro, class Campo>
void valorColuna(QByteArray& l, const db::Cursor& c, int coluna, int tamanho, const Registro& registro,
                 const Campo& campo)
{
    // The column's text is appended first and judged in place. `inicio` marks where this field
    // begins, so the check and the adjustment never touch the fields already on the line.
    const qsizetype inicio = l.size();
    acrescentaColuna(l, c, coluna);
    if (cabeNumero(QByteArrayView(l).sliced(inicio), tamanho)) {
        ajustaCampoN(l, inicio, tamanho);
        return;
    }
    // The text is copied for the message before `truncate` removes it; the line is then back to
    // what it was before this field.
    const QString numero = TrimCampo(QString::fromLatin1(QByteArrayView(l).sliced(inicio)));
    l.truncate(inicio);
    recusaCampo(registro(), campo(), numero, tamanho);
}

// The name of a field, for a refusal.
auto nome(const char* campo)
{
    // Only the pointer is kept, so the argument must outlive the returned function. The callers
    // pass string literals, which do, and the QString is built only on a refusal.
    return [campo] { return QString::fromUtf8(campo); };
}

} // namespace

EscreveRegistro registroClientePathfind(const db::Cursor& c, bool coordenadasComVirgula)
{
    struct Colunas {
        int codigo, razao, endereco, municipio, bairro, estado, cep, canal, situacao, latitude, longitude, horaInicial,
            horaFinal, cnpj;
    };
    const Colunas k{c.column("CODIGO_CLIENTE"), c.column("RAZAO_SOCIAL"), c.column("ENDERECO"),
                    c.column("MUNICIPIO"),      c.column("BAIRRO"),       c.column("ESTADO"),
                    c.column("CEP"),            c.column("CANAL"),        c.column("SITUACAO"),
                    c.column("LATITUDE"),       c.column("LONGITUDE"),    c.column("HORA_INICIAL"),
                    c.column("HORA_FINAL"),     c.column("CNPJ")};
    // The column numbers are copied but the cursor is held by reference, so it must outlive the
    // returned function. `escreveArquivoRemessa` ensures this by declaring the cursor before the
    // function in the same block.
    return [&c, k, coordenadasComVirgula](QByteArray& l) {
        const auto coordenada = [&](int coluna) {
            // The exchange starts at `inicio`, so a point in an earlier field, such as the
            // address, stays. "-23.5505" becomes "-23,5505" with its length unchanged, and only
            // then is it fitted to 10 characters.
            const qsizetype inicio = l.size();
            acrescentaColuna(l, c, coluna);
            if (coordenadasComVirgula)
                troca(l, inicio, '.', ',');
            ajustaCampoA(l, inicio, 10);
        };
        // The widths must keep adding up to 237: 2 for the leading "10", 185 from the code to the
        // CEP, 6 for channel and situation, 22 for the two coordinates with a blank after each,
        // and 22 for the hours and the CNPJ.
        l.append("10", 2);
        campoSemAcentos(l, c, k.codigo, 15);
        campoSemAcentos(l, c, k.razao, 30);
        campoSemAcentos(l, c, k.endereco, 50);
        campoSemAcentos(l, c, k.municipio, 30);
        campoSemAcentos(l, c, k.bairro, 30);
        campoSemAcentos(l, c, k.estado, 20);
        campoA(l, c, k.cep, 10);
        campoA(l, c, k.canal, 5);
        campoA(l, c, k.situacao, 1);
        coordenada(k.latitude);
        l.append(' ');
        coordenada(k.longitude);
        l.append(' ');
        campoA(l, c, k.horaInicial, 4);
        campoA(l, c, k.horaFinal, 4);
        campoA(l, c, k.cnpj, 14);
    };
}

bool ExportaClientesPathfind(const QString& diretorio, qlonglong empresa, db::Query& linhas, QString& nomeArquivo,
                             PainelRemessa& painel, int pedidos)
{
    const ArquivoRemessa arquivo{diretorio, QStringLiteral("REMESSA_CLIENTE"), QStringLiteral("clientes"), false, {},
                                 pedidos, {}};
    return escreveArquivoRemessa(
        arquivo, painel, linhas, [&] { linhas.param(QStringLiteral("CODIGO_EMPRESA"), empresa); },
        [](const db::Cursor& c) { return registroClientePathfind(c, false); }, &nomeArquivo);
}

bool ExportaProdutosPathfind(const QString& diretorio, qlonglong empresa, bool cargaInicial, db::Query& linhas,
                             PainelRemessa& painel, int pedidos)
{
    // The rows of an export of orders come order by order: the bar counts orders.
    qlonglong pedidoAtual = 0;
    int pedidosVistos = 0;
    // Resolved at the first row, because the cursor does not exist until `escreveArquivoRemessa`
    // opens it. -1 means not yet looked up.
    int colunaPedido = -1;
    // Counts the changes of order id, so rows with ids 7, 7, 9 give positions 0, 0, 1. The first
    // row is tested apart because its id could equal the initial 0. An order whose rows were not
    // adjacent would be counted more than once.
    const auto porPedido = [&](const db::Cursor& c) {
        if (colunaPedido < 0)
            colunaPedido = c.column("SEQUENCIAL_PEDIDO");
        const qlonglong pedido = c.integer(colunaPedido);
        if (c.rowsRead() == 1 || pedido != pedidoAtual)
            ++pedidosVistos;
        pedidoAtual = pedido;
        return pedidosVistos - 1;
    };
    ArquivoRemessa arquivo{diretorio, QStringLiteral("REMESSA_PRODUTO"), QStringLiteral("produtos"), true,
                           cargaInicial ? QStringLiteral("Arquivo gerado com sucesso!") : QString(), pedidos, {}};
    // Without orders `posicao` stays empty: the bar then follows the rows, and SEQUENCIAL_PEDIDO
    // is not asked of a query that may lack it.
    if (pedidos > 0)
        arquivo.posicao = porPedido;
    return escreveArquivoRemessa(
        arquivo, painel, linhas,
        [&] {
            // The company is set only outside the initial load, so the caller must pass a
            // statement that matches `cargaInicial`.
            if (!cargaInicial)
                linhas.param(QStringLiteral("CODIGO_EMPRESA"), empresa);
        },
        [](const db::Cursor& c) -> EscreveRegistro {
            const int codigo = c.column("CODIGO_PRODUTO"), linha = c.column("SEQUENCIAL_LINHA"),
                      descricao = c.column("DESCRICAO"), caixa = c.column("QUANTIDADE_CAIXA"),
                      bruto = c.column("PESO_BRUTO"), liquido = c.column("PESO_LIQUIDO"),
                      situacao = c.column("SITUACAO");
            return [&c, codigo, linha, descricao, caixa, bruto, liquido, situacao](QByteArray& l) {
                // Called only on a refusal, while the cursor is still on the failing row, so the
                // message names the right product.
                const auto registro = [&] { return QStringLiteral("produto ") + TrimCampo(textoDaColuna(c, codigo)); };
                campoA(l, c, codigo, 15);
                campoA(l, c, linha, 10);
                campoA(l, c, descricao, 60);
                enche(l, ' ', 2);
                valor(l, TextoNumero(c, caixa, 2).texto(), 5, registro, nome("quantidade por caixa"));
                valor(l, TextoNumero(c, bruto, 2).texto(), 15, registro, nome("peso bruto"));
                valor(l, TextoNumero(c, liquido, 2).texto(), 15, registro, nome("peso líquido"));
                enche(l, '0', 30);
                campoA(l, c, situacao, 1);
            };
        },
        nullptr);
}

void parametrosItensPedido(db::Query& itens, qlonglong empresa, qlonglong sequencialPedido)
{
    itens.param(QStringLiteral("CODIGO_EMPRESA"), empresa);
    itens.param(QStringLiteral("SEQUENCIAL_PEDIDO"), sequencialPedido);
}

bool ExportaPedidosPathfind(const QString& diretorio, qlonglong empresa, db::Query& pedidos, db::Query& itens,
                            QString& nomeArquivo, PainelRemessa& painel, int totalPedidos)
{
    struct ColunasItem {
        int produto, peso, volume, caixa, quantidadeValor, fatorValor, valorUnitario;
    };
    // Filled at the first order, since the items query needs an order id before it can be opened.
    // The later orders reuse the numbers, which holds because the statement stays the same and
    // only its parameters change.
    std::optional<ColunasItem> ki;
    QByteArray partesItens; // the items of the current order, composed before its value is known
    const ArquivoRemessa arquivo{diretorio,   QStringLiteral("REMESSA_PEDIDO"), QStringLiteral("pedidos"), true, {},
                                 totalPedidos, {}};
    const bool completo = escreveArquivoRemessa(
        arquivo, painel, pedidos, [&] { pedidos.param(QStringLiteral("CODIGO_EMPRESA"), empresa); },
        [&](const db::Cursor& p) -> EscreveRegistro {
            const int cliente = p.column("CODIGO_CLIENTE"), entrega = p.column("TIPO_ENTREGA"), ano = p.column("ANO"),
                      mes = p.column("MES"), dia = p.column("DIA"), seq = p.column("SEQUENCIAL_PEDIDO"),
                      representante = p.column("CODIGO_REPRESENTANTE"), nomeRep = p.column("NOME_REPRESENTANTE");
            // The column numbers are captured by copy because they are locals of the preparing
            // function, which has returned before the first row is written. What is captured by
            // reference belongs to the enclosing export or is the cursor itself, and both last
            // until the rows end.
            return [&, cliente, entrega, ano, mes, dia, seq, representante, nomeRep](QByteArray& l) {
                const qlonglong sequencial = p.integer(seq);
                const auto registro = [&] { return QStringLiteral("pedido %1").arg(sequencial); };
                // The fields up to the representative's name take 109 characters and the value 9
                // more, so the items start after 118. Each item adds 68 (15 + 15 + 15 + 16 + 7):
                // an order with three items makes a line of 322 characters.
                enche(l, ' ', 19);
                campoA(l, p, cliente, 15);
                campoA(l, p, entrega, 1);
                campoN(l, p, ano, 4);
                campoN(l, p, mes, 2);
                campoN(l, p, dia, 2);
                campoN(l, p, seq, 15);
                enche(l, ' ', 3);
                campoN(l, p, representante, 8);
                campoA(l, p, nomeRep, 40);

                // The items follow on the line; the order's value, the last field
                // before them, is their exact sum.
                partesItens.resize(0);
                // Starts anew for each order. An order without item rows keeps this initial value
                // and has nothing after its value field.
                Decimal total;
                // The parameters must be set before the cursor is opened on them. That cursor ends
                // with this call, so none is left open on `itens` when the next order sets its
                // own.
                parametrosItensPedido(itens, empresa, sequencial);
                db::Cursor i(itens);
                if (!ki)
                    ki = ColunasItem{i.column("CODIGO_PRODUTO"), i.column("PESO_BRUTO"),   i.column("VOLUME"),
                                     i.column("QUANTIDADE_CAIXA"), i.column("QTDE_VALOR"), i.column("FATOR_VALOR"),
                                     i.column("VALOR_UNITARIO")};
                while (i.next()) {
                    const auto produto = [&] { return TrimCampo(textoDaColuna(i, ki->produto)); };
                    campoA(partesItens, i, ki->produto, 15);
                    valor(partesItens, TextoNumero(i, ki->peso, 3).texto(), 15, registro,
                          [&] { return QStringLiteral("peso do produto ") + produto(); });
                    valorColuna(partesItens, i, ki->volume, 15, registro,
                                [&] { return QStringLiteral("volume do produto ") + produto(); });
                    enche(partesItens, '0', 16);
                    valor(partesItens, TextoNumero(i, ki->caixa, 2).texto(), 7, registro,
                          [&] { return QStringLiteral("quantidade do produto ") + produto(); });
                    // Added up unrounded, as rounding each item would lose cents: two items worth
                    // 0.004 each give 0.008, written as 0.01, where separately rounded items would
                    // give 0.00.
                    total += valorItem(i, ki->quantidadeValor, ki->fatorValor, ki->valorUnitario);
                }
                valor(l, TextoNumero(total, 2).texto(), 9, registro, nome("valor do pedido"));
                l.append(partesItens);
            };
        },
        &nomeArquivo);
    return completo;
}

bool ExportaVeiculosPathfind(const QString& diretorio, db::Query& linhas, PainelRemessa& painel)
{
    const ArquivoRemessa arquivo{diretorio, QStringLiteral("REMESSA_VEICULO"), QStringLiteral("veículos"), true,
                                 QStringLiteral("Arquivo gerado com sucesso!"), 0, {}};
    // Nothing has to be set before this query is opened, hence the empty function; with 0 orders
    // given, its rows are counted for the bar.
    return escreveArquivoRemessa(
        arquivo, painel, linhas, [] {},
        [](const db::Cursor& c) -> EscreveRegistro {
            const int placa = c.column("NUMERO_PLACA"), codigo = c.column("CODIGO"), situacao = c.column("SITUACAO"),
                      carga = c.column("CAPACIDADE_CARGA"), m3 = c.column("CAPACIDADE_M3");
            return [&c, placa, codigo, situacao, carga, m3](QByteArray& l) {
                const auto registro = [&] { return QStringLiteral("veículo ") + TrimCampo(textoDaColuna(c, placa)); };
                campoA(l, c, placa, 20);
                campoN(l, c, codigo, 15);
                campoN(l, c, situacao, 3);
                // The capacities come from the query as finished text, so they are checked and
                // fitted as they stand, without `TextoNumero`. The whole record takes 71
                // characters: 20 + 15 + 3 + 9 + 14 + 10.
                valorColuna(l, c, carga, 9, registro, nome("capacidade de carga"));
                enche(l, '0', 14);
                valorColuna(l, c, m3, 10, registro, nome("capacidade em m³"));
            };
        },
        nullptr);
}

} // namespace rot
