#pragma once
// The state objects of the cash in hand screen (one pay-mode kind) and the cash flow screen (all
// pay modes): the summary of the period, or of all time while the date-wise filter is off.
#include "cash/data/cash_figure_repository.h"
#include "cash/data/cash_summary.h"
#include "core/foundation/cubit.h"
#include "uikit/dates.h"

#include <QString>

#include <optional>

namespace cash {

// Milliseconds of a period's ends (both inclusive).
inline qint64 periodStartMs(const uikit::DateRange& range) { return range.from.toMSecsSinceEpoch(); }
inline qint64 periodEndMs(const uikit::DateRange& range) { return range.to.toMSecsSinceEpoch(); }
// The end of the day before the period's first day, in milliseconds.
qint64 previousDayEndMs(const uikit::DateRange& range);
// The pay-mode kinds the cash in hand screen shows.
bool isCashInHandMode(const QString& mode);

enum class CashInHandStatus { initial };

struct CashInHandState {
    CashInHandStatus status = CashInHandStatus::initial;
    QString message{};
    CashInHandSummary summary{};
    // Money in minus money out of the kind up to the end of the day before the period; 0 while
    // the filter is off.
    double previousDayCash = 0.0;
    uikit::DateRange dateRange{};
    bool isDateWiseFilter = false;
    QString mode{};
    friend bool operator==(const CashInHandState&, const CashInHandState&) = default;
};

class CashInHandCubit : public core::Cubit<CashInHandState> {
    Q_OBJECT
public:
    // Without a range, today; the figures are all-time until the filter is ticked.
    CashInHandCubit(CashFigureRepository& figures, QString businessId, QString mode,
                    std::optional<uikit::DateRange> range, QObject* parent = nullptr);

    void loadCashInHand(const uikit::DateRange& range);
    void setDateWiseFilter(bool on);
    void close();

private:
    CashFigureRepository& figures_;
    QString businessId_;
    database::engine::WatchSubscription period_;
    database::engine::WatchSubscription previousDay_;
};

enum class CashFlowStatus { initial };

struct CashFlowState {
    CashFlowStatus status = CashFlowStatus::initial;
    QString message{};
    CashInHandSummary summary{};
    uikit::DateRange dateRange{};
    bool isDateWiseFilter = false;
    friend bool operator==(const CashFlowState&, const CashFlowState&) = default;

    double balance() const { return summary.balance(); }
    double totalSales() const { return summary.totalSaleInCash + summary.totalSaleInDue; }
    double totalReceive() const {
        return summary.totalSaleInCash + summary.totalPaymentReceive + summary.totalOwnerCashIn +
               summary.totalPurchaseReturnInCash + summary.totalOtherIncome;
    }
    double totalPaid() const {
        return summary.totalPurchaseInCash + summary.totalOwnerCashOut + summary.totalPartyPayment +
               summary.totalSaleReturnInCash + summary.totalAdvancePay + summary.totalExpense;
    }
};

class CashFlowCubit : public core::Cubit<CashFlowState> {
    Q_OBJECT
public:
    CashFlowCubit(CashFigureRepository& figures, QString businessId, QObject* parent = nullptr);

    void loadCashFlow(const uikit::DateRange& range);
    void setDateWiseFilter(bool on);
    void close();

private:
    CashFigureRepository& figures_;
    QString businessId_;
    database::engine::WatchSubscription watch_;
};

}  // namespace cash
