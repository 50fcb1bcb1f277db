/*
 * Builds the ledger rows that the party report tests read, by writing straight into the test
 * database's tables. SetUp lays down the types and one category that later rows point at, so tests
 * add parties, products, money rows and stock lines after it. A voucher is put together by the
 * caller: a money row, optional stock lines naming that row's id, and for an invoice number a
 * sales row named in the money row's "reference_no". Nothing checks that the amounts of these
 * parts agree.
 */
#pragma once
// A shop's ledger for the party reports: the party types, the transaction types of the party
// kinds (with their English names), parties, vouchers with their money row and stock lines.
#include "report_fixture.h"

#include "parties/data/party_repository.h"
#include "testing/master_rows.h"

#include <QJsonObject>

namespace report_test {

class PartyLedgerTest : public ReportDatabaseTest {
protected:
    void SetUp() override {
        ReportDatabaseTest::SetUp();
        database.download("party_types", "pt-customer", QJsonObject{{"name", "Customer"}, {"content_key", "customer"}});
        database.download("party_types", "pt-supplier", QJsonObject{{"name", "Supplier"}, {"content_key", "supplier"}});
        // Tests name these types by id as "tt-" and the key, such as "tt-sale".
        testing_support::downloadTransactionTypes(
            *database.db, {"sale", "purchase", "sale_return", "purchase_return", "payment_received", "party_payment",
                           "customer_opening", "supplier_opening", "product_opening_entry"});
        database.download("product_categories", "cat-1",
                          QJsonObject{{"name", "Grocery"}, {"is_global", 1}, {"is_parent", 1}, {"created_by", "u-1"},
                                      {"created_at", 1}});
    }

    // The default phone is shared by parties, so a test that searches by phone must give the
    // wanted party its own number.
    void party(const QString& id, const QString& name, const QString& type = "pt-customer",
               const QString& phone = "01711000001") {
        database.download("parties", id,
                          QJsonObject{{"name", name}, {"company_name", ""}, {"phone", phone}, {"address", "Mirpur"},
                                      {"party_type_id", type}, {"business_id", kBusiness}, {"created_by", "u-1"},
                                      {"created_at", 1}});
    }
    // Rahim and Rahima Begum (customers), Karim Traders and Zero Ltd (suppliers), with the party
    // repository over them.
    void fourParties() {
        // Stays null until this call, so code that dereferences the repository needs fourParties()
        // first.
        partyRepository = std::make_unique<parties::PartyRepository>(*database.client);
        party("c-1", "Rahim");
        party("c-2", "Rahima Begum", "pt-customer", "01999000002");
        party("s-1", "Karim Traders", "pt-supplier");
        party("s-2", "Zero Ltd", "pt-supplier");
    }
    // createdAt matters where a report picks the newest product by itself.
    void product(const QString& id, const QString& name, qint64 createdAt = 1) {
        database.download("products", id,
                          QJsonObject{{"name", name}, {"barcode", id}, {"category_id", "cat-1"}, {"unit_id", "unit-1"},
                                      {"business_id", kBusiness}, {"created_by", "u-1"},
                                      {"created_at", double(createdAt)}});
    }
    void service(const QString& id, const QString& name) {
        database.download("services", id,
                          QJsonObject{{"name", name}, {"charge", 10}, {"cost", 5}, {"business_id", kBusiness},
                                      {"created_by", "u-1"}, {"created_at", 1}});
    }
    // A money row; `amounts` holds its "cash", "receivable", ... columns; "customer_id" or
    // "supplier_id" and "reference_no" are given in it too.
    void money(const QString& id, const QString& type, qint64 date, QJsonObject amounts) {
        // insert() replaces a key that is already there, so these five fields win over the same
        // keys in `amounts`.
        amounts.insert("transaction_type_id", type);
        amounts.insert("transaction_date", double(date));
        amounts.insert("business_id", kBusiness);
        amounts.insert("created_by", "u-1");
        amounts.insert("created_at", 1);
        database.download("transaction", id, amounts);
    }
    void line(const QString& id, const QString& transaction, const QString& productId, double quantity,
              double unitPrice, const QString& batch = {}, QJsonObject more = {}) {
        more.insert("transaction_id", transaction);
        // A service line passes an empty product id and gives "service_id" in `more`; the key is
        // then left out rather than stored empty.
        if (!productId.isEmpty()) more.insert("product_id", productId);
        more.insert("batch_no", batch);
        more.insert("quantity", quantity);
        more.insert("unit_price", unitPrice);
        // Derived from the two arguments: 2 at 350 gives 700. The money row is not touched.
        more.insert("total_amount", quantity * unitPrice);
        more.insert("business_id", kBusiness);
        more.insert("created_by", "u-1");
        more.insert("created_at", 1);
        database.download("transaction_detail", id, more);
    }
    // Supplies the invoice number. The total stays 0 because the statement's amounts come from the
    // money rows.
    void sale(const QString& id, const QString& invoiceNo, const QString& customer, qint64 date) {
        database.download("sales", id,
                          QJsonObject{{"invoice_no", invoiceNo}, {"invoice_date", double(date)},
                                      {"total_invoice_amount", 0}, {"is_quick_sale", 0}, {"customer_id", customer},
                                      {"payment_mode_id", "pm-cash"}, {"business_id", kBusiness},
                                      {"created_by", "u-1"}, {"created_at", 1}});
    }

    std::unique_ptr<parties::PartyRepository> partyRepository;
};

}  // namespace report_test
