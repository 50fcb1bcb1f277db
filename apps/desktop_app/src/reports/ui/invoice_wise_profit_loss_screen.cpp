#include "reports/ui/invoice_wise_profit_loss_screen.h"

#include "reports/ui/profit_report_parts.h"

#include "uikit/headers.h"
#include "uikit/number_format.h"
#include "uikit/theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include <memory>

namespace reports {

namespace iw_texts = invoice_wise_texts;
using namespace printing::layout;

uikit::TableCell invoiceWiseProfitLossCell(const InvoiceWiseProfitLossRow& row, int column, uikit::DateType dateType) {
    uikit::TableCell cell;
    cell.alignment = Qt::AlignCenter;
    switch (column) {
        case 0:
            cell.text = row.invoiceNo;
            cell.weight = 700;
            break;
        case 1:
            cell.text = uikit::formatEpochMillisAsDate(uikit::currentLocale(), row.invoiceDate, dateType);
            break;
        case 2:
            cell.text = plainRealText(row.grossSales);
            break;
        case 3:
            cell.text = plainRealText(row.lineDiscount);
            cell.color = uikit::colors::errorRed;
            break;
        case 4:
            cell.text = plainRealText(row.invoiceDiscount);
            cell.color = uikit::colors::errorRed;
            break;
        case 5:
            cell.text = plainRealText(row.netSales);
            cell.weight = 700;
            break;
        case 6:
            cell.text = plainRealText(row.salesCost);
            cell.color = uikit::colors::errorRed;
            break;
        case 7:
            cell.text = plainRealText(row.netProductCost);
            cell.color = uikit::colors::errorRed;
            break;
        default:
            cell.text = plainRealText(row.netProfit);
            cell.weight = 700;
            cell.color = row.netProfit >= 0 ? uikit::colors::successGreen : uikit::colors::errorRed;
            break;
    }
    return cell;
}

QStringList InvoiceWiseProfitLossPdf::cellTexts(const InvoiceWiseProfitLossRow& row) const {
    const QLocale loc = locale();
    const auto amount = [&](double v) { return uikit::formatTakaAmount(v, loc); };
    return {row.invoiceNo,
            uikit::formatDateByType(loc, QDateTime::fromMSecsSinceEpoch(row.invoiceDate), readReportDateFormat()),
            amount(row.grossSales),
            amount(row.lineDiscount),
            amount(row.invoiceDiscount),
            amount(row.netSales),
            amount(row.salesCost),
            amount(row.netProductCost),
            amount(row.netProfit)};
}

PdfDocument InvoiceWiseProfitLossPdf::build() const {
    const std::vector<double> widths{100, 55, 55, 50, 57, 60, 50, 60, 60};
    std::vector<BoxPtr> rows;
    std::vector<BoxPtr> header;
    for (const uikit::Tx& t : {iw_texts::invoiceNo, iw_texts::date, iw_texts::grossAmt, iw_texts::itemsDisc, iw_texts::invoiceDisc,
                               iw_texts::netSales, iw_texts::salesCost, iw_texts::productCost, iw_texts::netProfit})
        header.push_back(reportPdfHeaderCell(text(t)));
    rows.push_back(reportPdfTableRow(widths, std::move(header)));
    for (const InvoiceWiseProfitLossRow& row : rows_) {
        std::vector<BoxPtr> cells;
        for (const QString& t : cellTexts(row)) cells.push_back(reportPdfCentredBodyCell(t, 8, 2));
        rows.push_back(reportPdfTableRow(widths, std::move(cells)));
    }
    return reportPdfStandardDocument({column(std::move(rows)), gap(20)});
}

InvoiceWiseProfitLossScreen::InvoiceWiseProfitLossScreen(std::unique_ptr<InvoiceWiseProfitLossCubit> cubit,
                                                         ReportPageServices services, QWidget* parent)
    : ReportTableScreen(std::move(cubit), std::move(services), parent) {
    setObjectName(QStringLiteral("invoiceWiseProfitLossReport"));
    InvoiceWiseProfitLossCubit* c = cubit_.get();
    frame_ = new ReportPageFrame(
        iw_texts::title, ReportPeriodKind::today,
        [c](const uikit::DateRange& period) { c->loadInvoiceWiseProfitLoss(period); }, [this] { exportPdf(); }, this);
    search_ = new uikit::SearchTextField(iw_texts::searchSale, 20, frame_);
    search_->setObjectName(QStringLiteral("invoiceWiseSearch"));
    search_->setMinimumWidth(140);
    search_->setMaximumWidth(240);
    fitReportTitle(frame_);
    connect(search_, &QLineEdit::textChanged, this, [c](const QString& text) { c->applyInvoiceWiseSearch(text); });
    frame_->filterSlot()->addWidget(search_);
    setReportTable({iw_texts::invoiceNo, iw_texts::date, iw_texts::grossAmt, iw_texts::itemsDisc, iw_texts::invoiceDisc,
                    iw_texts::netSales, iw_texts::salesCost, iw_texts::netProductCost, iw_texts::netProfit},
                   {1, 1, 1, 1, 1, 1, 1, 1, 1});
    followState(&InvoiceWiseProfitLossScreen::showState);
}

void InvoiceWiseProfitLossScreen::showState(const InvoiceWiseProfitLossState& state) {
    if (!shown_ || shown_->period != state.period) frame_->setPeriod(state.period);
    const QList<InvoiceWiseProfitLossRow>& rows = state.shownRows();
    frame_->showBody(state.status == InvoiceWiseProfitLossStatus::loading, rows.isEmpty());
    if (!shown_ || shown_->shownRows() != rows) {
        auto items = std::make_shared<std::vector<InvoiceWiseProfitLossRow>>(rows.begin(), rows.end());
        const uikit::DateType dateType = services_.dateType;
        table_->setRows(uikit::tableRowSource(
            std::shared_ptr<const std::vector<InvoiceWiseProfitLossRow>>(items),
            [dateType](const InvoiceWiseProfitLossRow& row, int, int column) {
                return invoiceWiseProfitLossCell(row, column, dateType);
            },
            [](const InvoiceWiseProfitLossRow& row) { return row.invoiceNo; }));
    }
    shown_ = state;
}

void InvoiceWiseProfitLossScreen::exportPdf() {
    // Every row of the period: the search does not narrow the document.
    const InvoiceWiseProfitLossState& state = cubit_->state();
    exportReportPdf<InvoiceWiseProfitLossPdf>(iw_texts::title, state.rows);
}

}  // namespace reports
