// Companions: absent versus present versus present null.
#include "database/generated/schema_tables.h"
#include "database/schema/row_integrity.h"

#include "column_text.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace database;

// A default-constructed companion has no field set, so both values of the flag give an empty map.
// The flag decides about nulls, and an absent field is not a null. The text form still names the
// fields, which makes it the place to see what was left out.
TEST(Companion, AllAbsentIsAnEmptyMap) {
    const CashCounterTableCompanion none;
    EXPECT_TRUE(none.toColumns(true).isEmpty());
    EXPECT_TRUE(none.toColumns(false).isEmpty());
    EXPECT_EQ(none.toString(),
              QStringLiteral(
                  "CashCounterTableCompanion(id: Value.absent(), createdBy: Value.absent(), updatedBy: Value.absent(), "
                  "createdAt: Value.absent(), updatedAt: Value.absent(), businessId: Value.absent(), "
                  "counterNo: Value.absent(), deletedAt: Value.absent(), rowid: Value.absent())"));
}

TEST(Companion, TextFormOfOnePresentValue) {
    const SettingsDetailsTableCompanion change({.value = qint64(1)});
    EXPECT_EQ(
        change.toString(),
        QStringLiteral("SettingsDetailsTableCompanion(id: Value.absent(), businessId: Value.absent(), "
                       "serialNo: Value.absent(), name: Value.absent(), value: Value(1), contentKey: Value.absent(), "
                       "hasRoute: Value.absent(), isLocal: Value.absent(), settingsGroupId: Value.absent(), "
                       "rowid: Value.absent())"));
    // The text form lists ten fields, nine of them absent, while the map holds the one entry that
    // would be written.
    EXPECT_EQ(describe(change.toColumns()), QStringList({"value=1"}));
}

// Naming a field with std::nullopt makes it present and null, whereas not naming it makes it
// absent. A row class differs here: its toColumns(true) drops nulls, but a companion keeps them,
// so an update can clear a column.
TEST(Companion, PresentNullIsInTheMapEitherWay) {
    const CashRegisterTableCompanion cleared({.updatedBy = std::nullopt, .status = false});
    EXPECT_EQ(describe(cleared.toColumns(true)), QStringList({"updated_by=null", "status=false"}));
    // ColumnMap equality also compares the order of entries, so both calls must give the same
    // sequence.
    EXPECT_EQ(cleared.toColumns(true), cleared.toColumns(false));
    EXPECT_TRUE(cleared.toString().contains(u"updatedBy: Value(null)"));
}

TEST(Companion, WarrantyClaimWritesExactlyItsColumns) {
    const WarrantyDetailsTableCompanion claim(
        {.updatedBy = "u1", .updatedAt = qint64(1700000000000), .claimDate = qint64(1700000000000), .isClaim = true});
    // Entries come out under column names, not field names: updatedBy becomes updated_by.
    EXPECT_EQ(describe(claim.toColumns()),
              QStringList({"updated_by=u1", "updated_at=1700000000000", "claim_date=1700000000000", "is_claim=true"}));
    // With false as the last argument the map is checked as an update, so columns that are not in
    // it are no problem.
    EXPECT_TRUE(validateIntegrity(WarrantyDetailsTable::definition(), claim.toColumns(), false).empty());
}

TEST(Companion, EqualityFollowsTheColumnMap) {
    const PurchaseOrderTableCompanion a({.status = "submitted", .submittedBy = "u1", .submittedAt = qint64(9)});
    const PurchaseOrderTableCompanion b({.status = "submitted", .submittedBy = "u1", .submittedAt = qint64(9)});
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));

    // The first map is {deleted_at: null} and the second is {}. Treating them as equal would
    // confuse clearing a column with leaving it alone.
    const PurchaseOrderTableCompanion withNull({.deletedAt = std::nullopt});
    const PurchaseOrderTableCompanion without;
    EXPECT_NE(withNull, without) << "present null differs from absent";
    // Unequal objects may in general share a hash, but a hash that skipped null entries would fail
    // here.
    EXPECT_NE(withNull.hashCode(), without.hashCode());
    EXPECT_NE(a, PurchaseOrderTableCompanion({.status = "draft", .submittedBy = "u1", .submittedAt = qint64(9)}));

    // The hash does not depend on the order of the entries.
    ColumnMap forward;
    forward.insert("status", "submitted");
    forward.insert("submitted_by", "u1");
    ColumnMap backward;
    backward.insert("submitted_by", "u1");
    backward.insert("status", "submitted");
    EXPECT_EQ(unorderedHash(forward), unorderedHash(backward));
    EXPECT_TRUE(forward.sameEntries(backward));
    // Equality of maps is stricter than sameEntries: the same two entries in another order are not
    // equal. Use sameEntries where order does not matter.
    EXPECT_FALSE(forward == backward);
}

// The last argument of validateIntegrity selects the rule: true checks an insert, where required
// columns must be present, and false checks an update. The same map can pass one and fail the
// other.
TEST(Companion, InsertAndUpdateChecks) {
    // These three columns are enough for an insert. The id is absent too, yet the check does not
    // report it.
    const CashCounterTableCompanion insert({.createdBy = "u1", .createdAt = qint64(5), .businessId = "b1"});
    EXPECT_TRUE(validateIntegrity(CashCounterTable::definition(), insert.toColumns(), true).empty());
    const CashCounterTableCompanion update({.deletedAt = qint64(7)});
    EXPECT_TRUE(validateIntegrity(CashCounterTable::definition(), update.toColumns(), false).empty());
    const auto missing = validateIntegrity(CashCounterTable::definition(), update.toColumns(), true);
    // The assertion stops the test before missing[0] is read from a list that may be empty.
    ASSERT_EQ(missing.size(), 3u);
    // A problem carries the field name createdBy, not the column name created_by.
    EXPECT_EQ(missing[0].field, QStringLiteral("createdBy"));

    const CashCounterTableCompanion withRowid({.deletedAt = qint64(7), .rowid = qint64(42)});
    // A present rowid is written like the other values and comes last in the map.
    EXPECT_EQ(describe(withRowid.toColumns()), QStringList({"deleted_at=7", "rowid=42"}));
    EXPECT_TRUE(validateIntegrity(CashCounterTable::definition(), withRowid.toColumns(), false).empty());
    EXPECT_TRUE(withRowid.toString().endsWith(u"rowid: Value(42))"));
}

TEST(Companion, RefusalQuotesTheCompanionsTextForm) {
    const CashCounterTableCompanion deleted({.deletedAt = qint64(7)});
    EXPECT_NO_THROW(ensureRowIntegrity(deleted, false));
    try {
        ensureRowIntegrity(deleted, true);
        // FAIL returns from the test, so the check after the catch block runs only when the
        // exception was thrown.
        FAIL() << "an insert without the required columns passed";
    } catch (const InvalidDataException& e) {
        // The message lists all the missing values, not just the first, in column order, and each
        // line ends with a newline, the last one included.
        EXPECT_EQ(e.message(),
                  QStringLiteral("Sorry, CashCounterTableCompanion(id: Value.absent(), createdBy: Value.absent(), "
                                 "updatedBy: Value.absent(), createdAt: Value.absent(), updatedAt: Value.absent(), "
                                 "businessId: Value.absent(), counterNo: Value.absent(), deletedAt: Value(7), "
                                 "rowid: Value.absent()) cannot be used for that because: \n"
                                 "• createdBy: This value was required, but isn't present\n"
                                 "• createdAt: This value was required, but isn't present\n"
                                 "• businessId: This value was required, but isn't present\n"));
    }
    // rowIntegrity runs the same check but returns the problems instead of throwing.
    EXPECT_EQ(rowIntegrity(deleted, true).size(), 3u);
}
