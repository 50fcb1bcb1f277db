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

// What both statements' screens hold over their base (a table screen, or a plain one for the
// cards): the frame over the month so far and the party picker with the opening balance beside it.
template <typename Base>
class PartyStatementScreenOf : public Base {
public:
    using Cubit = std::remove_reference_t<decltype(std::declval<const Base&>().cubit())>;
    using State = typename Base::State;

    ReportPickerLine* picker() const { return picker_; }
    QLabel* openingLabel() const { return opening_; }

protected:
    using Base::Base;

    // The frame titled `title` (a period goes to `load`, "Export PDF" to `exportPdf`), then the
    // picker line: each typed text goes to `search`, a chosen party to `select`.
    template <typename Screen, typename Load>
    void makeStatementHead(const uikit::Tx& title, Load load, void (Screen::*exportPdf)(),
                           void (Cubit::*search)(const QString&), void (Cubit::*select)(const Party&));
    // The period, the picker's answer and choice, the opening balance line, the prompt and the
    // body; gives the opening balance.
    double showStatementHead(const State& state);

    ReportPickerLine* picker_ = nullptr;
    QLabel* opening_ = nullptr;
};

class PartyStatementScreen : public PartyStatementScreenOf<ReportTableScreen<PartyStatementCubit>> {
    Q_OBJECT
public:
    PartyStatementScreen(std::unique_ptr<PartyStatementCubit> cubit, ReportPageServices services,
                         QWidget* parent = nullptr);
    void exportPdf();

private:
    void showState(const PartyStatementState& state);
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

class PartyStatementDetailsScreen : public PartyStatementScreenOf<ReportScreen<PartyStatementDetailsCubit>> {
    Q_OBJECT
public:
    PartyStatementDetailsScreen(std::unique_ptr<PartyStatementDetailsCubit> cubit, ReportPageServices services,
                                QWidget* parent = nullptr);
    // The cards shown now, one per transaction.
    QList<QWidget*> cards() const;
    void exportPdf();

private:
    void showState(const PartyStatementDetailsState& state);
    QScrollArea* scroll_;
    QWidget* list_;
    QVBoxLayout* listLayout_;
};

}  // namespace reports
