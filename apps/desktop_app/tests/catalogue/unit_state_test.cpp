// The unit screens' state objects and field rules: list search and deletes, the entry dialog's
// checks and saves, the conversion entry's duplicate checks, and the rights they are given.
#include "catalogue/state/unit_cubits.h"
#include "catalogue/data/unit_texts.h"

#include "testing/event_loop.h"
#include "unit_service_fixture.h"
#include "testing/names_of.h"

#include <gtest/gtest.h>

using namespace catalogue;
using testing_support::waitUntil;
using unit_test::conversion;
using unit_test::kAuthor;
using unit_test::kBusiness;
using unit_test::unit;
using unit_test::UnitDatabase;

namespace {

using testing_support::namesOf;

// Drives the state objects without any widgets. Calls such as deleteItem or addUnit leave their
// outcome in the state at once, so it is read on the next line; lists come from the database
// through the event loop and have to be waited for.
class UnitStateTest : public ::testing::Test {
protected:
    // Three units of the business and one global one. The counts in the tests start from these 4,
    // and the mixed case of "Piece", "Pcs" and "kg" is what the case and ordering checks rely on.
    void SetUp() override {
        db.addUnit(unit("box", "Box", "bx"));
        db.addUnit(unit("pc", "Piece", "Pcs"));
        db.addUnit(unit("kg", "kg", "kg"));
        db.addUnit(unit("lt", "Litre", "l", true));
    }
    UnitDatabase db;
    // A fixed time other than the builders' 1000, so a stamp written by the code under test can be
    // told from one that was seeded.
    Clock clock = [] { return qint64(777); };
};

TEST_F(UnitStateTest, ListSearchesNamesAndShortNamesAndClearingShowsAll) {
    UnitListCubit list(*db.units, kBusiness, true);
    // Nothing has been delivered yet, since the event loop has not run since the constructor.
    EXPECT_EQ(list.state().status, UnitListStatus::loading);
    ASSERT_TRUE(waitUntil([&] { return list.state().items.size() == 4; }));
    EXPECT_EQ(list.state().status, UnitListStatus::initial);
    // "pc" does not occur in the name "Piece"; it matches the short name "Pcs", regardless of
    // case.
    list.search("pc");
    EXPECT_TRUE(list.state().isSearching);
    EXPECT_EQ(namesOf(list.state().shown()), QStringList{"Piece"});
    list.search("zz");
    EXPECT_TRUE(list.state().shown().isEmpty());
    // An empty search text ends the search instead of matching nothing.
    list.search("");
    EXPECT_FALSE(list.state().isSearching);
    EXPECT_EQ(list.state().shown().size(), 4);
}

TEST_F(UnitStateTest, ListDeletesAnUnusedUnitAndRefusesAUsedOneOrOneWithoutTheRight) {
    // A product that names Piece is enough to make its delete fail.
    db.use("products", "unit_id", "pc");
    UnitListCubit list(*db.units, kBusiness, true);
    ASSERT_TRUE(waitUntil([&] { return list.state().items.size() == 4; }));
    list.deleteItem(unit("pc", "Piece", "Pcs"));
    EXPECT_EQ(list.state().status, UnitListStatus::failure);
    EXPECT_EQ(list.state().message, "Unit is used products, cannot be deleted");
    // The success text carries the deleted unit's name, here "kg".
    list.deleteItem(unit("kg", "kg", "kg"));
    EXPECT_EQ(list.state().status, UnitListStatus::success);
    EXPECT_EQ(list.state().message, "kg Delete Successfully");
    EXPECT_TRUE(waitUntil([&] { return list.state().items.size() == 3; }));

    UnitListCubit readOnly(*db.units, kBusiness, false);
    // The right is checked without waiting for this second list to load, and Box stays in the
    // table.
    readOnly.deleteItem(unit("box", "Box", "bx"));
    EXPECT_EQ(readOnly.state().message, "You don't have delete access!");
    list.deleteItem(unit("lt", "Litre", "l", true));  // global rows are never deleted here
    EXPECT_EQ(list.state().status, UnitListStatus::failure);
    // Of 4 units only kg is gone: Piece is in use, Box was refused for lack of the right and Litre
    // is global.
    EXPECT_EQ(db.count("mst_tbl_units"), 3);
}

// The rules get a plain list of units, so no database is needed. Comparisons ignore case, and in
// edit mode a unit is never in conflict with itself.
TEST(UnitEntryRules, NameAndShortNameChecks) {
    const QList<Unit> units{unit("kg", "kg", "kg"), unit("pc", "Piece", "Pcs")};
    struct NameCase {
        QString value;
        std::optional<Unit> edited;
        std::optional<QString> expected;
    } names[] = {
        {"   ", std::nullopt, QString("Unit Name is Required!")},
        {"KG ", std::nullopt, QString("KG  already exists!")},
        {"Paracetamol", std::nullopt, std::nullopt},
        {"kg", unit("kg", "kg", "kg"), std::nullopt},      // its own name in edit mode
        {"PIECE", unit("kg", "kg", "kg"), QString("PIECE already exists!")},
    };
    // The edited unit is exempt from its own name only: editing kg, "kg" passes but "PIECE" still
    // clashes with the other unit.
    for (const NameCase& c : names)
        EXPECT_EQ(unitNameProblem(c.value, units, c.edited), c.expected) << c.value.toStdString();
    struct ShortCase {
        QString value;
        std::optional<Unit> edited;
        std::optional<QString> expected;
    } shorts[] = {
        {"abcdef", std::nullopt, std::nullopt},
        {"abcdefg", std::nullopt, QString("Must between 6 character")},
        {"abcde  ", std::nullopt, QString("Must between 6 character")},
        {"  ", std::nullopt, QString("Unit Short Name is required!")},
        {"pcs", std::nullopt, QString("pcs already exists!")},
        {"Pcs", unit("pc", "Piece", "Pcs"), std::nullopt},
    };
    // The length counts the text as typed, spaces included: "abcdef" has 6 and passes, "abcde  "
    // has 7 and is refused. Text made only of spaces counts as missing, not as short enough.
    for (const ShortCase& c : shorts)
        EXPECT_EQ(unitShortNameProblem(c.value, units, c.edited), c.expected) << c.value.toStdString();
    // The Bangla screen says it in Bangla, the typed name kept as typed.
    uikit::setCurrentLanguage(uikit::Language::bengali);
    EXPECT_EQ(unitNameProblem("KG", units, std::nullopt), QString("KG ইতিমধ্যে আছে!"));
    EXPECT_EQ(unitShortNameProblem("pcs", units, std::nullopt), QString("pcs ইতিমধ্যে আছে!"));
    // Set back because the language outlives this test. The checks above are EXPECTs, which do not
    // return on failure, so this line is always reached.
    uikit::setCurrentLanguage(uikit::Language::english);
}

// A new unit takes its business, its author and the time from what the cubit was given, not from
// the caller of addUnit.
TEST_F(UnitStateTest, EntryAddsAUnitWithItsAuditFieldsAndRefusesWithoutTheRight) {
    UnitEntryCubit entry(*db.units, kBusiness, kAuthor, true, clock);
    ASSERT_TRUE(waitUntil([&] { return entry.state().units.size() == 4; }));
    entry.addUnit("Dozen", "dz");
    EXPECT_EQ(entry.state().status, UnitEntryStatus::success);
    EXPECT_EQ(entry.state().message, "Unit add successfully");
    const auto row = db.client->getFirstOrNull(
        "SELECT business_id, created_by, updated_by, created_at, is_global FROM mst_tbl_units WHERE name = 'Dozen'");
    ASSERT_TRUE(row);
    // The author is written as updated_by as well as created_by, 777 is the fixed clock, and a
    // unit added here is not global.
    EXPECT_EQ(*row, (QVariantList{kBusiness, kAuthor, kAuthor, 777, 0}));
    // The list was read once: the new unit is not among the checks.
    EXPECT_EQ(entry.state().units.size(), 4);

    UnitEntryCubit readOnly(*db.units, kBusiness, kAuthor, false, clock);
    readOnly.addUnit("Gram", "g");
    EXPECT_EQ(readOnly.state().status, UnitEntryStatus::failure);
    EXPECT_EQ(readOnly.state().message, "You don't have edit access!");
    // 4 seeded units and Dozen make 5; Gram was refused before anything was stored.
    EXPECT_EQ(db.count("mst_tbl_units"), 5);
}

// The edits start without waiting for the unit list, so the clashes found here come from the
// stored rows.
TEST_F(UnitStateTest, EditChecksTheStoredRowsAndKeepsItsOwnNames) {
    UnitEntryCubit entry(*db.units, kBusiness, kAuthor, true, clock);
    const Unit piece = unit("pc", "Piece", "Pcs");
    entry.editUnit(piece, "Box", "p");
    EXPECT_EQ(entry.state().message, "Box already exists!");
    // The new name "Pieces" is free, so it is the short name that stops this edit: "BX" equals
    // Box's "bx" when case is ignored.
    entry.editUnit(piece, "Pieces", "BX");
    EXPECT_EQ(entry.state().message, "BX already exists!");
    // Differs from the unit's own name by case only and keeps its short name. Neither counts as a
    // duplicate, because the row being edited is left out of the comparison.
    entry.editUnit(piece, "piece", "Pcs");
    EXPECT_EQ(entry.state().status, UnitEntryStatus::success);
    EXPECT_EQ(entry.state().message, "Update successfully");
    EXPECT_EQ(db.client->getFirstOrNull("SELECT name, updated_at FROM mst_tbl_units WHERE id = 'pc'")->at(0), "piece");
}

TEST(ConversionRateRules, FieldTextAndState) {
    EXPECT_EQ(conversionRateProblem(""), std::optional<QString>("Conversion rate is required!"));
    EXPECT_EQ(conversionRateProblem("  "), std::optional<QString>("Conversion rate is required!"));
    // Text that is not a number gets its own message; "0" and "-2" are numbers and fail on the
    // lower bound instead.
    EXPECT_EQ(conversionRateProblem("abc"), std::optional<QString>("Invalid Conversion Rate!"));
    EXPECT_EQ(conversionRateProblem("0"), std::optional<QString>("Conversion Rate should be greater than 0!"));
    EXPECT_EQ(conversionRateProblem("-2"), std::optional<QString>("Conversion Rate should be greater than 0!"));
    EXPECT_EQ(conversionRateProblem("12"), std::nullopt);
    // Outer spaces are dropped before the number is read.
    EXPECT_DOUBLE_EQ(conversionRateOfText(" 0.0833 "), 0.0833);
    // Text that cannot be read gives 0, which as a rate is itself out of range, so it cannot pass
    // for a usable value.
    EXPECT_DOUBLE_EQ(conversionRateOfText("x"), 0);
    // A whole rate goes into the field without decimals, while 0.5 keeps the one it needs.
    EXPECT_EQ(conversionRateFieldText(12), "12");
    EXPECT_EQ(conversionRateFieldText(0.5), "0.5");
}

// A duplicate is the same two units in either direction at an equal rate. The cases share one
// database and build on each other, so their order matters.
TEST_F(UnitStateTest, ConversionEntryOffersEveryUnitButThePrimaryAndRefusesTheSameConversion) {
    const Unit box = unit("box", "Box", "bx");
    const Unit piece = unit("pc", "Piece", "Pcs");
    UnitConversionEntryCubit add(*db.conversions, *db.units, kBusiness, kAuthor, true, box, std::nullopt, clock);
    // 4 units less the primary one. The global Litre is on offer too.
    ASSERT_TRUE(waitUntil([&] { return add.state().units.size() == 3; }));
    EXPECT_FALSE(namesOf(add.state().units).contains("Box"));
    add.chooseSecondaryUnit(piece);
    add.setConversionRate(12);
    add.addUnitConversion();
    EXPECT_EQ(add.state().status, UnitConversionEntryStatus::success);
    EXPECT_EQ(add.state().message, "Unit Conversion add successfully");

    struct Case {
        Unit primary, secondary;
        double rate;
        QString expected;
    } cases[] = {
        {piece, box, 12, "This conversion already exist"},
        {box, piece, 12, "This conversion already exist"},
        {piece, box, 0.0833, "Unit Conversion add successfully"},
        {box, piece, 10, "Unit Conversion add successfully"},
    };
    // Once Box to Piece at 12 is stored, Piece to Box at 12 is refused as well. At 0.0833 it is
    // accepted although that is close to 1/12: the rates are compared as they stand, not
    // converted.
    for (const Case& c : cases) {
        // A new cubit for each case, so that no status or message is carried over. The secondary
        // unit is set directly, without waiting for the list of units.
        UnitConversionEntryCubit entry(*db.conversions, *db.units, kBusiness, kAuthor, true, c.primary, std::nullopt,
                                       clock);
        entry.chooseSecondaryUnit(c.secondary);
        entry.setConversionRate(c.rate);
        entry.addUnitConversion();
        EXPECT_EQ(entry.state().message, c.expected) << c.primary.name.toStdString() << " " << c.rate;
    }
    // One stored at first and two accepted cases make 3; the two refused ones left nothing behind.
    EXPECT_EQ(db.count("mst_tbl_unit_conversions"), 3);
}

// Saving without a change must not be taken for a duplicate of the row that is being edited.
TEST_F(UnitStateTest, EditingAConversionUnchangedIsAcceptedAndWithoutTheRightRefused) {
    UnitConversion stored = conversion("c-1", "box", "pc", 12);
    db.addConversion(stored);
    // The builder fills in ids only. The primary unit is dereferenced for the constructor below,
    // so it must be set before that.
    stored.primaryUnit = unit("box", "Box", "bx");
    stored.secondaryUnit = unit("pc", "Piece", "Pcs");
    UnitConversionEntryCubit edit(*db.conversions, *db.units, kBusiness, kAuthor, true, *stored.primaryUnit, stored,
                                  clock);
    EXPECT_TRUE(edit.isEditMode());
    EXPECT_DOUBLE_EQ(edit.state().conversionRate, 12);
    edit.editUnitConversion();
    EXPECT_EQ(edit.state().status, UnitConversionEntryStatus::success);
    EXPECT_EQ(edit.state().message, "Update successfully");

    UnitConversionEntryCubit readOnly(*db.conversions, *db.units, kBusiness, kAuthor, false, *stored.primaryUnit,
                                      stored, clock);
    // The rate can still be changed in the state without the right. The refusal comes on saving,
    // so the row keeps 12.
    readOnly.setConversionRate(20);
    readOnly.editUnitConversion();
    EXPECT_EQ(readOnly.state().message, "You don't have edit access!");
    EXPECT_DOUBLE_EQ(
        db.client->getFirstOrNull("SELECT conversion_rate FROM mst_tbl_unit_conversions WHERE id = 'c-1'")->at(0).toDouble(),
        12);
}

TEST_F(UnitStateTest, DetailsListTheUnitsConversionsAndDeleteOnlyUnusedOnesWithTheRight) {
    db.addConversion(conversion("c-1", "box", "pc", 12));
    db.addConversion(conversion("c-2", "box", "kg", 3));
    // A sale line that names c-1 blocks its delete and leaves c-2 free.
    db.use("sale_details", "unit_conversion_id", "c-1");
    UnitDetailsCubit details(*db.conversions, unit("box", "Box", "bx"), true);
    ASSERT_TRUE(waitUntil([&] { return details.state().conversions.size() == 2; }));
    // By the secondary unit's name, binary order: "Piece" before "kg".
    ASSERT_EQ(details.state().conversions[0].id, "c-1");
    details.deleteItem(details.state().conversions[0]);
    EXPECT_EQ(details.state().message, "This unit conversion is used in vouchers. Could not delete!");
    // Index 1 is still c-2, because the refused delete did not change the list.
    details.deleteItem(details.state().conversions[1]);
    EXPECT_EQ(details.state().status, UnitDetailsStatus::success);
    EXPECT_EQ(details.state().message, "Delete Successfully");
    EXPECT_TRUE(waitUntil([&] { return details.state().conversions.size() == 1; }));
    // The outcome stays after the watch delivered.
    EXPECT_EQ(details.state().message, "Delete Successfully");

    UnitDetailsCubit readOnly(*db.conversions, unit("box", "Box", "bx"), false);
    ASSERT_TRUE(waitUntil([&] { return readOnly.state().conversions.size() == 1; }));
    // The message is about the right, and c-1, which is also in use by the sale line, remains as
    // the one row counted below.
    readOnly.deleteItem(readOnly.state().conversions[0]);
    EXPECT_EQ(readOnly.state().message, "You don't have delete access!");
    EXPECT_EQ(db.count("mst_tbl_unit_conversions"), 1);
}

// The rates are set on the units by hand because the labels relative to a base unit are built from
// them; the filter needs no database.
TEST(UnitPicker, FiltersByTheLabelRelativeToTheBase) {
    Unit piece = unit("pc", "Piece", "Pcs");
    piece.conversionRate = 12;
    Unit carton = unit("ct", "Carton", "ct");
    carton.conversionRate = 0.1;
    const QList<Unit> units{piece, carton};
    // An empty search returns all units in the order they came.
    EXPECT_EQ(filterPickerUnits(units, std::nullopt, ""), units);
    EXPECT_EQ(namesOf(filterPickerUnits(units, std::nullopt, "CAR")), QStringList{"Carton"});
    const Unit box = unit("box", "Box", "bx");
    // Relative to Box, both labels name the box; "12.00" only Piece's.
    EXPECT_EQ(filterPickerUnits(units, box, "box").size(), 2);
    // The label writes the rate with two decimals, so Piece's 12 is found as "12.00", a text that
    // Carton's 0.1 does not give.
    EXPECT_EQ(namesOf(filterPickerUnits(units, box, "12.00")), QStringList{"Piece"});
}

}  // namespace
