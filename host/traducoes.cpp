/*
 * Keeps at most one translator of its own on the application: each call first removes the previous
 * one, even when nothing replaces it.
 */
#include "host/traducoes.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#include <memory>

namespace host {

namespace {
QPointer<QTranslator>& instalada()
{
    // The application is the translator's parent and may delete it first; the guarded pointer then
    // reads null.
    static QPointer<QTranslator> t;
    return t;
}
} // namespace

bool instalaTraducoesQt(int idioma)
{
    if (QTranslator* antiga = instalada().data()) {
        QCoreApplication::removeTranslator(antiga);
        delete antiga;
    }
    QLocale local;
    switch (idioma) {
    case 1: local = QLocale(QLocale::Portuguese, QLocale::Brazil); break;
    case 2: local = QLocale(QLocale::Spanish); break;
    default: return true; // Qt's own texts are English already
    }
    auto t = std::make_unique<QTranslator>(QCoreApplication::instance());
    // "qt_xx" gathers every Qt module's catalogue; "qtbase_xx" alone is enough.
    const QString pasta = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (!t->load(local, QStringLiteral("qt"), QStringLiteral("_"), pasta)
        && !t->load(local, QStringLiteral("qtbase"), QStringLiteral("_"), pasta))
        return false;
    // Installing takes no ownership, so release() leaves the object to its parent; on a failed
    // load the unique_ptr destroys it.
    QCoreApplication::installTranslator(t.get());
    instalada() = t.release();
    return true;
}

} // namespace host
