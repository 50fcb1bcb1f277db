// The books agree: each figure computed by the ledger's arithmetic here and read from the report
// or screen that shows it, over vouchers written through the real repositories; then one shop with
// every kind of voucher, whose reports must agree on the totals they share.
#include "reports/state/profit_and_loss_cubit.h"
#include "reports/state/sale_purchase_report_cubits.h"
#include "reports/state/user_wise_transaction_report_cubit.h"
#include "reports/data/book_report_queries.h"
#include "reports/data/party_report_queries.h"
#include "reports/data/sale_purchase_report_queries.h"
#include "reports/data/stock_report_queries.h"
#include "reports/data/user_wise_transaction_queries.h"

#include "cash/data/owner_cash.h"
#include "books/data/transaction_repository.h"
#include "cash/data/cash_figure_repository.h"
#include "cash/ui/cash_summary_pages.h"
#include "parties/data/payment_models.h"
#include "parties/data/payment_repository.h"
#include "purchases/data/purchase_repository.h"
#include "settings/data/pay_mode_repository.h"
#include "settings/state/pay_mode_cubits.h"
#include "dashboard/data/dashboard_figure_repository.h"
#include "stock/data/stock_repository.h"

#include "profit_loss_fixture.h"
#include "testing/master_rows.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace profit_test;

namespace {

// Half a cent, the slack allowed for stock values, because a layer's unit cost comes from a
// division and need not be exact in a double. Quantities and money totals are compared with
// EXPECT_DOUBLE_EQ instead.
constexpr double kCent = 0.005;

// The fixture has three groups of helpers: some write a voucher through its repository or as
// downloaded rows, some subscribe to a report or dashboard query and return its answer, and the
// static ones reduce rows to one figure. The tests write first and read afterwards, so each answer
// already covers the vouchers.
class BooksTest : public ProfitDatabaseTest {
protected:
    void SetUp() override {
        ProfitDatabaseTest::SetUp();
        // The types under their names, as the server sends them (the totals compare names).
        testing_support::downloadTransactionTypes(
            *database.db, {"sale", "sale_return", "expense", "other_income", "purchase", "payment_received", "cash_in",
                           "bank_opening"});
        // The supplier needs its party type as well as its own row. Each purchase() names su-1,
        // and the last test finds the party again by the name Rahim Traders.
        database.download("party_types", "pt-supplier", QJsonObject{{"name", "Supplier"}, {"content_key", "supplier"}});
        database.download("parties", "su-1",
                          QJsonObject{{"name", "Rahim Traders"}, {"phone", "01722222222"}, {"company_name", ""},
                                      {"address", ""}, {"party_type_id", "pt-supplier"}, {"business_id", kBusiness},
                                      {"created_by", kUser}, {"created_at", 1}});
        product("pr-cream", "Face Cream", "444", QString());
    }

    // `quantity` of a product opened at its cost on `date`.
    void opening(const QString& id, const QString& productId, double quantity, double cost, qint64 date) {
        // The opening entry below carries a quantity but no cost, so the cost is put on the
        // product as its purchase price. The row also turns stock management on, and it names the
        // product by its id.
        database.download("products", productId,
                          QJsonObject{{"name", productId}, {"category_id", "cat-1"}, {"unit_id", "un-pc"},
                                      {"business_id", kBusiness}, {"created_by", kUser}, {"created_at", 1},
                                      {"is_manage_stock", 1}, {"purchase_price", cost}});
        // The opening is dated through created_at, so an opening meant to precede a sale needs an
        // earlier date here.
        database.download("product_opening_entry", id,
                          QJsonObject{{"product_id", productId}, {"quantity", quantity}, {"business_id", kBusiness},
                                      {"created_by", kUser}, {"created_at", double(date)}});
    }

    // A purchase of one line from the supplier, `paid` of it in cash, as the entry saves it.
    void purchase(const QString& id, qint64 date, const QString& productId, double quantity, double price,
                  double lineDiscount, double paid) {
        // Line id and bill number are derived from the purchase id, so purchases with different
        // ids cannot collide.
        purchases::PurchaseLine l;
        l.id = id + QStringLiteral("-line");
        l.purchaseId = id;
        l.productId = productId;
        l.unitId = QStringLiteral("un-pc");
        l.quantity = quantity;
        l.price = price;
        // A zero discount leaves the field as the line was constructed, instead of storing an
        // explicit 0.
        if (lineDiscount != 0) l.discount = lineDiscount;
        stamp(l, kBusiness, date);
        // The discount is for the whole line, not per unit: 20 at 60 less 20 gives 1,180. With 800
        // paid, the due is 380.
        const double total = quantity * price - lineDiscount;
        purchases::Purchase p;
        p.id = id;
        p.billNo = QStringLiteral("P-") + id;
        p.billDate = date;
        p.totalBill = total;
        p.totalPaid = paid;
        p.duePay = total - paid;
        p.supplierId = QStringLiteral("su-1");
        p.paymentModeId = QStringLiteral("pm-cash");
        stamp(p, kBusiness, date);
        books::VoucherTransaction t = moneyOf(id, QStringLiteral("tt-purchase"), p.paymentModeId, kBusiness, date);
        t.supplierId = p.supplierId;
        t.totalAmount = total;
        // Cash and payable must add up to the total amount, since the cash reports read the one
        // and the supplier's balance the other. For the 1,180 purchase they are 800 and 380.
        t.cash = paid;
        t.payable = total - paid;
        // The detail row points at the purchase line by its id and takes the discounted total.
        // Product and discount are filled in afterwards, and both are needed to value the stock
        // layer.
        books::TransactionDetailLine d = stockRowOf(t, l.id, quantity, price, total);
        d.productId = productId;
        d.discount = lineDiscount;
        // Header, line, money row and detail row go in with one call. On failure the ASSERT leaves
        // this helper and marks the test failed, but the calling test body carries on.
        const auto written = purchaseRepository.insertPurchase({}, p, {l}, t, {d});
        ASSERT_TRUE(written.ok()) << written.failureText().toStdString();
    }

    // A payment from the customer cu-1 that belongs to no particular invoice. It lowers what the
    // party owes and leaves the due shown on the sale itself unchanged.
    void received(const QString& id, qint64 date, double amount) {
        parties::PartyPayment p;
        p.id = id;
        p.invoiceNo = QStringLiteral("PV-") + id;
        p.invoiceDate = date;
        p.businessId = kBusiness;
        p.amount = amount;
        p.paymentType = parties::PaymentType::received;
        p.partyId = QStringLiteral("cu-1");
        p.paymentModeId = QStringLiteral("pm-cash");
        p.stamp.createdBy = kUser;
        p.stamp.createdAt = date;
        // The type row is looked up in the database, so this step depends on payment_received
        // being among the types SetUp downloads.
        const auto type = transactions.requireTransactionType(books::TransactionType::paymentReceived);
        ASSERT_TRUE(type.ok());
        const auto written =
            paymentRepository.insertPayment(p, parties::buildPaymentTransaction(p, type.value(), id + "-money", {}));
        ASSERT_TRUE(written.ok()) << written.failureText().toStdString();
    }

    // Money the owner puts in is cash in without being a sale or income, so it may raise the cash
    // figures but must leave the sales totals alone.
    void ownerCashIn(const QString& id, qint64 date, double amount) {
        cash::OwnerCashInEntry e;
        e.id = id;
        e.date = date;
        e.amount = amount;
        e.paymentModeId = QStringLiteral("pm-cash");
        e.businessId = kBusiness;
        e.stamp.createdBy = kUser;
        e.stamp.createdAt = date;
        // The type id is written out here, not looked up as in received(), so it has to match the
        // id under which SetUp's cash_in type is stored.
        const auto written = ownerCashInRepository.insertOwnerCashIn(
            e, cash::buildOwnerCashTransaction(std::nullopt, "tt-cash_in", e, true, kBusiness, kUser));
        ASSERT_TRUE(written.ok()) << written.failureText().toStdString();
    }

    // The first answer of a watch that delivers one value.
    template <typename T, typename Start>
    T first(Start start) {
        // The optional tells "no answer yet" from an answer that is empty or zero. The
        // subscription stays in a local so that it lives through the wait. On a timeout the EXPECT
        // records the failure and a default T is returned, because a function with a return value
        // cannot use ASSERT.
        std::optional<T> got;
        auto subscription = start([&](const T& value) { got = value; });
        EXPECT_TRUE(testing_support::waitUntil([&] { return got.has_value(); }));
        return got.value_or(T{});
    }
    QList<reports::SaleAndPurchaseRow> salesTransactions(const uikit::DateRange& period) {
        // The bounds come from the same periodBounds call that the other period readers use, so
        // the reports are compared over identical limits.
        const reports::PeriodBounds b = reports::periodBounds(period);
        return first<QList<reports::SaleAndPurchaseRow>>([&](auto deliver) {
            return reports::watchSalesTransactionReportRows(*reports, b.start, b.end, reports::TransactionReportKind::both,
                                                            deliver, {});
        });
    }
    QList<reports::UserWiseTransactionRow> userWise(const uikit::DateRange& period) {
        const reports::PeriodBounds b = reports::periodBounds(period);
        return first<QList<reports::UserWiseTransactionRow>>([&](auto deliver) {
            // The end goes before the start here, the reverse of the sales transaction query
            // above. Swapping them would ask for a different period.
            return reports::watchUserWiseTransactionRows(*reports, b.end, b.start, std::nullopt, std::nullopt, kBusiness,
                                                         deliver, {});
        });
    }
    // The dashboard's money totals of a period.
    cash::CashInHandSummary cashFlow(const uikit::DateRange& period) {
        const reports::PeriodBounds b = reports::periodBounds(period);
        return first<cash::CashInHandSummary>(
            [&](auto deliver) { return figures.watchCashFlowSummary(kBusiness, b.start, b.end, deliver); });
    }
    dashboard::StockSummaryTotals fifoStock() {
        return first<dashboard::StockSummaryTotals>(
            [&](auto deliver) { return dashboardFigures.watchStockSummaryTotals(kBusiness, deliver); });
    }
    QList<reports::StockSummaryRow> stockSummary() {
        return first<QList<reports::StockSummaryRow>>(
            [&](auto deliver) { return reports::queryStockSummaryReport(*reports, kBusiness, deliver, {}); });
    }

    // Rows are picked by their income label, so other income, such as the commission of 150, stays
    // out of the sales figure.
    static double salesOfStatement(const QList<reports::ProfitAndLossRow>& rows) {
        double sales = 0;
        for (const reports::ProfitAndLossRow& r : rows)
            if (r.income == QLatin1String("Sales")) sales += r.amount;
        return sales;
    }
    // Only rows labelled Sale count, which keeps the balance of a return from mixing into the
    // dues.
    static double saleDues(const QList<reports::SaleAndPurchaseRow>& rows) {
        double due = 0;
        for (const reports::SaleAndPurchaseRow& r : rows)
            if (r.transactionType == QLatin1String("Sale")) due += r.balance;
        return due;
    }
    // This report is matched by its type key in lower case, not by a label. A row without a
    // balance adds nothing.
    static double userWiseSaleDues(const QList<reports::UserWiseTransactionRow>& rows) {
        double due = 0;
        for (const reports::UserWiseTransactionRow& r : rows)
            if (r.transactionTypeKey == QLatin1String("sale")) due += r.balance.value_or(0);
        return due;
    }

    // The repositories share one database client, so what one writes the others can read. As
    // members they are built before SetUp runs, which means the base fixture must already hold the
    // client when it is constructed.
    books::TransactionRepository transactions{*database.client};
    cash::CashFigureRepository figures{*database.client};
    dashboard::DashboardFigureRepository dashboardFigures{*database.client};
    purchases::PurchaseRepository purchaseRepository{*database.client};
    parties::PaymentRepository paymentRepository{*database.client};
    cash::OwnerCashInRepository ownerCashInRepository{*database.client};
    settings::PayModeRepository payModeRepository{*database.client};
};

// A sale of 120 with a delivery charge of 50 that the customer pays, 170 paid in full.
TEST_F(BooksTest, ACustomerPaidChargeIsCountedOnceInEveryReport) {
    // One rice at 120 with a cost of 60, no bill discount, and a charge whose false flag marks it
    // as paid by the customer. No paid amount is passed, and the sale counts as paid in full.
    sale("s-1", "INV-001", ms(local(2026, 3, 3, 11)), {{"sd-1", "pr-rice", 1, 120, 60}}, 0, {{50, false}});
    const double invoice = 120 + 50, paid = 170;
    const uikit::DateRange march = days(1, 14);

    const QList<reports::SaleAndPurchaseRow> rows = salesTransactions(march);
    ASSERT_EQ(rows.size(), 1);
    // Counting the charge twice would give 220 and leaving it out 120; only 170 is right.
    EXPECT_DOUBLE_EQ(rows[0].totalAmount, invoice);
    EXPECT_DOUBLE_EQ(rows[0].netAmount, invoice) << "the PDF's amount is the invoice's";
    EXPECT_DOUBLE_EQ(rows[0].balance, invoice - paid) << "a sale paid in full shows no due";
    EXPECT_DOUBLE_EQ(reports::saleAndPurchaseTotals(rows).mainTotal, invoice);

    const QList<reports::UserWiseTransactionRow> users = userWise(march);
    ASSERT_EQ(users.size(), 1);
    EXPECT_DOUBLE_EQ(users[0].totalAmount, invoice);
    // The fallback of -1 makes a missing balance fail, where a fallback of 0 would pass as a
    // settled sale.
    EXPECT_DOUBLE_EQ(users[0].balance.value_or(-1), invoice - paid);
    const reports::UserWiseTotals totals = reports::userWiseTotals(users);
    EXPECT_DOUBLE_EQ(totals.sales, invoice);
    EXPECT_DOUBLE_EQ(totals.due, 0);

    EXPECT_DOUBLE_EQ(salesOfStatement(statement(march)), invoice) << "the profit and loss agreed already";
}

// A Face Cream bought at 100, sold at 120 less a discount of 15, and returned: it goes back to
// stock at what it cost. A purchase line's discount is shared over its units.
TEST_F(BooksTest, TheFifoStockValueTakesCostsNotTheSaleDiscount) {
    opening("oe-cream", "pr-cream", 2, 100, ms(local(2026, 3, 1, 9)));
    // The saved sale is kept because the return below needs it to refer to the line sd-cream.
    const SavedSale sold =
        sale("s-cream", "INV-010", ms(local(2026, 3, 2, 10)), {{"sd-cream", "pr-cream", 1, 120, 100, 15}});
    // The return repeats the 15 discount of the sale. That matters for the money given back, but
    // must not lower the unit's stock cost from 100 to 85.
    saleReturn("SR-010", ms(local(2026, 3, 3, 10)), sold, "sd-cream", 1, 15);
    // 10 soaps at 8 less 4 on the line (7.6 each), 5 of them sold.
    purchase("pu-soap", ms(local(2026, 3, 4, 10)), "pr-soap", 10, 8, 4, 76);
    // The cost of 7.6 is the discounted line divided by its units: (10 × 8 - 4) / 10.
    sale("s-soap", "INV-011", ms(local(2026, 3, 5, 10)), {{"sd-soap", "pr-soap", 5, 12, 7.6}});

    const double creamLeft = 2 - 1 + 1, soapLeft = 10 - 5;
    // Two creams at 100 and five soaps at 7.6 make 200 + 38 = 238.
    const double ledgerValue = creamLeft * 100 + soapLeft * (10 * 8 - 4) / 10.0;
    const dashboard::StockSummaryTotals fifo = fifoStock();
    EXPECT_DOUBLE_EQ(fifo.currentStock, creamLeft + soapLeft);
    EXPECT_NEAR(fifo.currentStockValue, ledgerValue, kCent)
        << "not 185 for the creams (the return at 85) nor 36 for the soaps (the whole discount on half the layer)";
}

// A bank account opened with 2,000 on 1 December, typed on 28 December; a sale of 300 paid into it.
TEST_F(BooksTest, AnOpeningStandsOnItsOwnDateAndTheBanksTilesAddUpToItsBalance) {
    // The clock stands 27 days after the opening date, so an opening stamped with the time of
    // entry would show up as a wrong date below.
    report_test::fixNow(local(2026, 12, 28, 11));
    const qint64 openedOn = ms(local(2026, 12, 1));
    settings::PayModeEntryCubit entry(payModeRepository, transactions, {kUser, kBusiness}, std::nullopt);
    entry.setPayModeKind(settings::PayModeKind::bank);
    entry.setHasOpeningBalance(true);
    // The opening amount is passed as text, as it would be typed, together with its own date. Kind
    // and opening flag are set on the cubit beforehand, and the status is read straight after this
    // call without waiting.
    entry.addPayMode(settings::PayModeFormInput{"City Bank", "CBL", "Karim Store", "0123", "", "", "2000", openedOn});
    ASSERT_EQ(entry.state().status, settings::PayModeEntryStatus::success) << entry.state().message.toStdString();
    // The opening's money row refers to the pay mode through reference_no, so the join yields a
    // row only if both were written. Column 0 is the new pay mode's id, used again below, and
    // column 1 the date.
    const auto bank = database.client->getFirstOrNull(
        "SELECT pm.id, t.transaction_date FROM mst_tbl_payment_mode pm JOIN \"transaction\" t ON t.reference_no = pm.id "
        "WHERE pm.content_key = 'bank'");
    ASSERT_TRUE(bank);
    EXPECT_EQ(bank->at(1).toLongLong(), openedOn) << "the opening's money row takes the opening's date";

    const SavedSale s = sale("s-bank", "INV-020", ms(local(2026, 12, 28, 10)), {{"sd-b", "pr-rice", 3, 100, 60}});
    // The sale is moved to the new account by changing the pay mode on its money row, which is
    // where the bank's figures must pick it up.
    database.client->customStatement("UPDATE \"transaction\" SET payment_mode_id = ? WHERE id = ?",
                             {bank->at(0), s.transactionId});
    const uikit::DateRange today{local(2026, 12, 28), local(2026, 12, 28, 23, 59, 59, 999)};
    EXPECT_DOUBLE_EQ(cashFlow(today).totalCashIn, 300) << "today's cash in is today's sale, not the opening";

    // With no bounds the summary covers all time, so it takes in the opening of 1 December that
    // today's cash flow leaves out.
    const cash::CashInHandSummary all = first<cash::CashInHandSummary>([&](auto deliver) {
        return figures.watchCashSummaryByMode(kBusiness, "bank", std::nullopt, std::nullopt, deliver);
    });
    EXPECT_DOUBLE_EQ(all.balance(), 2000 + 300);
    double tiles = 0;
    // Tiles without an amount function are skipped, and money-out tiles count as negative. If the
    // opening had no tile, the sum would be 300 instead of 2,300.
    for (const cash::SummaryTileSpec& tile : cash::cashInHandTiles("bank"))
        if (tile.amount) tiles += (tile.moneyIn ? 1 : -1) * tile.amount(all);
    EXPECT_DOUBLE_EQ(tiles, all.balance()) << "the opening has its tile";
}

// A shop with every kind of voucher: the reports agree on the totals they share.
TEST_F(BooksTest, TheReportsAgreeOnTheTotalsTheyShare) {
    const uikit::DateRange march = days(1, 14);
    // The purchases are dated before the sales so that there are layers to sell from. Only the
    // rice leaves a debt: 1,180 less 800 paid.
    purchase("pu-3", ms(local(2026, 3, 1, 9)), "pr-cream", 4, 100, 0, 400);
    purchase("pu-1", ms(local(2026, 3, 1, 10)), "pr-rice", 20, 60, 20, 800);
    purchase("pu-2", ms(local(2026, 3, 1, 11)), "pr-oil", 5, 170, 0, 850);
    // Sales: one with a customer-paid charge and a due, one paid in full with a discount.
    const SavedSale inv1 = sale("s-1", "INV-001", ms(local(2026, 3, 3, 11)),
                                {{"sd-rice", "pr-rice", 10, 80, 60, 20}, {"sd-oil", "pr-oil", 2, 200, 170}}, 30,
                                {{50, false}, {25, true, "ac-packing"}}, kBusiness, 900);
    // The second line is a service without cost: it adds 100 to the sales but must not change any
    // stock quantity.
    sale("s-2", "INV-002", ms(local(2026, 3, 5, 16)),
         {{"sd-cream", "pr-cream", 1, 120, 100, 15}, {"sd-fit", "sv-fit", 1, 100, 0, 0, true}});
    // One oil comes back at its sale price of 200, refunded in cash. The refund therefore appears
    // in cash out and does not reduce the customer's due.
    saleReturn("SR-001", ms(local(2026, 3, 6, 10)), inv1, "sd-oil", 1);
    expense("ex-rent", 500, ms(local(2026, 3, 7, 9)), "et-rent");
    income("in-commission", 150, ms(local(2026, 3, 8, 12)));
    received("pay-1", ms(local(2026, 3, 9, 12)), 100);
    ownerCashIn("oc-1", ms(local(2026, 3, 10, 9)), 1000);

    // The ledger, by hand.
    const double inv1Total = (10 * 80 - 20) + 2 * 200 - 30 + 50;  // 1,200
    const double inv2Total = (120 - 15) + 100;                     // 205
    const double sales = inv1Total + inv2Total;
    const double saleDue = inv1Total - 900;                         // 300
    const double returned = 200;
    // The payment of 100 brings the standing balance to 200, while the invoice's own due remains
    // 300. Both figures are checked below, against different reports.
    const double receivable = saleDue - 100;                        // the return was paid in cash
    const double payable = (20 * 60 - 20 - 800) + (5 * 170 - 850);  // 380
    // Rice 10, oil 4 with the returned unit, cream 3: 17 units in all.
    const double stockQty = (20 - 10) + (5 - 2 + 1) + (4 - 1);

    // Sales.
    const QList<reports::ProfitAndLossRow> pl = statement(march);
    const QList<reports::SaleAndPurchaseRow> st = salesTransactions(march);
    const QList<reports::UserWiseTransactionRow> uw = userWise(march);
    const cash::CashInHandSummary dashboard = cashFlow(march);
    EXPECT_DOUBLE_EQ(salesOfStatement(pl), sales);
    // The main total stays at 1,405 with the return reported beside it; netting the two would give
    // 1,205.
    EXPECT_DOUBLE_EQ(reports::saleAndPurchaseTotals(st).mainTotal, sales);
    EXPECT_DOUBLE_EQ(reports::saleAndPurchaseTotals(st).returnTotal, returned);
    EXPECT_DOUBLE_EQ(reports::userWiseTotals(uw).sales, sales);
    EXPECT_DOUBLE_EQ(reports::userWiseTotals(uw).salesReturn, returned);
    // The dashboard splits sales by how they were settled, 1,105 in cash and 300 due, so only the
    // sum can be compared with the reports.
    EXPECT_DOUBLE_EQ(dashboard.totalSaleInCash + dashboard.totalSaleInDue, sales);

    // Dues of the period's sales.
    EXPECT_DOUBLE_EQ(saleDues(st), saleDue);
    EXPECT_DOUBLE_EQ(userWiseSaleDues(uw), saleDue);
    EXPECT_DOUBLE_EQ(dashboard.totalSaleInDue, saleDue);

    // What the parties owe and are owed, today.
    const dashboard::ReceivablePayable standing = first<dashboard::ReceivablePayable>(
        [&](auto deliver) { return dashboardFigures.watchReceivablePayable(kBusiness, deliver); });
    EXPECT_DOUBLE_EQ(standing.totalReceivable, receivable);
    EXPECT_DOUBLE_EQ(standing.totalPayable, payable);
    const QList<reports::AllPartyReportRow> partiesNow = first<QList<reports::AllPartyReportRow>>([&](auto deliver) {
        return reports::watchAllPartyReportRows(*reports, ms(local(2026, 3, 14, 23, 59)), kBusiness, deliver, {});
    });
    const auto* karim = report_test::rowWhere(partiesNow, &reports::AllPartyReportRow::name, "Karim");
    const auto* rahim = report_test::rowWhere(partiesNow, &reports::AllPartyReportRow::name, "Rahim Traders");
    ASSERT_TRUE(karim && rahim);
    // The party report uses one signed balance: positive for what a party owes the shop, negative
    // for what the shop owes. Karim stands at 200 and Rahim Traders at -380.
    EXPECT_DOUBLE_EQ(karim->opBalance, receivable);
    EXPECT_DOUBLE_EQ(rahim->opBalance, -payable);

    // Cash taken in through the cash pay mode: the dashboard's cash kind and the cash book.
    const reports::PeriodBounds b = reports::periodBounds(march);
    const cash::CashInHandSummary cashKind = first<cash::CashInHandSummary>(
        [&](auto deliver) { return figures.watchCashSummaryByMode(kBusiness, "cash", b.start, b.end, deliver); });
    const QList<reports::DayAndCashBookRow> book = first<QList<reports::DayAndCashBookRow>>([&](auto deliver) {
        // Here too the end is passed before the start, with a flag between them.
        return reports::watchDayAndCashBookRows(*reports, b.end, false, b.start, kBusiness, deliver, {});
    });
    double bookIn = 0, bookOut = 0;
    // The comma keeps both additions under the one condition. Rows with a zero date are left out
    // of the period's sums, though the closing balance below is taken from the whole book.
    for (const reports::DayAndCashBookRow& r : book)
        if (r.transactionDate != 0) bookIn += r.cashIn, bookOut += r.cashOut;
    // Only money actually received counts: 900 of the first invoice, not its 1,200. The sum is
    // 2,355.
    const double cashIn = 900 + inv2Total + 150 + 100 + 1000;
    // Three purchase payments, the refund and the rent make 2,750. The closing balance is then
    // -395, so the book has to carry a negative balance too.
    const double cashOut = 400 + 800 + 850 + returned + 500;
    EXPECT_DOUBLE_EQ(cashKind.totalCashIn, cashIn);
    EXPECT_DOUBLE_EQ(bookIn, cashIn);
    EXPECT_DOUBLE_EQ(cashKind.totalCashOut, cashOut);
    EXPECT_DOUBLE_EQ(bookOut, cashOut);
    EXPECT_DOUBLE_EQ(dayAndCashBookClosingBalance(book), cashIn - cashOut);

    // Stock: the quantity is one figure; the dashboard values it first in, first out at cost.
    const dashboard::StockSummaryTotals fifo = fifoStock();
    EXPECT_DOUBLE_EQ(fifo.currentStock, stockQty);
    // Ten rice at 59 after the shared discount, four oils at 170 and three creams at 100: 590 +
    // 680 + 300 = 1,570. The returned oil is valued at its cost of 170, not the 200 refunded.
    const double fifoValue = 10 * (20 * 60 - 20) / 20.0 + 4 * 170 + 3 * 100;
    EXPECT_NEAR(fifo.currentStockValue, fifoValue, kCent);
    double summaryQty = 0;
    for (const reports::StockSummaryRow& r : stockSummary()) summaryQty += r.quantity;
    EXPECT_DOUBLE_EQ(summaryQty, stockQty) << "the stock summary counts the same units";
}

}  // namespace
