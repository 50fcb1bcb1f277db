#pragma once
// "sale_and_purchase_report": the sales and sale returns, or the purchases and purchase returns,
// of a period, one row per voucher with its payment status, a type filter and the totals.
#include "reports/state/sale_purchase_report_cubits.h"
#include "reports/ui/report_screen.h"

#include "uikit/cards.h"

#include <QWidget>

#include <memory>

namespace uikit {
class ChoiceFilterMenu;
}

namespace reports {

namespace sale_and_purchase_texts {
inline constexpr uikit::Tx salesTitle{"Sales Transaction Report", "বিক্রয় লেনদেন প্রতিবেদন"};
inline constexpr uikit::Tx purchaseTitle{"Purchase Transaction Report", "ক্রয় লেনদেন প্রতিবেদন"};
inline constexpr uikit::Tx sn{"SN", "SN"};
inline constexpr uikit::Tx type{"Type", "টাইপ"};
inline constexpr uikit::Tx date{"Date", "তারিখ"};
inline constexpr uikit::Tx customer{"Customer", "কাস্টমার"};
inline constexpr uikit::Tx supplier{"Supplier", "সাপ্লায়ার"};
inline constexpr uikit::Tx invoiceNo{"Invoice No", "রসিদ নম্বর"};
inline constexpr uikit::Tx status{"Status", "অবস্থা"};
inline constexpr uikit::Tx discount{"Discount", "ডিসকাউন্ট"};
inline constexpr uikit::Tx totalAmount{"Total Amount", "মোট টাকা "};
inline constexpr uikit::Tx quickSale{"Quick Sale", "দ্রুত বিক্রয়"};
inline constexpr uikit::Tx due{"Due", "বাকি"};
inline constexpr uikit::Tx paid{"Paid", "পরিশোধিত"};
inline constexpr uikit::Tx advance{"Advance", "অগ্রিম"};
inline constexpr uikit::Tx totalCustomer{"Total Customer", "মোট কাস্টমার"};
inline constexpr uikit::Tx totalSuppliers{"Total Suppliers", "মোট সাপ্লায়ার"};
inline constexpr uikit::Tx sales{"Sales", "বিক্রয়"};
inline constexpr uikit::Tx totalPurchase{"Total Purchase", "মোট ক্রয়"};
inline constexpr uikit::Tx totalSalesReturn{"Total Sales Return", "মোট বিক্রয় ফেরত"};
inline constexpr uikit::Tx totalPurchaseReturn{"Total Purchase Return", "মোট ক্রয় ফেরত"};
inline constexpr uikit::Tx totalDue{"Total Due", "মোট বাকি"};
inline constexpr uikit::Tx totalSales{"Total Sales", "মোট বিক্রয়"};
inline constexpr uikit::Tx totalPaid{"Total Paid", "মোট প্রদত্ত"};
inline constexpr uikit::Tx totalReceive{"Total Receive", "মোট পেলাম"};
inline constexpr uikit::Tx totalBalance{"Total Balance", "মোট ব্যালেন্স"};
inline constexpr uikit::Tx qty{"Qty", "পরিমাণ"};
inline constexpr uikit::Tx vat{"VAT", "ভ্যাট"};
inline constexpr uikit::Tx amount{"Amount", "পরিমাণ"};
inline constexpr uikit::Tx balance{"Balance", "ব্যালেন্স"};
}  // namespace sale_and_purchase_texts

uikit::Tx saleAndPurchaseTitle(bool isSales);

// The payment status of a voucher by its balance: "Due: x" (negative tone), "Paid" (positive), or
// for an advance "Paid" with "Advance: x" (neutral). The status cell draws them as pills; its text
// (for a reader of the table) joins them with " · ".
struct PaymentStatusBadge {
    QString text;
    uikit::ConditionTextType tone;
};
std::vector<PaymentStatusBadge> paymentStatusBadges(double balance);
// The type a row shows: "Quick Sale" for a voucher without stock lines.
QString saleAndPurchaseTypeText(const SaleAndPurchaseRow& row);

// The PDF's four totals lines, each printed only when not 0.
struct SaleAndPurchasePdfTotals {
    double mainTotal = 0;
    double returnTotal = 0;
    double paidTotal = 0;
    double balanceTotal = 0;
};
SaleAndPurchasePdfTotals saleAndPurchasePdfTotals(const QList<SaleAndPurchaseRow>& rows, uikit::OptionKey filter);

class SaleAndPurchasePdf : public ReportPdfFrame {
public:
    SaleAndPurchasePdf(ReportPdfContext context, QList<SaleAndPurchaseRow> rows, SaleAndPurchasePdfTotals totals,
                       bool isSales);
    printing::layout::PdfDocument build() const;

private:
    QList<SaleAndPurchaseRow> rows_;
    SaleAndPurchasePdfTotals totals_;
    bool isSales_;
};

class SaleAndPurchaseScreen : public ReportTableScreen<SaleAndPurchaseCubit> {
    Q_OBJECT
public:
    SaleAndPurchaseScreen(std::unique_ptr<SaleAndPurchaseCubit> cubit, ReportPageServices services,
                          QWidget* parent = nullptr);

    uikit::ChoiceFilterMenu* typeMenu() const { return typeMenu_; }
    void exportPdf();

private:
    void showState(const SaleAndPurchaseState& state);

    uikit::ChoiceFilterMenu* typeMenu_;
};

}  // namespace reports
