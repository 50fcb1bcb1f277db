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
#include "reports/ui/user_wise_transaction_report_screen_texts.h"


namespace uikit {
class ChoiceFilterMenu;
class SearchableDropdown;
}  // namespace uikit

namespace reports {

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
