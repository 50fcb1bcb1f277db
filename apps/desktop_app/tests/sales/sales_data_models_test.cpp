/*
 * Checks how sale records turn into JSON, how they compare, how they are copied with changes, and
 * how they pass to and from database rows. Most tests fill a small record by hand, run one
 * conversion and compare members or key lists; the sale from someSale() serves the copy and
 * warranty tests. The row tests go both ways: rows are read into records with their joined records
 * absent, and records are written back with the sale's id, number and date applied. No test
 * touches a live database or shares state with another, so they can run in any order.
 */
#include "sales/data/sale_models.h"
#include "sales/data/sale_rows.h"

#include "database/schema/integrity.h"
#include "testing/json_keys.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace sales;

namespace {

using testing_support::keysOf;

// Sets the quick-sale flag to true, so a copy that fell back to false would be noticed. The
// warranty test overwrites invoiceDate and relies on the number INV-1.
Sale someSale() {
    Sale sale;
    sale.id = "sa-1";
    sale.invoiceNo = "INV-1";
    sale.invoiceDate = 1000;
    sale.totalInvoiceAmount = 250;
    sale.isQuickSale = true;
    sale.customerId = "pa-1";
    sale.paymentModeId = "pm-1";
    sale.businessId = "bu-1";
    sale.stamp.createdAt = 10;
    sale.stamp.createdBy = "us-1";
    return sale;
}

}  // namespace

// Key lists are compared as ordered vectors, so a key that is added, dropped or moved fails the
// test even if its value is right.
TEST(SaleRecords, JsonFormsListTheirKeysInOrderWithAbsentRecordsAsNull) {
    SaleLine line;
    line.id = "li-1";
    line.quantity = 2;
    line.price = 50;
    line.productSerials = std::vector<SaleProductSerial>{{.id = "se-1", .serialNo = "S1", .saleId = "sa-1"}};
    line.overPrice = 60;  // not in the JSON form
    const auto json = saleLineToJson(line);
    // overPrice was set to 60 above yet has no entry here, which proves that the member stays out
    // of the JSON even when it has a value.
    EXPECT_EQ(keysOf(json), (std::vector<std::string>{
                                "id", "quantity", "price", "purchasePrice", "batchNo", "discount", "discountPercentage",
                                "vat", "productId", "serviceId", "saleId", "unitId", "unitConversionId", "note",
                                "businessId", "createdBy", "updatedBy", "createdAt", "updatedAt", "product", "service",
                                "unit", "unitConversion", "warranties", "productSerials"}));
    // None of these members was set on the line. Their keys must still be written, with null as
    // the value, so a reader finds the same set of keys on every line.
    for (const char* key : {"product", "service", "unit", "unitConversion", "warranties", "batchNo"})
        EXPECT_TRUE(json[key].is_null()) << key;
    // A fatal assertion, because indexing element 0 below makes sense only on an array.
    ASSERT_TRUE(json["productSerials"].is_array());
    EXPECT_EQ(json["productSerials"][0]["serialNo"], "S1");
    EXPECT_EQ(json["productSerials"][0]["saleId"], "sa-1");

    EXPECT_EQ(keysOf(saleAdditionalChargeToJson({})),
              (std::vector<std::string>{"id", "amount", "additionalChargeId", "saleId", "businessId", "createdBy",
                                        "updatedBy", "createdAt", "updatedAt", "isMyExpense", "additionalCharge"}));
    // The installment gets an invoiceNo, but the expected list has no such key: the member lives
    // in the record and is not written out.
    EXPECT_EQ(keysOf(saleInstallmentToJson({.invoiceNo = "INV-1"})),
              (std::vector<std::string>{"id", "name", "phone", "address", "saleId", "installmentNumber",
                                        "installmentType", "serialNo", "dueDate", "amount", "isCredit", "businessId",
                                        "createdBy", "updatedBy", "createdAt", "updatedAt"}));
    EXPECT_EQ(keysOf(saleProductSerialToJson({})),
              (std::vector<std::string>{"id", "createdBy", "updatedBy", "createdAt", "updatedAt", "businessId",
                                        "serialNo", "productId", "saleId"}));
    // Unlike a warranty read from a row, which reports 0 days, a record that carries its own day
    // count writes it out.
    const auto warranty = productWarrantyToJson({.warrantyDays = 30});
    EXPECT_EQ(keysOf(warranty),
              (std::vector<std::string>{"id", "purchaseVoucherNo", "purchaseDate", "supplierId", "productId",
                                        "saleVoucherNo", "productSerialNo", "saleDate", "lastWarrantyDate",
                                        "businessId", "createdBy", "updatedBy", "createdAt", "updatedAt",
                                        "warrantyDays", "supplier"}));
    EXPECT_EQ(warranty["warrantyDays"], 30);
    EXPECT_TRUE(warranty["supplier"].is_null());
}

TEST(SaleRecords, SerialsAreEqualBySaleAloneOtherRecordsByEveryMember) {
    // a and b differ in id, serial number and product but share sa-1, so they compare equal. c
    // repeats those three values of a under sa-2 and compares unequal. Code that needs to tell two
    // serials of one sale apart therefore can't rely on ==.
    const SaleProductSerial a{.id = "se-1", .serialNo = "S1", .productId = "pr-1", .saleId = "sa-1"};
    const SaleProductSerial b{.id = "se-2", .serialNo = "S2", .productId = "pr-2", .saleId = "sa-1"};
    const SaleProductSerial c{.id = "se-1", .serialNo = "S1", .productId = "pr-1", .saleId = "sa-2"};
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);

    SaleLine line;
    line.id = "li-1";
    SaleLine other = line;
    other.overPrice = 5;
    EXPECT_NE(line, other) << "the over price takes part in a line's equality";
    SaleInstallment installment{.id = "in-1"};
    SaleInstallment labelled = installment;
    // The invoice number has no JSON key, yet it makes two installments differ, so equal JSON
    // doesn't mean equal records.
    labelled.invoiceNo = "INV-1";
    EXPECT_NE(installment, labelled);
}

// A change set holds optional members: one that is given replaces the value, and one left out
// keeps the value of the source.
TEST(SaleRecords, ACopyReplacesWhatIsGivenAndNeverTheIdentity) {
    const Sale sale = someSale();
    const Sale copy = saleCopyWith(sale, {.invoiceNo = "INV-2", .totalPaid = 100.0, .note = "n"});
    EXPECT_EQ(copy.invoiceNo, "INV-2");
    EXPECT_EQ(copy.totalPaid, 100.0);
    EXPECT_EQ(copy.note, "n");
    EXPECT_EQ(copy.totalInvoiceAmount, 250);
    // The expected sale starts from the source and takes the same three edits, so comparing whole
    // records also catches a member that changed without being asked to.
    Sale expected = sale;
    expected.invoiceNo = "INV-2";
    expected.totalPaid = 100.0;
    expected.note = "n";
    EXPECT_EQ(copy, expected) << "id, business, creation and the quick-sale flag stay";

    SaleLine line;
    line.id = "li-1";
    line.quantity = 1;
    // The id stays here because the change set doesn't give one.
    const SaleLine lineCopy = saleLineCopyWith(line, {.quantity = 3.0, .saleId = "sa-1"});
    EXPECT_EQ(lineCopy.quantity, 3);
    EXPECT_EQ(lineCopy.saleId, "sa-1");
    EXPECT_EQ(lineCopy.id, "li-1");
    const SaleInstallment inst = saleInstallmentCopyWith({.id = "in-1", .amount = 5}, {.amount = 7.0});
    EXPECT_EQ(inst.amount, 7);
    EXPECT_EQ(inst.id, "in-1");
}

// Rows hold plain columns, so members that come from joins or calculations must end up absent or
// zero after reading.
TEST(SaleRecords, RowsBecomeRecordsMemberByMember) {
    const database::SaleTableData saleRow({.id = "sa-1",
                                           .createdBy = "us-1",
                                           .createdAt = 10,
                                           .businessId = "bu-1",
                                           .invoiceNo = "INV-1",
                                           .invoiceDate = 1000,
                                           .discountAmount = 5.0,
                                           .totalInvoiceAmount = 250,
                                           .isQuickSale = false,
                                           .customerId = "pa-1",
                                           .paymentModeId = "pm-1",
                                           .receiveAmount = 300.0});
    const Sale sale = saleFromTableData(saleRow);
    // The row is given no over price, so the total starts at 0 rather than at some derived amount.
    EXPECT_EQ(sale.overPriceTotal, 0);
    EXPECT_EQ(sale.discountAmount, 5.0);
    EXPECT_EQ(sale.receiveAmount, 300.0);
    // Lines, customer and payment mode are optional records. Reading the header row leaves them
    // absent, and customerId alone doesn't load a customer.
    EXPECT_FALSE(sale.lines);
    EXPECT_FALSE(sale.customer);
    EXPECT_FALSE(sale.paymentMode);

    // purchasePrice is left out on purpose to reach the fallback checked below.
    const database::SaleDetailsTableData lineRow({.id = "li-1",
                                                  .createdBy = "us-1",
                                                  .createdAt = 10,
                                                  .businessId = "bu-1",
                                                  .quantity = 2,
                                                  .price = 50,
                                                  .saleId = "sa-1"});
    EXPECT_EQ(saleLineFromTableData(lineRow).purchasePrice, 0) << "no purchase price reads 0";

    const database::WarrantyTableData warrantyRow({.id = "wa-1",
                                                   .createdBy = "us-1",
                                                   .createdAt = 10,
                                                   .businessId = "bu-1",
                                                   .purchaseVoucherNo = "PU-1",
                                                   .purchaseDate = 1,
                                                   .supplierId = "pa-9",
                                                   .productId = "pr-1",
                                                   .saleVoucherNo = "INV-1",
                                                   .productSerialNo = "S1",
                                                   .saleDate = 1000,
                                                   .lastWarrantyDate = 2000});
    const ProductWarranty warranty = productWarrantyFromRow(warrantyRow);
    // The row gives the end date but no day count, and the count isn't worked out from saleDate
    // and lastWarrantyDate.
    EXPECT_EQ(warranty.warrantyDays, 0);
    EXPECT_FALSE(warranty.supplier);
    EXPECT_EQ(warranty.saleVoucherNo, "INV-1");
    EXPECT_EQ(warranty.lastWarrantyDate, 2000);

    const database::SaleProductSerialTableData serialRow({.id = "se-1",
                                                          .createdBy = "us-1",
                                                          .createdAt = 10,
                                                          .businessId = "bu-1",
                                                          .serialNo = "S1",
                                                          .productId = "pr-1",
                                                          .saleId = "sa-1"});
    EXPECT_EQ(saleProductSerialFromRow(serialRow).saleId, "sa-1");
}

// The end is a whole calendar day, not a multiple of 24 hours from the sale: a sale at 10:00 is
// covered until 23:59:59.999 on the last day.
TEST(SaleRows, AWarrantyEndsAtTheLastMillisecondOfTheDayItsDaysAfterTheSale) {
    // 10 March plus 30 days is 9 April, as 21 days reach 31 March and 9 more follow. Zero days
    // still cover the day of sale to its end. A sale in the last millisecond of 2026 plus 1 day
    // ends on 1 January 2027, not a day later.
    const struct {
        QDateTime sold;
        qint64 days;
        QDate lastDay;
    } cases[] = {{QDateTime(QDate(2026, 3, 10), QTime(10, 0)), 30, QDate(2026, 4, 9)},
                 {QDateTime(QDate(2026, 3, 10), QTime(10, 0)), 0, QDate(2026, 3, 10)},
                 {QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59, 999)), 1, QDate(2027, 1, 1)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sold.toString(Qt::ISODate).toStdString() + " + " + std::to_string(c.days));
        // QDateTime uses local time when no zone is given, so both the sale and the expected end
        // follow the time zone of the machine that runs the test.
        const qint64 expected = QDateTime(c.lastDay, QTime(23, 59, 59, 999)).toMSecsSinceEpoch();
        EXPECT_EQ(lastWarrantyDateOf(c.sold.toMSecsSinceEpoch(), c.days), expected);
        // The dates 1 and 2 are marks that no case can produce, so the checks below can tell
        // stored dates from computed ones.
        ProductWarranty w{.id = "wa-1",
                          .purchaseVoucherNo = "PU-1",
                          .supplierId = "su-1",
                          .productId = "pr-1",
                          .productSerialNo = "S1",
                          .saleDate = 1,
                          .lastWarrantyDate = 2,
                          .businessId = "bu-1",
                          .stamp = {.createdBy = "us-1"},
                          .warrantyDays = c.days};
        Sale sale = someSale();
        sale.invoiceDate = c.sold.toMSecsSinceEpoch();
        // With a sale, its number and date replace those of the warranty, and the end date is
        // computed from the invoice date and warrantyDays.
        const auto withSale = warrantyToTableData(w, sale);
        EXPECT_EQ(withSale.saleVoucherNo(), "INV-1");
        EXPECT_EQ(withSale.saleDate(), sale.invoiceDate);
        EXPECT_EQ(withSale.lastWarrantyDate(), expected);
        // Without a sale, the stored dates pass through unchanged, even though warrantyDays is
        // set.
        const auto alone = warrantyToTableData(w);
        EXPECT_EQ(alone.saleDate(), 1);
        EXPECT_EQ(alone.lastWarrantyDate(), 2);
    }
}

TEST(SaleRows, LinesTakeTheSaleOrKeepTheirOwnAndSerialsFollowAddedThenKeptLines) {
    SaleLine line;
    line.id = "li-1";
    line.saleId = "own";
    line.productId = QString("pr-1");
    // A present but empty string, which is a different state from an absent optional.
    line.unitId = QString();
    line.businessId = "bu-1";
    line.stamp.createdBy = "us-1";
    // The sale id passed in wins over the line's own, which is used when none is passed.
    EXPECT_EQ(saleLineToTableData(line, QString("sa-1")).saleId(), "sa-1");
    EXPECT_EQ(saleLineToTableData(line).saleId(), "own");
    EXPECT_FALSE(saleLineToTableData(line).unitId()) << "an empty unit is stored as null";
    SaleLine service = line;
    service.productId = QString();
    service.serviceId = QString("sv-1");
    EXPECT_FALSE(saleLineToTableData(service).productId());
    // productId is still the empty string here, so with the service gone the line names neither.
    // An empty product doesn't count as one, and the conversion throws.
    SaleLine neither = service;
    neither.serviceId.reset();
    EXPECT_THROW(saleLineToTableData(neither), database::InvalidDataException);

    auto withSerials = [](const QString& id, std::initializer_list<const char*> numbers) {
        SaleLine l;
        l.id = id;
        std::vector<SaleProductSerial> serials;
        // Each serial starts with the sale id "old", so finding sa-1 in the rows proves that it
        // was replaced.
        for (const char* n : numbers) serials.push_back({.id = QString("se-") + n, .serialNo = n, .saleId = "old"});
        l.productSerials = serials;
        return l;
    };
    ListChanges<SaleLine> changes;
    changes.keptItems = {withSerials("li-k", {"K1", "K2"})};
    // li-none has no serial list at all and must add no rows instead of failing.
    changes.insertedItems = {withSerials("li-a", {"A1"}), SaleLine{.id = "li-none"}};
    std::vector<QString> numbers;
    for (const auto& row : saleSerialRowsForUpdate(changes, "sa-1")) {
        numbers.push_back(row.serialNo());
        EXPECT_EQ(row.saleId(), "sa-1");
        EXPECT_FALSE(row.updatedBy());
    }
    // Serials of inserted lines come first, then those of kept lines, each in list order: A1, then
    // K1 and K2.
    EXPECT_EQ(numbers, (std::vector<QString>{"A1", "K1", "K2"}));
}
