#pragma once
// The database names a voucher repository's source uses and the WHERE of a row by its id, listed
// once for the kinds' repositories (`using namespace vouchers::repository_names;`).
#include "database/engine/bound_values.h"
#include "database/engine/database_client.h"
#include "database/engine/repository_result.h"
#include "database/schema/row_support.h"

#include <QString>

namespace vouchers::repository_names {

using database::RepositoryResult;
using database::ResultRow;
using database::engine::Batch;
using database::engine::OrderedTexts;
using database::engine::placeholders;
using database::engine::valuesOf;
using database::engine::WatchSubscription;

// The WHERE of an update of one row by its id.
inline const QString kById = QStringLiteral("\"id\" = ?");

}  // namespace vouchers::repository_names
