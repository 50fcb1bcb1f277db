// Pins every field mapping of the party record: the exact JSON text of a fully filled party, every
// column read from its row, and which members a copy replaces.
#include "parties/data/party_models.h"

#include "testing/model_pins.h"

#include <gtest/gtest.h>

using namespace parties;

namespace {

// Each number is different, from 1.5 up to 9.5, so two fields mapped the wrong way round cannot
// cancel out. The enums and optional members are also set to something other than their defaults,
// which the copy test relies on. Designated initializers must follow the order of declaration, so
// moving a member of Party means moving it here too.
Party fullParty() {
    return {.id = "pa-1",
            .partyName = "Karim",
            .companyName = "Karim Traders",
            .mobileNumber = "01700000000",
            .address = "Dhaka",
            .openingBalance = 1.5,
            .openingBalanceType = OpeningBalanceType::advance,
            .openingBalanceDate = 2,
            .partyTypeId = "pt-1",
            .partyType = PartyType::supplier,
            .creditLimit = 3.5,
            .businessId = "bu-1",
            .stamp = {.createdBy = "us-1", .updatedBy = "us-2", .createdAt = 4, .updatedAt = 5},
            .totalDue = 6.5,
            .totalAdvance = 7.5,
            .receivable = 8.5,
            .payable = 9.5,
            .note = "n",
            .attachment = "img"};
}

}  // namespace

TEST(PartyModelMapping, AFullAndAnEmptyPartysJsonTextArePinned) {
    // The text pins the key order as well as the values, and that order is not the struct's:
    // businessId comes before creditLimit here.
    EXPECT_EQ(partyToJson(fullParty()).dump(),
              R"({"id":"pa-1","partyName":"Karim","companyName":"Karim Traders","mobileNumber":"01700000000",)"
              R"("address":"Dhaka","openingBalance":1.5,"openingBalanceType":"advance","openingBalanceDate":2,)"
              R"("partyTypeId":"pt-1","partyType":"supplier","businessId":"bu-1","creditLimit":3.5,"createdBy":"us-1",)"
              R"("updatedBy":"us-2","createdAt":4,"updatedAt":5,"totalDue":6.5,"totalAdvance":7.5,"receivable":8.5,)"
              R"("payable":9.5,"note":"n","attachment":"img"})");
    // An empty party still writes each key. Unset text is "" and unset amounts are 0.0, but the
    // party type, updatedBy, updatedAt, note and attachment become null, and the opening balance
    // type falls back to "due".
    EXPECT_EQ(partyToJson(Party{}).dump(),
              R"({"id":"","partyName":"","companyName":"","mobileNumber":"","address":"","openingBalance":0.0,)"
              R"("openingBalanceType":"due","openingBalanceDate":0,"partyTypeId":"","partyType":null,"businessId":"",)"
              R"("creditLimit":0.0,"createdBy":"","updatedBy":null,"createdAt":0,"updatedAt":null,"totalDue":0.0,)"
              R"("totalAdvance":0.0,"receivable":0.0,"payable":0.0,"note":null,"attachment":null})");
    Party customer = fullParty();
    customer.partyType = PartyType::customer;
    EXPECT_EQ(partyToJson(customer)["partyType"], "customer");
}

TEST(PartyModelMapping, EveryColumnOfAPartyRowIsRead) {
    // The row stores the opening balance type as a number, and 1 reads back as advance.
    const database::PartyTableData row({MODEL_PIN_ROW_STAMP("pa-1", 4, 5), .attachment = "img", .note = "n",
                                        .name = "Karim", .companyName = "Karim Traders", .phone = "01700000000",
                                        .address = "Dhaka", .openingBalance = 1.5, .openingBalanceType = 1,
                                        .openingBalanceDate = 2, .partyTypeId = "pt-1", .creditLimit = 3.5});
    // The party type and the four totals are not columns of the row, so partyFromTableData leaves
    // them at their defaults. partyFromRow takes them as extra arguments, in the order due,
    // advance, receivable, payable, and so gives the full party.
    Party expected = fullParty();
    expected.partyType.reset();
    expected.totalDue = 0;
    expected.totalAdvance = 0;
    expected.receivable = 0;
    expected.payable = 0;
    EXPECT_EQ(partyFromTableData(row), expected);
    EXPECT_EQ(partyFromRow(row, PartyType::supplier, 6.5, 7.5, 8.5, 9.5), fullParty());
    // Only some columns are given here, and the type is 7, a value outside the known ones, to show
    // that reading it falls back instead of failing.
    const database::PartyTableData bare({.id = "pa-2",
                                         .createdBy = "us-1",
                                         .createdAt = 1,
                                         .businessId = "bu-1",
                                         .name = "N",
                                         .companyName = "",
                                         .phone = "1",
                                         .address = "",
                                         .openingBalanceType = 7,
                                         .partyTypeId = "pt-1"});
    EXPECT_EQ(partyFromTableData(bare), (Party{.id = "pa-2",
                                               .partyName = "N",
                                               .mobileNumber = "1",
                                               .partyTypeId = "pt-1",
                                               .businessId = "bu-1",
                                               .stamp = {.createdBy = "us-1", .createdAt = 1}}))
        << "absent figures read 0 and any type but 1 reads due";
}

TEST(PartyModelMapping, ACopyReplacesEveryGivenMember) {
    const Party full = fullParty();
    const PartyChange every{
        MODEL_PIN_COPIED(full, id, partyName, companyName, mobileNumber, address, openingBalance, openingBalanceType,
                         openingBalanceDate, partyTypeId, partyType, businessId, creditLimit),
        ROW_STAMP_COPIED(full, createdBy, updatedBy, createdAt, updatedAt),
        MODEL_PIN_COPIED(full, totalDue, totalAdvance, receivable, payable, note, attachment)};
    // Starting from an empty party, a member that the copy forgot would keep its default and
    // differ from the full party. The next line checks the reverse: a change with nothing set
    // keeps all the old values.
    EXPECT_EQ(partyCopyWith(Party{}, every), full);
    EXPECT_EQ(partyCopyWith(full, {}), full);
}

namespace {

// A synced party attachment that is not a plain name of the attachments folder opens no file.
TEST(PartyModelMapping, AnAttachmentNameOutsideTheFolderIsNoFile) {
    Party party = fullParty();
    // A plain name is joined to the folder and given the .jpg ending, which the stored name does
    // not have.
    party.attachment = QString("3f1c2b8e-7d4a-4e9b-9c1d-2a3b4c5d6e7f");
    EXPECT_EQ(partyAttachmentName(party, "/data/attachments"),
              std::optional<QString>("/data/attachments/3f1c2b8e-7d4a-4e9b-9c1d-2a3b4c5d6e7f.jpg"));
    // The names cover climbing out with "..", an absolute path, a network share and a drive
    // letter. Even "a/b", which would stay below the folder, is refused, because a name may not
    // contain a separator.
    for (const char* hostile : {"../../../../x", "/etc/passwd", "\\\\host\\share\\x", "C:\\x", "a/b"}) {
        party.attachment = QString(hostile);
        EXPECT_EQ(partyAttachmentName(party, "/data/attachments"), std::nullopt) << hostile;
    }
}

}  // namespace
