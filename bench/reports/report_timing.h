#pragma once
// A report's first answer through its watch (a select run on the client's workers, delivered on
// this thread) against the same statement read plainly on this thread, run after run: the timing
// loop every report benchmark shares.
#include "bench_timing.h"
#include "reports/data/report_repository.h"

#include <QElapsedTimer>

#include <functional>
#include <vector>

namespace bench {

// The rows callback of a report's watch that hands on only how many rows it answered.
template <typename Row, typename Count>
std::function<void(const QList<Row>&)> rowCount(std::function<void(Count)> done) {
    return [done](const QList<Row>& rows) { done(Count(rows.size())); };
}

struct FirstAnswerRun {
    double watchedMs = 0;
    double plainMs = 0;
    bool answered = false;    // within the wait
    qsizetype rows = -1;      // the watch's last answer so far, over the runs
    qsizetype plainRows = 0;  // what the plain read gave
};

struct FirstAnswers {
    std::vector<FirstAnswerRun> runs;
    std::vector<double> watched() const {
        std::vector<double> out;
        for (const FirstAnswerRun& r : runs) out.push_back(r.watchedMs);
        return out;
    }
    std::vector<double> plain() const {
        std::vector<double> out;
        for (const FirstAnswerRun& r : runs) out.push_back(r.plainMs);
        return out;
    }
    qsizetype rows() const { return runs.empty() ? -1 : runs.back().rows; }
};

// `runs` times: opens the watch (`open` hands it the count to answer), waits up to `waitMs` for
// the answer, gives the watch to `answered` (which may end it before the plain read), then reads
// `query` plainly; the watch ends with its run.
inline FirstAnswers timeFirstAnswers(database::engine::SyncDatabase& db, const reports::ReportQuery& query, int runs,
                                     const std::function<database::engine::WatchSubscription(
                                         std::function<void(qsizetype)>)>& open,
                                     const std::function<void(database::engine::WatchSubscription&)>& answered = {},
                                     int waitMs = 10000) {
    FirstAnswers out;
    qsizetype rows = -1;
    for (int run = 0; run < runs; ++run) {
        FirstAnswerRun r;
        QElapsedTimer t;
        t.start();
        bool got = false;
        database::engine::WatchSubscription watch = open([&](qsizetype n) {
            rows = n;
            got = true;
        });
        r.answered = pumpUntil([&] { return got; }, waitMs);
        r.watchedMs = msSince(t);
        if (answered) answered(watch);
        t.restart();
        const database::engine::QueryResult direct = db.getAll(query.sql, query.params);
        r.plainMs = msSince(t);
        r.plainRows = qsizetype(direct.rows.size());
        r.rows = rows;
        out.runs.push_back(r);
    }
    return out;
}

}  // namespace bench
