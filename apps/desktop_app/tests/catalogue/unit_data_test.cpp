// Units and their conversions: the models' texts, the conversion reads in both directions, the
// duplicate check of conversions, and the deletes refused while anything names the row.
#include "catalogue/data/unit_models.h"
#include "catalogue/data/unit_repository.h"
#include "catalogue/data/unit_texts.h"
#include "core/foundation/errors.h"

#include "testing/event_loop.h"
#include "unit_service_fixture.h"
#include "testing/json_keys.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace catalogue;
using testing_support::waitUntil;
using unit_test::conversion;
using unit_test::unit;
using unit_test::UnitDatabase;

namespace {

using testing_support::keysOf;

// name -> rate, in a stable order for comparison.
std::map<QString, double> ratesOf(const QList<Unit>& units) {
    // A name seen before goes in under "#2", so a unit listed twice makes the map larger instead
    // of overwriting its first rate. Piece at 12 and again at 10 gives {"Piece": 12, "Piece#2":
    // 10}, which then fails the comparison.
    std::map<QString, double> rates;
    for (const Unit& u : units) rates[u.name + (rates.count(u.name) ? QStringLiteral("#2") : QString())] =
        u.conversionRate;
    return rates;
}

TEST(UnitModels, ConversionJsonKeysInFieldOrderWithTheUnitsMaps) {
    UnitConversion c = conversion("c-1", "box", "pc", 12);
    // Only the primary unit is filled in. The absent secondary one must still have its key, with a
    // null value.
    c.primaryUnit = unit("box", "Box", "bx");
    const auto json = unitConversionToJson(c);
    EXPECT_EQ(keysOf(json), (std::vector<std::string>{"id", "primaryUnitId", "conversionUnitId", "conversionRate",
                                                      "isGlobal", "businessId", "createdBy", "updatedBy", "createdAt",
                                                      "updatedAt", "primaryUnit", "secondaryUnit"}));
    EXPECT_EQ(json["primaryUnit"]["shortName"], "bx");
    EXPECT_TRUE(json["secondaryUnit"].is_null());
    EXPECT_TRUE(json["updatedBy"].is_null());
    // A whole rate such as 12 still goes out as a floating-point number.
    EXPECT_TRUE(json["conversionRate"].is_number_float());
}

TEST(UnitModels, RowsRefuseEmptyRequiredFields) {
    // The accepted case comes first: the refused units below each differ from it by one empty
    // field, namely id, name, short name or creator. The creator is cleared inside a lambda called
    // on the spot.
    EXPECT_NO_THROW(unitToTableData(unit("u-1", "Box", "bx")));
    for (Unit bad : {unit("", "Box", "bx"), unit("u-1", "", "bx"), unit("u-1", "Box", ""), [] {
             Unit u = unit("u-1", "Box", "bx");
             u.stamp.createdBy.clear();
             return u;
         }()}) {
        try {
            unitToTableData(bad);
            // Reached only when nothing was thrown, so an accepted row counts as a failure.
            ADD_FAILURE() << "accepted " << bad.name.toStdString();
        } catch (const core::AppException& e) {
            EXPECT_TRUE(e.text().contains("Field is empty")) << e.text().toStdString();
        }
    }
    // The arguments are id, primary unit, secondary unit and rate: here the secondary one is
    // empty, in the next line the primary one.
    EXPECT_THROW(unitConversionToTableData(conversion("c-1", "box", "", 12)), core::AppException);
    EXPECT_THROW(unitConversionToTableData(conversion("c-1", "", "pc", 12)), core::AppException);
    const UnitConversion c = conversion("c-1", "box", "pc", 12);
    EXPECT_EQ(unitConversionFromTableData(unitConversionToTableData(c)), c);
}

TEST(UnitModels, LabelNamesTheUnitRelativeToTheBase) {
    // The rate tells how many of the unit make one base unit, and the label picks the direction
    // that gives a number of at least 1. At 12 Piece per Box it reads "Box = 12.00 Piece"; at 0.1
    // Carton per Box it turns round to 1 / 0.1, "Carton = 10.00 Box". A rate of exactly 1 keeps
    // the first form, and so does NaN.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        QString name;
        double rate;
        QString id;
        std::optional<QString> baseName;
        QString expected;
    } cases[] = {
        {"Piece", 12, "pc", QString("Box"), "Box = 12.00 Piece"},
        {"Carton", 0.1, "ct", QString("Box"), "Carton = 10.00 Box"},
        {"Piece", 1, "pc", QString("Box"), "Box = 1.00 Piece"},
        {"Half", 0.5, "hf", QString("Box"), "Half = 2.00 Box"},
        {"Box", 1, "box", QString("Box"), "Box"},          // the base itself
        {"Piece", 12, "pc", std::nullopt, "Piece"},        // no base name
        {"Dozen", 1.0 / 3, "dz", QString("Box"), "Dozen = 3.00 Box"},
        {"Odd", nan, "od", QString("Box"), "Box = NaN Odd"},
    };
    for (const Case& c : cases) {
        // The unit's id is set against the base id "box" passed below, so the case with id "box"
        // is the base itself and gets just its name.
        Unit u = unit(c.id, c.name, "x");
        u.conversionRate = c.rate;
        EXPECT_EQ(unitConversionLabel(u, "box", c.baseName), c.expected) << c.expected.toStdString();
    }
}

TEST(UnitModels, ConversionTextWritesTheShortestExactRate) {
    // Whole rates keep one decimal (12 gives "12.0"), and others get the fewest digits that read
    // back as the same double. Plain notation still holds at 0.000001 and at 123456789012; 1e-7
    // and 1e21 take an exponent, written "1e-7" without padding and "1e+21" with its sign.
    struct Case {
        double rate;
        QString expected;
    } cases[] = {
        {12, "1 Box = 12.0 Piece"},       {0.5, "1 Box = 0.5 Piece"},     {0.0833, "1 Box = 0.0833 Piece"},
        {1.0 / 3, "1 Box = 0.3333333333333333 Piece"}, {1e-7, "1 Box = 1e-7 Piece"},
        {1.5e-7, "1 Box = 1.5e-7 Piece"}, {1e21, "1 Box = 1e+21 Piece"},  {123456789012, "1 Box = 123456789012.0 Piece"},
        {0.000001, "1 Box = 0.000001 Piece"},
    };
    for (const Case& c : cases) {
        UnitConversion conv = conversion("c", "box", "pc", c.rate);
        conv.primaryUnit = unit("box", "Box", "bx");
        conv.secondaryUnit = unit("pc", "Piece", "pc");
        EXPECT_EQ(unitConversionText(conv), c.expected) << c.expected.toStdString();
    }
    // Neither unit is attached, so both names fall back to "N/A"; the ids aren't shown in their
    // place.
    UnitConversion bare = conversion("c", "box", "pc", 2);
    EXPECT_EQ(unitConversionText(bare), "1 N/A = 2.0 N/A");
    // A unit that is attached but has an empty name falls back in the same way.
    bare.secondaryUnit = unit("pc", "", "pc");
    EXPECT_EQ(unitConversionText(bare), "1 N/A = 2.0 N/A");
}

class UnitRepositoryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each test gets a new fixture and so a new database, holding these three units and no
        // conversions.
        db.addUnit(unit("box", "Box", "bx"));
        db.addUnit(unit("pc", "Piece", "pc"));
        db.addUnit(unit("kg", "Kilogram", "kg"));
    }
    // The id passed here is a unit's, in spite of the called method's name. A failed read is
    // recorded and gives an empty list, so the test goes on and its rate comparison may fail as a
    // second symptom.
    QList<Unit> linked(const QString& id) {
        const auto read = db.units->readUnitConversionsOfProduct(id);
        EXPECT_TRUE(read.ok()) << read.failureText().toStdString();
        return read.valueOr({});
    }
    UnitDatabase db;
};

TEST_F(UnitRepositoryTest, BoxOfTwelvePiecesGivesTwelveAndATwelfthFromBothSides) {
    db.addConversion(conversion("c-1", "box", "pc", 12));
    // The given unit itself is in the list at rate 1, beside its partner.
    EXPECT_EQ(ratesOf(linked("box")), (std::map<QString, double>{{"Box", 1}, {"Piece", 12}}));
    const auto fromPiece = ratesOf(linked("pc"));
    ASSERT_EQ(fromPiece.size(), 2u);
    // The same row read from the other side is inverted: one piece is 1/12 of a box, about 0.0833.
    // The result of a division is compared with a tolerance.
    EXPECT_DOUBLE_EQ(fromPiece.at("Box"), 1.0 / 12);
    EXPECT_DOUBLE_EQ(fromPiece.at("Piece"), 1);

    // The stream answers the same list, once: a later change does not re-run it.
    QList<Unit> streamed;
    // Counts the calls, because a second delivery of the same list couldn't be seen in the list
    // itself.
    int deliveries = 0;
    auto watch = db.units->getUnitConversionsOfProduct("pc", [&](const QList<Unit>& units) {
        streamed = units;
        ++deliveries;
    });
    ASSERT_TRUE(waitUntil([&] { return deliveries == 1; }));
    EXPECT_EQ(ratesOf(streamed), fromPiece);
    // A callback that doesn't come can't be waited for. This second watch does follow the tables:
    // once it has seen the new row, the first one had its chance to run again, and its count must
    // still be 1.
    int sentinel = 0;
    auto following = db.conversions->watchUnitConversionsWithUnits("box", [&](const QList<UnitConversion>& c) {
        sentinel = int(c.size());
    });
    // The first delivery has to arrive before the insert, so that going from 1 to 2 proves the
    // change was noticed.
    ASSERT_TRUE(waitUntil([&] { return sentinel == 1; }));
    db.addConversion(conversion("c-2", "box", "pc", 10));
    ASSERT_TRUE(waitUntil([&] { return sentinel == 2; })) << "a watch of the tables has seen the change";
    EXPECT_EQ(deliveries, 1);
}

// Two rows for one pair are one choice, the vouchers' (the row from the given unit, then the lower
// id): the partner is offered once, at the rate a line in it is then counted by.
TEST_F(UnitRepositoryTest, AUnitWithoutConversionsGivesNothingAndTwoRatesGiveThePartnerOnceAtTheVouchersRate) {
    // A unit without conversions gives an empty list, without even itself at rate 1.
    EXPECT_TRUE(linked("kg").isEmpty());
    db.addConversion(conversion("c-1", "box", "pc", 12));
    db.addConversion(conversion("c-2", "box", "pc", 10));
    // Both rows are stated from box, so the lower id "c-1" decides: 12, not 10.
    EXPECT_EQ(ratesOf(linked("box")), (std::map<QString, double>{{"Box", 1}, {"Piece", 12}})) << "each unit once";
    // A row stated from the other side loses to one from the given unit, whatever its id.
    db.addConversion(conversion("c-0", "pc", "box", 0.125));
    // "c-0" has the lowest id but is stated from the piece. If it won, Piece would read 1 / 0.125
    // = 8 here.
    EXPECT_EQ(ratesOf(linked("box")), (std::map<QString, double>{{"Box", 1}, {"Piece", 12}}));
    // Read from the piece, "c-0" is the row stated from the given unit, so its 0.125 is used as it
    // stands and not the 1/12 that "c-1" would give.
    EXPECT_EQ(ratesOf(linked("pc")), (std::map<QString, double>{{"Box", 0.125}, {"Piece", 1}}));
}

TEST_F(UnitRepositoryTest, WatchListsTheBusinessAndGlobalUnitsByName) {
    // The last argument marks the unit as global. The next unit belongs to another business and
    // isn't global, so it must stay out.
    db.addUnit(unit("g-1", "Litre", "l", true));
    db.addUnit(unit("o-1", "Alien", "al", false, "b-other"));
    QList<Unit> shown;
    auto watch = db.units->watchUnits(unit_test::kBusiness, [&](const QList<Unit>& units) { shown = units; });
    // Three units from SetUp plus Litre; a fifth would mean the other business's unit had slipped
    // in.
    ASSERT_TRUE(waitUntil([&] { return shown.size() == 4; }));
    QStringList names;
    for (const Unit& u : shown) names << u.name;
    // Sorted by name: Piece was added before Kilogram.
    EXPECT_EQ(names, (QStringList{"Box", "Kilogram", "Litre", "Piece"}));
    db.addUnit(unit("dz", "Dozen", "dz"));
    EXPECT_TRUE(waitUntil([&] { return shown.size() == 5; }));
}

TEST_F(UnitRepositoryTest, InsertOfAnExistingIdSucceedsAndKeepsTheRow) {
    // Inserting an id that exists reports success but changes nothing, unlike a service's insert,
    // which fails. A caller can't tell from the result whether its values were written; changing a
    // row takes updateUnit.
    EXPECT_TRUE(db.units->insertUnit(unit("box", "Crate", "cr")).ok());
    EXPECT_EQ(db.client->getFirstOrNull("SELECT name FROM mst_tbl_units WHERE id = 'box'")->at(0).toString(), "Box");
    Unit renamed = unit("box", "Crate", "cr");
    renamed.stamp.updatedBy = QString("u-2");
    EXPECT_TRUE(db.units->updateUnit(renamed).ok());
    EXPECT_EQ(db.client->getFirstOrNull("SELECT name, updated_by FROM mst_tbl_units WHERE id = 'box'")->at(1),
              QVariant("u-2"));
}

TEST_F(UnitRepositoryTest, AUnitNamedByAnyRowIsRefusedAndAnUnusedOneDeleted) {
    const QString refusal = uikit::tr2(unit_texts::unitInUse);
    EXPECT_EQ(refusal, "Unit is used products, cannot be deleted");
    // Table and column pairs that can name a unit. Conversions appear twice because a unit may
    // stand on either side of one. A new table with a unit column needs a line here as well as in
    // the delete's check.
    const std::pair<QString, QString> users[] = {
        {"products", "unit_id"},
        {"mst_tbl_unit_conversions", "primary_unit_id"},
        {"mst_tbl_unit_conversions", "conversion_unit_id"},
        {"sale_details", "unit_id"},
        {"sale_return_details", "unit_id"},
        {"sale_return_details_quick", "unit_id"},
        {"purchase_details", "unit_id"},
        {"purchase_return_details", "unit_id"},
        {"product_stock_adjustments", "unit_id"},
        {"product_damages", "unit_id"},
    };
    int n = 0;
    for (const auto& [table, column] : users) {
        // A new unit for each pair, so rows left by earlier rounds can't cause the refusal.
        const QString id = QStringLiteral("used-%1").arg(++n);
        db.addUnit(unit(id, "Used " + id, "u" + QString::number(n)));
        db.use(table, column, id);
        const auto result = db.units->deleteUnit(id);
        ASSERT_FALSE(result.ok()) << table.toStdString() << "." << column.toStdString();
        EXPECT_EQ(result.failure().text, refusal) << table.toStdString();
        // Besides the text, the failure says by its kind that the data was refused.
        EXPECT_TRUE(result.failure().refusedData());
        EXPECT_EQ(db.client->getFirstOrNull("SELECT COUNT(*) FROM mst_tbl_units WHERE id = ?", {id})->at(0).toInt(), 1);
    }
    // No row names the kilogram, so its delete goes through; this shows that the refusals above
    // come from the usage rows.
    EXPECT_TRUE(db.units->deleteUnit("kg").ok());
    EXPECT_EQ(db.client->getFirstOrNull("SELECT COUNT(*) FROM mst_tbl_units WHERE id = 'kg'")->at(0).toInt(), 0);
}

TEST_F(UnitRepositoryTest, UsageChecksThatCannotRunRefuseTheDelete) {
    db.addConversion(conversion("c-1", "box", "pc", 12));
    // Both deletes below look into this table, so dropping it makes both checks fail.
    db.sql("DROP TABLE sale_details");
    // The kilogram is the unit to try: box and piece are named by "c-1" and could be refused as in
    // use, which would hide the failed check.
    const auto unitResult = db.units->deleteUnit("kg");
    ASSERT_FALSE(unitResult.ok());
    EXPECT_EQ(unitResult.failure().text, uikit::tr2(unit_texts::deleteUnitFailed));
    EXPECT_EQ(db.count("mst_tbl_units"), 3);
    const auto conversionResult = db.conversions->deleteUnitConversion("c-1");
    ASSERT_FALSE(conversionResult.ok());
    // No voucher line names "c-1", so the general failure text shows that the check itself failed.
    EXPECT_EQ(conversionResult.failure().text, uikit::tr2(unit_texts::deleteUnitConversionFailed));
    EXPECT_EQ(db.count("mst_tbl_unit_conversions"), 1);
}

TEST_F(UnitRepositoryTest, AConversionNamedByAVoucherLineIsRefused) {
    const QString refusal = uikit::tr2(unit_texts::unitConversionInUse);
    EXPECT_EQ(refusal, "This unit conversion is used in vouchers. Could not delete!");
    // Shorter than the list for units: these are the voucher line tables, the ones used here with
    // a unit_conversion_id column.
    const QString tables[] = {"sale_details", "sale_return_details", "sale_return_details_quick", "purchase_details",
                              "purchase_return_details"};
    int n = 0;
    for (const QString& table : tables) {
        const QString id = QStringLiteral("conv-%1").arg(++n);
        // The rates run from 11 to 15, so the five conversions of the same pair differ from one
        // another.
        db.addConversion(conversion(id, "box", "pc", 10 + n));
        db.use(table, "unit_conversion_id", id);
        const auto result = db.conversions->deleteUnitConversion(id);
        ASSERT_FALSE(result.ok()) << table.toStdString();
        EXPECT_EQ(result.failure().text, refusal);
    }
    db.addConversion(conversion("free", "box", "kg", 5));
    EXPECT_TRUE(db.conversions->deleteUnitConversion("free").ok());
    EXPECT_EQ(db.client->getFirstOrNull("SELECT COUNT(*) FROM mst_tbl_unit_conversions WHERE id = 'free'")->at(0).toInt(),
              0);
}

TEST_F(UnitRepositoryTest, ConversionExistsInEitherOrderWithTheSameRateOnly) {
    db.addConversion(conversion("c-1", "box", "pc", 12));
    struct Case {
        // Secondary comes before primary, in the order of the call below and opposite to
        // conversion(), which takes the primary first.
        QString secondary, primary;
        double rate;
        // The id of a row to leave out of the search, so that a conversion being edited doesn't
        // count as its own duplicate.
        std::optional<QString> excluded;
        bool expected;
    } cases[] = {
        {"pc", "box", 12, std::nullopt, true},      // the same conversion
        {"box", "pc", 12, std::nullopt, true},      // one piece = 12 boxes: the same pair and rate
        {"box", "pc", 0.0833, std::nullopt, false}, // the inverse rate is another conversion
        {"pc", "box", 10, std::nullopt, false},     // another rate
        {"kg", "box", 12, std::nullopt, false},     // another pair
        {"pc", "box", 12, QString("c-1"), false},   // the edited conversion itself
    };
    for (const Case& c : cases) {
        // The rate is compared as given, without inverting it for the swapped pair. Against the
        // stored box to piece at 12, piece to box at 12 is a match, while piece to box at 0.0833
        // isn't, although it states the same ratio.
        const auto exists = db.conversions->unitConversionExists(c.secondary, c.primary, c.rate, c.excluded);
        ASSERT_TRUE(exists.ok());
        EXPECT_EQ(exists.value(), c.expected)
            << c.primary.toStdString() << "->" << c.secondary.toStdString() << " " << c.rate;
    }
}

TEST_F(UnitRepositoryTest, ConversionsOfAUnitComeWithBothUnitsBySecondaryName) {
    db.addConversion(conversion("c-1", "box", "pc", 12));
    db.addConversion(conversion("c-2", "box", "kg", 5));
    db.addConversion(conversion("c-3", "pc", "kg", 0.1));  // primary is Piece: not Box's
    QList<UnitConversion> shown;
    auto watch = db.conversions->watchUnitConversionsWithUnits("box", [&](const QList<UnitConversion>& c) { shown = c; });
    ASSERT_TRUE(waitUntil([&] { return shown.size() == 2; }));
    EXPECT_EQ(shown[0].id, "c-2");  // Kilogram before Piece
    // Fatal, because the lines below dereference both units.
    ASSERT_TRUE(shown[0].secondaryUnit && shown[0].primaryUnit);
    EXPECT_EQ(shown[0].secondaryUnit->name, "Kilogram");
    EXPECT_EQ(shown[0].primaryUnit->name, "Box");
    // The second entry is "c-1"; its text needs both names, so it also shows that the units came
    // along with the row.
    EXPECT_EQ(unitConversionText(shown[1]), "1 Box = 12.0 Piece");
    // A renamed unit re-emits the list.
    Unit renamed = unit("pc", "Pieces", "pc");
    ASSERT_TRUE(db.units->updateUnit(renamed).ok());
    // No conversion row changed, so the new list can only come from the watch following the units
    // too. The size is tested first to keep the index valid.
    EXPECT_TRUE(waitUntil([&] { return shown.size() == 2 && shown[1].secondaryUnit->name == "Pieces"; }));
}

}  // namespace
