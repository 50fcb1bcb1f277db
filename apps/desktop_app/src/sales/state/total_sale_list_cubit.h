#pragma once
// The total sale list: the sales of one kind (all, paid in cash, left due) behind a figure of
// another screen, optionally of one customer and one pay mode, with a date-wise filter.
#include "core/foundation/cubit.h"
#include "core/navigation/menu_permission.h"
#include "core/navigation/menu_repository.h"
#include "sales/data/sale_repository.h"
#include "uikit/dates.h"

#include <QString>

#include <optional>
#include <vector>

namespace sales {

enum class TotalSaleListStatus { loading, success };

struct TotalSaleListState {
    TotalSaleListStatus status = TotalSaleListStatus::loading;
    QString message{};
    std::vector<Sale> rows{};
    uikit::DateRange period{};
    core::MenuPermission permission{};
    // The period's bounds apply to the query.
    bool dateFilterOn = false;
    bool operator==(const TotalSaleListState&) const = default;
};

// The card's figure: the sum of the invoice amounts (all), of the paid amounts (cash) or of the
// dues (due); a missing amount counts 0.
double totalSaleListAmount(SaleType type, const std::vector<Sale>& sales);

struct TotalSaleListFilters {
    std::optional<QString> partyId{};
    std::optional<QString> payModeKey{};
};

class TotalSaleListCubit : public core::Cubit<TotalSaleListState> {
    Q_OBJECT
public:
    // Without a range the stored period is this month so far and the filter starts off (all
    // dates); with one the filter starts on over it. The permission is that of the menu "sales".
    TotalSaleListCubit(SaleRepository& sales, core::MenuRepository& menus, core::MenuViewer viewer,
                       std::optional<uikit::DateRange> range, TotalSaleListFilters filters, SaleType type,
                       QObject* parent = nullptr);
    ~TotalSaleListCubit() override;

    QString typeName() const override { return QStringLiteral("TotalSaleListCubit"); }
    SaleType type() const { return type_; }

    // Stores the period and starts the query anew; the old rows stay until the new ones come.
    void loadTotalSales(const uikit::DateRange& range);
    // Stores whether the period applies; the screen then loads the stored period.
    void setDateFilterEnabled(bool on);
    void close();
    // The whole sale of a row (its lines and every other part), as its details show it; none
    // when it has gone.
    database::RepositoryResult<std::optional<Sale>> readSale(const QString& saleId) const {
        return sales_.readSaleById(businessId_, saleId);
    }

private:
    SaleRepository& sales_;
    QString businessId_;
    TotalSaleListFilters filters_;
    SaleType type_;
    database::engine::WatchSubscription watch_;
};

}  // namespace sales
