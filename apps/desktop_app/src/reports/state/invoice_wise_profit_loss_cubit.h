#pragma once
// "/invoice_wise_profit_loss": every sale invoice of a period with its discounts, returns (of any
// date), cost, shop-borne charges and profit, live after every voucher save; searched by number.
#include "reports/data/profit_loss_queries.h"
#include "reports/state/report_cubit.h"

namespace reports {

enum class InvoiceWiseProfitLossStatus { initial, loading, success };

struct InvoiceWiseProfitLossState
    : ReportState<InvoiceWiseProfitLossStatus::success, InvoiceWiseProfitLossRow, ReportPeriodKind::today> {
    bool searching = false;
    QString searchText;
    QList<InvoiceWiseProfitLossRow> filteredRows;
    bool operator==(const InvoiceWiseProfitLossState&) const = default;

    // What the table shows: the matches while a search is in force, else every row.
    const QList<InvoiceWiseProfitLossRow>& shownRows() const { return searching ? filteredRows : rows; }
};

// The rows whose invoice number holds `text` in any letter case, in their order.
QList<InvoiceWiseProfitLossRow> invoiceWiseSearchMatches(const QList<InvoiceWiseProfitLossRow>& rows,
                                                         const QString& text);

class InvoiceWiseProfitLossCubit : public ReportCubit<InvoiceWiseProfitLossState> {
    Q_OBJECT
public:
    InvoiceWiseProfitLossCubit(ReportRepository& reports, accounts::BusinessProfileStore& businesses,
                               const QString& businessId);
    // The previous rows and period stay shown until the new period's first answer.
    void loadInvoiceWiseProfitLoss(const uikit::DateRange& period);
    void applyInvoiceWiseSearch(const QString& text);

protected:
    void onBusiness(InvoiceWiseProfitLossState& state) override { state.status = InvoiceWiseProfitLossStatus::initial; }
    // Every answer also renews the matches: a row gone from the answer never stays listed.
    void onRows(InvoiceWiseProfitLossState& state) override;
};

}  // namespace reports
