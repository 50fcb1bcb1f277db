/*
 * Pins down the date helpers: voucher numbers, row ids, periods, date arithmetic, display, parsing
 * and the date stored on saving. Code that asks for the current time gets it from a replaceable
 * kit clock, which the tests freeze at a known instant. Voucher numbers are worked out in UTC,
 * while the periods use the machine's local zone, so there is a helper to build instants for each.
 * Expected local values are built in that same zone, which keeps the tests independent of where
 * they run.
 */
#include <gtest/gtest.h>

#include "qstring_printer.h"

#include <QRegularExpression>
#include <QSet>
#include <chrono>

#include "uikit/dates.h"

using namespace uikit;
using namespace std::chrono;

namespace {
const QLocale kEnLocale(QLocale::English, QLocale::UnitedStates);
const QLocale kBnLocale(QLocale::Bengali, QLocale::Bangladesh);

// Counts from the Unix epoch in UTC, whatever the machine's zone, and goes down to microseconds
// because voucher numbers depend on them.
system_clock::time_point utcInstant(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int us = 0) {
    return sys_days{year{y} / mo / d} + hours{h} + minutes{mi} + seconds{s} + microseconds{us};
}
// Reads the date and time in the machine's zone; the way through QDateTime keeps milliseconds
// only.
system_clock::time_point localInstant(QDate date, QTime time) {
    return system_clock::time_point{milliseconds{QDateTime(date, time, Qt::LocalTime).toMSecsSinceEpoch()}};
}

// Freezes the kit's clock for one scope. The destructor takes the frozen clock out again even when
// an assertion ends the test early, so the instant does not leak into the next test.
struct FixedClock {
    explicit FixedClock(system_clock::time_point at) {
        setKitClock([at] { return at; });
    }
    ~FixedClock() { setKitClock({}); }
};
}  // namespace

TEST(VoucherNumbers, UtcDateAndBase36MicrosecondsSinceUtcMidnight) {
    struct Case {
        system_clock::time_point at;
        const char* expected;
    };
    // The last part has no leading zeros: midnight gives "0", 35 microseconds "z" and 36 "10". One
    // o'clock is 3,600,000,000 microseconds, which is "1njchs0" in base 36.
    const Case cases[] = {
        {utcInstant(2026, 3, 1), "PO-20260301-0"},
        {utcInstant(2026, 3, 1, 1), "PO-20260301-1njchs0"},
        {utcInstant(2026, 3, 1, 23, 59, 59, 999999), "PO-20260301-13owbunz"},
        {utcInstant(2026, 3, 1, 0, 0, 0, 35), "PO-20260301-z"},
        {utcInstant(2000, 12, 31, 0, 0, 0, 36), "PO-20001231-10"},
    };
    for (const Case& c : cases) EXPECT_EQ(voucherNoAt(QStringLiteral("PO"), c.at), c.expected);
    // 03:00 in UTC+6 on 2 March is still 1 March in UTC.
    EXPECT_EQ(voucherNoAt(QStringLiteral("a1b"), utcInstant(2026, 3, 1, 21)), "a1b-20260301-yqaadc0");
    FixedClock clock(utcInstant(2026, 3, 1, 1));
    EXPECT_EQ(generateVoucherNo(QStringLiteral("X9z")), "X9z-20260301-1njchs0");
    // The number depends on nothing but the prefix and the instant, so two calls under a frozen
    // clock give the same one.
    EXPECT_EQ(generateVoucherNo(QStringLiteral("X9z")), generateVoucherNo(QStringLiteral("X9z")));
}

TEST(VoucherNumbers, LastThreeChars) {
    EXPECT_EQ(lastThreeChars(QStringLiteral("0f8e7d6c-aaaa-4bbb-8ccc-123456789abc")), "abc");
    // A text shorter than three characters comes back whole, and an empty one stays empty.
    EXPECT_EQ(lastThreeChars(QStringLiteral("ab")), "ab");
    EXPECT_EQ(lastThreeChars(QString()), "");
}

TEST(RowIds, VersionFourUuidShape) {
    QSet<QString> seen;
    for (int i = 0; i < 1000; ++i) {
        const QString id = generateUuid();
        ASSERT_EQ(id.size(), 36);
        // The pattern fixes the version digit at 4 and the variant digit at 8, 9, a or b, and
        // accepts lower case only.
        ASSERT_TRUE(
            QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"))
                .match(id)
                .hasMatch())
            << id.toStdString();
        seen.insert(id);
    }
    EXPECT_EQ(seen.size(), 1000);
}

TEST(Periods, MonthToDateAndToday) {
    struct Case {
        QDate date;
        QTime time;
        QDate from;
    };
    // The first instant of a month, a month's last day and the last millisecond of a leap day are
    // the edges where a range could slip into a neighbouring day or month.
    const Case cases[] = {
        {QDate(2026, 3, 1), QTime(0, 0), QDate(2026, 3, 1)},
        {QDate(2026, 3, 31), QTime(12, 0), QDate(2026, 3, 1)},
        {QDate(2024, 2, 29), QTime(23, 59, 59, 999), QDate(2024, 2, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toString().toStdString());
        FixedClock clock(localInstant(c.date, c.time));
        const DateRange month = monthToDateRange();
        EXPECT_EQ(month.from, QDateTime(c.from, QTime(0, 0), Qt::LocalTime));
        // The range ends with the current day and not with the month: on 1 March it covers that
        // one day.
        EXPECT_EQ(month.to, QDateTime(c.date, QTime(23, 59, 59, 999), Qt::LocalTime));
        // This range starts on the first of the month, like the one above; only todayDateRange
        // starts today.
        EXPECT_EQ(todayFilterRange(), month);
        const DateRange today = todayDateRange();
        EXPECT_EQ(today.from, QDateTime(c.date, QTime(0, 0), Qt::LocalTime));
        EXPECT_EQ(today.to, month.to);
    }
}

TEST(Periods, EndOfDayKeepsTheZoneAndCopyWithCarries) {
    const QDateTime utc(QDate(2026, 5, 10), QTime(3, 4), Qt::UTC);
    const QDateTime end = endOfDay(utc);
    EXPECT_EQ(end.timeSpec(), Qt::UTC);
    EXPECT_EQ(end, QDateTime(QDate(2026, 5, 10), QTime(23, 59, 59, 999), Qt::UTC));
    const QDateTime local(QDate(2026, 3, 15), QTime(10, 0), Qt::LocalTime);
    // Fields out of range carry over instead of failing. Day 0 of March is the last day of
    // February, month 13 is January of the next year, and hour -1 is 23:00 on the day before.
    EXPECT_EQ(dateTimeCopyWith(local, {}, 0).date(), QDate(2026, 2, 28));
    EXPECT_EQ(dateTimeCopyWith(local, 13, 1).date(), QDate(2027, 1, 1));
    EXPECT_EQ(dateTimeCopyWith(local, {}, {}, 24).date(), QDate(2026, 3, 16));
    EXPECT_EQ(dateTimeCopyWith(local, {}, {}, {}, 30).time(), QTime(10, 30));
    EXPECT_EQ(dateTimeCopyWith(local, {}, {}, -1), QDateTime(QDate(2026, 3, 14), QTime(23, 0), Qt::LocalTime));
    EXPECT_EQ(dateTimeCopyWith(utc, {}, {}, {}, {}, {}, 1000).time(), QTime(3, 4, 1));
    EXPECT_EQ(dateTimeCopyWith(utc, 2, 30).timeSpec(), Qt::UTC);
    // February 2026 has 28 days, so its day 30 carries two days into March, and the UTC zone is
    // kept.
    EXPECT_EQ(dateTimeCopyWith(utc, 2, 30).date(), QDate(2026, 3, 2));
    EXPECT_EQ(startOfMonth(local), QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::LocalTime));
    // Unlike endOfDay, this answers in local time even for a UTC value.
    EXPECT_EQ(startOfDay(utc).timeSpec(), Qt::LocalTime);
    // Taking 24 hours off equals going back one calendar day only while the zone's clock does not
    // change in between.
    EXPECT_EQ(subtractDurationFromDateTime(local, hours{24}), local.addDays(-1));
    EXPECT_TRUE(isSameDay(local, QDateTime(QDate(2026, 3, 15), QTime(23, 0), Qt::LocalTime)));
}

TEST(Timestamps, NowRoundsDownAndRangeIsChecked) {
    FixedClock clock(system_clock::time_point{microseconds{1999}});
    // 1999 microseconds are 1.999 milliseconds, and the fraction is cut off, not rounded to 2.
    EXPECT_EQ(nowEpochMillis(), 1);
    // The limit is 100,000,000 days of 86,400,000 milliseconds on either side of the epoch. The
    // limit itself is accepted, one millisecond more is not, and the formatting function below
    // applies the same check to negative values.
    EXPECT_NO_THROW(epochMillisToDateTime(8640000000000000LL));
    try {
        epochMillisToDateTime(8640000000000001LL);
        ADD_FAILURE();
    } catch (const std::out_of_range& e) {
        EXPECT_NE(std::string(e.what()).find("millisecondsSinceEpoch"), std::string::npos);
    }
    EXPECT_THROW(formatEpochMillisAsDate(kEnLocale, -8640000000000001LL), std::out_of_range);
}

TEST(DateDisplay, TypesInEnglishAndBangla) {
    const QDateTime newYear(QDate(1999, 1, 1), QTime(0, 0), Qt::LocalTime);
    struct Case {
        DateType type;
        const char* english;
    };
    const Case cases[] = {
        {DateType::simpleDate, "01/01/1999"},          {DateType::fullDate, "Friday, January 1, 1999"},
        {DateType::mediumDateFormat, "Jan 1, 1999"},   {DateType::simpleDateTime, "01/01/1999 12:00 AM"},
        {DateType::longDateFormat, "January 1, 1999"}, {DateType::timeOfDayFormat, "12:00 AM"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatDateByType(kEnLocale, newYear, c.type), c.english);
        const QString bangla = formatDateByType(kBnLocale, newYear, c.type);
        // The class matches Latin digits only, so the Bangla text fails if a single number was
        // left untranslated.
        EXPECT_FALSE(bangla.contains(QRegularExpression(QStringLiteral("[0-9]")))) << bangla.toStdString();
    }
    // Without a type the short numeric form is used.
    EXPECT_EQ(formatDateByType(kBnLocale, newYear), QString::fromUtf8("০১/০১/১৯৯৯"));
    EXPECT_EQ(formatEpochMillisAsDate(kEnLocale, newYear.toMSecsSinceEpoch()), "01/01/1999");
    // The pattern form stays in the value's zone and in Latin digits.
    const QDateTime utc(QDate(2026, 7, 4), QTime(22, 5, 9), Qt::UTC);
    EXPECT_EQ(formatDateWithPattern(utc), "04/07/2026");
    EXPECT_EQ(formatDateWithPattern(utc, QStringLiteral("yyyy-MM-dd HH:mm:ss")), "2026-07-04 22:05:09");
    FixedClock clock(localInstant(QDate(2026, 12, 16), QTime(9, 8, 7)));
    EXPECT_EQ(nowDateTimeText(), "2026-12-16 09:08:07");
}

TEST(DateParsing, LenientDayMonthYear) {
    struct Case {
        const char* text;
        QDate date;
    };
    // A time after the date is ignored, and the result is local midnight. Day and month may have
    // one digit, and the Bangla locale takes Latin digits as well as its own.
    const Case cases[] = {
        {"05/03/2026", QDate(2026, 3, 5)},
        {"05/03/2026 10:30 AM", QDate(2026, 3, 5)},
        {"০৫/০৩/২০২৬", QDate(2026, 3, 5)},
        {"5/3/2026", QDate(2026, 3, 5)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseDdMmYyyy(kBnLocale, QString::fromUtf8(c.text)), QDateTime(c.date, QTime(0, 0), Qt::LocalTime))
            << c.text;
    // Refused are an empty text, year-first order, a day that does not exist, letters and a
    // two-digit year. Unlike dateTimeCopyWith, parsing does not carry 31 February into March.
    for (const char* bad : {"", "2026-03-05", "31/02/2026", "ab/cd/efgh", "05/03/26"})
        EXPECT_THROW(parseDdMmYyyy(kEnLocale, QString::fromUtf8(bad)), FormatException) << bad;
}

TEST(SaveDates, TheSaveMomentUnlessAnotherDayWasChosenThenThatDayAtTheSaveTime) {
    const QDateTime opened(QDate(2026, 12, 28), QTime(5, 18, 27));
    const QDateTime saved(QDate(2026, 12, 28), QTime(5, 28, 3));
    const QDateTime chosen(QDate(2026, 12, 20), QTime(5, 18, 27));
    const QDateTime afterMidnight(QDate(2026, 12, 29), QTime(0, 1));
    struct Case {
        QDateTime shown, now, expected;
    };
    const Case cases[] = {
        {opened, saved, saved},                                            // kept as opened: the save moment
        {chosen, saved, QDateTime(QDate(2026, 12, 20), QTime(5, 28, 3))},  // another day: that day, saved's time
        {opened, afterMidnight, afterMidnight},                            // opened before midnight, saved after
    };
    for (const Case& c : cases) {
        // The shown date is compared with the opening date, not with the moment of saving. Opened
        // on the 28th, left alone and saved at 00:01 on the 29th, it becomes the save moment;
        // compared with the save day it would have looked like a chosen day and stayed on the
        // 28th.
        EXPECT_EQ(dateOnSave(opened, c.shown, c.now), c.expected) << c.shown.toString().toStdString();
        // The overload taking epoch milliseconds must agree with the QDateTime one in the same
        // cases.
        EXPECT_EQ(dateOnSave(opened.toMSecsSinceEpoch(), c.shown.toMSecsSinceEpoch(), c.now.toMSecsSinceEpoch()),
                  c.expected.toMSecsSinceEpoch());
    }
}
