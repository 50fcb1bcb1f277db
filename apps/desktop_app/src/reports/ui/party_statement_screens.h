#pragma once
// "party_statement" (one party's lines of a period with their running balance) and
// "party_statement_details" (the same as cards with their goods lines): screens and PDFs.
#include "reports/state/party_report_cubits.h"
#include "reports/ui/report_screen.h"

#include "core/foundation/page_state.h"

#include <QWidget>

#include <memory>
#include "reports/ui/party_statement_screens_texts.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace reports {

class ReportPickerLine;

// The due-or-advance amount of a statement line: the due when not 0, else the advance paid when
// not 0, else the advance received.
double statementDueOrAdvance(const PartyStatementRow& row);
// A number in its shortest form with at least one decimal digit (2 is "2.0", 12.5 "12.5").
QString shortestDecimal(double value);

// Header, title, the party's name, the table (an opening row, one row per line), then "Closing
// Payable Balance" at the right.
class PartyStatementPdf : public ReportPdfFrame {
public:
    PartyStatementPdf(ReportPdfContext context, QString partyName, QList<PartyStatementRow> balancedRows,
                      double openingBalance, double closingBalance);
    printing::layout::PdfDocument build() const;

private:
    QString partyName_;
    QList<PartyStatementRow> rows_;
    double opening_;
    double closing_;
};

class PartyStatementScreen : public ReportTableScreen<PartyStatementCubit> {
    Q_OBJECT
public:
    PartyStatementScreen(std::unique_ptr<PartyStatementCubit> cubit, ReportPageServices services,
                         QWidget* parent = nullptr);
    ReportPickerLine* picker() const { return picker_; }
    QLabel* openingLabel() const { return opening_; }
    void exportPdf();

private:
    void showState(const PartyStatementState& state);
    ReportPickerLine* picker_;
    QLabel* opening_;
};

// Compact header and title, the party block beside the opening balance, "Total Transaction",
// then a box with one block per transaction (its seven values and its goods lines).
class PartyStatementDetailsPdf : public ReportPdfFrame {
public:
    PartyStatementDetailsPdf(ReportPdfContext context, QList<ReportItemLine> itemLines, Party party,
                             QList<PartyStatementRow> balancedRows, double openingBalance);
    printing::layout::PdfDocument build() const;

private:
    QList<ReportItemLine> lines_;
    Party party_;
    QList<PartyStatementRow> rows_;
    double opening_;
};

class PartyStatementDetailsScreen : public ReportScreen<PartyStatementDetailsCubit> {
    Q_OBJECT
public:
    PartyStatementDetailsScreen(std::unique_ptr<PartyStatementDetailsCubit> cubit, ReportPageServices services,
                                QWidget* parent = nullptr);
    ReportPickerLine* picker() const { return picker_; }
    QLabel* openingLabel() const { return opening_; }
    // The cards shown now, one per transaction.
    QList<QWidget*> cards() const;
    void exportPdf();

private:
    void showState(const PartyStatementDetailsState& state);
    ReportPickerLine* picker_;
    QLabel* opening_;
    QScrollArea* scroll_;
    QWidget* list_;
    QVBoxLayout* listLayout_;
};

}  // namespace reports
