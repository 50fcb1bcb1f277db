/*
 * Declares the page that checks a one-time code and the route data it is opened with; the page
 * owns its cubit and keeps the last state it rendered to compare with the next.
 */
#pragma once
// The one-time code sent by SMS, with its resend countdown.
#include "core/foundation/page_state.h"
#include "accounts/state/otp_cubit.h"
#include "accounts/ui/account_navigation.h"

#include <memory>
#include <QWidget>
#include <optional>

class QLabel;

namespace uikit {
class PinCodeField;
class PrimaryButton;
class OtpCountdown;
class ResendCountdownText;
}  // namespace uikit

namespace accounts {

// `from` selects the page that follows a verified code. The name and referral code are passed on
// for origins other than the initial route and sign-in.
struct OtpRoute {
    QString from;
    QString userPhone;
    std::optional<QString> userName;
    std::optional<QString> referralCode;
};

class OtpVerificationPage : public QWidget {
    Q_OBJECT
public:
    OtpVerificationPage(std::unique_ptr<OtpVerificationCubit> cubit, OtpRoute route, AccountNavigation navigation,
                        QWidget* parent = nullptr);
    OtpVerificationCubit& cubit() const { return *cubit_; }
    uikit::PinCodeField* codeField() const { return code_; }
    uikit::PrimaryButton* verifyButton() const { return verify_; }

private:
    void render(const OtpVerificationState& previous, const OtpVerificationState& now);
    // Must stay declared before shown_, which the constructor initialises from this cubit's state;
    // members are initialised in the order of declaration.
    core::PageState<OtpVerificationCubit> cubit_;
    OtpRoute route_;
    AccountNavigation navigation_;
    QWidget* sending_;
    QWidget* form_;
    uikit::PinCodeField* code_;
    uikit::PrimaryButton* verify_;
    QWidget* verifying_;
    uikit::OtpCountdown* countdown_;
    QLabel* resend_;
    uikit::ResendCountdownText* lock_;
    OtpVerificationState shown_;
};

}  // namespace accounts
