/*
 * Fills the host's database with generated rows for the benchmarks, so two runs with the same
 * counts hold the same data. The fixed rows go in first, then recursive CTEs number the customers,
 * orders and items, inside one transaction. The NF-e parameters and the temporary folder's
 * template are separate calls, and the parameters are kept out of the generator because the port
 * is known only at run time.
 */
#include "base_roteirizacao.h"

#include "host/routines.h"

#include <QDir>
#include <QFileInfo>

namespace bench {

void geraBaseRoteirizacao(sqlite3* db, int pedidos, int clientes, int itens)
{
    // One transaction around both scripts spares a commit per statement; the COMMIT at the end
    // must stay paired with it.
    host::exec(db, QStringLiteral("BEGIN"));
    host::exec(db, QStringLiteral(
        "INSERT INTO VORKA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CNPJ, UF) "
        " VALUES (1, 'Alfa Distribuidora', '12345678000195', 'MG');"
        "INSERT INTO VORKA_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS, ROTEIRIZAR_PEDIDOS_FILTRO, "
        " ROTEIRIZAR_PEDIDOS) VALUES (1, 3, 'E', 'L');"
        "INSERT INTO VORKA.USUARIO (CODIGO_USUARIO, LOGIN, ATIVO) VALUES (1, 'VORKA', 1);"
        "INSERT INTO VORKA.USUARIO_EMPRESA (CODIGO_USUARIO, CODIGO_EMPRESA) VALUES (1, 1);"
        "INSERT INTO VORKA_MAT.ESTADO (UF, NOME) VALUES ('MG', 'Minas Gerais');"
        "INSERT INTO VORKA_FIN.REPRESENTANTE (CODIGO_REPRESENTANTE, RAZAO_SOCIAL, NOME_FANTASIA) "
        " VALUES (1, 'Rep Um Ltda', 'Rep Um');"
        "INSERT INTO VORKA_VEN.CATEGORIA_PEDIDO (ID_CATEGORIA_PEDIDO, DESCRICAO, CONSULTA_SIT_CLIENTE_SEFAZ) "
        " VALUES (1, 'Venda', 1);"
        "INSERT INTO VORKA_VEN.PRODUTO (CODIGO_PRODUTO, DESCRICAO, PESO_LIQUIDO, CODIGO_UNIDADE_MEDIDA, SITUACAO) "
        " VALUES (1001, 'Unidade', 0.5, 'UN', 0);"));
    // The CTE counters turn into keys. With 3 customers, order 4 goes to customer 1 + 3 % 3 = 1;
    // with 5 items per order, i = 7 becomes item 8 of order 1 + 7 / 5 = 2, quantity 8. SQL's
    // modulo needs the space after its percent sign, or QString::arg would take it for a
    // placeholder. A count below 1 still yields one row, as the CTE's first SELECT has no
    // condition.
    host::exec(db, QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %2) "
        "INSERT INTO VORKA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, NOME_FANTAZIA, CGC, TIPO_PESSOA, ENDERECO, "
        " NUMERO, BAIRRO, CIDADE, UF, CEP) "
        "SELECT i, 'Mercado ' || i || ' Ltda', 'Mercado ' || i, '11.222.333/0001-81', 'J', 'Rua A', i, 'Centro', "
        " 'Belo Horizonte', 'MG', '30.110-001' FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
        "INSERT INTO VORKA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
        " CODIGO_REPRESENTANTE, ID_CATEGORIA_PEDIDO, DATA_EMISSAO, DATA_ENTREGA, DATA_FATURAMENTO, FECHADO, SITUACAO) "
        "SELECT i, 7000 + i, 1, 1 + (i - 1) % %2, 1, 1, '2026-03-10 10:00:00', '2026-03-10 10:00:00', "
        " '2026-03-10 10:00:00', 1, 'L' FROM n;"
        "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1 * %3 - 1) "
        "INSERT INTO VORKA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, CODIGO_PRODUTO, QUANTIDADE, "
        " VALOR_UNITARIO, TIPO_UNIDADE_MEDIDA, EXPEDIDO) "
        "SELECT i + 1, 1 + i / %3, 1001, 1 + i % 9, ROUND(2.5 + (i % 7) * 0.105, 3), 'U', 0 FROM n;")
                       .arg(pedidos)
                       .arg(clientes)
                       .arg(itens));
    host::exec(db, QStringLiteral("COMMIT"));
}

QString pastaTemporaria()
{
    // A folder that exists but can't be written falls back to the system's temporary path too.
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    const QString base = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
    return QDir(base).filePath(QStringLiteral("roteirizacao-bench-XXXXXX"));
}

void parametrosNFe(sqlite3* db, int porta)
{
    // Deleting first lets a later call replace the row, for instance with another port.
    host::exec(db, QStringLiteral("DELETE FROM VORKA_NFE.PARAMETROS; "
                                  "INSERT INTO VORKA_NFE.PARAMETROS (CODIGO_EMPRESA, EDOC_HOST, EDOC_PORTA, EDOC_GRUPO, "
                                  " EDOC_USUARIO, EDOC_SENHA, MENSAGEIRO) VALUES (1, '127.0.0.1', %1, 'G1', 'usuario.bench', 'senha.bench', 'M')")
                       .arg(porta));
}

} // namespace bench
