// Pins every field mapping of the pay mode record: the exact JSON text of a fully filled pay mode,
// every column read from its row, and which members a copy replaces.
#include "settings/data/pay_mode_models.h"

#include "testing/model_pins.h"

#include <gtest/gtest.h>

using namespace settings;
using model_pins::stamped;

namespace {

// The members carry values that differ from one another wherever the type allows it, so two
// swapped fields change the result. The stamp helper adds the business id, the users and the times
// 1 and 2 that appear in the JSON text below.
PayMode fullPayMode() {
    return stamped(PayMode{.id = "pm-1",
                           .isGlobal = true,
                           .name = "City Bank",
                           .contentKey = "bank",
                           .bankShortName = "CB",
                           .bankAccountName = "Shop",
                           .bankAccountNo = "123",
                           .bankPhone = "01700000000",
                           .bankAddress = "Dhaka",
                           .openingBalance = 3.5,
                           .openingBalanceDate = 4,
                           .balance = 5.5});
}

}  // namespace

TEST(PayModeModelMapping, AFullAndAnEmptyPayModesJsonTextArePinned) {
    // The text is compared as a whole, so the order of the keys and the form of the numbers count
    // too. The balance, 5.5 in the record, does not appear in it.
    EXPECT_EQ(payModeToJson(fullPayMode()).dump(),
              R"({"id":"pm-1","name":"City Bank","contentKey":"bank","businessId":"bu-1","isGlobal":true,)"
              R"("createdBy":"us-1","updatedBy":"us-2","createdAt":1,"updatedAt":2,"bankShortName":"CB",)"
              R"("bankAccountName":"Shop","bankAccountNo":"123","bankPhone":"01700000000","bankAddress":"Dhaka",)"
              R"("openingBalance":3.5,"openingBalanceDate":4})");
    // An empty record still writes its keys: required texts become "", times and flags 0 and
    // false, and unset optional members null instead of being left out.
    EXPECT_EQ(payModeToJson(PayMode{}).dump(),
              R"({"id":"","name":"","contentKey":null,"businessId":null,"isGlobal":false,"createdBy":"",)"
              R"("updatedBy":null,"createdAt":0,"updatedAt":null,"bankShortName":null,"bankAccountName":null,)"
              R"("bankAccountNo":null,"bankPhone":null,"bankAddress":null,"openingBalance":null,)"
              R"("openingBalanceDate":null})");
}

TEST(PayModeModelMapping, EveryColumnOfAPayModeRowIsRead) {
    const database::PayModeTableData row({MODEL_PIN_ROW_STAMP("pm-1", 1, 2), .isGlobal = true, .name = "City Bank",
                                          .contentKey = "bank", .bankShortName = "CB", .bankAccountName = "Shop",
                                          .bankAccountNo = "123", .bankPhone = "01700000000", .bankAddress = "Dhaka",
                                          .openingBalance = 3.5, .openingBalanceDate = 4});
    PayMode expected = fullPayMode();
    // The row is built without a balance, so the expected record must have none either; the rest
    // has to match the full record.
    expected.balance.reset();
    EXPECT_EQ(payModeFromRow(row), expected);
}

TEST(PayModeModelMapping, ACopyReplacesEveryGivenMemberButTheIdentityAndCreation) {
    const PayMode full = fullPayMode();
    // Takes the changeable members from the full record; the id, the global flag, the business and
    // the creation stamp are not among them.
    const PayModeChanges every{MODEL_PIN_STAMP_COPIED(full, updatedBy, updatedAt),
                               MODEL_PIN_COPIED(full, name, contentKey, bankShortName, bankAccountName, bankAccountNo,
                                                bankPhone, bankAddress, openingBalance, openingBalanceDate, balance)};
    // Holds exactly those remaining members. Applying the changes to it must therefore rebuild the
    // full record; a member the copy forgot would stay empty and break the equality.
    const PayMode identity{
        .id = "pm-1", .isGlobal = true, .businessId = "bu-1", .stamp = {.createdBy = "us-1", .createdAt = 1}};
    EXPECT_EQ(payModeCopyWith(identity, every), full);
    EXPECT_EQ(payModeCopyWith(PayMode{}, every).id, "") << "the id is kept";
    // Changes that set nothing must leave the record as it was, which shows that an absent change
    // does not count as clearing a member.
    EXPECT_EQ(payModeCopyWith(full, {}), full);
}
