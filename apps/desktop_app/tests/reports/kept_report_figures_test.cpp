// The reports that read figures kept as rows are written, each against the same report computed
// from the rows as it was before the figures were kept, on a shop with every voucher kind, after
// downloads, a seeding apply, and local inserts, edits and deletes.
#include "cash/data/cash_register_repository.h"
#include "reports/data/book_report_queries.h"
#include "reports/data/cash_bank_accounts_queries.h"
#include "reports/data/daily_transaction_queries.h"
#include "reports/data/mobile_banking_queries.h"
#include "reports/data/profit_loss_queries.h"
#include "reports/data/sale_purchase_report_queries.h"
#include "reports/state/profit_loss_by_item_report_cubit.h"
#include "reports/state/user_wise_transaction_report_cubit.h"
#include "settings/data/pay_mode_repository.h"

#include "sale_purchase_fixture.h"

#include "database/engine/item_figures.h"
#include "testing/master_rows.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <functional>
#include <optional>
#include <tuple>

using namespace reports;
using namespace report_test;

namespace {

// The comma operator runs pinTimeZone() and then yields true, only to have something to
// initialise. Objects of one source file are initialised from top to bottom, so this must stay
// above the constants below: local() would otherwise turn their dates into moments of whatever
// zone the machine is set to.
const bool kKeptZonePinned = (pinTimeZone(), true);
const qint64 kYearFrom = ms(local(2025, 3, 15));
// The last millisecond of the day, because the reports compare with BETWEEN and take in both ends.
// Ending at the next midnight would let in a row dated exactly then.
const qint64 kYearTo = ms(local(2026, 3, 14, 23, 59, 59, 999));
const qint64 kDayFrom = ms(local(2026, 3, 14));
// A period whose first local day begins before its first whole UTC day (the report's kept days).
const qint64 kWeeksFrom = ms(local(2026, 1, 5));

// Noon in 2026 for a month and a day. Noon in Dhaka is 06:00 UTC, so the local and the UTC date
// agree, and the row sits inside a kept day whichever way days are cut. Rows meant to test the
// edges are dated with local() and an hour instead.
qint64 dayAt(int month, int day) { return ms(local(2026, month, day, 12)); }

// The discount report summing each period's sale lines, as it was computed before.
const char* const kDiscountsFromLines =
    "WITH report_params AS (SELECT ? AS from_date, ? AS to_date), "
    "sale_line_summary AS ("
    " SELECT d.sale_id AS sale_id, COUNT(DISTINCT d.product_id) AS product_count,"
    "  SUM(COALESCE(d.quantity, 0)) AS total_quantity,"
    "  SUM(COALESCE(d.quantity, 0) * COALESCE(d.price, 0)) AS gross_sale_amount,"
    "  SUM(COALESCE(d.discount, 0)) AS item_discount_amount"
    " FROM sale_details d JOIN sales ps ON ps.id = d.sale_id, report_params rp"
    " WHERE ps.invoice_date BETWEEN rp.from_date AND rp.to_date GROUP BY d.sale_id), "
    "invoice_discount_report AS ("
    " SELECT s.id AS sale_id, s.invoice_no AS invoice_no, s.invoice_date AS invoice_date,"
    "  COALESCE(l.product_count, 0) AS product_count, COALESCE(l.total_quantity, 0) AS total_quantity,"
    "  COALESCE(l.gross_sale_amount, 0) AS gross_sale_amount,"
    "  COALESCE(l.item_discount_amount, 0) AS item_discount_amount,"
    "  COALESCE(s.discount_amount, 0) AS invoice_discount_amount,"
    "  COALESCE(l.item_discount_amount, 0) + COALESCE(s.discount_amount, 0) AS total_discount_amount,"
    "  COALESCE(l.gross_sale_amount, 0) - COALESCE(l.item_discount_amount, 0) - COALESCE(s.discount_amount, 0)"
    "   AS net_sale_after_discount,"
    "  COALESCE(s.discount_percentage, 0) AS overall_invoice_discount_percentage,"
    "  CASE WHEN COALESCE(l.gross_sale_amount, 0) = 0 THEN 0"
    "   ELSE 1.0 * (COALESCE(l.item_discount_amount, 0) + COALESCE(s.discount_amount, 0))"
    "    / l.gross_sale_amount * 100 END AS actual_total_discount_percentage"
    " FROM sales s JOIN sale_line_summary l ON l.sale_id = s.id, report_params rp"
    " WHERE s.invoice_date BETWEEN rp.from_date AND rp.to_date"
    "  AND (l.item_discount_amount > 0 OR COALESCE(s.discount_amount, 0) > 0"
    "   OR COALESCE(s.discount_percentage, 0) > 0)) "
    "SELECT invoice_no, invoice_date, product_count, total_quantity,"
    " ROUND(gross_sale_amount, 2) AS gross_sale_amount, ROUND(item_discount_amount, 2) AS item_discount,"
    " ROUND(invoice_discount_amount, 2) AS invoice_discount, ROUND(total_discount_amount, 2) AS total_discount,"
    " ROUND(net_sale_after_discount, 2) AS net_sale_after_discount,"
    " ROUND(overall_invoice_discount_percentage, 2) AS overall_invoice_discount_percentage,"
    " ROUND(actual_total_discount_percentage, 2) AS actual_total_discount_percentage, sale_id "
    "FROM invoice_discount_report ORDER BY invoice_date ASC, invoice_no ASC";

// The kept figures' part of a report and the part summing the lines it replaced: the report
// from the rows is the kept report with the one swapped for the other.
struct Swap {
    // This must match the report's SQL character for character, quotes, spaces and the closing
    // comma included. The comparison asserts that the text is found before it swaps, because a
    // replacement that finds nothing would compare the report with itself and pass.
    const char* kept;
    // The replacement has to give the same table names and columns as the kept part, since the
    // rest of the report's SQL runs on unchanged and binds the same parameters.
    const char* fromLines;
};

// Both forms give an amount and a count of lines. A line without a purchase price makes a null
// product, which SUM skips, but COUNT(*) still counts the line. The kept totals must follow that
// rule too: two lines of which one costs 3 x 10 give an amount of 30 and 2 lines.
const Swap kSalesCogs{
    "sales_cogs AS ("
    " SELECT COALESCE(SUM(l.sales_cost), 0) AS amount, COALESCE(SUM(l.lines), 0) AS lines"
    " FROM sales s CROSS JOIN sale_line_totals l ON l.sale_id = s.id"
    " WHERE s.invoice_date BETWEEN :from_date AND :to_date), ",
    "sales_cogs AS ("
    " SELECT COALESCE(SUM(sd.purchase_price * sd.quantity), 0) AS amount, COUNT(*) AS lines"
    " FROM sales s CROSS JOIN sale_details sd ON sd.sale_id = s.id"
    " WHERE s.invoice_date BETWEEN :from_date AND :to_date), "};

// The statement's sales and returns, in one walk of their money rows by kind and in the two walks
// of every money row of the period it made before.
const Swap kMoneySums{
    "money_sums AS ("
    " SELECT COALESCE(SUM(CASE WHEN tt.content_key = 'sale' THEN t.total_amount END), 0) AS total_sales,"
    "  COALESCE(SUM(CASE WHEN tt.content_key = 'sale_return' THEN t.total_amount END), 0) AS total_sales_return"
    " FROM transaction_type tt CROSS JOIN \"transaction\" t ON t.transaction_type_id = tt.id"
    " WHERE tt.content_key IN ('sale', 'sale_return') AND t.transaction_date BETWEEN :from_date AND :to_date), "
    "tbl_sales AS (SELECT total_sales FROM money_sums), "
    "tbl_sales_return AS (SELECT total_sales_return FROM money_sums), ",
    "tbl_sales AS ("
    " SELECT COALESCE(SUM(CASE WHEN tt.content_key = 'sale' THEN t.total_amount END), 0) AS total_sales"
    " FROM \"transaction\" t JOIN transaction_type tt ON tt.id = t.transaction_type_id"
    " WHERE t.transaction_date BETWEEN :from_date AND :to_date), "
    "tbl_sales_return AS ("
    " SELECT COALESCE(SUM(CASE WHEN tt.content_key = 'sale_return' THEN t.total_amount END), 0)"
    "  AS total_sales_return"
    " FROM \"transaction\" t JOIN transaction_type tt ON tt.id = t.transaction_type_id"
    " WHERE t.transaction_date BETWEEN :from_date AND :to_date), "};

// The statement's shop-borne charges found by the period's sale money rows, and as it summed them
// before: every charge of the file per sale, then joined to the period's money rows.
const Swap kSaleCharges{
    "tbl_additional_charges AS ("
    " SELECT COALESCE(SUM(c.amount), 0) AS total_sales_additional_charges"
    " FROM transaction_type tt CROSS JOIN \"transaction\" t ON t.transaction_type_id = tt.id"
    " CROSS JOIN sale_additional_charges c ON c.sale_id = t.reference_no"
    " WHERE tt.content_key = 'sale' AND t.transaction_date BETWEEN :from_date AND :to_date"
    " AND c.is_my_expense = 1), ",
    "sale_my_charges AS ("
    " SELECT sale_id, is_my_expense, SUM(amount) AS amount FROM sale_additional_charges"
    " WHERE is_my_expense = 1 GROUP BY sale_id, is_my_expense), "
    "tbl_additional_charges AS ("
    " SELECT COALESCE(SUM(CASE WHEN tt.content_key = 'sale' THEN c.amount END), 0)"
    "  AS total_sales_additional_charges"
    " FROM sale_my_charges c"
    " CROSS JOIN \"transaction\" t ON t.reference_no = c.sale_id"
    " JOIN transaction_type tt ON tt.id = t.transaction_type_id"
    " WHERE t.transaction_date BETWEEN :from_date AND :to_date), "};

// The invoice-wise profit as it was computed before, summing each period sale's lines.
const char* const kInvoiceWiseFromLines =
    "WITH report_params AS (SELECT :from_date AS from_date, :to_date AS to_date), "
    "period_sales AS ("
    " SELECT s.id, s.invoice_no, s.invoice_date, s.discount_amount FROM sales s"
    " WHERE s.invoice_date BETWEEN :from_date AND :to_date), "
    "sale_line_summary AS ("
    " SELECT s.id AS sale_id,"
    "  COUNT(DISTINCT sd.product_id) AS product_count,"
    "  SUM(COALESCE(sd.quantity, 0)) AS sold_qty,"
    "  SUM(COALESCE(sd.quantity, 0) * COALESCE(sd.price, 0)) AS gross_sales,"
    "  SUM(COALESCE(sd.discount, 0)) AS line_discount,"
    "  SUM(COALESCE(sd.quantity, 0) * COALESCE(sd.purchase_price, 0)) AS sales_cost"
    " FROM sales s CROSS JOIN sale_details sd ON sd.sale_id = s.id"
    " WHERE s.invoice_date BETWEEN :from_date AND :to_date"
    " GROUP BY s.invoice_date, s.rowid), "
    "sale_my_expenses AS ("
    " SELECT c.sale_id, SUM(COALESCE(c.amount, 0)) AS my_expense_amount FROM sale_additional_charges c"
    " WHERE c.is_my_expense = 1 AND c.sale_id IN (SELECT id FROM period_sales)"
    " GROUP BY c.sale_id), "
    "sale_return_summary AS ("
    " SELECT sd.sale_id,"
    "  SUM(COALESCE(srd.quantity, 0)) AS return_qty,"
    "  SUM(COALESCE(srd.quantity, 0) * COALESCE(srd.price, 0) - COALESCE(srd.discount, 0)) AS return_amount,"
    "  SUM(COALESCE(srd.quantity, 0) * COALESCE(srd.purchase_price, 0)) AS return_cost"
    " FROM sale_return_details srd"
    " CROSS JOIN sale_details sd ON sd.id = srd.sale_details_id"
    " JOIN sale_returns sr ON sr.id = srd.sale_return_id"
    " WHERE sd.sale_id IN (SELECT id FROM period_sales)"
    " GROUP BY sd.sale_id), "
    "sales_profit_report AS ("
    " SELECT ps.id AS sale_id, ps.invoice_no, ps.invoice_date,"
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
    " FROM period_sales ps"
    " JOIN sale_line_summary ls ON ls.sale_id = ps.id"
    " LEFT JOIN sale_my_expenses me ON me.sale_id = ps.id"
    " LEFT JOIN sale_return_summary rs ON rs.sale_id = ps.id) "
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
    "FROM sales_profit_report ORDER BY invoice_date ASC, invoice_no ASC";

// The stock quantity of a voucher's money row, kept and summed from its stock rows.
const Swap kVoucherQuantity{
    " COALESCE((SELECT q.total_quantity FROM transaction_quantity_totals q WHERE q.transaction_id = t.id), 0)",
    " COALESCE((SELECT SUM(td.quantity) FROM transaction_detail td WHERE td.transaction_id = t.id), 0)"};

// Sale Details read whole, as before its cards were paged: one row per stock row of each sale.
const char* const kSaleDetailsWhole =
    "SELECT t.reference_no AS reference_no, COALESCE(s.invoice_no, '') AS invoice_no,"
    " t.transaction_date AS transaction_date, COALESCE(pa.name, '') AS party_name,"
    " COALESCE(pa.address, '') AS party_address, COALESCE(pa.phone, '') AS party_phone,"
    " tt.content_key AS transaction_type_content_key, tt.name AS transaction_type,"
    " COALESCE(s.discount_amount, 0.0) AS discount, COALESCE(t.total_amount, 0.0) AS total_amount,"
    " COALESCE(t.vat, 0.0) AS total_vat, COALESCE(t.sales_additional_charges, 0.0) AS total_additional_charge,"
    " COALESCE(pm.name, '') AS pay_mode, COALESCE(sv.name, pr.name, '') AS product_name,"
    " COALESCE(td.batch_no, '') AS batch_no, COALESCE(td.quantity, 0) AS quantity,"
    " COALESCE(td.unit_price, 0.0) AS unit_price, COALESCE(td.discount, 0.0) AS item_discount,"
    " COALESCE(td.vat, 0.0) AS vat "
    "FROM \"transaction\" t CROSS JOIN transaction_type tt ON tt.id = t.transaction_type_id"
    " LEFT JOIN parties pa ON pa.id = COALESCE(t.customer_id, t.supplier_id)"
    " LEFT JOIN transaction_detail td ON td.transaction_id = t.id"
    " LEFT JOIN products pr ON pr.id = td.product_id LEFT JOIN services sv ON sv.id = td.service_id"
    " LEFT JOIN mst_tbl_payment_mode pm ON pm.id = t.payment_mode_id LEFT JOIN sales s ON s.id = t.reference_no "
    "WHERE tt.content_key = 'sale' AND t.transaction_date BETWEEN ? AND ? "
    "ORDER BY t.transaction_date ASC";

// The transaction reports as they were read whole before they were paged: one kind, or both
// kinds in a UNION sorted by date alone.
struct FormerKind {
    // This text goes into the SQL as a literal, not as a bound parameter. That is acceptable
    // because the values come from the constant table below and not from data.
    const char* contentKey;
    const char* voucherTable;
    const char* numberColumn;
    const char* discountColumn;
    // Null means the kind has no charge beside its total. For a purchase return the charge is
    // added to the net amount: a total of 30 with charges of 4.5 and cash of 10 gives a net of
    // 34.5 and a balance of 24.5.
    const char* chargesColumn;
    // When set, a voucher is listed only if its money row has at least one stock row. This holds
    // for the two purchase kinds; a sale without stock rows stays listed with quantity 0.
    bool innerDetails;
};
// The order matters, because formerTransactionSql picks entries by position: 0 and 1 are the sale
// and its return, 2 and 3 the purchase and its return.
constexpr FormerKind kFormerKinds[] = {
    {"sale", "sales", "invoice_no", "sales_discount", nullptr, false},
    {"sale_return", "sale_returns", "return_no", "sales_discount", nullptr, false},
    {"purchase", "purchases", "bill_no", "purchase_discount", nullptr, true},
    {"purchase_return", "purchase_returns", "return_no", "purchase_discount", "purchase_return_additional_charges", true},
};

// Builds one kind's SELECT with two placeholders, from and to. The party join accepts a match on
// customer or supplier, so a money row that names two parties gives two rows and counts twice in
// the totals. The voucher join is inner, so a money row whose voucher is gone is not listed.
QString formerKindSql(const FormerKind& k, bool withOrder) {
    const QString total = k.chargesColumn ? QStringLiteral("COALESCE(t.total_amount, 0) + COALESCE(t.%1, 0)")
                                                .arg(QLatin1String(k.chargesColumn))
                                          : QStringLiteral("COALESCE(t.total_amount, 0)");
    // The values go in through one arg call with several strings, which replaces the markers in a
    // single pass. The total fills %5 in both places, net amount and balance, and percent signs
    // inside an inserted text are not read as markers.
    QString sql =
        QStringLiteral(
            "SELECT t.reference_no AS id, t.transaction_date AS transaction_date, v.%3 AS invoice_no,"
            " pa.name AS customer, t.transaction_type_id AS transaction_type_id, tt.name AS transaction_type,"
            " COALESCE((SELECT SUM(td.quantity) FROM transaction_detail td WHERE td.transaction_id = t.id), 0)"
            "  AS total_qty, COALESCE(t.vat, 0) AS vat, COALESCE(t.%4, 0) AS discount,"
            " COALESCE(t.total_amount, 0) AS total_amount,"
            " %5 AS net_amount, %5 - COALESCE(t.cash, 0) AS balance "
            "FROM \"transaction\" t CROSS JOIN transaction_type tt ON tt.id = t.transaction_type_id AND tt.content_key = '%1'"
            " CROSS JOIN parties pa ON (pa.id = t.customer_id OR pa.id = t.supplier_id)"
            " JOIN %2 v ON v.id = t.reference_no"
            " JOIN party_types pt ON pt.id = pa.party_type_id "
            "WHERE t.transaction_date BETWEEN ? AND ?%6")
            .arg(QLatin1String(k.contentKey), QLatin1String(k.voucherTable), QLatin1String(k.numberColumn),
                 QLatin1String(k.discountColumn), total,
                 k.innerDetails ? QStringLiteral(" AND EXISTS (SELECT 1 FROM transaction_detail d"
                                                 " WHERE d.transaction_id = t.id)")
                                : QString());
    // Left off when two kinds are joined, since SQLite accepts ORDER BY only after the last SELECT
    // of a UNION. Rows of the same moment come in no fixed order here, so the comparison with this
    // query sorts both sides.
    if (withOrder) sql += QStringLiteral(" ORDER BY t.transaction_date ASC");
    return sql;
}

// For both kinds the SQL holds two copies of the one-kind query, each with its own two
// placeholders, so the caller has to bind from, to, from, to. UNION without ALL also merges rows
// that are equal in every column.
QString formerTransactionSql(bool isSales, TransactionReportKind kind) {
    const FormerKind& main = kFormerKinds[isSales ? 0 : 2];
    const FormerKind& returns = kFormerKinds[isSales ? 1 : 3];
    if (kind == TransactionReportKind::mainOnly) return formerKindSql(main, true);
    if (kind == TransactionReportKind::returnsOnly) return formerKindSql(returns, true);
    return QStringLiteral("SELECT * FROM (%1 UNION %2) ORDER BY transaction_date ASC")
        .arg(formerKindSql(main, false), formerKindSql(returns, false));
}

// The item-wise profit as it was computed before, summing each period sale's lines.
const char* const kItemWiseFromLines =
        "WITH report_params AS (SELECT :from_date AS from_date, :to_date AS to_date), "
        "sale_my_expenses AS ("
        " SELECT sale_id, SUM(amount) AS my_expense_amount FROM sale_additional_charges"
        " WHERE is_my_expense = 1 GROUP BY sale_id), "
        "period_lines AS MATERIALIZED ("
        " SELECT sd.sale_id, sd.product_id, sd.quantity, sd.price,"
        "  COALESCE(sd.discount, 0) AS line_discount,"
        "  COALESCE(sd.purchase_price, 0) AS purchase_price,"
        "  COALESCE(s.discount_amount, 0) AS invoice_discount_amount"
        " FROM sales s CROSS JOIN sale_details sd ON sd.sale_id = s.id"
        " WHERE s.invoice_date BETWEEN :from_date AND :to_date), "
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
        "sales_agg AS ("
        " SELECT b.product_id,"
        "  SUM(b.quantity) AS sold_qty,"
        "  SUM(b.quantity * b.price) AS gross_sales,"
        "  SUM(b.line_discount) AS line_discount,"
        "  SUM(b.allocated_invoice_discount) AS invoice_discount,"
        "  SUM(b.line_net_after_all_discounts) AS net_sales_before_return,"
        "  SUM(b.quantity * b.purchase_price) AS sales_cost,"
        "  SUM(CASE WHEN t.invoice_net_after_all_discounts = 0 THEN 0"
        "   ELSE b.sale_my_expense_amount * b.line_net_after_all_discounts * 1.0 / t.invoice_net_after_all_discounts"
        "   END) AS additional_charge_my_expense"
        " FROM sale_line_final_base b JOIN invoice_post_discount_totals t ON t.sale_id = b.sale_id"
        " GROUP BY b.product_id), "
        "return_agg AS ("
        " SELECT srd.product_id,"
        "  SUM(srd.quantity) AS return_qty,"
        "  SUM(srd.quantity * srd.price - COALESCE(srd.discount, 0)) AS return_amount,"
        "  SUM(srd.quantity * COALESCE(srd.purchase_price, 0)) AS return_cost"
        " FROM sale_returns sr CROSS JOIN sale_return_details srd ON srd.sale_return_id = sr.id"
        " WHERE sr.return_date BETWEEN :from_date AND :to_date"
        " GROUP BY srd.product_id), "
        "all_products AS (SELECT product_id FROM sales_agg UNION SELECT product_id FROM return_agg), "
        "item_profit_loss AS ("
        " SELECT ap.product_id,"
        "  COALESCE(sa.sold_qty, 0) AS sold_qty, COALESCE(ra.return_qty, 0) AS return_qty,"
        "  COALESCE(sa.sold_qty, 0) - COALESCE(ra.return_qty, 0) AS net_qty,"
        "  COALESCE(sa.gross_sales, 0) AS gross_sales, COALESCE(sa.line_discount, 0) AS line_discount,"
        "  COALESCE(sa.invoice_discount, 0) AS invoice_discount,"
        "  COALESCE(sa.line_discount, 0) + COALESCE(sa.invoice_discount, 0) AS total_sales_discount,"
        "  COALESCE(ra.return_amount, 0) AS return_amount,"
        "  COALESCE(sa.net_sales_before_return, 0) - COALESCE(ra.return_amount, 0) AS net_sales,"
        "  COALESCE(sa.sales_cost, 0) - COALESCE(ra.return_cost, 0) AS total_cost,"
        "  COALESCE(sa.additional_charge_my_expense, 0) AS additional_charge_my_expense,"
        "  COALESCE(sa.net_sales_before_return, 0) - COALESCE(ra.return_amount, 0)"
        "   - (COALESCE(sa.sales_cost, 0) - COALESCE(ra.return_cost, 0))"
        "   - COALESCE(sa.additional_charge_my_expense, 0) AS pre_calculated_net_profit"
        " FROM all_products ap"
        " LEFT JOIN sales_agg sa ON sa.product_id = ap.product_id"
        " LEFT JOIN return_agg ra ON ra.product_id = ap.product_id) "
        "SELECT ROW_NUMBER() OVER (ORDER BY ipl.pre_calculated_net_profit DESC) AS sl,"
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
        "  WHEN ipl.pre_calculated_net_profit < 0 THEN 'Loss' ELSE 'Break Even' END AS profit_status "
        "FROM item_profit_loss ipl"
        " JOIN products p ON p.id = ipl.product_id"
        " LEFT JOIN product_categories pc ON pc.id = p.category_id"
        " LEFT JOIN product_brands pb ON pb.id = p.brand_id "
        "ORDER BY ipl.pre_calculated_net_profit DESC, p.name ASC";

// The brand-wise sales as they were computed before, summing the period's lines.
const char* const kBrandWiseSalesFromLines =
    "WITH report_params AS (SELECT ? AS brand_id, ? AS from_date, ? AS to_date), "
    "brand_vouchers AS ( SELECT DISTINCT h.id AS voucher_id FROM report_params rp CROSS JOIN products p"
    " CROSS JOIN sale_details d ON d.product_id = p.id  CROSS JOIN sales h ON h.id = d.sale_id WHERE"
    " p.brand_id = rp.brand_id AND h.invoice_date BETWEEN rp.from_date AND rp.to_date), "
    "invoice_totals_calculated AS ( SELECT d.sale_id AS voucher_id,  SUM(d.quantity * d.price -"
    " COALESCE(d.discount, 0)) AS invoice_net_before_invoice_discount FROM brand_vouchers bv CROSS JOIN"
    " sale_details d ON d.sale_id = bv.voucher_id GROUP BY d.sale_id), "
    "sale_line_calculations AS ( SELECT d.sale_id AS voucher_id, d.product_id AS product_id, d.quantity"
    " AS quantity, d.price AS price,  d.quantity * d.price - COALESCE(d.discount, 0) AS"
    " line_net_before_invoice_discount,  it.invoice_net_before_invoice_discount AS"
    " invoice_net_before_invoice_discount,  CASE WHEN it.invoice_net_before_invoice_discount = 0 THEN 0 "
    "  ELSE COALESCE(h.discount_amount, 0) * ((d.quantity * d.price - COALESCE(d.discount, 0)) * 1.0   "
    " / it.invoice_net_before_invoice_discount) END AS allocated_invoice_discount FROM report_params rp"
    " CROSS JOIN invoice_totals_calculated it CROSS JOIN sale_details d ON d.sale_id = it.voucher_id "
    " JOIN products p ON p.id = d.product_id JOIN sales h ON h.id = d.sale_id WHERE p.brand_id ="
    " rp.brand_id), "
    "sale_line_final AS (SELECT c.*, c.line_net_before_invoice_discount - c.allocated_invoice_discount"
    " AS line_net_after_all_discounts FROM sale_line_calculations c), "
    "sales_agg AS (SELECT product_id, SUM(quantity) AS sold_qty, SUM(line_net_after_all_discounts) AS"
    " net_sales_before_return FROM sale_line_final GROUP BY product_id), "
    "return_agg AS ( SELECT rd.product_id AS product_id, SUM(rd.quantity) AS return_qty, "
    " SUM(rd.quantity * rd.price - COALESCE(rd.discount, 0)) AS return_amount FROM report_params rp"
    " CROSS JOIN sale_returns r CROSS JOIN sale_return_details rd ON rd.sale_return_id = r.id  JOIN"
    " products p ON p.id = rd.product_id WHERE r.return_date BETWEEN rp.from_date AND rp.to_date AND"
    " p.brand_id = rp.brand_id GROUP BY rd.product_id), "
    "all_products AS (SELECT product_id FROM sales_agg UNION SELECT product_id FROM return_agg), "
    "brand_sales AS ( SELECT ap.product_id AS product_id, COALESCE(a.sold_qty, 0) -"
    " COALESCE(ra.return_qty, 0) AS net_qty,  COALESCE(a.net_sales_before_return, 0) -"
    " COALESCE(ra.return_amount, 0) AS net_sales FROM all_products ap LEFT JOIN sales_agg a ON"
    " a.product_id = ap.product_id  LEFT JOIN return_agg ra ON ra.product_id = ap.product_id) SELECT"
    " b.product_id AS product_id, pc.name AS category_name, p.name AS product_name, u.name AS unit_name,"
    " b.net_qty AS sale_qty, CASE WHEN b.net_qty = 0 THEN 0 ELSE ROUND(b.net_sales * 1.0 / b.net_qty, 2)"
    " END AS sales_price, ROUND(b.net_sales, 2) AS total_amount FROM brand_sales b JOIN products p ON"
    " p.id = b.product_id LEFT JOIN product_categories pc ON pc.id = p.category_id LEFT JOIN"
    " mst_tbl_units u ON u.id = p.unit_id WHERE b.net_qty > 0 ORDER BY p.name ASC";

// The Cash Book and the Day Book as they were read before: every money row of the kinds summed
// into one table part, its rows before the period and in it taken from that.
const char* const kCashBookBefore =
    "WITH cash_mode AS (SELECT id FROM \"mst_tbl_payment_mode\" WHERE content_key = 'cash' AND is_global = 1), "
    "moves AS (SELECT t.transaction_date AS d, t.reference_no AS ref, k.name AS name, k.content_key AS kind, "
    "COALESCE(t.cash, 0) AS cash, CASE WHEN k.content_key IN ('sale', 'purchase_return', 'payment_received', "
    "'cash_in') THEN COALESCE(t.cash, 0) WHEN k.content_key = 'other_income' THEN COALESCE(t.others_income, "
    "0) ELSE 0 END AS cin, CASE WHEN k.content_key IN ('purchase', 'sale_return', 'party_payment', "
    "'cash_out') THEN COALESCE(t.cash, 0) WHEN k.content_key = 'expense' THEN COALESCE(t.expenses, 0) ELSE 0 "
    "END AS cout FROM \"transaction\" t INNER JOIN \"transaction_type\" k ON k.id = t.transaction_type_id WHERE "
    "t.business_id = ?3 AND k.content_key IN ('purchase', 'sale', 'sale_return', 'purchase_return', "
    "'expense', 'cash_in', 'cash_out', 'party_payment', 'payment_received', 'other_income') AND "
    "t.payment_mode_id IN (SELECT id FROM cash_mode)), book (transaction_id, transaction_date, name, cash_in,"
    " cash_out, amount, place, kind) AS (SELECT NULL, 0, 'Opening Balance', 0.0, 0.0, COALESCE((SELECT "
    "SUM(cin - cout) FROM moves WHERE d < ?1), 0) + COALESCE((SELECT SUM(c.amount) FROM \"contra\" c INNER JOIN"
    " \"mst_tbl_payment_mode\" m ON m.id = c.to_payment_mode_id WHERE m.content_key = 'cash' AND c.business_id "
    "= ?3 AND c.date < ?1), 0) - COALESCE((SELECT SUM(c.amount) FROM \"contra\" c INNER JOIN "
    "\"mst_tbl_payment_mode\" m ON m.id = c.from_payment_mode_id WHERE m.content_key = 'cash' AND c.business_id"
    " = ?3 AND c.date < ?1), 0), 0, NULL UNION ALL SELECT ref, d, name, SUM(cin), SUM(cout), SUM(cin) - "
    "SUM(cout), 1, MIN(kind) FROM moves WHERE d BETWEEN ?1 AND ?2 AND cash != 0 GROUP BY name, d, ref UNION "
    "ALL SELECT c.id, c.date, ' From ' || f.name || ' To ' || tm.name, 0.0, c.amount, -c.amount, 2, NULL FROM"
    " \"contra\" c INNER JOIN \"mst_tbl_payment_mode\" f ON f.id = c.from_payment_mode_id INNER JOIN "
    "\"mst_tbl_payment_mode\" tm ON tm.id = c.to_payment_mode_id WHERE c.business_id = ?3 AND c.date BETWEEN ?1"
    " AND ?2 AND c.from_payment_mode_id IN (SELECT id FROM cash_mode) UNION ALL SELECT c.id, c.date, ' From '"
    " || f.name || ' To ' || tm.name, c.amount, 0.0, c.amount, 2, NULL FROM \"contra\" c INNER JOIN "
    "\"mst_tbl_payment_mode\" f ON f.id = c.from_payment_mode_id INNER JOIN \"mst_tbl_payment_mode\" tm ON tm.id "
    "= c.to_payment_mode_id WHERE c.business_id = ?3 AND c.date BETWEEN ?1 AND ?2 AND c.to_payment_mode_id IN"
    " (SELECT id FROM cash_mode)) SELECT transaction_id, transaction_date, name, cash_in, cash_out, kind AS "
    "voucher_kind, SUM(amount) OVER (ORDER BY transaction_date, place, transaction_id ROWS BETWEEN UNBOUNDED "
    "PRECEDING AND CURRENT ROW) AS running_balance FROM book ORDER BY transaction_date, place, transaction_id";

// Unlike the Cash Book, this book counts the part still owed and does not filter on the pay mode.
// Sale t-s-10, with 50 in cash and 56.5 due, enters as 106.5 here and as 50 there. A transfer is
// listed twice, once out and once in, so it leaves the running balance where it was, and the
// opening balance therefore needs no transfers.
const char* const kDayBookBefore =
    "WITH cash_mode AS (SELECT id FROM \"mst_tbl_payment_mode\" WHERE content_key = 'cash' AND is_global = 1), "
    "moves AS (SELECT t.transaction_date AS d, t.reference_no AS ref, k.name AS name, k.content_key AS kind, "
    "COALESCE(t.cash, 0) AS cash, CASE WHEN k.content_key IN ('sale', 'purchase_return', 'payment_received', "
    "'cash_in') THEN COALESCE(t.cash, 0) WHEN k.content_key = 'other_income' THEN COALESCE(t.others_income, "
    "0) ELSE 0 END + CASE WHEN k.content_key IN ('sale', 'purchase_return') THEN COALESCE(t.receivable, 0) "
    "ELSE 0 END AS cin, CASE WHEN k.content_key IN ('purchase', 'sale_return', 'party_payment', 'cash_out') "
    "THEN COALESCE(t.cash, 0) WHEN k.content_key = 'expense' THEN COALESCE(t.expenses, 0) ELSE 0 END + CASE "
    "WHEN k.content_key IN ('purchase', 'sale_return') THEN COALESCE(t.payable, 0) ELSE 0 END AS cout FROM "
    "\"transaction\" t INNER JOIN \"transaction_type\" k ON k.id = t.transaction_type_id WHERE t.business_id = ?3"
    " AND k.content_key IN ('purchase', 'sale', 'sale_return', 'purchase_return', 'expense', 'cash_in', "
    "'cash_out', 'party_payment', 'payment_received', 'other_income')), book (transaction_id, "
    "transaction_date, name, cash_in, cash_out, amount, place, kind) AS (SELECT NULL, 0, 'Opening Balance', "
    "0.0, 0.0, COALESCE((SELECT SUM(cin - cout) FROM moves WHERE d < ?1), 0), 0, NULL UNION ALL SELECT ref, "
    "d, name, SUM(cin), SUM(cout), SUM(cin) - SUM(cout), 1, MIN(kind) FROM moves WHERE d BETWEEN ?1 AND ?2 "
    "GROUP BY name, d, ref UNION ALL SELECT c.id, c.date, f.name || ' Out ' || ' ( To ' || tm.name || ' ) ', "
    "0.0, c.amount, -c.amount, 2, NULL FROM \"contra\" c INNER JOIN \"mst_tbl_payment_mode\" f ON f.id = "
    "c.from_payment_mode_id INNER JOIN \"mst_tbl_payment_mode\" tm ON tm.id = c.to_payment_mode_id WHERE "
    "c.business_id = ?3 AND c.date BETWEEN ?1 AND ?2 UNION ALL SELECT c.id, c.date, tm.name || ' In ' || ' ( "
    "From ' || f.name || ' )', c.amount, 0.0, c.amount, 2, NULL FROM \"contra\" c INNER JOIN "
    "\"mst_tbl_payment_mode\" f ON f.id = c.from_payment_mode_id INNER JOIN \"mst_tbl_payment_mode\" tm ON tm.id "
    "= c.to_payment_mode_id WHERE c.business_id = ?3 AND c.date BETWEEN ?1 AND ?2) SELECT transaction_id, "
    "transaction_date, name, cash_in, cash_out, kind AS voucher_kind, SUM(amount) OVER (ORDER BY "
    "transaction_date, place, transaction_id ROWS BETWEEN UNBOUNDED PRECEDING AND CURRENT ROW) AS "
    "running_balance FROM book ORDER BY transaction_date, place, transaction_id";

// Mobile banking as it was read before: each kind's vouchers a subquery on the right of a left join.
const char* const kMobileBankingBefore =
    "WITH mainTable AS (SELECT pa.name AS party_name, pa.phone AS phone, t.transaction_date AS "
    "transaction_date, tt.name AS transaction_type, COALESCE(sa.other_name, sr.other_name, pu.other_name, "
    "pr.other_name, ex.other_name, oi.other_name, fi.other_name, fo.other_name, ar.other_name, "
    "ap.other_name) AS fund_trans_name, SUM(t.total_amount) AS total_amount, COALESCE(sa.pay_mode, "
    "sr.pay_mode, pu.pay_mode, pr.pay_mode, ex.pay_mode, oi.pay_mode, fi.pay_mode, fo.pay_mode, "
    "ar.pay_mode, ap.pay_mode) AS payment_mode, COALESCE(sa.invoice_no, sr.invoice_no, pu.invoice_no, "
    "pr.invoice_no, ex.invoice_no, oi.invoice_no, fi.invoice_no, fo.invoice_no, ar.invoice_no, "
    "ap.invoice_no) AS invoice_no FROM \"transaction\" t INNER JOIN \"transaction_type\" tt ON tt.id = "
    "t.transaction_type_id LEFT JOIN \"parties\" pa ON pa.id = COALESCE(t.customer_id, t.supplier_id) "
    "LEFT JOIN (SELECT x.id AS id, x.invoice_no AS invoice_no, m.name AS pay_mode, '' AS other_name FROM "
    "\"sales\" x INNER JOIN \"mst_tbl_payment_mode\" m ON m.id = x.payment_mode_id WHERE m.content_key = "
    "'mobile_banking') sa ON sa.id = t.reference_no LEFT JOIN (SELECT x.id AS id, x.return_no AS "
    "invoice_no, m.name AS pay_mode, '' AS other_name FROM \"sale_returns\" x INNER JOIN "
    "\"mst_tbl_payment_mode\" m ON m.id = x.payment_mode_id WHERE m.content_key = 'mobile_banking') sr ON "
    "sr.id = t.reference_no LEFT JOIN (SELECT x.id AS id, x.bill_no AS invoice_no, m.name AS pay_mode, '' "
    "AS other_name FROM \"purchases\" x INNER JOIN \"mst_tbl_payment_mode\" m ON m.id = x.payment_mode_id "
    "WHERE m.content_key = 'mobile_banking') pu ON pu.id = t.reference_no LEFT JOIN (SELECT x.id AS id, "
    "x.return_no AS invoice_no, m.name AS pay_mode, '' AS other_name FROM \"purchase_returns\" x INNER "
    "JOIN \"mst_tbl_payment_mode\" m ON m.id = x.payment_mode_id WHERE m.content_key = 'mobile_banking') "
    "pr ON pr.id = t.reference_no LEFT JOIN (SELECT x.id AS id, '' AS invoice_no, m.name AS pay_mode, '' "
    "AS other_name FROM \"expenses\" x INNER JOIN \"mst_tbl_payment_mode\" m ON m.id = x.payment_mode_id "
    "WHERE m.content_key = 'mobile_banking') ex ON ex.id = t.reference_no LEFT JOIN (SELECT x.id AS id, "
    "'' AS invoice_no, m.name AS pay_mode, '' AS other_name FROM \"others_income\" x INNER JOIN "
    "\"mst_tbl_payment_mode\" m ON m.id = x.payment_mode_id WHERE m.content_key = 'mobile_banking') oi ON "
    "oi.id = t.reference_no LEFT JOIN (SELECT x.id AS id, '' AS invoice_no, m.name AS pay_mode, oth.name "
    "AS other_name FROM \"contra\" x INNER JOIN \"mst_tbl_payment_mode\" m ON m.id = x.to_payment_mode_id "
    "INNER JOIN \"mst_tbl_payment_mode\" oth ON oth.id = x.from_payment_mode_id WHERE m.content_key = "
    "'mobile_banking') fi ON fi.id = t.reference_no LEFT JOIN (SELECT x.id AS id, '' AS invoice_no, "
    "m.name AS pay_mode, oth.name AS other_name FROM \"contra\" x INNER JOIN \"mst_tbl_payment_mode\" m "
    "ON m.id = x.from_payment_mode_id INNER JOIN \"mst_tbl_payment_mode\" oth ON oth.id = "
    "x.to_payment_mode_id WHERE m.content_key = 'mobile_banking') fo ON fo.id = t.reference_no LEFT JOIN "
    "(SELECT x.id AS id, x.invoice_no AS invoice_no, m.name AS pay_mode, '' AS other_name FROM "
    "\"party_receive_payments\" x INNER JOIN \"mst_tbl_payment_mode\" m ON m.id = x.payment_mode_id WHERE "
    "m.content_key = 'mobile_banking' AND x.payment_type = 1) ar ON ar.id = t.reference_no LEFT JOIN "
    "(SELECT x.id AS id, x.invoice_no AS invoice_no, m.name AS pay_mode, '' AS other_name FROM "
    "\"party_receive_payments\" x INNER JOIN \"mst_tbl_payment_mode\" m ON m.id = x.payment_mode_id WHERE "
    "m.content_key = 'mobile_banking' AND x.payment_type = 0) ap ON ap.id = t.reference_no WHERE "
    "+t.business_id = ?3 AND tt.content_key IN ('purchase', 'purchase_return', 'sale', 'sale_return', "
    "'expense', 'cash_in', 'cash_out', 'party_payment', 'payment_received', 'other_income', "
    "'fund_transfer_cash_out', 'fund_transfer_cash_in', 'fund_transfer') AND t.transaction_date BETWEEN "
    "?1 AND ?2 AND t.reference_no IN (SELECT x.id FROM \"mst_tbl_payment_mode\" m CROSS JOIN \"sales\" x "
    "ON x.payment_mode_id = m.id WHERE m.content_key = 'mobile_banking' UNION ALL SELECT x.id FROM "
    "\"mst_tbl_payment_mode\" m CROSS JOIN \"sale_returns\" x ON x.payment_mode_id = m.id WHERE "
    "m.content_key = 'mobile_banking' UNION ALL SELECT x.id FROM \"mst_tbl_payment_mode\" m CROSS JOIN "
    "\"purchases\" x ON x.payment_mode_id = m.id WHERE m.content_key = 'mobile_banking' UNION ALL SELECT "
    "x.id FROM \"mst_tbl_payment_mode\" m CROSS JOIN \"purchase_returns\" x ON x.payment_mode_id = m.id "
    "WHERE m.content_key = 'mobile_banking' UNION ALL SELECT x.id FROM \"mst_tbl_payment_mode\" m CROSS "
    "JOIN \"expenses\" x ON x.payment_mode_id = m.id WHERE m.content_key = 'mobile_banking' UNION ALL "
    "SELECT x.id FROM \"mst_tbl_payment_mode\" m CROSS JOIN \"others_income\" x ON x.payment_mode_id = "
    "m.id WHERE m.content_key = 'mobile_banking' UNION ALL SELECT x.id FROM \"mst_tbl_payment_mode\" m "
    "CROSS JOIN \"contra\" x ON x.to_payment_mode_id = m.id WHERE m.content_key = 'mobile_banking' UNION "
    "ALL SELECT x.id FROM \"mst_tbl_payment_mode\" m CROSS JOIN \"contra\" x ON x.from_payment_mode_id = "
    "m.id WHERE m.content_key = 'mobile_banking' UNION ALL SELECT x.id FROM \"mst_tbl_payment_mode\" m "
    "CROSS JOIN \"party_receive_payments\" x ON x.payment_mode_id = m.id WHERE m.content_key = "
    "'mobile_banking' AND x.payment_type = 1 UNION ALL SELECT x.id FROM \"mst_tbl_payment_mode\" m CROSS "
    "JOIN \"party_receive_payments\" x ON x.payment_mode_id = m.id WHERE m.content_key = 'mobile_banking' "
    "AND x.payment_type = 0) GROUP BY pa.name, tt.name, t.transaction_date, pa.phone, sa.pay_mode, "
    "sr.pay_mode, pu.pay_mode, pr.pay_mode, ex.pay_mode, oi.pay_mode, fi.pay_mode, fo.pay_mode, "
    "ar.pay_mode, ap.pay_mode, sa.other_name, sr.other_name, pu.other_name, pr.other_name, ex.other_name, "
    "oi.other_name, fi.other_name, fo.other_name, ar.other_name, ap.other_name, sa.invoice_no, "
    "sr.invoice_no, pu.invoice_no, pr.invoice_no, ex.invoice_no, oi.invoice_no, fi.invoice_no, "
    "fo.invoice_no, ar.invoice_no, ap.invoice_no) SELECT * FROM mainTable WHERE payment_mode IS NOT NULL "
    "ORDER BY transaction_date ASC";

// The cash and bank accounts' balances as they were read before: each kind's vouchers of the
// business by the business's index, their money row's type, pay mode and party found by key.
QString formerAccountsSql() {
    // The join demands a party of the voucher's own business, so a voucher whose party has no row,
    // or belongs to another business, adds nothing to a balance. The three joins differ only in
    // the column that holds the party.
    const char* const customer = "INNER JOIN parties pa ON pa.id = v.customer_id AND pa.business_id = v.business_id";
    const char* const supplier = "INNER JOIN parties pa ON pa.id = v.supplier_id AND pa.business_id = v.business_id";
    const char* const party = "INNER JOIN parties pa ON pa.id = v.party_id AND pa.business_id = v.business_id";
    // Each entry gives the voucher table, its amount column, its date column and the extra join.
    // Cash in and cash out have no second master row to find, so their join is empty. The date is
    // the voucher's own and is compared with < against ?1: a voucher dated exactly at the moment
    // is not yet in the balance.
    const std::tuple<const char*, const char*, const char*, const char*> kinds[] = {
        {"sales", "total_paid", "invoice_date", customer},
        {"sale_returns", "total_paid", "return_date", customer},
        {"purchases", "total_paid", "bill_date", supplier},
        {"purchase_returns", "total_paid", "return_date", supplier},
        {"expenses", "amount", "date", "INNER JOIN expense_types et ON et.id = v.expense_type_id"},
        {"others_income", "amount", "date", "INNER JOIN others_income_types ot ON ot.id = v.others_income_type_id"},
        {"party_receive_payments", "amount", "invoice_date", party},
        {"transaction_cash_in", "amount", "date", ""},
        {"transaction_cash_out", "amount", "date", ""}};
    QStringList branches;
    // One SELECT per kind, grouped by pay mode. The type of the money row decides the side:
    // is_credit 1 puts the amount in column i, 0 in column o. The amount comes from the voucher
    // and the side from its money row, so a voucher without a money row is left out.
    for (const auto& [table, amount, date, join] : kinds)
        branches << QStringLiteral(
                        "SELECT pm.name AS payment_mode, pm.content_key AS content_key, pm.id AS payment_mode_id,"
                        " SUM(CASE WHEN tt.is_credit = 1 THEN COALESCE(v.%2, 0) ELSE 0 END) AS i,"
                        " SUM(CASE WHEN tt.is_credit = 0 THEN COALESCE(v.%2, 0) ELSE 0 END) AS o"
                        " FROM %1 v INNER JOIN \"transaction\" t ON t.reference_no = v.id"
                        " INNER JOIN transaction_type tt ON tt.id = t.transaction_type_id"
                        " INNER JOIN mst_tbl_payment_mode pm ON pm.id = v.payment_mode_id %4"
                        " WHERE v.%3 < ?1 AND v.business_id = ?2 GROUP BY pm.name, pm.id, pm.content_key")
                        .arg(QLatin1String(table), QLatin1String(amount), QLatin1String(date), QLatin1String(join));
    // A transfer has no type to sign it, so it is read twice: 200 from bank to cash is 200 in for
    // cash and 200 out for bank. The last part adds a pay mode's opening balance, signed by the
    // type of the money row that refers to the pay mode's id; it has no date condition and so
    // counts at any moment.
    branches << QStringLiteral(
        "SELECT pm.name, pm.content_key, pm.id, SUM(c.amount), 0 FROM contra c INNER JOIN mst_tbl_payment_mode pm"
        " ON pm.id = c.to_payment_mode_id WHERE c.date < ?1 AND c.business_id = ?2 GROUP BY pm.name, pm.id, pm.content_key")
             << QStringLiteral(
        "SELECT pm.name, pm.content_key, pm.id, 0, SUM(c.amount) FROM contra c INNER JOIN mst_tbl_payment_mode pm"
        " ON pm.id = c.from_payment_mode_id WHERE c.date < ?1 AND c.business_id = ?2 GROUP BY pm.name, pm.id, pm.content_key")
             << QStringLiteral(
        "SELECT pm.name, pm.content_key, pm.id, SUM(CASE WHEN tt.is_credit = 1 THEN COALESCE(pm.opening_balance, 0) ELSE 0 END),"
        " SUM(CASE WHEN tt.is_credit = 0 THEN COALESCE(pm.opening_balance, 0) ELSE 0 END) FROM mst_tbl_payment_mode pm"
        " INNER JOIN \"transaction\" t ON t.reference_no = pm.id INNER JOIN transaction_type tt ON tt.id = t.transaction_type_id"
        " WHERE t.business_id = ?2 GROUP BY pm.name, pm.id, pm.content_key");
    // The branches join with UNION ALL, because two kinds with the same sums for a pay mode must
    // both count; a plain UNION would merge them. The outer SUM(i) - SUM(o) then folds the
    // branches into one row per pay mode, in a fixed order so that the lists compare directly.
    return QStringLiteral("WITH balance AS (%1) SELECT payment_mode_id, payment_mode, content_key, SUM(i) - SUM(o) AS"
                          " \"Balance\" FROM balance GROUP BY payment_mode, payment_mode_id, content_key"
                          " ORDER BY payment_mode, payment_mode_id, content_key")
        .arg(branches.join(QStringLiteral(" UNION ALL ")));
}

// The cash register report as it was read before its money rows were summed by the query: one
// row per register and money row, folded here by the register totals' rule.
const char* const kRegisterRowsBefore =
    "SELECT cr.id AS id, cr.cash_counter_id AS cash_counter_id, cc.counter_no AS counter_no,"
    " cr.created_by AS opening_user_id, ou.user_name AS opening_user_name, cr.updated_by AS closing_user_id,"
    " cu.user_name AS closing_user_name, cr.open_at AS open_at, cr.close_at AS close_at,"
    " COALESCE(cr.opening_balance, 0.0) AS opening_balance, COALESCE(cr.closing_balance, 0.0) AS closing_balance,"
    " cr.status AS status, cr.opening_note AS opening_note, cr.closing_note AS closing_note, t.id AS money_id,"
    " COALESCE(tt.content_key, '') AS transaction_type_content_key, COALESCE(t.cash, 0.0) AS cash,"
    " COALESCE(t.advance_pay, 0.0) AS advance_pay, COALESCE(t.advance_receive, 0.0) AS advance_receive,"
    " COALESCE(pm.name, '') AS payment_mode_name, COALESCE(pm.content_key, '') AS payment_mode_content_key,"
    " s.total_paid AS sale_total_paid, s.total_invoice_amount AS sale_total_invoice_amount "
    "FROM cash_register AS cr INNER JOIN cash_counter AS cc ON cc.id = cr.cash_counter_id"
    " LEFT JOIN users AS ou ON ou.id = cr.created_by LEFT JOIN users AS cu ON cu.id = cr.updated_by"
    " LEFT JOIN \"transaction\" AS t ON t.transaction_date >= cr.open_at"
    "  AND t.transaction_date <= COALESCE(cr.close_at, 9223372036854775807)"
    "  AND +t.created_by = cr.created_by AND +t.business_id = ?1"
    " LEFT JOIN transaction_type AS tt ON tt.id = t.transaction_type_id"
    " LEFT JOIN mst_tbl_payment_mode AS pm ON pm.id = t.payment_mode_id"
    " LEFT JOIN sales AS s ON s.id = t.reference_no AND tt.content_key = 'sale' "
    "WHERE cr.business_id = ?1 AND cr.deleted_at IS NULL AND cr.open_at >= ?2 AND cr.open_at <= ?3 "
    "ORDER BY cr.open_at DESC, cr.id, t.transaction_date ASC";

// One report to check in two ways. Either fromRows holds a complete query over the rows, or swap
// says which part of the kept query to exchange for one over the rows. With neither set, the kept
// query would be compared with itself.
struct Converted {
    const char* report;
    // Takes the period and returns SQL with its parameters. It is called anew for each period,
    // because the parameters, and for the item-wise profit also the way of reading, depend on the
    // dates.
    std::function<ReportQuery(qint64 from, qint64 to)> kept;
    const char* fromRows = nullptr;  // the whole report from the rows, or
    std::optional<Swap> swap = {};   // the kept report with its kept part swapped
    // A kept query may bind more than the row query has placeholders for. The row query then gets
    // the leading ones: 2 for from and to, 3 for brand, from and to. This relies on the kept query
    // binding those first, in that order.
    int fromRowsParams = -1;         // the whole report's parameters: the first so many (all: -1)
};

// The list is built once and shared by the checks. One report may stand in it several times:
// profit and loss once per swapped part, so that a failure names the part, and the item-wise
// profit once per road, so that the roads not chosen for a period are compared as well.
const std::vector<Converted>& convertedReports() {
    static const std::vector<Converted> reports{
        {"discounts", [](qint64 from, qint64 to) { return discountReportQuery(from, to); }, kDiscountsFromLines},
        {"profit and loss", [](qint64 from, qint64 to) { return profitAndLossQuery(from, to); }, nullptr, kSalesCogs},
        {"profit and loss, its sales and returns", [](qint64 from, qint64 to) { return profitAndLossQuery(from, to); },
         nullptr, kMoneySums},
        {"profit and loss, its shop-borne charges",
         [](qint64 from, qint64 to) { return profitAndLossQuery(from, to); }, nullptr, kSaleCharges},
        {"invoice-wise profit", [](qint64 from, qint64 to) { return invoiceWiseProfitLossQuery(from, to); },
         kInvoiceWiseFromLines, std::nullopt, 2},
        {"sales transactions",
         [](qint64 from, qint64 to) { return transactionReportQuery(true, TransactionReportKind::both, from, to); },
         nullptr, kVoucherQuantity},
        {"purchase transactions",
         [](qint64 from, qint64 to) { return transactionReportQuery(false, TransactionReportKind::both, from, to); },
         nullptr, kVoucherQuantity},
        {"item-wise profit", [](qint64 from, qint64 to) { return profitLossByItemQuery(from, to); },
         kItemWiseFromLines, std::nullopt, 2},
        {"item-wise profit from its days",
         [](qint64 from, qint64 to) { return profitLossByItemQuery(from, to, ItemProfitRoad::days); },
         kItemWiseFromLines, std::nullopt, 2},
        {"item-wise profit from the lifetime figures",
         [](qint64 from, qint64 to) { return profitLossByItemQuery(from, to, ItemProfitRoad::lifetime); },
         kItemWiseFromLines, std::nullopt, 2},
        {"brand-wise sales of Zen",
         [](qint64 from, qint64 to) { return brandWiseReportQuery(BrandWiseReportKind::sales, "br-zen", from, to); },
         kBrandWiseSalesFromLines, std::nullopt, 3},
        {"brand-wise sales of Acme",
         [](qint64 from, qint64 to) { return brandWiseReportQuery(BrandWiseReportKind::sales, "br-acme", from, to); },
         kBrandWiseSalesFromLines, std::nullopt, 3},
    };
    return reports;
}

// SetUp builds a shop, the tests write to it, and expectBothWaysAlike runs the comparisons after
// each step. The helpers named expect...Alike each cover one kind of report. Expected values come
// from a query or a fold over the current rows, not from fixed numbers, so rows can be added
// freely as long as the checks for empty results still hold.
class KeptReportFigures : public SalePurchaseReportTest {
protected:
    void SetUp() override {
        SalePurchaseReportTest::SetUp();
        product("p-alpha", "Alpha", "br-acme");
        product("p-zeta", "Zeta", "br-zen");
        product("p-mid", "Mid", "br-zen");
        // Every voucher kind, in and out of the periods.
        sale("s-1", "INV-1", dayAt(3, 14), {{"p-alpha", 2, 50, 10}, {"p-zeta", 3, 20}}, 20, 12.5);
        // The same product on two lines: the line summary must count one product and not two.
        // Gross is 80 + 160 = 240, and less the line discount of 4 that is 236, the total given to
        // this sale's money row below.
        sale("s-2", "INV-2", dayAt(3, 14), {{"p-alpha", 1, 80}, {"p-alpha", 2, 80, 4}});
        sale("s-3", "INV-3", dayAt(1, 5), {{"p-mid", 1, 30}}, 0, 5);
        // Sold before the year starts, so the year's figures must leave it out while the product's
        // lifetime figures hold it. Reading a year from lifetime figures has to take such a sale
        // off again.
        sale("s-4", "INV-4", ms(local(2024, 6, 1, 12)), {{"p-mid", 4, 30, 1}}, 2);  // before the year
        // Two products of the same figures in the year, sorted by name against their ids, one of
        // them sold before the year too (its year from its days, the other's from its lifetime row).
        product("p-twin-1", "Twin B", "br-acme");
        product("p-twin-2", "Twin A", "br-acme");
        sale("s-13", "INV-13", dayAt(2, 16), {{"p-twin-1", 3, 33.3, 0.7}, {"p-twin-2", 3, 33.3, 0.7}}, 4.1);
        sale("s-14", "INV-14", ms(local(2024, 7, 1, 12)), {{"p-twin-1", 1, 9.9}});
        // Returns are tied to a sale line, here the first line of s-1. The item-wise profit counts
        // a return by its own date, while the invoice-wise profit counts it with the sale its line
        // belongs to, whatever the return's date.
        saleReturn("r-1", "s-1-l0", "p-alpha", dayAt(3, 14), 1, 45);
        purchase("b-1", "BILL-1", dayAt(2, 1), {{"p-alpha", 10, 40, 5}, {"p-zeta", 5, 15}}, 10);
        purchase("b-2", "BILL-2", dayAt(3, 14), {{"p-zeta", 2, 15}});
        // A purchase return with a charge beside its lines, and a sale money row naming a supplier
        // too (listed for both parties).
        put("purchase_returns", "pr-1", {{"return_no", "PR-1"}, {"return_date", double(dayAt(3, 14))},
                                         {"total_amount", 30}, {"supplier_id", "c-karim"}, {"payment_mode_id", "pm-cash"}});
        // Net 30 + 4.5 = 34.5 and balance 34.5 - 10 = 24.5, the one kind where charges enter the
        // net amount. It is paid in "pm-cash", which is not the global cash pay mode, so the Day
        // Book lists it and the Cash Book does not.
        put("transaction", "t-pr-1",
            {{"transaction_type_id", "tt-purchase_return"},
             {"transaction_date", double(dayAt(3, 14))},
             {"reference_no", "pr-1"},
             {"supplier_id", "c-karim"},
             {"total_amount", 30},
             {"purchase_return_additional_charges", 4.5},
             {"cash", 10},
             {"payment_mode_id", "pm-cash"}});
        // Without a stock row the former read would not list this purchase return, since the
        // purchase kinds ask for at least one.
        put("transaction_detail", "td-pr-1", {{"transaction_id", "t-pr-1"}, {"reference_no", "b-1-l0"},
                                              {"product_id", "p-alpha"}, {"quantity", 2}, {"unit_price", 15}, {"total_amount", 30}});
        // The party join matches customer or supplier, so this one row is listed for both and its
        // 236 enters the totals twice. The paged query and its totals have to repeat that, not
        // merge the two.
        put("transaction", "t-s-2", {{"transaction_type_id", "tt-sale"}, {"transaction_date", double(dayAt(3, 14))},
                                     {"reference_no", "s-2"}, {"customer_id", "c-rahim"}, {"supplier_id", "c-karim"},
                                     {"total_amount", 236}, {"cash", 3}, {"sales_discount", 0},
                                     {"sales_additional_charges", 0}, {"vat", 0}, {"payment_mode_id", "pm-cash"}});
        // Shop-borne charges of two sales, and a charge the customer pays.
        put("sale_additional_charges", "ch-1", {{"amount", 30}, {"additional_charge_id", "ac-1"}, {"sale_id", "s-1"},
                                                 {"is_my_expense", 1}});
        put("sale_additional_charges", "ch-2", {{"amount", 12.5}, {"additional_charge_id", "ac-1"}, {"sale_id", "s-3"},
                                                 {"is_my_expense", 1}});
        // A charge the customer pays is no cost to the shop and must stay out of the profit
        // reports. The test later switches it to the shop's expense, and from then on its 99
        // counts.
        put("sale_additional_charges", "ch-3", {{"amount", 99}, {"additional_charge_id", "ac-1"}, {"sale_id", "s-2"},
                                                 {"is_my_expense", 0}});
        // Inside the kept days: a discounted sale with a service line and a shop-borne charge, and
        // returns; at the periods' ends that are not whole days (Dhaka's midnight is 18:00 UTC).
        sale("s-5", "INV-5", dayAt(2, 20), {{"p-alpha", 3, 40, 2}, {"p-mid", 2, 25}}, 15);
        // A service line has no product, yet it bears its part of the invoice discount. Sale s-5
        // nets 118 + 50 + 60 = 228 before its discount of 15, so p-alpha carries 15 x 118 / 228,
        // about 7.76. Leaving the service out would give 15 x 118 / 168, about 10.54. The
        // service's own part shows under no item, since the report joins products.
        put("sale_details", "s-5-svc", {{"sale_id", "s-5"}, {"service_id", "sv-1"}, {"quantity", 1.0}, {"price", 60.0},
                                        {"discount", 0.0}});
        put("sale_additional_charges", "ch-4", {{"amount", 18}, {"additional_charge_id", "ac-1"}, {"sale_id", "s-5"},
                                                 {"is_my_expense", 1}});
        sale("s-10", "INV-10", dayAt(2, 10), {{"p-zeta", 2, 21, 0.5}, {"p-alpha", 1, 65}});
        // Two hours into the year by local time, but still 14 March 20:00 in UTC. It has to be
        // counted although the UTC day it falls on starts before the period does.
        sale("s-6", "INV-6", ms(local(2025, 3, 15, 2)), {{"p-zeta", 1, 30}}, 5);
        put("sale_additional_charges", "ch-5", {{"amount", 7}, {"additional_charge_id", "ac-1"}, {"sale_id", "s-6"},
                                                 {"is_my_expense", 1}});
        // At 04:00 local time this sale is on 13 March 22:00 UTC, before the first whole UTC day
        // of the one-day period. Adding up whole kept days alone would miss it.
        sale("s-7", "INV-7", ms(local(2026, 3, 14, 4)), {{"p-mid", 2, 30, 1}}, 3);
        saleReturn("r-2", "s-5-l0", "p-alpha", dayAt(2, 21), 1, 40);
        // At 03:00 local time on the first day of the weeks' period, so 4 January 21:00 UTC: the
        // same edge as above, for a return instead of a sale.
        saleReturn("r-3", "s-3-l0", "p-mid", ms(local(2026, 1, 5, 3)), 1, 30);
        // Lines that come before their sale.
        put("sale_details", "s-8-l0", {{"sale_id", "s-8"}, {"product_id", "p-zeta"}, {"unit_id", "u-pc"},
                                       {"quantity", 4.0}, {"price", 22.5}, {"discount", 1.5}, {"purchase_price", 12.0}});
        put("sale_details", "s-8-l1", {{"sale_id", "s-8"}, {"product_id", "p-alpha"}, {"unit_id", "u-pc"},
                                       {"quantity", 1.0}, {"price", 70.0}});
        // The header comes after its two lines, as a download may deliver them. Until it arrives
        // the lines have no date and belong to no day, so the figures have to pick them up now: 90
        // + 70, less 1.5 on a line and 6 on the invoice, gives the 152.5 stored here.
        put("sales", "s-8", {{"invoice_no", "INV-8"}, {"invoice_date", double(dayAt(2, 21))}, {"discount_amount", 6.0},
                             {"total_invoice_amount", 152.5}, {"is_quick_sale", 0}, {"customer_id", "c-rahim"},
                             {"payment_mode_id", "pm-cash"}});
        // The money of the cash side: the global cash pay mode of the Cash Book, a bank and a mobile
        // account, every kind of money row in and out of them (two of one voucher, one of no cash,
        // one before the year, another business's), transfers, and registers of the user.
        testing_support::downloadTransactionTypes(*database.db, {"expense", "other_income", "cash_in", "cash_out",
                                                                 "payment_received", "party_payment", "fund_transfer"});
        // The global cash under "pm-gcash": "pm-cash" is the business's own Cash here.
        for (const auto& [id, data] : testing_support::globalPayModeRows({"cash", "bank", "mobile_banking"}))
            put("mst_tbl_payment_mode", id == "pm-cash" ? QStringLiteral("pm-gcash") : id, data, false);
        money("m-ex-1", "expense", dayAt(2, 3), "pm-gcash", {{"cash", 15}, {"expenses", 15}}, "ex-1");
        // Same type, moment and voucher as m-ex-1, so the books group the two into one row of 15 +
        // 5 = 20 out. A read that listed money rows singly would show two rows and fail.
        money("m-ex-1b", "expense", dayAt(2, 3), "pm-gcash", {{"cash", 5}, {"expenses", 5}}, "ex-1");
        // The books take other income from others_income and an expense from expenses, not from
        // cash. The Cash Book still tests cash to decide whether to list the row, so both columns
        // are filled.
        money("m-oi-1", "other_income", dayAt(3, 14), "pm-gcash", {{"cash", 25}, {"others_income", 25}}, "oi-1");
        // Dated before the year, so it is not listed there but adds 500 to the opening balance
        // that the running balance starts from.
        money("m-ci-0", "cash_in", ms(local(2025, 1, 10, 12)), "pm-gcash", {{"cash", 500}}, "ci-0");
        money("m-co-1", "cash_out", dayAt(1, 20), "pm-gcash", {{"cash", 40}}, "co-1");
        // A money row without cash: the Cash Book leaves it out with cash != 0, while the Day Book
        // lists it with zeros.
        money("m-co-0", "cash_out", dayAt(3, 14), "pm-gcash", {{"cash", 0}}, "co-0");
        money("m-pr-1", "payment_received", dayAt(2, 10), "pm-gcash", {{"cash", 30}, {"customer_id", "c-rahim"}}, "pr-1");
        // Mobile banking starts from the voucher's pay mode and joins the money row by reference,
        // so a payment needs both rows. The voucher below has payment_type 0, the value which the
        // former read takes through its last join.
        money("m-pp-1", "party_payment", dayAt(2, 11), "pm-mobile_banking",
              {{"cash", 20}, {"total_amount", 20}, {"supplier_id", "c-karim"}}, "pp-1");
        put("party_receive_payments", "pp-1",
            {{"invoice_date", double(dayAt(2, 11))},
             {"party_id", "c-karim"},
             {"payment_type", 0},
             {"amount", 20},
             {"payment_mode_id", "pm-mobile_banking"},
             {"invoice_no", "PP-1"}});
        put("expenses", "ex-2",
            {{"date", double(dayAt(3, 14))},
             {"amount", 8},
             {"expense_type_id", "et-rent"},
             {"payment_mode_id", "pm-mobile_banking"}});
        money("m-ex-2", "expense", dayAt(3, 14), "pm-mobile_banking",
              {{"cash", 8}, {"expenses", 8}, {"total_amount", 8}}, "ex-2");
        // The money row of transfer c-2. The two books read transfers from the contra table and do
        // not count this kind, so the 70 is not doubled. Mobile banking does need the row: it
        // finds the transfer through its reference and shows the other pay mode's name.
        money("m-c-2", "fund_transfer", dayAt(3, 14), "pm-gcash", {{"total_amount", 70}}, "c-2");
        // A sale and a purchase paid partly in global cash, partly due, with advances.
        money("t-s-10", "sale", dayAt(2, 10), "pm-gcash",
              {{"customer_id", "c-rahim"}, {"total_amount", 106.5}, {"cash", 50}, {"receivable", 56.5},
               {"advance_receive", 4}, {"sales_discount", 0}, {"sales_additional_charges", 0}, {"vat", 0}},
              "s-10");
        // Paid partly in cash, with 260 still due: the Cash Book shows 200 out and the Day Book
        // 460. The advance of 10 is in neither, since no part of either book's sums reads that
        // column.
        money("t-b-1", "purchase", dayAt(2, 1), "pm-gcash",
              {{"supplier_id", "c-karim"}, {"total_amount", 460}, {"cash", 200}, {"payable", 260},
               {"advance_pay", 10}, {"purchase_discount", 10}},
              "b-1");
        // One hour into the year by local time. The Cash Book takes its cash of 12 and the Day
        // Book 12 + 3 = 15, inside the period and not in the opening balance.
        money("m-pr-2", "purchase_return", ms(local(2025, 3, 15, 1)), "pm-gcash", {{"cash", 12}, {"receivable", 3}}, "pr-2");
        // Another business's sale in the same pay mode and period. The books filter on the money
        // row's business, so its 999 must show in neither list nor opening.
        database.download("transaction", "m-other",
                          QJsonObject{{"transaction_type_id", "tt-sale"}, {"transaction_date", double(dayAt(2, 10))},
                                      {"reference_no", "s-x"}, {"payment_mode_id", "pm-gcash"}, {"cash", 999},
                                      {"business_id", "b-2"}, {"created_by", "u-1"}, {"created_at", 1}});
        // A voucher with its money row, both of the other business, for the reports that read from
        // the voucher side: the ledgers and the account balances. The pair refers to the global
        // cash pay mode, so without the business condition 77 would be missing from this
        // business's cash.
        for (const auto& [table, id, extra] :
             {std::tuple{"expenses", "ex-other", QJsonObject{{"date", double(dayAt(2, 3))}, {"amount", 77},
                                                            {"expense_type_id", "et-rent"}}},
              std::tuple{"transaction", "m-ex-other",
                         QJsonObject{{"transaction_type_id", "tt-expense"}, {"transaction_date", double(dayAt(2, 3))},
                                     {"reference_no", "ex-other"}, {"cash", 77}, {"expenses", 77}}}}) {
            QJsonObject row = extra;
            for (const auto& [key, value] : {std::pair{"payment_mode_id", "pm-gcash"}, std::pair{"business_id", "b-2"},
                                             std::pair{"created_by", "u-1"}})
                row.insert(key, value);
            // Set outside the loop above because that loop runs over pairs of strings and this
            // value is a number.
            row.insert("created_at", 1);
            database.download(table, id, row);
        }
        // A transfer before the year takes 100 from the Cash Book's opening balance. The Day
        // Book's opening leaves transfers out, so the two openings differ by more than the dues.
        transfer("c-0", ms(local(2025, 2, 1, 12)), "pm-gcash", "pm-bank", 100);
        transfer("c-1", dayAt(2, 5), "pm-bank", "pm-gcash", 200);
        transfer("c-2", dayAt(3, 14), "pm-gcash", "pm-mobile_banking", 70);
        // s-10 paid over its invoice: change handed back at the register.
        put("sales", "s-10", {{"invoice_no", "INV-10"}, {"invoice_date", double(dayAt(2, 10))}, {"discount_amount", 0},
                              {"discount_percentage", 0}, {"total_invoice_amount", 106.5}, {"total_paid", 120},
                              {"is_quick_sale", 0}, {"customer_id", "c-rahim"}, {"payment_mode_id", "pm-cash"}});
        put("users", "u-1", {{"user_name", "Karim"}, {"user_phone", "017"}}, false);
        put("cash_counter", "cc-1", {{"counter_no", 1}});
        reg("reg-1", ms(local(2026, 2, 10, 8)), ms(local(2026, 2, 10, 20)), 100);
        // Still open, so it has no closing time. The former read then takes the largest 64-bit
        // integer as its end, and every later money row of its user falls into this register.
        reg("reg-2", ms(local(2026, 3, 14, 0, 30)), std::nullopt, 50);
        // Open from 00:30 to 03:00 on the year's first local day, which is still the day before in
        // UTC. The purchase return m-pr-2 of 01:00 falls inside.
        reg("reg-3", ms(local(2025, 3, 15, 0, 30)), ms(local(2025, 3, 15, 3)), 0);
    }
    // Fills in the columns each money row needs and leaves the amounts to the caller. The object
    // is taken by value, so inserting into it changes no literal of the caller's. The kind has to
    // be the content key of a type downloaded as "tt-" plus that key, or the reports' inner join
    // on the type drops the row.
    void money(const QString& id, const QString& kind, qint64 date, const QString& payMode, QJsonObject amounts,
               const QString& reference) {
        amounts.insert("transaction_type_id", "tt-" + kind);
        // JSON numbers are doubles. Milliseconds of this century stay far below 2^53, so the date
        // goes through exactly and an edge such as 23:59:59.999 is kept.
        amounts.insert("transaction_date", double(date));
        amounts.insert("payment_mode_id", payMode);
        amounts.insert("reference_no", reference);
        put("transaction", id, amounts);
    }
    void transfer(const QString& id, qint64 date, const QString& from, const QString& to, double amount) {
        put("contra", id, {{"date", double(date)}, {"from_payment_mode_id", from}, {"to_payment_mode_id", to},
                           {"amount", amount}});
    }
    // Without a closing time the register is written as open: status 1, and no close_at or closing
    // balance at all, so those columns stay null. With one, the status is 0 and the stored closing
    // balance is the opening plus 10, a figure separate from the calculated closing amount which
    // the report works out from the money rows.
    void reg(const QString& id, qint64 open, std::optional<qint64> close, double opening) {
        QJsonObject row{{"cash_counter_id", "cc-1"}, {"updated_by", "u-1"}, {"open_at", double(open)},
                        {"opening_balance", opening}, {"status", close ? 0 : 1}};
        if (close) {
            row.insert("close_at", double(*close));
            row.insert("closing_balance", opening + 10);
        }
        put("cash_register", id, row);
        // A sale paid in advance (its balance below 0), and one whose customer has no row (listed by
        // no transaction report).
        sale("s-13", "INV-13", dayAt(2, 11), {{"p-mid", 1, 40}}, 0, 0, "c-karim", -1, 55);
        sale("s-14", "INV-14", dayAt(2, 12), {{"p-zeta", 1, 33}}, 0, 0, "c-gone", -1, 10);
        // The user-wise report's other kinds, some by another user: owner's cash in, an expense, a
        // payment received from a party and one from a party without its row, a money row of a
        // cash in whose voucher is missing.
        // Their types are the cash side's above.
        put("transaction_cash_in", "ci-1", {{"amount", 70}, {"date", 1}});
        put("expenses", "e-1", {{"amount", 15.25}, {"date", 1}});
        put("party_receive_payments", "rp-1", {{"party_id", "c-rahim"}, {"invoice_no", "RP-1"}, {"amount", 60}});
        put("party_receive_payments", "rp-2", {{"party_id", "c-gone"}, {"invoice_no", "RP-2"}, {"amount", 6.5}});
        for (const auto& [id, type, ref, date, user] : std::vector<std::tuple<const char*, const char*, const char*, qint64, const char*>>{
                 {"t-ci-1", "tt-cash_in", "ci-1", dayAt(3, 14), "u-2"},
                 {"t-e-1", "tt-expense", "e-1", dayAt(2, 1), "u-1"},
                 {"t-rp-1", "tt-payment_received", "rp-1", dayAt(3, 14), "u-2"},
                 {"t-rp-2", "tt-payment_received", "rp-2", dayAt(1, 5), "u-1"},
                 {"t-ci-none", "tt-cash_in", "ci-none", dayAt(3, 14), "u-1"}}) {
            put("transaction", id,
                {{"transaction_type_id", type}, {"transaction_date", double(date)}, {"reference_no", ref},
                 {"business_id", kBusiness}, {"created_by", user}, {"created_at", 1}},
                false);
        }
    }
    // Nulls are written as a word, so that a null, an empty text and a zero stay different in the
    // comparison. QVariant writes a double in the shortest form that reads back exactly, so a
    // difference in the last bit fails here. Queries whose sums are added up in another order must
    // therefore round, as the profit queries do.
    QStringList rowsOf(const QString& sql, const QVariantList& params) {
        QStringList out;
        for (const QVariantList& row : database.db->getAll(sql, params).rows) {
            QStringList cells;
            for (const QVariant& v : row) cells << (v.isNull() ? QStringLiteral("null") : v.toString());
            out << cells.join('|');
        }
        return out;
    }
    // The cards of Sale Details, paged, against its rows read whole: a card per sale in date
    // order with the lines (named ones) of every sale of its invoice number.
    void expectSaleDetailsAlike(const char* after) {
        // The whole read gives one row per stock row, while the report gives one card per sale.
        // The loop below builds the expected cards from the rows, so that grouping, order and
        // header fields are checked without using the report's own grouping code.
        for (const auto& [from, to] : {std::pair{kYearFrom, kYearTo}, std::pair{kDayFrom, kYearTo}}) {
            const database::engine::QueryResult whole = database.db->getAll(kSaleDetailsWhole, {from, to});
            QStringList expected;
            QSet<QString> seen;
            for (int i = 0; i < whole.size(); ++i) {
                const ResultRow row(whole, i);
                // The first row of a sale supplies the card's header; further rows of the same
                // money reference add lines only. Rows come by date, so the first sightings give
                // the cards their order.
                if (seen.contains(row.text("reference_no"))) continue;
                seen.insert(row.text("reference_no"));
                QStringList lines;
                // The lines are gathered by invoice number and not by sale, so the scan covers the
                // whole result again for each card. Two sales that share an invoice number each
                // show the lines of both.
                for (int j = 0; j < whole.size(); ++j) {
                    const ResultRow line(whole, j);
                    // A sale without stock rows still gives one row through the left join, with an
                    // empty product name. Skipping that line keeps the card and leaves it without
                    // lines.
                    if (line.text("invoice_no") != row.text("invoice_no") || line.text("product_name").isEmpty()) continue;
                    lines << QStringLiteral("%1|%2|%3|%4|%5|%6")
                                 .arg(line.text("product_name"), line.text("batch_no"))
                                 .arg(line.real("quantity"))
                                 .arg(line.real("unit_price"))
                                 .arg(line.real("item_discount"))
                                 .arg(line.real("vat"));
                }
                // The order of lines within a card is not set by either query, so both sides are
                // sorted before they are joined into the card's text. The order of the cards
                // themselves stays under test.
                lines.sort();
                expected << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                                    .arg(row.text("reference_no"), row.text("invoice_no"))
                                    .arg(row.integer("transaction_date"))
                                    .arg(row.text("party_name"), row.text("party_phone"), row.text("party_address"))
                                    .arg(row.real("total_vat"))
                                    .arg(row.real("discount"))
                                    .arg(row.real("total_additional_charge")) +
                                QStringLiteral("|%1|%2|").arg(row.real("total_amount")).arg(row.text("pay_mode")) +
                                lines.join(',');
            }
            // The empty last argument is the search text, so nothing is filtered. One page of up
            // to 1000 covers the fixture; the count is checked apart, because it comes from a
            // query of its own and could be wrong while the page is right.
            const database::engine::PagedQuery paged = reports->pagedRows(saleDetailsReportSql(from, to, QString()));
            QStringList got;
            for (const SaleDetailsReportCard& card : saleDetailsCardsOf(paged.rows(0, 1000))) {
                const SaleDetailsReportHeader& h = card.header;
                QStringList lines;
                for (const SaleDetailsReportLine& l : card.lines)
                    lines << QStringLiteral("%1|%2|%3|%4|%5|%6")
                                 .arg(l.productName, l.batchNo)
                                 .arg(l.quantity)
                                 .arg(l.unitPrice)
                                 .arg(l.itemDiscount)
                                 .arg(l.vat);
                lines.sort();
                got << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                               .arg(h.referenceNo, h.invoiceNo)
                               .arg(h.transactionDate)
                               .arg(h.partyName, h.partyPhone, h.partyAddress)
                               .arg(h.totalVat)
                               .arg(h.discount)
                               .arg(h.totalAdditionalCharge) +
                           QStringLiteral("|%1|%2|").arg(h.totalAmount).arg(h.payMode) + lines.join(',');
            }
            EXPECT_EQ(got, expected) << "sale details after " << after;
            EXPECT_EQ(paged.count(), expected.size()) << "sale details after " << after;
            EXPECT_FALSE(expected.isEmpty()) << "sale details after " << after << ": a fixture that shows nothing";
        }
    }
    // The transaction reports, paged with their totals, against their former whole read: the same
    // rows (those of one date in any order), in date order, page after page, and the totals of them.
    void expectTransactionsAlike(const char* after) {
        // Covers both sides, the three kinds and two periods, twelve reads in all. The former
        // query is the expected side in each, and the app's own row reader is used for both, so a
        // difference comes from the SQL and not from the reading.
        for (const bool isSales : {true, false})
            for (const TransactionReportKind kind :
                 {TransactionReportKind::mainOnly, TransactionReportKind::returnsOnly, TransactionReportKind::both})
                for (const auto& [from, to] : {std::pair{kYearFrom, kYearTo}, std::pair{kDayFrom, kYearTo}}) {
                    const QString what = QStringLiteral("%1 transactions (kind %2) after %3")
                                             .arg(isSales ? "sales" : "purchase")
                                             .arg(int(kind))
                                             .arg(QLatin1String(after));
                    // The former query for both kinds holds the one-kind query twice, each copy
                    // with its own placeholders, hence the period is bound twice.
                    const QVariantList params = kind == TransactionReportKind::both ? QVariantList{from, to, from, to}
                                                                                   : QVariantList{from, to};
                    const database::engine::QueryResult former =
                        database.db->getAll(formerTransactionSql(isSales, kind), params);
                    const QList<SaleAndPurchaseRow> formerRows = saleAndPurchaseRowsOf(former);
                    const database::engine::PagedQuery paged =
                        reports->pagedRows(transactionReportPages(isSales, kind, from, to));
                    QList<SaleAndPurchaseRow> pagedRows;
                    // Pages of two, so that the joints between pages are met often. The bound of
                    // size + 1 also reads past the last row: 4 rows give offsets 0, 2 and 4, where
                    // the last must be empty, and 5 rows give the same offsets with a last page of
                    // one. A row repeated or skipped at a joint makes the lists differ.
                    for (int offset = 0; offset < formerRows.size() + 1; offset += 2)
                        pagedRows += saleAndPurchaseRowsOf(paged.rows(offset, 2));
                    const auto keyed = [](QList<SaleAndPurchaseRow> rows) {
                        QStringList out;
                        for (const SaleAndPurchaseRow& r : rows)
                            out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7|%8|%9")
                                       .arg(r.transactionDate)
                                       .arg(r.id, r.invoiceNo, r.customer, r.transactionType)
                                       .arg(r.totalQty)
                                       .arg(r.vat)
                                       .arg(r.discount)
                                       .arg(r.totalAmount) +
                                   QStringLiteral("|%1|%2").arg(r.netAmount).arg(r.balance);
                        return out;
                    };
                    QStringList expected = keyed(formerRows), got = keyed(pagedRows);
                    // The order by date is checked on the rows as the pages gave them, before the
                    // texts are sorted. Equal dates are allowed, since the former read left their
                    // order open.
                    for (int i = 1; i < pagedRows.size(); ++i)
                        EXPECT_LE(pagedRows[i - 1].transactionDate, pagedRows[i].transactionDate) << qPrintable(what);
                    // Sorting takes away the order of rows with the same date, which the two
                    // queries may break differently. What is compared is then which rows appear,
                    // and how often.
                    std::sort(expected.begin(), expected.end());
                    std::sort(got.begin(), got.end());
                    EXPECT_EQ(got, expected) << qPrintable(what);
                    EXPECT_EQ(paged.count(), formerRows.size()) << qPrintable(what);
                    // The totals are added up here from the former rows and, on the other side,
                    // read from a query that does not list the rows. Three of them are sums of
                    // doubles added in another order, so they are compared within 1e-9 and only
                    // the count exactly.
                    const SaleAndPurchaseTotals sums = saleAndPurchaseTotals(formerRows);
                    const ReportQuery totalsQuery = transactionReportTotalsQuery(isSales, kind, from, to);
                    const SaleAndPurchaseTotals totals =
                        saleAndPurchaseTotalsOf(database.db->getAll(totalsQuery.sql, totalsQuery.params));
                    EXPECT_EQ(totals.count, sums.count) << qPrintable(what);
                    EXPECT_NEAR(totals.mainTotal, sums.mainTotal, 1e-9) << qPrintable(what);
                    EXPECT_NEAR(totals.returnTotal, sums.returnTotal, 1e-9) << qPrintable(what);
                    EXPECT_NEAR(totals.dueTotal, sums.dueTotal, 1e-9) << qPrintable(what);
                    // Only the widest read, both kinds over the year, has to show rows. A single
                    // kind or the single day may rightly be empty after some of the deletions.
                    if (kind == TransactionReportKind::both && from == kYearFrom) {
                        EXPECT_FALSE(formerRows.isEmpty()) << qPrintable(what) << ": a fixture that shows nothing";
                    }
                }
    }
    // The user-wise report, paged with its totals, against its whole read (as its screen read it
    // before it was paged) and the totals of those rows, for every user and some kinds.
    void expectUserWiseAlike(const char* after) {
        // An empty optional means no filter. It is named so that the lists of users and kinds
        // below can mix it with real values.
        const std::optional<QString> all;
        int listed = 0;
        for (const std::optional<QString>& user : {all, std::optional<QString>("u-1"), std::optional<QString>("u-2")})
            for (const std::optional<QString>& kind :
                 {all, std::optional<QString>("sale"), std::optional<QString>("purchase_return"),
                  std::optional<QString>("payment_received"), std::optional<QString>("cash_in")})
                for (const auto& [from, to] : {std::pair{kYearFrom, kYearTo}, std::pair{kDayFrom, kYearTo}}) {
                    const QString what = QStringLiteral("user-wise (%1, %2) after %3")
                                             .arg(user.value_or("all"), kind.value_or("all"), QLatin1String(after));
                    // Stays empty until the first result arrives, so that an empty list counts as
                    // an answer and a missing one does not.
                    std::optional<QList<UserWiseTransactionRow>> whole;
                    // The whole read comes through a watched query that calls back later, hence
                    // the wait. The returned handle has to be held in a variable: it stays alive
                    // to the end of the loop body, past the wait. The callback copies the rows
                    // into a local that outlives it in this scope.
                    auto watch = watchUserWiseTransactionRows(*reports, to, from, kind, user, kBusiness,
                                                              [&](const QList<UserWiseTransactionRow>& r) { whole = r; });
                    // A fatal assertion in a helper leaves only the helper, not the test. Without
                    // it the code below would read an optional that holds nothing.
                    ASSERT_TRUE(testing_support::waitUntil([&] { return whole.has_value(); })) << qPrintable(what);
                    const database::engine::PagedQuery paged =
                        reports->pagedRows(userWiseTransactionPages(to, from, kind, user, kBusiness));
                    QList<UserWiseTransactionRow> pagedRows;
                    for (int offset = 0; offset < whole->size() + 1; offset += 2)
                        pagedRows += userWiseTransactionRowsOf(paged.rows(offset, 2));
                    // Compared in order, unlike the transaction reports: the pages have to give
                    // rows of the same date in the same sequence as the whole read.
                    EXPECT_EQ(pagedRows, *whole) << qPrintable(what);
                    EXPECT_EQ(paged.count(), whole->size()) << qPrintable(what);
                    const UserWiseTotals sums = userWiseTotals(*whole);
                    // The paged query's count statement also carries the totals, so one read gives
                    // both. It takes the same parameters as the rows but no limit or offset.
                    const UserWiseTotals totals =
                        userWiseTotalsOf(database.db->getAll(paged.spec().countSql, paged.spec().params));
                    EXPECT_EQ(totals.transactions, sums.transactions) << qPrintable(what);
                    for (const auto& [name, got, expected] : std::vector<std::tuple<const char*, double, double>>{
                             {"sales", totals.sales, sums.sales},
                             {"purchase", totals.purchase, sums.purchase},
                             {"sales return", totals.salesReturn, sums.salesReturn},
                             {"purchase return", totals.purchaseReturn, sums.purchaseReturn},
                             {"cash in", totals.cashIn, sums.cashIn},
                             {"cash out", totals.cashOut, sums.cashOut},
                             {"paid", totals.paid, sums.paid},
                             {"due", totals.due, sums.due},
                             {"grand total", totals.grandTotal, sums.grandTotal},
                             {"net", totals.net, sums.net}})
                        EXPECT_NEAR(got, expected, 1e-9) << name << " of " << qPrintable(what);
                    // A single combination, such as a cash in by one user on one day, may be
                    // empty. The rows are therefore added up over all thirty combinations of user,
                    // kind and period, and the sum has to stay above 40.
                    listed += int(whole->size());
                }
        EXPECT_GT(listed, 40) << "user-wise after " << after << ": a fixture that shows little";
    }
    // The invoice-wise profit a page at a time against the report as it was computed before.
    void expectInvoiceWisePagesAlike(const char* after) {
        for (const auto& [from, to] : {std::pair{kYearFrom, kYearTo}, std::pair{kDayFrom, kYearTo}}) {
            // The row query uses named parameters many times over, but SQLite counts a repeated
            // name once, so binding two values, from and then to, is enough.
            const QStringList expected = rowsOf(kInvoiceWiseFromLines, {from, to});
            const database::engine::PagedQuery paged = reports->pagedRows(invoiceWiseProfitLossPages(from, to, QString()));
            QStringList got;
            // The same paging as above, in twos and past the end. The rows are compared as exact
            // text and in order, so pages that sorted equal dates differently from one another
            // would show here.
            for (int offset = 0; offset < expected.size() + 1; offset += 2)
                for (const QVariantList& row : paged.rows(offset, 2).rows) {
                    QStringList cells;
                    for (const QVariant& v : row) cells << (v.isNull() ? QStringLiteral("null") : v.toString());
                    got << cells.join('|');
                }
            EXPECT_EQ(got, expected) << "invoice-wise pages after " << after;
            EXPECT_EQ(paged.count(), expected.size()) << "invoice-wise pages after " << after;
        }
    }
    // The item-wise profit read in pages of two, searched and filtered, against its rows from the
    // lines filtered as the screen filters every row: the same rows in the same order, and their count.
    void expectItemWisePagesAlike(const char* after) {
        // Pairs of a search text and a filter. Capitals test that the search ignores case, the
        // single letter matches many products, and "bc-" is how the barcode begins that the test
        // later gives p-zeta. Filters are paired with searches because the count has to follow
        // both at once.
        const std::vector<std::pair<QString, uikit::OptionKey>> cases{
            {QString(), uikit::OptionKey::all},          {QString(), uikit::OptionKey::profit},
            {QString(), uikit::OptionKey::loss},         {QStringLiteral("ZEN"), uikit::OptionKey::all},
            {QStringLiteral("a"), uikit::OptionKey::profit}, {QStringLiteral("bc-"), uikit::OptionKey::loss}};
        for (const auto& [from, to] :
             {std::pair{kYearFrom, kYearTo}, std::pair{kDayFrom, kYearTo}, std::pair{kWeeksFrom, kYearTo}}) {
            const QList<ProfitLossByItemReportRow> lines =
                profitLossByItemRowsOf(database.db->getAll(kItemWiseFromLines, {from, to}));
            EXPECT_FALSE(lines.isEmpty()) << "item-wise pages after " << after << ": a fixture that shows nothing";
            for (const auto& [text, choice] : cases) {
                const std::string what = QStringLiteral("item-wise pages \"%1\" %2 after %3")
                                             .arg(text)
                                             .arg(int(choice))
                                             .arg(QLatin1String(after))
                                             .toStdString();
                // The expected rows are filtered by the same function the screen uses on complete
                // rows, so the SQL search and filter must agree with it on each product, and keep
                // the order by profit and then name.
                const QList<ProfitLossByItemReportRow> expected = profitLossItemMatchesOf(lines, text, choice);
                // A short period has one road (the roads differ only over 92 days).
                const bool longPeriod = profitLossByItemQuery(from, to).params.at(6).toInt() == 1;
                // The chosen road is tested in any case. Over a long period the two explicit roads
                // are added, so that the one not chosen is compared as well. Among the periods
                // here only the year is long; the weeks span 69 days.
                std::vector<ItemProfitRoad> roads{ItemProfitRoad::chosen};
                if (longPeriod) roads.insert(roads.end(), {ItemProfitRoad::days, ItemProfitRoad::lifetime});
                for (const ItemProfitRoad road : roads) {
                    const std::string on = what + " by road " + std::to_string(int(road));
                    const database::engine::PagedQuery paged =
                        reports->pagedRows(profitLossByItemPages(from, to, text, choice, road));
                    QList<ProfitLossByItemReportRow> got;
                    // A page can cut between two products of equal profit, so the order has to be
                    // complete for the pages to fit together. An order by profit alone could
                    // repeat one product and miss another.
                    for (int offset = 0; offset < expected.size() + 1; offset += 2)
                        got += profitLossByItemRowsOf(paged.rows(offset, 2));
                    EXPECT_EQ(got, expected) << on;
                    EXPECT_EQ(paged.count(), expected.size()) << on;
                    // The first page of every size (its last row tied with the next or not) and the count;
                    // a searched one is the pages' own text (read above), so only at its whole size.
                    for (int limit = text.isEmpty() ? 1 : expected.size() + 1; limit <= expected.size() + 1; ++limit) {
                        // The first page has a query of its own that returns its rows and the full
                        // count together. The sizes run from 1 to one more than there are rows, so
                        // the last row shown falls at each place in the list once, ties included,
                        // and the final size asks for more than exist.
                        const ReportQuery first = profitLossByItemFirstPageQuery(from, to, text, choice, limit, road);
                        const ProfitLossByItemFirstPage page =
                            profitLossByItemFirstPageOf(database.db->getAll(first.sql, first.params));
                        EXPECT_EQ(page.rows, expected.mid(0, limit)) << on << ", first " << limit;
                        // The count is that of all matching products and not of the page: with 5
                        // matches and a limit of 2 it must still say 5.
                        EXPECT_EQ(page.count, expected.size()) << on << ", first " << limit;
                    }
                }
            }
        }
    }
    // A book read a page at a time (of one, two and three rows) against its whole read: the same
    // rows in the same order, each page's running balance starting from the rows before it, and
    // the count of the totals and the closing balance they make with the opening.
    void expectBookPagesAlike(bool isDayBook, qint64 from, qint64 to, const char* after) {
        const QString what = QStringLiteral("%1 pages after %2").arg(isDayBook ? "day book" : "cash book", after);
        // The argument order differs from most queries here: the end of the period comes first and
        // the start third. Both are plain 64-bit integers, so swapping them would compile and
        // quietly give an empty period.
        const ReportQuery book = dayAndCashBookQuery(to, isDayBook, from, kBusiness);
        const QList<DayAndCashBookRow> whole = dayAndCashBookRowsOf(database.db->getAll(book.sql, book.params));
        const database::engine::PagedQuery paged =
            reports->pagedRows(dayAndCashBookPages(to, isDayBook, from, kBusiness));
        // The running balance is written with six decimals. A page starts it from one sum over the
        // rows before it, while the whole read adds row by row, so the two may differ in their
        // last bits although they mean the same amount.
        const auto shown = [](const QList<DayAndCashBookRow>& rows) {
            QStringList out;
            for (const DayAndCashBookRow& r : rows)
                out << QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
                           .arg(r.transactionId)
                           .arg(r.transactionDate)
                           .arg(r.name)
                           .arg(r.cashIn)
                           .arg(r.cashOut)
                           .arg(r.voucherKind)
                           .arg(QString::number(r.runningBalance, 'f', 6));
            return out;
        };
        for (const int size : {1, 2, 3}) {
            QList<DayAndCashBookRow> pages;
            // The bound of size() + size makes the last page start at or past the end. With 5 rows
            // in twos the offsets are 0, 2, 4 and 6, and the page at 6 has to be empty.
            for (int offset = 0; offset < whole.size() + size; offset += size)
                pages += dayAndCashBookRowsOf(paged.rows(offset, size));
            EXPECT_EQ(shown(pages).join(QLatin1Char('\n')), shown(whole).join(QLatin1Char('\n')))
                << qPrintable(what) << " of " << size;
        }
        const DayAndCashBookTotals totals =
            dayAndCashBookTotalsOf(database.db->getAll(paged.spec().countSql, paged.spec().params));
        EXPECT_EQ(totals.rows, whole.size()) << qPrintable(what);
        // Needed before first() below, which must not be called on an empty list. The opening
        // balance is a row of the book in its own right, so even a period without vouchers has
        // one.
        ASSERT_FALSE(whole.isEmpty()) << qPrintable(what);
        // The first row is the opening, so its running balance plus the period's sum must give the
        // balance of the last row. This lets a screen show the closing balance without reading the
        // pages in between.
        EXPECT_NEAR(whole.first().runningBalance + totals.periodSum, dayAndCashBookClosingBalance(whole), 1e-6)
            << qPrintable(what);
        EXPECT_EQ(paged.count(), whole.size()) << qPrintable(what);
    }
    // The daily transactions a page at a time against their whole read, and against the former
    // read (by date and voucher only) as the same rows.
    void expectDailyPagesAlike(const char* after) {
        for (const auto& [from, to] : {std::pair{kYearFrom, kYearTo}, std::pair{kDayFrom, kYearTo}}) {
            const QString what = QStringLiteral("daily transactions from %1 after %2").arg(from).arg(after);
            const ReportQuery daily = dailyTransactionQuery(to, from, kBusiness);
            const QStringList whole = rowsOf(daily.sql, daily.params);
            QString formerSql = daily.sql;
            // The assertion guards the cut below. If the query ended otherwise, chopping would
            // take 14 characters off something else, and the failure would look like broken SQL
            // instead of a changed order.
            ASSERT_TRUE(formerSql.endsWith(QLatin1String(", money_id ASC"))) << "the daily order moved";
            formerSql.chop(int(qstrlen(", money_id ASC")));
            // Without its last sort key the former read leaves money rows of the same voucher and
            // moment in any order, so both lists are sorted before they are compared. The extra
            // key adds no rows; it only fixes the order, which paging depends on.
            QStringList former = rowsOf(formerSql, daily.params), sortedWhole = whole;
            std::sort(former.begin(), former.end());
            std::sort(sortedWhole.begin(), sortedWhole.end());
            EXPECT_EQ(sortedWhole, former) << qPrintable(what);
            const database::engine::PagedQuery paged = reports->pagedRows(dailyTransactionPages(to, from, kBusiness));
            for (const int size : {1, 2, 3}) {
                QStringList pages;
                // Sizes 1 to 3 move the page joints through the list, so rows with equal date and
                // voucher get split between pages in several places.
                for (int offset = 0; offset < whole.size() + size; offset += size)
                    for (const QVariantList& row : paged.rows(offset, size).rows) {
                        QStringList cells;
                        for (const QVariant& v : row) cells << (v.isNull() ? QStringLiteral("null") : v.toString());
                        pages << cells.join('|');
                    }
                // The lists are joined into one text, since gtest shows the differing parts of two
                // long texts with line breaks more clearly than those of two lists.
                EXPECT_EQ(pages.join(QLatin1Char('\n')), whole.join(QLatin1Char('\n')))
                    << qPrintable(what) << " of " << size;
            }
            EXPECT_EQ(paged.count(), whole.size()) << qPrintable(what);
            if (from == kYearFrom) {
                EXPECT_GT(whole.size(), 10) << qPrintable(what) << ": a fixture that shows little";
            }
        }
    }
    // The Cash Book and the Day Book against their former reads, and the cash register report's
    // registers against its former rows folded by the register totals' rule.
    void expectCashReportsAlike(const char* after) {
        for (const auto& [from, to] :
             {std::pair{kYearFrom, kYearTo}, std::pair{kDayFrom, kYearTo}, std::pair{kWeeksFrom, kYearTo}}) {
            for (const bool isDayBook : {false, true}) {
                const ReportQuery book = dayAndCashBookQuery(to, isDayBook, from, kBusiness);
                // The former books number their placeholders as ?1 from, ?2 to and ?3 business, so
                // the parameters of the book's own query can be bound unchanged.
                const QStringList before = rowsOf(isDayBook ? kDayBookBefore : kCashBookBefore, book.params);
                EXPECT_EQ(rowsOf(book.sql, book.params), before)
                    << (isDayBook ? "day book" : "cash book") << " after " << after;
                expectBookPagesAlike(isDayBook, from, to, after);
                if (from == kYearFrom) {
                    // The opening row is there even in an empty book, so a check for any rows
                    // would prove nothing. More than two means that vouchers are listed as well.
                    EXPECT_GT(before.size(), 2) << (isDayBook ? "day book" : "cash book") << " after " << after
                                                << ": a fixture that shows nothing";
                }
            }
            // The Cash & Banks Ledger of each pay mode, against its former read: the business's
            // vouchers and the pay mode's opening row found by the business's index.
            for (const char* payMode : {"pm-gcash", "pm-bank", "pm-mobile_banking", "pm-cash"}) {
                const QVariantList params{payMode, from, to, kBusiness};
                // A unary plus before a column keeps SQLite from using an index for that condition
                // and changes nothing in the result. Taking the plus signs out gives the same
                // question with another plan, so the two lists have to be equal, order included.
                QString ledgerBefore = settings::payModeLedgerSql(true);
                // Both conditions must be found, or the replacement below would leave the text as
                // it was and compare the ledger with itself.
                ASSERT_TRUE(ledgerBefore.contains(QLatin1String(" AND +v.business_id = ?4")) &&
                            ledgerBefore.contains(QLatin1String(" AND +t.business_id = ?4")))
                    << "the ledger's business conditions moved";
                ledgerBefore.replace(QLatin1String(" AND +v.business_id = ?4"), QLatin1String(" AND v.business_id = ?4"));
                ledgerBefore.replace(QLatin1String(" AND +t.business_id = ?4"), QLatin1String(" AND t.business_id = ?4"));
                const QStringList ledgerRows = rowsOf(ledgerBefore, params);
                EXPECT_EQ(rowsOf(settings::payModeLedgerSql(true), params), ledgerRows)
                    << "ledger of " << payMode << " after " << after;
                if (from == kYearFrom) {
                    EXPECT_GT(ledgerRows.size(), 1) << "ledger of " << payMode << " after " << after
                                                    << ": a fixture that shows nothing";
                }
            }
            // The cash and bank accounts at the period's two ends.
            for (const qint64 at : {from, to}) {
                // A balance belongs to a moment and not to a period, so the two ends are asked one
                // by one. The start of the year sees only what came before it, such as transfer
                // c-0.
                const ReportQuery accounts = paymentModeBalancesSql(at, kBusiness);
                const QStringList accountRows = rowsOf(formerAccountsSql(), accounts.params);
                EXPECT_EQ(rowsOf(accounts.sql, accounts.params), accountRows) << "cash and bank accounts after " << after;
                EXPECT_FALSE(accountRows.isEmpty()) << "cash and bank accounts after " << after
                                                    << ": a fixture that shows nothing";
            }
            // Mobile banking: the same rows without its money rows found by their vouchers first.
            const ReportQuery mobile = mobileBankingSql(to, from, kBusiness);
            // The match is greedy and runs to the last closing bracket that is followed by GROUP
            // BY, which is needed because the voucher list has brackets and SELECTs of its own.
            // The pattern is static, so it is compiled once for the many calls.
            static const QRegularExpression byVouchers(QStringLiteral("AND t\\.reference_no IN \\(.*\\) GROUP BY"));
            QString mobileBefore = mobile.sql;
            ASSERT_TRUE(mobileBefore.contains(byVouchers)) << "mobile banking: its vouchers' part moved";
            // The condition only narrows down which money rows are looked at. Rows without a
            // mobile voucher get no pay mode from the joins and are dropped by the outer query, so
            // the result must be the same without it, only slower.
            mobileBefore.replace(byVouchers, QStringLiteral("GROUP BY"));
            const QStringList mobileRows = rowsOf(mobileBefore, mobile.params);
            EXPECT_EQ(rowsOf(mobile.sql, mobile.params), mobileRows) << "mobile banking after " << after;
            EXPECT_EQ(rowsOf(kMobileBankingBefore, mobile.params), mobileRows)
                << "mobile banking against its former joins after " << after;
            if (from == kYearFrom) {
                EXPECT_FALSE(mobileRows.isEmpty()) << "mobile banking after " << after << ": a fixture that shows nothing";
            }
            // The empty optionals leave the report's further filters unset, so that it covers the
            // same registers as the former rows, which are limited by business, opening time and
            // deletion only.
            const cash::RegisterQuery q = cash::CashRegisterRepository::cashRegisterReportQuery(
                kBusiness, std::nullopt, to, from, std::nullopt, std::nullopt);
            const std::vector<cash::CashRegisterReportRow> got =
                cash::CashRegisterRepository::cashRegisterReportRowsOf(database.db->getAll(q.sql, q.params));
            // One row per register and money row. The parameters are shared because the former
            // query numbers them the same way: business, from, to.
            const database::engine::QueryResult former = database.db->getAll(kRegisterRowsBefore, q.params);
            std::vector<cash::CashRegisterReportRow> expected;
            std::vector<cash::RegisterTransactionRow> money;
            // Closes the register that is last in the list: its gathered money rows are summed by
            // the register's own rule together with the opening balance, and then cleared for the
            // next register. On the very first row there is no register yet, so it does nothing.
            const auto fold = [&] {
                if (expected.empty()) return;
                expected.back().calculatedClosingAmount =
                    cash::sumCashTotalsByType(money, {}, expected.back().openingBalance).calculatedClosingAmount;
                money.clear();
            };
            for (int i = 0; i < former.size(); ++i) {
                const ResultRow row(former, i);
                // The rows are ordered by opening time and then register id, so those of one
                // register stand together and a new id means that the one before is complete.
                // Ordered by opening time alone, two registers opened at once could mix and be
                // split into several.
                if (expected.empty() || expected.back().id != row.text("id")) {
                    fold();
                    expected.push_back(cash::cashRegisterReportRowFromRow(former, i));
                }
                // A register without money rows still comes once through the left join, with a
                // null money id. It is kept with nothing to add, so its closing amount comes from
                // the opening balance alone.
                if (row.value("money_id").isNull()) continue;
                // Null has to stay apart from 0 here: a null says that the money row has no sale,
                // while a paid total of 0 is a sale with nothing paid. Sale s-10, with 120 paid on
                // an invoice of 106.5, is the case where 13.5 went back as change.
                const QVariant paid = row.value("sale_total_paid"), invoice = row.value("sale_total_invoice_amount");
                money.push_back({.id = row.text("money_id"),
                                 .transactionTypeContentKey = row.text("transaction_type_content_key"),
                                 .cash = row.real("cash"),
                                 .advancePay = row.real("advance_pay"),
                                 .advanceReceive = row.real("advance_receive"),
                                 .paymentModeName = row.text("payment_mode_name"),
                                 .paymentModeContentKey = row.text("payment_mode_content_key"),
                                 .saleTotalPaid = paid.isNull() ? std::nullopt : std::optional(paid.toDouble()),
                                 .saleTotalInvoiceAmount =
                                     invoice.isNull() ? std::nullopt : std::optional(invoice.toDouble())});
            }
            // The loop closes a register when the next one begins, so the last one is still open
            // here and would keep an amount that was not calculated.
            fold();
            EXPECT_EQ(got, expected) << "cash register report after " << after;
            if (from == kYearFrom) {
                // Registers without money close at their opening balance, and so would a report
                // that ignored money rows. At least one has to differ for the comparison to mean
                // something.
                EXPECT_TRUE(std::any_of(expected.begin(), expected.end(),
                                        [](const auto& r) { return r.calculatedClosingAmount != r.openingBalance; }))
                    << "cash register report after " << after << ": a fixture that shows nothing";
            }
        }
    }
    // Every converted report over the year and over the day, both ways.

    // Every kept per-product and day figure against the same figures made afresh from the rows.
    void expectDayFiguresAlike(const char* after) {
        // The first table of the list is taken to be the figures per product and day. Its fill
        // statement is the one that makes the table from the rows, so the test recomputes with the
        // app's own definition and checks the upkeep after single writes, not the definition
        // itself.
        const database::engine::EngineTable table = database::engine::itemFigureTables().front();
        QString fresh = table.derived->fill;
        // Cuts the statement down to its SELECT, so that the figures can be made afresh without
        // writing them. The space before SELECT is part of the search and the cut keeps it, which
        // leaves the text fit to be put in brackets below.
        fresh.remove(0, fresh.indexOf(QLatin1String(" SELECT ")));
        // Kept sums change by additions and subtractions, so they can differ from a fresh sum in
        // their last bits; six decimals hide that. Adding 0.0 turns a negative zero, which a tiny
        // negative rest rounds to, into plain zero, since the comparison is by text and "-0" is
        // not "0". The counts of lines are whole numbers and are compared as they are.
        const QString rounded = QStringLiteral(
            "WITH f (day, product_id, sale_lines, sold_qty, gross_sales, line_discount, invoice_discount, sales_cost, "
            "my_expense, return_lines, return_qty, return_amount, return_cost) AS (%1) SELECT day, product_id, sale_lines, ROUND(sold_qty, 6) + 0.0, ROUND(gross_sales, 6) + 0.0, "
            "ROUND(line_discount, 6) + 0.0, ROUND(invoice_discount, 6) + 0.0, ROUND(sales_cost, 6) + 0.0, "
            "ROUND(my_expense, 6) + 0.0, return_lines, ROUND(return_qty, 6) + 0.0, ROUND(return_amount, 6) + 0.0, "
            "ROUND(return_cost, 6) + 0.0 FROM f ORDER BY day, product_id");
        const QStringList made = rowsOf(rounded.arg(fresh), {});
        // The same wrapper reads the kept table, whose columns have to stand in the order of the
        // names in the WITH clause, because SELECT * matches them by position.
        EXPECT_EQ(rowsOf(rounded.arg(QStringLiteral("SELECT * FROM product_day_sales")), {}), made)
            << "day figures after " << after;
        EXPECT_FALSE(made.isEmpty()) << "day figures after " << after << ": a fixture that shows nothing";
    }
    // Each product's lifetime figures against the same made afresh from its kept days: the same
    // sums of the same rows in the same order, so the same to the last bit.
    void expectLifetimeFiguresAlike(const char* after) {
        const database::engine::EngineTable table = database::engine::itemFigureTables().at(1);
        // The table is found by its place in the list, so its name is checked first. In a changed
        // order the test would otherwise compare the figures of some other table.
        ASSERT_EQ(table.name, database::engine::kProductLifetimeSales);
        QString fresh = table.derived->fill;
        fresh.remove(0, fresh.indexOf(QLatin1String(" SELECT ")));
        const QStringList made = rowsOf(fresh + QStringLiteral(" ORDER BY 1"), {});
        // No rounding here, unlike the figures per day: a difference in the last bit means that a
        // product's row was not made again after one of its days changed.
        EXPECT_EQ(rowsOf(QStringLiteral("SELECT * FROM product_lifetime_sales ORDER BY 1"), {}), made)
            << "lifetime figures after " << after;
        EXPECT_FALSE(made.isEmpty()) << "lifetime figures after " << after << ": a fixture that shows nothing";
    }
    // Every converted report over the year, the day and some weeks, both ways.
    void expectBothWaysAlike(const char* after) {
        // The kept tables are compared before the reports that read them. When a write leaves a
        // wrong figure, the failure at the top of the output names the table, and those of the
        // reports follow from it.
        expectDayFiguresAlike(after);
        expectLifetimeFiguresAlike(after);
        expectSaleDetailsAlike(after);
        expectTransactionsAlike(after);
        expectUserWiseAlike(after);
        expectInvoiceWisePagesAlike(after);
        expectItemWisePagesAlike(after);
        expectCashReportsAlike(after);
        expectDailyPagesAlike(after);
        // The general comparison of two queries, for the reports that need no grouping or paging
        // of their own. The others have their helper above; some, such as the item-wise profit, go
        // through both.
        for (const Converted& c : convertedReports()) {
            for (const auto& [from, to] :
                 {std::pair{kYearFrom, kYearTo}, std::pair{kDayFrom, kYearTo}, std::pair{kWeeksFrom, kYearTo}}) {
                const ReportQuery kept = c.kept(from, to);
                QString fromRowsSql = c.fromRows ? QString::fromLatin1(c.fromRows) : kept.sql;
                if (c.swap) {
                    // A fatal failure here leaves this helper, so the reports after this one are
                    // not compared for that step. The next step begins again with the first.
                    ASSERT_TRUE(kept.sql.contains(QLatin1String(c.swap->kept))) << c.report << ": its kept part moved";
                    // QString::replace exchanges each place where the text occurs. That matters
                    // for the transaction reports of both kinds, whose SQL holds the quantity part
                    // once per kind; a single replacement would leave half of it reading the kept
                    // figures.
                    fromRowsSql.replace(QLatin1String(c.swap->kept), QLatin1String(c.swap->fromLines));
                }
                const QStringList fromRows =
                    rowsOf(fromRowsSql, c.fromRowsParams < 0 ? kept.params : kept.params.mid(0, c.fromRowsParams));
                // Compared in order and as exact text. The profit queries round to two decimals
                // inside the SQL, so small differences from the order of adding do not show, while
                // a wrong share of a discount does.
                EXPECT_EQ(rowsOf(kept.sql, kept.params), fromRows) << c.report << " after " << after;
                EXPECT_FALSE(fromRows.isEmpty()) << c.report << " after " << after << ": a fixture that shows nothing";
            }
        }
    }
};

// One long story on one database: each group of writes changes the state the next one starts from,
// and after each group the full set of comparisons runs. A group is meant to hit one way in which
// kept figures can go stale, such as a row that leaves one sale and joins another, where both need
// new figures.
TEST_F(KeptReportFigures, EveryConvertedReportEqualsItsSumOverTheRows) {
    expectBothWaysAlike("downloads");
    // A seeding apply writes outside the queue, its figures made once at the end.
    ASSERT_TRUE(database.db->applyServerChanges(
        {{database::engine::ServerOp::Kind::Put, "sale_details", "s-3-l1",
          QJsonObject{{"sale_id", "s-3"}, {"product_id", "p-zeta"}, {"unit_id", "u-pc"}, {"quantity", 2.0},
                      {"price", 25.0}, {"discount", 3.0}, {"purchase_price", 11.0}, {"business_id", kBusiness}, {"created_by", "u-1"},
                      {"created_at", 1}}},
         {database::engine::ServerOp::Kind::Remove, "sale_details", "s-2-l0", {}}}));
    // Sale s-3 gained a line worth 2 x 25 - 3 = 47, and s-2 lost its first line of 80. Both
    // changes came without their headers, so the figures had to be found again through the sale
    // the line belongs to, even for a line that no longer exists.
    expectBothWaysAlike("a seeding apply");
    // A seeding apply of a whole sale, its lines first, and of edits to a sale's header, charge and return.
    ASSERT_TRUE(database.db->applyServerChanges(
        {{database::engine::ServerOp::Kind::Put, "sale_details", "s-9-l0",
          QJsonObject{{"sale_id", "s-9"}, {"product_id", "p-mid"}, {"unit_id", "u-pc"}, {"quantity", 3.0},
                      {"price", 20.0}, {"discount", 0.0}, {"business_id", kBusiness}, {"created_by", "u-1"},
                      {"created_at", 1}}},
         {database::engine::ServerOp::Kind::Put, "sale_details", "s-9-l1",
          QJsonObject{{"sale_id", "s-9"}, {"product_id", "p-alpha"}, {"unit_id", "u-pc"}, {"quantity", 1.0},
                      {"price", 55.0}, {"discount", 5.0}, {"purchase_price", 30.0}, {"business_id", kBusiness},
                      {"created_by", "u-1"}, {"created_at", 1}}},
         {database::engine::ServerOp::Kind::Put, "sales", "s-9",
          QJsonObject{{"invoice_no", "INV-9"}, {"invoice_date", double(dayAt(2, 25))}, {"discount_amount", 10.0},
                      {"total_invoice_amount", 100.0}, {"is_quick_sale", 0}, {"customer_id", "c-rahim"},
                      {"payment_mode_id", "pm-cash"}, {"business_id", kBusiness}, {"created_by", "u-1"},
                      {"created_at", 1}}},
         {database::engine::ServerOp::Kind::Put, "sale_additional_charges", "ch-5",
          QJsonObject{{"amount", 11.0}, {"additional_charge_id", "ac-1"}, {"sale_id", "s-6"}, {"is_my_expense", 1},
                      {"business_id", kBusiness}, {"created_by", "u-1"}, {"created_at", 1}}},
         {database::engine::ServerOp::Kind::Remove, "sale_return_details", "r-3-l0", {}}}));
    // The lines of s-9 net 60 + 50 = 110, and the header's discount of 10 makes the 100 stored on
    // it. The charge ch-5 rose from 7 to 11 under the same id, so it must replace the old amount
    // and not add to it. Return r-3 now has a header without lines.
    expectBothWaysAlike("a seeding apply of a sale, a charge and a return line");
    // Invoice discounts and shop-borne charges come, change and go.
    database.sql("UPDATE sales SET discount_amount = 0 WHERE id = 's-1'");
    // Sale s-2 has one line left, so the whole 9 falls on p-alpha. No line changes in this step:
    // the header's edit alone has to refresh the products on the sale's lines.
    database.sql("UPDATE sales SET discount_amount = 9 WHERE id = 's-2'");
    expectBothWaysAlike("invoice discounts taken off and put on");
    database.sql("INSERT INTO sale_additional_charges (id, amount, additional_charge_id, sale_id, is_my_expense, "
                 "business_id, created_by, created_at) VALUES ('ch-6', 4.5, 'ac-1', 's-2', 1, ?, 'u-1', 1)",
                 {kBusiness});
    database.sql("UPDATE sale_additional_charges SET amount = 41 WHERE id = 'ch-1'");
    // The customer's charge becomes the shop's, and 99 starts to count against the profit of s-2.
    // Its amount and sale stay the same, so upkeep that watches only those would miss it.
    database.sql("UPDATE sale_additional_charges SET is_my_expense = 1 WHERE id = 'ch-3'");
    // The 18 leaves s-5 and joins s-7, a sale of another day with other products. The figures of
    // the old sale and of the new one must both be made again.
    database.sql("UPDATE sale_additional_charges SET sale_id = 's-7' WHERE id = 'ch-4'");
    database.sql("DELETE FROM sale_additional_charges WHERE id = 'ch-2'");
    expectBothWaysAlike("shop-borne charges added, edited, moved and deleted");
    // The date is on the header alone, but the figures are kept per day, so those for each product
    // of s-5 have to leave 20 February and appear on 14 March, the discount and charge shares with
    // them.
    database.sql("UPDATE sales SET invoice_date = ? WHERE id = 's-5'", {dayAt(3, 14)});
    // 23:00 on the local day before the year begins: the sale leaves all the periods here. Its
    // lifetime figures stay the same, since they do not depend on the day.
    database.sql("UPDATE sales SET invoice_date = ? WHERE id = 's-6'", {ms(local(2025, 3, 14, 23))});
    expectBothWaysAlike("sales moved to another day and out of the periods");
    // An edit to one line moves the discount of the others. The line now nets 6 x 25 - 2.5 =
    // 147.5, and with the service line gone the sale nets 265.5, so p-alpha's share of the 15 goes
    // from about 7.76 to 15 x 118 / 265.5, about 6.67.
    database.sql("UPDATE sale_details SET quantity = 6, discount = 2.5 WHERE id = 's-5-l1'");
    database.sql("DELETE FROM sale_details WHERE id = 's-5-svc'");
    // Both invoices carry a discount, 10 on s-9 and 6 on s-8, so each is shared out again over a
    // changed set of lines.
    database.sql("UPDATE sale_details SET sale_id = 's-8' WHERE id = 's-9-l1'");
    expectBothWaysAlike("lines of discounted sales edited, deleted and moved");
    // Returns.
    database.sql("UPDATE sale_return_details SET quantity = 2, discount = 1.5, purchase_price = 20 WHERE id = 'r-2-l0'");
    database.sql("UPDATE sale_returns SET return_date = ? WHERE id = 'r-1'", {dayAt(2, 22)});
    // The return line changes its return, and so its date, and its product at once. The old
    // product has to lose the quantity on the old day and the new one gain it on the day of r-1.
    database.sql("UPDATE sale_return_details SET sale_return_id = 'r-1', product_id = 'p-zeta' WHERE id = 'r-2-l0'");
    expectBothWaysAlike("returns edited, moved to another day and to another return");
    // Its lines stay without a header. They have no return date any more, and both profit reports
    // join the header, so their amounts must vanish from the figures although the lines themselves
    // were not touched.
    database.sql("DELETE FROM sale_returns WHERE id = 'r-1'");
    expectBothWaysAlike("a return's header deleted");
    database.sql("UPDATE sale_details SET purchase_price = 30 WHERE sale_id IN ('s-1', 's-2')");
    expectBothWaysAlike("purchase prices set");
    // The edited line nets 5 x 20 - 7 = 93. With no invoice discount left on s-1, it is the line
    // figures alone that move here.
    database.sql("UPDATE sale_details SET quantity = 5, discount = 7 WHERE id = 's-1-l1'");
    database.sql("UPDATE sale_details SET price = 90 WHERE id = 's-2-l1'");
    expectBothWaysAlike("line edits");
    // Quantities and amounts of the sale stay as they were, and only the count of distinct
    // products falls, from 2 to 1. The amounts also change hands between two products in the
    // item-wise figures.
    database.sql("UPDATE sale_details SET product_id = 'p-alpha' WHERE id = 's-1-l1'");
    expectBothWaysAlike("a line's product changed (one product fewer)");
    // Sale s-2 has no lines left while its header keeps a discount of 9. The discount report joins
    // the line summary inwardly, so the sale must disappear from it; a totals row kept with zeros
    // would leave it listed.
    database.sql("UPDATE sale_details SET sale_id = 's-3' WHERE id = 's-2-l1'");
    expectBothWaysAlike("a line moved to another sale");
    database.sql("INSERT INTO sale_details (id, sale_id, product_id, unit_id, quantity, price, discount, purchase_price, "
                 "business_id, created_by, created_at) VALUES ('s-1-l9', 's-1', 'p-mid', 'u-pc', 1, 12.5, 0.5, 9.25, ?, "
                 "'u-1', 1)",
                 {kBusiness});
    expectBothWaysAlike("a line added locally");
    // Sales written here as a save writes them: the header, its lines, then its charges.
    database.sql("INSERT INTO sales (id, invoice_no, invoice_date, discount_amount, total_invoice_amount, is_quick_sale, "
                 "business_id, created_by, created_at) VALUES ('s-11', 'INV-11', ?, NULL, 90, 0, ?, 'u-1', 1), "
                 "('s-12', 'INV-12', ?, 7.5, 120, 0, ?, 'u-1', 1)",
                 {dayAt(2, 12), kBusiness, dayAt(2, 13), kBusiness});
    // Each line is a write of its own after its header, so the sale's figures are made anew
    // several times over. Both sales have one product on two lines: p-alpha in s-12 nets 67 + 35 =
    // 102 of 156.5, and so takes about 4.89 of the discount of 7.5.
    for (const auto& [id, sale, product, quantity, price, discount] :
         std::vector<std::tuple<const char*, const char*, const char*, double, double, double>>{
             {"s-11-l0", "s-11", "p-zeta", 2, 15, 0},    {"s-11-l1", "s-11", "p-mid", 3, 20, 1.5},
             {"s-11-l2", "s-11", "p-zeta", 1, 15, 0},    {"s-12-l0", "s-12", "p-alpha", 1, 70, 3},
             {"s-12-l1", "s-12", "p-mid", 2, 27.5, 0.5}, {"s-12-l2", "s-12", "p-alpha", 0.5, 70, 0}})
        database.sql("INSERT INTO sale_details (id, sale_id, product_id, unit_id, quantity, price, discount, "
                     "purchase_price, business_id, created_by, created_at) VALUES (?, ?, ?, 'u-pc', ?, ?, ?, 11, ?, "
                     "'u-1', 1)",
                     {id, sale, product, quantity, price, discount, kBusiness});
    // One charge of each sort: the 9 on s-12 lowers the profit, the 3 on s-11 is paid by the
    // customer and must not.
    database.sql("INSERT INTO sale_additional_charges (id, amount, additional_charge_id, sale_id, is_my_expense, "
                 "business_id, created_by, created_at) VALUES ('ch-7', 9, 'ac-1', 's-12', 1, ?, 'u-1', 1), "
                 "('ch-8', 3, 'ac-1', 's-11', 0, ?, 'u-1', 1)",
                 {kBusiness, kBusiness});
    database.sql("INSERT INTO sale_returns (id, return_no, return_date, total_amount, business_id, created_by, "
                 "created_at) VALUES ('r-4', 'R-4', ?, 40, ?, 'u-1', 1)",
                 {dayAt(2, 14), kBusiness});
    // The return refers to line s-11-l1 and takes back 1 x 20 - 0.5 = 19.5 on the day after the
    // sale's figures were last due. The item-wise report dates it by its own header, 14 February,
    // and the invoice-wise report books it against s-11.
    database.sql("INSERT INTO sale_return_details (id, sale_return_id, sale_details_id, product_id, quantity, price, "
                 "discount, purchase_price, business_id, created_by, created_at) VALUES ('r-4-l0', 'r-4', 's-11-l1', "
                 "'p-mid', 1, 20, 0.5, 11, ?, 'u-1', 1)",
                 {kBusiness});
    expectBothWaysAlike("sales and a return written locally");
    database.sql("DELETE FROM sale_details WHERE id = 's-1-l0'");
    // The header stays without lines, so the sale has to drop out of the reports that join the
    // line summary, and its products must lose their figures of 5 January.
    database.sql("DELETE FROM sale_details WHERE sale_id = 's-3'");
    expectBothWaysAlike("a line and a sale's every line deleted");
    // The sale of 2024 enters the periods through its header alone. Its line nets 4 x 30 - 1 = 119
    // and the new discount leaves 115, which now counts on 14 March.
    database.sql("UPDATE sales SET discount_amount = 4, invoice_date = ? WHERE id = 's-4'", {dayAt(3, 14)});
    expectBothWaysAlike("a sale's header edited into the period");
    // The stock rows of the money rows.
    database.sql("UPDATE transaction_detail SET quantity = 7.25 WHERE id = 'td-s-1-l1'");
    expectBothWaysAlike("a stock row's quantity edited");
    database.sql("UPDATE transaction_detail SET transaction_id = 't-b-1' WHERE id = 'td-s-2-l1'");
    // Quantities of 0.1 and 0.2 have no exact binary form, and their sum depends on the order of
    // adding. The reports are compared by exact text, so the kept total has to equal a fresh SUM
    // over the rows to the last bit.
    database.sql("INSERT INTO transaction_detail (id, transaction_id, reference_no, product_id, quantity, unit_price, "
                 "total_amount, business_id, created_by, created_at) VALUES ('td-extra', 't-s-1', 's-1-l9', 'p-mid', 0.1, "
                 "12.5, 1.25, ?, 'u-1', 1), ('td-extra2', 't-s-1', 's-1-l9', 'p-mid', 0.2, 12.5, 2.5, ?, 'u-1', 1)",
                 {kBusiness, kBusiness});
    expectBothWaysAlike("stock rows moved and added");
    database.sql("DELETE FROM transaction_detail WHERE id = 'td-r-1'");
    // With its last stock row gone the kept total of the voucher has no rows behind it. The report
    // must fall back to 0, as the COALESCE around both forms does, and must still list the sale.
    database.sql("DELETE FROM transaction_detail WHERE transaction_id = 't-s-3'");
    expectBothWaysAlike("stock rows deleted");
    // The cash side's money rows, transfers and registers.
    database.sql("UPDATE \"transaction\" SET cash = 17.5, expenses = 17.5 WHERE id = 'm-ex-1'");
    // From 20 January into the hours of register reg-1, which was open from 08:00 to 20:00 on 10
    // February. The register's calculated closing amount has to take it in.
    database.sql("UPDATE \"transaction\" SET transaction_date = ? WHERE id = 'm-co-1'", {ms(local(2026, 2, 10, 9))});
    // Moving to the bank takes the 25 out of the Cash Book and into the bank's ledger, while the
    // Day Book, which does not ask for the pay mode, keeps its row.
    database.sql("UPDATE \"transaction\" SET payment_mode_id = 'pm-bank' WHERE id = 'm-oi-1'");
    // The 500 leaves the year's opening balance and becomes a row inside the period. The closing
    // balance stays the same, but each running balance before 6 January drops by 500.
    database.sql("UPDATE \"transaction\" SET transaction_date = ? WHERE id = 'm-ci-0'", {dayAt(1, 6)});
    database.sql("UPDATE contra SET amount = 250 WHERE id = 'c-1'");
    // Closing a day later lets the register take in rows of 11 February, such as the party payment
    // m-pp-1 at noon.
    database.sql("UPDATE cash_register SET close_at = ? WHERE id = 'reg-1'", {ms(local(2026, 2, 11, 20))});
    expectBothWaysAlike("cash money rows edited and moved, a transfer and a register edited");
    // The expense voucher ex-1 had two money rows shown as one. With the 5 deleted, the books'
    // grouped row has to go down from 22.5 to 17.5 and not disappear.
    database.sql("DELETE FROM \"transaction\" WHERE id IN ('m-pr-1', 'm-ex-1b')");
    // The transfer goes but its money row m-c-2 stays. The row now refers to a voucher that does
    // not exist, so mobile banking must stop listing it.
    database.sql("DELETE FROM contra WHERE id = 'c-2'");
    // Only the voucher changes its pay mode, while its money row still says global cash. Mobile
    // banking goes by the voucher and must list the sale now; the Cash Book goes by the money row
    // and must keep it. The next line does the opposite, taking expense ex-2 out of mobile
    // banking.
    database.sql("UPDATE sales SET payment_mode_id = 'pm-mobile_banking' WHERE id = 's-10'");
    database.sql("UPDATE expenses SET payment_mode_id = 'pm-cash' WHERE id = 'ex-2'");
    // Registers are marked as deleted and not removed. The row stays, and both ways of reading
    // have to skip it through the deleted_at condition.
    database.sql("UPDATE cash_register SET deleted_at = 5 WHERE id = 'reg-3'");
    // At 01:00 the row is inside the one-day period and half an hour after register reg-2 opened,
    // so it counts in both. In UTC it is still the day before.
    database.sql(
        "INSERT INTO \"transaction\" (id, transaction_type_id, transaction_date, reference_no, payment_mode_id, "
        "cash, business_id, created_by, created_at) VALUES ('m-ci-1', 'tt-cash_in', ?, 'ci-1', 'pm-gcash', 60, "
        "?, 'u-1', 1)",
        {ms(local(2026, 3, 14, 1)), kBusiness});
    expectBothWaysAlike("cash money rows deleted and added, a transfer and a register deleted");
    database.sql("DELETE FROM sales WHERE id = 's-2'");
    // The sale header went first, and its charges stay behind. With the money row deleted too, no
    // report may reach those charges any more, since each finds them through a sale or its money
    // row.
    database.sql("DELETE FROM \"transaction\" WHERE id = 't-s-2'");
    expectBothWaysAlike("a sale and its money row deleted");
    // The products' names, barcodes and brands as they are now, and a product gone.
    database.sql("UPDATE products SET name = 'Aardvark', barcode = 'bc-9' WHERE id = 'p-zeta'");
    // The brand is read from the product as it is now and not as it was when sold. All earlier
    // sales of p-zeta therefore move from Zen to Acme without any figure being made again.
    database.sql("UPDATE products SET brand_id = 'br-acme' WHERE id = 'p-zeta'");
    expectBothWaysAlike("a product renamed and moved to another brand");
    // Sales, returns and kept figures of the product remain. The item-wise and brand-wise reports
    // join products inwardly, so it has to vanish from their lists, while the comparison of the
    // kept tables still finds its figures in both.
    database.sql("DELETE FROM products WHERE id = 'p-zeta'");
    expectBothWaysAlike("a product deleted");
}

// The figures are made once per write transaction, as it commits: many changes to discounted and
// charged invoices in one write (a product's only line there deleted and written again, lines moved
// between discounted invoices, a discount put on after the lines, a sale moved to another day with
// a line more, stock rows added and deleted) end as their rows say.
TEST_F(KeptReportFigures, ManyChangesToDiscountedInvoicesInOneWriteEndAsTheirRowsSay) {
    // The two statements are shared because several lines and stock rows are added below. The
    // purchase price is fixed at 9.5 and the stock row's unit price and total at 10, since the
    // quantities are what these rows are here for.
    const QString line = QStringLiteral(
        "INSERT INTO sale_details (id, sale_id, product_id, unit_id, quantity, price, discount, purchase_price, "
        "business_id, created_by, created_at) VALUES (?, ?, ?, 'u-pc', ?, ?, ?, 9.5, ?, 'u-1', 1)");
    const QString stockRow = QStringLiteral(
        "INSERT INTO transaction_detail (id, transaction_id, reference_no, product_id, quantity, unit_price, "
        "total_amount, business_id, created_by, created_at) VALUES (?, ?, ?, ?, ?, 10, 10, ?, 'u-1', 1)");
    // The writes share one transaction, so the figures have to come from the state at the commit.
    // Upkeep that applied the difference of each statement in turn could go wrong here, as lines,
    // headers and discounts of the same sales change in between.
    database.db->writeTransaction([&](database::engine::WriteContext& ctx) {
        ctx.execute("DELETE FROM sale_details WHERE id = 's-5-l1'");
        // Product p-mid loses its line in s-5 and gets a new one in the same write, now worth 5 x
        // 21 - 1 = 104. The figures must be neither deleted nor doubled, although the product is
        // touched twice.
        ctx.execute(line, {"s-5-l7", "s-5", "p-mid", 5.0, 21.0, 1.0, kBusiness});
        // The line moves between two discounted invoices. In s-5 this leaves 104 and the service's
        // 60, so p-mid bears 15 x 104 / 164 of the discount, about 9.51. Return r-2 belongs to
        // this line, so the invoice-wise report now books it against s-8.
        ctx.execute("UPDATE sale_details SET sale_id = 's-8' WHERE id = 's-5-l0'");
        // Set after the line has moved in, so the 11 must be shared over three lines. A share
        // worked out when the line arrived would still use the old 6.
        ctx.execute("UPDATE sales SET discount_amount = 11 WHERE id = 's-8'");
        ctx.execute(line, {"s-10-l7", "s-10", "p-mid", 1.5, 33.0, 0.0, kBusiness});
        ctx.execute("UPDATE sales SET discount_amount = 7.25 WHERE id = 's-10'");
        // The sale changes its day first and gets another line afterwards. The later line has to
        // land on 20 February with the rest, and nothing of the sale may stay on 14 March.
        ctx.execute("UPDATE sales SET invoice_date = ? WHERE id = 's-1'", {dayAt(2, 20)});
        ctx.execute(line, {"s-1-l7", "s-1", "p-zeta", 2.0, 19.0, 0.5, kBusiness});
        // The stock rows go by the money row and not by the sale line, so the kept quantity of
        // t-s-1 is tested on its own: plus 2, plus 0.1, and less the row deleted at the end.
        ctx.execute(stockRow, {"td-s-1-l7", "t-s-1", "s-1-l7", "p-zeta", 2.0, kBusiness});
        ctx.execute(stockRow, {"td-s-1-l8", "t-s-1", "s-1-l7", "p-zeta", 0.1, kBusiness});
        ctx.execute("DELETE FROM transaction_detail WHERE id = 'td-s-1-l0'");
    });
    // One comparison after the commit, not between the statements: within the write the figures
    // may be out of step with the rows.
    expectBothWaysAlike("discounted invoices changed many ways in one write");
}

}  // namespace

namespace {

// A paged report's first page reads only the vouchers it shows: its rows come in the order of the
// period's date index, sorted at most a date at a time, never the whole period sorted first.
TEST_F(KeptReportFigures, APagedReportsRowsFollowTheDateIndexWithoutSortingThePeriod) {
    // Asks SQLite for the plan of a page's query without running it. The text of a step is the
    // last column of each plan row. The limit and offset are added after the query's own
    // parameters, because plain placeholders take the numbers that follow the highest one used so
    // far.
    const auto plan = [&](const database::engine::PagedQuerySpec& spec) {
        QStringList steps;
        QVariantList params = spec.params;
        params << 100 << 0;
        for (const QVariantList& row :
             database.db->getAll("EXPLAIN QUERY PLAN " + spec.rowsSql + " LIMIT ? OFFSET ?", params).rows)
            steps << row.back().toString();
        return steps;
    };
    // The searched variant is listed as well, since a search condition could tempt the planner to
    // give up the date index and sort instead.
    std::vector<std::pair<QString, database::engine::PagedQuerySpec>> pages{
        {"invoice-wise profit", invoiceWiseProfitLossPages(kYearFrom, kYearTo, QString())},
        {"invoice-wise profit, searched", invoiceWiseProfitLossPages(kYearFrom, kYearTo, QStringLiteral("inv"))}};
    for (const bool isSales : {true, false})
        for (const TransactionReportKind kind :
             {TransactionReportKind::mainOnly, TransactionReportKind::returnsOnly, TransactionReportKind::both})
            pages.push_back({QStringLiteral("%1 transactions, kind %2").arg(isSales ? "sales" : "purchase").arg(int(kind)),
                             transactionReportPages(isSales, kind, kYearFrom, kYearTo)});
    for (const std::optional<QString>& user : {std::optional<QString>(), std::optional<QString>("u-1")})
        pages.push_back({QStringLiteral("user-wise, user %1").arg(user.value_or("all")),
                         userWiseTransactionPages(kYearTo, kYearFrom, std::nullopt, user, kBusiness)});
    // The totals beside them walk each type's money rows of the period from the type index
    // index alone, never the table's rows.
    for (const auto& [name, spec] : pages) {
        // The invoice-wise report is left out because the steps looked for below are those on the
        // money rows, known by their alias t.
        if (name.startsWith(QLatin1String("invoice-wise"))) continue;
        QStringList steps;
        for (const QVariantList& row : database.db->getAll("EXPLAIN QUERY PLAN " + spec.countSql, spec.params).rows)
            steps << row.back().toString();
        // Plan steps name a table by its alias, so " t " with a word after it picks out the steps
        // on the money rows. Steps on other tables of the same query are left alone.
        const auto walks = [](const QString& s) {
            return s.contains(QLatin1String(" t USING ")) || s.contains(QLatin1String(" t INDEXED "));
        };
        // The loop below checks only the steps that match, so with none it would pass without
        // having tested anything. The whole plan is printed on failure, because its wording is
        // what the test depends on.
        EXPECT_TRUE(std::any_of(steps.begin(), steps.end(), walks)) << qPrintable(name) << " totals: "
                                                                   << qPrintable(steps.join(" / "));
        for (const QString& step : steps) {
            if (!walks(step)) continue;
            // COVERING says that the index holds all the columns the totals need, so the table
            // itself is not read. The condition in brackets says how the index is entered: one
            // type at a time, and then only the dates from the start of the period. A newly summed
            // column that is missing from the index would break this.
            EXPECT_TRUE(step.contains(QLatin1String("USING COVERING INDEX transaction__transaction_type "
                                                    "(transaction_type_id=? AND transaction_date>? AND")))
                << qPrintable(name) << " totals: " << qPrintable(step);
        }
    }
    for (const auto& [name, spec] : pages) {
        const QStringList steps = plan(spec);
        // The comparison is with the whole step text. A step that sorts only a later part of the
        // order, such as rows of one date among themselves, has another wording and is allowed; it
        // needs one date's rows at a time, so a page can stop early.
        EXPECT_FALSE(steps.contains(QStringLiteral("USE TEMP B-TREE FOR ORDER BY"))) << qPrintable(name) << ": "
                                                                                     << qPrintable(steps.join(" / "));
        // At least one step has to enter an index by a date range. Without this a full scan that
        // happens to come in the right order would pass the check above.
        EXPECT_TRUE(std::any_of(steps.begin(), steps.end(),
                                [](const QString& s) { return s.contains(QLatin1String("USING INDEX")) &&
                                                              s.contains(QLatin1String("_date>? AND")); }))
            << qPrintable(name) << ": " << qPrintable(steps.join(" / "));
    }
}

}  // namespace

namespace {

// The item-wise profit sums a long period's kept figures per product in one walk of their key,
// with no sort of the period's rows; a short period reads its days from the day index alone.
TEST_F(KeptReportFigures, TheItemWiseProfitWalksALongPeriodsFiguresInProductOrder) {
    // The seventh parameter is the query's own mark for how it reads the period: 1 for the walk by
    // product. The comparison of the pages above reads the same place, so a parameter put in
    // before it has to be followed in both.
    const auto walksByProduct = [](const ReportQuery& q) { return q.params.at(6).toInt() == 1; };
    EXPECT_TRUE(walksByProduct(profitLossByItemQuery(kYearFrom, kYearTo))) << "a year";
    // 14 February to 14 March is 29 days, well below 92, so the days are read through the day
    // index, where few rows need grouping.
    EXPECT_FALSE(walksByProduct(profitLossByItemQuery(ms(local(2026, 2, 14)), kYearTo))) << "a month";
    // The road is given explicitly: over a year the query may otherwise choose the lifetime
    // figures, and its plan would then not show the walk of the days that is tested here.
    const ReportQuery year = profitLossByItemQuery(kYearFrom, kYearTo, ItemProfitRoad::days);
    const std::vector<QVariantList> plan = database.db->getAll("EXPLAIN QUERY PLAN " + year.sql, year.params).rows;
    QStringList steps;
    for (const QVariantList& row : plan) steps << row.back().toString();
    // The walk: the table itself in key order, and no sort among the steps of its own select.
    const auto walk = std::find_if(plan.begin(), plan.end(), [](const QVariantList& row) {
        // A scan with no index named is a walk of the table itself. The figures then come out with
        // each product's days together, so they can be summed without sorting.
        return row.back().toString() == QLatin1String("SCAN f");
    });
    // Must be fatal, because the next line reads through the iterator.
    ASSERT_NE(walk, plan.end()) << qPrintable(steps.join(" / "));
    // The second column of a plan row is the id of its parent step, and steps of one SELECT share
    // it. Only a sort with the same parent belongs to the walk; the report's final order by profit
    // does need a sort, elsewhere in the plan.
    const QVariant parent = walk->at(1);
    EXPECT_FALSE(std::any_of(plan.begin(), plan.end(), [&](const QVariantList& row) {
        return row.at(1) == parent && row.back().toString().startsWith(QLatin1String("USE TEMP B-TREE"));
    })) << qPrintable(steps.join(" / "));
    // The short way stands in the same SQL and thus in the same plan, whichever is taken at run
    // time. Its index has to be covering and entered by a range of days, or a month would read the
    // table row by row.
    EXPECT_TRUE(steps.contains(QStringLiteral("SEARCH f USING COVERING INDEX product_day_sales_by_day (day>? AND day<?)")))
        << qPrintable(steps.join(" / "));
}

// Each listed product's name, barcode, brand and category come from the products' narrow index
// (the figures come in its key order), never from the table's rows, over a long and a short period.
TEST_F(KeptReportFigures, TheItemWiseProfitReadsItsProductsFromTheirNarrowIndex) {
    // Both periods are checked since each takes its figures by another way, and the join to the
    // products could be planned differently behind each.
    for (const ReportQuery& q :
         {profitLossByItemQuery(kYearFrom, kYearTo), profitLossByItemQuery(ms(local(2026, 2, 14)), kYearTo)}) {
        QStringList steps;
        for (const QVariantList& row : database.db->getAll("EXPLAIN QUERY PLAN " + q.sql, q.params).rows)
            steps << row.back().toString();
        // The index is named in full with its condition. If the report comes to show one more
        // product column that the index lacks, SQLite has to go to the table, the word COVERING
        // disappears, and this fails.
        EXPECT_TRUE(steps.contains(QStringLiteral("SEARCH p USING COVERING INDEX products__report_names (id=?)")))
            << qPrintable(steps.join(" / "));
    }
}

}  // namespace
