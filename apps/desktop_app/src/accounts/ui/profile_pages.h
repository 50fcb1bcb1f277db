#pragma once
// The user profile, business profile, PIN change and referral screens. Each page owns its
// state object and shows a read-only view or a form from its state.
#include "uikit/business_type_dropdown.h"
#include "core/foundation/page_state.h"
#include "accounts/state/business_profile_cubit.h"
#include "accounts/state/pin_change_cubit.h"
#include "accounts/state/profile_cubit.h"
#include "accounts/state/referral_cubit.h"
#include "accounts/ui/account_pages.h"

#include <memory>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QStackedWidget;
class QTabWidget;
class QVBoxLayout;

namespace uikit {
class LabeledTextField;
class PinPad;
class PrimaryButton;
}  // namespace uikit

namespace accounts {

// The local file of an attachment name (empty when there is none).
using PicturePath = std::function<QString(const QString& name)>;

class UserProfilePage : public QWidget {
    Q_OBJECT
public:
    UserProfilePage(std::unique_ptr<UserProfileCubit> cubit, PicturePath picturePath, QWidget* parent = nullptr);
    UserProfileCubit& cubit() const { return *cubit_; }
    uikit::LabeledTextField* field(UserProfileField field) const;
    QWidget* editButton() const { return edit_; }
    // Validates the form, then saves it.
    void save();

private:
    void render(const UserProfileState& previous, const UserProfileState& now);
    void rebuildView(const UserProfileState& now);
    void rebuildFormHeader(const UserProfileState& now);
    void fillForm(const UserProfileState& now);
    core::PageState<UserProfileCubit> cubit_;
    PicturePath picturePath_;
    QStackedWidget* pages_;
    QWidget* view_;
    QVBoxLayout* viewLayout_;
    QWidget* edit_ = nullptr;
    QWidget* form_;
    QVBoxLayout* formHeader_;
    QWidget* fields_;
    QWidget* progress_;
    std::vector<std::pair<UserProfileField, uikit::LabeledTextField*>> inputs_;
    UserProfileState shown_;
};

class BusinessProfilePage : public QWidget {
    Q_OBJECT
public:
    BusinessProfilePage(std::unique_ptr<BusinessProfileCubit> cubit, PicturePath picturePath,
                        QWidget* parent = nullptr);
    BusinessProfileCubit& cubit() const { return *cubit_; }
    uikit::LabeledTextField* field(BusinessProfileField field) const;
    uikit::BusinessTypeDropdown* typeBox() const { return types_; }
    QWidget* editButton() const { return edit_; }
    void save();

private:
    void render(const BusinessProfileState& previous, const BusinessProfileState& now);
    void rebuildView(const BusinessProfileState& now);
    void rebuildFormHeader(const BusinessProfileState& now);
    void fillForm(const BusinessProfileState& now);
    bool validateFields();
    core::PageState<BusinessProfileCubit> cubit_;
    PicturePath picturePath_;
    QStackedWidget* pages_;
    QWidget* view_;
    QVBoxLayout* viewLayout_;
    QWidget* edit_ = nullptr;
    QWidget* form_;
    QVBoxLayout* formHeader_;
    QWidget* fields_;
    QWidget* progress_;
    uikit::BusinessTypeDropdown* types_;
    std::vector<std::pair<BusinessProfileField, uikit::LabeledTextField*>> inputs_;
    BusinessProfileState shown_;
};

class PinChangePage : public QWidget {
    Q_OBJECT
public:
    PinChangePage(std::unique_ptr<PinChangeCubit> cubit, AccountNavigation navigation, QWidget* parent = nullptr);
    PinChangeCubit& cubit() const { return *cubit_; }
    uikit::PinPad* pinPad() const { return pad_; }

private:
    void render(const PinChangeState& previous, const PinChangeState& now);
    core::PageState<PinChangeCubit> cubit_;
    AccountNavigation navigation_;
    uikit::PinPad* pad_;
    PinChangeState shown_;
};

class ReferralPage : public QWidget {
    Q_OBJECT
public:
    explicit ReferralPage(std::unique_ptr<ReferralCubit> cubit, QWidget* parent = nullptr);
    ReferralCubit& cubit() const { return *cubit_; }
    uikit::PrimaryButton* withdrawButton() const { return withdraw_; }
    QTabWidget* tabs() const { return tabs_; }
    // Asks for the confirmation, then withdraws.
    void askWithdraw();

private:
    void render(const ReferralState& previous, const ReferralState& now);
    void fillList(QVBoxLayout* list, const QList<ReferralItem>& items, bool subscribedPage);
    core::PageState<ReferralCubit> cubit_;
    QStackedWidget* pages_;
    QWidget* offline_;
    QWidget* content_;
    QLabel* earnings_;
    QLabel* total_;
    QLabel* subscribed_;
    QLabel* expired_;
    uikit::PrimaryButton* withdraw_;
    QTabWidget* tabs_;
    QStackedWidget* subscribedStack_;
    QStackedWidget* allStack_;
    QVBoxLayout* subscribedList_;
    QVBoxLayout* allList_;
    ReferralState shown_;
};

}  // namespace accounts
