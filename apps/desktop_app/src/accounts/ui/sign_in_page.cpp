/*
 * Takes a mobile number, has the cubit check whether it is registered, and routes on the answer: a
 * known number goes to otp_verification, an unknown one to sign_up with the number carried along.
 * submit passes the number to the cubit, and render turns each state change into the view, an
 * alert or a navigation.
 */
#include "accounts/ui/sign_in_page.h"

#include "accounts/state/pin_cubits.h"
#include "accounts/ui/account_page_parts.h"
#include "accounts/ui/account_texts.h"
#include "core/navigation/route_extras.h"
#include "uikit/buttons.h"
#include "uikit/phone_field.h"
#include "uikit/state_rendering.h"
#include "uikit/text_fields.h"
#include "uikit/toasts.h"

#include <QLabel>
#include <QVBoxLayout>

namespace accounts {

SignInPage::SignInPage(std::unique_ptr<SignInCubit> cubit, AccountNavigation navigation, QWidget* parent)
    : QWidget(parent),
      cubit_(this, std::move(cubit)),
      navigation_(std::move(navigation)),
      shown_(cubit_->state()) {
    const auto [column, layout] = parts::titledAuthColumn(texts::signIn);
    layout->addWidget(parts::textLabel(texts::signInSubtitle, 14, 400, column));
    phone_ = parts::makePhoneField(texts::mobileNumber, column);
    connect(phone_, &uikit::PhoneNumberField::submitted, this, [this] { submit(); });
    layout->addWidget(phone_);
    actions_ = new QWidget(column);
    auto* actions = new QVBoxLayout(actions_);
    auto* nextButton = parts::tallButton(
        texts::next, "signInNext", [this] { submit(); }, actions_);
    actions->addWidget(nextButton);
    actions->addWidget(
        parts::goLink(texts::noAccount, texts::signUp, navigation_.go, QStringLiteral("sign_up"), actions_), 0,
        Qt::AlignHCenter);
    layout->addWidget(actions_);
    progress_ = parts::loadingView(column);
    progress_->hide();
    layout->addWidget(progress_);
    layout->addStretch();
    parts::fill(this,
                parts::authLayout(QStringLiteral(":/packages/uikit/assets/images/sign_in_desktop.svg"), column, this));
    uikit::renderEachChange(this, cubit_.get(), shown_, &SignInPage::render);
}

void SignInPage::submit() {
    // The button and the phone field both lead here, and submit is public, so this keeps a second
    // check from starting while one is running.
    if (cubit_->state().status == SignInStatus::loading) return;
    if (!phone_->validate()) return;
    cubit_->checkRegisteredPhone(phone_->phoneText());
}

void SignInPage::render(const SignInState& previous, const SignInState& now) {
    const bool loading = now.status == SignInStatus::loading;
    // Loading swaps the buttons for the spinner but leaves the number in view, locked against
    // edits.
    phone_->setEnabled(!loading);
    actions_->setVisible(!loading);
    progress_->setVisible(loading);
    parts::showAlertWhenNew(previous.alert, now.alert, this);
    // Acts only on the change into this status, so another state change while it lasts does not
    // repeat the toast and the navigation.
    if (previous.status != SignInStatus::userNotFound && now.status == SignInStatus::userNotFound) {
        uikit::showStatusToast(this, QString::fromUtf8(texts::userNotFound.bn));
        if (navigation_.go) navigation_.go(QStringLiteral("sign_up"), parts::extrasOf({{"userPhone", now.userPhone}}));
    }
    // The from value tells the target route which flow opened it; sign-up uses the same route with
    // kSignUp.
    if (previous.status != SignInStatus::success && now.status == SignInStatus::success && navigation_.go)
        navigation_.go(QStringLiteral("otp_verification"),
                       parts::extrasOf({{"from", from_values::kSignIn}, {"userPhone", now.userPhone}}));
}

}  // namespace accounts
