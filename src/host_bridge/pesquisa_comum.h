#pragma once
// What the lookup dialogs share: the statement built from lines around two
// marker lines, the search predicate and the quoting of column names.
#include <QString>
#include <QStringList>
#include <QVariant>

class QAbstractItemModel;
class QAction;
class QComboBox;
class QDialog;
class QToolBar;
class QToolButton;
class QMenu;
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

// A pop-up menu of `dono` with these items, shown when `alvo` is right-clicked.
QMenu* menuSuspenso(QWidget* dono, QWidget* alvo, const QList<QAction*>& itens);
// Shows `menu` when `alvo` is right-clicked.
void mostraMenuSuspenso(QWidget* alvo, QMenu* menu);

// Reading statements as text: a character of a name, a keyword standing alone
// at `i` (any case), and the end (last character) of a quoted text or comment
// that starts at `i` (-1 when none starts there; the text's end when unclosed).
bool letraDeNome(QChar c);
bool palavraEm(const QString& t, int i, QLatin1String palavra);
int fimDeLiteral(const QString& t, int i);

// The tool bar every lookup opens with: "&OK", "&Cancela", a divider and the
// search button; the body under it is returned for the dialog's content.
struct BarraPesquisa {
    QToolBar* barra = nullptr;
    QWidget* corpo = nullptr;
    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QToolButton* busca = nullptr;
};
BarraPesquisa criaBarraPesquisa(QDialog* janela, const QString& nomeBusca, const QString& captionBusca,
                                const QString& dicaBusca);

// The caller's statement with every "LIKE :<parametro>" (any case, not inside
// quotes or comments) followed by "ESCAPE '\'" where it is not already, so a
// value escaped by `literalLike` matches literally.
QString comEscapeLike(const QString& sql, const QString& parametro);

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
