/*
 * Shows the purchase orders in a table under a header with their count and sum, and offers view,
 * delete and print on each row. The state object owns the data: its changes lead to render(),
 * which refreshes the header, shows a toast for a new message and picks the loading, table or
 * empty view. Row actions look the order up in `shown_`, the list behind the table. Opening and
 * printing are left to callbacks given by the creator, while deleting goes back to the state
 * object after a confirmation.
 */
#include "purchase_orders/ui/total_purchase_order_list_page.h"

#include "purchase_orders/ui/purchase_order_list_texts.h"
#include "core/navigation/permission_guard.h"
#include "uikit/buttons.h"
#include "uikit/cards.h"
#include "uikit/dates.h"
#include "uikit/dialogs.h"
#include "uikit/headers.h"
#include "uikit/l10n.h"
#include "uikit/list_page.h"
#include "uikit/number_format.h"
#include "uikit/status_views.h"
#include "uikit/tables.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace purchase_orders {

namespace {
// The index of the last of the seven titles below, counted from 0; it must move if a column is
// added or removed.
constexpr int kActionColumn = 6;

// The order here fixes the column numbers used by the cell switch in render(), and the table's
// list of flexes needs one entry for each title.
QStringList columnTitles() {
    return uikit::tr2All({texts::columnSl, texts::columnPoNumber, texts::columnSupplier, texts::columnPoDate,
                          texts::columnStatus, texts::columnGrandTotal, texts::columnAction});
}
}  // namespace

QString purchaseOrderStatusBadge(PurchaseOrderStatus status) { return purchaseOrderStatusName(status).toUpper(); }

// `shown_` starts as an empty list and not as null, because the row action callback reads through
// it without a check.
TotalPurchaseOrderListPage::TotalPurchaseOrderListPage(
    std::unique_ptr<TotalPurchaseOrderListCubit> cubit,
    std::function<void(const std::optional<PurchaseOrder>&)> openOrder, QWidget* parent,
    std::function<void(const PurchaseOrder&)> print)
    : QWidget(parent),
      cubit_(this, std::move(cubit)),
      openOrder_(std::move(openOrder)),
      print_(std::move(print)),
      shown_(std::make_shared<const std::vector<PurchaseOrder>>()) {
    setObjectName(QStringLiteral("totalPurchaseOrderListPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);

    auto* header = new QHBoxLayout;
    auto* title = new QLabel(uikit::tr2(texts::totalPo), this);
    QFont bold = title->font();
    bold.setBold(true);
    bold = uikit::scaledFont(bold, 1.2);
    title->setFont(bold);
    header->addWidget(title);
    header->addSpacing(12);
    count_ = new QLabel(this);
    count_->setObjectName(QStringLiteral("purchaseOrderCount"));
    header->addWidget(count_);
    header->addStretch(1);
    // Decided once, when the page is built; render() does not revisit the button.
    if (cubit_->state().permission.isWrite) {
        auto* add = new uikit::PrimaryButton(uikit::tr2(texts::addNew), [this] {
            if (openOrder_) openOrder_(std::nullopt);
        }, this);
        add->setObjectName(QStringLiteral("newPurchaseOrderButton"));
        header->addWidget(add);
        header->addSpacing(12);
    }
    sum_ = new QLabel(this);
    sum_->setObjectName(QStringLiteral("purchaseOrderSum"));
    sum_->setFont(bold);
    header->addWidget(sum_);
    column->addLayout(header);
    column->addSpacing(12);

    auto* bodyWidget = new QWidget(this);
    // The order of adding gives the indexes render() uses: 0 loading, 1 table, 2 empty.
    body_ = new QStackedLayout(bodyWidget);
    body_->addWidget(new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), bodyWidget));
    table_ = new uikit::FlexTable(columnTitles(), bodyWidget);
    table_->setObjectName(QStringLiteral("totalPurchaseOrderTable"));
    table_->setFlexes({1, 3, 3, 2, 2, 2, 2});
    table_->enableKeyboardNavigation();
    // With the delete right only drafts get a delete action, so a submitted order shows none.
    table_->setRowActions(kActionColumn, [this](int row) {
        std::vector<uikit::RowActionItem> none;
        // A row number outside the current list gets no actions instead of reading past its end.
        if (row < 0 || row >= int(shown_->size())) return none;
        // Copied, since an action may be chosen after `shown_` has been replaced by a newer list.
        const PurchaseOrder order = (*shown_)[size_t(row)];
        const core::MenuPermission& p = cubit_->state().permission;
        uikit::RowActions a;
        a.onView = [this, order] {
            if (openOrder_) openOrder_(order);
        };
        // Without the delete right every row offers Delete and refuses it.
        if (order.status == PurchaseOrderStatus::draft || !p.isDelete)
            a.onDelete = [this, order] { deleteRow(order); };
        // Print is listed only with the print right.
        if (print_ && p.isPrint) a.onPrint = [this, order] { print_(order); };
        // Guards the callback below, which may run when the page is already gone.
        QPointer<QWidget> over(this);
        return uikit::rowActionItems({p.isRead, p.isWrite, p.isDelete, p.isPrint}, false, a, [over] {
            if (over) core::permissionGuardOf(over).showPermissionRequired();
        });
    });
    body_->addWidget(table_);
    empty_ = new uikit::EmptyRecordsView(false, uikit::tr2(texts::noPurchaseOrders), bodyWidget);
    body_->addWidget(empty_);
    column->addWidget(bodyWidget, 1);

    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    // The signal reports later changes only, so the first state is drawn by hand.
    render();
}

// The dialog returns its answer later, so the page is held by a guarded pointer and the deletion
// is dropped if it has closed meanwhile.
void TotalPurchaseOrderListPage::deleteRow(const PurchaseOrder& order) {
    QPointer<TotalPurchaseOrderListPage> self(this);
    uikit::showDeleteDialog(uikit::DeleteConfirmationDialog<PurchaseOrder>{
                                order, order.poNumber, std::nullopt,
                                [self](const PurchaseOrder& o) {
                                    if (self) self->cubit_->deletePurchaseOrderFromList(o);
                                }},
                            this);
}

void TotalPurchaseOrderListPage::render() {
    const TotalPurchaseOrderListState& s = cubit_->state();
    const QLocale locale = uikit::currentLocale();
    count_->setText(QString::number(s.count()) + uikit::tr2(texts::purchaseOrderCount));
    sum_->setText(uikit::formatTakaAmount(s.grandTotal(), locale));
    // Rendering happens on every state change, so a toast appears only when the message goes from
    // empty to filled. With "", "A", "A" it shows once, and the message must become empty again
    // before another toast appears.
    if (lastMessage_.isEmpty() && !s.message.isEmpty())
        uikit::showStatusToast(this, s.message,
                               s.status == TotalPurchaseOrderListStatus::success ? uikit::colors::successGreen
                                                                                 : uikit::colors::errorRed);
    // Stored before the early return for loading, so a message cleared by a loading state counts
    // as cleared.
    lastMessage_ = s.message;
    if (s.status == TotalPurchaseOrderListStatus::loading) {
        body_->setCurrentIndex(0);
        return;
    }
    body_->setCurrentIndex(s.orders.empty() ? 2 : 1);
    // The rows are drawn from the same orders that the row actions later find through `shown_`;
    // the last function gives each order's id as its identity.
    uikit::showListRows(
        table_, shown_, s.orders,
        [](const PurchaseOrder& o, int row, int column) -> uikit::TableCell {
            const QLocale locale = uikit::currentLocale();
            switch (column) {
                // Rows count from 0 and the serial number from 1, so row 0 shows 1.
                case 0: return {QString::number(row + 1)};
                case 1: return {o.poNumber, std::nullopt, Qt::AlignLeft | Qt::AlignVCenter};
                case 2:
                    return {o.supplier ? o.supplier->partyName : QStringLiteral("-"), std::nullopt,
                            Qt::AlignLeft | Qt::AlignVCenter};
                // The date is stored as milliseconds since the epoch and shown in the computer's
                // local time zone, so a moment near midnight can fall on different days on
                // different machines.
                case 3: return {uikit::formatDateWithPattern(QDateTime::fromMSecsSinceEpoch(o.poDate))};
                case 4:
                    // Only a submitted order gets the positive look; every other status is drawn
                    // as negative.
                    return {purchaseOrderStatusBadge(o.status),
                            o.status == PurchaseOrderStatus::submitted ? uikit::ConditionTextType::positive
                                                                       : uikit::ConditionTextType::negative};
                case 5: return {uikit::formatTakaAmount(o.grandTotal, locale), std::nullopt, Qt::AlignRight | Qt::AlignVCenter};
                // The action column, number 6, ends up here with an empty cell; its content comes
                // from the row actions set in the constructor.
                default: return {};
            }
        },
        [](const PurchaseOrder& o) { return o.id; });
}

}  // namespace purchase_orders
