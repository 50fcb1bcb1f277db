#pragma once
// "/item_wise_profit_loss_report": every product sold or returned within a period with its
// discounts, returns, cost, share of the shop-borne charges, profit and margin, live after every
// voucher save; searched by name, brand or barcode and filtered by profit or loss.
#include "reports/data/profit_loss_queries.h"
#include "reports/state/report_cubit.h"

#include "uikit/labels.h"

#include <optional>

namespace reports {

enum class ProfitLossByItemReportStatus { initial, loading, success };

// `rows` are the first page of every product of the period, kept live. A page that is not full
// holds every product, and the search and the profit filter then narrow it in memory; past it
// (a year holds 100,000 products) `filteredRows` are the first page of the matches read in SQL,
// `count` how many the list in force holds in all, and the screen reads the rest in pages
// (`ProfitLossByItemReportCubit::pages()`). `list` numbers the period, search and filter in force;
// `countOfList` and `matchesOfList` the list `count` and `filteredRows` answer.
struct ProfitLossByItemReportState : ReportState<ProfitLossByItemReportStatus::success, ProfitLossByItemReportRow,
                                                 ReportPeriodKind::today, std::optional<accounts::Business>> {
    static constexpr int kPageSize = 100;

    bool searching = false;
    QString searchText;
    QList<ProfitLossByItemReportRow> filteredRows;
    bool filtering = false;
    uikit::OptionKey profitFilter = uikit::OptionKey::all;
    int count = 0;
    quint64 list = 0;
    quint64 countOfList = 0;
    quint64 matchesOfList = 0;
    bool operator==(const ProfitLossByItemReportState&) const = default;

    // Every product of the period is in `rows`.
    bool holdsEveryRow() const { return rows.size() < kPageSize; }
    // What the screen shows (its first page when not every row is held) and the export takes
    // when every row is held.
    const QList<ProfitLossByItemReportRow>& shownRows() const {
        return searching || filtering ? filteredRows : rows;
    }
};

// The text matches the product name, brand name or barcode in any letter case (the empty text
// every row); profit keeps a net profit above 0, loss one of 0 or below (break-even is a loss).
bool profitLossItemMatches(const ProfitLossByItemReportRow& row, const QString& text, uikit::OptionKey choice);
QList<ProfitLossByItemReportRow> profitLossItemMatchesOf(const QList<ProfitLossByItemReportRow>& rows,
                                                         const QString& text, uikit::OptionKey choice);

class ProfitLossByItemReportCubit : public ReportCubit<ProfitLossByItemReportState> {
    Q_OBJECT
public:
    static constexpr int kPageSize = ProfitLossByItemReportState::kPageSize;

    ProfitLossByItemReportCubit(const ReportSources& sources);
    ~ProfitLossByItemReportCubit() override;
    // The previous rows and period stay shown until the new period's first answer.
    void loadProfitLossByItemReport(const uikit::DateRange& period);
    void applyItemSearchAndFilter(uikit::OptionKey choice, const QString& text);
    // The rows of the state's period, narrowed by its search and filter.
    database::engine::PagedQuery pages() const;

protected:
    void onBusiness(ProfitLossByItemReportState& state) override { state.status = ProfitLossByItemReportStatus::initial; }
    // Every answer also renews the matches: a row gone from the answer never stays listed.
    void onRows(ProfitLossByItemReportState& state) override;

private:
    // Follows the matches' first page and count of a search or filter when not every row is held;
    // else the count is the shown rows' or every product's.
    void follow(ProfitLossByItemReportState& state);

    ReportRepository& reports_;
    database::engine::WatchSubscription matchesWatch_;
    // How many products the period has in all, from the last answer of the first page.
    int everyCount_ = 0;
    static constexpr quint64 kNoList = ~quint64(0);
    // The list the two watches follow.
    quint64 followed_ = kNoList;
    uikit::DateRange listPeriod_;
};

}  // namespace reports
