/*
 * Pins down the JSON written for purchase lines and charges, and the rules for copying a purchase.
 * The JSON tests compare the full key list in order as well as single values, so adding, renaming
 * or moving a field fails them. The copy test restores the changed fields and compares with the
 * source, which covers the untouched fields without naming them.
 */
#include "purchases/data/purchase_models.h"

#include "purchase_fixture.h"
#include "testing/json_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace purchases;
using namespace purchases_test;

namespace {

using testing_support::keysOf;

}  // namespace

TEST(PurchaseModels, ALinesJsonKeepsTheFieldOrderWithSalePriceAndANullUnitConversion) {
    PurchaseLine l = line("l1", "pr-1", 24, 5, unit("un-piece", 12));
    l.minSalePrice = 7;
    l.batchNo = "B-1";
    // Set on purpose: with no conversion on the line, the null checked below would prove nothing.
    l.unitConversion = catalogue::UnitConversion{};
    l.productSerials = QList<products::ProductSerial>{serial("s1", "pr-1", "SN-1")};
    // ordered_json keeps keys in the order they were added, whereas plain nlohmann::json sorts
    // them, so the order can be compared.
    const nlohmann::ordered_json json = purchaseLineToJson(l);
    // sale_price is in snake case among camel-case keys and must stay so; it carries minSalePrice,
    // 7 here.
    EXPECT_EQ(keysOf(json), (std::vector<std::string>{
                                "id", "quantity", "price", "batchNo", "mrpPrice", "sale_price", "mfgDate", "expDate",
                                "discountPercentage", "discount", "productId", "purchaseId", "unitId",
                                "unitConversionId", "businessId", "createdBy", "updatedBy", "createdAt", "updatedAt",
                                "product", "unit", "unitConversion", "productSerials"}));
    EXPECT_EQ(json["sale_price"], 7);
    EXPECT_EQ(json["quantity"], 24);
    EXPECT_EQ(json["batchNo"], "B-1");
    EXPECT_TRUE(json["mrpPrice"].is_null()) << "absent: null";
    EXPECT_TRUE(json["product"].is_null());
    EXPECT_TRUE(json["unitConversion"].is_null()) << "null even when the line carries one";
    EXPECT_EQ(json["unit"]["id"], "un-piece");
    // A fatal check, because the next line indexes the array and a const JSON array must not be
    // read past its end.
    ASSERT_EQ(json["productSerials"].size(), 1u);
    EXPECT_EQ(json["productSerials"][0]["serialNo"], "SN-1");
}

TEST(PurchaseModels, AChargesJsonCarriesItsMasterLast) {
    const nlohmann::ordered_json json = purchaseAdditionalChargeToJson(charge("c1", "ac-pct", 10, true));
    EXPECT_EQ(keysOf(json),
              (std::vector<std::string>{"id", "amount", "additionalChargeId", "purchaseId", "businessId", "createdBy",
                                        "updatedBy", "createdAt", "updatedAt", "additionalCharge"}));
    EXPECT_EQ(json["amount"], 10);
    EXPECT_EQ(json["additionalCharge"]["id"], "ac-pct");
    PurchaseAdditionalCharge bare = charge("c2", "ac-fixed", 5);
    // A charge without its master is still written, and its additionalCharge reads as null.
    bare.additionalCharge.reset();
    EXPECT_TRUE(purchaseAdditionalChargeToJson(bare)["additionalCharge"].is_null());
}

TEST(PurchaseModels, ACopyReplacesOnlyTheGivenFieldsAndKeepsItsIdentity) {
    Purchase p = PurchaseDatabase::purchase();
    p.note = "first";
    // A field left out keeps its old value, while a given 0 or empty string counts as a value and
    // replaces it. So totalPaid becomes 0 and note is cleared.
    const Purchase copy = purchaseCopyWith(p, {.billNo = "B-9",
                                               .totalPaid = 0,
                                               .supplier = supplier("su-2"),
                                               .lines = std::vector<PurchaseLine>{line("l1", "pr-1", 1, 2)},
                                               .note = ""});
    EXPECT_EQ(copy.billNo, "B-9");
    EXPECT_EQ(copy.totalPaid, 0);
    EXPECT_EQ(copy.supplier->id, "su-2");
    // Checked fatally because the next line dereferences the optional.
    ASSERT_TRUE(copy.lines.has_value());
    EXPECT_EQ(copy.lines->size(), 1u);
    EXPECT_EQ(copy.note, "") << "an empty value clears";
    // Everything not given, the identity among it, stays.
    Purchase expected = copy;
    // Puts the five changed fields back; if the copy had altered another compared field, the
    // result would no longer equal p.
    expected.billNo = p.billNo;
    expected.totalPaid = p.totalPaid;
    expected.supplier = p.supplier;
    expected.lines = p.lines;
    expected.note = p.note;
    EXPECT_EQ(expected, p);
    // With nothing given, the copy equals its source.
    EXPECT_EQ(purchaseCopyWith(p, {}), p);
}
