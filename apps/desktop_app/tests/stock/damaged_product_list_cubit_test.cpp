/*
 * Checks the list of damages over three stored entries: how it is searched, how it follows
 * deletions, and what the delete right allows. Items reach the cubit through a repository watch,
 * so each test first waits for the expected number of items, while the status of a delete is read
 * directly after the call. The search stays in force when a new list arrives, so shown() must be
 * filtered again each time.
 */
#include "stock/state/damaged_product_list_cubit.h"

#include "stock_state_fixture.h"

#include <gtest/gtest.h>

using namespace stock;
using stock_testing::kBusiness;
using testing_support::waitUntil;

namespace {

class DamagedProductListTest : public ::testing::Test {
protected:
    // The falling dates 30, 20 and 10 fix the expected order, latest damage first. Product p1 is
    // not created here; the database fixture brings it along under the name Rice.
    void SetUp() override {
        fixture.product("p2", "Basmati Rice Premium");
        fixture.product("p3", "Sugar");
        store("d1", "p1", 30);
        store("d2", "p2", 20);
        store("d3", "p3", 10);
    }
    // Stores a damage together with its voucher and voucher line, as a real entry would. Both name
    // the damage in referenceNo, and their own ids are derived from it, for instance v-d1 and
    // l-d1, so that repeated calls do not collide.
    void store(const QString& id, const QString& productId, qint64 date) {
        DamagedProduct d{.id = id,
                         .damageDate = date,
                         .quantity = 1,
                         .price = 2,
                         .unitId = "unit-1",
                         .productId = productId,
                         .businessId = kBusiness,
                         .stamp = {.createdBy = "u", .createdAt = 1}};
        // A failed ASSERT in a helper leaves only the helper, so SetUp would carry on with the
        // next entry.
        ASSERT_TRUE(damages
                        .insertDamageProduct(d,
                                             {.id = "v-" + id,
                                              .transactionTypeId = "tt-product_damage",
                                              .referenceNo = id,
                                              .businessId = kBusiness,
                                              .stamp = {.createdBy = "u"}},
                                             {.id = "l-" + id,
                                              .transactionId = "v-" + id,
                                              .referenceNo = id,
                                              .productId = productId,
                                              .quantity = 1,
                                              .businessId = kBusiness,
                                              .stamp = {.createdBy = "u"}})
                        .ok());
    }
    static QStringList ids(const QList<DamagedProduct>& list) {
        QStringList out;
        for (const auto& d : list) out << d.id;
        return out;
    }
    stock_testing::StockStateDatabase fixture;
    DamagedProductRepository damages{*fixture.database.client};
    books::TransactionRepository transactions{*fixture.database.client};
};

TEST_F(DamagedProductListTest, SearchIgnoresCaseAndFollowsEachEmission) {
    DamagedProductListCubit list(damages, transactions, kBusiness, true);
    ASSERT_TRUE(waitUntil([&] { return list.state().items.size() == 3; }));
    EXPECT_EQ(ids(list.state().shown()), (QStringList{"d1", "d2", "d3"}));
    list.searchDamagedProducts("RICE");
    // The match may lie anywhere in the name: it finds both Rice and Basmati Rice Premium, but not
    // Sugar.
    EXPECT_EQ(ids(list.state().shown()), (QStringList{"d1", "d2"}));
    // Deleting a found damage takes it out of the results as well.
    list.deleteDamageEntry(list.state().shown().front());
    EXPECT_EQ(list.state().status, DamagedProductListStatus::success);
    EXPECT_EQ(list.state().message, "Rice Deleted Successfully!");
    ASSERT_TRUE(waitUntil([&] { return list.state().items.size() == 2; }));
    // The search for RICE still applies after the deletion, which leaves d2 of the two that were
    // found.
    EXPECT_EQ(ids(list.state().shown()), (QStringList{"d2"}));
    list.searchDamagedProducts("");
    EXPECT_EQ(ids(list.state().shown()), (QStringList{"d2", "d3"}));
    // One voucher and one line of three are gone: deleting the damage took its booking along.
    EXPECT_EQ(fixture.database.count("transaction"), 2);
    EXPECT_EQ(fixture.database.count("transaction_detail"), 2);
}

TEST_F(DamagedProductListTest, DeleteWithoutTheRightRemovesNothing) {
    DamagedProductListCubit list(damages, transactions, kBusiness, false);
    ASSERT_TRUE(waitUntil([&] { return list.state().items.size() == 3; }));
    list.deleteDamageEntry(list.state().items.front());
    // The refusal shows in the status, and all three damages remain stored.
    EXPECT_EQ(list.state().status, DamagedProductListStatus::failure);
    EXPECT_EQ(fixture.database.count("product_damages"), 3);
}

}  // namespace
