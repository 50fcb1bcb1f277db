#pragma once
// "mobile_banking": a period's mobile banking movements with their total.
#include "reports/state/mobile_banking_cubit.h"
#include "reports/ui/report_screen.h"

#include <QWidget>

#include <memory>

namespace reports {

namespace mobile_texts {
inline constexpr uikit::Tx title{"Mobile Banking Report", "মোবাইল ব্যাংকিং প্রতিবেদন"};
inline constexpr uikit::Tx sn{"SN", "SN"};
inline constexpr uikit::Tx date{"Date", "তারিখ"};
inline constexpr uikit::Tx invoiceNo{"Invoice No", "রসিদ নম্বর"};
inline constexpr uikit::Tx customer{"Customer", "কাস্টমার"};
inline constexpr uikit::Tx transactionType{"Transaction Type", "লেনদেনের ধরণ"};
inline constexpr uikit::Tx transaction{"Transaction", "লেনদেন"};
inline constexpr uikit::Tx paymentMethod{"Payment Method", "পেমেন্ট মেথড"};
inline constexpr uikit::Tx mobileNumber{"Mobile Number", "মোবাইল নাম্বার"};
inline constexpr uikit::Tx mobile{"Mobile", "মোবাইল"};
inline constexpr uikit::Tx totalAmountColumn{"Total Amount", "মোট টাকা "};
inline constexpr uikit::Tx totalAmount{"Total Amount", "মোট অ্যামাউন্ট"};
}  // namespace mobile_texts

// Header, title and period, the table, then the signature block beside "Total Amount".
class MobileBankingReportPdf : public ReportRowsPdf<MobileBankingRow> {
public:
    using ReportRowsPdf::ReportRowsPdf;
    printing::layout::PdfDocument build() const;
};

class MobileBankingReportScreen : public ReportTableScreen<MobileBankingCubit> {
    Q_OBJECT
public:
    MobileBankingReportScreen(std::unique_ptr<MobileBankingCubit> cubit, ReportPageServices services,
                              QWidget* parent = nullptr);

    void exportPdf();

private:
    void showState(const MobileBankingState& state);
};

}  // namespace reports
