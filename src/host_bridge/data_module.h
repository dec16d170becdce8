#pragma once
// The shared data module: the connection every query of the plug-in runs on
// ("Data_Base"), the language dispatcher and the grid pack's localizer.
#include "host_bridge/idioma.h"
#include "platform/db/database.h"

#include <QObject>

namespace rot {

class TDataModule_Library : public QObject {
    Q_OBJECT
public:
    explicit TDataModule_Library(QObject* owner = nullptr);
    ~TDataModule_Library() override;

    db::Database Database1{QStringLiteral("Data_Base")};
    DespachanteIdioma siLangDispatcher_Main;
    LocalizadorGrid cxLocalizer;

    // The parameter set the connection starts with, before the host's replaces it.
    static QStringList parametrosPadrao();

    void DataModuleCreate();
    void Database1AfterConnect(db::Database& database);
    void SetEmpresa(double codigo_empresa);
};

// The module created at start-up (null before and after the library's life).
TDataModule_Library* dataModule();
// The shared connection "Data_Base"; fails when the library is not initialised.
db::Database& dataBase();

} // namespace rot
