#pragma once
// A list read in pages, for lists too large to read whole (products, parties, sale lines): its
// row count, its rows from an offset, and a watch that answers the count again after every commit
// that touched a table the list reads. A repository builds it (the SQL is its own); a page shows
// it through the kit's windowed list model.
#include "database/engine/database_client.h"

#include <QSet>
#include <QString>
#include <QVariantList>

#include <functional>

namespace database::engine {

struct PagedQuerySpec {
    // "SELECT COUNT(*) FROM ... WHERE ..."; the same rows as `rowsSql`.
    QString countSql;
    // "SELECT id, ... FROM ... WHERE ... ORDER BY ..." with an order that is total (end it with the
    // id), so that a page always holds the same rows; " LIMIT ? OFFSET ?" is added.
    QString rowsSql;
    // Bound to both statements (never spliced into the text).
    QVariantList params;
};

class PagedQuery {
public:
    PagedQuery(DatabaseClient& client, PagedQuerySpec spec);

    const PagedQuerySpec& spec() const { return spec_; }
    // The tables the list reads: a commit to any of them re-runs the watch. These three throw as
    // the database client does (a database that does not open, a statement that does not prepare).
    QSet<QString> tables() const;
    int count() const;
    QueryResult rows(int offset, int limit) const;
    // Answers the count now (asynchronously) and after each commit that touched one of `tables()`;
    // the count is read again only when a table of `countSql` changed.
    // A failure goes to `onError` (the watch then never answers), never out of here.
    [[nodiscard]] WatchSubscription watchCount(std::function<void(int count)> onCount,
                                               DatabaseClient::ErrorCallback onError = {}) const;

private:
    DatabaseClient& client_;
    PagedQuerySpec spec_;
};

}  // namespace database::engine
