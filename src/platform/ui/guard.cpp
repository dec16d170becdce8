#include "platform/ui/guard.h"

#include "platform/core/errors.h"
#include "platform/ui/ui.h"

namespace rot::ui {

namespace {
ExceptionHandler& handlerSlot()
{
    static ExceptionHandler h;
    return h;
}

void showPlain(const std::exception& e)
{
    erro(mensagemDe(e));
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
            if (handlerSlot())
                handlerSlot()(e);
            else
                showPlain(e);
        } catch (...) {
            // A handler that fails itself must not take the host down with it.
        }
    } catch (...) {
        try {
            showPlain(Erro(QStringLiteral("Erro desconhecido.")));
        } catch (...) {
        }
    }
}

} // namespace rot::ui
