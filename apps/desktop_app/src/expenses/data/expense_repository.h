#pragma once
// Expenses ("expenses") and other incomes ("others_income"), each written in one batch with its
// money row of "transaction" (kinds "expense" and "other_income"), so that the cash book, the
// registers and the reports count it. An expense may pay a sale's additional charge that the
// shop bears itself ("is_my_expense").
#include "database/schema/record_stamp.h"
#include "books/data/transaction_repository.h"
#include "books/data/voucher_ledger.h"
#include "expenses/data/expense_type_repository.h"
#include "settings/data/pay_mode_models.h"

#include "core/foundation/logger.h"
#include "database/engine/database_client.h"
#include "database/engine/repository_result.h"
#include "database/generated/rows.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace expenses {

// One expense or one other income.
struct ExpenseIncomeEntry {
    QString id{};
    qint64 date = 0;
    double amount = 0.0;
    QString note{};
    QString typeId{};
    QString paymentModeId{};
    // Filled by the joined reads only.
    std::optional<ExpenseTypeOption> type{};
    std::optional<settings::PayMode> payMode{};
    QString businessId{};
    database::RecordStamp stamp{};
    // The stored image's name without folder or extension ("<name>.jpg"); none or empty for none.
    std::optional<QString> attachment{};
    // Expenses only: the "sale_additional_charges" row the expense pays.
    std::optional<QString> additionalChargeId{};
    friend bool operator==(const ExpenseIncomeEntry&, const ExpenseIncomeEntry&) = default;
};

enum class EntryKind { expense, otherIncome };

// A shop-borne charge of a sale with the part that expenses cover already.
struct SaleChargeBalance {
    QString id{};
    QString chargeName{};
    QString invoiceNo{};
    qint64 invoiceDate = 0;
    double amount = 0.0;
    double expensedAmount = 0.0;
    double balance = 0.0;
    friend bool operator==(const SaleChargeBalance&, const SaleChargeBalance&) = default;
};

ExpenseIncomeEntry expenseEntryFromRow(const database::ExpenseTableData& row,
                                       const std::optional<ExpenseTypeOption>& type = std::nullopt,
                                       const std::optional<settings::PayMode>& payMode = std::nullopt);
ExpenseIncomeEntry otherIncomeEntryFromRow(const database::OtherIncomeTableData& row,
                                           const std::optional<ExpenseTypeOption>& type = std::nullopt,
                                           const std::optional<settings::PayMode>& payMode = std::nullopt);
// Throw database::InvalidDataException ("Field is empty") for an empty id, createdBy,
// businessId, typeId or paymentModeId.
database::ExpenseTableData expenseToTableData(const ExpenseIncomeEntry& entry);
database::OtherIncomeTableData otherIncomeToTableData(const ExpenseIncomeEntry& entry);

// The entry's money row: `stored` (the one read back by reference) changed, or a new one of the
// type `typeId` made by the signed-in user in the business. The amount goes into totalAmount,
// cash and expenses (othersIncome for an income).
books::VoucherTransaction expenseIncomeMoneyRow(const std::optional<books::VoucherTransaction>& stored,
                                                const QString& typeId, const ExpenseIncomeEntry& entry, EntryKind kind,
                                                const QString& businessId, const QString& userId);

// The optional bounds (inclusive) and pay-mode kind ("cash", "bank", "mobile_banking") of a list.
struct EntryFilter {
    std::optional<qint64> from{};
    std::optional<qint64> to{};
    std::optional<QString> payModeKey{};
};

class ExpenseRepository {
public:
    using ListCallback = std::function<void(const std::vector<ExpenseIncomeEntry>&)>;
    using EntryCallback = std::function<void(const std::optional<ExpenseIncomeEntry>&)>;
    using ChargesCallback = std::function<void(const std::vector<SaleChargeBalance>&)>;
    using ErrorCallback = database::engine::DatabaseClient::ErrorCallback;

    explicit ExpenseRepository(database::engine::DatabaseClient& client);

    // One batch: the record (plain insert), then its money row (insert-or-replace).
    database::RepositoryResult<> insertExpense(const ExpenseIncomeEntry& entry,
                                               const std::optional<books::VoucherTransaction>& transaction);
    database::RepositoryResult<> insertIncome(const ExpenseIncomeEntry& entry,
                                              const std::optional<books::VoucherTransaction>& transaction);
    // One batch: the record by id, and its money row written whether or not it is stored yet.
    database::RepositoryResult<> updateExpense(const ExpenseIncomeEntry& entry,
                                               const std::optional<books::VoucherTransaction>& transaction);
    database::RepositoryResult<> updateIncome(const ExpenseIncomeEntry& entry,
                                              const std::optional<books::VoucherTransaction>& transaction);
    // One batch: the money rows by id, then the record. The stored image stays.
    database::RepositoryResult<> deleteExpense(const QString& id, const QStringList& transactionIds);
    database::RepositoryResult<> deleteOtherIncome(const QString& id, const QStringList& transactionIds);

    // The expense without its type and pay mode; "Couldn't Read Expense!" when there is none.
    database::RepositoryResult<ExpenseIncomeEntry> readExpense(const QString& id) const;
    // The income with its type and pay mode; "Couldn't Read Income!" when there is none.
    database::RepositoryResult<ExpenseIncomeEntry> readOtherIncome(const QString& id) const;

    // The business's records within the filter, newest first, each with its type and pay mode
    // (a record whose type or pay mode row is missing is left out). Again after each change of
    // the record, type or pay-mode table.
    [[nodiscard]] database::engine::WatchSubscription watchExpenses(const QString& businessId,
                                                                    const EntryFilter& filter, ListCallback onList,
                                                                    ErrorCallback onError = {}) const;
    [[nodiscard]] database::engine::WatchSubscription watchOtherIncomes(const QString& businessId,
                                                                        const EntryFilter& filter, ListCallback onList,
                                                                        ErrorCallback onError = {}) const;
    [[nodiscard]] database::engine::WatchSubscription watchEntries(EntryKind kind, const QString& businessId,
                                                                   const EntryFilter& filter, ListCallback onList,
                                                                   ErrorCallback onError = {}) const;
    // The joined expense, or nothing when it (or its type or pay mode) is gone.
    [[nodiscard]] database::engine::WatchSubscription watchExpenseById(const QString& id, EntryCallback onEntry,
                                                                       ErrorCallback onError = {}) const;

    // The business's shop-borne sale charges that expenses do not cover in full, newest sale first.
    [[nodiscard]] database::engine::WatchSubscription saleChargeExpenseBalances(const QString& businessId,
                                                                                ChargesCallback onList,
                                                                                ErrorCallback onError = {}) const;
    // One charge without the expensed amount and balance (both 0); nothing for an unknown id.
    database::RepositoryResult<std::optional<SaleChargeBalance>> readSaleCharge(const QString& id) const;

    // The user name of the creator's membership, of the business first; empty without one.
    database::RepositoryResult<QString> readCreatorName(const QString& businessId, const QString& userId) const;

    struct Query {
        QString sql;
        QVariantList params;
    };
    static Query entriesQuery(EntryKind kind, const QString& businessId, const EntryFilter& filter);
    static Query saleChargeBalancesQuery(const QString& businessId);

private:
    database::RepositoryResult<> write(EntryKind kind, bool update, const ExpenseIncomeEntry& entry,
                                       const std::optional<books::VoucherTransaction>& transaction);
    database::RepositoryResult<> remove(EntryKind kind, const QString& id, const QStringList& transactionIds);

    database::engine::DatabaseClient& client_;
    const core::Logger& logger_;
};

}  // namespace expenses
