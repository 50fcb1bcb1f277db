/*
 * Shows a brand's products with their stock in a table and exports the same rows as a PDF, for two
 * reports that differ only in titles, object name and state object. A cubit's state is narrowed to
 * the plain `Shown` value and handed to `present`, which compares it with the last one kept in
 * `shown_` and rebuilds the parts that changed. A chosen brand travels the other way, through
 * `onBrand_` to the cubit's load method, and its result comes back as a new state. The export
 * reads `shown_` too, so the PDF holds the rows last presented. The page itself is no template;
 * the templates at the end bind it to each cubit.
 */
#include "reports/ui/brand_wise_stock_report_screen.h"

#include "reports/ui/report_choices.h"

#include "uikit/number_format.h"
#include "uikit/pdf_text.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/text_binding.h"
#include "uikit/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <memory>

namespace reports {

namespace bstexts = brand_stock_texts;
using namespace printing::layout;

namespace {

// A centred body cell of the kit's painter, in red when asked.
BoxPtr brandStockPdfCell(const QString& text, bool red) {
    // The text box is 29 high and the rule under it 1, so a cell adds up to 30. The column
    // stretches its children, which lets the rule run across the full width of the cell.
    uikit::ScreenTextStyle style;
    style.families = uikit::documentFontFamilies();
    style.fontSize = 8;
    style.color = red ? uikit::colors::errorRed : QColor(Qt::black);
    TextOptions options;
    options.align = uikit::PdfTextAlign::center;
    options.wrapAtBox = false;
    BoxPtr inner = sized(std::nullopt, 29, paddingAll(5, align(Alignment::center(), styledText(text, style, options))));
    return column({inner, sized(std::nullopt, 1, rule(1, uikit::colors::cardBorder))},
                  ColumnOptions{CrossAxisAlignment::stretch});
}

// The two cubits have separate state types with the same member names, so one template serves
// both. The values fill `Shown` by position and must stay in the order of its fields.
template <typename State>
BrandStockReportPage::Shown brandStockShown(const State& s) {
    return {s.status == State::kLoading, s.brands, s.rows, s.selectedBrand, s.business};
}

}  // namespace

// ---- PDF ----

template <>
PdfDocument BrandWiseStockReportPdf::build() const {
    // One width for each of the six columns, 540 in all. The header row and the body rows share
    // this list, so a new column needs a width, a header text and a cell in each row.
    const QLocale loc = locale();
    const std::vector<double> widths{30, 100, 150, 100, 100, 60};
    std::vector<BoxPtr> body{reportPdfStandardHeader(loadBusinessLogo(), reportPdfDateTexts().headerDate), gap(5),
                             column({reportPdfText(context().title + QStringLiteral(" - ") + value_, 12)},
                                    ColumnOptions{CrossAxisAlignment::center}),
                             gap(10)};
    std::vector<BoxPtr> header;
    for (const uikit::Tx& t : {bstexts::sn, bstexts::category, bstexts::productName, bstexts::minimumStock,
                               bstexts::currentStock, bstexts::unit})
        header.push_back(reportPdfHeaderCell(text(t)));
    body.push_back(reportPdfTableRow(widths, std::move(header)));
    // The serial number is the row's position plus one: the first row, i = 0, prints 1. A product
    // without a category gets an empty cell, and only the current stock cell can turn red.
    for (int i = 0; i < rows_.size(); ++i) {
        const StockListItem& r = rows_[i];
        body.push_back(reportPdfTableRow(
            widths, {brandStockPdfCell(uikit::formatAmountPlain(i + 1, loc), false),
                     brandStockPdfCell(r.categoryName.value_or(QString()), false),
                     brandStockPdfCell(r.productName, false),
                     brandStockPdfCell(uikit::formatAmountPlain(r.minStockLevel, loc), false),
                     brandStockPdfCell(uikit::formatAmountPlain(r.currentStock, loc), isAtOrBelowMinimum(r)),
                     brandStockPdfCell(r.unitName, false)}));
    }
    return reportPdfDocument(std::move(body));
}

// ---- page ----

BrandStockReportPage::BrandStockReportPage(uikit::Tx title, uikit::Tx pdfTitle, ReportPageServices services,
                                           QWidget* parent)
    : QWidget(parent),
      pdfTitle_(pdfTitle),
      services_(std::move(services)) {
    // The frame comes first because the caption, the picker and the table below are all created
    // with it as their parent. Its export callback leads to `exportPdf`.
    frame_ = new ReportPageFrame(title, ReportPeriodKind::atDate, {}, [this] { exportPdf(); }, this);
    // These reports have no period.
    frame_->periodControl()->hide();
    auto* brandRow = new QHBoxLayout;
    brandRow->addWidget(reportChoiceCaption(frame_, bstexts::selectBrand, QString()));
    picker_ = new uikit::SearchableDropdown(bstexts::brandLabel, frame_);
    picker_->setObjectName(QStringLiteral("brandPicker"));
    picker_->setEmptyText(bstexts::noBrandFound);
    picker_->setFixedWidth(300);
    brandRow->addWidget(picker_);
    brandRow->addStretch(1);
    frame_->linesSlot()->addLayout(brandRow);
    connect(picker_, &uikit::SearchableDropdown::chosen, this, [this](int index) {
        // The index counts into the brands last presented, which is the order in which `present`
        // filled the picker. Nothing is presented before the first state or just after `forget`,
        // hence the check of `shown_`.
        if (!shown_ || index < 0 || index >= shown_->brands.size()) return;
        // A copy, not a reference: the callback can bring a new state to `present`, which replaces
        // `shown_` and the list this brand came from.
        const catalogue::ProductBrand brand = shown_->brands[index];
        if (onBrand_) onBrand_(brand);
        // `present` leaves the picker's text alone while it has focus, so focus is given up here
        // to let the selected brand's name be written again.
        picker_->lineEdit()->clearFocus();
    });
    // Seven titles with seven widths. The column order must match the switch in `present`, where
    // the last column, sales quantity, is the default case.
    table_ = new ReportDataTable({bstexts::sn, bstexts::category, bstexts::productName, bstexts::minStockLevel,
                                  bstexts::currentStock, bstexts::unit, bstexts::salesQty},
                                 {1, 5, 3, 3, 4, 4, 4}, frame_);
    frame_->setTable(table_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(frame_);
}

// Safe to call for each state change, since the entries and rows are set again only when they
// differ from the last ones. With `shown_` empty everything counts as changed.
void BrandStockReportPage::present(const Shown& shown) {
    if (!shown_ || shown_->brands != shown.brands) {
        std::vector<uikit::DropdownEntry> entries;
        for (const catalogue::ProductBrand& b : shown.brands) entries.push_back({b.name, b.name, true});
        picker_->setEntries(std::move(entries));
    }
    // Text being typed is not overwritten: the selected brand's name goes in only when the field
    // has no focus and shows something else.
    if (!picker_->lineEdit()->hasFocus() && picker_->lineEdit()->text() != shown.selectedBrand.name)
        picker_->lineEdit()->setText(shown.selectedBrand.name);
    frame_->showBody(shown.loading, shown.rows.isEmpty());
    if (!shown_ || shown_->rows != shown.rows) {
        table_->setRows(centredRowSource(
            shown.rows,
            [](uikit::TableCell& cell, const StockListItem& row, int index, int column, const QLocale&) {
                switch (column) {
                    case 0:
                        cell.text = uikit::formatCountOnScreen(index + 1);
                        break;
                    case 1:
                        cell.text = row.categoryName.value_or(QString());
                        break;
                    case 2:
                        cell.text = row.productName;
                        break;
                    case 3:
                        cell.text = uikit::inScreenDigits(realNumberText(row.minStockLevel));
                        break;
                    case 4:
                        cell.text = uikit::inScreenDigits(realNumberText(row.currentStock));
                        // Equality counts as low: a stock of 5 with a minimum of 5 is red, a stock
                        // of 6 is not.
                        if (isAtOrBelowMinimum(row)) cell.color = uikit::colors::errorRed;
                        break;
                    case 5:
                        cell.text = row.unitName;
                        break;
                    default:
                        cell.text = uikit::inScreenDigits(realNumberText(row.totalSalesQty));
                        break;
                }
            },
            [](const StockListItem& row) { return row.productId; }));
    }
    // Stored last, because the comparisons above need the previous value.
    shown_ = shown;
}

void BrandStockReportPage::exportPdf() {
    // Before the first state this falls back to an empty `Shown`, which gives a PDF with headers
    // and no rows.
    const Shown shown = shown_.value_or(Shown{});
    ReportPdfContext context = reportPdfContext(shown.business, {}, pdfTitle_, services_);
    // The context is made for reports with a period; both ends are cleared because this one has
    // none.
    context.periodStart.reset();
    context.periodEnd.reset();
    BrandWiseStockReportPdf pdf(context, shown.rows, shown.selectedBrand.name);
    // The closure owns a copy of the PDF object with its rows, so building it depends neither on
    // this local nor on what the page presents later.
    runReportExport(frame_, [pdf] { return pdf.build(); }, services_.print);
}

// ---- the twins ----

template <typename Cubit>
void BrandStockReportPage::followBrandStock(Cubit* cubit, void (Cubit::*load)(const catalogue::ProductBrand&),
                                            core::Subscription& watch) {
    // The brand callback is in place before the first state is presented. The closures hold the
    // bare `cubit` pointer, so the cubit must live as long as they can be called.
    setOnBrand([cubit, load](const catalogue::ProductBrand& brand) { (cubit->*load)(brand); });
    watch = cubit->subscribe([this](const auto& s) { present(brandStockShown(s)); });
    present(brandStockShown(cubit->state()));
    // The cubit's state does not change with the language, so `present` would find equal rows and
    // keep the old texts. Forgetting the last value first forces the rows to be set again.
    uikit::onLanguageChanged(this, [this, cubit] {
        forget();
        present(brandStockShown(cubit->state()));
    });
}

namespace {

// What sets one report apart from its twin. `load` is a pointer to a member function, so the
// shared page can call it without knowing the method's name.
template <typename Cubit>
struct BrandStockTwin {
    uikit::Tx title;
    uikit::Tx pdfTitle;
    const char* objectName;
    void (Cubit::*load)(const catalogue::ProductBrand&);
};
// The empty tag argument picks the overload by cubit type alone, so the titles can be had without
// a cubit object.
BrandStockTwin<BrandWiseStockReportCubit> brandStockTwin(std::type_identity<BrandWiseStockReportCubit>) {
    return {bstexts::title, bstexts::pdfTitle, "brandWiseStockReport",
            &BrandWiseStockReportCubit::loadBrandWiseStockReport};
}
BrandStockTwin<ReorderReportCubit> brandStockTwin(std::type_identity<ReorderReportCubit>) {
    return {bstexts::reorderTitle, bstexts::reorderPdfTitle, "reorderReport", &ReorderReportCubit::loadReorderReport};
}

}  // namespace

// The base class is constructed before `cubit_`, so its titles come from the tag overloads and not
// from the cubit. `stateWatch_` is declared after `cubit_` and is therefore destroyed before it.
template <typename Cubit>
BrandStockReportScreen<Cubit>::BrandStockReportScreen(std::unique_ptr<Cubit> cubit, ReportPageServices services,
                                                      QWidget* parent)
    : BrandStockReportPage(brandStockTwin(std::type_identity<Cubit>{}).title,
                           brandStockTwin(std::type_identity<Cubit>{}).pdfTitle, std::move(services), parent),
      cubit_(this, std::move(cubit)) {
    const BrandStockTwin<Cubit> twin = brandStockTwin(std::type_identity<Cubit>{});
    setObjectName(QString::fromLatin1(twin.objectName));
    followBrandStock(cubit_.get(), twin.load, stateWatch_);
}

// The constructor's body is in this source file, so other sources can link only to the instances
// named here. Another twin needs its own `brandStockTwin` overload and a line like these.
template class BrandStockReportScreen<BrandWiseStockReportCubit>;
template class BrandStockReportScreen<ReorderReportCubit>;

}  // namespace reports
