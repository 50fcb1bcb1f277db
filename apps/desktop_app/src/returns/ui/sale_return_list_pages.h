#pragma once
// The sale return list (sum, search, paid/due filter, badges, View/Edit/Delete under the menu's
// rights), the read-only sale return details and the total sale return list of one kind.
#include "returns/state/sale_return_list_cubits.h"
#include "vouchers/lists/ui/voucher_details_parts.h"
#include "vouchers/lists/ui/voucher_list_page.h"

#include <functional>
#include <memory>
#include <optional>

class QPushButton;

namespace returns {

// What the pages open: "sale_return_entry" (none: a new return) or "sale_return_details" with
// the return and the permission the details receive.
struct SaleReturnPageActions {
    std::function<void(const QString& route, const std::optional<SaleReturn>& saleReturn,
                       const core::MenuPermission& permission)>
        open;
    // Opens the print page with the return's document (none: no printing).
    std::function<void(const SaleReturn&)> print;
};

class SaleReturnListPage
    : public vouchers::PagedVoucherListPage<SaleReturnListCubit, SaleReturnListState, SaleReturnPageActions> {
    Q_OBJECT
public:
    SaleReturnListPage(std::unique_ptr<SaleReturnListCubit> cubit, core::MenuPermission permission,
                       SaleReturnPageActions actions, QWidget* parent = nullptr);
    SaleReturnListCubit& cubit() const { return *cubit_; }

    void viewRow(int row);
    void editRow(int row);
    void deleteRow(int row);
    void printRow(int row);

private:
    void render() override;
    void setFeed() override;
    // The id and return number of the list's row (read when its page is not kept).
    std::optional<SaleReturnListItem> shownItem(int row) const;
    std::vector<uikit::RowActionItem> rowActions(int row);
};

// The summary rows (label, value) of a return: lines, each charge, bill, paid, due or advance,
// pay mode.
QList<QPair<QString, QString>> saleReturnSummaryRows(const SaleReturn& saleReturn, const QLocale& locale);

class SaleReturnDetailsPage : public vouchers::VoucherDetailsPage {
    Q_OBJECT
public:
    // `attachmentPath` maps a stored file name to the local file; none: no preview.
    // `print` opens the print page with the return's document; none: no "Print Invoice".
    SaleReturnDetailsPage(SaleReturn saleReturn, core::MenuPermission permission,
                          std::function<QString(const QString&)> attachmentPath = {},
                          std::function<void(const SaleReturn&)> print = {}, QWidget* parent = nullptr);
    QPushButton* printButton() const { return printButton_; }

private:
    SaleReturn saleReturn_;
    QPushButton* printButton_ = nullptr;
};

class TotalSaleReturnListPage
    : public vouchers::VoucherTotalListPage<TotalSaleReturnListCubit, SaleReturnPageActions, SaleReturn> {
    Q_OBJECT
public:
    TotalSaleReturnListPage(std::unique_ptr<TotalSaleReturnListCubit> cubit, SaleReturnPageActions actions,
                            QWidget* parent = nullptr);
    TotalSaleReturnListCubit& cubit() const { return *cubit_; }

private:
    void render() override;
};

}  // namespace returns
