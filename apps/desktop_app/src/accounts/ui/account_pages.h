#pragma once
// The account screens: onboarding, sign-in, sign-up, one-time code, PIN entry and set, and the
// business selection with its create-business sheet. Each page owns its state object.
#include "accounts/state/account_session.h"
#include "accounts/state/business_cubits.h"
#include "accounts/state/otp_cubit.h"
#include "accounts/state/pin_cubits.h"
#include "accounts/state/sign_in_cubits.h"

#include "uikit/phone_field.h"

#include <QWidget>

class QKeyEvent;
class QProgressBar;

#include <any>
#include <functional>
#include <optional>

class QLabel;
class QCheckBox;
class QComboBox;
class QStackedWidget;
class QVBoxLayout;

namespace uikit {
class LabeledTextField;
class PinCodeField;
class PinPad;
class PrimaryButton;
class OtpCountdown;
class ResendCountdownText;
}  // namespace uikit

namespace core {
class RouteExtras;
}

namespace accounts {

// How a page moves on; the route entries bind these to the navigator.
struct AccountNavigation {
    std::function<void(const QString& name, const core::RouteExtras& extras)> go;
    std::function<void(const QString& name, const core::RouteExtras& extras)> replace;
    std::function<void(const std::any& result)> pop;
};

class OnboardingPage : public QWidget {
    Q_OBJECT
public:
    static constexpr qint64 kDoubleBackMs = 1500;
    OnboardingPage(AccountSession& session, AccountNavigation navigation, QWidget* parent = nullptr);
    int currentPage() const;
    void next();
    void skip();
    // A back request (Escape, the back key): a later page goes back one page; on the first page a
    // second request within 1.5 s closes the application (200 ms later). True when it closes.
    bool handleBackRequest(qint64 nowMs);
    void setCloseApplication(std::function<void()> close) { closeApplication_ = std::move(close); }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void complete();
    qint64 lastBackMs_ = 0;
    std::function<void()> closeApplication_;
    AccountSession& session_;
    AccountNavigation navigation_;
    QStackedWidget* pages_;
    QList<QLabel*> dots_;
};

class SignInPage : public QWidget {
    Q_OBJECT
public:
    SignInPage(SignInCubit* cubit, AccountNavigation navigation, QWidget* parent = nullptr);
    SignInCubit& cubit() const { return *cubit_; }
    // The national number's text field, and the whole field with its country choice.
    uikit::LabeledTextField* phoneField() const { return phone_->numberField(); }
    uikit::PhoneNumberField* phoneNumberField() const { return phone_; }
    void submit();

private:
    void render(const SignInState& previous, const SignInState& now);
    SignInCubit* cubit_;
    AccountNavigation navigation_;
    uikit::PhoneNumberField* phone_;
    QWidget* actions_;
    QWidget* progress_;
    SignInState shown_;
};

class SignUpPage : public QWidget {
    Q_OBJECT
public:
    SignUpPage(SignUpCubit* cubit, AccountNavigation navigation, QWidget* parent = nullptr);
    SignUpCubit& cubit() const { return *cubit_; }
    uikit::LabeledTextField* nameField() const { return name_; }
    uikit::LabeledTextField* phoneField() const { return phone_->numberField(); }
    uikit::PhoneNumberField* phoneNumberField() const { return phone_; }
    uikit::LabeledTextField* referralField() const { return referral_; }
    QCheckBox* termsBox() const { return terms_; }
    QCheckBox* referralBox() const { return referralBox_; }
    uikit::PrimaryButton* continueButton() const { return continue_; }
    void submit();

private:
    bool validateForm();
    void render(const SignUpState& previous, const SignUpState& now);
    SignUpCubit* cubit_;
    AccountNavigation navigation_;
    uikit::LabeledTextField* name_;
    uikit::PhoneNumberField* phone_;
    uikit::LabeledTextField* referral_;
    QCheckBox* referralBox_;
    QCheckBox* terms_;
    uikit::PrimaryButton* continue_;
    QWidget* form_;
    QWidget* progress_;
    SignUpState shown_;
};

struct OtpRoute {
    QString from;
    QString userPhone;
    std::optional<QString> userName;
    std::optional<QString> referralCode;
};

class OtpVerificationPage : public QWidget {
    Q_OBJECT
public:
    OtpVerificationPage(OtpVerificationCubit* cubit, OtpRoute route, AccountNavigation navigation,
                        QWidget* parent = nullptr);
    OtpVerificationCubit& cubit() const { return *cubit_; }
    uikit::PinCodeField* codeField() const { return code_; }
    uikit::PrimaryButton* verifyButton() const { return verify_; }

private:
    void render(const OtpVerificationState& previous, const OtpVerificationState& now);
    OtpVerificationCubit* cubit_;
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

struct PinRoute {
    QString from;
    std::optional<QString> userPhone;
    std::optional<QString> salt;
};

class PinEntryPage : public QWidget {
    Q_OBJECT
public:
    PinEntryPage(PinEntryCubit* cubit, PinRoute route, AccountSession& session, AccountNavigation navigation,
                 QWidget* parent = nullptr);
    PinEntryCubit& cubit() const { return *cubit_; }
    uikit::PinPad* pinPad() const { return pad_; }
    // What a 4-digit PIN starts, without the 150 ms pause.
    void actOnPin(const QString& pin);

private:
    void render(const PinEntryState& previous, const PinEntryState& now);
    PinEntryCubit* cubit_;
    PinRoute route_;
    AccountSession& session_;
    AccountNavigation navigation_;
    uikit::PinPad* pad_;
    PinEntryState shown_;
};

class PinSetPage : public QWidget {
    Q_OBJECT
public:
    PinSetPage(PinSetCubit* cubit, PinRoute route, AccountSession& session, AccountNavigation navigation,
               QWidget* parent = nullptr);
    PinSetCubit& cubit() const { return *cubit_; }
    uikit::PinPad* pinPad() const { return pad_; }

private:
    void render(const PinSetState& previous, const PinSetState& now);
    PinSetCubit* cubit_;
    PinRoute route_;
    AccountSession& session_;
    AccountNavigation navigation_;
    uikit::PinPad* pad_;
    PinSetState shown_;
};

// "Loading " + progress × 100 with two decimals + "%"; none for a progress of 0 (unknown).
std::optional<QString> downloadProgressLabel(double progress);

// The sync engine's download progress (0 to 1) now and on every change, until the returned
// function is called.
using DownloadProgressSource = std::function<std::function<void()>(std::function<void(double)>)>;

// Opens the create-business form over the page.
using CreateBusinessOpener = std::function<void(QWidget* over, std::function<void()> onCreated)>;

class SelectBusinessPage : public QWidget {
    Q_OBJECT
public:
    // `watchCurrentBusinessId` delivers the application's current business id; a change of it
    // moves the page on to "dashboard". `sessionExpired` tells whether the stored token has
    // run out (an unreadable token counts as run out).
    SelectBusinessPage(BusinessSelectionCubit* cubit, AccountNavigation navigation,
                       std::function<std::function<void()>(std::function<void(const QString&)>)> watchCurrentBusinessId,
                       std::function<bool()> sessionExpired, CreateBusinessOpener openCreate,
                       QWidget* parent = nullptr);
    ~SelectBusinessPage() override;
    BusinessSelectionCubit& cubit() const { return *cubit_; }
    void pressNext();
    // Shows the download progress while the chosen business's data arrive.
    void setDownloadProgressSource(const DownloadProgressSource& source);
    double downloadProgress() const { return progress_; }

private:
    void moveOn();
    void moveOnWhenDownloaded();
    bool movedOn_ = false;
    void render(const BusinessSelectionState& previous, const BusinessSelectionState& now);
    void rebuildList(const BusinessSelectionState& state);
    void confirmSignOut();
    void signOutToSignIn(bool discardUnsent);
    BusinessSelectionCubit* cubit_;
    AccountNavigation navigation_;
    std::function<bool()> sessionExpired_;
    CreateBusinessOpener openCreate_;
    std::function<void()> stopWatch_;
    QStackedWidget* body_;
    QWidget* loading_;
    QWidget* downloading_ = nullptr;
    QProgressBar* downloadBar_ = nullptr;
    QLabel* downloadLabel_ = nullptr;
    std::function<void()> stopProgress_;
    double progress_ = 0;
    QWidget* list_;
    QVBoxLayout* tiles_;
    QLabel* selectedLine_;
    QWidget* none_;
    uikit::PrimaryButton* noneButton_;
    BusinessSelectionState shown_;
    std::optional<QString> lastBusinessId_;
};

// The create-business form as a sheet over `over`; closes itself after a save or a refusal.
class CreateBusinessSheet : public QWidget {
    Q_OBJECT
public:
    CreateBusinessSheet(BusinessEntryCubit* cubit, std::function<void()> onCreated, QWidget* over);
    // Before a save the stored session is checked; a timed-out one signs out and runs
    // onSignedOut instead (the opener goes to "sign_in").
    void setSessionCheck(std::function<bool()> sessionExpired, AuthService* auth, std::function<void()> onSignedOut);
    BusinessEntryCubit& cubit() const { return *cubit_; }
    uikit::LabeledTextField* nameField() const { return name_; }
    uikit::LabeledTextField* addressField() const { return address_; }
    void save();

private:
    void render(const BusinessEntryState& previous, const BusinessEntryState& now);
    BusinessEntryCubit* cubit_;
    std::function<void()> onCreated_;
    std::function<bool()> sessionExpired_;
    AuthService* auth_ = nullptr;
    std::function<void()> onSignedOut_;
    QWidget* form_;
    QWidget* progress_;
    QComboBox* types_;
    QLabel* typeError_;
    uikit::LabeledTextField* name_;
    uikit::LabeledTextField* address_;
    BusinessEntryState shown_;
};

}  // namespace accounts
