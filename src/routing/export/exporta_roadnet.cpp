/*
 * Writes customers with Pathfind's fixed-width record, but products and orders as lines of fields
 * separated by semicolons. The field helpers therefore turn a semicolon inside the data into a
 * comma, which keeps the number of fields constant. Orders fill two files in one pass, one line
 * per order and one per item, so they run their own loop instead of `escreveArquivoRemessa`. Both
 * files get their names only after the last row, as a pair: if the second cannot be named, the
 * first is removed.
 */
#include "routing/export/exporta_roadnet.h"

#include "platform/arquivo/arquivo_novo.h"
#include "platform/text/encoding.h"
#include "platform/text/format_settings.h"
#include "routing/export/arquivo_texto.h"
#include "routing/export/campos_exportacao.h"
#include "routing/export/escritor_remessa.h"
#include "routing/export/exporta_pathfind.h"

#include <QDir>
#include <QFile>
#include <QVarLengthArray>

#include <charconv>
#include <cmath>

namespace rot {

namespace {

// A value as the query gives it, safe for a ";"-separated line.
void valor(QByteArray& l, const db::Cursor& c, int coluna)
{
    // Only the bytes from here on are changed, because the separators already on the line must
    // stay. A description "A;B" is written as "A,B".
    const qsizetype inicio = l.size();
    acrescentaColuna(l, c, coluna);
    troca(l, inicio, ';', ',');
}

// A decimal number of the query (`casas` decimals) with a comma for its point.
void decimal(QByteArray& l, const db::Cursor& c, int coluna, int casas)
{
    const qsizetype inicio = l.size();
    // `TextoNumero` gives a point whatever the format settings say, so 12.500 becomes "12,500"
    // here. Unlike `milhar`, this neither groups thousands nor reads the settings.
    acrescentaAnsiUtf8(l, TextoNumero(c, coluna, casas).texto(), true);
    char* d = l.data();
    for (qsizetype i = inicio; i < l.size(); ++i)
        if (d[i] == ';' || d[i] == '.')
            d[i] = ',';
}

// The separators of the library's format settings as code-page bytes.
struct Separadores {
    // Read when the object is built, so one export uses the same separators from its first line to
    // its last.
    QByteArray decimal = paraAnsi(QString(formatSettings().decimalSeparator));
    QByteArray milhar = paraAnsi(QString(formatSettings().thousandSeparator));
};

// A number with three decimals and thousands grouping ("1.234,500"), as the
// format settings write it (`FormatSettings::formatFloat`).
void milhar(QByteArray& l, const db::Cursor& c, int coluna, const Separadores& s)
{
    const db::Cursor::Cell celula = c.cell(coluna);
    double v = celula.real;
    if (celula.type == db::Cursor::Type::Text) {
        bool ok = false;
        v = QString::fromUtf8(celula.text).toDouble(&ok);
        if (!ok)
            throw Erro(QStringLiteral("'%1' não é um valor numérico válido.").arg(QString::fromUtf8(celula.text)));
    } else if (celula.type == db::Cursor::Type::Blob) {
        v = c.real(coluna); // as the database reads it as a number
    }
    char digitos[64];
    const char* fim = std::to_chars(digitos, digitos + sizeof digitos, std::fabs(v), std::chars_format::fixed, 3).ptr;
    // The point and three decimals are the last four characters: 1234.5 is written as "1234.500",
    // with `ponto` at index 4.
    const char* ponto = fim - 4;
    // Tells whether a nonzero digit survived the rounding. -0.0004 comes out as "0.000" and must
    // not get a minus sign.
    bool algum = false;
    for (const char* p = digitos; p < fim; ++p)
        algum = algum || (*p >= '1' && *p <= '9');
    // Composed in a buffer of its own and appended at once.
    QVarLengthArray<char, 96> t;
    if (std::signbit(v) && v != 0.0 && algum)
        t.append('-');
    // A separator goes before a digit when the digits left up to the point are a multiple of
    // three. In "1234" that is the 2, giving "1.234"; the test against `digitos` keeps "123" from
    // starting with one.
    for (const char* p = digitos; p < ponto; ++p) {
        if (p != digitos && (ponto - p) % 3 == 0)
            t.append(s.milhar.constData(), s.milhar.size());
        t.append(*p);
    }
    t.append(s.decimal.constData(), s.decimal.size());
    t.append(ponto + 1, 3);
    // The separators come from the settings and could themselves be a semicolon, which would split
    // the field.
    for (char& ch : t)
        if (ch == ';')
            ch = ',';
    l.append(t.constData(), t.size());
}

} // namespace

bool ExportaClientesRoadnet(const QString& diretorio, qlonglong empresa, db::Query& linhas, QString& nomeArquivo,
                            PainelRemessa& painel, int pedidos)
{
    const ArquivoRemessa arquivo{diretorio, QStringLiteral("REMESSA_CLIENTE"), QStringLiteral("clientes"), false,
                                 QStringLiteral("Arquivo gerado com sucesso!"), pedidos, {}};
    return escreveArquivoRemessa(
        arquivo, painel, linhas, [&] { linhas.param(QStringLiteral("CODIGO_EMPRESA"), empresa); },
        [](const db::Cursor& c) { return registroClientePathfind(c, true); }, &nomeArquivo);
}

bool ExportaProdutosRoadnet(const QString& diretorio, qlonglong empresa, bool cargaInicial, db::Query& linhas,
                            PainelRemessa& painel)
{
    const ArquivoRemessa arquivo{diretorio, QStringLiteral("REMESSA_PRODUTO"), QStringLiteral("produtos"), true,
                                 QStringLiteral("Arquivo gerado com sucesso!"), 0, {}};
    return escreveArquivoRemessa(
        arquivo, painel, linhas,
        [&] {
            if (!cargaInicial)
                linhas.param(QStringLiteral("CODIGO_EMPRESA"), empresa);
        },
        [](const db::Cursor& c) -> EscreveRegistro {
            const int codigo = c.column("CODIGO_PRODUTO"), descricao = c.column("DESCRICAO");
            return [&c, codigo, descricao](QByteArray& l) {
                // The description is closed by a semicolon too, so a line has the form
                // "123;ARROZ;".
                valor(l, c, codigo);
                l.append(';');
                valor(l, c, descricao);
                l.append(';');
            };
        },
        nullptr);
}

bool ExportaPedidosRoadnet(const QString& diretorio, qlonglong empresa, db::Query& pedidos, db::Query& itens,
                           QString& nomeArquivo, PainelRemessa& painel, int totalPedidos)
{
    // Cleared outside the try, so a failure at any step leaves the caller with an empty path.
    nomeArquivo.clear();
    try {
        pedidos.param(QStringLiteral("CODIGO_EMPRESA"), empresa);
        QDir().mkpath(diretorio);
        // Each file takes its own first free name.
        const QString data = dataArquivoServidor();
        ArquivoTexto arquivoPedidos(diretorio, QStringLiteral("Pedido"));
        ArquivoTexto arquivoItens(diretorio, QStringLiteral("Produto"));
        const int maximo = totalPedidos > 0 ? totalPedidos : pedidos.countRows();
        mostraProgressoArquivo(painel, maximo, primeiroNomeLivre(diretorio, QStringLiteral("Pedido"), data));

        const Separadores separadores;
        // Runs on across the orders: with two items in the first order and three in the second,
        // the lines are numbered 1 to 2 and 3 to 5.
        int numeroLinha = 1;
        {
            db::Cursor p(pedidos);
            const int seq = p.column("SEQUENCIAL_PEDIDO"), cliente = p.column("CODIGO_CLIENTE"),
                      representante = p.column("CODIGO_REPRESENTANTE"), nomeRep = p.column("NOME_REPRESENTANTE"),
                      peso = p.column("TOTAL_PESO"), cco = p.column("PESO_CCO"), qtde = p.column("TOTAL_QTDE");
            // -1 means not yet resolved. The items query can only be opened once an order id is
            // known, so its columns are looked up at the first order and kept for the rest.
            int iseq = -1, produto = -1, ipeso = -1, icco = -1, caixa = -1;
            while (p.next()) {
                painel.setPosicao(std::min(maximo, p.rowsRead() - 1));
                QByteArray& l = arquivoPedidos.registro();
                valor(l, p, seq);
                l.append(';');
                valor(l, p, cliente);
                l.append(';');
                valor(l, p, representante);
                l.append(';');
                valor(l, p, nomeRep);
                l.append(';');
                decimal(l, p, peso, 3);
                l.append(';');
                milhar(l, p, cco, separadores);
                l.append(';');
                decimal(l, p, qtde, 2);
                arquivoPedidos.fimLinha();

                // Set before the cursor below is opened. That cursor ends with each pass of the
                // loop, before the next order changes the parameters.
                parametrosItensPedido(itens, empresa, p.integer(seq));
                db::Cursor i(itens);
                if (iseq < 0) {
                    iseq = i.column("SEQUENCIAL_PEDIDO");
                    produto = i.column("CODIGO_PRODUTO");
                    ipeso = i.column("PESO_BRUTO");
                    icco = i.column("PESO_CCO");
                    caixa = i.column("QUANTIDADE_CAIXA");
                }
                while (i.next()) {
                    QByteArray& li = arquivoItens.registro();
                    valor(li, i, iseq);
                    li.append(';');
                    valor(li, i, produto);
                    li.append(';');
                    decimal(li, i, ipeso, 3);
                    li.append(';');
                    milhar(li, i, icco, separadores);
                    li.append(';');
                    decimal(li, i, caixa, 2);
                    li.append(';');
                    // `to_chars` writes no terminating zero, so the length comes from the pointer
                    // it returns.
                    char n[16];
                    li.append(n, std::to_chars(n, n + sizeof n, numeroLinha++).ptr - n);
                    arquivoItens.fimLinha();
                }
                painel.repinta();
            }
        }
        // The items first: orders never reach the planner without their items.
        const QString caminhoItens = arquivoItens.publicaNumerado(QStringLiteral("Produto"), data);
        // The items file already has its final name here. Whatever is thrown, it is removed first,
        // and the rethrow then lets the outer handler report the failure.
        try {
            nomeArquivo = arquivoPedidos.publicaNumerado(QStringLiteral("Pedido"), data);
        } catch (...) {
            QFile::remove(caminhoItens);
            throw;
        }
    } catch (const std::exception& e) {
        pedidos.close();
        itens.close();
        mostraFalhaRemessa(painel, QStringLiteral("pedidos"), mensagemDe(e));
        return false;
    }
    // Success is told only by the result; unlike the customers and products exports, no message is
    // shown here.
    pedidos.close();
    itens.close();
    painel.esconde();
    return true;
}

} // namespace rot
