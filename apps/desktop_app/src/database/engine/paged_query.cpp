/*
 * Runs a list's two statements, one for its row count and one for a page of its rows, through the
 * database client. The direct reads let the client's exceptions through, while the watches first
 * look up the tables the statements read inside readTables, which turns an exception into a call
 * of `onError`, and then return an empty subscription. Both statements bind the same parameters,
 * with the page's two numbers after them.
 */
#include "database/engine/paged_query.h"

#include <exception>

namespace database::engine {

PagedQuery::PagedQuery(DatabaseClient& client, PagedQuerySpec spec) : client_(client), spec_(std::move(spec)) {}

QSet<QString> PagedQuery::tables() const {
    client_.ensureOpen();
    return client_.syncDatabase().tablesRead(spec_.rowsSql) | client_.syncDatabase().tablesRead(spec_.countSql);
}

int PagedQuery::count() const {
    const auto row = client_.getFirstOrNull(spec_.countSql, spec_.params);
    // A result without a row or a column counts as 0.
    return row && !row->isEmpty() ? row->first().toInt() : 0;
}

QString PagedQuery::rowsSql() const {
    return spec_.rowsPlacePage ? spec_.rowsSql : spec_.rowsSql + QStringLiteral(" LIMIT ? OFFSET ?");
}

QVariantList PagedQuery::rowsParams(int offset, int limit) const {
    QVariantList params = spec_.params;
    // The limit goes before the offset, as in the text rowsSql adds. SQLite takes a negative limit
    // as no limit, so raising it to 0 gives an empty page instead of the whole list.
    params << qMax(0, limit) << qMax(0, offset);
    return params;
}

QueryResult PagedQuery::rows(int offset, int limit) const {
    return client_.select(rowsSql(), rowsParams(offset, limit));
}

namespace {
// Runs `find` (the tables a statement reads); a failure goes to `onError`.
bool readTables(const DatabaseClient::ErrorCallback& onError, const std::function<void()>& find) {
    try {
        find();
        return true;
    } catch (const std::exception& e) {
        if (onError) onError(QString::fromUtf8(e.what()));
    } catch (...) {
        if (onError) onError(QStringLiteral("unknown error"));
    }
    return false;
}

int countOf(const QueryResult& result) {
    return result.rows.empty() || result.rows.front().isEmpty() ? 0 : result.rows.front().first().toInt();
}
}  // namespace

WatchSubscription PagedQuery::readCount(std::function<void(int)> onCount, DatabaseClient::ErrorCallback onError) const {
    return client_.readMapped<int>(spec_.countSql, spec_.params, countOf, std::move(onCount), std::move(onError));
}

WatchSubscription PagedQuery::watchCount(std::function<void(int)> onCount,
                                         DatabaseClient::ErrorCallback onError) const {
    QSet<QString> read;
    QSet<QString> counted;
    // Both lookups happen before the watch starts, so a failure leaves nothing running.
    if (!readTables(onError, [&] {
            read = tables();
            counted = client_.syncDatabase().tablesRead(spec_.countSql);
        }))
        return {};
    // A commit that touched only `read` tables is answered with the kept count: the rows may
    // differ though their number does not.
    return client_.watchTables(
        spec_.countSql, spec_.params, read, counted,
        [onCount = std::move(onCount)](const QueryResult& result) {
            if (onCount) onCount(countOf(result));
        },
        std::move(onError));
}

WatchSubscription PagedQuery::watchChanges(std::function<void()> onChanged,
                                           DatabaseClient::ErrorCallback onError) const {
    QSet<QString> read;
    if (!readTables(onError, [&] { read = tables(); })) return {};
    // No table re-runs it: after its first run each commit answers the kept result at once. The
    // first answer is told too: a commit may have come between the list's first reads and it.
    return client_.watchTables(
        QStringLiteral("SELECT 0"), {}, read, {},
        [onChanged = std::move(onChanged)](const QueryResult&) {
            if (onChanged) onChanged();
        },
        std::move(onError));
}

}  // namespace database::engine
