#pragma once
// The business user list and the dialog page that adds a user found by phone or changes a
// user's role.
#include "core/foundation/page_state.h"
#include "accounts/ui/member_table.h"
#include "accounts/state/business_user_cubits.h"
#include "accounts/ui/business_list_pages.h"
#include "core/navigation/menu_permission.h"

#include <memory>
#include <QWidget>
#include <vector>
#include <memory>

class QLabel;
class QStackedWidget;

namespace uikit {
struct RowActionItem;
class FlexTable;
class LabeledChoiceField;
class PageHeaderBar;
class PhoneNumberField;
class PrimaryButton;
}  // namespace uikit

namespace accounts {

// "tel:" + phone when the system can open it; otherwise the error toast "Couldn't make call!".
void callPhoneNumber(QWidget* context, const QString& phone);

class BusinessUserListPage : public QWidget {
    Q_OBJECT
public:
    BusinessUserListPage(std::unique_ptr<BusinessUserListCubit> cubit, core::MenuPermission permission,
                         ManagementNavigation navigation, QWidget* parent = nullptr);
    BusinessUserListCubit& cubit() const { return *cubit_; }
    uikit::FlexTable* table() const { return list_.members.table; }
    uikit::PageHeaderBar* header() const { return list_.header; }
    // Whether the row offers Edit and Delete (the signed-in owner's own row offers neither).
    bool rowHasActions(const BusinessUserModel& user) const;
    void edit(const BusinessUserModel& user);
    void remove(const BusinessUserModel& user);

private:
    void render(const BusinessUserListState& previous, const BusinessUserListState& now);
    void rebuildTable(const BusinessUserListState& state);
    // The actions of a row of the table, read when the row is drawn or pressed.
    std::vector<uikit::RowActionItem> rowActions(int row);
    core::PageState<BusinessUserListCubit> cubit_;
    core::Subscription stateWatch_;
    core::MenuPermission permission_;
    ManagementNavigation navigation_;
    parts::MemberList list_;
    BusinessUserListState shown_;
    // The rows the table shows.
    std::shared_ptr<const std::vector<BusinessUserModel>> rows_ =
        std::make_shared<const std::vector<BusinessUserModel>>();
};

class BusinessUserEntryPage : public QWidget {
    Q_OBJECT
public:
    BusinessUserEntryPage(std::unique_ptr<BusinessUserEntryCubit> cubit, ManagementNavigation navigation,
                          QWidget* parent = nullptr);
    BusinessUserEntryCubit& cubit() const { return *cubit_; }
    uikit::PhoneNumberField* phoneField() const { return phone_; }
    uikit::LabeledChoiceField* roleField() const { return role_; }
    uikit::PrimaryButton* submitButton() const { return submit_; }
    QLabel* resultText() const { return resultText_; }
    void search();
    void submit();

private:
    void render(const BusinessUserEntryState& previous, const BusinessUserEntryState& now);
    core::PageState<BusinessUserEntryCubit> cubit_;
    core::Subscription stateWatch_;
    ManagementNavigation navigation_;
    QStackedWidget* body_;
    QWidget* loading_;
    QWidget* form_;
    uikit::PhoneNumberField* phone_ = nullptr;
    QLabel* resultText_;
    QWidget* userPane_;
    QLabel* cardName_;
    QLabel* cardAddress_;
    QLabel* cardPhone_;
    uikit::LabeledChoiceField* role_;
    QLabel* noRoles_;
    uikit::PrimaryButton* submit_;
    BusinessUserEntryState shown_;
};

}  // namespace accounts
