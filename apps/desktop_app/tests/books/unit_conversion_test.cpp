// A unit pair converted both ways (a row A->B and a row B->A whose rates are not each other's
// inverse): the units a new line is offered, a sale, its return, a purchase, its return, a purchase order's draft quantity and the
// stock figure read one and the same conversion, whichever order the rows came in.
#include "catalogue/data/unit_repository.h"
#include "purchase_orders/data/purchase_order_repository.h"
#include "purchases/data/purchase_rows.h"
#include "sales/data/sale_repository.h"
#include "stock/data/stock_repository.h"
#include "books/data/voucher_units.h"

#include "purchase_order_fixture.h"
#include "purchase_return_fixture.h"
#include "returns_fixture.h"
#include "testing/event_loop.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

// The sale return and purchase return fixtures name the same business and user.
using returns_test::kBusiness;
using returns_test::kOwner;
using returns_test::kUser;

struct ConversionRow {
    QString id;
    QString primaryUnitId;
    QString conversionUnitId;
    double rate = 1;
};

struct PairCase {
    const char* name;
    QString productUnit;
    QString lineUnit;
    // In the order they are stored.
    std::vector<ConversionRow> rows;
    // The line unit's rate: how many of it make one unit of the product's.
    double rate = 1;
};

const std::vector<PairCase> kCases{
    // The row stated from the product's unit wins over one with a lower id.
    {"TheProductsOwnUnitFirstOverALowerId",
     "un-pcs",
     "un-box",
     {{"uc-1", "un-box", "un-pcs", 12}, {"uc-2", "un-pcs", "un-box", 0.1}},
     0.1},
    {"TheProductsOwnUnitFirstWithTheLowerId",
     "un-pcs",
     "un-box",
     {{"uc-1", "un-pcs", "un-box", 0.1}, {"uc-2", "un-box", "un-pcs", 12}},
     0.1},
    {"AProductKeptInTheOtherUnit",
     "un-box",
     "un-pcs",
     {{"uc-1", "un-pcs", "un-box", 0.1}, {"uc-2", "un-box", "un-pcs", 12}},
     12},
    // Stored the other way round only: its inverse.
    {"OneRowReadInverted", "un-pcs", "un-box", {{"uc-1", "un-box", "un-pcs", 12}}, 1.0 / 12},
    // A rate of 0 says nothing: the other row is read.
    {"ARowWithoutAUsableRateIsPassedOver",
     "un-pcs",
     "un-box",
     {{"uc-1", "un-pcs", "un-box", 0}, {"uc-2", "un-box", "un-pcs", 12}},
     1.0 / 12},
};

// A case is named by its name in test lists.
void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

// Three of the line's unit sold, five bought, four on a draft order.
constexpr double kSold = 3;
constexpr double kBought = 5;
constexpr double kOrdered = 4;

class UnitPairConvertedBothWays : public ::testing::TestWithParam<PairCase> {
protected:
    void SetUp() override {
        using namespace database;
        const PairCase& c = GetParam();
        testing_support::downloadTransactionTypes(*database.db, {"sale_return", "purchase_return"});
        testing_support::seedBoxAndPieceUnits(*database.client, kUser);
        testing_support::seedRows(
            *database.client,
            PartyTypeTableData({.id = "pt-customer", .name = "Customer", .key = QStringLiteral("customer")}),
            parties::toPartyData(returns_test::karim()), parties::toPartyData(purchases_test::supplier("su-1")),
            settings::payModeToRow(returns_test::payMode("pm-cash", "cash")),
            products::productToTableData(testing_support::namedProduct(kOwner, "pr-1", c.productUnit)));
        for (const ConversionRow& r : c.rows)
            testing_support::seedRows(*database.client, UnitConversionTableData({.id = r.id,
                                                                                 .createdBy = kUser,
                                                                                 .createdAt = 1,
                                                                                 .isGlobal = true,
                                                                                 .primaryUnitId = r.primaryUnitId,
                                                                                 .conversionUnitId = r.conversionUnitId,
                                                                                 .conversionRate = r.rate}));

        sales::Sale sale;
        sale.id = "sa-1";
        sale.invoiceNo = "INV-1";
        sale.invoiceDate = 1'700'000'000'000;
        sale.customerId = "cu-1";
        sale.paymentModeId = "pm-cash";
        testing_support::seedRows(
            *database.client, sales::saleToTableData(testing_support::ownedBy(kOwner, sale, 10)),
            sales::saleLineToTableData(returns_test::soldLine("sd-1", "pr-1", c.lineUnit, kSold)),
            purchases::purchaseToTableData(purchases_test::PurchaseDatabase::purchase()),
            purchases::purchaseLineToTableData(
                purchases_test::line("pd-1", "pr-1", kBought, 80, purchases_test::unit(c.lineUnit, 1)), "pu-1"),
            catalogue::brandToTableData(purchase_orders_test::brand("br-1")));
        ASSERT_TRUE(orders
                        .insertPurchaseOrder({purchase_orders_test::line("pol-1", "pr-1", kOrdered, 80, 0, c.lineUnit)},
                                             purchase_orders_test::order("po-1"))
                        .ok());
        // What is stored so far counts as the server's: the stock figure moves by the returns only.
        database.sql("DELETE FROM ps_crud");
    }

    // The first list a watch delivers.
    template <typename Item, typename Start>
    std::vector<Item> firstList(Start start) {
        std::optional<std::vector<Item>> got;
        auto subscription = start([&](const std::vector<Item>& items) { got = items; });
        EXPECT_TRUE(testing_support::waitUntil([&] { return got.has_value(); }));
        return got.value_or(std::vector<Item>{});
    }

    sales::SaleLine returnableSoldLine() {
        const auto lines = firstList<sales::SaleLine>(
            [&](auto deliver) { return saleReturns.watchReturnableSoldLines("sa-1", deliver); });
        EXPECT_EQ(lines.size(), 1u);
        return lines.empty() ? sales::SaleLine{} : lines.front();
    }

    purchases::PurchaseLine returnablePurchaseLine() {
        const auto lines = firstList<purchases::PurchaseLine>(
            [&](auto deliver) { return purchaseReturns.watchPurchaseLinesForReturn("pu-1", deliver); });
        EXPECT_EQ(lines.size(), 1u);
        return lines.empty() ? purchases::PurchaseLine{} : lines.front();
    }

    double currentStock() {
        const auto product = stockRepository.getCurrentStock(kBusiness, "pr-1");
        EXPECT_TRUE(product.ok()) << product.failureText().toStdString();
        return product.ok() ? product.value().currentStock.value_or(0) : -1;
    }

    // One of the line's unit back from the customer, in the unit the return entry reads.
    void returnOneToTheShop(const sales::SaleLine& sold) {
        returns::SaleReturnLine l;
        l.id = "srd-1";
        l.quantity = 1;
        l.price = sold.price;
        l.productId = "pr-1";
        l.unitId = GetParam().lineUnit;
        l.unit = sold.unit;
        l.saleDetailsId = sold.id;
        l.invoiceNo = "INV-1";
        l.saleId = "sa-1";
        l.saleDetails = sold;
        const auto saved =
            saleReturns.saveNewSaleReturn(returns_test::draft({testing_support::ownedBy(kOwner, l, 20)}));
        ASSERT_TRUE(saved.ok()) << saved.failureText().toStdString();
        saleReturnId = saved.value().id;
    }

    // One of the line's unit back to the supplier, in the unit the return entry reads.
    void returnOneToTheSupplier(const purchases::PurchaseLine& bought) {
        purchases::PurchaseReturnLine l;
        l.id = "prd-1";
        l.quantity = 1;
        l.price = bought.price;
        l.billNo = "B-1";
        l.productId = "pr-1";
        l.unitId = GetParam().lineUnit;
        l.unit = bought.unit;
        l.purchaseDetailsId = bought.id;
        l.purchaseId = "pu-1";
        l.purchaseDetails = bought;
        const auto saved = purchaseReturns.saveNewPurchaseReturn(
            purchases_test::returnDraft({testing_support::ownedBy(kOwner, l, 30)}));
        ASSERT_TRUE(saved.ok()) << saved.failureText().toStdString();
        purchaseReturnId = saved.value().id;
    }

    testing_support::TempAppDatabase database;
    sales::SaleRepository saleRepository{*database.client};
    returns::SaleReturnRepository saleReturns{*database.client};
    purchases::PurchaseRepository purchaseRepository{*database.client};
    purchases::PurchaseReturnRepository purchaseReturns{*database.client};
    purchase_orders::PurchaseOrderRepository orders{*database.client};
    stock::StockRepository stockRepository{*database.client};
    QString saleReturnId;
    QString purchaseReturnId;
};

double rateOf(const std::optional<catalogue::Unit>& unit) {
    EXPECT_TRUE(unit.has_value());
    return unit ? unit->conversionRate : 0;
}

TEST_P(UnitPairConvertedBothWays, EveryVoucherKindAndTheStockFigureReadTheSameRate) {
    const double rate = GetParam().rate;

    // The units a new line of the product is offered: the line's unit once, at the same rate.
    catalogue::UnitRepository units(*database.client);
    const auto offered = units.readUnitConversionsOfProduct(GetParam().productUnit);
    ASSERT_TRUE(offered.ok()) << offered.failureText().toStdString();
    std::vector<double> offeredRates;
    for (const catalogue::Unit& u : offered.value())
        if (u.id == GetParam().lineUnit) offeredRates.push_back(u.conversionRate);
    ASSERT_EQ(offeredRates.size(), 1u) << "the line's unit is offered once";
    EXPECT_DOUBLE_EQ(offeredRates.front(), rate) << "unit picker";

    // The sale and the purchase as their edit screens read them.
    const auto sale = saleRepository.readSaleById(kBusiness, "sa-1");
    ASSERT_TRUE(sale.ok() && sale.value() && sale.value()->lines && sale.value()->lines->size() == 1);
    EXPECT_DOUBLE_EQ(rateOf(sale.value()->lines->front().unit), rate) << "sale";
    const auto purchase = purchaseRepository.getPurchaseById(kBusiness, "pu-1");
    ASSERT_TRUE(purchase.ok() && purchase.value() && purchase.value()->lines && purchase.value()->lines->size() == 1);
    EXPECT_DOUBLE_EQ(rateOf(purchase.value()->lines->front().unit), rate) << "purchase";

    // The lines the return entries offer.
    const sales::SaleLine sold = returnableSoldLine();
    EXPECT_DOUBLE_EQ(rateOf(sold.unit), rate) << "returnable sold line";
    const purchases::PurchaseLine bought = returnablePurchaseLine();
    EXPECT_DOUBLE_EQ(rateOf(bought.unit), rate) << "returnable purchase line";

    // A draft order counts in the product's unit.
    std::optional<QHash<QString, double>> drafts;
    auto draftWatch = orders.watchDraftOrderQuantities(kBusiness, [&](const QHash<QString, double>& q) { drafts = q; });
    ASSERT_TRUE(testing_support::waitUntil([&] { return drafts.has_value(); }));
    EXPECT_DOUBLE_EQ(drafts->value("pr-1"), kOrdered / rate) << "draft order";

    // One back from the customer puts its share of the sale back in stock.
    ASSERT_NO_FATAL_FAILURE(returnOneToTheShop(sold));
    EXPECT_DOUBLE_EQ(currentStock(), 1 / rate) << "stock after the sale return";
    const auto saleReturn = saleReturns.readSaleReturnById(kBusiness, saleReturnId);
    ASSERT_TRUE(saleReturn.ok() && saleReturn.value() && saleReturn.value()->lines &&
                saleReturn.value()->lines->size() == 1);
    EXPECT_DOUBLE_EQ(rateOf(returns::baseOf(saleReturn.value()->lines->front()).unit), rate) << "sale return";
    // What is left to return of the sold line, in its unit.
    EXPECT_DOUBLE_EQ(returnableSoldLine().quantity, kSold - 1) << "left to return";

    // One back to the supplier takes the same quantity out again.
    ASSERT_NO_FATAL_FAILURE(returnOneToTheSupplier(bought));
    EXPECT_NEAR(currentStock(), 0, 1e-9) << "stock after both returns";
    const auto purchaseReturn = purchaseReturns.getPurchaseReturnById(kBusiness, purchaseReturnId);
    ASSERT_TRUE(purchaseReturn.ok() && purchaseReturn.value() && purchaseReturn.value()->lines &&
                purchaseReturn.value()->lines->size() == 1);
    EXPECT_DOUBLE_EQ(rateOf(purchaseReturn.value()->lines->front().unit), rate) << "purchase return";
    const auto returned = purchaseReturns.returnedOfPurchaseLines({"pd-1"});
    ASSERT_TRUE(returned.ok());
    EXPECT_DOUBLE_EQ(returned.value().value("pd-1"), 1 / rate) << "returned of the purchase line";
}

struct RateCase {
    QString lineUnit;
    QString productUnit;
    QString primaryUnit;
    double storedRate = 1;
    double rate = 1;
};

TEST(RateThroughConversion, TheStoredRateFromTheProductsUnitItsInverseTheOtherWay) {
    const std::vector<RateCase> cases{
        // One box holds twelve pieces.
        {"pcs", "box", "box", 12, 12},
        {"box", "pcs", "box", 12, 1.0 / 12},
        {"box", "box", "box", 12, 1},
        // No usable rate: the product's own unit.
        {"box", "pcs", "box", 0, 1},
        {"box", "pcs", "pcs", -2, 1},
    };
    for (const RateCase& c : cases)
        EXPECT_DOUBLE_EQ(books::rateThroughConversion(c.lineUnit, c.productUnit, c.primaryUnit, c.storedRate), c.rate)
            << c.lineUnit.toStdString() << " of " << c.productUnit.toStdString() << " at " << c.storedRate;
}

INSTANTIATE_TEST_SUITE_P(Pairs, UnitPairConvertedBothWays, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PairCase>& info) { return std::string(info.param.name); });

}  // namespace
