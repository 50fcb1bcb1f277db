/*
 * Shows and prints the products of one chosen brand for either sales or purchases, where the kind
 * only switches titles and object names. Choosing a brand or a period asks the cubit to load, and
 * the resulting state comes back through showState(), which compares it with the last one shown to
 * decide what to redraw. The PDF is built from the state's rows at the moment of export, and its
 * totals come from the same function as those on the screen.
 */
#include "reports/ui/brand_wise_report_screen.h"

#include "reports/ui/report_choices.h"

#include "uikit/number_format.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/text_binding.h"
#include "uikit/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace reports {

namespace bw_tx = brand_wise_texts;
using namespace printing::layout;

uikit::Tx brandWiseReportTitle(BrandWiseReportKind kind) {
    return kind == BrandWiseReportKind::sales ? bw_tx::salesTitle : bw_tx::purchaseTitle;
}

namespace {

uikit::Tx brandQtyTitle(BrandWiseReportKind kind) {
    return kind == BrandWiseReportKind::sales ? bw_tx::salesQty : bw_tx::purchaseQty;
}
uikit::Tx brandPriceTitle(BrandWiseReportKind kind) {
    return kind == BrandWiseReportKind::sales ? bw_tx::salesPrice : bw_tx::purchasePrice;
}
// Used for the table on the screen only; the PDF prints an empty name as it is.
QString brandTextOrNA(const QString& text) { return text.isEmpty() ? QStringLiteral("N/A") : text; }

// Label and ": " at the left, the value at the right, both bold size 9.
BoxPtr brandTotalLine(const QString& label, const QString& value) {
    return row({{ReportPdfFrame::reportPdfText(label + QStringLiteral(": "), 9, 700)},
                {ReportPdfFrame::reportPdfText(value, 9, 700)}},
               RowOptions{MainAxisAlignment::spaceBetween, CrossAxisAlignment::center});
}

}  // namespace

BrandWiseReportPdf::BrandWiseReportPdf(ReportPdfContext context, BrandWiseReportKind kind, QString brandName,
                                       QList<BrandWiseReportRow> rows)
    : ReportPdfFrame(std::move(context)),
      kind_(kind),
      brandName_(std::move(brandName)),
      rows_(std::move(rows)) {}

PdfDocument BrandWiseReportPdf::build() const {
    const QLocale loc = locale();
    // The seven texts follow the order of the widths and headings given to reportPdfTable() below.
    // The row number is i + 1, so numbering starts at 1, and quantities are formatted with a 2
    // that the total quantity leaves out.
    const std::vector<QStringList> body = pdfBody(rows_, [&](const BrandWiseReportRow& r, int i) -> QStringList {
        return {uikit::formatAmountPlain(i + 1, loc),         r.categoryName, r.productName,
                uikit::formatAmountPlain(r.quantity, loc, 2), r.unitName,     uikit::formatTakaAmount(r.price, loc),
                uikit::formatTakaAmount(r.totalAmount, loc)};
    });
    const BrandWiseReportTotals totals = brandWiseReportTotals(rows_);
    // An empty box takes up all but 220 of the content width, which pushes the two totals lines to
    // the right edge under the table.
    BoxPtr totalsBlock = row({{sized(kReportPdfContentWidth - 220, std::nullopt)},
                              {sized(220, std::nullopt,
                                     column({brandTotalLine(text(bw_tx::totalQuantity),
                                                                     uikit::formatAmountPlain(totals.quantity, loc)),
                                             brandTotalLine(text(bw_tx::grandTotal),
                                                                     uikit::formatTakaAmount(totals.amount, loc))}))}});
    // The parts are laid out from top to bottom in this order, with the gaps as items of their
    // own.
    return reportPdfDocument(
        {reportPdfStandardHeader(loadBusinessLogo(), reportPdfDateTexts().headerDate), gap(5),
         reportPdfThreeLineTitle(context().title, text(bw_tx::brand) + QStringLiteral(": ") + brandName_,
                                 periodLine()),
         gap(10),
         reportPdfTable({25, 75, 140, 65, 55, 70, 75},
                        {text(bw_tx::sn), text(bw_tx::category), text(bw_tx::productName), text(brandQtyTitle(kind_)),
                         text(bw_tx::unit), text(brandPriceTitle(kind_)), text(bw_tx::totalAmount)},
                        body),
         gap(20), totalsBlock});
}

BrandWiseReportScreen::BrandWiseReportScreen(std::unique_ptr<BrandWiseReportCubit> cubit,
                                             ReportPageServices services, QWidget* parent)
    : ReportTableScreen(std::move(cubit), std::move(services), parent) {
    const BrandWiseReportKind kind = cubit_->kind();
    // The two kinds share this class, so the object name is what tells their widgets apart.
    setObjectName(kind == BrandWiseReportKind::sales ? QStringLiteral("brandWiseSalesReport")
                                                     : QStringLiteral("brandWisePurchaseReport"));
    BrandWiseReportCubit* c = cubit_.get();
    // The frame, and with it frame_ and its title label, has to exist before the lines below style
    // the title and add the brand choice.
    makePeriodFrame(
        brandWiseReportTitle(kind), ReportPeriodKind::today,
        [](BrandWiseReportCubit& c, const uikit::DateRange& period) {
            // A new period keeps the brand that is selected at that moment, just as a new brand
            // further down keeps the period.
            c.loadBrandWiseReport(c.state().selectedBrand, period);
        },
        &BrandWiseReportScreen::exportPdf);
    // These two reports title themselves in the plain text style, not the frame's large title.
    frame_->titleLabel()->setFont(uikit::appFont(14, 400));
    frame_->titleLabel()->setStyleSheet(QStringLiteral("color: %1;").arg(uikit::css(uikit::colors::onSurface)));

    dropdown_ = addReportChoiceLine(frame_, bw_tx::brand, uikit::Tx{"Brand*", "ব্র্যান্ড*"}, bw_tx::noProduct, 360);
    connect(dropdown_, &uikit::SearchableDropdown::chosen, this, [this, c](int index) {
        // The index refers to the brands in the cubit's current state; when it matches no entry,
        // nothing is loaded and the focus stays where it is.
        const catalogue::ProductBrand* brand = chosenEntry(c->state().brands, index);
        if (!brand) return;
        c->loadBrandWiseReport(*brand, c->state().period);
        // The keys go back to the table once a brand is chosen.
        table_->setFocus(Qt::OtherFocusReason);
    });

    // Seven headings and seven relative widths. The column numbers in showState() follow this
    // order, so a column moved here must be moved there too.
    setReportTable({bw_tx::sn, bw_tx::category, bw_tx::productName, brandQtyTitle(kind), bw_tx::unit,
                    brandPriceTitle(kind), bw_tx::totalAmount},
                   {1, 3, 5, 3, 2, 3, 3});
    // This comes last because showState() uses dropdown_, which has no value until it is assigned
    // above.
    followState(&BrandWiseReportScreen::showState);
}

void BrandWiseReportScreen::showState(const BrandWiseReportState& state) {
    // shown_ is empty before the first state, which forces a full fill. Later the entries are
    // replaced only when the brands differ, so a change of rows leaves an open list alone.
    if (!shown_ || shown_->brands != state.brands) dropdown_->setEntries(choiceEntries(state.brands));
    // The text is written only when the selection changes, so a state with new rows does not
    // overwrite what the user is typing.
    if (!shown_ || shown_->selectedBrand != state.selectedBrand) dropdown_->lineEdit()->setText(state.selectedBrand.name);
    // Draws the period and the rows; the totals are worked out again only when this call returns
    // true. The last argument gives a row's identity by its product id.
    if (showPeriodAndRows<ReportCellAlign::start>(
            state, state.status == BrandWiseReportStatus::loading,
            [](uikit::TableCell& cell, const BrandWiseReportRow& row, int index, int column, const QLocale& loc) {
                switch (column) {
                case 0: cell.text = uikit::formatAmountPlain(index + 1, loc); break;
                case 1: cell.text = brandTextOrNA(row.categoryName); break;
                case 2: cell.text = brandTextOrNA(row.productName); break;
                case 3: cell.text = uikit::formatAmountPlain(row.quantity, loc, 2); break;
                case 4: cell.text = brandTextOrNA(row.unitName); break;
                case 5: cell.text = uikit::formatTakaAmount(row.price, loc); break;
                // Covers the last column, 6, the total amount.
                default: cell.text = uikit::formatTakaAmount(row.totalAmount, loc); break;
                }
            },
            [](const BrandWiseReportRow& row) { return row.productId; })) {
        const BrandWiseReportTotals totals = brandWiseReportTotals(state.rows);
        frame_->setTotals({{true, uikit::tr2(bw_tx::totalQuantity), totals.quantity},
                           {false, uikit::tr2(bw_tx::grandTotal), totals.amount}});
    }
    // Stored last, because the comparisons above need the previous state.
    shown_ = state;
}

void BrandWiseReportScreen::exportPdf() {
    // The rows and the brand name are taken from the cubit's state, not from shown_, so the PDF
    // follows the state even if the screen draws it differently.
    const BrandWiseReportState& state = cubit_->state();
    exportReportPdf<BrandWiseReportPdf>(brandWiseReportTitle(cubit_->kind()), cubit_->kind(), state.selectedBrand.name,
                                        state.rows);
}

}  // namespace reports
