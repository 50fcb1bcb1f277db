#pragma once
// "user_wise_transaction_report": what the users recorded in a period, narrowed to one user and
// one kind, with the payment status per row, the totals, and a copy button beside each document
// number.
#include "reports/state/user_wise_transaction_report_cubit.h"
#include "reports/ui/report_screen.h"

#include <QStyledItemDelegate>
#include <QWidget>

#include <memory>
#include <optional>

namespace uikit {
class ChoiceFilterMenu;
class SearchableDropdown;
}  // namespace uikit

namespace reports {

namespace user_wise_texts {
inline constexpr uikit::Tx title{"User Wise Transaction Report", "ব্যবহারকারী ভিত্তিক লেনদেন প্রতিবেদন"};
inline constexpr uikit::Tx user{"User", "ব্যবহারকারী"};
inline constexpr uikit::Tx all{"All", "সব"};
inline constexpr uikit::Tx type{"Type", "টাইপ"};
inline constexpr uikit::Tx sn{"SN", "SN"};
inline constexpr uikit::Tx date{"Date", "তারিখ"};
inline constexpr uikit::Tx customer{"Customer", "কাস্টমার"};
inline constexpr uikit::Tx invoiceNo{"Invoice No", "রসিদ নম্বর"};
inline constexpr uikit::Tx status{"Status", "অবস্থা"};
inline constexpr uikit::Tx totalAmount{"Total Amount", "মোট টাকা "};
inline constexpr uikit::Tx due{"Due", "বাকি"};
inline constexpr uikit::Tx paid{"Paid", "পরিশোধিত"};
inline constexpr uikit::Tx advance{"Advance", "অগ্রিম"};
inline constexpr uikit::Tx copied{"Copied to clipboard", "ক্লিপবোর্ডে কপি হয়েছে"};
inline constexpr uikit::Tx totalTransactions{"Total Transactions", "মোট লেনদেন"};
inline constexpr uikit::Tx totalSales{"Total Sales", "মোট বিক্রয়"};
inline constexpr uikit::Tx totalPurchase{"Total Purchase", "মোট ক্রয়"};
inline constexpr uikit::Tx totalSalesReturn{"Total Sales Return", "মোট বিক্রয় ফেরত"};
inline constexpr uikit::Tx totalPurchaseReturn{"Total Purchase Return", "মোট ক্রয় ফেরত"};
inline constexpr uikit::Tx cashIn{"Cash In", "মোট পেলাম"};
inline constexpr uikit::Tx cashOut{"Cash Out", "মোট দিলাম"};
inline constexpr uikit::Tx totalPaid{"Total Paid", "মোট প্রদত্ত"};
inline constexpr uikit::Tx totalDue{"Total Due", "মোট বাকি"};
inline constexpr uikit::Tx grandTotal{"Grand Total", "সর্বমোট"};
inline constexpr uikit::Tx netAmount{"Net Transaction Amount", "নিট লেনদেনের পরিমাণ"};
}  // namespace user_wise_texts

// The row status text ("" without a balance).
uikit::Tx userWiseRowStatusText(UserWiseRowStatus status);

// One totals card: its label, value and colour flag (none: neutral); the count is no money.
struct UserWiseTotalCard {
    uikit::Tx label;
    double value = 0;
    std::optional<bool> tone;
    bool isCount = false;
};
// The cards shown, in order: the count, grand total and net always; the others when not 0.
std::vector<UserWiseTotalCard> userWiseTotalCards(const UserWiseTotals& totals);

// Header, the three-line title (period; user and kind), the table, then the totals box.
class UserWiseTransactionReportPdf : public ReportPdfFrame {
public:
    UserWiseTransactionReportPdf(ReportPdfContext context, QList<UserWiseTransactionRow> rows, QString userText,
                                 QString kindText);
    printing::layout::PdfDocument build() const;

private:
    QList<UserWiseTransactionRow> rows_;
    QString userText_;
    QString kindText_;
};

// Draws the document number with a small copy glyph at its right; a click on the glyph copies.
class DocNoCopyDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kGlyph = 12;
    explicit DocNoCopyDelegate(std::function<void(int row)> onCopy, QObject* parent = nullptr);
    // Where the glyph of a cell with that text is drawn.
    QRect glyphRect(const QStyleOptionViewItem& option, const QString& text) const;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    std::function<void(int row)> onCopy_;
};

// Draws a status cell as a filled pill in its tone.
class StatusPillDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit StatusPillDelegate(QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class UserWiseTransactionReportScreen : public ReportTableScreen<UserWiseTransactionReportCubit> {
    Q_OBJECT
public:
    static constexpr int kInvoiceColumn = 4;
    static constexpr int kStatusColumn = 5;
    UserWiseTransactionReportScreen(std::unique_ptr<UserWiseTransactionReportCubit> cubit,
                                    ReportPageServices services, QWidget* parent = nullptr);

    uikit::SearchableDropdown* userPicker() const { return userPicker_; }
    uikit::ChoiceFilterMenu* kindMenu() const { return kindMenu_; }
    // Where the copy glyph of a row is drawn in the table's viewport (empty without a number).
    QRect copyGlyphRect(int row) const;
    // Puts the row's document number on the clipboard, then toasts while the page is shown.
    void copyDocNo(int row);
    void exportPdf();

private:
    void showState(const UserWiseTransactionReportState& state);

    uikit::SearchableDropdown* userPicker_;
    uikit::ChoiceFilterMenu* kindMenu_;
    DocNoCopyDelegate* copyDelegate_;
};

}  // namespace reports
