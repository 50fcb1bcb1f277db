// The reports that read figures kept as rows are written, each against the same report computed
// from the rows as it was before the figures were kept, on a shop with every voucher kind, after
// downloads, a seeding apply, and local inserts, edits and deletes.
#include "reports/data/profit_loss_queries.h"
#include "reports/data/sale_purchase_report_queries.h"

#include "sale_purchase_fixture.h"

#include <gtest/gtest.h>

#include <QSet>

#include <algorithm>
#include <functional>
#include <optional>

using namespace reports;
using namespace report_test;

namespace {

const bool kKeptZonePinned = (pinTimeZone(), true);
const qint64 kYearFrom = ms(local(2025, 3, 15));
const qint64 kYearTo = ms(local(2026, 3, 14, 23, 59, 59, 999));
const qint64 kDayFrom = ms(local(2026, 3, 14));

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
    const char* kept;
    const char* fromLines;
};

const Swap kSalesCogs{
    "sales_cogs AS ("
    " SELECT COALESCE(SUM(l.sales_cost), 0) AS amount, COALESCE(SUM(l.lines), 0) AS lines"
    " FROM sales s CROSS JOIN sale_line_totals l ON l.sale_id = s.id"
    " WHERE s.invoice_date BETWEEN :from_date AND :to_date), ",
    "sales_cogs AS ("
    " SELECT COALESCE(SUM(sd.purchase_price * sd.quantity), 0) AS amount, COUNT(*) AS lines"
    " FROM sales s CROSS JOIN sale_details sd ON sd.sale_id = s.id"
    " WHERE s.invoice_date BETWEEN :from_date AND :to_date), "};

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
    const char* contentKey;
    const char* voucherTable;
    const char* numberColumn;
    const char* discountColumn;
    const char* chargesColumn;
    bool innerDetails;
};
constexpr FormerKind kFormerKinds[] = {
    {"sale", "sales", "invoice_no", "sales_discount", nullptr, false},
    {"sale_return", "sale_returns", "return_no", "sales_discount", nullptr, false},
    {"purchase", "purchases", "bill_no", "purchase_discount", nullptr, true},
    {"purchase_return", "purchase_returns", "return_no", "purchase_discount", "purchase_return_additional_charges", true},
};

QString formerKindSql(const FormerKind& k, bool withOrder) {
    const QString total = k.chargesColumn ? QStringLiteral("COALESCE(t.total_amount, 0) + COALESCE(t.%1, 0)")
                                                .arg(QLatin1String(k.chargesColumn))
                                          : QStringLiteral("COALESCE(t.total_amount, 0)");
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
    if (withOrder) sql += QStringLiteral(" ORDER BY t.transaction_date ASC");
    return sql;
}

QString formerTransactionSql(bool isSales, TransactionReportKind kind) {
    const FormerKind& main = kFormerKinds[isSales ? 0 : 2];
    const FormerKind& returns = kFormerKinds[isSales ? 1 : 3];
    if (kind == TransactionReportKind::mainOnly) return formerKindSql(main, true);
    if (kind == TransactionReportKind::returnsOnly) return formerKindSql(returns, true);
    return QStringLiteral("SELECT * FROM (%1 UNION %2) ORDER BY transaction_date ASC")
        .arg(formerKindSql(main, false), formerKindSql(returns, false));
}

struct Converted {
    const char* report;
    std::function<ReportQuery(qint64 from, qint64 to)> kept;
    const char* fromRows = nullptr;  // the whole report from the rows, or
    std::optional<Swap> swap = {};   // the kept report with its kept part swapped
    int fromRowsParams = -1;         // the whole report's parameters: the first so many (all: -1)
};

const std::vector<Converted>& convertedReports() {
    static const std::vector<Converted> reports{
        {"discounts", [](qint64 from, qint64 to) { return discountReportQuery(from, to); }, kDiscountsFromLines},
        {"profit and loss", [](qint64 from, qint64 to) { return profitAndLossQuery(from, to); }, nullptr, kSalesCogs},
        {"invoice-wise profit", [](qint64 from, qint64 to) { return invoiceWiseProfitLossQuery(from, to); },
         kInvoiceWiseFromLines, std::nullopt, 2},
        {"sales transactions",
         [](qint64 from, qint64 to) { return transactionReportQuery(true, TransactionReportKind::both, from, to); },
         nullptr, kVoucherQuantity},
        {"purchase transactions",
         [](qint64 from, qint64 to) { return transactionReportQuery(false, TransactionReportKind::both, from, to); },
         nullptr, kVoucherQuantity},
    };
    return reports;
}

class KeptReportFigures : public SalePurchaseReportTest {
protected:
    void SetUp() override {
        SalePurchaseReportTest::SetUp();
        product("p-alpha", "Alpha", "br-acme");
        product("p-zeta", "Zeta", "br-zen");
        product("p-mid", "Mid", "br-zen");
        // Every voucher kind, in and out of the periods.
        sale("s-1", "INV-1", dayAt(3, 14), {{"p-alpha", 2, 50, 10}, {"p-zeta", 3, 20}}, 20, 12.5);
        sale("s-2", "INV-2", dayAt(3, 14), {{"p-alpha", 1, 80}, {"p-alpha", 2, 80, 4}});
        sale("s-3", "INV-3", dayAt(1, 5), {{"p-mid", 1, 30}}, 0, 5);
        sale("s-4", "INV-4", ms(local(2024, 6, 1, 12)), {{"p-mid", 4, 30, 1}}, 2);  // before the year
        saleReturn("r-1", "s-1-l0", "p-alpha", dayAt(3, 14), 1, 45);
        purchase("b-1", "BILL-1", dayAt(2, 1), {{"p-alpha", 10, 40, 5}, {"p-zeta", 5, 15}}, 10);
        purchase("b-2", "BILL-2", dayAt(3, 14), {{"p-zeta", 2, 15}});
        // A purchase return with a charge beside its lines, and a sale money row naming a supplier
        // too (listed for both parties).
        put("purchase_returns", "pr-1", {{"return_no", "PR-1"}, {"return_date", double(dayAt(3, 14))},
                                         {"total_amount", 30}, {"supplier_id", "c-karim"}, {"payment_mode_id", "pm-cash"}});
        put("transaction", "t-pr-1", {{"transaction_type_id", "tt-purchase-return"}, {"transaction_date", double(dayAt(3, 14))},
                                      {"reference_no", "pr-1"}, {"supplier_id", "c-karim"}, {"total_amount", 30},
                                      {"purchase_return_additional_charges", 4.5}, {"cash", 10}, {"payment_mode_id", "pm-cash"}});
        put("transaction_detail", "td-pr-1", {{"transaction_id", "t-pr-1"}, {"reference_no", "b-1-l0"},
                                              {"product_id", "p-alpha"}, {"quantity", 2}, {"unit_price", 15}, {"total_amount", 30}});
        put("transaction", "t-s-2", {{"transaction_type_id", "tt-sale"}, {"transaction_date", double(dayAt(3, 14))},
                                     {"reference_no", "s-2"}, {"customer_id", "c-rahim"}, {"supplier_id", "c-karim"},
                                     {"total_amount", 236}, {"cash", 3}, {"sales_discount", 0},
                                     {"sales_additional_charges", 0}, {"vat", 0}, {"payment_mode_id", "pm-cash"}});
        // Shop-borne charges of two sales, and a charge the customer pays.
        put("sale_additional_charges", "ch-1", {{"amount", 30}, {"additional_charge_id", "ac-1"}, {"sale_id", "s-1"},
                                                 {"is_my_expense", 1}});
        put("sale_additional_charges", "ch-2", {{"amount", 12.5}, {"additional_charge_id", "ac-1"}, {"sale_id", "s-3"},
                                                 {"is_my_expense", 1}});
        put("sale_additional_charges", "ch-3", {{"amount", 99}, {"additional_charge_id", "ac-1"}, {"sale_id", "s-2"},
                                                 {"is_my_expense", 0}});
    }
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
        for (const auto& [from, to] : {std::pair{kYearFrom, kYearTo}, std::pair{kDayFrom, kYearTo}}) {
            const database::engine::QueryResult whole = database.db->getAll(kSaleDetailsWhole, {from, to});
            QStringList expected;
            QSet<QString> seen;
            for (int i = 0; i < whole.size(); ++i) {
                const ResultRow row(whole, i);
                if (seen.contains(row.text("reference_no"))) continue;
                seen.insert(row.text("reference_no"));
                QStringList lines;
                for (int j = 0; j < whole.size(); ++j) {
                    const ResultRow line(whole, j);
                    if (line.text("invoice_no") != row.text("invoice_no") || line.text("product_name").isEmpty()) continue;
                    lines << QStringLiteral("%1|%2|%3|%4|%5|%6")
                                 .arg(line.text("product_name"), line.text("batch_no"))
                                 .arg(line.real("quantity"))
                                 .arg(line.real("unit_price"))
                                 .arg(line.real("item_discount"))
                                 .arg(line.real("vat"));
                }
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
            const database::engine::PagedQuery paged = reports->pagedRows(saleDetailsCardsQuery(from, to, QString()));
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
        for (const bool isSales : {true, false})
            for (const TransactionReportKind kind :
                 {TransactionReportKind::mainOnly, TransactionReportKind::returnsOnly, TransactionReportKind::both})
                for (const auto& [from, to] : {std::pair{kYearFrom, kYearTo}, std::pair{kDayFrom, kYearTo}}) {
                    const QString what = QStringLiteral("%1 transactions (kind %2) after %3")
                                             .arg(isSales ? "sales" : "purchase")
                                             .arg(int(kind))
                                             .arg(QLatin1String(after));
                    const QVariantList params = kind == TransactionReportKind::both ? QVariantList{from, to, from, to}
                                                                                   : QVariantList{from, to};
                    const database::engine::QueryResult former =
                        database.db->getAll(formerTransactionSql(isSales, kind), params);
                    const QList<SaleAndPurchaseRow> formerRows = saleAndPurchaseRowsOf(former);
                    const database::engine::PagedQuery paged =
                        reports->pagedRows(transactionReportPages(isSales, kind, from, to));
                    QList<SaleAndPurchaseRow> pagedRows;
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
                    for (int i = 1; i < pagedRows.size(); ++i)
                        EXPECT_LE(pagedRows[i - 1].transactionDate, pagedRows[i].transactionDate) << qPrintable(what);
                    std::sort(expected.begin(), expected.end());
                    std::sort(got.begin(), got.end());
                    EXPECT_EQ(got, expected) << qPrintable(what);
                    EXPECT_EQ(paged.count(), formerRows.size()) << qPrintable(what);
                    const SaleAndPurchaseTotals sums = saleAndPurchaseTotals(formerRows);
                    const ReportQuery totalsQuery = transactionReportTotalsQuery(isSales, kind, from, to);
                    const SaleAndPurchaseTotals totals =
                        saleAndPurchaseTotalsOf(database.db->getAll(totalsQuery.sql, totalsQuery.params));
                    EXPECT_EQ(totals.count, sums.count) << qPrintable(what);
                    EXPECT_NEAR(totals.mainTotal, sums.mainTotal, 1e-9) << qPrintable(what);
                    EXPECT_NEAR(totals.returnTotal, sums.returnTotal, 1e-9) << qPrintable(what);
                    EXPECT_NEAR(totals.dueTotal, sums.dueTotal, 1e-9) << qPrintable(what);
                    if (kind == TransactionReportKind::both && from == kYearFrom) {
                        EXPECT_FALSE(formerRows.isEmpty()) << qPrintable(what) << ": a fixture that shows nothing";
                    }
                }
    }
    // The invoice-wise profit a page at a time against the report as it was computed before.
    void expectInvoiceWisePagesAlike(const char* after) {
        for (const auto& [from, to] : {std::pair{kYearFrom, kYearTo}, std::pair{kDayFrom, kYearTo}}) {
            const QStringList expected = rowsOf(kInvoiceWiseFromLines, {from, to});
            const database::engine::PagedQuery paged = reports->pagedRows(invoiceWiseProfitLossPages(from, to, QString()));
            QStringList got;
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
    // Every converted report over the year and over the day, both ways.
    void expectBothWaysAlike(const char* after) {
        expectSaleDetailsAlike(after);
        expectTransactionsAlike(after);
        expectInvoiceWisePagesAlike(after);
        for (const Converted& c : convertedReports()) {
            for (const auto& [from, to] : {std::pair{kYearFrom, kYearTo}, std::pair{kDayFrom, kYearTo}}) {
                const ReportQuery kept = c.kept(from, to);
                QString fromRowsSql = c.fromRows ? QString::fromLatin1(c.fromRows) : kept.sql;
                if (c.swap) {
                    ASSERT_TRUE(kept.sql.contains(QLatin1String(c.swap->kept))) << c.report << ": its kept part moved";
                    fromRowsSql.replace(QLatin1String(c.swap->kept), QLatin1String(c.swap->fromLines));
                }
                const QStringList fromRows =
                    rowsOf(fromRowsSql, c.fromRowsParams < 0 ? kept.params : kept.params.mid(0, c.fromRowsParams));
                EXPECT_EQ(rowsOf(kept.sql, kept.params), fromRows) << c.report << " after " << after;
                EXPECT_FALSE(fromRows.isEmpty()) << c.report << " after " << after << ": a fixture that shows nothing";
            }
        }
    }
};

TEST_F(KeptReportFigures, EveryConvertedReportEqualsItsSumOverTheRows) {
    expectBothWaysAlike("downloads");
    // A seeding apply writes outside the queue, its figures made once at the end.
    ASSERT_TRUE(database.db->applyServerChanges(
        {{database::engine::ServerOp::Kind::Put, "sale_details", "s-3-l1",
          QJsonObject{{"sale_id", "s-3"}, {"product_id", "p-zeta"}, {"unit_id", "u-pc"}, {"quantity", 2.0},
                      {"price", 25.0}, {"discount", 3.0}, {"purchase_price", 11.0}, {"business_id", kBusiness}, {"created_by", "u-1"},
                      {"created_at", 1}}},
         {database::engine::ServerOp::Kind::Remove, "sale_details", "s-2-l0", {}}}));
    expectBothWaysAlike("a seeding apply");
    database.sql("UPDATE sale_details SET purchase_price = 30 WHERE sale_id IN ('s-1', 's-2')");
    expectBothWaysAlike("purchase prices set");
    database.sql("UPDATE sale_details SET quantity = 5, discount = 7 WHERE id = 's-1-l1'");
    database.sql("UPDATE sale_details SET price = 90 WHERE id = 's-2-l1'");
    expectBothWaysAlike("line edits");
    database.sql("UPDATE sale_details SET product_id = 'p-alpha' WHERE id = 's-1-l1'");
    expectBothWaysAlike("a line's product changed (one product fewer)");
    database.sql("UPDATE sale_details SET sale_id = 's-3' WHERE id = 's-2-l1'");
    expectBothWaysAlike("a line moved to another sale");
    database.sql("INSERT INTO sale_details (id, sale_id, product_id, unit_id, quantity, price, discount, purchase_price, "
                 "business_id, created_by, created_at) VALUES ('s-1-l9', 's-1', 'p-mid', 'u-pc', 1, 12.5, 0.5, 9.25, ?, "
                 "'u-1', 1)",
                 {kBusiness});
    expectBothWaysAlike("a line added locally");
    database.sql("DELETE FROM sale_details WHERE id = 's-1-l0'");
    database.sql("DELETE FROM sale_details WHERE sale_id = 's-3'");
    expectBothWaysAlike("a line and a sale's every line deleted");
    database.sql("UPDATE sales SET discount_amount = 4, invoice_date = ? WHERE id = 's-4'", {dayAt(3, 14)});
    expectBothWaysAlike("a sale's header edited into the period");
    // The stock rows of the money rows.
    database.sql("UPDATE transaction_detail SET quantity = 7.25 WHERE id = 'td-s-1-l1'");
    expectBothWaysAlike("a stock row's quantity edited");
    database.sql("UPDATE transaction_detail SET transaction_id = 't-b-1' WHERE id = 'td-s-2-l1'");
    database.sql("INSERT INTO transaction_detail (id, transaction_id, reference_no, product_id, quantity, unit_price, "
                 "total_amount, business_id, created_by, created_at) VALUES ('td-extra', 't-s-1', 's-1-l9', 'p-mid', 0.1, "
                 "12.5, 1.25, ?, 'u-1', 1), ('td-extra2', 't-s-1', 's-1-l9', 'p-mid', 0.2, 12.5, 2.5, ?, 'u-1', 1)",
                 {kBusiness, kBusiness});
    expectBothWaysAlike("stock rows moved and added");
    database.sql("DELETE FROM transaction_detail WHERE id = 'td-r-1'");
    database.sql("DELETE FROM transaction_detail WHERE transaction_id = 't-s-3'");
    expectBothWaysAlike("stock rows deleted");
    database.sql("DELETE FROM sales WHERE id = 's-2'");
    database.sql("DELETE FROM \"transaction\" WHERE id = 't-s-2'");
    expectBothWaysAlike("a sale and its money row deleted");
}

}  // namespace

namespace {

// A paged report's first page reads only the vouchers it shows: its rows come in the order of the
// period's date index, sorted at most a date at a time, never the whole period sorted first.
TEST_F(KeptReportFigures, APagedReportsRowsFollowTheDateIndexWithoutSortingThePeriod) {
    const auto plan = [&](const database::engine::PagedQuerySpec& spec) {
        QStringList steps;
        QVariantList params = spec.params;
        params << 100 << 0;
        for (const QVariantList& row :
             database.db->getAll("EXPLAIN QUERY PLAN " + spec.rowsSql + " LIMIT ? OFFSET ?", params).rows)
            steps << row.back().toString();
        return steps;
    };
    std::vector<std::pair<QString, database::engine::PagedQuerySpec>> pages{
        {"invoice-wise profit", invoiceWiseProfitLossPages(kYearFrom, kYearTo, QString())},
        {"invoice-wise profit, searched", invoiceWiseProfitLossPages(kYearFrom, kYearTo, QStringLiteral("inv"))}};
    for (const bool isSales : {true, false})
        for (const TransactionReportKind kind :
             {TransactionReportKind::mainOnly, TransactionReportKind::returnsOnly, TransactionReportKind::both})
            pages.push_back({QStringLiteral("%1 transactions, kind %2").arg(isSales ? "sales" : "purchase").arg(int(kind)),
                             transactionReportPages(isSales, kind, kYearFrom, kYearTo)});
    for (const auto& [name, spec] : pages) {
        const QStringList steps = plan(spec);
        EXPECT_FALSE(steps.contains(QStringLiteral("USE TEMP B-TREE FOR ORDER BY"))) << qPrintable(name) << ": "
                                                                                     << qPrintable(steps.join(" / "));
        EXPECT_TRUE(std::any_of(steps.begin(), steps.end(),
                                [](const QString& s) { return s.contains(QLatin1String("USING INDEX")) &&
                                                              s.contains(QLatin1String("_date>? AND")); }))
            << qPrintable(name) << ": " << qPrintable(steps.join(" / "));
    }
}

}  // namespace
