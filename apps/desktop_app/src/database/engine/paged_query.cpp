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
    return row && !row->isEmpty() ? row->first().toInt() : 0;
}

QueryResult PagedQuery::rows(int offset, int limit) const {
    QVariantList params = spec_.params;
    params << qMax(0, limit) << qMax(0, offset);
    return client_.select(spec_.rowsSql + QStringLiteral(" LIMIT ? OFFSET ?"), params);
}

WatchSubscription PagedQuery::watchCount(std::function<void(int)> onCount,
                                         DatabaseClient::ErrorCallback onError) const {
    QSet<QString> read;
    QSet<QString> counted;
    try {
        read = tables();
        counted = client_.syncDatabase().tablesRead(spec_.countSql);
    } catch (const std::exception& e) {
        if (onError) onError(QString::fromUtf8(e.what()));
        return {};
    } catch (...) {
        if (onError) onError(QStringLiteral("unknown error"));
        return {};
    }
    return client_.watchTables(
        spec_.countSql, spec_.params, read, counted,
        [onCount = std::move(onCount)](const QueryResult& result) {
            if (onCount)
                onCount(result.rows.empty() || result.rows.front().isEmpty() ? 0 : result.rows.front().first().toInt());
        },
        std::move(onError));
}

}  // namespace database::engine
