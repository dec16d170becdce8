// The stand-in host: opens its database, writes the session rows, loads the
// plug-in and calls its three functions in the order the real host does.
#include "host/routines.h"
#include "host/traducoes.h"

#include <sqlite3.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>

#include <dlfcn.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <stdexcept>

namespace {

using DBSyncFn = void (*)(std::int32_t, void*, std::int32_t);
using ExFn = void (*)(std::int32_t, std::uint8_t);
using LibExitFn = void (*)();

// Prints window titles and message texts, and answers message boxes, so that a
// run can be scripted without anyone at the screen.
class Observador : public QObject {
public:
    bool imprimir = false;
    QString resposta; // "yes", "no" or empty

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        if (ev->type() != QEvent::Show || ev->spontaneous() || !obj->isWidgetType() || m_entregando.contains(obj))
            return false;
        auto* w = static_cast<QWidget*>(obj);
        // Windows and dialogs only: tooltips, menus and pop-up lists are no messages.
        if (!w->isWindow() || (w->windowType() != Qt::Window && w->windowType() != Qt::Dialog))
            return false;
        // The window gets its show event first, so its own show handler has run
        // (it sets the caption the company's planner asks for) before we print.
        QPointer<QWidget> janela(w);
        m_entregando.append(obj);
        QCoreApplication::sendEvent(obj, ev);
        m_entregando.removeOne(obj);
        if (janela)
            relata(janela);
        return true;
    }

private:
    void relata(QWidget* w)
    {
        if (auto* box = qobject_cast<QMessageBox*>(w)) {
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
            if (auto* d = qobject_cast<QDialog*>(w); d && !resposta.isEmpty())
                QTimer::singleShot(0, d, [d] { d->accept(); });
        }
    }

    void imprime(const char* tipo, const QString& texto) const
    {
        if (!imprimir || texto.isEmpty())
            return;
        std::printf("[%s] %s\n", tipo, qUtf8Printable(texto));
        std::fflush(stdout);
    }

    static void responde(QMessageBox* box, const QString& r)
    {
        const QMessageBox::StandardButton preferidos[] = {
            r == QLatin1String("yes") ? QMessageBox::Yes : QMessageBox::No, QMessageBox::Ok, QMessageBox::Cancel};
        for (auto b : preferidos) {
            if (QAbstractButton* botao = box->button(b)) {
                botao->click();
                return;
            }
        }
        box->reject();
    }

    QList<QObject*> m_entregando; // windows whose show event we are delivering
};

// Closes every window, modal ones included, so that the run ends by itself.
void fechaTudo()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        if (auto* d = qobject_cast<QDialog*>(w))
            d->reject();
        else
            w->close();
    }
}

// A usage error: the option and the value it refused.
class OpcaoInvalida : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

[[noreturn]] void recusa(const QString& opcao, const QString& valor, const QString& esperado)
{
    throw OpcaoInvalida(qPrintable(QStringLiteral("--%1 %2: %3").arg(opcao, valor, esperado)));
}

void insereSessao(sqlite3* db, const QString& nome, const QString& valor, int posicao)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO VORKA.VORKA_SESSION (NAME, C_VALUE, N_VALUE) VALUES (?1, ?2, ?3)", -1, &st,
                       nullptr);
    const QByteArray n = (QStringLiteral("*BDE*") + nome).toUtf8();
    const QByteArray v = valor.toUtf8();
    sqlite3_bind_text(st, 1, n.constData(), -1, SQLITE_TRANSIENT);
    if (valor.isEmpty())
        sqlite3_bind_null(st, 2);
    else
        sqlite3_bind_text(st, 2, v.constData(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(st, 3, posicao);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// The id of a user of the host database, if there is one by that login.
std::optional<long long> codigoUsuario(sqlite3* db, const QString& login)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT CODIGO_USUARIO FROM VORKA.USUARIO WHERE UPPER(LOGIN) = UPPER(?1)", -1, &st, nullptr);
    const QByteArray l = login.toUtf8();
    sqlite3_bind_text(st, 1, l.constData(), -1, SQLITE_TRANSIENT);
    std::optional<long long> uid;
    if (sqlite3_step(st) == SQLITE_ROW)
        uid = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return uid;
}

bool empresaExiste(sqlite3* db, long long codigo)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT 1 FROM VORKA_FIS.EMPRESA WHERE CODIGO_EMPRESA = ?1", -1, &st, nullptr);
    sqlite3_bind_int64(st, 1, codigo);
    const bool existe = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    return existe;
}

template <class F>
F simbolo(void* lib, const char* nome)
{
    void* p = dlsym(lib, nome);
    if (!p)
        throw std::runtime_error(std::string("função ausente no plug-in: ") + nome);
    return reinterpret_cast<F>(p);
}

// The options as the host uses them, each checked before anything starts.
struct Opcoes {
    QString pasta;
    bool modal = true;
    int idioma = 1;
    long long empresa = 1;
    bool empresaDada = false;
    QString usuario;
    bool usuarioDado = false;
    double offsetHoras = 0;
    QString resposta;
    bool imprimir = false;
    int sairApos = -1;
    QString plugin;
};

Opcoes leOpcoes(QApplication& app)
{
    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("Stand-in host ERP for the routing plug-in."));
    cli.addHelpOption();
    const QCommandLineOption optData(QStringLiteral("data"), QStringLiteral("Host data folder."), QStringLiteral("DIR"),
                                     QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("demo-data")));
    const QCommandLineOption optModeless(QStringLiteral("modeless"), QStringLiteral("Open the window modelessly."));
    const QCommandLineOption optLanguage(QStringLiteral("language"),
                                         QStringLiteral("Host language: 1 Portuguese, 2 Spanish, 3 English."),
                                         QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption optCompany(QStringLiteral("company"), QStringLiteral("Current company."),
                                        QStringLiteral("N"), QStringLiteral("1"));
    const QCommandLineOption optUser(QStringLiteral("user"), QStringLiteral("Session user."), QStringLiteral("LOGIN"),
                                     QStringLiteral("VORKA"));
    const QCommandLineOption optOffset(QStringLiteral("server-clock-offset"),
                                       QStringLiteral("Server clock minus local clock, in hours."),
                                       QStringLiteral("HOURS"), QStringLiteral("0"));
    const QCommandLineOption optAnswer(QStringLiteral("answer"), QStringLiteral("Answer every message box."),
                                       QStringLiteral("yes|no"));
    const QCommandLineOption optPrint(QStringLiteral("print-messages"),
                                      QStringLiteral("Print window titles and message texts."));
    const QCommandLineOption optQuit(QStringLiteral("quit-after"), QStringLiteral("Close every window after MS."),
                                     QStringLiteral("MS"));
    const QCommandLineOption optPlugin(QStringLiteral("plugin"), QStringLiteral("Path of the plug-in."),
                                       QStringLiteral("FILE"),
                                       QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("libroteirizacao.so")));
    cli.addOptions({optData, optModeless, optLanguage, optCompany, optUser, optOffset, optAnswer, optPrint, optQuit,
                    optPlugin});
    cli.process(app);

    if (!cli.positionalArguments().isEmpty())
        throw OpcaoInvalida(qPrintable(QStringLiteral("unexpected argument: %1").arg(cli.positionalArguments().first())));

    Opcoes o;
    o.pasta = cli.value(optData);
    o.modal = !cli.isSet(optModeless);
    o.plugin = cli.value(optPlugin);
    o.imprimir = cli.isSet(optPrint);

    bool ok = false;
    const QString idioma = cli.value(optLanguage);
    o.idioma = idioma.toInt(&ok);
    if (!ok || o.idioma < 1 || o.idioma > 3)
        recusa(QStringLiteral("language"), idioma, QStringLiteral("expected 1 (Portuguese), 2 (Spanish) or 3 (English)"));

    const QString empresa = cli.value(optCompany);
    o.empresa = empresa.toLongLong(&ok);
    if (!ok || o.empresa < 1)
        recusa(QStringLiteral("company"), empresa, QStringLiteral("expected a company code (a whole number)"));
    o.empresaDada = cli.isSet(optCompany);

    o.usuario = cli.value(optUser).trimmed();
    if (o.usuario.isEmpty())
        recusa(QStringLiteral("user"), QStringLiteral("\"\""), QStringLiteral("expected a login"));
    o.usuarioDado = cli.isSet(optUser);

    const QString offset = cli.value(optOffset);
    o.offsetHoras = offset.toDouble(&ok);
    // Ten years either way is the most a server clock can be off here.
    if (!ok || !std::isfinite(o.offsetHoras) || std::abs(o.offsetHoras) > 87600)
        recusa(QStringLiteral("server-clock-offset"), offset,
               QStringLiteral("expected a number of hours (for example 4 or -2.5)"));

    o.resposta = cli.value(optAnswer).toLower();
    if (cli.isSet(optAnswer) && o.resposta != QLatin1String("yes") && o.resposta != QLatin1String("no"))
        recusa(QStringLiteral("answer"), cli.value(optAnswer), QStringLiteral("expected yes or no"));

    if (cli.isSet(optQuit)) {
        const QString ms = cli.value(optQuit);
        o.sairApos = ms.toInt(&ok);
        if (!ok || o.sairApos < 0)
            recusa(QStringLiteral("quit-after"), ms, QStringLiteral("expected milliseconds (a whole number)"));
    }
    return o;
}

// Checks the options that name rows of the host database.
void confereNoBanco(sqlite3* db, const Opcoes& o)
{
    if (o.empresaDada && !empresaExiste(db, o.empresa))
        recusa(QStringLiteral("company"), QString::number(o.empresa),
               QStringLiteral("no such company in the host database (%1)").arg(QDir::toNativeSeparators(o.pasta)));
    if (o.usuarioDado && !codigoUsuario(db, o.usuario))
        recusa(QStringLiteral("user"), o.usuario,
               QStringLiteral("no such user in the host database (%1)").arg(QDir::toNativeSeparators(o.pasta)));
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("roteirizacao-host"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vorka ERP"));

    Opcoes opcoes;
    try {
        opcoes = leOpcoes(app);
    } catch (const OpcaoInvalida& e) {
        std::fprintf(stderr, "roteirizacao-host: %s\n", e.what());
        return 2;
    }

    // Qt's own texts (the standard buttons above all) in the host's language.
    if (!host::instalaTraducoesQt(opcoes.idioma))
        std::fprintf(stderr, "roteirizacao-host: Qt's translations for language %d are not installed\n", opcoes.idioma);

    Observador observador;
    observador.imprimir = opcoes.imprimir;
    observador.resposta = opcoes.resposta;
    app.installEventFilter(&observador);

    if (opcoes.sairApos >= 0) {
        auto* t = new QTimer(&app);
        QObject::connect(t, &QTimer::timeout, &app, fechaTudo);
        QTimer::singleShot(opcoes.sairApos, &app, [t] { fechaTudo(); t->start(100); });
    }

    sqlite3* db = nullptr;
    void* lib = nullptr;
    LibExitFn libExit = nullptr;
    bool saiu = false;
    int status = 0;
    try {
        db = host::openHostDatabase(opcoes.pasta);
        confereNoBanco(db, opcoes);
        host::SessionState* sessao = host::session(db);
        sessao->usuario = opcoes.usuario;
        sessao->uid = codigoUsuario(db, opcoes.usuario).value_or(0);
        sessao->empresa = static_cast<double>(opcoes.empresa);
        sessao->offsetSegundos = std::llround(opcoes.offsetHoras * 3600.0);

        int n = 0;
        insereSessao(db, QStringLiteral("SERVER NAME"), QDir(opcoes.pasta).absolutePath(), ++n);
        insereSessao(db, QStringLiteral("USER NAME"), sessao->usuario, ++n);
        insereSessao(db, QStringLiteral("LANGUAGE"), QString::number(opcoes.idioma), ++n);
        insereSessao(db, QStringLiteral("DEFAULT COMPANY"), QString::number(opcoes.empresa), ++n);

        lib = dlopen(qUtf8Printable(opcoes.plugin), RTLD_NOW | RTLD_LOCAL);
        if (!lib)
            throw std::runtime_error(dlerror());
        auto dbSync = simbolo<DBSyncFn>(lib, "DBSync");
        auto exibe = simbolo<ExFn>(lib, "Ex_F_IntegracaoPedidosRoteirizacao");
        libExit = simbolo<LibExitFn>(lib, "LibExit");

        dbSync(0, db, 0);
        exibe(0, opcoes.modal ? 1 : 0);
        if (!opcoes.modal) {
            // The plug-in's window lives in our event loop until it is closed.
            bool algumaVisivel = false;
            for (QWidget* w : QApplication::topLevelWidgets())
                algumaVisivel = algumaVisivel || w->isVisible();
            if (algumaVisivel)
                app.exec();
        }
        saiu = true;
        libExit();
    } catch (const OpcaoInvalida& e) {
        std::fprintf(stderr, "roteirizacao-host: %s\n", e.what());
        status = 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "roteirizacao-host: %s\n", e.what());
        status = 1;
    }
    // The library is always taken down before it is unloaded.
    if (libExit && !saiu)
        libExit();
    if (lib && dlclose(lib) != 0) {
        std::fprintf(stderr, "roteirizacao-host: %s\n", dlerror());
        status = 1;
    }
    if (db)
        host::closeHostDatabase(db);
    return status;
}
