#include "platform/ui/guard.h"

#include "platform/core/errors.h"
#include "platform/ui/ui.h"

#include <QApplication>
#include <QThread>
#include <QtGlobal>

namespace rot::ui {

namespace {
ExceptionHandler& handlerSlot()
{
    static ExceptionHandler h;
    return h;
}

void registra(const QString& texto) { qCritical("roteirizacao: %s", qUtf8Printable(texto)); }

// A box needs the host's widget application and its thread; anywhere else the
// failure can only be written to the log.
bool podeMostrar()
{
    const auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

void showPlain(const QString& texto)
{
    if (podeMostrar())
        erro(texto);
    else
        registra(texto);
}

// Shows one failure: through the handler when there is one, else in a plain box.
void mostra(const std::exception& e)
{
    if (handlerSlot() && podeMostrar())
        handlerSlot()(e);
    else
        showPlain(mensagemDe(e));
}
} // namespace

void setExceptionHandler(ExceptionHandler handler) { handlerSlot() = std::move(handler); }

const ExceptionHandler& exceptionHandler() { return handlerSlot(); }

void handleCurrentException() noexcept
{
    try {
        throw;
    } catch (const EAbort&) {
        // The silent abort: the operation already told the user what it had to.
    } catch (const std::exception& e) {
        try {
            mostra(e);
        } catch (const EAbort&) {
        } catch (const std::exception& falha) {
            // The handler failed itself (a block of the accounting path, say):
            // the user still reads what went wrong, in a plain box.
            try {
                showPlain(mensagemDe(falha));
            } catch (...) {
                registra(mensagemDe(falha));
            }
        } catch (...) {
            registra(mensagemDe(e));
        }
    } catch (...) {
        try {
            showPlain(QStringLiteral("Erro desconhecido."));
        } catch (...) {
            registra(QStringLiteral("Erro desconhecido."));
        }
    }
}

} // namespace rot::ui
