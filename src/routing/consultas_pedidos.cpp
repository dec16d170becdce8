/*
 * Builds the SQL text for the routing window; no connection is opened and no value is bound here.
 * The three order lists share one assembler, montaPedidos, which takes a list flag, asks colunas
 * for the columns carrying that flag and strings together shared fragments with list-specific
 * joins and filters. The accessors keep each finished text in a function-local static, so it is
 * built on the first call and the returned reference stays valid afterwards. The fragments meet
 * only through table aliases such as P, C or I, so renaming one means changing every fragment and
 * column expression that reads it.
 */
#include "routing/consultas_pedidos.h"

#include <QStringList>

namespace rot::consultas {

namespace {

// Which of the three order lists a column belongs to.
enum Lista : unsigned { Pendentes = 1, Inconsistentes = 2, Enviados = 4, Todas = 7 };

// A column takes part in a list when its mask shares a bit with that list's flag. A name may
// appear twice as long as the masks do not overlap: SITUACAO_SINTEGRA reads the order for
// Pendentes and is a fixed text for Inconsistentes.
struct Coluna {
    const char* nome;
    // Null for the three sum columns, whose SQL is supplied by name in colunas.
    const char* expressao;
    unsigned listas;
};

// The address comes from the order's delivery place when it names one, else
// from the customer.
#define ORIGEM(campo) "CASE WHEN LE.SEQUENCIAL_LOCAL_ENTREGA IS NOT NULL THEN LE." campo " ELSE C." campo " END"

// Per item: the volumes, the weight and the value of the order's items.
// An item weighed by a divisor that is 0 or missing counts as one volume, as a
// quotient below 1 does, instead of failing the whole list.
#define DIVISOR "COALESCE(I.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO, 0)"
// The EXPEDIDO and 'U' tests come first, so only the remaining items are divided: 50 over a
// divisor of 20 gives 2.5 volumes, while 10 over 20 gives 0.5 and counts as 1. The CAST keeps two
// whole numbers from being divided as integers. A null quantity makes the comparison unknown, so
// it also ends in 1.
const char* const kQuantidadeItem =
    "CASE WHEN I.EXPEDIDO = 1 THEN"
    "       CASE WHEN NVL(I.QUANTIDADE_EXPEDIDO, 0) <> 0 THEN I.QUANTIDADE_EXPEDIDO ELSE I.QUANTIDADE END"
    "     WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN NVL(I.QUANTIDADE, 1)"
    "     WHEN " DIVISOR " = 0 THEN 1"
    "     WHEN CAST(I.QUANTIDADE AS REAL) / " DIVISOR " >= 1 THEN CAST(I.QUANTIDADE AS REAL) / " DIVISOR
    "     ELSE 1 END";

// An item with EXPEDIDO = 1 uses its recorded weight, or its quantity when that weight is 0 or
// null. With MODO_EMBARQUE 'B' or null the first test does not hold, and the item is weighed like
// one not yet shipped. There, 10 units with a divisor of 2.5 weigh 25, and a missing divisor gives
// 0.
const char* const kPesoItem =
    "CASE WHEN I.EXPEDIDO = 1 AND I.MODO_EMBARQUE <> 'B' THEN"
    "       CASE WHEN NVL(I.QUANTIDADE_PESO, 0) <> 0 THEN I.QUANTIDADE_PESO ELSE I.QUANTIDADE END"
    "     WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE * " DIVISOR
    "     ELSE NVL(I.QUANTIDADE, 0) END";

// Items counted in units whose product is measured in KG, by its weight unit or, when that is
// null, by its unit of measure. Their price is multiplied by a weight instead of a count.
#define UNIDADE_KG "I.TIPO_UNIDADE_MEDIDA = 'U' AND COALESCE(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG'"
// The KG test has to stand before the plain 'U' test, because each item that meets it meets the
// other too. For 10 units of 2 kg at 3.00, the KG branch gives 60.00 where the plain one would
// give 30.00. Each item is rounded to two places before the sum, so the order's total is a sum of
// rounded values, and an item whose value comes out null adds 0.
const char* const kValorItem =
    "NVL(ROUND(CASE WHEN I.EXPEDIDO = 1 THEN"
    "    CASE WHEN " UNIDADE_KG " THEN"
    "           (CASE WHEN NVL(I.QUANTIDADE_PESO, 0) <> 0 THEN I.QUANTIDADE_PESO"
    "                 ELSE I.QUANTIDADE * PR.PESO_LIQUIDO END) * I.VALOR_UNITARIO"
    "         WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN"
    "           (CASE WHEN NVL(I.QUANTIDADE_EXPEDIDO, 0) <> 0 THEN I.QUANTIDADE_EXPEDIDO"
    "                 ELSE I.QUANTIDADE END) * I.VALOR_UNITARIO"
    "         ELSE (CASE WHEN NVL(I.QUANTIDADE_PESO, 0) <> 0 THEN I.QUANTIDADE_PESO"
    "                    ELSE I.QUANTIDADE END) * I.VALOR_UNITARIO END"
    "  ELSE"
    "    CASE WHEN " UNIDADE_KG " THEN I.QUANTIDADE * PR.PESO_LIQUIDO * I.VALOR_UNITARIO"
    "         WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN I.QUANTIDADE * I.VALOR_UNITARIO"
    "         ELSE NVL(I.QUANTIDADE, 0) * I.VALOR_UNITARIO END"
    "  END, 2), 0)";

// Feeds both TELEFONE and FAX, so the two columns hold the same text, cut to 20 characters.
#define TELEFONE \
    "SUBSTR(\"VORKA.SO_NUMERO\"(\"VORKA_VEN.PKG_ENTIDADE.TELEFONE_ENTIDADE\"(C.ID_ENTIDADE, NULL)), 1, 20)"

// The columns of the lists, in the order they are selected. The sum columns
// are filled in from the item expressions above.
const Coluna kColunas[] = {
    {"SELECIONADO", "0", Todas},
    {"SEQUENCIAL_PEDIDO", "P.SEQUENCIAL_PEDIDO", Todas},
    {"SITUACAO", "P.SITUACAO", Todas},
    {"SITUACAO_SINTEGRA", "P.SITUACAO_SINTEGRA", Pendentes},
    {"SITUACAO_SINTEGRA", "'Bloqueado na SEFAZ'", Inconsistentes},
    {"DATA_EMISSAO", "P.DATA_EMISSAO", Todas},
    {"DATA_ENTREGA", "P.DATA_ENTREGA", Todas},
    {"SEQUENCIAL_ROMANEIO", "P.SEQUENCIAL_ROMANEIO", Pendentes | Inconsistentes},
    {"CODIGO_EMPRESA", "P.CODIGO_EMPRESA", Pendentes},
    {"PEDIDO_INATIVO", "CASE WHEN P.SITUACAO = 'C' THEN 'S' END", Todas},
    {"OBSERVACAO_PEDIDO", "SUBSTR(NVL(P.OBSERVACAO, C.NOME_FANTAZIA), 1, 20)", Todas},
    {"TEMPO_SERVICO",
     "CASE WHEN P.HORA_INICIAL IS NULL OR P.HORA_FINAL IS NULL THEN 20 ELSE P.HORA_FINAL - P.HORA_INICIAL END", Todas},
    {"TOTAL_QTDE", nullptr, Todas},
    {"TOTAL_PESO", nullptr, Todas},
    {"VALOR_TOTAL", nullptr, Todas},
    {"CODIGO_CLIENTE", "C.CODIGO_CLIENTE", Todas},
    {"RAZAO_SOCIAL", "C.RAZAO_SOCIAL", Todas},
    {"NOME_FANTAZIA", "C.NOME_FANTAZIA", Todas},
    {"CGC", "C.CGC", Pendentes},
    {"TIPO_PESSOA", "C.TIPO_PESSOA", Pendentes},
    {"INSCRICAO_ESTADUAL", "C.INSCRICAO_ESTADUAL", Pendentes},
    {"E_MAIL", "C.E_MAIL", Pendentes},
    {"CONTATO", "C.CONTATO", Pendentes},
    {"ID_INTEGRACAO_RAVEX", "C.ID_INTEGRACAO_RAVEX", Pendentes},
    {"ID_SETOR_ENTREGA", "C.ID_SETOR_ENTREGA", Todas},
    {"ENDERECO",
     "COALESCE(" ORIGEM("ENDERECO") ", '') || CASE WHEN " ORIGEM("NUMERO") " IS NOT NULL THEN ', ' || " ORIGEM(
         "NUMERO") " ELSE '' END",
     Todas},
    {"NUMERO", "NVL(" ORIGEM("NUMERO") ", '0')", Todas},
    {"BAIRRO", "NVL(" ORIGEM("BAIRRO") ", ' ')", Todas},
    {"CIDADE", "NVL(" ORIGEM("CIDADE") ", ' ')", Todas},
    {"UF", "NVL(" ORIGEM("UF") ", ' ')", Todas},
    {"ESTADO", "NVL(EE.NOME, ' ')", Todas},
    {"CEP", "SUBSTR(\"VORKA.SO_NUMERO\"(" ORIGEM("CEP") "), 1, 10)", Todas},
    {"TELEFONE", TELEFONE, Todas},
    {"FAX", TELEFONE, Todas},
    {"ID_ENTRADA", "'A'", Todas},
    {"SEQUENCIAL_REGIAO_VENDA", "RV.SEQUENCIAL_REGIAO_VENDA", Todas},
    {"NOME", "RV.NOME", Todas},
    {"REPRESENTANTE", "R.NOME_FANTASIA", Todas},
    {"CODIGO_REPRESENTANTE", "R.CODIGO_REPRESENTANTE", Pendentes},
    {"CONSULTA_SEFAZ", "NVL(CP.CONSULTA_SIT_CLIENTE_SEFAZ, 0)", Pendentes},
    {"DESCRICAO_TIPO_CLIENTE", "TC.DESCRICAO", Pendentes},
    {"DESCRICAO_SETOR_ENTREGA", "SE.DESCRICAO", Todas},
    {"NOME_ARQUIVO", "PI.NOME_ARQUIVO", Enviados},
};

// Returns the select list in table order, one "expression AS name" per line. The sums aggregate
// over item rows, so the statement around them must join the items and group by order.
QString colunas(Lista lista)
{
    QStringList partes;
    for (const Coluna& c : kColunas) {
        // For example, Pendentes | Inconsistentes is 3, and 3 & 4 is 0, which keeps
        // SEQUENCIAL_ROMANEIO out of Enviados.
        if (!(c.listas & lista))
            continue;
        QString expressao;
        const QString nome = QString::fromLatin1(c.nome);
        // A sum column added to the table with a null expression needs its own branch here;
        // otherwise it falls to the last else and leaves nothing before AS.
        if (nome == QLatin1String("TOTAL_QTDE"))
            expressao = QStringLiteral("SUM(%1)").arg(QLatin1String(kQuantidadeItem));
        else if (nome == QLatin1String("TOTAL_PESO"))
            expressao = QStringLiteral("SUM(%1)").arg(QLatin1String(kPesoItem));
        else if (nome == QLatin1String("VALOR_TOTAL"))
            expressao = QStringLiteral("SUM(%1)").arg(QLatin1String(kValorItem));
        else
            expressao = QString::fromLatin1(c.expressao);
        // Passing both values in one arg call replaces the two markers in a single pass, so a
        // percent marker inside an expression would not be taken for one of them.
        partes << QStringLiteral("  %1 AS %2").arg(expressao, nome);
    }
    return partes.join(QStringLiteral(",\n"));
}

// The order date the company's parameters row chooses lies in the period, in
// whole days. Each branch compares one indexed date column of the company's
// orders against fixed bounds, so the company/date indexes serve every filter.
const char* const kPeriodo =
    "  AND ((PA.ROTEIRIZAR_PEDIDOS_FILTRO = 'F' AND P.DATA_FATURAMENTO >= date(:DATA_INICIAL)\n"
    "        AND P.DATA_FATURAMENTO < date(:DATA_FINAL, '+1 day'))\n"
    "    OR (PA.ROTEIRIZAR_PEDIDOS_FILTRO = 'E' AND P.DATA_EMISSAO >= date(:DATA_INICIAL)\n"
    "        AND P.DATA_EMISSAO < date(:DATA_FINAL, '+1 day'))\n"
    "    OR (PA.ROTEIRIZAR_PEDIDOS_FILTRO = 'T' AND P.DATA_ENTREGA >= date(:DATA_INICIAL)\n"
    "        AND P.DATA_ENTREGA < date(:DATA_FINAL, '+1 day')))\n";

// Customer (the remittance customer when the order names one), its state,
// representative, and the optional rows the columns read.
const char* const kJuncoes =
    "  JOIN VORKA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NVL(P.CODIGO_CLIENTE_REMESSA, P.CODIGO_CLIENTE)\n"
    "  JOIN VORKA_MAT.ESTADO EC ON EC.UF = C.UF\n"
    "  JOIN VORKA_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE\n"
    "  LEFT JOIN VORKA_FIN.LOCAL_ENTREGA LE ON LE.SEQUENCIAL_LOCAL_ENTREGA = P.SEQUENCIAL_LOCAL_ENTREGA\n"
    "  LEFT JOIN VORKA_MAT.ESTADO EE ON EE.UF = " ORIGEM("UF") "\n"
    "  LEFT JOIN VORKA_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = C.SEQUENCIAL_REGIAO_VENDA\n"
    "  LEFT JOIN VORKA_FIN.TIPO_CLIENTE TC ON TC.ID_TIPO_CLIENTE = C.ID_TIPO_CLIENTE\n"
    "  LEFT JOIN VORKA_VEN.SETOR_ENTREGA SE ON SE.ID_SETOR_ENTREGA = C.ID_SETOR_ENTREGA\n";

// Every item of the order takes part in the sums; the order is listed only
// when at least one of them is not labelled yet.
const char* const kItens =
    "  JOIN VORKA_VEN.ITEM_PEDIDO I ON I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO\n"
    "  LEFT JOIN VORKA_VEN.PRODUTO PR ON PR.CODIGO_PRODUTO = I.CODIGO_PRODUTO\n";

// A customer with no window counts as 0 and is therefore listed only when the parameter is 0,
// which switches the filter off.
const char* const kJanela = "  AND (:ID_JANELA_ENTREGA = 0 OR NVL(C.ID_JANELA_ENTREGA, 0) = :ID_JANELA_ENTREGA)\n";

// The test sits in HAVING because a WHERE on ROTULO would drop the labelled items from the sums as
// well. An order with one labelled and one unlabelled item gives 0 and 1, so the maximum is 1 and
// the order stays, with both items summed.
const char* const kSemRotulo = "HAVING MAX(CASE WHEN I.ROTULO IS NULL THEN 1 ELSE 0 END) = 1\n";

// Appends the clauses in the order SQL demands: joins, WHERE, further AND conditions, GROUP BY,
// HAVING, ORDER BY. Each fragment ends in a line break, so the next can follow directly.
// PARAMETROS leads the joins because the period and status filters read the company's settings
// from it.
QString montaPedidos(Lista lista)
{
    QString sql = QStringLiteral("SELECT\n") + colunas(lista) + QStringLiteral("\nFROM VORKA_VEN.PARAMETROS PA\n");
    sql += QStringLiteral("  JOIN VORKA_VEN.PEDIDO P ON P.CODIGO_EMPRESA = PA.CODIGO_EMPRESA\n");
    // Only integration rows in situation 'E' join here, whereas the other two lists reject an
    // order with an integration row in any situation. An order whose rows all have another
    // situation is therefore in none of the three lists.
    if (lista == Enviados)
        sql += QStringLiteral("  JOIN VORKA_VEN.PEDIDO_INTEGRACAO PI ON PI.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO\n"
                              "    AND PI.SITUACAO_INTEGRACAO = 'E'\n");
    sql += QLatin1String(kJuncoes);
    // The category is an inner join, so an order without one is not listed as pending. The
    // production parameters are a left join, so a company lacking that row keeps its orders and
    // the filter below reads its setting as 0.
    if (lista == Pendentes)
        sql += QStringLiteral("  JOIN VORKA_VEN.CATEGORIA_PEDIDO CP ON CP.ID_CATEGORIA_PEDIDO = P.ID_CATEGORIA_PEDIDO\n"
                              "  LEFT JOIN VORKA_PCP.PARAMETROS PCP ON PCP.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n");
    sql += QLatin1String(kItens);
    sql += QStringLiteral("WHERE PA.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
                          "  AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA\n");
    sql += QLatin1String(kPeriodo);
    // The order must have the status the company chose for routing, and 'C' and 'R' stay excluded
    // even if that setting names one of them.
    if (lista != Enviados)
        sql += QStringLiteral(
            "  AND P.FECHADO = 1\n"
            "  AND NOT EXISTS (SELECT 1 FROM VORKA_VEN.PEDIDO_INTEGRACAO PI\n"
            "                   WHERE PI.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)\n"
            "  AND P.SITUACAO = PA.ROTEIRIZAR_PEDIDOS\n"
            "  AND P.SITUACAO NOT IN ('C', 'R')\n");
    if (lista == Pendentes)
        sql += QStringLiteral(
            // Production on order: 1 lists only orders in stock or finished;
            // an unknown setting lists nothing.
            "  AND (NVL(PCP.UTILIZA_PRODUCAO_ENCOMENDA, 0) = 0\n"
            "       OR (PCP.UTILIZA_PRODUCAO_ENCOMENDA = 1 AND NVL(P.SITUACAO_PRODUCAO, 'ES') IN ('ES', 'FI')))\n"
            "  AND NVL(P.SITUACAO_SINTEGRA, 'N') <> 'B'\n");
    // This is the complement of the test used for Pendentes. A null situation counts as 'N', so it
    // falls on the pending side and no order can satisfy both.
    if (lista == Inconsistentes)
        sql += QStringLiteral("  AND NVL(P.SITUACAO_SINTEGRA, 'N') = 'B'\n");
    sql += QLatin1String(kJanela);
    // An order with two 'E' integration rows joins its items twice. Grouping by the integration id
    // as well gives two lines with correct sums, where grouping by order alone would give one line
    // with doubled sums.
    sql += lista == Enviados ? QStringLiteral("GROUP BY P.SEQUENCIAL_PEDIDO, PI.ID_PEDIDO_INTEGRACAO\n")
                             : QStringLiteral("GROUP BY P.SEQUENCIAL_PEDIDO\n");
    sql += QLatin1String(kSemRotulo);
    sql += lista == Enviados ? QStringLiteral("ORDER BY P.SEQUENCIAL_PEDIDO, PI.ID_PEDIDO_INTEGRACAO")
                             : QStringLiteral("ORDER BY P.SEQUENCIAL_PEDIDO");
    return sql;
}

} // namespace

// Sorting by the second column sorts by the label, and the two-digit code at its front puts 02
// before 10. COALESCE keeps the label usable for a company without a name.
const QString& empresas()
{
    static const QString sql = QStringLiteral(
        "SELECT CODIGO_EMPRESA, TO_CHAR(CODIGO_EMPRESA, '09') || ' - ' || COALESCE(RAZAO_SOCIAL, '') AS RAZAO_SOCIAL\n"
        "FROM VORKA_FIS.EMPRESA\n"
        "WHERE \"VORKA.PERMISSAO_EMPRESA\"(CODIGO_EMPRESA) = 1\n"
        "ORDER BY 2");
    return sql;
}

const QString& parametros()
{
    static const QString sql =
        QStringLiteral("SELECT * FROM VORKA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
    return sql;
}

// Code 0 of the "<Todas>" row is the value that switches off the window filter of the order lists.
// A window whose ATIVO is null is treated as inactive and left out.
const QString& janelasEntrega()
{
    static const QString sql = QStringLiteral(
        "SELECT '<Todas>' AS \"Descrição\", 0 AS \"Código\" FROM DUAL\n"
        "UNION\n"
        "SELECT DESCRICAO AS \"Descrição\", ID_JANELA_ENTREGA AS \"Código\"\n"
        "FROM VORKA_VEN.JANELA_ENTREGA\n"
        "WHERE NVL(ATIVO, 0) = 1");
    return sql;
}

// The text holds only named parameters, so one copy serves every company, period and delivery
// window.
const QString& pedidosPendentes()
{
    static const QString sql = montaPedidos(Pendentes);
    return sql;
}

const QString& pedidosInconsistentes()
{
    static const QString sql = montaPedidos(Inconsistentes);
    return sql;
}

const QString& pedidosEnviados()
{
    static const QString sql = montaPedidos(Enviados);
    return sql;
}

} // namespace rot::consultas
