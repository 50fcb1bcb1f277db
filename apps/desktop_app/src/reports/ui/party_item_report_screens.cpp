/*
 * Builds two mirrored reports: the items traded with one party, and the parties that traded one
 * item. Each has a cell function that gives a row's text for a column, and both its table and its
 * PDF use it, so their body texts follow the same rules. In each screen the period control and the
 * picker call the same load method, each with the other's current value from the state, and
 * showState then brings the picker and the rows up to date.
 */
#include "reports/ui/party_item_report_screens.h"

#include "reports/ui/party_report_parts.h"
#include "reports/ui/report_choices.h"

#include "uikit/number_format.h"
#include "uikit/text_binding.h"

#include <QVBoxLayout>

namespace reports {

using namespace printing::layout;
namespace common = party_report_texts;

// ---- Party By Item ----

namespace {

// A row's text in a column, as the table and the PDF show it (the last column past the end).
constexpr int kPartyWiseItemColumns = 6;
// The PDF asks for columns 0 to kPartyWiseItemColumns - 1, that is 0 to 5. A new column needs a
// case here, a higher count, and an entry in the PDF's widths and headings and in the screen's
// titles and flexes.
QString partyWiseItemCell(const PartyWiseItemRow& row, int index, int column, const QLocale& loc) {
    switch (column) {
        case 0:
            return uikit::formatAmountPlain(index + 1, loc);
        case 1:
            return row.productName;
        case 2:
            return uikit::formatAmountPlain(row.totalPurchaseQty, loc, 2);
        case 3:
            return uikit::formatAmountPlain(row.totalPrQty, loc, 2);
        case 4:
            return uikit::formatAmountPlain(row.totalSalesQty, loc, 2);
        default:
            return uikit::formatAmountPlain(row.totalSrQty, loc, 2);
    }
}

}  // namespace

template <>
PdfDocument PartyWiseItemReportPdf::build() const {
    namespace texts = party_item_texts;
    // Hands over the cell function itself with the document's locale; the column count tells how
    // many cells to ask for in each row.
    const std::vector<QStringList> body = pdfCellBody(rows_, kPartyWiseItemColumns, partyWiseItemCell, locale());
    // The six widths, 547 together, must match kPartyWiseItemColumns and the six headings.
    return reportPdfStandardDocument(
        {reportPdfSubjectLine(text(common::party), value_), gap(5),
         reportPdfTable({30, 155, 90, 90, 92, 90},
                        {text(common::sn), text(common::productName), text(common::purchaseQty),
                         text(texts::purchaseReturn), text(common::salesQty), text(texts::salesReturn)},
                        body),
         gap(20)});
}

PartyWiseItemReportScreen::PartyWiseItemReportScreen(std::unique_ptr<PartyWiseItemReportCubit> cubit,
                                                     ReportPageServices services, QWidget* parent)
    : ReportRowsTableScreen(std::move(cubit), std::move(services), parent) {
    namespace texts = party_item_texts;
    setObjectName(QStringLiteral("partyWiseItemReport"));
    PartyWiseItemReportCubit* c = cubit_.get();
    makeRowsPeriodFrame(
        texts::title, ReportPeriodKind::monthToDate,
        [](PartyWiseItemReportCubit& c, const uikit::DateRange& period) {
            // Keeps the party when the period changes. The parameter c is the cubit itself and
            // hides the pointer outside.
            c.loadPartyWiseItemReport(period, c.state().party);
        },
        [](const PartyWiseItemReportState& s) { return s.party.partyName; });
    // Connects the picker both ways: typed text goes to searchParties, and a picked party is
    // loaded for the period now in the state, so the dates stay as they are.
    picker_ = statePickerLine(
        common::selectParty, c, &PartyWiseItemReportCubit::searchParties, partyChoices,
        [](PartyWiseItemReportCubit& c, const Party& party) { c.loadPartyWiseItemReport(c.state().period, party); },
        frame_);
    frame_->linesSlot()->addWidget(picker_);
    setReportTable({common::sn, common::productName, common::purchaseQty, texts::purchaseReturn, common::salesQty,
                    texts::salesReturn},
                   {1, 5, 3, 3, 3, 3});
    // Must follow the creation of picker_, which showState uses without a test.
    followState(&PartyWiseItemReportScreen::showState);
}

void PartyWiseItemReportScreen::showState(const PartyWiseItemReportState& state) {
    // The answer goes to the picker with the text it was searched for, so the picker can tell
    // which text the names belong to.
    if (!shown_ || shown_->parties != state.parties)
        picker_->setAnswer(state.parties.text, choiceNames(state.parties.parties, &Party::partyName));
    // Done for each state, without a comparison, so the picker is told the chosen party again even
    // when only the rows changed.
    picker_->showChosen(state.party.partyName);
    // With no party chosen the empty table asks for one first; once there is a party, nullopt
    // passes no such message.
    showReportEmptyMessage(frame_, state.party.partyName.isEmpty() ? std::optional(uikit::tr2(common::pickPartyFirst))
                                                                   : std::nullopt);
    // The function that fills the PDF is passed here as it is: it returns the text instead of
    // filling a TableCell as the other reports' functions do.
    showPeriodAndRows(state, state.status == PartyWiseItemReportStatus::loading, partyWiseItemCell);
    shown_ = state;
}

// ---- Items Wise Party ----

namespace {

// A row's text in a column, as the table and the PDF show it (the last column past the end).
constexpr int kItemWisePartyColumns = 5;
// Serves columns 0 to 4, the five that kItemWisePartyColumns announces to the PDF; the amount is
// the default.
QString itemWisePartyCell(const ItemWisePartyRow& row, int index, int column, const QLocale& loc) {
    // Kind, quantity and amount come from one call, so columns 2, 3 and 4 of a row always describe
    // the same kind of transaction.
    const ItemWisePartyKind kind = itemWisePartyKind(row);
    switch (column) {
        case 0:
            return uikit::formatAmountPlain(index + 1, loc);
        case 1:
            return row.partyName;
        case 2:
            return kind.kind;
        case 3:
            return uikit::formatAmountPlain(kind.quantity, loc, 2);
        default:
            return uikit::formatTakaAmount(kind.amount, loc);
    }
}

}  // namespace

template <>
PdfDocument ItemWisePartyReportPdf::build() const {
    namespace texts = item_party_texts;
    const std::vector<QStringList> body = pdfCellBody(rows_, kItemWisePartyColumns, itemWisePartyCell, locale());
    // The widths, 22 + 155 + 130 + 120 + 120 = 547, follow the order of the cell function's
    // columns, as the headings do.
    return reportPdfStandardDocument(
        {reportPdfSubjectLine(text(common::productName), value_), gap(5),
         reportPdfTable({22, 155, 130, 120, 120},
                        {text(common::sn), text(common::partyName), text(common::transactionType),
                         text(texts::quantity), text(texts::amount)},
                        body),
         gap(20)});
}

ItemWisePartyReportScreen::ItemWisePartyReportScreen(std::unique_ptr<ItemWisePartyReportCubit> cubit,
                                                     ReportPageServices services, QWidget* parent)
    : ReportRowsTableScreen(std::move(cubit), std::move(services), parent) {
    namespace texts = item_party_texts;
    setObjectName(QStringLiteral("itemWisePartyReport"));
    ItemWisePartyReportCubit* c = cubit_.get();
    makeRowsPeriodFrame(
        texts::title, ReportPeriodKind::monthToDate,
        [](ItemWisePartyReportCubit& c, const uikit::DateRange& period) {
            // The chosen product is kept when the period changes, as the party is in the report
            // above.
            c.loadItemWisePartyReport(period, c.state().product);
        },
        [](const ItemWisePartyReportState& s) { return s.product.name; });
    // The function that gives the choices states a reference as its return type; without it the
    // lambda would return a copy of the product list at each call.
    picker_ = statePickerLine(
        common::selectProduct, c, &ItemWisePartyReportCubit::searchProducts,
        [](const ItemWisePartyReportState& s) -> const QList<ProductPickItem>& { return s.products.products; },
        [](ItemWisePartyReportCubit& c, const ProductPickItem& product) {
            c.loadItemWisePartyReport(c.state().period, product);
        },
        frame_);
    picker_->setEmptyAnswerText(common::noProductFound);
    frame_->linesSlot()->addWidget(picker_);
    setReportTable({common::sn, common::party, common::transactionType, texts::quantity, texts::amount},
                   {1, 5, 5, 4, 4});
    // Comes after the picker and the table are set up, since showState works on both.
    followState(&ItemWisePartyReportScreen::showState);
}

void ItemWisePartyReportScreen::showState(const ItemWisePartyReportState& state) {
    // The names are handed over only when the search answer differs from the one shown last; the
    // chosen name below is set for each state.
    if (!shown_ || shown_->products != state.products)
        picker_->setAnswer(state.products.text, choiceNames(state.products.products, &ProductPickItem::name));
    picker_->showChosen(state.product.name);
    showPeriodAndRows(state, state.status == ItemWisePartyReportStatus::loading, itemWisePartyCell);
    // Kept for the next call's comparison, and so replaced only at the end.
    shown_ = state;
}

}  // namespace reports
