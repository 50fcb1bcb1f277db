/*
 * Shows the stock of each product with its value, and lays the same rows out as a PDF. The state
 * object drives the screen: every state passes through showState, which picks the loading,
 * progress or content page and refills the table and the totals when the rows have changed. An
 * export gets its rows from the state object, builds and paginates the document on a worker
 * thread, and sends progress back through a future watcher, so that widgets are touched on the
 * window's thread only. The table and the totals follow the search, while the PDF takes the full
 * list.
 */
#include "reports/ui/stock_summary_report_screen.h"

#include "uikit/cards.h"
#include "uikit/layout.h"
#include "uikit/list_views.h"
#include "uikit/number_format.h"
#include "uikit/status_views.h"
#include "uikit/text_binding.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"

#include <QFutureWatcher>
#include <QLabel>
#include <QPromise>
#include <QResizeEvent>
#include <QUnhandledException>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

namespace reports {

namespace sstexts = stock_summary_texts;
using namespace printing::layout;

namespace {

// Tests for code units below 128; one character such as U+00E9 (233) is enough to fail. Empty text
// passes, as all_of is true for an empty range.
bool stockSummaryIsAscii(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 128; });
}

QString stockSummaryErrorText(const std::exception_ptr& error) {
    try {
        // Rethrowing is the way to look inside an exception_ptr. QUnhandledException is itself a
        // std::exception, so its handler has to stand first, or the text would be the wrapper's
        // and not that of the error within. The wrapped error is unpacked by a second call; an
        // empty wrapper falls through to the general sentence.
        std::rethrow_exception(error);
    } catch (const QUnhandledException& e) {
        if (e.exception()) return stockSummaryErrorText(e.exception());
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("An unknown error occurred.");
}

// Used by the PDF and by the table, so a quantity reads the same in both.
QString stockSummaryQuantity(const StockSummaryRow& row, const QLocale& loc) {
    return uikit::formatAmountPlain(row.quantity, loc) + QLatin1Char(' ') + row.unitName;
}

}  // namespace

// ---- PDF ----

BoxPtr StockSummaryReportPdf::stockSummaryCell(const QString& text) {
    if (!stockSummaryIsAscii(text)) return reportPdfCentredBodyCell(text);
    // The content is 29 high and the line below it 1, so a body row is 30 high. Stretching the
    // column draws that line over the whole cell, and so without gaps across the table.
    BoxPtr inner = sized(std::nullopt, 29, paddingAll(5, align(Alignment::center(), plainText(text, 8))));
    return column({inner, sized(std::nullopt, 1, rule(1, uikit::colors::cardBorder))},
                  ColumnOptions{CrossAxisAlignment::stretch});
}

PdfDocument StockSummaryReportPdf::build(const std::function<void(PdfPageCursor)>& progress) const {
    const QLocale loc = locale();
    // One width for each of the four columns, 548 in all. The header and the body rows share the
    // list, which keeps them aligned; a new column needs a width, a header cell and a body cell.
    const std::vector<double> widths{40, 160, 190, 158};
    std::vector<BoxPtr> table;
    table.reserve(size_t(rows_.size()) + 1);
    table.push_back(reportPdfTableRow(widths, {reportPdfHeaderCell(text(sstexts::sn)),
                                               reportPdfHeaderCell(text(sstexts::productName)),
                                               reportPdfHeaderCell(text(sstexts::quantity)),
                                               reportPdfHeaderCell(text(sstexts::stockValue))}));
    const int n = int(rows_.size());
    // Starts below any real value, so that the first row is told even when it comes to 0.
    int reported = -1;
    for (int j = 0; j < n; ++j) {
        const StockSummaryRow& r = rows_[j];
        table.push_back(reportPdfTableRow(
            widths, {stockSummaryCell(uikit::formatAmountPlain(j + 1, loc)), stockSummaryCell(r.productName),
                     stockSummaryCell(stockSummaryQuantity(r, loc)),
                     stockSummaryCell(uikit::formatAmountPlain(r.stockValue, loc))}));
        // Rows fill the first 90 of 100 steps; the rest is left for the pagination that the export
        // runs afterwards. With 4 rows the values are 22, 45, 67 and 90; with 1000 rows the first
        // 11 all give 0 and row 12 gives 1. An empty list never enters the loop, so there is no
        // division by zero.
        const int done = int(std::floor(std::clamp(double(j + 1) / n, 0.0, 1.0) * 90));
        // Only a changed value is told: at most 91 of them, whatever the row count.
        if (progress && done != reported) progress({done, 100});
        reported = done;
    }
    // Counted from the same rows that were printed, so the figures match the table above them.
    const StockSummaryTotals totals = stockSummaryTotals(rows_);
    BoxPtr figures = column({reportPdfLabelValue(text(sstexts::totalItem), uikit::formatAmountPlain(totals.items, loc)),
                             reportPdfLabelValue(text(sstexts::lowStockItems),
                                                 uikit::formatAmountPlain(totals.lowStockItems, loc)),
                             reportPdfLabelValue(text(sstexts::totalStockValueAverage),
                                                 uikit::formatAmountPlain(totals.stockValue, loc))});
    BoxPtr summary = row({expanded(reportPdfSignatureBlock()), expanded(padding(30, 0, 0, 0, figures))},
                         RowOptions{MainAxisAlignment::spaceBetween, CrossAxisAlignment::start});
    std::vector<BoxPtr> body{reportPdfStandardHeader(loadBusinessLogo(), reportPdfDateTexts().headerDate), gap(5),
                             column({reportPdfText(context().title, 12)}, ColumnOptions{CrossAxisAlignment::center}),
                             gap(10)};
    // Each table row becomes an item of the document body by itself, instead of one block holding
    // the whole table.
    for (BoxPtr& line : table) body.push_back(std::move(line));
    body.push_back(gap(20));
    body.push_back(summary);
    return reportPdfDocument(std::move(body));
}

// ---- screen ----

StockSummaryReportScreen::StockSummaryReportScreen(std::unique_ptr<StockSummaryReportCubit> cubit,
                                                   ReportPageServices services, QWidget* parent)
    : QWidget(parent),
      cubit_(this, std::move(cubit)),
      services_(std::move(services)) {
    setObjectName(QStringLiteral("stockSummaryReport"));
    StockSummaryReportCubit* c = cubit_.get();
    pages_ = new QStackedWidget(this);
    pages_->setObjectName(QStringLiteral("stockSummaryPages"));
    // The order of adding fixes the indexes showState uses: 0 is the loading view, 1 the export
    // progress, 2 the content.
    pages_->addWidget(new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), pages_));
    progress_ = new uikit::GenerationProgressView(pages_);
    pages_->addWidget(progress_);

    auto* content = new QWidget(pages_);
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(16, 12, 16, 12);
    column_->setSpacing(0);
    scaffold_ = new uikit::ReportScaffold(
        uikit::tr2(sstexts::title), [this] { exportPdf(); },
        [c](const QString& text) { c->searchStockSummaryReport(text); }, content);
    scaffold_->setObjectName(QStringLiteral("stockSummaryScaffold"));
    // The title label is found as the scaffold's first direct QLabel child; labels nested deeper
    // are passed over, and without a match the binding is skipped.
    if (auto* titleLabel = scaffold_->findChild<QLabel*>(QString(), Qt::FindDirectChildrenOnly))
        uikit::bindText(titleLabel, sstexts::title);
    column_->addWidget(scaffold_);
    column_->addSpacing(8);
    body_ = new QStackedWidget(content);
    body_->setObjectName(QStringLiteral("reportBody"));
    // Index 0 is the empty view and 1 the table; showState relies on this order.
    body_->addWidget(new uikit::EmptyRecordsView(false, std::nullopt, body_));
    table_ = new ReportDataTable({sstexts::sn, sstexts::name, sstexts::quantity, sstexts::unitPrice, sstexts::stockValue},
                                 {1, 5, 3, 3, 3}, body_);
    body_->addWidget(table_);
    column_->addWidget(body_, 1);
    column_->addSpacing(4);
    pages_->addWidget(content);

    // Comes last, because showState uses the pages, the table and the column built above.
    followReportState(this, pages_, cubit_.get(), stateWatch_, shown_, &StockSummaryReportScreen::showState);
}

void StockSummaryReportScreen::showState(const StockSummaryReportState& state) {
    if (state.status == StockSummaryReportStatus::loading) {
        // Loading covers both a read and an export. Progress below 1 shows the plain loading view;
        // from 1 on, say 45 of 100, the progress view takes over.
        if (state.pdfProgress.done < 1) {
            pages_->setCurrentIndex(0);
        } else {
            progress_->setProgress(state.pdfProgress.done, state.pdfProgress.total);
            pages_->setCurrentIndex(1);
        }
    } else {
        pages_->setCurrentIndex(2);
    }
    const QList<StockSummaryRow>& rows = state.shownRows();
    // An export sends many states that differ only in progress. Comparing the rows with those last
    // shown spares the table and the totals a rebuild each time; with nothing shown yet, both are
    // filled.
    const bool sameRows = shown_ && shown_->shownRows() == rows;
    body_->setCurrentIndex(rows.isEmpty() ? 0 : 1);
    if (!sameRows) {
        table_->setRows(centredRowSource(
            rows,
            [](uikit::TableCell& cell, const StockSummaryRow& row, int index, int column, const QLocale& loc) {
                cell.weight = 500;
                // The serial number keeps its normal colour in a low-stock row.
                if (column > 0 && isLowStockRow(row)) cell.color = uikit::colors::errorRed;
                switch (column) {
                    case 0:
                        cell.text = uikit::formatAmountPlain(index + 1, loc);
                        break;
                    case 1:
                        cell.text = row.productName;
                        break;
                    case 2:
                        cell.text = stockSummaryQuantity(row, loc);
                        break;
                    case 3:
                        cell.text = uikit::formatTakaAmount(row.unitPrice, loc);
                        break;
                    default:
                        cell.text = uikit::formatTakaAmount(row.stockValue, loc);
                        break;
                }
            },
            [](const StockSummaryRow& row) { return row.productId; }));
        showTotals(rows);
    }
    // Stored at the end, since the comparison above needs the previous state.
    shown_ = state;
}

void StockSummaryReportScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The header card sized its search field and button before the page was in the window: the
    // field a quarter of the window on a desktop, 15 % on smaller ones; the button as the frame's.
    scaffold_->searchField()->setFixedWidth(int(uikit::percentOfScreenWidth(this, 25, 15, 15)));
    scaffold_->exportButton()->setFixedWidth(int(uikit::headerAddButtonWidth(uikit::windowWidthOf(this))));
}

// Replaces the whole strip. The old one leaves the layout at once, because deleteLater removes it
// only when control is back in the event loop; the new one goes to the end of the column, below
// the table.
void StockSummaryReportScreen::showTotals(const QList<StockSummaryRow>& rows) {
    const StockSummaryTotals totals = stockSummaryTotals(rows);
    if (totals_) {
        column_->removeWidget(totals_);
        totals_->deleteLater();
    }
    totals_ = new uikit::AmountSummaryStrip({{true, uikit::tr2(sstexts::items), double(totals.items)},
                                             {false, uikit::tr2(sstexts::lowStockItems), double(totals.lowStockItems)},
                                             {true, uikit::tr2(sstexts::stockValueAverage), totals.stockValue}},
                                            this);
    totals_->setObjectName(QStringLiteral("reportTotals"));
    column_->addWidget(totals_);
}

void StockSummaryReportScreen::exportPdf() {
    const StockSummaryReportState& state = cubit_->state();
    ReportPdfContext context = reportPdfContext(state.business, state.period, sstexts::title, services_);
    // The period of the state is dropped from this copy, so the PDF carries none.
    context.periodStart.reset();
    context.periodEnd.reset();
    ReportDocumentPrinter print = services_.print;
    QPointer<StockSummaryReportScreen> page(this);
    // Every row, not only the matches of a search.
    cubit_->exportStockSummaryReport([page, context, print](const QList<StockSummaryRow>& rows,
                                                            std::function<void(PdfPageCursor)> progress,
                                                            std::function<void()> finished) {
        // The watcher is a child of the page, and the page is also the context of both
        // connections: closing the page ends the callbacks. The worker holds its own copies of the
        // context and the rows and does not use the page.
        auto* watcher = new QFutureWatcher<LaidOutDocument>(page);
        QObject::connect(watcher, &QFutureWatcherBase::progressValueChanged, page,
                         [progress](int value) { progress({value, 100}); });
        QObject::connect(watcher, &QFutureWatcherBase::finished, page, [watcher, page, print, progress, finished] {
            watcher->deleteLater();
            try {
                // result() throws again here what the worker threw, so a failed layout ends in the
                // toast below and is not printed.
                const LaidOutDocument document = watcher->result();
                progress({100, 100});
                if (print) print(page, document, kReportPrintJobName);
            } catch (...) {
                if (page) uikit::showStatusToast(page, stockSummaryErrorText(std::current_exception()));
            }
            // Runs after success and failure alike, so the state object hears of the end in both
            // cases.
            finished();
        });
        // The future is set after the connections are made, so that no early signal is missed.
        watcher->setFuture(QtConcurrent::run([context, rows](QPromise<LaidOutDocument>& promise) {
            promise.setProgressRange(0, 100);
            const StockSummaryReportPdf pdf(context, rows);
            const PdfDocument document =
                pdf.build([&promise](PdfPageCursor cursor) { promise.setProgressValue(cursor.done); });
            // Pagination also belongs to the worker; its end moves the progress from 90 to 100.
            promise.addResult(paginate(document));
            promise.setProgressValue(100);
        }));
    });
}

}  // namespace reports
