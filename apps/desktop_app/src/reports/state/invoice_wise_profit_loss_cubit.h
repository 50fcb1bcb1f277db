#pragma once
// "/invoice_wise_profit_loss": every sale invoice of a period with its discounts, returns (of any
// date), cost, shop-borne charges and profit, live after every voucher save; searched by number.
#include "reports/data/profit_loss_queries.h"
#include "reports/state/report_cubit.h"

namespace reports {

enum class InvoiceWiseProfitLossStatus { initial, loading, success };

// `rows` are the first page of the period's invoices (the search's when one runs), kept live;
// `count` is how many there are in all, read in pages by the table (`pages()`): a year's 100,000
// invoices are never held. `rowsOfLoad` numbers the load (a period or a search) the rows and the
// count answer: another number is another list.
struct InvoiceWiseProfitLossState
    : ReportState<InvoiceWiseProfitLossStatus::success, InvoiceWiseProfitLossRow, ReportPeriodKind::today> {
    bool searching = false;
    QString searchText;
    int count = 0;
    quint64 rowsOfLoad = 0;
    bool operator==(const InvoiceWiseProfitLossState&) const = default;

    // What the table starts with: the first page of the search in force, else of every invoice.
    const QList<InvoiceWiseProfitLossRow>& shownRows() const { return rows; }
};

class InvoiceWiseProfitLossCubit : public ReportCubit<InvoiceWiseProfitLossState> {
    Q_OBJECT
public:
    static constexpr int kPageSize = 100;

    InvoiceWiseProfitLossCubit(const ReportSources& sources);
    ~InvoiceWiseProfitLossCubit() override;
    // The previous rows and period stay shown until the new period's first answer.
    void loadInvoiceWiseProfitLoss(const uikit::DateRange& period);
    // The invoices whose number holds `text` in any letter case; the rows shown stay until its
    // first page answers.
    void applyInvoiceWiseSearch(const QString& text);
    // The rows of the state's period, narrowed by its search (`searched`) or all of them (the PDF).
    database::engine::PagedQuery pages(bool searched = true) const;
    // Every row of the state's period, whatever the search (the PDF's), read once on the workers
    // as one query: its charges and returns summed for all the sales at once.
    [[nodiscard]] database::engine::WatchSubscription readEveryRow(
        ReportRepository::RowsCallback<InvoiceWiseProfitLossRow> onRows, ReportRepository::ErrorCallback onError) const;

protected:
    void onBusiness(InvoiceWiseProfitLossState& state) override { state.status = InvoiceWiseProfitLossStatus::initial; }
    void onRows(InvoiceWiseProfitLossState& state) override;

private:
    void reload(const uikit::DateRange& period, const QString& search);

    ReportRepository& reports_;
    database::engine::WatchSubscription countWatch_;
    uikit::DateRange countedPeriod_;
    quint64 loads_ = 0;
    // The load's count when it came before its rows.
    std::optional<int> loadCount_;
};

}  // namespace reports
