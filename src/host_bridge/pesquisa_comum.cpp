/*
 * Supplies the SQL text work and the widgets that the search dialogs share. A statement is kept as
 * a list of lines with two marker lines, and trocaWhere and trocaOrderBy swap the clause that
 * follows each marker. expressaoColuna and valorPesquisa fold column and value alike, Predicado
 * joins them into a comparison with a bound parameter, and comEscapeLike brings ready-made
 * statements in line with the same escaping. The remaining functions build the tool bar, panel,
 * menus and result table.
 */
#include "host_bridge/pesquisa_comum.h"

#include "host_bridge/tf_global_form5.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QToolBar>

namespace rot::pesquisa {

// The markers come after fechamento, so clauses added later apply to the enclosing statement and
// not to sql inside it.
QStringList linhasBase(const QString& sql, const QString& abertura, const QString& fechamento)
{
    return {abertura, sql, fechamento, marcadorWhere, marcadorOrderBy};
}

namespace {
// Searches from the end, so marker text occurring inside the wrapped statement doesn't win over
// the real marker line.
int ultimaLinhaCom(const QStringList& linhas, const QString& marcador)
{
    for (int i = int(linhas.size()) - 1; i >= 0; --i)
        if (linhas[i].contains(marcador))
            return i;
    return -1;
}
} // namespace

void trocaWhere(QStringList& linhas, const QString& linha)
{
    int w = ultimaLinhaCom(linhas, marcadorWhere);
    int o = ultimaLinhaCom(linhas, marcadorOrderBy);
    if (w < 0) {
        // A missing marker goes in just before ORDER BY, or at the end. The insertion shifts ORDER
        // BY by one, hence the second lookup.
        w = o < 0 ? int(linhas.size()) : o;
        linhas.insert(w, marcadorWhere);
        o = ultimaLinhaCom(linhas, marcadorOrderBy);
    }
    const int fim = o > w ? o : int(linhas.size());
    linhas.erase(linhas.begin() + w, linhas.begin() + fim);
    linhas.insert(w, marcadorWhere);
    if (!linha.isEmpty())
        linhas.insert(w + 1, linha);
}

// Drops everything from the marker to the end, so the ordering has to remain the last block of the
// statement.
void trocaOrderBy(QStringList& linhas, const QString& linha)
{
    const int o = ultimaLinhaCom(linhas, marcadorOrderBy);
    if (o >= 0)
        linhas.erase(linhas.begin() + o, linhas.end());
    linhas << marcadorOrderBy;
    if (!linha.isEmpty())
        linhas << linha;
}

// Inner quotes are doubled so the name stays one identifier: a"b becomes "a""b".
QString citado(const QString& nome)
{
    QString n = nome;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

// Must be paired with valorPesquisa for the same caso: Upper("Nome") can't match a value left in
// lower case.
QString expressaoColuna(const QString& campo, CasoPesquisa caso)
{
    switch (caso) {
    case CasoPesquisa::Maiusculas:
        return QStringLiteral("Upper(%1)").arg(citado(campo));
    case CasoPesquisa::Minusculas:
        return QStringLiteral("Lower(%1)").arg(citado(campo));
    default:
        return citado(campo);
    }
}

// Outer blanks go in all three cases and inner ones stay: " ana maria " becomes "ANA MARIA" under
// Maiusculas.
QString valorPesquisa(const QString& texto, CasoPesquisa caso)
{
    const QString t = texto.trimmed();
    switch (caso) {
    case CasoPesquisa::Maiusculas:
        return t.toUpper();
    case CasoPesquisa::Minusculas:
        return t.toLower();
    default:
        return t;
    }
}

QString literalLike(const QString& texto)
{
    QString literal = texto;
    // The backslash has to be first; done later, it would double the ones added for % and _.
    // Example: 10%_x becomes 10\%\_x.
    literal.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    literal.replace(QLatin1Char('%'), QLatin1String("\\%"));
    literal.replace(QLatin1Char('_'), QLatin1String("\\_"));
    return literal;
}

// Qt keeps override cursors on a stack, so each set needs one restore. Tying the pair to a scope
// restores the cursor when an exception leaves it too.
Ampulheta::Ampulheta() { QApplication::setOverrideCursor(Qt::WaitCursor); }
Ampulheta::~Ampulheta() { QApplication::restoreOverrideCursor(); }

// valorLigado must not be null. The value travels as a bound parameter and is not part of the
// returned text: "Contendo" with 5% binds %5\%%, where the outer signs are wildcards and the inner
// one is a plain character.
QString Predicado(const QString& operador, const QString& coluna, const QString& valor, QString* valorLigado)
{
    // LIKE patterns: the typed text is matched literally.
    const QString literal = literalLike(valor);
    const QString param = QLatin1Char(':') + parametroValor;
    // Both arguments are replaced in one pass, so a column name containing "%2" is left intact.
    const QString like = QStringLiteral("%1 LIKE %2 ESCAPE '\\'").arg(coluna, param);
    if (operador == QLatin1String("Iniciado")) {
        *valorLigado = literal + QLatin1Char('%');
        return like;
    }
    if (operador == QLatin1String("Finalizado")) {
        *valorLigado = QLatin1Char('%') + literal;
        return like;
    }
    if (operador == QLatin1String("Contendo")) {
        *valorLigado = QLatin1Char('%') + literal + QLatin1Char('%');
        return like;
    }
    static const QStringList comparacoes = {QStringLiteral("="),  QStringLiteral("<"),  QStringLiteral("<="),
                                            QStringLiteral(">"),  QStringLiteral(">="), QStringLiteral("<>")};
    // Only the operators of the list reach the statement.
    const QString op = comparacoes.contains(operador) ? operador : QStringLiteral("=");
    *valorLigado = valor;
    // valor is bound here without the LIKE escapes, since "=" and its kin would compare the added
    // backslashes as text.
    return QStringLiteral("%1 %2 %3").arg(coluna, op, param);
}

// The three words must stay identical to those tested in Predicado; an unknown operator is treated
// there as "=".
const QStringList& operadores()
{
    static const QStringList lista = {
        QStringLiteral("Iniciado"), QStringLiteral("Finalizado"), QStringLiteral("Contendo"),
        QStringLiteral("="),        QStringLiteral("<"),          QStringLiteral("<="),
        QStringLiteral(">"),        QStringLiteral(">="),         QStringLiteral("<>"),
    };
    return lista;
}

// ComboBox1 is left empty, for the dialog to fill with its field names.
PainelPesquisa criaPainelPesquisa(QWidget* pai, const QStringList& listaOperadores)
{
    PainelPesquisa p;
    p.Panel1 = new QWidget(pai);
    p.Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* lp = new QHBoxLayout(p.Panel1);
    p.Word_Search = new QLineEdit(p.Panel1);
    p.Word_Search->setObjectName(QStringLiteral("Word_Search"));
    p.ComboBox1 = new QComboBox(p.Panel1);
    p.ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    p.ComboBox2 = new QComboBox(p.Panel1);
    p.ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    p.ComboBox2->addItems(listaOperadores);
    p.RadioMaiuscula = new QRadioButton(QStringLiteral("&Maiúsculas"), p.Panel1);
    p.RadioMinuscula = new QRadioButton(QStringLiteral("Mi&núsculas"), p.Panel1);
    p.RadioIdentico = new QRadioButton(QStringLiteral("&Idêntico"), p.Panel1);
    // Radio buttons under one parent exclude each other, so checking one clears the others. The
    // starting choice matches the fallback in DialogoPesquisa::caso.
    p.RadioMaiuscula->setChecked(true);
    lp->addWidget(p.Word_Search, 1);
    lp->addWidget(p.ComboBox1);
    lp->addWidget(p.ComboBox2);
    lp->addWidget(p.RadioMaiuscula);
    lp->addWidget(p.RadioMinuscula);
    lp->addWidget(p.RadioIdentico);
    return p;
}

// dono owns the menu and alvo is the widget that gets the right-click; they may be the same. The
// actions are shared with the menu, not taken over.
QMenu* menuSuspenso(QWidget* dono, QWidget* alvo, const QList<QAction*>& itens)
{
    auto* menu = new QMenu(dono);
    menu->addActions(itens);
    mostraMenuSuspenso(alvo, menu);
    return menu;
}

void mostraMenuSuspenso(QWidget* alvo, QMenu* menu)
{
    // A scroll area (a grid) reports the point in its viewport.
    auto* area = qobject_cast<QAbstractScrollArea*>(alvo);
    QWidget* origem = area ? area->viewport() : alvo;
    alvo->setContextMenuPolicy(Qt::CustomContextMenu);
    // With menu as the context object, the connection ends when the menu is deleted. Calling this
    // twice for one target adds a second pop-up instead of replacing the first.
    QObject::connect(alvo, &QWidget::customContextMenuRequested, menu,
                     [menu, origem](const QPoint& p) { menu->popup(origem->mapToGlobal(p)); });
}

bool letraDeNome(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$'); }

// Matches a whole word in any letter case: "LIKE(" passes at 0, while "unlike" fails at 2 because
// a name character precedes it. i may equal t.size(), as after a parameter that ends the
// statement; the answer is then false.
bool palavraEm(const QString& t, int i, QLatin1String palavra)
{
    if (i > 0 && letraDeNome(t[i - 1]))
        return false;
    if (QStringView(t).mid(i, palavra.size()).compare(palavra, Qt::CaseInsensitive) != 0)
        return false;
    const int fim = i + int(palavra.size());
    return fim >= t.size() || !letraDeNome(t[fim]);
}

// Gives the index of the last character of the quoted text or comment starting at i, or -1 if none
// starts there. Unclosed text gives t.size(), which ends the caller's scan.
int fimDeLiteral(const QString& t, int i)
{
    const int n = int(t.size());
    const QChar ch = t[i];
    if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
        // A doubled quote needs no special case: 'it''s' is read as 'it' followed directly by 's',
        // and the two cover the same characters.
        const int fecha = int(t.indexOf(ch, i + 1));
        return fecha < 0 ? n : fecha;
    }
    if (ch == QLatin1Char('/') && i + 1 < n && t[i + 1] == QLatin1Char('*')) {
        const int fecha = int(t.indexOf(QLatin1String("*/"), i + 2));
        return fecha < 0 ? n : fecha + 1;
    }
    if (ch == QLatin1Char('-') && i + 1 < n && t[i + 1] == QLatin1Char('-')) {
        const int fecha = int(t.indexOf(QLatin1Char('\n'), i + 2));
        return fecha < 0 ? n : fecha;
    }
    return -1;
}

namespace {
int pulaEspacos(const QString& t, int i)
{
    while (i < t.size() && t[i].isSpace())
        ++i;
    return i;
}
} // namespace

BarraPesquisa criaBarraPesquisa(QDialog* janela, const QString& nomeBusca, const QString& captionBusca,
                                const QString& dicaBusca)
{
    BarraPesquisa b;
    QFrame* panelToolBar = nullptr;
    QFrame* bevel = nullptr;
    QFrame* topo = nullptr;
    // Has to come first: the buttons below are placed on the b.barra it provides.
    montaBarraFerramentas(janela, panelToolBar, bevel, topo, b.barra, b.corpo, QSize(70, 26));
    b.B_OK = botaoBarra(b.barra, QStringLiteral("B_OK"), QStringLiteral("&OK"), {});
    b.B_Cancela = botaoBarra(b.barra, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), {});
    b.barra->addSeparator();
    b.busca = botaoBarra(b.barra, nomeBusca, captionBusca, dicaBusca);
    return b;
}

// Appends the escape clause that values from literalLike depend on. Example with parametro "p": in
// "a like :p)" the word is found at 2 and the parameter ends before 9, so the result is "a like :p
// ESCAPE '\')".
QString comEscapeLike(const QString& sql, const QString& parametro)
{
    QString out;
    const int n = int(sql.size());
    const QString marcador = QLatin1Char(':') + parametro;
    int copiado = 0;
    for (int i = 0; i < n; ++i) {
        // Text in quotes and comments is passed over, so a "like" inside it changes nothing; the
        // loop's own step moves beyond its last character.
        if (const int fim = fimDeLiteral(sql, i); fim >= 0) {
            i = fim;
            continue;
        }
        if (!palavraEm(sql, i, QLatin1String("like")))
            continue;
        const int p = pulaEspacos(sql, i + 4);
        const int fim = p + int(marcador.size());
        // The second test rejects longer names: with parametro "p", ":p2" is a different
        // parameter.
        if (QStringView(sql).mid(p, marcador.size()).compare(marcador, Qt::CaseInsensitive) != 0
            || (fim < n && letraDeNome(sql[fim]))) {
            i += 3;
            continue;
        }
        // Only where the pattern is the parameter alone: not "LIKE :p || '%'",
        // and not where an escape clause is already written.
        const int seguinte = pulaEspacos(sql, fim);
        // A name character here means the next keyword, such as "and" or "order", so the pattern
        // has ended. "escape" would pass as well, which is why it is tested separately below.
        const bool sozinho = seguinte >= n || sql[seguinte] == QLatin1Char(')') || sql[seguinte] == QLatin1Char(',')
                             || sql[seguinte] == QLatin1Char(';') || letraDeNome(sql[seguinte]);
        if (sozinho && !palavraEm(sql, seguinte, QLatin1String("escape"))) {
            // copiado marks how much of sql is already in out, so untouched stretches are copied
            // whole.
            out += QStringView(sql).mid(copiado, fim - copiado);
            out += QStringLiteral(" ESCAPE '\\'");
            copiado = fim;
        }
        // The loop's increment then lands on fim, the first character after the parameter.
        i = fim - 1;
    }
    // Copies the rest; without a match this is the entire statement, unchanged.
    out += QStringView(sql).mid(copiado);
    return out;
}

// The table is read-only and selects one whole row, so a selection stands for a single record.
// setModel doesn't take ownership: modelo has to be kept alive by its creator. Clickable headers
// let a dialog react to clicks on a column title.
QTableView* criaTabelaResultado(QWidget* pai, QAbstractItemModel* modelo)
{
    auto* t = new QTableView(pai);
    t->setObjectName(QStringLiteral("DBGrid1"));
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setSectionsClickable(true);
    t->setModel(modelo);
    return t;
}

} // namespace rot::pesquisa
