/*
 * Checks the shared helpers for text fallbacks, list differences by key, sums, required fields and
 * capitals, with plain values and no widgets. The key difference sorts new lines into kept and
 * inserted ones and lists the removed keys; the detail line difference then takes such a result
 * and works out which stored detail lines to add, update or remove. Its tests fill the first
 * result by hand, so the two steps are tested apart.
 */
#include <gtest/gtest.h>

#include "qstring_printer.h"

#include "uikit/shared_routines.h"

using namespace uikit;

namespace {
// The tag tells lines with equal keys apart, so a test can see which of several duplicates went
// where.
struct Line {
    QString key;
    int tag;
};
struct DetailLine {
    QString id;
    QString referenceNo;
    int quantity = 0;
};
std::vector<int> tags(const std::vector<Line>& lines) {
    std::vector<int> out;
    for (const Line& l : lines) out.push_back(l.tag);
    return out;
}
const auto keyOf = [](const Line& l) { return l.key; };
}  // namespace

TEST(SharedRoutines, TextOrNA) {
    EXPECT_EQ(textOrNA(std::optional<QString>()), "N/A");
    EXPECT_EQ(textOrNA(QString()), "N/A");
    // Only a missing or empty text becomes "N/A"; a single space is kept, so nothing is trimmed.
    // The number 0 is likewise a value and not a gap.
    EXPECT_EQ(textOrNA(QStringLiteral(" ")), " ");
    EXPECT_EQ(textOrNA(0), "0");
    EXPECT_EQ(textOrNA(std::optional<int>()), "N/A");
    EXPECT_EQ(textOrNA(static_cast<const char*>(nullptr)), "N/A");
}

TEST(SharedRoutines, DiffByKeyCountsDuplicatesOneByOne) {
    const std::vector<Line> oldLines{{"a", 1}, {"b", 2}, {"b", 3}, {"c", 4}};
    const std::vector<Line> newLines{{"b", 10}, {"d", 11}, {"b", 12}, {"b", 13}};
    // Each old line pairs with one new line at most. The two old "b" lines are used up by tags 10
    // and 12, so the third "b", tag 13, counts as inserted, as does "d". "a" and "c" find no
    // partner and are removed.
    const KeyDiff<Line> diff = diffListsByKey(newLines, keyOf, std::optional(oldLines));
    EXPECT_EQ(tags(diff.keptItems), (std::vector<int>{10, 12}));
    EXPECT_EQ(tags(diff.insertedItems), (std::vector<int>{11, 13}));
    EXPECT_EQ(diff.removedKeys, (QStringList{"a", "c"}));

    // An absent old list makes all lines insertions, repeated keys included.
    const KeyDiff<Line> fresh = diffListsByKey(newLines, keyOf, std::optional<std::vector<Line>>());
    EXPECT_EQ(tags(fresh.insertedItems), (std::vector<int>{10, 11, 12, 13}));
    EXPECT_TRUE(fresh.keptItems.empty());
    EXPECT_TRUE(fresh.removedKeys.isEmpty());
}

TEST(SharedRoutines, DetailLineDiffUsesEachOldLineOnce) {
    KeyDiff<Line> lineDiff;
    // Two kept lines share the key "x" but there is one old detail for it. The first takes d1 and
    // sets its quantity to 1; the second yields neither an update nor a new line.
    lineDiff.keptItems = {{"x", 1}, {"x", 2}};
    lineDiff.insertedItems = {{"n", 3}};
    // "unknown" has no old detail line, so it adds no id to the removed ones.
    lineDiff.removedKeys = {"gone", "unknown"};
    const std::vector<DetailLine> oldDetails{{"d1", "x", 5}, {"d2", "gone", 1}};
    const auto diff = diffTransactionDetailLines(
        lineDiff, oldDetails,
        [](const Line& l) {
            return DetailLine{"new-" + l.key, l.key, l.tag};
        },
        [](const Line& l, const DetailLine& old) -> std::optional<DetailLine> {
            // Returning nullopt says that this old line does not belong to the kept line, so the
            // old line stays free for others.
            if (old.referenceNo != l.key) return std::nullopt;
            return DetailLine{old.id, old.referenceNo, l.tag};
        });
    ASSERT_EQ(diff.newDetailLines.size(), 1u);
    EXPECT_EQ(diff.newDetailLines[0].id, "new-n");
    ASSERT_EQ(diff.updatedDetailLines.size(), 1u);  // the second kept line finds no unused old line
    EXPECT_EQ(diff.updatedDetailLines[0].quantity, 1);
    EXPECT_EQ(diff.removedDetailIds, (QStringList{"d2"}));
    EXPECT_EQ(detailLineIds(oldDetails), (QStringList{"d1", "d2"}));

    // Without old details, kept lines and removed keys have nothing to act on, and just the
    // inserted line gives a result.
    const auto none = diffTransactionDetailLines(
        lineDiff, std::vector<DetailLine>{},
        [](const Line& l) {
            return DetailLine{l.key, l.key, 0};
        },
        [](const Line&, const DetailLine& old) -> std::optional<DetailLine> { return old; });
    EXPECT_EQ(none.newDetailLines.size(), 1u);
    EXPECT_TRUE(none.updatedDetailLines.empty());
    EXPECT_TRUE(none.removedDetailIds.isEmpty());
}

// A detail line whose referenceNo may be absent: it mirrors no voucher line and a removed key never
// takes it.
TEST(SharedRoutines, DetailLineDiffMatchesAnOptionalReferenceOnlyWhenPresent) {
    struct OptionalDetail {
        QString id;
        std::optional<QString> referenceNo;
    };
    KeyDiff<Line> lineDiff;
    // The empty key matches d2, whose reference is present but empty. It must not match d0, whose
    // reference is absent: the two are different things here.
    lineDiff.removedKeys = {"gone", ""};
    const std::vector<OptionalDetail> oldDetails{{"d0", std::nullopt}, {"d1", QString("gone")}, {"d2", QString("")}};
    const auto diff = diffTransactionDetailLines(
        lineDiff, oldDetails,
        [](const Line& l) {
            return OptionalDetail{l.key, l.key};
        },
        [](const Line&, const OptionalDetail& old) -> std::optional<OptionalDetail> { return old; });
    EXPECT_EQ(diff.removedDetailIds, (QStringList{"d1", "d2"}));
}

TEST(SharedRoutines, SumsRequiredFieldsAndCapitals) {
    const std::vector<Line> lines{{"a", 2}, {"b", 3}};
    const auto wholeSum = sumOf(lines, [](const Line& l) { return l.tag; });
    // The sum has the type the callback returns; the const comes from the variable. Were the sum
    // always an int, the halves below, 1.0 and 1.5, would add up to 2 and not 2.5.
    static_assert(std::is_same_v<decltype(wholeSum), const int>);
    EXPECT_EQ(wholeSum, 5);
    EXPECT_EQ(sumOf(std::vector<Line>{}, [](const Line& l) { return l.tag; }), 0);
    EXPECT_DOUBLE_EQ(sumOf(lines, [](const Line& l) { return l.tag * 0.5; }), 2.5);
    EXPECT_EQ(requireNonEmptyFields({"id", "business"}, 42), 42);
    try {
        requireNonEmptyFields({"id", "", "creator"}, 42);
        // Reached only if nothing was thrown, so a missing exception fails the test and does not
        // slip past the catch.
        ADD_FAILURE();
    } catch (const InvalidDataException& e) {
        EXPECT_STREQ(e.what(), "Field is empty");
    }
    EXPECT_EQ(capitalizeFirst("warning"), "Warning");
    EXPECT_EQ(capitalizeFirst("requested claim"), "Requested claim");
    EXPECT_EQ(capitalizeFirst(""), "");
}
