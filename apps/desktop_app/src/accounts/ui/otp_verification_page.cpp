/*
 * Takes the user through the code sent to a phone and on to the PIN pages. The cubit holds the
 * state; the widgets pass it the typed code and the requests to verify or send again, and render()
 * turns the changes of state back into visible parts, focus, alerts and navigation. Two faces
 * share one column: a progress line while a code is being sent, and otherwise the form. Steps that
 * must happen once, such as clearing the code or leaving the page, compare the previous state with
 * the new one.
 */
#include "accounts/ui/otp_verification_page.h"

#include "accounts/state/pin_cubits.h"
#include "accounts/ui/account_page_parts.h"
#include "accounts/ui/account_texts.h"
#include "core/navigation/route_extras.h"
#include "uikit/buttons.h"
#include "uikit/l10n.h"
#include "uikit/pin_pad.h"
#include "uikit/small_views.h"
#include "uikit/state_rendering.h"
#include "uikit/status_views.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"

#include <QLabel>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace accounts {

namespace {
// The centred line of `text` followed by the phone number, in the current language.
QLabel* phoneLine(uikit::Tx text, const QString& phoneHtml, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::RichText);  // the coloured phone number; the text is escaped
    // The phone number arrives as ready HTML, escaped by the constructor, while the translated
    // text is escaped here; adding plain text to either side would let its characters be read as
    // markup.
    uikit::onLanguageChanged(
        label, [label, text, phoneHtml] { label->setText(uikit::tr2(text).toHtmlEscaped() + phoneHtml); });
    return label;
}
}  // namespace

OtpVerificationPage::OtpVerificationPage(std::unique_ptr<OtpVerificationCubit> cubit, OtpRoute route,
                                         AccountNavigation navigation, QWidget* parent)
    : QWidget(parent),
      cubit_(this, std::move(cubit)),
      route_(std::move(route)),
      navigation_(std::move(navigation)),
      shown_(cubit_->state()) {
    const auto [column, layout] = parts::titledAuthColumn(texts::verification);
    const QString phoneHtml = QStringLiteral("<span style='color:%1'>%2</span>")
                                  .arg(uikit::css(uikit::colors::primary), route_.userPhone.toHtmlEscaped());

    sending_ = new QWidget(column);
    auto* sendingLayout = new QVBoxLayout(sending_);
    sendingLayout->addWidget(phoneLine(texts::sendingCode, phoneHtml, sending_));
    uikit::ProgressStatusView::Options bar;
    bar.type = uikit::ProgressIndicatorType::linear;
    sendingLayout->addWidget(new uikit::ProgressStatusView(bar, sending_));
    layout->addWidget(sending_);

    form_ = new QWidget(column);
    auto* formLayout = new QVBoxLayout(form_);
    formLayout->addWidget(phoneLine(texts::sentCode, phoneHtml, form_));
    code_ = new uikit::PinCodeField(kOtpLength, true, form_);
    code_->setObjectName("otpCode");
    // Only digits reach the code.
    code_->editor()->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), code_->editor()));
    connect(code_, &uikit::PinCodeField::changed, this, [this](const QString& text) { cubit_->setOtpCode(text); });
    // Submitting from the field does not pass through the button, so the disabled button cannot
    // hold back an incomplete code; the same check is repeated here.
    connect(code_, &uikit::PinCodeField::submitted, this, [this] {
        if (parseOtpCode(cubit_->state().code)) cubit_->verifyOtpCode();
    });
    formLayout->addWidget(code_, 0, Qt::AlignHCenter);
    verify_ = parts::tallButton(
        texts::verify, "otpVerify",
        [this] {
            if (parseOtpCode(cubit_->state().code)) cubit_->verifyOtpCode();
        },
        form_);
    // There is no code yet; render() enables the button as soon as parseOtpCode accepts what was
    // typed.
    verify_->setEnabled(false);
    formLayout->addWidget(verify_);
    verifying_ = parts::loadingView(form_);
    verifying_->hide();
    formLayout->addWidget(verifying_);
    countdown_ = new uikit::OtpCountdown(texts::resendIn, form_);
    countdown_->setRemaining(cubit_->state().resendCountdown);
    formLayout->addWidget(countdown_, 0, Qt::AlignHCenter);
    resend_ = new QLabel(form_);
    resend_->setTextFormat(Qt::RichText);  // its link
    resend_->setAlignment(Qt::AlignCenter);
    resend_->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // The link stays in the label during the countdown and merely turns grey, so a click has to be
    // checked against canResend.
    connect(resend_, &QLabel::linkActivated, this, [this] {
        if (cubit_->state().canResend) cubit_->sendOtpCode();
    });
    formLayout->addWidget(resend_);
    lock_ = new uikit::ResendCountdownText(form_);
    lock_->hide();
    formLayout->addWidget(lock_, 0, Qt::AlignHCenter);
    auto* note = parts::textLabel(texts::resendNote, 10, 400, form_);
    formLayout->addWidget(note);
    form_->hide();
    layout->addWidget(form_);
    layout->addStretch();
    // The resend text is built in render(), so a new language means rendering again. Passing the
    // shown state twice makes the comparisons of old and new come out equal, so no code is cleared
    // or sent and no page is left. It is registered after the widgets that render() touches exist.
    uikit::onLanguageChanged(resend_, [this] { render(shown_, shown_); });
    parts::fill(this,
                parts::authLayout(QStringLiteral(":/packages/uikit/assets/images/sign_up_desktop.svg"), column, this));
    uikit::renderEachChange(this, cubit_.get(), shown_, &OtpVerificationPage::render);
}

void OtpVerificationPage::render(const OtpVerificationState& previous, const OtpVerificationState& now) {
    const bool sending = now.status == OtpVerificationStatus::sending;
    // When sending ends, the form is still hidden from the render before, so this holds and the
    // cells are emptied for the new code. It has to run before the visibility is updated below.
    if (sending_->isVisible() != sending || form_->isHidden() == !sending) {
        if (!sending && previous.status == OtpVerificationStatus::sending) code_->setText(QString());
    }
    sending_->setVisible(sending);
    form_->setVisible(!sending);
    // The code cells take the keys as soon as they show, and a refused code is cleared.
    const bool refused =
        previous.status == OtpVerificationStatus::verifying && now.status == OtpVerificationStatus::failure;
    if (refused) code_->setText(QString());
    // Focus is taken after the form is shown, because a hidden widget cannot receive the keys. It
    // moves on these two changes alone, so countdown ticks do not pull it back to the cells.
    if (!sending && (previous.status == OtpVerificationStatus::sending || refused))
        code_->setFocus(Qt::OtherFocusReason);
    const bool verifying = now.status == OtpVerificationStatus::verifying;
    verify_->setVisible(!verifying);
    verifying_->setVisible(verifying);
    verify_->setEnabled(parseOtpCode(now.code).has_value());
    countdown_->setRemaining(now.resendCountdown);
    // The countdown gives way in two cases: when the code may be sent again, and when resending is
    // locked, where the lock's own countdown takes its place.
    countdown_->setVisible(!now.canResend && !now.resendLocked);
    const QString colour = now.canResend ? uikit::css(uikit::colors::primary) : QStringLiteral("grey");
    resend_->setText(
        uikit::tr2(texts::noCode).toHtmlEscaped() +
        QStringLiteral("<a href='resend' style='color:%1'>%2</a>").arg(colour, uikit::tr2(texts::resendCode)));
    lock_->setVisible(now.resendLocked);
    lock_->setRemaining(now.lockCountdown);
    parts::showAlertWhenNew(previous.alert, now.alert, this);
    // A signature appearing in the state starts a send from here; testing that it was empty before
    // keeps later states from sending again.
    if (previous.signature.isEmpty() && !now.signature.isEmpty()) cubit_->sendOtpCode();
    if (previous.status != OtpVerificationStatus::verified && now.status == OtpVerificationStatus::verified) {
        // The origin decides the next page. The initial route replaces this page with pin_set,
        // sign-in goes to pin_entry, and both carry the salt from the verified state. Other
        // origins go to pin_set with the user name and referral code instead, absent ones as empty
        // strings.
        if (route_.from == from_values::kInitialRoute) {
            if (navigation_.replace)
                navigation_.replace(
                    QStringLiteral("pin_set"),
                    parts::extrasOf({{"from", route_.from}, {"userPhone", route_.userPhone}, {"salt", now.salt}}));
        } else if (route_.from == from_values::kSignIn) {
            if (navigation_.go)
                navigation_.go(
                    QStringLiteral("pin_entry"),
                    parts::extrasOf({{"from", route_.from}, {"userPhone", route_.userPhone}, {"salt", now.salt}}));
        } else if (navigation_.go) {
            navigation_.go(QStringLiteral("pin_set"),
                           parts::extrasOf({{"from", route_.from},
                                            {"userName", route_.userName.value_or(QString())},
                                            {"userPhone", route_.userPhone},
                                            {"referralCode", route_.referralCode.value_or(QString())}}));
        }
    }
}

}  // namespace accounts
