/*
 * Books a route's toll in two levels: an entry for the loading list, then a toll item hanging from
 * that entry's SEQUENCIAL_CONTROLE. The lookups for category, expense type and supplier feed those
 * writes, and a missing category or supplier is counted as an inconsistency while the booking goes
 * on with 0. The entry has to exist before the item, so a refused insert of the entry ends the
 * booking early. Each level updates what is there and inserts otherwise, so importing a list again
 * does not add a second toll.
 */
#include "routing/import/despesa_viagem.h"

#include "host_bridge/rotinas.h"
#include "platform/core/errors.h"
#include "platform/text/texto.h"
#include "routing/import/importacao_retorno.h"

namespace rot {

namespace {

// Opens the query and gives the first column of its first row. No row gives a null QVariant, so
// the callers' isNull() test also covers a missing row.
QVariant primeiro(db::Query& q)
{
    q.open();
    return q.isEmpty() ? QVariant() : q.value(0, 0);
}

} // namespace

void lancaDespesaViagem(ImportacaoRetorno& imp, qlonglong idTipoDespesaPedagio, const DespesaViagem& d)
{
    db::Database& banco = imp.banco();
    // What the route lacks, and a write the database refuses (a missing
    // sequence, a constraint), are inconsistencies of the route. A database
    // another user keeps busy is not: it fails the import as a whole, with its
    // general message, as it does at any other write of the import.
    auto inconsistencia = [&](const QString& texto) {
        // The text is recorded against the loading list and plate, and counted by a separate call;
        // the importer reads that count, so the two belong together.
        imp.registraInconsistencia(d.romaneio, 0, texto, d.placa);
        imp.contaInconsistencia();
    };

    // Trip category of the company.
    db::Query categoria(banco);
    categoria.setSql(QStringLiteral("SELECT ID_CATEGORIA_VIAGEM FROM VORKA_VEN.PARAMETROS "
                                    "WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"));
    categoria.param(QStringLiteral("CODIGO_EMPRESA"), d.codigoEmpresa);
    QVariant idCategoria = primeiro(categoria);
    // Checked before it is known whether the entry exists, so a missing category is counted even
    // when the entry is merely updated. The value itself is used by the insert alone.
    if (idCategoria.isNull()) {
        inconsistencia(t("Não foi configurado a Categoria de Viagem no Parametros de Vendas."));
        idCategoria = 0;
    }

    // Group and approval of the toll expense type.
    db::Query tipo(banco);
    tipo.setSql(QStringLiteral("SELECT NVL(ID_GRUPO_DESPESA, 0) AS ID_GRUPO_DESPESA, "
                               "NVL(NECESSITA_APROVACAO, 0) AS NECESSITA_APROVACAO FROM VORKA_FRO.TIPO_DESPESA "
                               "WHERE SEQUENCIAL_TIPO_DESPESA = :TIPO"));
    tipo.param(QStringLiteral("TIPO"), idTipoDespesaPedagio);
    tipo.open();
    // An expense type that is not found counts as group 0 without approval, the same as a row
    // whose columns are null.
    const double grupo = tipo.isEmpty() ? 0 : tipo.value(0, 0).toDouble();
    const bool aprovacao = !tipo.isEmpty() && tipo.value(0, 1).toLongLong() == 1;

    // The expense entry of the loading list: updated, else created.
    db::Query lancamento(banco);
    lancamento.setSql(QStringLiteral("SELECT * FROM VORKA_FRO.LANCAMENTO_DESPESA WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO"));
    lancamento.param(QStringLiteral("ROMANEIO"), d.romaneio);
    lancamento.open();
    if (!lancamento.isEmpty()) {
        db::Query u(banco);
        // Owner, start date and category are left as the entry has them; vehicle, distance, end
        // date and number of deliveries take the new route's values.
        u.setSql(QStringLiteral("UPDATE VORKA_FRO.LANCAMENTO_DESPESA SET CODIGO_EQUIPAMENTO = :VEICULO, KM_INICIAL = 0, "
                                "KM_FINAL = :KM_FINAL, DATA_FINAL_VIAGEM = :DATA_FINAL, "
                                "QUANTIDADE_ENTREGA = :ENTREGAS WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO"));
        u.param(QStringLiteral("VEICULO"), d.codigoVeiculo);
        u.param(QStringLiteral("KM_FINAL"), d.kmFinal);
        u.param(QStringLiteral("DATA_FINAL"), d.dataFinalViagem);
        u.param(QStringLiteral("ENTREGAS"), d.quantidadeEntregas);
        u.param(QStringLiteral("ROMANEIO"), d.romaneio);
        u.execSql();
    } else {
        // A vehicle code of 0 skips the lookup and leaves the owner null, which leads to the same
        // refusal as a vehicle without an owner.
        const QVariant proprietario =
            d.codigoVeiculo > 0 ? BuscaValorCampo(QStringLiteral("VORKA_FRO.EQUIPAMENTO"),
                                                  QStringLiteral("CODIGO_PROPRIETARIO"),
                                                  QStringLiteral("CODIGO_EQUIPAMENTO"), d.codigoVeiculo)
                                : QVariant();
        // Thrown outside the try blocks, so it is not turned into an inconsistency. A list that
        // already has its entry never reaches this check, since the update does not touch the
        // owner.
        if (proprietario.isNull())
            throw Erro(t("A despesa de pedágio do romaneio %1 não pode ser lançada: o veículo da placa \"%2\" não "
                         "está cadastrado ou não tem proprietário.")
                           .arg(QString::number(d.romaneio, 'f', 0), d.placa));
        db::Query i(banco);
        i.setSql(QStringLiteral(
            "INSERT INTO VORKA_FRO.LANCAMENTO_DESPESA (SEQUENCIAL_CONTROLE, CODIGO_EQUIPAMENTO, CODIGO_PROPRIETARIO, "
            "DATA_VIAGEM, DATA_FINAL_VIAGEM, QUANTIDADE_ENTREGA, KM_INICIAL, KM_FINAL, SEQUENCIAL_ROMANEIO, "
            "ID_CATEGORIA_VIAGEM) VALUES (NEXTVAL('VORKA_FRO.SQ_LANCAMENTO_DESPESA'), :VEICULO, :PROPRIETARIO, "
            ":DATA_VIAGEM, :DATA_FINAL, :ENTREGAS, :KM_INICIAL, :KM_FINAL, :ROMANEIO, :CATEGORIA)"));
        i.param(QStringLiteral("VEICULO"), d.codigoVeiculo);
        i.param(QStringLiteral("PROPRIETARIO"), proprietario);
        i.param(QStringLiteral("DATA_VIAGEM"), d.dataViagem);
        i.param(QStringLiteral("DATA_FINAL"), d.dataFinalViagem);
        i.param(QStringLiteral("ENTREGAS"), d.quantidadeEntregas);
        i.param(QStringLiteral("KM_INICIAL"), d.kmInicial);
        i.param(QStringLiteral("KM_FINAL"), d.kmFinal);
        i.param(QStringLiteral("ROMANEIO"), d.romaneio);
        i.param(QStringLiteral("CATEGORIA"), idCategoria);
        try {
            i.execSql();
        } catch (const db::BancoOcupado&) {
            // This handler stands before the DbError one because handlers are tried in order: a
            // busy database must leave the function and not be counted against the route.
            throw;
        } catch (const db::DbError& e) {
            inconsistencia(e.message());
        }
        // The key came from the sequence inside the INSERT, so the entry is read again to learn
        // it. After a refused insert this finds no row, and the test below ends the booking.
        lancamento.close();
        lancamento.open();
    }
    if (lancamento.isEmpty())
        return; // the entry could not be made: already counted
    // Ties the toll item to its entry, whether that was found or just inserted.
    const QVariant controle = lancamento.fieldByName(QStringLiteral("SEQUENCIAL_CONTROLE")).value();

    // The supplier that is the company itself, by the company's CNPJ.
    db::Query fornecedor(banco);
    fornecedor.setSql(QStringLiteral("SELECT F.CODIGO_FORNECEDOR FROM VORKA_MAT.FORNECEDOR F "
                                     "JOIN VORKA_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = F.ID_ENTIDADE "
                                     "JOIN VORKA_FIS.EMPRESA EM ON EN.CPF_CNPJ = EM.CGC "
                                     "WHERE EM.CODIGO_EMPRESA = :CODIGO_EMPRESA ORDER BY F.CODIGO_FORNECEDOR"));
    fornecedor.param(QStringLiteral("CODIGO_EMPRESA"), d.codigoEmpresa);
    // When several suppliers share the company's CNPJ, the ORDER BY makes this the one with the
    // lowest code, so a repeated import picks the same one.
    QVariant codigoFornecedor = primeiro(fornecedor);
    if (codigoFornecedor.isNull()) {
        inconsistencia(t("Não Existe nenhuma Fornecedor vinculados a Empresa."));
        codigoFornecedor = 0;
    }

    // The toll item of the entry: updated, else inserted.
    const QDate hoje = DataHoraServidor().date();
    // Binds the seven parameters that the UPDATE and the INSERT below both name. A parameter added
    // to one statement has to be added to the other as well. The occurrence date is the server's
    // current date, not the trip date in d.
    auto liga = [&](db::Query& q) {
        q.param(QStringLiteral("DATA_OCORRENCIA"), hoje);
        q.param(QStringLiteral("VALOR"), d.valorPedagio);
        q.param(QStringLiteral("GRUPO"), grupo);
        q.param(QStringLiteral("FORNECEDOR"), codigoFornecedor);
        // "P" when the expense type has NECESSITA_APROVACAO 1, "A" in every other case, including
        // a type that was not found.
        q.param(QStringLiteral("SITUACAO"), aprovacao ? QStringLiteral("P") : QStringLiteral("A"));
        q.param(QStringLiteral("CONTROLE"), controle);
        q.param(QStringLiteral("TIPO"), idTipoDespesaPedagio);
    };
    try {
        db::Query u(banco);
        u.setSql(QStringLiteral("UPDATE VORKA_FRO.ITEM_LANCAMENTO_DESPESA SET DATA_OCORRENCIA = :DATA_OCORRENCIA, "
                                "VALOR_DESPESA = :VALOR, ID_GRUPO_DESPESA = :GRUPO, ORIGEM = 'A', "
                                "CODIGO_FORNECEDOR = :FORNECEDOR, SITUACAO_APROVACAO = :SITUACAO, "
                                "DATA_CRIACAO = SYSDATE(), USUARIO_CRIACAO = USER() "
                                "WHERE SEQUENCIAL_CONTROLE = :CONTROLE AND SEQUENCIAL_TIPO_DESPESA = :TIPO"));
        liga(u);
        // No changed row means the entry has no item of this type yet. A toll of 37.50 is inserted
        // on the first import; a second import with 40.00 changes that row to 40.00 and skips the
        // insert.
        if (u.execSql() == 0) {
            db::Query i(banco);
            i.setSql(QStringLiteral(
                "INSERT INTO VORKA_FRO.ITEM_LANCAMENTO_DESPESA (SEQUENCIAL_ITEM_LANCAMENTO, SEQUENCIAL_CONTROLE, "
                "SEQUENCIAL_TIPO_DESPESA, DATA_OCORRENCIA, VALOR_DESPESA, ID_GRUPO_DESPESA, ORIGEM, CODIGO_FORNECEDOR, "
                "SITUACAO_APROVACAO, DATA_CRIACAO, USUARIO_CRIACAO) VALUES "
                "(NEXTVAL('VORKA_FRO.SQ_ITEM_LANCAMENTO_DESPESA'), :CONTROLE, :TIPO, :DATA_OCORRENCIA, :VALOR, :GRUPO, "
                "'A', :FORNECEDOR, :SITUACAO, SYSDATE(), USER())"));
            liga(i);
            i.execSql();
        }
    } catch (const db::BancoOcupado&) {
        throw;
    } catch (const db::DbError& e) {
        // The entry written above is not undone here: it stays in the import's unit without the
        // new toll item, and the route carries the inconsistency.
        inconsistencia(e.message());
    }
}

} // namespace rot
