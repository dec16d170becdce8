// GoogleTest entry point shared by every test program. The plug-in always runs
// inside a host that owns a QApplication, so the tests create one too.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt keeps runtime files in the folder a desktop session names in
    // XDG_RUNTIME_DIR and warns at every start without one. A test program
    // started from a console, a container or the build (which lists its tests
    // for ctest) makes its own, readable by the user alone, for as long as it
    // runs; the programs it starts inherit it.
    std::optional<QTemporaryDir> execucao;
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
        execucao.emplace(QDir::tempPath() + QStringLiteral("/roteirizacao-testes-XXXXXX"));
        if (execucao->isValid())
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(execucao->path()));
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
