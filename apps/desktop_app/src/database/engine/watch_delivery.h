#pragma once
// A watch's answer as the repositories take it: the answer mapped on the client's thread; an
// answer that does not map ends in onError with the error's text instead of onData.
#include "database/engine/database_client.h"
#include "database/engine/query_rows.h"
#include "database/engine/repository_result.h"

#include <exception>
#include <type_traits>
#include <utility>

namespace database {

// `map` takes the answer and gives the value handed to onData (a T, else what `map` answers).
template <typename T = void, typename OnData, typename Map>
auto deliverMapped(OnData onData, engine::DatabaseClient::ErrorCallback onError, Map map) {
    using Value =
        std::conditional_t<std::is_void_v<T>,
                           std::remove_cvref_t<std::invoke_result_t<const Map&, const engine::QueryResult&>>, T>;
    return [onData = std::move(onData), onError = std::move(onError),
            map = std::move(map)](const engine::QueryResult& result) {
        Value value{};
        try {
            value = map(result);
        } catch (...) {
            if (onError) onError(describeRepositoryError(std::current_exception()));
            return;
        }
        if (onData) onData(value);
    };
}

// A watch of `query` (its sql and params), mapped by `map` on the client's worker and read again
// after every commit to `tables`; a watch that cannot start answers onError.
template <typename T, typename Query, typename Map>
engine::WatchSubscription watchMappedQuery(engine::DatabaseClient& client, const Query& query,
                                           const QSet<QString>& tables, Map map, std::function<void(const T&)> onData,
                                           const engine::DatabaseClient::ErrorCallback& onError) {
    return startWatch(
        [&] {
            return client.watchMapped<T>(query.sql, query.params, tables, std::move(map), std::move(onData), onError);
        },
        onError);
}

// `mapRow` takes one row of the answer and gives its item of the list.
template <typename List, typename OnData, typename MapRow>
auto deliverEachRow(OnData onData, engine::DatabaseClient::ErrorCallback onError, MapRow mapRow) {
    return deliverMapped<List>(std::move(onData), std::move(onError),
                               [mapRow = std::move(mapRow)](const engine::QueryResult& result) {
                                   List list;
                                   for (const ResultRow& row : engine::toResultRows(result))
                                       list.push_back(mapRow(row));
                                   return list;
                               });
}

}  // namespace database
