#pragma once
// The purchase return list (search, filter, sum, View/Edit/Delete), the purchase return details
// page and the total purchase return list of one kind.
#include "purchases/state/purchase_return_list_cubits.h"
#include "vouchers/lists/ui/voucher_details_parts.h"
#include "vouchers/lists/ui/voucher_list_page.h"

#include <functional>
#include <memory>
#include <optional>

namespace purchases {

// Opens "purchase_return_entry" (none: a new return) or "purchase_return_details" with the return.
struct PurchaseReturnPageActions {
    std::function<void(const QString& route, const std::optional<PurchaseReturn>& purchaseReturn)> open;
};

class PurchaseReturnListPage : public vouchers::VoucherListPage<PurchaseReturnListCubit, PurchaseReturnPageActions> {
    Q_OBJECT
public:
    PurchaseReturnListPage(std::unique_ptr<PurchaseReturnListCubit> cubit, core::MenuPermission permission,
                           PurchaseReturnPageActions actions, QWidget* parent = nullptr);

    void addNew();
    void viewRow(int row);
    void editRow(int row);
    void deleteRow(int row);
    std::vector<uikit::RowActionItem> rowActions(int row);

private:
    void render() override;
    std::optional<PurchaseReturn> shownReturn(int row) const;

    std::shared_ptr<const std::vector<PurchaseReturn>> shown_;
    QString shownMessage_;
};

// The summary rows (label, value) of a return.
QList<QPair<QString, QString>> purchaseReturnSummaryRows(const PurchaseReturn& purchaseReturn, const QLocale& locale);

class PurchaseReturnDetailsPage : public vouchers::VoucherDetailsPage {
    Q_OBJECT
public:
    // `attachmentPath` maps a stored file name to the local file; none: no preview.
    PurchaseReturnDetailsPage(std::unique_ptr<PurchaseReturnDetailsCubit> cubit, PurchaseReturn purchaseReturn,
                              core::MenuPermission permission,
                              std::function<QString(const QString&)> attachmentPath = {}, QWidget* parent = nullptr);

private:
    core::PageState<PurchaseReturnDetailsCubit> cubit_;
    PurchaseReturn purchaseReturn_;
};

class TotalPurchaseReturnListPage
    : public vouchers::VoucherTotalListPage<TotalPurchaseReturnListCubit, PurchaseReturnPageActions, PurchaseReturn> {
    Q_OBJECT
public:
    TotalPurchaseReturnListPage(std::unique_ptr<TotalPurchaseReturnListCubit> cubit, PurchaseReturnPageActions actions,
                                QWidget* parent = nullptr);

private:
    void render() override;
};

}  // namespace purchases
