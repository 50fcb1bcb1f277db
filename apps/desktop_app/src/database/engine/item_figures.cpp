#include "database/engine/item_figures.h"

#include <algorithm>

namespace database::engine {

namespace {

const char* const kColumns =
    "day, product_id, sale_lines, sold_qty, gross_sales, line_discount, invoice_discount, sales_cost, my_expense, "
    "return_lines, return_qty, return_amount, return_cost";

// The UTC day of a date column.
QString dayOf(const QString& date) { return QStringLiteral("CAST(%1 / 86400000 AS INTEGER)").arg(date); }

// A sale's lines of sale `sale`, all of them or without the line `without`.
QString saleLines(const QString& sale, const QString& without = QString()) {
    return QStringLiteral("SELECT \"sale_id\" AS sale_id, \"product_id\" AS product_id, \"quantity\" AS quantity, "
                          "\"price\" AS price, \"discount\" AS discount, \"purchase_price\" AS purchase_price FROM "
                          "\"sale_details\" WHERE \"sale_id\" = %1%2")
        .arg(sale, without.isEmpty() ? QString() : QStringLiteral(" AND \"id\" IS NOT %1").arg(without));
}

QString rowLine(const char* side) {
    return QStringLiteral("SELECT %1.\"sale_id\", %1.\"product_id\", %1.\"quantity\", %1.\"price\", %1.\"discount\", "
                          "%1.\"purchase_price\"")
        .arg(QLatin1String(side));
}

// The shop-borne charges of the sale `sale`, without the charge `without`, plus `plus`.
QString expenseOf(const QString& sale, const QString& without = QString(), const QString& plus = QString()) {
    return QStringLiteral("(COALESCE((SELECT SUM(c.\"amount\") FROM \"sale_additional_charges\" c WHERE c.\"sale_id\" = "
                          "%1 AND c.\"is_my_expense\" = 1%2), 0)%3)")
        .arg(sale, without.isEmpty() ? QString() : QStringLiteral(" AND c.\"id\" IS NOT %1").arg(without),
             plus.isEmpty() ? QString() : QStringLiteral(" + ") + plus);
}

// The header of sale `sale` as it is, when `when` holds of it (as h), with its shop-borne
// charges (`expense` over h."id"; the charges as they are when empty).
QString saleHeader(const QString& sale, const QString& when = QString(), const QString& expense = QString()) {
    return QStringLiteral("SELECT h.\"id\" AS id, h.\"invoice_date\" AS invoice_date, h.\"discount_amount\" AS "
                          "discount_amount, %3 AS e FROM \"sales\" h WHERE h.\"id\" = %1%2")
        .arg(sale, when.isEmpty() ? QString() : QStringLiteral(" AND ") + when,
             expense.isEmpty() ? expenseOf(QStringLiteral("h.\"id\"")) : expense);
}

QString rowHeader(const char* side) {
    return QStringLiteral("SELECT %1.\"id\" AS id, %1.\"invoice_date\" AS invoice_date, %1.\"discount_amount\" AS "
                          "discount_amount, %2 AS e")
        .arg(QLatin1String(side), expenseOf(QStringLiteral("%1.\"id\"").arg(QLatin1String(side))));
}

// The sale h has an invoice discount or shop-borne charges: its lines' shares hang on each other.
const char* const kSpread =
    "(COALESCE(h.\"discount_amount\", 0) <> 0 OR COALESCE((SELECT SUM(c.\"amount\") FROM \"sale_additional_charges\" c "
    "WHERE c.\"sale_id\" = h.\"id\" AND c.\"is_my_expense\" = 1), 0) <> 0)";

// The figures of the lines `lines` (several sales) with their headers `headers` (id,
// invoice_date, discount_amount and e, the shop-borne charges), times `sign`, per day and product: the invoice discount spread
// by each line's net after its line discount, the charges by its net after both, in the item-wise
// report's own arithmetic.
QString saleShares(const QString& lines, const QString& headers, const char* sign) {
    return QStringLiteral(
               "SELECT x.day AS day, x.product_id AS product_id, %3 * COUNT(*) AS sale_lines, "
               "%3 * SUM(COALESCE(x.quantity, 0)) AS sold_qty, %3 * SUM(COALESCE(x.quantity * x.price, 0)) AS "
               "gross_sales, %3 * SUM(x.ld) AS line_discount, %3 * SUM(x.alloc) AS invoice_discount, "
               "%3 * SUM(COALESCE(x.quantity * x.pp, 0)) AS sales_cost, %3 * SUM(x.share) AS my_expense, "
               "0 AS return_lines, 0 AS return_qty, 0 AS return_amount, 0 AS return_cost "
               "FROM (SELECT y.*, CASE WHEN y.t = 0 THEN 0 ELSE y.e * (y.net - y.alloc) * 1.0 / y.t END AS share FROM ("
               "SELECT z.*, SUM(z.net - z.alloc) OVER (PARTITION BY z.sale_id) AS t FROM ("
               "SELECT w.*, CASE WHEN w.n = 0 THEN 0 ELSE w.d * w.net * 1.0 / w.n END AS alloc FROM ("
               "SELECT l.sale_id AS sale_id, l.product_id AS product_id, l.quantity AS quantity, l.price AS price, "
               "COALESCE(l.discount, 0) AS ld, COALESCE(l.purchase_price, 0) AS pp, "
               "l.quantity * l.price - COALESCE(l.discount, 0) AS net, "
               "SUM(l.quantity * l.price - COALESCE(l.discount, 0)) OVER (PARTITION BY l.sale_id) AS n, "
               "COALESCE(h.discount_amount, 0) AS d, %4 AS day, h.e AS e "
               "FROM (%1) l CROSS JOIN (%2) h ON h.id = l.sale_id WHERE h.invoice_date IS NOT NULL) w) z) y) x "
               "WHERE x.product_id IS NOT NULL GROUP BY x.day, x.product_id")
        .arg(lines, headers, QLatin1String(sign), dayOf(QStringLiteral("h.invoice_date")));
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
QString tidy(const QString& keys) {
    return QStringLiteral(
               "DELETE FROM \"product_day_sales\" WHERE sale_lines <= 0 AND return_lines <= 0 AND (day, product_id) IN "
               "(%1); ")
        .arg(keys);
}

// A line of a sale without spread shares: its own figures added ("new") or taken away ("old").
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
                       "AND h.\"invoice_date\" IS NOT NULL AND %1.\"product_id\" IS NOT NULL AND NOT %4")
            .arg(s, sign, dayOf(QStringLiteral("h.\"invoice_date\"")), QLatin1String(kSpread)));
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

QString changedColumns(std::initializer_list<const char*> columns) {
    QStringList tests;
    for (const char* c : columns) tests << QStringLiteral("old.\"%1\" IS NOT new.\"%1\"").arg(QLatin1String(c));
    return tests.join(QStringLiteral(" OR "));
}

DerivedSource saleLineSource() {
    DerivedSource d;
    d.table = QStringLiteral("sale_details");
    // A sale with spread shares changes every product of its own; the others only the line's.
    d.newKeys = ownLineKey("new") + QStringLiteral(" UNION ") +
                saleKeys(QStringLiteral("new.\"sale_id\""),
                         QStringLiteral("(SELECT h.\"invoice_date\" FROM \"sales\" h WHERE h.\"id\" = new.\"sale_id\")"),
                         spreadOf(QStringLiteral("new.\"sale_id\"")));
    d.oldKeys = ownLineKey("old") + QStringLiteral(" UNION ") +
                saleKeys(QStringLiteral("old.\"sale_id\""),
                         QStringLiteral("(SELECT h.\"invoice_date\" FROM \"sales\" h WHERE h.\"id\" = old.\"sale_id\")"),
                         spreadOf(QStringLiteral("old.\"sale_id\"")));
    d.updateWhen = changedColumns({"sale_id", "product_id", "quantity", "price", "discount", "purchase_price"});
    const QString spread = QLatin1String(kSpread);
    // A spread sale's shares as they are less as they were: with the row and without it.
    d.newRow = ownLine("new") +
               addShares(saleShares(saleLines(QStringLiteral("new.\"sale_id\"")),
                                    saleHeader(QStringLiteral("new.\"sale_id\""), spread), "1") +
                         QStringLiteral(" UNION ALL ") +
                         saleShares(saleLines(QStringLiteral("new.\"sale_id\""), QStringLiteral("new.\"id\"")),
                                    saleHeader(QStringLiteral("new.\"sale_id\""), spread), "-1"));
    d.oldRow = ownLine("old") +
               addShares(saleShares(saleLines(QStringLiteral("old.\"sale_id\""), QStringLiteral("old.\"id\"")),
                                    saleHeader(QStringLiteral("old.\"sale_id\""), spread), "1") +
                         QStringLiteral(" UNION ALL ") +
                         saleShares(saleLines(QStringLiteral("old.\"sale_id\""), QStringLiteral("old.\"id\"")) +
                                        QStringLiteral(" UNION ALL ") + rowLine("old"),
                                    saleHeader(QStringLiteral("old.\"sale_id\""), spread), "-1")) +
               tidy(ownLineKey("old"));
    return d;
}

DerivedSource saleHeaderSource() {
    DerivedSource d;
    d.table = QStringLiteral("sales");
    d.newKeys = saleKeys(QStringLiteral("new.\"id\""), QStringLiteral("new.\"invoice_date\""));
    d.oldKeys = saleKeys(QStringLiteral("old.\"id\""), QStringLiteral("old.\"invoice_date\""));
    d.updateWhen = changedColumns({"id", "invoice_date", "discount_amount"});
    d.newRow = addShares(saleShares(saleLines(QStringLiteral("new.\"id\"")), rowHeader("new"), "1"));
    d.oldRow = addShares(saleShares(saleLines(QStringLiteral("old.\"id\"")), rowHeader("old"), "-1")) +
               tidy(d.oldKeys);
    return d;
}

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
    d.updateWhen = changedColumns({"sale_id", "amount", "is_my_expense"});
    // The sale's shares with the charge less without it.
    auto header = [](const char* side, const QString& expense) {
        const QString s = QLatin1String(side);
        return saleHeader(QStringLiteral("%1.\"sale_id\"").arg(s), QStringLiteral("%1.\"is_my_expense\" = 1").arg(s),
                          expense);
    };
    const QString sale = QStringLiteral("h.\"id\"");
    d.newRow = addShares(saleShares(saleLines(QStringLiteral("new.\"sale_id\"")), header("new", expenseOf(sale)), "1") +
                         QStringLiteral(" UNION ALL ") +
                         saleShares(saleLines(QStringLiteral("new.\"sale_id\"")),
                                    header("new", expenseOf(sale, QStringLiteral("new.\"id\""))), "-1"));
    d.oldRow = addShares(
        saleShares(saleLines(QStringLiteral("old.\"sale_id\"")), header("old", expenseOf(sale, QStringLiteral("old.\"id\""))),
                   "1") +
        QStringLiteral(" UNION ALL ") +
        saleShares(saleLines(QStringLiteral("old.\"sale_id\"")),
                   header("old", expenseOf(sale, QStringLiteral("old.\"id\""), QStringLiteral("COALESCE(old.\"amount\", 0)"))),
                   "-1"));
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
    d.updateWhen = changedColumns({"sale_return_id", "product_id", "quantity", "price", "discount", "purchase_price"});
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
    d.updateWhen = changedColumns({"id", "return_date"});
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
    // Each source adds and takes away its rows' figures itself, in a large apply too: a line
    // costs an upsert or a few, where making the table whole again (an apply of very many
    // products) summed every line of the file at each apply. So nothing is ever made again by key.
    f.rowRefresh = QString();
    f.keptThroughApplies = true;
    f.sources = {saleLineSource(), saleHeaderSource(), chargeSource(), returnLineSource(), returnHeaderSource()};
    EngineTable table;
    table.name = kProductDaySales;
    table.localOnly = true;
    table.derived = std::move(f);
    return table;
}

}  // namespace

std::vector<EngineTable> itemFigureTables() { return {productDaySales()}; }

FigureDays figureDaysOf(qint64 from, qint64 to) {
    FigureDays d;
    d.firstDay = from <= 0 ? 0 : (from + kFigureDayMs - 1) / kFigureDayMs;
    d.lastDay = to + 1 < 0 ? -1 : (to + 1) / kFigureDayMs - 1;
    d.headTo = std::min(to, d.firstDay * kFigureDayMs - 1);
    d.tailFrom = std::max(from, std::max(d.lastDay + 1, d.firstDay) * kFigureDayMs);
    return d;
}

}  // namespace database::engine
