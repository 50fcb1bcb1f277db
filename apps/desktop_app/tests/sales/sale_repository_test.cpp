/*
 * Exercises storing, editing, reading, watching and deleting a sale by running the repository
 * against a test database, then looking at the rows left behind and at the ordered list of row
 * writes. Many tests start from insertFullSale or a smaller insertSale, change the sale through
 * updateSale or deleteSale, and compare SQL results, id lists or a fresh read. Reading the write
 * list also empties it, so a bare db.writes() call marks the point from which the next check
 * counts. Refusals are checked by the failed result together with row counts or an empty write
 * list. Edits reach the repository as lists of inserted, kept and removed items, built by hand or
 * with the diff helpers.
 */
#include "sale_repository_fixture.h"

#include "database/engine/query_rows.h"
#include "sales/data/sale_texts.h"

#include "testing/event_loop.h"
#include "testing/log_capture.h"

#include "core/foundation/logger.h"

#include <QDateTime>

using namespace sales;
using namespace sales_test;

namespace {

// GoogleTest builds a new fixture object for each test, so the database and the lines start afresh
// and the same short ids can be used again from test to test.
class SaleRepositoryTest : public ::testing::Test {
protected:
    // A sale of a box product with a serial and its warranty, a service line, a charge, a money row
    // with a stock row per line, and an installment.
    void insertFullSale() {
        // Two boxes at 150. The serial and the warranty both carry SN-1 and pr-box, so later tests
        // can tell which rows belong to this line.
        SaleLine boxLine = productLine("li-1", "pr-box", 2, 150);
        boxLine.productSerials = std::vector{serial("se-1", "pr-box", "SN-1")};
        boxLine.warranties = std::vector{warranty("wa-1", "pr-box", "SN-1")};
        lines = {boxLine, serviceLine("li-2")};
        // ASSERT_TRUE leaves only this helper when it fails, not the calling test. The stock rows
        // are built from the stored lines, so td-1 refers to li-1 and td-2 to li-2.
        ASSERT_TRUE(db.repository
                        .insertSale({charge("ch-1", 40)}, lines, sale(), {installment("in-1", 1)}, moneyRow("tx-1"),
                                    {stockRow("td-1", lines[0]), stockRow("td-2", lines[1])})
                        .ok());
    }
    // Uses EXPECT rather than ASSERT because a fatal assertion cannot stand in a function that
    // returns a value. After a failed or empty read the caller gets a default Sale, so tests that
    // go on to open its optional lists check them first where the result matters.
    Sale readBack(const QString& id = "sa-1") {
        const auto read = db.repository.readSaleById(kBusiness, id);
        EXPECT_TRUE(read.ok()) << read.failureText().toStdString();
        EXPECT_TRUE(read.ok() && read.value().has_value());
        return read.ok() && read.value() ? *read.value() : Sale{};
    }

    SaleDatabase db;
    // Holds the lines as they were before the insert, thus without the sale's id. Tests that pass
    // them back as kept lines set saleId to "sa-1" themselves.
    std::vector<SaleLine> lines;
};

// The order is part of the check, as the vectors are compared element by element: header, lines,
// warranty, charge, serial, money row, stock rows, installment. Moving one of these writes in the
// repository fails the test even if the same rows end up stored.
TEST_F(SaleRepositoryTest, AnInsertWritesTheSaleAndEveryRowInOrderOneBatch) {
    insertFullSale();
    EXPECT_EQ(db.writes(), (std::vector<Write>{{"PUT", "sales", "sa-1"},
                                               {"PUT", "sale_details", "li-1"},
                                               {"PUT", "sale_details", "li-2"},
                                               {"PUT", "product_warranties", "wa-1"},
                                               {"PUT", "sale_additional_charges", "ch-1"},
                                               {"PUT", "sale_product_serial", "se-1"},
                                               {"PUT", "transaction", "tx-1"},
                                               {"PUT", "transaction_detail", "td-1"},
                                               {"PUT", "transaction_detail", "td-2"},
                                               {"PUT", "sale_installment", "in-1"}}));
    // Lines and charges take the sale's id; an empty unit is stored as null.
    EXPECT_EQ(db.row("SELECT sale_id, product_id, service_id, unit_id, quantity, price FROM sale_details "
                     "WHERE id = 'li-1'"),
              (QVariantList{"sa-1", "pr-box", QVariant(), QVariant(), 2.0, 150.0}));
    // The service line is the mirror of the box line: its product id is null and its service id is
    // set.
    EXPECT_EQ(db.row("SELECT sale_id, product_id, service_id FROM sale_details WHERE id = 'li-2'"),
              (QVariantList{"sa-1", QVariant(), "sv-1"}));
    EXPECT_EQ(db.row("SELECT sale_id, amount FROM sale_additional_charges"), (QVariantList{"sa-1", 40.0}));
    EXPECT_EQ(db.row("SELECT sale_id, serial_no, product_id, updated_by, updated_at FROM sale_product_serial"),
              (QVariantList{"sa-1", "SN-1", "pr-box", QVariant(), QVariant()}));
    // The warranty takes the sale's number and date and ends at the last millisecond of its day.
    const QDateTime end =
        QDateTime::fromMSecsSinceEpoch(sale().invoiceDate).addDays(30);
    // The expected end is the invoice day plus 30 days, with the time replaced by 23:59:59.999 in
    // local time. An invoice made at 10:00 on the 1st of a 31-day month thus ends with the last
    // millisecond of the 31st, not at 10:00.
    EXPECT_EQ(db.row("SELECT sale_voucher_no, sale_date, last_warranty_date FROM product_warranties"),
              (QVariantList{"INV-1", sale().invoiceDate,
                            QDateTime(end.date(), QTime(23, 59, 59, 999)).toMSecsSinceEpoch()}));
    // The table name is quoted because TRANSACTION is an SQL keyword. The money row points back to
    // the sale through reference_no, and its type is the one stored for sales.
    EXPECT_EQ(db.row("SELECT reference_no, transaction_type_id FROM \"transaction\""), (QVariantList{"sa-1", "tt-sale"}));
    EXPECT_EQ(db.ids("transaction_detail", "transaction_id = 'tx-1'"), (QStringList{"td-1", "td-2"}));
    EXPECT_EQ(db.row("SELECT sale_id, serial_no FROM sale_installment"), (QVariantList{"sa-1", 1}));
}

// Two inserts share one database, so they use different sale ids and invoice numbers. The second
// list of writes holds nothing of the first, because reading the list emptied it.
TEST_F(SaleRepositoryTest, AQuickSaleWritesItsHeaderAndMoneyRowOnlyAndNoMoneyRowMeansNoStockRows) {
    Sale quick = sale("sa-q", "INV-Q");
    quick.isQuickSale = true;
    ASSERT_TRUE(db.repository.insertSale({}, {}, quick, {}, moneyRow("tx-q", "sa-q")).ok());
    EXPECT_EQ(db.writes(), (std::vector<Write>{{"PUT", "sales", "sa-q"}, {"PUT", "transaction", "tx-q"}}));

    // A stock row is handed over here without a money row to belong to. The insert still succeeds
    // and stores the header and the line, but td-9 is dropped instead of being written without its
    // parent.
    const SaleLine line = productLine("li-9", "pr-box");
    ASSERT_TRUE(db.repository.insertSale({}, {line}, sale("sa-n", "INV-N"), {}, std::nullopt, {stockRow("td-9", line)})
                    .ok());
    EXPECT_EQ(db.writes(), (std::vector<Write>{{"PUT", "sales", "sa-n"}, {"PUT", "sale_details", "li-9"}}));
}

TEST_F(SaleRepositoryTest, ChargesOfNoAmountAreNeverStoredAlsoOnUpdate) {
    // One charge of 0 and one of 30 go in together, which shows that the empty one is skipped by
    // itself and does not make the insert fail or take its neighbour with it.
    ASSERT_TRUE(db.repository.insertSale({charge("ch-0", 0), charge("ch-1", 30)}, {productLine("li-1", "pr-box")},
                                         sale(), {}, moneyRow("tx-1"))
                    .ok());
    EXPECT_EQ(db.ids("sale_additional_charges"), QStringList{"ch-1"});

    // The kept charge dropped to 0 and a new one of 0: neither is left.
    ListChanges<SaleAdditionalCharge> charges;
    // ch-1 is already stored with 30, so skipping the write would leave the old amount in place.
    // The update has to remove the row when a kept charge falls to 0.
    charges.keptItems = {charge("ch-1", 0)};
    charges.insertedItems = {charge("ch-2", 0)};
    ListChanges<SaleLine> noLineChange;
    // The line is passed as kept so that the edit changes nothing but the charges. It gets the
    // sale's id by hand, since it is built anew and not read back.
    noLineChange.keptItems = {productLine("li-1", "pr-box")};
    noLineChange.keptItems[0].saleId = "sa-1";
    ASSERT_TRUE(db.repository.updateSale(charges, noLineChange, std::nullopt, sale(), std::nullopt, std::nullopt,
                                         std::nullopt)
                    .ok());
    EXPECT_EQ(db.ids("sale_additional_charges"), QStringList());
}

TEST_F(SaleRepositoryTest, AnEditRemovingAndAddingLinesMovesStockRowsByReferenceAndRewritesSerials) {
    // The two lines have different products, serials and stock rows, so a mix-up between them
    // would show in the final ids.
    SaleLine first = productLine("li-1", "pr-box");
    first.productSerials = std::vector{serial("se-1", "pr-box", "SN-1")};
    SaleLine second = productLine("li-2", "pr-pcs");
    second.productSerials = std::vector{serial("se-2", "pr-pcs", "SN-2")};
    const std::vector<books::TransactionDetailLine> oldStock{stockRow("td-1", first), stockRow("td-2", second)};
    ASSERT_TRUE(db.repository.insertSale({}, {first, second}, sale(), {}, moneyRow("tx-1"), oldStock).ok());
    // Throws away the writes of the insert, so that the serial writes collected further down come
    // from the edit alone.
    db.writes();

    // Drop the first line, keep the second with another serial and a new quantity, add a third.
    SaleLine keptSecond = second;
    // The kept line changes in two ways at once: its quantity becomes 3, which must reach its
    // stock row, and its serial row se-2 is replaced by se-3 under a new id.
    keptSecond.saleId = "sa-1";
    keptSecond.quantity = 3;
    keptSecond.productSerials = std::vector{serial("se-3", "pr-pcs", "SN-3")};
    SaleLine third = productLine("li-3", "pr-box");
    third.productSerials = std::vector{serial("se-4", "pr-box", "SN-4")};
    const std::vector<SaleLine> newLines{keptSecond, third};
    // Matching by line id, the old list li-1, li-2 against the new list li-2, li-3 gives li-1 as
    // removed, li-2 as kept and li-3 as inserted.
    const auto lineChanges =
        uikit::diffListsByKey(newLines, [](const SaleLine& l) { return l.id; }, std::optional(std::vector{first, second}));
    // The first callback builds the stock row of an added line, the second rebuilds that of a kept
    // line. Since td-1 refers to li-1, which is gone, it is removed; td-2 is rebuilt for li-2, and
    // li-3 gets the new row td-3.
    const auto stockChanges = books::diffTransactionDetailLines(
        oldStock, lineChanges, [](const SaleLine& l) { return stockRow("td-3", l); },
        [](const SaleLine& l, const books::TransactionDetailLine& old) -> std::optional<books::TransactionDetailLine> {
            // Returning no value means that this old stock row is not the one of this line. The
            // match goes by reference and not by position, because after a removal li-2 is first
            // among the new lines while its stock row is second among the old ones.
            if (old.referenceNo != l.id) return std::nullopt;
            // The old id is used again, so the stored row is updated in place and td-2 keeps its
            // identity with the new quantity.
            books::TransactionDetailLine rebuilt = stockRow(old.id, l);
            return rebuilt;
        });
    ASSERT_TRUE(db.repository
                    .updateSale({}, lineChanges, std::nullopt, sale(), stockChanges, moneyRow("tx-1"), std::nullopt)
                    .ok());

    EXPECT_EQ(db.ids("sale_details"), (QStringList{"li-2", "li-3"}));
    EXPECT_EQ(db.ids("transaction_detail"), (QStringList{"td-2", "td-3"}));
    EXPECT_EQ(db.row("SELECT reference_no, quantity FROM transaction_detail WHERE id = 'td-2'"),
              (QVariantList{"li-2", 3.0}));
    EXPECT_EQ(db.row("SELECT reference_no FROM transaction_detail WHERE id = 'td-3'"), QVariantList{"li-3"});
    // Serials: every row of the sale deleted, then those of the added and the kept lines.
    EXPECT_EQ(db.ids("sale_product_serial"), (QStringList{"se-3", "se-4"}));
    // Only the serial table's writes are picked out, so this check does not depend on how the edit
    // orders its other tables.
    std::vector<Write> serialWrites;
    for (const Write& w : db.writes())
        if (w.table == "sale_product_serial") serialWrites.push_back(w);
    // Both old serials are deleted before the first new one is written. The added line's se-4
    // comes before the kept line's se-3, and a change to either order fails here although the
    // stored rows would be the same.
    EXPECT_EQ(serialWrites, (std::vector<Write>{{"DELETE", "sale_product_serial", "se-1"},
                                                {"DELETE", "sale_product_serial", "se-2"},
                                                {"PUT", "sale_product_serial", "se-4"},
                                                {"PUT", "sale_product_serial", "se-3"}}));
}

// Starts from a sale stored without a money row and gives it one by an edit, so the update must be
// able to create the money row and not just rewrite an existing one.
TEST_F(SaleRepositoryTest, EditingASaleWithoutMoneyRowWritesOneWithAStockRowPerLine) {
    SaleLine line = productLine("li-1", "pr-box");
    line.saleId = "sa-1";
    ASSERT_TRUE(db.repository.insertSale({}, {line}, sale(), {}, std::nullopt).ok());
    ASSERT_EQ(db.database.count("transaction"), 0);

    ListChanges<SaleLine> kept;
    kept.keptItems = {line};
    books::TransactionDetailLineDiff stock;
    // The line itself is kept, yet its stock row counts as new because none was stored before. It
    // names tx-new as its transaction, the same id that the money row gets.
    stock.newDetailLines = {stockRow("td-1", line, "tx-new")};
    ASSERT_TRUE(db.repository.updateSale({}, kept, std::nullopt, sale(), stock, moneyRow("tx-new"), std::nullopt).ok());
    EXPECT_EQ(db.row("SELECT id, reference_no FROM \"transaction\""), (QVariantList{"tx-new", "sa-1"}));
    EXPECT_EQ(db.row("SELECT transaction_id, reference_no FROM transaction_detail"), (QVariantList{"tx-new", "li-1"}));
}

TEST_F(SaleRepositoryTest, KeptWarrantiesFollowTheInvoiceNumberAndKeepTheirDates) {
    insertFullSale();
    // The dates are noted before the edit, so the later comparison holds whatever values the
    // insert worked out.
    const QVariantList before = db.row("SELECT sale_date, last_warranty_date FROM product_warranties");
    Sale renamed = sale();
    renamed.invoiceNo = "INV-7";
    // Moves the invoice date one day ahead (86,400,000 ms). Were the kept warranty's dates worked
    // out again from the sale, both would shift by a day and the comparison with the old values
    // would fail.
    renamed.invoiceDate += 86'400'000;
    SaleLine line = lines[0];
    line.saleId = "sa-1";
    ListChanges<SaleLine> kept;
    kept.keptItems = {line, lines[1]};
    kept.keptItems[1].saleId = "sa-1";
    // The kept warranty as the read gives it: with its stored number and dates.
    const Sale stored = readBack();
    ListChanges<ProductWarranty> warranties;
    for (const SaleLine& l : *stored.lines)
        if (l.warranties) warranties.keptItems.insert(warranties.keptItems.end(), l.warranties->begin(), l.warranties->end());
    // Guards the rest of the test: with no warranty in the kept list, the update would have
    // nothing to carry over to the new invoice number.
    ASSERT_EQ(warranties.keptItems.size(), 1u);
    ASSERT_TRUE(db.repository.updateSale({}, kept, std::nullopt, renamed, std::nullopt, std::nullopt, warranties).ok());

    // The number must follow the sale, because reads and deletes find warranties through it. A row
    // left at INV-1 would no longer be found from a sale now called INV-7.
    EXPECT_EQ(db.row("SELECT sale_voucher_no FROM product_warranties"), QVariantList{"INV-7"});
    EXPECT_EQ(db.row("SELECT sale_date, last_warranty_date FROM product_warranties"), before);
    const Sale read = readBack();
    ASSERT_TRUE(read.lines && read.lines->size() == 2);
    // Picks the box line by its id, so the check does not rely on the order in which the read
    // returns the two lines.
    const SaleLine& boxLine = read.lines->at(0).id == "li-1" ? read.lines->at(0) : read.lines->at(1);
    ASSERT_TRUE(boxLine.warranties);
    ASSERT_EQ(boxLine.warranties->size(), 1u) << "the warranty is still found by the sale's number";

    // Deleting the sale now removes it too.
    ASSERT_TRUE(db.repository.deleteSale(read, std::nullopt, {}, {}).ok());
    EXPECT_EQ(db.database.count("product_warranties"), 0);
}

// No reuse row is stored beforehand, so finding rr-1 afterwards proves that the update inserts a
// record that is not there yet instead of only changing an existing one.
TEST_F(SaleRepositoryTest, AnUpdateWritesAMissingReuseRecord) {
    insertFullSale();
    stock::ReuseProductRecord record{.id = "rr-1",
                                     .partyId = "cu-1",
                                     .saleId = "sa-1",
                                     .saleQuantity = 3,
                                     .currentBalance = 3,
                                     .returnDate = 5,
                                     .businessId = kBusiness,
                                     .stamp = {.createdBy = kUser, .createdAt = 5}};
    // An empty change list: no line is added, kept or removed, and the reuse record is the one
    // addition this call brings.
    ListChanges<SaleLine> kept;
    ASSERT_TRUE(db.repository.updateSale({}, kept, std::nullopt, sale(), std::nullopt, std::nullopt, std::nullopt, record)
                    .ok());
    EXPECT_EQ(db.row("SELECT sale_id, current_balance FROM reuse_product_history WHERE id = 'rr-1'"),
              (QVariantList{"sa-1", 3.0}));
}

// The bad line comes second, after a valid service line, and the sale also has a charge, an
// installment and a money row. One refused row must keep out the good ones before and after it.
TEST_F(SaleRepositoryTest, ARefusedRowStopsTheWholeSale) {
    SaleLine neither = productLine("li-1", "pr-box");
    neither.productId = QString();
    SaleLine noSupplier = productLine("li-1", "pr-box");
    noSupplier.productSerials = std::vector{serial("se-1", "pr-box", "SN-1")};
    noSupplier.warranties = std::vector{warranty("wa-1", "pr-box", "SN-1")};
    noSupplier.warranties->at(0).supplierId.clear();
    // Copied from the line without a supplier and then given one, so the missing purchase voucher
    // number is the one difference from a valid warranty. Without that step the supplier would be
    // reported again and the voucher check never reached.
    SaleLine noVoucher = noSupplier;
    noVoucher.warranties->at(0).supplierId = "su-1";
    noVoucher.warranties->at(0).purchaseVoucherNo.clear();
    const struct {
        const char* name;
        SaleLine line;
    } cases[] = {{"neither product nor service", neither},
                 {"warranty without supplier", noSupplier},
                 {"warranty without purchase voucher", noVoucher}};
    // The cases share one database and the same ids. This works because each refusal must leave
    // nothing behind, which the counts at the end of the loop confirm before the next round.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::LogCapture log;
        const auto result = db.repository.insertSale({charge("ch-1", 10)}, {serviceLine("li-0"), c.line}, sale(),
                                                     {installment("in-1", 1)}, moneyRow("tx-1"));
        ASSERT_FALSE(result.ok());
        // The user gets a general text, while the cause goes to the log. The capture is created
        // anew in each round, so a message of an earlier case cannot satisfy the checks of a later
        // one.
        EXPECT_EQ(result.failureText(), "Couldn't Create Sale!");
        EXPECT_TRUE(result.failure().refusedData());
        EXPECT_TRUE(log.text().contains("[InvalidDataException] insert Sale: ")) << log.text().toStdString();
        EXPECT_TRUE(log.text().contains("Field is empty")) << log.text().toStdString();
        EXPECT_EQ(db.saleRowCount(), 0);
        EXPECT_TRUE(db.writes().empty());
    }
}

// A plain TEST with its own database, because the fixture class would build one with the default
// setup, in which sales can be saved.
TEST(SaleRepositoryWithoutSaleType, TheSaveIsRefusedWithAClearTextAndWritesNothing) {
    SaleDatabase db(false);
    const auto inserted =
        db.repository.insertSale({}, {productLine("li-1", "pr-box")}, sale(), {}, moneyRow("tx-1"));
    ASSERT_FALSE(inserted.ok());
    EXPECT_TRUE(inserted.failureText().contains("\"sale\"")) << inserted.failureText().toStdString();
    EXPECT_TRUE(inserted.failureText().contains("nothing was saved")) << inserted.failureText().toStdString();
    // The update must give the same text as the insert. Its change lists are empty, so what it is
    // refused for is not a line or a charge.
    const auto updated = db.repository.updateSale({}, {}, std::nullopt, sale(), std::nullopt, moneyRow("tx-1"),
                                                  std::nullopt);
    EXPECT_EQ(updated.failureText(), inserted.failureText());
    EXPECT_EQ(db.saleRowCount(), 0);
    EXPECT_TRUE(db.writes().empty());
}

// Adds to the sale fixture what the delete tests need: a way to make a line count as returned. The
// tests below use it or just the inherited insert and read helpers.
class SaleDeleteTest : public SaleRepositoryTest {
protected:
    // Seeds a return header and one detail row directly in the tables, without going through the
    // repository. The detail row is tied to the sale's line by saleDetailsId. The write list is
    // emptied at the end, so the seeded rows do not appear in later checks.
    void returnLine(const QString& lineId) {
        testing_support::seedRows(
            *db.database.client,
            database::SaleReturnTableData({.id = "rt-1", .createdBy = kUser, .createdAt = 1, .businessId = kBusiness,
                                           .returnNo = "RT-1", .returnDate = 1, .totalAmount = 10,
                                           .paymentModeId = "pm-cash"}),
            database::SaleReturnDetailsTableData({.id = "rd-1", .createdBy = kUser, .createdAt = 1,
                                                  .businessId = kBusiness, .quantity = 1, .price = 10,
                                                  .invoiceNo = "INV-1", .productId = "pr-box", .unitId = "un-box",
                                                  .saleReturnId = "rt-1", .saleDetailsId = lineId}));
        db.writes();
    }
};

TEST_F(SaleDeleteTest, ADeleteRemovesEveryRowOfTheSaleAndWarrantiesByInvoiceNumber) {
    insertFullSale();
    stock::ReuseProductRecord record{.id = "rr-1",
                                     .partyId = "cu-1",
                                     .saleId = "sa-1",
                                     .saleQuantity = 1,
                                     .currentBalance = 1,
                                     .returnDate = 5,
                                     .businessId = kBusiness,
                                     .stamp = {.createdBy = kUser, .createdAt = 5}};
    // The reuse row is put in the table directly, as insertFullSale does not make one. The same
    // record is passed to the delete below, which removes the row by it.
    testing_support::seedRows(*db.database.client, stock::toReuseProductHistoryData(record));
    // Another sale's rows stay.
    SaleLine other = productLine("li-o", "pr-box");
    // The second sale sells the same product as the first. A delete that looked for serials or
    // warranties by product alone would take se-o and wa-o as well, and the id checks at the end
    // would catch it.
    other.productSerials = std::vector{serial("se-o", "pr-box", "SN-O")};
    other.warranties = std::vector{warranty("wa-o", "pr-box", "SN-O")};
    ASSERT_TRUE(db.repository.insertSale({charge("ch-o", 5)}, {other}, sale("sa-2", "INV-2"), {installment("in-o", 1, "sa-2")},
                                         moneyRow("tx-2", "sa-2"), {stockRow("td-o", other, "tx-2")})
                    .ok());
    db.writes();

    // The delete works from a sale that was read back, not from the one built for the insert, so
    // it runs with the data a caller would hold.
    const Sale stored = readBack();
    EXPECT_EQ(db.repository.isSaleUsedInReturn("sa-1").value(), false);
    // The ids of the stock and money rows come from the caller. Rows that hang on the sale itself,
    // such as lines, charges, serials and installments, are found without being listed.
    ASSERT_TRUE(db.repository.deleteSale(stored, record, {"td-1", "td-2"}, {"tx-1"}).ok());
    // Stock rows go before the money row that owns them, and charges and lines before the sale's
    // header. Serials and installments follow after the header. As in the insert test, the order
    // itself is compared.
    EXPECT_EQ(db.writes(), (std::vector<Write>{{"DELETE", "transaction_detail", "td-1"},
                                               {"DELETE", "transaction_detail", "td-2"},
                                               {"DELETE", "transaction", "tx-1"},
                                               {"DELETE", "reuse_product_history", "rr-1"},
                                               {"DELETE", "sale_additional_charges", "ch-1"},
                                               {"DELETE", "sale_details", "li-1"},
                                               {"DELETE", "sale_details", "li-2"},
                                               {"DELETE", "product_warranties", "wa-1"},
                                               {"DELETE", "sales", "sa-1"},
                                               {"DELETE", "sale_product_serial", "se-1"},
                                               {"DELETE", "sale_installment", "in-1"}}));
    EXPECT_EQ(db.ids("sales"), QStringList{"sa-2"});
    EXPECT_EQ(db.ids("sale_details"), QStringList{"li-o"});
    EXPECT_EQ(db.ids("product_warranties"), QStringList{"wa-o"});
    EXPECT_EQ(db.ids("sale_product_serial"), QStringList{"se-o"});
    EXPECT_EQ(db.ids("sale_installment"), QStringList{"in-o"});
    EXPECT_EQ(db.ids("sale_additional_charges"), QStringList{"ch-o"});
    EXPECT_EQ(db.ids("transaction"), QStringList{"tx-2"});
    EXPECT_EQ(db.ids("transaction_detail"), QStringList{"td-o"});
}

TEST_F(SaleDeleteTest, ASaleWithAReturnedLineCannotBeDeletedNorLoseThatLine) {
    insertFullSale();
    // These lines serve below as the old list and as kept lines, and so need the sale's id that
    // the insert did not write back into them.
    for (SaleLine& l : lines) l.saleId = "sa-1";
    returnLine("li-1");
    EXPECT_EQ(db.repository.isSaleUsedInReturn("sa-1").value(), true);
    // An empty id answers no rather than failing or matching something by accident.
    EXPECT_EQ(db.repository.isSaleUsedInReturn("").value(), false);
    const int rows = db.saleRowCount();

    const auto deleted = db.repository.deleteSale(readBack(), std::nullopt, {"td-1", "td-2"}, {"tx-1"});
    EXPECT_EQ(deleted.failureText(), "Sale is used in sale return, cannot delete!");
    EXPECT_EQ(db.saleRowCount(), rows);

    // An edit that drops the returned line is refused; one that drops the other line is not.
    auto lineChanges = uikit::diffListsByKey(std::vector{lines[1]}, [](const SaleLine& l) { return l.id; },
                                             std::optional(lines));
    // The new list held li-2 alone, so the diff marks li-1 as removed, and that is the returned
    // line. A refusal must come before the first write, since the database is expected to keep
    // both lines.
    const auto refused = db.repository.updateSale({}, lineChanges, std::nullopt, sale(), std::nullopt,
                                                  moneyRow("tx-1"), std::nullopt);
    EXPECT_EQ(refused.failureText(), uikit::tr2(texts::returnedLineRemoved));
    EXPECT_EQ(db.ids("sale_details"), (QStringList{"li-1", "li-2"}));
    // Covers both refused calls, the delete and the edit, as the list was last emptied in
    // returnLine.
    EXPECT_TRUE(db.writes().empty());
    // The reverse case: li-1 stays and li-2 goes. The return blocks the removal of its own line,
    // not every edit of the sale.
    lineChanges = uikit::diffListsByKey(std::vector{lines[0]}, [](const SaleLine& l) { return l.id; },
                                        std::optional(lines));
    EXPECT_TRUE(db.repository.updateSale({}, lineChanges, std::nullopt, sale(), std::nullopt, moneyRow("tx-1"),
                                         std::nullopt)
                    .ok());
    EXPECT_EQ(db.ids("sale_details"), QStringList{"li-1"});
}

TEST_F(SaleDeleteTest, ASaleWhoseInstallmentHasAReceiptCannotBeDeleted) {
    insertFullSale();
    // Read once before the receipts exist and used for all the delete attempts below, so what
    // changes between them is the stored receipts and not the sale passed in.
    const Sale stored = readBack();
    // Stores a received payment. With an empty installment id the field stays unset, which stands
    // for a receipt that belongs to no installment.
    auto receipt = [&](const QString& id, const QString& installmentId) {
        database::PartyPaymentTableData::Fields row{.id = id, .createdBy = kUser, .createdAt = 1,
                                                    .businessId = kBusiness, .invoiceNo = "PR-" + id, .invoiceDate = 1,
                                                    .amount = 100, .paymentType = 1, .partyId = "cu-1",
                                                    .paymentModeId = "pm-cash", .previousBalance = 0};
        if (!installmentId.isEmpty()) row.saleInstallmentId = installmentId;
        testing_support::seedRows(*db.database.client, database::PartyPaymentTableData(row));
    };
    // A receipt of another sale's installment, or of none, does not hold this sale.
    receipt("pp-1", "in-other");
    // After these two receipts the answer is still no, so the check has to follow the link to this
    // sale's installments and not just look for receipts of the same customer, cu-1.
    receipt("pp-2", QString());
    EXPECT_EQ(db.repository.hasInstallmentReceipts("sa-1").value(), false);
    receipt("pp-3", "in-1");
    EXPECT_EQ(db.repository.hasInstallmentReceipts("sa-1").value(), true);
    EXPECT_EQ(db.repository.hasInstallmentReceipts("").value(), false);
    // Drops the writes made so far, so the empty list expected after the loop speaks of the
    // refused deletes alone.
    db.writes();
    const int rows = db.saleRowCount();

    // The refusal is tried in both languages, because the text is chosen when the delete fails.
    // The language is a setting of the whole process, so it is put back to English after the loop;
    // otherwise later tests that compare English texts would fail.
    for (const uikit::Language language : {uikit::Language::english, uikit::Language::bengali}) {
        uikit::setCurrentLanguage(language);
        const auto deleted = db.repository.deleteSale(stored, std::nullopt, {"td-1", "td-2"}, {"tx-1"});
        EXPECT_EQ(deleted.failureText(), uikit::tr2(texts::installmentReceiptsExist));
    }
    uikit::setCurrentLanguage(uikit::Language::english);
    EXPECT_EQ(uikit::tr2(texts::installmentReceiptsExist),
              QStringLiteral("Payments were received for installments of this sale, cannot delete!"));
    // The loop compares the failure with the same text table, so it would also pass if both
    // languages held the same words. This line rules that out.
    EXPECT_NE(QString::fromUtf8(texts::installmentReceiptsExist.bn), QString::fromUtf8(texts::installmentReceiptsExist.en));
    EXPECT_EQ(db.saleRowCount(), rows);
    EXPECT_EQ(db.ids("sale_installment"), QStringList{"in-1"});
    EXPECT_TRUE(db.writes().empty());

    // A check that cannot run refuses as well.
    db.database.sql("DROP TABLE party_receive_payments");
    // With the payments table gone the query itself fails. Taking that as "no receipts" would
    // delete a sale that may have been paid for, so an unanswered check must count as a refusal.
    EXPECT_FALSE(db.repository.deleteSale(stored, std::nullopt, {"td-1", "td-2"}, {"tx-1"}).ok());
    EXPECT_EQ(db.saleRowCount(), rows);
}

TEST_F(SaleDeleteTest, AReturnCheckThatCannotRunRefusesTheDelete) {
    insertFullSale();
    // Read before the table is dropped, so a failure further down comes from the delete and not
    // from loading the sale.
    const Sale stored = readBack();
    db.database.sql("DROP TABLE sale_return_details");
    const int rows = db.saleRowCount();
    const auto deleted = db.repository.deleteSale(stored, std::nullopt, {"td-1", "td-2"}, {"tx-1"});
    // No exact text is checked, just that the delete fails and the row count stays. The count is
    // taken after the drop, so the dropped table cannot explain a difference.
    EXPECT_FALSE(deleted.ok());
    EXPECT_EQ(db.saleRowCount(), rows);
}

// Joining two lines with three charges gives 2 x 3 = 6 rows, with each line repeated three times
// and each charge twice. The folding must drop the repeats by id, or the sale would show six lines
// and six charges.
TEST_F(SaleRepositoryTest, TwoLinesAndThreeChargesFoldFromSixRowsIntoTwoAndThree) {
    SaleLine a = productLine("li-a", "pr-box");
    a.productSerials = std::vector{serial("se-a", "pr-box", "SN-A")};
    SaleLine b = serviceLine("li-b");
    b.stamp.createdAt = 20;
    ASSERT_TRUE(db.repository
                    .insertSale({charge("ch-1", 10), charge("ch-2", 20), charge("ch-3", 30)}, {a, b}, sale(),
                                {installment("in-2", 2), installment("in-1", 1)}, moneyRow("tx-1"))
                    .ok());
    // The joined select has no condition of its own, so the caller adds one. The two installments
    // are not part of the join, as they would double the rows to 12; the folded sale has them all
    // the same.
    const auto rows = database::engine::toResultRows(db.database.client->select(
        SaleRepository::selectSalesJoined() + " WHERE \"sales\".\"id\" = ?", {"sa-1"}));
    EXPECT_EQ(rows.size(), 6u);
    const auto folded = db.repository.salesFromRows(rows);
    ASSERT_EQ(folded.size(), 1u);
    ASSERT_TRUE(folded[0].lines && folded[0].additionalCharges && folded[0].installments);
    EXPECT_EQ(folded[0].lines->size(), 2u);
    EXPECT_EQ(folded[0].additionalCharges->size(), 3u);

    const Sale read = readBack();
    ASSERT_TRUE(read.lines && read.additionalCharges && read.installments && read.customer && read.paymentMode);
    std::vector<QString> lineIds, chargeIds, installmentIds;
    for (const auto& l : *read.lines) lineIds.push_back(l.id);
    for (const auto& c : *read.additionalCharges) chargeIds.push_back(c.id);
    for (const auto& i : *read.installments) installmentIds.push_back(i.id);
    EXPECT_EQ(lineIds, (std::vector<QString>{"li-a", "li-b"}));
    EXPECT_EQ(chargeIds, (std::vector<QString>{"ch-1", "ch-2", "ch-3"}));
    // The installments were inserted with number 2 first, so this order shows that the read sorts
    // them and does not return them as written.
    EXPECT_EQ(installmentIds, (std::vector<QString>{"in-1", "in-2"}));
    EXPECT_EQ(read.customer->partyName, "Karim");
    EXPECT_EQ(read.paymentMode->name, "Cash");
    EXPECT_EQ(read.overPriceTotal, 0);
    const SaleLine& first = read.lines->at(0);
    ASSERT_TRUE(first.product && first.productSerials && first.warranties);
    EXPECT_EQ(first.product->id, "pr-box");
    ASSERT_EQ(first.productSerials->size(), 1u);
    EXPECT_EQ(first.productSerials->at(0).serialNo, "SN-A");
    // A product line without a warranty has an empty list, not an unset one. Code that reads the
    // list can tell "none stored" from "not loaded".
    EXPECT_TRUE(first.warranties->empty());
    ASSERT_TRUE(read.lines->at(1).service);
    EXPECT_EQ(read.lines->at(1).service->name, "Fitting");
    ASSERT_TRUE(read.additionalCharges->at(0).additionalCharge);
    EXPECT_EQ(read.additionalCharges->at(0).additionalCharge->name, "Delivery");
}

TEST_F(SaleRepositoryTest, TheUnitFactorReadsTheStoredRateOneWayAndItsInverseTheOther) {
    // A box product sold in pieces (the conversion goes from its unit), a piece product sold in
    // boxes (the conversion goes to its unit), and a box product sold in boxes.
    const SaleLine pieces = productLine("li-1", "pr-box", 24, 5, "un-pcs");
    // The stored conversion is 12 pieces to a box. This line needs it the other way round, since
    // its product is counted in pieces and sold by the box.
    SaleLine boxes = productLine("li-2", "pr-pcs", 1, 60, "un-box");
    boxes.stamp.createdAt = 20;
    SaleLine own = productLine("li-3", "pr-box", 1, 60, "un-box");
    own.stamp.createdAt = 30;
    ASSERT_TRUE(db.repository.insertSale({}, {pieces, boxes, own}, sale(), {}, moneyRow("tx-1")).ok());
    const Sale read = readBack();
    ASSERT_TRUE(read.lines);
    ASSERT_EQ(read.lines->size(), 3u);
    // The factors are collected by line id, so the checks below do not depend on the order of the
    // lines.
    QHash<QString, double> rate;
    for (const SaleLine& l : *read.lines) {
        ASSERT_TRUE(l.unit) << l.id.toStdString();
        rate[l.id] = l.unit->conversionRate;
    }
    // The factor divides quantities and multiplies prices. For li-2, one box at 60 becomes 1 /
    // (1/12) = 12 pieces at 60 x 1/12 = 5. The inverse has no exact binary form, hence the
    // comparison with a small tolerance.
    EXPECT_EQ(rate["li-1"], 12);
    EXPECT_DOUBLE_EQ(rate["li-2"], 1.0 / 12);
    EXPECT_EQ(rate["li-3"], 1);
    // 24 pieces at 5 are 2 boxes at 60 in the product's own unit.
    EXPECT_EQ(pieces.quantity / rate["li-1"], 2);
    EXPECT_EQ(pieces.price * rate["li-1"], 60);
}

TEST_F(SaleRepositoryTest, ReadsKeepToTheBusinessAndAnUnknownIdIsNone) {
    insertFullSale();
    EXPECT_TRUE(db.repository.readSaleById(kBusiness, "sa-1").value().has_value());
    // The id exists, but under another business, and the answer is the same as for an unknown id:
    // a successful read without a sale, not a failure.
    EXPECT_FALSE(db.repository.readSaleById("biz-other", "sa-1").value().has_value());
    EXPECT_FALSE(db.repository.readSaleById(kBusiness, "sa-none").value().has_value());
}

// The seller's name that details and printing show: the creator's name in the sale's business.
TEST_F(SaleRepositoryTest, AReadSaleCarriesItsCreatorsUserName) {
    insertFullSale();
    EXPECT_EQ(readBack().soldByName, std::nullopt) << "no member row, no name";
    // Adds a membership row, which holds the name a user goes by within one business. The same
    // user can therefore have a different name in each.
    auto member = [&](const QString& id, const QString& business, const QString& user, const QString& name) {
        testing_support::seedRows(*db.database.client,
                                  database::UserBusinessTableData(
                                      {.id = id, .businessId = business, .userId = user, .roleId = "ro-1", .userName = name}));
    };
    member("ub-9", "biz-other", kUser, "Karim elsewhere");
    // A name from another business is better than none, so it is used as long as the sale's own
    // business has no row for the creator.
    EXPECT_EQ(readBack().soldByName, QStringLiteral("Karim elsewhere")) << "a member of another business only";
    member("ub-1", kBusiness, kUser, "Karim");
    member("ub-2", kBusiness, "someone-else", "Rahim");
    // Once the sale's business has a row for the creator, that name wins, although the other row
    // was stored first. Rahim belongs to the right business but did not create the sale, so his
    // name is not taken.
    EXPECT_EQ(readBack().soldByName, QStringLiteral("Karim"));
}

// The result is sorted by installment number across the sales: 1, 1, 2, 2. Grouped by sale it
// would be 1, 2, 1, 2. Which sale comes first within the same number is left open.
TEST_F(SaleRepositoryTest, InstallmentsOfSeveralSalesInterleaveBySerialNumber) {
    ASSERT_TRUE(db.repository.insertSale({}, {}, sale("sa-1", "INV-1"), {installment("a1", 1), installment("a2", 2)},
                                         moneyRow("tx-1"))
                    .ok());
    ASSERT_TRUE(db.repository
                    .insertSale({}, {}, sale("sa-2", "INV-2"),
                                {installment("b1", 1, "sa-2"), installment("b2", 2, "sa-2")}, moneyRow("tx-2", "sa-2"))
                    .ok());
    const auto all = db.repository.getSaleInstallments({"sa-1", "sa-2"});
    ASSERT_EQ(all.size(), 4u);
    EXPECT_EQ(all[0].serialNo, 1);
    EXPECT_EQ(all[1].serialNo, 1);
    EXPECT_EQ(all[2].serialNo, 2);
    EXPECT_EQ(all[3].serialNo, 2);
    // Without sale ids the answer is an empty list, not the installments of every sale.
    EXPECT_TRUE(db.repository.getSaleInstallments({}).empty());
}

TEST_F(SaleRepositoryTest, TheSerialsOfAProductInASaleAreWatched) {
    insertFullSale();
    // Declared before the subscription, and so destroyed after it, because the callback writes
    // into this variable by reference.
    std::optional<std::vector<SaleProductSerial>> got;
    auto subscription = db.repository.watchSaleProductSerials(
        "pr-box", "sa-1", [&](const std::vector<SaleProductSerial>& s) { got = s; });
    // The first result comes through the event loop and not during the call, so the test has to
    // wait for it before looking at the value.
    ASSERT_TRUE(testing_support::waitUntil([&] { return got.has_value(); }));
    ASSERT_EQ(got->size(), 1u);
    EXPECT_EQ(got->at(0).serialNo, "SN-1");

    // Cleared so that the next wait cannot be satisfied by the result that already arrived.
    got.reset();
    SaleLine line = lines[0];
    line.saleId = "sa-1";
    // The old serial is listed along with the new one, because an update deletes the sale's serial
    // rows and writes those of its lines again. Passing SN-5 alone would lose SN-1.
    line.productSerials = std::vector{serial("se-1", "pr-box", "SN-1"), serial("se-5", "pr-box", "SN-5")};
    ListChanges<SaleLine> kept;
    kept.keptItems = {line, lines[1]};
    kept.keptItems[1].saleId = "sa-1";
    ASSERT_TRUE(db.repository.updateSale({}, kept, std::nullopt, sale(), std::nullopt, std::nullopt, std::nullopt).ok());
    // Waits for two serials and not just for a new result, since the update deletes before it
    // writes and a shorter list in between should not end the wait.
    ASSERT_TRUE(testing_support::waitUntil([&] { return got.has_value() && got->size() == 2; }));
    EXPECT_EQ(got->at(1).serialNo, "SN-5");
}

TEST_F(SaleRepositoryTest, TheWarrantyAndReturnFoldingsAttachSerialsOfTheSaleAndProduct) {
    insertFullSale();
    // Same product as the box line of the first sale, with its own serial and warranty. Matching
    // by product alone would hand both sales both serials.
    SaleLine other = productLine("li-o", "pr-box", 1, 100, "un-box");
    other.productSerials = std::vector{serial("se-o", "pr-box", "SN-O")};
    other.warranties = std::vector{warranty("wa-o", "pr-box", "SN-O")};
    ASSERT_TRUE(db.repository.insertSale({}, {other}, sale("sa-2", "INV-2"), {}, moneyRow("tx-2", "sa-2")).ok());
    // Products, services and units are outer joins because a line has either a product or a
    // service, and its unit may be null. Inner joins would drop such lines. The order by sale and
    // line id lets the checks below use fixed positions.
    const QString select =
        QStringLiteral(
            "SELECT %1, %2, %3, %4, %5, %6 FROM \"sales\" INNER JOIN \"parties\" ON \"parties\".\"id\" = "
            "\"sales\".\"customer_id\" INNER JOIN \"sale_details\" ON \"sale_details\".\"sale_id\" = \"sales\".\"id\" "
            "LEFT OUTER JOIN \"products\" ON \"products\".\"id\" = \"sale_details\".\"product_id\" LEFT OUTER JOIN "
            "\"services\" ON \"services\".\"id\" = \"sale_details\".\"service_id\" LEFT OUTER JOIN \"mst_tbl_units\" ON "
            "\"mst_tbl_units\".\"id\" = \"sale_details\".\"unit_id\" ORDER BY \"sales\".\"id\", \"sale_details\".\"id\"")
            .arg(database::SaleTable().selectColumns(), database::PartyTable().selectColumns(),
                 database::SaleDetailsTable().selectColumns(), database::ProductTable().selectColumns(),
                 database::ServiceTable().selectColumns(), database::UnitTable().selectColumns());
    const auto rows = database::engine::toResultRows(db.database.client->select(select));
    // Two lines of the first sale and one of the second. No charges are joined, so there is one
    // row per line and nothing is repeated.
    ASSERT_EQ(rows.size(), 3u);

    const auto forWarranty = db.repository.salesForWarrantyFromRows(rows);
    ASSERT_EQ(forWarranty.size(), 2u);
    const Sale& first = forWarranty[0];
    EXPECT_EQ(first.id, "sa-1");
    ASSERT_TRUE(first.customer && first.lines);
    // The select has no payment mode or charges, and this folding leaves both unset instead of
    // failing.
    EXPECT_FALSE(first.paymentMode);
    EXPECT_FALSE(first.additionalCharges);
    ASSERT_EQ(first.lines->size(), 2u);
    const SaleLine& boxLine = first.lines->at(0);
    ASSERT_TRUE(boxLine.productSerials && boxLine.warranties && boxLine.product);
    ASSERT_EQ(boxLine.productSerials->size(), 1u);
    EXPECT_EQ(boxLine.productSerials->at(0).serialNo, "SN-1") << "not the other sale's serial of the same product";
    ASSERT_EQ(boxLine.warranties->size(), 1u);
    EXPECT_EQ(boxLine.warranties->at(0).id, "wa-1");
    ASSERT_TRUE(first.lines->at(1).service);
    // For a service line the serial list is there but empty, so it can be opened without a check.
    EXPECT_TRUE(first.lines->at(1).productSerials->empty());
    // This line is sold in the product's own unit, so its factor is 1.
    ASSERT_TRUE(forWarranty[1].lines && forWarranty[1].lines->at(0).unit);
    EXPECT_EQ(forWarranty[1].lines->at(0).unit->conversionRate, 1);
    EXPECT_EQ(forWarranty[1].lines->at(0).warranties->at(0).id, "wa-o");

    // The same rows folded for a return: the customer and the serials are filled in, while
    // warranties and the unit stay unset. Code working on such a sale must not expect them.
    const auto forReturn = db.repository.salesForReturnFromRows(rows);
    ASSERT_EQ(forReturn.size(), 2u);
    ASSERT_TRUE(forReturn[0].customer && forReturn[0].lines);
    EXPECT_EQ(forReturn[0].customer->partyName, "Karim");
    const SaleLine& returned = forReturn[0].lines->at(0);
    ASSERT_TRUE(returned.productSerials);
    EXPECT_EQ(returned.productSerials->at(0).serialNo, "SN-1");
    EXPECT_FALSE(returned.warranties);
    EXPECT_FALSE(returned.unit);

    // The full folding needs the pay mode of every row: these rows have none.
    EXPECT_THROW(db.repository.salesFromRows(rows), std::exception);
}

}  // namespace
