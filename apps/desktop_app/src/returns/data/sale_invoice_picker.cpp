// The sale return's invoice picker: a page of the sales searched by invoice number or sold serial.
#include "returns/data/sale_return_repository.h"

#include "database/engine/picker_search.h"
#include "database/generated/schema_tables.h"
#include "parties/data/party_models.h"

namespace returns {

using database::engine::QueryResult;
using database::engine::SqlParams;
using database::engine::WatchSubscription;

namespace {

// Handed to the watch of the search as the tables it depends on. A join added to the search needs
// its table here too, or a change in that table would not count as a change of the list.
const QSet<QString>& pickerTables() {
    static const QSet<QString> tables{QStringLiteral("sales"), QStringLiteral("parties"),
                                      QStringLiteral("sale_details"), QStringLiteral("sale_product_serial")};
    return tables;
}

// What makes a sale one the picker offers, over the sales' alias. The "+" keeps the business test
// off the business index (one business fills the local database), so that the invoice number's
// index serves the search.
QString offeredSale(const QString& alias, const QString& business, const QString& customer) {
    // The customer must exist because the rows are later joined to the parties with an inner join:
    // without this test such a sale would take up a place within the limit and then drop out. A
    // sale without lines has nothing to return. The business and customer arguments are
    // placeholder texts such as ?1, not the ids themselves.
    QString keep = QStringLiteral(
                       "%1.\"is_quick_sale\" = 0 AND +%1.\"business_id\" = %2 AND EXISTS (SELECT 1 FROM \"parties\" c "
                       "WHERE c.\"id\" = %1.\"customer_id\") AND EXISTS (SELECT 1 FROM \"sale_details\" d WHERE "
                       "d.\"sale_id\" = %1.\"id\")")
                       .arg(alias, business);
    // An empty text means no limit to one customer; it stands for a missing placeholder, not for
    // an empty id.
    if (!customer.isEmpty()) keep += QStringLiteral(" AND %1.\"customer_id\" = %2").arg(alias, customer);
    return keep;
}

QString selectedColumns() {
    return database::SaleTable().selectColumns() + QStringLiteral(", ") + database::PartyTable().selectColumns();
}

// Gives one sale per row in the rows' order and does not look for repeats, so a query read through
// here must select both tables' columns and yield a sale once.
std::vector<sales::Sale> salesOf(const QueryResult& result) {
    std::vector<sales::Sale> list;
    for (const database::ResultRow& row : database::engine::toResultRows(result)) {
        sales::Sale sale = sales::saleFromTableData(database::SaleTable().readTable(row));
        sale.customer = parties::partyFromTableData(database::PartyTable().readTable(row));
        list.push_back(std::move(sale));
    }
    return list;
}

}  // namespace

// Builds the statement in steps: the invoice number matches as "ranked", the serial matches as
// "serials" when there is text, then a join that turns the found rowids into full rows. Each value
// goes through params, and the placeholder it returns is put into the text, so one value can be
// used in several places.
BoundQuery SaleReturnRepository::saleInvoiceSearchQuery(const QString& businessId, const QString& rawText,
                                                        const std::optional<QString>& customerId, int limit) {
    SqlParams params;
    const QString business = params.add(businessId);
    const QString customer = customerId ? params.add(*customerId) : QString();
    const QString order = QStringLiteral("s.\"invoice_date\" DESC, s.\"id\"");
    const database::engine::PickerSearch search{.table = QStringLiteral("sales"),
                                                .alias = QStringLiteral("s"),
                                                .display = QStringLiteral("invoice_no"),
                                                .second = QString(),
                                                .keep = offeredSale(QStringLiteral("s"), business, customer),
                                                .order = order,
                                                .limit = limit};
    // Takes params by reference and can add values of its own, so the values are read out at the
    // very end. The rest of the statement relies on "ranked" having the columns rid and tier.
    const QString ranked =
        database::engine::pickerSearchCte(search, database::engine::PickerRanking::dropdown, rawText, params);
    // Lowered to be compared with lower(serial_no). Blank text leaves the serial part out, and the
    // list is then what "ranked" gives.
    const QString text = rawText.trimmed().toLower();
    QString groups = QStringLiteral("SELECT rid, tier FROM ranked");
    QString serials;
    if (!text.isEmpty()) {
        // The serials only when no invoice number matched; a sale once, in the group of its best serial.
        const QString q = params.add(text);
        QString indexed;
        // From 3 characters on, the search table narrows the serials first. Shorter text skips it
        // and instr alone decides; instr stays in the condition in both cases, so the index only
        // saves work.
        if (text.size() >= 3) {
            QString phrase = text;
            // In double quotes MATCH reads the text as one phrase, so words and signs that are
            // search operators lose their meaning. A quote inside must be doubled: ab"c is sent as
            // "ab""c".
            phrase.replace(QLatin1Char('"'), QStringLiteral("\"\""));
            indexed = QStringLiteral(
                          "p.rowid IN (SELECT rowid FROM \"sale_product_serial_search\" WHERE \"serial_no\" MATCH %1) "
                          "AND ")
                          .arg(params.add(QLatin1Char('"') + phrase + QLatin1Char('"')));
        }
        // A serial that begins with the text gets tier 2, one that holds it further on tier 3, and
        // MIN keeps the sale's best: for "ab", the serials "xab1" and "ab77" give 3 and 2, so the
        // sale is in tier 2. The limit turns to 0 as soon as "ranked" has a row.
        serials = QStringLiteral(
                      ", serials AS MATERIALIZED (SELECT s.rowid AS rid, MIN(CASE WHEN instr(lower(p.\"serial_no\"), "
                      "%1) = 1 THEN 2 ELSE 3 END) AS tier FROM \"sale_product_serial\" p JOIN \"sales\" s ON s.\"id\" = "
                      "p.\"sale_id\" WHERE %2instr(lower(p.\"serial_no\"), %1) > 0 AND %3 GROUP BY s.rowid ORDER BY "
                      "tier, %4 LIMIT CASE WHEN EXISTS (SELECT 1 FROM ranked) THEN 0 ELSE %5 END)")
                      .arg(q, indexed, offeredSale(QStringLiteral("s"), business, customer), order,
                           params.add(limit));
        // UNION ALL cannot repeat a sale here, since "serials" is empty whenever "ranked" has
        // rows.
        groups += QStringLiteral(" UNION ALL SELECT rid, tier FROM serials");
    }
    // The order is stated again because a join does not keep the order of the rows inside the WITH
    // parts.
    const QString sql = QStringLiteral(
                            "WITH %1%2 SELECT %3 FROM (%4) g JOIN \"sales\" ON \"sales\".rowid = g.rid JOIN \"parties\" "
                            "ON \"parties\".\"id\" = \"sales\".\"customer_id\" ORDER BY g.tier, "
                            "\"sales\".\"invoice_date\" DESC, \"sales\".\"id\"")
                            .arg(ranked, serials, selectedColumns(), groups);
    return {sql, params.values()};
}

WatchSubscription SaleReturnRepository::watchSaleInvoiceSearch(
    const QString& businessId, const QString& text, const std::optional<QString>& customerId,
    std::function<void(const std::vector<sales::Sale>&)> onData, ErrorCallback onError) const {
    const BoundQuery query = saleInvoiceSearchQuery(businessId, text, customerId);
    // The lambda uses the locals by reference and moves onData away, so it is good for one call,
    // made before this function returns.
    return database::startWatch(
        [&] {
            return client_.watchMapped<std::vector<sales::Sale>>(query.sql, query.params, pickerTables(), &salesOf,
                                                                 std::move(onData), onError);
        },
        onError);
}

// Applies the picker's own test without a customer, so a quick sale, a sale without lines or one
// of another business comes back as no sale, just like an unknown id.
WatchSubscription SaleReturnRepository::readSaleForReturn(const QString& businessId, const QString& saleId,
                                                          std::function<void(const std::optional<sales::Sale>&)> onData,
                                                          ErrorCallback onError) const {
    // The placeholders are numbered, so the values are bound as business, then sale, although ?2
    // stands first in the text.
    const QString sql = QStringLiteral(
                            "SELECT %1 FROM \"sales\" JOIN \"parties\" ON \"parties\".\"id\" = \"sales\".\"customer_id\" "
                            "WHERE \"sales\".\"id\" = ?2 AND %2")
                            .arg(selectedColumns(), offeredSale(QStringLiteral("\"sales\""), QStringLiteral("?1"),
                                                                QString()));
    auto first = [](const QueryResult& result) -> std::optional<sales::Sale> {
        std::vector<sales::Sale> list = salesOf(result);
        if (list.empty()) return std::nullopt;
        return list.front();
    };
    return database::startWatch(
        [&] {
            return client_.readMapped<std::optional<sales::Sale>>(sql, {businessId, saleId}, first,
                                                                  std::move(onData), onError);
        },
        onError);
}

}  // namespace returns
