/*
 * Builds the account pages from onboarding to the choice or creation of a business. Apart from
 * onboarding, each page owns a cubit: input calls the cubit, its stateChanged signal runs render
 * with the state shown before and the new one, and alerts and navigation fire only on a change
 * between the two. Rendering the same state twice therefore just refreshes widgets. The `from`
 * value travels along in the route extras and decides where the code and PIN pages lead.
 */
#include "accounts/ui/account_pages.h"

#include "accounts/ui/account_texts.h"
#include "core/foundation/logger.h"
#include "core/help/ui/help_and_support_page.h"
#include "core/navigation/route_extras.h"
#include "uikit/buttons.h"
#include "uikit/dialogs.h"
#include "uikit/l10n.h"
#include "uikit/pin_pad.h"
#include "uikit/small_views.h"
#include "uikit/status_views.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QProgressBar>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStackedWidget>
#include <QSvgWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace accounts {
namespace {

const QString kLogo = QStringLiteral(":/packages/uikit/assets/images/brivano_logo.svg");

QLabel* textLabel(uikit::Tx tx, double size, int weight, QWidget* parent, bool centred = true) {
    auto* label = new QLabel(parent);
    uikit::bindText(label, tx);
    label->setFont(uikit::appFont(size, weight));
    label->setWordWrap(true);
    if (centred) label->setAlignment(Qt::AlignCenter);
    return label;
}

QWidget* logo(QWidget* parent) {
    auto* svg = new QSvgWidget(kLogo, parent);
    svg->setFixedSize(140, 48);
    return svg;
}

QWidget* loadingView(QWidget* parent) {
    return new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), parent);
}

// The form column inside the two-pane layout.
QWidget* authLayout(const QString& illustration, QWidget* column, QWidget* parent) {
    return new uikit::AuthIllustration(illustration, column, parent);
}

QVBoxLayout* fill(QWidget* page, QWidget* content) {
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    return layout;
}

void showAlertWhenNew(const uikit::StatusAlert& before, const uikit::StatusAlert& now, QWidget* context) {
    // A dialog opens only when the alert goes from empty to filled, so a render with two equal
    // states cannot open it again.
    if (before.isEmpty() && !now.isEmpty()) uikit::showStatusAlertDialog(now, context);
}

core::RouteExtras extrasOf(std::initializer_list<std::pair<const char*, QString>> values) {
    QMap<QString, std::any> map;
    // The values are kept as QString inside std::any, and a reader has to cast to that same type.
    for (const auto& [key, value] : values) map.insert(QString::fromLatin1(key), value);
    return core::RouteExtras::map(map);
}

QLabel* linkLine(uikit::Tx lead, uikit::Tx link, std::function<void()> onTap, QWidget* parent) {
    return uikit::linkText(lead, link, std::move(onTap), parent);
}

}  // namespace

namespace {
// The country choice (Bangladesh first) and the national number as people write it.
uikit::PhoneNumberField* makePhoneField(uikit::Tx label, QWidget* parent) {
    // Automatic validation is off, so an error shows only when a page calls validate() itself. The
    // validator asks for the region each time, so a change of country applies to the number
    // already typed.
    auto* field = new uikit::PhoneNumberField(label, parent);
    field->numberField()->setAutovalidate(false);
    field->setValidator([field](const QString& text) -> uikit::ValidationResult {
        if (uikit::isValidPhoneNumber(field->region(), text)) return std::nullopt;
        return uikit::tr2(texts::phoneNotValid);
    });
    return field;
}
}  // namespace

// ---- Onboarding ----

OnboardingPage::OnboardingPage(AccountSession& session, AccountNavigation navigation, QWidget* parent)
    : QWidget(parent), session_(session), navigation_(std::move(navigation)) {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addStretch();
    auto* skipButton = new QPushButton(this);
    skipButton->setFlat(true);
    skipButton->setObjectName("onboardingSkip");
    uikit::bindText(skipButton, texts::skipThis);
    connect(skipButton, &QPushButton::clicked, this, &OnboardingPage::skip);
    top->addWidget(skipButton);
    layout->addLayout(top);

    pages_ = new QStackedWidget(this);
    const std::pair<uikit::Tx, uikit::Tx> slides[] = {{texts::page1Title, texts::page1Text},
                                                      {texts::page2Title, texts::page2Text}};
    // The count is written out here and again for the dots, so a third slide means changing the
    // array and both loops.
    for (int i = 0; i < 2; ++i) {
        auto* slide = new QWidget;
        auto* column = new QVBoxLayout(slide);
        if (i == 1) column->addWidget(logo(slide), 0, Qt::AlignHCenter);
        // The stretches share out the spare height as 10, 1 and 3 parts. With 140 px to spare, 100
        // go above the title, 10 between title and text and 30 below.
        column->addStretch(10);
        column->addWidget(textLabel(slides[i].first, 20, 500, slide));
        column->addStretch(1);
        auto* body = textLabel(slides[i].second, 14, 500, slide);
        body->setStyleSheet("color: grey");
        column->addWidget(body);
        column->addStretch(3);
        pages_->addWidget(slide);
    }
    layout->addWidget(pages_, 1);
    auto* nextButton = new uikit::PrimaryButton(texts::next, [this] { next(); }, this);
    nextButton->setObjectName("onboardingNext");
    nextButton->setFixedHeight(60);
    layout->addWidget(nextButton);
    auto* dots = new QHBoxLayout;
    dots->addStretch();
    for (int i = 0; i < 2; ++i) {
        auto* dot = new QLabel(QStringLiteral("●"), this);
        dots_ << dot;
        dots->addWidget(dot);
    }
    dots->addStretch();
    layout->addLayout(dots);
    auto paintDots = [this] {
        for (int i = 0; i < dots_.size(); ++i)
            dots_[i]->setStyleSheet(i == pages_->currentIndex() ? "color: #3859E1" : "color: lightgrey");
    };
    // Connected after the slides are in place, so the first slide sends no signal to this handler.
    // The direct call that follows colours the dots for the opening slide.
    connect(pages_, &QStackedWidget::currentChanged, this, paintDots);
    paintDots();
}

int OnboardingPage::currentPage() const { return pages_->currentIndex(); }

void OnboardingPage::next() {
    // With two slides, index 0 gives 1 < 2 and moves on, while index 1 gives 2 < 2, which is
    // false, and finishes the onboarding.
    if (pages_->currentIndex() + 1 < pages_->count()) pages_->setCurrentIndex(pages_->currentIndex() + 1);
    else complete();
}

void OnboardingPage::skip() { complete(); }

// Returns true only when the application is about to close. On a later slide a back request just
// returns to the slide before and leaves the stored time alone. On the first slide it takes two
// requests less than kDoubleBackMs apart.
bool OnboardingPage::handleBackRequest(qint64 nowMs) {
    if (pages_->currentIndex() > 0) {
        pages_->setCurrentIndex(pages_->currentIndex() - 1);
        return false;
    }
    // Zero stands for no earlier request, so the first one can never close the application. A
    // request that comes too late is stored as a new first one.
    if (lastBackMs_ != 0 && nowMs - lastBackMs_ < kDoubleBackMs) {
        auto close = closeApplication_ ? closeApplication_ : [] { QCoreApplication::quit(); };
        // The timer is tied to this page, so the close is dropped if the page is deleted within
        // the 200 ms. `close` is a copy and does not depend on the member afterwards.
        QTimer::singleShot(200, this, close);
        return true;
    }
    lastBackMs_ = nowMs;
    return false;
}

void OnboardingPage::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        handleBackRequest(QDateTime::currentMSecsSinceEpoch());
        // Accepting the event keeps it from going on to the parent widget, which might treat the
        // same key as a second back request.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void OnboardingPage::complete() {
    // The session is marked before the move, so whatever the next route reads from it already
    // counts onboarding as done.
    session_.completeOnboarding();
    if (navigation_.go) navigation_.go(QStringLiteral("sign_in"), {});
}

// ---- Sign-in ----

SignInPage::SignInPage(SignInCubit* cubit, AccountNavigation navigation, QWidget* parent)
    : QWidget(parent), cubit_(cubit), navigation_(std::move(navigation)), shown_(cubit->state()) {
    // The page becomes the parent of the cubit, so the cubit is deleted with it and must not be
    // shared with another page.
    cubit_->setParent(this);
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(24, 56, 24, 56);
    layout->addWidget(logo(column), 0, Qt::AlignHCenter);
    layout->addWidget(textLabel(texts::signIn, 20, 500, column));
    layout->addWidget(textLabel(texts::signInSubtitle, 14, 400, column));
    phone_ = makePhoneField(texts::mobileNumber, column);
    connect(phone_, &uikit::PhoneNumberField::submitted, this, [this] { submit(); });
    layout->addWidget(phone_);
    // The button and the link share one widget, so that render can swap them for the progress view
    // in a single step while the phone is checked.
    actions_ = new QWidget(column);
    auto* actions = new QVBoxLayout(actions_);
    auto* nextButton = new uikit::PrimaryButton(texts::next, [this] { submit(); }, actions_);
    nextButton->setObjectName("signInNext");
    nextButton->setFixedHeight(60);
    actions->addWidget(nextButton);
    actions->addWidget(linkLine(texts::noAccount, texts::signUp, [this] {
        if (navigation_.go) navigation_.go(QStringLiteral("sign_up"), {});
    }, actions_), 0, Qt::AlignHCenter);
    layout->addWidget(actions_);
    progress_ = loadingView(column);
    progress_->hide();
    layout->addWidget(progress_);
    layout->addStretch();
    fill(this, authLayout(QStringLiteral(":/packages/uikit/assets/images/sign_in_desktop.svg"), column, this));
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] {
        // The old state must be copied before shown_ is overwritten, because render finds its
        // transitions by comparing the two.
        const SignInState previous = shown_;
        shown_ = cubit_->state();
        render(previous, shown_);
    });
}

// Both the button and Enter in the field end up here. The status is tested first, so a second
// press during a check neither starts another one nor validates the field again.
void SignInPage::submit() {
    if (cubit_->state().status == SignInStatus::loading) return;
    if (!phone_->validate()) return;
    cubit_->checkRegisteredPhone(phone_->phoneText());
}

void SignInPage::render(const SignInState& previous, const SignInState& now) {
    const bool loading = now.status == SignInStatus::loading;
    phone_->setEnabled(!loading);
    actions_->setVisible(!loading);
    progress_->setVisible(loading);
    showAlertWhenNew(previous.alert, now.alert, this);
    // An unknown phone is not treated as an error: the person is sent on to sign-up together with
    // the number that was checked.
    if (previous.status != SignInStatus::userNotFound && now.status == SignInStatus::userNotFound) {
        uikit::showStatusToast(this, QString::fromUtf8(texts::userNotFound.bn));
        if (navigation_.go) navigation_.go(QStringLiteral("sign_up"), extrasOf({{"userPhone", now.userPhone}}));
    }
    // Success only says that the phone has an account. The one-time code comes next, and kSignIn
    // tells that page to continue with PIN entry instead of a new PIN.
    if (previous.status != SignInStatus::success && now.status == SignInStatus::success && navigation_.go)
        navigation_.go(QStringLiteral("otp_verification"),
                       extrasOf({{"from", from_values::kSignIn}, {"userPhone", now.userPhone}}));
}

// ---- Sign-up ----

SignUpPage::SignUpPage(SignUpCubit* cubit, AccountNavigation navigation, QWidget* parent)
    : QWidget(parent), cubit_(cubit), navigation_(std::move(navigation)), shown_(cubit->state()) {
    cubit_->setParent(this);
    auto* column = new QWidget;
    auto* outer = new QVBoxLayout(column);
    outer->setContentsMargins(24, 56, 24, 56);
    // Everything that disappears during loading sits in form_, while the progress view is its
    // sibling in the outer layout. Inside form_, it would be hidden along with the fields.
    form_ = new QWidget(column);
    auto* layout = new QVBoxLayout(form_);
    layout->addWidget(textLabel(texts::registration, 20, 500, form_));
    layout->addWidget(textLabel(texts::registrationSubtitle, 14, 400, form_));
    phone_ = makePhoneField(texts::yourMobileNumber, form_);
    // A phone handed over by the route fills the field. An empty one is skipped by the first test,
    // and one that the field cannot take does not stop the page: the person types it instead.
    if (!cubit_->state().userPhone.isEmpty() && !phone_->setInternationalNumber(cubit_->state().userPhone))
        core::Logger::get(QStringLiteral("SignUpPage")).fine(QStringLiteral("Phone parsing error: ") + cubit_->state().userPhone);
    layout->addWidget(phone_);
    name_ = new uikit::LabeledTextField(texts::yourFullName, form_);
    name_->setObjectName("signUpName");
    name_->setValidator([](const QString& text) -> uikit::ValidationResult {
        if (text.trimmed().isEmpty()) return uikit::tr2(texts::nameRequired);
        return std::nullopt;
    });
    layout->addWidget(name_);
    referralBox_ = new QCheckBox(form_);
    uikit::bindText(referralBox_, texts::referralCode);
    // The cubit flips its flag on each signal. Box and flag both start as off and stay in step
    // only as long as nothing else calls toggleReferralCode().
    connect(referralBox_, &QCheckBox::toggled, this, [this] { cubit_->toggleReferralCode(); });
    layout->addWidget(referralBox_);
    referral_ = new uikit::LabeledTextField(texts::referralCode, form_);
    referral_->hide();
    layout->addWidget(referral_);
    auto* termsRow = new QHBoxLayout;
    terms_ = new QCheckBox(form_);
    terms_->setObjectName("signUpTerms");
    connect(terms_, &QCheckBox::toggled, this, [this](bool on) { cubit_->setTermsAccepted(on); });
    termsRow->addWidget(terms_);
    // The checkbox has no text of its own and the wording is a separate link, so opening the terms
    // does not tick the box.
    termsRow->addWidget(linkLine(texts::accept, texts::termsLink, [this] { core::TermsAndConditionsDialog::open(this); },
                                 form_));
    termsRow->addStretch();
    layout->addLayout(termsRow);
    continue_ = new uikit::PrimaryButton(texts::continueText, [this] { submit(); }, form_);
    continue_->setObjectName("signUpContinue");
    continue_->setFixedHeight(60);
    // Matches the initial termsAccepted of false. Later changes come from render.
    continue_->setEnabled(false);
    layout->addWidget(continue_);
    layout->addWidget(linkLine(texts::haveAccount, texts::signIn, [this] {
        if (navigation_.go) navigation_.go(QStringLiteral("sign_in"), {});
    }, form_), 0, Qt::AlignHCenter);
    outer->addWidget(form_);
    progress_ = loadingView(column);
    progress_->hide();
    outer->addWidget(progress_);
    outer->addStretch();
    // These fields stay quiet until a submit has failed once; from then on each edit validates its
    // own field, so an error goes away as soon as the text is right.
    for (uikit::LabeledTextField* field : {phone_->numberField(), name_})
        connect(field, &uikit::LabeledTextField::textChanged, this, [this, field] {
            if (cubit_->state().validateAlways) field->validate();
        });
    fill(this, authLayout(QStringLiteral(":/packages/uikit/assets/images/sign_up_desktop.svg"), column, this));
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] {
        const SignUpState previous = shown_;
        shown_ = cubit_->state();
        render(previous, shown_);
    });
}

bool SignUpPage::validateForm() {
    // Both results are taken before they are combined. With && between the calls, a bad phone
    // would skip the name and its error would appear only on the next try.
    const bool phoneOk = phone_->validate();
    const bool nameOk = name_->validate();
    return phoneOk && nameOk;
}

void SignUpPage::submit() {
    // Enter or a late click can arrive while the button should not act, so terms and status are
    // tested here as well as shown on the button.
    if (!cubit_->state().termsAccepted || cubit_->state().status == SignUpStatus::loading) return;
    if (!validateForm()) {
        cubit_->enableAlwaysValidate();
        return;
    }
    // The referral text is passed on even while its field is hidden; the cubit ignores it unless
    // the box is ticked.
    cubit_->continueSignUp(name_->text(), phone_->phoneText(), referral_->text());
}

void SignUpPage::render(const SignUpState& previous, const SignUpState& now) {
    const bool loading = now.status == SignUpStatus::loading;
    form_->setVisible(!loading);
    progress_->setVisible(loading);
    continue_->setEnabled(now.termsAccepted);
    referral_->setVisible(now.hasReferralCode);
    showAlertWhenNew(previous.alert, now.alert, this);
    // All values come from the new state, not from the fields, so the next page gets exactly what
    // was checked. An unset referral code is sent as an empty string.
    if (previous.status != SignUpStatus::success && now.status == SignUpStatus::success && navigation_.go)
        navigation_.go(QStringLiteral("otp_verification"),
                       extrasOf({{"from", from_values::kSignUp},
                                 {"userName", now.userName},
                                 {"userPhone", now.userPhone},
                                 {"referralCode", now.referralCode.value_or(QString())}}));
}

// ---- One-time code ----

OtpVerificationPage::OtpVerificationPage(OtpVerificationCubit* cubit, OtpRoute route, AccountNavigation navigation,
                                         QWidget* parent)
    : QWidget(parent), cubit_(cubit), route_(std::move(route)), navigation_(std::move(navigation)),
      shown_(cubit->state()) {
    cubit_->setParent(this);
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(24, 56, 24, 56);
    layout->addWidget(logo(column), 0, Qt::AlignHCenter);
    layout->addWidget(textLabel(texts::verification, 20, 500, column));
    // The number goes into a label as markup, so it is escaped first; a character such as "<"
    // would otherwise be read as a tag.
    const QString phoneHtml = QStringLiteral("<span style='color:#3859E1'>%1</span>").arg(route_.userPhone.toHtmlEscaped());

    sending_ = new QWidget(column);
    auto* sendingLayout = new QVBoxLayout(sending_);
    auto* sendingText = new QLabel(sending_);
    sendingText->setAlignment(Qt::AlignCenter);
    // The label joins a translated phrase with the number, so the whole text is put together again
    // on a change of language. The number is captured by value because the local variable ends
    // with the constructor.
    uikit::onLanguageChanged(sendingText, [sendingText, phoneHtml] {
        sendingText->setText(uikit::tr2(texts::sendingCode).toHtmlEscaped() + phoneHtml);
    });
    sendingLayout->addWidget(sendingText);
    uikit::ProgressStatusView::Options bar;
    bar.type = uikit::ProgressIndicatorType::linear;
    sendingLayout->addWidget(new uikit::ProgressStatusView(bar, sending_));
    layout->addWidget(sending_);

    form_ = new QWidget(column);
    auto* formLayout = new QVBoxLayout(form_);
    auto* sentText = new QLabel(form_);
    sentText->setAlignment(Qt::AlignCenter);
    uikit::onLanguageChanged(sentText, [sentText, phoneHtml] {
        sentText->setText(uikit::tr2(texts::sentCode).toHtmlEscaped() + phoneHtml);
    });
    formLayout->addWidget(sentText);
    // The validator set below has its own limit of five digits, which does not follow kOtpLength.
    code_ = new uikit::PinCodeField(kOtpLength, true, form_);
    code_->setObjectName("otpCode");
    // Only digits reach the code.
    code_->editor()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), code_->editor()));
    connect(code_, &uikit::PinCodeField::changed, this, [this](const QString& text) { cubit_->setOtpCode(text); });
    // The code is read from the cubit, where the changed signal has put it, and not from the
    // cells. Enter and the button use the same test, so a code that does not parse is not sent.
    connect(code_, &uikit::PinCodeField::submitted, this, [this] {
        if (parseOtpCode(cubit_->state().code)) cubit_->verifyOtpCode();
    });
    formLayout->addWidget(code_, 0, Qt::AlignHCenter);
    verify_ = new uikit::PrimaryButton(texts::verify, [this] {
        if (parseOtpCode(cubit_->state().code)) cubit_->verifyOtpCode();
    }, form_);
    verify_->setObjectName("otpVerify");
    verify_->setFixedHeight(60);
    verify_->setEnabled(false);
    formLayout->addWidget(verify_);
    verifying_ = loadingView(form_);
    verifying_->hide();
    formLayout->addWidget(verifying_);
    countdown_ = new uikit::OtpCountdown(texts::resendIn, form_);
    countdown_->setRemaining(cubit_->state().resendCountdown);
    formLayout->addWidget(countdown_, 0, Qt::AlignHCenter);
    resend_ = new QLabel(form_);
    resend_->setAlignment(Qt::AlignCenter);
    resend_->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // The link stays in the text while resending is blocked and only its colour changes, so the
    // tap itself has to test canResend.
    connect(resend_, &QLabel::linkActivated, this, [this] {
        if (cubit_->state().canResend) cubit_->sendOtpCode();
    });
    formLayout->addWidget(resend_);
    lock_ = new uikit::ResendCountdownText(form_);
    lock_->hide();
    formLayout->addWidget(lock_, 0, Qt::AlignHCenter);
    auto* note = textLabel(texts::resendNote, 10, 400, form_);
    formLayout->addWidget(note);
    // The page opens with the sending view, and the form appears once a render finds the status to
    // be something other than sending.
    form_->hide();
    layout->addWidget(form_);
    layout->addStretch();
    // Passing the same state twice refreshes the translated texts without setting off an alert, a
    // new code or a move. It comes after all widgets are built because render touches nearly all
    // of them.
    uikit::onLanguageChanged(resend_, [this] { render(shown_, shown_); });
    fill(this, authLayout(QStringLiteral(":/packages/uikit/assets/images/sign_up_desktop.svg"), column, this));
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] {
        const OtpVerificationState previous = shown_;
        shown_ = cubit_->state();
        render(previous, shown_);
    });
}

void OtpVerificationPage::render(const OtpVerificationState& previous, const OtpVerificationState& now) {
    const bool sending = now.status == OtpVerificationStatus::sending;
    if (sending_->isVisible() != sending || form_->isHidden() == !sending) {
        // A new code has just gone out, so digits typed for an earlier one are removed.
        if (!sending && previous.status == OtpVerificationStatus::sending) code_->setText(QString());
    }
    sending_->setVisible(sending);
    form_->setVisible(!sending);
    // The code cells take the keys as soon as they show, and a refused code is cleared.
    const bool refused = previous.status == OtpVerificationStatus::verifying && now.status == OtpVerificationStatus::failure;
    if (refused) code_->setText(QString());
    // Comes after form_ is made visible, so that the focus goes to cells that are on the screen.
    // It is limited to these two transitions; on every render it would pull the focus back again
    // and again.
    if (!sending && (previous.status == OtpVerificationStatus::sending || refused))
        code_->setFocus(Qt::OtherFocusReason);
    const bool verifying = now.status == OtpVerificationStatus::verifying;
    verify_->setVisible(!verifying);
    verifying_->setVisible(verifying);
    verify_->setEnabled(parseOtpCode(now.code).has_value());
    countdown_->setRemaining(now.resendCountdown);
    // The countdown shows only while waiting is the sole obstacle. Once resending is allowed it
    // goes away, and during a lock the lock's own countdown takes its place.
    countdown_->setVisible(!now.canResend && !now.resendLocked);
    const QString colour = now.canResend ? QStringLiteral("#3859E1") : QStringLiteral("grey");
    resend_->setText(uikit::tr2(texts::noCode).toHtmlEscaped() +
                     QStringLiteral("<a href='resend' style='color:%1'>%2</a>").arg(colour, uikit::tr2(texts::resendCode)));
    lock_->setVisible(now.resendLocked);
    lock_->setRemaining(now.lockCountdown);
    showAlertWhenNew(previous.alert, now.alert, this);
    // The first code is requested here and not in the constructor, because it waits for the
    // signature to be filled. Only the step from empty to filled counts, so later renders do not
    // send again.
    if (previous.signature.isEmpty() && !now.signature.isEmpty()) cubit_->sendOtpCode();
    if (previous.status != OtpVerificationStatus::verified && now.status == OtpVerificationStatus::verified) {
        // The road taken so far picks the next page. The initial route replaces this page with
        // pin_set and carries the salt, sign-in goes to pin_entry with the salt, and any other
        // origin is treated as a sign-up, which carries name and referral code to pin_set and no
        // salt.
        if (route_.from == from_values::kInitialRoute) {
            if (navigation_.replace)
                navigation_.replace(QStringLiteral("pin_set"), extrasOf({{"from", route_.from},
                                                                         {"userPhone", route_.userPhone},
                                                                         {"salt", now.salt}}));
        } else if (route_.from == from_values::kSignIn) {
            if (navigation_.go)
                navigation_.go(QStringLiteral("pin_entry"), extrasOf({{"from", route_.from},
                                                                      {"userPhone", route_.userPhone},
                                                                      {"salt", now.salt}}));
        } else if (navigation_.go) {
            navigation_.go(QStringLiteral("pin_set"), extrasOf({{"from", route_.from},
                                                                {"userName", route_.userName.value_or(QString())},
                                                                {"userPhone", route_.userPhone},
                                                                {"referralCode", route_.referralCode.value_or(QString())}}));
        }
    }
}

// ---- PIN entry ----

namespace {
// Adding the pad to the layout makes the column its parent. The column itself has none yet, so the
// caller must place it in a page.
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

// Shared by both PIN pages; entryScreen tells them apart. Coming from kInitialRoute, a current
// business leads to the dashboard, and without one only the entry page moves on to
// select_business. For kAddNewBusinessUser and kDeleteBusiness the entry page closes with true as
// its result, which tells the caller that the PIN was accepted. Other origins, such as sign-in and
// sign-up, go to select_business.
void leaveAfterPin(const QString& from, bool entryScreen, AccountSession& session, const AccountNavigation& nav) {
    const bool hasBusiness = !session.currentBusinessId().isEmpty();
    if (from == from_values::kAddNewBusinessUser || from == from_values::kDeleteBusiness) {
        if (entryScreen && nav.pop) nav.pop(std::any(true));
        return;
    }
    if (from == from_values::kInitialRoute) {
        if (hasBusiness) {
            if (nav.replace) nav.replace(QStringLiteral("dashboard"), {});
        } else if (entryScreen && nav.go) {
            nav.go(QStringLiteral("select_business"), {});
        }
        return;
    }
    if (nav.go) nav.go(QStringLiteral("select_business"), {});
}
}  // namespace

PinEntryPage::PinEntryPage(PinEntryCubit* cubit, PinRoute route, AccountSession& session, AccountNavigation navigation,
                           QWidget* parent)
    : QWidget(parent), cubit_(cubit), route_(std::move(route)), session_(session), navigation_(std::move(navigation)),
      shown_(cubit->state()) {
    cubit_->setParent(this);
    // Two separate choices: sign-in gives an entry pad with the forgot link, the initial route a
    // verify pad with it, kAddNewBusinessUser a verify pad without it, and kDeleteBusiness an
    // entry pad without it.
    const bool verifyMode = route_.from == from_values::kInitialRoute || route_.from == from_values::kAddNewBusinessUser;
    const bool forgot = route_.from == from_values::kSignIn || route_.from == from_values::kInitialRoute;
    uikit::PinPad::Callbacks callbacks;
    // The callbacks and the timer can run after the page has gone, so they hold a guarded pointer,
    // which turns null when the page is deleted, and test it first.
    QPointer<PinEntryPage> self(this);
    callbacks.onPinChanged = [self](const QString& pin) {
        // There is no confirm button on this road: the fourth digit starts the check, and shorter
        // input is ignored.
        if (pin.size() != 4) return;
        QTimer::singleShot(150, self, [self, pin] {
            // The page may have been left during the 150 ms. Without the visibility test a hidden
            // page would still submit the PIN and could navigate later.
            if (self && self->isVisible()) self->actOnPin(pin);
        });
    };
    callbacks.onToggleVisibility = [self] { if (self) self->cubit_->togglePinVisibility(); };
    callbacks.onForgotPin = [self] {
        if (!self) return;
        const PinRoute& r = self->route_;
        // From the initial route the phone has to be proved again, so the way leads back to the
        // one-time code. From sign-in that has just happened and the salt is at hand, so it goes
        // straight to pin_set. Other origins have no forgot link.
        if (r.from == from_values::kInitialRoute && self->navigation_.replace)
            self->navigation_.replace(QStringLiteral("otp_verification"),
                                      extrasOf({{"from", r.from}, {"userPhone", r.userPhone.value_or(QString())}}));
        else if (r.from == from_values::kSignIn && self->navigation_.go)
            self->navigation_.go(QStringLiteral("pin_set"), extrasOf({{"from", r.from},
                                                                     {"salt", r.salt.value_or(QString())},
                                                                     {"userPhone", r.userPhone.value_or(QString())}}));
    };
    // Unset and empty are different values here: the initial route passes an empty subtitle on
    // purpose, while sign-in and kDeleteBusiness pass none and leave the choice to the pad.
    std::optional<QString> subtitle;
    if (route_.from == from_values::kAddNewBusinessUser) subtitle = uikit::tr2(texts::toAddBusinessUser);
    else if (route_.from == from_values::kInitialRoute) subtitle = QString();
    pad_ = new uikit::PinPad(verifyMode ? uikit::PinFormType::verify : uikit::PinFormType::entry, callbacks, forgot,
                             subtitle);
    pad_->setPinVisible(false);
    fill(this, authLayout(QStringLiteral(":/packages/uikit/assets/images/sign_up_desktop.svg"), pinColumn(pad_), this));
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] {
        const PinEntryState previous = shown_;
        shown_ = cubit_->state();
        render(previous, shown_);
    });
}

// After a one-time code the PIN completes the sign-in; on the other three roads it is checked to
// unlock. An origin that is not listed does nothing.
void PinEntryPage::actOnPin(const QString& pin) {
    if (route_.from == from_values::kSignIn) {
        cubit_->signInAfterOtp(pin);
    } else if (route_.from == from_values::kInitialRoute || route_.from == from_values::kAddNewBusinessUser ||
               route_.from == from_values::kDeleteBusiness) {
        QPointer<uikit::PinPad> pad(pad_);
        // The callback may come after the pad is gone, hence the guarded pointer. It empties the
        // cells so that the PIN does not remain in them.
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
    showAlertWhenNew(previous.alert, now.alert, this);
    if (previous.status != PinEntryStatus::success && now.status == PinEntryStatus::success)
        leaveAfterPin(route_.from, true, session_, navigation_);
}

// ---- PIN set ----

PinSetPage::PinSetPage(PinSetCubit* cubit, PinRoute route, AccountSession& session, AccountNavigation navigation,
                       QWidget* parent)
    : QWidget(parent), cubit_(cubit), route_(std::move(route)), session_(session), navigation_(std::move(navigation)),
      shown_(cubit->state()) {
    cubit_->setParent(this);
    uikit::PinPad::Callbacks callbacks;
    // The plain `this` is enough for these callbacks, because they belong to the pad, which is a
    // child of the page.
    callbacks.onNewPinChanged = [this](const QString& pin) { cubit_->setPin(pin); };
    callbacks.onConfirmPinChanged = [this](const QString& pin) { cubit_->setConfirmPin(pin); };
    callbacks.onConfirm = [this] { cubit_->validatePinSet(); };
    pad_ = new uikit::PinPad(uikit::PinFormType::set, callbacks, false);
    pad_->setCanConfirm(false);
    fill(this, authLayout(QStringLiteral(":/packages/uikit/assets/images/sign_up_desktop.svg"), pinColumn(pad_), this));
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] {
        const PinSetState previous = shown_;
        shown_ = cubit_->state();
        render(previous, shown_);
    });
}

// Setting a PIN takes two rounds. The confirm button validates the pair, the render that first
// sees `validated` starts the sign-up or the reset, and a later render sees success and leaves the
// page.
void PinSetPage::render(const PinSetState& previous, const PinSetState& now) {
    pad_->setLoading(now.status == PinSetStatus::loading);
    // A mismatch or a refusal empties both cells rows so that the PIN is typed again.
    if (previous.status != PinSetStatus::failure && now.status == PinSetStatus::failure) {
        for (uikit::PinCodeField* field : {pad_->newPinField(), pad_->confirmPinField()}) field->setText(QString());
        pad_->newPinField()->setFocus(Qt::OtherFocusReason);
    }
    // Read from the cubit and not from `now`, because emptying the cells just above can already
    // have changed the two PINs through the callbacks. Using `now` could leave the button enabled
    // over empty cells.
    pad_->setCanConfirm(cubit_->state().pin.size() == 4 && cubit_->state().confirmPin.size() == 4);
    showAlertWhenNew(previous.alert, now.alert, this);
    if (!previous.validated && now.validated) {
        // The network step depends on the origin. Any state emitted by these calls gets a render
        // of its own, so this one stops here and does not go on with its older copy.
        if (route_.from == from_values::kSignUp) cubit_->signUpWithPin(now.pin);
        else if (route_.from == from_values::kSignIn || route_.from == from_values::kInitialRoute)
            cubit_->resetPinAndContinue(now.pin, route_.from);
        return;
    }
    if (previous.status != PinSetStatus::success && now.status == PinSetStatus::success)
        leaveAfterPin(route_.from, false, session_, navigation_);
}

// ---- Business selection ----

SelectBusinessPage::SelectBusinessPage(
    BusinessSelectionCubit* cubit, AccountNavigation navigation,
    std::function<std::function<void()>(std::function<void(const QString&)>)> watchCurrentBusinessId,
    std::function<bool()> sessionExpired, CreateBusinessOpener openCreate, QWidget* parent)
    : QWidget(parent), cubit_(cubit), navigation_(std::move(navigation)), sessionExpired_(std::move(sessionExpired)),
      openCreate_(std::move(openCreate)), shown_(cubit->state()) {
    cubit_->setParent(this);
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(24, 40, 24, 40);
    // One of four views is on top at a time: loading, downloading, the list, or the view for
    // people without a business. The choice is made in render.
    body_ = new QStackedWidget(column);
    loading_ = loadingView(body_);
    body_->addWidget(loading_);
    downloading_ = new QWidget(body_);
    auto* downloadLayout = new QVBoxLayout(downloading_);
    downloadLayout->addStretch();
    downloadBar_ = new QProgressBar(downloading_);
    downloadBar_->setTextVisible(false);
    // A range from 0 to 0 makes Qt draw a busy bar, which is used until a real progress value is
    // known.
    downloadBar_->setRange(0, 0);
    downloadLayout->addWidget(downloadBar_);
    downloadLabel_ = new QLabel(downloading_);
    downloadLabel_->setAlignment(Qt::AlignCenter);
    downloadLabel_->hide();
    downloadLayout->addWidget(downloadLabel_);
    downloadLayout->addStretch();
    body_->addWidget(downloading_);

    list_ = new QWidget(body_);
    auto* listLayout = new QVBoxLayout(list_);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(textLabel(texts::selectYourBusiness, 20, 500, list_), 1);
    auto* signOutIcon = new QToolButton(list_);
    signOutIcon->setObjectName("selectBusinessSignOut");
    signOutIcon->setText(QStringLiteral("⏻"));
    signOutIcon->setStyleSheet("color: #E53935; font-size: 18px");
    connect(signOutIcon, &QToolButton::clicked, this, [this] { confirmSignOut(); });
    titleRow->addWidget(signOutIcon);
    listLayout->addLayout(titleRow);
    auto* tilesHost = new QWidget(list_);
    tiles_ = new QVBoxLayout(tilesHost);
    tiles_->setSpacing(8);
    listLayout->addWidget(tilesHost);
    selectedLine_ = new QLabel(list_);
    selectedLine_->setWordWrap(true);
    listLayout->addWidget(selectedLine_);
    auto* nextButton = new uikit::PrimaryButton(texts::next, [this] { pressNext(); }, list_);
    nextButton->setObjectName("selectBusinessNext");
    nextButton->setFixedHeight(60);
    listLayout->addWidget(nextButton);
    listLayout->addStretch();
    body_->addWidget(list_);

    none_ = new QWidget(body_);
    auto* noneLayout = new QVBoxLayout(none_);
    noneLayout->addWidget(textLabel(texts::noBusiness, 20, 500, none_));
    noneLayout->addWidget(textLabel(texts::getStarted, 14, 400, none_));
    auto* ownerWill = new QRadioButton(none_);
    uikit::bindText(ownerWill, texts::ownerWillAdd);
    auto* createOwn = new QRadioButton(none_);
    createOwn->setObjectName("createOwnBusiness");
    uikit::bindText(createOwn, texts::createOwn);
    createOwn->setChecked(true);
    // One connection is enough: radio buttons with the same parent exclude each other, so choosing
    // the other one switches this one off and sends false. The button is checked before the
    // connect, so building the page does not call the cubit.
    connect(createOwn, &QRadioButton::toggled, this, [this](bool on) { cubit_->setWantsOwnBusiness(on); });
    noneLayout->addWidget(ownerWill);
    noneLayout->addWidget(createOwn);
    // The button has two jobs, and the choice is read when it is pressed. After a business has
    // been created the list is loaded again, so the new entry comes from the same source as the
    // others.
    noneButton_ = new uikit::PrimaryButton(texts::createNewBusiness, [this] {
        if (cubit_->state().wantsOwnBusiness) {
            if (openCreate_) openCreate_(this, [this] { cubit_->loadBusinesses(); });
        } else {
            signOutToSignIn(false);
        }
    }, none_);
    noneButton_->setObjectName("noBusinessButton");
    noneButton_->setFixedHeight(60);
    noneLayout->addWidget(noneButton_);
    noneLayout->addStretch();
    body_->addWidget(none_);
    layout->addWidget(body_);
    fill(this, authLayout(QStringLiteral(":/packages/uikit/assets/images/select_business.svg"), column, this));

    connect(cubit_, &core::CubitBase::stateChanged, this, [this] {
        const BusinessSelectionState previous = shown_;
        shown_ = cubit_->state();
        render(previous, shown_);
    });
    // Draws the state the cubit already has, as no signal may follow for it. With equal states no
    // alert or move is triggered.
    render(shown_, shown_);
    if (watchCurrentBusinessId) {
        QPointer<SelectBusinessPage> self(this);
        // The call returns the function that ends the watch, which the destructor needs. It comes
        // last in the constructor, so a report that arrives at once finds all widgets in place.
        stopWatch_ = watchCurrentBusinessId([self](const QString& id) {
            if (!self) return;
            // The first report has nothing to compare with and is only remembered. After that "A"
            // followed by "B" counts as a change and moves on, while "A" followed by an empty id
            // does not.
            const bool changed = self->lastBusinessId_ && *self->lastBusinessId_ != id && !id.isEmpty();
            self->lastBusinessId_ = id;
            if (changed) self->moveOn();
            else self->moveOnWhenDownloaded();
        });
    }
}

void SelectBusinessPage::moveOn() {
    // A change of the id and a finished download can both lead here for the same choice; the flag
    // lets only the first one navigate.
    if (movedOn_) return;
    movedOn_ = true;
    cubit_->businessArrived();
    if (navigation_.replace) navigation_.replace(QStringLiteral("dashboard"), {});
}

// Called from both sides, on a report of the id and on the end of a download, so it does not
// matter which of the two comes last.
void SelectBusinessPage::moveOnWhenDownloaded() {
    // The chosen business was already the current one (a sign-in again to the same business):
    // its completed download is the signal, not a change of the id.
    const BusinessSelectionState& now = cubit_->state();
    if (now.downloaded && lastBusinessId_ && !now.selected.businessId.isEmpty() &&
        *lastBusinessId_ == now.selected.businessId)
        moveOn();
}

SelectBusinessPage::~SelectBusinessPage() {
    // The watch and the progress source live outside the page, so both are told to stop before its
    // widgets go.
    if (stopWatch_) stopWatch_();
    if (stopProgress_) stopProgress_();
}

std::optional<QString> downloadProgressLabel(double progress) {
    // Nothing measured yet gives no label, and the bar then stays in its busy form. A progress of
    // 0.4567 gives "Loading 45.67%".
    if (progress <= 0) return std::nullopt;
    return QStringLiteral("Loading ") + QString::number(progress * 100, 'f', 2) + QStringLiteral("%");
}

void SelectBusinessPage::setDownloadProgressSource(const DownloadProgressSource& source) {
    if (stopProgress_) stopProgress_();
    // Cleared before the early return, so that with an empty source the destructor does not call
    // the old stop function a second time.
    stopProgress_ = {};
    if (!source) return;
    QPointer<SelectBusinessPage> self(this);
    stopProgress_ = source([self](double progress) {
        if (!self) return;
        self->progress_ = progress;
        const std::optional<QString> label = downloadProgressLabel(progress);
        if (label) {
            // The bar works in thousandths: 0.4567 becomes 456, the rest being cut off. Progress
            // is expected as a fraction from 0 to 1.
            self->downloadBar_->setRange(0, 1000);
            self->downloadBar_->setValue(int(progress * 1000));
        } else {
            self->downloadBar_->setRange(0, 0);
        }
        self->downloadLabel_->setVisible(label.has_value());
        self->downloadLabel_->setText(label.value_or(QString()));
    });
}

void SelectBusinessPage::rebuildList(const BusinessSelectionState& state) {
    // takeAt hands the layout item to the caller, and deleting the item does not delete its
    // widget, so both are deleted here. The loop ends when takeAt(0) returns null.
    while (QLayoutItem* item = tiles_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const UserBusinessItem& business : state.businesses) {
        auto* tile = new QRadioButton(QStringLiteral("%1\n%2 | %3")
                                          .arg(business.businessName, business.businessPhone, business.businessAddress));
        tile->setObjectName(QStringLiteral("businessTile_") + business.businessId);
        tile->setChecked(business == state.selected);
        // Uses clicked and not toggled, because render sets the tiles by code, which sends toggled
        // only; the cubit thus hears of real clicks alone. The business is copied, since the list
        // may be replaced while the tile lives.
        connect(tile, &QRadioButton::clicked, this, [this, business] { cubit_->selectBusiness(business); });
        tiles_->addWidget(tile);
    }
}

void SelectBusinessPage::render(const BusinessSelectionState& previous, const BusinessSelectionState& now) {
    if (now.status == BusinessSelectionStatus::loading)
        body_->setCurrentWidget(now.businesses.isEmpty() ? loading_ : downloading_);
    else if (!now.businesses.isEmpty()) body_->setCurrentWidget(list_);
    else body_->setCurrentWidget(none_);
    // A change of the selection alone keeps the tiles and just updates their marks below.
    // Rebuilding then would delete the very tile whose click is still being handled. The count
    // test covers the first render, where both states are equal.
    if (previous.businesses != now.businesses || tiles_->count() != now.businesses.size()) rebuildList(now);
    for (int i = 0; i < tiles_->count(); ++i)
        if (auto* tile = qobject_cast<QRadioButton*>(tiles_->itemAt(i)->widget()))
            tile->setChecked(now.businesses.value(i) == now.selected);
    // The label is read as markup because of the bold part, so the business type is escaped before
    // it is put in.
    selectedLine_->setText(uikit::tr2(texts::type) + "/" + uikit::tr2(texts::role) + ": <b>" +
                           now.selected.businessType.toHtmlEscaped() + "</b>  [" + roleKindLabel(now.selected.roleName) +
                           "]");
    uikit::bindText(noneButton_, now.wantsOwnBusiness ? texts::createNewBusiness : texts::signOut);
    showAlertWhenNew(previous.alert, now.alert, this);
    if (!previous.downloaded && now.downloaded) moveOnWhenDownloaded();
    // Agreeing signs out and gives up the unsent changes. Both "no" and a dialog closed without an
    // answer make `answer` differ from true, and the warning is then dismissed in the cubit, as
    // only a new step from false to true opens the dialog again.
    if (!previous.unsentChangesWarning && now.unsentChangesWarning) {
        uikit::showConfirmationDialog({uikit::tr2(texts::unsentChanges), [this] { signOutToSignIn(true); }}, this,
                                      [this](std::optional<bool> answer) {
                                          if (answer != true) cubit_->dismissUnsentChangesWarning();
                                      });
    }
}

void SelectBusinessPage::confirmSignOut() {
    uikit::showConfirmationDialog({uikit::tr2(texts::wantSignOut), [this] { signOutToSignIn(false); }}, this);
}

// Navigation happens only in the callback, so the page stays where it is until the cubit reports
// that the sign-out is done. discardUnsent is true only after the person has agreed to lose the
// changes.
void SelectBusinessPage::signOutToSignIn(bool discardUnsent) {
    QPointer<SelectBusinessPage> self(this);
    cubit_->signOutFromSelection([self] {
        if (self && self->navigation_.go) self->navigation_.go(QStringLiteral("sign_in"), {});
    }, discardUnsent);
}

void SelectBusinessPage::pressNext() {
    // An expired session is caught before the connection starts. The alert offers no way on:
    // closing it signs out.
    if (sessionExpired_ && sessionExpired_()) {
        uikit::StatusAlert alert = uikit::StatusAlert::warning(uikit::tr2(texts::loginAgain), uikit::tr2(texts::sessionTimeOut));
        alert.actionLabel = uikit::tr2(texts::signOut);
        QPointer<SelectBusinessPage> self(this);
        alert.onClose = [self] { if (self) self->signOutToSignIn(false); };
        uikit::showStatusAlertDialog(alert, this);
        return;
    }
    cubit_->connectSelectedBusiness();
}

// ---- Create-business sheet ----

CreateBusinessSheet::CreateBusinessSheet(BusinessEntryCubit* cubit, std::function<void()> onCreated, QWidget* over)
    : QWidget(over), cubit_(cubit), onCreated_(std::move(onCreated)), shown_(cubit->state()) {
    cubit_->setParent(this);
    setAutoFillBackground(true);
    setStyleSheet("CreateBusinessSheet { background: white; }");
    auto* layout = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    auto* title = textLabel(texts::createNewBusiness, 16, 700, this, false);
    header->addWidget(title, 1);
    auto* close = new QToolButton(this);
    close->setText(QStringLiteral("✕"));
    close->setStyleSheet("color: #E53935");
    // deleteLater waits for the event loop, so the button is not destroyed while its own click is
    // still being handled.
    connect(close, &QToolButton::clicked, this, &QWidget::deleteLater);
    header->addWidget(close);
    layout->addLayout(header);
    progress_ = loadingView(this);
    layout->addWidget(progress_);
    form_ = new QWidget(this);
    auto* form = new QVBoxLayout(form_);
    form->addWidget(textLabel(texts::selectBusinessType, 12, 400, form_, false));
    types_ = new QComboBox(form_);
    types_->setObjectName("businessTypeBox");
    // The activated signal comes from a person's choice only, so clearing the box in render does
    // not reach the cubit. An index is the position in businessTypes, and the range test covers -1
    // and a list that has become shorter.
    connect(types_, &QComboBox::activated, this, [this](int index) {
        const auto& list = cubit_->state().businessTypes;
        if (index >= 0 && index < list.size()) cubit_->setBusinessType(list[index]);
    });
    form->addWidget(types_);
    typeError_ = new QLabel(form_);
    typeError_->setStyleSheet("color: #E53935");
    typeError_->hide();
    form->addWidget(typeError_);
    name_ = uikit::businessNameField(QString(), form_);
    name_->setObjectName("businessNameField");
    address_ = uikit::businessAddressField(QString(), form_);
    address_->setObjectName("businessAddressField");
    // Each field reports only itself and passes nullopt for the other. Spaces at the ends are
    // removed on the way to the draft, while the field keeps what was typed.
    connect(name_, &uikit::LabeledTextField::textChanged, this, [this](const QString& text) {
        cubit_->updateBusinessDraft(text.trimmed(), std::nullopt);
        if (cubit_->state().showErrors) name_->validate();
    });
    connect(address_, &uikit::LabeledTextField::textChanged, this, [this](const QString& text) {
        cubit_->updateBusinessDraft(std::nullopt, text.trimmed());
        if (cubit_->state().showErrors) address_->validate();
    });
    form->addWidget(name_);
    form->addWidget(address_);
    // Enter in the last field saves, as the button does.
    connect(address_, &uikit::LabeledTextField::submitted, this, [this] { save(); });
    auto* saveButton = new uikit::PrimaryButton(texts::save, [this] { save(); }, form_);
    saveButton->setObjectName("createBusinessSave");
    saveButton->setFixedHeight(48);
    form->addWidget(saveButton);
    form->addStretch(1);  // the fields keep their own height; the room left stays below them
    layout->addWidget(form_);
    form_->hide();
    // Covers the lower two thirds of the parent. The height is what remains after the top third,
    // so no gap is left by rounding: for 800 px the sheet starts at 266 and is 534 high.
    setGeometry(0, over->height() / 3, over->width(), over->height() - over->height() / 3);
    raise();
    // A child added to a parent that is already visible stays hidden until it is shown, and
    // raise() puts it above its siblings.
    show();
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] {
        const BusinessEntryState previous = shown_;
        shown_ = cubit_->state();
        render(previous, shown_);
    });
    // Compared with an empty state, so types or a message that the cubit already holds count as
    // new and are shown.
    render(BusinessEntryState{}, shown_);
}

// Expiry is tested on saving only when both the check and `auth` are given. The service is kept as
// a pointer, not owned, and has to outlive the sheet.
void CreateBusinessSheet::setSessionCheck(std::function<bool()> sessionExpired, AuthService* auth,
                                          std::function<void()> onSignedOut) {
    sessionExpired_ = std::move(sessionExpired);
    auth_ = auth;
    onSignedOut_ = std::move(onSignedOut);
}

void CreateBusinessSheet::save() {
    QPointer<CreateBusinessSheet> self(this);
    if (sessionExpired_ && sessionExpired_() && auth_) {
        uikit::StatusAlert alert = uikit::StatusAlert::warning(uikit::tr2(texts::loginAgain), uikit::tr2(texts::sessionTimeOut));
        alert.onClose = [self] {
            if (!self) return;
            // The sheet can disappear while the alert is open or during the sign-out, so each
            // callback tests the pointer again. The owner is told before the sheet asks to be
            // deleted.
            self->cubit_->signOutAfterTimeOut(*self->auth_, [self] {
                if (!self) return;
                if (self->onSignedOut_) self->onSignedOut_();
                self->deleteLater();
            });
        };
        uikit::showStatusAlertDialog(alert, this);
        return;
    }
    const QString failedText = uikit::tr2(texts::createNewBusiness) + " " + uikit::tr2(texts::failed);
    const QString successText = uikit::tr2(texts::createNewBusiness) + " " + uikit::tr2(texts::successful);
    // The sheet hands over its texts and callbacks and leaves the order of steps to the cubit. On
    // success the owner is told first, which reloads the list on the selection page, and then the
    // sheet goes.
    cubit_->submitBusiness(failedText, [self] {
        if (!self) return;
        if (self->onCreated_) self->onCreated_();
        self->deleteLater();
    }, [this] {
        // Both fields are validated before the results are joined, so all errors show at once.
        const bool nameOk = name_->validate();
        const bool addressOk = address_->validate();
        return nameOk && addressOk;
    }, successText);
}

void CreateBusinessSheet::render(const BusinessEntryState& previous, const BusinessEntryState& now) {
    const bool loading = now.status == BusinessEntryStatus::loading;
    progress_->setVisible(loading);
    form_->setVisible(!loading);
    if (previous.businessTypes != now.businessTypes || types_->count() != now.businessTypes.size()) {
        types_->clear();
        for (const BusinessType& type : now.businessTypes) types_->addItem(type.name);
        // No type is selected in advance, so the person has to pick one. The entries must keep the
        // order of businessTypes, since the handler looks them up by index.
        types_->setCurrentIndex(-1);
    }
    typeError_->setVisible(now.showErrors && now.businessType.id.isEmpty());
    typeError_->setText(uikit::tr2(texts::businessTypeRequired));
    // The message is shown on the parent because the sheet deletes itself after a success, and a
    // toast on the sheet would vanish with it.
    if (previous.message.isEmpty() && !now.message.isEmpty() && parentWidget())
        uikit::showStatusToast(parentWidget(), now.message);
}

}  // namespace accounts
