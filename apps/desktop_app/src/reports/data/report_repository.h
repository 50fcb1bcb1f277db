#pragma once
// The report queries. Every report is one SQL text whose values are all bound (the period bounds
// in milliseconds, ids, flags, the current business id); it runs as a watched select on the
// database client's workers and its rows are mapped there. A query that declares tables re-runs
// after every commit touching one of them; a query that declares none answers once.
#include "database/engine/database_client.h"
#include "database/engine/paged_query.h"

#include "uikit/dates.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QVariantList>

#include <functional>

namespace reports {

// The period as a report query binds it: both ends inclusive, milliseconds since the epoch
// (rounded down).
struct PeriodBounds {
    qint64 start = 0;
    qint64 end = 0;
    bool operator==(const PeriodBounds&) const = default;
};
PeriodBounds periodBounds(const uikit::DateRange& period);

// One report's query: its text, its bound values and the tables whose commits re-run it
// (none: it answers once per subscription).
struct ReportQuery {
    QString sql;
    QVariantList params;
    QSet<QString> tables;
};

// Reads a column of a result row by its name.
class ResultRow {
public:
    ResultRow(const database::engine::QueryResult& result, int row) : result_(result), row_(row) {}
    QVariant value(const QString& column) const;
    QString text(const QString& column) const;  // empty for NULL
    double real(const QString& column) const;   // 0 for NULL
    qint64 integer(const QString& column) const;

private:
    const database::engine::QueryResult& result_;
    int row_;
};

// Every row of `result`, each read by `read` (a function of a ResultRow).
template <typename Row, typename Read>
QList<Row> rowsOf(const database::engine::QueryResult& result, const Read& read) {
    QList<Row> rows;
    rows.reserve(qsizetype(result.rows.size()));
    for (int i = 0; i < int(result.rows.size()); ++i) rows.append(read(ResultRow(result, i)));
    return rows;
}

// "expense_category_report": the expenses of a period summed per expense type name.
struct ExpenseCategoryRow {
    QString name;
    double amount = 0;
    bool operator==(const ExpenseCategoryRow&) const = default;
};

class ReportRepository {
public:
    template <typename Row>
    using RowsCallback = std::function<void(const QList<Row>&)>;
    using ErrorCallback = database::engine::DatabaseClient::ErrorCallback;

    explicit ReportRepository(database::engine::DatabaseClient& database);

    // Runs the query as the convention says and maps every result row on the worker.
    template <typename Row>
    [[nodiscard]] database::engine::WatchSubscription watchRows(const ReportQuery& query,
                                                                std::function<Row(const ResultRow&)> mapRow,
                                                                RowsCallback<Row> onRows, ErrorCallback onError = {}) {
        database::engine::DatabaseClient::Mapper<QList<Row>> map = [mapRow](const database::engine::QueryResult& r) {
            return rowsOf<Row>(r, mapRow);
        };
        if (query.tables.isEmpty())
            return database_.readMapped<QList<Row>>(query.sql, query.params, std::move(map), std::move(onRows),
                                                    std::move(onError));
        return database_.watchMapped<QList<Row>>(query.sql, query.params, query.tables, std::move(map),
                                                 std::move(onRows), std::move(onError));
    }

    // A report whose rows can be many: counted and read in pages beside the window.
    database::engine::PagedQuery pagedRows(database::engine::PagedQuerySpec spec) const;
    // The first `limit` rows of such a report, read again after every commit to `tables`.
    template <typename Row>
    [[nodiscard]] database::engine::WatchSubscription watchFirstRows(
        const database::engine::PagedQuerySpec& spec, int limit, const QSet<QString>& tables,
        database::engine::DatabaseClient::Mapper<QList<Row>> map, RowsCallback<Row> onRows, ErrorCallback onError = {}) {
        QVariantList params = spec.params;
        params << limit;
        return database_.watchMapped<QList<Row>>(spec.rowsSql + QStringLiteral(" LIMIT ?"), params, tables,
                                                 std::move(map), std::move(onRows), std::move(onError));
    }

    static ReportQuery expenseCategoryQuery(qint64 end, qint64 start, const QString& businessId);
    [[nodiscard]] database::engine::WatchSubscription watchExpenseCategoryRows(
        qint64 end, qint64 start, const QString& businessId, RowsCallback<ExpenseCategoryRow> onRows,
        ErrorCallback onError = {});

    database::engine::DatabaseClient& database() const { return database_; }

private:
    database::engine::DatabaseClient& database_;
};

// A report's read of its rows, named where one state object serves several reads: the repository,
// the read's `Args`, the rows' and the error's callbacks.
template <typename Row, typename... Args>
using ReportRowsWatch = database::engine::WatchSubscription (*)(ReportRepository&, Args...,
                                                                ReportRepository::RowsCallback<Row>,
                                                                ReportRepository::ErrorCallback);

}  // namespace reports
