#pragma once
// Periods, date display and parsing, voucher numbers and row identifiers.
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>

namespace uikit {

// A period, both ends inclusive. Queries turn both ends into milliseconds; the ends keep
// millisecond precision (an end of day is 23:59:59.999).
struct DateRange {
    QDateTime from;
    QDateTime to;
    bool operator==(const DateRange& other) const { return from == other.from && to == other.to; }
};

// The display forms of the device setting "dateType"; simpleDate by default.
enum class DateType { simpleDate, fullDate, mediumDateFormat, simpleDateTime, longDateFormat, timeOfDayFormat };
QString dateTypeName(DateType type);
QString dateTypePattern(DateType type);

// The kit's clock, replaceable in tests. It answers the current time in microseconds.
using KitClock = std::function<std::chrono::system_clock::time_point()>;
void setKitClock(KitClock clock);  // an empty function restores the system clock
std::chrono::system_clock::time_point kitNow();

// A reading of a text that does not fit the expected form.
class FormatException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

QDateTime startOfDay(const QDateTime& d);    // local 00:00 of d's date as d states it
QDateTime startOfMonth(const QDateTime& d);  // local 00:00 of the first of d's month
QDateTime endOfDay(const QDateTime& d);      // same date and zone at 23:59:59.999
// Replaces the given components; out-of-range values carry into the next unit (day 0 is
// the last day of the previous month). The result keeps d's zone (UTC or local).
QDateTime dateTimeCopyWith(const QDateTime& d, std::optional<int> month = {}, std::optional<int> day = {},
                           std::optional<int> hour = {}, std::optional<int> minute = {}, std::optional<int> second = {},
                           std::optional<int> millisecond = {}, std::optional<int> microsecond = {});
QDateTime subtractDurationFromDateTime(const QDateTime& d, std::chrono::microseconds duration);

DateRange todayDateRange();
// From the first of this month at 00:00 to the end of today.
DateRange monthToDateRange();
// The name other screens use for the month-to-date default period.
inline DateRange todayFilterRange() { return monthToDateRange(); }
bool isSameDay(const QDateTime& a, const QDateTime& b);

QDateTime nowDateTime(bool utc = false);
qint64 nowEpochMillis();  // rounded down
// Local date-time; throws std::out_of_range naming "millisecondsSinceEpoch" beyond ±8.64e15.
QDateTime epochMillisToDateTime(qint64 millisecondsSinceEpoch);
// The date a new entry is saved with: the save moment while the entry still shows the date it was
// opened with, else the chosen day at the save's time of day (so a day's entries keep their order).
qint64 dateOnSave(qint64 openedWith, qint64 shown, qint64 now);
QDateTime dateOnSave(const QDateTime& openedWith, const QDateTime& shown, const QDateTime& now);
QString formatEpochMillisAsDate(const QLocale& locale, qint64 millisecondsSinceEpoch,
                                DateType type = DateType::simpleDate);
// In local time and in the locale's names and digits.
QString formatDateByType(const QLocale& locale, const QDateTime& d, DateType type = DateType::simpleDate);
// In d's own zone, English names and Latin digits.
QString formatDateWithPattern(const QDateTime& d, const QString& pattern = QStringLiteral("dd/MM/yyyy"));
// The current local time as "yyyy-MM-dd HH:mm:ss".
QString nowDateTimeText();
// Reads "dd/MM/yyyy" at the start of the text (Latin or Bengali digits; anything may
// follow) as local midnight; throws FormatException otherwise.
QDateTime parseDdMmYyyy(const QLocale& locale, const QString& text);

// prefix + "-" + UTC date as YYYYMMDD + "-" + microseconds since UTC midnight in
// lower-case base 36.
QString generateVoucherNo(const QString& prefix);
QString voucherNoAt(const QString& prefix, std::chrono::system_clock::time_point at);
QString toBase36(unsigned long long value);
// The last three characters; a shorter text is returned whole.
QString lastThreeChars(const QString& text);
// A random version-4 UUID, lower-case, 36 characters, from the system's secure source.
QString generateUuid();

}  // namespace uikit
