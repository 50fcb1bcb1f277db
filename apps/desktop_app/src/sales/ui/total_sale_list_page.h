#pragma once
// The total sale list: a card with the total of the chosen kind of sales and its date-wise
// filter, and the table of those sales, each opened in the sale details.
#include "sales/state/total_sale_list_cubit.h"
#include "sales/ui/sale_screen_settings.h"
#include "sales/ui/sale_status_badges.h"
#include "vouchers/lists/ui/voucher_list_page.h"

#include <functional>
#include <memory>
#include <vector>

namespace sales {

// The status badge of a total sale list row: the due, else the advance, else paid.
SaleBadge totalSaleListBadge(const Sale& sale);
// The card's title and the empty list's message by kind.
QString totalSaleListTitle(SaleType type);
QString totalSaleListEmptyMessage(SaleType type);

struct TotalSaleListActions {
    // Opens "sale_details" with the sale and the list's permission.
    std::function<void(const Sale&, const core::MenuPermission&)> openDetails;
    SaleScreenSettings settings{};
    SaleScreenSettingsWatch watchSettings{};
};

class TotalSaleListScreen : public vouchers::VoucherTotalListPage<TotalSaleListCubit, TotalSaleListActions, Sale> {
    Q_OBJECT
public:
    using Actions = TotalSaleListActions;
    TotalSaleListScreen(std::unique_ptr<TotalSaleListCubit> cubit, Actions actions, QWidget* parent = nullptr);
    ~TotalSaleListScreen() override;

    QWidget* emptyView() const { return frame_.empty; }
    void viewRow(int row);
    // What the check box and the custom period of the chooser do.
    void toggleDateFilter(bool on);
    void chooseCustomRange(const uikit::DateRange& picked);

private:
    void render() override;
    std::vector<uikit::RowActionItem> rowActions(int row);

    TotalSaleListState shownState_;
    bool firstRender_ = true;
    core::Subscription settingsWatch_;
};

class TotalSaleListPage : public vouchers::ScreenPage<TotalSaleListScreen> {
    Q_OBJECT
public:
    TotalSaleListPage(std::unique_ptr<TotalSaleListCubit> cubit, TotalSaleListScreen::Actions actions,
                      QWidget* parent = nullptr);
};

}  // namespace sales
