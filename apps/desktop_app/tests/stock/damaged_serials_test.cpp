/*
 * Checks the pure functions that add and remove chosen serials, and the JSON form of one item.
 * Each change returns a new item list together with its quantity, and the next call takes the
 * items of the previous result, so the two stay in step.
 */
#include "stock/data/damaged_serials.h"

#include <gtest/gtest.h>

using namespace stock;

namespace {

// In order: the user who creates the item, the business and the product.
const DamagedSerialOwner kOwner{"u-7", "biz-1", "p1"};

TEST(DamagedSerials, TheQuantityFollowsTheChosenSerialsDownToNothing) {
    DamagedSerialsChange one = addDamagedSerial({}, "S1", kOwner);
    ASSERT_EQ(one.items.size(), 1);
    EXPECT_EQ(one.quantity, 1.0);
    const DamagedSerialItem& item = one.items.front();
    EXPECT_EQ(item.serialNo, "S1");
    EXPECT_EQ(item.stamp.createdBy, "u-7");
    EXPECT_EQ(item.businessId, "biz-1");
    EXPECT_EQ(item.productId, "p1");
    EXPECT_TRUE(item.damageId.isEmpty()) << "no damage id until the damage is saved";
    // 36 characters is the length of a UUID written with its hyphens.
    EXPECT_EQ(item.id.size(), 36);
    EXPECT_GT(item.stamp.createdAt, 0);

    const DamagedSerialsChange two = addDamagedSerial(one.items, "S2", kOwner);
    EXPECT_EQ(two.quantity, 2.0);
    EXPECT_NE(two.items.at(0).id, two.items.at(1).id);

    // Removal goes by serial number, not by item id.
    const DamagedSerialsChange back = removeDamagedSerial(two.items, "S1");
    ASSERT_EQ(back.items.size(), 1);
    EXPECT_EQ(back.items.front().serialNo, "S2");
    EXPECT_EQ(back.quantity, 1.0);

    const DamagedSerialsChange none = removeDamagedSerial(back.items, "S2");
    EXPECT_TRUE(none.items.isEmpty());
    EXPECT_EQ(none.quantity, 0.0) << "removing the last chosen serial leaves nothing damaged";

    // A serial that is not in the list leaves the items as they were, with the quantity still 2.
    EXPECT_EQ(removeDamagedSerial(two.items, "S9"), (DamagedSerialsChange{two.items, 2.0})) << "unknown serial";
}

TEST(DamagedSerials, TheJsonListsItsNineKeysInOrder) {
    const DamagedSerialItem item{.id = "i-1",
                                 .businessId = "biz-1",
                                 .stamp = {.createdBy = "u-7", .createdAt = 5},
                                 .serialNo = "S1",
                                 .productId = "p1"};
    // An ordered_json keeps the order of insertion; the plain json type would sort the keys and
    // make the comparison below meaningless.
    const nlohmann::ordered_json json = damagedSerialItemToJson(item);
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "createdBy", "updatedBy", "createdAt", "updatedAt", "businessId",
                                              "serialNo", "productId", "damageId"}));
    // Unset stamp fields are written as null, while an unset damage id is written as an empty
    // string.
    EXPECT_TRUE(json["updatedBy"].is_null());
    EXPECT_TRUE(json["updatedAt"].is_null());
    EXPECT_EQ(json["createdAt"], 5);
    EXPECT_EQ(json["damageId"], "");
}

}  // namespace
