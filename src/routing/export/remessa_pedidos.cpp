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

db::Field campo(const db::Query& q, int linha, const char* coluna)
{
    return db::Field(QString(), q.value(linha, QLatin1String(coluna)));
}

QString texto(const db::Query& q, int linha, const char* coluna)
{
    return umPorCaractere(campo(q, linha, coluna).asString());
}

double numero(const db::Query& q, int linha, const char* coluna) { return campo(q, linha, coluna).asFloat(); }

// The ticked rows among those the grid shows, in display order.
QList<int> linhasMarcadas(const ContextoRemessa& c)
{
    QList<int> marcadas;
    if (!c.pedidos || !c.pedidos->active())
        return marcadas;
    for (int linha : c.linhasVisiveis)
        if (campo(*c.pedidos, linha, "SELECIONADO").asInteger() == 1)
            marcadas << linha;
    return marcadas;
}

// Key list 1 gets exactly the orders about to be written and recorded.
template <class T, class Id>
int registraPedidos(const ListaExportacao<T>& pedidos, Id id)
{
    // One unit for the whole list: one commit instead of one per order.
    db::Transacao transacao(dataBase());
    LimpaClausulaIn(1);
    for (const auto& [chave, registro] : pedidos)
        InsereClausulaIn(1, QVariant::fromValue<qlonglong>(id(*registro).trimmed().toLongLong()));
    transacao.commit();
    return pedidos.count();
}

void recusaSemPedidos(ContextoRemessa& c)
{
    ui::erro(QStringLiteral("OPERAÇÃO NÃO PERMITIDA! É necessário selecionar ao menos um pedido. Por favor verifique."),
             c.painel.janela());
    c.painel.esconde();
    Abort();
}

} // namespace

void remessaGenerica(ContextoRemessa& c, const QList<int>& marcadas, bool /*reenvio*/)
{
    ListaExportacao<TPedidoRoteirizador> pedidos;
    ListaExportacao<TClienteRoteirizador> clientes;
    for (int linha : marcadas) {
        auto pedido = std::make_unique<TPedidoRoteirizador>(pedidoRoteirizador(*c.pedidos, linha, true));
        const QString cliente = CompletaEsquerda(texto(*c.pedidos, linha, "CODIGO_CLIENTE"), 15, QStringLiteral(" "));
        const QString chave = pedido->numeroPedido;
        pedidos.adiciona(chave, std::move(pedido));
        // A customer is listed once, with the values of its first ticked order.
        if (!clientes.contem(cliente))
            clientes.adiciona(cliente, std::make_unique<TClienteRoteirizador>(clienteRoteirizador(*c.pedidos, linha)));
    }
    if (pedidos.isEmpty())
        return;
    DestinoRemessa destino{c.diretorio, c.painel};
    QString nome;
    if (!clientes.isEmpty())
        gravaArquivoRemessa(destino, clientes, nome);
    if (!gravaArquivoRemessa(destino, pedidos, nome))
        return;
    atualizaPedidoIntegracao(pedidos, nome, c.localizar);
    ui::informacao(QStringLiteral("Arquivo gerado com sucesso!"), c.painel.janela());
}

void remessaVisilog(ContextoRemessa& c, const QList<int>& marcadas, bool reenvio)
{
    ListaExportacao<TPedidoRastreador> pedidos;
    ListaExportacao<TClienteRastreador> clientes;
    db::Query verificaCliente(dataBase()); // Q_VerificaClienteIntegrado
    verificaCliente.setSql(sqlVerificaClienteIntegrado());
    for (int linha : marcadas) {
        auto pedido = std::make_unique<TPedidoRastreador>(pedidoRastreador(*c.pedidos, linha, reenvio));
        const QString chave = pedido->Documento;
        pedidos.adiciona(chave, std::move(pedido));

        const QString codigo = texto(*c.pedidos, linha, "CODIGO_CLIENTE");
        bool envia = true;
        QString idEntrada = QStringLiteral("A");
        if (!reenvio) {
            // A customer goes when it was never sent, or when it was marked to go again ("P").
            verificaCliente.close();
            verificaCliente.param(QStringLiteral("CODIGO_CLIENTE"), campo(*c.pedidos, linha, "CODIGO_CLIENTE").asInteger());
            verificaCliente.open();
            if (verificaCliente.isEmpty())
                idEntrada = QStringLiteral("I");
            else
                envia = verificaCliente.fieldByName(QStringLiteral("SITUACAO_INTEGRACAO")).asString() == u"P";
        }
        if (envia && !clientes.contem(codigo))
            clientes.adiciona(codigo, std::make_unique<TClienteRastreador>(
                                          clienteRastreador(*c.pedidos, linha, reenvio, idEntrada)));
    }
    verificaCliente.close();
    if (pedidos.isEmpty())
        return;
    DestinoRemessa destino{c.diretorio, c.painel};
    QString nome;
    if (!clientes.isEmpty()) {
        if (!gravaArquivoRemessa(destino, clientes, nome))
            return;
        atualizaClienteIntegracao(clientes, nome);
    }
    if (!gravaArquivoRemessa(destino, pedidos, nome))
        return;
    atualizaPedidoIntegracao(pedidos, nome, c.localizar);
    ui::informacao(QStringLiteral("Arquivo gerado com sucesso!"), c.painel.janela());
}

void remessaRoadnet(ContextoRemessa& c, const QList<int>& marcadas, bool /*reenvio*/)
{
    verificaDiretorioExportacao(c.diretorio, c.painel);
    ListaExportacao<TPedidoRoadnet> pedidos;
    for (int linha : marcadas) {
        auto pedido = std::make_unique<TPedidoRoadnet>(pedidoRoadnet(*c.pedidos, linha));
        const QString chave = pedido->numeroPedido;
        pedidos.adiciona(chave, std::move(pedido));
    }
    if (registraPedidos(pedidos, [](const TPedidoRoadnet& p) { return p.numeroPedido; }) == 0)
        recusaSemPedidos(c);

    db::Query clientes(dataBase()), ordens(dataBase()), itens(dataBase());
    clientes.setSql(sqlRemessaCliente());
    ordens.setSql(sqlRemessaPedido());
    itens.setSql(sqlRemessaItensPedido());
    QString nomeClientes;
    QString nomePedidos;
    ExportaClientesRoadnet(c.diretorio, c.codigoEmpresa, clientes, nomeClientes, c.painel);
    // Only a completely written orders file marks its orders as sent.
    if (ExportaPedidosRoadnet(c.diretorio, c.codigoEmpresa, ordens, itens, nomePedidos, c.painel))
        atualizaPedidoIntegracao(pedidos, nomePedidos, c.localizar);
}

void remessaPathfind(ContextoRemessa& c, const QList<int>& marcadas, bool /*reenvio*/)
{
    verificaDiretorioExportacao(c.diretorio, c.painel);
    ListaExportacao<TPedidoRoteirizador> pedidos;
    for (int linha : marcadas) {
        auto pedido = std::make_unique<TPedidoRoteirizador>(pedidoRoteirizador(*c.pedidos, linha, false));
        const QString chave = pedido->numeroPedido;
        pedidos.adiciona(chave, std::move(pedido));
    }
    if (registraPedidos(pedidos, [](const TPedidoRoteirizador& p) { return p.numeroPedido; }) == 0)
        recusaSemPedidos(c);

    db::Query clientes(dataBase()), produtos(dataBase()), ordens(dataBase()), itens(dataBase());
    clientes.setSql(sqlRemessaCliente());
    produtos.setSql(sqlRemessaProduto());
    ordens.setSql(sqlRemessaPedido());
    itens.setSql(sqlRemessaItensPedido());
    QString nomeClientes;
    QString nomePedidos;
    ExportaClientesPathfind(c.diretorio, c.codigoEmpresa, clientes, nomeClientes, c.painel);
    ExportaProdutosPathfind(c.diretorio, c.codigoEmpresa, false, produtos, c.painel);
    if (ExportaPedidosPathfind(c.diretorio, c.codigoEmpresa, ordens, itens, nomePedidos, c.painel))
        atualizaPedidoIntegracao(pedidos, nomePedidos, c.localizar);
}

void geraRemessa(ContextoRemessa& c, bool reenvio, ExportaRemessa exporta)
{
    const QString pergunta =
        reenvio ? QStringLiteral("Confima a geração dos Arquivos de Remessa para os pedidos selecionados?")
                : QStringLiteral("Confirma a geração dos Arquivos de Roteirização de Remessa para os pedidos selecionados?");
    if (!ui::confirma(pergunta, c.painel.janela()))
        return;
    try {
        exporta(c, linhasMarcadas(c), reenvio);
    } catch (const ErroCampoExportacao& e) {
        ui::erro(e.message(), c.painel.janela());
        c.painel.esconde();
        Abort();
    }
}

TPedidoRoteirizador pedidoRoteirizador(const db::Query& q, int linha, bool larguraFixa)
{
    const QString pedido = texto(q, linha, "SEQUENCIAL_PEDIDO");
    const QString cliente = texto(q, linha, "CODIGO_CLIENTE");
    const QString registro = QStringLiteral("pedido ") + pedido;
    TPedidoRoteirizador p;
    p.idCliente = CompletaEsquerda(cliente, 15, QStringLiteral(" "));
    p.numeroPedido = CompletaEsquerda(pedido, 15, QStringLiteral(" "));
    p.pedidoInativo = CompletaDireita(texto(q, linha, "PEDIDO_INATIVO"), 1, QStringLiteral(" "));
    p.peso = formataZeros(numero(q, linha, "TOTAL_PESO"), 9, 6);
    p.volume = formataZeros(numero(q, linha, "TOTAL_QTDE"), 9, 6);
    p.situacaoPedido = texto(q, linha, "SITUACAO");
    p.situacaoIntegracao = QStringLiteral("E");
    if (larguraFixa) {
        if (cliente.size() > 15)
            recusaCampo(registro, QStringLiteral("código do cliente"), cliente, 15);
        if (pedido.size() > 15)
            recusaCampo(registro, QStringLiteral("número do pedido"), pedido, 15);
        if (p.peso.size() > 16)
            recusaCampo(registro, QStringLiteral("peso"), p.peso, 16);
        if (p.volume.size() > 16)
            recusaCampo(registro, QStringLiteral("volume"), p.volume, 16);
    }
    return p;
}

TClienteRoteirizador clienteRoteirizador(const db::Query& q, int linha)
{
    const QString espaco = QStringLiteral(" ");
    TClienteRoteirizador c;
    c.id = CompletaEsquerda(texto(q, linha, "CODIGO_CLIENTE"), 15, espaco);
    c.nome = CompletaDireita(texto(q, linha, "RAZAO_SOCIAL"), 60, espaco);
    c.endereco = CompletaDireita(texto(q, linha, "ENDERECO"), 50, espaco);
    c.cidade = CompletaDireita(texto(q, linha, "CIDADE"), 30, espaco);
    c.estado = CompletaDireita(texto(q, linha, "ESTADO"), 20, espaco);
    c.cep = CompletaEsquerda(texto(q, linha, "CEP"), 10, espaco);
    c.telefone = CompletaEsquerda(texto(q, linha, "TELEFONE"), 20, espaco);
    c.fax = CompletaEsquerda(texto(q, linha, "FAX"), 20, espaco);
    return c;
}

TPedidoRoadnet pedidoRoadnet(const db::Query& q, int linha)
{
    TPedidoRoadnet p;
    p.numeroPedido = CompletaEsquerda(texto(q, linha, "SEQUENCIAL_PEDIDO"), 15, QStringLiteral(" "));
    p.codigoCliente = texto(q, linha, "CODIGO_CLIENTE");
    p.codigoRepresentante = texto(q, linha, "CODIGO_REPRESENTANTE");
    p.nomeRepresentante = texto(q, linha, "REPRESENTANTE");
    p.peso = texto(q, linha, "TOTAL_PESO");
    p.quantidade = texto(q, linha, "TOTAL_QTDE");
    p.valor = texto(q, linha, "VALOR_TOTAL");
    p.dataEntrega = texto(q, linha, "DATA_ENTREGA");
    p.situacaoPedido = texto(q, linha, "SITUACAO");
    p.situacaoIntegracao = QStringLiteral("E");
    return p;
}

TPedidoRastreador pedidoRastreador(const db::Query& q, int linha, bool reenvio)
{
    TPedidoRastreador p;
    p.Documento = texto(q, linha, "SEQUENCIAL_PEDIDO");
    p.CNPJCliente = texto(q, linha, "CODIGO_CLIENTE");
    p.Nome = texto(q, linha, "NOME_FANTAZIA").left(50);
    const db::Field entrega = campo(q, linha, "DATA_ENTREGA");
    if (!entrega.isNull())
        p.DTPrevistaOperacao = entrega.asDate();
    p.Peso = numero(q, linha, "TOTAL_PESO");
    p.Volume = numero(q, linha, "TOTAL_QTDE");
    p.Valor = numero(q, linha, "VALOR_TOTAL");
    p.TempoServico = numero(q, linha, "TEMPO_SERVICO");
    p.Endereco = texto(q, linha, "ENDERECO").left(50);
    p.Numero = reenvio ? texto(q, linha, "NUMERO").left(15) : texto(q, linha, "NUMERO");
    p.Bairro = texto(q, linha, "BAIRRO").left(30);
    p.Cidade = texto(q, linha, "CIDADE").left(30);
    p.EstadoUF = texto(q, linha, "UF");
    p.CEP = texto(q, linha, "CEP");
    p.situacaoPedido = texto(q, linha, "SITUACAO");
    p.situacaoIntegracao = QStringLiteral("E");
    return p;
}

TClienteRastreador clienteRastreador(const db::Query& q, int linha, bool reenvio, const QString& idEntrada)
{
    TClienteRastreador c;
    c.IDEntrada = reenvio ? QStringLiteral("A") : idEntrada;
    c.CNPJ = texto(q, linha, "CODIGO_CLIENTE");
    c.Nome = texto(q, linha, "RAZAO_SOCIAL").left(50);
    c.Endereco = texto(q, linha, "ENDERECO").left(50);
    c.Numero = reenvio ? texto(q, linha, "NUMERO").left(15) : texto(q, linha, "NUMERO");
    c.Bairro = texto(q, linha, "BAIRRO").left(30);
    c.Cidade = texto(q, linha, "CIDADE").left(30);
    c.EstadoUF = texto(q, linha, "UF");
    c.CEP = texto(q, linha, "CEP");
    c.CodRegiao = texto(q, linha, "SEQUENCIAL_REGIAO_VENDA");
    c.DescRegiao = texto(q, linha, "NOME").left(30);
    c.situacaoIntegracao = QStringLiteral("E");
    return c;
}

int registraPedidosSelecionados(db::Query& pedidos)
{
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
