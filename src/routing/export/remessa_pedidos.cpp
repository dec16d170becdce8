/*
 * Turns the ticked rows of an order list into the files of a route planner and records the orders
 * as sent afterwards. geraRemessa asks the user, collects the ticked rows and hands them to the
 * layout function it was given. The generic and Visilog layouts build records in memory and write
 * those lists; Roadnet and Pathfind first put the order ids into key list 1 and then give database
 * queries to their writers. All four reach registraEnviados only after the orders file was
 * reported as written, so a failed write leaves its orders pending.
 */
#include "routing/export/remessa_pedidos.h"

#include "host_bridge/data_module.h"
#include "host_bridge/rotinas.h"
#include "platform/db/transacao.h"
#include "platform/ui/ui.h"
#include "routing/export/arquivo_remessa.h"
#include "routing/export/campos_exportacao.h"
#include "routing/export/consultas_remessa.h"
#include "routing/export/exporta_pathfind.h"
#include "routing/export/exporta_roadnet.h"
#include "routing/export/integracao_remessa.h"

namespace rot {

namespace {

// The columns of an order list the exports read, resolved once per export.
struct ColunasLista {
    explicit ColunasLista(const db::Query& q)
    {
        // Each entry pairs the address of a member with its column name, and the loop stores the
        // index through that address. The first pair names its type so that the compiler can
        // deduce the element type for the bare braces after it.
        for (auto& [coluna, nome] : {std::pair{&sequencialPedido, "SEQUENCIAL_PEDIDO"}, {&codigoCliente, "CODIGO_CLIENTE"},
                                     {&pedidoInativo, "PEDIDO_INATIVO"}, {&totalPeso, "TOTAL_PESO"},
                                     {&totalQtde, "TOTAL_QTDE"}, {&situacao, "SITUACAO"}, {&razaoSocial, "RAZAO_SOCIAL"},
                                     {&endereco, "ENDERECO"}, {&cidade, "CIDADE"}, {&estado, "ESTADO"}, {&cep, "CEP"},
                                     {&telefone, "TELEFONE"}, {&fax, "FAX"}, {&valorTotal, "VALOR_TOTAL"},
                                     {&dataEntrega, "DATA_ENTREGA"}, {&nomeFantazia, "NOME_FANTAZIA"},
                                     {&tempoServico, "TEMPO_SERVICO"}, {&numero, "NUMERO"}, {&bairro, "BAIRRO"},
                                     {&uf, "UF"}, {&regiao, "SEQUENCIAL_REGIAO_VENDA"}, {&nomeRegiao, "NOME"}})
            *coluna = q.columnIndex(QLatin1String(nome));
    }
    // These have no initial values: a column added here also needs its entry in the constructor's
    // table, or its index is read uninitialised.
    int sequencialPedido, codigoCliente, pedidoInativo, totalPeso, totalQtde, situacao, razaoSocial, endereco, cidade,
        estado, cep, telefone, fax, valorTotal, dataEntrega, nomeFantazia, tempoServico, numero, bairro, uf, regiao,
        nomeRegiao;
};

// Addresses the cell by row number instead of through the query's current record, and wraps it in
// a nameless field for the sake of the field's conversions.
db::Field campo(const db::Query& q, int linha, int coluna) { return db::Field(QString(), q.value(linha, coluna)); }

// A value of a text file: composed, control characters as blanks.
QString texto(const db::Query& q, int linha, int coluna) { return textoArquivo(campo(q, linha, coluna).asString()); }

// A value of a workbook cell.
QString textoPlanilha(const db::Query& q, int linha, int coluna)
{
    return umPorCaractere(campo(q, linha, coluna).asString());
}

double numero(const db::Query& q, int linha, int coluna) { return campo(q, linha, coluna).asFloat(); }

// Builds the fixed-width texts of one order. The id is kept twice: padded or cut as text for the
// file, and whole as a number for the recording.
TPedidoRoteirizador pedidoRoteirizador(const db::Query& q, const ColunasLista& k, int linha)
{
    const QString pedido = texto(q, linha, k.sequencialPedido);
    TPedidoRoteirizador p;
    // Codes longer than their 15 positions keep their first 15, as the layout says.
    p.idCliente = CompletaEsquerda(texto(q, linha, k.codigoCliente), 15, QStringLiteral(" "));
    p.numeroPedido = CompletaEsquerda(pedido, 15, QStringLiteral(" "));
    p.sequencial = campo(q, linha, k.sequencialPedido).asInteger();
    p.pedidoInativo = CompletaDireita(texto(q, linha, k.pedidoInativo), 1, QStringLiteral(" "));
    p.peso = formataZeros(numero(q, linha, k.totalPeso), 9, 6);
    p.volume = formataZeros(numero(q, linha, k.totalQtde), 9, 6);
    p.situacaoPedido = texto(q, linha, k.situacao);
    p.situacaoIntegracao = QStringLiteral("E");
    // A number cut to its field would be another number.
    const QString registro = QStringLiteral("pedido ") + pedido;
    // The formatted text is measured, not the number: 16 characters pass, 17 are refused with the
    // order's number to find it by.
    if (p.peso.size() > 16)
        recusaCampo(registro, QStringLiteral("peso"), p.peso, 16);
    if (p.volume.size() > 16)
        recusaCampo(registro, QStringLiteral("volume"), p.volume, 16);
    return p;
}

TClienteRoteirizador clienteRoteirizador(const db::Query& q, const ColunasLista& k, int linha)
{
    const QString espaco = QStringLiteral(" ");
    TClienteRoteirizador c;
    // Has to be built exactly like idCliente in pedidoRoteirizador, because the caller lists the
    // customer under that text. A code 4711 becomes eleven blanks and the four digits in both.
    c.id = CompletaEsquerda(texto(q, linha, k.codigoCliente), 15, espaco);
    c.nome = CompletaDireita(texto(q, linha, k.razaoSocial), 60, espaco);
    c.endereco = CompletaDireita(texto(q, linha, k.endereco), 50, espaco);
    c.cidade = CompletaDireita(texto(q, linha, k.cidade), 30, espaco);
    c.estado = CompletaDireita(texto(q, linha, k.estado), 20, espaco);
    c.cep = CompletaEsquerda(texto(q, linha, k.cep), 10, espaco);
    c.telefone = CompletaEsquerda(texto(q, linha, k.telefone), 20, espaco);
    c.fax = CompletaEsquerda(texto(q, linha, k.fax), 20, espaco);
    return c;
}

// Fills only the columns the order list supplies; the others, such as the time window and the
// coordinates, keep the defaults of the record.
TPedidoRastreador pedidoRastreador(const db::Query& q, const ColunasLista& k, int linha, bool reenvio)
{
    TPedidoRastreador p;
    p.Documento = textoPlanilha(q, linha, k.sequencialPedido);
    p.CNPJCliente = textoPlanilha(q, linha, k.codigoCliente);
    p.Nome = textoPlanilha(q, linha, k.nomeFantazia).left(50);
    const db::Field entrega = campo(q, linha, k.dataEntrega);
    // The conversion is asked only for a date that is there; otherwise the member stays the null
    // QDate that stands for no planned date.
    if (!entrega.isNull())
        p.DTPrevistaOperacao = entrega.asDate();
    p.Peso = numero(q, linha, k.totalPeso);
    p.Volume = numero(q, linha, k.totalQtde);
    p.Valor = numero(q, linha, k.valorTotal);
    p.TempoServico = numero(q, linha, k.tempoServico);
    p.Endereco = textoPlanilha(q, linha, k.endereco).left(50);
    // A resend cuts the number at 15 characters and a first send passes it whole;
    // clienteRastreador follows the same rule, so the two workbooks of one export agree.
    p.Numero = reenvio ? textoPlanilha(q, linha, k.numero).left(15) : textoPlanilha(q, linha, k.numero);
    p.Bairro = textoPlanilha(q, linha, k.bairro).left(30);
    p.Cidade = textoPlanilha(q, linha, k.cidade).left(30);
    p.EstadoUF = textoPlanilha(q, linha, k.uf);
    p.CEP = textoPlanilha(q, linha, k.cep);
    p.situacaoPedido = textoPlanilha(q, linha, k.situacao);
    p.situacaoIntegracao = QStringLiteral("E");
    return p;
}

TClienteRastreador clienteRastreador(const db::Query& q, const ColunasLista& k, int linha, bool reenvio,
                                     const QString& idEntrada)
{
    TClienteRastreador c;
    // A resend goes out as "A" whatever the caller passes; `idEntrada` counts only for a first
    // send, where remessaVisilog has looked the customer up.
    c.IDEntrada = reenvio ? QStringLiteral("A") : idEntrada;
    c.CNPJ = textoPlanilha(q, linha, k.codigoCliente);
    c.Nome = textoPlanilha(q, linha, k.razaoSocial).left(50);
    c.Endereco = textoPlanilha(q, linha, k.endereco).left(50);
    c.Numero = reenvio ? textoPlanilha(q, linha, k.numero).left(15) : textoPlanilha(q, linha, k.numero);
    c.Bairro = textoPlanilha(q, linha, k.bairro).left(30);
    c.Cidade = textoPlanilha(q, linha, k.cidade).left(30);
    c.EstadoUF = textoPlanilha(q, linha, k.uf);
    c.CEP = textoPlanilha(q, linha, k.cep);
    c.CodRegiao = textoPlanilha(q, linha, k.regiao);
    c.DescRegiao = textoPlanilha(q, linha, k.nomeRegiao).left(30);
    c.situacaoIntegracao = QStringLiteral("E");
    return c;
}

// The ticked rows among those the grid shows, in display order.
QList<int> linhasMarcadas(const ContextoRemessa& c)
{
    QList<int> marcadas;
    // No list, or a closed one, counts as nothing ticked; each layout function then deals with the
    // empty result in its own way.
    if (!c.pedidos || !c.pedidos->active())
        return marcadas;
    const int selecionado = c.pedidos->columnIndex(QStringLiteral("SELECIONADO"));
    // The result holds row numbers of the query in the order of the grid: with rows 5, 2, 9
    // visible and 2 and 9 ticked it is 2, 9. A ticked row that the grid does not show is left out.
    for (int linha : c.linhasVisiveis)
        if (campo(*c.pedidos, linha, selecionado).asInteger() == 1)
            marcadas << linha;
    return marcadas;
}

// Key list 1 gets exactly the orders about to be written and recorded.
int registraPedidos(const PedidosMarcados& pedidos)
{
    // One unit for the whole list: one commit instead of one per order.
    db::Transacao transacao(dataBase());
    // Keys of an earlier export must go first, or the list would also name orders outside this
    // one. With no ticked order the list ends up empty and the returned 0 sends the callers to
    // recusaSemPedidos.
    LimpaClausulaIn(1);
    InsercoesClausulaIn chaves;
    for (int i = 0; i < pedidos.count(); ++i)
        chaves.insere(1, QVariant::fromValue<qlonglong>(pedidos.sequencial(i)));
    transacao.commit();
    return pedidos.count();
}

// Does not come back to its caller: Abort() leaves by exception, which is why the layout functions
// go on after the call without a return.
void recusaSemPedidos(ContextoRemessa& c)
{
    ui::erro(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos um pedido. Por favor verifique."),
             c.painel.janela());
    c.painel.esconde();
    Abort();
}

// Records the orders of files already written, then says so. When the
// recording fails the user learns that the files are in the folder and the
// orders not recorded stay pending (a new export would send them again).
void registraEnviados(ContextoRemessa& c, const std::function<void()>& registra, const QString& sucesso)
{
    // Orders recorded before the failing one stay recorded: if the third of five fails, the first
    // two are marked as sent and the other three remain pending, although all five are in the
    // file.
    try {
        registra();
    } catch (const EAbort&) {
        // An abort passes through unchanged. This handler has to stay ahead of the general one,
        // which would otherwise report the abort as a failed recording.
        throw;
    } catch (const std::exception& e) {
        c.painel.esconde();
        ui::erro(QStringLiteral("Os arquivos foram gerados, mas não foi possível registrar os pedidos como enviados: "
                                "os pedidos não registrados continuam pendentes. \rOcorreu o seguinte erro: ") +
                     mensagemDe(e),
                 c.painel.janela());
        Abort();
    }
    // Reached only when the recording returned normally, and by then `localizar`, if set, has
    // already reopened the order lists.
    ui::informacao(sucesso, c.painel.janela());
}

} // namespace

// All rows are converted before the first file is written, so an exception raised for one order's
// fields ends the export with no file of it started.
void remessaGenerica(ContextoRemessa& c, const QList<int>& marcadas, bool /*reenvio*/)
{
    const ColunasLista k(*c.pedidos);
    ListaExportacao<TPedidoRoteirizador> pedidos;
    ListaExportacao<TClienteRoteirizador> clientes;
    for (int linha : marcadas) {
        auto pedido = std::make_unique<TPedidoRoteirizador>(pedidoRoteirizador(*c.pedidos, k, linha));
        // Both keys are copied before the move below, after which `pedido` is null and can no
        // longer be read.
        const QString cliente = pedido->idCliente;
        const QString chave = pedido->numeroPedido;
        pedidos.adiciona(chave, std::move(pedido));
        // A customer is listed once, with the values of its first ticked order.
        if (!clientes.contem(cliente))
            clientes.adiciona(cliente, std::make_unique<TClienteRoteirizador>(clienteRoteirizador(*c.pedidos, k, linha)));
    }
    // Nothing ticked ends the export here without a message, whereas Roadnet and Pathfind refuse
    // it through recusaSemPedidos.
    if (pedidos.isEmpty())
        return;
    DestinoRemessa destino{c.diretorio, c.painel};
    QString nome;
    if (!clientes.isEmpty())
        gravaArquivoRemessa(destino, clientes, nome);
    // `nome` is shared by both writes; the orders are recorded under the name this second one
    // gives back.
    if (!gravaArquivoRemessa(destino, pedidos, nome))
        return;
    registraEnviados(c, [&] { atualizaPedidoIntegracao(pedidos, nome, c.localizar); },
                     QStringLiteral("Arquivo gerado com sucesso!"));
}

// Sends the orders with those customers the planner still needs. On a resend every customer of the
// ticked orders goes along, without a lookup; otherwise CLIENTE_INTEGRACAO decides for each one.
void remessaVisilog(ContextoRemessa& c, const QList<int>& marcadas, bool reenvio)
{
    const ColunasLista k(*c.pedidos);
    ListaExportacao<TPedidoRastreador> pedidos;
    ListaExportacao<TClienteRastreador> clientes;
    db::Query verificaCliente(dataBase()); // Q_VerificaClienteIntegrado
    verificaCliente.setSql(sqlVerificaClienteIntegrado());
    for (int linha : marcadas) {
        auto pedido = std::make_unique<TPedidoRastreador>(pedidoRastreador(*c.pedidos, k, linha, reenvio));
        const QString chave = pedido->Documento;
        pedidos.adiciona(chave, std::move(pedido));

        const QString codigo = textoPlanilha(*c.pedidos, linha, k.codigoCliente);
        // These starting values are the complete answer for a resend; the lookup below changes
        // them only for a first send.
        bool envia = true;
        QString idEntrada = QStringLiteral("A");
        if (!reenvio) {
            // A customer goes when it was never sent, or when it was marked to go again ("P").
            verificaCliente.close();
            verificaCliente.param(QStringLiteral("CODIGO_CLIENTE"), campo(*c.pedidos, linha, k.codigoCliente).asInteger());
            verificaCliente.open();
            // No row means a new customer, sent as "I". A row with "P" sends it again as "A", and
            // a row with "E", as atualizaClienteIntegracao leaves it, keeps the customer out of
            // the workbook.
            if (verificaCliente.isEmpty())
                idEntrada = QStringLiteral("I");
            else
                envia = verificaCliente.fieldByName(QStringLiteral("SITUACAO_INTEGRACAO")).asString() == u"P";
        }
        // Two ticked orders of one customer give one customer row, filled from the first of them.
        if (envia && !clientes.contem(codigo))
            clientes.adiciona(codigo, std::make_unique<TClienteRastreador>(
                                          clienteRastreador(*c.pedidos, k, linha, reenvio, idEntrada)));
    }
    verificaCliente.close();
    if (pedidos.isEmpty())
        return;
    DestinoRemessa destino{c.diretorio, c.painel};
    QString nome;
    if (!clientes.isEmpty()) {
        if (!gravaArquivoRemessa(destino, clientes, nome))
            return;
        // Recorded as soon as their own workbook exists, independently of the orders: should the
        // orders' write fail next, the following first send finds these customers as "E" and
        // leaves them out.
        atualizaClienteIntegracao(clientes, nome);
    }
    // `nome` can be overwritten now, since the customers were already recorded under the name of
    // their workbook.
    if (!gravaArquivoRemessa(destino, pedidos, nome))
        return;
    registraEnviados(c, [&] { atualizaPedidoIntegracao(pedidos, nome, c.localizar); },
                     QStringLiteral("Arquivo gerado com sucesso!"));
}

void remessaRoadnet(ContextoRemessa& c, const QList<int>& marcadas, bool /*reenvio*/)
{
    // The folder is checked before key list 1 is touched.
    verificaDiretorioExportacao(c.diretorio, c.painel);
    // Holds a reference to the open list and its row numbers, not copies of the orders. The list
    // must therefore not be reopened or reordered until the recording has read the last row;
    // `localizar` does its reopening only after that.
    const PedidosMarcados pedidos(*c.pedidos, marcadas);
    if (registraPedidos(pedidos) == 0)
        recusaSemPedidos(c);

    // The queries only get their SQL here and are handed over unopened. Key list 1 must already be
    // filled at this point, as it carries the selection of orders.
    db::Query clientes(dataBase()), ordens(dataBase()), itens(dataBase());
    clientes.setSql(sqlRemessaCliente());
    ordens.setSql(sqlRemessaPedido());
    itens.setSql(sqlRemessaItensPedido());
    QString nomeClientes;
    QString nomePedidos;
    ExportaClientesRoadnet(c.diretorio, c.codigoEmpresa, clientes, nomeClientes, c.painel, pedidos.count());
    // Only a completely written orders file marks its orders as sent.
    if (ExportaPedidosRoadnet(c.diretorio, c.codigoEmpresa, ordens, itens, nomePedidos, c.painel, pedidos.count()))
        registraEnviados(c, [&] { atualizaPedidoIntegracao(pedidos, nomePedidos, c.localizar); },
                         QStringLiteral("Arquivos gerados com sucesso!"));
}

// Takes the same path as remessaRoadnet, with a products file written between the customers and
// the orders.
void remessaPathfind(ContextoRemessa& c, const QList<int>& marcadas, bool /*reenvio*/)
{
    verificaDiretorioExportacao(c.diretorio, c.painel);
    const PedidosMarcados pedidos(*c.pedidos, marcadas);
    if (registraPedidos(pedidos) == 0)
        recusaSemPedidos(c);

    db::Query clientes(dataBase()), produtos(dataBase()), ordens(dataBase()), itens(dataBase());
    clientes.setSql(sqlRemessaCliente());
    produtos.setSql(sqlRemessaProduto());
    ordens.setSql(sqlRemessaPedido());
    itens.setSql(sqlRemessaItensPedido());
    QString nomeClientes;
    QString nomePedidos;
    ExportaClientesPathfind(c.diretorio, c.codigoEmpresa, clientes, nomeClientes, c.painel, pedidos.count());
    ExportaProdutosPathfind(c.diretorio, c.codigoEmpresa, false, produtos, c.painel, pedidos.count());
    // A false result leaves the orders pending and shows no success message.
    if (ExportaPedidosPathfind(c.diretorio, c.codigoEmpresa, ordens, itens, nomePedidos, c.painel, pedidos.count()))
        registraEnviados(c, [&] { atualizaPedidoIntegracao(pedidos, nomePedidos, c.localizar); },
                         QStringLiteral("Arquivos gerados com sucesso!"));
}

// `reenvio` picks the wording of the question and goes on to the layout function; of the four
// here, only remessaVisilog makes use of it.
void geraRemessa(ContextoRemessa& c, bool reenvio, ExportaRemessa exporta)
{
    const QString pergunta =
        reenvio ? QStringLiteral("Confima a geração dos Arquivos de Remessa para os pedidos selecionados?")
                : QStringLiteral("Confirma a geração dos Arquivos de Roteirização de Remessa para os pedidos selecionados?");
    if (!ui::confirma(pergunta, c.painel.janela()))
        return;
    try {
        // Only a refused field is reported here. An EAbort from a layout function has had its
        // message already and passes on to the caller, like every other exception.
        exporta(c, linhasMarcadas(c), reenvio);
    } catch (const ErroCampoExportacao& e) {
        ui::erro(e.message(), c.painel.janela());
        c.painel.esconde();
        Abort();
    }
}

// Fills key list 1 from the whole list by walking its records, so ticked rows count even when a
// grid hides them. The walk moves the query's current record and leaves it at the end.
int registraPedidosSelecionados(db::Query& pedidos)
{
    // Cleared before the list is looked at, so that a closed or empty list gives 0 together with
    // an empty key list and not with the keys of an earlier call.
    LimpaClausulaIn(1);
    int contados = 0;
    if (!pedidos.active() || pedidos.isEmpty())
        return 0;
    for (pedidos.first(); !pedidos.eof(); pedidos.next()) {
        if (pedidos.fieldByName(QStringLiteral("SELECIONADO")).asInteger() != 1)
            continue;
        ++contados;
        InsereClausulaIn(1, static_cast<int>(pedidos.fieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).asInteger()));
    }
    return contados;
}

} // namespace rot
