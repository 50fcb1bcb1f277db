/*
 * Shows the user's businesses as a searchable table with row actions, and one business as a grid
 * of tiles. The management page draws whatever state its cubit emits: user actions call the cubit
 * or a navigation callback, and the resulting state comes back through render, which picks the
 * offline text, the progress view or the table. Switching and deleting pass through a confirmation
 * first, and deleting also needs a confirmed PIN entry. The details page works on its own copy of
 * the business and has no cubit.
 */
#include "accounts/ui/business_list_pages.h"

#include "accounts/state/pin_cubits.h"
#include "accounts/ui/member_table.h"
#include "core/foundation/open_carts.h"
#include "core/navigation/permission_guard.h"
#include "core/navigation/routes/route_models.h"
#include "uikit/cards.h"
#include "uikit/dialogs.h"
#include "uikit/headers.h"
#include "uikit/icons.h"
#include "uikit/l10n.h"
#include "uikit/labels.h"
#include "uikit/layout.h"
#include "uikit/number_format.h"
#include "uikit/phone_field.h"
#include "uikit/state_rendering.h"
#include "uikit/status_views.h"
#include "uikit/tables.h"
#include "uikit/theme.h"
#include "accounts/ui/business_list_pages_texts.h"

#include <QGridLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace accounts {
namespace {

using uikit::Tx;

using parts::kAction;
using parts::kAddress;
using parts::kPhoneNumber;
using parts::kRole;

// Uses the part of the role name before the first underscore with its first letter raised:
// "cashier_12" gives "Cashier", and "owner_12" gives "Owner", which is then replaced by the
// catalogue label. An empty role name stays empty.
QString roleKindLabelOf(const QString& roleName) {
    QString kind = roleName.section(QLatin1Char('_'), 0, 0);
    if (!kind.isEmpty()) kind[0] = kind[0].toUpper();
    // The owner's badge is in the catalogue; other roles carry the names their business gave them.
    return kind == QLatin1String("Owner") ? uikit::enumLabel(uikit::OptionKey::owner) : kind;
}

uikit::RowPermissions rowPermissions(const core::MenuPermission& p) {
    return uikit::RowPermissions{p.isRead, p.isWrite, p.isDelete, p.isPrint};
}

}  // namespace

// The order of the steps matters: the list and its offline label must exist before the first
// render, and the subscription comes last so that it starts from the state already drawn.
BusinessManagementPage::BusinessManagementPage(std::unique_ptr<UserBusinessListCubit> cubit,
                                               core::MenuPermission permission, Deps deps, QWidget* parent)
    : QWidget(parent),
      cubit_(this, std::move(cubit)),
      permission_(std::move(permission)),
      deps_(std::move(deps)) {
    setObjectName(QStringLiteral("businessManagementPage"));
    uikit::PageHeaderBar::Options header;
    header.title = uikit::tr2(kYourBusiness);
    header.searchHint = Tx{"Search Business", "সার্চ করুন বিজনেস"};
    header.lookBack = false;
    header.onSearchChanged = [this](const QString& text) { cubit_->searchBusinesses(text); };
    header.onAdd = [this] {
        if (deps_.openCreate) deps_.openCreate(this, [this] { cubit_->loadBusinesses(true); });
    };
    // Adds the offline text as one more page of the list's stacked body. The pointer is kept
    // because render switches to this widget by address.
    const auto addOffline = [this](QStackedWidget* body) {
        offline_ = new QLabel(uikit::tr2(kNeedsInternet), body);
        offline_->setObjectName(QStringLiteral("offlineText"));
        offline_->setAlignment(Qt::AlignCenter);
        offline_->setFont(uikit::appFont(16, 500));
        body->addWidget(offline_);
    };
    list_ = parts::memberList(this, addOffline, header, uikit::tr2(kAction) + QStringLiteral(" | ") + uikit::tr2(kActive),
                              {1, 6, 6, 5, 2, 4}, std::nullopt, [this](int row) { return rowActions(row); });

    if (deps_.watchCurrentBusinessId) {
        // The page belongs to the business that was current when it opened. A watch that reports
        // the same id again changes nothing, while a different id replaces the page with home,
        // since the list was loaded under the old business.
        const QString startBusiness = cubit_->currentBusinessId();
        businessWatch_ = deps_.watchCurrentBusinessId([this, startBusiness](const QString& id) {
            if (id != startBusiness && deps_.navigation.replace)
                deps_.navigation.replace(deps_.navigation.home, core::RouteExtras::none());
        });
    }
    shown_ = cubit_->state();
    // There is no earlier state to compare with on the first draw, so a default one stands in for
    // it.
    render(UserBusinessListState{}, shown_);
    stateWatch_ = uikit::subscribeRendering(this, cubit_.get(), shown_, &BusinessManagementPage::render);
}

// Draws one state. The alert and the reload react to a change between the two states, while the
// body depends on the new state alone: offline wins over loading, and loading wins over the table.
void BusinessManagementPage::render(const UserBusinessListState& previous, const UserBusinessListState& now) {
    // Only the step from no alert to an alert opens the dialog, so later states that still carry
    // the alert do not open it again.
    if (previous.alert.isEmpty() && !now.alert.isEmpty()) uikit::showStatusAlertDialog(now.alert, this);
    // After this state has reached every listener: a load started inside the delivery would
    // hand the later listeners its state in place of this one.
    if (!previous.online && now.online)
        QTimer::singleShot(0, cubit_, [cubit = cubit_.get()] { cubit->loadBusinesses(true); });
    // Returning here leaves the table and the badge as they were until the connection is back.
    if (!now.online) {
        list_.body->setCurrentWidget(offline_);
        return;
    }
    // The options are fixed when the view is built, so each loading state gets a new view in place
    // of the old one.
    if (now.status == UserBusinessListStatus::loading) {
        // While the sync downloads, the ring shows how far it is.
        const double value = deps_.downloadProgress ? deps_.downloadProgress() : 0.0;
        uikit::ProgressStatusView::Options options = uikit::ProgressStatusView::loading();
        // The progress is a fraction, so 0.4256 is labelled 42.56%. At 0, or without a progress
        // source, the plain loading view is shown.
        if (value > 0) {
            options.value = value;
            options.showLabel = true;
            options.label = uikit::tr2(kLoading) + QString::number(value * 100, 'f', 2) + QStringLiteral("%");
        }
        auto* progress = new uikit::ProgressStatusView(options, list_.body);
        // The new view goes in at the old one's index before the old one is taken out.
        // removeWidget does not delete the widget, hence the deleteLater, and list_.loading must
        // point to the new view before the next render looks up its index.
        list_.body->insertWidget(list_.body->indexOf(list_.loading), progress);
        list_.body->removeWidget(list_.loading);
        list_.loading->deleteLater();
        list_.loading = progress;
        list_.body->setCurrentWidget(list_.loading);
        return;
    }
    // The badge counts all businesses in the state, while the table takes those from shown(), so
    // the two numbers can differ.
    list_.header->setBadgeValue(now.businesses.size());
    rebuildTable(now);
    list_.body->setCurrentWidget(list_.pane);
}

// Gives the table its own immutable copy of the shown businesses, so the rows do not depend on the
// cubit's state object. Owner rows get the negative text style and all other roles the positive
// one.
void BusinessManagementPage::rebuildTable(const UserBusinessListState& state) {
    parts::showMembers(
        list_.members,
        std::make_shared<const std::vector<UserBusinessItem>>(state.shown().begin(), state.shown().end()), rows_,
        [](const UserBusinessItem& b, int row, int column) {
            const QString kind = b.roleName.section(QLatin1Char('_'), 0, 0);
            return parts::memberCell(row, column, b.businessName, b.businessAddress, b.businessPhone,
                                     roleKindLabelOf(b.roleName),
                                     kind == QLatin1String("owner") ? uikit::ConditionTextType::negative
                                                                    : uikit::ConditionTextType::positive);
        },
        [](const UserBusinessItem& b) { return b.businessId; });
}

// Builds the menu for one row from the rows last handed to the table. An index outside them gives
// an empty menu.
std::vector<uikit::RowActionItem> BusinessManagementPage::rowActions(int row) {
    const auto& shown = *rows_;
    if (row < 0 || row >= int(shown.size())) return {};
    // Copied because the actions run later, when a new state may have replaced the rows. The menu
    // then still acts on the business it was opened for.
    const UserBusinessItem business = shown[row];
    uikit::RowActionMenu::Actions actions;
    actions.onActivate = [this, business] { activate(business); };
    actions.onView = [this, business] { view(business); };
    actions.onDelete = [this, business] { remove(business); };
    // The menu is told whether this row is the current business and what the user may do. The last
    // callback answers an action that the permissions do not allow.
    return uikit::rowActionItems(rowPermissions(permission_), business.businessId == cubit_->currentBusinessId(),
                                 actions, [this] { core::permissionGuardOf(this).showPermissionRequired(); });
}

// Asks before switching. The question names the business and takes in the number of open carts, or
// 0 without a source for it. Nothing changes until the user confirms.
void BusinessManagementPage::activate(const UserBusinessItem& business) {
    uikit::showConfirmationDialog(
        uikit::ConfirmationDialog{core::withCartsThatWouldGo(
                                      uikit::tr2(kSwitchQuestion) + QStringLiteral(" : ") + business.businessName,
                                      deps_.openCarts ? deps_.openCarts() : 0),
                                  [this, business] {
                                      // The warning is prepared here, with its texts and with
                                      // closing disabled, and passed along, so the cubit needs no
                                      // wording of its own for the unsynced case.
                                      uikit::StatusAlert warning =
                                          uikit::StatusAlert::warning(uikit::tr2(kNotSynced), uikit::tr2(kWarning));
                                      warning.closeType = uikit::AlertCloseType::disabled;
                                      cubit_->switchBusiness(business, warning, deps_.reconnect);
                                  }},
        this);
}

// The details route accepts only a shared reference to a business and treats other kinds of value
// as invalid, so the item is copied into one. The page then keeps its data even if this list
// reloads.
void BusinessManagementPage::view(const UserBusinessItem& business) {
    if (deps_.navigation.push)
        deps_.navigation.push(
            QStringLiteral("business_details"),
            core::RouteExtras::value(core::Ref<UserBusinessItem>(std::make_shared<UserBusinessItem>(business))), {});
}

// Deletion takes three steps: the dialog, the PIN entry and then the cubit. The page can be
// replaced in between, for example when the current business changes, so the callbacks hold a
// QPointer, which turns null when the page is destroyed.
void BusinessManagementPage::remove(const UserBusinessItem& business) {
    QPointer<BusinessManagementPage> self(this);
    uikit::showDeleteDialog(
        uikit::DeleteConfirmationDialog<UserBusinessItem>{
            business, business.businessName, std::nullopt,
            [self](const UserBusinessItem& item) {
                if (!self || !self->deps_.navigation.push) return;
                self->deps_.navigation.push(
                    QStringLiteral("pin_entry"),
                    core::RouteExtras::map({{QStringLiteral("from"), std::any(from_values::kDeleteBusiness)}}),
                    [self, item](const std::any& result) {
                        // The pointer form of any_cast gives null for an empty result or another
                        // type instead of throwing. Leaving the PIN screen without a bool result
                        // therefore counts as a refusal, as does false.
                        const bool* confirmed = std::any_cast<bool>(&result);
                        if (!self || !confirmed || !*confirmed) return;
                        self->cubit_->deleteUserBusiness(
                            item, uikit::tr2(kBusinessDelete) + QStringLiteral(" ") + uikit::tr2(kSuccessful));
                    });
            }},
        this);
}

namespace {

// A fixed-height tile with a label above its value. The border fades from the primary colour at
// the top to transparent at the bottom.
class BusinessDetailTile : public QFrame {
public:
    BusinessDetailTile(const QString& label, const QString& value, QWidget* parent) : QFrame(parent) {
        setObjectName(QStringLiteral("businessDetailTile"));
        setFixedHeight(100);
        // The rule is tied to the object name because QLabel is a QFrame too. A rule on the type
        // would also draw the border around both labels.
        setStyleSheet(
            QStringLiteral("#businessDetailTile { background: white; border-radius: 12px; "
                           "border: 1px solid qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2); }")
                .arg(uikit::css(uikit::colors::primary), uikit::css(uikit::withAlpha(uikit::colors::primary, 0))));
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(16, 12, 16, 12);
        auto* labelView = new QLabel(label, this);
        labelView->setFont(uikit::appFont(14, 500));
        auto* valueView = new QLabel(value, this);
        valueView->setObjectName(QStringLiteral("detailValue"));
        valueView->setFont(uikit::appFont(12));
        valueView->setStyleSheet(QStringLiteral("color: grey;"));
        valueView->setWordWrap(true);
        column->addWidget(labelView);
        column->addWidget(valueView);
        column->addStretch(1);
    }
};

}  // namespace

// Creates the tiles without placing them and leaves the positions to placeTiles, which needs both
// the grid and the full tile list to exist.
BusinessDetailsPage::BusinessDetailsPage(UserBusinessItem business, QWidget* parent)
    : QWidget(parent),
      business_(std::move(business)) {
    setObjectName(QStringLiteral("businessDetailsPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(16, 16, 16, 16);
    auto* card = new uikit::AccentCard(uikit::AccentCard::Options{.innerSpacing = QMargins(16, 16, 16, 16)}, this);
    outer->addWidget(card);
    outer->addStretch(1);
    auto* picture = new QLabel(card);
    picture->setObjectName(QStringLiteral("shopPicture"));
    picture->setFixedSize(100, 100);
    picture->setAlignment(Qt::AlignCenter);
    picture->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 8px;").arg(uikit::css(uikit::colors::pictureBackground)));
    // Rendered for the device pixel ratio so that the icon stays sharp on scaled screens.
    picture->setPixmap(uikit::kitPixmap(uikit::KitIcon::image, uikit::colors::primary, 48, devicePixelRatioF()));
    card->contentLayout()->addWidget(picture);
    grid_ = new QGridLayout;
    grid_->setSpacing(8);
    const std::vector<std::pair<Tx, QString>> tiles{{kRole, roleKindLabelOf(business_.roleName)},
                                                    {kBusinessName, business_.businessName},
                                                    {kBusinessType, uikit::labelOfServerName(business_.businessType)},
                                                    {kPhoneNumber, business_.businessPhone},
                                                    {kAddress, business_.businessAddress}};
    for (const auto& [label, value] : tiles) tiles_ << new BusinessDetailTile(uikit::tr2(label), value, card);
    card->contentLayout()->addLayout(grid_);
    placeTiles();
}

// The width decides the number of columns, so it is checked again after every resize.
void BusinessDetailsPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeTiles();
}

// Lays the tiles out row by row in one column, or in two at the largest size. With two columns the
// five tiles land at (0,0), (0,1), (1,0), (1,1) and (2,0).
void BusinessDetailsPage::placeTiles() {
    const int columns = uikit::responsiveValue(this, 1, 1, 2);
    // Most resizes keep the column count, and then the grid is left alone. For the first call to
    // place anything, columns_ must start at a value other than 1 or 2.
    if (columns == columns_) return;
    columns_ = columns;
    // Tiles are taken out of the grid before being added at their new cells. removeWidget leaves
    // them alive as children of the card, so the same widgets are reused.
    for (QWidget* tile : tiles_) grid_->removeWidget(tile);
    for (int i = 0; i < tiles_.size(); ++i) grid_->addWidget(tiles_[i], i / columns, i % columns);
}

}  // namespace accounts
