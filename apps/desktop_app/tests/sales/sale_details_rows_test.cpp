// What the sale details show of a sale: the summary rows, the line cells and the line order.
#include "sales/state/sale_details_cubit.h"
#include "uikit/l10n.h"

#include <gtest/gtest.h>

namespace {

using namespace sales;

// The fixed 30 warranty days are what the line cells later show as "30 Days". The ids come from
// the name, so lines in one sale need different names.
SaleLine productLine(const QString& name, double quantity, double price) {
    SaleLine line;
    line.id = "li-" + name;
    line.productId = "pr-" + name;
    line.quantity = quantity;
    line.price = price;
    products::Product product;
    product.name = name;
    product.warrantyDays = 30;
    line.product = product;
    return line;
}

// Whether amount is money or a percentage is decided by the master's flag, not by the charge: 30
// with false is 30 money, 100 with true is 100 %.
SaleAdditionalCharge charge(const QString& name, double amount, bool percentage) {
    SaleAdditionalCharge c;
    c.id = "ch-" + name;
    c.amount = amount;
    settings::AdditionalCharge master;
    master.name = name;
    master.isPercentage = percentage;
    c.additionalCharge = master;
    return c;
}

// Comparing the whole list checks which rows exist and in what order, so an extra row fails as
// well.
QStringList labels(const std::vector<SaleSummaryRow>& rows) {
    QStringList out;
    for (const SaleSummaryRow& row : rows) out << row.label;
    return out;
}
QString valueOf(const std::vector<SaleSummaryRow>& rows, const QString& labelStart) {
    for (const SaleSummaryRow& row : rows)
        if (row.label.startsWith(labelStart)) return row.value;
    return QStringLiteral("<none>");
}

class SaleDetailsRows : public ::testing::Test {
protected:
    // The labels compared below are English, so the language must not be left to whatever ran
    // before.
    SaleDetailsRows() { uikit::setCurrentLanguage(uikit::Language::english); }
    QLocale locale = uikit::currentLocale();
};

TEST_F(SaleDetailsRows, AQuickSaleHidesLinesItemsTotalChargesAndPayMethod) {
    Sale sale;
    sale.isQuickSale = true;
    sale.totalInvoiceAmount = 500;
    sale.totalPaid = 300;
    sale.dueCollection = 200;
    sale.discountAmount = 20;
    sale.discountPercentage = 4;
    // The sale does carry a line and a charge, so their absence from the rows comes from
    // isQuickSale and not from empty data.
    sale.lines = std::vector{productLine("Rice", 1, 520)};
    sale.additionalCharges = std::vector{charge("Delivery", 30, false)};
    const auto rows = saleDetailsSummary(sale, 2, locale);
    // The space at the end of "Invoice Amount " belongs to the label; the comparison is exact.
    EXPECT_EQ(labels(rows), (QStringList{"Discount (4%)", "Invoice Amount ", "Paid Amount", "Due"}));
    EXPECT_EQ(valueOf(rows, "Discount"), "-৳ 20");

    // Only the flag changes: the items total, the charge and the payment method appear, and the
    // invoice label gets its longer form.
    sale.isQuickSale = false;
    EXPECT_EQ(labels(saleDetailsSummary(sale, 2, locale)),
              (QStringList{"Price Amount", "Discount (4%)", "Delivery ", "Invoice Amount (discount & additional charged)",
                           "Paid Amount", "Due", "Payment Method"}));
}

TEST_F(SaleDetailsRows, ADiscountOfNoAmountHasNoRowWhateverItsPercentage) {
    Sale sale;
    sale.totalInvoiceAmount = 100;
    // The amount alone decides: with 0 money the row is left out although the percentage is 10.
    sale.discountAmount = 0;
    sale.discountPercentage = 10;
    sale.advanceCollection = 5;
    const auto rows = saleDetailsSummary(sale, 2, locale);
    EXPECT_FALSE(labels(rows).join("|").contains("Discount"));
    EXPECT_EQ(valueOf(rows, "Advance"), "৳ 5");
    EXPECT_EQ(valueOf(rows, "Paid Amount"), "৳ 0") << "an absent paid amount shows 0";
    // The sale has no payment method, yet the row stays and reads "N/A".
    EXPECT_EQ(valueOf(rows, "Payment Method"), "N/A");
}

TEST_F(SaleDetailsRows, PercentageChargesCountOnlyUpToAHundredOnTheRoundedItemsTotal) {
    Sale sale;
    // 10 at 12.345 % VAT is 11.2345: the entry rounds the items total to 11.23 before a percentage.
    SaleLine tea = productLine("Tea", 1, 10);
    tea.vat = 12.345;
    sale.lines = std::vector{tea};
    const SaleAdditionalCharge tip = charge("Tip", 100, true);
    // 150 is above the limit and counts as 0, while 100 still counts in full. The limit does not
    // concern Fixed, which is 7.5 in money.
    sale.additionalCharges = std::vector{charge("Service", 150, true), charge("Zero", 0, true), tip,
                                         charge("Fixed", 7.5, false)};
    // The sum of what counts: 11.23 items + 11.23 tip + 7.5 fixed = 29.96, with nothing for
    // Service and Zero.
    sale.totalInvoiceAmount = 29.96;
    const double items = saleDetailsItemsTotal(sale, 2);
    EXPECT_DOUBLE_EQ(items, 11.23);
    // 100 % of the rounded 11.23, not of 11.2345: the items total passed in is the base.
    EXPECT_DOUBLE_EQ(saleDetailsChargeMoney(tip, items), 11.23);
    EXPECT_DOUBLE_EQ(saleDetailsItemsTotal(sale, 4), 11.2345) << "the device's decimal places";
    const auto rows = saleDetailsSummary(sale, 2, locale);
    EXPECT_EQ(valueOf(rows, "Service (150%)"), "+৳ 0");
    EXPECT_EQ(valueOf(rows, "Zero (0%)"), "+৳ 0");
    EXPECT_EQ(valueOf(rows, "Tip (100%)"), "+৳ 11.23");
    // A money charge has no percentage in its label, only the name and a space.
    EXPECT_EQ(valueOf(rows, "Fixed "), "+৳ 7.5");
    // Without lines the base is 0: every percentage charge shows 0.
    sale.lines.reset();
    EXPECT_EQ(valueOf(saleDetailsSummary(sale, 2, locale), "Tip (100%)"), "+৳ 0");
    EXPECT_EQ(valueOf(saleDetailsSummary(sale, 2, locale), "Price Amount"), "৳ 0");
}

TEST_F(SaleDetailsRows, LineCellsReadNAAndDashesWhereALineHasNothing) {
    SaleLine service;
    service.id = "li-s";
    service.serviceId = "sv-1";
    service.quantity = 1;
    service.price = 50;
    catalogue::Service fitting;
    fitting.name = "Fitting";
    service.service = fitting;
    // The index is zero-based and the first cell shows it plus one, so 0 reads "1" here and 1
    // reads "2" for the product below.
    const QStringList serviceCells = saleDetailsLineCells(service, 0, 2, locale);
    // An ASSERT, because the cells are read by index up to 10 right after it.
    ASSERT_EQ(serviceCells.size(), 11);
    EXPECT_EQ(serviceCells[0], "1");
    EXPECT_EQ(serviceCells[1], "Fitting");
    // Quantity and unit share a cell; without a unit the "N/A" stands after the number.
    EXPECT_EQ(serviceCells[2], "1 N/A");
    EXPECT_EQ(serviceCells[8], "N/A") << "no batch";
    EXPECT_EQ(serviceCells[9], "-") << "no serial list";
    EXPECT_EQ(serviceCells[10], "-") << "a service has no warranty";

    SaleLine product = productLine("Phone", 2, 100);
    product.discount = 10;
    product.vat = 5;
    product.productSerials = std::vector<SaleProductSerial>{{.serialNo = "SN-1"}, {.serialNo = ""}, {.serialNo = "SN-2"}};
    const QStringList cells = saleDetailsLineCells(product, 1, 2, locale);
    EXPECT_EQ(cells[0], "2");
    EXPECT_EQ(cells[4], "৳ 200");
    // VAT is 5 % of the 200 before discount, so 10; taken after the discount it would be 9.5. The
    // line total in the next check is 200 - 10 + 10 = 200, so the discount of 10 is money for the
    // whole line, not for each piece.
    EXPECT_EQ(cells[6], "+৳ 10");
    EXPECT_EQ(cells[7], "৳ 200");
    // The empty serial in the middle is left out, with no doubled comma.
    EXPECT_EQ(cells[9], "SN-1, SN-2");
    EXPECT_EQ(cells[10], "30 Days");
    product.productSerials = std::vector<SaleProductSerial>{};
    EXPECT_EQ(saleDetailsLineCells(product, 1, 2, locale)[9], "-") << "an empty serial list";
}

TEST_F(SaleDetailsRows, InvoiceOrderIsByNameUpperCaseFirstAndTheChallanKeepsProductsOnly) {
    SaleLine service;
    service.serviceId = "sv-1";
    std::vector<SaleLine> lines{productLine("banana", 1, 1), productLine("Apple", 1, 1), service,
                                productLine("Cherry", 1, 1)};
    // The times 3, 1 and 2 match neither the list's order nor the order by name, so each sort
    // shows its own result. The service gets no time, as the challan drops it.
    lines[0].stamp.createdAt = 3;
    lines[1].stamp.createdAt = 1;
    lines[3].stamp.createdAt = 2;
    QStringList names;
    for (const SaleLine& line : sortSaleLinesForInvoice(lines)) names << saleLineItemName(line);
    // Capitals come before small letters, so banana is last. The service without a name sorts by
    // the "N/A" it is shown as, between Cherry and banana.
    EXPECT_EQ(names, (QStringList{"Apple", "Cherry", "N/A", "banana"}));
    Sale sale;
    sale.lines = lines;
    const Sale challan = deliveryChallanOf(sale);
    names.clear();
    for (const SaleLine& line : *challan.lines) names << saleLineItemName(line);
    EXPECT_EQ(names, (QStringList{"banana", "Cherry", "Apple"})) << "newest first, no service";
    EXPECT_EQ(challan.note, QString(""));

    // The entry's cart as it stands: its number, date, customer and note with the same lines.
    SaleEntryState entry;
    entry.invoiceNo = "INV-7";
    entry.invoiceDate = 1'700'000'000'000;
    entry.customer.partyName = "Karim";
    entry.note = "Gate 2";
    entry.lines = lines;
    // Built from the entry state, not from a stored sale, but with the same treatment of lines:
    // the service goes and times 3, 2, 1 give banana, Cherry, Apple.
    const Sale entered = deliveryChallanOfEntry(entry);
    EXPECT_EQ(entered.invoiceNo, "INV-7");
    EXPECT_EQ(entered.invoiceDate, 1'700'000'000'000);
    // Has to hold before the customer is dereferenced in the next check.
    ASSERT_TRUE(entered.customer);
    EXPECT_EQ(entered.customer->partyName, "Karim");
    EXPECT_EQ(entered.note, QString("Gate 2"));
    names.clear();
    for (const SaleLine& line : *entered.lines) names << saleLineItemName(line);
    EXPECT_EQ(names, (QStringList{"banana", "Cherry", "Apple"}));
}

}  // namespace
