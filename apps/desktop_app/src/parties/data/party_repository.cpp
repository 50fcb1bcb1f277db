#include "parties/data/party_repository.h"

#include "database/engine/app_database.h"
#include "database/engine/query_rows.h"
#include "database/generated/schema_tables.h"
#include "database/schema/schema_model.h"
#include "parties/data/party_texts.h"
#include "parties/data/record_with_money.h"

#include <utility>

namespace parties {

using database::RepositoryResult;
using database::ResultRow;
using database::engine::Batch;
using database::engine::WatchSubscription;

namespace {

const QString kById = QStringLiteral("\"id\" = ?");
const QString kPhonesOfBusiness = QStringLiteral("SELECT \"phone\" FROM \"parties\" WHERE \"business_id\" = ?");

QStringList phonesOf(const database::engine::QueryResult& result) {
    QStringList phones;
    for (const QVariantList& row : result.rows) phones << row.value(0).toString();
    return phones;
}
const QSet<QString> kBalanceTables{QStringLiteral("parties"), QStringLiteral("party_types"),
                                   QStringLiteral("party_balance_summary")};

double realOrZero(const ResultRow& row, const QString& label) {
    const database::SqlValue* value = row.find(label);
    if (!value || value->isNull()) return 0;
    if (value->kind() == database::SqlValue::Kind::Integer) return double(value->toInteger());
    if (value->kind() == database::SqlValue::Kind::Real) return value->toReal();
    throw database::RowMappingError(QStringLiteral("\"%1\" is not a number").arg(label));
}

struct Balances {
    double netReceivable = 0;
    double netPayable = 0;
};

Balances balancesOf(const ResultRow& row) {
    return {realOrZero(row, QStringLiteral("net_receivable")), realOrZero(row, QStringLiteral("net_payable"))};
}

std::optional<PartyType> typeOf(const ResultRow& row) {
    const database::PartyTypeTableData type = database::PartyTypeTable().readTable(row);
    return partyTypeOf(type.key(), type.name());
}

Party plainParty(const ResultRow& row) {
    const Balances b = balancesOf(row);
    return partyFromRow(database::PartyTable().readTable(row), typeOf(row), b.netReceivable, b.netPayable);
}

Party splitParty(const ResultRow& row) {
    const Balances b = balancesOf(row);
    const double net = b.netReceivable - b.netPayable;
    return partyFromRow(database::PartyTable().readTable(row), typeOf(row), 0, 0, net > 0 ? net : 0,
                        net < 0 ? -net : 0);
}

// The rows as parties, on the database's worker.
template <typename Convert>
database::engine::DatabaseClient::Mapper<QList<Party>> mapParties(Convert convert,
                                                                  std::function<bool(const Party&)> keep) {
    return [convert, keep = std::move(keep)](const database::engine::QueryResult& result) {
        QList<Party> parties;
        for (const ResultRow& row : database::engine::toResultRows(result)) {
            Party party = convert(row);
            if (!keep || keep(party)) parties.append(std::move(party));
        }
        return parties;
    };
}

// Every column that names a party, but the server's summary of the party itself.
std::vector<std::pair<QString, QString>> partyReferences() {
    std::vector<std::pair<QString, QString>> references;
    for (const database::TableDef* table : database::allTables()) {
        if (std::string_view(table->name) == "party_balance_summary") continue;
        for (const database::ColumnDef& column : table->columns)
            if (std::string_view(column.references) == "parties")
                references.emplace_back(QString::fromUtf8(table->name), QString::fromUtf8(column.name));
    }
    return references;
}

}  // namespace

PartyRepository::PartyRepository(database::engine::DatabaseClient& client)
    : client_(client),
      transactions_(client),
      logger_(core::Logger::get(QStringLiteral("PartyRepository"))) {}

QString PartyRepository::selectPartiesWithBalance() {
    return QStringLiteral(
               "SELECT %1, %2, \"party_balance_summary\".\"net_receivable\" AS net_receivable, "
               "\"party_balance_summary\".\"net_payable\" AS net_payable FROM \"parties\" "
               "INNER JOIN \"party_types\" ON \"party_types\".\"id\" = \"parties\".\"party_type_id\" "
               "LEFT OUTER JOIN \"party_balance_summary\" ON \"party_balance_summary\".\"party_id\" = "
               "\"parties\".\"id\"")
        .arg(database::PartyTable().selectColumns(), database::PartyTypeTable().selectColumns());
}

QString PartyRepository::partiesByNameQuery() {
    return selectPartiesWithBalance() +
           QStringLiteral(" WHERE \"parties\".\"business_id\" = ? ORDER BY \"parties\".\"name\" ASC");
}

QString PartyRepository::partyInUseQuery() {
    QStringList checks;
    for (const auto& [table, column] : partyReferences())
        checks << QStringLiteral("EXISTS (SELECT 1 FROM \"%1\" WHERE \"%2\" = ?)").arg(table, column);
    return QStringLiteral("SELECT (%1) AS count").arg(checks.join(QStringLiteral(" OR ")));
}

int PartyRepository::partyInUseParameterCount() { return int(partyReferences().size()); }

WatchSubscription PartyRepository::watchPartiesByName(const QString& businessId, PartiesCallback onData,
                                                      ErrorCallback onError) const {
    const QString sql = partiesByNameQuery();
    return database::startWatch(
        [&] {
            return client_.watchMapped<QList<Party>>(sql, {businessId}, kBalanceTables, mapParties(plainParty, {}),
                                                     std::move(onData), onError);
        },
        onError);
}

WatchSubscription PartyRepository::watchPartiesWithBalance(const QString& businessId, bool receivables,
                                                           PartiesCallback onData, ErrorCallback onError) const {
    const QString sql = partiesByNameQuery();
    auto keep = [receivables](const Party& p) { return receivables ? p.receivable > 0 : p.payable > 0; };
    return database::startWatch(
        [&] {
            return client_.watchMapped<QList<Party>>(sql, {businessId}, kBalanceTables, mapParties(splitParty, keep),
                                                     std::move(onData), onError);
        },
        onError);
}

WatchSubscription PartyRepository::watchPartyPhones(const QString& businessId, PhonesCallback onData,
                                                    ErrorCallback onError) const {
    auto deliver = [onData = std::move(onData)](const database::engine::QueryResult& result) {
        if (onData) onData(phonesOf(result));
    };
    return database::startWatch(
        [&] {
            return client_.watchTables(kPhonesOfBusiness, {businessId}, {QStringLiteral("parties")}, std::move(deliver),
                                       onError);
        },
        onError);
}

WatchSubscription PartyRepository::watchPartyWithBalance(const QString& partyId, PartyCallback onData,
                                                         ErrorCallback onError) const {
    const QString sql = selectPartiesWithBalance() + QStringLiteral(" WHERE \"parties\".\"id\" = ?");
    auto deliver = [onData = std::move(onData)](const QList<Party>& parties) {
        if (!onData) return;
        if (parties.size() == 1)
            onData(parties.front());
        else
            onData(std::nullopt);
    };
    return database::startWatch(
        [&] {
            return client_.watchMapped<QList<Party>>(sql, {partyId}, kBalanceTables, mapParties(plainParty, {}),
                                                     std::move(deliver), onError);
        },
        onError);
}

QString PartyRepository::partyTotalsQuery() {
    // One row per party; each sum is restricted to one kind by its content key (bound values).
    return QStringLiteral(
        "SELECT "
        "SUM(t.\"total_amount\") FILTER (WHERE tt.\"content_key\" = ?) AS due_collection, "
        "SUM(t.\"total_amount\") FILTER (WHERE tt.\"content_key\" = ?) AS party_payment, "
        "SUM(t.\"total_amount\") FILTER (WHERE tt.\"content_key\" = ?) AS purchase, "
        "SUM(t.\"total_amount\") FILTER (WHERE tt.\"content_key\" = ?) AS sale, "
        "SUM(t.\"total_amount\") FILTER (WHERE tt.\"content_key\" = ?) AS sale_return, "
        "SUM(t.\"total_amount\") FILTER (WHERE tt.\"content_key\" = ?) AS purchase_return, "
        "SUM(t.\"payable\") FILTER (WHERE tt.\"content_key\" = ?) AS purchase_due, "
        "SUM(t.\"receivable\") FILTER (WHERE tt.\"content_key\" = ?) AS sale_due, "
        "SUM(t.\"cash\") FILTER (WHERE tt.\"content_key\" = ?) AS purchase_cash, "
        "SUM(t.\"cash\") FILTER (WHERE tt.\"content_key\" = ?) AS sale_cash "
        "FROM \"parties\" p "
        "INNER JOIN \"transaction\" t ON (t.\"supplier_id\" = p.\"id\" OR t.\"customer_id\" = p.\"id\") "
        "INNER JOIN \"transaction_type\" tt ON tt.\"id\" = t.\"transaction_type_id\" "
        "WHERE tt.\"content_key\" IN (?, ?, ?, ?, ?, ?) AND p.\"id\" = ? AND t.\"transaction_date\" >= ? "
        "AND t.\"transaction_date\" <= ? GROUP BY p.\"id\"");
}

WatchSubscription PartyRepository::watchPartyTotals(const QString& partyId, qint64 startMs, qint64 endMs,
                                                    TotalsCallback onData, ErrorCallback onError) const {
    const QString sale = QStringLiteral("sale"), purchase = QStringLiteral("purchase");
    const QString received = QStringLiteral("payment_received"), paid = QStringLiteral("party_payment");
    const QString saleReturn = QStringLiteral("sale_return"), purchaseReturn = QStringLiteral("purchase_return");
    const QVariantList params{received, paid,     purchase,   sale,           saleReturn, purchaseReturn,
                              purchase, sale,     purchase,   sale,           purchase,   purchaseReturn,
                              paid,     sale,     saleReturn, received,       partyId,    startMs,
                              endMs};
    auto deliver = [onData = std::move(onData)](const database::engine::QueryResult& result) {
        if (!onData) return;
        PartyTotals totals;
        if (!result.rows.empty()) {
            const QVariantList& row = result.rows.front();
            auto at = [&row](int i) { return row.value(i).isNull() ? 0.0 : row.value(i).toDouble(); };
            totals.totalDueCollection = at(0);
            totals.totalPartyPayment = at(1);
            totals.totalPurchase = at(2);
            totals.totalSales = at(3);
            totals.totalSalesReturn = at(4);
            totals.totalPurchaseReturn = at(5);
            totals.totalPurchaseInDue = at(6);
            totals.totalSalesInDue = at(7);
            totals.totalPurchaseInCash = at(8);
            totals.totalSalesInCash = at(9);
        }
        onData(totals);
    };
    const QString sql = partyTotalsQuery();
    return database::startWatch(
        [&] {
            return client_.watchTables(sql, params,
                                       {QStringLiteral("parties"), QStringLiteral("transaction"),
                                        QStringLiteral("transaction_type")},
                                       std::move(deliver), onError);
        },
        onError);
}

RepositoryResult<QStringList> PartyRepository::readPartyPhones(const QString& businessId) const {
    return database::runRepositoryOperation(logger_, QStringLiteral("readPartyPhones"),
                                            uikit::tr2(texts::readPartiesFailed),
                                            [&] { return phonesOf(client_.select(kPhonesOfBusiness, {businessId})); });
}

RepositoryResult<Party> PartyRepository::getPartyWithBalance(const QString& partyId) const {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("getPartyWithBalance"), uikit::tr2(texts::readPartiesFailed),
        [&]() -> RepositoryResult<Party> {
            const auto rows = database::engine::toResultRows(client_.select(
                selectPartiesWithBalance() + QStringLiteral(" WHERE \"parties\".\"id\" = ?"), {partyId}));
            if (rows.size() != 1) return database::RepositoryFailure{uikit::tr2(texts::partyNotFound)};
            return plainParty(rows.front());
        });
}

RepositoryResult<QString> PartyRepository::getPartyType(PartyType type) const {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("getPartyType"), uikit::tr2(texts::insertPartyFailed),
        [&]() -> RepositoryResult<QString> {
            const auto row = client_.getFirstOrNull(
                QStringLiteral("SELECT \"id\" FROM \"party_types\" WHERE \"content_key\" = ?"), {partyTypeKey(type)});
            if (!row) return database::RepositoryFailure{uikit::tr2(texts::insertPartyFailed)};
            return row->value(0).toString();
        });
}

RepositoryResult<cash::TransactionTypeModel> PartyRepository::openingTransactionType(PartyType type) const {
    const auto found = transactions_.getTransactionType(
        type == PartyType::customer ? cash::TransactionType::customerOpening : cash::TransactionType::supplierOpening);
    if (!found.ok()) return found.failure();
    if (!found.value()) return database::refusal(uikit::tr2(texts::openingTypeMissing));
    return *found.value();
}

RepositoryResult<bool> PartyRepository::partyInUse(const QString& partyId) const {
    return database::runRepositoryOperation(logger_, QStringLiteral("partyInUse"), uikit::tr2(texts::deletePartyFailed),
                                            [&] {
                                                const QVariantList params(partyInUseParameterCount(), partyId);
                                                const auto row = client_.getFirstOrNull(partyInUseQuery(), params);
                                                return row && row->value(0).toLongLong() == 1;
                                            });
}

RepositoryResult<> PartyRepository::insertParty(const Party& party,
                                                const std::optional<cash::VoucherTransaction>& openingTransaction) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("insertParty"), uikit::tr2(texts::insertPartyFailed), [&] {
            insertRecordWithMoney(client_, database::PartyTable::definition(), toPartyData(party).toColumns(false),
                                  openingTransaction);
        });
}

RepositoryResult<> PartyRepository::updateParty(const Party& party, const PartyOpeningChange& opening) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("update party"), uikit::tr2(texts::updatePartyFailed), [&] {
            const auto partyRow = toPartyData(party);
            std::optional<database::TransactionTableData> insertRow, updateRow;
            if (opening.insert) insertRow = cash::toTransactionData(*opening.insert);
            if (opening.update) updateRow = cash::toTransactionData(*opening.update);
            client_.batch([&](Batch& b) {
                const auto& transactions = database::TransactionTable::definition();
                if (opening.deleteId) database::engine::batchDeleteById(b, transactions, *opening.deleteId);
                // The party goes first: the opening row names it.
                database::engine::batchUpdate(b, database::PartyTable::definition(), partyRow.toColumns(false), kById,
                                              {party.id});
                if (insertRow) database::engine::batchInsertOrReplace(b, transactions, insertRow->toColumns(false));
                if (updateRow)
                    database::engine::batchUpdate(b, transactions, updateRow->toColumns(false), kById,
                                                  {opening.update->id});
            });
        });
}

RepositoryResult<> PartyRepository::deleteParty(const QString& partyId, const QStringList& transactionIds) {
    const RepositoryResult<bool> used = partyInUse(partyId);
    // A check that could not run refuses: rows may still name the party.
    if (!used.ok()) return used.failure();
    if (used.value()) return database::refusal(uikit::tr2(texts::partyInUse));
    return database::runRepositoryOperation(
        logger_, QStringLiteral("delete party"), uikit::tr2(texts::deletePartyFailed), [&] {
            client_.batch([&](Batch& b) {
                for (const QString& id : transactionIds)
                    database::engine::batchDeleteById(b, database::TransactionTable::definition(), id);
                database::engine::batchDeleteById(b, database::PartyTable::definition(), partyId);
            });
        });
}

}  // namespace parties
