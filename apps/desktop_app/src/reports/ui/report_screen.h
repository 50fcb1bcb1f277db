#pragma once
// What every report screen holds over its frame: its state object (a child of the screen), the
// page services, the frame, the state subscription and the state last shown; a table screen also
// its table. A report screen derives from one and adds its own filters, `showState` and export.
#include "reports/ui/report_frame.h"
#include "reports/ui/report_voucher_opening.h"

#include "core/foundation/page_state.h"
#include "database/engine/paged_query.h"

#include "uikit/list_views.h"
#include "uikit/toasts.h"

#include <QWidget>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace reports {

template <typename Cubit>
class ReportScreen : public QWidget {
public:
    using State = std::decay_t<decltype(std::declval<const Cubit&>().state())>;

    Cubit& cubit() const { return *cubit_; }
    ReportPageFrame* frame() const { return frame_; }

protected:
    ReportScreen(std::unique_ptr<Cubit> cubit, ReportPageServices services, QWidget* parent)
        : QWidget(parent),
          cubit_(this, std::move(cubit)),
          services_(std::move(services)) {}

    // The frame over the whole screen, following the state with the screen's `show`.
    template <typename Screen>
    void followState(void (Screen::*show)(const State&)) {
        followReportState(static_cast<Screen*>(this), frame_, cubit_.get(), stateWatch_, shown_, show);
    }

    // The frame titled `title` over a period of `kind`: a chosen period goes to `load` (a member
    // of the state object, or a function of it and the period), "Export PDF" to the screen's
    // `exportPdf`.
    template <typename Screen, typename Load>
    void makePeriodFrame(const uikit::Tx& title, ReportPeriodKind kind, Load load, void (Screen::*exportPdf)()) {
        Cubit* c = cubit_.get();
        Screen* self = static_cast<Screen*>(this);
        frame_ = new ReportPageFrame(
            title, kind, [c, load](const uikit::DateRange& period) { std::invoke(load, *c, period); },
            [self, exportPdf] { (self->*exportPdf)(); }, this);
    }

    // A paged report's export: every row of `pages` read on the client's workers (one read at a
    // time, the progress shown meanwhile), then `done(rows)`; a failure is toasted.
    template <typename Row>
    void exportEveryRow(const database::engine::PagedQuery& pages,
                        QList<Row> (*rowsOf)(const database::engine::QueryResult&),
                        std::function<void(const QList<Row>&)> done) {
        exportReadRows<Row>(
            [&pages, rowsOf](std::function<void(const QList<Row>&)> onRows, std::function<void(const QString&)> onError) {
                return pages.readRows<QList<Row>>(0, std::numeric_limits<int>::max(), rowsOf, std::move(onRows),
                                                  std::move(onError));
            },
            std::move(done));
    }
    // The same over the rows `read(onRows, onError)` reads once.
    template <typename Row, typename Read>
    void exportReadRows(Read read, std::function<void(const QList<Row>&)> done) {
        if (exportReading_) return;
        exportReading_ = true;
        frame_->progress()->setBusy(true);
        exportRead_ = read(
            [this, done = std::move(done)](const QList<Row>& rows) {
                exportReading_ = false;
                done(rows);
            },
            [this](const QString& error) {
                exportReading_ = false;
                frame_->progress()->setBusy(false);
                uikit::showStatusToast(this, error);
            });
    }

    // The export of `Pdf` (context, extra...) for the state held now, under `title`.
    template <typename Pdf, typename... Extra>
    void exportReportPdf(const uikit::Tx& title, Extra&&... extra) {
        const State& state = cubit_->state();
        Pdf pdf(reportPdfContext(state.business, state.period, title, services_), std::forward<Extra>(extra)...);
        runReportExport(frame_, [pdf] { return pdf.build(); }, services_.print);
    }

    core::PageState<Cubit> cubit_;
    ReportPageServices services_;
    ReportPageFrame* frame_ = nullptr;
    core::Subscription stateWatch_;
    std::optional<State> shown_;

private:
    database::engine::WatchSubscription exportRead_;
    bool exportReading_ = false;
};

// Where a table screen's cells stand.
enum class ReportCellAlign { centred, start };

template <typename Cubit>
class ReportTableScreen : public ReportScreen<Cubit> {
public:
    ReportDataTable* table() const { return table_; }

protected:
    using ReportScreen<Cubit>::ReportScreen;

    // The frame's table, of fixed column titles and flexes.
    void setReportTable(std::vector<uikit::Tx> titles, std::vector<int> flexes) {
        table_ = new ReportDataTable(std::move(titles), std::move(flexes), this->frame_);
        this->frame_->setTable(table_);
    }
    // The same over a windowed model of a paged report's rows: each model row holds its `Row`
    // whole, drawn by `cell(row, index, column, dateType)`; read `pageSize` rows at a time.
    template <typename Row, typename Cell>
    uikit::WindowedListModel* setWindowedReportTable(std::vector<uikit::Tx> titles, std::vector<int> flexes,
                                                     int pageSize, Cell cell) {
        QStringList names;
        for (const uikit::Tx& t : titles) names << uikit::tr2(t);
        setReportTable(std::move(titles), std::move(flexes));
        const uikit::DateType dateType = this->services_.dateType;
        auto* model = new uikit::WindowedListModel(
            names,
            [dateType, cell = std::move(cell)](const uikit::WindowedListModel::Row& row, int index, int column) {
                return cell(row.values.value(0).template value<Row>(), index, column, dateType);
            },
            table_);
        model->setPageSize(pageSize);
        table_->setWindowedModel(model);
        windowed_ = model;
        return model;
    }
    // That model fed afresh from the state object's `pages()`, `count` rows in all: each page read
    // by `RowsOf`, each row keyed by its `Key` member.
    template <auto RowsOf, auto Key>
    void feedWindowedReportTable(int count) {
        windowed_->setFeed(
            this->cubit_->pages().template feed<uikit::WindowedListModel::Feed>(windowedReportPage<RowsOf, Key>),
            count);
    }
    // The row at `index` of that model when its page has been read.
    template <typename Row>
    std::optional<Row> windowedRow(int index) const {
        return windowedReportRow<Row>(*windowed_, index);
    }

    // The table's rows open their vouchers, `voucherOf(row)` of the state's rows as the table
    // shows them (none: that row opens nothing).
    template <typename VoucherOf>
    void openStateRowVouchers(VoucherOf voucherOf) {
        using Row = typename decltype(ReportScreen<Cubit>::State::rows)::value_type;
        Cubit* c = this->cubit_.get();
        openVouchersFromRows<Row>(
            table_, [c]() -> const QList<Row>& { return c->state().rows; }, std::move(voucherOf),
            this->services_.openVoucher);
    }
    // The same over the windowed table's rows, a row whose page has not been read opening nothing.
    template <typename Row, typename VoucherOf>
    void openWindowedRowVouchers(VoucherOf voucherOf) {
        openVouchersFromRows(
            table_,
            [this, voucherOf = std::move(voucherOf)](int index) -> std::optional<ReportVoucher> {
                const std::optional<Row> row = windowedRow<Row>(index);
                if (!row) return std::nullopt;
                return voucherOf(*row);
            },
            this->services_.openVoucher);
    }

    // Shows the state's period and its body (`loading`, or no rows), and the table over its rows
    // when they changed (`cells` and `key` as `centredRowSource` takes them, or `reportRowSource`
    // for cells at the start); answers whether they changed, for the totals that follow them.
    template <ReportCellAlign Align = ReportCellAlign::centred, typename State, typename Cells, typename... Key>
    bool showPeriodAndRows(const State& state, bool loading, Cells cells, Key... key) {
        if (!this->shown_ || this->shown_->period != state.period) this->frame_->setPeriod(state.period);
        this->frame_->showBody(loading, state.rows.isEmpty());
        if (this->shown_ && this->shown_->rows == state.rows) return false;
        if constexpr (Align == ReportCellAlign::centred)
            table_->setRows(centredRowSource(state.rows, std::move(cells), std::move(key)...));
        else
            table_->setRows(reportRowSource(state.rows, std::move(cells), std::move(key)...));
        return true;
    }

    ReportDataTable* table_ = nullptr;
    uikit::WindowedListModel* windowed_ = nullptr;
};

// What a report PDF takes after its rows: its `Value` (a total, a name), or nothing.
template <typename Pdf>
struct ReportPdfValue {
    using type = void;
};
template <typename Pdf>
requires requires { typename Pdf::Value; }
struct ReportPdfValue<Pdf> {
    using type = typename Pdf::Value;
};

// A table screen whose "Export PDF" is `Pdf` over the rows of the state held now (and the value it
// takes after them, of that state), under the title of its frame.
template <typename Cubit, typename Pdf>
class ReportRowsTableScreen : public ReportTableScreen<Cubit> {
public:
    using State = typename ReportTableScreen<Cubit>::State;
    using Row = typename decltype(State::rows)::value_type;
    using Value = typename ReportPdfValue<Pdf>::type;

    void exportPdf() {
        const State& state = this->cubit_->state();
        const QList<Row> rows = rows_ ? rows_(state) : state.rows;
        if constexpr (std::is_void_v<Value>)
            this->template exportReportPdf<Pdf>(title_, rows);
        else
            this->template exportReportPdf<Pdf>(title_, rows, value_(state));
    }

protected:
    using ReportTableScreen<Cubit>::ReportTableScreen;

    // `makePeriodFrame` with that export.
    template <typename Load>
    requires std::is_void_v<Value>
    void makeRowsPeriodFrame(const uikit::Tx& title, ReportPeriodKind kind, Load load) {
        makeFrame(title, kind, std::move(load));
    }
    // The same for a PDF that takes a value after the rows: `value(state)` (a PDF with a value
    // cannot be framed without it).
    template <typename Load>
    requires(!std::is_void_v<Value>)
    void makeRowsPeriodFrame(const uikit::Tx& title, ReportPeriodKind kind, Load load,
                             std::function<Value(const State&)> value) {
        value_ = std::move(value);
        makeFrame(title, kind, std::move(load));
    }
    // The export's rows: those `rows(state)` gives (the rows the screen shows), not all the state's.
    void exportRowsOf(QList<Row> (*rows)(const State&)) { rows_ = rows; }

private:
    template <typename Load>
    void makeFrame(const uikit::Tx& title, ReportPeriodKind kind, Load load) {
        title_ = title;
        this->makePeriodFrame(title, kind, std::move(load), &ReportRowsTableScreen::exportPdf);
    }

    uikit::Tx title_{};
    std::function<Value(const State&)> value_;
    QList<Row> (*rows_)(const State&) = nullptr;
};

// What a table report without a filter of its own shows: its object name, the frame's title,
// period kind and load (and the value its PDF takes), the table's columns, its cells over the
// state's rows (with each row's identity, or none) and the totals under them.
template <typename Cubit, typename Pdf>
struct ReportRowsPageSetup {
    using State = typename ReportScreen<Cubit>::State;
    using Row = typename decltype(State::rows)::value_type;

    const char* objectName;
    uikit::Tx title;
    ReportPeriodKind kind;
    std::function<void(Cubit&, const uikit::DateRange&)> load;
    std::function<typename ReportPdfValue<Pdf>::type(const State&)> value;
    std::vector<uikit::Tx> columns;
    std::vector<int> flexes;
    std::function<bool(const State&)> loading;
    std::function<void(uikit::TableCell&, const Row&, int index, int column, const QLocale&)> cells;
    std::function<QString(const Row&)> key;
    std::function<std::vector<uikit::SummaryEntry>(const State&)> totals;
};

// Such a report's screen: the frame, the table and the totals its setup names, following the
// state. The report declares its setup as `rowsPageSetup(std::type_identity<Cubit>)`.
template <typename Cubit, typename Pdf>
class ReportRowsPage : public ReportRowsTableScreen<Cubit, Pdf> {
public:
    using Setup = ReportRowsPageSetup<Cubit, Pdf>;
    using State = typename Setup::State;

    ReportRowsPage(std::unique_ptr<Cubit> cubit, ReportPageServices services, QWidget* parent = nullptr)
        : ReportRowsTableScreen<Cubit, Pdf>(std::move(cubit), std::move(services), parent),
          setup_(rowsPageSetup(std::type_identity<Cubit>{})) {
        this->setObjectName(QString::fromLatin1(setup_.objectName));
        if constexpr (std::is_void_v<typename ReportPdfValue<Pdf>::type>)
            this->makeRowsPeriodFrame(setup_.title, setup_.kind, setup_.load);
        else
            this->makeRowsPeriodFrame(setup_.title, setup_.kind, setup_.load, setup_.value);
        this->setReportTable(setup_.columns, setup_.flexes);
        this->followState(&ReportRowsPage::showState);
    }

private:
    void showState(const State& state) {
        const bool changed = setup_.key
                                 ? this->showPeriodAndRows(state, setup_.loading(state), setup_.cells, setup_.key)
                                 : this->showPeriodAndRows(state, setup_.loading(state), setup_.cells);
        if (changed && setup_.totals) this->frame_->setTotals(setup_.totals(state));
        this->shown_ = state;
    }

    Setup setup_;
};

}  // namespace reports
