/*
 * Answers small questions to the database and reworks strings. Most of the database functions open
 * a db::Query of their own on dataBase(), bind their values and read the answer through
 * primeiroValor, so a result without rows arrives as a null QVariant and becomes an empty text or
 * 0 in functions such as UsuarioBanco and EmpresaAtual. Names that cannot be bound pass through
 * identificador first. Sequencias and InsercoesClausulaIn keep their queries between calls;
 * ProximoSequencial and InsereClausulaIn run on a temporary object of those classes.
 */
#include "host_bridge/rotinas.h"

#include "host_bridge/data_module.h"
#include "platform/db/transacao.h"

#include <QRegularExpression>

#include <optional>

namespace rot {

namespace {

// Table and column names are written into the statement: only plain names pass.
const QString& identificador(const QString& nome)
{
    // One name, or two joined by a single dot: VORKA.CONFIG_VORKA passes, while A.B.C and 1A are
    // refused. Being static, the pattern is built once for all calls.
    static const QRegularExpression valido(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$#]*(\\.[A-Za-z_][A-Za-z0-9_$#]*)?$"));
    if (!valido.match(nome).hasMatch())
        throw Erro(QStringLiteral("Nome de tabela ou campo inválido."));
    return nome;
}

// Opens the query itself, so callers only set the text and the parameters. No row and a null
// column both come back as null, and callers cannot tell them apart.
QVariant primeiroValor(db::Query& q)
{
    q.open();
    return q.isEmpty() ? QVariant() : q.value(0, 0);
}

} // namespace

QString RazaoSocialEmpresa(double codigoEmpresa)
{
    // Zero and negative codes stand for all companies and are answered without a query. A positive
    // code that has no row gives an empty text.
    if (codigoEmpresa <= 0)
        return QStringLiteral("<Todas>");
    db::Query q(dataBase());
    q.setSql(QStringLiteral("SELECT UPPER(RAZAO_SOCIAL) FROM VORKA_FIS.EMPRESA WHERE Codigo_Empresa = :Codigo_Empresa"));
    q.param(QStringLiteral("Codigo_Empresa"), codigoEmpresa);
    return primeiroValor(q).toString();
}

QString UsuarioBanco()
{
    db::Query q(dataBase());
    q.setSql(QStringLiteral("SELECT USER() AS \"USER\" FROM DUAL"));
    return primeiroValor(q).toString();
}

qlonglong CodigoUsuarioBanco()
{
    db::Query q(dataBase());
    q.setSql(QStringLiteral("SELECT UID() AS CODIGO_USER FROM DUAL"));
    return primeiroValor(q).toLongLong();
}

QVariant BuscaValorCampo(const QString& tabela, const QString& campo, const QString& campoChave,
                         const QVariant& valorChave, const QString& condicao)
{
    // The three-argument arg() fills all places in one pass, giving for example "SELECT NOME FROM
    // T WHERE ID = :1". A null key finds nothing, because "=" is not true for null in SQL.
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :1")
                      .arg(identificador(campo), identificador(tabela), identificador(campoChave));
    // The parentheses keep an OR inside the condition from escaping the key comparison: "A = 1 OR
    // B = 2" still applies only to rows with that key.
    if (!condicao.trimmed().isEmpty())
        sql += QStringLiteral(" AND (%1)").arg(condicao);
    db::Query q(dataBase());
    q.setSql(sql);
    q.param(QStringLiteral("1"), valorChave);
    return primeiroValor(q);
}

QVariant ValorConfiguracao(const QString& campo)
{
    // There is no WHERE clause, so the value comes from the first row the table returns.
    db::Query q(dataBase());
    q.setSql(QStringLiteral("SELECT %1 FROM VORKA.CONFIG_VORKA").arg(identificador(campo)));
    return primeiroValor(q);
}

qlonglong EmpresaAtual()
{
    db::Query q(dataBase());
    // The double quotes make the whole dotted text one identifier, the name of a single function.
    q.setSql(QStringLiteral("SELECT \"VORKA.PKG_VORKA.GET_EMPRESA\"() AS EMPRESA FROM DUAL"));
    return primeiroValor(q).toLongLong();
}

Sequencias::Sequencias() : m_consulta(std::make_unique<db::Query>(dataBase()))
{
    // The sequence name is a bound value, so this one statement serves every sequence the object
    // is asked for.
    m_consulta->setSql(QStringLiteral("SELECT NEXTVAL(:sequencia) AS SEQUENCIAL FROM DUAL"));
}

// Defined here because the header only forward-declares db::Query, and unique_ptr needs the
// complete type to delete it.
Sequencias::~Sequencias() = default;

qlonglong Sequencias::proxima(const QString& sequencia)
{
    const QString nome = sequencia.trimmed();
    const auto naoExiste = [&nome] { return Erro(QStringLiteral("Sequence ") + nome + QStringLiteral(" não existe!")); };
    db::Database& banco = m_consulta->database();
    QVariant v;
    try {
        // Drawing a value writes the sequence. Outside any unit the draw is a
        // unit of its own, begun as a writer: inside the statement's read of
        // DUAL the write could not wait for another connection's.
        std::optional<db::Transacao> unidade;
        // When the caller already has a transaction open, the draw joins it and the commit is left
        // to the caller.
        if (!banco.inTransaction())
            unidade.emplace(banco);
        m_consulta->param(QStringLiteral("SEQUENCIA"), nome);
        v = primeiroValor(*m_consulta);
        if (unidade)
            unidade->commit();
    } catch (const db::BancoOcupado&) {
        throw; // a busy database is not a missing sequence: its own message
    } catch (const db::DbError& e) {
        // The host raises ORA-02289 for a name it has no sequence of; any
        // other failure keeps the database's message.
        if (e.message().contains(QLatin1String("ORA-02289")))
            throw naoExiste();
        throw;
    }
    // A null answer without an error is also reported as a missing sequence, so 0 is never
    // returned in its place.
    if (v.isNull())
        throw naoExiste();
    return v.toLongLong();
}

qlonglong ProximoSequencial(const QString& sequencia) { return Sequencias().proxima(sequencia); }

QDateTime DataHoraServidor()
{
    db::Query q(dataBase());
    q.setSql(QStringLiteral("SELECT SYSDATE() AS \"Data\" FROM DUAL"));
    q.open();
    const QDateTime dt = q.fieldByName(QStringLiteral("Data")).asDateTime();
    if (!dt.isValid())
        throw Erro(QStringLiteral("Não foi possível ler a data/hora do servidor."));
    return dt;
}

QDateTime DataHoraServidorUtc()
{
    db::Query q(dataBase());
    q.setSql(QStringLiteral("SELECT SYS_EXTRACT_UTC(SYSTIMESTAMP()) AS \"Data\" FROM DUAL"));
    q.open();
    const QString texto = q.fieldByName(QStringLiteral("Data")).asString();
    const QDate dia = db::dateFromDb(texto);
    // Ten characters of date and one separator put the hour at index 11, and the eight characters
    // from there hold hours, minutes and seconds. Fractions of a second are dropped.
    const QTime hora = QTime::fromString(texto.trimmed().mid(11, 8), QStringLiteral("HH:mm:ss"));
    if (!dia.isValid() || !hora.isValid())
        throw Erro(QStringLiteral("Não foi possível ler a data/hora do servidor."));
    return QDateTime(dia, hora, Qt::UTC);
}

void LimpaClausulaIn(int chave)
{
    db::Query q(dataBase());
    q.setSql(QStringLiteral("DELETE FROM VORKA.CLAUSULA_IN WHERE CHAVE = :Chave"));
    q.param(QStringLiteral("Chave"), chave);
    q.execSql();
}

InsercoesClausulaIn::InsercoesClausulaIn() = default;

InsercoesClausulaIn::~InsercoesClausulaIn() = default;

// Picks the column by the type of the value, then runs that column's statement, creating it on
// first use. The type is checked before any query is touched, so a refused value leaves the object
// as it was.
void InsercoesClausulaIn::insere(int chave, const QVariant& valor)
{
    std::unique_ptr<db::Query>* insercao = nullptr;
    const char* coluna = nullptr;
    // A null value is mapped to the unknown type and refused even when it carries a valid type,
    // such as a null QString.
    switch (valor.isNull() ? QMetaType::UnknownType : valor.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Double:
    case QMetaType::Float:
        insercao = &m_numero;
        coluna = "NUMERO";
        break;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        insercao = &m_data;
        coluna = "DATA";
        break;
    case QMetaType::QString:
        insercao = &m_caracter;
        coluna = "CARACTER";
        break;
    default:
        throw Erro(QStringLiteral("Tipo de dado inválido!"));
    }
    // insercao points at the member itself, so the query created here is kept and later values of
    // the same column only bind again.
    if (!*insercao) {
        auto q = std::make_unique<db::Query>(dataBase());
        q->setSql(QStringLiteral("INSERT INTO VORKA.CLAUSULA_IN (CHAVE, %1) VALUES (:CHAVE, :DADOS)")
                      .arg(QLatin1String(coluna)));
        *insercao = std::move(q);
    }
    db::Query& q = **insercao;
    q.param(QStringLiteral("CHAVE"), chave);
    q.param(QStringLiteral("DADOS"), valor);
    q.execSql();
}

void InsereClausulaIn(int chave, const QVariant& valor) { InsercoesClausulaIn().insere(chave, valor); }

// --- string helpers ---------------------------------------------------------

QString SubstituiTexto(const QString& texto, const QString& padrao, const QString& novo)
{
    // An empty pattern would be found at every position without moving pos forward, and the loop
    // would never end.
    if (padrao.isEmpty())
        return texto;
    QString out;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype achado = texto.indexOf(padrao, pos, Qt::CaseSensitive);
        if (achado < 0)
            break;
        out += QStringView(texto).mid(pos, achado - pos);
        out += novo;
        // The search goes on after the match in the source text, so inserted text is not searched
        // again and matches do not overlap: "aaa" with "aa" replaced by "b" gives "ba".
        pos = achado + padrao.size();
    }
    out += QStringView(texto).mid(pos);
    return out;
}

// Only the ASCII digits are kept, so "12.345-6" gives "123456"; digits of other scripts are
// dropped.
QString SomenteNumeros(const QString& texto)
{
    QString out;
    for (QChar c : texto)
        if (c >= u'0' && c <= u'9')
            out += c;
    return out;
}

// Each character is first swapped through the table and only then tested against the special ones.
// With removeEspeciais, "Ação & Cia" becomes "Acao  Cia": the "&" goes and both spaces around it
// stay.
QString RemoveAcentos(const QString& texto, bool removeEspeciais)
{
    static const std::pair<const char16_t*, char16_t> trocas[] = {
        {u"áàãâä", u'a'}, {u"ÁÀÃÂÄ", u'A'}, {u"éè", u'e'},  {u"ÉÈ", u'E'}, {u"íì", u'i'},
        {u"ÍÌ", u'I'},    {u"óòöõô", u'o'}, {u"ÓÒÖÕÔ", u'O'}, {u"úùü", u'u'}, {u"ÚÙÜ", u'U'},
        {u"ç", u'c'},     {u"Ç", u'C'},     {u"ñ", u'n'},   {u"Ñ", u'N'},
    };
    static const QString especiais = QString::fromUtf16(
        u"<>@!#$%&*()_+={}[]?;:,|\"~^\u00B4`\u00A8æÆøØ£ƒªº¿®½¼ßµþýÝ");
    QString out;
    out.reserve(texto.size());
    for (QChar c : texto) {
        QChar r = c;
        for (const auto& [letras, nova] : trocas) {
            if (QStringView(letras).contains(c)) {
                r = QChar(nova);
                break;
            }
        }
        if (removeEspeciais && especiais.contains(r))
            continue;
        out += r;
    }
    return out;
}

QString Espacos(int n) { return n > 0 ? QString(n, QLatin1Char(' ')) : QString(); }

QString TrocaCaracter(const QString& texto, QChar caracter, QChar novo)
{
    QString out = texto;
    out.replace(caracter, novo);
    return out;
}

// Only null is replaced; an empty text or a zero is a value and is returned as it is.
QVariant Nvl(const QVariant& valor, const QVariant& padrao) { return valor.isNull() ? padrao : valor; }

} // namespace rot
