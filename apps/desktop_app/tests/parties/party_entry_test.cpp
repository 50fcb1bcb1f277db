/*
 * Saves parties through the entry cubit without any widgets and checks both the resulting state
 * and the rows written. A test calls open() for a new or an existing party, sets the opening
 * balance switch and kind on the cubit, and passes the typed values to savePartyEntry(), whose
 * flag tells an edit from a new party. The recurring rule is that a party with an opening balance
 * has exactly one opening transaction, which follows each edit. The stored party is read again
 * between edits, so each cubit starts from what the last save left.
 */
#include "parties/state/party_entry_cubit.h"

#include "testing/app_database.h"
#include "testing/event_loop.h"
#include "testing/master_rows.h"
#include "testing/ready_future.h"
#include "testing/shop_database_test.h"

#include <QFutureInterface>
#include <gtest/gtest.h>

using namespace parties;

namespace party_entry_test {
namespace {

const QDate kOpeningDay(2026, 3, 5);

using testing_support::ready;

// The picture functions in files are empty by default; only the picture test fills them in, and
// does so before it opens a cubit.
class PartyEntryTest : public testing_support::ShopDatabaseTest {
protected:
    void SetUp() override {
        testing_support::downloadPartyTypes(database, {"customer", "supplier"});
        testing_support::downloadTransactionTypes(*database.db, {"customer_opening", "supplier_opening"});
        // This party's number makes the list of used phones non-empty, which open() waits for. It
        // also means that the party count starts at 1 in each test.
        Party other{.id = "p-other",
                    .partyName = "Other",
                    .mobileNumber = "01812345678",
                    .partyTypeId = "pt-customer",
                    .partyType = PartyType::customer,
                    .businessId = kBusiness,
                    .stamp = {.createdBy = kUser, .createdAt = 1}};
        ASSERT_TRUE(parties.insertParty(other).ok());
    }

    std::unique_ptr<PartyEntryCubit> open(std::optional<Party> party = {}, bool openingFlag = true,
                                          bool canWrite = true) {
        auto cubit = std::make_unique<PartyEntryCubit>(parties, transactions, files,
                                                       PartyEntrySession{kBusiness, kUser, canWrite, openingFlag},
                                                       std::move(party), [] { return 5000; });
        // The used numbers arrive after construction. A save made before that could not be checked
        // against them. An edited party's own number is left out of the list, so some other party
        // with a phone must exist or this wait times out.
        EXPECT_TRUE(testing_support::waitUntil([&] { return !cubit->state().usedPhones.isEmpty(); }));
        return cubit;
    }
    // Amounts are texts, as a form would deliver them, so parsing and its errors belong to what is
    // tested. The party type is given here and also set on the cubit when a test changes it.
    static PartyFormValues values(const QString& name, const QString& phone, const QString& opening = "",
                                  PartyType type = PartyType::customer) {
        return PartyFormValues{.address = "Dhaka",
                               .companyName = "",
                               .creditLimit = "0",
                               .mobileNumber = phone,
                               .openingBalance = opening,
                               .openingBalanceDate = kOpeningDay,
                               .partyName = name,
                               .partyType = type};
    }
    // Finds the party by name, so a name must be unique within a test. If nothing is found, the
    // failure is noted and an empty party is returned, which lets the remaining checks run.
    Party stored(const QString& name) {
        const auto row = database.client->getFirstOrNull("SELECT id FROM parties WHERE name = ?", {name});
        EXPECT_TRUE(row.has_value()) << name.toStdString();
        const auto party = parties.getPartyWithBalance(row ? row->value(0).toString() : QString());
        EXPECT_TRUE(party.ok());
        return party.ok() ? party.value() : Party{};
    }
    // An opening transaction carries the party's id as its reference. An empty list is a valid
    // answer and means that the party has no opening row.
    std::vector<books::VoucherTransaction> openingRows(const QString& partyId) {
        const auto rows = transactions.readTransactionsByReference(partyId);
        EXPECT_TRUE(rows.ok());
        return rows.ok() ? rows.value() : std::vector<books::VoucherTransaction>{};
    }
    // A customer saved with an opening due of 1,500.
    Party customerWithDue() {
        auto cubit = open();
        cubit->setOpeningBalanceOn(true);
        // The text holds a thousands separator; "1,500" must be stored as 1500.
        cubit->savePartyEntry(values("Karim", "01712345678", "1,500"), false);
        EXPECT_EQ(cubit->state().status, PartyEntryStatus::success) << cubit->state().message.toStdString();
        return stored("Karim");
    }

    PartyRepository parties{*database.client};
    books::TransactionRepository transactions{*database.client};
    PartyEntryFiles files;
};

TEST_F(PartyEntryTest, ACustomerWithAnOpeningDueGetsOneReceivableRowAtTheEnteredDate) {
    auto cubit = open();
    cubit->setOpeningBalanceOn(true);
    cubit->savePartyEntry(values("Karim", "01712345678", "1,500"), false);
    EXPECT_EQ(cubit->state().status, PartyEntryStatus::success);
    EXPECT_EQ(cubit->state().message, "Create party Customer successfully.");

    const Party party = stored("Karim");
    EXPECT_EQ(party.openingBalance, 1500);
    EXPECT_EQ(party.partyTypeId, "pt-customer");
    EXPECT_EQ(party.businessId, kBusiness);
    EXPECT_EQ(party.stamp.createdBy, kUser);
    // The entered date is kept as the start of that day, and the party and its opening row must
    // hold the same moment.
    const qint64 day = kOpeningDay.startOfDay().toMSecsSinceEpoch();
    EXPECT_EQ(party.openingBalanceDate, day);
    const auto rows = openingRows(party.id);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].transactionTypeId, testing_support::transactionTypeId("customer_opening"));
    EXPECT_EQ(rows[0].receivable, 1500);
    // A due fills the receivable and leaves the advance at 0; the total repeats the amount.
    EXPECT_EQ(rows[0].advanceReceive, 0);
    EXPECT_EQ(rows[0].totalAmount, 1500);
    EXPECT_EQ(rows[0].customerId, party.id);
    EXPECT_EQ(rows[0].transactionDate, day);
}

// Follows one party through four edits in a row, each building on the one before. The id of the
// first opening row is kept to tell an updated row from a new one.
TEST_F(PartyEntryTest, EditsKeepTheOpeningRowInStepWithTheParty) {
    const Party created = customerWithDue();
    const QString rowId = openingRows(created.id).at(0).id;

    // 2,000 as advance: the same row, now advance receive.
    {
        auto cubit = open(created);
        EXPECT_TRUE(cubit->state().openingBalanceOn);
        cubit->setOpeningBalanceType(OpeningBalanceType::advance);
        cubit->savePartyEntry(values("Karim", "01712345678", "2000"), true);
        EXPECT_EQ(cubit->state().message, "Update party Customer successfully.");
        const auto rows = openingRows(created.id);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].id, rowId);
        EXPECT_EQ(rows[0].advanceReceive, 2000);
        EXPECT_EQ(rows[0].receivable, 0);
    }
    // Turned supplier: still one row, of the supplier's kind and column.
    {
        auto cubit = open(stored("Karim"));
        // The change moves the row from the customer side to the supplier side, so the customer's
        // column and advance have to be cleared, not just the supplier's filled.
        cubit->setPartyType(PartyType::supplier);
        cubit->savePartyEntry(values("Karim", "01712345678", "2000", PartyType::supplier), true);
        EXPECT_EQ(cubit->state().status, PartyEntryStatus::success) << cubit->state().message.toStdString();
        const auto rows = openingRows(created.id);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].transactionTypeId, testing_support::transactionTypeId("supplier_opening"));
        EXPECT_EQ(rows[0].supplierId, created.id);
        EXPECT_EQ(rows[0].customerId, std::nullopt);
        EXPECT_EQ(rows[0].advancePay, 2000);
        EXPECT_EQ(rows[0].advanceReceive, 0);
        EXPECT_EQ(stored("Karim").partyTypeId, "pt-supplier");
    }
    // Switched off: balance 0, the row goes, the date stays.
    {
        auto cubit = open(stored("Karim"));
        cubit->setOpeningBalanceOn(false);
        // The amount text still says "2000" on purpose. With the switch off it must be ignored and
        // the balance saved as 0, while the new date is stored all the same.
        PartyFormValues v = values("Karim", "01712345678", "2000", PartyType::supplier);
        v.openingBalanceDate = QDate(2026, 4, 1);
        cubit->savePartyEntry(v, true);
        EXPECT_EQ(cubit->state().status, PartyEntryStatus::success);
        EXPECT_TRUE(openingRows(created.id).empty());
        EXPECT_EQ(stored("Karim").openingBalance, 0);
        EXPECT_EQ(stored("Karim").openingBalanceDate, QDate(2026, 4, 1).startOfDay().toMSecsSinceEpoch());
    }
    // From 0 to 300: a new row.
    {
        auto cubit = open(stored("Karim"));
        EXPECT_FALSE(cubit->state().openingBalanceOn);
        cubit->setOpeningBalanceOn(true);
        cubit->setOpeningBalanceType(OpeningBalanceType::due);
        cubit->savePartyEntry(values("Karim", "01712345678", "300", PartyType::supplier), true);
        const auto rows = openingRows(created.id);
        ASSERT_EQ(rows.size(), 1u);
        // The first row was removed by the previous edit, so switching on again creates one with
        // another id. As a supplier's due, the 300 goes to payable.
        EXPECT_NE(rows[0].id, rowId);
        EXPECT_EQ(rows[0].payable, 300);
    }
}

// With the setting off both setters leave the state as it was. An ordinary save must then keep the
// balance and its row, not treat the disabled setting as a request to remove them.
TEST_F(PartyEntryTest, WithTheSettingOffAnExistingBalanceStaysAndCannotBeSwitched) {
    const Party created = customerWithDue();
    auto cubit = open(created, /*openingFlag=*/false);
    cubit->setOpeningBalanceOn(false);
    cubit->setOpeningBalanceType(OpeningBalanceType::advance);
    EXPECT_TRUE(cubit->state().openingBalanceOn);
    EXPECT_EQ(cubit->state().openingBalanceType, OpeningBalanceType::due);
    cubit->savePartyEntry(values("Karim", "01712345678", "1500"), true);
    EXPECT_EQ(cubit->state().status, PartyEntryStatus::success);
    EXPECT_EQ(stored("Karim").openingBalance, 1500);
    ASSERT_EQ(openingRows(created.id).size(), 1u);
    EXPECT_EQ(openingRows(created.id)[0].receivable, 1500);

    // A new party cannot switch it on at all.
    auto fresh = open({}, false);
    fresh->setOpeningBalanceOn(true);
    EXPECT_FALSE(fresh->state().openingBalanceOn);
}

// Each case breaks one rule and expects that rule's message. The first five also leave the amount
// empty with the switch on, yet report their own error, so the name, phone and credit limit are
// checked before the opening amount.
TEST_F(PartyEntryTest, RefusedValuesWriteNothingAndSayWhy) {
    struct Case {
        const char* name;
        const char* phone;
        const char* credit;
        const char* opening;
        const char* message;
    };
    // The third number is the stored party's in another spelling: without spaces, dashes and the
    // leading +88, "+880 1812-345678" becomes 01812345678.
    const Case cases[] = {
        {"  ", "01712345678", "0", "", "Name is required!"},
        {"Jamal", "0171234", "0", "", "Mobile Number is not Valid!"},
        {"Jamal", "+880 1812-345678", "0", "", "This mobile number is in use by another party"},
        {"Jamal", "01712345678", "", "", "Invalid credit limit!"},
        {"Jamal", "01712345678", "-5", "", "Credit limit should be greater than or equal 0!"},
        {"Jamal", "01712345678", "0", "0", "Amount should be greater than 0!"},
        {"Jamal", "01712345678", "0", " ", "Amount is Required!"},
    };
    auto cubit = open();
    cubit->setOpeningBalanceOn(true);
    // One cubit serves all cases, so a refused save must leave it ready for the next attempt.
    for (const Case& c : cases) {
        PartyFormValues v = values(c.name, c.phone, c.opening);
        v.creditLimit = c.credit;
        cubit->savePartyEntry(v, false);
        EXPECT_EQ(cubit->state().status, PartyEntryStatus::failure) << c.message;
        EXPECT_EQ(cubit->state().message, QString::fromUtf8(c.message));
        EXPECT_EQ(database.count("parties"), 1) << c.message;
    }
    // 31 February has the right form but is no real day. Both the day-first form and the
    // year-first form are accepted for a real date.
    EXPECT_EQ(openingDateValidator("31/02/2026"), QString("Invalid Date format"));
    EXPECT_EQ(openingDateValidator("2026-02-28"), std::nullopt);
    EXPECT_EQ(openingDateValidator("28/02/2026"), std::nullopt);

    // With the switch off the opening amount is not looked at.
    cubit->setOpeningBalanceOn(false);
    // The same "0" was refused in the loop while the switch was on.
    cubit->savePartyEntry(values("Jamal", "01712345678", "0"), false);
    EXPECT_EQ(cubit->state().status, PartyEntryStatus::success) << cubit->state().message.toStdString();
    EXPECT_EQ(stored("Jamal").openingBalance, 0);
    EXPECT_EQ(stored("Jamal").openingBalanceDate, kOpeningDay.startOfDay().toMSecsSinceEpoch());
}

TEST_F(PartyEntryTest, TheEditedPartysOwnPhoneIsNotInUse) {
    const Party created = customerWithDue();
    auto cubit = open(created);
    // Only the other party's number is listed. The save below writes the party's own number with
    // +88 in front, which would count as a duplicate if its own entry were in the list.
    EXPECT_EQ(cubit->state().usedPhones, QStringList{"01812345678"});
    cubit->savePartyEntry(values("Karim R", "+8801712345678", "1500"), true);
    EXPECT_EQ(cubit->state().status, PartyEntryStatus::success) << cubit->state().message.toStdString();
    EXPECT_EQ(stored("Karim R").id, created.id);
    // One other party and the renamed one: the edit changed the row in place and added none.
    EXPECT_EQ(database.count("parties"), 2);
}

TEST_F(PartyEntryTest, SavingNeedsWriteAccessAndASecondPressWhileSavingDoesNothing) {
    auto denied = open({}, true, /*canWrite=*/false);
    denied->savePartyEntry(values("Nadia", "01612345678"), false);
    EXPECT_EQ(denied->state().status, PartyEntryStatus::failure);
    EXPECT_EQ(denied->state().message, "You don't have edit access!");
    EXPECT_EQ(database.count("parties"), 1);

    auto cubit = open();
    int presses = 0;
    // Presses save again from inside the first save, at the moment it reports loading. The counter
    // limits this to one extra press, so the listener cannot keep calling itself.
    auto subscription = cubit->subscribe([&](const PartyEntryState& s) {
        if (s.status == PartyEntryStatus::loading && presses++ == 0)
            cubit->savePartyEntry(values("Nadia", "01612345678"), false);
    });
    cubit->savePartyEntry(values("Nadia", "01612345678"), false);
    EXPECT_EQ(cubit->state().status, PartyEntryStatus::success);
    // The party from SetUp plus one new one. A second press that got through would have tried to
    // save Nadia twice.
    EXPECT_EQ(database.count("parties"), 2);
}

TEST_F(PartyEntryTest, APictureIsStoredOnlyWhenChangedAndRemovedAgainWhenTheSaveFails) {
    QStringList stores, deletes;
    // A picker that throws must end as an error alert carrying its text, with the picture path
    // left empty.
    files.pickImage = [](uikit::PickSource) -> QString { throw uikit::PickException("No permission"); };
    // Notes the old picture's id and the new path, joined by a bar. A new party has no old
    // picture, so its entry starts with the bar: "|/pics/a.jpg".
    files.storeAttachmentChange = [&](const QString& oldId, const QString& path) {
        stores << oldId + "|" + path;
        return ready(core::AttachmentChangeResult{std::nullopt, QStringLiteral("img-1")});
    };
    files.deleteAttachmentFile = [&](const QString& id) {
        deletes << id;
        return ready(std::optional<QString>());
    };
    files.attachmentsDirectory = "/att";

    auto cubit = open();
    cubit->pickImage(uikit::PickSource::gallery);
    EXPECT_EQ(cubit->state().alert.type, uikit::StatusAlertType::error);
    EXPECT_EQ(cubit->state().alert.message, "No permission");
    EXPECT_EQ(cubit->state().imagePath, "");

    // An edit that keeps the picture does not touch it.
    Party pictured = stored("Other");
    pictured.attachment = "img-0";
    ASSERT_TRUE(parties.updateParty(pictured).ok());
    // Editing "Other" leaves its own number out of the used phones, so without this second party
    // the wait in open() would find an empty list.
    Party second = pictured;
    second.id = "p-second";
    second.partyName = "Second";
    second.mobileNumber = "01912345678";
    second.attachment = std::nullopt;
    ASSERT_TRUE(parties.insertParty(second).ok());
    stores.clear();
    auto editing = open(stored("Other"));
    // The path is put together from the attachments directory, the stored id and ".jpg".
    EXPECT_EQ(editing->state().imagePath, "/att/img-0.jpg");
    editing->savePartyEntry(values("Other", "01812345678"), true);
    EXPECT_EQ(editing->state().status, PartyEntryStatus::success) << editing->state().message.toStdString();
    EXPECT_TRUE(stores.isEmpty());
    EXPECT_EQ(stored("Other").attachment, "img-0");

    // The save fails on a missing party type: the picture stored for it goes again.
    database.sql("DELETE FROM party_types WHERE id = 'pt-customer'");
    // Replaces the throwing picker. The functions are handed over when a cubit is created, so this
    // comes before open().
    files.pickImage = [](uikit::PickSource) { return QStringLiteral("/pics/a.jpg"); };
    auto failing = open();
    failing->pickImage(uikit::PickSource::gallery);
    failing->savePartyEntry(values("Nadia", "01612345678"), false);
    // The picture is stored first and the insert fails afterwards, so the test waits for the
    // failure.
    ASSERT_TRUE(testing_support::waitUntil([&] { return failing->state().status == PartyEntryStatus::failure; }));
    EXPECT_EQ(failing->state().message, "Couldn't Insert Party!");
    EXPECT_EQ(stores, QStringList{"|/pics/a.jpg"});
    // Only the picture stored for this save is deleted; "img-0", which belongs to the other party,
    // is not touched.
    EXPECT_EQ(deletes, QStringList{"img-1"});
    EXPECT_EQ(database.count("parties"), 2);
}

}  // namespace
}  // namespace party_entry_test
