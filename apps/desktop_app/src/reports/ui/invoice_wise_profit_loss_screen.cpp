/*
 * Shows the profit or loss of each sale invoice of a period in a table read page by page, and
 * exports the whole period as a PDF. kFigureColumns drives the figure cells of both, so screen and
 * document read the same members in the same order. The cubit loads the period and applies the
 * search; showState then gives the windowed model a new feed or tells it to refresh. The export
 * does not use the table's pages: it has the cubit read every row and builds the document from
 * those.
 */
#include "reports/ui/invoice_wise_profit_loss_screen.h"

#include "reports/ui/report_voucher_opening.h"

#include "reports/ui/profit_report_parts.h"

#include "uikit/headers.h"
#include "uikit/list_views.h"
#include "uikit/toasts.h"
#include "uikit/windowed_list.h"
#include "uikit/number_format.h"
#include "uikit/theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>
#include <memory>

namespace reports {

namespace iw_texts = invoice_wise_texts;
using namespace printing::layout;

namespace {

// The figure columns after the invoice number and the date, in the table's and the PDF's order:
// the member shown, bold or not, red or not (the net profit is green at 0 and above, else red).
struct FigureColumn {
    // A pointer to member, read as row.*value, so one loop or index can reach any of the figures.
    double InvoiceWiseProfitLossRow::*value;
    // Weight and red serve the screen's cell alone; the PDF takes only the value.
    int weight;
    bool red;
};
// The position is the column: entry i is shown in column i + 2, after the invoice number and the
// date. Reordering the entries means reordering the titles in build() and in the screen's
// constructor too.
constexpr FigureColumn kFigureColumns[] = {
    {&InvoiceWiseProfitLossRow::grossSales, 400, false},     {&InvoiceWiseProfitLossRow::lineDiscount, 400, true},
    {&InvoiceWiseProfitLossRow::invoiceDiscount, 400, true}, {&InvoiceWiseProfitLossRow::netSales, 700, false},
    {&InvoiceWiseProfitLossRow::salesCost, 400, true},       {&InvoiceWiseProfitLossRow::netProductCost, 400, true},
    {&InvoiceWiseProfitLossRow::netProfit, 700, false},
};

}  // namespace

uikit::TableCell invoiceWiseProfitLossCell(const InvoiceWiseProfitLossRow& row, int column, uikit::DateType dateType) {
    uikit::TableCell cell;
    cell.alignment = Qt::AlignCenter;
    if (column == 0) {
        cell.text = row.invoiceNo;
        cell.weight = 700;
    } else if (column == 1) {
        cell.text = uikit::formatEpochMillisAsDate(uikit::currentLocale(), row.invoiceDate, dateType);
    } else {
        // Any column past the last figure shows the net profit.
        const std::size_t last = std::size(kFigureColumns) - 1;
        // Column 2 gives entry 0 and column 8 gives entry 6, the net profit; column 9 would give 7
        // and is held at 6. The test for column > 1 comes before the subtraction, since a negative
        // number turned into size_t would become huge.
        const FigureColumn& figure = kFigureColumns[column > 1 ? std::min(std::size_t(column - 2), last) : last];
        const double value = row.*figure.value;
        cell.text = uikit::inScreenDigits(plainRealText(value));
        cell.weight = figure.weight;
        if (figure.red) cell.color = uikit::colors::errorRed;
        // The net profit is recognised by its member, not by a column number, and its sign decides
        // the colour: 0 is green, -0.5 is red.
        if (figure.value == &InvoiceWiseProfitLossRow::netProfit)
            cell.color = value >= 0 ? uikit::colors::successGreen : uikit::colors::errorRed;
    }
    return cell;
}

QStringList InvoiceWiseProfitLossPdf::cellTexts(const InvoiceWiseProfitLossRow& row) const {
    const QLocale loc = locale();
    QStringList texts{row.invoiceNo, pdfDate(row.invoiceDate)};
    // Two leading cells and seven figures make the nine that build() has widths and titles for.
    for (const FigureColumn& figure : kFigureColumns) texts << uikit::formatTakaAmount(row.*figure.value, loc);
    return texts;
}

PdfDocument InvoiceWiseProfitLossPdf::build() const {
    std::vector<QStringList> body;
    for (const InvoiceWiseProfitLossRow& row : rows_) body.push_back(cellTexts(row));
    return reportPdfTableDocument(
        {100, 55, 55, 50, 57, 60, 50, 60, 60},
        pdfTexts({iw_texts::invoiceNo, iw_texts::date, iw_texts::grossAmt, iw_texts::itemsDisc, iw_texts::invoiceDisc,
                  iw_texts::netSales, iw_texts::salesCost, iw_texts::productCost, iw_texts::netProfit}),
        body, 8, 8, 2);
}

InvoiceWiseProfitLossScreen::InvoiceWiseProfitLossScreen(std::unique_ptr<InvoiceWiseProfitLossCubit> cubit,
                                                         ReportPageServices services, QWidget* parent)
    : ReportTableScreen(std::move(cubit), std::move(services), parent) {
    setObjectName(QStringLiteral("invoiceWiseProfitLossReport"));
    InvoiceWiseProfitLossCubit* c = cubit_.get();
    // The PDF holds every row of the period: the search does not narrow the document.
    makePeriodFrame(iw_texts::title, ReportPeriodKind::today, &InvoiceWiseProfitLossCubit::loadInvoiceWiseProfitLoss,
                    &InvoiceWiseProfitLossScreen::exportPdf);
    search_ = new uikit::SearchTextField(iw_texts::searchSale, 20, frame_);
    search_->setObjectName(QStringLiteral("invoiceWiseSearch"));
    search_->setMinimumWidth(140);
    search_->setMaximumWidth(240);
    fitReportTitle(frame_);
    // The text goes to the cubit, which answers with a new state; the table does not filter rows
    // itself.
    connect(search_, &QLineEdit::textChanged, this, [c](const QString& text) { c->applyInvoiceWiseSearch(text); });
    frame_->filterSlot()->addWidget(search_);
    const std::vector<uikit::Tx> titles{iw_texts::invoiceNo, iw_texts::date,        iw_texts::grossAmt,
                                        iw_texts::itemsDisc, iw_texts::invoiceDisc, iw_texts::netSales,
                                        iw_texts::salesCost, iw_texts::netProductCost, iw_texts::netProfit};
    // The invoice number's room for its whole text: its suffix tells the invoices apart.
    setWindowedReportTable<InvoiceWiseProfitLossRow>(
        titles, {2, 1, 1, 1, 1, 1, 1, 1, 1}, InvoiceWiseProfitLossCubit::kPageSize,
        [](const InvoiceWiseProfitLossRow& row, int, int column, uikit::DateType dateType) {
            return invoiceWiseProfitLossCell(row, column, dateType);
        });
    // Each row is one sale, keyed by its id.
    openVouchersFromRows(
        table_,
        [this](int row) -> std::optional<ReportVoucher> {
            // The row is asked of the model, as the table holds only pages of the period. If the
            // model has no such row to give, or its key is empty, no voucher opens.
            const std::optional<uikit::WindowedListModel::Row> shown = windowed_->rowAt(row);
            if (!shown || shown->key.isEmpty()) return std::nullopt;
            return ReportVoucher{shown->key, {QStringLiteral("sale")}};
        },
        services_.openVoucher);
    followState(&InvoiceWiseProfitLossScreen::showState);
}

namespace {

// A page of invoices as the windowed model keeps them: each keyed by its sale, the row whole.
uikit::WindowedListModel::Rows invoiceWiseModelRows(const database::engine::QueryResult& page) {
    uikit::WindowedListModel::Rows rows;
    rows.reserve(size_t(page.size()));
    // The sale's id becomes the key, which the opening of vouchers relies on. The typed row
    // travels whole in a single QVariant, so the cells are made from it and not from separate
    // texts.
    for (int i = 0; i < page.size(); ++i)
        rows.push_back({page.value(i, QStringLiteral("sale_id")).toString(),
                        {QVariant::fromValue(invoiceWiseProfitLossRowOf(ResultRow(page, i)))}});
    return rows;
}

}  // namespace

void InvoiceWiseProfitLossScreen::showState(const InvoiceWiseProfitLossState& state) {
    if (!shown_ || shown_->period != state.period) frame_->setPeriod(state.period);
    // While rowsOfLoad is 0 no load has delivered rows, so a count of 0 then does not mean an
    // empty period and the empty view stays away.
    const bool answered = state.rowsOfLoad != 0;
    frame_->showBody(state.status == InvoiceWiseProfitLossStatus::loading, answered && state.count == 0);
    if (answered) {
        // Another load needs another feed, because the old one reads the pages of the former load.
        // Within the same load, changed rows or a changed count only refresh the model: if
        // rowsOfLoad stays 4 and the count goes from 120 to 121, the feed is kept.
        if (!shown_ || shown_->rowsOfLoad != state.rowsOfLoad)
            windowed_->setFeed(cubit_->pages().feed<uikit::WindowedListModel::Feed>(invoiceWiseModelRows), state.count);
        else if (shown_->rows != state.rows || shown_->count != state.count)
            windowed_->refresh(state.count);
    }
    shown_ = state;
}

void InvoiceWiseProfitLossScreen::exportPdf() {
    InvoiceWiseProfitLossCubit* c = cubit_.get();
    // The rows come through a callback, and the document is built only when they have arrived. An
    // error goes to the other callback, so no PDF is made from a failed read.
    exportReadRows<InvoiceWiseProfitLossRow>(
        [c](auto onRows, auto onError) { return c->readEveryRow(std::move(onRows), std::move(onError)); },
        [this](const QList<InvoiceWiseProfitLossRow>& rows) {
            exportReportPdf<InvoiceWiseProfitLossPdf>(iw_texts::title, rows);
        });
}

}  // namespace reports
