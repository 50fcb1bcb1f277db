/*
 * Builds the page a report sits in: a title row with filters, period and export button, a slot for
 * extra lines, a body switching between loading, empty and table, and a totals strip. A period
 * chosen by the user leaves through the callback given at construction, while setPeriod puts one
 * in from outside. An export lays its document out on a pool thread and returns to the frame's
 * thread to print, with the progress view busy from start to end. Table titles are kept as
 * language pairs, so a change of language can set them again.
 */
#include "reports/ui/report_frame.h"

#include "uikit/buttons.h"
#include "uikit/cards.h"
#include "uikit/filters.h"
#include "uikit/flow_layout.h"
#include "uikit/layout.h"
#include "uikit/list_views.h"
#include "uikit/status_views.h"
#include "uikit/text_binding.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"
#include "uikit/windowed_list.h"

#include <QFutureWatcher>
#include <QUnhandledException>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <memory>

namespace reports {

namespace {

constexpr uikit::Tx kExportPdf{"Export PDF", "PDF এক্সপোর্ট করুন"};

QStringList reportTableTitles(const std::vector<uikit::Tx>& titles) { return uikit::tr2All(titles); }

// Qt Concurrent wraps an exception that is not a QException in QUnhandledException, so the text is
// found by unwrapping and calling itself again: a std::runtime_error("disk full") from the worker
// ends as "disk full". The wrapper's catch must come before std::exception, its base, which would
// otherwise take it and show the wrapper's own text.
QString reportExportErrorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const QUnhandledException& e) {
        if (e.exception()) return reportExportErrorText(e.exception());
        return QStringLiteral("An unknown error occurred.");
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("An unknown error occurred.");
    }
}

}  // namespace

// Blocks in the dialog's own event loop until the user answers, so other events, even the closing
// of the parent page, can be handled before this returns. Cancelling prints nothing and is not
// reported to the caller.
void printWithSystemDialog(QWidget* parent, const printing::layout::LaidOutDocument& document,
                           const QString& jobName) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(jobName);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setFullPage(true);  // the pages carry their own 24 pt margins
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(jobName);
    if (dialog.exec() != QDialog::Accepted) return;
    printing::layout::printDocument(printer, document);
}

// ---- ReportDataTable ----

namespace {
// The kit's table dresses its items with a style sheet, under which the view leaves out a row's
// background colour; this paints it (the highlighted row) below the item, which the kit's own
// delegate then draws (its badge cells as pills).
class ReportRowBackgroundDelegate : public QStyledItemDelegate {
public:
    // The view does not own a delegate set on it, so the kit's one is held weakly; once it is
    // gone, painting falls back to the plain item.
    ReportRowBackgroundDelegate(QAbstractItemDelegate* kit, QObject* parent) : QStyledItemDelegate(parent), kit_(kit) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QVariant background = index.data(Qt::BackgroundRole);
        if (background.canConvert<QColor>()) painter->fillRect(option.rect, background.value<QColor>());
        if (kit_) kit_->paint(painter, option, index);
        else QStyledItemDelegate::paint(painter, option, index);
    }

private:
    QPointer<QAbstractItemDelegate> kit_;
};
}  // namespace

// The base is initialised before titles_, so the titles are read for the table's headers first and
// moved only afterwards.
ReportDataTable::ReportDataTable(std::vector<uikit::Tx> titles, std::vector<int> flexes, QWidget* parent)
    : uikit::FlexTable(reportTableTitles(titles), parent),
      titles_(std::move(titles)) {
    setObjectName(QStringLiteral("reportTable"));
    setFlexes(std::move(flexes));
    enableKeyboardNavigation();
    // The argument is evaluated first, so the new delegate wraps the one the kit had installed
    // before taking its place.
    view()->setItemDelegate(new ReportRowBackgroundDelegate(view()->itemDelegate(), view()));
    // The row highlight is the table's only marking: no cell is selected by a click.
    view()->setSelectionMode(QAbstractItemView::NoSelection);
    // With a windowed model set, the shown model and the source model differ; both get the new
    // titles, so neither keeps the old language.
    uikit::onLanguageChanged(this, [this] {
        if (auto* m = sourceModel()) m->setColumnTitles(reportTableTitles(titles_));
        if (model() && model() != sourceModel()) model()->setColumnTitles(reportTableTitles(titles_));
    });
}

void ReportDataTable::setRows(uikit::TableRowSource source) { setSource(std::move(source)); }

void ReportDataTable::setWindowedModel(uikit::WindowedListModel* model) {
    model->setColumnTitles(reportTableTitles(titles_));
    setModel(model);
}

// ---- ReportPeriodControl ----

ReportPeriodControl::ReportPeriodControl(ReportPeriodKind kind, std::function<void(const uikit::DateRange&)> onPeriod,
                                         QWidget* parent)
    : QWidget(parent),
      kind_(kind),
      onPeriod_(std::move(onPeriod)),
      period_(initialReportPeriod(kind)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // This form has the date box and no filter, the other the reverse; setPeriod tests both
    // pointers for that reason.
    if (kind_ == ReportPeriodKind::atDate) {
        auto* box = new uikit::AccentCard(uikit::AccentCard::Options{.innerSpacing = QMargins(10, 6, 10, 6)}, this);
        box->setObjectName(QStringLiteral("reportDateBox"));
        box->setCursor(Qt::PointingHandCursor);
        dateText_ = new uikit::CalendarDateLabel(QString(), uikit::appFont(14), box);
        box->contentLayout()->addWidget(dateText_);
        box->setOnTap([this] { openDatePicker(); });
        dateBox_ = box;
        row->addWidget(box);
        showDate();
        uikit::onLanguageChanged(this, [this] { showDate(); });
        return;
    }
    using uikit::OptionKey;
    // A preset's range is passed on as it comes, while a range picked by hand first goes through
    // customReportPeriod.
    filter_ = new uikit::DateScopeFilter(
        {OptionKey::today, OptionKey::last7Days, OptionKey::last15Days, OptionKey::thisMonth, OptionKey::custom}, true,
        uikit::DateScopeCallbacks{
            [this](const uikit::DateRange& range) {
                if (onPeriod_) onPeriod_(range);
            },
            [this](const uikit::DateRange& picked) {
                if (onPeriod_) onPeriod_(customReportPeriod(picked));
            }},
        this);
    filter_->setObjectName(QStringLiteral("reportPeriodFilter"));
    filter_->setRange(period_);
    row->addWidget(filter_);
}

// Does not call onPeriod_ itself: openDatePicker reports the choice separately, after the new date
// is shown.
void ReportPeriodControl::setPeriod(const uikit::DateRange& period) {
    period_ = period;
    if (filter_) filter_->setRange(period);
    if (dateText_) showDate();
}

void ReportPeriodControl::showDate() {
    dateText_->textLabel()->setText(uikit::formatDateByType(uikit::currentLocale(), period_.to));
}

// The answer comes through a callback, by which time this control may be gone, hence the weak
// pointer. Closing without a choice gives no date and leaves the period as it was. The latest day
// on offer is today, read at each opening.
void ReportPeriodControl::openDatePicker() {
    QPointer<ReportPeriodControl> self(this);
    uikit::pickDate(
        this, period_.to.date(),
        [self](std::optional<QDate> picked) {
            if (!self || !picked) return;
            const uikit::DateRange period = reportAtDate(picked->startOfDay());
            self->setPeriod(period);
            if (self->onPeriod_) self->onPeriod_(period);
        },
        uikit::kPickerFirstDate, uikit::nowDateTime().date());
}

// ---- ReportPageFrame ----

ReportPageFrame::ReportPageFrame(uikit::Tx title, ReportPeriodKind kind,
                                 std::function<void(const uikit::DateRange&)> onPeriod, std::function<void()> onExport,
                                 QWidget* parent)
    : QWidget(parent) {
    auto* content = new QWidget;
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(16, 12, 16, 12);
    column_->setSpacing(10);

    auto* titleRow = new QHBoxLayout;
    title_ = new QLabel(content);
    title_->setObjectName(QStringLiteral("reportTitle"));
    title_->setFont(uikit::appFont(20, 700));
    title_->setStyleSheet(QStringLiteral("color: %1;").arg(uikit::css(uikit::colors::primary)));
    uikit::bindText(title_, title);
    titleRow->addWidget(title_);
    titleRow->addStretch(1);
    // The filters, the period and "Export PDF" in this order; in a narrow window the later ones
    // go onto a further line instead of widening the window.
    controls_ = new QWidget(content);
    controls_->setObjectName(QStringLiteral("reportControls"));
    controlFlow_ = new uikit::FlowLayout(controls_, 8);
    // The filters share one box, so the flow layout moves them to a further line as a group.
    auto* filterBox = new QWidget(controls_);
    filters_ = new QHBoxLayout(filterBox);
    filters_->setContentsMargins(0, 0, 0, 0);
    filters_->setSpacing(8);
    controlFlow_->addWidget(filterBox);
    period_ = new ReportPeriodControl(kind, std::move(onPeriod), controls_);
    controlFlow_->addWidget(period_);
    export_ = new uikit::IconTileButton(uikit::KitIcon::pdf, kExportPdf, 40, std::move(onExport), controls_);
    export_->setObjectName(QStringLiteral("exportPdf"));
    controlFlow_->addWidget(export_);
    titleRow->addWidget(controls_);
    column_->addLayout(titleRow);

    lines_ = new QVBoxLayout;
    column_->addLayout(lines_);

    // showBody picks pages by number, so the order of adding matters: 0 loading, 1 empty, 2 the
    // table slot.
    body_ = new QStackedWidget(content);
    body_->setObjectName(QStringLiteral("reportBody"));
    body_->addWidget(new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), body_));
    emptyView_ = new uikit::EmptyRecordsView(false, std::nullopt, body_);
    body_->addWidget(emptyView_);
    tableSlot_ = new QWidget(body_);
    auto* tableColumn = new QVBoxLayout(tableSlot_);
    tableColumn->setContentsMargins(0, 0, 0, 0);
    body_->addWidget(tableSlot_);
    // The body takes the spare height; the totals strip, added to the column later, lands below
    // it.
    column_->addWidget(body_, 1);

    progress_ = new uikit::PdfProgressDialog(content, this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(progress_);
}

// Adds to the slot without clearing it, so a second table would stand under the first.
void ReportPageFrame::setTable(QWidget* table) { tableSlot_->layout()->addWidget(table); }

void ReportPageFrame::addAfterExport(QWidget* control) {
    control->setParent(controls_);
    controlFlow_->addWidget(control);
}

// Loading wins over empty: (true, true) shows page 0, (false, true) page 1 and (false, false) page
// 2.
void ReportPageFrame::showBody(bool loading, bool empty) {
    body_->setCurrentIndex(loading ? 0 : empty ? 1 : 2);
}

void ReportPageFrame::setTotals(const std::vector<uikit::SummaryEntry>& totals) {
    // New figures in the strip already laid out: a strip made anew would stand unplaced for a moment.
    if (uikit::showSummaryEntries(qobject_cast<uikit::AccentCard*>(totals_), totals)) return;
    if (totals_) {
        column_->removeWidget(totals_);
        // Taken out of the column at once but deleted only when control is back in the event loop,
        // so code of the old strip still running can finish.
        totals_->deleteLater();
    }
    totals_ = new uikit::AmountSummaryStrip(totals, this);
    totals_->setObjectName(QStringLiteral("reportTotals"));
    column_->addWidget(totals_);
}

void ReportPageFrame::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Measured from the whole window's width, not the frame's own, and set again at each resize.
    export_->setFixedWidth(int(uikit::headerAddButtonWidth(uikit::windowWidthOf(this))));
}

// ---- export ----

void fillWithReportFrame(QWidget* screen, QWidget* frame) {
    auto* column = new QVBoxLayout(screen);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(frame);
}

// `build` runs on a pool thread, so it must hold its own copies of what it reads and touch no
// widget; `print` runs on the frame's thread. An empty `print` lays the document out and shows
// nothing.
void runReportExport(ReportPageFrame* frame, std::function<printing::layout::PdfDocument()> build,
                     ReportDocumentPrinter print) {
    frame->progress()->setBusy(true);
    QPointer<ReportPageFrame> page(frame);
    // As a child of the frame, the watcher goes with it: a job still running then finishes without
    // anyone receiving its result.
    auto* watcher = new QFutureWatcher<printing::layout::LaidOutDocument>(frame);
    QObject::connect(watcher, &QFutureWatcherBase::finished, frame, [watcher, page, print = std::move(print)] {
        watcher->deleteLater();
        if (!page) return;
        try {
            // result() rethrows what the worker threw, so failures of building, layout and
            // printing all reach the one catch below.
            const printing::layout::LaidOutDocument document = watcher->result();
            if (print) print(page, document, kReportPrintJobName);
        } catch (...) {
            if (page) uikit::showStatusToast(page, reportExportErrorText(std::current_exception()));
        }
        // Tested again because a print dialog runs its own event loop, in which the page may have
        // been deleted. Being after the catch, this ends the busy state on failure too.
        if (page) page->progress()->setBusy(false);
    });
    // Set after the connection, so that a job finishing quickly cannot signal before anyone
    // listens.
    watcher->setFuture(QtConcurrent::run([build = std::move(build)] { return printing::layout::paginate(build()); }));
}

// Takes the language, the title in that language and the current time together, so the document
// can later be built on a worker from these fixed values even if the user switches language
// meanwhile.
ReportPdfContext reportPdfContext(const accounts::Business& business, const uikit::DateRange& period,
                                  const uikit::Tx& title, const ReportPageServices& services) {
    ReportPdfContext context;
    context.business = business;
    context.language = uikit::currentLanguage();
    context.dateType = services.dateType;
    context.attachmentsDirectory = services.attachmentsDirectory;
    context.periodStart = period.from;
    context.periodEnd = period.to;
    context.headerDate = uikit::nowDateTime();
    context.title = uikit::tr2(title);
    return context;
}

}  // namespace reports
