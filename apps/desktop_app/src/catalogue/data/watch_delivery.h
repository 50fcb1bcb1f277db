#pragma once
// A watch's answer as the repositories of records take it: the answer mapped on the client's
// thread; an answer that does not map ends in onError with the error's text instead of onData.
#include "database/engine/database_client.h"
#include "database/engine/query_rows.h"
#include "database/engine/repository_result.h"

#include <exception>
#include <utility>

namespace catalogue {

// `map` takes the answer and gives the value handed to onData.
template <typename T, typename OnData, typename Map>
auto deliverMapped(OnData onData, database::engine::DatabaseClient::ErrorCallback onError, Map map) {
    return [onData = std::move(onData), onError = std::move(onError),
            map = std::move(map)](const database::engine::QueryResult& result) {
        T value;
        try {
            value = map(result);
        } catch (...) {
            if (onError) onError(database::describeRepositoryError(std::current_exception()));
            return;
        }
        if (onData) onData(value);
    };
}

// `mapRow` takes one row of the answer and gives its item of the list.
template <typename List, typename OnData, typename MapRow>
auto deliverEachRow(OnData onData, database::engine::DatabaseClient::ErrorCallback onError, MapRow mapRow) {
    return deliverMapped<List>(std::move(onData), std::move(onError),
                               [mapRow = std::move(mapRow)](const database::engine::QueryResult& result) {
                                   List list;
                                   for (const database::ResultRow& row : database::engine::toResultRows(result))
                                       list.push_back(mapRow(row));
                                   return list;
                               });
}

}  // namespace catalogue
