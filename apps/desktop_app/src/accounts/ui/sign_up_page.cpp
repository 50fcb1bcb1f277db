/*
 * Collects the name, number and optional referral code of a new user, and opens otp_verification
 * once the cubit reports success. The checkboxes write into the cubit's state, and render reads it
 * back to enable the button and show the referral field. submit validates first; after a failed
 * attempt it asks for the phone and name fields to be checked on each edit.
 */
#include "accounts/ui/sign_up_page.h"

#include "accounts/state/pin_cubits.h"
#include "accounts/ui/account_page_parts.h"
#include "accounts/ui/account_texts.h"
#include "core/foundation/logger.h"
#include "core/help/ui/help_and_support_page.h"
#include "core/navigation/route_extras.h"
#include "uikit/buttons.h"
#include "uikit/l10n.h"
#include "uikit/phone_field.h"
#include "uikit/state_rendering.h"
#include "uikit/text_fields.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace accounts {

SignUpPage::SignUpPage(std::unique_ptr<SignUpCubit> cubit, AccountNavigation navigation, QWidget* parent)
    : QWidget(parent),
      cubit_(this, std::move(cubit)),
      navigation_(std::move(navigation)),
      shown_(cubit_->state()) {
    auto* column = new QWidget;
    auto* outer = new QVBoxLayout(column);
    outer->setContentsMargins(24, 56, 24, 56);
    form_ = new QWidget(column);
    auto* layout = new QVBoxLayout(form_);
    layout->addWidget(parts::textLabel(texts::registration, 20, 500, form_));
    layout->addWidget(parts::textLabel(texts::registrationSubtitle, 14, 400, form_));
    phone_ = parts::makePhoneField(texts::yourMobileNumber, form_);
    // A number already in the state fills the field; one the field rejects does not stop the page,
    // and the user can type it.
    if (!cubit_->state().userPhone.isEmpty() && !phone_->setInternationalNumber(cubit_->state().userPhone))
        core::Logger::get(QStringLiteral("SignUpPage"))
            .fine(QStringLiteral("Phone parsing error: ") + cubit_->state().userPhone);
    layout->addWidget(phone_);
    name_ = new uikit::LabeledTextField(texts::yourFullName, form_);
    name_->setObjectName("signUpName");
    name_->setValidator([](const QString& text) -> uikit::ValidationResult {
        // Spaces alone count as no name: "   " trims to empty and gives the message, while no
        // value means valid.
        if (text.trimmed().isEmpty()) return uikit::tr2(texts::nameRequired);
        return std::nullopt;
    });
    layout->addWidget(name_);
    referralBox_ = new QCheckBox(form_);
    uikit::bindText(referralBox_, texts::referralCode);
    // Flips the flag instead of passing the box's value, so the box and hasReferralCode stay in
    // step only while each toggle reaches the cubit once; setting the box from render would flip
    // the state again.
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
    termsRow->addWidget(parts::linkLine(
        texts::accept, texts::termsLink, [this] { core::TermsAndConditionsDialog::open(this); }, form_));
    termsRow->addStretch();
    layout->addLayout(termsRow);
    continue_ = parts::tallButton(
        texts::continueText, "signUpContinue", [this] { submit(); }, form_);
    // Starts disabled because the constructor does not call render; later state changes set it
    // from termsAccepted.
    continue_->setEnabled(false);
    layout->addWidget(continue_);
    layout->addWidget(
        parts::goLink(texts::haveAccount, texts::signIn, navigation_.go, QStringLiteral("sign_in"), form_), 0,
        Qt::AlignHCenter);
    outer->addWidget(form_);
    progress_ = parts::loadingView(column);
    progress_->hide();
    outer->addWidget(progress_);
    outer->addStretch();
    // Edits are checked only while validateAlways is on. The referral code is optional and has no
    // validator here, so its field is left out.
    for (uikit::LabeledTextField* field : {phone_->numberField(), name_})
        connect(field, &uikit::LabeledTextField::textChanged, this, [this, field] {
            if (cubit_->state().validateAlways) field->validate();
        });
    parts::fill(this,
                parts::authLayout(QStringLiteral(":/packages/uikit/assets/images/sign_up_desktop.svg"), column, this));
    uikit::renderEachChange(this, cubit_.get(), shown_, &SignUpPage::render);
}

bool SignUpPage::validateForm() {
    // Both checks run before they are combined; a direct && would skip the name check after a bad
    // number and show one error at a time.
    const bool phoneOk = phone_->validate();
    const bool nameOk = name_->validate();
    return phoneOk && nameOk;
}

void SignUpPage::submit() {
    // Checked here as well as on the button, since submit is public and can be called while the
    // button is disabled.
    if (!cubit_->state().termsAccepted || cubit_->state().status == SignUpStatus::loading) return;
    if (!validateForm()) {
        cubit_->enableAlwaysValidate();
        return;
    }
    cubit_->continueSignUp(name_->text(), phone_->phoneText(), referral_->text());
}

void SignUpPage::render(const SignUpState& previous, const SignUpState& now) {
    const bool loading = now.status == SignUpStatus::loading;
    // The form is hidden, not rebuilt, so what was typed is still there if the sign-up fails.
    form_->setVisible(!loading);
    progress_->setVisible(loading);
    continue_->setEnabled(now.termsAccepted);
    referral_->setVisible(now.hasReferralCode);
    parts::showAlertWhenNew(previous.alert, now.alert, this);
    if (previous.status != SignUpStatus::success && now.status == SignUpStatus::success && navigation_.go)
        navigation_.go(QStringLiteral("otp_verification"),
                       parts::extrasOf({{"from", from_values::kSignUp},
                                        {"userName", now.userName},
                                        {"userPhone", now.userPhone},
                                        {"referralCode", now.referralCode.value_or(QString())}}));
}

}  // namespace accounts
