/*
 * Checks how log text is coloured, cut into pieces, printed and shortened. The fixture swaps the
 * print sink for one that appends to a static list, so its tests can compare the exact lines that
 * appLog emits, while the other tests call the helpers directly. The list outlives each test, so
 * SetUp empties it first, and TearDown puts the former sink back.
 */
#include "core/foundation/app_log.h"
#include "core/foundation/log_console.h"

#include <gtest/gtest.h>

#include <QStringList>

using namespace core;

namespace {

QStringList& printed() {
    static QStringList lines;
    return lines;
}
void capture(const QString& line) { printed() << line; }

class AppLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        printed().clear();
        previous_ = setPrintSink(&capture);
    }
    void TearDown() override { setPrintSink(previous_); }
    PrintSink previous_ = nullptr;
};

}  // namespace

TEST(ColourLogText, WrapsTextInTheColourOfItsLevel) {
    const struct {
        // Levels 0, 1 and 2 have codes of their own; 3 and values outside that range, such as 7
        // and -1, share 32.
        int level;
        const char* code;
    } cases[] = {{0, "36"}, {1, "33"}, {2, "31"}, {3, "32"}, {7, "32"}, {-1, "32"}};
    for (const auto& c : cases) {
        EXPECT_EQ(colourLogText("abc", c.level), QStringLiteral("\x1b[") + c.code + QStringLiteral("mabc\x1b[0m"))
            << "level " << c.level;
    }
}

TEST(SplitLogPieces, CutsAtLineBreaksAnd1018Characters) {
    const QString a1500(1500, u'a');
    const QString b1018(1018, u'b');
    const struct {
        QString text;
        // Expected piece lengths. 1500 characters give 1018 + 482, and empty pieces are dropped,
        // so "one\n\n\ntwo\n" gives just 3 and 3.
        QList<int> lengths;
    } cases[] = {
        {a1500, {1018, 482}},
        {b1018, {1018}},
        {b1018 + u'c', {1018, 1}},
        {"one\ntwo", {3, 3}},
        {"one\n\n\ntwo\n", {3, 3}},
        {"a\r\nb", {1, 1}},
        {QStringLiteral("a") + QChar(0x2028) + "b" + QChar(0x2029) + "c", {1, 1, 1}},
        {"\n\n", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        const QStringList pieces = splitLogPieces(c.text);
        QList<int> lengths;
        for (const QString& p : pieces) lengths << p.size();
        EXPECT_EQ(lengths, c.lengths) << c.text.left(20).toStdString();
    }
}

TEST_F(AppLogTest, RepeatsThePrefixOnEveryPieceInTheLevelColour) {
    // The prefix does not count towards the 1018 characters: the first line is the whole prefix
    // plus 1018, the second the prefix plus 482.
    appLog(QString(1500, u'x'), "[Exception] insertUnit: ", 2);
    ASSERT_EQ(printed().size(), 2);
    EXPECT_EQ(printed()[0], colourLogText("[Exception] insertUnit: " + QString(1018, u'x'), 2));
    EXPECT_EQ(printed()[1], colourLogText("[Exception] insertUnit: " + QString(482, u'x'), 2));
}

TEST_F(AppLogTest, EmptyTextPrintsThePrefixOnceAndDefaultLevelIsGreen) {
    // Empty text splits into no pieces, yet the prefix must still be printed.
    appLog("", "[Interceptor]");
    ASSERT_EQ(printed().size(), 1);
    EXPECT_EQ(printed()[0], "\x1b[32m[Interceptor]\x1b[0m");
}

TEST_F(AppLogTest, PrintedLinesReachTheLogConsoleBuffer) {
    // The buffer is shared, so lines left in it would break the exact comparison below.
    LogConsoleBuffer::instance().clear();
    appLog("Method: GET", {}, 3);
    EXPECT_EQ(LogConsoleBuffer::instance().lines(), QStringList{colourLogText("Method: GET", 3)});
}

TEST(TruncateLogText, KeepsShortTextAndCutsLongText) {
    EXPECT_EQ(truncateLogText("abc", 3), "abc");
    EXPECT_EQ(truncateLogText("abc", 10), "abc");
    // The limit counts kept characters only; the dots come on top, so a limit of 2 gives five
    // characters.
    EXPECT_EQ(truncateLogText("abcdef", 2), "ab...");
    EXPECT_EQ(truncateLogText(QString(250, u'z'), 200), QString(200, u'z') + "...");
}
