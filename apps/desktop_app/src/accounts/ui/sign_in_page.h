#pragma once
// Sign-in by mobile number.
#include "core/foundation/page_state.h"
#include "accounts/state/sign_in_cubits.h"
#include "accounts/ui/account_navigation.h"
#include "uikit/phone_field.h"

#include <memory>
#include <QWidget>

namespace uikit {
class LabeledTextField;
}

namespace accounts {

class SignInPage : public QWidget {
    Q_OBJECT
public:
    SignInPage(std::unique_ptr<SignInCubit> cubit, AccountNavigation navigation, QWidget* parent = nullptr);
    SignInCubit& cubit() const { return *cubit_; }
    // The national number's text field, and the whole field with its country choice.
    uikit::LabeledTextField* phoneField() const { return phone_->numberField(); }
    uikit::PhoneNumberField* phoneNumberField() const { return phone_; }
    void submit();

private:
    void render(const SignInState& previous, const SignInState& now);
    core::PageState<SignInCubit> cubit_;
    AccountNavigation navigation_;
    uikit::PhoneNumberField* phone_;
    QWidget* actions_;
    QWidget* progress_;
    SignInState shown_;
};

}  // namespace accounts
