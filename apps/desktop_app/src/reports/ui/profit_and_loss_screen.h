#pragma once
// "/profit_loss": the statement of a period in sections (income, cost of sales, other income,
// expenses) with its totals and the net profit, and its PDF.
#include "reports/state/profit_and_loss_cubit.h"
#include "reports/ui/report_screen.h"

#include "core/foundation/page_state.h"

#include <QWidget>

#include <memory>
#include <optional>
#include <utility>
#include <vector>
#include "reports/ui/profit_and_loss_screen_texts.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace reports {

// One line of the statement as it is drawn: its label and its amount text.
struct StatementLineText {
    QString label;
    QString amount;
    bool operator==(const StatementLineText&) const = default;
};

// The statement: section boxes with their lines, total lines and the net profit bar.
class ProfitAndLossStatement : public QWidget {
    Q_OBJECT
public:
    explicit ProfitAndLossStatement(QWidget* parent = nullptr);
    void setRows(const QList<ProfitAndLossRow>& rows);
    // Every line, heading and total top to bottom as shown ("label" / "amount"; a heading has no amount).
    const std::vector<StatementLineText>& shownLines() const { return shown_; }

private:
    void addHeading(const uikit::Tx& heading);
    void addLine(const QString& label, const QString& amount);
    void addTotal(const QString& label, double amount, bool result = false);
    QVBoxLayout* column_;
    QVBoxLayout* section_ = nullptr;
    std::vector<StatementLineText> shown_;
};

// Header (logo, name, "Mobile" phone, address, date), title and period, the statement in cells,
// then the net profit line; the footer "Powered By" with the logo and "Page n of m".
class ProfitAndLossPdf : public ReportRowsPdf<ProfitAndLossRow> {
public:
    using ReportRowsPdf::ReportRowsPdf;
    printing::layout::PdfDocument build() const;

    // The statement's pieces in the document's order, the net profit line last.
    struct Piece {
        enum class Kind { heading, line, total };
        Kind kind;
        QString label;
        QString amount;
        bool operator==(const Piece&) const = default;
    };
    std::vector<Piece> pieces() const;
};

class ProfitAndLossScreen : public ReportScreen<ProfitAndLossCubit> {
    Q_OBJECT
public:
    ProfitAndLossScreen(std::unique_ptr<ProfitAndLossCubit> cubit, ReportPageServices services,
                        QWidget* parent = nullptr);

    ProfitAndLossStatement* statement() const { return statement_; }
    QWidget* statementCard() const { return card_; }
    void exportProfitAndLossPdf();

private:
    void showState(const ProfitAndLossState& state);

    QScrollArea* scroll_;
    QWidget* card_;
    ProfitAndLossStatement* statement_;
};

}  // namespace reports
