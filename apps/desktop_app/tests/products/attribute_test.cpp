// Variant attributes and their values: rows, repositories and the quick-add state objects.
#include "catalogue/data/attribute_repository.h"
#include "catalogue/state/attribute_cubits.h"
#include "core/foundation/logger.h"
#include "database/schema/integrity.h"

#include "testing/app_database.h"
#include "testing/attribute_rows.h"
#include "testing/event_loop.h"
#include "testing/shop_masters.h"
#include "testing/names_of.h"
#include "testing/shop_database_test.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <mutex>

using namespace catalogue;
using testing_support::waitUntil;

namespace {

// Checks attributes and their values from the stored rows up: what the watches deliver, what the
// repositories write and refuse, how typed names are judged, and how the quick-add cubits turn a
// name into a saved record. The helpers store rows as downloaded data, and the repositories and
// cubits then read the same database. Watches deliver asynchronously, so tests wait for a list of
// the expected size before they compare it. Adding through a cubit is checked straight after the
// call.
class AttributeTest : public testing_support::ShopDatabaseTest {
protected:
    void SetUp() override {
        testing_support::downloadBusiness(database, kBusiness, QStringLiteral("Shop"));
    }
    void attribute(const QString& id, const QString& name, int position, bool active = true,
                   const QString& business = kBusiness) {
        testing_support::downloadAttribute(database, business, kUser, id, name, position, active);
    }
    void value(const QString& id, const QString& attributeId, const QString& text, int position, bool active = true) {
        testing_support::downloadAttributeValue(database, kBusiness, kUser, id, attributeId, text, position, active);
    }
    // The two cubits keep their lists under different state fields, so the branch is chosen at
    // compile time and the other one is discarded. A timeout here ends this helper alone; the
    // calling test carries on to its own checks.
    template <typename Cubit>
    void waitForFirstList(Cubit& cubit, int size) {
        ASSERT_TRUE(waitUntil([&] {
            if constexpr (std::is_same_v<Cubit, AttributeEntryCubit>)
                return cubit.state().attributes.size() == size;
            else
                return cubit.state().values.size() == size;
        }));
    }

    AttributeRepository attributes{*database.client};
    AttributeValueRepository values{*database.client};
};

using testing_support::namesOf;

// The rows that must stay out have position 0, ahead of the expected ones, so a missing filter
// would show at the front of the list as well as in its size.
TEST_F(AttributeTest, TheWatchesDeliverOnlyActiveRowsOfTheirOwnByPosition) {
    attribute("a-size", "Size", 2);
    // Stored after Size but at position 1 against its 2, so the expected order Colour, Size can't
    // come from the order of insertion.
    attribute("a-colour", "Colour", 1);
    attribute("a-old", "Material", 0, false);
    attribute("a-other", "Weight", 0, true, "biz-2");
    value("v-l", "a-size", "L", 3);
    value("v-s", "a-size", "S", 1);
    value("v-xl", "a-size", "XL", 0, false);
    value("v-red", "a-colour", "Red", 0);

    QList<Attribute> seen;
    // The callback writes into the list by reference, so the list is declared first and outlives
    // the watch held beside it.
    auto watch = attributes.watchActiveAttributes(kBusiness, [&](const QList<Attribute>& list) { seen = list; });
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 2; }));
    EXPECT_EQ(namesOf(seen), (QStringList{"Colour", "Size"}));

    QList<AttributeValue> sizes;
    auto valueWatch = values.watchAttributeValues("a-size", [&](const QList<AttributeValue>& list) { sizes = list; });
    ASSERT_TRUE(waitUntil([&] { return sizes.size() == 2; }));
    EXPECT_EQ(sizes[0].value, "S");
    EXPECT_EQ(sizes[1].value, "L");

    // A new row reaches the watch.
    attribute("a-fit", "Fit", 3);
    // The same watch delivers again without being reopened; Fit, at position 3, goes last.
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 3; }));
    EXPECT_EQ(namesOf(seen), (QStringList{"Colour", "Size", "Fit"}));
}

TEST_F(AttributeTest, InsertAndReadBackEveryField) {
    const Attribute size{.id = "a-1",
                         .name = "Size",
                         .position = 4,
                         .businessId = kBusiness,
                         .stamp = {.createdBy = kUser, .updatedBy = kUser, .createdAt = 10, .updatedAt = 10}};
    ASSERT_TRUE(attributes.insertAttribute(size).ok());
    // It has a hex code but no position or update time, so the comparison after reading also shows
    // that absent fields come back absent.
    const AttributeValue medium{.id = "v-1",
                                .attributeId = "a-1",
                                .value = "M",
                                .hexCode = "#000000",
                                .businessId = kBusiness,
                                .stamp = {.createdBy = kUser, .createdAt = 11}};
    ASSERT_TRUE(values.insertAttributeValue(medium).ok());

    const auto read = values.readAttributeValue("v-1");
    ASSERT_TRUE(read.ok()) << read.failureText().toStdString();
    // Compares the whole record, so a column lost or changed on the way in or out fails here.
    EXPECT_EQ(read.value(), medium);
    QList<Attribute> seen;
    auto watch = attributes.watchActiveAttributes(kBusiness, [&](const QList<Attribute>& list) { seen = list; });
    ASSERT_TRUE(waitUntil([&] { return !seen.isEmpty(); }));
    EXPECT_EQ(seen.front(), size);
    // The same id again is an error, answered with the failure text.
    EXPECT_EQ(attributes.insertAttribute(size).failureText(), "Couldn't Create Attribute!");
}

// The converters throw on a missing required text, while the repositories answer the same record
// with a failure text and leave the tables empty. Callers of the repositories therefore check the
// result instead of catching an exception.
TEST_F(AttributeTest, RequiredTextsAreCheckedAndAMissingValueIsAFailureWithoutALogLine) {
    const Attribute nameless{.id = "a-1", .businessId = kBusiness, .stamp = {.createdBy = kUser}};
    EXPECT_THROW(attributeToTableData(nameless), database::InvalidDataException);
    // Lacks both its attribute id and its value text.
    const AttributeValue orphan{.id = "v-1", .businessId = kBusiness, .stamp = {.createdBy = kUser}};
    EXPECT_THROW(attributeValueToTableData(orphan), database::InvalidDataException);
    EXPECT_EQ(attributes.insertAttribute(nameless).failureText(), "Couldn't Create Attribute!");
    EXPECT_EQ(values.insertAttributeValue(orphan).failureText(), "Couldn't Create Attribute Value!");
    EXPECT_EQ(database.count("attributes"), 0);
    EXPECT_EQ(database.count("attribute_values"), 0);

    // Guards the collected lines in case a record is logged from another thread.
    std::mutex mutex;
    QStringList lines;
    // Lets all levels through; otherwise an empty list could just mean that the line was filtered
    // out.
    core::Logger::setRootLevel(core::LogLevel::All);
    const int listener = core::Logger::addListener([&](const core::LogRecord& r) {
        std::lock_guard lock(mutex);
        if (r.loggerName == "AttributeValueRepository") lines << r.message;
    });
    const auto missing = values.readAttributeValue("nobody");
    // The listener holds references to the mutex and the list, so it is removed before they go out
    // of scope and before the list is read without the lock.
    core::Logger::removeListener(listener);
    EXPECT_EQ(missing.failureText(), "Couldn't Read Attribute Value!");
    EXPECT_TRUE(lines.isEmpty()) << lines.join("\n").toStdString();
}

TEST(AttributeNameCheck, BlankAndDuplicatesIgnoringCaseAndSpaces) {
    const QList<Attribute> listed{{.id = "a-1", .name = "Size"}};
    // The second value has no text, so a blank entry must be answered as required and not as a
    // duplicate of it.
    const QList<AttributeValue> valuesListed{{.id = "v-1", .value = "M"}, {.id = "v-2"}};
    // An absent message means that the name is accepted.
    struct Case {
        QString typed;
        std::optional<QString> attributeMessage, valueMessage;
    };
    // "  SIZE  " is trimmed to "SIZE", matches "Size" without case and is echoed as typed, giving
    // "SIZE already exists!". The same text is free as a value, since the listed value is M. " m"
    // is the reverse: free as an attribute, taken as a value.
    const std::vector<Case> cases{
        {"size", "size already exists!", std::nullopt},
        {"  SIZE  ", "SIZE already exists!", std::nullopt},
        {"   ", "Attribute name is required", "Value is required"},
        {"", "Attribute name is required", "Value is required"},
        {" m", std::nullopt, "m already exists!"},
        {"Colour", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(attributeNameProblem(c.typed, listed), c.attributeMessage) << c.typed.toStdString();
        EXPECT_EQ(attributeValueProblem(c.typed, valuesListed), c.valueMessage) << c.typed.toStdString();
    }
}

TEST_F(AttributeTest, TheDuplicateListHoldsOnlyActiveRowsOfTheDialogsOwnAttribute) {
    attribute("a-size", "Size", 1);
    attribute("a-old", "Colour", 2, false);
    value("v-m", "a-size", "M", 1);
    attribute("a-fit", "Fit", 3);

    AttributeEntryCubit attributeEntry(attributes, kBusiness, kUser, [] { return qint64(77); });
    // Two of the three stored attributes are expected, Size and Fit; the inactive Colour doesn't
    // count, which leaves its name free.
    waitForFirstList(attributeEntry, 2);
    EXPECT_FALSE(attributeNameProblem("Colour", attributeEntry.state().attributes));
    EXPECT_TRUE(attributeNameProblem("size", attributeEntry.state().attributes));

    // Opened on an attribute without values, next to one on Size, so the same text "M" can be
    // tried against both lists.
    AttributeValueEntryCubit fitValues(values, "a-fit", kBusiness, kUser, [] { return qint64(77); });
    AttributeValueEntryCubit sizeValues(values, "a-size", kBusiness, kUser, [] { return qint64(77); });
    // The check below reads this list, so it must have arrived first; an empty one would accept
    // "M".
    waitForFirstList(sizeValues, 1);
    EXPECT_TRUE(attributeValueProblem("M", sizeValues.state().values));
    fitValues.addAttributeValue("M");
    ASSERT_EQ(fitValues.state().status, AttributeValueEntryStatus::success) << fitValues.state().message.toStdString();
    // One M under each of the two attributes: a value has to be unique within its own attribute,
    // not across the table.
    EXPECT_EQ(database.count("attribute_values"), 2);
}

TEST_F(AttributeTest, AddingBuildsTheRecordsAndReportsTheOutcome) {
    // The clock is passed in, so the stamps can be compared with an exact number.
    AttributeEntryCubit entry(attributes, kBusiness, kUser, [] { return qint64(1234); });
    entry.addAttribute("Size");
    const AttributeEntryState& s = entry.state();
    ASSERT_EQ(s.status, AttributeEntryStatus::success);
    EXPECT_EQ(s.message, "Attribute added successfully");
    ASSERT_TRUE(s.savedAttribute);
    const Attribute& saved = *s.savedAttribute;
    EXPECT_FALSE(saved.id.isEmpty());
    EXPECT_TRUE(saved.isVariant);
    EXPECT_FALSE(saved.isRequired);
    EXPECT_TRUE(saved.status);
    EXPECT_EQ(saved.stamp.createdAt, 1234);
    // A new record gets its update time from the same clock reading value as its creation time.
    EXPECT_EQ(saved.stamp.updatedAt, std::optional<qint64>(1234));
    EXPECT_EQ(saved.stamp.createdBy, kUser);
    EXPECT_EQ(saved.businessId, kBusiness);
    // Adding leaves the position unset instead of working out a next one.
    EXPECT_FALSE(saved.position);

    AttributeValueEntryCubit valueEntry(values, saved.id, kBusiness, kUser, [] { return qint64(99); });
    valueEntry.addAttributeValue("M");
    ASSERT_EQ(valueEntry.state().status, AttributeValueEntryStatus::success);
    EXPECT_EQ(valueEntry.state().message, "Attribute value added successfully");
    // Reads the row back by the generated id, showing that the value kept in the state equals the
    // stored one.
    const auto stored = values.readAttributeValue(valueEntry.state().savedValue->id);
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored.value(), *valueEntry.state().savedValue);
    EXPECT_FALSE(stored.value().isDefault);
    EXPECT_EQ(stored.value().stamp.createdAt, 99);

    // A failed insert: failure with the repository's text, nothing saved.
    database.sql("DROP TABLE \"attribute_values\"");
    // No clock is passed here, so the default one serves; the stamps don't matter when nothing is
    // saved.
    AttributeValueEntryCubit broken(values, saved.id, kBusiness, kUser);
    broken.addAttributeValue("L");
    EXPECT_EQ(broken.state().status, AttributeValueEntryStatus::failure);
    EXPECT_EQ(broken.state().message, "Couldn't Create Attribute Value!");
    EXPECT_FALSE(broken.state().savedValue);
}

}  // namespace
