// The three exports are C functions: nothing may escape them. Each failure is
// shown to the user (a plain box before DBSync, the error dialog afterwards,
// the log when no window can be shown) and the call returns with the library
// in a defined state.
#include "host_support/host_fixture.h"

#include <sqlite3.h>

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <dlfcn.h>

#include <cstdint>

using rot::test::HostDb;

namespace {

using DBSyncFn = void (*)(std::int32_t, void*, std::int32_t);
using ExFn = void (*)(std::int32_t, std::uint8_t);
using LibExitFn = void (*)();

// Records every window the plug-in shows (its title, and the text of a
// message box or of the error dialog) and closes it at once, as a user
// clicking it away would.
class Vigia : public QObject {
public:
    struct Visto {
        QString titulo;
        QString texto;
    };
    QList<Visto> vistos;

    Vigia() { qApp->installEventFilter(this); }
    ~Vigia() override { qApp->removeEventFilter(this); }

    QStringList textos() const
    {
        QStringList t;
        for (const Visto& v : vistos)
            if (!v.texto.isEmpty())
                t << v.texto;
        return t;
    }
    QStringList titulos() const
    {
        QStringList t;
        for (const Visto& v : vistos)
            t << v.titulo;
        return t;
    }

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        if (ev->type() == QEvent::Show && !ev->spontaneous() && obj->isWidgetType()) {
            auto* w = static_cast<QWidget*>(obj);
            if (w->isWindow() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog))
                QTimer::singleShot(0, w, [this, w] { registraEFecha(w); });
        }
        return false;
    }

private:
    void registraEFecha(QWidget* w)
    {
        Visto v{w->windowTitle(), QString()};
        if (auto* box = qobject_cast<QMessageBox*>(w))
            v.texto = box->text();
        else if (auto* memo = w->findChild<QPlainTextEdit*>(QStringLiteral("Memo1")))
            v.texto = memo->toPlainText();
        vistos << v;
        if (auto* d = qobject_cast<QDialog*>(w))
            d->reject();
        else
            w->close();
    }
};

const QString kNaoInicializada = QStringLiteral("Biblioteca não inicializada.");
const QString kSemConexao = QStringLiteral("O sistema não informou a conexão com o banco de dados.");

class Fronteira : public ::testing::Test {
protected:
    void SetUp() override
    {
        lib = dlopen(ROTEIRIZACAO_PLUGIN, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(lib, nullptr) << dlerror();
        dbSync = reinterpret_cast<DBSyncFn>(dlsym(lib, "DBSync"));
        exibe = reinterpret_cast<ExFn>(dlsym(lib, "Ex_F_IntegracaoPedidosRoteirizacao"));
        libExit = reinterpret_cast<LibExitFn>(dlsym(lib, "LibExit"));
        ASSERT_TRUE(dbSync && exibe && libExit);
    }
    void TearDown() override { descarrega(); }

    void descarrega()
    {
        if (!lib)
            return;
        libExit();
        QApplication::processEvents();
        EXPECT_EQ(dlclose(lib), 0);
        lib = nullptr;
    }

    int linhasSessao(const HostDb& h) const
    {
        return h.valor(QStringLiteral("SELECT COUNT(*) FROM VORKA.VORKA_SESSION")).toInt();
    }

    HostDb host;
    Vigia vigia;
    void* lib = nullptr;
    DBSyncFn dbSync = nullptr;
    ExFn exibe = nullptr;
    LibExitFn libExit = nullptr;
};

TEST_F(Fronteira, NullHandleIsRefusedAndLeavesTheSessionAsItWas)
{
    dbSync(0, nullptr, 0);
    EXPECT_EQ(vigia.textos(), QStringList{kSemConexao}); // a plain box: no DBSync yet

    host.sessaoBde(QStringLiteral("LANGUAGE"), QStringLiteral("1"), 1);
    dbSync(0, host.handle(), 0);
    EXPECT_EQ(linhasSessao(host), 0);

    // After a good DBSync the error dialog reports it, and the library stays on
    // the host's handle: the window still opens.
    vigia.vistos.clear();
    dbSync(0, nullptr, 0);
    ASSERT_EQ(vigia.vistos.size(), 1);
    EXPECT_EQ(vigia.vistos[0].titulo, QStringLiteral("Mensagem"));
    EXPECT_EQ(vigia.vistos[0].texto, kSemConexao);
    exibe(0, 1);
    EXPECT_EQ(vigia.vistos.size(), 2);
    EXPECT_EQ(vigia.vistos.last().titulo, QStringLiteral("Integração Roteirização"));
}

TEST_F(Fronteira, LoadingAndDBSyncBuildNoWindow)
{
    host.sessaoBde(QStringLiteral("LANGUAGE"), QStringLiteral("1"), 1);
    dbSync(0, host.handle(), 0);
    EXPECT_EQ(linhasSessao(host), 0);
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
    EXPECT_TRUE(vigia.vistos.isEmpty());
}

TEST_F(Fronteira, WindowBeforeDBSyncWithoutAServerReportsAndReturns)
{
    // No DBSync and no server in the settings: the library's own connection fails.
    exibe(0, 1);
    ASSERT_FALSE(vigia.textos().isEmpty());
    EXPECT_FALSE(vigia.titulos().contains(QStringLiteral("Integração Roteirização")));
    // The library goes on: a DBSync afterwards works.
    host.sessaoBde(QStringLiteral("LANGUAGE"), QStringLiteral("1"), 1);
    dbSync(0, host.handle(), 0);
    EXPECT_EQ(linhasSessao(host), 0);
    vigia.vistos.clear();
    exibe(0, 1);
    EXPECT_EQ(vigia.titulos(), QStringList{QStringLiteral("Integração Roteirização")});
}

TEST_F(Fronteira, CallsAfterLibExitAreRefusedAndCreateNothing)
{
    dbSync(0, host.handle(), 0);
    libExit();
    host.sessaoBde(QStringLiteral("LANGUAGE"), QStringLiteral("1"), 1);
    exibe(0, 0);
    exibe(0, 1);
    dbSync(0, host.handle(), 0);
    libExit();
    QApplication::processEvents();
    EXPECT_EQ(vigia.textos(), (QStringList{kNaoInicializada, kNaoInicializada, kNaoInicializada}));
    EXPECT_FALSE(vigia.titulos().contains(QStringLiteral("Integração Roteirização")));
    EXPECT_EQ(linhasSessao(host), 1) << "no DBSync may run after LibExit";
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible()) << qPrintable(w->windowTitle());
}

TEST_F(Fronteira, LockedDatabaseInDBSyncIsReportedAndTheNextDBSyncWorks)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    sqlite3* h = host::openHostDatabase(dir.path());
    sqlite3_busy_timeout(h, 0); // this host does not wait for locks
    host::exec(h, QStringLiteral("INSERT INTO VORKA.VORKA_SESSION (NAME, C_VALUE, N_VALUE) VALUES "
                                 "('*BDE*LANGUAGE', '2', 1)"));
    sqlite3* outra = nullptr;
    ASSERT_EQ(sqlite3_open(qUtf8Printable(dir.filePath(QStringLiteral("VORKA.db"))), &outra), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(outra, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    dbSync(0, h, 0);
    ASSERT_EQ(vigia.vistos.size(), 1);
    EXPECT_EQ(vigia.vistos[0].titulo, QStringLiteral("Mensagem")); // the handler was installed first
    EXPECT_TRUE(vigia.vistos[0].texto.contains(QStringLiteral("locked"))) << qPrintable(vigia.vistos[0].texto);

    sqlite3_exec(outra, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(outra);
    vigia.vistos.clear();
    dbSync(0, h, 0);
    EXPECT_TRUE(vigia.vistos.isEmpty()) << qPrintable(vigia.textos().join(u'\n'));
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(h, "SELECT COUNT(*) FROM VORKA.VORKA_SESSION", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 0);
    sqlite3_finalize(st);
    descarrega(); // the library gives the handle up before the host closes it
    host::closeHostDatabase(h);
}

TEST_F(Fronteira, ModalByteIsTrueForAnyValueButZero)
{
    dbSync(0, host.handle(), 0);
    host.sessao().offsetSegundos = 10 * 86400;
    exibe(0, 2); // modal: the clock check runs and refuses
    EXPECT_EQ(vigia.textos(),
              QStringList{QStringLiteral("Data/hora do servidor é muito diferente do computador local.")});
    vigia.vistos.clear();
    exibe(0, 0); // modeless: no check
    QApplication::processEvents();
    EXPECT_EQ(vigia.titulos(), QStringList{QStringLiteral("Integração Roteirização")});
}

TEST(HostEmC, NothingTakesTheHostDownAndTheLogSaysWhy)
{
    QProcess p;
    p.start(QStringLiteral(ROTEIRIZACAO_HOST_C), {QStringLiteral(ROTEIRIZACAO_PLUGIN)});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString saida = QString::fromUtf8(p.readAllStandardOutput());
    const QString log = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << qPrintable(log);
    EXPECT_EQ(p.exitCode(), 0) << qPrintable(log);
    EXPECT_EQ(saida, QStringLiteral("host still running\n")) << qPrintable(log);
    EXPECT_TRUE(log.contains(QStringLiteral("QApplication"))) << qPrintable(log);
    EXPECT_EQ(log.count(kNaoInicializada), 4) << qPrintable(log);
}

} // namespace
