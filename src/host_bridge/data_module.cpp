/*
 * Holds the library's single database connection and prepares it for use. The constructor fills in
 * the default parameters and hooks the steps that follow a connection of its own: role, NLS
 * settings, then company. Other code reaches the connection through dataBase(), which depends on
 * the global that the start-up block sets.
 */
#include "host_bridge/data_module.h"

#include "host_bridge/biblioteca.h"
#include "host_bridge/configuracao.h"

#include <QCoreApplication>
#include <QDir>

namespace rot {

// The global DataModule_Library is assigned only after this constructor returns, so nothing run
// from here may call dataBase(): it would throw.
TDataModule_Library::TDataModule_Library(QObject* owner) : QObject(owner)
{
    setObjectName(QStringLiteral("DataModule_Library"));
    Database1.params() = parametrosPadrao();
    Database1.afterConnect = [this](db::Database& d) { Database1AfterConnect(d); };
    DataModuleCreate();
}

TDataModule_Library::~TDataModule_Library()
{
    // Gives an adopted connection back untouched; closes one of our own.
    Database1.close();
}

// DBSync replaces this whole list with the host's rows, so these values last only until a host
// session is adopted.
QStringList TDataModule_Library::parametrosPadrao()
{
    // The server and the login are installation settings: nothing is built in.
    return {
        QStringLiteral("SERVER NAME=") + configuracao(QStringLiteral("banco/servidor")).toString(),
        QStringLiteral("NET PROTOCOL=TNS"),
        QStringLiteral("OPEN MODE=READ/WRITE"),
        QStringLiteral("SCHEMA CACHE SIZE=8"),
        QStringLiteral("LANGDRIVER=BLLT1PT0"),
        QStringLiteral("SQLQRYMODE=SERVER"),
        QStringLiteral("SQLPASSTHRU MODE=SHARED AUTOCOMMIT"),
        QStringLiteral("SCHEMA CACHE TIME=-1"),
        QStringLiteral("MAX ROWS=-1"),
        QStringLiteral("BATCH COUNT=200"),
        QStringLiteral("ENABLE SCHEMA CACHE=FALSE"),
        QStringLiteral("SCHEMA CACHE DIR="),
        QStringLiteral("ENABLE BCD=FALSE"),
        QStringLiteral("ENABLE INTEGERS=FALSE"),
        QStringLiteral("LIST SYNONYMS=NONE"),
        QStringLiteral("ROWSET SIZE=20"),
        QStringLiteral("BLOBS TO CACHE=6144"),
        QStringLiteral("BLOB SIZE=8192"),
        QStringLiteral("USER NAME=") + configuracao(QStringLiteral("banco/usuario")).toString(),
        QStringLiteral("PASSWORD=") + configuracao(QStringLiteral("banco/senha")).toString(),
        QStringLiteral("DEFAULT COMPANY=1"),
    };
}

void TDataModule_Library::DataModuleCreate()
{
    const QString arquivo =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("traducaodevexpress.ini"));
    cxLocalizer.carregar(arquivo); // a missing file is silent
}

void TDataModule_Library::Database1AfterConnect(db::Database& database)
{
    // Runs only on a connection this module opened itself, never on the host's.
    {
        db::Query q(database);
        q.setSql(QStringLiteral("SELECT \"VORKA.SET_ROLE\"('VORKA_USER', :senha) FROM DUAL"));
        // Bound as a parameter, the password stays out of the SQL text.
        q.param(QStringLiteral("senha"), configuracao(QStringLiteral("banco/senha_papel")).toString());
        // The function is selected for its effect: opening the query makes the call, and the row
        // is not read.
        q.open();
    }
    {
        db::Query q(database);
        q.setSql(QStringLiteral("SELECT \"VORKA.SET_NLS_PARAMETERS\"() FROM DUAL"));
        q.open();
    }
    bool ok = false;
    // " 7 " selects company 7; an empty or non-numeric value falls back to 1.
    double empresa = database.param(QStringLiteral("DEFAULT COMPANY")).trimmed().toDouble(&ok);
    if (!ok)
        empresa = 1;
    db::Query q(database);
    q.setSql(QStringLiteral("SELECT \"VORKA.PKG_VORKA.SET_EMPRESA\"(:empresa) FROM DUAL"));
    q.param(QStringLiteral("empresa"), empresa);
    q.open();
}

// Acts on whichever session Database1 holds, an adopted one included. The DEFAULT COMPANY
// parameter is not updated, so a later connection of our own starts from that value again.
void TDataModule_Library::SetEmpresa(double codigo_empresa)
{
    db::Query q(Database1);
    q.setSql(QStringLiteral("SELECT \"VORKA.PKG_VORKA.SET_EMPRESA\"(:empresa) FROM DUAL"));
    q.param(QStringLiteral("empresa"), codigo_empresa);
    q.open();
}

// Null outside the library's life, where dataBase() throws instead.
TDataModule_Library* dataModule() { return DataModule_Library; }

db::Database& dataBase()
{
    if (!DataModule_Library)
        throw Erro(QStringLiteral("Biblioteca não inicializada."));
    // The reference dies with the module in LibExit, so it must not be kept beyond that.
    return DataModule_Library->Database1;
}

} // namespace rot
