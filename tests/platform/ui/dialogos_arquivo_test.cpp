// The file dialogs over the host's data folder. Listing a folder must not
// read the files in it: on Linux, closing any descriptor of a file drops
// every lock the process holds on it, and a host whose database locks are
// gone has its journal taken away by the next program that closes the
// database, its later commits then going where nobody sees them. The icons
// told by name are ones Qt can draw, so a dialog prints no warning.
#include "host/routines.h"
#include "outro_processo.h"
#include "platform/ui/ui.h"
#include "support/qstring_impresso.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <utility>

namespace {

// Ends each file dialog once it has listed the folder of interest (and taken
// the icon and type of every entry in it), as a user looking at the folder
// would: typing `escolha` as the file's name and confirming, or cancelling
// when there is none.
class Espectador : public QObject {
public:
    Espectador(const QString& pasta, QString escolha)
        : m_pasta(QFileInfo(pasta).canonicalFilePath()), m_escolha(std::move(escolha))
    {
        qApp->installEventFilter(this);
    }
    ~Espectador() override { qApp->removeEventFilter(this); }
    bool listou = false;
    // Looks at the dialog once it listed the folder, before it is ended.
    std::function<void(QFileDialog&)> aoListar;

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
                QTimer::singleShot(0, guarda, [this, guarda] {
                    if (aoListar)
                        aoListar(*guarda);
                    auto* nome = guarda->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                    if (m_escolha.isEmpty() || !nome) {
                        guarda->reject();
                        return;
                    }
                    nome->setText(m_escolha);
                    static_cast<QDialog*>(guarda.data())->accept(); // the Open or Save button
                });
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
    QString m_escolha;
};

// Every warning Qt gives while it lives (from any thread: the dialog's model
// reads the folder on one of its own), except the headless platform's notice
// that it has no window manager to pass size hints to.
class AvisosDoQt {
public:
    AvisosDoQt()
    {
        s_avisos = this;
        m_anterior = qInstallMessageHandler(&AvisosDoQt::recebe);
    }
    ~AvisosDoQt()
    {
        qInstallMessageHandler(m_anterior);
        s_avisos = nullptr;
    }
    AvisosDoQt(const AvisosDoQt&) = delete;
    AvisosDoQt& operator=(const AvisosDoQt&) = delete;

    QStringList lista() const
    {
        const QMutexLocker trava(&m_trava);
        return m_lista;
    }

private:
    static void recebe(QtMsgType tipo, const QMessageLogContext&, const QString& texto)
    {
        if (tipo == QtDebugMsg || tipo == QtInfoMsg || !s_avisos ||
            texto == QLatin1String("This plugin does not support propagateSizeHints()"))
            return;
        const QMutexLocker trava(&s_avisos->m_trava);
        s_avisos->m_lista << texto;
    }

    static inline AvisosDoQt* s_avisos = nullptr;
    mutable QMutex m_trava;
    QStringList m_lista;
    QtMessageHandler m_anterior = nullptr;
};

} // namespace

using rot::test::outroProcesso;

TEST(DialogosDeArquivo, ListingTheDataFolderLeavesTheHostsDatabaseLockedAndItsCommitsVisible)
{
    struct Caso {
        const char* nome;
        bool salvar;
        const char* filtro;
        const char* escolha; // empty: cancelled
    };
    // The plug-in's dialogs: the route return it opens, the workbooks it
    // saves; chosen or cancelled.
    const Caso casos[] = {
        {"open (route return), cancelled", false, "Arquivos de Texto (*.txt *.TXT)", ""},
        {"open (route return), chosen", false, "Arquivos de Texto (*.txt *.TXT)", "retorno.txt"},
        {"save (grid export), cancelled", true, "Excel XLSX (*.xlsx *.XLSX);;Excel XLS (*.xls *.XLS)", ""},
        {"save (grid export), chosen", true, "Excel XLSX (*.xlsx *.XLSX);;Excel XLS (*.xls *.XLS)", "planilha.xlsx"},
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
        QFile retorno(QDir(dados).filePath(QStringLiteral("retorno.txt")));
        ASSERT_TRUE(retorno.open(QIODevice::WriteOnly));
        retorno.close();

        {
            const QString escolha = QString::fromUtf8(c.escolha);
            Espectador espectador(dados, escolha);
            QString tipo;
            const QString escolhido =
                c.salvar ? rot::ui::facade().saveFileName(nullptr, QStringLiteral("Salvar"), dados,
                                                          QString::fromUtf8(c.filtro), &tipo)
                         : rot::ui::facade().openFileName(nullptr, QStringLiteral("Abrir"), dados,
                                                          QString::fromUtf8(c.filtro), &tipo);
            EXPECT_TRUE(espectador.listou) << "the dialog never listed the data folder";
            if (escolha.isEmpty()) {
                EXPECT_TRUE(escolhido.isEmpty());
            } else {
                EXPECT_EQ(QFileInfo(escolhido).fileName(), escolha);
                EXPECT_EQ(QFileInfo(QFileInfo(escolhido).absolutePath()).canonicalFilePath(),
                          QFileInfo(dados).canonicalFilePath());
                EXPECT_EQ(tipo, QString::fromUtf8(c.filtro).section(QStringLiteral(";;"), 0, 0));
            }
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

TEST(DialogosDeArquivo, ShowTheirEntriesWithIconsAndPrintNoWarning)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QDir raiz(pasta.path());
    ASSERT_TRUE(raiz.mkdir(QStringLiteral("retornos")));
    // A known type, the host's database file, and a name that tells nothing.
    const QStringList arquivos = {QStringLiteral("retorno.txt"), QStringLiteral("VORKA_VEN.db"), QStringLiteral("LEIAME")};
    for (const QString& nome : arquivos) {
        QFile f(raiz.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("conteudo");
    }

    struct Caso {
        const char* nome;
        bool salvar;
        const char* filtro;
    };
    const Caso casos[] = {
        {"open (route return)", false, "Todos (*)"},
        {"save (grid export)", true, "Todos (*)"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        QStringList semIcone;
        int listados = 0;
        AvisosDoQt avisos;
        {
            Espectador espectador(pasta.path(), QString());
            espectador.aoListar = [&](QFileDialog& dialogo) {
                auto* modelo = dialogo.findChild<QFileSystemModel*>();
                ASSERT_TRUE(modelo);
                const QModelIndex dir = modelo->index(pasta.path());
                for (int i = 0; i < modelo->rowCount(dir); ++i) {
                    const QModelIndex entrada = modelo->index(i, 0, dir);
                    ++listados;
                    if (modelo->fileIcon(entrada).pixmap(16, 16).isNull())
                        semIcone << modelo->fileName(entrada);
                }
            };
            QString tipo;
            if (c.salvar)
                rot::ui::facade().saveFileName(nullptr, QStringLiteral("Salvar"), pasta.path(),
                                               QString::fromUtf8(c.filtro), &tipo);
            else
                rot::ui::facade().openFileName(nullptr, QStringLiteral("Abrir"), pasta.path(),
                                               QString::fromUtf8(c.filtro), &tipo);
            EXPECT_TRUE(espectador.listou) << "the dialog never listed the folder";
        }
        EXPECT_EQ(listados, arquivos.size() + 1);
        EXPECT_TRUE(semIcone.isEmpty()) << "shown without an icon: " << qPrintable(semIcone.join(u' '));
        const QStringList dados = avisos.lista();
        EXPECT_TRUE(dados.isEmpty()) << "Qt warned: " << qPrintable(dados.join(u'\n'));
    }
}
