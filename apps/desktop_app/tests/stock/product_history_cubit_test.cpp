/*
 * Runs a ProductHistoryCubit, built over two tiny record types, against a test database. The
 * fixture's constructor writes the menus and one role's permissions before open() makes the cubit,
 * because the permissions are expected in the state as soon as it exists. A serial is looked up in
 * the rows purchasedSerial() wrote, and the ids found go to the two reader callbacks, which log
 * them in purchasesRead and salesRead. The tests then compare state and logs, so they see both
 * what was loaded and how often a reader ran.
 */
#include "stock/state/product_history_cubit.h"

#include "stock_state_fixture.h"

#include <gtest/gtest.h>

using namespace stock;
using namespace stock_testing;

namespace {

// Stand-ins of the purchase and sale records the page's readers answer.
struct FakePurchase {
    QString id;
    // Defaulted equality compares the ids, so a default-made record with an empty id stands for
    // "no purchase yet" in the first test.
    bool operator==(const FakePurchase&) const = default;
};
struct FakeSale {
    QString id;
    bool operator==(const FakeSale&) const = default;
};
using Cubit = ProductHistoryCubit<FakePurchase, FakeSale>;

class ProductHistoryCubitTest : public ::testing::Test, protected StockStateDatabase {
protected:
    // Numbers the menus m-1 to m-4 in the order of the keys; "sales" is second, so m-2 carries
    // is_write 1 while the other three get 0.
    ProductHistoryCubitTest() {
        int n = 0;
        for (const char* key : {"purchase", "sales", "product_name", "sales_return"}) {
            const QString menu = QStringLiteral("m-%1").arg(++n);
            database.download("menus", menu, {{"name", key}, {"content_key", key}, {"created_at", 1}});
            // Only sales may be written.
            database.download("menu_permissions", "perm-" + menu,
                              {{"name", key},
                               {"menu_id", menu},
                               {"role_id", "role-1"},
                               {"is_read", 1},
                               {"is_write", QString::fromLatin1(key) == "sales" ? 1 : 0},
                               {"is_delete", 0},
                               {"is_print", 0}});
        }
        // Ties u-1 to role-1 within the business; the permission rows above name only the role, so
        // this row is their link to the viewer that open() passes.
        database.download("user_business", "ub-1",
                          {{"user_id", "u-1"}, {"business_id", kBusiness}, {"role_id", "role-1"}});
    }
    std::unique_ptr<Cubit> open() {
        // The callbacks capture the fixture, which outlives a cubit held by a local in the test
        // body.
        return std::make_unique<Cubit>(
            products, menus, core::MenuViewer{"u-1", kBusiness},
            [this](const QString& id) -> database::RepositoryResult<FakePurchase> {
                purchasesRead << id;
                return FakePurchase{id};
            },
            [this](const QString& id) -> database::RepositoryResult<FakeSale> {
                salesRead << id;
                return FakeSale{id};
            });
    }
    // Writes one serial that was bought on pur-1 and sold on sale-1, both for product p1. No
    // product row is written here.
    void purchasedSerial(const QString& serial) {
        database.download("purchases", "pur-1", {{"bill_no", "B-1"}, {"bill_date", 5}, {"business_id", kBusiness}});
        database.download("purchase_details", "pd-1",
                          {{"purchase_id", "pur-1"}, {"product_id", "p1"}, {"quantity", 1}});
        database.download("product_serial", "ps-" + serial,
                          {{"product_id", "p1"},
                           {"serial_no", serial},
                           {"purchase_id", "pur-1"},
                           {"business_id", kBusiness},
                           {"created_by", "u"},
                           {"created_at", 1}});
        database.download("sales", "sale-1",
                          {{"invoice_no", "INV-1"}, {"invoice_date", 10}, {"business_id", kBusiness}});
        database.download("sale_details", "sale-1-d", {{"sale_id", "sale-1"}, {"product_id", "p1"}, {"quantity", 1}});
        // Repeats the serial under the sale; this row links the serial itself to sale-1, where
        // sale_details names just the product.
        database.download("sale_product_serial", "sale-1-s",
                          {{"sale_id", "sale-1"}, {"product_id", "p1"}, {"serial_no", serial}});
    }

    // Base classes are built before members, so the database client already exists when the
    // repositories take it.
    products::ProductRepository products{*database.client};
    core::MenuRepository menus{*database.client};
    QStringList purchasesRead, salesRead;
};

TEST_F(ProductHistoryCubitTest, ReadsTheFourPermissionsWhenMade) {
    auto cubit = open();
    const auto& s = cubit->state();
    EXPECT_EQ(s.status, ProductHistoryStatus::initial);
    EXPECT_TRUE(s.salesPermission.isWrite);
    EXPECT_TRUE(s.purchasePermission.isRead);
    EXPECT_FALSE(s.purchasePermission.isWrite);
    EXPECT_TRUE(s.productPermission.isRead);
    EXPECT_TRUE(s.salesReturnPermission.isRead);
    EXPECT_EQ(s.purchase, FakePurchase{}) << "an empty purchase until one is found";
}

TEST_F(ProductHistoryCubitTest, AFoundSerialBringsItsPurchaseAndSaleAndAnUnknownOneKeepsThem) {
    purchasedSerial("SN-1");
    auto cubit = open();
    std::vector<ProductHistoryStatus> statuses;
    auto watch = cubit->subscribe([&](const auto& s) { statuses.push_back(s.status); });
    cubit->loadSerialHistory("SN-1");
    const auto& s = cubit->state();
    ASSERT_EQ(s.status, ProductHistoryStatus::success) << s.message.toStdString();
    // The first status seen is loading, so subscribing did not itself report the initial state.
    EXPECT_EQ(statuses.front(), ProductHistoryStatus::loading);
    EXPECT_TRUE(s.message.isEmpty());
    EXPECT_EQ(s.entry.productName, QString("Rice"));
    EXPECT_EQ(s.entry.status, QString("Sold"));
    EXPECT_EQ(s.purchase, FakePurchase{"pur-1"});
    EXPECT_EQ(s.sale, FakeSale{"sale-1"});

    // A failed lookup clears the entry but leaves the purchase and sale of SN-1 in the state.
    cubit->loadSerialHistory("NO-SUCH");
    EXPECT_EQ(cubit->state().status, ProductHistoryStatus::failure);
    EXPECT_EQ(cubit->state().message, kSerialNotFound);
    EXPECT_EQ(cubit->state().entry, products::SerialHistoryEntry{});
    EXPECT_EQ(cubit->state().purchase, FakePurchase{"pur-1"}) << "kept from the earlier load";
    EXPECT_EQ(cubit->state().sale, FakeSale{"sale-1"});
    // Still one id in each log: the unknown serial reached neither reader.
    EXPECT_EQ(purchasesRead, QStringList{"pur-1"});
    EXPECT_EQ(salesRead, QStringList{"sale-1"});
}

}  // namespace
