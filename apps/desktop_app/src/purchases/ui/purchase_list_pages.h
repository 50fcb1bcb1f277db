#pragma once
// The purchase list (search, filter, sum, badges, View/Edit/Print/Delete), the purchase details
// page and the total purchase list of one kind.
#include "purchases/state/purchase_list_cubits.h"
#include "uikit/cards.h"
#include "uikit/list_page_badges.h"
#include "vouchers/lists/ui/voucher_details_parts.h"
#include "vouchers/lists/ui/voucher_list_page.h"

#include <functional>
#include <memory>
#include <optional>

namespace purchases {

struct PurchaseBadge {
    QString text;
    uikit::ConditionTextType tone = uikit::ConditionTextType::neutral;
    bool operator==(const PurchaseBadge&) const = default;
};

// Several badges side by side in one cell (the kit's badges column); asked for when the row is drawn.
class PurchaseBadgesDelegate : public uikit::ListBadgesDelegate {
public:
    using BadgesOf = std::function<std::vector<PurchaseBadge>(int row)>;
    explicit PurchaseBadgesDelegate(BadgesOf badgesOf, QObject* parent = nullptr);
};

// The list row's badges: Due or Paid, then Advance when paid beyond the bill.
std::vector<PurchaseBadge> purchaseListRowBadges(const PurchaseListItem& item);

// What the purchase pages open and print; a missing print hook hides every print button.
struct PurchasePageActions {
    // Opens "purchase_entry" (none: a new purchase) or "purchase_details" with the purchase.
    std::function<void(const QString& route, const std::optional<Purchase>& purchase)> open;
    std::function<void(const Purchase&)> print;
};

class PurchaseListPage
    : public vouchers::PagedVoucherListPage<PurchaseListCubit, PurchaseListState, PurchasePageActions> {
    Q_OBJECT
public:
    PurchaseListPage(std::unique_ptr<PurchaseListCubit> cubit, core::MenuPermission permission,
                     PurchasePageActions actions, QWidget* parent = nullptr);

    void addNew();
    void viewRow(int row);
    void editRow(int row);
    void printRow(int row);
    void deleteRow(int row);
    std::vector<uikit::RowActionItem> rowActions(int row);

private:
    void render() override;
    void setFeed() override;
    std::optional<PurchaseListItem> shownItem(int row) const;
};

class PurchaseDetailsPage : public vouchers::VoucherDetailsPage {
    Q_OBJECT
public:
    // `attachmentPath` maps a stored file name to the local file; none: no preview.
    PurchaseDetailsPage(std::unique_ptr<PurchaseDetailsCubit> cubit, Purchase purchase,
                        core::MenuPermission permission, PurchasePageActions actions,
                        std::function<QString(const QString&)> attachmentPath = {}, QWidget* parent = nullptr);
    QWidget* printButton() const { return print_; }

private:
    core::PageState<PurchaseDetailsCubit> cubit_;
    Purchase purchase_;
    PurchasePageActions actions_;
    QWidget* print_ = nullptr;
};

// The lines of the details, newest first.
std::vector<PurchaseLine> purchaseDetailsLines(const Purchase& purchase);
// The summary rows (label, value) of a purchase.
QList<QPair<QString, QString>> purchaseSummaryRows(const Purchase& purchase, const QLocale& locale);

class TotalPurchaseListPage
    : public vouchers::VoucherTotalListPage<TotalPurchaseListCubit, PurchasePageActions, Purchase> {
    Q_OBJECT
public:
    TotalPurchaseListPage(std::unique_ptr<TotalPurchaseListCubit> cubit, core::MenuPermission permission,
                          PurchasePageActions actions, QWidget* parent = nullptr);

private:
    void render() override;

    core::MenuPermission permission_;
};

}  // namespace purchases
