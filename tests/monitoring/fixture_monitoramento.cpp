/*
 * Seeds an in-test database with one company that uses the loopback Ravex, opens the routing
 * window over it and lets tests open a monitoring window on top. Setup runs in a fixed order: base
 * fixture, rows, API registration, session company, then the routing window. The readers turn the
 * monitoring window's text pane and the integration log table into plain values that tests
 * compare. Nothing is cached, so each reader shows the state at the moment it is called.
 */
#include "monitoring/fixture_monitoramento.h"

#include "host/demo_ravex.h"
#include "platform/text/format_settings.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>

namespace rot::test {

void MonitoramentoTest::SetUp()
{
    LibraryTest::SetUp();
    // The old facade is destroyed before its replacement is built; assigning the new one directly
    // would construct it while the old one still existed.
    ui.reset();
    ui = std::make_unique<UiQueMostra>();
    // The rows depend on one another by literal keys: order 101 belongs to customer 10, whose
    // entity 510 owns the phone. Plates come in three spellings, and vehicle 4 is inactive with
    // vehicle 1's plate minus the hyphen. Some values are NULL on purpose of coverage, such as
    // order 102's note and owner 2's document. Changing a key or quantity here affects every test
    // built on this fixture.
    host->exec(QStringLiteral(
        "INSERT INTO VORKA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL) VALUES (1, 'Nordeste Distribuição Ltda');"
        "INSERT INTO VORKA_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS, ROTEIRIZAR_PEDIDOS_FILTRO, "
        "ROTEIRIZAR_PEDIDOS, FRETE_PADRAO, UTILIZA_MONITORAMENTO_VIAGEM, LAYOUT_INTEGRACAO, ID_API_RAVEX, "
        "ID_EMPRESA_RAVEX) VALUES (1, 4, 'E', 'L', '2', 1, 'X', 1, '17');"
        "INSERT INTO VORKA.USUARIO (CODIGO_USUARIO, LOGIN, ATIVO) VALUES (1, 'VORKA', 1);"
        "INSERT INTO VORKA.USUARIO_EMPRESA (CODIGO_USUARIO, CODIGO_EMPRESA) VALUES (1, 1);"
        "INSERT INTO VORKA_FIN.TIPO_CLIENTE (ID_TIPO_CLIENTE, DESCRICAO) VALUES (1, 'Varejo');"
        "INSERT INTO VORKA_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, CGC, TIPO_PESSOA, INSCRICAO_ESTADUAL, "
        "E_MAIL, CONTATO, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, CEP, LATITUDE, LONGITUDE, ID_TIPO_CLIENTE) VALUES "
        "(10, 510, 'Mercado Boa Vista Ltda', '11.222.333/0001-81', 'J', '0123456-78', 'compras@boavista.com.br', "
        "'Rita', 'Rua da Aurora', '120', 'Boa Vista', 'Recife', 'PE', '50050-000', '-8.0631', '-34.8711', 1);"
        "INSERT INTO VORKA_VEN.ENTIDADE_TELEFONE (ID_ENTIDADE, TIPO_TELEFONE, DDD, NUMERO, PRINCIPAL) "
        "VALUES (510, 'F', '81', '3222-1100', 1);"
        "INSERT INTO VORKA_VEN.PRODUTO (CODIGO_PRODUTO, DESCRICAO, PESO_BRUTO, PESO_LIQUIDO, CODIGO_UNIDADE_MEDIDA, "
        "UNIDADE_MEDIDA_INDEA, SITUACAO) VALUES (1001, 'Arroz tipo 1 5kg', 5.25, 5, 'UN', 'UN', 0), "
        "(1002, 'Queijo muçarela', 1.05, 1, 'KG', 'KG', 0);"
        "INSERT INTO VORKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, DATA_EMISSAO, DATA_ENTREGA, "
        "FECHADO, SITUACAO, VALOR, OBSERVACAO) VALUES "
        "(101, 1, 10, '2026-12-10 08:30:00', '2026-12-12 00:00:00', 1, 'L', 1234.5, 'Entregar pela manhã'), "
        "(102, 1, 10, '2026-12-11 09:00:00', '2026-12-13 00:00:00', 1, 'L', 99.75, NULL);"
        "INSERT INTO VORKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, CODIGO_PRODUTO, QUANTIDADE, "
        "VALOR_UNITARIO, EXPEDIDO, TIPO_UNIDADE_MEDIDA) VALUES "
        "(1, 101, 1001, 10, 24.9, 0, 'U'), (2, 101, 1002, 2.5, 39.9, 0, 'P'), (3, 102, 1001, 4, 24.9, 0, 'U');"
        "INSERT INTO VORKA_FRO.TIPO_FROTA (CODIGO_TIPO, DESCRICAO, CAPACIDADE_M3, CAPACIDADE_KG) "
        "VALUES (1, 'Caminhão baú', 12.5, 5000);"
        "INSERT INTO VORKA_FRO.PROPRIETARIO (CODIGO_PROPRIETARIO, DESCRICAO, CNPJ_CPF) VALUES "
        "(1, 'Transportes Boa Viagem Ltda', '61234567000108'), (2, 'José Carlos Pereira', NULL);"
        "INSERT INTO VORKA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, ATIVO_INATIVO, CODIGO_PROPRIETARIO, "
        "CODIGO_TIPO, TARA_KG, TIPO_RODADO, NUMERO_PATRIMONIO) VALUES "
        "(1, 'KNE-2044', 'A', 1, 1, 3200, '01', 'FR-001'), (2, 'PEA 9C12', 'A', 1, 1, 3350.5, '02', 'FR-002'), "
        "(3, 'OPA7710', 'A', 2, 1, 3100, '01', 'FR-003'), (4, 'KNE2044', 'I', 1, 1, 3000, '01', 'FR-004');"
        "INSERT OR IGNORE INTO VORKA.SEQUENCIA (NOME, VALOR, INCREMENTO) VALUES "
        "('VORKA_VEN.SQ_ROMANEIO', 1000, 1), ('VORKA_VEN.SQ_RETORNO_ROTEIRIZADOR', 500, 1), "
        "('VORKA_VEN.SQ_RETORNO_ROTEIRIZADOR_PEDIDO', 0, 1), ('VORKA_VEN.SQ_RETORNO_ROTEIRIZADOR_INCON', 0, 1), "
        "('VORKA_VEN.SQ_PEDIDO_INTEGRACAO', 0, 1);"));
    // The id 1 must equal ID_API_RAVEX in the PARAMETROS row above, which is how the company is
    // tied to this peer.
    host::registraApiRavex(host->handle(), 1, ravex.url(), QString::fromStdString(ravex.usuario),
                           QString::fromStdString(ravex.senha));
    // Set before the routing window is built and shown, so that it starts with company 1 in the
    // session.
    host->sessao().empresa = 1;
    roteirizacao = std::make_unique<TF_IntegracaoPedidosRoteirizacao>();
    roteirizacao->FormShow();
}

void MonitoramentoTest::TearDown()
{
    // The monitoring window holds a raw pointer to the routing window, so it has to go first; both
    // go before the base fixture is torn down.
    janela.reset();
    roteirizacao.reset();
    LibraryTest::TearDown();
}

// The returned reference is valid until the next call or TearDown, since either destroys the
// window.
TF_IntegracaoMonitoramentoViagens& MonitoramentoTest::abreJanela()
{
    janela.reset();
    janela = std::make_unique<TF_IntegracaoMonitoramentoViagens>(roteirizacao.get());
    janela->roteirizacao = roteirizacao.get();
    janela->vCodigoEmpresa = 1;
    // The lambda reads the member at each call, so a test that changes `relogio` later also moves
    // the clock of a window already open.
    janela->setRelogio([this] { return relogio; });
    // Both panels are hidden before the show handler runs; a test that wants them shows them and
    // runs FormShow again.
    janela->pnlRomaneio->hide();
    janela->pnlOperacoes->hide();
    janela->FormShow();
    return *janela;
}

std::vector<LinhaLog> MonitoramentoTest::linhas() const
{
    std::vector<LinhaLog> saida;
    // No window gives an empty list, whereas an open window with an empty pane gives one line with
    // empty text, because a QTextDocument keeps at least one block.
    if (!janela)
        return saida;
    for (QTextBlock b = janela->memoRetorno->document()->begin(); b.isValid(); b = b.next()) {
        LinhaLog l;
        l.texto = b.text();
        // An empty block has no fragment to read, so its own character format is used. Otherwise
        // the first fragment speaks for the whole line, and later changes of format within it are
        // not seen.
        const QTextCharFormat f = b.begin().atEnd() ? b.charFormat() : b.begin().fragment().charFormat();
        l.cor = f.foreground().color();
        l.negrito = f.fontWeight() == QFont::Bold;
        saida.push_back(l);
    }
    return saida;
}

QStringList MonitoramentoTest::textos() const
{
    QStringList t;
    for (const LinhaLog& l : linhas())
        t << l.texto;
    return t;
}

// Text and colour must match exactly on the same line; bold is not compared.
bool MonitoramentoTest::temLinha(const QString& texto, const QColor& cor) const
{
    for (const LinhaLog& l : linhas())
        if (l.texto == texto && l.cor == cor)
            return true;
    return false;
}

// Runs one query per column per row, so two log rows cost 18 queries plus the count.
std::vector<LinhaIntegracao> MonitoramentoTest::logs() const
{
    std::vector<LinhaIntegracao> saida;
    const int n = host->valor(QStringLiteral("SELECT COUNT(*) FROM VORKA_MAT.INTEGRACAO_LOG")).toInt();
    for (int i = 0; i < n; ++i) {
        const auto coluna = [&](const char* c) {
            // The column name is pasted in through %1 because a bound parameter cannot name a
            // column; ?1 stays for the row offset. Ordering by the log id makes each offset mean
            // the same row in all the queries, and the LEFT JOIN keeps rows that have no resource.
            return host->valor(QStringLiteral("SELECT %1 FROM VORKA_MAT.INTEGRACAO_LOG L LEFT JOIN "
                                              "VORKA_MAT.INTEGRACAO_RECURSO R ON R.ID_INTEGRACAO_RECURSO = "
                                              "L.ID_INTEGRACAO_RECURSO ORDER BY L.ID_INTEGRACAO_LOG LIMIT 1 OFFSET ?1")
                                   .arg(QString::fromLatin1(c)),
                               {i});
        };
        LinhaIntegracao l;
        l.recurso = coluna("R.NOME_RECURSO").toString();
        l.identificador = coluna("L.IDENTIFICADOR").toString();
        l.chave = coluna("L.CHAVE").toString();
        l.situacao = coluna("L.SITUACAO").toString();
        l.envio = coluna("L.JSON_ENVIO").toString();
        l.retorno = coluna("L.JSON_RETORNO").toString();
        l.mensagem = coluna("L.MENSAGEM_RETORNO").toString();
        l.resolve = coluna("L.RESOLVE_INTEGRACAO").toInt();
        l.momento = coluna("L.TIMESTAMP_LOG").toString();
        saida.push_back(l);
    }
    return saida;
}

QString MonitoramentoTest::ponteiro(const QString& recurso) const
{
    return host->valor(QStringLiteral("SELECT PONTEIRO_INTEGRACAO FROM VORKA_MAT.INTEGRACAO_RECURSO "
                                      "WHERE NOME_RECURSO = ?1"),
                       {recurso})
        .toString();
}

// Writes the text form that `ponteiro` reads back, for example 14/12/2026 09:00:00, dropping
// milliseconds. It is an UPDATE only, so a resource name without a row changes nothing.
void MonitoramentoTest::definePonteiro(const QString& recurso, const QDateTime& momento) const
{
    host->exec(QStringLiteral("UPDATE VORKA_MAT.INTEGRACAO_RECURSO SET PONTEIRO_INTEGRACAO = ?1 WHERE NOME_RECURSO = ?2"),
               {momento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), recurso});
}

void MonitoramentoTest::abreVeiculos()
{
    db::Query& q = roteirizacao->qryVeiculos;
    q.close();
    // Only active vehicles are listed, so the seed gives 1, 2 and 3 and leaves out 4. SELECIONADO
    // is a constant 0, which makes every reopening start without ticks.
    q.setSql(QStringLiteral("SELECT CODIGO_EQUIPAMENTO AS CODIGO, NUMERO_PLACA, ID_INTEGRACAO_RAVEX, 0 AS SELECIONADO "
                            "FROM VORKA_FRO.EQUIPAMENTO WHERE ATIVO_INATIVO = 'A' ORDER BY CODIGO_EQUIPAMENTO"));
    q.open();
}

QStringList MonitoramentoTest::segredos() const
{
    QStringList s{QString::fromStdString(ravex.senha)};
    // Tokens are collected from the requests the peer received: the prefix test picks bearer
    // headers, and 7 is the length of "Bearer " with its space.
    for (const auto& r : ravex.recebidos())
        if (r.autorizacao.rfind("Bearer ", 0) == 0)
            s << QString::fromStdString(r.autorizacao.substr(7));
    // One token may accompany several calls, so repeats are dropped.
    s.removeDuplicates();
    return s;
}

} // namespace rot::test
