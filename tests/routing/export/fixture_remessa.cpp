/*
 * Prepares the database rows, folder and widgets that each export test starts from, and wraps the
 * file handling those tests repeat. A test writes its company parameters with parametros, opens an
 * order list with abreLista and passes that list to contexto. Since contexto reads the parameters
 * row back from the database, parametros has to run before it. The file helpers all work with raw
 * bytes, so line ends and encoding are compared exactly as written.
 */
#include "fixture_remessa.h"

#include "host_bridge/data_module.h"
#include "routing/consultas_pedidos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace rot::test {

// The base set-up runs first because the seeding below goes through host.
void RemessaTest::SetUp()
{
    LibraryTest::SetUp();
    temporario = std::make_unique<QTemporaryDir>();
    // Only the path is built here. Neither folder level exists until a test or an export creates
    // it, so listing it before then gives no files.
    diretorio = QDir(temporario->path()).filePath(QStringLiteral("exportacao/empresa1"));
    janela = std::make_unique<QWidget>();
    // Qt parents own these widgets: janela owns painel, which owns barra and rotulo. The raw
    // pointers are therefore valid only while janela lives.
    painel = new QWidget(janela.get());
    barra = new QProgressBar(painel);
    rotulo = new QLabel(painel);
    // Shown explicitly so that a later check for a hidden panel proves the export hid it.
    painel->setVisible(true);

    // The three orders differ on purpose. 5001 has two items and a delivery date. 5002 is for
    // customer 555, which has no customer row, but ships to customer 2024 at delivery place 900.
    // 5003 shares customer 101 with 5001. The order sequence starts at 100, so the first key drawn
    // is 101. Tests rely on these numbers, so changing a row here also changes expected texts and
    // golden files.
    const char* sql[] = {
        "INSERT INTO VORKA.SEQUENCIA (NOME, VALOR) VALUES ('VORKA_VEN.SQ_PEDIDO_INTEGRACAO', 100), "
        "('VORKA_VEN.SQ_CLIENTE_INTEGRACAO', 500)",
        "INSERT INTO VORKA_MAT.ESTADO (UF, NOME) VALUES ('SP', 'São Paulo'), ('MG', 'Minas Gerais')",
        "INSERT INTO VORKA_FIN.REPRESENTANTE VALUES (7, 'Conceição Representações Ltda', 'Conceição')",
        "INSERT INTO VORKA_FIN.REGIAO_VENDA VALUES (3, 'Região Metropolitana de São Paulo - Zona Leste')",
        "INSERT INTO VORKA_FIN.TIPO_CADASTRO VALUES (1, 'VAREJO01', 'Varejo')",
        "INSERT INTO VORKA_VEN.CATEGORIA_PEDIDO VALUES (1, 'Venda', 0)",
        "INSERT INTO VORKA_VEN.ENTIDADE_TELEFONE VALUES (1, 501, 'F', '11', '3333-4444', 1)",
        "INSERT INTO VORKA_FIN.CLIENTE (CODIGO_CLIENTE, ID_ENTIDADE, RAZAO_SOCIAL, NOME_FANTAZIA, CGC, TIPO_PESSOA, "
        " SITUACAO, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, CEP, LATITUDE, LONGITUDE, SEQUENCIAL_REGIAO_VENDA, "
        " ID_TIPO_CADASTRO) VALUES "
        "(101, 501, 'Padaria São João Ltda', 'São João', '12.345.678/0001-95', 'J', 'A', 'Rua das Acácias', '45', "
        " 'Centro', 'São Paulo', 'SP', '01234-567', '-23.550520', '-46.633308', 3, 1), "
        "(2024, NULL, 'Mercado Ação & Cia (Filial)', 'Ação', '98.765.432/0001-10', 'J', 'I', 'Rua Sem Saída', NULL, "
        " 'Bairro Novo', 'Contagem', 'MG', '32000-000', NULL, NULL, NULL, NULL)",
        "INSERT INTO VORKA_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, ENDERECO, NUMERO, BAIRRO, CIDADE, "
        " UF, CEP, LATITUDE, LONGITUDE) VALUES (900, 2024, "
        " 'Avenida Presidente Juscelino Kubitschek de Oliveira Cruzeiro', '123', 'Savassi', 'Belo Horizonte', 'MG', "
        " '30140-071', '-19.9167', '-43.9345')",
        "INSERT INTO VORKA_VEN.PRODUTO (CODIGO_PRODUTO, DESCRICAO, SEQUENCIAL_LINHA, QUANTIDADE_CAIXA, PESO_BRUTO, "
        " PESO_LIQUIDO, CODIGO_UNIDADE_MEDIDA, CODIGO_UNIDADE_PESO, TIPO_CLASSIFICACAO, SITUACAO) VALUES "
        "(10, 'Farinha de Trigo Especial Tipo 1 5kg', 2, 12, 5.25, 5, 'UN', NULL, 'CCO', 0), "
        "(20, 'Açúcar Cristal 1kg', 4, 120, 1.02, 1, 'UN', 'KG', NULL, 0), "
        "(30, 'Óleo de Soja 900ml', 4, 20, 0.95, 0.9, 'UN', NULL, NULL, 1)",
        "INSERT INTO VORKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
        " CODIGO_CLIENTE_REMESSA, CODIGO_REPRESENTANTE, ID_CATEGORIA_PEDIDO, SEQUENCIAL_LOCAL_ENTREGA, DATA_EMISSAO, "
        " DATA_ENTREGA, FECHADO, SITUACAO, HORA_INICIAL, HORA_FINAL) VALUES "
        "(5001, 77001, 1, 101, NULL, 7, 1, NULL, '2026-12-10 09:30:00', '2026-12-15 00:00:00', 1, 'L', 480, 540), "
        "(5002, 77002, 1, 555, 2024, 7, 1, 900, '2026-12-11 10:00:00', NULL, 1, 'L', NULL, NULL), "
        "(5003, 77003, 1, 101, NULL, 7, 1, NULL, '2026-12-12 11:00:00', NULL, 1, 'L', NULL, NULL)",
        "INSERT INTO VORKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, CODIGO_PRODUTO, QUANTIDADE, "
        " QUANTIDADE_EXPEDIDO, QUANTIDADE_PESO, PESO_MEDIO_ESTOQUE, VALOR_UNITARIO, EXPEDIDO, MODO_EMBARQUE, "
        " TIPO_UNIDADE_MEDIDA) VALUES "
        "(1, 5001, 10, 10, NULL, NULL, NULL, 25.5, 0, NULL, 'U'), "
        "(2, 5001, 20, 3, 4, 4.1, NULL, 4.99, 1, 'C', 'U'), "
        "(3, 5002, 10, 12.5, NULL, NULL, 5, 6.2, 0, NULL, 'K'), "
        "(4, 5003, 30, 1, NULL, NULL, NULL, 9.9, 0, NULL, 'U')",
        "INSERT INTO VORKA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, DESCRICAO, ATIVO_INATIVO, CAPACIDADE_CARGA, "
        " CAPACIDADE_M3) VALUES (1, 'ABC 1234', 'Truck', 'A', 1500, 12.5), "
        "(2, 'XYZ-9876', 'Van', 'A', 800.5, 0.5), (3, 'INA 0000', 'Antigo', 'I', 100, 1)",
    };
    // The literals hold accented names as UTF-8 bytes, hence the explicit conversion.
    for (const char* s : sql)
        host->exec(QString::fromUtf8(s));
}

void RemessaTest::TearDown()
{
    // Deletes the panel, bar and label along with the window, while the base fixture is still up.
    // The temporary folder stays until the fixture object itself is destroyed.
    janela.reset();
    LibraryTest::TearDown();
}

// Deletes the existing rows first, so one row remains however often it is called. An empty pasta
// is stored as NULL, whereas a path of spaces is stored as it is, which lets a test tell the two
// apart.
void RemessaTest::parametros(int layout, const QString& pasta)
{
    host->exec(QStringLiteral("DELETE FROM VORKA_VEN.PARAMETROS"));
    host->exec(QStringLiteral("INSERT INTO VORKA_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS, "
                              "ROTEIRIZAR_PEDIDOS_FILTRO, ROTEIRIZAR_PEDIDOS, CAMINHO_GRAVACAO_ARQUIVO_EXP) "
                              "VALUES (1, ?1, 'E', 'L', ?2)"),
               {layout, pasta.isEmpty() ? QVariant() : QVariant(pasta)});
}

// Stores the distance in seconds from the machine's clock to the wanted moment, so the clock still
// runs on from there. If the machine says 11:00 on that day, the offset is 3600. Noon keeps a slow
// run well inside the same date, which matters for file names that carry the date.
void RemessaTest::servidorNoDia()
{
    host->sessao().offsetSegundos =
        QDateTime::currentDateTime().secsTo(QDateTime(QDate(2026, 12, 14), QTime(12, 0)));
}

// Both lists take the same parameters, so only the SQL differs. The range covers the seeded
// orders, issued on 10, 11 and 12 December.
void RemessaTest::abreLista(db::Query& lista, bool enviados, bool marca)
{
    lista.setSql(enviados ? consultas::pedidosEnviados() : consultas::pedidosPendentes());
    lista.param(QStringLiteral("CODIGO_EMPRESA"), 1);
    lista.param(QStringLiteral("DATA_INICIAL"), QStringLiteral("2026-12-01"));
    lista.param(QStringLiteral("DATA_FINAL"), QStringLiteral("2026-12-31"));
    lista.param(QStringLiteral("ID_JANELA_ENTREGA"), 0);
    lista.open();
    // The tick is a column of the opened rows, so it can only be set after open. Writing 0 as well
    // as 1 makes the result independent of what the query returned.
    for (int i = 0; i < lista.rowCount(); ++i)
        lista.setValue(i, QStringLiteral("SELECIONADO"), marca ? 1 : 0);
}

// Builds the context from the stored parameters row, with every row of the list visible in list
// order. It keeps the address of lista, so the query must outlive the returned context.
ContextoRemessa RemessaTest::contexto(const db::Query& lista)
{
    ContextoRemessa c;
    c.painel = PainelRemessa(janela.get(), painel, barra, rotulo);
    db::Query p(dataBase());
    p.setSql(consultas::parametros());
    p.param(QStringLiteral("CODIGO_EMPRESA"), 1);
    p.open();
    c.layout = static_cast<int>(p.fieldByName(QStringLiteral("LAYOUT_EXPORTACAO_DADOS")).asInteger());
    c.diretorio = p.fieldByName(QStringLiteral("CAMINHO_GRAVACAO_ARQUIVO_EXP")).asString();
    c.codigoEmpresa = 1;
    c.pedidos = &lista;
    for (int i = 0; i < lista.rowCount(); ++i)
        c.linhasVisiveis << i;
    // Stands in for reopening the window's lists and just counts the calls. It captures this, so
    // the context must not be used after the fixture is gone.
    c.localizar = [this] { ++localizacoes; };
    return c;
}

// When the variable is set, the file is rewritten from obtido and then read back, so the caller's
// comparison matches by construction. Such a run records the expected bytes instead of checking
// them.
QByteArray RemessaTest::golden(const QString& nome, const QByteArray& obtido)
{
    const QString caminho = QStringLiteral(ROT_FIXTURES_DIR "/") + nome;
    if (qEnvironmentVariable("ROT_GERA_GOLDEN") == QLatin1String("1")) {
        QFile f(caminho);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(obtido);
    }
    return conteudo(caminho);
}

// A file that cannot be opened yields a marker with its path, so a failed comparison names the
// file and is not mistaken for an empty one.
QByteArray RemessaTest::conteudo(const QString& caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing ") + caminho.toUtf8() + ">";
    return f.readAll();
}

// Opening for writing truncates, so an earlier file of that name is replaced.
void RemessaTest::escreve(const QString& caminho, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(caminho).path());
    QFile f(caminho);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

// Sorted by name so that tests can compare the whole list at once.
QStringList RemessaTest::arquivos() const
{
    return QDir(diretorio).entryList(QDir::Files, QDir::Name);
}

// The pattern must match the whole name. No match and several matches both give an empty string,
// so callers assert that the result is not empty before reading it.
QString RemessaTest::arquivoUnico(const QString& padrao) const
{
    const QRegularExpression re(QStringLiteral("^") + padrao + QStringLiteral("$"));
    QStringList achados;
    for (const QString& nome : arquivos())
        if (re.match(nome).hasMatch())
            achados << nome;
    return achados.size() == 1 ? QDir(diretorio).filePath(achados.first()) : QString();
}

} // namespace rot::test
