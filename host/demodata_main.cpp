// Creates (or refreshes) the stand-in host's demo database in a data folder.
#include "host/demo_data.h"
#include "host/routines.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QSettings>

#include <cstdio>
#include <stdexcept>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser cli;
    cli.setApplicationDescription(QStringLiteral("Generates the demo database of the stand-in host."));
    cli.addHelpOption();
    const QCommandLineOption optData(QStringLiteral("data"), QStringLiteral("Host data folder."), QStringLiteral("DIR"));
    const QCommandLineOption optSeed(QStringLiteral("seed"), QStringLiteral("Random seed."), QStringLiteral("N"),
                                     QStringLiteral("20261217"));
    const QCommandLineOption optExport(QStringLiteral("export-dir"),
                                       QStringLiteral("Base folder of the companies' export folders (default: "
                                                      "\"exportacao\" beside the data folder)."),
                                       QStringLiteral("DIR"));
    cli.addOptions({optData, optSeed, optExport});
    cli.process(app);
    if (!cli.isSet(optData)) {
        std::fprintf(stderr, "--data DIR is required\n");
        return 2;
    }
    try {
        const QString pasta = cli.value(optData);
        // A fresh database every time: the old files go first.
        QDir dir(pasta);
        for (const QString& f : dir.entryList({QStringLiteral("*.db"), QStringLiteral("*.db-wal"), QStringLiteral("*.db-shm")}, QDir::Files))
            dir.remove(f);
        sqlite3* db = host::openHostDatabase(pasta);
        host::OpcoesDemo opcoes;
        opcoes.semente = cli.value(optSeed).toUInt();
        // Beside the data folder, never inside it: the folder holds the
        // database files alone, and users browse the export folders.
        opcoes.pastaExportacao = cli.isSet(optExport)
                                     ? cli.value(optExport)
                                     : QDir::cleanPath(dir.absoluteFilePath(QStringLiteral("../exportacao")));
        // The role password the plug-in will present comes from its settings file.
        const QSettings ini(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("roteirizacao.ini")),
                            QSettings::IniFormat);
        opcoes.senhaPapel = ini.value(QStringLiteral("banco/senha_papel")).toString();
        host::geraDadosDemo(db, opcoes);
        host::closeHostDatabase(db);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "roteirizacao-demodata: %s\n", e.what());
        return 1;
    }
    return 0;
}
