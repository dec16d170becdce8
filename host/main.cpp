// The stand-in host: opens its database, writes the session rows, loads the
// plug-in and calls its three functions in the order the real host does.
#include "host/routines.h"

#include <sqlite3.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace {

using DBSyncFn = void (*)(std::int32_t, void*, std::int32_t);
using ExFn = void (*)(std::int32_t, bool);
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
        if (ev->type() == QEvent::Show && obj->isWidgetType()) {
            auto* w = static_cast<QWidget*>(obj);
            if (w->isWindow()) {
                if (auto* box = qobject_cast<QMessageBox*>(w)) {
                    if (imprimir) {
                        std::printf("[mensagem] %s\n", qUtf8Printable(box->text()));
                        std::fflush(stdout);
                    }
                    if (!resposta.isEmpty())
                        QTimer::singleShot(0, box, [box, r = resposta] { responde(box, r); });
                } else if (imprimir) {
                    std::printf("[janela] %s\n", qUtf8Printable(w->windowTitle()));
                    std::fflush(stdout);
                }
            }
        }
        return QObject::eventFilter(obj, ev);
    }

private:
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

long long codigoUsuario(sqlite3* db, const QString& login)
{
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT CODIGO_USUARIO FROM VORKA.USUARIO WHERE UPPER(LOGIN) = UPPER(?1)", -1, &st, nullptr);
    const QByteArray l = login.toUtf8();
    sqlite3_bind_text(st, 1, l.constData(), -1, SQLITE_TRANSIENT);
    long long uid = 0;
    if (sqlite3_step(st) == SQLITE_ROW)
        uid = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return uid;
}

template <class F>
F simbolo(void* lib, const char* nome)
{
    void* p = dlsym(lib, nome);
    if (!p)
        throw std::runtime_error(std::string("função ausente no plug-in: ") + nome);
    return reinterpret_cast<F>(p);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("roteirizacao-host"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vorka ERP"));

    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("Stand-in host ERP for the routing plug-in."));
    cli.addHelpOption();
    const QCommandLineOption optData(QStringLiteral("data"), QStringLiteral("Host data folder."), QStringLiteral("DIR"),
                                     QDir(QApplication::applicationDirPath()).filePath(QStringLiteral("demo-data")));
    const QCommandLineOption optModeless(QStringLiteral("modeless"), QStringLiteral("Open the window modelessly."));
    const QCommandLineOption optLanguage(QStringLiteral("language"), QStringLiteral("Host language (1, 2, 3)."),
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

    const QString resposta = cli.value(optAnswer).toLower();
    if (!resposta.isEmpty() && resposta != QLatin1String("yes") && resposta != QLatin1String("no")) {
        std::fprintf(stderr, "--answer takes yes or no\n");
        return 2;
    }

    Observador observador;
    observador.imprimir = cli.isSet(optPrint);
    observador.resposta = resposta;
    app.installEventFilter(&observador);

    if (cli.isSet(optQuit)) {
        auto* t = new QTimer(&app);
        QObject::connect(t, &QTimer::timeout, &app, fechaTudo);
        QTimer::singleShot(cli.value(optQuit).toInt(), &app, [t] { fechaTudo(); t->start(100); });
    }

    sqlite3* db = nullptr;
    void* lib = nullptr;
    LibExitFn libExit = nullptr;
    bool saiu = false;
    int status = 0;
    try {
        const QString pasta = cli.value(optData);
        db = host::openHostDatabase(pasta);
        host::SessionState* sessao = host::session(db);
        sessao->usuario = cli.value(optUser);
        sessao->uid = codigoUsuario(db, sessao->usuario);
        sessao->empresa = cli.value(optCompany).toDouble();
        sessao->offsetSegundos = static_cast<long long>(cli.value(optOffset).toDouble() * 3600.0);

        int n = 0;
        insereSessao(db, QStringLiteral("SERVER NAME"), QDir(pasta).absolutePath(), ++n);
        insereSessao(db, QStringLiteral("USER NAME"), sessao->usuario, ++n);
        insereSessao(db, QStringLiteral("LANGUAGE"), cli.value(optLanguage), ++n);
        insereSessao(db, QStringLiteral("DEFAULT COMPANY"), cli.value(optCompany), ++n);

        lib = dlopen(qUtf8Printable(cli.value(optPlugin)), RTLD_NOW | RTLD_LOCAL);
        if (!lib)
            throw std::runtime_error(dlerror());
        auto dbSync = simbolo<DBSyncFn>(lib, "DBSync");
        auto exibe = simbolo<ExFn>(lib, "Ex_F_IntegracaoPedidosRoteirizacao");
        libExit = simbolo<LibExitFn>(lib, "LibExit");

        dbSync(0, db, 0);
        const bool modal = !cli.isSet(optModeless);
        exibe(0, modal);
        if (!modal) {
            // The plug-in's window lives in our event loop until it is closed.
            bool algumaVisivel = false;
            for (QWidget* w : QApplication::topLevelWidgets())
                algumaVisivel = algumaVisivel || w->isVisible();
            if (algumaVisivel)
                app.exec();
        }
        saiu = true;
        libExit();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "roteirizacao-host: %s\n", e.what());
        status = 1;
    }
    // The library is always taken down before it is unloaded.
    if (libExit && !saiu) {
        try {
            libExit();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "roteirizacao-host: %s\n", e.what());
        }
    }
    if (lib && dlclose(lib) != 0) {
        std::fprintf(stderr, "roteirizacao-host: %s\n", dlerror());
        status = 1;
    }
    if (db)
        host::closeHostDatabase(db);
    return status;
}
