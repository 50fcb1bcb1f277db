/*
 * Declares the sign-up page, a widget that owns its cubit and draws from the cubit's state. Its
 * public accessors hand out the page's own fields and boxes, so callers get pointers that stay
 * valid only as long as the page.
 */
#pragma once
// Registration: name, mobile number, referral code and the terms.
#include "core/foundation/page_state.h"
#include "accounts/state/sign_in_cubits.h"
#include "accounts/ui/account_navigation.h"
#include "uikit/phone_field.h"

#include <memory>
#include <QWidget>

class QCheckBox;

namespace uikit {
class LabeledTextField;
class PrimaryButton;
}  // namespace uikit

namespace accounts {

class SignUpPage : public QWidget {
    Q_OBJECT
public:
    SignUpPage(std::unique_ptr<SignUpCubit> cubit, AccountNavigation navigation, QWidget* parent = nullptr);
    SignUpCubit& cubit() const { return *cubit_; }
    uikit::LabeledTextField* nameField() const { return name_; }
    uikit::LabeledTextField* phoneField() const { return phone_->numberField(); }
    uikit::PhoneNumberField* phoneNumberField() const { return phone_; }
    uikit::LabeledTextField* referralField() const { return referral_; }
    QCheckBox* termsBox() const { return terms_; }
    QCheckBox* referralBox() const { return referralBox_; }
    uikit::PrimaryButton* continueButton() const { return continue_; }
    // Does nothing unless the terms are accepted and no sign-up is running.
    void submit();

private:
    bool validateForm();
    void render(const SignUpState& previous, const SignUpState& now);
    // Declared before shown_, which the constructor fills from this cubit's state; members are
    // initialised in declaration order.
    core::PageState<SignUpCubit> cubit_;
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

}  // namespace accounts
