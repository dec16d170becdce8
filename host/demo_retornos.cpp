// Demo route returns: a sixth company that plans with Pathfind without trip
// monitoring (so both Pathfind readers can be tried), and, in the folder
// "retornos" of the companies' export folders, the returns their planners
// would send back for some of their pending orders: Pathfind 14.6 (company 1),
// Pathfind (company 6), Roadnet (company 2) and the Visilog route service's
// answer (company 3), which the demo's Visilog service hands out.
#include "host/comando_sql.h"
#include "host/demo_data.h"
#include "host/utf8.h"

#include <sqlite3.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QList>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <stdexcept>

namespace host {

namespace {

struct PedidoPendente {
    long long pedido;
    long long cliente;
    QString latitude;
    QString longitude;
};

// Pending orders of a company: closed, in the state the company routes, not
// handed to the planner yet, not blocked, on no loading list, of the last weeks.
QList<PedidoPendente> pendentes(sqlite3* db, int empresa, int quantos)
{
    ComandoSql q(db,
                 "SELECT P.SEQUENCIAL_PEDIDO, C.CODIGO_CLIENTE, C.LATITUDE, C.LONGITUDE FROM VORKA_VEN.PEDIDO P "
                 "JOIN VORKA_VEN.PARAMETROS PA ON PA.CODIGO_EMPRESA = P.CODIGO_EMPRESA "
                 "JOIN VORKA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NVL(P.CODIGO_CLIENTE_REMESSA, P.CODIGO_CLIENTE) "
                 "WHERE P.CODIGO_EMPRESA = ?1 AND P.FECHADO = 1 AND P.SITUACAO = PA.ROTEIRIZAR_PEDIDOS "
                 "  AND P.SITUACAO NOT IN ('C', 'R') AND NVL(P.SITUACAO_SINTEGRA, 'N') <> 'B' "
                 "  AND P.SEQUENCIAL_ROMANEIO IS NULL AND P.DATA_EMISSAO >= ?2 "
                 "  AND NOT EXISTS (SELECT 1 FROM VORKA_VEN.PEDIDO_INTEGRACAO PI "
                 "                   WHERE PI.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) "
                 "ORDER BY P.SEQUENCIAL_PEDIDO LIMIT ?3");
    q.liga({empresa, QDate::currentDate().addDays(-20).toString(u("yyyy-MM-dd")), quantos});
    QList<PedidoPendente> lista;
    while (q.proxima()) {
        PedidoPendente p{q.inteiro(0), q.inteiro(1), q.texto(2), q.texto(3)};
        lista.append(p);
    }
    return lista;
}

// Fixed-column lines: each value at its 1-based column, blanks between.
class Linha {
public:
    Linha& em(int coluna, const QString& valor)
    {
        if (m_texto.size() < coluna - 1)
            m_texto = m_texto.leftJustified(coluna - 1, QLatin1Char(' '));
        m_texto = m_texto.left(coluna - 1) + valor;
        return *this;
    }
    QString texto(int largura = 0) const { return largura ? m_texto.leftJustified(largura, QLatin1Char(' ')) : m_texto; }

private:
    QString m_texto;
};

QString numero(double v, int largura, int casas) { return QString::number(v, 'f', casas).rightJustified(largura); }
QString zeros(long long v, int largura) { return QString::number(v).rightJustified(largura, QLatin1Char('0')); }

// Lines ended by CR LF, in the planners' code page (the samples are plain ASCII).
void grava(const QString& pasta, const QString& nome, const QStringList& linhas)
{
    QDir().mkpath(pasta);
    QFile f(QDir(pasta).filePath(nome));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(("não foi possível gravar " + f.fileName()).toStdString());
    for (const QString& l : linhas)
        f.write(l.toLatin1() + "\r\n");
}

struct RotaDemo {
    const char* placa;
    double km;
    double pedagio;
};

// Pathfind: a header per route (plate, deliveries, kilometres, toll), the
// route's polyline and an order line per stop, standard or 14.6.
QStringList retornoPathfind(const QList<PedidoPendente>& pedidos, const QList<RotaDemo>& rotas, bool v14_6)
{
    QStringList linhas;
    const int porRota = static_cast<int>(pedidos.size() / rotas.size());
    for (int r = 0; r < rotas.size(); ++r) {
        const RotaDemo& rota = rotas[r];
        const QList<PedidoPendente> paradas = pedidos.mid(r * porRota, porRota);
        linhas << Linha()
                      .em(1, u("HEADER"))
                      .em(8, u(rota.placa))
                      .em(25, zeros(paradas.size(), 2))
                      .em(76, numero(rota.km, 8, 1))
                      .em(84, numero(rota.pedagio, 7, 2))
                      .texto(90);
        linhas << Linha().em(1, u("POLY")).em(17, u("nvxwBdnmiGz@_Bx@uB~AqCjBcB|@}@")).texto();
        for (int p = 0; p < paradas.size(); ++p) {
            const PedidoPendente& pd = paradas[p];
            if (v14_6)
                linhas << Linha()
                              .em(1, QStringLiteral("RT-%1").arg(r + 1, 3, 10, QLatin1Char('0')))
                              .em(10, u("6580f1c2a9e14b7d00c3a1f0"))
                              .em(35, u(rota.placa))
                              .em(44, zeros(p + 1, 3))
                              .em(47, zeros(pd.cliente, 15))
                              .em(71, zeros(pd.pedido, 15))
                              .em(87, QStringLiteral("POI-%1").arg(pd.cliente))
                              .em(105, pd.latitude.left(10))
                              .em(116, pd.longitude.left(10))
                              .texto();
            else
                linhas << Linha()
                              .em(8, u(rota.placa))
                              .em(17, zeros(p + 1, 3))
                              .em(20, zeros(pd.cliente, 15))
                              .em(44, zeros(pd.pedido, 15))
                              .em(62, pd.latitude.left(10))
                              .em(73, pd.longitude.left(10))
                              .texto();
        }
    }
    return linhas;
}

// Roadnet: plate; kilometres (decimal comma); stop; date; order; route.
QStringList retornoRoadnet(const QList<PedidoPendente>& pedidos, const QList<RotaDemo>& rotas)
{
    QStringList linhas;
    const int porRota = static_cast<int>(pedidos.size() / rotas.size());
    const QString amanha = QDate::currentDate().addDays(1).toString(u("yyyy-MM-dd"));
    for (int r = 0; r < rotas.size(); ++r)
        for (int p = 0; p < porRota; ++p)
            linhas << QStringLiteral("%1;%2;%3;%4;%5;%6")
                          .arg(u(rotas[r].placa), QString::number(rotas[r].km, 'f', 1).replace(u'.', u','))
                          .arg(p + 1)
                          .arg(amanha)
                          .arg(pedidos[r * porRota + p].pedido)
                          .arg(701 + r);
    return linhas;
}

// The Visilog route service's answer: a list of routes, each with its stops.
// One stop is a cancelled order, which the import refuses and lists.
QString retornoVisilog(const QList<PedidoPendente>& pedidos, const QList<RotaDemo>& rotas, long long cancelado)
{
    QStringList rotasJson;
    const int porRota = static_cast<int>(pedidos.size() / rotas.size());
    for (int r = 0; r < rotas.size(); ++r) {
        QList<long long> paradas;
        for (int p = 0; p < porRota; ++p)
            paradas << pedidos[r * porRota + p].pedido;
        if (r == rotas.size() - 1 && cancelado > 0)
            paradas << cancelado;
        QStringList pedidosJson;
        for (int p = 0; p < paradas.size(); ++p)
            pedidosJson << QStringLiteral("{\"PED_DOC\":%1,\"PED_ROTA_SEQ\":%2,\"PED_ROTA\":%3}")
                               .arg(paradas[p])
                               .arg(p + 1)
                               .arg(501 + r);
        rotasJson << QStringLiteral("{\"ROT_CODROTA\":%1,\"ROT_PLACA\":\"%2\",\"ROT_LISTPED\":[%3]}")
                         .arg(501 + r)
                         .arg(u(rotas[r].placa), pedidosJson.join(u','));
    }
    return QLatin1Char('[') + rotasJson.join(u',') + QLatin1Char(']');
}

} // namespace

void geraEmpresaPathfindPadraoDemo(sqlite3* db, const QString& pastaExportacao)
{
    const QString pasta = pastaExportacao.isEmpty() ? QString() : QDir(pastaExportacao).filePath(u("empresa6"));
    if (!pasta.isEmpty())
        QDir().mkpath(pasta);
    ComandoSql empresa(db,
                       "INSERT INTO VORKA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CNPJ, CIDADE, UF, "
                       "ENDERECO, NUMERO, BAIRRO, CEP, TELEFONE) VALUES (6, ?1, 'Litoral', '67890123000140', "
                       "'Florianópolis', 'SC', 'Rodovia SC-401', '4150', 'Saco Grande', '88032005', '(48) 3333-0006')");
    empresa.executa({u("Distribuidora Litoral Catarinense Ltda")});
    ComandoSql parametros(db, "INSERT INTO VORKA_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_EXPORTACAO_DADOS, "
                              "ROTEIRIZAR_PEDIDOS_FILTRO, ROTEIRIZAR_PEDIDOS, CAMINHO_GRAVACAO_ARQUIVO_EXP, "
                              "FRETE_PADRAO, ID_TIPO_DESPESA_PEDAGIO, UTILIZA_MONITORAMENTO_VIAGEM, "
                              "ROTEIRIZACAO_CROSSDOCKING) VALUES (6, 3, 'E', 'L', ?1, '0', 3, 0, 0)");
    parametros.executa({pasta});
    executaSql(db,
               "INSERT INTO VORKA_PCP.PARAMETROS (CODIGO_EMPRESA, UTILIZA_PRODUCAO_ENCOMENDA) VALUES (6, 0);"
               "INSERT INTO VORKA.USUARIO_EMPRESA (CODIGO_USUARIO, CODIGO_EMPRESA) "
               "  SELECT CODIGO_USUARIO, 6 FROM VORKA.USUARIO WHERE LOGIN = 'VORKA';"
               // A fifth of the first company's orders, sent and pending alike, belong to the new one.
               "UPDATE VORKA_VEN.PEDIDO SET CODIGO_EMPRESA = 6 WHERE CODIGO_EMPRESA = 1 AND SEQUENCIAL_PEDIDO % 5 = 0;");
    // The moved orders already sent went out in the new company's own folder.
    ComandoSql arquivos(db, "UPDATE VORKA_VEN.PEDIDO_INTEGRACAO SET NOME_ARQUIVO = SUBSTR(?1 || SUBSTR(NOME_ARQUIVO, "
                            "LENGTH(P1.CAMINHO) + 1), 1, 100) "
                            "FROM (SELECT CAMINHO_GRAVACAO_ARQUIVO_EXP AS CAMINHO FROM VORKA_VEN.PARAMETROS "
                            "WHERE CODIGO_EMPRESA = 1) AS P1 "
                            "WHERE SUBSTR(NOME_ARQUIVO, 1, LENGTH(P1.CAMINHO)) = P1.CAMINHO AND SEQUENCIAL_PEDIDO IN "
                            "(SELECT SEQUENCIAL_PEDIDO FROM VORKA_VEN.PEDIDO WHERE CODIGO_EMPRESA = 6)");
    arquivos.executa({pasta});
}

void geraRetornosDemo(sqlite3* db, const QString& pastaExportacao)
{
    if (pastaExportacao.isEmpty())
        return;
    // Beside the company's export files, in a folder of their own.
    const QDir base(pastaExportacao);
    auto pasta = [&](int empresa) { return base.filePath(QStringLiteral("empresa%1/retornos").arg(empresa)); };

    grava(pasta(1), u("retorno_pathfind_14_6.txt"),
          retornoPathfind(pendentes(db, 1, 15), {{"HMG-4821", 84.6, 18.70}, {"HMG-4822", 41.2, 0}, {"QWE3B45", 126.9, 32.40}},
                          true));
    grava(pasta(6), u("retorno_pathfind.txt"),
          retornoPathfind(pendentes(db, 6, 12), {{"LIT-0601", 63.5, 11.20}, {"LIT2B02", 28.0, 0}}, false));
    grava(pasta(2), u("retorno_roadnet.txt"),
          retornoRoadnet(pendentes(db, 2, 15), {{"AAX-1020", 72.5, 0}, {"BEE8D90", 55.3, 0}, {"ATR-5512", 38.9, 0}}));

    ComandoSql cancelado(db, "SELECT MIN(SEQUENCIAL_PEDIDO) FROM VORKA_VEN.PEDIDO WHERE CODIGO_EMPRESA = 3 "
                             "AND SITUACAO = 'C'");
    cancelado.liga({});
    const long long pedidoCancelado = cancelado.proxima() ? cancelado.inteiro(0) : 0;
    const QString visilog = retornoVisilog(pendentes(db, 3, 12), {{"FRP-3390", 0, 0}, {"GHI4K77", 0, 0}, {"DPR-1188", 0, 0}},
                                           pedidoCancelado);
    grava(pasta(3), u("retorno_visilog.json"), {visilog});

    // The Visilog account of company 3 in the demo's Visilog service: a
    // user and a password made up for this database.
    ComandoSql conta(db, "UPDATE VORKA_VEN.PARAMETROS SET USUARIO_WS_VISILOG = 'demo.visilog', "
                         "SENHA_WS_VISILOG = ?1 WHERE CODIGO_EMPRESA = 3");
    conta.executa({QString::number(QRandomGenerator::global()->generate64(), 36)});
}

} // namespace host
