/*
 * Turns a command line into checked options, a scripted run and the session of a database
 * connection. The order matters: le reads and checks the values, confereNoBanco compares the given
 * ones with the open database, a Roteiro then puts its Observador on the application, and
 * abreSessao fills the connection's state. A refused value travels as an OpcaoInvalida up to
 * relataFalhaAtual, which reports it and picks the exit status. The observer works on show events
 * and timers alone, so the windows it prints, answers or closes need no knowledge of it.
 */
#include "host/programa_host.h"

#include "host/comando_sql.h"
#include "host/routines.h"
#include "host/traducoes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

#include <cstdio>

namespace host {

namespace {

// Answers by clicking a real button, so the code that opened the box sees the same result as from
// a user. Any answer but "yes" counts as "no" here.
void responde(QMessageBox* box, const QString& r)
{
    // Tried in this order: a box with only an OK button has no Yes or No, so button() gives null
    // for the first entry and the loop goes on to OK.
    const QMessageBox::StandardButton preferidos[] = {
        r == QLatin1String("yes") ? QMessageBox::Yes : QMessageBox::No, QMessageBox::Ok, QMessageBox::Cancel};
    for (auto b : preferidos) {
        if (QAbstractButton* botao = box->button(b)) {
            botao->click();
            return;
        }
    }
    // A box with none of these buttons must still close, or its modal loop would hold up a run
    // nobody is watching.
    box->reject();
}

// The prefix is part of the stored name: "LANGUAGE" becomes "*BDE*LANGUAGE". The value is kept as
// text in C_VALUE, while N_VALUE holds the row's position.
void insereSessao(sqlite3* db, const QString& nome, const QString& valor, int posicao)
{
    ComandoSql(db, "INSERT INTO VORKA.VORKA_SESSION (NAME, C_VALUE, N_VALUE) VALUES (?1, ?2, ?3)")
        .executa({QStringLiteral("*BDE*") + nome, valor, posicao});
}

} // namespace

void recusaOpcao(const QString& opcao, const QString& valor, const QString& esperado)
{
    // One arg() call with three texts fills the markers in a single pass, so a typed value that
    // itself contains "%3" is shown as typed.
    throw OpcaoInvalida(qPrintable(QStringLiteral("--%1 %2: %3").arg(opcao, valor, esperado)));
}

void nomeiaPrograma(const QString& nome)
{
    QApplication::setApplicationName(nome);
    QApplication::setApplicationDisplayName(QStringLiteral("Vorka ERP"));
}

void relataErro(const QString& texto)
{
    std::fprintf(stderr, "%s: %s\n", qUtf8Printable(QCoreApplication::applicationName()), qUtf8Printable(texto));
}

// Rethrows the current exception to sort it by type. Without an exception in flight, the bare
// throw would end the program through std::terminate.
int relataFalhaAtual()
{
    // OpcaoInvalida is itself a std::exception, so its handler has to stand first; behind the
    // general one, usage errors would end with status 1.
    try {
        throw;
    } catch (const OpcaoInvalida& e) {
        relataErro(QString::fromUtf8(e.what()));
        return 2;
    } catch (const std::exception& e) {
        relataErro(QString::fromUtf8(e.what()));
    } catch (...) {
        relataErro(QStringLiteral("unknown failure"));
    }
    return 1;
}

// --- options ------------------------------------------------------------------

OpcoesComuns::OpcoesComuns(QCommandLineParser& cli)
    : m_ajuda(cli.addHelpOption()),
      m_data(QStringLiteral("data"), QStringLiteral("Host data folder."), QStringLiteral("DIR")),
      m_idioma(QStringLiteral("language"), QStringLiteral("Host language: 1 Portuguese, 2 Spanish, 3 English."),
               QStringLiteral("N"), QStringLiteral("1")),
      m_empresa(QStringLiteral("company"), QStringLiteral("Current company."), QStringLiteral("N"), QStringLiteral("1")),
      m_usuario(QStringLiteral("user"), QStringLiteral("Session user."), QStringLiteral("LOGIN"), QStringLiteral("VORKA")),
      m_resposta(QStringLiteral("answer"), QStringLiteral("Answer every message box."), QStringLiteral("yes|no")),
      m_imprimir(QStringLiteral("print-messages"), QStringLiteral("Print window titles and message texts.")),
      m_sairApos(QStringLiteral("quit-after"), QStringLiteral("Close every window after MS."), QStringLiteral("MS")),
      m_confere(QStringLiteral("check-options"),
                QStringLiteral("Check the options against the data folder and end, opening nothing: status 0 when "
                               "they would be taken, 2 naming the value refused."))
{
    // m_ajuda is absent from this list because addHelpOption has already added it to the parser.
    cli.addOptions({m_data, m_idioma, m_empresa, m_usuario, m_resposta, m_imprimir, m_sairApos, m_confere});
}

// Needs a parser that has already processed the command line. Defaults declared in the constructor
// pass through the same checks as typed values.
OpcoesSessao OpcoesComuns::le(const QCommandLineParser& cli) const
{
    if (!cli.positionalArguments().isEmpty())
        throw OpcaoInvalida(qPrintable(QStringLiteral("unexpected argument: %1").arg(cli.positionalArguments().first())));

    OpcoesSessao o;
    // demo-data beside the program unless given.
    o.pasta = cli.isSet(m_data) ? cli.value(m_data)
                                : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("demo-data"));
    o.imprimir = cli.isSet(m_imprimir);
    o.soConfere = cli.isSet(m_confere);

    bool ok = false;
    const QString idioma = cli.value(m_idioma);
    // toInt gives 0 and a false ok for "x", while "4" converts and is stopped by the range. The
    // flag is overwritten by each conversion, so it must be tested before the next one.
    o.idioma = idioma.toInt(&ok);
    if (!ok || o.idioma < 1 || o.idioma > 3)
        recusaOpcao(QStringLiteral("language"), idioma, QStringLiteral("expected 1 (Portuguese), 2 (Spanish) or 3 (English)"));

    const QString empresa = cli.value(m_empresa);
    o.empresa = empresa.toLongLong(&ok);
    if (!ok || o.empresa < 1)
        recusaOpcao(QStringLiteral("company"), empresa, QStringLiteral("expected a company code (a whole number)"));
    // isSet is false when the value is only the default, which lets confereNoBanco tell a typed
    // company from an assumed one.
    o.empresaDada = cli.isSet(m_empresa);

    // Trimmed first, so a login made of blanks is refused as empty too.
    o.usuario = cli.value(m_usuario).trimmed();
    if (o.usuario.isEmpty())
        recusaOpcao(QStringLiteral("user"), QStringLiteral("\"\""), QStringLiteral("expected a login"));
    o.usuarioDado = cli.isSet(m_usuario);

    // Lower case makes "YES" acceptable. Without the option the text stays empty, which the
    // observer takes as leaving the boxes to the user.
    o.resposta = cli.value(m_resposta).toLower();
    if (cli.isSet(m_resposta) && o.resposta != QLatin1String("yes") && o.resposta != QLatin1String("no"))
        recusaOpcao(QStringLiteral("answer"), cli.value(m_resposta), QStringLiteral("expected yes or no"));

    // Without the option sairApos stays -1 and Roteiro sets no timer; 0 is a valid value and
    // closes windows as soon as events are processed.
    if (cli.isSet(m_sairApos)) {
        const QString ms = cli.value(m_sairApos);
        o.sairApos = ms.toInt(&ok);
        if (!ok || o.sairApos < 0)
            recusaOpcao(QStringLiteral("quit-after"), ms, QStringLiteral("expected milliseconds (a whole number)"));
    }
    return o;
}

bool OpcoesComuns::dispensaTela(const QCommandLineParser& cli) const
{
    return cli.isSet(m_ajuda) || cli.isSet(m_confere);
}

// --- the host database's rows the options name ----------------------------------

std::optional<long long> codigoUsuario(sqlite3* db, const QString& login)
{
    // On the host's connections UPPER is the routine of routines.cpp, so accented letters are
    // folded as well as plain ones.
    ComandoSql q(db, "SELECT CODIGO_USUARIO FROM VORKA.USUARIO WHERE UPPER(LOGIN) = UPPER(?1)");
    q.liga({login});
    if (!q.proxima())
        return std::nullopt;
    return q.inteiro(0);
}

bool empresaExiste(sqlite3* db, long long codigo)
{
    ComandoSql q(db, "SELECT 1 FROM VORKA_FIS.EMPRESA WHERE CODIGO_EMPRESA = ?1");
    q.liga({codigo});
    return q.proxima();
}

void confereNoBanco(sqlite3* db, const OpcoesSessao& o)
{
    // A default company or user is not looked up. A program that depends on one sets the flag
    // first, as the monitoring program does with empresaDada.
    if (o.empresaDada && !empresaExiste(db, o.empresa))
        recusaOpcao(QStringLiteral("company"), QString::number(o.empresa),
                    QStringLiteral("no such company in the host database (%1)").arg(QDir::toNativeSeparators(o.pasta)));
    if (o.usuarioDado && !codigoUsuario(db, o.usuario))
        recusaOpcao(QStringLiteral("user"), o.usuario,
                    QStringLiteral("no such user in the host database (%1)").arg(QDir::toNativeSeparators(o.pasta)));
}

// --- the observer ---------------------------------------------------------------

bool Observador::eventFilter(QObject* obj, QEvent* ev)
{
    // Spontaneous shows come from the window system, such as a restored window, and were reported
    // before. An object in m_entregando is receiving the event sent below, which has to pass
    // through untouched.
    if (ev->type() != QEvent::Show || ev->spontaneous() || !obj->isWidgetType() || m_entregando.contains(obj))
        return false;
    auto* w = static_cast<QWidget*>(obj);
    // Windows and dialogs only: tooltips, menus and pop-up lists are no messages.
    if (!w->isWindow() || (w->windowType() != Qt::Window && w->windowType() != Qt::Dialog))
        return false;
    // The window gets its show event first, so its own show handler has run
    // (it sets the caption the company's service asks for) before we print.
    QPointer<QWidget> janela(w);
    // sendEvent runs the application's filters again; without this mark the filter would catch its
    // own event and recurse without end.
    m_entregando.append(obj);
    QCoreApplication::sendEvent(obj, ev);
    m_entregando.removeOne(obj);
    // The show handler may have destroyed the window, in which case the QPointer is null and
    // nothing is reported.
    if (janela)
        relata(janela);
    // The window has had its event already; returning false would deliver it a second time.
    return true;
}

void Observador::fechaJanelas() const
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // A window whose show handler is still running (a message box of its
        // own open inside it) is left for the next round: rejected now, it
        // would be hidden before its modal loop starts, and that loop would
        // then wait for ever.
        if (!w->isVisible() || m_entregando.contains(w))
            continue;
        // reject() ends a dialog's modal loop with the cancelled result. Other windows get
        // close(), which they may refuse; the repeating timer in Roteiro then asks again.
        if (auto* d = qobject_cast<QDialog*>(w))
            d->reject();
        else
            w->close();
    }
}

void Observador::relata(QWidget* w)
{
    if (auto* box = qobject_cast<QMessageBox*>(w)) {
        // The answer is queued, not given at once, because the box is still being shown and its
        // modal loop may not have started. With the box as context, the call is dropped if the box
        // is destroyed first.
        imprime("mensagem", box->text());
        if (!resposta.isEmpty())
            QTimer::singleShot(0, box, [box, r = resposta] { responde(box, r); });
        return;
    }
    imprime("janela", w->windowTitle());
    // The plug-in's error dialog is a message too: its text is in its memo.
    if (w->objectName() == QLatin1String("F_Erro")) {
        if (auto* memo = w->findChild<QPlainTextEdit*>(QStringLiteral("Memo1")))
            imprime("mensagem", memo->toPlainText());
        // This dialog is only acknowledged, so "yes" and "no" have the same effect on it.
        if (auto* d = qobject_cast<QDialog*>(w); d && !resposta.isEmpty())
            QTimer::singleShot(0, d, [d] { d->accept(); });
    }
}

void Observador::imprime(const char* tipo, const QString& texto) const
{
    if (!imprimir || texto.isEmpty())
        return;
    // Flushed line by line, so a script reading through a pipe sees each message while the window
    // is still open.
    std::printf("[%s] %s\n", tipo, qUtf8Printable(texto));
    std::fflush(stdout);
}

// --- a scripted run ---------------------------------------------------------------

Roteiro::Roteiro(QCoreApplication& app, const OpcoesSessao& o) : m_app(app)
{
    // Qt's own texts (the standard buttons above all) in the host's language.
    if (!instalaTraducoesQt(o.idioma))
        relataErro(QStringLiteral("Qt's translations for language %1 are not installed").arg(o.idioma));

    // Set before the filter is installed, so the first window shown already finds them.
    m_observador.imprimir = o.imprimir;
    m_observador.resposta = o.resposta;
    app.installEventFilter(&m_observador);

    // Closes every window, modal ones included, from then on, so that the
    // run ends by itself.
    if (o.sairApos >= 0) {
        // Both timers belong to the observer and end with it.
        auto* t = new QTimer(&m_observador);
        Observador* observador = &m_observador;
        QObject::connect(t, &QTimer::timeout, observador, [observador] { observador->fechaJanelas(); });
        // One closing is not enough, since closing a window may let the program open another. With
        // 5000 the first round comes after 5 seconds and further rounds follow every 100 ms.
        QTimer::singleShot(o.sairApos, observador, [t, observador] {
            observador->fechaJanelas();
            t->start(100);
        });
    }
}

// The body runs before the members are destroyed, so the filter comes off while the observer still
// exists.
Roteiro::~Roteiro() { m_app.removeEventFilter(&m_observador); }

// --- the application object ------------------------------------------------------

int iniciaPrograma(int& argc, char** argv, bool dispensaTela, const std::function<int(QCoreApplication&)>& roda)
{
    // Each application object lives on the stack of its branch and keeps a reference to argc, so
    // roda must finish all its work before returning.
    if (dispensaTela) {
        QCoreApplication app(argc, argv);
        return roda(app);
    }
    QApplication app(argc, argv);
    return roda(app);
}

// --- the session ----------------------------------------------------------------

void abreSessao(sqlite3* db, const OpcoesSessao& o, long long offsetSegundos)
{
    // The connection must come from openHostDatabase: the state fetched here is created while it
    // opens.
    SessionState* sessao = session(db);
    sessao->usuario = o.usuario;
    // A login without a row gives uid 0; this can be the default user, which confereNoBanco does
    // not look up.
    sessao->uid = codigoUsuario(db, o.usuario).value_or(0);
    sessao->empresa = static_cast<double>(o.empresa);
    sessao->offsetSegundos = offsetSegundos;

    int n = 0;
    // Stored as an absolute path, so it keeps its meaning if the working directory changes later.
    insereSessao(db, QStringLiteral("SERVER NAME"), QDir(o.pasta).absolutePath(), ++n);
    insereSessao(db, QStringLiteral("USER NAME"), sessao->usuario, ++n);
    insereSessao(db, QStringLiteral("LANGUAGE"), QString::number(o.idioma), ++n);
    insereSessao(db, QStringLiteral("DEFAULT COMPANY"), QString::number(o.empresa), ++n);
}

} // namespace host
