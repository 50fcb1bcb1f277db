/*
 * Builds shop data through one funnel: the helpers turn a document into rows and hand them to
 * put(), which stamps the owner columns and downloads them into the test database. SetUp() stores
 * the parties, units, brands and transaction types first, because the helpers refer to them by
 * fixed ids such as "pm-cash" and "tt-sale". A sale, return or purchase is written twice, as its
 * own tables and as a transaction with details, and the two sides are tied by ids derived from the
 * document's id. A test therefore adds products first, then sales, then returns that name a sale's
 * line.
 */
#pragma once
// A small shop for the sales and purchase reports: two brands, products of both, sales and
// purchases with their lines, returns, money rows and stock rows, written as downloads.
#include "report_fixture.h"
#include "testing/master_rows.h"

#include <QJsonArray>

namespace report_test {

class SalePurchaseReportTest : public ReportDatabaseTest {
protected:
    // The base set-up runs first, since everything after it writes into the database. The party
    // type goes in before the parties that name it.
    void SetUp() override {
        ReportDatabaseTest::SetUp();
        put("party_types", "pt-c", {{"name", "Customer"}, {"content_key", "customer"}});
        put("parties", "c-rahim", {{"name", "Rahim Traders"}, {"company_name", ""}, {"phone", "01811222333"},
                                   {"address", "Uttara"}, {"party_type_id", "pt-c"}});
        put("parties", "c-karim", {{"name", "Karim"}, {"company_name", ""}, {"phone", "01922000111"},
                                   {"address", "Banani"}, {"party_type_id", "pt-c"}});
        put("mst_tbl_payment_mode", "pm-cash", {{"name", "Cash"}, {"content_key", "cash"}, {"is_global", 0}});
        put("mst_tbl_units", "u-pc", {{"name", "Piece"}, {"short_name", "pc"}, {"is_global", 0}});
        put("product_categories", "cat-soap", {{"name", "Soap"}, {"is_global", 0}, {"is_parent", 1}});
        // Zen is stored before Acme, so a screen that opens on Acme is not just following the
        // order of insertion.
        put("product_brands", "br-zen", {{"name", "Zen"}, {"is_global", 0}});
        put("product_brands", "br-acme", {{"name", "Acme"}, {"is_global", 0}});
        testing_support::downloadTransactionTypes(*database.db, {"sale", "sale_return", "purchase", "purchase_return"});
    }

    // A row as the server sends it, with the owner columns filled.
    void put(const QString& table, const QString& id, QJsonObject data, bool owned = true) {
        // The object is taken by value, so the caller's copy stays as it was. QJsonObject::insert
        // replaces an existing key, so an owned row cannot carry its own created_at: owned rows
        // all share the value 1 and cannot be told apart by age.
        if (owned) {
            data.insert("business_id", kBusiness);
            data.insert("created_by", "u-1");
            data.insert("created_at", 1);
        }
        database.download(table, id, data);
    }
    // The id doubles as the barcode, so distinct ids also keep the barcodes distinct.
    void product(const QString& id, const QString& name, const QString& brand) {
        QJsonObject data{{"name", name}, {"barcode", id}, {"category_id", "cat-soap"}, {"unit_id", "u-pc"},
                         {"is_manage_stock", 1}};
        // Without a brand the key is left out altogether rather than stored as an empty text.
        if (!brand.isEmpty()) data.insert("brand_id", brand);
        put("products", id, data);
    }

    // The discount is an amount for the whole line, not per piece: 2 pieces at 40 with a discount
    // of 5 come to 75.
    struct Line {
        QString product;
        double quantity;
        double price;
        double discount = 0;
        double vat = 0;
    };
    // A sale with its lines, its money row and one stock row per line.
    void sale(const QString& id, const QString& invoiceNo, qint64 date, const std::vector<Line>& lines,
              double discount = 0, double discountPercentage = 0, const QString& customer = "c-rahim",
              double total = -1, double cash = -1, double charges = 0) {
        // Two pieces at 40 less 5 give 75, and an invoice discount of 10 leaves a total of 65.
        // Charges and VAT are stored but not added, and the discount percentage is stored as
        // given, not worked out from the amount.
        double sum = 0;
        for (const Line& l : lines) sum += l.quantity * l.price - l.discount;
        // A negative total means "work it out", so an explicit 0 stays 0. A total passed in is not
        // checked against the lines.
        if (total < 0) total = sum - discount;
        put("sales", id,
            {{"invoice_no", invoiceNo}, {"invoice_date", double(date)}, {"discount_amount", discount},
             {"discount_percentage", discountPercentage}, {"total_invoice_amount", total}, {"is_quick_sale", 0},
             {"customer_id", customer}, {"payment_mode_id", "pm-cash"}});
        // The reference is the sale's id, not its invoice number. Cash left negative means paid in
        // full, while a total of 100 with cash 60 leaves 40 due. Purchases and returns also use
        // "t-" plus their id, so ids must differ across all three kinds.
        put("transaction", "t-" + id,
            {{"transaction_type_id", "tt-sale"}, {"transaction_date", double(date)}, {"reference_no", id},
             {"customer_id", customer}, {"total_amount", total}, {"cash", cash < 0 ? total : cash},
             {"sales_discount", discount}, {"sales_additional_charges", charges}, {"vat", 0},
             {"payment_mode_id", "pm-cash"}});
        for (size_t i = 0; i < lines.size(); ++i) {
            const Line& l = lines[i];
            // Lines count from 0: sale "s-1" has "s-1-l0", "s-1-l1" and so on. saleReturn()
            // callers spell out these ids, so the pattern must not change alone.
            const QString lineId = QStringLiteral("%1-l%2").arg(id).arg(i);
            put("sale_details", lineId,
                {{"sale_id", id}, {"product_id", l.product}, {"unit_id", "u-pc"}, {"quantity", l.quantity},
                 {"price", l.price}, {"discount", l.discount}, {"vat", l.vat}});
            // The amount here is before the line discount, 80 for 2 at 40, with the discount kept
            // in its own column.
            put("transaction_detail", "td-" + lineId,
                {{"transaction_id", "t-" + id}, {"reference_no", lineId}, {"product_id", l.product},
                 {"quantity", l.quantity}, {"unit_price", l.price}, {"total_amount", l.quantity * l.price},
                 {"discount", l.discount}, {"vat", l.vat}});
        }
    }
    // A return of one line of a sale, dated `date`.
    void saleReturn(const QString& id, const QString& saleLine, const QString& product, qint64 date, double quantity,
                    double price, const QString& customer = "c-rahim") {
        // The total is quantity times the price the caller gives; no discount of the original sale
        // is taken off.
        put("sale_returns", id,
            {{"return_no", "R-" + id}, {"return_date", double(date)}, {"total_amount", quantity * price},
             {"customer_id", customer}, {"payment_mode_id", "pm-cash"}});
        // This column is the tie to the sale line being returned, and its id is stored without a
        // check that the line exists.
        put("sale_return_details", id + "-l0",
            {{"sale_return_id", id}, {"sale_details_id", saleLine}, {"product_id", product}, {"unit_id", "u-pc"},
             {"quantity", quantity}, {"price", price}, {"invoice_no", "-"}});
        // Cash equals the total, so a return leaves no balance open.
        put("transaction", "t-" + id,
            {{"transaction_type_id", "tt-sale_return"},
             {"transaction_date", double(date)},
             {"reference_no", id},
             {"customer_id", customer},
             {"total_amount", quantity * price},
             {"cash", quantity * price},
             {"payment_mode_id", "pm-cash"}});
        put("transaction_detail", "td-" + id,
            {{"transaction_id", "t-" + id}, {"reference_no", id + "-l0"}, {"product_id", product},
             {"quantity", quantity}, {"unit_price", price}, {"total_amount", quantity * price}});
    }
    // Unlike sale(), there is no way to set the total or the cash, so a purchase is always paid in
    // full.
    void purchase(const QString& id, const QString& billNo, qint64 date, const std::vector<Line>& lines,
                  double discount = 0, const QString& supplier = "c-karim") {
        double sum = 0;
        for (const Line& l : lines) sum += l.quantity * l.price - l.discount;
        put("purchases", id,
            {{"bill_no", billNo}, {"bill_date", double(date)}, {"discount_amount", discount},
             {"total_bill", sum - discount}, {"supplier_id", supplier}, {"payment_mode_id", "pm-cash"}});
        put("transaction", "t-" + id,
            {{"transaction_type_id", "tt-purchase"}, {"transaction_date", double(date)}, {"reference_no", id},
             {"supplier_id", supplier}, {"total_amount", sum - discount}, {"cash", sum - discount},
             {"purchase_discount", discount}, {"payment_mode_id", "pm-cash"}});
        for (size_t i = 0; i < lines.size(); ++i) {
            const Line& l = lines[i];
            const QString lineId = QStringLiteral("%1-l%2").arg(id).arg(i);
            put("purchase_details", lineId,
                {{"purchase_id", id}, {"product_id", l.product}, {"unit_id", "u-pc"}, {"quantity", l.quantity},
                 {"price", l.price}, {"discount", l.discount}});
            // The line's discount is kept only in purchase_details, and its VAT is not written at
            // all for a purchase.
            put("transaction_detail", "td-" + lineId,
                {{"transaction_id", "t-" + id}, {"reference_no", lineId}, {"product_id", l.product},
                 {"quantity", l.quantity}, {"unit_price", l.price}, {"total_amount", l.quantity * l.price}});
        }
    }
};

}  // namespace report_test
