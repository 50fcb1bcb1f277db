#pragma once
// The repositories of the variant attributes and their values: insert, read one value, and the
// watches of the active rows by position.
#include "catalogue/data/attribute_models.h"
#include "core/foundation/logger.h"
#include "database/engine/database_client.h"
#include "database/engine/repository_result.h"

#include <QList>
#include <QString>

#include <functional>

namespace catalogue {

using ErrorCallback = std::function<void(const QString&)>;

class AttributeRepository {
public:
    using ListCallback = std::function<void(const QList<Attribute>&)>;
    explicit AttributeRepository(database::engine::DatabaseClient& database);
    virtual ~AttributeRepository() = default;

    database::RepositoryResult<> insertAttribute(const Attribute& attribute);
    // The business's active attributes by position, again after every change of the table.
    [[nodiscard]] virtual database::engine::WatchSubscription watchActiveAttributes(const QString& businessId,
                                                                                    ListCallback onList,
                                                                                    ErrorCallback onError = {});

private:
    database::engine::DatabaseClient& database_;
    const core::Logger& logger_;
};

class AttributeValueRepository {
public:
    using ListCallback = std::function<void(const QList<AttributeValue>&)>;
    explicit AttributeValueRepository(database::engine::DatabaseClient& database);
    virtual ~AttributeValueRepository() = default;

    database::RepositoryResult<> insertAttributeValue(const AttributeValue& value);
    // A missing row is a failure too ("Couldn't Read Attribute Value!"), without a log line.
    database::RepositoryResult<AttributeValue> readAttributeValue(const QString& id);
    // The active values of one attribute by position, again after every change of the table.
    [[nodiscard]] virtual database::engine::WatchSubscription watchAttributeValues(const QString& attributeId,
                                                                                   ListCallback onList,
                                                                                   ErrorCallback onError = {});

private:
    database::engine::DatabaseClient& database_;
    const core::Logger& logger_;
};

}  // namespace catalogue
