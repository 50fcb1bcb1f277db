#pragma once
// The life every report state object shares. It reads the current business once (the first value
// only) and holds one subscription: that of its report query. A load publishes the loading state
// with the new period and filters, ends the previous subscription (nothing of it reaches the state
// afterwards), binds the period in milliseconds and subscribes; each delivered list is published
// with the report's loaded status. Closing ends both subscriptions; nothing is published after it.
#include "reports/data/report_repository.h"

#include "accounts/data/business_repository.h"
#include "core/foundation/cubit.h"
#include "core/foundation/release_beside.h"
#include "core/foundation/subscription.h"

#include "uikit/dates.h"

#include <QList>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace reports {

// How a report's period starts and how a new one is chosen.
enum class ReportPeriodKind {
    today,        // a period, starting on today
    monthToDate,  // a period, starting on the month so far
    atDate,       // balances at one moment, starting now
};
uikit::DateRange initialReportPeriod(ReportPeriodKind kind);
// A custom range as the period filter gives it (both ends at 00:00): the end moved to the end of its day.
uikit::DateRange customReportPeriod(const uikit::DateRange& picked);
// A report at a date: the end of the picked day at both ends.
uikit::DateRange reportAtDate(const QDateTime& picked);

// What every report state object reads: the report queries, the business whose first value it
// takes, and that business's id.
struct ReportSources {
    ReportRepository& reports;
    accounts::BusinessProfileStore& businesses;
    QString businessId;
};

// The query of a report state object: subscribes with the bounds and the state of the load and
// answers each list of rows through `deliver`, on the window's thread.
template <typename Row, typename State>
using ReportRowsQuery =
    std::function<core::Subscription(const PeriodBounds&, const State&, std::function<void(const QList<Row>&)> deliver)>;

// A database watch as the frame's subscription.
inline core::Subscription asSubscription(database::engine::WatchSubscription watch) {
    auto held = std::make_shared<database::engine::WatchSubscription>(std::move(watch));
    return core::Subscription([held] { held->cancel(); });
}

// The fields the frame sets, first in every report's state; a report with more derives from it.
// `Loaded` is the status a delivered list sets; a load sets the status type's `loading`.
template <auto Loaded, typename RowT, ReportPeriodKind Kind, typename BusinessT = accounts::Business>
struct ReportState {
    using Status = decltype(Loaded);
    static constexpr Status kLoading = Status::loading;
    static constexpr Status kLoaded = Loaded;

    Status status = kLoading;
    QString message;
    uikit::DateRange period = initialReportPeriod(Kind);
    BusinessT business;
    QList<RowT> rows;
    bool operator==(const ReportState&) const = default;
};

// The loads of a paged report whose state holds the first page and the totals (or the count) of
// every row, each read once per load: `loads` numbers the loads, `rowsOfLoad` and `totalsOfLoad`
// the load the rows and the totals answer.
struct ReportLoads {
    quint64 loads = 0;
    quint64 rowsOfLoad = 0;
    quint64 totalsOfLoad = 0;
    bool operator==(const ReportLoads&) const = default;
};

// `State` has the fields `status`, `message`, `period` (uikit::DateRange), `business`
// (accounts::Business) and `rows` (a QList of the report's rows), and the static members
// `kLoading` and `kLoaded` (the two values of its status the frame sets).
template <typename State>
class ReportCubit : public core::Cubit<State> {
public:
    using Row = typename decltype(State::rows)::value_type;
    using Query = ReportRowsQuery<Row, State>;

    // Starts the first load at once unless `loadNow` is false (reports that wait for a choice).
    ReportCubit(State initial, accounts::BusinessProfileStore& businesses, const QString& businessId, Query query,
                bool loadNow = true)
        : core::Cubit<State>(std::move(initial)),
          query_(std::move(query)) {
        businessWatch_ = businesses.watchBusinessProfile(businessId, [this](const accounts::Business& business) {
            if (closed_ || businessTaken_) return;
            businessTaken_ = true;
            State next = this->state();
            next.business = business;
            next.message.clear();
            onBusiness(next);
            this->emitState(std::move(next));
            // Ended after this delivery: later changes of the business row don't reach the report.
            QPointer<core::CubitBase> self(this);
            QMetaObject::invokeMethod(
                this, [self, this] { if (self) businessWatch_.cancel(); }, Qt::QueuedConnection);
        });
        if (loadNow) load(this->state().period);
    }
    // The same over a database watch, from the state's defaults: `watch(bounds, state, deliver)`
    // gives the watch that answers the load.
    template <typename Watch>
    ReportCubit(accounts::BusinessProfileStore& businesses, const QString& businessId, Watch watch, bool loadNow = true)
        : ReportCubit(
              State{}, businesses, businessId,
              [watch = std::move(watch)](const PeriodBounds& bounds, const State& state,
                                         std::function<void(const QList<Row>&)> deliver) {
                  return asSubscription(watch(bounds, state, std::move(deliver)));
              },
              loadNow) {}
    // The same two over the sources' business.
    ReportCubit(State initial, const ReportSources& sources, Query query, bool loadNow = true)
        : ReportCubit(std::move(initial), sources.businesses, sources.businessId, std::move(query), loadNow) {}
    template <typename Watch>
    ReportCubit(const ReportSources& sources, Watch watch, bool loadNow = true)
        : ReportCubit(sources.businesses, sources.businessId, std::move(watch), loadNow) {}
    ~ReportCubit() override { close(); }

    // Loads `period`; `filters` sets the report's filter values in the state of the load.
    void load(const uikit::DateRange& period, const std::function<void(State&)>& filters = {}) {
        if (closed_) return;
        State next = this->state();
        next.status = State::kLoading;
        next.period = period;
        next.message.clear();
        if (filters) filters(next);
        this->emitState(std::move(next));
        if (closed_) return;
        rowsWatch_.cancel();
        const quint64 generation = ++generation_;
        rowsWatch_ = query_(periodBounds(period), this->state(), [this, generation](const QList<Row>& rows) {
            // A list of a superseded load never reaches the state.
            if (closed_ || generation != generation_) return;
            QList<Row> previous = this->state().rows;
            State next = this->state();
            next.rows = rows;
            next.status = State::kLoaded;
            next.message.clear();
            onRows(next);
            this->emitState(std::move(next));
            // The screens have taken the new rows: the old ones, often the last copy, go beside.
            core::releaseBeside(std::move(previous));
        });
    }

    void close() {
        closed_ = true;
        rowsWatch_.cancel();
        totalsRead_.cancel();
        businessWatch_.cancel();
    }
    bool isClosed() const { return closed_; }
    bool hasRowsSubscription() const { return rowsWatch_.isActive(); }

protected:
    // Report-specific changes when the business arrives or rows are delivered.
    virtual void onBusiness(State&) {}
    virtual void onRows(State&) {}

    // A paged report whose state holds the first page and the totals of every row, each read once
    // per load (`State` is a `ReportLoads` and has `totals`): the handler of the
    // totals read for load `loads`, and the rows' part of `onRows`. The state is loaded once both
    // of the same load have come.
    template <typename Totals>
    std::function<void(const Totals&)> totalsOfLoad(quint64 loads) {
        return [this, loads](const Totals& totals) {
            if (closed_ || loads != this->state().loads) return;
            State next = this->state();
            next.totals = totals;
            next.totalsOfLoad = loads;
            if (next.rowsOfLoad == loads) next.status = State::kLoaded;
            next.message.clear();
            this->emitState(std::move(next));
        };
    }
    static void rowsOfLoad(State& state) {
        state.rowsOfLoad = state.loads;
        if (state.totalsOfLoad != state.loads) state.status = State::kLoading;
    }
    // Such a report's load: `load(period, filters)` numbered in `loads`, then the totals of every
    // row read once for it, `readTotals(bounds, loads)`; the next load or the close ends that read.
    template <typename ReadTotals>
    void loadWithTotals(const uikit::DateRange& period, const std::function<void(State&)>& filters,
                        ReadTotals readTotals) {
        if (closed_) return;
        totalsRead_.cancel();
        load(period, [&filters](State& next) {
            if (filters) filters(next);
            ++next.loads;
        });
        if (closed_) return;
        totalsRead_ = readTotals(periodBounds(this->state().period), this->state().loads);
    }

    // A load that keeps the status and period shown until the new period's first answer; that
    // answer's `onRows` takes the period with `takeHeldPeriod`.
    void loadHoldingShown(const uikit::DateRange& period, const std::function<void(State&)>& filters = {}) {
        if (closed_) return;
        const State held = this->state();
        heldPeriod_ = period;
        load(period, [held, &filters](State& next) {
            next.status = held.status;
            next.period = held.period;
            if (filters) filters(next);
        });
    }
    void takeHeldPeriod(State& state) const {
        if (heldPeriod_) state.period = *heldPeriod_;
    }

    // The handler of the first choice list (brands, products) a report waits for: the list goes to
    // the state's `choices`, then `loadFirst` loads its first entry; an empty list ends the wait at
    // `emptyStatus`. `watch` ends after that first delivery and later lists are not followed.
    template <typename Item, typename Watch>
    std::function<void(const QList<Item>&)> firstChoicesHandler(bool& taken, Watch& watch, QList<Item> State::*choices,
                                                                std::remove_cvref_t<decltype(State::kLoaded)> emptyStatus,
                                                                std::function<void(const Item&)> loadFirst) {
        return [this, &taken, &watch, choices, emptyStatus, loadFirst = std::move(loadFirst)](const QList<Item>& list) {
            if (isClosed() || taken) return;
            taken = true;
            QPointer<core::CubitBase> self(this);
            QMetaObject::invokeMethod(
                this, [self, &watch] { if (self) watch.cancel(); }, Qt::QueuedConnection);
            State next = this->state();
            next.*choices = list;
            if (list.isEmpty()) {
                next.status = emptyStatus;
                this->emitState(std::move(next));
                return;
            }
            this->emitState(std::move(next));
            loadFirst(list.first());
        };
    }

private:
    Query query_;
    core::Subscription businessWatch_;
    core::Subscription rowsWatch_;
    database::engine::WatchSubscription totalsRead_;
    quint64 generation_ = 0;
    std::optional<uikit::DateRange> heldPeriod_;
    bool businessTaken_ = false;
    bool closed_ = false;
};

// The rows `keep(row)` accepts, in their order: the reports' filters and searches.
template <typename Row, typename Keep>
QList<Row> rowsWhere(const QList<Row>& rows, Keep keep) {
    QList<Row> kept;
    for (const Row& row : rows)
        if (keep(row)) kept.append(row);
    return kept;
}

// The watch a ReportCubit takes for a report read by its period alone:
// `watchRows(reports, start, end, onRows, onError)`, no error callback.
template <typename WatchRows>
auto periodWatch(const ReportSources& sources, WatchRows watchRows) {
    return [&reports = sources.reports, watchRows](const PeriodBounds& bounds, const auto&, auto deliver) {
        return watchRows(reports, bounds.start, bounds.end, std::move(deliver), {});
    };
}

// The same for a report read by the period and the business:
// `watchRows(reports, end, start, businessId, onRows, onError)`, no error callback.
template <typename WatchRows>
auto periodAndBusinessWatch(const ReportSources& sources, WatchRows watchRows) {
    return [&reports = sources.reports, businessId = sources.businessId, watchRows](const PeriodBounds& bounds,
                                                                                    const auto&, auto deliver) {
        return watchRows(reports, bounds.end, bounds.start, businessId, std::move(deliver), {});
    };
}

}  // namespace reports
