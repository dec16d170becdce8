#pragma once
// Small database questions every window asks, on short-lived queries over the
// shared connection, and the string helpers of the export writers.
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <memory>

namespace rot {

namespace db {
class Query;
}

// --- database routines ---
QString RazaoSocialEmpresa(double codigoEmpresa);
QString UsuarioBanco();
qlonglong CodigoUsuarioBanco();
// The first column of the first row of `tabela` where `campoChave` equals the
// bound key (and `condicao`, when given, holds); null when there is no row.
// Table, column and condition texts come from the calling code, never from a user.
QVariant BuscaValorCampo(const QString& tabela, const QString& campo, const QString& campoChave,
                         const QVariant& valorChave, const QString& condicao = QString());
QVariant ValorConfiguracao(const QString& campo);
qlonglong EmpresaAtual();
// The next value of a sequence. "Sequence <name> não existe!" when the host
// has no sequence of that name; a database still busy past the timeout fails
// with its own message (db::BancoOcupado), other failures with the database's.
qlonglong ProximoSequencial(const QString& sequencia);
QDateTime DataHoraServidor();
// The server's clock as an instant in UTC (its SYSTIMESTAMP), for comparisons
// that must hold across daylight-saving changes and zones.
QDateTime DataHoraServidorUtc();
void LimpaClausulaIn(int chave);
// Whole numbers and doubles go to NUMERO, dates to DATA, text to CARACTER;
// anything else fails with "Tipo de dado inválido!" and inserts nothing.
void InsereClausulaIn(int chave, const QVariant& valor);

// ProximoSequencial for a list of records (a key drawn per record): the
// statement is prepared once and kept while the object lives. Same values,
// same units of work, same failures.
class Sequencias {
public:
    Sequencias();
    ~Sequencias();
    Sequencias(const Sequencias&) = delete;
    Sequencias& operator=(const Sequencias&) = delete;
    qlonglong proxima(const QString& sequencia);

private:
    std::unique_ptr<db::Query> m_consulta;
};

// InsereClausulaIn for a list of values: a statement per column, prepared at
// its first value and kept while the object lives. Same rows, same failures.
class InsercoesClausulaIn {
public:
    InsercoesClausulaIn();
    ~InsercoesClausulaIn();
    InsercoesClausulaIn(const InsercoesClausulaIn&) = delete;
    InsercoesClausulaIn& operator=(const InsercoesClausulaIn&) = delete;
    void insere(int chave, const QVariant& valor);

private:
    std::unique_ptr<db::Query> m_numero, m_data, m_caracter;
};

// --- string helpers ---
QString SubstituiTexto(const QString& texto, const QString& padrao, const QString& novo);
QString SomenteNumeros(const QString& texto);
QString RemoveAcentos(const QString& texto, bool removeEspeciais);
QString Espacos(int n);
QString TrocaCaracter(const QString& texto, QChar caracter, QChar novo);
QVariant Nvl(const QVariant& valor, const QVariant& padrao);

} // namespace rot
