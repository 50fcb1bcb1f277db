/*
 * Tests the cubit behind the quick party dialog against a real database: fields go in through
 * updateQuickPartyFields, then saveQuickParty validates them, writes the party and calls back with
 * it. The phone numbers already used in the business are loaded through the event loop after
 * construction, and a save checks against them. Saving itself finishes within the call, so results
 * are read straight after it. Each refusal is checked in three places: the callback, the cubit's
 * state and the number of rows.
 */
#include "parties/state/quick_party_entry_cubit.h"

#include "testing/app_database.h"
#include "testing/event_loop.h"
#include "testing/master_rows.h"
#include "testing/shop_database_test.h"

#include <gtest/gtest.h>

using namespace parties;

namespace {

// Starts each test with both party types and one customer, p-old, so a count of 1 in parties means
// nothing was added.
class QuickPartyEntryTest : public testing_support::ShopDatabaseTest {
protected:
    // The party types must be in place before a party is inserted, since a party refers to its
    // type by id. The stored customer also gives open() a phone number to wait for.
    void SetUp() override {
        testing_support::downloadPartyTypes(database, {"customer", "supplier"});
        ASSERT_TRUE(repository.insertParty(existing("p-old", "01712345678")).ok());
    }
    // Builds a complete customer with the given id, phone and business. Tests vary only these
    // three, and the business defaults to the one the cubit works in.
    static Party existing(const QString& id, const QString& phone, const QString& business = kBusiness) {
        return Party{.id = id,
                     .partyName = "Old " + id,
                     .mobileNumber = phone,
                     .partyTypeId = "pt-customer",
                     .partyType = PartyType::customer,
                     .businessId = business,
                     .stamp = {.createdBy = kUser, .createdAt = 1}};
    }
    // Returns a cubit whose used phones have already arrived. The fixed clock makes createdAt
    // predictable: 4242.
    std::unique_ptr<QuickPartyEntryCubit> open(PartyType type) {
        auto cubit = std::make_unique<QuickPartyEntryCubit>(repository, kBusiness, kUser, type, [] { return 4242; });
        // Works only while the business has at least one stored phone; with none the list stays
        // empty and the wait fails. EXPECT is used because ASSERT cannot return from a function
        // that has a result.
        EXPECT_TRUE(testing_support::waitUntil([&] { return !cubit->state().usedPhones.isEmpty(); }));
        return cubit;
    }

    PartyRepository repository{*database.client};
};

TEST_F(QuickPartyEntryTest, ASupplierIsSavedWithoutOpeningBalanceAddressOrTransaction) {
    auto cubit = open(PartyType::supplier);
    // The spaces around the name are deliberate: the stored name below has to be trimmed to "Rahim
    // Traders".
    cubit->updateQuickPartyFields(QStringLiteral("  Rahim Traders "), QStringLiteral("01812345678"),
                                  QStringLiteral("Rahim & Sons"));
    std::optional<Party> saved;
    cubit->saveQuickParty([&](const Party& p) { saved = p; });

    ASSERT_TRUE(saved) << cubit->state().message.toStdString();
    EXPECT_EQ(cubit->state().status, QuickPartyEntryStatus::success);
    EXPECT_EQ(cubit->state().message, "Supplier added successfully");
    // Reads the party back by the id given to the callback, so what is compared is the stored row
    // and not the object the cubit built.
    const auto stored = repository.getPartyWithBalance(saved->id);
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored.value().partyName, "Rahim Traders");
    EXPECT_EQ(stored.value().companyName, "Rahim & Sons");
    EXPECT_EQ(stored.value().partyType, PartyType::supplier);
    EXPECT_EQ(stored.value().partyTypeId, "pt-supplier");
    EXPECT_EQ(stored.value().address, "");
    // The dialog does not ask for these values; they have to be stored as zero and not left to
    // chance.
    EXPECT_EQ(stored.value().creditLimit, 0);
    EXPECT_EQ(stored.value().openingBalance, 0);
    EXPECT_EQ(stored.value().stamp.createdBy, kUser);
    EXPECT_EQ(stored.value().stamp.createdAt, 4242);
    // With an opening balance of zero there is nothing to book, so no transaction row may appear.
    EXPECT_EQ(database.count("transaction"), 0);
}

TEST_F(QuickPartyEntryTest, RefusedFieldsWriteNothingAndSayWhy) {
    struct Case {
        const char* name;
        const char* phone;
        const char* message;
    };
    // Each case fails on one field only, so its message can be traced to that rule. The number
    // with the country code has to be reduced to 01712345678 before it is compared, while
    // "0171234" is merely too short and "phone" is not a number, which has its own message.
    const Case cases[] = {
        {"Karim", "01712345678", "This mobile number is in use by another party"},
        {"Karim", "+880 1712-345678", "This mobile number is in use by another party"},  // the same number
        {"   ", "01912345678", "Name is required!"},
        {"Karim", "0171234", "Mobile Number is not Valid!"},
        {"Karim", "phone", "Invalid Phone Number"},
    };
    // One cubit serves all the cases, so a refusal must not block the next save, and its message
    // must be replaced by the new one.
    auto cubit = open(PartyType::customer);
    for (const Case& c : cases) {
        cubit->updateQuickPartyFields(QString::fromUtf8(c.name), QString::fromUtf8(c.phone));
        // Fresh for each case, so a wrong callback is reported for the case that caused it.
        bool called = false;
        cubit->saveQuickParty([&](const Party&) { called = true; });
        EXPECT_FALSE(called) << c.phone;
        EXPECT_EQ(cubit->state().status, QuickPartyEntryStatus::failure) << c.phone;
        EXPECT_EQ(cubit->state().message, QString::fromUtf8(c.message)) << c.phone;
        EXPECT_EQ(database.count("parties"), 1) << c.phone;
    }
    // The validator is also called alone: the same number is refused when it is in the list, and
    // with an empty list the result is nullopt, which means accepted.
    EXPECT_EQ(quickPartyMobileValidator("01712345678", {"01712345678"}),
              QString("This mobile number is in use by another party"));
    EXPECT_EQ(quickPartyMobileValidator("01712345678", {}), std::nullopt);
}

TEST_F(QuickPartyEntryTest, PhonesAreReadOnceAndOnlyOfThisBusiness) {
    // Inserted before the cubit opens, so its number is missing from usedPhones because of the
    // business and not because it came too late.
    ASSERT_TRUE(repository.insertParty(existing("p-other", "01912345678", "biz-2")).ok());
    auto cubit = open(PartyType::customer);
    EXPECT_EQ(cubit->state().usedPhones, QStringList{"01712345678"});
    // Added by another screen while the dialog is open; a watch started before the insert, as the
    // dialog's was, sees the new number, so the dialog's watch had its chance to follow it too.
    QStringList seen;
    auto other = repository.watchPartyPhones(kBusiness, [&](const QStringList& phones) { seen = phones; });
    // The first list must have arrived before the insert; only then does the next one prove that
    // the watch follows a change.
    ASSERT_TRUE(testing_support::waitUntil([&] { return !seen.isEmpty(); }));
    ASSERT_TRUE(repository.insertParty(existing("p-new", "01512345678")).ok());
    ASSERT_TRUE(testing_support::waitUntil([&] { return seen.contains("01512345678"); }));
    // The cubit keeps the list it read at opening, although the second watch has already reported
    // the new number.
    EXPECT_EQ(cubit->state().usedPhones, QStringList{"01712345678"});
    cubit->updateQuickPartyFields(QStringLiteral("Jamal"), QStringLiteral("01912345678"));
    std::optional<Party> saved;
    cubit->saveQuickParty([&](const Party& p) { saved = p; });
    EXPECT_TRUE(saved) << "another business's number is free here";
}

// Saving must not treat a list that has not arrived as an empty one, or a used number would be
// accepted.
TEST_F(QuickPartyEntryTest, ASubmitBeforeTheUsedPhonesArriveStillRefusesAUsedNumber) {
    // No event is served between opening and Submit: the watch's first list has not arrived.
    QuickPartyEntryCubit cubit(repository, kBusiness, kUser, PartyType::customer, [] { return 4242; });
    // Guards the premise of the test: if the phones were already here, the refusal below would
    // prove nothing.
    ASSERT_TRUE(cubit.state().usedPhones.isEmpty());
    cubit.updateQuickPartyFields(QStringLiteral("Karim"), QStringLiteral("+880 1712-345678"));
    bool called = false;
    cubit.saveQuickParty([&](const Party&) { called = true; });
    EXPECT_FALSE(called);
    EXPECT_EQ(cubit.state().status, QuickPartyEntryStatus::failure);
    EXPECT_EQ(cubit.state().message, "This mobile number is in use by another party");
    // The save has read the phones itself, within the call, and left them in the state for the
    // next attempt.
    EXPECT_EQ(cubit.state().usedPhones, QStringList{"01712345678"});
    EXPECT_EQ(database.count("parties"), 1);

    // A free number is saved as soon as the list has been read.
    cubit.updateQuickPartyFields(QStringLiteral("Karim"), QStringLiteral("01912345678"));
    // The flag is still false from the refused save, so it can only become true here.
    cubit.saveQuickParty([&](const Party&) { called = true; });
    EXPECT_TRUE(called) << cubit.state().message.toStdString();
    EXPECT_EQ(database.count("parties"), 2);
}

TEST_F(QuickPartyEntryTest, ASecondSaveWhileOneRunsDoesNothing) {
    auto cubit = open(PartyType::customer);
    cubit->updateQuickPartyFields(QStringLiteral("Nadia"), QStringLiteral("01612345678"));
    int saves = 0;
    // The listener runs inside the outer save, at the moment it reports loading, which is the
    // tightest spot for a second press. Without a check for a running save, the inner call would
    // report loading again and re-enter itself.
    auto subscription = cubit->subscribe([&](const QuickPartyEntryState& s) {
        // A listener that presses Save again as soon as the first save starts.
        if (s.status == QuickPartyEntryStatus::loading) cubit->saveQuickParty([&](const Party&) { ++saves; });
    });
    cubit->saveQuickParty([&](const Party&) { ++saves; });
    // Both callbacks raise the same counter, so 1 means that only the outer save finished. The two
    // rows are p-old and Nadia.
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(database.count("parties"), 2);
}

TEST_F(QuickPartyEntryTest, AMissingPartyTypeEndsInFailureWithTheRepositoryText) {
    // Removes the type that a new customer needs while p-old stays, so open() still finds its
    // phone and the failure comes only when saving.
    database.sql("DELETE FROM party_types WHERE id = 'pt-customer'");
    auto cubit = open(PartyType::customer);
    cubit->updateQuickPartyFields(QStringLiteral("Nadia"), QStringLiteral("01612345678"));
    bool called = false;
    cubit->saveQuickParty([&](const Party&) { called = true; });
    EXPECT_FALSE(called);
    EXPECT_EQ(cubit->state().status, QuickPartyEntryStatus::failure);
    // A failed write must give the user some text; its exact wording is left open here.
    EXPECT_FALSE(cubit->state().message.isEmpty());
    EXPECT_EQ(database.count("parties"), 1);
}

}  // namespace
