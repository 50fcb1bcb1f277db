/*
 * Checks the functions that turn the state of a sale tab into the rows to store: the sale, its
 * money transaction, a stock row for a line, the reuse record and the charges, and also the copy
 * function of the state. The builder cases make a state with the shared helpers, pass it in and
 * compare the result with figures worked out by hand. The sale is built first, because the money
 * and reuse builders read its id, date and amounts. Where a stored row is passed too, the cases
 * check which members survive the rebuild and which are computed anew.
 */
#include <gtest/gtest.h>

#include "sale_state_fixture.h"

#include "sales/state/sale_entry_checks.h"

using namespace sales;
using sale_test::charge;
using sale_test::line;
using sale_test::stateWith;

namespace {
// The tab opened at the state's invoice date (saleOf200PaidPartly) and is saved at 5000.
const SaleBuildContext kContext{
    .businessId = QStringLiteral("b1"), .userId = QStringLiteral("u1"), .now = 5000, .openedDate = 1700000000000};

// The rate says how many of this unit make one of the product's own unit, so at rate 12 a sale of
// 6 pieces takes 0.5 from stock. The rate is part of the id too, which keeps units of different
// rates apart.
catalogue::Unit unitOfRate(double rate) {
    catalogue::Unit unit;
    unit.id = QStringLiteral("unit-%1").arg(rate);
    unit.name = QStringLiteral("Piece");
    unit.conversionRate = rate;
    return unit;
}

// One line of 2 × 100 with a discount of 10 and VAT of 5 %, in a state with 2 decimals. Several
// amounts carry a third or fourth decimal, so a builder that forgets to round gives a different
// figure. The paid amount decides whether the sale ends with a due or an advance.
SaleEntryState saleOf200PaidPartly(double paid) {
    SaleEntryState s = stateWith({line(2, 100, 10, 5)}, 2, {charge(10, true), charge(0, false)});
    s.discountAmount = 12.345;
    s.discountPercentage = 5.4321;
    s.paidAmount = paid;
    s.invoiceNo = QStringLiteral("INV-1");
    s.invoiceDate = 1700000000000;
    s.note = QStringLiteral("handle with care");
    s.receiveAmount = 500.555;
    s.payMode.id = QStringLiteral("pm-cash");
    s.customer = sale_test::customer(0, 700.126, 0.001);
    return s;
}
}  // namespace

TEST(SaleEntryBuilders, ANewSaleCarriesTheRoundedTotalsOfItsTab) {
    // Items 200 + VAT 10 − 10 = 200; charge 10 % = 20; discount 12.345 → grand 207.66 (r at 2).
    const SaleEntryState s = saleOf200PaidPartly(100);
    const Sale sale = buildSaleFromEntry(s, std::nullopt, QStringLiteral("img-1"), kContext);
    EXPECT_FALSE(sale.id.isEmpty());
    EXPECT_EQ(sale.businessId, QStringLiteral("b1"));
    EXPECT_EQ(sale.stamp.createdBy, QStringLiteral("u1"));
    EXPECT_EQ(sale.stamp.createdAt, 5000);
    // A new sale has no update time, while the money row built from it starts with 0 instead.
    EXPECT_EQ(sale.stamp.updatedAt, std::nullopt);
    EXPECT_EQ(sale.invoiceNo, QStringLiteral("INV-1"));
    EXPECT_EQ(sale.invoiceDate, 5000) << "dated when saved, the tab's date left as it opened";
    EXPECT_DOUBLE_EQ(sale.totalInvoiceAmount, 207.66);
    EXPECT_DOUBLE_EQ(sale.overPriceTotal, 207.66);
    EXPECT_EQ(sale.totalPaid, 100);
    // The due is what the rounded total leaves open: 207.66 − 100 = 107.66. The advance is then 0,
    // since a sale has a remainder on one side at most.
    EXPECT_DOUBLE_EQ(*sale.dueCollection, 107.66);
    EXPECT_EQ(sale.advanceCollection, 0);
    EXPECT_DOUBLE_EQ(*sale.discountAmount, 12.35);
    EXPECT_DOUBLE_EQ(*sale.discountPercentage, 5.43);
    EXPECT_DOUBLE_EQ(*sale.previousBalance, 700.13);
    // The received amount passes through with its third decimal, unlike the discount and the
    // previous balance beside it.
    EXPECT_DOUBLE_EQ(*sale.receiveAmount, 500.555);
    EXPECT_EQ(sale.customerId, QStringLiteral("customer-1"));
    EXPECT_EQ(sale.paymentModeId, QStringLiteral("pm-cash"));
    EXPECT_EQ(sale.attachment, QStringLiteral("img-1"));
    EXPECT_EQ(sale.note, QStringLiteral("handle with care"));
    EXPECT_EQ(sale.lines, s.lines);

    // Paying 250 on 207.66 turns the remainder round: due 0 and advance 42.34.
    const Sale advance = buildSaleFromEntry(saleOf200PaidPartly(250), std::nullopt, std::nullopt, kContext);
    EXPECT_EQ(advance.dueCollection, 0);
    EXPECT_DOUBLE_EQ(*advance.advanceCollection, 42.34);
}

// Passing the stored sale makes the build an edit. Its id and creation stamp stay, the update
// stamp comes from the context, and the previous balance depends on whether the customer is still
// the stored one.
TEST(SaleEntryBuilders, AnEditKeepsItsPreviousBalanceOnlyWithTheSameCustomer) {
    SaleEntryState s = saleOf200PaidPartly(100);
    s.isEditing = true;
    Sale stored = buildSaleFromEntry(s, std::nullopt, std::nullopt, kContext);
    // The 55 differs from the customer's current balance, so the check below can tell a kept value
    // from one read again.
    stored.previousBalance = 55;

    const Sale kept = buildSaleFromEntry(s, stored, std::nullopt, {.businessId = "b1", .userId = "u2", .now = 9000});
    EXPECT_EQ(kept.id, stored.id);
    EXPECT_EQ(kept.stamp.createdAt, 5000);
    EXPECT_EQ(kept.stamp.createdBy, QStringLiteral("u1"));
    EXPECT_EQ(kept.stamp.updatedAt, 9000);
    EXPECT_EQ(kept.stamp.updatedBy, QStringLiteral("u2"));
    EXPECT_EQ(kept.previousBalance, 55);

    s.customer = sale_test::customer(0, 10.005, 0);
    // A different id is what marks the customer as changed. The stored 55 belonged to the other
    // customer, so the new one's balance is taken and rounded: 10.005 becomes 10.01.
    s.customer.id = QStringLiteral("customer-2");
    const Sale changed = buildSaleFromEntry(s, stored, std::nullopt, kContext);
    EXPECT_DOUBLE_EQ(*changed.previousBalance, 10.01);
}

TEST(SaleEntryBuilders, TheMoneyRowMirrorsTheSale) {
    const SaleEntryState s = saleOf200PaidPartly(100);
    const Sale sale = buildSaleFromEntry(s, std::nullopt, std::nullopt, kContext);
    const books::VoucherTransaction money =
        buildSaleTransaction(s, sale, std::nullopt, QStringLiteral("type-sale"), kContext);
    EXPECT_FALSE(money.id.isEmpty());
    EXPECT_EQ(money.transactionTypeId, QStringLiteral("type-sale"));
    EXPECT_EQ(money.referenceNo, sale.id);
    // The sale's own note is not copied into the money row.
    EXPECT_EQ(money.note, QString());
    EXPECT_EQ(money.stamp.createdAt, sale.stamp.createdAt);
    EXPECT_EQ(money.transactionDate, sale.invoiceDate);
    EXPECT_EQ(money.customerId, QStringLiteral("customer-1"));
    EXPECT_EQ(money.paymentModeId, QStringLiteral("pm-cash"));
    EXPECT_EQ(money.totalAmount, sale.totalInvoiceAmount);
    EXPECT_EQ(money.receivable, sale.dueCollection);
    EXPECT_EQ(money.advanceReceive, 0);
    EXPECT_EQ(money.cash, 100);
    EXPECT_DOUBLE_EQ(*money.salesAdditionalCharges, 20);
    // Invoice discount and line discount are added without rounding: 12.345 + 10 = 22.345. The
    // sale itself stores 12.35 for the invoice part.
    EXPECT_DOUBLE_EQ(*money.salesDiscount, 22.345);
    EXPECT_DOUBLE_EQ(*money.vat, 10);
    EXPECT_EQ(money.stamp.updatedAt, 0);
    EXPECT_EQ(money.stamp.updatedBy, QStringLiteral("u1"));

    // The stored row gets an id, type and creation time that the builder could not produce itself,
    // so finding them in the result proves they were kept.
    books::VoucherTransaction stored = money;
    stored.id = QStringLiteral("txn-stored");
    stored.transactionTypeId = QStringLiteral("type-old");
    stored.stamp.createdAt = 1;
    SaleEntryState paidMore = s;
    // Paying the exact total of 207.66 brings the receivable from 107.66 down to 0. The amounts
    // therefore follow the new state, although the identity of the row does not change.
    paidMore.paidAmount = 207.66;
    const books::VoucherTransaction rebuilt =
        buildSaleTransaction(paidMore, buildSaleFromEntry(paidMore, sale, std::nullopt, kContext), stored,
                             QStringLiteral("type-sale"), kContext);
    EXPECT_EQ(rebuilt.id, QStringLiteral("txn-stored"));
    EXPECT_EQ(rebuilt.transactionTypeId, QStringLiteral("type-old"));
    EXPECT_EQ(rebuilt.stamp.createdAt, 1);
    EXPECT_EQ(rebuilt.receivable, 0);
    EXPECT_EQ(rebuilt.cash, 207.66);
    EXPECT_EQ(rebuilt.stamp.updatedAt, 5000);
}

TEST(SaleEntryBuilders, StockRowsAreInTheProductsOwnUnit) {
    struct Case {
        double quantity, price, rate, stockQuantity, unitPrice;
    };
    // Quantity is divided by the rate and price multiplied by it: 6 pieces at 5 with rate 12
    // become 0.5 at 60, which is 30 either way. At rate 1 both figures stay as they are.
    const Case cases[] = {{6, 5, 12, 0.5, 60}, {24, 5, 12, 2, 60}, {3, 7, 1, 3, 7}};
    for (const Case& c : cases) {
        SaleLine l = line(c.quantity, c.price, 1, 10);
        l.unit = unitOfRate(c.rate);
        l.productId = QStringLiteral("p1");
        l.batchNo = QStringLiteral("B-7");
        l.stamp.createdAt = 42;
        const SaleEntryState s = stateWith({l}, 2);
        const books::TransactionDetailLine detail =
            buildSaleTransactionDetail(s, l, QStringLiteral("t1"), std::nullopt, kContext);
        EXPECT_DOUBLE_EQ(detail.quantity, c.stockQuantity) << c.quantity;
        EXPECT_DOUBLE_EQ(detail.unitPrice, c.unitPrice) << c.quantity;
        EXPECT_DOUBLE_EQ(detail.totalAmount, saleLineTotal(l, 2)) << c.quantity;
        EXPECT_DOUBLE_EQ(*detail.vat, saleLineVatAmount(l, 2)) << c.quantity;
        EXPECT_EQ(detail.discount, 1);
        EXPECT_EQ(detail.transactionId, QStringLiteral("t1"));
        EXPECT_EQ(detail.referenceNo, l.id);
        EXPECT_EQ(detail.productId, QStringLiteral("p1"));
        EXPECT_EQ(detail.serviceId, std::nullopt);
        EXPECT_EQ(detail.batchNo, QStringLiteral("B-7"));
        EXPECT_EQ(detail.stamp.createdAt, 42);
    }

    // A line without a unit counts rate 1 and an empty batch number; a rebuilt row keeps its id.
    SaleLine service = line(2, 50);
    service.serviceId = QStringLiteral("s1");
    const SaleEntryState s = stateWith({service}, 2);
    books::TransactionDetailLine stored;
    stored.id = QStringLiteral("detail-old");
    stored.transactionId = QStringLiteral("t-old");
    stored.referenceNo = service.id;
    // The stored row points to a product, but the line now sells a service. The rebuild must clear
    // the product id, or the row would name both.
    stored.productId = QStringLiteral("p-gone");
    const books::TransactionDetailLine rebuilt =
        buildSaleTransactionDetail(s, service, QStringLiteral("t1"), stored, kContext);
    EXPECT_EQ(rebuilt.id, QStringLiteral("detail-old"));
    // The stored transaction id wins over the "t1" passed in.
    EXPECT_EQ(rebuilt.transactionId, QStringLiteral("t-old"));
    EXPECT_EQ(rebuilt.quantity, 2);
    EXPECT_EQ(rebuilt.unitPrice, 50);
    EXPECT_EQ(rebuilt.batchNo, QString());
    EXPECT_EQ(rebuilt.productId, std::nullopt);
    EXPECT_EQ(rebuilt.serviceId, QStringLiteral("s1"));
}

TEST(SaleEntryBuilders, TheReuseRecordHoldsTheCustomersNewBalance) {
    SaleEntryState s = stateWith({line(3, 10), line(2, 10)}, 2);
    s.reusePreviousBalance = 10;
    s.reuseReturnQuantity = 4;
    // The date equals the opened date of the context, which counts as untouched, so the sale is
    // dated at the save time 5000. The record has to take its return date from the sale, as the
    // state still holds the older one.
    s.invoiceDate = kContext.openedDate;
    const Sale sale = buildSaleFromEntry(s, std::nullopt, std::nullopt, kContext);
    ASSERT_EQ(sale.invoiceDate, 5000);
    const stock::ReuseProductRecord record = buildReuseProductRecord(s, sale, std::nullopt, kContext);
    EXPECT_EQ(record.saleId, sale.id);
    EXPECT_EQ(record.partyId, QStringLiteral("customer-1"));
    EXPECT_EQ(record.saleQuantity, 5);
    EXPECT_EQ(record.returnQty, 4);
    // The previous 10 plus 3 + 2 sold minus 4 returned gives 11.
    EXPECT_EQ(record.currentBalance, 11);
    EXPECT_EQ(record.returnDate, sale.invoiceDate);
    EXPECT_EQ(record.stamp.createdAt, 5000);
    EXPECT_EQ(record.stamp.updatedAt, std::nullopt);

    stock::ReuseProductRecord held = record;
    held.id = QStringLiteral("held");
    held.saleId = QStringLiteral("old-sale");
    const stock::ReuseProductRecord rebuilt = buildReuseProductRecord(s, sale, held, {.businessId = "b1", .userId = "u9", .now = 8000});
    EXPECT_EQ(rebuilt.id, QStringLiteral("held"));
    // A held record keeps its link to the sale it was made for, even when another sale is passed.
    EXPECT_EQ(rebuilt.saleId, QStringLiteral("old-sale"));
    EXPECT_EQ(rebuilt.stamp.updatedAt, 8000);
    EXPECT_EQ(rebuilt.stamp.updatedBy, QStringLiteral("u9"));
}

TEST(SaleEntryBuilders, OnlyChargesAboveZeroAreWritten) {
    const SaleEntryState s = stateWith({line(1, 10)}, 2, {charge(0, false), charge(5, true), charge(0, true), charge(2, false)});
    const std::vector<SaleAdditionalCharge> written = chargesToWrite(s);
    ASSERT_EQ(written.size(), 2u);
    // The remaining charges keep their order, and zero is dropped for percentages and fixed
    // amounts alike.
    EXPECT_EQ(written[0].amount, 5);
    EXPECT_EQ(written[1].amount, 2);
}

TEST(SaleEntryStateCopy, ACopyChangesOnlyTheNamedMembers) {
    SaleEntryState s = stateWith({line(1, 10)}, 3, {charge(5, false)});
    s.lineOverwritePrice = 12;
    s.lastChangedLine = line(1, 10);
    EXPECT_EQ(saleEntryStateCopyWith(s, {}), s);

    const SaleEntryState failed = saleEntryStateCopyWith(s, {.status = SaleEntryTabStatus::failure, .message = "x"});
    EXPECT_EQ(failed.status, SaleEntryTabStatus::failure);
    // Putting the two members back must give the first state again, which proves that the copy
    // touched nothing else.
    EXPECT_EQ(saleEntryStateCopyWith(failed, {.status = s.status, .message = s.message}), s);

    // Members that may be absent are cleared by an inner none.
    const SaleEntryState cleared =
        saleEntryStateCopyWith(s, {.lineOverwritePrice = std::optional<double>{}, .lastChangedLine = std::optional<SaleLine>{}});
    // A member left out of the change list keeps its value, so clearing needs an outer optional
    // that is set and holds an empty one. A bare std::nullopt would read as "leave it alone".
    EXPECT_EQ(cleared.lineOverwritePrice, std::nullopt);
    EXPECT_EQ(cleared.lastChangedLine, std::nullopt);
    EXPECT_EQ(cleared.lines, s.lines);
    EXPECT_EQ(cleared.decimalPoint, 3);
}
