/*
 * Runs the two PIN screens, one that checks or uses an existing PIN and one that sets a new PIN.
 * The route's `from` value steers both pages: it picks the pad's form, the cubit call a PIN leads
 * to and the screen that follows. Input goes from the pad's callbacks to the cubit, and each state
 * change comes back through `render`, which compares the previous state with the new one so that a
 * one-time step runs only on the change into a status. On success both pages end in
 * `leaveAfterPin`, which may replace or pop the page.
 */
#include "accounts/ui/pin_pages.h"

#include "accounts/ui/account_page_parts.h"
#include "accounts/ui/account_texts.h"
#include "core/navigation/route_extras.h"
#include "uikit/l10n.h"
#include "uikit/pin_pad.h"
#include "uikit/state_rendering.h"
#include "uikit/text_fields.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace accounts {

namespace {
// The width cap and the centring keep the pad narrow on a wide window, and the stretch below takes
// the spare height so that the pad stays at the top.
QWidget* pinColumn(uikit::PinPad* pad) {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(24, 56, 24, 56);
    // The pad shows the logo itself.
    pad->setMaximumWidth(450);
    layout->addWidget(pad, 0, Qt::AlignHCenter);
    layout->addStretch();
    return column;
}

// Chooses the next screen from the road the user came by. The add-user and delete-business roads
// pop with `true`, which hands the answer back to whoever opened the entry page. The initial road
// replaces the page with home when a business is current, so that going back does not return to
// the PIN. Other roads go on to the business selection. Each navigation function may be empty and
// is tested before its call.
void leaveAfterPin(const QString& from, bool entryScreen, AccountSession& session, const AccountNavigation& nav) {
    const bool hasBusiness = !session.currentBusinessId().isEmpty();
    if (from == from_values::kAddNewBusinessUser || from == from_values::kDeleteBusiness) {
        if (entryScreen && nav.pop) nav.pop(std::any(true));
        return;
    }
    if (from == from_values::kInitialRoute) {
        if (hasBusiness) {
            if (nav.replace) nav.replace(nav.home, {});
        } else if (entryScreen && nav.go) {
            nav.go(QStringLiteral("select_business"), {});
        }
        return;
    }
    if (nav.go) nav.go(QStringLiteral("select_business"), {});
}
}  // namespace

PinEntryPage::PinEntryPage(std::unique_ptr<PinEntryCubit> cubit, PinRoute route, AccountSession& session,
                           AccountNavigation navigation, QWidget* parent)
    : PinPage(std::move(cubit), std::move(route), session, std::move(navigation), parent) {
    const bool verifyMode =
        route_.from == from_values::kInitialRoute || route_.from == from_values::kAddNewBusinessUser;
    const bool forgot = route_.from == from_values::kSignIn || route_.from == from_values::kInitialRoute;
    uikit::PinPad::Callbacks callbacks;
    // The pad's callbacks and the timer can outlive the page, so they hold a guarded pointer and
    // test it before use.
    QPointer<PinEntryPage> self(this);
    callbacks.onPinChanged = [self](const QString& pin) {
        // Shorter text is ignored, and this includes the empty text set after a refusal, so
        // clearing the cells starts no new attempt.
        if (pin.size() != 4) return;
        // The pause leaves the fourth digit on screen for a moment before the pad turns to
        // loading. The page may be hidden or destroyed in those 150 ms, and then the PIN is
        // dropped.
        QTimer::singleShot(150, self, [self, pin] {
            if (self && self->isVisible()) self->actOnPin(pin);
        });
    };
    callbacks.onToggleVisibility = [self] {
        if (self) self->cubit_->togglePinVisibility();
    };
    // A forgotten PIN on the initial road goes through the OTP check first. On the sign-in road it
    // leads straight to setting a PIN, and the salt travels along. A missing salt or phone number
    // is passed as an empty string.
    callbacks.onForgotPin = [self] {
        if (!self) return;
        const PinRoute& r = self->route_;
        if (r.from == from_values::kInitialRoute && self->navigation_.replace)
            self->navigation_.replace(
                QStringLiteral("otp_verification"),
                parts::extrasOf({{"from", r.from}, {"userPhone", r.userPhone.value_or(QString())}}));
        else if (r.from == from_values::kSignIn && self->navigation_.go)
            self->navigation_.go(QStringLiteral("pin_set"),
                                 parts::extrasOf({{"from", r.from},
                                                  {"salt", r.salt.value_or(QString())},
                                                  {"userPhone", r.userPhone.value_or(QString())}}));
    };
    std::optional<QString> subtitle;
    if (route_.from == from_values::kAddNewBusinessUser)
        subtitle = uikit::tr2(texts::toAddBusinessUser);
    else if (route_.from == from_values::kInitialRoute)
        subtitle = QString();
    pad_ = new uikit::PinPad(verifyMode ? uikit::PinFormType::verify : uikit::PinFormType::entry, callbacks, forgot,
                             subtitle);
    pad_->setPinVisible(false);
    parts::fill(this, parts::authLayout(QStringLiteral(":/packages/uikit/assets/images/sign_up_desktop.svg"),
                                        pinColumn(pad_), this));
    uikit::renderEachChange(this, cubit_.get(), shown_, &PinEntryPage::render);
}

// Signing in uses the PIN as part of the sign-in itself, while the other three roads verify it to
// unlock. A `from` outside these four does nothing.
void PinEntryPage::actOnPin(const QString& pin) {
    if (route_.from == from_values::kSignIn) {
        cubit_->signInAfterOtp(pin);
    } else if (route_.from == from_values::kInitialRoute || route_.from == from_values::kAddNewBusinessUser ||
               route_.from == from_values::kDeleteBusiness) {
        // The cubit keeps this callback beyond the call, so it guards the pad, not the page, and
        // touches nothing else.
        QPointer<uikit::PinPad> pad(pad_);
        cubit_->verifyPinAndUnlock(pin, [pad] {
            if (pad && pad->pinField()) pad->pinField()->setText(QString());
        });
    }
}

void PinEntryPage::render(const PinEntryState& previous, const PinEntryState& now) {
    pad_->setLoading(now.status == PinEntryStatus::loading);
    pad_->setPinVisible(now.pinVisible);
    // A refused PIN leaves the cells empty and ready for the next try, on every road.
    if (previous.status != PinEntryStatus::failure && now.status == PinEntryStatus::failure && pad_->pinField()) {
        pad_->pinField()->setText(QString());
        pad_->pinField()->setFocus(Qt::OtherFocusReason);
    }
    parts::showAlertWhenNew(previous.alert, now.alert, this);
    // Tested as a change into success, so a later state that still says success does not navigate
    // a second time.
    if (previous.status != PinEntryStatus::success && now.status == PinEntryStatus::success)
        leaveAfterPin(route_.from, true, session_, navigation_);
}

// ---- PIN set ----

PinSetPage::PinSetPage(std::unique_ptr<PinSetCubit> cubit, PinRoute route, AccountSession& session,
                       AccountNavigation navigation, QWidget* parent)
    : PinPage(std::move(cubit), std::move(route), session, std::move(navigation), parent) {
    uikit::PinPad::Callbacks callbacks;
    callbacks.onNewPinChanged = [this](const QString& pin) { cubit_->setPin(pin); };
    callbacks.onConfirmPinChanged = [this](const QString& pin) { cubit_->setConfirmPin(pin); };
    callbacks.onConfirm = [this] { cubit_->validatePinSet(); };
    pad_ = new uikit::PinPad(uikit::PinFormType::set, callbacks, false);
    // Confirming stays off until `render` finds four digits in both rows.
    pad_->setCanConfirm(false);
    parts::fill(this, parts::authLayout(QStringLiteral(":/packages/uikit/assets/images/sign_up_desktop.svg"),
                                        pinColumn(pad_), this));
    uikit::renderEachChange(this, cubit_.get(), shown_, &PinSetPage::render);
}

// Setting a PIN takes two rounds through here. `validatePinSet` first turns `validated` on, which
// starts the sign-up or the reset, and the success of that request then arrives as a later state
// and leaves the page.
void PinSetPage::render(const PinSetState& previous, const PinSetState& now) {
    pad_->setLoading(now.status == PinSetStatus::loading);
    // A mismatch or a refusal empties both cells rows so that the PIN is typed again.
    if (previous.status != PinSetStatus::failure && now.status == PinSetStatus::failure) {
        for (uikit::PinCodeField* field : {pad_->newPinField(), pad_->confirmPinField()}) field->setText(QString());
        pad_->newPinField()->setFocus(Qt::OtherFocusReason);
    }
    // Read from the cubit and not from `now`: emptying the fields above can report back through
    // `setPin` and `setConfirmPin`, so `now` may still hold 4 and 4 digits when the cubit already
    // holds none.
    pad_->setCanConfirm(cubit_->state().pin.size() == 4 && cubit_->state().confirmPin.size() == 4);
    parts::showAlertWhenNew(previous.alert, now.alert, this);
    if (!previous.validated && now.validated) {
        if (route_.from == from_values::kSignUp)
            cubit_->signUpWithPin(now.pin);
        else if (route_.from == from_values::kSignIn || route_.from == from_values::kInitialRoute)
            cubit_->resetPinAndContinue(now.pin, route_.from);
        // The request has only been started here, so leaving waits for the state that reports its
        // success.
        return;
    }
    if (previous.status != PinSetStatus::success && now.status == PinSetStatus::success)
        leaveAfterPin(route_.from, false, session_, navigation_);
}

}  // namespace accounts
