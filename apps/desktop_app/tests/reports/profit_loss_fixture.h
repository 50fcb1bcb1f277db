/*
 * Builds a shop in a test database and posts vouchers to it, so that the profit queries can be
 * checked against figures worked out by hand. SetUp downloads the master rows first, because
 * sales, returns and expenses refer to them by fixed ids such as pr-rice and pm-cash. The sale
 * helper works out a voucher, its money row and its stock rows together and returns a SavedSale,
 * whose ids and prices a return or a charge-paying expense then takes up. The query helpers go
 * through read, which waits for the first answer of a watch and hands back its rows.
 */
#pragma once
// A shop for the profit reports: the voucher kinds, a cash pay mode, a customer, three products
// (two with a brand), a service and two master charges; sales, returns, expenses and other income
// written through the sales, returns and expenses repositories as their entries write them. The
// worked month of March 2026 (Asia/Dhaka) is one call away.
#include "reports/data/profit_loss_queries.h"

#include "expenses/data/expense_repository.h"
#include "returns/data/sale_return_repository.h"
#include "sales/data/sale_repository.h"

#include "report_fixture.h"
#include "testing/master_rows.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <vector>

namespace profit_test {

using report_test::kBusiness;
using report_test::local;
using report_test::ms;
inline const QString kUser = QStringLiteral("u-1");

// A line of a sale: a product or (with `service`) a service line.
struct Sold {
    // Tests fill this struct by position, as in {"sd-fit", "sv-fit", 1, 100, 0, 0, true}, so a new
    // field belongs at the end. The id becomes the sale line's id, by which saleReturn later finds
    // the line.
    QString id;
    QString item;  // product or service id
    double quantity = 0;
    double price = 0;
    double purchasePrice = 0;
    // Money off the whole line, not off one unit: 10 rice at 80 with 20 here come to 780.
    double discount = 0;
    bool service = false;
};

// An extra charge on a sale. With myExpense the shop bears it and the customer's total leaves it
// out; otherwise the amount is added to the invoice. The master must be one of the two that SetUp
// downloads.
struct Charge {
    double amount = 0;
    bool myExpense = false;
    QString master = QStringLiteral("ac-delivery");
};

// What a saved sale left behind, for later returns and deletes.
struct SavedSale {
    sales::Sale sale;
    std::vector<sales::SaleLine> lines;
    // Charge ids are made up inside sale, so a test that pays a charge reads its id from here, as
    // workedMonth does with charges[0].
    std::vector<sales::SaleAdditionalCharge> charges;
    QString transactionId;
    QStringList detailIds;
};

// SetUp writes master rows only. A derived fixture or a test picks its vouchers afterwards, with
// workedMonth, manyItemsSold or the single helpers.
class ProfitDatabaseTest : public report_test::ReportDatabaseTest {
protected:
    void SetUp() override {
        ReportDatabaseTest::SetUp();
        // The money rows written later name these kinds as tt-sale, tt-expense and
        // tt-other_income, so a helper for a further kind of voucher needs its kind listed here
        // too.
        testing_support::downloadTransactionTypes(*database.db, {"sale", "sale_return", "expense", "other_income"});
        testing_support::downloadMasterRows(*database.db, "mst_tbl_payment_mode",
                                            testing_support::globalPayModeRows({"cash"}));
        // The party type comes before the party that points at it. The sale helper books its sales
        // to this one customer, and saleReturn builds a Party with the same id, name and phone.
        database.download("party_types", "pt-customer",
                          QJsonObject{{"name", "Customer"}, {"content_key", "customer"}});
        database.download("parties", "cu-1",
                          QJsonObject{{"name", "Karim"}, {"phone", "01711111111"}, {"company_name", ""}, {"address", ""},
                                      {"party_type_id", "pt-customer"}, {"business_id", kBusiness},
                                      {"created_by", kUser}, {"created_at", 1}});
        database.download("mst_tbl_units", "un-pc",
                          QJsonObject{{"name", "Piece"}, {"short_name", "pc"}, {"is_global", 1}, {"created_by", kUser},
                                      {"created_at", 1}});
        database.download("product_categories", "cat-1",
                          QJsonObject{{"name", "Grocery"}, {"is_global", 1}, {"is_parent", 1}, {"created_by", kUser},
                                      {"created_at", 1}});
        // Brands go in before the products that carry their ids. Soap has none, so the reports
        // also meet a product without a brand.
        brand("br-chashi", "Chashi");
        brand("br-teer", "Teer");
        product("pr-rice", "Chashi Rice", "111", "br-chashi");
        product("pr-oil", "Teer Oil", "222", "br-teer");
        product("pr-soap", "Soap", "333", QString());
        database.download("services", "sv-fit",
                          QJsonObject{{"name", "Fitting"}, {"charge", 100}, {"cost", 0}, {"business_id", kBusiness},
                                      {"created_by", kUser}, {"created_at", 1}});
        // Both masters are open to sales only. Who bears a charge is not settled here but on the
        // sale, through Charge::myExpense.
        for (const auto& [id, name] : std::vector<std::pair<QString, QString>>{{"ac-delivery", "Delivery"},
                                                                               {"ac-packing", "Packing"}})
            database.download("mst_tbl_additional_charges", id,
                              QJsonObject{{"name", name}, {"is_global", 0}, {"business_id", kBusiness},
                                          {"created_by", kUser}, {"created_at", 1}, {"is_percentage", 0},
                                          {"is_enabled", 1}, {"is_purchase_enabled", 0},
                                          {"is_purchase_return_enabled", 0}, {"is_sale_enabled", 1},
                                          {"is_sale_return_enabled", 0}});
        expenseType("et-delivery", "Delivery Bill");
        database.download("others_income_types", "it-commission",
                          QJsonObject{{"name", "Commission"}, {"is_global", 0}, {"business_id", kBusiness},
                                      {"created_by", kUser}, {"created_at", 1}});
    }

    void brand(const QString& id, const QString& name) {
        database.download("product_brands", id,
                          QJsonObject{{"name", name}, {"is_global", 0}, {"business_id", kBusiness}, {"created_by", kUser},
                                      {"created_at", 1}});
    }
    void product(const QString& id, const QString& name, const QString& barcode, const QString& brandId) {
        QJsonObject data{{"name", name},       {"barcode", barcode},      {"category_id", "cat-1"},
                         {"unit_id", "un-pc"}, {"business_id", kBusiness}, {"created_by", kUser},
                         {"created_at", 1},    {"is_manage_stock", 1}};
        // Without a brand the key is left out of the row altogether instead of being sent as an
        // empty id.
        if (!brandId.isEmpty()) data.insert("brand_id", brandId);
        database.download("products", id, data);
    }

    // `count` products ("Item 000", ...; barcodes "bc-0", ...; brands North and South) sold on one
    // invoice of 5 March, each at its own profit: every seventh at its cost, every third else at
    // a loss, many at equal profits (listed by name).
    void manyItemsSold(int count) {
        // Brands and products are downloads and the sale is a local write, so the loop only
        // collects lines and the one sale follows after the last product.
        brand("br-north", "North");
        brand("br-south", "South");
        std::vector<Sold> lines;
        for (int i = 0; i < count; ++i) {
            // Padded to three digits, so order by name equals order by number for counts up to
            // 1000. Barcodes are not padded: item 7 is "Item 007" with barcode "bc-7".
            const QString id = QStringLiteral("pr-m%1").arg(i, 3, 10, QLatin1Char('0'));
            product(id, QStringLiteral("Item %1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("bc-%1").arg(i),
                    i % 2 ? QStringLiteral("br-north") : QStringLiteral("br-south"));
            const double cost = 20 + i % 11;
            // Item 7 costs 27 and sells at 27; item 3 costs 23 and sells at 23 - 1 - 3 = 19; item
            // 1 costs 21 and sells at 21 + 1 + 1 = 23. Seven is tested first, so item 21 breaks
            // even although it also divides by three. Prices stay positive, as the cost is at
            // least 20 and at most 5 comes off.
            const double price = i % 7 == 0 ? cost : i % 3 == 0 ? cost - 1 - i % 5 : cost + 1 + i % 13;
            lines.push_back({QStringLiteral("l-m%1").arg(i), id, 1.0 + i % 4, price, cost});
        }
        sale(QStringLiteral("s-many"), QStringLiteral("MANY-1"), ms(local(2026, 3, 5, 10)), lines);
    }

    // The business, author and time every row written below carries.
    template <typename Row>
    static void stamp(Row& row, const QString& business, qint64 date) {
        // Works for any row type with a businessId and a stamp. The creation time is the voucher's
        // own date, so a row looks as if it was entered on that day.
        row.businessId = business;
        row.stamp.createdBy = kUser;
        row.stamp.createdAt = date;
    }

    // The money row of voucher `id`, of type `typeId` and the voucher's pay mode, as the entry
    // writes it beside the voucher.
    static books::VoucherTransaction moneyOf(const QString& id, const QString& typeId, const QString& payModeId,
                                            const QString& business, qint64 date) {
        books::VoucherTransaction t;
        // A derived id lets a test name the row without looking it up: sale s-1 has the money row
        // s-1-money. The way back to the voucher is referenceNo.
        t.id = id + QStringLiteral("-money");
        t.transactionTypeId = typeId;
        t.transactionDate = date;
        t.referenceNo = id;
        t.paymentModeId = payModeId;
        stamp(t, business, date);
        return t;
    }
    // The stock row of voucher line `lineId` under the money row `t`: its quantity at `price`,
    // `total` after the line's discount.
    static books::TransactionDetailLine stockRowOf(const books::VoucherTransaction& t, const QString& lineId,
                                                  double quantity, double price, double total) {
        books::TransactionDetailLine d;
        d.id = lineId + QStringLiteral("-stock");
        d.transactionId = t.id;
        d.referenceNo = lineId;
        d.quantity = quantity;
        d.unitPrice = price;
        d.totalAmount = total;
        stamp(d, t.businessId, t.stamp.createdAt);
        return d;
    }

    // A sale as the entry saves it: the invoice total is the lines' net less the invoice
    // discount plus the charges the customer pays (the shop's own charges are left out of it).
    SavedSale sale(const QString& id, const QString& invoiceNo, qint64 date, const std::vector<Sold>& sold,
                   double invoiceDiscount = 0, const std::vector<Charge>& charges = {},
                   const QString& business = kBusiness, std::optional<double> paid = std::nullopt) {
        // For INV-001 the lines give 10 * 80 - 20 = 780 and 2 * 200 = 400, the invoice discount
        // takes off 30 and the shop's own delivery of 50 is not added, so the total is 1150. For
        // INV-002 the lines give 200 and 100, and the packing charge of 20 brings the total to
        // 320.
        SavedSale saved;
        double total = 0;
        double customerCharges = 0;
        for (const Sold& s : sold) {
            sales::SaleLine l;
            l.id = s.id;
            l.quantity = s.quantity;
            l.price = s.price;
            l.purchasePrice = s.purchasePrice;
            // Zero is saved as no discount at all; the stock row below reads the empty optional
            // back as 0.
            if (s.discount != 0) l.discount = s.discount;
            // A line names either a service or a product, never both, and only a product line gets
            // a unit.
            if (s.service) l.serviceId = s.item;
            else l.productId = s.item;
            l.unitId = s.service ? std::optional<QString>() : std::optional<QString>(QStringLiteral("un-pc"));
            l.saleId = id;
            stamp(l, business, date);
            saved.lines.push_back(l);
            total += s.quantity * s.price - s.discount;
        }
        total -= invoiceDiscount;
        int n = 0;
        for (const Charge& c : charges) {
            sales::SaleAdditionalCharge charge;
            // Numbered from 1 within the sale, so the delivery charge of s-1 becomes s-1-charge-1.
            charge.id = QStringLiteral("%1-charge-%2").arg(id).arg(++n);
            charge.amount = c.amount;
            charge.additionalChargeId = c.master;
            charge.saleId = id;
            stamp(charge, business, date);
            charge.isMyExpense = c.myExpense;
            saved.charges.push_back(charge);
            if (!c.myExpense) customerCharges += c.amount;
        }
        // The customer's charges are in the invoice amount, as the entry stores it.
        total += customerCharges;
        // With no paid amount given, the sale is settled in full. With less, such as 1000 of 1150,
        // the open 150 goes both to dueCollection on the sale and to receivable on the money row.
        // Paying more sets neither.
        const double cash = paid.value_or(total);
        sales::Sale& s = saved.sale;
        s.id = id;
        s.invoiceNo = invoiceNo;
        s.invoiceDate = date;
        s.totalInvoiceAmount = total;
        s.totalPaid = cash;
        if (total > cash) s.dueCollection = total - cash;
        if (invoiceDiscount != 0) s.discountAmount = invoiceDiscount;
        s.customerId = QStringLiteral("cu-1");
        s.paymentModeId = QStringLiteral("pm-cash");
        stamp(s, business, date);

        books::VoucherTransaction t = moneyOf(id, QStringLiteral("tt-sale"), s.paymentModeId, business, date);
        t.customerId = s.customerId;
        t.totalAmount = total;
        t.cash = cash;
        if (total > cash) t.receivable = total - cash;
        // The customer's charges only, 0 for INV-001 and 20 for INV-002; they are contained in
        // totalAmount as well.
        t.salesAdditionalCharges = customerCharges;
        std::vector<books::TransactionDetailLine> details;
        for (const sales::SaleLine& l : saved.lines) {
            books::TransactionDetailLine d =
                stockRowOf(t, l.id, l.quantity, l.price, l.quantity * l.price - l.discount.value_or(0));
            d.productId = l.productId;
            d.serviceId = l.serviceId;
            details.push_back(d);
            saved.detailIds << d.id;
        }
        saved.transactionId = t.id;
        const auto written = saleRepository.insertSale(saved.charges, saved.lines, s, {}, t, details);
        // An EXPECT, since the ASSERT macros need a function that returns void. After a failed
        // write the test therefore runs on with a SavedSale whose rows were not confirmed.
        EXPECT_TRUE(written.ok()) << written.failureText().toStdString();
        return saved;
    }

    // A return of `quantity` of a sold line, saved as the return entry saves it.
    // With `discount`, the line gives back that much of the sale's discount (the entry copies it).
    returns::SaleReturn saleReturn(const QString& returnNo, qint64 date, const SavedSale& of, const QString& lineId,
                                   double quantity, std::optional<double> discount = std::nullopt) {
        // A draft carries whole customer, pay mode and unit objects where a sale carries ids, so
        // they are filled in by hand with the ids the sales use.
        returns::SaleReturnDraft d;
        d.businessId = of.sale.businessId;
        d.userId = kUser;
        d.now = date;
        d.returnNo = returnNo;
        d.returnDate = date;
        d.customer = parties::Party{.id = "cu-1",
                                    .partyName = "Karim",
                                    .mobileNumber = "01711111111",
                                    .partyTypeId = "pt-customer",
                                    .businessId = kBusiness,
                                    .stamp = {.createdBy = kUser, .createdAt = 1}};
        d.payMode = settings::PayMode{
            .id = "pm-cash", .stamp = {.createdBy = kUser, .createdAt = 1}, .name = "Cash", .contentKey = "cash"};
        for (const sales::SaleLine& sold : of.lines) {
            // An id that the sale does not have leaves the draft with no lines and its paid amount
            // unset.
            if (sold.id != lineId) continue;
            returns::SaleReturnLine l;
            // Made from both parts, as in SR-001-sd-oil, so a second return of the same line needs
            // its own returnNo.
            l.id = returnNo + QStringLiteral("-") + lineId;
            l.quantity = quantity;
            // Price and cost come from the sold line, so returning one oil gives back 200 of sales
            // and 170 of cost.
            l.price = sold.price;
            l.purchasePrice = sold.purchasePrice;
            l.productId = sold.productId.value_or(QString());
            l.unitId = QStringLiteral("un-pc");
            l.unit = catalogue::Unit{.id = "un-pc",
                                     .name = "Piece",
                                     .shortName = "pc",
                                     .stamp = {.createdBy = kUser, .createdAt = 1},
                                     .conversionRate = 1};
            stamp(l, of.sale.businessId, date);
            l.saleDetailsId = sold.id;
            l.invoiceNo = of.sale.invoiceNo;
            l.saleId = of.sale.id;
            l.saleDetails = sold;
            l.discountAmount = discount;
            // The refund is paid out in full: for SR-001 it is 1 * 200 with no discount given
            // back.
            d.paidAmount = quantity * sold.price - discount.value_or(0);
            d.lines.push_back(l);
        }
        const auto saved = returnsRepository.saveNewSaleReturn(d);
        EXPECT_TRUE(saved.ok()) << (saved.ok() ? std::string() : saved.failure().text.toStdString());
        return saved.ok() ? saved.value() : returns::SaleReturn{};
    }

    // Shared by expense and income; the repository method and the EntryKind the caller picks
    // decide which of the two it becomes. It is booked to kBusiness, so unlike a sale it cannot be
    // posted to another business.
    expenses::ExpenseIncomeEntry entry(const QString& id, double amount, qint64 date, const QString& typeId) {
        return expenses::ExpenseIncomeEntry{.id = id,
                                            .date = date,
                                            .amount = amount,
                                            .typeId = typeId,
                                            .paymentModeId = "pm-cash",
                                            .businessId = kBusiness,
                                            .stamp = {.createdBy = kUser, .createdAt = date}};
    }
    // An expense with its money row; with `chargeId` it pays a sale's shop-borne charge.
    void expense(const QString& id, double amount, qint64 date, const QString& typeId,
                 const std::optional<QString>& chargeId = std::nullopt) {
        expenses::ExpenseIncomeEntry e = entry(id, amount, date, typeId);
        e.additionalChargeId = chargeId;
        const auto written = expensesRepository.insertExpense(
            e, expenses::expenseIncomeMoneyRow(std::nullopt, "tt-expense", e, expenses::EntryKind::expense, kBusiness,
                                               kUser));
        EXPECT_TRUE(written.ok()) << written.failureText().toStdString();
    }
    void income(const QString& id, double amount, qint64 date, const QString& typeId = "it-commission") {
        const expenses::ExpenseIncomeEntry e = entry(id, amount, date, typeId);
        const auto written = expensesRepository.insertIncome(
            e, expenses::expenseIncomeMoneyRow(std::nullopt, "tt-other_income", e, expenses::EntryKind::otherIncome,
                                               kBusiness, kUser));
        EXPECT_TRUE(written.ok()) << written.failureText().toStdString();
    }

    // March 2026: two sales, a return, an invoice discount, a shop-borne delivery charge and the
    // expense that pays it, a customer-paid packing charge, a rent expense and a commission.
    void workedMonth() {
        // Kept in inv1 because the return and the delivery expense need its lines and charge ids.
        // The two sales come to 1150 + 320 = 1470, with a cost of 600 + 340 + 150 = 1090, from
        // which the returned oil takes 170.
        inv1 = sale("s-1", "INV-001", ms(local(2026, 3, 3, 11)),
                    {{"sd-rice", "pr-rice", 10, 80, 60, 20}, {"sd-oil", "pr-oil", 2, 200, 170}}, 30,
                    {{50, true, "ac-delivery"}});
        inv2 = sale("s-2", "INV-002", ms(local(2026, 3, 10, 16)),
                    {{"sd-soap", "pr-soap", 5, 40, 30}, {"sd-fit", "sv-fit", 1, 100, 0, 0, true}}, 0,
                    {{20, false, "ac-packing"}});
        saleReturn("SR-001", ms(local(2026, 3, 12, 10)), inv1, "sd-oil", 1);
        expense("ex-rent", 500, ms(local(2026, 3, 5, 9)), "et-rent");
        expense("ex-delivery", 50, ms(local(2026, 3, 4, 9)), "et-delivery", inv1.charges[0].id);
        income("in-commission", 150, ms(local(2026, 3, 8, 12)));
    }

    // The rows of one query, read once through the report frame's road.
    template <typename Row, typename Watch>
    QList<Row> read(Watch watch, const uikit::DateRange& period) {
        // An optional tells an empty answer from no answer yet, so a period without vouchers still
        // ends the wait.
        std::optional<QList<Row>> got;
        const reports::PeriodBounds b = reports::periodBounds(period);
        // Declared after got, so it is destroyed before the variable its callback writes to.
        auto subscription = watch(*reports, b.start, b.end, [&](const QList<Row>& rows) { got = rows; }, {});
        EXPECT_TRUE(testing_support::waitUntil([&] { return got.has_value(); }));
        // After a timeout the caller gets an empty list besides the failed expectation, so a test
        // should check the size before it indexes.
        return got.value_or(QList<Row>{});
    }
    QList<reports::ProfitAndLossRow> statement(const uikit::DateRange& period) {
        return read<reports::ProfitAndLossRow>(reports::watchProfitAndLossRows, period);
    }
    QList<reports::InvoiceWiseProfitLossRow> invoices(const uikit::DateRange& period) {
        return read<reports::InvoiceWiseProfitLossRow>(reports::watchInvoiceWiseProfitLossRows, period);
    }
    QList<reports::ProfitLossByItemReportRow> items(const uikit::DateRange& period) {
        return read<reports::ProfitLossByItemReportRow>(reports::watchProfitLossByItemRows, period);
    }

    // Whole days of March 2026, both ends included. days(1, 14) covers the worked month, whose
    // last voucher is the return of 12 March.
    static uikit::DateRange days(int from, int to) {
        return {local(2026, 3, from), local(2026, 3, to, 23, 59, 59, 999)};
    }

    // The repositories are constructed with the fixture, before SetUp runs; the base class is
    // constructed earlier still, so its database is there to bind to.
    sales::SaleRepository saleRepository{*database.client};
    returns::SaleReturnRepository returnsRepository{*database.client};
    expenses::ExpenseRepository expensesRepository{*database.client};
    // Filled by workedMonth; until then they have no lines, so a return against them would be an
    // empty draft.
    SavedSale inv1, inv2;
};

}  // namespace profit_test
