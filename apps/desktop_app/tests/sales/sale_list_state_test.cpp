// The sale list's, the total sale list's and the sale details' reads and state objects over a
// small fixture of stored sales.
#include "sale_list_fixture.h"

#include "sales/state/sale_details_cubit.h"
#include "sales/state/sale_list_cubit.h"
#include "sales/state/total_sale_list_cubit.h"
#include "uikit/l10n.h"

#include <gtest/gtest.h>

namespace {

using namespace sales;
using sales_test::kBusiness;
using sales_test::kUser;
using sales_test::localMs;
using sales_test::StoredSale;
using testing_support::waitUntil;

// Keeps the order of the rows, so a comparison of ids checks the sorting along with the content.
// The second overload does the same for whole sales.
QStringList idsOf(const std::vector<SaleListItem>& items) {
    QStringList ids;
    for (const SaleListItem& item : items) ids << item.id;
    return ids;
}
QStringList idsOf(const std::vector<Sale>& sales) {
    QStringList ids;
    for (const Sale& sale : sales) ids << sale.id;
    return ids;
}

// Drives the cubits without any widgets over a database each test fills itself. The helpers return
// a cubit only after its first read, so a test can look at the state at once.
class SaleListStateTest : public ::testing::Test {
protected:
    // The messages are compared as English text, and the language belongs to the process, so an
    // earlier test could have left another one.
    SaleListStateTest() { uikit::setCurrentLanguage(uikit::Language::english); }

    // Here initial is the status of a list that is ready, not of one that has not started; the
    // cubit returns to it after a delete as well. Sales are stored before this call so that the
    // first read finds them.
    std::unique_ptr<SaleListCubit> listCubit() {
        auto cubit = std::make_unique<SaleListCubit>(db.repository, db.businesses, db.transactions, db.reuse, kBusiness);
        EXPECT_TRUE(waitUntil([&] { return cubit->state().status == SaleListStatus::initial; }));
        return cubit;
    }
    // An empty range leaves the date filter off, and default filters leave pay mode and customer
    // open. The status for a finished read is success here, unlike the sale list's initial.
    std::unique_ptr<TotalSaleListCubit> totalCubit(SaleType type, std::optional<uikit::DateRange> range = {},
                                                   TotalSaleListFilters filters = {}) {
        auto cubit = std::make_unique<TotalSaleListCubit>(db.repository, db.menus, core::MenuViewer{kUser, kBusiness},
                                                          range, filters, type);
        EXPECT_TRUE(waitUntil([&] { return cubit->state().status == TotalSaleListStatus::success; }));
        return cubit;
    }

    sales_test::SaleListDatabase db;
};

// Stores four sales of which two may be listed: sa-far belongs to another business, and sa-lost
// names a customer that is not stored, so the join drops it. The count in the summary has to leave
// them out as well as the rows do.
TEST_F(SaleListStateTest, TheListJoinsCustomersNewestFirstAndKeepsToTheBusiness) {
    db.add({.id = "sa-old", .invoiceNo = "INV-1", .invoiceDate = 1000});
    db.add({.id = "sa-new", .invoiceNo = "INV-2", .invoiceDate = 3000, .total = 250, .paid = 0, .due = 250,
            .customerId = "cu-2", .quick = true});
    db.add({.id = "sa-far", .invoiceNo = "INV-3", .invoiceDate = 2000, .businessId = "biz-other"});
    db.add({.id = "sa-lost", .invoiceNo = "INV-4", .invoiceDate = 2500, .customerId = "cu-gone"});
    // A stored sale whose due the server left out still lists, at 0.
    db.database.sql("UPDATE sales SET due_collection = NULL WHERE id = 'sa-old'");
    auto cubit = listCubit();
    // The state holds the summary, while the rows are read in portions on request. The portion of
    // 100 is larger than any list stored in these small tests, so it returns the list whole.
    const auto rows = cubit->readRows(0, 100);
    EXPECT_EQ(cubit->state().summary.count, 2);
    EXPECT_EQ(idsOf(rows), (QStringList{"sa-new", "sa-old"})) << "no other business, no sale without its customer";
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].customerName, "Rahima Stores");
    EXPECT_EQ(rows[0].customerPhone, "01822334455");
    EXPECT_TRUE(rows[0].isQuickSale);
    EXPECT_EQ(rows[0].dueCollection, 250);
    EXPECT_FALSE(rows[1].isQuickSale);
    EXPECT_EQ(rows[1].dueCollection, 0);
    // The business comes from a watch of its own, which may answer after the list.
    EXPECT_TRUE(waitUntil([&] { return cubit->state().business.businessName == "Karim Traders"; }));
}

// Equality leaves out the customer's phone and the due, so two rows differing only there compare
// as the same. Six other fields are then changed one at a time, and each has to make the rows
// unequal.
TEST_F(SaleListStateTest, TwoItemsDifferingOnlyInPhoneOrDueAreEqual) {
    const SaleListItem a{"sa-1", "INV-1", 5, "Karim", "0171", 100, 50, 50, false};
    SaleListItem b = a;
    b.customerPhone = "0199";
    b.dueCollection = 0;
    EXPECT_EQ(a, b);
    for (auto change : std::vector<std::function<void(SaleListItem&)>>{
             [](SaleListItem& i) { i.invoiceNo = "INV-9"; }, [](SaleListItem& i) { i.customerName = "Rahim"; },
             [](SaleListItem& i) { i.totalPaid = 60; }, [](SaleListItem& i) { i.isQuickSale = true; },
             [](SaleListItem& i) { i.invoiceDate = 6; }, [](SaleListItem& i) { i.totalInvoiceAmount = 1; }}) {
        SaleListItem c = a;
        change(c);
        EXPECT_NE(a, c);
    }
}

// A new search or filter is counted on a worker: the list is in place once its generation grows.
bool applyAndWait(SaleListCubit& cubit, uikit::OptionKey filter, const QString& text) {
    // Read before the filter is applied, since the worker could be done before a later look.
    // Waiting for the generation and not for the rows also works when the new filter gives the
    // same rows as the old one.
    const quint64 generation = cubit.state().generation;
    cubit.applySaleListFilter(filter, text);
    return waitUntil([&] { return cubit.state().generation == generation + 1; });
}

// Paid takes a due of exactly 0 and due takes a due above 0. So a cent owed counts as due, and an
// overpaid sale with a due of -5 is listed under neither, only under all.
TEST_F(SaleListStateTest, PaidMeansNoDueAtAllAndANegativeDueIsNeither) {
    db.add({.id = "sa-none", .invoiceNo = "INV-1", .invoiceDate = 1000, .total = 100, .paid = 100, .due = 0});
    db.add({.id = "sa-cent", .invoiceNo = "INV-2", .invoiceDate = 2000, .total = 100, .paid = 99.99, .due = 0.01});
    db.add({.id = "sa-minus", .invoiceNo = "INV-3", .invoiceDate = 3000, .total = 100, .paid = 105, .due = -5});
    auto cubit = listCubit();
    struct Case {
        uikit::OptionKey filter;
        QStringList ids;
        double total;
    };
    // The total adds invoice amounts and not dues: 100 for the one sale under either filter and
    // 300 for the three together. The ids are given newest first.
    for (const Case& c : {Case{uikit::OptionKey::paid, {"sa-none"}, 100}, Case{uikit::OptionKey::due, {"sa-cent"}, 100},
                          Case{uikit::OptionKey::all, {"sa-minus", "sa-cent", "sa-none"}, 300}}) {
        ASSERT_TRUE(applyAndWait(*cubit, c.filter, ""));
        EXPECT_EQ(idsOf(cubit->readRows(0, 100)), c.ids) << int(c.filter);
        EXPECT_EQ(cubit->state().summary.count, int(c.ids.size())) << int(c.filter);
        EXPECT_DOUBLE_EQ(cubit->state().shownTotal(), c.total) << int(c.filter);
    }
}

// Shows that one search text is tried against phone and invoice number, that it ignores case both
// ways, and that search and filter stay in force when new sales are stored.
TEST_F(SaleListStateTest, SearchFindsPhonePartsAndInvoiceNumbersInAnyCaseAndStaysAcrossNewRows) {
    db.add({.id = "sa-1", .invoiceNo = "INV-AB-1", .invoiceDate = 1000});
    db.add({.id = "sa-2", .invoiceNo = "inv-cd-2", .invoiceDate = 2000, .paid = 40, .due = 60, .customerId = "cu-2"});
    auto cubit = listCubit();
    // The digits 2233 sit in the middle of 01822334455, so the match is not tied to the start of
    // the number.
    ASSERT_TRUE(applyAndWait(*cubit, uikit::OptionKey::all, "2233"));
    EXPECT_EQ(idsOf(cubit->readRows(0, 100)), QStringList{"sa-2"}) << "part of Rahima's phone";
    ASSERT_TRUE(applyAndWait(*cubit, uikit::OptionKey::all, "ab-1"));
    EXPECT_EQ(idsOf(cubit->readRows(0, 100)), QStringList{"sa-1"});
    // The search's text is taken literally: "_" matches only itself.
    ASSERT_TRUE(applyAndWait(*cubit, uikit::OptionKey::all, "inv_ab"));
    EXPECT_TRUE(cubit->readRows(0, 100).empty());
    EXPECT_EQ(cubit->state().summary.count, 0);
    // Capitals find the invoice stored as "inv-cd-2", the reverse of the "ab-1" search above.
    ASSERT_TRUE(applyAndWait(*cubit, uikit::OptionKey::all, "INV-CD"));
    EXPECT_EQ(idsOf(cubit->readRows(0, 100)), QStringList{"sa-2"});
    EXPECT_TRUE(cubit->state().searchActive);
    EXPECT_DOUBLE_EQ(cubit->state().shownTotal(), 100);

    // Filter due with the search: a new due sale of a matching invoice joins once stored.
    ASSERT_TRUE(applyAndWait(*cubit, uikit::OptionKey::due, "inv"));
    EXPECT_EQ(idsOf(cubit->readRows(0, 100)), QStringList{"sa-2"});
    db.add({.id = "sa-3", .invoiceNo = "INV-EF-3", .invoiceDate = 3000, .total = 70, .paid = 0, .due = 70});
    db.add({.id = "sa-4", .invoiceNo = "INV-GH-4", .invoiceDate = 4000});
    // No filter is applied again here: the cubit follows the stored sales itself and counts sa-3
    // in. The wait is on the count, from 1 to 2, because this change does not come from
    // applyAndWait.
    ASSERT_TRUE(waitUntil([&] { return cubit->state().summary.count == 2; }));
    EXPECT_EQ(idsOf(cubit->readRows(0, 100)), (QStringList{"sa-3", "sa-2"})) << "the paid one stays out";
    // 100 for sa-2 and 70 for sa-3. The search also matches sa-4, but it has no due and adds
    // nothing.
    EXPECT_DOUBLE_EQ(cubit->state().shownTotal(), 170);

    // Clearing both shows every sale again.
    ASSERT_TRUE(applyAndWait(*cubit, uikit::OptionKey::all, ""));
    EXPECT_FALSE(cubit->state().searchActive);
    EXPECT_FALSE(cubit->state().filterActive);
    EXPECT_EQ(idsOf(cubit->readRows(0, 100)), (QStringList{"sa-4", "sa-3", "sa-2", "sa-1"}));
    EXPECT_EQ(cubit->state().summary.count, 4);
    // The four invoice amounts: 100, 100, 70 and 100.
    EXPECT_DOUBLE_EQ(cubit->state().shownTotal(), 370);
}

// Follows a delete from loading through success back to initial. The message comes at once, while
// the list itself shrinks a little later through its watch on the stored sales.
TEST_F(SaleListStateTest, ADeleteTakesEveryRowOfTheSaleAndNamesItsCustomer) {
    db.add({.id = "sa-1", .invoiceNo = "INV-1", .invoiceDate = 1000});
    db.add({.id = "sa-2", .invoiceNo = "INV-2", .invoiceDate = 2000, .customerId = "cu-2"});
    auto cubit = listCubit();
    EXPECT_EQ(db.rowsOf("sa-2"), 4);
    // The statuses are collected because loading comes and goes inside the delete call and cannot
    // be seen in the state afterwards. The first one noted is loading, so subscribing alone
    // reports nothing.
    std::vector<SaleListStatus> seen;
    auto watch = cubit->subscribe([&](const SaleListState& s) { seen.push_back(s.status); });
    // Row 0 is the newest sale, sa-2, whose customer Rahima Stores gives the message its name.
    cubit->deleteSaleEntry(cubit->readRows(0, 100).at(0));
    EXPECT_EQ(cubit->state().status, SaleListStatus::success);
    EXPECT_EQ(cubit->state().message, "Rahima Stores Delete Successfully");
    EXPECT_EQ(seen.front(), SaleListStatus::loading);
    EXPECT_EQ(db.rowsOf("sa-2"), 0);
    // The other sale keeps its four rows, so the delete reaches by sale id and not across the
    // business.
    EXPECT_EQ(db.rowsOf("sa-1"), 4);
    // Status and message are set before the list has followed the delete, so the new count needs a
    // wait of its own. By then the status is initial again.
    ASSERT_TRUE(waitUntil([&] { return cubit->state().summary.count == 1; }));
    EXPECT_EQ(idsOf(cubit->readRows(0, 100)), QStringList{"sa-1"});
    EXPECT_EQ(cubit->state().status, SaleListStatus::initial);
}

// Covers two ways a delete can fail: a sale return refers to the sale, or the sale is gone by the
// time the user acts on its row. Both end in failure with a message, and the remaining rows stay.
TEST_F(SaleListStateTest, ARefusedOrVanishedDeleteEndsInAFailureAndKeepsEverything) {
    db.add({.id = "sa-1", .invoiceNo = "INV-1", .invoiceDate = 1000});
    db.add({.id = "sa-2", .invoiceNo = "INV-2", .invoiceDate = 2000});
    db.returnLineOf("sa-1");
    auto cubit = listCubit();
    const SaleListItem returned = cubit->readRows(0, 100).at(1);
    cubit->deleteSaleEntry(returned);
    EXPECT_EQ(cubit->state().status, SaleListStatus::failure);
    EXPECT_EQ(cubit->state().message, "Sale is used in sale return, cannot delete!");
    EXPECT_EQ(db.rowsOf("sa-1"), 4);

    // The row of a sale that went meanwhile: nothing is read, nothing opens, no endless loading.
    const SaleListItem gone = cubit->readRows(0, 100).at(0);
    // Only the row in sales is removed, behind the cubit's back; gone was read before that. The
    // sale's money row stays and is what the later check counts.
    db.database.sql("DELETE FROM sales WHERE id = 'sa-2'");
    cubit->deleteSaleEntry(gone);
    EXPECT_EQ(cubit->state().status, SaleListStatus::failure);
    EXPECT_EQ(cubit->state().message, "Sale entry not found");
    // The cubit stops as soon as the sale is not found, so it does not clear away the rows that
    // still refer to it.
    EXPECT_EQ(int(db.ids("transaction", "\"reference_no\" = 'sa-2'").size()), 1) << "nothing deleted";
    bool opened = false;
    // Reading and preparing for print share one rule: the callback runs only with a sale in hand.
    // For a missing one the status turns to failure and the callback is left out.
    cubit->readSaleEntry("sa-2", [&](const Sale&) { opened = true; });
    cubit->prepareSaleForPrint("sa-2", [&](const Sale&) { opened = true; });
    EXPECT_FALSE(opened);
    EXPECT_EQ(cubit->state().status, SaleListStatus::failure);
}

// The seller's name comes from a member row that may not exist. Printing must go on without it, so
// the sale is handed over with an empty name and not refused.
TEST_F(SaleListStateTest, APrintedSaleCarriesItsSellerOrAnEmptyName) {
    db.add({.id = "sa-1", .invoiceNo = "INV-1", .invoiceDate = 1000});
    auto cubit = listCubit();
    std::optional<Sale> printed;
    cubit->prepareSaleForPrint("sa-1", [&](const Sale& sale) { printed = sale; });
    // Checked right after the call without a wait, so the callback has run before
    // prepareSaleForPrint returns.
    ASSERT_TRUE(printed);
    EXPECT_EQ(printed->soldByName, QString("")) << "no member row";
    ASSERT_TRUE(printed->lines);
    EXPECT_EQ(printed->lines->size(), 1u);
    // Stores the member row, which carries the name "Karim Seller" besides the rights. The next
    // call on the same cubit finds it, so the name is looked up for each print.
    db.salesRights(true, true);
    cubit->prepareSaleForPrint("sa-1", [&](const Sale& sale) { printed = sale; });
    EXPECT_EQ(printed->soldByName, QString("Karim Seller"));
    EXPECT_EQ(cubit->state().status, SaleListStatus::initial);
}

// Without a range the list covers all dates, yet the state already holds a period, this month so
// far, ready for when the filter is switched on. Customer and the user's rights are loaded along
// with the rows.
TEST_F(SaleListStateTest, TotalListOfDuesWithoutARangeCoversAllDatesWithTheFilterOff) {
    db.add({.id = "sa-old", .invoiceNo = "INV-1", .invoiceDate = localMs(2020, 1, 5), .paid = 40, .due = 60});
    db.add({.id = "sa-paid", .invoiceNo = "INV-2", .invoiceDate = localMs(2020, 1, 6)});
    // Dated with the present time so that it falls into the current month; the other sales are
    // from January 2020.
    db.add({.id = "sa-now", .invoiceNo = "INV-3", .invoiceDate = QDateTime::currentMSecsSinceEpoch(), .paid = 0,
            .due = 100, .customerId = "cu-2"});
    db.add({.id = "sa-far", .invoiceNo = "INV-4", .invoiceDate = localMs(2020, 1, 7), .paid = 0, .due = 100,
            .businessId = "biz-other"});
    db.salesRights(false, true);
    auto cubit = totalCubit(SaleType::due);
    const TotalSaleListState& s = cubit->state();
    EXPECT_FALSE(s.dateFilterOn);
    EXPECT_EQ(s.period, uikit::todayFilterRange()) << "the stored period is this month so far";
    EXPECT_EQ(idsOf(s.rows), (QStringList{"sa-now", "sa-old"}));
    // The sum of the dues, 100 and 60, and not of the invoice amounts.
    EXPECT_DOUBLE_EQ(totalSaleListAmount(SaleType::due, s.rows), 160);
    EXPECT_TRUE(s.permission.isPrint);
    EXPECT_FALSE(s.permission.isWrite);
    ASSERT_TRUE(s.rows[0].customer);
    EXPECT_EQ(s.rows[0].customer->partyName, "Rahima Stores");

    // Turning the filter on applies the stored period; off again, all dates.
    cubit->setDateFilterEnabled(true);
    // Setting the flag and loading are two separate steps. The same period is passed both times,
    // and the flag decides whether it limits the rows: one sale with the filter on, two with it
    // off.
    cubit->loadTotalSales(cubit->state().period);
    ASSERT_TRUE(waitUntil([&] { return idsOf(cubit->state().rows) == QStringList{"sa-now"}; }));
    cubit->setDateFilterEnabled(false);
    cubit->loadTotalSales(cubit->state().period);
    ASSERT_TRUE(waitUntil([&] { return cubit->state().rows.size() == 2; }));
}

// Five sales of which three fall out, each for its own reason: sa-cash by its pay mode, sa-unpaid
// because nothing was paid, sa-feb by its date.
TEST_F(SaleListStateTest, TotalListOfCashKeepsToThePeriodThePayModeAndTheCustomer) {
    const uikit::DateRange january{QDateTime(QDate(2021, 1, 1), QTime(0, 0)),
                                   uikit::endOfDay(QDateTime(QDate(2021, 1, 31), QTime(0, 0)))};
    db.add({.id = "sa-bank", .invoiceNo = "INV-1", .invoiceDate = localMs(2021, 1, 10), .total = 300, .paid = 200,
            .due = 100, .payModeId = "pm-bank"});
    db.add({.id = "sa-cash", .invoiceNo = "INV-2", .invoiceDate = localMs(2021, 1, 11), .payModeId = "pm-cash"});
    db.add({.id = "sa-unpaid", .invoiceNo = "INV-3", .invoiceDate = localMs(2021, 1, 12), .paid = 0, .due = 100,
            .payModeId = "pm-bank"});
    db.add({.id = "sa-feb", .invoiceNo = "INV-4", .invoiceDate = localMs(2021, 2, 1), .payModeId = "pm-bank"});
    db.add({.id = "sa-rahima", .invoiceNo = "INV-5", .invoiceDate = localMs(2021, 1, 13), .total = 50, .paid = 50,
            .customerId = "cu-2", .payModeId = "pm-bank"});
    // The filter takes the pay mode's key "bank", while the sales store its id "pm-bank".
    auto cubit = totalCubit(SaleType::cash, january, {.payModeKey = QString("bank")});
    EXPECT_TRUE(cubit->state().dateFilterOn);
    EXPECT_EQ(idsOf(cubit->state().rows), (QStringList{"sa-rahima", "sa-bank"}));
    // The same two rows give different sums by kind: cash adds what was paid, 200 + 50 = 250, and
    // all adds the invoice amounts, 300 + 50 = 350.
    EXPECT_DOUBLE_EQ(totalSaleListAmount(SaleType::cash, cubit->state().rows), 250);
    EXPECT_DOUBLE_EQ(totalSaleListAmount(SaleType::all, cubit->state().rows), 350);
    EXPECT_TRUE(cubit->state().permission.isEmpty()) << "no role row: no rights";

    // A second cubit with the same period shows the customer filter alone; sa-rahima is the only
    // January sale of cu-2.
    auto one = totalCubit(SaleType::all, january, {.partyId = QString("cu-2")});
    EXPECT_EQ(idsOf(one->state().rows), QStringList{"sa-rahima"});

    // The rows are the sales' headers; a sale is read whole when opened, and a gone one is none.
    const Sale& header = cubit->state().rows.at(1);
    EXPECT_FALSE(header.lines);
    // A header leaves out the lines but does carry its payment mode, so the list can show that
    // without reading the sale again.
    ASSERT_TRUE(header.paymentMode);
    const auto whole = cubit->readSale(header.id);
    ASSERT_TRUE(whole.ok());
    ASSERT_TRUE(whole.value() && whole.value()->lines);
    EXPECT_EQ(whole.value()->lines->size(), 1u);
    const auto gone = cubit->readSale("sa-gone");
    // A sale that is not there is a successful read with no value. Callers have to check ok()
    // first and then whether there is a sale.
    ASSERT_TRUE(gone.ok());
    EXPECT_FALSE(gone.value());
}

TEST_F(SaleListStateTest, ACustomRangeIncludesTheWholeOfItsLastDay) {
    // The last millisecond of 9 March is inside the range and midnight of the 10th is outside. The
    // sale at the very start of 1 March shows that the lower bound is included too.
    db.add({.id = "sa-last", .invoiceNo = "INV-1", .invoiceDate = localMs(2022, 3, 9, 23, 59, 59, 999)});
    db.add({.id = "sa-next", .invoiceNo = "INV-2", .invoiceDate = localMs(2022, 3, 10)});
    db.add({.id = "sa-first", .invoiceNo = "INV-3", .invoiceDate = localMs(2022, 3, 1)});
    const QDateTime lastDay(QDate(2022, 3, 9), QTime(0, 0));
    auto cubit = totalCubit(SaleType::all, uikit::DateRange{QDateTime(QDate(2022, 3, 1), QTime(0, 0)),
                                                             uikit::endOfDay(lastDay)});
    EXPECT_EQ(idsOf(cubit->state().rows), (QStringList{"sa-last", "sa-first"}));
}

// All dates of a busy shop fold tens of thousands of sales: the child reads never bind more
// values than SQLite takes in one statement.
TEST_F(SaleListStateTest, TheChildReadsOfManySalesStayWithinTheBoundValuesLimit) {
    // One real sale with a serial, a warranty and two installments is stored, to be found again
    // among tens of thousands of ids that match nothing.
    sales::SaleLine line = sales_test::productLine("li-1", "pr-box");
    line.productSerials = std::vector{sales_test::serial("se-1", "pr-box", "SN-1")};
    line.warranties = std::vector{sales_test::warranty("wa-1", "pr-box", "SN-1")};
    // The installments go in with number 2 before number 1, so reading them back as 1, 2 shows
    // that the read sorts them.
    ASSERT_TRUE(db.repository
                    .insertSale({}, {line}, sales_test::sale(), {sales_test::installment("in-2", 2),
                                                                 sales_test::installment("in-1", 1)},
                                sales_test::moneyRow("tx-1"))
                    .ok());
    // The real product stands first in its list, while the real sale id and invoice number are
    // added last. A read that splits the lists into portions therefore has to bring together
    // values from opposite ends.
    QStringList products{"pr-box"}, saleIds, invoices;
    for (int i = 0; i < 40000; ++i) {
        products << QStringLiteral("pr-%1").arg(i);
        saleIds << QStringLiteral("sa-x%1").arg(i);
        invoices << QStringLiteral("INV-x%1").arg(i);
    }
    saleIds << "sa-1";
    invoices << "INV-1";
    const auto serials = db.repository.getSaleSerials(products, saleIds);
    ASSERT_EQ(serials.size(), 1u);
    EXPECT_EQ(serials[0].serialNo, "SN-1");
    EXPECT_TRUE(db.repository.getSaleSerials(products, {"sa-x1"}).empty()) << "another sale's serial is not read";
    // Warranties are found by product and invoice number, unlike the serials, which go by product
    // and sale id.
    EXPECT_EQ(db.repository.productWarrantyListFromRows(products, invoices).size(), 1u);
    EXPECT_TRUE(db.repository.productWarrantyListFromRows(products, {"INV-x1"}).empty());
    const auto installments = db.repository.getSaleInstallments(saleIds);
    ASSERT_EQ(installments.size(), 2u);
    EXPECT_EQ(installments[0].id, "in-1") << "by serial number";
}

// The details must appear even when the seller's name cannot be found; the name is then empty and
// the rest of the sale is there.
TEST_F(SaleListStateTest, DetailsShowTheSaleAlsoWithoutAMemberRowOfItsCreator) {
    db.add({.id = "sa-1", .invoiceNo = "INV-1", .invoiceDate = 1000});
    const Sale stored = *db.repository.readSaleById(kBusiness, "sa-1").value();
    SaleDetailsCubit cubit(db.businesses, kBusiness, stored);
    ASSERT_TRUE(waitUntil([&] { return cubit.state().status == SaleDetailsStatus::initial; }));
    ASSERT_TRUE(cubit.state().sale);
    EXPECT_EQ(cubit.state().sale->soldByName, QString(""));
    EXPECT_EQ(cubit.state().sale->id, "sa-1");
    // The business is waited for separately, as it may arrive after the sale is already shown.
    ASSERT_TRUE(waitUntil([&] { return cubit.state().business.businessName == "Karim Traders"; }));

    db.salesRights(true, true);
    // A new cubit is built after the member row is stored, from the same sale as before, so the
    // seller's name can only have come from that row.
    SaleDetailsCubit named(db.businesses, kBusiness, stored);
    ASSERT_TRUE(waitUntil([&] { return named.state().status == SaleDetailsStatus::initial; }));
    EXPECT_EQ(named.state().sale->soldByName, QString("Karim Seller"));
}

}  // namespace
