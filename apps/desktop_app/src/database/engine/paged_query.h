#pragma once
// A list read in pages, for lists too large to read whole (products, parties, sale lines): its
// row count, its rows from an offset, and a watch that answers the count again after every commit
// that touched a table the list reads. A repository builds it (the SQL is its own); a page shows
// it through the kit's windowed list model, whose feed (`feed`) reads on the client's workers.
#include "database/engine/database_client.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>

namespace database::engine {

struct PagedQuerySpec {
    // "SELECT COUNT(*) FROM ... WHERE ..."; the same rows as `rowsSql`.
    QString countSql;
    // "SELECT id, ... FROM ... WHERE ... ORDER BY ..." with an order that is total (end it with the
    // id), so that a page always holds the same rows; " LIMIT ? OFFSET ?" is added.
    QString rowsSql;
    // Bound to both statements (never spliced into the text).
    QVariantList params;
    // Whether `rowsSql` places the page itself: the two parameters after `params` are its limit and
    // its offset (a page whose rows need a sum of the rows before it), and nothing is added.
    bool rowsPlacePage = false;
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

    // Answers once it runs and after each commit that touched one of `tables()`, reading nothing:
    // a windowed list re-reads its shown rows and its count together (`refresh()`), and shows the
    // rows before the count, which after a commit reads far more pages. A failure goes to `onError`.
    [[nodiscard]] WatchSubscription watchChanges(std::function<void()> onChanged,
                                                 DatabaseClient::ErrorCallback onError = {}) const;

    // One read of the count, or of rows [offset, offset + limit) mapped by `map`, on the client's
    // workers, answered once on the client's thread; a subscription destroyed first drops it.
    [[nodiscard]] WatchSubscription readCount(std::function<void(int count)> onCount,
                                              DatabaseClient::ErrorCallback onError) const;
    template <typename T>
    [[nodiscard]] WatchSubscription readRows(int offset, int limit, DatabaseClient::Mapper<T> map,
                                             std::function<void(const T&)> onRows,
                                             DatabaseClient::ErrorCallback onError) const {
        return client_.readMapped<T>(rowsSql(), rowsParams(offset, limit), std::move(map), std::move(onRows),
                                     std::move(onError));
    }

    // A windowed list's feed (the kit's `WindowedListModel::Feed`) over these reads: `toRows`
    // makes a page's rows on the worker (pure: it touches no widget and no state object).
    template <typename Feed>
    Feed feed(DatabaseClient::Mapper<typename Feed::Rows> toRows) const {
        using Rows = typename Feed::Rows;
        using Pending = std::shared_ptr<void>;
        auto query = std::make_shared<const PagedQuery>(*this);
        QPointer<DatabaseClient> client(&client_);
        Feed feed;
        feed.count = [query, client](std::function<void(int)> done, auto failed) -> Pending {
            if (!client) return failedAtOnce(failed);
            return std::make_shared<WatchSubscription>(query->readCount(std::move(done), std::move(failed)));
        };
        feed.rows = [query, client, toRows = std::move(toRows)](int offset, int limit, std::function<void(Rows)> done,
                                                                auto failed) -> Pending {
            if (!client) return failedAtOnce(failed);
            return std::make_shared<WatchSubscription>(query->readRows<Rows>(
                offset, limit, toRows, [done = std::move(done)](const Rows& rows) { done(rows); }, std::move(failed)));
        };
        return feed;
    }

private:
    QString rowsSql() const;
    QVariantList rowsParams(int offset, int limit) const;
    template <typename Failed>
    static std::shared_ptr<void> failedAtOnce(const Failed& failed) {
        if (failed) failed(QStringLiteral("The database is closed."));
        return {};
    }

    DatabaseClient& client_;
    PagedQuerySpec spec_;
};

}  // namespace database::engine
