#pragma once
// Expense types ("expense_types") and income types ("others_income_types"): two tables of one
// shape, one model and one repository. Global types arrive with the synchronised data only.
#include "core/foundation/logger.h"
#include "database/engine/database_client.h"
#include "database/engine/repository_result.h"
#include "database/generated/rows.h"
#include "database/schema/record_stamp.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace expenses {

struct ExpenseTypeOption {
    QString id{};
    QString name{};
    bool isGlobal = false;
    std::optional<QString> businessId{};
    database::RecordStamp stamp{};
    friend bool operator==(const ExpenseTypeOption&, const ExpenseTypeOption&) = default;
};

enum class TypeKind { expense, income };

ExpenseTypeOption expenseTypeFromRow(const database::ExpenseTypeTableData& row);
ExpenseTypeOption incomeTypeFromRow(const database::OtherIncomeTypeTableData& row);
// Throw database::InvalidDataException ("Field is empty") for an empty id, name or creator.
database::ExpenseTypeTableData expenseTypeToRow(const ExpenseTypeOption& type);
database::OtherIncomeTypeTableData incomeTypeToRow(const ExpenseTypeOption& type);

class ExpenseTypeRepository {
public:
    using ListCallback = std::function<void(const std::vector<ExpenseTypeOption>&)>;
    using ErrorCallback = database::engine::DatabaseClient::ErrorCallback;

    explicit ExpenseTypeRepository(database::engine::DatabaseClient& client);

    // The business's types and the global ones; expense types by name in binary collation
    // (capital letters first), income types in the table's order. Again after each change.
    [[nodiscard]] database::engine::WatchSubscription watchExpenseTypes(const QString& businessId, ListCallback onList,
                                                                        ErrorCallback onError = {}) const;
    [[nodiscard]] database::engine::WatchSubscription watchIncomeTypes(const QString& businessId, ListCallback onList,
                                                                       ErrorCallback onError = {}) const;

    // Insert-or-ignore: an existing id stays as it is and the call succeeds.
    database::RepositoryResult<> insertExpenseType(const ExpenseTypeOption& type);
    database::RepositoryResult<> insertIncomeType(const ExpenseTypeOption& type);
    // Writes the fields that are set; an unknown id changes nothing and succeeds.
    database::RepositoryResult<> updateExpenseType(const ExpenseTypeOption& type);
    database::RepositoryResult<> updateIncomeType(const ExpenseTypeOption& type);
    // Refused for a global type and for one that an expense (an income) still names, and also
    // when that cannot be told; an unknown id deletes nothing and succeeds.
    database::RepositoryResult<> deleteExpenseType(const QString& id);
    database::RepositoryResult<> deleteIncomeType(const QString& id);

    struct Query {
        QString sql;
        QVariantList params;
    };
    static Query typesQuery(TypeKind kind, const QString& businessId);

private:
    database::engine::WatchSubscription watchTypes(TypeKind kind, const QString& businessId, ListCallback onList,
                                                   ErrorCallback onError) const;
    database::RepositoryResult<> insertType(TypeKind kind, const ExpenseTypeOption& type);
    database::RepositoryResult<> updateType(TypeKind kind, const ExpenseTypeOption& type);
    database::RepositoryResult<> deleteType(TypeKind kind, const QString& id);

    database::engine::DatabaseClient& client_;
    const core::Logger& logger_;
};

}  // namespace expenses
