/*
 * Reads parties joined with their type and balance summary, keeps those reads live for the
 * screens, and writes a party together with its opening money row. The reads share one set of
 * joins, and each row becomes a party in one of two forms: plain, with the two sums as stored, or
 * split, with the net on one side. Paged lists are only described here, as a count statement and a
 * rows statement over the same parameters. Updates and deletions go through one batch, and a
 * deletion first checks that nothing else names the party.
 */
#include "parties/data/party_repository.h"

#include "database/engine/app_database.h"
#include "database/engine/query_rows.h"
#include "database/generated/schema_tables.h"
#include "database/schema/schema_model.h"
#include "parties/data/party_balance_columns.h"
#include "parties/data/party_texts.h"
#include "parties/data/record_with_money.h"

#include <utility>

namespace parties {

using database::RepositoryResult;
using database::ResultRow;
using database::engine::Batch;
using database::engine::WatchSubscription;

namespace {

const QString kPhonesOfBusiness = QStringLiteral("SELECT \"phone\" FROM \"parties\" WHERE \"business_id\" = ?");

// Gives one entry per party row, duplicates included; a null phone becomes an empty string.
QStringList phonesOf(const database::engine::QueryResult& result) {
    QStringList phones;
    for (const QVariantList& row : result.rows) phones << row.value(0).toString();
    return phones;
}
// The tables whose changes rerun a balance query. A table joined into those queries has to be
// listed here as well, or the watches would go on showing old figures after it changes.
const QSet<QString> kBalanceTables{QStringLiteral("parties"), QStringLiteral("party_types"),
                                   QStringLiteral("party_balance_summary")};

// The kind is read from the joined type row, because the party's own row holds only that type's
// id.
std::optional<PartyType> typeOf(const ResultRow& row) {
    const database::PartyTypeTableData type = database::PartyTypeTable().readTable(row);
    return partyTypeOf(type.key(), type.name());
}

// The plain form puts the two sums into totalDue and totalAdvance, which is what Party::balance()
// works on; receivable and payable stay 0.
Party plainParty(const ResultRow& row) {
    const PartyBalanceSums b = partyBalanceSumsOf(row);
    return partyFromRow(database::PartyTable().readTable(row), typeOf(row), b.netReceivable, b.netPayable);
}

// The split form nets the sums first, so at most one side is above 0: sums of 300 receivable and
// 120 payable give receivable 180 and payable 0. Both totals are left at 0, so Party::balance()
// says nothing about a party read this way.
Party splitParty(const ResultRow& row) {
    const PartyBalanceSums b = partyBalanceSumsOf(row);
    const double net = b.netReceivable - b.netPayable;
    return partyFromRow(database::PartyTable().readTable(row), typeOf(row), 0, 0, net > 0 ? net : 0,
                        net < 0 ? -net : 0);
}

// The rows as parties, on the database's worker.
template <typename Convert>
database::engine::DatabaseClient::Mapper<QList<Party>> mapParties(Convert convert,
                                                                  std::function<bool(const Party&)> keep) {
    // The converter and the filter are captured by value, because the mapper is run after this
    // function has returned. An empty filter keeps every row.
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
    // The list is taken from the schema, so a new column declared as a reference to parties joins
    // the in-use check without a change here. The SQL and its parameter count both come from this
    // walk and therefore agree.
    std::vector<std::pair<QString, QString>> references;
    for (const database::TableDef* table : database::allTables()) {
        // The summary describes the party and is no use of it; counting it would block the
        // deletion of a party merely for having a balance row.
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
    // The text ends after the joins so that callers can append their own WHERE, joins and ORDER
    // BY. The inner join on the type leaves out a party whose type row is absent, while the
    // balance join leaves none out.
    return QStringLiteral(
               "SELECT %1, %2, %3 FROM \"parties\" "
               "INNER JOIN \"party_types\" ON \"party_types\".\"id\" = \"parties\".\"party_type_id\" %4")
        .arg(database::PartyTable().selectColumns(), database::PartyTypeTable().selectColumns(), partyBalanceColumns(),
             partyBalanceJoin());
}

QString PartyRepository::partiesByNameQuery() {
    return selectPartiesWithBalance() +
           QStringLiteral(" WHERE \"parties\".\"business_id\" = ? ORDER BY \"parties\".\"name\" ASC");
}

PartyRepository::SearchQuery PartyRepository::partySearchQuery(const QString& businessId, const QString& text,
                                                              database::engine::PickerRanking ranking, int limit,
                                                              bool leaveOutGeneral) {
    // Values are bound in the order they are added. The business goes in first and its placeholder
    // is written into the filter text; the list of values may be read only after the search
    // builder has added its own.
    database::engine::SqlParams params;
    const QString business = params.add(businessId);
    // The plus sign before business_id is SQLite's way to keep a term from using an index: it
    // leaves the value as it is but makes the column an expression.
    database::engine::PickerSearch search{
        .table = QStringLiteral("parties"),
        .alias = QStringLiteral("sp"),
        .display = QStringLiteral("name"),
        .second = QStringLiteral("phone"),
        // The business test stays off its index: the search indexes choose the rows.
        .keep = QStringLiteral("+sp.\"business_id\" = %1").arg(business) +
                (leaveOutGeneral ? QStringLiteral(" AND sp.\"phone\" <> 'N/A'") : QString()),
        .order = QStringLiteral("sp.\"name\" ASC, sp.\"id\" ASC"),
        .limit = limit,
    };
    const QString ranked = database::engine::pickerSearchCte(search, ranking, text, params);
    // The ranked part yields only row ids and tiers, and this select attaches the party, type and
    // balance columns to them. The order is stated again because a join does not promise to keep
    // the order of its inputs.
    return {QStringLiteral("WITH ") + ranked + QLatin1Char(' ') + selectPartiesWithBalance() +
                QStringLiteral(" INNER JOIN ranked r ON r.rid = \"parties\".rowid "
                               "ORDER BY r.tier, \"parties\".\"name\" ASC, \"parties\".\"id\" ASC"),
            params.values()};
}

QString PartyRepository::generalPartiesQuery() {
    // The id breaks ties between equal names, so the order is the same on each run. That matters
    // to generalCustomerOf, which takes the first party that fits.
    return selectPartiesWithBalance() +
           QStringLiteral(" WHERE \"parties\".\"business_id\" = ? AND \"parties\".\"phone\" = 'N/A' "
                          "ORDER BY \"parties\".\"name\" ASC, \"parties\".\"id\" ASC");
}

QString PartyRepository::partyInUseQuery() {
    QStringList checks;
    // Each referencing column gets its own EXISTS with its own placeholder, so the party's id has
    // to be bound once per column: three such columns need it three times. Joined with OR, the
    // checks yield a single 1 or 0.
    for (const auto& [table, column] : partyReferences())
        checks << QStringLiteral("EXISTS (SELECT 1 FROM \"%1\" WHERE \"%2\" = ?)").arg(table, column);
    return QStringLiteral("SELECT (%1) AS count").arg(checks.join(QStringLiteral(" OR ")));
}

int PartyRepository::partyInUseParameterCount() { return int(partyReferences().size()); }

namespace {

// The balance of the plain form: what the party owes, less what the business owes it (none: 0).
const QString kBalance = QStringLiteral(
    "(COALESCE(\"party_balance_summary\".\"net_receivable\", 0) - "
    "COALESCE(\"party_balance_summary\".\"net_payable\", 0))");
// The text ends inside the WHERE clause, so further tests are appended starting with AND. The
// business is the numbered ?1, which lets the search text be ?2 wherever it appears and however
// often.
const QString kPartiesOfBusiness =
    QStringLiteral(" FROM \"parties\" INNER JOIN \"party_types\" ON \"party_types\".\"id\" = \"parties\".\"party_type_id\" ") +
    partyBalanceJoin() + QStringLiteral(" WHERE \"parties\".\"business_id\" = ?1");
// The business index holds (business, name, rowid): the page walks it in this order.
const QString kByName = QStringLiteral(" ORDER BY \"parties\".\"name\" ASC, \"parties\".\"rowid\" ASC");

// The id first (the windowed list's key), then the columns of the plain and split forms.
QString listColumns() {
    // The readers find columns by label, so the extra key column in front does not disturb them.
    return QStringLiteral(
               "SELECT \"parties\".\"id\" AS list_key, %1, %2, %3")
        .arg(database::PartyTable().selectColumns(), database::PartyTypeTable().selectColumns(), partyBalanceColumns());
}

// Reads by position, so both count statements have to give the count, the receivable total and the
// payable total in this order. No row at all gives a summary of zeros.
PartyListSummary listSummaryOf(const database::engine::QueryResult& result) {
    PartyListSummary summary;
    if (result.rows.empty()) return summary;
    const QVariantList& row = result.rows.front();
    summary.count = row.value(0).toInt();
    summary.receivable = row.value(1).toDouble();
    summary.payable = row.value(2).toDouble();
    return summary;
}

}  // namespace

database::engine::PagedQuerySpec PartyRepository::partyListQuery(const QString& businessId,
                                                                 PartyBalanceFilter filter, const QString& search) {
    // The same condition text goes into the count's FILTER and into the rows' WHERE. Each piece
    // therefore starts with AND and follows a test that is already there, which is why the filter
    // below opens with "WHERE 1".
    QString where;
    QVariantList params{businessId};
    if (filter == PartyBalanceFilter::due) where += QStringLiteral(" AND ") + kBalance + QStringLiteral(" > 0");
    if (filter == PartyBalanceFilter::advance) where += QStringLiteral(" AND ") + kBalance + QStringLiteral(" < 0");
    if (!search.isEmpty()) {
        // The lower-cased name holds the lower-cased text, else the phone does (any script).
        where += QStringLiteral(
            " AND (lower_contains(\"parties\".\"name\", ?2) OR lower_contains(\"parties\".\"phone\", ?2))");
        // The second value is added only together with the text that uses ?2, so the number of
        // values matches the statement with and without a search.
        params << search;
    }
    // With balances 500, -200 and 0 and the due filter, the count is 1 while the totals are 500
    // receivable and 200 payable. TOTAL gives 0 where SUM would give null, so a business without
    // debtors still gets a number.
    database::engine::PagedQuerySpec spec;
    // One walk over the business's parties (from the indexes alone, as it runs after every
    // commit): the listed ones counted, the footer's totals over all, whatever the search and filter.
    spec.countSql = QStringLiteral("SELECT COUNT(*) FILTER (WHERE 1") + where +
                    QStringLiteral("), TOTAL(CASE WHEN %1 > 0 THEN %1 END), TOTAL(CASE WHEN %1 < 0 THEN -%1 END)")
                        .arg(kBalance) +
                    kPartiesOfBusiness;
    // Count and rows must use the same conditions, or the list would reserve more or fewer rows
    // than the pages deliver. The row id at the end of the order keeps parties of the same name
    // from changing places between pages.
    spec.rowsSql = listColumns() + kPartiesOfBusiness + where + kByName;
    spec.params = params;
    return spec;
}

database::engine::PagedQuerySpec PartyRepository::partyBalanceListQuery(const QString& businessId,
                                                                        bool receivables) {
    // The split form's receivable is the positive balance, its payable the negative one.
    const QString where =
        QStringLiteral(" AND ") + kBalance + (receivables ? QStringLiteral(" > 0") : QStringLiteral(" < 0"));
    database::engine::PagedQuerySpec spec;
    // The inner select computes the balance once and names it b. Unlike in partyListQuery, the
    // condition limits the totals too: of balances 500 and -200, the receivable list counts 1 with
    // totals 500 and 0.
    spec.countSql = QStringLiteral(
                        "SELECT COUNT(*), TOTAL(CASE WHEN b > 0 THEN b END), TOTAL(CASE WHEN b < 0 THEN -b END) "
                        "FROM (SELECT ") +
                    kBalance + QStringLiteral(" AS b") + kPartiesOfBusiness + where + QStringLiteral(")");
    spec.rowsSql = listColumns() + kPartiesOfBusiness + where + kByName;
    spec.params = {businessId};
    return spec;
}

// Both list queries select the same columns, so choosing between this and partiesOfPage decides
// only which balance members are filled.
std::vector<Party> PartyRepository::splitPartiesOfPage(const database::engine::QueryResult& page) {
    return database::engine::readRows<std::vector>(page, &splitParty);
}

std::vector<Party> PartyRepository::partiesOfPage(const database::engine::QueryResult& page) {
    return database::engine::readRows<std::vector>(page, &plainParty);
}

// Runs the count directly and not through runRepositoryOperation, so an exception from the read
// reaches the caller instead of becoming a failure result.
PartyListSummary PartyRepository::readPartyListSummary(const database::engine::PagedQuerySpec& query) const {
    return listSummaryOf(client_.select(query.countSql, query.params));
}

WatchSubscription PartyRepository::watchPartyList(const database::engine::PagedQuerySpec& query,
                                                  ListSummaryCallback onData, ErrorCallback onError) const {
    // Only the count statement is watched: the callback receives the new summary and no rows.
    auto deliver = [onData = std::move(onData)](const database::engine::QueryResult& result) {
        if (onData) onData(listSummaryOf(result));
    };
    // The callable refers to this method's locals and moves the delivery callback out of them, so
    // it has to run before the method returns and no more than once. The same holds for the other
    // watches that move their callbacks this way.
    return database::startWatch(
        [&] { return client_.watchTables(query.countSql, query.params, kBalanceTables, std::move(deliver), onError); },
        onError);
}

database::RepositoryResult<QList<Party>> PartyRepository::readDueParties(const QString& businessId) const {
    return database::runRepositoryOperation(logger_, QStringLiteral("readDueParties"),
                                            uikit::tr2(texts::readPartiesFailed), [&] {
        // The rows statement carries no limit of its own, so this reads all parties with a balance
        // above 0 at once, in the order of the paged list. Without a search text the business is
        // the only bound value.
        const auto spec = partyListQuery(businessId, PartyBalanceFilter::due, QString());
        const std::vector<Party> due = partiesOfPage(client_.select(spec.rowsSql, spec.params));
        return QList<Party>(due.begin(), due.end());
    });
}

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
    // The query reads every party of the business and the side is chosen after conversion, on the
    // netted figures. A party whose sums cancel out, such as 200 against 200, therefore appears in
    // neither list.
    auto keep = [receivables](const Party& p) { return receivables ? p.receivable > 0 : p.payable > 0; };
    return database::startWatch(
        [&] {
            return client_.watchMapped<QList<Party>>(sql, {businessId}, kBalanceTables, mapParties(splitParty, keep),
                                                     std::move(onData), onError);
        },
        onError);
}

WatchSubscription PartyRepository::watchPartySearch(const QString& businessId, const QString& text,
                                                    database::engine::PickerRanking ranking, PartiesCallback onData,
                                                    ErrorCallback onError, int limit, bool leaveOutGeneral) const {
    // The statement and its values are fixed when the watch starts. A change in the data reruns
    // the same search, while a different text or ranking needs a new watch.
    const SearchQuery q = partySearchQuery(businessId, text, ranking, limit, leaveOutGeneral);
    return database::startWatch(
        [&] {
            return client_.watchMapped<QList<Party>>(q.sql, q.params, kBalanceTables, mapParties(plainParty, {}),
                                                     std::move(onData), onError);
        },
        onError);
}

WatchSubscription PartyRepository::watchGeneralParties(const QString& businessId, PartiesCallback onData,
                                                       ErrorCallback onError) const {
    return database::startWatch(
        [&] {
            return client_.watchMapped<QList<Party>>(generalPartiesQuery(), {businessId}, kBalanceTables,
                                                     mapParties(plainParty, {}), std::move(onData), onError);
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
        // An id that matches no row is reported as no party, so a screen showing the party learns
        // that it has gone. A party whose type row is absent is reported the same way, since the
        // inner join drops it.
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

// The OR sits inside a single join condition, so a money row that names the party in both columns
// is still counted once. The period includes both of its ends.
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
    // The placeholders carry no numbers, so this order has to follow the statement: ten kinds for
    // the sums, the six kinds of the IN list, then party, start and end, 19 values in all. A sum
    // added to the query needs its kind inserted at the same place here.
    const QVariantList params{received, paid,     purchase,   sale,           saleReturn, purchaseReturn,
                              purchase, sale,     purchase,   sale,           purchase,   purchaseReturn,
                              paid,     sale,     saleReturn, received,       partyId,    startMs,
                              endMs};
    auto deliver = [onData = std::move(onData)](const database::engine::QueryResult& result) {
        if (!onData) return;
        PartyTotals totals;
        // The query groups by party, so a party without a matching money row in the period yields
        // no row, and the totals are delivered as zeros.
        if (!result.rows.empty()) {
            const QVariantList& row = result.rows.front();
            // A sum is null when its own kind has no money row although another kind has one; a
            // period with sales only leaves the purchase columns null.
            auto at = [&row](int i) { return row.value(i).isNull() ? 0.0 : row.value(i).toDouble(); };
            totals.totalDueCollection = at(0);
            totals.totalPartyPayment = at(1);
            // The indexes follow the select list, in which purchases come before sales, while the
            // returns are the other way round.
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
            // An unknown id is a failure here, whereas watchPartyWithBalance delivers it as no
            // party.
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
            // Without the type row there is no id to store on the party, and toPartyData refuses
            // an empty party type, so the lookup fails before a save is tried.
            if (!row) return database::RepositoryFailure{uikit::tr2(texts::insertPartyFailed)};
            return row->value(0).toString();
        });
}

RepositoryResult<books::TransactionTypeModel> PartyRepository::openingTransactionType(PartyType type) const {
    const auto found =
        transactions_.getTransactionType(type == PartyType::customer ? books::TransactionType::customerOpening
                                                                     : books::TransactionType::supplierOpening);
    // A lookup that failed is passed on as it is, while one that ran and found nothing becomes a
    // refusal with its own text. A successful result therefore holds a type.
    if (!found.ok()) return found.failure();
    if (!found.value()) return database::refusal(uikit::tr2(texts::openingTypeMissing));
    return *found.value();
}

RepositoryResult<bool> PartyRepository::partyInUse(const QString& partyId) const {
    return database::runRepositoryOperation(logger_, QStringLiteral("partyInUse"), uikit::tr2(texts::deletePartyFailed),
                                            [&] {
                                                // Fills the list with the same id, once for each
                                                // placeholder of partyInUseQuery.
                                                const QVariantList params(partyInUseParameterCount(), partyId);
                                                const auto row = client_.getFirstOrNull(partyInUseQuery(), params);
                                                return row && row->value(0).toLongLong() == 1;
                                            });
}

RepositoryResult<> PartyRepository::insertParty(const Party& party,
                                                const std::optional<books::VoucherTransaction>& openingTransaction) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("insertParty"), uikit::tr2(texts::insertPartyFailed), [&] {
            // The party is converted while the arguments are built, before the insert is entered,
            // so a party with an empty required field is refused with nothing written.
            insertRecordWithMoney(client_, database::PartyTable::definition(), toPartyData(party).toColumns(false),
                                  openingTransaction);
        });
}

RepositoryResult<> PartyRepository::updateParty(const Party& party, const PartyOpeningChange& opening) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("update party"), uikit::tr2(texts::updatePartyFailed), [&] {
            // All rows are converted before the batch is opened, so a refused party or money row
            // stops the save before its first statement.
            const auto partyRow = toPartyData(party);
            std::optional<database::TransactionTableData> insertRow, updateRow;
            if (opening.insert) insertRow = books::toTransactionData(*opening.insert);
            if (opening.update) updateRow = books::toTransactionData(*opening.update);
            client_.batch([&](Batch& b) {
                const auto& transactions = database::TransactionTable::definition();
                if (opening.deleteId) database::engine::batchDeleteById(b, transactions, *opening.deleteId);
                // The party goes first: the opening row names it.
                database::engine::batchUpdateById(b, database::PartyTable::definition(), partyRow.toColumns(false),
                                                  party.id);
                // A row already stored under the same id is replaced, so repeating the insert does
                // not end in a key conflict.
                if (insertRow) database::engine::batchInsertOrReplace(b, transactions, insertRow->toColumns(false));
                // The row to update is built only from opening.update, so that value is present
                // wherever its id is read here.
                if (updateRow)
                    database::engine::batchUpdateById(b, transactions, updateRow->toColumns(false), opening.update->id);
            });
        });
}

RepositoryResult<> PartyRepository::deleteParty(const QString& partyId, const QStringList& transactionIds) {
    // The check has to pass before the batch begins; a party that is still named elsewhere is
    // refused and keeps its money rows as well.
    const RepositoryResult<bool> used = partyInUse(partyId);
    // A check that could not run refuses: rows may still name the party.
    if (!used.ok()) return used.failure();
    if (used.value()) return database::refusal(uikit::tr2(texts::partyInUse));
    return database::runRepositoryOperation(
        logger_, QStringLiteral("delete party"), uikit::tr2(texts::deletePartyFailed), [&] {
            client_.batch([&](Batch& b) {
                // The money rows go before the party, so no step leaves one of them naming a party
                // that is already deleted. Only the ids the caller passes are removed; with an
                // empty list the batch deletes the party alone.
                for (const QString& id : transactionIds)
                    database::engine::batchDeleteById(b, database::TransactionTable::definition(), id);
                database::engine::batchDeleteById(b, database::PartyTable::definition(), partyId);
            });
        });
}

}  // namespace parties
