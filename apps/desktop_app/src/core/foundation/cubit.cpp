/*
 * Passes errors from state objects to one process-wide observer: addError turns the exception into
 * text and stack, and AppBlocObserver prints them as one line. With no observer set, the error is
 * dropped.
 */
#include "core/foundation/cubit.h"

#include "core/foundation/errors.h"
#include "core/foundation/log_console.h"

#include <atomic>

namespace core {
namespace {
std::atomic<CubitObserver*> observerSlot{nullptr};
}

// Only the bare pointer is kept, so the observer must stay alive until another one or null
// replaces it.
void setCubitObserver(CubitObserver* observer) { observerSlot = observer; }
CubitObserver* cubitObserver() { return observerSlot.load(); }

void CubitBase::addError(std::exception_ptr error) {
    if (CubitObserver* observer = cubitObserver()) {
        const ErrorDescription d = describeException(error);
        observer->onError(*this, d.text, d.stackTrace);
    }
}

QString AppBlocObserver::errorLine(const QString& type, const QString& error, const QString& stackTrace) {
    return QStringLiteral("onError(") + type + QStringLiteral(", ") + error + QStringLiteral(", ") + stackTrace +
           QStringLiteral(")");
}

void AppBlocObserver::onError(const CubitBase& cubit, const QString& error, const QString& stackTrace) {
    printLine(errorLine(cubit.typeName(), error, stackTrace));
}

}  // namespace core
