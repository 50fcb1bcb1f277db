/*
 * Holds the main frame's state and turns service answers into new states. Two watches each copy
 * the current state, replace one field and emit the copy, so the user, business, panel and status
 * change without disturbing one another. Refresh and sign-out emit loading first, then hand the
 * service one callback that takes success, refusal and failure alike.
 */
#include "core/frame/navigation_cubit.h"

#include "core/foundation/errors.h"
#include "core/foundation/logger.h"
#include "core/network/network_failure.h"
#include "core/network/status_alert_of_failure.h"
#include "uikit/state_outcome.h"

#include <QPointer>

namespace core {
namespace {

uikit::StatusAlert errorAlert(const QString& message) {
    uikit::StatusAlert alert;
    alert.type = uikit::StatusAlertType::error;
    alert.closeType = uikit::AlertCloseType::disabled;
    alert.message = message;
    return alert;
}

}  // namespace

NavigationCubit::NavigationCubit(NavigationServices& services, const QString& businessId,
                                 std::function<void()> onSignedOut, QObject* parent)
    : Cubit<NavigationState>(NavigationState{}, parent),
      services_(services),
      onSignedOut_(std::move(onSignedOut)) {
    // The callbacks hold a bare `this`, so both watches must be cancelled before the object goes;
    // the destructor does that through close().
    userWatch_ = services_.watchCurrentUser([this](const UserAccount& user) {
        NavigationState next = state();
        next.user = user;
        emitState(next);
    });
    businessWatch_ = services_.watchUserBusiness(businessId, [this](const UserBusinessSummary& business) {
        NavigationState next = state();
        next.userBusiness = business;
        emitState(next);
    });
}

NavigationCubit::~NavigationCubit() { close(); }

void NavigationCubit::close() {
    userWatch_.cancel();
    businessWatch_.cancel();
}

NavigationState NavigationCubit::withPanel(bool expanded) const {
    NavigationState next = state();
    next.panelExpanded = expanded;
    next.panelType = NavigationPanelType::navigationBar;
    return next;
}

void NavigationCubit::fail(std::exception_ptr error) {
    // Every failure returns the frame to a usable state with an alert; nothing is left loading.
    NavigationState next = state();
    next.status = NavigationStatus::failure;
    try {
        // Rethrowing is how the type inside an exception_ptr can be read: a NetworkFailure gets
        // its own alert.
        std::rethrow_exception(error);
    } catch (const NetworkFailure& failure) {
        next.alert = networkFailureStatusAlert(failure);
    } catch (...) {
        // Any other exception goes to the log with its text and stack trace, while the user sees
        // the general unknown-error alert.
        const ErrorDescription d = describeException(std::current_exception());
        Logger::get(QStringLiteral("NavigationCubit"))
            .severe(QStringLiteral("Frame action failed."), d.text, d.stackTrace);
        next.alert = networkFailureStatusAlert(NetworkFailure::unknownError());
    }
    emitState(next);
}

void NavigationCubit::emitStatus(NavigationStatus status, uikit::StatusAlert alert) {
    emitState(uikit::withAlert(state(), status, std::move(alert)));
}

void NavigationCubit::refreshSync() {
    emitStatus(NavigationStatus::loading);
    // The answer may come after the frame is gone; the QPointer is then null and `done` does
    // nothing.
    QPointer<NavigationCubit> self(this);
    auto done = [self](std::exception_ptr error) {
        if (!self) return;
        if (error) return self->fail(error);
        self->emitStatus(NavigationStatus::initial);
    };
    try {
        services_.reconnectSyncForBusiness(done);
    } catch (...) {
        // A throw takes the same path as an answered error, so the loading status ends either way.
        done(std::current_exception());
    }
}

void NavigationCubit::requestSignOut() {
    emitStatus(NavigationStatus::loading);
    QPointer<NavigationCubit> self(this);
    auto done = [self](std::optional<QString> refusal, std::exception_ptr error) {
        if (!self) return;
        if (error) return self->fail(error);
        if (refusal) return self->emitStatus(NavigationStatus::failure, errorAlert(*refusal));
        // Success emits no state: the status stays loading while the handler leaves the frame.
        if (self->onSignedOut_) self->onSignedOut_();
    };
    try {
        services_.signOut(done);
    } catch (...) {
        done(std::nullopt, std::current_exception());
    }
}

}  // namespace core
