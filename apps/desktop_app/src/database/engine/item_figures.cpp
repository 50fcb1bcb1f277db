#include "database/engine/item_figures.h"

#include "database/engine/derived_tables.h"

#include <algorithm>

namespace database::engine {

namespace {

const char* const kColumns =
    "day, product_id, sale_lines, sold_qty, gross_sales, line_discount, invoice_discount, sales_cost, my_expense, "
    "return_lines, return_qty, return_amount, return_cost";

// The UTC day of a date column.
QString dayOf(const QString& date) { return QStringLiteral("CAST(%1 / 86400000 AS INTEGER)").arg(date); }

// The lines of sale `sale`.
QString saleLines(const QString& sale) {
    return QStringLiteral("SELECT \"sale_id\" AS sale_id, \"product_id\" AS product_id, \"quantity\" AS quantity, "
                          "\"price\" AS price, \"discount\" AS discount, \"purchase_price\" AS purchase_price FROM "
                          "\"sale_details\" WHERE \"sale_id\" = %1")
        .arg(sale);
}

// The shop-borne charges of the sale `sale`.
QString expenseOf(const QString& sale) {
    return QStringLiteral("(COALESCE((SELECT SUM(c.\"amount\") FROM \"sale_additional_charges\" c WHERE c.\"sale_id\" = "
                          "%1 AND c.\"is_my_expense\" = 1), 0))")
        .arg(sale);
}

// The sale h has an invoice discount or shop-borne charges: its lines' shares hang on each other.
const char* const kSpread =
    "(COALESCE(h.\"discount_amount\", 0) <> 0 OR COALESCE((SELECT SUM(c.\"amount\") FROM \"sale_additional_charges\" c "
    "WHERE c.\"sale_id\" = h.\"id\" AND c.\"is_my_expense\" = 1), 0) <> 0)";

// The figures of the lines `lines` (several sales) with their headers `headers` (id,
// invoice_date, discount_amount and e, the shop-borne charges), times `sign`, per day and product: the invoice discount spread
// by each line's net after its line discount, the charges by its net after both, in the item-wise
// report's own arithmetic.
// Each line of `lines` with its header of `headers` (id, invoice_date, discount_amount and e, the
// shop-borne charges) as x: its own figures, its day and its shares of the invoice discount
// (`alloc`) and of the charges (`share`).
QString spreadLines(const QString& lines, const QString& headers) {
    return QStringLiteral(
               "(SELECT y.*, CASE WHEN y.t = 0 THEN 0 ELSE y.e * (y.net - y.alloc) * 1.0 / y.t END AS share FROM ("
               "SELECT z.*, SUM(z.net - z.alloc) OVER (PARTITION BY z.sale_id) AS t FROM ("
               "SELECT w.*, CASE WHEN w.n = 0 THEN 0 ELSE w.d * w.net * 1.0 / w.n END AS alloc FROM ("
               "SELECT l.sale_id AS sale_id, l.product_id AS product_id, l.quantity AS quantity, l.price AS price, "
               "COALESCE(l.discount, 0) AS ld, COALESCE(l.purchase_price, 0) AS pp, "
               "l.quantity * l.price - COALESCE(l.discount, 0) AS net, "
               "SUM(l.quantity * l.price - COALESCE(l.discount, 0)) OVER (PARTITION BY l.sale_id) AS n, "
               "COALESCE(h.discount_amount, 0) AS d, %4 AS day, h.e AS e "
               "FROM (%1) l CROSS JOIN (%2) h ON h.id = l.sale_id WHERE h.invoice_date IS NOT NULL) w) z) y) x")
        .arg(lines, headers, dayOf(QStringLiteral("h.invoice_date")));
}

QString saleShares(const QString& lines, const QString& headers, const char* sign) {
    return QStringLiteral(
               "SELECT x.day AS day, x.product_id AS product_id, %2 * COUNT(*) AS sale_lines, "
               "%2 * SUM(COALESCE(x.quantity, 0)) AS sold_qty, %2 * SUM(COALESCE(x.quantity * x.price, 0)) AS "
               "gross_sales, %2 * SUM(x.ld) AS line_discount, %2 * SUM(x.alloc) AS invoice_discount, "
               "%2 * SUM(COALESCE(x.quantity * x.pp, 0)) AS sales_cost, %2 * SUM(x.share) AS my_expense, "
               "0 AS return_lines, 0 AS return_qty, 0 AS return_amount, 0 AS return_cost "
               "FROM %1 WHERE x.product_id IS NOT NULL GROUP BY x.day, x.product_id")
        .arg(spreadLines(lines, headers), QLatin1String(sign));
}

// The own figures of the lines `lines` with their headers `headers` (id, invoice_date), times
// `sign`, per day and product: what saleShares gives without the invoice's shares.
QString ownShares(const QString& lines, const QString& headers, const char* sign) {
    return QStringLiteral(
               "SELECT %4 AS day, l.product_id AS product_id, %3 * COUNT(*) AS sale_lines, "
               "%3 * SUM(COALESCE(l.quantity, 0)) AS sold_qty, %3 * SUM(COALESCE(l.quantity * l.price, 0)) AS "
               "gross_sales, %3 * SUM(COALESCE(l.discount, 0)) AS line_discount, 0 AS invoice_discount, "
               "%3 * SUM(COALESCE(l.quantity * COALESCE(l.purchase_price, 0), 0)) AS sales_cost, 0 AS my_expense, "
               "0 AS return_lines, 0 AS return_qty, 0 AS return_amount, 0 AS return_cost "
               "FROM (%1) l CROSS JOIN (%2) h ON h.id = l.sale_id WHERE h.invoice_date IS NOT NULL AND "
               "l.product_id IS NOT NULL GROUP BY 1, 2")
        .arg(lines, headers, QLatin1String(sign), dayOf(QStringLiteral("h.invoice_date")));
}

// Each sale's shares of its invoice discount and shop-borne charges per day and product, as added
// to "product_day_sales" (only sales that have some); the sales whose shares may have changed in
// the open write transaction are noted (derived_tables.h), and their shares are taken away and
// added again as they are once, before it commits, rather than at each of their lines.
const char* const kSpreadShares = "product_day_spread_shares";
// The noted sales, in the settling statements.
const char* const kNotedSales = "({noted})";

// The shares of the lines `lines` with their headers `headers`, into the shares' table.
QString storedShares(const QString& lines, const QString& headers) {
    return QStringLiteral("INSERT INTO \"%2\" (sale_id, day, product_id, invoice_discount, my_expense) SELECT "
                          "x.sale_id, x.day, x.product_id, SUM(x.alloc), SUM(x.share) FROM %1 WHERE x.product_id IS "
                          "NOT NULL GROUP BY x.sale_id, x.day, x.product_id; ")
        .arg(spreadLines(lines, headers), QLatin1String(kSpreadShares));
}

// The noted sales' shares as kept, added to (sign "+") or taken from ("-") their day figures.
QString keptSharesApplied(const char* sign) {
    return QStringLiteral("UPDATE \"product_day_sales\" AS f SET invoice_discount = f.invoice_discount %1 x.d, "
                          "my_expense = f.my_expense %1 x.e FROM (SELECT day, product_id, SUM(invoice_discount) AS d, "
                          "SUM(my_expense) AS e FROM \"%2\" WHERE sale_id IN %3 GROUP BY day, product_id) x WHERE "
                          "f.day = x.day AND f.product_id = x.product_id; ")
        .arg(QLatin1String(sign), QLatin1String(kSpreadShares), QLatin1String(kNotedSales));
}

// The figures of sale return lines `lines` with their headers `headers`, times `sign`.
QString returnShares(const QString& lines, const QString& headers, const char* sign) {
    return QStringLiteral(
               "SELECT %4 AS day, l.product_id AS product_id, 0 AS sale_lines, 0 AS sold_qty, 0 AS gross_sales, "
               "0 AS line_discount, 0 AS invoice_discount, 0 AS sales_cost, 0 AS my_expense, %3 * COUNT(*) AS "
               "return_lines, %3 * SUM(COALESCE(l.quantity, 0)) AS return_qty, "
               "%3 * SUM(COALESCE(l.quantity * l.price - COALESCE(l.discount, 0), 0)) AS return_amount, "
               "%3 * SUM(COALESCE(l.quantity * COALESCE(l.purchase_price, 0), 0)) AS return_cost "
               "FROM (%1) l CROSS JOIN (%2) h ON h.id = l.sale_return_id WHERE h.return_date IS NOT NULL AND "
               "l.product_id IS NOT NULL GROUP BY 1, 2")
        .arg(lines, headers, QLatin1String(sign), dayOf(QStringLiteral("h.return_date")));
}

QString returnLines(const QString& where) {
    return QStringLiteral("SELECT \"sale_return_id\" AS sale_return_id, \"product_id\" AS product_id, \"quantity\" AS "
                          "quantity, \"price\" AS price, \"discount\" AS discount, \"purchase_price\" AS purchase_price "
                          "FROM \"sale_return_details\" WHERE %1")
        .arg(where);
}

QString returnRowLine(const char* side) {
    return QStringLiteral("SELECT %1.\"sale_return_id\", %1.\"product_id\", %1.\"quantity\", %1.\"price\", "
                          "%1.\"discount\", %1.\"purchase_price\"")
        .arg(QLatin1String(side));
}

const char* const kReturnHeaders = "SELECT \"id\" AS id, \"return_date\" AS return_date FROM \"sale_returns\"";

// Adds the summed figures of `shares` (one or more UNION ALL parts) to their rows.
QString addShares(const QString& shares) {
    return QStringLiteral(
               "INSERT INTO \"product_day_sales\" (%1) SELECT day, product_id, SUM(sale_lines), SUM(sold_qty), "
               "SUM(gross_sales), SUM(line_discount), SUM(invoice_discount), SUM(sales_cost), SUM(my_expense), "
               "SUM(return_lines), SUM(return_qty), SUM(return_amount), SUM(return_cost) FROM (%2) WHERE true "
               "GROUP BY day, product_id ON CONFLICT DO UPDATE SET sale_lines = sale_lines + excluded.sale_lines, "
               "sold_qty = sold_qty + excluded.sold_qty, gross_sales = gross_sales + excluded.gross_sales, "
               "line_discount = line_discount + excluded.line_discount, invoice_discount = invoice_discount + "
               "excluded.invoice_discount, sales_cost = sales_cost + excluded.sales_cost, my_expense = my_expense + "
               "excluded.my_expense, return_lines = return_lines + excluded.return_lines, return_qty = return_qty + "
               "excluded.return_qty, return_amount = return_amount + excluded.return_amount, return_cost = "
               "return_cost + excluded.return_cost; ")
        .arg(QLatin1String(kColumns), shares);
}

// The rows of `keys` without lines go (what a kind's figures summed to without its lines is
// never read: the reports read a row's sales only with sale lines, its returns only with return lines).
// A row gone takes the sales' shares it held with it: those sales lost their lines there and are
// noted, so what is left of their shares is taken away from rows that still hold it.
QString tidy(const QString& keys) {
    return QStringLiteral(
               "DELETE FROM \"product_day_sales\" WHERE sale_lines <= 0 AND return_lines <= 0 AND (day, product_id) IN "
               "(%1); DELETE FROM \"%2\" WHERE (day, product_id) IN (%1) AND NOT EXISTS (SELECT 1 FROM "
               "\"product_day_sales\" f WHERE f.day = \"%2\".day AND f.product_id = \"%2\".product_id); ")
        .arg(keys, QLatin1String(kSpreadShares));
}

// A line's own figures added ("new") or taken away ("old"); its invoice's shares are made once per
// write transaction (noted()).
QString ownLine(const char* sideName) {
    const QString s = QLatin1String(sideName);
    const bool adding = s == QStringLiteral("new");
    const QString sign = adding ? QStringLiteral("") : QStringLiteral("-");
    return addShares(
        QStringLiteral("SELECT %3 AS day, %1.\"product_id\" AS product_id, %2 1 AS sale_lines, %2 COALESCE(%1.\"quantity\", "
                       "0) AS sold_qty, %2 COALESCE(%1.\"quantity\" * %1.\"price\", 0) AS gross_sales, %2 "
                       "COALESCE(%1.\"discount\", 0) AS line_discount, 0 AS invoice_discount, %2 COALESCE(%1.\"quantity\" "
                       "* COALESCE(%1.\"purchase_price\", 0), 0) AS sales_cost, 0 AS my_expense, 0 AS return_lines, 0 AS "
                       "return_qty, 0 AS return_amount, 0 AS return_cost FROM \"sales\" h WHERE h.\"id\" = %1.\"sale_id\" "
                       "AND h.\"invoice_date\" IS NOT NULL AND %1.\"product_id\" IS NOT NULL")
            .arg(s, sign, dayOf(QStringLiteral("h.\"invoice_date\""))));
}

// The key of a line row's own product on its sale's day.
QString ownLineKey(const char* sideName) {
    return QStringLiteral("SELECT %2 AS day, %1.\"product_id\" AS product_id FROM \"sales\" h WHERE h.\"id\" = "
                          "%1.\"sale_id\" AND h.\"invoice_date\" IS NOT NULL AND %1.\"product_id\" IS NOT NULL")
        .arg(QLatin1String(sideName), dayOf(QStringLiteral("h.\"invoice_date\"")));
}

// The keys of every product line of the sale `sale` on the day of `date`, when `when` holds.
QString saleKeys(const QString& sale, const QString& date, const QString& when = QString()) {
    return QStringLiteral("SELECT DISTINCT %2 AS day, \"product_id\" AS product_id FROM \"sale_details\" WHERE "
                          "\"sale_id\" = %1 AND \"product_id\" IS NOT NULL AND %3 IS NOT NULL%4")
        .arg(sale, dayOf(date), date, when.isEmpty() ? QString() : QStringLiteral(" AND ") + when);
}

QString spreadOf(const QString& sale) {
    return QStringLiteral("EXISTS (SELECT 1 FROM \"sales\" h WHERE h.\"id\" = %1 AND %2)").arg(sale, QLatin1String(kSpread));
}

// The sale `sale` noted when its shares may have changed: it has an invoice discount or
// shop-borne charges now, or shares kept from before.
QString noted(const QString& sale, const QString& when = QString()) {
    return QStringLiteral("INSERT INTO \"%2\" (figures, k1) SELECT '%6', %1 WHERE %1 IS NOT NULL%3 AND (%4 OR EXISTS "
                          "(SELECT 1 FROM \"%5\" s WHERE s.sale_id = %1)); ")
        .arg(sale, kDerivedPendingTable, when.isEmpty() ? QString() : QStringLiteral(" AND ") + when, spreadOf(sale),
             QLatin1String(kSpreadShares), kProductDaySales);
}

DerivedSource saleLineSource() {
    DerivedSource d;
    d.table = QStringLiteral("sale_details");
    d.newKeys = ownLineKey("new");
    d.oldKeys = ownLineKey("old");
    d.updateWhen = anyColumnChanged({"sale_id", "product_id", "quantity", "price", "discount", "purchase_price"});
    d.newRow = ownLine("new") + noted(QStringLiteral("new.\"sale_id\""));
    d.oldRow = ownLine("old") + tidy(ownLineKey("old")) + noted(QStringLiteral("old.\"sale_id\""));
    return d;
}

// A header's lines' own figures on its day, and the sale noted (its shares follow its date and
// discount).
DerivedSource saleHeaderSource() {
    DerivedSource d;
    d.table = QStringLiteral("sales");
    d.newKeys = saleKeys(QStringLiteral("new.\"id\""), QStringLiteral("new.\"invoice_date\""));
    d.oldKeys = saleKeys(QStringLiteral("old.\"id\""), QStringLiteral("old.\"invoice_date\""));
    d.updateWhen = anyColumnChanged({"id", "invoice_date", "discount_amount"});
    auto header = [](const char* side) {
        return QStringLiteral("SELECT %1.\"id\" AS id, %1.\"invoice_date\" AS invoice_date").arg(QLatin1String(side));
    };
    d.newRow = addShares(ownShares(saleLines(QStringLiteral("new.\"id\"")), header("new"), "1")) +
               noted(QStringLiteral("new.\"id\""));
    d.oldRow = addShares(ownShares(saleLines(QStringLiteral("old.\"id\"")), header("old"), "-1")) + tidy(d.oldKeys) +
               noted(QStringLiteral("old.\"id\""));
    return d;
}

// A shop-borne charge notes its sale.
DerivedSource chargeSource() {
    DerivedSource d;
    d.table = QStringLiteral("sale_additional_charges");
    auto keys = [](const char* side) {
        const QString s = QLatin1String(side);
        return saleKeys(QStringLiteral("%1.\"sale_id\"").arg(s),
                        QStringLiteral("(SELECT h.\"invoice_date\" FROM \"sales\" h WHERE h.\"id\" = %1.\"sale_id\")").arg(s),
                        QStringLiteral("%1.\"is_my_expense\" = 1").arg(s));
    };
    d.newKeys = keys("new");
    d.oldKeys = keys("old");
    d.updateWhen = anyColumnChanged({"sale_id", "amount", "is_my_expense"});
    d.newRow = noted(QStringLiteral("new.\"sale_id\""), QStringLiteral("new.\"is_my_expense\" = 1"));
    d.oldRow = noted(QStringLiteral("old.\"sale_id\""), QStringLiteral("old.\"is_my_expense\" = 1"));
    return d;
}

DerivedSource returnLineSource() {
    DerivedSource d;
    d.table = QStringLiteral("sale_return_details");
    auto key = [](const char* side) {
        return QStringLiteral("SELECT %2 AS day, %1.\"product_id\" AS product_id FROM \"sale_returns\" h WHERE h.\"id\" = "
                              "%1.\"sale_return_id\" AND h.\"return_date\" IS NOT NULL AND %1.\"product_id\" IS NOT NULL")
            .arg(QLatin1String(side), dayOf(QStringLiteral("h.\"return_date\"")));
    };
    d.newKeys = key("new");
    d.oldKeys = key("old");
    d.updateWhen =
        anyColumnChanged({"sale_return_id", "product_id", "quantity", "price", "discount", "purchase_price"});
    d.newRow = addShares(returnShares(returnRowLine("new"), QLatin1String(kReturnHeaders), "1"));
    d.oldRow = addShares(returnShares(returnRowLine("old"), QLatin1String(kReturnHeaders), "-1")) + tidy(d.oldKeys);
    return d;
}

DerivedSource returnHeaderSource() {
    DerivedSource d;
    d.table = QStringLiteral("sale_returns");
    auto keys = [](const char* side) {
        return QStringLiteral("SELECT DISTINCT %2 AS day, \"product_id\" AS product_id FROM \"sale_return_details\" WHERE "
                              "\"sale_return_id\" = %1.\"id\" AND \"product_id\" IS NOT NULL AND %1.\"return_date\" IS NOT "
                              "NULL")
            .arg(QLatin1String(side), dayOf(QStringLiteral("%1.\"return_date\"").arg(QLatin1String(side))));
    };
    auto header = [](const char* side) {
        return QStringLiteral("SELECT %1.\"id\" AS id, %1.\"return_date\" AS return_date").arg(QLatin1String(side));
    };
    d.newKeys = keys("new");
    d.oldKeys = keys("old");
    d.updateWhen = anyColumnChanged({"id", "return_date"});
    d.newRow = addShares(returnShares(returnLines(QStringLiteral("\"sale_return_id\" = new.\"id\"")), header("new"), "1"));
    d.oldRow = addShares(returnShares(returnLines(QStringLiteral("\"sale_return_id\" = old.\"id\"")), header("old"), "-1")) +
               tidy(d.oldKeys);
    return d;
}

EngineTable productDaySales() {
    DerivedFigures f;
    f.keyColumns = {QStringLiteral("day"), QStringLiteral("product_id")};
    f.createStatements = {
        QStringLiteral("CREATE TABLE \"product_day_sales\" (day INTEGER NOT NULL, product_id TEXT NOT NULL, sale_lines "
                       "INTEGER NOT NULL, sold_qty REAL NOT NULL, gross_sales REAL NOT NULL, line_discount REAL NOT NULL, "
                       "invoice_discount REAL NOT NULL, sales_cost REAL NOT NULL, my_expense REAL NOT NULL, return_lines "
                       "INTEGER NOT NULL, return_qty REAL NOT NULL, return_amount REAL NOT NULL, return_cost REAL NOT "
                       "NULL, PRIMARY KEY (product_id, day)) WITHOUT ROWID"),
        // Keyed by product first: a long period's figures are summed per product in one walk of the
        // table, without sorting its rows, and a brand's products find their days by key. A short
        // period reads its days from this index, which holds every figure (a lookup of each row in
        // the table would cost more than the walk).
        QStringLiteral("CREATE INDEX \"product_day_sales_by_day\" ON \"product_day_sales\" (day, product_id, "
                       "sale_lines, sold_qty, gross_sales, line_discount, invoice_discount, sales_cost, my_expense, "
                       "return_lines, return_qty, return_amount, return_cost)"),
        QStringLiteral("CREATE TABLE \"%1\" (sale_id TEXT NOT NULL, day INTEGER NOT NULL, product_id TEXT NOT NULL, "
                       "invoice_discount REAL NOT NULL, my_expense REAL NOT NULL, PRIMARY KEY (sale_id, day, product_id)) "
                       "WITHOUT ROWID")
            .arg(QLatin1String(kSpreadShares)),
        QStringLiteral("CREATE INDEX \"%1_by_day\" ON \"%1\" (day, product_id)").arg(QLatin1String(kSpreadShares)),
    };
    // Every sale with its charges, summed in one pass.
    const QString allSaleHeaders = QStringLiteral(
        "SELECT h.\"id\" AS id, h.\"invoice_date\" AS invoice_date, h.\"discount_amount\" AS discount_amount, "
        "COALESCE(me.e, 0) AS e FROM \"sales\" h LEFT JOIN (SELECT \"sale_id\" AS sale_id, SUM(\"amount\") AS e FROM "
        "\"sale_additional_charges\" WHERE \"is_my_expense\" = 1 GROUP BY \"sale_id\") me ON me.sale_id = h.\"id\"");
    const QString allSaleLines = QStringLiteral(
        "SELECT \"sale_id\" AS sale_id, \"product_id\" AS product_id, \"quantity\" AS quantity, \"price\" AS price, "
        "\"discount\" AS discount, \"purchase_price\" AS purchase_price FROM \"sale_details\"");
    auto sums = [](const QString& parts) {
        return QStringLiteral(
                   "INSERT INTO \"product_day_sales\" (%1) SELECT day, product_id, SUM(sale_lines), SUM(sold_qty), "
                   "SUM(gross_sales), SUM(line_discount), SUM(invoice_discount), SUM(sales_cost), SUM(my_expense), "
                   "SUM(return_lines), SUM(return_qty), SUM(return_amount), SUM(return_cost) FROM (%2) WHERE true "
                   "GROUP BY day, product_id")
            .arg(QLatin1String(kColumns), parts);
    };
    f.fill = sums(saleShares(allSaleLines, allSaleHeaders, "1") + QStringLiteral(" UNION ALL ") +
                      returnShares(returnLines(QStringLiteral("1")), QLatin1String(kReturnHeaders), "1"));
    // The shares that fill holds, per sale, filled with their table (made before the fill).
    f.createStatements << storedShares(allSaleLines, QStringLiteral("SELECT * FROM (%1) WHERE COALESCE(discount_amount, 0) "
                                                                    "<> 0 OR e <> 0")
                                                         .arg(allSaleHeaders));
    f.alsoMakes = {QLatin1String(kSpreadShares)};
    // The noted sales' shares taken away as kept and added again as they are, once per write
    // transaction.
    const QString pending = QLatin1String(kNotedSales);
    f.settledOnCommit = true;
    f.settle = keptSharesApplied("-") +
               QStringLiteral("DELETE FROM \"%1\" WHERE sale_id IN %2; ").arg(QLatin1String(kSpreadShares), pending) +
               storedShares(QStringLiteral("SELECT \"sale_id\" AS sale_id, \"product_id\" AS product_id, \"quantity\" AS "
                                           "quantity, \"price\" AS price, \"discount\" AS discount, \"purchase_price\" AS "
                                           "purchase_price FROM \"sale_details\" WHERE \"sale_id\" IN %1")
                                .arg(pending),
                            QStringLiteral("SELECT h.\"id\" AS id, h.\"invoice_date\" AS invoice_date, h.\"discount_amount\" "
                                           "AS discount_amount, %1 AS e FROM \"sales\" h WHERE h.\"id\" IN %2 AND %3")
                                .arg(expenseOf(QStringLiteral("h.\"id\"")), pending, QLatin1String(kSpread))) +
               keptSharesApplied("+");
    // Each source adds and takes away its rows' figures itself, in a large apply too: a line
    // costs an upsert or a few, where making the table whole again (an apply of very many
    // products) summed every line of the file at each apply. So nothing is ever made again by key.
    f.rowRefresh = QString();
    f.keptThroughApplies = true;
    f.sources = {saleLineSource(), saleHeaderSource(), chargeSource(), returnLineSource(), returnHeaderSource()};
    return derivedEngineTable(kProductDaySales, std::move(f));
}

// Each product's kept days summed whole: a period holding every kept day of a product reads its
// one row here (the same sums of the same rows in the same order, so the same figures) instead of
// its days. A product's row is made again from its days (about ten rows; nothing is taken away or
// added to a kept sum) once per write transaction that wrote one of them, as it commits: the day
// rows' triggers only note the product, so a download of many lines, or a sale's lines and their
// invoice's shares, make each product's row once.
EngineTable productLifetimeSales() {
    const QString columns = QStringLiteral(
        "product_id, sold_qty, gross_sales, line_discount, invoice_discount, net_sales_before_return, sales_cost, "
        "my_expense, return_qty, return_amount, return_cost");
    DerivedFigures f;
    f.keyColumns = {QStringLiteral("product_id")};
    f.createStatements = {
        QStringLiteral(
            "CREATE TABLE \"%1\" (product_id TEXT NOT NULL PRIMARY KEY, sold_qty REAL, gross_sales REAL, line_discount "
            "REAL, "
            "invoice_discount REAL, net_sales_before_return REAL, sales_cost REAL, my_expense REAL, return_qty REAL, "
            "return_amount REAL, return_cost REAL) WITHOUT ROWID")
            .arg(kProductLifetimeSales)};
    f.fill = QStringLiteral("INSERT INTO \"%1\" (%2) SELECT f.product_id, %3 FROM \"%4\" f GROUP BY f.product_id")
                 .arg(kProductLifetimeSales, columns, keptDaySums(), kProductDaySales);
    f.refresh = QStringLiteral(
                    "DELETE FROM \"%1\" WHERE product_id IN (SELECT product_id FROM ({keys})); INSERT INTO "
                    "\"%1\" (%2) SELECT k.product_id, %3 FROM (SELECT DISTINCT product_id FROM ({keys})) k "
                    "CROSS JOIN \"%4\" f ON f.product_id = k.product_id GROUP BY k.product_id;")
                    .arg(kProductLifetimeSales, columns, keptDaySums(), kProductDaySales);
    DerivedSource days;
    days.table = kProductDaySales;
    days.newKeys = QStringLiteral("SELECT new.product_id AS product_id");
    days.oldKeys = QStringLiteral("SELECT old.product_id AS product_id");
    days.updateWhen = anyColumnChanged({"day", "product_id", "sale_lines", "sold_qty", "gross_sales", "line_discount",
                                        "invoice_discount", "sales_cost", "my_expense", "return_lines", "return_qty",
                                        "return_amount", "return_cost"});
    f.sources = {days};
    // After the day table's own settling (its invoices' shares), which the schema's order puts first.
    f.settledOnCommit = true;
    // The day table keeps its triggers through applies, so its rows reach these as they change, and
    // an apply's notes are settled as it commits.
    f.keptThroughApplies = true;
    EngineTable table;
    table.name = kProductLifetimeSales;
    table.localOnly = true;
    table.derived = std::move(f);
    return table;
}

}  // namespace

QString keptDaySums() {
    return QStringLiteral(
        "SUM(CASE WHEN f.sale_lines > 0 THEN f.sold_qty END) AS sold_qty,"
        " SUM(CASE WHEN f.sale_lines > 0 THEN f.gross_sales END) AS gross_sales,"
        " SUM(CASE WHEN f.sale_lines > 0 THEN f.line_discount END) AS line_discount,"
        " SUM(CASE WHEN f.sale_lines > 0 THEN f.invoice_discount END) AS invoice_discount,"
        " SUM(CASE WHEN f.sale_lines > 0 THEN f.gross_sales - f.line_discount - f.invoice_discount END)"
        "  AS net_sales_before_return,"
        " SUM(CASE WHEN f.sale_lines > 0 THEN f.sales_cost END) AS sales_cost,"
        " SUM(CASE WHEN f.sale_lines > 0 THEN f.my_expense END) AS additional_charge_my_expense,"
        " SUM(CASE WHEN f.return_lines > 0 THEN f.return_qty END) AS return_qty,"
        " SUM(CASE WHEN f.return_lines > 0 THEN f.return_amount END) AS return_amount,"
        " SUM(CASE WHEN f.return_lines > 0 THEN f.return_cost END) AS return_cost");
}

// The lifetime table after the day table: it is filled from the day rows.
std::vector<EngineTable> itemFigureTables() { return {productDaySales(), productLifetimeSales()}; }

FigureDays figureDaysOf(qint64 from, qint64 to) {
    FigureDays d;
    d.firstDay = from <= 0 ? 0 : (from + kFigureDayMs - 1) / kFigureDayMs;
    d.lastDay = to + 1 < 0 ? -1 : (to + 1) / kFigureDayMs - 1;
    d.headTo = std::min(to, d.firstDay * kFigureDayMs - 1);
    d.tailFrom = std::max(from, std::max(d.lastDay + 1, d.firstDay) * kFigureDayMs);
    return d;
}

}  // namespace database::engine
