#pragma once
// A paged list's feed made from its query: each page read into its records, each record a row
// keyed by its id.
#include "uikit/windowed_list.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace uikit {

// Gives `model` the feed of `query` (the model reads from the start): `recordsOf` reads a page's
// records (on the database's workers), `valuesOf` a record's row values; `count` is the list's
// size as its state knows it.
template <typename Query, typename RecordsOf, typename ValuesOf>
void feedPagedList(WindowedListModel* model, const Query& query, RecordsOf recordsOf, ValuesOf valuesOf, int count) {
    auto feed = query.template feed<WindowedListModel::Feed>([recordsOf, valuesOf](const auto& page) {
        std::vector<WindowedListModel::Row> rows;
        for (const auto& record : recordsOf(page)) rows.push_back({record.id, valuesOf(record)});
        return rows;
    });
    model->setFeed(std::move(feed), count);
}

// `PagedListRows`' follower of the commits to `query`'s tables: its `watchChanges`, kept by the
// handle answered.
template <typename Query>
std::shared_ptr<void> followQueryChanges(const Query& query, std::function<void()> changed) {
    using Watch = decltype(query.watchChanges(std::move(changed)));
    return std::make_shared<Watch>(query.watchChanges(std::move(changed)));
}

}  // namespace uikit
