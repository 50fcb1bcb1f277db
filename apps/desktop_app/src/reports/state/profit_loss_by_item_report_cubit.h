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

struct ProfitLossByItemReportState : ReportState<ProfitLossByItemReportStatus::success, ProfitLossByItemReportRow,
                                                 ReportPeriodKind::today, std::optional<accounts::Business>> {
    bool searching = false;
    QString searchText;
    QList<ProfitLossByItemReportRow> filteredRows;
    bool filtering = false;
    uikit::OptionKey profitFilter = uikit::OptionKey::all;
    bool operator==(const ProfitLossByItemReportState&) const = default;

    // What the screen shows and the export takes.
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
    ProfitLossByItemReportCubit(ReportRepository& reports, accounts::BusinessProfileStore& businesses,
                                const QString& businessId);
    // The previous rows and period stay shown until the new period's first answer.
    void loadProfitLossByItemReport(const uikit::DateRange& period);
    void applyItemSearchAndFilter(uikit::OptionKey choice, const QString& text);

protected:
    void onBusiness(ProfitLossByItemReportState& state) override { state.status = ProfitLossByItemReportStatus::initial; }
    // Every answer also renews the matches: a row gone from the answer never stays listed.
    void onRows(ProfitLossByItemReportState& state) override;
};

}  // namespace reports
