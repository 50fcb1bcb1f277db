#include "reports/data/profit_loss_queries.h"

#include "reports/data/report_rows.h"

#include "database/engine/item_figures.h"

namespace reports {

namespace {

// Past so many kept days a period's figures are walked in product order (every row of the table,
// no sort) rather than read by day and sorted per product: on the benchmark shop a month's days
// by day took a sixth of the walk, a year's by day over twice the walk.
constexpr qint64 kItemDaysReadByProduct = 92;
// A long period with fewer kept days than this outside it reads its products' whole figures
// ("product_lifetime_sales") for those with none outside, and its days for the others: a rolling
// year of the benchmark shop holds all but a few thousand of its million kept days. Counting the
// days outside stops here (an index read of at most twice this many entries).
constexpr qint64 kItemOutsideDaysCap = 50'000;

}  // namespace

QString profitAndLossSql() {
    // Sales, returns, charges, other income and expenses are dated by their money row; the sold
    // cost by the invoice date, the returned cost by the return date.
    return QStringLiteral(
        "WITH report_params AS (SELECT :from_date AS from_date, :to_date AS to_date), "
        "other_income AS ("
        " SELECT oit.name AS name, COALESCE(SUM(t.total_amount), 0) AS amount"
        " FROM others_income oi"
        " CROSS JOIN \"transaction\" t ON t.reference_no = oi.id"
        " JOIN others_income_types oit ON oit.id = oi.others_income_type_id"
        " WHERE t.transaction_date BETWEEN :from_date AND :to_date"
        " GROUP BY oit.name), "
        // The period's sales and returns in one walk of their money rows in the kinds' index (it
        // holds the date and the amount), not of every money row of the period from the table.
        "money_sums AS ("
        " SELECT COALESCE(SUM(CASE WHEN tt.content_key = 'sale' THEN t.total_amount END), 0) AS total_sales,"
        "  COALESCE(SUM(CASE WHEN tt.content_key = 'sale_return' THEN t.total_amount END), 0) AS total_sales_return"
        " FROM transaction_type tt CROSS JOIN \"transaction\" t ON t.transaction_type_id = tt.id"
        " WHERE tt.content_key IN ('sale', 'sale_return') AND t.transaction_date BETWEEN :from_date AND :to_date), "
        "tbl_sales AS (SELECT total_sales FROM money_sums), "
        "tbl_sales_return AS (SELECT total_sales_return FROM money_sums), "
        // The shop-borne charges of the period's sale money rows, found by their sale (not every
        // charge of the file summed per sale first).
        "tbl_additional_charges AS ("
        " SELECT COALESCE(SUM(c.amount), 0) AS total_sales_additional_charges"
        " FROM transaction_type tt CROSS JOIN \"transaction\" t ON t.transaction_type_id = tt.id"
        " CROSS JOIN sale_additional_charges c ON c.sale_id = t.reference_no"
        " WHERE tt.content_key = 'sale' AND t.transaction_date BETWEEN :from_date AND :to_date"
        " AND c.is_my_expense = 1), "
        // Each sale's cost and lines as kept when its lines were written ("sale_line_totals").
        "sales_cogs AS ("
        " SELECT COALESCE(SUM(l.sales_cost), 0) AS amount, COALESCE(SUM(l.lines), 0) AS lines"
        " FROM sales s CROSS JOIN sale_line_totals l ON l.sale_id = s.id"
        " WHERE s.invoice_date BETWEEN :from_date AND :to_date), "
        "return_cogs AS ("
        " SELECT COALESCE(SUM(srd.quantity * srd.purchase_price), 0) AS amount, COUNT(*) AS lines"
        " FROM sale_returns sr CROSS JOIN sale_return_details srd ON srd.sale_return_id = sr.id"
        " WHERE sr.return_date BETWEEN :from_date AND :to_date), "
        // One row, whatever the businesses in the file: the returned cost is subtracted once,
        // also in a period that has returns and no sale.
        "cogs AS ("
        " SELECT sc.amount - rc.amount AS total_cogs FROM sales_cogs sc CROSS JOIN return_cogs rc"
        " WHERE sc.lines + rc.lines > 0), "
        "tbl_expenses AS ("
        " SELECT et.name AS name, COALESCE(SUM(t.total_amount), 0) AS amount"
        " FROM expenses e"
        " CROSS JOIN \"transaction\" t ON t.reference_no = e.id"
        " JOIN expense_types et ON et.id = e.expense_type_id"
        " WHERE t.transaction_date BETWEEN :from_date AND :to_date AND e.additional_charge_id IS NULL"
        " GROUP BY et.name) "
        "SELECT 'Sales' AS \"Income\", NULL AS \"Additional Charges\", NULL AS \"Other Income\","
        " NULL AS \"Not Income\", NULL AS \"Cost of Sales\", NULL AS \"Expense\", total_sales AS amount FROM tbl_sales "
        "UNION ALL SELECT NULL, 'Delivery & Additional Charges', NULL, NULL, NULL, NULL, total_sales_additional_charges"
        " FROM tbl_additional_charges "
        "UNION ALL SELECT NULL, NULL, name, NULL, NULL, NULL, amount FROM other_income "
        "UNION ALL SELECT NULL, NULL, NULL, 'Sales Return', NULL, NULL, total_sales_return FROM tbl_sales_return "
        "UNION ALL SELECT NULL, NULL, NULL, NULL, 'Cost of Goods Sold', NULL, total_cogs FROM cogs "
        "UNION ALL SELECT NULL, NULL, NULL, NULL, NULL, name, amount FROM tbl_expenses");
}

ReportQuery profitAndLossQuery(qint64 start, qint64 end) {
    // No table declared: the statement answers once per load.
    return ReportQuery{profitAndLossSql(), {start, end}, {}};
}

ProfitAndLossRow profitAndLossRowOf(const ResultRow& row) {
    static const auto read = columnsReader<ProfitAndLossRow>(
        OptionalText{"Income"}, OptionalText{"Additional Charges"}, OptionalText{"Other Income"},
        OptionalText{"Not Income"}, OptionalText{"Cost of Sales"}, OptionalText{"Expense"}, "amount");
    return read(row);
}

database::engine::WatchSubscription watchProfitAndLossRows(ReportRepository& reports, qint64 start, qint64 end,
                                                           ReportRepository::RowsCallback<ProfitAndLossRow> onRows,
                                                           ReportRepository::ErrorCallback onError) {
    return reports.watchRows<ProfitAndLossRow>(profitAndLossQuery(start, end), profitAndLossRowOf, std::move(onRows),
                                               std::move(onError));
}

QString invoiceWiseProfitLossSql() {
    // The period's sales lead by their date index, each with its kept line figures and the two
    // small sums (shop-borne charges, returns of any date) found by key: the rows come in date
    // order, so a page of them reads only its sales (the rest of the order, the invoice number
    // and the file's order among equal dates, is sorted a date at a time).
    return QStringLiteral(
        "WITH report_params AS (SELECT :from_date AS from_date, :to_date AS to_date), "
        "sale_my_expenses AS ("
        " SELECT c.sale_id, SUM(COALESCE(c.amount, 0)) AS my_expense_amount FROM sale_additional_charges c"
        " WHERE c.is_my_expense = 1 GROUP BY c.sale_id), "
        "sale_return_summary AS ("
        " SELECT sd.sale_id,"
        "  SUM(COALESCE(srd.quantity, 0)) AS return_qty,"
        "  SUM(COALESCE(srd.quantity, 0) * COALESCE(srd.price, 0) - COALESCE(srd.discount, 0)) AS return_amount,"
        "  SUM(COALESCE(srd.quantity, 0) * COALESCE(srd.purchase_price, 0)) AS return_cost"
        // From the return lines (a few thousand a year) to their sale lines.
        " FROM sale_return_details srd"
        " CROSS JOIN sale_details sd ON sd.id = srd.sale_details_id"
        " JOIN sale_returns sr ON sr.id = srd.sale_return_id"
        " GROUP BY sd.sale_id), "
        "sales_profit_report AS ("
        " SELECT ps.rowid AS sale_row, ps.id AS sale_id, ps.invoice_no, ps.invoice_date,"
        "  ls.product_count, ls.sold_qty,"
        "  COALESCE(rs.return_qty, 0) AS return_qty,"
        "  ls.sold_qty - COALESCE(rs.return_qty, 0) AS net_qty,"
        "  ls.gross_sales, ls.line_discount,"
        "  COALESCE(ps.discount_amount, 0) AS invoice_discount,"
        "  ls.line_discount + COALESCE(ps.discount_amount, 0) AS total_sales_discount,"
        "  ls.gross_sales - ls.line_discount - COALESCE(ps.discount_amount, 0) AS sales_after_discount,"
        "  COALESCE(rs.return_amount, 0) AS return_amount,"
        "  ls.gross_sales - ls.line_discount - COALESCE(ps.discount_amount, 0) - COALESCE(rs.return_amount, 0)"
        "   AS net_sales,"
        "  ls.sales_cost, COALESCE(rs.return_cost, 0) AS return_cost,"
        "  ls.sales_cost - COALESCE(rs.return_cost, 0) AS net_product_cost,"
        "  COALESCE(me.my_expense_amount, 0) AS my_expense"
        " FROM report_params rp CROSS JOIN sales ps"
        // Each sale's line figures as kept when its lines were written ("sale_line_totals").
        " CROSS JOIN (SELECT l.sale_id AS sale_id, l.product_count AS product_count, l.total_quantity AS sold_qty,"
        "  l.gross_amount AS gross_sales, l.item_discount AS line_discount, l.sales_cost AS sales_cost"
        "  FROM sale_line_totals l) ls ON ls.sale_id = ps.id"
        " LEFT JOIN sale_my_expenses me ON me.sale_id = ps.id"
        " LEFT JOIN sale_return_summary rs ON rs.sale_id = ps.id"
        " WHERE ps.invoice_date BETWEEN rp.from_date AND rp.to_date"
        // The search: invoice numbers holding the lowered text (empty: every invoice).
        "  AND (COALESCE(:search, '') = '' OR instr(lower(ps.invoice_no), :search) > 0)) "
        "SELECT sale_id, invoice_no, invoice_date, product_count, sold_qty, return_qty, net_qty,"
        " ROUND(gross_sales, 2) AS gross_sales, ROUND(line_discount, 2) AS line_discount,"
        " ROUND(invoice_discount, 2) AS invoice_discount, ROUND(total_sales_discount, 2) AS total_sales_discount,"
        " ROUND(sales_after_discount, 2) AS sales_after_discount, ROUND(return_amount, 2) AS return_amount,"
        " ROUND(net_sales, 2) AS net_sales, ROUND(sales_cost, 2) AS sales_cost, ROUND(return_cost, 2) AS return_cost,"
        " ROUND(net_product_cost, 2) AS net_product_cost, ROUND(my_expense, 2) AS my_expense,"
        " ROUND(net_sales - net_product_cost, 2) AS gross_profit_before_expense,"
        " ROUND(net_sales - net_product_cost - my_expense, 2) AS net_profit,"
        " CASE WHEN net_sales = 0 THEN 0"
        "  ELSE ROUND((net_sales - net_product_cost - my_expense) * 1.0 / net_sales * 100, 2) END"
        "  AS profit_margin_percentage,"
        " CASE WHEN net_sales - net_product_cost - my_expense > 0 THEN 'Profit'"
        "  WHEN net_sales - net_product_cost - my_expense < 0 THEN 'Loss' ELSE 'Break Even' END AS profit_status "
        "FROM sales_profit_report ORDER BY invoice_date ASC, invoice_no ASC, sale_row ASC");
}

namespace {

// The invoice-wise rows a page at a time: the period's sales with their kept line figures in the
// report's order (a co-routine: the date index, each date's invoices sorted), and only for the
// rows a page shows, each sale's shop-borne charges and the returns of its lines (of any date)
// found by key. The whole report (`invoiceWiseProfitLossSql`) sums those two for every sale of
// the file at once instead, which costs a page of a month as much as the year.
QString invoiceWisePagesSql() {
    const QString returned = QStringLiteral(
        "COALESCE((SELECT SUM(%1) FROM sale_details sd"
        " CROSS JOIN sale_return_details srd ON srd.sale_details_id = sd.id"
        " JOIN sale_returns sr ON sr.id = srd.sale_return_id WHERE sd.sale_id = p.sale_id), 0)");
    const QString rq = returned.arg(QLatin1String("COALESCE(srd.quantity, 0)"));
    const QString ra =
        returned.arg(QLatin1String("COALESCE(srd.quantity, 0) * COALESCE(srd.price, 0) - COALESCE(srd.discount, 0)"));
    const QString rc = returned.arg(QLatin1String("COALESCE(srd.quantity, 0) * COALESCE(srd.purchase_price, 0)"));
    const QString me = QStringLiteral(
        "COALESCE((SELECT SUM(COALESCE(c.amount, 0)) FROM sale_additional_charges c"
        " WHERE c.sale_id = p.sale_id AND c.is_my_expense = 1), 0)");
    // The figures as the whole report writes them, over the page's sale p.
    const QString netSales = QStringLiteral("(p.gross_sales - p.line_discount - p.invoice_discount - %1)").arg(ra);
    const QString netCost = QStringLiteral("(p.sales_cost - %1)").arg(rc);
    const QString profit = QStringLiteral("(%1 - %2 - %3)").arg(netSales, netCost, me);
    return QStringLiteral(
               "SELECT p.sale_id AS sale_id, p.invoice_no AS invoice_no, p.invoice_date AS invoice_date,"
               " p.product_count AS product_count, p.sold_qty AS sold_qty, %1 AS return_qty,"
               " p.sold_qty - %1 AS net_qty,"
               " ROUND(p.gross_sales, 2) AS gross_sales, ROUND(p.line_discount, 2) AS line_discount,"
               " ROUND(p.invoice_discount, 2) AS invoice_discount,"
               " ROUND(p.line_discount + p.invoice_discount, 2) AS total_sales_discount,"
               " ROUND(p.gross_sales - p.line_discount - p.invoice_discount, 2) AS sales_after_discount,"
               " ROUND(%2, 2) AS return_amount, ROUND(%5, 2) AS net_sales, ROUND(p.sales_cost, 2) AS sales_cost,"
               " ROUND(%3, 2) AS return_cost, ROUND(%6, 2) AS net_product_cost, ROUND(%4, 2) AS my_expense,"
               " ROUND(%5 - %6, 2) AS gross_profit_before_expense, ROUND(%7, 2) AS net_profit,"
               " CASE WHEN %5 = 0 THEN 0 ELSE ROUND(%7 * 1.0 / %5 * 100, 2) END AS profit_margin_percentage,"
               " CASE WHEN %7 > 0 THEN 'Profit' WHEN %7 < 0 THEN 'Loss' ELSE 'Break Even' END AS profit_status "
               // LIMIT -1 keeps the sales a co-routine: the page's offset skips its rows before the
               // figures above are computed for them.
               "FROM (SELECT ps.rowid AS sale_row, ps.id AS sale_id, ps.invoice_no AS invoice_no,"
               "  ps.invoice_date AS invoice_date, l.product_count AS product_count, l.total_quantity AS sold_qty,"
               "  l.gross_amount AS gross_sales, l.item_discount AS line_discount,"
               "  COALESCE(ps.discount_amount, 0) AS invoice_discount, l.sales_cost AS sales_cost"
               // The sales lead (no constant row before them), so that their date index gives the
               // order's first term and the sort is a date's invoices at a time.
               " FROM sales ps CROSS JOIN sale_line_totals l ON l.sale_id = ps.id"
               " WHERE ps.invoice_date BETWEEN :from_date AND :to_date"
               "  AND (COALESCE(:search, '') = '' OR instr(lower(ps.invoice_no), :search) > 0)"
               " ORDER BY ps.invoice_date ASC, ps.invoice_no ASC, ps.rowid ASC LIMIT -1) p")
        .arg(rq, ra, rc, me, netSales, netCost, profit);
}

}  // namespace

ReportQuery invoiceWiseProfitLossQuery(qint64 start, qint64 end) {
    static const QString sql = invoiceWiseProfitLossSql();
    return ReportQuery{sql, {start, end, QStringLiteral("")}, invoiceWiseProfitLossTables()};
}

QSet<QString> invoiceWiseProfitLossTables() {
    return {QStringLiteral("transaction"), QStringLiteral("transaction_detail")};
}

database::engine::PagedQuerySpec invoiceWiseProfitLossPages(qint64 start, qint64 end, const QString& search) {
    static const QString sql = invoiceWisePagesSql();
    // The same rows as the report: the sales of the period that have kept line figures.
    return {QStringLiteral("SELECT COUNT(*) FROM sales ps CROSS JOIN sale_line_totals l ON l.sale_id = ps.id"
                           " WHERE ps.invoice_date BETWEEN :from_date AND :to_date"
                           " AND (COALESCE(:search, '') = '' OR instr(lower(ps.invoice_no), :search) > 0)"),
            sql,
            {start, end, search.isNull() ? QStringLiteral("") : search}};
}

QList<InvoiceWiseProfitLossRow> invoiceWiseProfitLossRowsOf(const database::engine::QueryResult& page) {
    return rowsOf<InvoiceWiseProfitLossRow>(page, invoiceWiseProfitLossRowOf);
}

database::engine::WatchSubscription watchInvoiceWiseProfitLossFirstRows(
    ReportRepository& reports, qint64 start, qint64 end, const QString& search, int limit,
    ReportRepository::RowsCallback<InvoiceWiseProfitLossRow> onRows, ReportRepository::ErrorCallback onError) {
    return reports.watchFirstRows<InvoiceWiseProfitLossRow>(invoiceWiseProfitLossPages(start, end, search), limit,
                                                            invoiceWiseProfitLossTables(), invoiceWiseProfitLossRowsOf,
                                                            std::move(onRows), std::move(onError));
}

InvoiceWiseProfitLossRow invoiceWiseProfitLossRowOf(const ResultRow& r) {
    static const auto read = columnsReader<InvoiceWiseProfitLossRow>(
        "invoice_no", "invoice_date", "product_count", "sold_qty", "return_qty", "net_qty", "gross_sales",
        "line_discount", "invoice_discount", "total_sales_discount", "sales_after_discount", "return_amount",
        "net_sales", "sales_cost", "return_cost", "net_product_cost", "gross_profit_before_expense", "my_expense",
        "net_profit", "profit_margin_percentage");
    return read(r);
}

database::engine::WatchSubscription watchInvoiceWiseProfitLossRows(
    ReportRepository& reports, qint64 start, qint64 end,
    ReportRepository::RowsCallback<InvoiceWiseProfitLossRow> onRows, ReportRepository::ErrorCallback onError) {
    return reports.watchRows<InvoiceWiseProfitLossRow>(invoiceWiseProfitLossQuery(start, end),
                                                       invoiceWiseProfitLossRowOf, std::move(onRows),
                                                       std::move(onError));
}

namespace {

// The item-wise figures per product up to "item_profit_loss"; the paged text binds the search
// and the profit choice after the period's seven values.
QString itemProfitWith(bool paged) {
    // The invoice discount is spread over an invoice's lines by their net after the line discount,
    // the shop-borne charges by their net after both discounts; service lines take their shares
    // and drop out with them. Sales count by invoice date, returns by return date. The days wholly
    // inside the period are read from the kept per-product figures ("product_day_sales", which
    // spread them the same way) in one walk, per product; the period's two ends that are not
    // whole days from their lines. A long period walks the figures in product order (their key:
    // no sort of a year's rows), a short one reads its days by the day index and sorts them.
    // Per product: its kept days' sales (rows with sale lines) and returns (rows with return lines).
    const QString keptSums = QStringLiteral("f.product_id, ") + database::engine::keptDaySums();
    // The lifetime row of a product with no kept day outside the period sums the same rows in the
    // same order as the walk, so its figures are the walk's to the last bit.
    const QString lifetimeColumns = QStringLiteral(
        "a.product_id, a.sold_qty, a.gross_sales, a.line_discount, a.invoice_discount, a.net_sales_before_return,"
        " a.sales_cost, a.my_expense AS additional_charge_my_expense, a.return_qty, a.return_amount, a.return_cost");
    return QStringLiteral(
        "WITH report_params AS (SELECT :from_date AS from_date, :to_date AS to_date, :first_day AS first_day,"
        " :last_day AS last_day, :head_to AS head_to, :tail_from AS tail_from, :by_product AS by_product,"
        " :outside_cap AS outside_cap%2), "
        "end_sales AS ("
        " SELECT s.id, s.discount_amount FROM sales s WHERE s.invoice_date BETWEEN :from_date AND :head_to"
        " UNION ALL SELECT s.id, s.discount_amount FROM sales s WHERE s.invoice_date BETWEEN :tail_from AND :to_date), "
        "sale_my_expenses AS ("
        " SELECT sale_id, SUM(amount) AS my_expense_amount FROM sale_additional_charges"
        " WHERE is_my_expense = 1 AND sale_id IN (SELECT id FROM end_sales) GROUP BY sale_id), "
        "period_lines AS MATERIALIZED ("
        " SELECT sd.sale_id, sd.product_id, sd.quantity, sd.price,"
        "  COALESCE(sd.discount, 0) AS line_discount,"
        "  COALESCE(sd.purchase_price, 0) AS purchase_price,"
        "  COALESCE(s.discount_amount, 0) AS invoice_discount_amount"
        " FROM end_sales s CROSS JOIN sale_details sd ON sd.sale_id = s.id), "
        "invoice_totals_calculated AS ("
        " SELECT sale_id,"
        "  SUM(quantity * price - line_discount) AS invoice_net_before_invoice_discount"
        " FROM period_lines GROUP BY sale_id), "
        "sale_line_calculations AS ("
        " SELECT l.sale_id, l.product_id, l.quantity, l.price, l.line_discount, l.purchase_price,"
        "  l.quantity * l.price - l.line_discount AS line_net_before_invoice_discount,"
        "  CASE WHEN it.invoice_net_before_invoice_discount = 0 THEN 0"
        "   ELSE l.invoice_discount_amount * (l.quantity * l.price - l.line_discount) * 1.0"
        "    / it.invoice_net_before_invoice_discount END AS allocated_invoice_discount,"
        "  COALESCE(me.my_expense_amount, 0) AS sale_my_expense_amount"
        " FROM period_lines l"
        " JOIN invoice_totals_calculated it ON it.sale_id = l.sale_id"
        " LEFT JOIN sale_my_expenses me ON me.sale_id = l.sale_id), "
        "sale_line_final_base AS ("
        " SELECT *, line_net_before_invoice_discount - allocated_invoice_discount AS line_net_after_all_discounts"
        " FROM sale_line_calculations), "
        "invoice_post_discount_totals AS ("
        " SELECT sale_id, SUM(line_net_after_all_discounts) AS invoice_net_after_all_discounts"
        " FROM sale_line_final_base GROUP BY sale_id), "
        "end_figures AS MATERIALIZED ("
        " SELECT product_id, SUM(sold_qty) AS sold_qty, SUM(gross_sales) AS gross_sales,"
        "  SUM(line_discount) AS line_discount, SUM(invoice_discount) AS invoice_discount,"
        "  SUM(net_sales_before_return) AS net_sales_before_return, SUM(sales_cost) AS sales_cost,"
        "  SUM(additional_charge_my_expense) AS additional_charge_my_expense,"
        "  SUM(return_qty) AS return_qty, SUM(return_amount) AS return_amount, SUM(return_cost) AS return_cost"
        " FROM ("
        "  SELECT b.product_id, b.quantity AS sold_qty, b.quantity * b.price AS gross_sales,"
        "   b.line_discount, b.allocated_invoice_discount AS invoice_discount,"
        "   b.line_net_after_all_discounts AS net_sales_before_return, b.quantity * b.purchase_price AS sales_cost,"
        "   CASE WHEN t.invoice_net_after_all_discounts = 0 THEN 0"
        "    ELSE b.sale_my_expense_amount * b.line_net_after_all_discounts * 1.0 / t.invoice_net_after_all_discounts"
        "    END AS additional_charge_my_expense,"
        "   NULL AS return_qty, NULL AS return_amount, NULL AS return_cost"
        "  FROM sale_line_final_base b JOIN invoice_post_discount_totals t ON t.sale_id = b.sale_id"
        "  WHERE b.product_id IS NOT NULL"
        "  UNION ALL SELECT srd.product_id, NULL, NULL, NULL, NULL, NULL, NULL, NULL, srd.quantity,"
        "   srd.quantity * srd.price - COALESCE(srd.discount, 0), srd.quantity * COALESCE(srd.purchase_price, 0)"
        "  FROM sale_returns sr CROSS JOIN sale_return_details srd ON srd.sale_return_id = sr.id"
        "  WHERE (sr.return_date BETWEEN :from_date AND :head_to OR sr.return_date BETWEEN :tail_from AND :to_date)"
        "   AND srd.product_id IS NOT NULL)"
        " GROUP BY product_id), "
        // Per product: its kept days' sales (rows with sale lines) and returns (rows with return lines).
        // A long period with few kept days outside it (counted from the day index, up to the cap)
        // reads the lifetime rows of the products with none outside and the days of the others;
        // otherwise every kept day of the period. Each road not taken stops at its LIMIT 0 before
        // its walk; the days outside are read only on the lifetime road (their range is empty else).
        "kept_road AS MATERIALIZED (SELECT lifetime,"
        "  CASE WHEN lifetime = 1 THEN :first_day ELSE -1 END AS outside_before,"
        "  CASE WHEN lifetime = 1 THEN :last_day ELSE 9223372036854775807 END AS outside_after"
        " FROM (SELECT CASE WHEN :by_product = 0 THEN 0"
        "  WHEN (SELECT COUNT(*) FROM (SELECT 1 FROM product_day_sales WHERE day < :first_day LIMIT :outside_cap))"
        "   + (SELECT COUNT(*) FROM (SELECT 1 FROM product_day_sales WHERE day > :last_day LIMIT :outside_cap))"
        "   < :outside_cap THEN 1 ELSE 0 END AS lifetime)), "
        "outside_products AS MATERIALIZED ("
        " SELECT d.product_id FROM kept_road r CROSS JOIN product_day_sales d INDEXED BY product_day_sales_by_day"
        "  ON d.day < r.outside_before"
        " UNION SELECT d.product_id FROM kept_road r CROSS JOIN product_day_sales d INDEXED BY product_day_sales_by_day"
        "  ON d.day > r.outside_after), "
        "kept_figures AS ("
        " SELECT * FROM (SELECT %1 FROM product_day_sales f WHERE :by_product = 1 AND +f.day BETWEEN :first_day AND :last_day"
        "  GROUP BY f.product_id LIMIT (SELECT CASE WHEN lifetime = 1 THEN 0 ELSE -1 END FROM kept_road))"
        " UNION ALL SELECT %1 FROM product_day_sales f WHERE :by_product = 0 AND f.day BETWEEN :first_day AND :last_day"
        " GROUP BY f.product_id"
        " UNION ALL SELECT * FROM (SELECT %3 FROM product_lifetime_sales a"
        "  WHERE a.product_id NOT IN (SELECT product_id FROM outside_products)"
        "  LIMIT (SELECT CASE WHEN lifetime = 1 THEN -1 ELSE 0 END FROM kept_road))"
        " UNION ALL SELECT * FROM (SELECT %1 FROM outside_products o"
        "  CROSS JOIN product_day_sales f ON f.product_id = o.product_id AND f.day BETWEEN :first_day AND :last_day"
        "  GROUP BY f.product_id LIMIT (SELECT CASE WHEN lifetime = 1 THEN -1 ELSE 0 END FROM kept_road))), "
        // Each product with its kept figures and its ends' beside them, then those only at the ends.
        "item_figures AS ("
        " SELECT k.product_id,"
        "  COALESCE(k.sold_qty, 0) + COALESCE(e.sold_qty, 0) AS sold_qty,"
        "  COALESCE(k.gross_sales, 0) + COALESCE(e.gross_sales, 0) AS gross_sales,"
        "  COALESCE(k.line_discount, 0) + COALESCE(e.line_discount, 0) AS line_discount,"
        "  COALESCE(k.invoice_discount, 0) + COALESCE(e.invoice_discount, 0) AS invoice_discount,"
        "  COALESCE(k.net_sales_before_return, 0) + COALESCE(e.net_sales_before_return, 0) AS net_sales_before_return,"
        "  COALESCE(k.sales_cost, 0) + COALESCE(e.sales_cost, 0) AS sales_cost,"
        "  COALESCE(k.additional_charge_my_expense, 0) + COALESCE(e.additional_charge_my_expense, 0)"
        "   AS additional_charge_my_expense,"
        "  COALESCE(k.return_qty, 0) + COALESCE(e.return_qty, 0) AS return_qty,"
        "  COALESCE(k.return_amount, 0) + COALESCE(e.return_amount, 0) AS return_amount,"
        "  COALESCE(k.return_cost, 0) + COALESCE(e.return_cost, 0) AS return_cost"
        " FROM kept_figures k LEFT JOIN end_figures e ON e.product_id = k.product_id"
        " UNION ALL SELECT e.product_id, e.sold_qty, e.gross_sales, e.line_discount, e.invoice_discount,"
        "  e.net_sales_before_return, e.sales_cost, e.additional_charge_my_expense, e.return_qty, e.return_amount,"
        "  e.return_cost"
        " FROM end_figures e WHERE NOT EXISTS (SELECT 1 FROM product_day_sales f"
        "  WHERE f.product_id = e.product_id AND f.day BETWEEN :first_day AND :last_day)), "
        "item_profit_loss AS ("
        " SELECT i.product_id,"
        "  COALESCE(i.sold_qty, 0) AS sold_qty, COALESCE(i.return_qty, 0) AS return_qty,"
        "  COALESCE(i.sold_qty, 0) - COALESCE(i.return_qty, 0) AS net_qty,"
        "  COALESCE(i.gross_sales, 0) AS gross_sales, COALESCE(i.line_discount, 0) AS line_discount,"
        "  COALESCE(i.invoice_discount, 0) AS invoice_discount,"
        "  COALESCE(i.line_discount, 0) + COALESCE(i.invoice_discount, 0) AS total_sales_discount,"
        "  COALESCE(i.return_amount, 0) AS return_amount,"
        "  COALESCE(i.net_sales_before_return, 0) - COALESCE(i.return_amount, 0) AS net_sales,"
        "  COALESCE(i.sales_cost, 0) - COALESCE(i.return_cost, 0) AS total_cost,"
        "  COALESCE(i.additional_charge_my_expense, 0) AS additional_charge_my_expense,"
        "  COALESCE(i.net_sales_before_return, 0) - COALESCE(i.return_amount, 0)"
        "   - (COALESCE(i.sales_cost, 0) - COALESCE(i.return_cost, 0))"
        "   - COALESCE(i.additional_charge_my_expense, 0) AS pre_calculated_net_profit"
        " FROM item_figures i) ")
        .arg(keptSums, paged ? QStringLiteral(", :search AS search, :profit_choice AS profit_choice") : QString(),
             lifetimeColumns);
}

// Every figure the screen and the PDF show, after "SELECT" (the serial number's window aside).
const QString& itemProfitColumns() {
    static const QString columns = QStringLiteral(
        " ipl.product_id, p.name AS product_name, p.barcode, pc.name AS category_name, pb.name AS brand_name,"
        " ipl.sold_qty, ipl.return_qty, ipl.net_qty,"
        " ROUND(ipl.gross_sales, 2) AS gross_sales, ROUND(ipl.line_discount, 2) AS line_discount,"
        " ROUND(ipl.invoice_discount, 2) AS invoice_discount,"
        " ROUND(ipl.total_sales_discount, 2) AS total_sales_discount,"
        " ROUND(ipl.return_amount, 2) AS return_amount, ROUND(ipl.net_sales, 2) AS net_sales,"
        " ROUND(ipl.total_cost, 2) AS product_cost,"
        " ROUND(ipl.net_sales - ipl.total_cost, 2) AS gross_profit_before_expense,"
        " ROUND(ipl.additional_charge_my_expense, 2) AS additional_charge_my_expense,"
        " ROUND(ipl.pre_calculated_net_profit, 2) AS net_profit,"
        " CASE WHEN ipl.net_sales = 0 THEN 0"
        "  ELSE ROUND(ipl.pre_calculated_net_profit * 1.0 / ipl.net_sales * 100, 2) END AS profit_margin_percentage,"
        " CASE WHEN ipl.pre_calculated_net_profit > 0 THEN 'Profit'"
        "  WHEN ipl.pre_calculated_net_profit < 0 THEN 'Loss' ELSE 'Break Even' END AS profit_status ");
    return columns;
}

// Each product's name, barcode, brand and category from the products' narrow index in its key
// order (the figures come per product in that order), not from the wide table's rows, which lie
// in the order they were written.
const QString kItemProfitFrom = QStringLiteral(
    "FROM item_profit_loss ipl"
    " CROSS JOIN products p INDEXED BY products__report_names ON p.id = ipl.product_id"
    " LEFT JOIN product_categories pc ON pc.id = p.category_id"
    " LEFT JOIN product_brands pb ON pb.id = p.brand_id ");

// The search (name, brand or barcode holding the text, in any letter case, as the screen compared
// them) and the profit choice (1: a net profit above 0 as shown, rounded; 2: 0 or below).
const QString kItemProfitMatches = QStringLiteral(
    "WHERE (:search = '' OR lower_contains(p.name, :search) OR lower_contains(pb.name, :search)"
    "  OR lower_contains(p.barcode, :search))"
    " AND (:profit_choice = 0 OR (:profit_choice = 1) = (ROUND(ipl.pre_calculated_net_profit, 2) > 0)) ");

}  // namespace

QString profitLossByItemSql() {
    // The serial number in the rows' own order: the rows are sorted once (a window of its own
    // order sorted every row a second time).
    return itemProfitWith(false) +
           QStringLiteral("SELECT ROW_NUMBER() OVER (ORDER BY ipl.pre_calculated_net_profit DESC, p.name ASC) AS sl,") +
           itemProfitColumns() + kItemProfitFrom + QStringLiteral("ORDER BY ipl.pre_calculated_net_profit DESC, p.name ASC");
}

ReportQuery profitLossByItemQuery(qint64 start, qint64 end, ItemProfitRoad road) {
    const database::engine::FigureDays days = database::engine::figureDaysOf(start, end);
    const qint64 cap = road == ItemProfitRoad::chosen ? kItemOutsideDaysCap
                       : road == ItemProfitRoad::days ? 0
                                                      : std::numeric_limits<qint64>::max();
    return ReportQuery{profitLossByItemSql(),
                       {start, end, days.firstDay, days.lastDay, days.headTo, days.tailFrom,
                        days.lastDay - days.firstDay + 1 > kItemDaysReadByProduct ? 1 : 0, cap},
                       {QStringLiteral("transaction"), QStringLiteral("transaction_detail")}};
}

database::engine::PagedQuerySpec profitLossByItemPages(qint64 start, qint64 end, const QString& search,
                                                       uikit::OptionKey choice, ItemProfitRoad road) {
    static const QString count = itemProfitWith(true) + QStringLiteral("SELECT COUNT(*) ") + kItemProfitFrom +
                                 kItemProfitMatches;
    // The matching products with their names, made once: the page is sorted from them and their
    // count ("total", on every row) read from them, so that the first page answers the count in
    // the same pass (a count of its own summed the period's figures a second time).
    static const QString rows = [] {
        QString columns = itemProfitColumns();
        columns.replace(QLatin1String("p.name AS product_name, p.barcode, pc.name AS category_name, pb.name AS brand_name"),
                        QLatin1String("ipl.product_name, ipl.barcode, pc.name AS category_name, ipl.brand_name"));
        return itemProfitWith(true) +
               QStringLiteral(", matched AS MATERIALIZED (SELECT ipl.*, p.name AS product_name, p.barcode AS barcode,"
                              " p.category_id AS category_id, pb.name AS brand_name ") +
               QString(kItemProfitFrom).remove(QLatin1String(" LEFT JOIN product_categories pc ON pc.id = p.category_id")) +
               kItemProfitMatches + QStringLiteral(") SELECT") + columns +
               QStringLiteral(", (SELECT COUNT(*) FROM matched) AS total FROM matched ipl"
                              " LEFT JOIN product_categories pc ON pc.id = ipl.category_id"
                              // The report's order made total by the product: a page always holds the same rows.
                              " ORDER BY ipl.pre_calculated_net_profit DESC, ipl.product_name ASC, ipl.product_id ASC");
    }();
    QVariantList params = profitLossByItemQuery(start, end, road).params;
    params << (search.isNull() ? QStringLiteral("") : search)
           << (choice == uikit::OptionKey::profit ? 1 : choice == uikit::OptionKey::loss ? 2 : 0);
    return {count, rows, params};
}

QList<ProfitLossByItemReportRow> profitLossByItemRowsOf(const database::engine::QueryResult& page) {
    return rowsOf<ProfitLossByItemReportRow>(page, profitLossByItemRowOf);
}

ProfitLossByItemFirstPage profitLossByItemFirstPageOf(const database::engine::QueryResult& page) {
    ProfitLossByItemFirstPage first{profitLossByItemRowsOf(page), 0};
    if (page.size() > 0) first.count = page.value(0, QStringLiteral("total")).toInt();
    return first;
}

ReportQuery profitLossByItemFirstPageQuery(qint64 start, qint64 end, const QString& search, uikit::OptionKey choice,
                                           int limit, ItemProfitRoad road) {
    const database::engine::PagedQuerySpec spec = profitLossByItemPages(start, end, search, choice, road);
    const QVariantList params = spec.params + QVariantList{limit};
    const auto tables = profitLossByItemQuery(start, end, road).tables;
    // A search reads every product's name, brand and barcode to match them: the pages' own text.
    if (!search.isEmpty()) return {spec.rowsSql + QStringLiteral(" LIMIT ?"), params, tables};
    // Without one the page is chosen from the figures alone: the products at or above the profit
    // of the page's last row (those tied with it all kept), whose names, brands and shown figures
    // are then read and sorted as the pages sort; the other products are only counted (those
    // still in the products, as the pages join them). The rounding and the names of a month's
    // 50,000 products cost more than their figures.
    static const QString sql = [] {
        return itemProfitWith(true) +
               QStringLiteral(
                   ", matched AS MATERIALIZED (SELECT ipl.* FROM item_profit_loss ipl"
                   " WHERE EXISTS (SELECT 1 FROM products p WHERE p.id = ipl.product_id)"
                   " AND (:profit_choice = 0 OR (:profit_choice = 1) = (ROUND(ipl.pre_calculated_net_profit, 2) > 0))), "
                   "page_floor AS (SELECT MIN(pre_calculated_net_profit) AS profit FROM (SELECT pre_calculated_net_profit"
                   " FROM matched ORDER BY pre_calculated_net_profit DESC LIMIT :page_limit)) "
                   "SELECT") +
               itemProfitColumns() + QStringLiteral(", (SELECT COUNT(*) FROM matched) AS total FROM matched ipl") +
               QString(kItemProfitFrom).remove(QLatin1String("FROM item_profit_loss ipl")) +
               QStringLiteral(
                   "WHERE ipl.pre_calculated_net_profit >= (SELECT profit FROM page_floor)"
                   " ORDER BY ipl.pre_calculated_net_profit DESC, p.name ASC, ipl.product_id ASC LIMIT :page_limit");
    }();
    return {sql, params, tables};
}

database::engine::WatchSubscription watchProfitLossByItemFirstPage(
    ReportRepository& reports, qint64 start, qint64 end, const QString& search, uikit::OptionKey choice, int limit,
    std::function<void(const ProfitLossByItemFirstPage&)> onPage, ReportRepository::ErrorCallback onError) {
    const ReportQuery first = profitLossByItemFirstPageQuery(start, end, search, choice, limit);
    return reports.database().watchMapped<ProfitLossByItemFirstPage>(
        first.sql, first.params, first.tables, profitLossByItemFirstPageOf, std::move(onPage), std::move(onError));
}

ProfitLossByItemReportRow profitLossByItemRowOf(const ResultRow& r) {
    static const auto read = columnsReader<ProfitLossByItemReportRow>(
        "product_id", "product_name", "barcode", "brand_name", "sold_qty", "return_qty", "net_qty", "gross_sales",
        "line_discount", "invoice_discount", "total_sales_discount", "return_amount", "net_sales", "product_cost",
        "gross_profit_before_expense", "additional_charge_my_expense", "net_profit", "profit_margin_percentage",
        "profit_status");
    return read(r);
}

database::engine::WatchSubscription watchProfitLossByItemRows(
    ReportRepository& reports, qint64 start, qint64 end,
    ReportRepository::RowsCallback<ProfitLossByItemReportRow> onRows, ReportRepository::ErrorCallback onError) {
    return reports.watchRows<ProfitLossByItemReportRow>(profitLossByItemQuery(start, end), profitLossByItemRowOf,
                                                        std::move(onRows), std::move(onError));
}

}  // namespace reports
