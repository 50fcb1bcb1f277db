/*
 * Checks additional charges below the user interface, from the amount calculation and the row and
 * JSON conversions through the repository to the state objects of the list and the entry dialog.
 * Each database test gets a fresh ChargeDatabase, seeds it past the repository and compares
 * results with the stored rows. The list and entry fixtures derive from the repository fixture and
 * wait for the first data before a test goes on. Writes report their outcome at once, but watched
 * lists follow through the event loop, so tests wait for those.
 */
#include "settings/data/additional_charge.h"
#include "settings/data/additional_charge_repository.h"
#include "settings/state/additional_charge_cubits.h"

#include "additional_charge_fixture.h"
#include "testing/event_loop.h"
#include "testing/names_of.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace settings;
using charge_test::ChargeDatabase;
using charge_test::sampleCharge;
using testing_support::waitUntil;

namespace {

using testing_support::namesOf;

// ---- charge amounts ----

TEST(AdditionalChargeAmount, PercentCountsOnlyForAPositiveBaseAndAPercentUpToHundred) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Ten percent of 200 is 20 and a half percent of 1000 is 5. A percentage of 100.01 gives 0 and
    // is not cut down to 100. An amount ignores the base, so 150 on a base of 100 stays 150, and
    // an entered NaN gives 0 for both kinds.
    struct Case {
        bool isPercentage;
        double entered, base, expected;
    } cases[] = {
        {true, 10, 200, 20},  {true, 100, 50, 50},    {true, 0.5, 1000, 5}, {true, 100.01, 50, 0}, {true, 0, 50, 0},
        {true, -5, 50, 0},    {true, 10, 0, 0},       {true, 10, -100, 0},  {true, nan, 100, 0},   {false, 30, 0, 30},
        {false, 30, 100, 30}, {false, 150, 100, 150}, {false, nan, 100, 0},
    };
    for (const Case& c : cases) {
        const double got = additionalChargeAmount(c.isPercentage, c.entered, c.base);
        // Compares with a tolerance of a few rounding steps, as percentages such as 0.5 need not
        // come out exact.
        EXPECT_DOUBLE_EQ(got, c.expected) << (c.isPercentage ? "percent " : "amount ") << c.entered << " of " << c.base;
    }
}

// ---- model ----

TEST(AdditionalChargeModel, RowRoundTripAndJsonKeysInFieldOrder) {
    AdditionalCharge c = sampleCharge("c-1", "Delivery");
    // sampleCharge leaves the content key null, so it is filled here to take a real value through
    // the round trip. One flag on the sale side is switched off so that it differs from its
    // neighbours.
    c.contentKey = QString("delivery");
    c.isPercentage = true;
    c.isSaleReturnEnabled = false;
    EXPECT_EQ(additionalChargeFromRow(additionalChargeToRow(c)), c);
    // Equality must cover the stamp too: the two values differ only in an update time of 5001
    // against 5000.
    AdditionalCharge later = c;
    later.stamp.updatedAt = 5001;
    EXPECT_NE(later, c);

    const auto json = additionalChargeToJson(sampleCharge("c-2", "Packing"));
    std::vector<std::string> keys;
    for (const auto& item : json.items()) keys.push_back(item.key());
    // The keys are not in alphabetical order, so this holds only with a JSON type that keeps the
    // order of insertion.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"id", "name", "contentKey", "isPercentage", "isEnabled", "isPurchaseEnabled",
                                        "isPurchaseReturnEnabled", "isSaleEnabled", "isSaleReturnEnabled", "isGlobal",
                                        "businessId", "createdBy", "updatedBy", "createdAt", "updatedAt"}));
    // A value that is absent is written as null, and its key stays in the object.
    EXPECT_TRUE(json["contentKey"].is_null());
    EXPECT_EQ(json["isEnabled"], true);
    EXPECT_EQ(json["createdAt"], 5000);
}

// ---- repository ----

class AdditionalChargeRepositoryTest : public ::testing::Test {
protected:
    // Returns the first list the watch delivers. On a timeout it records a failure and returns an
    // empty list, so the caller's comparison still runs.
    QList<AdditionalCharge> watchOnce(const AdditionalChargeFilter& filter) {
        std::optional<QList<AdditionalCharge>> got;
        // The callback writes into got by reference. The subscription is declared after it and so
        // is destroyed first, and nothing can be delivered into a dead variable.
        auto sub = db.repository->watchAdditionalCharges(filter, [&](const QList<AdditionalCharge>& l) { got = l; });
        EXPECT_TRUE(waitUntil([&] { return got.has_value(); }));
        return got.value_or(QList<AdditionalCharge>{});
    }
    ChargeDatabase db;
};

TEST_F(AdditionalChargeRepositoryTest, WatchFiltersAreEqualityConditionsAndNamesSortInBinaryOrder) {
    db.charge("c1", "packing");
    db.charge("c2", "Packing", {.sale = false});
    db.charge("c3", "Delivery", {.purchase = false, .global = true});
    db.charge("c4", "Labour", {.enabled = false});
    db.charge("c5", "Vat on charge", {.purchaseReturn = false, .saleReturn = false});
    // A field left unset puts no condition on its column, so the empty filter lists even the
    // disabled Labour. The screen filters also require an enabled charge: Labour may be used on
    // sales but is missing from the sale screen. Binary order puts capitals before small letters,
    // so packing comes after Vat on charge.
    struct Case {
        const char* what;
        AdditionalChargeFilter filter;
        QStringList expected;
    } cases[] = {
        {"no filter", {}, {"Delivery", "Labour", "Packing", "Vat on charge", "packing"}},
        {"sale screen", AdditionalChargeFilter::sale(), {"Delivery", "Vat on charge", "packing"}},
        {"purchase screen", AdditionalChargeFilter::purchase(), {"Packing", "Vat on charge", "packing"}},
        {"sale return screen", AdditionalChargeFilter::saleReturn(), {"Delivery", "Packing", "packing"}},
        {"purchase return screen", AdditionalChargeFilter::purchaseReturn(), {"Delivery", "Packing", "packing"}},
        {"disabled only", {.isEnabled = false}, {"Labour"}},
        {"sale off", {.isSaleEnabled = false}, {"Packing"}},
    };
    for (const Case& c : cases) EXPECT_EQ(namesOf(watchOnce(c.filter)), c.expected) << c.what;
}

TEST_F(AdditionalChargeRepositoryTest, WatchEmitsAgainAfterAWrite) {
    QList<QStringList> seen;
    auto sub = db.repository->watchAdditionalCharges({}, [&](const QList<AdditionalCharge>& l) { seen << namesOf(l); });
    // The first, empty list has to arrive before the insert. Otherwise the new charge could
    // already be part of the first delivery, and a second one would not prove that the watch
    // reacts to writes.
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 1; }));
    EXPECT_TRUE(db.repository->insertAdditionalCharge(sampleCharge("n1", "Delivery")).ok());
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(seen.back(), QStringList{"Delivery"});
}

TEST_F(AdditionalChargeRepositoryTest, InsertStoresEveryColumnAndIgnoresAnExistingId) {
    AdditionalCharge c = sampleCharge("n1", "Delivery");
    c.isPercentage = true;
    c.isPurchaseEnabled = false;
    ASSERT_TRUE(db.repository->insertAdditionalCharge(c).ok());
    const auto stored = db.repository->readAdditionalCharges();
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored.value().size(), 1);
    // Comparing the whole value covers each field at once, including the two flags set above.
    EXPECT_EQ(stored.value().front(), c);

    // A second insert with the same id reports success but leaves the row alone, so ok does not
    // tell a caller that its values were stored.
    AdditionalCharge again = sampleCharge("n1", "Other name");
    EXPECT_TRUE(db.repository->insertAdditionalCharge(again).ok());
    EXPECT_EQ(db.row("n1", "name")->at(0).toString(), "Delivery");
    EXPECT_EQ(db.chargeCount(), 1);
}

TEST_F(AdditionalChargeRepositoryTest, EmptyRequiredTextsAreRefusedAndNothingIsWritten) {
    db.charge("c1", "Delivery");
    struct Case {
        const char* field;
        std::function<void(AdditionalCharge&)> blank;
    } cases[] = {
        {"id", [](AdditionalCharge& c) { c.id.clear(); }},
        {"name", [](AdditionalCharge& c) { c.name.clear(); }},
        {"createdBy", [](AdditionalCharge& c) { c.stamp.createdBy.clear(); }},
    };
    // Each round empties one required text, first in a new charge and then in an edit of the
    // stored c1. Both must fail with the message of their own operation.
    for (const Case& c : cases) {
        AdditionalCharge fresh = sampleCharge("n1", "Packing");
        c.blank(fresh);
        EXPECT_EQ(db.repository->insertAdditionalCharge(fresh).failureText(), uikit::tr2(kInsertAdditionalChargeFailed))
            << c.field;
        AdditionalCharge edited = sampleCharge("c1", "Renamed");
        c.blank(edited);
        // An edit with an empty id points at no stored charge, so the update is tried only for the
        // name and the creator.
        if (edited.id.isEmpty()) continue;
        EXPECT_EQ(db.repository->updateAdditionalCharge(edited).failureText(),
                  uikit::tr2(kUpdateAdditionalChargeFailed))
            << c.field;
    }
    EXPECT_EQ(db.chargeCount(), 1);
    EXPECT_EQ(db.row("c1", "name")->at(0).toString(), "Delivery");
}

TEST_F(AdditionalChargeRepositoryTest, UpdateLeavesColumnsOfAbsentValuesAsStored) {
    db.charge("c1", "Delivery");
    AdditionalCharge c = sampleCharge("c1", "Home delivery");
    // Besides these two, the content key is also absent, as sampleCharge never sets it. The stored
    // key_c1 must survive, which means an update with an absent value cannot clear a column.
    c.stamp.updatedBy = std::nullopt;
    c.stamp.updatedAt = std::nullopt;
    c.isPercentage = true;
    ASSERT_TRUE(db.repository->updateAdditionalCharge(c).ok());
    const auto row = db.row("c1", "name, content_key, is_percentage, updated_at");
    EXPECT_EQ(row->at(0).toString(), "Home delivery");
    EXPECT_EQ(row->at(1).toString(), "key_c1");
    EXPECT_EQ(row->at(2).toInt(), 1);
    // The seeded row had no update time and the edit brought none, so the column is still null.
    EXPECT_TRUE(row->at(3).isNull());
    // No row with that id: nothing happens, and that is no failure.
    EXPECT_TRUE(db.repository->updateAdditionalCharge(sampleCharge("missing", "X")).ok());
    EXPECT_EQ(db.chargeCount(), 1);
}

TEST_F(AdditionalChargeRepositoryTest, DeleteIsRefusedWhileAnyVoucherChargeLineNamesTheCharge) {
    struct Case {
        const char* table;
        const char* voucherColumn;
    } cases[] = {
        {"sale_additional_charges", "sale_id"},
        {"sale_return_additional_charges", "sale_return_id"},
        {"purchase_additional_charges", "purchase_id"},
        {"purchase_return_additional_charges", "purchase_return_id"},
    };
    // Each table gets a charge of its own, such as used-sale_additional_charges, named by a line
    // in that table alone. A usage check that skipped one of the four tables would let that charge
    // be deleted.
    for (const Case& c : cases) {
        const QString id = QString("used-") + c.table;
        db.charge(id, id);
        db.chargeLine(c.table, c.voucherColumn, id);
        EXPECT_EQ(db.repository->deleteAdditionalCharge(id).failureText(), uikit::tr2(kAdditionalChargeInUse))
            << c.table;
        EXPECT_TRUE(db.row(id, "id")) << c.table;
    }
    // The lines from the loop are still stored but name other charges, so having charge lines at
    // all must not block this delete.
    db.charge("free", "Free");
    EXPECT_TRUE(db.repository->deleteAdditionalCharge("free").ok());
    EXPECT_FALSE(db.row("free", "id"));
    // Deleting an id that was never stored counts as success, like an update that finds no row.
    EXPECT_TRUE(db.repository->deleteAdditionalCharge("never-stored").ok());
}

TEST_F(AdditionalChargeRepositoryTest, DeleteIsRefusedWhenTheUsageCheckCannotRun) {
    db.charge("c1", "Delivery");
    // With one of the four tables gone the usage check fails instead of finding nothing. Taking
    // that for unused could delete a charge that a voucher still names, so the delete must stop,
    // with the general failure text and not the one for a charge in use.
    db.sql("DROP TABLE purchase_return_additional_charges");
    EXPECT_EQ(db.repository->deleteAdditionalCharge("c1").failureText(), uikit::tr2(kDeleteAdditionalChargeFailed));
    EXPECT_TRUE(db.row("c1", "id"));
}

// ---- list state object ----

class AdditionalChargeListCubitTest : public AdditionalChargeRepositoryTest {
protected:
    // Sorted by name these become Delivery, Home DELIVERY fee and Packing, so the positions used
    // in the tests differ from the order of seeding.
    void SetUp() override {
        db.charge("c1", "Delivery");
        db.charge("c2", "Packing");
        db.charge("c3", "Home DELIVERY fee");
        cubit = std::make_unique<AdditionalChargeListCubit>(*db.repository);
        ASSERT_TRUE(waitUntil([&] { return cubit->state().status == AdditionalChargeListStatus::success; }));
    }
    // The state object refers to the repository inside db. As a member of the derived class it is
    // destroyed before db, which belongs to the base.
    std::unique_ptr<AdditionalChargeListCubit> cubit;
};

TEST_F(AdditionalChargeListCubitTest, SearchIgnoresLetterCaseAndKeepsItsResultsUntilTheTextChanges) {
    // The text may stand anywhere in the name and in any case, so deliv also finds Home DELIVERY
    // fee.
    cubit->searchAdditionalCharges("deliv");
    EXPECT_TRUE(cubit->state().isSearching);
    EXPECT_EQ(namesOf(cubit->state().shownCharges()), (QStringList{"Delivery", "Home DELIVERY fee"}));

    ASSERT_TRUE(db.repository->insertAdditionalCharge(sampleCharge("n1", "Delivery extra")).ok());
    ASSERT_TRUE(waitUntil([&] { return cubit->state().charges.size() == 4; }));
    // The new charge matches the search and has reached the full list, yet the results still hold
    // two names. They are worked out when a search is made, not when the list changes.
    EXPECT_EQ(namesOf(cubit->state().searchResults), (QStringList{"Delivery", "Home DELIVERY fee"}));

    // An empty text ends the search and drops the old results, after which shownCharges falls back
    // to the full list of four.
    cubit->searchAdditionalCharges("");
    EXPECT_FALSE(cubit->state().isSearching);
    EXPECT_TRUE(cubit->state().searchResults.isEmpty());
    EXPECT_EQ(cubit->state().shownCharges().size(), 4);
}

TEST_F(AdditionalChargeListCubitTest, DeleteReportsTheNameOnSuccessAndTheRefusalWhileUsed) {
    const AdditionalCharge packing = cubit->state().charges.at(2);
    ASSERT_EQ(packing.name, "Packing");
    cubit->deleteCharge(packing);
    // The outcome and its message are there as soon as deleteCharge returns. The shorter list
    // comes later through the watch, so only that is waited for.
    EXPECT_EQ(cubit->state().status, AdditionalChargeListStatus::success);
    EXPECT_EQ(cubit->state().message, "Packing Delete Successfully");
    ASSERT_TRUE(waitUntil([&] { return cubit->state().charges.size() == 2; }));

    db.chargeLine("sale_additional_charges", "sale_id", "c1");
    // Position 0 is Delivery, the charge c1 that the sale line now names.
    cubit->deleteCharge(cubit->state().charges.at(0));
    EXPECT_EQ(cubit->state().status, AdditionalChargeListStatus::failure);
    EXPECT_EQ(cubit->state().message, uikit::tr2(kAdditionalChargeInUse));
    EXPECT_TRUE(db.row("c1", "id"));
}

// ---- entry state object ----

TEST(AdditionalChargeName, BlankAndTakenNamesAreProblems) {
    // The function knows only the names it is given, so the caller must leave out the name of the
    // charge being edited, or that charge would clash with itself.
    const QStringList names{"Delivery", "Packing"};
    struct Case {
        const char* text;
        AdditionalChargeNameProblem expected;
    } cases[] = {
        {"", AdditionalChargeNameProblem::empty},
        {"   ", AdditionalChargeNameProblem::empty},
        {"delivery", AdditionalChargeNameProblem::duplicate},
        {"PACKING", AdditionalChargeNameProblem::duplicate},
        // The field compares the text as typed; the save compares it trimmed.
        {"Delivery ", AdditionalChargeNameProblem::none},
        {"Labour", AdditionalChargeNameProblem::none},
    };
    for (const Case& c : cases) EXPECT_EQ(checkAdditionalChargeName(c.text, names), c.expected) << c.text;
}

class AdditionalChargeEntryCubitTest : public AdditionalChargeRepositoryTest {
protected:
    // The clock is replaced by a fixed 777, so stamps can be compared exactly. At least one charge
    // other than the edited one must be seeded first, because the wait ends only when the list of
    // taken names is not empty.
    std::unique_ptr<AdditionalChargeEntryCubit> entry(std::optional<AdditionalCharge> edited = std::nullopt) {
        auto cubit = std::make_unique<AdditionalChargeEntryCubit>(*db.repository, "b-1", "u-7", edited,
                                                                  [] { return qint64(777); });
        EXPECT_TRUE(waitUntil([&] { return !cubit->state().chargeNames.isEmpty(); }));
        return cubit;
    }
};

TEST_F(AdditionalChargeEntryCubitTest, AddingStoresANewBusinessChargeWithEveryScreenEnabled) {
    db.charge("c1", "Delivery");
    auto cubit = entry();
    EXPECT_EQ(cubit->state().chargeNames, QStringList{"Delivery"});
    cubit->setChargeType(AdditionalChargeType::percentage);
    // The name is stored without its outer spaces; the query below finds the row only as Packing.
    cubit->addCharge("  Packing ");
    EXPECT_EQ(cubit->state().status, AdditionalChargeEntryStatus::success);
    EXPECT_EQ(cubit->state().message, uikit::tr2(kAdditionalChargeAdded));
    // The row is looked up by name because the test never learns the id of the new charge.
    const auto row = db.client->getFirstOrNull(
        "SELECT is_percentage, is_enabled, is_purchase_enabled, is_purchase_return_enabled, is_sale_enabled, "
        "is_sale_return_enabled, is_global, business_id, created_by, updated_by, created_at, updated_at, content_key "
        "FROM mst_tbl_additional_charges WHERE name = 'Packing'");
    ASSERT_TRUE(row);
    // The values follow the column order of the query: percentage and five enabled flags are 1,
    // global is 0, then the business, both users and both times. A charge added by hand gets no
    // content key.
    EXPECT_EQ(*row, (QVariantList{1, 1, 1, 1, 1, 1, 0, "b-1", "u-7", "u-7", 777, 777, QVariant()}));
}

TEST_F(AdditionalChargeEntryCubitTest, AStoredNameIsRefusedIgnoringCaseAndSurroundingSpaces) {
    db.charge("c1", "Delivery");
    auto cubit = entry();
    cubit->addCharge(" DELIVERY ");
    EXPECT_EQ(cubit->state().status, AdditionalChargeEntryStatus::failure);
    // The message shows the name as it was typed, but trimmed, not the spelling that is stored.
    EXPECT_EQ(cubit->state().message, "DELIVERY already exists!");
    EXPECT_EQ(db.chargeCount(), 1);
}

TEST_F(AdditionalChargeEntryCubitTest, EditingAPercentageChargeKeepsItAPercentage) {
    db.charge("c1", "Service", {.percentage = true});
    // This second charge is needed for entry to finish its wait, since the edited charge does not
    // count among the taken names.
    db.charge("c2", "Delivery");
    auto cubit = entry(db.stored("c1"));
    EXPECT_EQ(cubit->state().chargeType, AdditionalChargeType::percentage);
    // The edited charge's own name is not taken.
    EXPECT_EQ(cubit->state().chargeNames, QStringList{"Delivery"});
    // The type is not chosen in this test, so the saved one can come only from the edited charge.
    cubit->renameCharge(*cubit->edited(), "Service fee");
    EXPECT_EQ(cubit->state().status, AdditionalChargeEntryStatus::success);
    EXPECT_EQ(cubit->state().message, uikit::tr2(kAdditionalChargeUpdated));
    const AdditionalCharge after = db.stored("c1");
    EXPECT_TRUE(after.isPercentage);
    EXPECT_EQ(after.name, "Service fee");
    // Only the update half of the stamp changes, to user u-7 and time 777. The creator u-0 and the
    // content key come from seeding and must be kept.
    EXPECT_EQ(after.stamp.updatedBy, QString("u-7"));
    EXPECT_EQ(after.stamp.updatedAt, qint64(777));
    EXPECT_EQ(after.stamp.createdBy, "u-0");
    EXPECT_EQ(after.contentKey, QString("key_c1"));
}

TEST_F(AdditionalChargeEntryCubitTest, RenameMayKeepTheOwnNameButNotTakeAnother) {
    db.charge("c1", "Service", {.percentage = true});
    db.charge("c2", "Delivery");
    auto cubit = entry(db.stored("c1"));
    // The type chosen here is saved together with the new name. That name differs from the stored
    // Service only in case and is accepted, because it is the charge's own.
    cubit->setChargeType(AdditionalChargeType::amount);
    cubit->renameCharge(*cubit->edited(), "service");
    EXPECT_EQ(cubit->state().status, AdditionalChargeEntryStatus::success);
    EXPECT_FALSE(db.stored("c1").isPercentage);

    // The charge is read again because the first rename has changed its row. The typed name
    // matches Delivery once trimmed and compared without case, so it is refused and the earlier
    // name stays.
    cubit->renameCharge(db.stored("c1"), "delivery ");
    EXPECT_EQ(cubit->state().status, AdditionalChargeEntryStatus::failure);
    EXPECT_EQ(cubit->state().message, "delivery already exists!");
    EXPECT_EQ(db.stored("c1").name, "service");
}

}  // namespace
