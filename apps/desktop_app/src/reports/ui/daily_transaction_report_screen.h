#pragma once
// "daily_transaction_report": one list of a period's vouchers and movements; no totals, no search.
#include "reports/state/daily_transaction_report_cubit.h"
#include "reports/ui/report_screen.h"

#include <QWidget>

#include <memory>

namespace reports {

namespace daily_texts {
inline constexpr uikit::Tx title{"Daily Transaction Report", "দৈনিক লেনদেন প্রতিবেদন"};
inline constexpr uikit::Tx sn{"SN", "SN"};
inline constexpr uikit::Tx date{"Date", "তারিখ"};
inline constexpr uikit::Tx partyName{"Party Name", "পার্টির নাম"};
inline constexpr uikit::Tx transactionType{"Transaction Type", "লেনদেনের ধরণ"};
inline constexpr uikit::Tx moneyIn{"Money In", "ক্যাশ ইন"};
inline constexpr uikit::Tx moneyOut{"Money Out", "ক্যাশ আউট"};
inline constexpr uikit::Tx amount{"Amount", "পরিমাণ"};
}  // namespace daily_texts

// Header, title and period, then the table; no totals and no signature block.
class DailyTransactionReportPdf : public ReportRowsPdf<DailyTransactionRow> {
public:
    using ReportRowsPdf::ReportRowsPdf;
    printing::layout::PdfDocument build() const;
};

class DailyTransactionReportScreen : public ReportTableScreen<DailyTransactionReportCubit> {
    Q_OBJECT
public:
    DailyTransactionReportScreen(std::unique_ptr<DailyTransactionReportCubit> cubit, ReportPageServices services,
                                 QWidget* parent = nullptr);

    void exportPdf();

private:
    void showState(const DailyTransactionReportState& state);
};

}  // namespace reports
