/*
 * Empties the host's base tables and refills them with fixed demonstration rows, then hands the
 * same connection to the generators of orders, fleet, returns and the rest. All of it runs between
 * one BEGIN and one COMMIT; an exception leads to ROLLBACK and goes on to the caller, while export
 * folders already made on disk stay. The order of the steps matters, because later generators read
 * or update what earlier ones wrote.
 */
#include "host/demo_data.h"

#include "host/demo_monitoramento.h"
#include "host/demo_ravex.h"
#include "host/demo_sefaz.h"
#include "host/routines.h"

#include <sqlite3.h>

#include <QDir>
#include <QVariant>

#include <stdexcept>
#include <vector>

namespace host {

namespace {

// Runs one statement with positional values.
void executa(sqlite3* db, const char* sql, const std::vector<QVariant>& valores)
{
    // Each call prepares, steps and finalizes its own statement, which is enough for the few rows
    // written here. The generators with thousands of rows use ComandoSql, which keeps a statement
    // prepared.
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    for (std::size_t i = 0; i < valores.size(); ++i) {
        const QVariant& v = valores[i];
        const int idx = static_cast<int>(i) + 1;
        if (v.isNull()) {
            sqlite3_bind_null(st, idx);
        } else if (v.metaType().id() == QMetaType::Double) {
            sqlite3_bind_double(st, idx, v.toDouble());
        } else if (v.metaType().id() == QMetaType::Int || v.metaType().id() == QMetaType::LongLong) {
            sqlite3_bind_int64(st, idx, v.toLongLong());
        } else {
            // Unlike ComandoSql::liga, this helper stores an empty text as an empty text, not as
            // NULL. The length of -1 makes SQLite read up to the terminating zero.
            const QByteArray b = v.toString().toUtf8();
            sqlite3_bind_text(st, idx, b.constData(), -1, SQLITE_TRANSIENT);
        }
    }
    const int rc = sqlite3_step(st);
    // Finalizing comes before the check so that the statement is released on the failing path too;
    // sqlite3_finalize reports the failed step's error again, so sqlite3_errmsg still describes
    // it.
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// One demonstration company. The loop in geraDadosDemo splits it over two tables: the names, tax
// number and city go to EMPRESA, the planner and monitoring settings to PARAMETROS.
struct Empresa {
    int codigo;
    const char* razao;
    const char* fantasia;
    const char* cnpj;
    const char* cidade;
    const char* uf;
    int layout;           // route planner: 1 generic, 2 Visilog, 3 Pathfind, 4 Ravex, 5 Roadnet
    const char* filtro;   // which order date the lists use
    const char* integracao;
};

// The codes must stay 1 to 5: geraPedidosDemo loops over exactly these numbers, the user
// permissions below list them, and the fleet uses them as owner numbers. Each planner layout from
// 1 to 5 appears once.
const Empresa kEmpresas[] = {
    {1, "Distribuidora Alvorada Ltda", "Alvorada", "12345678000195", "Belo Horizonte", "MG", 3, "E", "P"},
    {2, "Comercial Serra Azul S.A.", "Serra Azul", "23456789000104", "Curitiba", "PR", 5, "T", "T"},
    {3, "Atacadista Ribeirão Preto Ltda", "Ribeirão", "34567890000113", "Ribeirão Preto", "SP", 2, "E", ""},
    {4, "Logística Nordeste Distribuição Ltda", "Nordeste", "45678901000122", "Recife", "PE", 4, "F", "X"},
    {5, "Empório Gaúcho Alimentos Ltda", "Gaúcho", "56789012000131", "Porto Alegre", "RS", 1, "E", "A"},
};

} // namespace

void geraDadosDemo(sqlite3* db, const OpcoesDemo& opcoes)
{
    // BEGIN stands outside the try block, so a failure to open the transaction does not trigger a
    // ROLLBACK of something that was never begun.
    exec(db, QStringLiteral("BEGIN"));
    try {
        // Clearing first lets the generator run again on a filled database. geraPedidosDemo and
        // geraFrotaDemo clear their own tables in the same way.
        exec(db, QStringLiteral("DELETE FROM VORKA_FIS.EMPRESA; DELETE FROM VORKA_VEN.PARAMETROS; "
                                "DELETE FROM VORKA_PCP.PARAMETROS; DELETE FROM VORKA.USUARIO; "
                                "DELETE FROM VORKA.USUARIO_EMPRESA; DELETE FROM VORKA_VEN.JANELA_ENTREGA; "
                                "DELETE FROM VORKA.MENSAGEM_ERRO; DELETE FROM VORKA.CONFIG_VORKA; "
                                "DELETE FROM VORKA.SEQUENCIA;"));
        for (const Empresa& e : kEmpresas) {
            // Some values are derived from the code: company 2 gets street number 174 (100 + 2 *
            // 37) and a telephone ending in 0002.
            executa(db,
                    "INSERT INTO VORKA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CNPJ, CIDADE, UF, "
                    "ENDERECO, NUMERO, BAIRRO, CEP, TELEFONE) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)",
                    {e.codigo, QString::fromUtf8(e.razao), QString::fromUtf8(e.fantasia), QString::fromLatin1(e.cnpj),
                     QString::fromUtf8(e.cidade), QString::fromLatin1(e.uf), QStringLiteral("Avenida Industrial"),
                     QString::number(100 + e.codigo * 37), QStringLiteral("Distrito Industrial"),
                     QStringLiteral("3%1000000").arg(e.codigo), QStringLiteral("(31) 3333-00%1").arg(e.codigo, 2, 10, QLatin1Char('0'))});
            // Without a base folder the path stays empty and nothing is created on disk. With one,
            // company 3 gets its subfolder "empresa3", and the same path is stored in PARAMETROS,
            // where geraPedidosDemo reads it back.
            const QString pasta = opcoes.pastaExportacao.isEmpty()
                                      ? QString()
                                      : QDir(opcoes.pastaExportacao).filePath(QStringLiteral("empresa%1").arg(e.codigo));
            // The host's installation creates each company's export folder; the
            // generic and Visilog exports expect it to be there.
            if (!pasta.isEmpty())
                QDir().mkpath(pasta);
            // The toll expense type is fixed at 3 and has to match the row geraFrotaDemo inserts
            // for it. Trip monitoring is 1 when the company has an integration letter and 0
            // otherwise; crossdocking is 1 for the odd codes 1, 3 and 5.
            executa(db,
                    "INSERT INTO VORKA_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS, "
                    "ROTEIRIZAR_PEDIDOS_FILTRO, ROTEIRIZAR_PEDIDOS, CAMINHO_GRAVACAO_ARQUIVO_EXP, FRETE_PADRAO, "
                    "ID_TIPO_DESPESA_PEDAGIO, UTILIZA_MONITORAMENTO_VIAGEM, LAYOUT_INTEGRACAO, "
                    "ROTEIRIZACAO_CROSSDOCKING) VALUES (?1, ?2, ?3, 'L', ?4, '0', 3, ?5, ?6, ?7)",
                    {e.codigo, e.layout, QString::fromLatin1(e.filtro), pasta,
                     QString::fromLatin1(e.integracao).isEmpty() ? 0 : 1, QString::fromLatin1(e.integracao),
                     e.codigo % 2});
            // Company 2 alone produces to order, and geraPedidosDemo gives a production status to
            // that company's orders only.
            executa(db, "INSERT INTO VORKA_PCP.PARAMETROS (CODIGO_EMPRESA, UTILIZA_PRODUCAO_ENCOMENDA) VALUES (?1, ?2)",
                    {e.codigo, e.codigo == 2 ? 1 : 0});
        }

        // Users: the administrator sees every company, the others a few.
        struct Usuario { int codigo; const char* login; const char* nome; std::vector<int> empresas; };
        const Usuario usuarios[] = {
            {1, "VORKA", "Administrador", {1, 2, 3, 4, 5}},
            {2, "MARIA.SOUZA", "Maria Souza", {1, 3}},
            {3, "JOAO.LIMA", "João Lima", {2}},
            {4, "ANA.COSTA", "Ana Costa", {4, 5}},
        };
        for (const Usuario& u : usuarios) {
            executa(db, "INSERT INTO VORKA.USUARIO (CODIGO_USUARIO, LOGIN, NOME, ATIVO) VALUES (?1, ?2, ?3, 1)",
                    {u.codigo, QString::fromLatin1(u.login), QString::fromUtf8(u.nome)});
            for (int emp : u.empresas)
                executa(db, "INSERT INTO VORKA.USUARIO_EMPRESA (CODIGO_USUARIO, CODIGO_EMPRESA) VALUES (?1, ?2)",
                        {u.codigo, emp});
        }

        // Everything is text so that one array holds it; the number is converted when bound.
        // Window 4 is stored as inactive, and geraPedidosDemo assigns customers only windows 1 to
        // 3.
        const char* janelas[][4] = {
            {"1", "Manhã (08:00 às 12:00)", "08:00", "12:00"},
            {"2", "Tarde (13:00 às 18:00)", "13:00", "18:00"},
            {"3", "Noite (18:00 às 22:00)", "18:00", "22:00"},
            {"4", "Comercial (antiga)", "08:00", "18:00"},
        };
        for (const auto& j : janelas)
            executa(db,
                    "INSERT INTO VORKA_VEN.JANELA_ENTREGA (ID_JANELA_ENTREGA, DESCRICAO, HORA_INICIAL, HORA_FINAL, "
                    "ATIVO) VALUES (?1, ?2, ?3, ?4, ?5)",
                    {QString::fromLatin1(j[0]).toInt(), QString::fromUtf8(j[1]), QString::fromLatin1(j[2]),
                     QString::fromLatin1(j[3]), QString::fromLatin1(j[0]) == QLatin1String("4") ? 0 : 1});

        const char* mensagens[][2] = {
            {"UNIQUE constraint failed", "Registro já cadastrado. Verifique os dados informados."},
            {"FOREIGN KEY constraint failed", "O registro está ligado a outros dados e não pode ser alterado."},
            {"ORA-02289", "Sequência do banco de dados não encontrada. Contate o suporte."},
            {"database is locked", "O banco de dados está ocupado. Tente novamente em instantes."},
            {"no such table", "Estrutura do banco de dados desatualizada. Contate o suporte."},
        };
        // Incremented before use, so ORDEM runs from 1 in the order of the list above.
        int ordem = 0;
        for (const auto& m : mensagens)
            executa(db, "INSERT INTO VORKA.MENSAGEM_ERRO (ORDEM, TRECHO, MENSAGEM) VALUES (?1, ?2, ?3)",
                    {++ordem, QString::fromUtf8(m[0]), QString::fromUtf8(m[1])});

        executa(db,
                "INSERT INTO VORKA.CONFIG_VORKA (NOME_INSTALACAO, VERSAO_BANCO, UTILIZA_CONTABIL_ONLINE) "
                "VALUES ('Demonstração', '2026.12', 0)",
                {});

        // These sequences start at 1000. geraPedidosDemo may raise SQ_PEDIDO_INTEGRACAO
        // afterwards, which works only because its row exists by then.
        for (const char* seq : {"VORKA_VEN.SQ_ROMANEIO", "VORKA_VEN.SQ_RETORNO_ROTEIRIZADOR",
                                "VORKA_VEN.SQ_PEDIDO_INTEGRACAO", "VORKA_VEN.SQ_CLIENTE_INTEGRACAO",
                                "VORKA_VEN.SQ_ROMANEIO_INCONSISTENCIA"})
            executa(db, "INSERT INTO VORKA.SEQUENCIA (NOME, VALOR, INCREMENTO) VALUES (?1, 1000, 1)",
                    {QString::fromLatin1(seq)});
        // Needs the PARAMETROS rows written above, from which it takes each company's layout and
        // export folder.
        geraPedidosDemo(db, opcoes.semente);
        geraEmpresaPathfindPadraoDemo(db, opcoes.pastaExportacao);
        // Must follow the orders, because its last statement totals their items into PEDIDO.VALOR.
        geraFrotaDemo(db);
        geraRetornosDemo(db, opcoes.pastaExportacao);
        geraDadosSefazDemo(db);
        geraCargaInicialDemo(db);
        geraRavexDemo(db);
        geraRomaneiosMonitoramentoDemo(db);

        if (!opcoes.senhaPapel.isEmpty())
            setRolePassword(db, opcoes.senhaPapel);
        exec(db, QStringLiteral("COMMIT"));
    } catch (...) {
        exec(db, QStringLiteral("ROLLBACK"));
        // Rethrown unchanged, so a FalhaSql from a generator reaches the caller with its result
        // code.
        throw;
    }
}

} // namespace host
