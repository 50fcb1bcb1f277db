#pragma once
// "cash_bank_ledger": one pay mode's ledger over a period, chosen from the pay modes, with its balance.
#include "reports/state/cash_bank_ledger_cubit.h"
#include "reports/ui/report_screen.h"

#include <QWidget>

#include <memory>

namespace uikit {
class LabeledDropdownField;
}

namespace reports {

namespace ledger_texts {
inline constexpr uikit::Tx title{"Cash & Banks Ledger", "নগদ ও ব্যাংক লেজার"};
inline constexpr uikit::Tx selectPaymentMethod{"Select Payment Method", "পেমেন্ট পদ্ধতি নির্বাচন করুন"};
inline constexpr uikit::Tx paymentMethod{"Payment Method", "পেমেন্ট মেথড"};
inline constexpr uikit::Tx sn{"SN", "SN"};
inline constexpr uikit::Tx date{"Date", "তারিখ"};
inline constexpr uikit::Tx customerName{"Customer Name", "গ্রাহকের নাম"};
inline constexpr uikit::Tx partyName{"Party Name", "পার্টির নাম"};
inline constexpr uikit::Tx transactionType{"Transaction Type", "লেনদেনের ধরণ"};
inline constexpr uikit::Tx moneyIn{"Money In", "ক্যাশ ইন"};
inline constexpr uikit::Tx moneyOut{"Money Out", "ক্যাশ আউট"};
inline constexpr uikit::Tx balance{"Balance", "ব্যালেন্স"};
inline constexpr uikit::Tx currentBalance{"Current Balance", "বর্তমান ব্যালেন্স"};
}  // namespace ledger_texts

// Header, title and period, the table (SN, Date, Party Name, Transaction Type, Money In, Money
// Out), then "Current Balance" at the end; no signature block.
class CashAndBankLedgerReportPdf : public ReportRowsPdf<settings::PayModeLedgerEntry> {
public:
    using ReportRowsPdf::ReportRowsPdf;
    printing::layout::PdfDocument build() const;
};

class CashAndBankLedgerReportScreen : public ReportTableScreen<CashAndBankLedgerReportCubit> {
    Q_OBJECT
public:
    CashAndBankLedgerReportScreen(std::unique_ptr<CashAndBankLedgerReportCubit> cubit, ReportPageServices services,
                                  QWidget* parent = nullptr);

    uikit::LabeledDropdownField* payModeField() const { return payMode_; }
    void exportPdf();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void showState(const CashAndBankLedgerReportState& state);

    uikit::LabeledDropdownField* payMode_;
};

}  // namespace reports
