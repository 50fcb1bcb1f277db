#include "reports/data/sale_purchase_report_queries.h"

#include "database/engine/item_figures.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <vector>

namespace reports {

namespace {

// The names that tell the sales brand-wise query from its purchase twin.
struct BrandWiseNames {
    const char* header;
    const char* headerDate;
    const char* lines;
    const char* lineKey;
    const char* returns;
    const char* returnLines;
    const char* returnKey;
    const char* lineCalc;
    const char* lineFinal;
    const char* agg;
    const char* aggQty;
    const char* aggNet;
    const char* result;
    const char* resultNet;
    const char* qtyColumn;
    const char* priceColumn;
};

constexpr BrandWiseNames kBrandSales{"sales", "invoice_date", "sale_details", "sale_id", "sale_returns",
                                     "sale_return_details", "sale_return_id", "sale_line_calculations",
                                     "sale_line_final", "sales_agg", "sold_qty", "net_sales_before_return",
                                     "brand_sales", "net_sales", "sale_qty", "sales_price"};
constexpr BrandWiseNames kBrandPurchase{"purchases", "bill_date", "purchase_details", "purchase_id",
                                        "purchase_returns", "purchase_return_details", "purchase_return_id",
                                        "purchase_line_calculations", "purchase_line_final", "purchase_agg",
                                        "purchased_qty", "net_purchase_before_return", "brand_purchases",
                                        "net_purchase", "purchase_qty", "purchase_price"};

QString brandWiseSql(const BrandWiseNames& n, bool kept) {
    // The invoice discount is spread over all lines of an invoice (every brand) by each line's
    // net after its own discount; returns count by their own date at their own price. Only the
    // period's vouchers holding a line of the brand are summed (`brand_vouchers`): the others
    // never meet a line of the brand, and summing every line of a year holds the answer seconds.
    // The CROSS JOINs fix the order: the brand's products find their lines (by the lines'
    // product index) and so the vouchers; every later step walks only those vouchers' lines.
    // Reading the period's vouchers first instead costs every line of a long period.
    QString sql = QStringLiteral(
        "WITH report_params AS (SELECT ? AS brand_id, ? AS from_date, ? AS to_date%KEPTPARAMS), "
        "brand_vouchers AS (%VOUCHERS), "
        "invoice_totals_calculated AS ("
        " SELECT d.%LKEY AS voucher_id,"
        "  SUM(d.quantity * d.price - COALESCE(d.discount, 0)) AS invoice_net_before_invoice_discount"
        " FROM brand_vouchers bv CROSS JOIN %LINES d ON d.%LKEY = bv.voucher_id"
        " GROUP BY d.%LKEY), "
        "%LCALC AS ("
        " SELECT d.%LKEY AS voucher_id, d.product_id AS product_id, d.quantity AS quantity, d.price AS price,"
        "  d.quantity * d.price - COALESCE(d.discount, 0) AS line_net_before_invoice_discount,"
        "  it.invoice_net_before_invoice_discount AS invoice_net_before_invoice_discount,"
        "  CASE WHEN it.invoice_net_before_invoice_discount = 0 THEN 0"
        "   ELSE COALESCE(h.discount_amount, 0) * ((d.quantity * d.price - COALESCE(d.discount, 0)) * 1.0"
        "    / it.invoice_net_before_invoice_discount) END AS allocated_invoice_discount"
        " FROM report_params rp CROSS JOIN invoice_totals_calculated it CROSS JOIN %LINES d ON d.%LKEY = it.voucher_id"
        "  JOIN products p ON p.id = d.product_id JOIN %HDR h ON h.id = d.%LKEY"
        " WHERE p.brand_id = rp.brand_id), "
        "%LFINAL AS (SELECT c.*, c.line_net_before_invoice_discount - c.allocated_invoice_discount"
        " AS line_net_after_all_discounts FROM %LCALC c), "
        "%AGG AS (SELECT product_id, SUM(quantity) AS %AQTY, SUM(line_net_after_all_discounts) AS %ANET"
        " FROM (SELECT product_id, quantity, line_net_after_all_discounts FROM %LFINAL%KEPTLINES) GROUP BY product_id), "
        "return_agg AS ("
        " SELECT product_id, SUM(return_qty) AS return_qty, SUM(return_amount) AS return_amount FROM ("
        " SELECT rd.product_id AS product_id, rd.quantity AS return_qty,"
        "  rd.quantity * rd.price - COALESCE(rd.discount, 0) AS return_amount"
        " FROM report_params rp CROSS JOIN %RHDR r CROSS JOIN %RLINES rd ON rd.%RKEY = r.id"
        "  JOIN products p ON p.id = rd.product_id"
        " WHERE %RDATES AND p.brand_id = rp.brand_id%KEPTRETURNS)"
        " GROUP BY product_id), "
        "all_products AS (SELECT product_id FROM %AGG UNION SELECT product_id FROM return_agg), "
        "%RES AS ("
        " SELECT ap.product_id AS product_id, COALESCE(a.%AQTY, 0) - COALESCE(ra.return_qty, 0) AS net_qty,"
        "  COALESCE(a.%ANET, 0) - COALESCE(ra.return_amount, 0) AS %RNET"
        " FROM all_products ap LEFT JOIN %AGG a ON a.product_id = ap.product_id"
        "  LEFT JOIN return_agg ra ON ra.product_id = ap.product_id) "
        "SELECT b.product_id AS product_id, pc.name AS category_name, p.name AS product_name, u.name AS unit_name,"
        " b.net_qty AS %QTY,"
        " CASE WHEN b.net_qty = 0 THEN 0 ELSE ROUND(b.%RNET * 1.0 / b.net_qty, 2) END AS %PRICE,"
        " ROUND(b.%RNET, 2) AS total_amount "
        "FROM %RES b JOIN products p ON p.id = b.product_id"
        " LEFT JOIN product_categories pc ON pc.id = p.category_id LEFT JOIN mst_tbl_units u ON u.id = p.unit_id "
        "WHERE b.net_qty > 0 ORDER BY p.name ASC");
    const std::pair<const char*, const char*> names[] = {
        {"%HDATE", n.headerDate}, {"%HDR", n.header},       {"%LINES", n.lines},     {"%LKEY", n.lineKey},
        {"%RHDR", n.returns},     {"%RLINES", n.returnLines}, {"%RKEY", n.returnKey}, {"%LCALC", n.lineCalc},
        {"%LFINAL", n.lineFinal}, {"%AGG", n.agg},         {"%AQTY", n.aggQty},     {"%ANET", n.aggNet},
        {"%RES", n.result},       {"%RNET", n.resultNet},  {"%QTY", n.qtyColumn},   {"%PRICE", n.priceColumn},
    };
    // Kept: the days wholly inside the period from the brand's kept per-product figures (by
    // product, "product_day_sales"), the vouchers and returns of the period's two ends from their lines.
    const std::pair<const char*, const char*> kept_parts[] = {
        {"%KEPTPARAMS", ", ? AS first_day, ? AS last_day, ? AS head_to, ? AS tail_from"},
        // The ends' vouchers by date (a day at most at each end), then their lines of the brand.
        {"%VOUCHERS", " SELECT DISTINCT h.id AS voucher_id FROM report_params rp CROSS JOIN %HDR h"
                      " CROSS JOIN %LINES d ON d.%LKEY = h.id CROSS JOIN products p ON p.id = d.product_id"
                      " WHERE (h.%HDATE BETWEEN rp.from_date AND rp.head_to OR h.%HDATE BETWEEN rp.tail_from AND"
                      " rp.to_date) AND p.brand_id = rp.brand_id"},
        {"%RDATES", "(r.return_date BETWEEN rp.from_date AND rp.head_to OR r.return_date BETWEEN rp.tail_from AND "
                    "rp.to_date)"},
        {"%KEPTLINES", " UNION ALL SELECT f.product_id, f.sold_qty, f.gross_sales - f.line_discount - f.invoice_discount"
                       " FROM report_params rp CROSS JOIN products p CROSS JOIN product_day_sales f"
                       " ON f.product_id = p.id"
                       " AND f.day BETWEEN rp.first_day AND rp.last_day"
                       " WHERE p.brand_id = rp.brand_id AND f.sale_lines > 0"},
        {"%KEPTRETURNS", " UNION ALL SELECT f.product_id, f.return_qty, f.return_amount"
                         " FROM report_params rp CROSS JOIN products p CROSS JOIN product_day_sales f"
                         " ON f.product_id = p.id"
                         " AND f.day BETWEEN rp.first_day AND rp.last_day"
                         " WHERE p.brand_id = rp.brand_id AND f.return_lines > 0"},
    };
    const std::pair<const char*, const char*> plain_parts[] = {
        {"%KEPTPARAMS", ""},
        {"%VOUCHERS", " SELECT DISTINCT h.id AS voucher_id"
                      " FROM report_params rp CROSS JOIN products p CROSS JOIN %LINES d ON d.product_id = p.id"
                      "  CROSS JOIN %HDR h ON h.id = d.%LKEY"
                      " WHERE p.brand_id = rp.brand_id AND h.%HDATE BETWEEN rp.from_date AND rp.to_date"},
        {"%RDATES", "r.return_date BETWEEN rp.from_date AND rp.to_date"},
        {"%KEPTLINES", ""},
        {"%KEPTRETURNS", ""},
    };
    for (const auto& [mark, part] : kept ? kept_parts : plain_parts) sql.replace(QLatin1String(mark), QLatin1String(part));
    for (const auto& [mark, name] : names) sql.replace(QLatin1String(mark), QLatin1String(name));
    return sql;
}

}  // namespace

QString brandWiseSalesReportSql() {
    static const QString sql = brandWiseSql(kBrandSales, true);
    return sql;
}

QString brandWisePurchaseReportSql() {
    static const QString sql = brandWiseSql(kBrandPurchase, false);
    return sql;
}

ReportQuery brandWiseReportQuery(BrandWiseReportKind kind, const QString& brandId, qint64 from, qint64 to) {
    if (kind == BrandWiseReportKind::purchase) return ReportQuery{brandWisePurchaseReportSql(), {brandId, from, to}, {}};
    const database::engine::FigureDays days = database::engine::figureDaysOf(from, to);
    return ReportQuery{brandWiseSalesReportSql(),
                       {brandId, from, to, days.firstDay, days.lastDay, days.headTo, days.tailFrom},
                       {}};
}

database::engine::WatchSubscription watchBrandWiseReportRows(ReportRepository& reports, BrandWiseReportKind kind,
                                                             const QString& brandId, qint64 from, qint64 to,
                                                             ReportRepository::RowsCallback<BrandWiseReportRow> onRows,
                                                             ReportRepository::ErrorCallback onError) {
    const bool sales = kind == BrandWiseReportKind::sales;
    return reports.watchRows<BrandWiseReportRow>(
        brandWiseReportQuery(kind, brandId, from, to),
        columnsReader<BrandWiseReportRow>("product_id", "category_name", "product_name", "unit_name",
                                          sales ? "sale_qty" : "purchase_qty",
                                          sales ? "sales_price" : "purchase_price", "total_amount"),
        std::move(onRows), std::move(onError));
}

// ---- discounts ----

QString discountReportSql() {
    // Each sale's line figures are kept as its lines are written ("sale_line_totals"): the period's
    // sales read them instead of summing the lines of a year.
    return QStringLiteral(
        "WITH report_params AS (SELECT ? AS from_date, ? AS to_date), "
        "invoice_discount_report AS ("
        " SELECT s.id AS sale_id, s.invoice_no AS invoice_no, s.invoice_date AS invoice_date,"
        "  l.product_count AS product_count, l.total_quantity AS total_quantity,"
        "  l.gross_amount AS gross_sale_amount, l.item_discount AS item_discount_amount,"
        "  COALESCE(s.discount_amount, 0) AS invoice_discount_amount,"
        "  l.item_discount + COALESCE(s.discount_amount, 0) AS total_discount_amount,"
        "  l.gross_amount - l.item_discount - COALESCE(s.discount_amount, 0) AS net_sale_after_discount,"
        "  COALESCE(s.discount_percentage, 0) AS overall_invoice_discount_percentage,"
        "  CASE WHEN l.gross_amount = 0 THEN 0"
        "   ELSE 1.0 * (l.item_discount + COALESCE(s.discount_amount, 0)) / l.gross_amount * 100 END"
        "   AS actual_total_discount_percentage"
        " FROM report_params rp CROSS JOIN sales s JOIN sale_line_totals l ON l.sale_id = s.id"
        " WHERE s.invoice_date BETWEEN rp.from_date AND rp.to_date"
        "  AND (l.item_discount > 0 OR COALESCE(s.discount_amount, 0) > 0"
        "   OR COALESCE(s.discount_percentage, 0) > 0)) "
        "SELECT invoice_no, invoice_date, product_count, total_quantity,"
        " ROUND(gross_sale_amount, 2) AS gross_sale_amount, ROUND(item_discount_amount, 2) AS item_discount,"
        " ROUND(invoice_discount_amount, 2) AS invoice_discount, ROUND(total_discount_amount, 2) AS total_discount,"
        " ROUND(net_sale_after_discount, 2) AS net_sale_after_discount,"
        " ROUND(overall_invoice_discount_percentage, 2) AS overall_invoice_discount_percentage,"
        " ROUND(actual_total_discount_percentage, 2) AS actual_total_discount_percentage, sale_id "
        "FROM invoice_discount_report ORDER BY invoice_date ASC, invoice_no ASC");
}

ReportQuery discountReportQuery(qint64 from, qint64 to) {
    static const QString sql = discountReportSql();
    return ReportQuery{sql,
                       {from, to},
                       {QStringLiteral("transaction"), QStringLiteral("transaction_detail"), QStringLiteral("sales"),
                        QStringLiteral("sale_details"), QStringLiteral("sale_line_totals")}};
}

database::engine::WatchSubscription watchDiscountReportRows(ReportRepository& reports, qint64 from, qint64 to,
                                                            ReportRepository::RowsCallback<DiscountReportRow> onRows,
                                                            ReportRepository::ErrorCallback onError) {
    return reports.watchRows<DiscountReportRow>(
        discountReportQuery(from, to),
        columnsReader<DiscountReportRow>("invoice_no", "invoice_date", "product_count", "total_quantity",
                                         "gross_sale_amount", "item_discount", "invoice_discount", "total_discount",
                                         "net_sale_after_discount", "overall_invoice_discount_percentage",
                                         "actual_total_discount_percentage", "sale_id"),
        std::move(onRows), std::move(onError));
}

// ---- sale details ----

namespace {

// The period's sale money rows of the card's invoice number ("m", with the card's money row "t"
// in scope): through the invoice number's index to the sales, then each sale's money row; a money
// row without a sale has only its own lines. ?1 and ?2 bound the period. `ownSale`: the card's sale
// "s" is in scope (NULLs when there is none); else it is found by the money row's reference, so
// that a money row is tested without reading its sale.
QString saleDetailsInvoiceRowsSql(bool ownSale) {
    return QStringLiteral(
               "SELECT t2.id AS tid FROM %1sales s2 CROSS JOIN \"transaction\" t2 ON t2.reference_no = s2.id"
               " CROSS JOIN transaction_type tt2 ON tt2.id = t2.transaction_type_id"
               " WHERE %2 AND s2.business_id = s.business_id AND s2.invoice_no = s.invoice_no"
               "  AND tt2.content_key = 'sale' AND t2.transaction_date BETWEEN ?1 AND ?2"
               " UNION ALL SELECT t.id WHERE %3")
        .arg(ownSale ? QString() : QStringLiteral("sales s CROSS JOIN "),
             ownSale ? QStringLiteral("s.id IS NOT NULL") : QStringLiteral("s.id = t.reference_no"),
             ownSale ? QStringLiteral("s.id IS NULL")
                     : QStringLiteral("NOT EXISTS (SELECT 1 FROM sales s WHERE s.id = t.reference_no)"));
}

// The card's lines with a product (or service) name, `what` of each.
QString saleDetailsLinesSql(const QString& what) {
    return QStringLiteral(
               "SELECT %1 FROM (%2) m CROSS JOIN transaction_detail td ON td.transaction_id = m.tid"
               " LEFT JOIN products pr ON pr.id = td.product_id LEFT JOIN services sv ON sv.id = td.service_id"
               " WHERE COALESCE(sv.name, pr.name, '') <> ''")
        .arg(what, saleDetailsInvoiceRowsSql(true));
}

// The searched tables' rows holding ?3 (`holds`, of the row "h"): "held_<table>", the rowids of up
// to `few` + 1 of them from the narrowest index that holds the columns, read once per statement.
struct Held {
    const char* table;
    const char* holds;
};
const Held kHeldSales{"sales", "instr(lower(COALESCE(h.invoice_no, '')), ?3) > 0"};
const Held kHeldParties{"parties",
                        "instr(lower(COALESCE(h.name, '')), ?3) > 0 OR instr(lower(COALESCE(h.phone, '')), ?3) > 0"};
const Held kHeldProducts{"products", "instr(lower(h.name), ?3) > 0"};

QString heldRowsSql(int few) {
    QStringList ctes;
    for (const Held& held : {kHeldSales, kHeldParties, kHeldProducts})
        ctes << QStringLiteral("held_%1(r) AS MATERIALIZED (SELECT h.rowid FROM %1 h WHERE %2 LIMIT %3)")
                    .arg(QLatin1String(held.table), QLatin1String(held.holds))
                    .arg(few + 1);
    return QStringLiteral("WITH ") + ctes.join(QStringLiteral(", ")) + QLatin1Char(' ');
}

// Whether the row of the held table whose id is `key` holds ?3. When at most `few` rows hold it,
// `key` is tested against their ids (each read by rowid); when more do, `key`'s rowid is found in
// the ids' own index and tested against the rowids of all of them (reading no row: the ids of
// many rows would cost more than a month of money rows).
QString heldByIdSql(const QString& key, const Held& held, int few) {
    return QStringLiteral(
               "CASE WHEN (SELECT count(*) FROM held_%2) < %4"
               " THEN %1 IN (SELECT id FROM %2 WHERE rowid IN (SELECT r FROM held_%2))"
               " ELSE EXISTS (SELECT 1 FROM %2 k WHERE k.id = %1 AND k.rowid IN (SELECT h.rowid FROM %2 h WHERE %3))"
               " END")
        .arg(key, QLatin1String(held.table), QLatin1String(held.holds))
        .arg(few + 1);
}

// Whether a line of the card's invoice names a product or service holding ?3. A line's name is its
// service's when it has one with a name, else its product's. When no product or service holds
// the text no line is read at all.
QString saleDetailsLineHoldsSql(int few) {
    return QStringLiteral(
               "((EXISTS (SELECT 1 FROM held_products)"
               "  OR EXISTS (SELECT 1 FROM services WHERE instr(lower(name), ?3) > 0))"
               " AND EXISTS (SELECT 1 FROM (%1) m CROSS JOIN transaction_detail td ON td.transaction_id = m.tid"
               "  LEFT JOIN services sv ON sv.id = td.service_id"
               "  WHERE CASE WHEN sv.name IS NOT NULL THEN instr(lower(sv.name), ?3) > 0 ELSE %2 END))")
        .arg(saleDetailsInvoiceRowsSql(false),
             heldByIdSql(QStringLiteral("td.product_id"), kHeldProducts, few));
}

// ?3: the lowered search, empty for every card. Without a search the count joins nothing. The
// search tests only the money row's own columns (its sale and party are read for the rows found,
// and the count reads neither): the sales whose lowered invoice number holds the text and the
// parties whose name or phone does are found once, as the products are. `typeFirst`: the sale
// type's money rows by the kinds' index, which holds every column the count and the search read
// (for the count: that index is not in the rows' order); else by the date index.
QString saleDetailsFromSql(bool searching, int few, bool typeFirst) {
    QString sql =
        (typeFirst ? QStringLiteral("FROM transaction_type tt CROSS JOIN \"transaction\" t ON t.transaction_type_id = tt.id")
                   : QStringLiteral("FROM \"transaction\" t CROSS JOIN transaction_type tt ON tt.id = t.transaction_type_id")) +
        QStringLiteral(
            " LEFT JOIN parties pa ON pa.id = COALESCE(t.customer_id, t.supplier_id)"
            " LEFT JOIN sales s ON s.id = t.reference_no "
            "WHERE tt.content_key = 'sale' AND t.transaction_date BETWEEN ?1 AND ?2");
    if (!searching) return sql + QStringLiteral(" AND COALESCE(?3, '') = ''");
    return sql + QStringLiteral(" AND (%1 OR %2 OR %3)")
                     .arg(heldByIdSql(QStringLiteral("t.reference_no"), kHeldSales, few),
                          heldByIdSql(QStringLiteral("COALESCE(t.customer_id, t.supplier_id)"), kHeldParties, few),
                          saleDetailsLineHoldsSql(few));
}

QString saleDetailsRowsSql(bool searching, int few) {
    // The money rows lead by date (the date index, no sort); the rowid breaks ties in the file's order.
    return QStringLiteral(
               "SELECT t.reference_no AS reference_no, COALESCE(s.invoice_no, '') AS invoice_no,"
               " t.transaction_date AS transaction_date, COALESCE(pa.name, '') AS party_name,"
               " COALESCE(pa.address, '') AS party_address, COALESCE(pa.phone, '') AS party_phone,"
               " tt.content_key AS transaction_type_content_key, tt.name AS transaction_type,"
               " COALESCE(s.discount_amount, 0.0) AS discount, COALESCE(t.total_amount, 0.0) AS total_amount,"
               " COALESCE(t.vat, 0.0) AS total_vat, COALESCE(t.sales_additional_charges, 0.0) AS total_additional_charge,"
               " COALESCE((SELECT pm.name FROM mst_tbl_payment_mode pm WHERE pm.id = t.payment_mode_id), '') AS pay_mode,"
               " (%1) AS lines %2 ORDER BY t.transaction_date ASC, t.rowid ASC")
        .arg(saleDetailsLinesSql(
                 QStringLiteral("json_group_array(json_array(COALESCE(sv.name, pr.name, ''), COALESCE(td.batch_no, ''),"
                                " COALESCE(td.quantity, 0), COALESCE(td.unit_price, 0.0), COALESCE(td.discount, 0.0),"
                                " COALESCE(td.vat, 0.0)))")),
             saleDetailsFromSql(searching, few, false));
}

}  // namespace

database::engine::PagedQuerySpec saleDetailsReportSql(qint64 from, qint64 to, const QString& search, int fewHolding) {
    const bool searching = !search.isEmpty();
    const QString held = searching ? heldRowsSql(fewHolding) : QString();
    return {held + QStringLiteral("SELECT COUNT(*) ") + saleDetailsFromSql(searching, fewHolding, true),
            held + saleDetailsRowsSql(searching, fewHolding),
            {from, to, search}};
}

QSet<QString> saleDetailsReportTables() { return {QStringLiteral("transaction"), QStringLiteral("transaction_detail")}; }

QList<SaleDetailsReportCard> saleDetailsCardsOf(const database::engine::QueryResult& page) {
    static const auto readHeader = columnsReader<SaleDetailsReportHeader>(
        "reference_no", "invoice_no", "transaction_date", "party_name", "party_phone", "party_address",
        "transaction_type", "transaction_type_content_key", "total_vat", "discount", "total_additional_charge",
        "total_amount", "pay_mode");
    QList<SaleDetailsReportCard> cards;
    cards.reserve(qsizetype(page.rows.size()));
    const int linesColumn = int(page.columns.indexOf(QStringLiteral("lines")));
    for (int i = 0; i < int(page.rows.size()); ++i) {
        SaleDetailsReportCard card{readHeader(ResultRow(page, i)), {}};
        const QJsonArray lines = QJsonDocument::fromJson(page.rows[size_t(i)].value(linesColumn).toString().toUtf8()).array();
        card.lines.reserve(lines.size());
        for (const QJsonValue& value : lines) {
            const QJsonArray l = value.toArray();
            card.lines.append({l.at(0).toString(), l.at(1).toString(), l.at(2).toDouble(), l.at(3).toDouble(),
                               l.at(4).toDouble(), card.header.invoiceNo, card.header.totalAmount, l.at(5).toDouble()});
        }
        cards.append(std::move(card));
    }
    return cards;
}

database::engine::WatchSubscription watchSaleDetailsReportCards(
    ReportRepository& reports, qint64 from, qint64 to, const QString& search, int limit,
    ReportRepository::RowsCallback<SaleDetailsReportCard> onCards, ReportRepository::ErrorCallback onError) {
    // The cards' statement numbers its three parameters: the limit, unnumbered, is the fourth.
    return reports.watchFirstRows<SaleDetailsReportCard>(saleDetailsReportSql(from, to, search), limit,
                                                         saleDetailsReportTables(), saleDetailsCardsOf,
                                                         std::move(onCards), std::move(onError));
}

// ---- sales / purchase transactions ----

namespace {

// `chargesColumn` names the charges to add to the money row's total_amount, none (nullptr) for a
// kind whose total_amount already holds them (a sale, a sale return and a purchase store the
// invoice amount with its charges; a purchase return stores its lines only).
struct VoucherKindSql {
    const char* contentKey;
    const char* voucherTable;
    const char* numberColumn;
    const char* discountColumn;
    const char* chargesColumn;
    bool innerDetails;
};

constexpr VoucherKindSql kSaleKind{"sale", "sales", "invoice_no", "sales_discount", nullptr, false};
constexpr VoucherKindSql kSaleReturnKind{"sale_return", "sale_returns", "return_no", "sales_discount", nullptr, false};
constexpr VoucherKindSql kPurchaseKind{"purchase", "purchases", "bill_no", "purchase_discount", nullptr, true};
constexpr VoucherKindSql kPurchaseReturnKind{"purchase_return", "purchase_returns", "return_no", "purchase_discount",
                                             "purchase_return_additional_charges", true};

QString chargedTotalSql(const char* chargesColumn) {
    return chargesColumn ? QStringLiteral("COALESCE(t.total_amount, 0) + COALESCE(t.%1, 0)").arg(QLatin1String(chargesColumn))
                         : QStringLiteral("COALESCE(t.total_amount, 0)");
}

// The vouchers of the period are the outer loop (the date index), read once for a kind and its
// return together; the stock quantity of each is kept as its stock rows are written
// ("transaction_quantity_totals"), not summed from a year of stock rows. A kind whose vouchers
// need stock rows keeps those that have any. `columns` over the money row t and its type tt, with
// the marks %NUMBER (the voucher's number), %DISCOUNT (the money row's discount column) and %NET
// (the money row's net amount).
QString voucherKindsSelect(const std::vector<const VoucherKindSql*>& kinds, const QString& columns,
                           bool byType = false) {
    QStringList keys, joins, found, numbers, nets;
    for (size_t i = 0; i < kinds.size(); ++i) {
        const VoucherKindSql& k = *kinds[i];
        const QString v = QStringLiteral("v%1").arg(i);
        const QString key = QStringLiteral("'%1'").arg(QLatin1String(k.contentKey));
        keys << key;
        // One kind: its vouchers joined; two: each money row finds the voucher of its own kind.
        joins << (kinds.size() == 1
                      ? QStringLiteral(" JOIN %1 %2 ON %2.id = t.reference_no").arg(QLatin1String(k.voucherTable), v)
                      : QStringLiteral(" LEFT JOIN %1 %2 ON tt.content_key = %3 AND %2.id = t.reference_no")
                            .arg(QLatin1String(k.voucherTable), v, key));
        found << QStringLiteral("%1.id IS NOT NULL").arg(v);
        numbers << QStringLiteral("WHEN %1 THEN %2.%3").arg(key, v, QLatin1String(k.numberColumn));
        nets << QStringLiteral("WHEN %1 THEN %2").arg(key, chargedTotalSql(k.chargesColumn));
    }
    const VoucherKindSql& first = *kinds.front();
    const bool one = kinds.size() == 1;
    // In the list's order the date index leads; the totals walk each type's money rows of the
    // period in the type index (by type, then date, with every column they read).
    const QString moneyRows =
        byType ? QStringLiteral(" FROM transaction_type tt CROSS JOIN \"transaction\" t INDEXED BY"
                                " \"transaction__transaction_type\" ON t.transaction_type_id = tt.id AND tt.content_key %1")
               : QStringLiteral(" FROM \"transaction\" t CROSS JOIN transaction_type tt ON tt.id = t.transaction_type_id"
                                " AND tt.content_key %1");
    QString sql = QStringLiteral("SELECT ") + columns +
                  (moneyRows + QStringLiteral(
                                   " CROSS JOIN parties pa ON (pa.id = t.customer_id OR pa.id = t.supplier_id)%2"
                                   " JOIN party_types pt ON pt.id = pa.party_type_id "
                                   "WHERE t.transaction_date BETWEEN ? AND ?%3%4"))
                      .arg(one ? QStringLiteral("= ") + keys.front()
                               : QStringLiteral("IN (%1)").arg(keys.join(QStringLiteral(", "))),
                           joins.join(QString()),
                           one ? QString() : QStringLiteral(" AND (%1)").arg(found.join(QStringLiteral(" OR "))),
                           first.innerDetails ? QStringLiteral(" AND EXISTS (SELECT 1 FROM transaction_detail d"
                                                               " WHERE d.transaction_id = t.id)")
                                              : QString());
    const std::pair<const char*, QString> marks[] = {
        {"%NUMBER", one ? QStringLiteral("v0.%1").arg(QLatin1String(first.numberColumn))
                        : QStringLiteral("CASE tt.content_key %1 END").arg(numbers.join(QLatin1Char(' ')))},
        {"%DISCOUNT", QLatin1String(first.discountColumn)},
        {"%NET", one ? chargedTotalSql(first.chargesColumn)
                     : QStringLiteral("(CASE tt.content_key %1 END)").arg(nets.join(QLatin1Char(' ')))},
    };
    for (const auto& [mark, text] : marks) sql.replace(QLatin1String(mark), text);
    return sql;
}

// The rows in a total order: by date, then the money rows' order in the file (a money row listed
// for its customer and its supplier both: the parties' order).
const char* kTransactionOrder = " ORDER BY transaction_date ASC, money_row ASC, party_row ASC";

QString voucherKindsSql(const std::vector<const VoucherKindSql*>& kinds, bool withOrder) {
    QString sql = voucherKindsSelect(
        kinds,
        QStringLiteral(
            "t.reference_no AS id, t.transaction_date AS transaction_date, %NUMBER AS invoice_no,"
            " pa.name AS customer, t.transaction_type_id AS transaction_type_id, tt.name AS transaction_type,"
            " COALESCE((SELECT q.total_quantity FROM transaction_quantity_totals q WHERE q.transaction_id = t.id), 0)"
            "  AS total_qty, COALESCE(t.vat, 0) AS vat, COALESCE(t.%DISCOUNT, 0) AS discount,"
            " COALESCE(t.total_amount, 0) AS total_amount,"
            " %NET AS net_amount, %NET - COALESCE(t.cash, 0) AS balance, t.rowid AS money_row, pa.rowid AS party_row"));
    if (withOrder) sql += QLatin1String(kTransactionOrder);
    return sql;
}

// The totals of the rows: their number, the amounts of the main vouchers and of the returns (told
// by the type's display name, as the list's totals tell them) and the balances.
QString voucherKindsTotalsSql(const std::vector<const VoucherKindSql*>& kinds) {
    return voucherKindsSelect(
        kinds, QStringLiteral("COUNT(*) AS row_count,"
                              " SUM(CASE WHEN tt.name IN ('Sale', 'Purchase') THEN COALESCE(t.total_amount, 0) ELSE 0 END)"
                              "  AS main_total,"
                              " SUM(CASE WHEN tt.name IN ('Sale Return', 'Purchase Return') THEN COALESCE(t.total_amount, 0)"
                              "  ELSE 0 END) AS return_total,"
                              " SUM(%NET - COALESCE(t.cash, 0)) AS due_total"),
        true);
}

const VoucherKindSql& mainKind(bool isSales) { return isSales ? kSaleKind : kPurchaseKind; }
const VoucherKindSql& returnKind(bool isSales) { return isSales ? kSaleReturnKind : kPurchaseReturnKind; }

SaleAndPurchaseRow saleAndPurchaseRowOf(const ResultRow& row) {
    static const auto read =
        columnsReader<SaleAndPurchaseRow>("id", "invoice_no", "transaction_date", "customer", "transaction_type",
                                          "total_qty", "vat", "discount", "total_amount", "net_amount", "balance");
    return read(row);
}

database::engine::WatchSubscription watchTransactionRows(ReportRepository& reports, bool isSales, qint64 from,
                                                         qint64 to, TransactionReportKind kind,
                                                         ReportRepository::RowsCallback<SaleAndPurchaseRow> onRows,
                                                         ReportRepository::ErrorCallback onError) {
    return reports.watchRows<SaleAndPurchaseRow>(transactionReportQuery(isSales, kind, from, to), saleAndPurchaseRowOf,
                                                 std::move(onRows), std::move(onError));
}

}  // namespace

QString saleTransactionReportSql(bool withOrder) { return voucherKindsSql({&kSaleKind}, withOrder); }
QString saleReturnTransactionReportSql(bool withOrder) { return voucherKindsSql({&kSaleReturnKind}, withOrder); }
QString saleTransactionReportUnionSql() { return voucherKindsSql({&kSaleKind, &kSaleReturnKind}, true); }
QString purchaseTransactionReportSql(bool withOrder) { return voucherKindsSql({&kPurchaseKind}, withOrder); }
QString purchaseReturnTransactionReportSql(bool withOrder) {
    return voucherKindsSql({&kPurchaseReturnKind}, withOrder);
}
QString purchaseTransactionReportUnionSql() { return voucherKindsSql({&kPurchaseKind, &kPurchaseReturnKind}, true); }

database::engine::PagedQuerySpec transactionReportPages(bool isSales, TransactionReportKind kind, qint64 from,
                                                        qint64 to) {
    std::vector<const VoucherKindSql*> kinds;
    if (kind != TransactionReportKind::returnsOnly) kinds.push_back(&mainKind(isSales));
    if (kind != TransactionReportKind::mainOnly) kinds.push_back(&returnKind(isSales));
    return {voucherKindsTotalsSql(kinds), voucherKindsSql(kinds, true), {from, to}};
}

ReportQuery transactionReportQuery(bool isSales, TransactionReportKind kind, qint64 from, qint64 to) {
    const database::engine::PagedQuerySpec pages = transactionReportPages(isSales, kind, from, to);
    return {pages.rowsSql, pages.params, {}};
}

ReportQuery transactionReportTotalsQuery(bool isSales, TransactionReportKind kind, qint64 from, qint64 to) {
    const database::engine::PagedQuerySpec pages = transactionReportPages(isSales, kind, from, to);
    return {pages.countSql, pages.params, {}};
}

SaleAndPurchaseTotals saleAndPurchaseTotalsOf(const database::engine::QueryResult& result) {
    if (result.rows.empty()) return {};
    const ResultRow row(result, 0);
    return {int(row.integer(QStringLiteral("row_count"))), row.real(QStringLiteral("main_total")),
            row.real(QStringLiteral("return_total")), row.real(QStringLiteral("due_total"))};
}

QList<SaleAndPurchaseRow> saleAndPurchaseRowsOf(const database::engine::QueryResult& page) {
    return rowsOf<SaleAndPurchaseRow>(page, saleAndPurchaseRowOf);
}

database::engine::WatchSubscription watchTransactionReportFirstRows(
    ReportRepository& reports, bool isSales, qint64 from, qint64 to, TransactionReportKind kind, int limit,
    ReportRepository::RowsCallback<SaleAndPurchaseRow> onRows, ReportRepository::ErrorCallback onError) {
    // Read once, as the whole report was: no commit re-runs it.
    const database::engine::PagedQuerySpec pages = transactionReportPages(isSales, kind, from, to);
    return reports.database().readMapped<QList<SaleAndPurchaseRow>>(
        pages.rowsSql + QStringLiteral(" LIMIT ?"), pages.params + QVariantList{limit}, saleAndPurchaseRowsOf,
        std::move(onRows), std::move(onError));
}

database::engine::WatchSubscription readTransactionReportTotals(ReportRepository& reports, bool isSales, qint64 from,
                                                                qint64 to, TransactionReportKind kind,
                                                                std::function<void(const SaleAndPurchaseTotals&)> onTotals,
                                                                ReportRepository::ErrorCallback onError) {
    const ReportQuery q = transactionReportTotalsQuery(isSales, kind, from, to);
    return reports.database().readMapped<SaleAndPurchaseTotals>(q.sql, q.params, saleAndPurchaseTotalsOf,
                                                                std::move(onTotals), std::move(onError));
}

database::engine::WatchSubscription watchSalesTransactionReportRows(
    ReportRepository& reports, qint64 from, qint64 to, TransactionReportKind kind,
    ReportRepository::RowsCallback<SaleAndPurchaseRow> onRows, ReportRepository::ErrorCallback onError) {
    return watchTransactionRows(reports, true, from, to, kind, std::move(onRows), std::move(onError));
}

database::engine::WatchSubscription watchPurchaseTransactionReportRows(
    ReportRepository& reports, qint64 from, qint64 to, TransactionReportKind kind,
    ReportRepository::RowsCallback<SaleAndPurchaseRow> onRows, ReportRepository::ErrorCallback onError) {
    return watchTransactionRows(reports, false, from, to, kind, std::move(onRows), std::move(onError));
}

// ---- item-wise sales / purchases ----

namespace {

struct ItemWiseSql {
    const char* lines;
    const char* voucher;
    const char* voucherKey;
    const char* number;
    const char* returnLines;
    const char* returnLineKey;
    const char* type;
    const char* returnType;
    const char* qty;
    const char* price;
};

constexpr ItemWiseSql kItemSales{"sale_details", "sales", "sale_id", "invoice_no", "sale_return_details",
                                 "sale_details_id", "sale", "sale_return", "sale_qty",
                                 "sale_price"};
constexpr ItemWiseSql kItemPurchase{"purchase_details", "purchases", "purchase_id", "bill_no",
                                    "purchase_return_details", "purchase_details_id", "purchase", "purchase_return",
                                    "purchse_qty", "purchse_price"};

QString itemWiseSql(const ItemWiseSql& k) {
    return QStringLiteral(
               "WITH tbl_main AS ("
               " SELECT d.id AS line_id, v.%4 AS number, v.id AS voucher_id, p.id AS id, p.name AS name, td.quantity AS %10,"
               "  td.quantity * td.unit_price AS %11, t.transaction_date AS transaction_date"
               " FROM products p JOIN transaction_detail td ON td.product_id = p.id"
               "  JOIN %1 d ON td.reference_no = d.id AND d.product_id = td.product_id"
               "  JOIN \"transaction\" t ON t.id = td.transaction_id JOIN %2 v ON v.id = d.%3"
               "  JOIN transaction_type tt ON tt.id = t.transaction_type_id"
               " WHERE tt.content_key = '%7' AND p.id = ?1 AND t.transaction_date BETWEEN ?2 AND ?3"
               " GROUP BY p.id, tt.content_key, td.quantity, td.unit_price, d.id, t.transaction_date), "
               "tbl_return AS ("
               " SELECT d.id AS line_id, p.id AS id, p.name AS name, COALESCE(td.quantity, 0) AS return_qty,"
               "  COALESCE(td.quantity * td.unit_price, 0) AS return_price, t.transaction_date AS transaction_date"
               " FROM products p JOIN transaction_detail td ON td.product_id = p.id"
               "  JOIN %5 rd ON td.reference_no = rd.id AND rd.product_id = td.product_id"
               "  JOIN %1 d ON d.id = rd.%6 AND d.product_id = td.product_id"
               "  JOIN \"transaction\" t ON t.id = td.transaction_id"
               "  JOIN transaction_type tt ON tt.id = t.transaction_type_id"
               " WHERE tt.content_key = '%8' AND p.id = ?1 AND t.transaction_date BETWEEN ?2 AND ?3"
               " GROUP BY p.id, tt.content_key, td.quantity, td.unit_price, d.id, t.transaction_date) "
               "SELECT m.number AS id, m.name AS name,"
               " COALESCE(m.%10, 0) - COALESCE(r.return_qty, 0) AS total_qty,"
               " COALESCE(m.%11, 0) - COALESCE(r.return_price, 0) AS total_price,"
               " m.transaction_date AS transaction_date, m.voucher_id AS voucher_id "
               "FROM tbl_main m LEFT JOIN tbl_return r ON r.line_id = m.line_id AND r.id = m.id "
               "WHERE COALESCE(m.%10, 0) - COALESCE(r.return_qty, 0) > 0 ORDER BY m.transaction_date ASC")
        .arg(QLatin1String(k.lines), QLatin1String(k.voucher), QLatin1String(k.voucherKey), QLatin1String(k.number),
             QLatin1String(k.returnLines), QLatin1String(k.returnLineKey), QLatin1String(k.type),
             QLatin1String(k.returnType))
        .arg(QLatin1String(k.qty), QLatin1String(k.price));
}

}  // namespace

ItemWiseSaleAndPurchaseRow itemWiseSaleAndPurchaseRowFromRow(const ResultRow& row) {
    static const auto read = columnsReader<ItemWiseSaleAndPurchaseRow>("id", "name", "total_qty", "total_price",
                                                                          "voucher_id");
    return read(row);
}

QString itemWiseSalesReportSql() {
    static const QString sql = itemWiseSql(kItemSales);
    return sql;
}

QString itemWisePurchaseReportSql() {
    static const QString sql = itemWiseSql(kItemPurchase);
    return sql;
}

ReportQuery itemWiseSaleAndPurchaseQuery(qint64 from, qint64 to, bool isSales, const QString& productId) {
    return ReportQuery{isSales ? itemWiseSalesReportSql() : itemWisePurchaseReportSql(), {productId, from, to}, {}};
}

database::engine::WatchSubscription watchItemWiseSaleAndPurchaseRows(
    ReportRepository& reports, qint64 from, qint64 to, bool isSales, const QString& productId,
    ReportRepository::RowsCallback<ItemWiseSaleAndPurchaseRow> onRows, ReportRepository::ErrorCallback onError) {
    return reports.watchRows<ItemWiseSaleAndPurchaseRow>(itemWiseSaleAndPurchaseQuery(from, to, isSales, productId),
                                                         itemWiseSaleAndPurchaseRowFromRow, std::move(onRows),
                                                         std::move(onError));
}

}  // namespace reports
