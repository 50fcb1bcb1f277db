#pragma once
// The page frame every report shares: under the PDF progress barrier, a title row (title, the
// report's filters, the period control, "Export PDF"), optional lines of pickers, the body
// (progress, the empty view or the table) and the totals bar. The table walks its rows with the
// arrow keys and highlights the row it stands on. "Export PDF" builds the document beside the
// window from the rows the state holds at the press and hands it to the printer function.
#include "reports/state/report_cubit.h"
#include "reports/ui/report_pdf.h"

#include "uikit/headers.h"
#include "uikit/l10n.h"
#include "uikit/tables.h"
#include "uikit/windowed_list.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

class QHBoxLayout;
class QResizeEvent;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace uikit {
class CalendarDateLabel;
class FlowLayout;
class DateScopeFilter;
class IconTileButton;
class PdfProgressDialog;
class WindowedListModel;
}  // namespace uikit

namespace reports {

inline const QString kReportPrintJobName = QStringLiteral("Document");

// Hands a laid-out document to a printer under a job name. The print page can take its place;
// until then the system's print dialog serves (print, or save as PDF).
using ReportDocumentPrinter =
    std::function<void(QWidget* parent, const printing::layout::LaidOutDocument& document, const QString& jobName)>;
// The system print dialog over an A4 printer; printing or saving is the user's choice there.
void printWithSystemDialog(QWidget* parent, const printing::layout::LaidOutDocument& document, const QString& jobName);

// The voucher a report row names: its id and the kinds it may be (transaction types' content
// keys), tried in order: a row of the sales transactions is a sale or a sale return.
struct ReportVoucher {
    QString id;
    QStringList kinds;
};
// Opens the voucher's details (report_voucher_opening.h); empty: the report's rows open nothing.
using ReportVoucherOpen = std::function<void(const ReportVoucher&)>;

// What a report page takes from the application besides its state object.
struct ReportPageServices {
    ReportDocumentPrinter print = printWithSystemDialog;
    QString attachmentsDirectory;
    uikit::DateType dateType = uikit::DateType::simpleDate;
    ReportVoucherOpen openVoucher;
};

// The report table: fixed column titles and weights, the keyboard row highlight on.
class ReportDataTable : public uikit::FlexTable {
    Q_OBJECT
public:
    ReportDataTable(std::vector<uikit::Tx> titles, std::vector<int> flexes, QWidget* parent = nullptr);
    // Rows the state holds (a report whose rows are few: sums per name, per pay mode).
    void setRows(uikit::TableRowSource source);
    // Rows read in pages beside the window (a report whose rows can be many).
    void setWindowedModel(uikit::WindowedListModel* model);

private:
    std::vector<uikit::Tx> titles_;
};

// A report table's cells: `fill(cell, row, index, column, locale)` sets each one, or `fill(row,
// index, column, locale)` gives its text; the locale is the current one at each cell. `Centred`
// starts every cell centred.
template <typename Row, bool Centred, typename Fill>
auto reportCells(Fill fill) {
    return [fill](const Row& row, int index, int column) -> uikit::TableCell {
        const QLocale loc = uikit::currentLocale();
        uikit::TableCell cell;
        if constexpr (Centred) cell.alignment = Qt::AlignCenter;
        if constexpr (std::is_invocable_v<const Fill&, const Row&, int, int, const QLocale&>)
            cell.text = fill(row, index, column, loc);
        else
            fill(cell, row, index, column, loc);
        return cell;
    };
}
// A table source of such cells over a copy of `rows`; with a `key`, (row) → each row's identity.
template <typename Row, typename Fill, typename... Key>
uikit::TableRowSource reportRowSource(const QList<Row>& rows, Fill fill, Key... key) {
    return uikit::tableRowSource(std::make_shared<const std::vector<Row>>(rows.begin(), rows.end()),
                                 reportCells<Row, false>(std::move(fill)), std::move(key)...);
}
// The same with every cell centred.
template <typename Row, typename Fill, typename... Key>
uikit::TableRowSource centredRowSource(const QList<Row>& rows, Fill fill, Key... key) {
    return uikit::tableRowSource(std::make_shared<const std::vector<Row>>(rows.begin(), rows.end()),
                                 reportCells<Row, true>(std::move(fill)), std::move(key)...);
}
// The cell of `column` among a row's texts, centred (the last text past the end).
template <size_t N>
uikit::TableCell centredTextCell(const QString (&texts)[N], int column) {
    uikit::TableCell cell;
    cell.alignment = Qt::AlignCenter;
    cell.text = texts[std::clamp(column, 0, int(N) - 1)];
    return cell;
}
// A page of a paged report's rows, read by `RowsOf`, as the windowed model keeps them: each keyed
// by its `Key` member, the row whole (the feed of the report's windowed table).
template <auto RowsOf, auto Key>
uikit::WindowedListModel::Rows windowedReportPage(const database::engine::QueryResult& page) {
    const auto rows = RowsOf(page);
    uikit::WindowedListModel::Rows out;
    out.reserve(size_t(rows.size()));
    for (const auto& row : rows) out.push_back({row.*Key, {QVariant::fromValue(row)}});
    return out;
}
// The row at `index` of such a model when its page has been read.
template <typename Row>
std::optional<Row> windowedReportRow(const uikit::WindowedListModel& model, int index) {
    const std::optional<uikit::WindowedListModel::Row> row = model.rowAt(index);
    if (!row) return std::nullopt;
    return row->values.value(0).template value<Row>();
}

// The period control: the period filter (today, last 7 and 15 days, this month, custom; a custom
// range ends at the end of its last day), or for a report at a date a framed date box whose pick
// becomes the end of that day.
class ReportPeriodControl : public QWidget {
    Q_OBJECT
public:
    ReportPeriodControl(ReportPeriodKind kind, std::function<void(const uikit::DateRange&)> onPeriod,
                        QWidget* parent = nullptr);
    void setPeriod(const uikit::DateRange& period);
    uikit::DateScopeFilter* scopeFilter() const { return filter_; }
    QWidget* dateBox() const { return dateBox_; }
    // Opens the date picker of a report at a date.
    void openDatePicker();

private:
    void showDate();
    ReportPeriodKind kind_;
    std::function<void(const uikit::DateRange&)> onPeriod_;
    uikit::DateRange period_;
    uikit::DateScopeFilter* filter_ = nullptr;
    QWidget* dateBox_ = nullptr;
    uikit::CalendarDateLabel* dateText_ = nullptr;
};

class ReportPageFrame : public QWidget {
    Q_OBJECT
public:
    ReportPageFrame(uikit::Tx title, ReportPeriodKind kind, std::function<void(const uikit::DateRange&)> onPeriod,
                    std::function<void()> onExport, QWidget* parent = nullptr);

    // Where a report puts its filters (before the period control) and its picker lines.
    QHBoxLayout* filterSlot() const { return filters_; }
    // A control after "Export PDF".
    void addAfterExport(QWidget* control);
    QVBoxLayout* linesSlot() const { return lines_; }
    void setTable(QWidget* table);
    // Loading: the progress ring; else the empty view without rows, the table with them.
    void showBody(bool loading, bool empty);
    void setTotals(const std::vector<uikit::SummaryEntry>& totals);
    void setPeriod(const uikit::DateRange& period) { period_->setPeriod(period); }

    ReportPeriodControl* periodControl() const { return period_; }
    uikit::IconTileButton* exportButton() const { return export_; }
    uikit::PdfProgressDialog* progress() const { return progress_; }
    QStackedWidget* body() const { return body_; }
    QWidget* totalsBar() const { return totals_; }
    QLabel* titleLabel() const { return title_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    uikit::PdfProgressDialog* progress_;
    QLabel* title_;
    QWidget* controls_;
    uikit::FlowLayout* controlFlow_;
    QHBoxLayout* filters_;
    QVBoxLayout* lines_;
    ReportPeriodControl* period_;
    uikit::IconTileButton* export_;
    QStackedWidget* body_;
    QWidget* emptyView_;
    QWidget* tableSlot_;
    QVBoxLayout* column_;
    QWidget* totals_ = nullptr;
};

// Lays the frame over the whole screen, with no margins.
void fillWithReportFrame(QWidget* screen, QWidget* frame);

// The frame (or the screen's own page stack) over the whole screen; the state shown now and at
// each change, and shown afresh (what was shown forgotten) when the language changes. `show` is
// the screen's own member.
template <typename Screen, typename StateObject, typename Shown, typename Show>
void followReportState(Screen* screen, QWidget* frame, StateObject* cubit, core::Subscription& watch, Shown& shown,
                       Show show) {
    fillWithReportFrame(screen, frame);
    watch = cubit->subscribe([screen, show](const auto& state) { (screen->*show)(state); });
    (screen->*show)(cubit->state());
    uikit::onLanguageChanged(screen, [screen, cubit, &shown, show] {
        shown.reset();
        (screen->*show)(cubit->state());
    });
}

// The export flow: the barrier on; `build` runs beside the window (it must hold copies of what
// it needs, taken at the press); the laid-out pages go to `print`; any failure shows its text in
// a toast while the page is shown; the barrier goes in every case.
void runReportExport(ReportPageFrame* frame, std::function<printing::layout::PdfDocument()> build,
                     ReportDocumentPrinter print);

// A context for the export pressed now: the period of the state, the time of the press.
ReportPdfContext reportPdfContext(const accounts::Business& business, const uikit::DateRange& period,
                                  const uikit::Tx& title, const ReportPageServices& services);

}  // namespace reports
