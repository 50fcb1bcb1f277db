/*
 * Builds the screens and PDFs of two reports: party balances at a date, and purchases and sales by
 * party over a period. The balance screen wires its filters to the state object, and showState
 * then compares the new state with the last one shown and updates just the widgets whose data
 * changed. The second report is described by a setup record that a shared page template turns into
 * a screen. Its table and its PDF take their cells from one function, so they show the same
 * values.
 */
#include "reports/ui/party_report_screens.h"

#include "reports/ui/party_report_parts.h"

#include "uikit/buttons.h"
#include "uikit/filters.h"
#include "uikit/headers.h"
#include "uikit/number_format.h"
#include "uikit/text_binding.h"
#include "uikit/theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <cmath>

namespace reports {

using namespace printing::layout;
namespace common = party_report_texts;

namespace {

// The wording depends on the sign test in isReceivableBalance, the same test the PDF uses for its
// third column.
QString partyTypeText(double opBalance) {
    return uikit::tr2(isReceivableBalance(opBalance) ? all_party_texts::receivable : all_party_texts::payable);
}

}  // namespace

// ---- All Party Report ----

template <>
PdfDocument AllPartyReportPdf::build() const {
    namespace texts = all_party_texts;
    // Three cases: no value prints both totals, true prints the receivable total alone, and false
    // the payable total alone.
    const std::optional<bool>& partyType = value_;
    const QLocale loc = locale();
    // The four cells follow the order of the headings and widths given to reportPdfTable below.
    // The amount loses its sign because the word beside it carries the direction: -250 prints as
    // 250.
    const std::vector<QStringList> body = pdfBody(rows_, [&](const AllPartyReportRow& r, int i) -> QStringList {
        return {uikit::formatAmountPlain(i + 1, loc), r.name,
                text(isReceivableBalance(r.opBalance) ? texts::receivable : texts::payable),
                uikit::formatTakaAmount(std::abs(r.opBalance), loc)};
    });
    std::vector<BoxPtr> lines;
    if (!partyType || *partyType)
        lines.push_back(padding(30, 0, 0, 0, reportPdfLabelValue(text(texts::totalReceivable),
                                                                              uikit::formatTakaAmount(sumReceivable(rows_), loc))));
    if (!partyType || !*partyType)
        lines.push_back(padding(30, 0, 0, 0, reportPdfLabelValue(text(texts::totalPayable),
                                                                              uikit::formatTakaAmount(sumPayable(rows_), loc))));
    // Two equal halves: the signature block on the left, and on the right a column that holds one
    // or two total lines, depending on the party type.
    BoxPtr totals = row({expanded(reportPdfSignatureBlock()),
                         expanded(padding(30, 0, 0, 0, column(std::move(lines))))},
                        RowOptions{MainAxisAlignment::spaceBetween, CrossAxisAlignment::start});
    // The report describes one moment, so the title's range repeats the end date on both sides of
    // the dash.
    const ReportPdfDateTexts dates = reportPdfDateTexts();
    return reportPdfDocument({reportPdfStandardHeader(loadBusinessLogo(), dates.headerDate), gap(5),
                              reportPdfStandardTitle(context().title, dates.periodEnd + " - " + dates.periodEnd),
                              gap(10),
                              reportPdfTable({40, 160, 190, 158},
                                             {text(common::sn), text(common::party), text(texts::receivablePayable),
                                              text(common::balance)},
                                             body),
                              gap(30), totals});
}

AllPartyReportScreen::AllPartyReportScreen(std::unique_ptr<AllPartyReportCubit> cubit, ReportPageServices services,
                                           QWidget* parent)
    : ReportRowsTableScreen(std::move(cubit), std::move(services), parent) {
    namespace texts = all_party_texts;
    setObjectName(QStringLiteral("allPartyReport"));
    AllPartyReportCubit* c = cubit_.get();
    // Creates frame_, which the widgets below use as parent and whose filter slot they join, so it
    // has to come first. The load callback takes just the end of the period, as balances are read
    // at a date. The last callback supplies the optional bool that the PDF's build() reads.
    makeRowsPeriodFrame(
        texts::title, ReportPeriodKind::atDate,
        [](AllPartyReportCubit& c, const uikit::DateRange& period) { c.loadAllPartyReport(period.to); },
        [](const AllPartyReportState& s) { return allPartyPdfType(s.partyType); });
    // The function that selects the table's rows is also given to the export, so both apply the
    // same search and filters.
    exportRowsOf(&shownAllPartyRows);
    search_ = new uikit::SearchTextField(texts::search, 20, frame_);
    search_->setObjectName(QStringLiteral("allPartySearch"));
    search_->setFixedWidth(220);
    // The filters write to the state object and leave the table alone; the result comes back
    // through showState.
    connect(search_, &QLineEdit::textChanged, this, [c](const QString& text) { c->searchAllPartyRows(text); });
    frame_->filterSlot()->addWidget(search_);
    // The period control stands after the filters: the date box moves in front of the switch.
    frame_->filterSlot()->addWidget(frame_->periodControl());
    zero_ = new uikit::LabeledSwitchRow(texts::showZeroBalance, false, [c](bool on) { c->setShowZeroBalance(on); },
                                        frame_);
    zero_->setTrackColour(uikit::colors::primary);
    frame_->filterSlot()->addWidget(zero_);
    // The options and the current choice are read from the state once here. Later states update
    // the choice through setCurrent, not the list of options.
    type_ = new uikit::ChoiceFilterMenu(cubit_->state().partyTypeOptions, cubit_->state().partyType,
                                        [c](uikit::OptionKey key) { c->setPartyTypeFilter(key); }, frame_);
    type_->setObjectName(QStringLiteral("allPartyType"));
    frame_->filterSlot()->addWidget(type_);

    // Headings and width shares are matched by position, and the order must agree with the column
    // switch in showState.
    setReportTable({common::sn, common::party, texts::type, common::balance}, {1, 5, 3, 3});
    // Stands last because showState uses the search, switch, menu and table set up above.
    followState(&AllPartyReportScreen::showState);
}

// Applies a state by comparing it with shown_, the copy of the previous one. On the first call
// shown_ is empty, so every part is filled.
void AllPartyReportScreen::showState(const AllPartyReportState& state) {
    namespace texts = all_party_texts;
    if (!shown_ || shown_->period != state.period) frame_->setPeriod(state.period);
    if (!shown_ || shown_->showZeroBalance != state.showZeroBalance) zero_->setValue(state.showZeroBalance);
    if (!shown_ || shown_->partyType != state.partyType) type_->setCurrent(state.partyType);
    const QList<AllPartyReportRow> shownRows = shownAllPartyRows(state);
    // The table stands also while the query runs and when there are no rows.
    frame_->showBody(false, false);
    // Compares the filtered lists rather than the states: a new search text that leaves the same
    // rows does not rebuild the table, while a filter that hides one row does, even though
    // state.rows is unchanged.
    if (!shown_ || shownAllPartyRows(*shown_) != shownRows) {
        table_->setRows(centredRowSource(
            shownRows,
            [](const AllPartyReportRow& row, int index, int column, const QLocale& loc) -> QString {
                switch (column) {
                    case 0:
                        // The index counts rows in the filtered list, so the numbering starts at 1
                        // again after a search.
                        return uikit::formatAmountPlain(index + 1, loc);
                    case 1:
                        return row.name;
                    case 2:
                        return partyTypeText(row.opBalance);
                    default:
                        return uikit::formatTakaAmount(std::abs(row.opBalance), loc);
                }
            }));
    }
    // These sums run over state.rows, not over the filtered rows, so typing a search leaves the
    // totals on screen as they are.
    if (!shown_ || shown_->rows != state.rows)
        frame_->setTotals({{true, uikit::tr2(texts::totalReceivable), sumReceivable(state.rows)},
                           {false, uikit::tr2(texts::totalPayable), sumPayable(state.rows)}});
    // Stored at the very end, since the comparisons above need the previous state.
    shown_ = state;
}

// ---- Sale Purchase By Party ----

namespace {

// A row's text in a column, as the table and the PDF show it (the last column past the end).
constexpr int kSalePurchaseByPartyColumns = 6;
// The column numbers must keep the order of the headings in rowsPageSetup and of the headings and
// widths in the PDF. Quantities are formatted with two decimals, prices as money.
QString salePurchaseByPartyCell(const SalePurchaseByPartyRow& row, int index, int column, const QLocale& loc) {
    switch (column) {
        case 0:
            return uikit::formatAmountPlain(index + 1, loc);
        case 1:
            return row.name;
        case 2:
            return uikit::formatAmountPlain(row.totalPurchaseQty, loc, 2);
        case 3:
            return uikit::formatTakaAmount(row.totalPurchasePrice, loc);
        case 4:
            return uikit::formatAmountPlain(row.totalSalesQty, loc, 2);
        default:
            return uikit::formatTakaAmount(row.totalSalesPrice, loc);
    }
}

}  // namespace

template <>
PdfDocument SalePurchaseByPartyPdf::build() const {
    namespace texts = sale_purchase_by_party_texts;
    // Passing the column count makes the PDF ask for columns 0 to 5. A new column needs the count,
    // a case in the cell function, a heading in both places, a PDF width and a flex share.
    const std::vector<QStringList> body =
        pdfCellBody(rows_, kSalePurchaseByPartyColumns, salePurchaseByPartyCell, locale());
    return reportPdfTableDocument({30, 155, 90, 90, 92, 90},
                                  {text(common::sn), text(texts::parties), text(common::purchaseQty),
                                   text(texts::purchasePrice), text(common::salesQty), text(texts::salesPrice)},
                                  body);
}

// The std::type_identity argument carries no data; its type lets overload resolution select this
// setup for the state object. Columns and flexes are matched by position, six of each.
SalePurchaseByPartyScreen::Setup rowsPageSetup(std::type_identity<SalePurchaseByPartyCubit>) {
    namespace texts = sale_purchase_by_party_texts;
    return {.objectName = "salePurchaseByParty",
            .title = texts::title,
            .kind = ReportPeriodKind::monthToDate,
            .load = &SalePurchaseByPartyCubit::loadSalePurchaseByParty,
            .columns = {common::sn, texts::parties, common::purchaseQty, texts::purchasePrice, common::salesQty,
                        texts::salesPrice},
            .flexes = {1, 4, 3, 3, 3, 3},
            .loading =
                [](const SalePurchaseByPartyState& state) {
                    return state.status == SalePurchaseByPartyStateStatus::loading;
                },
            .cells = [](uikit::TableCell& cell, const SalePurchaseByPartyRow& row, int index, int column,
                        const QLocale& loc) { cell.text = salePurchaseByPartyCell(row, index, column, loc); }};
}

}  // namespace reports
