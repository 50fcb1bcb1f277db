/*
 * Builds the page that lists the users of the current business and the form that adds a user or
 * changes a user's role. The list opens the form through the "user_entry" route and attaches the
 * user when a role is to be edited. In the form a phone search brings up a user, a role is chosen,
 * and submit() passes the result on, for a new user after the PIN page. Handlers call the cubit,
 * and render() compares the previous state with the new one to update the widgets.
 */
#include "accounts/ui/business_user_pages.h"

#include "accounts/state/pin_cubits.h"
#include "accounts/ui/member_table.h"
#include "core/navigation/permission_guard.h"
#include "core/navigation/routes/route_models.h"
#include "uikit/buttons.h"
#include "uikit/cards.h"
#include "uikit/dialogs.h"
#include "uikit/dropdowns.h"
#include "uikit/headers.h"
#include "uikit/icons.h"
#include "uikit/l10n.h"
#include "uikit/labels.h"
#include "uikit/number_format.h"
#include "uikit/phone_field.h"
#include "uikit/state_rendering.h"
#include "uikit/status_views.h"
#include "uikit/tables.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"
#include "accounts/ui/business_user_pages_texts.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <memory>

namespace accounts {
namespace {

using uikit::Tx;

constexpr Tx kTotalUsers{"Total users", "মোট ব্যবহারকারী"};
using parts::kAction;
using parts::kAddress;
using parts::kPhoneNumber;

const QString kMustChangeRole = QStringLiteral("You must change the role, to delete the owner.");
const QString kCouldNotCall = QStringLiteral("Couldn't make call!");

// The owner's badge is in the catalogue; other roles carry the names their business gave them.
QString shownRoleLabel(const QString& roleName) {
    return isOwnerRole(roleName) ? uikit::enumLabel(uikit::OptionKey::owner) : roleLabel(roleName);
}

}  // namespace

// Hands a "tel:" address to the system, so a phone of 0123 is opened as "tel:0123". The toast
// appears when the system reports failure, and the guard covers a context widget that was
// destroyed in the meantime.
void callPhoneNumber(QWidget* context, const QString& phone) {
    QPointer<QWidget> guard(context);
    const bool opened = QDesktopServices::openUrl(QUrl(QStringLiteral("tel") + QStringLiteral(":") + phone));
    if (!opened && guard) uikit::showStatusToast(guard, kCouldNotCall, std::nullopt, uikit::ScaffoldStatus::error);
}

BusinessUserListPage::BusinessUserListPage(std::unique_ptr<BusinessUserListCubit> cubit,
                                           core::MenuPermission permission, ManagementNavigation navigation,
                                           QWidget* parent)
    : QWidget(parent),
      cubit_(this, std::move(cubit)),
      permission_(std::move(permission)),
      navigation_(std::move(navigation)) {
    setObjectName(QStringLiteral("businessUserListPage"));
    uikit::PageHeaderBar::Options header;
    header.title = uikit::tr2(kTotalUsers) + QStringLiteral(":");
    header.lookBack = false;
    header.onAdd = [this] {
        // Without extras the form opens for a new user; edit() uses the same route with an
        // "entry".
        if (navigation_.push) navigation_.push(QStringLiteral("user_entry"), core::RouteExtras::none(), {});
    };
    header.choiceFilter =
        std::vector<uikit::OptionKey>{uikit::OptionKey::all, uikit::OptionKey::owner, uikit::OptionKey::admin,
                                      uikit::OptionKey::staff, uikit::OptionKey::viewer};
    header.choiceCurrent = cubit_->state().roleFilter;
    header.onChoice = [this](uikit::OptionKey choice) { cubit_->filterUsersByRole(choice); };
    list_ = parts::memberList(this, {}, header, uikit::tr2(kAction), {1, 4, 5, 4, 3, 3},
                              QStringLiteral("Currently have no records!"), [this](int row) { return rowActions(row); });

    shown_ = cubit_->state();
    render(BusinessUserListState{}, shown_);
    stateWatch_ = uikit::subscribeRendering(this, cubit_.get(), shown_, &BusinessUserListPage::render);
}

// False for one case: the signed-in user's own row when that user is an owner. If "u1" is signed
// in as owner, the row of "u1" has no actions, while another owner "u2" still gets some.
bool BusinessUserListPage::rowHasActions(const BusinessUserModel& user) const {
    return !(user.id == cubit_->signedInUserId() && isOwnerRole(user.roleName));
}

// The toast and the dialog react to a change between the states, so a repeated success state shows
// no second toast. While loading, the ring covers the table and the old rows stay in place. The
// badge counts shown(), the same rows that go into the table.
void BusinessUserListPage::render(const BusinessUserListState& previous, const BusinessUserListState& now) {
    if (previous.status != BusinessUserListStatus::success && now.status == BusinessUserListStatus::success)
        uikit::showStatusToast(this, now.message, std::nullopt, uikit::ScaffoldStatus::success);
    if (previous.alert.isEmpty() && !now.alert.isEmpty()) uikit::showStatusAlertDialog(now.alert, this);
    if (now.status == BusinessUserListStatus::loading) {
        list_.body->setCurrentWidget(list_.loading);
        return;
    }
    list_.header->setBadgeValue(now.shown().size());
    rebuildTable(now);
    list_.body->setCurrentWidget(list_.pane);
}

void BusinessUserListPage::rebuildTable(const BusinessUserListState& state) {
    // The cell function holds its own copy of this id, so it doesn't depend on this call's locals
    // when cells are drawn later.
    const QString me = cubit_->signedInUserId();
    parts::showMembers(
        list_.members,
        std::make_shared<const std::vector<BusinessUserModel>>(state.shown().begin(), state.shown().end()), rows_,
        [me](const BusinessUserModel& u, int row, int column) {
            const bool ownOwnerRow = u.id == me && isOwnerRole(u.roleName);
            return parts::memberCell(
                row, column, u.userName, u.billingAddress, u.userPhone, shownRoleLabel(u.roleName),
                ownOwnerRow ? uikit::ConditionTextType::negative : uikit::ConditionTextType::positive);
        },
        [](const BusinessUserModel& u) { return u.id; });
}

// A row number outside the current vector gets an empty list. Another owner's row gets a delete
// action but no edit action, and remove() then answers with a warning. The callbacks copy the
// user, so they don't depend on the vector staying in place.
std::vector<uikit::RowActionItem> BusinessUserListPage::rowActions(int row) {
    const auto& shown = *rows_;
    if (row < 0 || row >= int(shown.size())) return {};
    const BusinessUserModel user = shown[row];
    uikit::RowActionMenu::Actions actions;
    if (rowHasActions(user)) {
        // An owner's role is never changed here.
        if (!isOwnerRole(user.roleName)) actions.onEdit = [this, user] { edit(user); };
        actions.onDelete = [this, user] { remove(user); };
    }
    const uikit::RowPermissions rights{permission_.isRead, permission_.isWrite, permission_.isDelete,
                                       permission_.isPrint};
    return uikit::rowActionItems(rights, false, actions,
                                 [this] { core::permissionGuardOf(this).showPermissionRequired(); });
}

// The method is guarded by itself and doesn't rely on the menu having left the action out. A
// missing write right shows a banner, while an owner's row ends without a message. The route gets
// a shared copy of the user.
void BusinessUserListPage::edit(const BusinessUserModel& user) {
    if (!permission_.isWrite) {
        uikit::AppBanners::of(this).showNoEditAccess();
        return;
    }
    if (!rowHasActions(user) || isOwnerRole(user.roleName)) return;
    if (navigation_.push)
        navigation_.push(QStringLiteral("user_entry"),
                         core::RouteExtras::map(
                             {{QStringLiteral("entry"),
                               std::any(core::Ref<BusinessUserModel>(std::make_shared<BusinessUserModel>(user)))}}),
                         {});
}

// The delete right is checked first, so a user without it sees the banner even on an owner's row.
// Owners then stop at the warning. Other users are deleted after one confirmation, without the PIN
// page that deleting a business asks for.
void BusinessUserListPage::remove(const BusinessUserModel& user) {
    if (!permission_.isDelete) {
        uikit::AppBanners::of(this).showNoDeleteAccess();
        return;
    }
    if (isOwnerRole(user.roleName)) {
        uikit::StatusAlert alert = uikit::StatusAlert::warning(kMustChangeRole, uikit::tr2(kCantDeleteOwner));
        alert.closeType = uikit::AlertCloseType::disabled;
        uikit::showStatusAlertDialog(alert, this);
        return;
    }
    const QString id = user.id;
    uikit::showConfirmationDialog(
        uikit::ConfirmationDialog{uikit::tr2(kDelete) + QStringLiteral(" ") + user.userName + QStringLiteral("?"),
                                  [this, id] { cubit_->deleteUser(id); }},
        this);
}

// One form serves two modes, and cubit_->editing() chooses between them as the widgets are built:
// adding has the phone search and an Add button, editing has neither search field nor search
// button and an Update button.
BusinessUserEntryPage::BusinessUserEntryPage(std::unique_ptr<BusinessUserEntryCubit> cubit,
                                             ManagementNavigation navigation, QWidget* parent)
    : QWidget(parent),
      cubit_(this, std::move(cubit)),
      navigation_(std::move(navigation)) {
    setObjectName(QStringLiteral("businessUserEntryPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    auto* top = new QHBoxLayout;
    auto* title = new QLabel(uikit::tr2(kAddNewUser), this);
    title->setFont(uikit::appFont(18, 600));
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("closeEntry"));
    close->setIcon(uikit::kitIcon(uikit::KitIcon::close, Qt::black, 20));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, [this] {
        // Closing returns an empty result, while a successful save returns `true` from render(),
        // so the opener can tell them apart.
        if (navigation_.pop) navigation_.pop(std::any());
    });
    top->addWidget(title, 1);
    top->addWidget(close);
    column->addLayout(top);

    body_ = new QStackedWidget(this);
    column->addWidget(body_, 1);
    loading_ = new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), body_);
    body_->addWidget(loading_);
    form_ = new QWidget(body_);
    auto* formColumn = new QVBoxLayout(form_);
    formColumn->setContentsMargins(0, 16, 0, 0);
    formColumn->setSpacing(16);
    if (!cubit_->editing()) {
        auto* searchRow = new QHBoxLayout;
        phone_ = new uikit::PhoneNumberField(kMobileNumber, form_);
        // The validator ignores the text it is given and asks the field itself. An empty optional
        // means valid; otherwise the returned text is the error.
        phone_->setValidator([this](const QString&) -> std::optional<QString> {
            return phone_->isValidNumber() ? std::nullopt : std::optional<QString>(uikit::tr2(kPhoneNotValid));
        });
        connect(phone_, &uikit::PhoneNumberField::submitted, this, &BusinessUserEntryPage::search);
        auto* searchButton = new QToolButton(form_);
        searchButton->setObjectName(QStringLiteral("searchUser"));
        searchButton->setFixedSize(52, 52);
        searchButton->setIcon(uikit::kitIcon(uikit::KitIcon::search, uikit::colors::primary, 24));
        searchButton->setStyleSheet(QStringLiteral("QToolButton { background: %1; border-radius: 12px; }")
                                        .arg(uikit::css(uikit::colors::neutralFill)));
        connect(searchButton, &QToolButton::clicked, this, &BusinessUserEntryPage::search);
        searchRow->addWidget(phone_, 1);
        searchRow->addWidget(searchButton, 0, Qt::AlignTop);
        formColumn->addLayout(searchRow);
    }
    resultText_ = new QLabel(form_);
    resultText_->setObjectName(QStringLiteral("searchResultText"));
    resultText_->setAlignment(Qt::AlignCenter);
    resultText_->setWordWrap(true);
    formColumn->addWidget(resultText_);

    userPane_ = new QWidget(form_);
    auto* userColumn = new QVBoxLayout(userPane_);
    userColumn->setContentsMargins(0, 0, 0, 0);
    auto* card = new uikit::AccentCard(uikit::AccentCard::Options{.innerSpacing = QMargins(12, 12, 12, 12)}, userPane_);
    card->setObjectName(QStringLiteral("businessUserCard"));
    cardName_ = new QLabel(card);
    cardName_->setFont(uikit::appFont(14, 500));
    cardAddress_ = new QLabel(card);
    auto* divider = new QFrame(card);
    divider->setFrameShape(QFrame::HLine);
    auto* phoneRow = new QHBoxLayout;
    cardPhone_ = new QLabel(card);
    auto* call = new QToolButton(card);
    call->setObjectName(QStringLiteral("callUser"));
    call->setFixedSize(24, 24);
    call->setIcon(uikit::kitIcon(uikit::KitIcon::message, uikit::colors::primary, 16));
    call->setAutoRaise(true);
    connect(call, &QToolButton::clicked, this, [this] {
        // The state is read at the click, so the call goes to the user now on the card. The test
        // is needed because `user` is an empty optional until one is found.
        if (cubit_->state().user) callPhoneNumber(this, cubit_->state().user->userPhone);
    });
    phoneRow->addWidget(cardPhone_, 1);
    phoneRow->addWidget(call);
    card->contentLayout()->addWidget(cardName_);
    card->contentLayout()->addWidget(cardAddress_);
    card->contentLayout()->addWidget(divider);
    card->contentLayout()->addLayout(phoneRow);
    userColumn->addWidget(card);
    role_ = new uikit::LabeledChoiceField(kSelectRole, {}, -1, userPane_);
    role_->setObjectName(QStringLiteral("roleField"));
    connect(role_, &uikit::LabeledChoiceField::chosen, this, [this](int index) {
        // The combo box is filled from this list in the same order, so its index is an index into
        // `roles`. The checks drop -1 for no choice and a list that isn't there.
        const auto& roles = cubit_->state().roles;
        if (roles && index >= 0 && index < roles->size()) cubit_->selectRole((*roles)[index]);
    });
    userColumn->addWidget(role_);
    noRoles_ = new QLabel(uikit::tr2(kNoAssignableRole), userPane_);
    noRoles_->setObjectName(QStringLiteral("noAssignableRole"));
    userColumn->addWidget(noRoles_);
    submit_ = new uikit::PrimaryButton(
        cubit_->editing() ? kUpdate : kAdd, [this] { submit(); }, userPane_);
    submit_->setObjectName(QStringLiteral("submitUser"));
    userColumn->addWidget(submit_);
    formColumn->addWidget(userPane_);
    formColumn->addStretch(1);
    body_->addWidget(form_);

    // The widgets must be complete before this first render, as it touches nearly the whole form.
    // The subscription follows, once shown_ holds the state just drawn.
    shown_ = cubit_->state();
    render(BusinessUserEntryState{}, shown_);
    stateWatch_ = uikit::subscribeRendering(this, cubit_.get(), shown_, &BusinessUserEntryPage::render);
}

// phone_ exists in add mode alone, hence the first test. An invalid number ends here and doesn't
// reach the cubit.
void BusinessUserEntryPage::search() {
    if (!phone_ || !phone_->validate()) return;
    cubit_->findUser(phone_->phoneText());
}

// Reads s.user without a test of its own and relies on canSubmit() for that. An edited role is
// saved at once, but a new user is added after the PIN page has returned `true`. That answer comes
// later, so its callback holds a QPointer in case the form has been closed.
void BusinessUserEntryPage::submit() {
    const BusinessUserEntryState& s = cubit_->state();
    if (!s.canSubmit()) return;
    if (cubit_->editing()) {
        cubit_->changeRole(s.user->id);
        return;
    }
    if (!navigation_.push) return;
    QPointer<BusinessUserEntryPage> self(this);
    navigation_.push(QStringLiteral("pin_entry"),
                     core::RouteExtras::map({{QStringLiteral("from"), std::any(from_values::kAddNewBusinessUser)}}),
                     [self](const std::any& result) {
                         // An empty result or one of another type gives null here instead of an
                         // exception, and nobody is added.
                         const bool* confirmed = std::any_cast<bool>(&result);
                         if (self && confirmed && *confirmed) self->cubit_->addUser();
                     });
}

// The message toast comes before the success branch, so a message that arrives with success is
// still shown. Success then pops the page with `true` and returns, leaving the form untouched.
// During loading the form is merely hidden and keeps its contents.
void BusinessUserEntryPage::render(const BusinessUserEntryState& previous, const BusinessUserEntryState& now) {
    if (previous.message.isEmpty() && !now.message.isEmpty()) uikit::showStatusToast(this, now.message);
    if (previous.status != BusinessUserEntryStatus::success && now.status == BusinessUserEntryStatus::success) {
        if (navigation_.pop) navigation_.pop(std::any(true));
        return;
    }
    if (now.status == BusinessUserEntryStatus::loading) {
        body_->setCurrentWidget(loading_);
        return;
    }
    body_->setCurrentWidget(form_);
    // `found` has three values. False shows the cubit's message, unset with no user shows the hint
    // to search by phone, and once a user is present the text is hidden and the card below takes
    // over.
    if (now.found && !*now.found) {
        resultText_->setText(now.message);
        resultText_->show();
    } else if (!now.user) {
        resultText_->setText(uikit::tr2(kSearchByPhone));
        resultText_->show();
    } else {
        resultText_->hide();
    }
    userPane_->setVisible(now.user.has_value());
    if (now.user) {
        cardName_->setText(now.user->userName);
        cardAddress_->setText(uikit::tr2(kAddress) + QStringLiteral(": ") + now.user->billingAddress);
        cardPhone_->setText(uikit::tr2(kPhoneNumber) + QStringLiteral(": ") +
                            uikit::localPhoneText(now.user->userPhone));
    }
    // Flattens "no roles yet" into an empty list so the box can be filled either way; now.roles
    // itself is still needed below to tell the two apart.
    const QList<BusinessRole> roles = now.roles.value_or(QList<BusinessRole>{});
    {
        // Clearing and refilling moves the box's index, as Qt selects the first item added to an
        // empty box. The blocker keeps these signals from passing for a choice by the user, and
        // its scope ends once the right index is set.
        const QSignalBlocker block(role_->comboBox());
        role_->comboBox()->clear();
        for (const BusinessRole& role : roles) role_->comboBox()->addItem(shownRoleLabel(role.name));
        // The role is found by id: with ids 4 and 9 in the list and 9 selected, the index becomes
        // 1. With no selection, or a role that isn't in the list, it stays -1 and the box shows no
        // choice.
        int index = -1;
        if (now.selectedRole)
            for (int i = 0; i < roles.size(); ++i)
                if (roles[i].id == now.selectedRole->id) index = i;
        role_->comboBox()->setCurrentIndex(index);
    }
    // Appears when a role list has arrived and is empty. An unset list shows nothing, since it
    // doesn't yet say that there are no roles to give.
    noRoles_->setVisible(now.roles.has_value() && roles.isEmpty());
    // Add and Update wait for a role the signed-in user may hand out.
    submit_->setEnabled(now.canSubmit());
}

}  // namespace accounts
