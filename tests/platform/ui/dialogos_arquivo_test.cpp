// The file dialogs over the host's data folder. Listing a folder must not
// read the files in it: on Linux, closing any descriptor of a file drops
// every lock the process holds on it, and a host whose database locks are
// gone has its journal taken away by the next program that closes the
// database, its later commits then going where nobody sees them.
#include "host/routines.h"
#include "platform/ui/ui.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <ostream>

// Texts read in test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

// Closes each file dialog once it has listed the folder of interest (and
// taken the icon and type of every entry in it), as a user looking at the
// folder and cancelling would.
class Espectador : public QObject {
public:
    explicit Espectador(const QString& pasta) : m_pasta(QFileInfo(pasta).canonicalFilePath())
    {
        qApp->installEventFilter(this);
    }
    ~Espectador() override { qApp->removeEventFilter(this); }
    bool listou = false;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        auto* dialogo = qobject_cast<QFileDialog*>(obj);
        if (ev->type() != QEvent::Show || !dialogo)
            return false;
        QPointer<QFileDialog> guarda(dialogo);
        if (auto* modelo = dialogo->findChild<QFileSystemModel*>()) {
            connect(modelo, &QFileSystemModel::directoryLoaded, dialogo, [this, guarda](const QString& lida) {
                if (QFileInfo(lida).canonicalFilePath() != m_pasta)
                    return;
                listou = true;
                QTimer::singleShot(0, guarda, [guarda] { guarda->reject(); });
            });
        }
        // Whatever happens, the dialog does not wait for ever.
        QTimer::singleShot(15000, dialogo, [guarda] {
            if (guarda)
                guarda->reject();
        });
        return false;
    }

private:
    QString m_pasta;
};

QString outroProcesso(const QStringList& argumentos)
{
    QProcess p;
    p.start(QStringLiteral(ROTEIRIZACAO_OUTRO_PROCESSO), argumentos);
    if (!p.waitForFinished(30000))
        return QStringLiteral("não terminou");
    return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError()).trimmed();
}

} // namespace

TEST(DialogosDeArquivo, ListingTheDataFolderLeavesTheHostsDatabaseLockedAndItsCommitsVisible)
{
    struct Caso {
        const char* nome;
        bool salvar;
        const char* filtro;
    };
    // The plug-in's dialogs: the route return it opens, the workbooks it saves.
    const Caso casos[] = {
        {"open (route return)", false, "Arquivos de Texto (*.txt *.TXT)"},
        {"save (grid export)", true, "Excel XLSX (*.xlsx *.XLSX);;Excel XLS (*.xls *.XLS)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir pasta;
        ASSERT_TRUE(pasta.isValid());
        const QString dados = pasta.filePath(QStringLiteral("dados"));
        sqlite3* banco = host::openHostDatabase(dados);
        host::exec(banco, QStringLiteral("CREATE TABLE VORKA_VEN.T (ID NUMERIC); INSERT INTO VORKA_VEN.T VALUES (1)"));
        const QString arquivo = QDir(dados).filePath(QStringLiteral("VORKA_VEN.db"));
        ASSERT_TRUE(QFileInfo::exists(arquivo + QStringLiteral("-wal")));

        {
            Espectador espectador(dados);
            QString tipo;
            const QString escolhido =
                c.salvar ? rot::ui::facade().saveFileName(nullptr, QStringLiteral("Salvar"), dados,
                                                          QString::fromUtf8(c.filtro), &tipo)
                         : rot::ui::facade().openFileName(nullptr, QStringLiteral("Abrir"), dados,
                                                          QString::fromUtf8(c.filtro), &tipo);
            EXPECT_TRUE(escolhido.isEmpty());
            EXPECT_TRUE(espectador.listou) << "the dialog never listed the data folder";
        }

        EXPECT_EQ(outroProcesso({QStringLiteral("exclusivo"), arquivo}), QStringLiteral("ocupado"))
            << "another program could take the database while the host has it open";
        host::exec(banco, QStringLiteral("INSERT INTO VORKA_VEN.T VALUES (2)"));
        EXPECT_EQ(outroProcesso({QStringLiteral("le"), arquivo, QStringLiteral("SELECT COUNT(*) FROM T")}),
                  QStringLiteral("2"))
            << "a commit of the host is not visible to another connection";
        host::closeHostDatabase(banco);
    }
}
