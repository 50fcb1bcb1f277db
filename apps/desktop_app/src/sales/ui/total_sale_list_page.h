#pragma once
// The total sale list: a card with the total of the chosen kind of sales and its date-wise
// filter, and the table of those sales, each opened in the sale details.
#include "core/foundation/page_state.h"
#include "sales/state/total_sale_list_cubit.h"
#include "sales/ui/sale_screen_settings.h"
#include "sales/ui/sale_status_badges.h"
#include "vouchers/lists/ui/voucher_total_list.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QStackedLayout;

namespace uikit {
struct RowActionItem;
class FlexTable;
class PeriodSummaryCard;
}  // namespace uikit

namespace sales {

// The status badge of a total sale list row: the due, else the advance, else paid.
SaleBadge totalSaleListBadge(const Sale& sale);
// The card's title and the empty list's message by kind.
QString totalSaleListTitle(SaleType type);
QString totalSaleListEmptyMessage(SaleType type);

class TotalSaleListScreen : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        // Opens "sale_details" with the sale and the list's permission.
        std::function<void(const Sale&, const core::MenuPermission&)> openDetails;
        SaleScreenSettings settings{};
        SaleScreenSettingsWatch watchSettings{};
    };
    TotalSaleListScreen(std::unique_ptr<TotalSaleListCubit> cubit, Actions actions, QWidget* parent = nullptr);
    ~TotalSaleListScreen() override;

    TotalSaleListCubit* cubit() const { return cubit_.get(); }
    uikit::PeriodSummaryCard* card() const { return card_; }
    uikit::FlexTable* table() const { return table_; }
    QWidget* emptyView() const { return empty_; }
    void viewRow(int row);
    // What the check box and the custom period of the chooser do.
    void toggleDateFilter(bool on);
    void chooseCustomRange(const uikit::DateRange& picked);

private:
    void render();
    std::vector<uikit::RowActionItem> rowActions(int row);

    core::PageState<TotalSaleListCubit> cubit_;
    Actions actions_;
    uikit::PeriodSummaryCard* card_;
    vouchers::VoucherTotalFrame frame_;
    uikit::FlexTable* table_;
    QWidget* empty_;
    TotalSaleListState shown_;
    std::shared_ptr<const std::vector<Sale>> items_;
    bool firstRender_ = true;
    core::Subscription settingsWatch_;
};

class TotalSaleListPage : public QWidget {
    Q_OBJECT
public:
    TotalSaleListPage(std::unique_ptr<TotalSaleListCubit> cubit, TotalSaleListScreen::Actions actions,
                      QWidget* parent = nullptr);
    TotalSaleListScreen* screen() const { return screen_; }

private:
    TotalSaleListScreen* screen_;
};

}  // namespace sales
