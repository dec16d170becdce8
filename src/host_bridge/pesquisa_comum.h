#pragma once
// What the lookup dialogs share: the statement built from lines around two
// marker lines, the search predicate and the quoting of column names.
#include <QString>
#include <QStringList>
#include <QVariant>

class QAbstractItemModel;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTableView;
class QWidget;

namespace rot {

enum pgStyle { pgSingle, pgWordSearch };

// Case options of a search.
enum class CasoPesquisa { Maiusculas, Minusculas, Identico };

namespace pesquisa {

inline const QString marcadorWhere = QStringLiteral("/* Clausula WHERE */");
inline const QString marcadorOrderBy = QStringLiteral("/* Clausula ORDER BY */");
// Name of the bound search value.
inline const QString parametroValor = QStringLiteral("valor_pesquisa");

// "SELECT * FROM (", the caller's statement, ")", the two markers.
QStringList linhasBase(const QString& sql, const QString& abertura = QStringLiteral("SELECT * FROM ("),
                       const QString& fechamento = QStringLiteral(")"));
// Replaces what lies between the (last) WHERE marker and the (last) ORDER BY
// marker with `linha` (nothing when empty).
void trocaWhere(QStringList& linhas, const QString& linha);
// Replaces everything from the (last) ORDER BY marker on with the marker and `linha`.
void trocaOrderBy(QStringList& linhas, const QString& linha);
// A column name as a quoted identifier (embedded double quotes doubled).
QString citado(const QString& nome);
// The column expression for a case option ("Upper(col)", "Lower(col)", col).
QString expressaoColuna(const QString& campo, CasoPesquisa caso);
// The typed text for a case option (trimmed; upper / lower case as needed).
QString valorPesquisa(const QString& texto, CasoPesquisa caso);
// The text as a LIKE pattern that matches it literally: "%", "_" and the
// escape character "\\" escaped (the statement writes ESCAPE '\\').
QString literalLike(const QString& texto);
// The comparison for an operator of the list ("Iniciado", "Finalizado",
// "Contendo", "=", "<", "<=", ">", ">=", "<>") on a column expression, with the
// value bound as `:valor_pesquisa`. LIKE operators match the text literally
// (the wildcards and the escape character of the text are escaped); returns
// the value to bind in `valorLigado`.
QString Predicado(const QString& operador, const QString& coluna, const QString& valor, QString* valorLigado);

// The operators the lookups with an operator list offer, in their order.
const QStringList& operadores();

// The search panel "Panel1": the text, the field and operator lists and the
// three case options ("&Maiúsculas" chosen at start), in one row.
struct PainelPesquisa {
    QWidget* Panel1 = nullptr;
    QLineEdit* Word_Search = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
};
PainelPesquisa criaPainelPesquisa(QWidget* pai, const QStringList& listaOperadores);

// The result table "DBGrid1": read-only, whole rows, one at a time, titles clickable.
QTableView* criaTabelaResultado(QWidget* pai, QAbstractItemModel* modelo);

// The hourglass cursor for the length of a statement, restored on every way out.
struct Ampulheta {
    Ampulheta();
    ~Ampulheta();
    Ampulheta(const Ampulheta&) = delete;
    Ampulheta& operator=(const Ampulheta&) = delete;
};

} // namespace pesquisa
} // namespace rot
