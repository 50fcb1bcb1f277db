// The sales and purchase reports over a small shop: their queries and state objects.
#include "reports/state/sale_purchase_report_cubits.h"

#include "sale_purchase_fixture.h"

#include <gtest/gtest.h>

using namespace reports;
using namespace report_test;
using testing_support::waitUntil;

namespace {

// The instants below are Dhaka's: the zone is pinned before they are made.
const bool kZonePinned = (pinTimeZone(), true);
// The period is one whole local day, and both ends belong to it: tests below place vouchers at
// kTo, which count, and at kTo + 1, which do not.
const QDateTime kDayStart = local(2026, 3, 14);
const QDateTime kDayEnd = local(2026, 3, 14, 23, 59, 59, 999);
const qint64 kFrom = ms(kDayStart);
const qint64 kTo = ms(kDayEnd);
const qint64 kNoon = ms(local(2026, 3, 14, 12));
// Noon of the day before, used for vouchers that must fall outside the period unless a test widens
// it.
const qint64 kYesterday = ms(local(2026, 3, 13, 12));

// Starts a watch, waits for its first answer and returns the rows. The caller names the row type
// and passes a function that takes the callback and returns the subscription. The subscription
// lives until the function returns, so an answer that comes through the event loop still finds its
// callback.
template <typename Row, typename Watch>
QList<Row> answerOf(Watch&& start) {
    // The optional tells "no answer yet" from "answered with no rows", which an empty list alone
    // could not. It is declared before the subscription and so is destroyed after it, as the
    // callback writes into it.
    std::optional<QList<Row>> got;
    database::engine::WatchSubscription watch = start([&](const QList<Row>& rows) { got = rows; });
    // An EXPECT, because gtest's ASSERT macros return without a value and cannot be used in a
    // function that returns one. After a timeout the caller gets an empty list and fails on its
    // own size check.
    EXPECT_TRUE(waitUntil([&] { return got.has_value(); }));
    return got.value_or(QList<Row>{});
}

class SalePurchaseReports : public SalePurchaseReportTest {
protected:
    // Reads one brand's rows once, for the day of the fixture unless a test gives other bounds.
    // Both bounds are milliseconds and belong to the period.
    QList<BrandWiseReportRow> brandRows(BrandWiseReportKind kind, const QString& brand, qint64 from = kFrom,
                                        qint64 to = kTo) {
        return answerOf<BrandWiseReportRow>([&](auto cb) {
            return watchBrandWiseReportRows(*reports, kind, brand, from, to, std::move(cb));
        });
    }
};

}  // namespace

// ---- brand-wise ----

TEST_F(SalePurchaseReports, AnInvoiceDiscountIsSpreadOverBothBrandsLinesAndTheOtherBrandKeepsItsShare) {
    product("p-alpha", "Alpha soap", "br-acme");
    product("p-zeta", "Zeta rice", "br-zen");
    // Lines net 200 (Acme) and 300 (Zen) after their own discounts; an invoice discount of 50.
    sale("s-1", "INV-1", kNoon, {{"p-alpha", 2, 110, 20}, {"p-zeta", 1, 300}}, 50);
    // The lines come to 500 after their own discounts and Acme has 200 of it, so it bears 50 x
    // 200/500 = 20 of the invoice discount. That leaves 180 for two pieces, or 90 each.
    const QList<BrandWiseReportRow> acme = brandRows(BrandWiseReportKind::sales, "br-acme");
    ASSERT_EQ(acme.size(), 1);
    EXPECT_EQ(acme[0].productName, "Alpha soap");
    EXPECT_EQ(acme[0].categoryName, "Soap");
    EXPECT_EQ(acme[0].unitName, "Piece");
    EXPECT_DOUBLE_EQ(acme[0].quantity, 2);
    EXPECT_DOUBLE_EQ(acme[0].totalAmount, 180) << "200 less 50 x 200/500";
    EXPECT_DOUBLE_EQ(acme[0].price, 90);
    const QList<BrandWiseReportRow> zen = brandRows(BrandWiseReportKind::sales, "br-zen");
    ASSERT_EQ(zen.size(), 1);
    // Zen bears 50 x 300/500 = 30. The two shares add up to the whole discount even though each
    // brand is read by a query of its own.
    EXPECT_DOUBLE_EQ(zen[0].totalAmount, 270) << "the rest of the discount";

    // The purchase twin spreads a bill's discount the same way, rounding price and total each.
    purchase("pu-1", "BILL-1", kNoon, {{"p-alpha", 3, 50, 10}, {"p-zeta", 2, 100}}, 30);
    // The lines net 3 x 50 - 10 = 140 and 200. Acme's share of the 30 is 12.353, which leaves
    // 127.647, rounded to 127.65. The price is 127.647 / 3 = 42.549, rounded to 42.55.
    const QList<BrandWiseReportRow> bought = brandRows(BrandWiseReportKind::purchase, "br-acme");
    ASSERT_EQ(bought.size(), 1);
    EXPECT_DOUBLE_EQ(bought[0].quantity, 3);
    EXPECT_DOUBLE_EQ(bought[0].totalAmount, 127.65) << "140 less 30 x 140/340";
    EXPECT_DOUBLE_EQ(bought[0].price, 42.55);
}

TEST_F(SalePurchaseReports, BrandRowsAreNetOfTheReturnsOfThePeriodAndANetQuantityOfZeroOrLessIsNotListed) {
    product("p-alpha", "Alpha soap", "br-acme");
    product("p-beta", "Beta oil", "br-acme");
    product("p-gamma", "Gamma gel", "br-acme");
    product("p-delta", "Delta wash", "br-acme");
    // Sold the day before, so within the one-day period these two products have no sales, only
    // what is returned.
    sale("s-old", "INV-OLD", kYesterday, {{"p-beta", 4, 10}, {"p-delta", 6, 10}});
    sale("s-1", "INV-1", kNoon, {{"p-alpha", 5, 10}, {"p-gamma", 3, 20}});
    saleReturn("r-1", "s-1-l0", "p-alpha", kNoon, 5, 10);   // sold 5, returned 5: out
    saleReturn("r-2", "s-old-l0", "p-beta", kNoon, 1, 10);  // only returned in the period: out
    saleReturn("r-3", "s-1-l1", "p-gamma", kTo, 1, 20);     // at the period's last millisecond: counts
    saleReturn("r-4", "s-old-l1", "p-delta", kTo + 1, 6, 10);  // after the period: does not count
    // Alpha nets 5 - 5 = 0, Beta has -1 from its lone return, and Delta has nothing in the period.
    // Only Gamma is left, with 3 - 1 = 2 pieces for 40.
    const QList<BrandWiseReportRow> rows = brandRows(BrandWiseReportKind::sales, "br-acme");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].productName, "Gamma gel");
    EXPECT_DOUBLE_EQ(rows[0].quantity, 2);
    EXPECT_DOUBLE_EQ(rows[0].totalAmount, 40);
    EXPECT_DOUBLE_EQ(rows[0].price, 20);
    // Over two days the old sale counts and its return of one leaves three.
    const QList<BrandWiseReportRow> twoDays = brandRows(BrandWiseReportKind::sales, "br-acme", kFrom - 86400000, kTo);
    // Moving the start back by 86400000 ms, one day, brings the old sale in. Beta now nets 4 - 1 =
    // 3, Delta 6 and Gamma 2, while Alpha still nets zero and stays out.
    ASSERT_EQ(twoDays.size(), 3);
    EXPECT_EQ(twoDays[0].productName, "Beta oil") << "ordered by product name";
    EXPECT_DOUBLE_EQ(twoDays[0].quantity, 3);
    EXPECT_EQ(twoDays[1].productName, "Delta wash");
    EXPECT_DOUBLE_EQ(twoDays[1].quantity, 6) << "its return lies after the period";
}

TEST_F(SalePurchaseReports, TheBrandReportLoadsTheFirstBrandByNameByItself) {
    product("p-alpha", "Alpha soap", "br-acme");
    product("p-zeta", "Zeta rice", "br-zen");
    sale("s-1", "INV-1", kNoon, {{"p-alpha", 2, 10}, {"p-zeta", 1, 30}});
    catalogue::ProductBrandRepository brands(*database.client);
    FakeBusinessStore store;
    BrandWiseReportCubit cubit(BrandWiseReportKind::sales, ReportSources{*reports, store, kBusiness}, brands);
    // The constructor starts the load itself, so the cubit is already loading before the event
    // loop has run.
    EXPECT_EQ(cubit.state().status, BrandWiseReportStatus::loading);
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == BrandWiseReportStatus::success; }));
    ASSERT_EQ(cubit.state().brands.size(), 2);
    EXPECT_EQ(cubit.state().selectedBrand.name, "Acme");
    ASSERT_EQ(cubit.state().rows.size(), 1);
    EXPECT_EQ(cubit.state().rows[0].productName, "Alpha soap");
    // No period was passed in: the cubit opens on the whole of 14 March 2026, up to its last
    // millisecond.
    EXPECT_EQ(cubit.state().period, (uikit::DateRange{kDayStart, kDayEnd}));

    // Choosing the other brand keeps the period.
    cubit.loadBrandWiseSalesReport(cubit.state().brands[1], cubit.state().period);
    // The new load is visible in the state as soon as the call returns, before any rows have been
    // read.
    EXPECT_EQ(cubit.state().status, BrandWiseReportStatus::loading);
    // Acme's result was also a success with one row, so the product name is needed to tell the new
    // answer from the old one.
    ASSERT_TRUE(waitUntil([&] {
        return cubit.state().status == BrandWiseReportStatus::success && cubit.state().rows.size() == 1 &&
               cubit.state().rows[0].productName == "Zeta rice";
    }));
    EXPECT_EQ(cubit.state().selectedBrand.name, "Zen");
}

TEST_F(SalePurchaseReports, WithoutAnyBrandTheBrandReportEndsEmpty) {
    // The fixture comes with brands of its own, so they are removed before the cubit is made.
    database.sql("DELETE FROM product_brands");
    catalogue::ProductBrandRepository brands(*database.client);
    FakeBusinessStore store;
    BrandWiseReportCubit cubit(BrandWiseReportKind::purchase, ReportSources{*reports, store, kBusiness}, brands);
    // With no brand to load, the cubit must still leave the loading state. Otherwise a shop
    // without brands would wait for ever.
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == BrandWiseReportStatus::success; }));
    EXPECT_TRUE(cubit.state().brands.isEmpty());
    EXPECT_TRUE(cubit.state().rows.isEmpty());
    EXPECT_TRUE(cubit.state().selectedBrand.name.isEmpty());
}

// ---- discounts ----

TEST_F(SalePurchaseReports, TheDiscountReportGivesTheStoredAndTheActualDiscountPercentages) {
    product("p-alpha", "Alpha soap", "br-acme");
    product("p-zeta", "Zeta rice", "br-zen");
    // The gross is 2 x 50 + 3 x 20 = 160, so the line discount of 10 is 10/160 = 6.25 percent and
    // the net is 150. The stored invoice percentage stays 0, as it does not take line discounts
    // into account.
    sale("s-item", "INV-B", kNoon, {{"p-alpha", 2, 50, 10}, {"p-zeta", 3, 20}});  // line discounts only
    // The stored percentage and the amount differ on purpose: 20 off 200 is 10 percent whatever
    // the voucher says. The report gives both figures and does not correct one by the other.
    sale("s-inv", "INV-A", kNoon, {{"p-alpha", 1, 200}}, 20, 12.5);                // stored 12.5 %, actually 10 %
    // Kept in the report for its stored 5 percent alone. No amount was taken off, so the actual
    // percentage is 0. Its date is the last instant of the period, which also puts it last in the
    // list.
    sale("s-pct", "INV-C", kTo, {{"p-alpha", 1, 80}}, 0, 5);                       // a stored percentage only
    sale("s-none", "INV-D", kNoon, {{"p-alpha", 1, 80}});                          // no discount: out
    // Written straight into the table, because this test needs a sale row that has a discount
    // amount but no lines behind it.
    put("sales", "s-empty", {{"invoice_no", "INV-E"}, {"invoice_date", double(kNoon)}, {"discount_amount", 9.0},
                             {"total_invoice_amount", 0.0}, {"is_quick_sale", 0}, {"customer_id", "c-rahim"},
                             {"payment_mode_id", "pm-cash"}});  // a discount without lines: out
    sale("s-late", "INV-F", kTo + 1, {{"p-alpha", 1, 80, 8}});   // after the period: out
    const QList<DiscountReportRow> rows = answerOf<DiscountReportRow>(
        [&](auto cb) { return watchDiscountReportRows(*reports, kFrom, kTo, std::move(cb)); });
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].invoiceNo, "INV-A") << "equal dates go by invoice number";
    EXPECT_EQ(rows[1].invoiceNo, "INV-B");
    EXPECT_EQ(rows[2].invoiceNo, "INV-C");
    EXPECT_DOUBLE_EQ(rows[0].overallInvoiceDiscountPercentage, 12.5);
    EXPECT_DOUBLE_EQ(rows[0].actualTotalDiscountPercentage, 10);
    EXPECT_DOUBLE_EQ(rows[0].netSaleAfterDiscount, 180);
    // The product count is the number of lines, here 2, and the total quantity adds up their
    // pieces: 2 + 3 = 5.
    const DiscountReportRow& items = rows[1];
    EXPECT_DOUBLE_EQ(items.productCount, 2);
    EXPECT_DOUBLE_EQ(items.totalQuantity, 5);
    EXPECT_DOUBLE_EQ(items.grossSaleAmount, 160);
    EXPECT_DOUBLE_EQ(items.itemDiscount, 10);
    EXPECT_DOUBLE_EQ(items.invoiceDiscount, 0);
    EXPECT_DOUBLE_EQ(items.totalDiscount, 10);
    EXPECT_DOUBLE_EQ(items.netSaleAfterDiscount, 150);
    EXPECT_DOUBLE_EQ(items.overallInvoiceDiscountPercentage, 0);
    EXPECT_DOUBLE_EQ(items.actualTotalDiscountPercentage, 6.25);
    EXPECT_DOUBLE_EQ(rows[2].overallInvoiceDiscountPercentage, 5);
    EXPECT_DOUBLE_EQ(rows[2].actualTotalDiscountPercentage, 0);
}

TEST_F(SalePurchaseReports, TheDiscountReportFollowsNewSales) {
    product("p-alpha", "Alpha soap", "br-acme");
    FakeBusinessStore store;
    DiscountReportCubit cubit(ReportSources{*reports, store, kBusiness});
    // The first answer is an empty list, and that counts as success. The sale is added only after
    // it, so the row that follows must come from an update and not from the first read.
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == DiscountReportStatus::success; }));
    EXPECT_TRUE(cubit.state().rows.isEmpty());
    sale("s-1", "INV-1", kNoon, {{"p-alpha", 1, 100, 5}});
    // Nothing asks the cubit to load again: the open watch delivers the new sale by itself.
    ASSERT_TRUE(waitUntil([&] { return cubit.state().rows.size() == 1; }));
    EXPECT_DOUBLE_EQ(cubit.state().rows[0].itemDiscount, 5);
}

// ---- transactions ----

TEST_F(SalePurchaseReports, TheTypeFilterChoosesSalesReturnsOrBoth) {
    product("p-alpha", "Alpha soap", "br-acme");
    // 100 of goods and a charge of 5, stored in the total as the entry stores it; 60 paid, due 45.
    sale("s-1", "INV-1", kFrom, {{"p-alpha", 2, 50}}, 0, 0, "c-rahim", 105, 60, 5);
    // Falls between the other two in date, so the expected order is sale, quick sale, return.
    sale("s-quick", "INV-2", kNoon, {});                                            // no stock lines
    // Placed on the last millisecond of the period, which still belongs to it.
    saleReturn("r-1", "s-1-l0", "p-alpha", kTo, 1, 50);
    purchase("pu-1", "BILL-1", kNoon, {{"p-alpha", 3, 20}});
    // The bill is written by hand in two places, the purchase and its money row. The two are tied
    // by the reference number pu-empty, and neither has any stock lines.
    put("purchases", "pu-empty", {{"bill_no", "BILL-2"}, {"bill_date", double(kNoon)}, {"total_bill", 0.0},
                                  {"supplier_id", "c-karim"}, {"payment_mode_id", "pm-cash"}});
    put("transaction", "t-pu-empty", {{"transaction_type_id", "tt-purchase"}, {"transaction_date", double(kNoon)},
                                      {"reference_no", "pu-empty"}, {"supplier_id", "c-karim"},
                                      {"total_amount", 0.0}, {"payment_mode_id", "pm-cash"}});

    FakeBusinessStore store;
    SaleAndPurchaseCubit sales(true, ReportSources{*reports, store, kBusiness});
    // The choices depend on the face: the sales face offers everything, sales, or sale returns.
    EXPECT_EQ(sales.state().typeChoices,
              (std::vector<uikit::OptionKey>{uikit::OptionKey::all, uikit::OptionKey::sales,
                                             uikit::OptionKey::salesReturn}));
    // In this state object "initial" is the resting status once a load has finished; while it runs
    // the status is "loading".
    ASSERT_TRUE(waitUntil([&] { return sales.state().status == SaleAndPurchaseStatus::initial; }));
    // A reference into the cubit's state and not a copy, so it is read only before the type is
    // changed below.
    const QList<SaleAndPurchaseRow>& all = sales.state().rows;
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0].invoiceNo, "INV-1");
    EXPECT_EQ(all[0].customer, "Rahim Traders");
    EXPECT_EQ(all[0].transactionType, "Sale");
    EXPECT_DOUBLE_EQ(all[0].totalQty, 2);
    EXPECT_DOUBLE_EQ(all[0].netAmount, 105) << "the amount with its charge, counted once";
    EXPECT_DOUBLE_EQ(all[0].balance, 45);
    EXPECT_EQ(all[1].invoiceNo, "INV-2");
    EXPECT_DOUBLE_EQ(all[1].totalQty, 0) << "a quick sale is listed";
    // The voucher number of a return is "R-" followed by its id.
    EXPECT_EQ(all[2].invoiceNo, "R-r-1");
    EXPECT_EQ(all[2].transactionType, "Sale Return");
    // Returns are added up apart from sales and not taken off them: the main total is 105 + 0 and
    // the return total is 50.
    SaleAndPurchaseTotals totals = saleAndPurchaseTotals(all);
    EXPECT_EQ(totals.count, 3);
    EXPECT_DOUBLE_EQ(totals.mainTotal, 105);
    EXPECT_DOUBLE_EQ(totals.returnTotal, 50);

    sales.chooseType(uikit::OptionKey::salesReturn);
    EXPECT_EQ(sales.state().status, SaleAndPurchaseStatus::loading);
    // The row count falls from three to one, so the wait cannot be met by the rows of the former
    // filter.
    ASSERT_TRUE(waitUntil([&] {
        return sales.state().status == SaleAndPurchaseStatus::initial && sales.state().rows.size() == 1;
    }));
    EXPECT_EQ(sales.state().rows[0].transactionType, "Sale Return");
    EXPECT_EQ(sales.state().transactionTypeFilter, uikit::OptionKey::salesReturn);
    sales.chooseType(uikit::OptionKey::sales);
    ASSERT_TRUE(waitUntil([&] {
        return sales.state().status == SaleAndPurchaseStatus::initial && sales.state().rows.size() == 2;
    }));
    // With sales only, nothing has been returned, and the due total is the 105 - 60 = 45 that
    // INV-1 still owes.
    totals = saleAndPurchaseTotals(sales.state().rows);
    EXPECT_DOUBLE_EQ(totals.returnTotal, 0);
    EXPECT_DOUBLE_EQ(totals.dueTotal, 45);

    // A second cubit over the same data shows the other face. It sees neither the sales nor the
    // sale return.
    SaleAndPurchaseCubit purchases(false, ReportSources{*reports, store, kBusiness});
    ASSERT_TRUE(waitUntil([&] { return purchases.state().status == SaleAndPurchaseStatus::initial; }));
    ASSERT_EQ(purchases.state().rows.size(), 1) << "a purchase without stock lines is not listed";
    EXPECT_EQ(purchases.state().rows[0].invoiceNo, "BILL-1");
    // On the purchase face the customer field carries the supplier's name.
    EXPECT_EQ(purchases.state().rows[0].customer, "Karim");
}

// A long period's vouchers come a page at a time: the state holds the first page and the totals
// of every voucher (not of the page), and the pages read after it follow in date order.
TEST_F(SalePurchaseReports, TheTransactionsArePagedWithTheTotalsOfEveryVoucher) {
    product("p-alpha", "Alpha soap", "br-acme");
    // One page and seven sales more. With the return added below, eight vouchers are left for the
    // second page.
    const int vouchers = SaleAndPurchaseCubit::kPageSize + 7;
    double sold = 0;
    for (int i = 0; i < vouchers; ++i) {
        // 20 unpaid of each; the dates run backwards against the file's order.
        const double total = 100 + i;
        // The first sale gets the latest date and the last sale the earliest, kNoon + 1000. If the
        // rows came in the order they were written, the order checks would fail.
        sale(QStringLiteral("s-%1").arg(i), QStringLiteral("INV-%1").arg(i), kNoon + (vouchers - i) * 1000,
             {{"p-alpha", 1, total}}, 0, 0, "c-rahim", total, total - 20);
        sold += total;
    }
    // Dated one second before the earliest sale, so the return is the first row of the first page.
    saleReturn("r-1", "s-0-l0", "p-alpha", kNoon, 1, 50);
    FakeBusinessStore store;
    SaleAndPurchaseCubit sales(true, ReportSources{*reports, store, kBusiness});
    ASSERT_TRUE(waitUntil([&] { return sales.state().status == SaleAndPurchaseStatus::initial; }));
    // Refers to the cubit's own state, so the checks that use it come before the type is changed.
    const SaleAndPurchaseState& state = sales.state();
    ASSERT_EQ(state.rows.size(), SaleAndPurchaseCubit::kPageSize);
    EXPECT_EQ(state.totals.count, vouchers + 1);
    EXPECT_DOUBLE_EQ(state.totals.mainTotal, sold);
    EXPECT_DOUBLE_EQ(state.totals.returnTotal, 50);
    // Each sale leaves 20 unpaid, so the due total covers the sales beyond the first page too. The
    // return adds nothing to it.
    EXPECT_DOUBLE_EQ(state.totals.dueTotal, 20.0 * vouchers);
    EXPECT_EQ(state.rows[0].invoiceNo, "R-r-1") << "the earliest first";
    EXPECT_EQ(state.rows[1].invoiceNo, QStringLiteral("INV-%1").arg(vouchers - 1));
    // The same query the state came from, for reading any stretch of rows by start and length.
    const database::engine::PagedQuery pages = sales.pages();
    EXPECT_EQ(pages.count(), vouchers + 1);
    // Asks for more rows than there are. Reading past the end gives just the vouchers that exist.
    const QList<SaleAndPurchaseRow> whole = saleAndPurchaseRowsOf(pages.rows(0, vouchers + 5));
    ASSERT_EQ(whole.size(), vouchers + 1);
    EXPECT_EQ(whole.mid(0, SaleAndPurchaseCubit::kPageSize), state.rows);
    // Up to 50 rows from the second page on; the eight that remain must continue the first page
    // without a gap or a repeat.
    EXPECT_EQ(saleAndPurchaseRowsOf(pages.rows(SaleAndPurchaseCubit::kPageSize, 50)),
              whole.mid(SaleAndPurchaseCubit::kPageSize));
    EXPECT_EQ(whole.last().invoiceNo, "INV-0");
    // Adding up the rows one by one must give the totals that the state delivered while holding
    // only its first page.
    const SaleAndPurchaseTotals summed = saleAndPurchaseTotals(whole);
    EXPECT_EQ(summed, state.totals);

    // Sales only: the returns leave the rows and the totals.
    sales.chooseType(uikit::OptionKey::sales);
    // The wait looks at the total count, because the number of rows is a full page both before and
    // after the filter and would prove nothing.
    ASSERT_TRUE(waitUntil([&] {
        return sales.state().status == SaleAndPurchaseStatus::initial && sales.state().totals.count == vouchers;
    }));
    EXPECT_DOUBLE_EQ(sales.state().totals.returnTotal, 0);
    EXPECT_EQ(sales.state().rows[0].invoiceNo, QStringLiteral("INV-%1").arg(vouchers - 1));
}

// ---- item-wise ----

TEST_F(SalePurchaseReports, ItemWiseRowsAreVoucherLinesNetOfTheReturnsOfThePeriod) {
    product("p-alpha", "Alpha soap", "br-acme");
    sale("s-1", "INV-1", kNoon, {{"p-alpha", 10, 12}});
    // Two lines of one product on one voucher with different prices. Each is netted against its
    // own returns, so the second can vanish while the first stays.
    sale("s-2", "INV-2", kNoon + 1, {{"p-alpha", 4, 12}, {"p-alpha", 2, 15}});
    sale("s-old", "INV-0", kYesterday, {{"p-alpha", 3, 12}});
    saleReturn("r-1", "s-1-l0", "p-alpha", kNoon + 5, 3, 11);   // 10 less 3
    saleReturn("r-2", "s-2-l1", "p-alpha", kNoon + 5, 2, 15);   // returned in full: out
    saleReturn("r-3", "s-old-l0", "p-alpha", kNoon, 1, 12);     // the sale is before the period: out
    const QList<ItemWiseSaleAndPurchaseRow> rows = answerOf<ItemWiseSaleAndPurchaseRow>([&](auto cb) {
        return watchItemWiseSaleAndPurchaseRows(*reports, kFrom, kTo, true, "p-alpha", std::move(cb));
    });
    ASSERT_EQ(rows.size(), 2);
    // The return is taken off at its own price: 10 x 12 - 3 x 11 = 87 for the 7 pieces left. Using
    // the sale's price would give 84.
    EXPECT_EQ(rows[0], (ItemWiseSaleAndPurchaseRow{"INV-1", "Alpha soap", 7, 120 - 33, "s-1"}));
    EXPECT_EQ(rows[1], (ItemWiseSaleAndPurchaseRow{"INV-2", "Alpha soap", 4, 48, "s-2"}));
    // The totals follow the listed rows: 7 + 4 = 11 pieces and 87 + 48 = 135.
    const ItemWiseTotals totals = itemWiseTotals(rows);
    EXPECT_DOUBLE_EQ(totals.quantity, 11);
    EXPECT_DOUBLE_EQ(totals.amount, 135);

    purchase("pu-1", "BILL-1", kNoon, {{"p-alpha", 6, 8}});
    // False asks for purchases, so the same product now gives its bill, 6 x 8 = 48, and none of
    // its sales.
    const QList<ItemWiseSaleAndPurchaseRow> bought = answerOf<ItemWiseSaleAndPurchaseRow>([&](auto cb) {
        return watchItemWiseSaleAndPurchaseRows(*reports, kFrom, kTo, false, "p-alpha", std::move(cb));
    });
    EXPECT_EQ(bought, (QList<ItemWiseSaleAndPurchaseRow>{{"BILL-1", "Alpha soap", 6, 48, "pu-1"}}));
}

// ---- sale details ----

TEST_F(SalePurchaseReports, TwoIdenticalItemLinesOfOneSaleAreTwoLinesOfOneCard) {
    product("p-alpha", "Alpha soap", "br-acme");
    product("p-zeta", "Zeta rice", "br-zen");
    // The first two lines have the same product, quantity and price. A read that merged equal rows
    // would lose one of them.
    sale("s-1", "INV-1", kNoon, {{"p-alpha", 1, 40}, {"p-alpha", 1, 40}, {"p-zeta", 2, 30}}, 0, 0, "c-rahim", -1, -1,
         15);
    FakeBusinessStore store;
    SaleDetailsReportCubit cubit(ReportSources{*reports, store, kBusiness});
    // The rows and the count are separate parts of the state, so the wait asks for both before the
    // card is looked at.
    ASSERT_TRUE(waitUntil([&] {
        return cubit.state().status == SaleDetailsReportStatus::initial && cubit.state().rows.size() == 1 &&
               cubit.state().count == 1;
    }));
    const SaleDetailsReportCard& card = cubit.state().rows[0];
    EXPECT_EQ(card.header.invoiceNo, "INV-1");
    // The sale has three lines. A charge added once for each of them would read 45.
    EXPECT_DOUBLE_EQ(card.header.totalAdditionalCharge, 15) << "the charge once";
    EXPECT_EQ(card.header.partyName, "Rahim Traders");
    ASSERT_EQ(card.lines.size(), 3);
    int alpha = 0;
    for (const SaleDetailsReportLine& l : card.lines) alpha += l.productName == "Alpha soap" ? 1 : 0;
    EXPECT_EQ(alpha, 2) << "both identical lines are shown";
    // Each line also carries the invoice number and the total of its card, so the expected line
    // takes that total from the header.
    EXPECT_EQ(card.lines[2], (SaleDetailsReportLine{"Zeta rice", "", 2, 30, 0, "INV-1", card.header.totalAmount, 0}));
}

// Two sales of one invoice number each show the lines of both; a sale without lines is a card
// without lines; a line without a product name is not shown.
TEST_F(SalePurchaseReports, ASaleDetailsCardHoldsTheLinesOfItsInvoiceNumberThatNameAProduct) {
    product("p-alpha", "Alpha soap", "br-acme");
    product("p-zeta", "Zeta rice", "br-zen");
    sale("s-1", "INV-7", kNoon, {{"p-alpha", 1, 40}});
    // The id p-none belongs to no product, so this line has no name to show and is left out of the
    // card.
    sale("s-2", "INV-7", kNoon + 1, {{"p-zeta", 2, 30}, {"p-none", 1, 5}});
    sale("s-3", "INV-8", kNoon + 2, {});
    FakeBusinessStore store;
    SaleDetailsReportCubit cubit(ReportSources{*reports, store, kBusiness});
    ASSERT_TRUE(waitUntil([&] {
        return cubit.state().status == SaleDetailsReportStatus::initial && cubit.state().rows.size() == 3 &&
               cubit.state().count == 3;
    }));
    const QList<SaleDetailsReportCard>& cards = cubit.state().rows;
    // Sorts the names, so the check is about which lines a card holds and not about their order.
    auto names = [](const SaleDetailsReportCard& c) {
        QStringList out;
        for (const SaleDetailsReportLine& l : c.lines) out << l.productName;
        out.sort();
        return out;
    };
    // The cards come by date, so the first is s-1. It and s-2 stay two cards, but as lines are
    // gathered by invoice number, both hold the soap and the rice.
    EXPECT_EQ(cards[0].header.referenceNo, "s-1");
    EXPECT_EQ(names(cards[0]), (QStringList{"Alpha soap", "Zeta rice"}));
    EXPECT_EQ(names(cards[1]), (QStringList{"Alpha soap", "Zeta rice"}));
    EXPECT_EQ(cards[2].header.invoiceNo, "INV-8");
    EXPECT_TRUE(cards[2].lines.isEmpty());
}

TEST_F(SalePurchaseReports, TheSaleDetailsSearchLooksAtInvoiceCustomerPhoneAndItemNames) {
    product("p-alpha", "Alpha soap", "br-acme");
    product("p-zeta", "Zeta rice", "br-zen");
    sale("s-1", "inv-101", kNoon, {{"p-alpha", 1, 40}}, 0, 0, "c-rahim");
    sale("s-2", "inv-202", kNoon + 1, {{"p-zeta", 1, 30}}, 0, 0, "c-karim");
    FakeBusinessStore store;
    SaleDetailsReportCubit cubit(ReportSources{*reports, store, kBusiness});
    ASSERT_TRUE(waitUntil([&] {
        return cubit.state().status == SaleDetailsReportStatus::initial && cubit.state().rows.size() == 2 &&
               cubit.state().count == 2;
    }));
    struct Case {
        QString text;
        QStringList invoices;
    };
    // The cases run one after another on the same cubit, so each search also has to replace the
    // result of the one before it.
    const std::vector<Case> cases{
        {"INV-1", {"inv-101"}},            // invoice number, case ignored
        {"rahim", {"inv-101"}},            // customer name
        {"01922", {"inv-202"}},            // customer phone
        {"ZETA", {"inv-202"}},             // only an item name
        {"inv", {"inv-101", "inv-202"}},   // both, in their order
        {"inv-101 ", {}},                  // a trailing space is not trimmed
        {"nothing", {}},
        {"", {"inv-101", "inv-202"}},      // cleared: every sale again
    };
    for (const Case& c : cases) {
        cubit.searchSaleDetailsReport(c.text);
        // Set as soon as the call returns, before any rows arrive, and cleared again by an empty
        // text.
        EXPECT_EQ(cubit.state().isSearching, !c.text.isEmpty()) << c.text.toStdString();
        // Comparing the two load numbers makes sure that the rows belong to the newest search.
        // Several neighbouring cases expect one card each, so the count alone could be met by the
        // rows of the case before.
        ASSERT_TRUE(waitUntil([&] {
            return cubit.state().rowsOfLoad == cubit.state().loads && cubit.state().count == c.invoices.size();
        })) << c.text.toStdString();
        QStringList got;
        for (const SaleDetailsReportCard& card : cubit.state().rows) got << card.header.invoiceNo;
        EXPECT_EQ(got, c.invoices) << c.text.toStdString();
        EXPECT_EQ(cubit.state().searchText, c.text);
    }
    // The PDF's cards are every sale, whatever the search.
    cubit.searchSaleDetailsReport("zeta");
    // False leaves the search out and gives both sales; without an argument the current search
    // applies. The test does not wait for the state here, as cards() already answers for the text
    // just set.
    EXPECT_EQ(cubit.cards(false).count(), 2);
    EXPECT_EQ(cubit.cards().count(), 1);
}

// Every text of one and two characters of the fixture (and of none of it) finds the cards the
// search's rule finds: the lowered invoice number, party name or phone holds it, or a line of the
// card's invoice names a product or service that holds it (lowered as SQL lowers, ASCII letters).
TEST_F(SalePurchaseReports, EveryShortTextFindsTheSaleDetailsCardsTheRuleFinds) {
    product("p-alpha", "Alpha soap", "br-acme");
    product("p-zeta", "Zeta rice", "br-zen");
    // Names with Bengali and accented letters are here because lowering in SQL touches ASCII
    // letters only, and the search has to behave the same way for the rest.
    product("p-dal", QStringLiteral("মসুর ডাল"), "br-zen");
    product("p-oil", QStringLiteral("Ébène Oil"), "br-acme");
    put("services", "sv-fix", {{"name", "Repair Work"}, {"charge", 50.0}, {"cost", 10.0}});
    put("services", "sv-blank", {{"name", ""}, {"charge", 5.0}, {"cost", 1.0}});
    sale("s-1", "inv-101", kNoon, {{"p-alpha", 1, 40}}, 0, 0, "c-rahim");
    sale("s-2", "INV-202", kNoon + 1, {{"p-zeta", 1, 30}, {"p-none", 1, 5}}, 0, 0, "c-karim");
    sale("s-3", "Q-7", kNoon + 2, {{"p-dal", 2, 90}}, 0, 0, "c-karim");
    // Shares the invoice number of s-1, so each of the two cards holds the soap and the oil and is
    // found by either name.
    sale("s-4", "inv-101", kNoon + 3, {{"p-oil", 1, 200}}, 0, 0, "c-karim");
    // A sale without product lines; the service lines below hang on its money row, t-s-5.
    sale("s-5", "X-9", kNoon + 4, {}, 0, 0, "c-rahim");
    // Lines of a service (one with a name, one whose service has none but whose product has).
    put("transaction_detail", "td-s5-fix",
        {{"transaction_id", "t-s-5"}, {"reference_no", "s-5-fix"}, {"service_id", "sv-fix"}, {"quantity", 1},
         {"unit_price", 50.0}, {"total_amount", 50.0}, {"discount", 0}, {"vat", 0}});
    put("transaction_detail", "td-s5-blank",
        {{"transaction_id", "t-s-5"}, {"reference_no", "s-5-blank"}, {"service_id", "sv-blank"},
         {"product_id", "p-zeta"}, {"quantity", 1}, {"unit_price", 5.0}, {"total_amount", 5.0}, {"discount", 0},
         {"vat", 0}});
    // A sale money row whose sale is not in the file (its own lines only), of a party by its supplier column.
    put("transaction", "t-lost",
        {{"transaction_type_id", "tt-sale"}, {"transaction_date", double(kNoon + 5)}, {"reference_no", "s-lost"},
         {"supplier_id", "c-karim"}, {"total_amount", 20.0}, {"cash", 20.0}, {"vat", 0}, {"payment_mode_id", "pm-cash"}});
    put("transaction_detail", "td-lost",
        {{"transaction_id", "t-lost"}, {"reference_no", "s-lost-l0"}, {"product_id", "p-oil"}, {"quantity", 1},
         {"unit_price", 20.0}, {"total_amount", 20.0}, {"discount", 0}, {"vat", 0}});
    // Runs the query directly, without a cubit, so that the limit can be chosen as well. It also
    // checks that the query's count agrees with the number of cards it gives.
    auto cardsOf = [&](const QString& search, int fewHolding = kSaleDetailsFewHolding) {
        const database::engine::PagedQuery query =
            reports->pagedRows(saleDetailsReportSql(kFrom, kTo, search, fewHolding));
        const QList<SaleDetailsReportCard> cards = saleDetailsCardsOf(query.rows(0, 1000));
        EXPECT_EQ(query.count(), cards.size()) << search.toStdString();
        return cards;
    };
    const QList<SaleDetailsReportCard> all = cardsOf(QString());
    // Five sales and the money row without a sale. That row has the latest date, kNoon + 5, and so
    // comes last.
    ASSERT_EQ(all.size(), 6);
    ASSERT_EQ(all.last().lines.size(), 1) << "the money row without its sale has its own line";
    // Lowers ASCII letters and leaves the others as they are. QString::toLower() would also lower
    // accented capitals, and the expected cards would then differ from what SQL finds.
    const auto lowered = [](QString text) {
        for (QChar& c : text)
            if (c.unicode() < 128) c = c.toLower();
        return text;
    };
    // Starts with texts meant to find few or no cards; the set drops the many repeats that the
    // loops below produce.
    QSet<QString> texts{QStringLiteral("qz"), QStringLiteral("#"), QStringLiteral("  ")};
    bool serviceLine = false;
    for (const SaleDetailsReportCard& card : all) {
        QStringList fields{card.header.invoiceNo, card.header.partyName, card.header.partyPhone};
        for (const SaleDetailsReportLine& l : card.lines) {
            fields << l.productName;
            serviceLine = serviceLine || l.productName == "Repair Work";
        }
        // Takes each piece of one and two characters as it stands, in small letters and in
        // capitals. From "X-9" come "X", "-", "9", "X-" and "-9", with their other cases.
        for (const QString& f : fields)
            for (int n : {1, 2})
                for (int i = 0; i + n <= f.size(); ++i) {
                    texts << f.mid(i, n) << f.mid(i, n).toLower() << f.mid(i, n).toUpper();
                }
    }
    // Makes sure that a service name really reached a card. Without it the rule would never be
    // tried on services.
    ASSERT_TRUE(serviceLine);
    int found = 0;
    for (const QString& text : texts) {
        // The search text is lowered in full while the fields are lowered only in ASCII, so the
        // small form of an accented letter does not match its capital in a name.
        const QString q = text.toLower();
        QStringList expected;
        for (const SaleDetailsReportCard& card : all) {
            bool holds = lowered(card.header.invoiceNo).contains(q) || lowered(card.header.partyName).contains(q) ||
                         lowered(card.header.partyPhone).contains(q);
            for (const SaleDetailsReportLine& l : card.lines) holds = holds || lowered(l.productName).contains(q);
            // Collected in the order of the full list, so the comparison below checks the date
            // order along with the choice of cards.
            if (holds) expected << card.header.referenceNo;
        }
        // The sales, parties and products holding the text matched by id, and by their rowids.
        for (int fewHolding : {kSaleDetailsFewHolding, 0}) {
            QStringList got;
            for (const SaleDetailsReportCard& card : cardsOf(q, fewHolding)) got << card.header.referenceNo;
            EXPECT_EQ(got, expected) << text.toStdString() << " few holding " << fewHolding;
        }
        found += expected.isEmpty() ? 0 : 1;
    }
    // Guards against a test that passes on nothing: if no text matched any card, both lists would
    // be empty and equal each time.
    EXPECT_GT(found, 20);
}

// A long period's cards come a page at a time: the state holds the first page and the count,
// later pages are read in the same order, and a commit re-delivers both.
TEST_F(SalePurchaseReports, TheSaleDetailsCardsArePagedInDateOrder) {
    product("p-alpha", "Alpha soap", "br-acme");
    const int sales = SaleDetailsReportCubit::kPageSize * 2 + 5;
    // Ids are padded to three digits, as in s-007. The dates run backwards, so the sale written
    // last has the earliest date, kNoon + 1, and must come first.
    for (int i = 0; i < sales; ++i)
        sale(QStringLiteral("s-%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("INV-%1").arg(i), kNoon + (sales - i),
             {{"p-alpha", 1, 40}});
    FakeBusinessStore store;
    SaleDetailsReportCubit cubit(ReportSources{*reports, store, kBusiness});
    // Waits until the rows belong to the newest load and the count covers the whole period, not
    // just the page held in the state.
    ASSERT_TRUE(waitUntil([&] {
        return cubit.state().rowsOfLoad == cubit.state().loads && cubit.state().count == sales;
    }));
    ASSERT_EQ(cubit.state().rows.size(), SaleDetailsReportCubit::kPageSize);
    EXPECT_EQ(cubit.state().rows.first().header.invoiceNo, QStringLiteral("INV-%1").arg(sales - 1)) << "the earliest first";
    const QList<SaleDetailsReportCard> all = saleDetailsCardsOf(cubit.cards().rows(0, sales));
    ASSERT_EQ(all.size(), sales);
    EXPECT_EQ(all.mid(0, SaleDetailsReportCubit::kPageSize), cubit.state().rows);
    // Start and length are both one page, which gives exactly the second page. It must equal the
    // same stretch of the full read.
    const QList<SaleDetailsReportCard> second =
        saleDetailsCardsOf(cubit.cards().rows(SaleDetailsReportCubit::kPageSize, SaleDetailsReportCubit::kPageSize));
    EXPECT_EQ(second, all.mid(SaleDetailsReportCubit::kPageSize, SaleDetailsReportCubit::kPageSize));
    // Neighbours may share a date but may never go back in time, which holds the order across the
    // page borders too.
    for (int i = 1; i < all.size(); ++i) EXPECT_LE(all[i - 1].header.transactionDate, all[i].header.transactionDate);

    // Five milliseconds before noon puts this sale ahead of the others, so both the count and the
    // first row have to change, without any call to the cubit.
    sale("s-early", "INV-early", kNoon - 5, {{"p-alpha", 2, 40}});
    ASSERT_TRUE(waitUntil([&] {
        return cubit.state().count == sales + 1 && cubit.state().rows.value(0).header.invoiceNo == "INV-early";
    }));
}
