#include "routing/import/fixture_importacao.h"

#include "platform/text/encoding.h"

#include <QDir>
#include <QFile>

namespace rot::test {

void ImportacaoTest::SetUp()
{
    LibraryTest::SetUp();
    pasta = std::make_unique<QTemporaryDir>();
    host->sessao().relogioFixo = QDateTime(QDate(2026, 12, 14), QTime(10, 30));
    host->sessao().usuario = QStringLiteral("maria.souza");
    const char* sql[] = {
        "INSERT INTO VORKA.SEQUENCIA (NOME, VALOR) VALUES ('VORKA_VEN.SQ_RETORNO_ROTEIRIZADOR', 10), "
        "('VORKA_VEN.SQ_ROMANEIO', 100), ('VORKA_VEN.SQ_RETORNO_ROTEIRIZADOR_PEDIDO', 200), "
        "('VORKA_VEN.SQ_RETORNO_ROTEIRIZADOR_INCON', 300), ('VORKA_FRO.SQ_LANCAMENTO_DESPESA', 400), "
        "('VORKA_FRO.SQ_ITEM_LANCAMENTO_DESPESA', 500)",
        "INSERT INTO VORKA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CNPJ, CGC) VALUES "
        "(1, 'Distribuidora Alvorada Ltda', '12345678000195', '12.345.678/0001-95'), "
        "(2, 'Comercial Serra Azul S.A.', '23456789000104', '23.456.789/0001-04')",
        "INSERT INTO VORKA_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS, FRETE_PADRAO, "
        " ID_TIPO_DESPESA_PEDAGIO, ATUALIZAR_COORDENADAS_CLIENTE, ID_CATEGORIA_VIAGEM) VALUES "
        "(1, 3, '2', 7, 1, 4), (2, 5, NULL, NULL, 0, NULL)",
        "INSERT INTO VORKA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, TIPO_ENTIDADE) VALUES "
        "(1, 'Distribuidora Alvorada Ltda', '12.345.678/0001-95', 'J'), "
        "(2, 'Transportes Boa Viagem Ltda', '98.765.432/0001-10', 'J')",
        "INSERT INTO VORKA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, ID_ENTIDADE, RAZAO_SOCIAL) VALUES "
        "(9, 1, 'Distribuidora Alvorada Ltda')",
        "INSERT INTO VORKA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, ID_ENTIDADE, RAZAO_SOCIAL, CGC) VALUES "
        "(5, 2, 'Transportes Boa Viagem Ltda', '98.765.432/0001-10')",
        "INSERT INTO VORKA_FRO.PROPRIETARIO (CODIGO_PROPRIETARIO, DESCRICAO, CNPJ_CPF) VALUES "
        "(3, 'Transportes Boa Viagem', '98.765.432/0001-10')",
        "INSERT INTO VORKA_FRO.MODELO (CODIGO_MODELO, DESCRICAO) VALUES (1, 'Accelo 1016')",
        "INSERT INTO VORKA_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, NUMERO_PLACA, DESCRICAO, ATIVO_INATIVO, "
        " CODIGO_MODELO, CODIGO_PROPRIETARIO) VALUES "
        "(1, 'ABC 1234', 'Truck', 'A', 1, 3), (2, 'XYZ-9876', 'Van', 'A', NULL, 3), "
        "(3, 'INA 0000', 'Antigo', 'I', 1, 3), (4, 'SEM 0001', 'Sem dono', 'A', 1, NULL)",
        "INSERT INTO VORKA_FRO.TIPO_DESPESA (SEQUENCIAL_TIPO_DESPESA, DESCRICAO, ID_GRUPO_DESPESA, "
        " NECESSITA_APROVACAO) VALUES (7, 'Pedágio', 12, 1)",
        "INSERT INTO VORKA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, LATITUDE, LONGITUDE) VALUES "
        "(101, 'Padaria São João Ltda', '-23.0', '-46.0'), (102, 'Mercado Ação', '-19.0', '-43.0')",
        "INSERT INTO VORKA_FIN.LOCAL_ENTREGA (SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, LATITUDE, LONGITUDE) "
        "VALUES (900, 102, '-19.5', '-43.5')",
        "INSERT INTO VORKA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA) VALUES (77, 1)",
        // 5001-5003 free; 5004 cancelled; 5005 of company 2; 5006 refused; 5007 on
        // loading list 77; 5008 names a loading list that does not exist.
        "INSERT INTO VORKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SEQUENCIAL_LOCAL_ENTREGA, "
        " SITUACAO, SEQUENCIAL_ROMANEIO, VALOR) VALUES "
        "(5001, 1, 101, NULL, 'L', NULL, 150.5), (5002, 1, 102, 900, 'L', NULL, 80), "
        "(5003, 1, 101, NULL, 'L', NULL, 42), (5004, 1, 101, NULL, 'C', NULL, 10), "
        "(5005, 2, 101, NULL, 'L', NULL, 11), (5006, 1, 101, NULL, 'R', NULL, 12), "
        "(5007, 1, 101, NULL, 'L', 77, 13), (5008, 1, 102, NULL, 'L', 88, 14)",
    };
    for (const char* s : sql)
        host->exec(QString::fromUtf8(s));
}

ContextoImportacao ImportacaoTest::contexto() const
{
    ContextoImportacao c;
    c.codigoEmpresa = 1;
    c.fretePadrao = QStringLiteral("2");
    c.idTipoDespesaPedagio = 7;
    return c;
}

QString ImportacaoTest::emColunas(std::initializer_list<std::pair<int, QString>> campos, int largura)
{
    QString linha;
    for (const auto& [coluna, texto] : campos) {
        if (linha.size() < coluna - 1)
            linha = linha.leftJustified(coluna - 1, QLatin1Char(' '));
        linha = linha.left(coluna - 1) + texto;
    }
    return largura > 0 ? linha.leftJustified(largura, QLatin1Char(' ')) : linha;
}

QString ImportacaoTest::cabecalhoPathfind(const char* placa, const char* entregas, const char* km, const char* pedagio)
{
    return emColunas({{1, QStringLiteral("HEADER")}, {8, QString::fromUtf8(placa)}, {25, QString::fromUtf8(entregas)},
                      {76, QString::fromUtf8(km)}, {84, QString::fromUtf8(pedagio)}},
                     90);
}

QString ImportacaoTest::pedidoPathfind(const char* placa, const char* ordem, const char* cliente, const char* numero,
                                       const char* lat, const char* lon)
{
    return emColunas({{8, QString::fromUtf8(placa)}, {17, QString::fromUtf8(ordem)}, {20, QString::fromUtf8(cliente)},
                      {44, QString::fromUtf8(numero)}, {62, QString::fromUtf8(lat)}, {73, QString::fromUtf8(lon)}});
}

QString ImportacaoTest::arquivo(const QString& nome, const QStringList& linhas) const
{
    const QString caminho = QDir(pasta->path()).filePath(nome);
    QFile f(caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("fixture file");
    for (const QString& l : linhas)
        f.write(paraAnsi(l) + "\r\n");
    return caminho;
}

int ImportacaoTest::conta(const QString& tabela) const
{
    return host->valor(QStringLiteral("SELECT COUNT(*) FROM ") + tabela).toInt();
}

QString ImportacaoTest::rastroDasTabelas() const
{
    QStringList partes;
    for (const char* t : {"VORKA_VEN.RETORNO_ROTEIRIZADOR", "VORKA_VEN.ROMANEIO", "VORKA_VEN.RETORNO_ROTEIRIZADOR_PEDIDO",
                          "VORKA_VEN.RETORNO_ROTEIRIZADOR_INCONSIS", "VORKA_FRO.LANCAMENTO_DESPESA",
                          "VORKA_FRO.ITEM_LANCAMENTO_DESPESA", "VORKA.CLAUSULA_IN"})
        partes << QStringLiteral("%1=%2").arg(QString::fromLatin1(t)).arg(conta(QString::fromLatin1(t)));
    partes << QStringLiteral("pedidos no romaneio=%1")
                  .arg(host->valor(QStringLiteral("SELECT COUNT(*) FROM VORKA_VEN.PEDIDO WHERE SEQUENCIAL_ROMANEIO "
                                                  "NOT IN (77, 88)"))
                           .toInt());
    return partes.join(QLatin1Char(' '));
}

QString confere(const HostDb& host, std::initializer_list<ColunaEsperada> colunas)
{
    QStringList erros;
    for (const ColunaEsperada& c : colunas) {
        const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                                .arg(QString::fromLatin1(c.coluna), QString::fromLatin1(c.tabela),
                                     QString::fromLatin1(c.chave));
        const QVariant obtido = host.valor(sql);
        const bool igual = c.esperado.isNull() ? obtido.isNull()
                                               : !obtido.isNull() && obtido.toString() == c.esperado.toString();
        if (!igual)
            erros << QStringLiteral("%1.%2 [%3]: esperado '%4', obtido '%5'")
                         .arg(QString::fromLatin1(c.tabela), QString::fromLatin1(c.coluna),
                              QString::fromLatin1(c.chave),
                              c.esperado.isNull() ? QStringLiteral("NULL") : c.esperado.toString(),
                              obtido.isNull() ? QStringLiteral("NULL") : obtido.toString());
    }
    return erros.join(QLatin1Char('\n'));
}

} // namespace rot::test
