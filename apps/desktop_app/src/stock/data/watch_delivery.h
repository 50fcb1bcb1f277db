#pragma once
// A stock watch's answer as its lists take it: the rows mapped into a list on the client's
// thread; a row that does not map ends that answer in onError with the error's text instead.
#include "database/engine/database_client.h"
#include "database/engine/query_rows.h"
#include "database/engine/repository_result.h"

#include <exception>
#include <utility>

namespace stock {

// `mapRows` takes the answer's rows and gives the list.
template <typename List, typename OnData, typename MapRows>
auto deliverRows(OnData onData, database::engine::DatabaseClient::ErrorCallback onError, MapRows mapRows) {
    return [onData = std::move(onData), onError = std::move(onError),
            mapRows = std::move(mapRows)](const database::engine::QueryResult& result) {
        List list;
        try {
            list = mapRows(database::engine::toResultRows(result));
        } catch (...) {
            if (onError) onError(database::describeRepositoryError(std::current_exception()));
            return;
        }
        if (onData) onData(list);
    };
}

// `mapRow` takes one row and gives its item.
template <typename List, typename OnData, typename MapRow>
auto deliverEachRow(OnData onData, database::engine::DatabaseClient::ErrorCallback onError, MapRow mapRow) {
    return deliverRows<List>(std::move(onData), std::move(onError),
                             [mapRow = std::move(mapRow)](const std::vector<database::ResultRow>& rows) {
                                 List list;
                                 for (const database::ResultRow& row : rows) list.append(mapRow(row));
                                 return list;
                             });
}

}  // namespace stock
