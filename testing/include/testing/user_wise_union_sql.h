/*
 * The query first narrows the money rows to one period and business, then joins them to nine
 * voucher tables, each branch matching its own type key and the voucher id in reference_no. The
 * branches give the same nine columns in the same order, which UNION ALL needs, and their rows are
 * sorted by date at the end. UNION ALL removes no duplicates, so two money rows naming one voucher
 * give two result rows. Rows of equal date have no fixed order, which matters when results are
 * compared row by row.
 */
#pragma once
// The user-wise report's SQL as it read before the one pass over the period's money rows: the
// nine kinds' union over a materialised copy of them. A test compares the one pass with it and a
// bench times the one pass beside it.

namespace testing_support {

// Seven values are bound in order: first and last date, both inclusive, the business, the user
// twice and the type key twice; a null in both places of a pair lifts that filter. Balance is
// total less cash for sales, purchases and their returns, and null for the other kinds. A purchase
// return adds its charges first: 500 plus 20 with 300 in cash gives a total of 520 and a balance
// of 220. Sales, purchases and purchase returns without a matching party drop out, while sale
// returns and party payments stay with an empty name.
inline constexpr const char* kUserWiseUnionSql =
    "WITH money AS (SELECT t.*, tt.content_key AS k, tt.name AS tn FROM \"transaction\" t JOIN "
    "transaction_type tt ON tt.id = t.transaction_type_id WHERE t.transaction_date >= ? AND "
    "t.transaction_date <= ? AND t.business_id = ? AND (? IS NULL OR t.created_by = ?) AND (? IS NULL OR "
    "tt.content_key = ?)) SELECT v.id AS id, t.transaction_date AS transaction_date, t.k AS "
    "transaction_type_key, t.tn AS transaction_type, p.name AS party_name, v.invoice_no AS doc_no, "
    "IFNULL(t.total_amount, 0) AS total_amount, (IFNULL(t.total_amount, 0)) - IFNULL(t.cash, 0) AS "
    "balance, t.created_by AS created_by FROM sales v JOIN money t ON t.reference_no = v.id AND t.k = "
    "'sale' JOIN parties p ON p.id = v.customer_id UNION ALL SELECT v.id AS id, t.transaction_date AS "
    "transaction_date, t.k AS transaction_type_key, t.tn AS transaction_type, IFNULL(p.name, '') AS "
    "party_name, v.return_no AS doc_no, IFNULL(t.total_amount, 0) AS total_amount, "
    "(IFNULL(t.total_amount, 0)) - IFNULL(t.cash, 0) AS balance, t.created_by AS created_by FROM "
    "sale_returns v JOIN money t ON t.reference_no = v.id AND t.k = 'sale_return' LEFT JOIN parties p ON "
    "p.id = v.customer_id UNION ALL SELECT v.id AS id, t.transaction_date AS transaction_date, t.k AS "
    "transaction_type_key, t.tn AS transaction_type, p.name AS party_name, v.bill_no AS doc_no, "
    "IFNULL(t.total_amount, 0) AS total_amount, (IFNULL(t.total_amount, 0)) - IFNULL(t.cash, 0) AS "
    "balance, t.created_by AS created_by FROM purchases v JOIN money t ON t.reference_no = v.id AND t.k = "
    "'purchase' JOIN parties p ON p.id = v.supplier_id UNION ALL SELECT v.id AS id, t.transaction_date AS "
    "transaction_date, t.k AS transaction_type_key, t.tn AS transaction_type, p.name AS party_name, "
    "v.return_no AS doc_no, IFNULL(t.total_amount, 0) + IFNULL(t.purchase_return_additional_charges, 0) "
    "AS total_amount, (IFNULL(t.total_amount, 0) + IFNULL(t.purchase_return_additional_charges, 0)) - "
    "IFNULL(t.cash, 0) AS balance, t.created_by AS created_by FROM purchase_returns v JOIN money t ON "
    "t.reference_no = v.id AND t.k = 'purchase_return' JOIN parties p ON p.id = v.supplier_id UNION ALL "
    "SELECT v.id AS id, t.transaction_date AS transaction_date, t.k AS transaction_type_key, t.tn AS "
    "transaction_type, '' AS party_name, '' AS doc_no, v.amount AS total_amount, NULL AS balance, "
    "t.created_by AS created_by FROM transaction_cash_in v JOIN money t ON t.reference_no = v.id AND t.k "
    "= 'cash_in'  UNION ALL SELECT v.id AS id, t.transaction_date AS transaction_date, t.k AS "
    "transaction_type_key, t.tn AS transaction_type, '' AS party_name, '' AS doc_no, v.amount AS "
    "total_amount, NULL AS balance, t.created_by AS created_by FROM transaction_cash_out v JOIN money t "
    "ON t.reference_no = v.id AND t.k = 'cash_out'  UNION ALL SELECT v.id AS id, t.transaction_date AS "
    "transaction_date, t.k AS transaction_type_key, t.tn AS transaction_type, '' AS party_name, '' AS "
    "doc_no, v.amount AS total_amount, NULL AS balance, t.created_by AS created_by FROM expenses v JOIN "
    "money t ON t.reference_no = v.id AND t.k = 'expense'  UNION ALL SELECT v.id AS id, "
    "t.transaction_date AS transaction_date, t.k AS transaction_type_key, t.tn AS transaction_type, '' AS "
    "party_name, '' AS doc_no, v.amount AS total_amount, NULL AS balance, t.created_by AS created_by FROM "
    "others_income v JOIN money t ON t.reference_no = v.id AND t.k = 'other_income'  UNION ALL SELECT "
    "v.id AS id, t.transaction_date AS transaction_date, t.k AS transaction_type_key, t.tn AS "
    "transaction_type, IFNULL(p.name, '') AS party_name, v.invoice_no AS doc_no, v.amount AS "
    "total_amount, NULL AS balance, t.created_by AS created_by FROM party_receive_payments v JOIN money t "
    "ON t.reference_no = v.id AND t.k IN ('party_payment', 'payment_received') LEFT JOIN parties p ON "
    "p.id = v.party_id ORDER BY transaction_date ASC";

}  // namespace testing_support
