#pragma once
// The sale list screen: every sale newest first in one keyboard-walked table read in pages,
// searched by customer, phone and invoice number, filtered by payment state, with the total of
// the rows shown and each row's view, edit, print and delete.
#include "sales/state/sale_entry_hooks.h"
#include "sales/state/sale_list_cubit.h"
#include "sales/ui/sale_screen_settings.h"
#include "sales/ui/sale_status_badges.h"
#include "vouchers/lists/ui/voucher_list_page.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace sales {

// The status badges of a sale list row: quick sale tag, due or paid, advance.
std::vector<SaleBadge> saleListBadges(const SaleListItem& item);

struct SaleListActions {
    // Opens "sale_details", "quick_sale" or "sale_entry" with the sale (none: a new sale).
    std::function<void(const QString& route, const std::optional<Sale>& sale)> open;
    // Null: printing is not available, the Print action is not shown.
    SalePrintHook* printer = nullptr;
    // Pushes the print page ("print_invoice") with its extra.
    std::function<void(std::any extra)> openPrintPage;
    SaleScreenSettings settings{};
    SaleScreenSettingsWatch watchSettings{};
};

class SaleListScreen : public vouchers::PagedVoucherListPage<SaleListCubit, SaleListState, SaleListActions> {
    Q_OBJECT
public:
    using Actions = SaleListActions;
    SaleListScreen(std::unique_ptr<SaleListCubit> cubit, core::MenuPermission permission, Actions actions,
                   QWidget* parent = nullptr);
    ~SaleListScreen() override;

    uikit::WindowedListModel* model() const { return model_; }
    // The row actions as a press runs them (the permission checks included).
    void viewRow(int row);
    void editRow(int row);
    void printRow(int row);
    void deleteRow(int row);
    void addNew();

private:
    void render() override;
    void setFeed() override;
    std::vector<uikit::RowActionItem> rowActions(int row);
    std::optional<SaleListItem> shownItem(int row) const;

    core::Subscription settingsWatch_;
};

class SaleListPage : public vouchers::ScreenPage<SaleListScreen> {
    Q_OBJECT
public:
    SaleListPage(std::unique_ptr<SaleListCubit> cubit, core::MenuPermission permission, SaleListScreen::Actions actions,
                 QWidget* parent = nullptr);
};

}  // namespace sales
