/*
 * Turns a caught exception into an alert or a plain text by rethrowing it and sorting it by type.
 */
#include "accounts/state/failure_alert.h"

#include "accounts/data/user_repository.h"
#include "core/network/network_failure.h"
#include "core/network/status_alert_of_failure.h"

namespace accounts {

uikit::StatusAlert failureAlert(std::exception_ptr error) {
    try {
        // Rethrowing is how the type behind the pointer is reached; the pointer must not be null.
        std::rethrow_exception(error);
    } catch (const core::NetworkFailure& failure) {
        return core::networkFailureStatusAlert(failure);
    } catch (const UserNotArrivedException& e) {
        return uikit::StatusAlert::error(e.message());
    } catch (...) {
        return uikit::StatusAlert::error(kUnknownErrorText);
    }
}

// The cases mirror failureAlert, so a new exception type needs a branch in both.
QString failureText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const core::NetworkFailure& failure) {
        return failure.message();
    } catch (const UserNotArrivedException& e) {
        return e.message();
    } catch (...) {
        return kUnknownErrorText;
    }
}

}  // namespace accounts
