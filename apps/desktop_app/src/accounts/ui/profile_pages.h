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
#include <utility>
#include <vector>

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

// What the user and the business profile pages share: the state object, the picture's path, the
// view and the form with their parts, the form's inputs and the state shown.
template <typename Cubit, typename State, typename Field>
class ProfilePage : public QWidget {
public:
    Cubit& cubit() const { return *cubit_; }
    QWidget* editButton() const { return edit_; }

protected:
    ProfilePage(std::unique_ptr<Cubit> cubit, PicturePath picturePath, QWidget* parent)
        : QWidget(parent),
          cubit_(this, std::move(cubit)),
          picturePath_(std::move(picturePath)),
          shown_(cubit_->state()) {}

    core::PageState<Cubit> cubit_;
    PicturePath picturePath_;
    QStackedWidget* pages_;
    QWidget* view_;
    QVBoxLayout* viewLayout_;
    QWidget* edit_ = nullptr;
    QWidget* form_;
    QVBoxLayout* formHeader_;
    QWidget* fields_;
    QWidget* progress_;
    std::vector<std::pair<Field, uikit::LabeledTextField*>> inputs_;
    State shown_;
};

class UserProfilePage : public ProfilePage<UserProfileCubit, UserProfileState, UserProfileField> {
    Q_OBJECT
public:
    UserProfilePage(std::unique_ptr<UserProfileCubit> cubit, PicturePath picturePath, QWidget* parent = nullptr);
    uikit::LabeledTextField* field(UserProfileField field) const;
    // Validates the form, then saves it.
    void save();

private:
    void render(const UserProfileState& previous, const UserProfileState& now);
    void rebuildView(const UserProfileState& now);
    void rebuildFormHeader(const UserProfileState& now);
    void fillForm(const UserProfileState& now);
};

class BusinessProfilePage : public ProfilePage<BusinessProfileCubit, BusinessProfileState, BusinessProfileField> {
    Q_OBJECT
public:
    BusinessProfilePage(std::unique_ptr<BusinessProfileCubit> cubit, PicturePath picturePath,
                        QWidget* parent = nullptr);
    uikit::LabeledTextField* field(BusinessProfileField field) const;
    uikit::BusinessTypeDropdown* typeBox() const { return types_; }
    void save();

private:
    void render(const BusinessProfileState& previous, const BusinessProfileState& now);
    void rebuildView(const BusinessProfileState& now);
    void rebuildFormHeader(const BusinessProfileState& now);
    void fillForm(const BusinessProfileState& now);
    bool validateFields();
    uikit::BusinessTypeDropdown* types_;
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
