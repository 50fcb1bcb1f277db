#pragma once
// The units of "mst_tbl_units" and their conversions of "mst_tbl_unit_conversions": the watches
// of the business's rows and the global ones, insert-or-ignore, update, and deletes refused while
// anything still names the row. A usage check that cannot run refuses the delete too.
#include "catalogue/data/unit_models.h"
#include "core/foundation/logger.h"
#include "database/engine/database_client.h"
#include "database/engine/repository_result.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace catalogue {

class UnitRepository {
public:
    using ListCallback = std::function<void(const QList<Unit>&)>;
    using ErrorCallback = std::function<void(const QString&)>;

    explicit UnitRepository(database::engine::DatabaseClient& database);

    // The business's units and the global ones by name, each with rate 1; again after every change.
    [[nodiscard]] database::engine::WatchSubscription watchUnits(const QString& businessId, ListCallback onList,
                                                                 ErrorCallback onError = {});
    // The same list read once.
    database::RepositoryResult<QList<Unit>> readUnits(const QString& businessId);

    // Insert-or-ignore: a row with the same id stays as it is and the call still succeeds.
    database::RepositoryResult<> insertUnit(const Unit& unit);
    // Writes every column whose value is set.
    database::RepositoryResult<> updateUnit(const Unit& unit);
    // Refused with "Unit is used products, cannot be deleted" while a product, a conversion, a
    // voucher line or a stock row names the unit, and when that check cannot run.
    database::RepositoryResult<> deleteUnit(const QString& unitId);

    // The units a conversion links to the given unit, each once, with how many of it make one of
    // the given unit by the one conversion the vouchers read (books/data/voucher_units.h); the unit
    // itself is among them (rate 1) only when a conversion names it. Read once: later changes do
    // not re-run it.
    [[nodiscard]] database::engine::WatchSubscription getUnitConversionsOfProduct(const QString& unitId,
                                                                                  ListCallback onList,
                                                                                  ErrorCallback onError = {});
    database::RepositoryResult<QList<Unit>> readUnitConversionsOfProduct(const QString& unitId);

    // The statement behind getUnitConversionsOfProduct (one parameter: the unit id).
    static QString unitsWithConversionsQuery();

private:
    database::engine::DatabaseClient& database_;
    const core::Logger& logger_;
};

class UnitConversionRepository {
public:
    using ListCallback = std::function<void(const QList<UnitConversion>&)>;
    using ErrorCallback = std::function<void(const QString&)>;

    explicit UnitConversionRepository(database::engine::DatabaseClient& database);

    // The conversions whose primary unit is the given one, each with its two units, by the
    // secondary unit's name; again after every change of either table.
    [[nodiscard]] database::engine::WatchSubscription watchUnitConversionsWithUnits(const QString& unitId,
                                                                                    ListCallback onList,
                                                                                    ErrorCallback onError = {});
    database::RepositoryResult<QList<UnitConversion>> readUnitConversionsWithUnits(const QString& unitId);

    database::RepositoryResult<> insertUnitConversion(const UnitConversion& conversion);
    database::RepositoryResult<> updateUnitConversion(const UnitConversion& conversion);
    // Refused with "This unit conversion is used in vouchers. Could not delete!" while a sale,
    // purchase or return line names it, and when that check cannot run.
    database::RepositoryResult<> deleteUnitConversion(const QString& conversionId);

    // Whether a conversion of the two units with exactly this rate exists, in either direction
    // (the inverse rate does not count); `excludedId` is not counted. A failed read is a failure.
    database::RepositoryResult<bool> unitConversionExists(const QString& secondaryUnitId, const QString& primaryUnitId,
                                                          double rate,
                                                          const std::optional<QString>& excludedId = std::nullopt);

private:
    database::engine::DatabaseClient& database_;
    const core::Logger& logger_;
};

// The filter of the catalogue watches over `table`: the business's rows and the global ones (one
// parameter, the business id).
QString businessOrGlobalFilter(const QString& table);

}  // namespace catalogue
