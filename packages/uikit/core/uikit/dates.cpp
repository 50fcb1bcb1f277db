/*
 * Does the kit's date work: periods, display, parsing, save dates, voucher numbers and random
 * identifiers. The current time comes through kitNow, so a clock set with setKitClock reaches
 * today's periods, nowDateTimeText and generateVoucherNo alike. Instants travel as milliseconds
 * since the epoch and become local date-times for display, while voucher numbers take their date
 * from UTC. dateTimeCopyWith holds the carrying arithmetic that endOfDay builds on.
 */
#include "uikit/dates.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimeZone>

#include "uikit/enum_names.h"
#include "uikit/kit_hook.h"
#include "uikit/number_format.h"

namespace uikit {

namespace {
// Serves only as a type argument: setKitClock and kitNow must pass the same pair of types to
// kitHook to meet at the same clock.
struct ClockHook;

QDateTime inZoneOf(const QDateTime& like, QDate date, QTime time) {
    return like.timeSpec() == Qt::UTC ? QDateTime(date, time, Qt::UTC) : QDateTime(date, time, Qt::LocalTime);
}

// 100,000,000 days of 86,400,000 ms, on either side of the epoch.
constexpr qint64 kMaxEpochMillis = 8640000000000000LL;
}  // namespace

QString dateTypeName(DateType type) {
    return enumName<DateType::timeOfDayFormat>(
        type, {"simpleDate", "fullDate", "mediumDateFormat", "simpleDateTime", "longDateFormat", "timeOfDayFormat"},
        QStringLiteral("timeOfDayFormat"));
}

// The entries follow the order of DateType, as do those of dateTypeName. The compiler checks their
// number but not their order, so a reordered enum needs both tables reordered.
QString dateTypePattern(DateType type) {
    return enumName<DateType::timeOfDayFormat>(
        type, {"dd/MM/yyyy", "dddd, MMMM d, yyyy", "MMM d, yyyy", "dd/MM/yyyy hh:mm AP", "MMMM d, yyyy", "hh:mm AP"},
        QStringLiteral("hh:mm AP"));
}

void setKitClock(KitClock clock) { kitHook<ClockHook, KitClock>() = std::move(clock); }

std::chrono::system_clock::time_point kitNow() {
    const KitClock& clock = kitHook<ClockHook, KitClock>();
    return clock ? clock() : std::chrono::system_clock::now();
}

QDateTime startOfDay(const QDateTime& d) { return QDateTime(d.date(), QTime(0, 0), Qt::LocalTime); }

QDateTime startOfMonth(const QDateTime& d) {
    return QDateTime(QDate(d.date().year(), d.date().month(), 1), QTime(0, 0), Qt::LocalTime);
}

// The 999 microseconds add no whole millisecond (999 / 1000 is 0), so the end stays at .999 and
// does not spill into the next day.
QDateTime endOfDay(const QDateTime& d) { return dateTimeCopyWith(d, {}, {}, 23, 59, 59, 999, 999); }

QDateTime dateTimeCopyWith(const QDateTime& d, std::optional<int> month, std::optional<int> day,
                           std::optional<int> hour, std::optional<int> minute, std::optional<int> second,
                           std::optional<int> millisecond, std::optional<int> microsecond) {
    const QDate date = d.date();
    const QTime time = d.time();
    // Build from the first of the year and add every component, so overflow carries.
    const int m = month.value_or(date.month());
    const int dd = day.value_or(date.day());
    // Months are added to the first of January because addMonths shortens a day the target month
    // lacks. For 31 January 2023 with month 2, this gives 1 February, and the 30 days added next
    // lead to 3 March.
    QDate base = QDate(date.year(), 1, 1).addMonths(m - 1);
    base = base.addDays(dd - 1);
    qint64 ms = qint64(hour.value_or(time.hour())) * 3600000LL + qint64(minute.value_or(time.minute())) * 60000LL +
                qint64(second.value_or(time.second())) * 1000LL + millisecond.value_or(time.msec()) +
                microsecond.value_or(0) / 1000;
    // Carry whole days into the date, then build the wall-clock time of that date.
    constexpr qint64 kDayMs = 86400000LL;
    qint64 days = ms / kDayMs;
    ms %= kDayMs;
    // Division truncates towards zero, so a negative time must borrow a day: hour -1 with the rest
    // zero is -3,600,000 ms, which becomes 82,800,000 ms (23:00) of the day before.
    if (ms < 0) {
        ms += kDayMs;
        --days;
    }
    return inZoneOf(d, base.addDays(days), QTime::fromMSecsSinceStartOfDay(int(ms)));
}

QDateTime subtractDurationFromDateTime(const QDateTime& d, std::chrono::microseconds duration) {
    // Rounds down to whole milliseconds: 1500 microseconds take off 1 ms, and -1500 add 2 ms.
    const auto ms = std::chrono::floor<std::chrono::milliseconds>(duration).count();
    return d.addMSecs(-ms);
}

QDateTime nowDateTime(bool utc) {
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(nowEpochMillis(), Qt::UTC);
    return utc ? now : now.toLocalTime();
}

qint64 nowEpochMillis() {
    const auto since = kitNow().time_since_epoch();
    // floor rather than a cast, which would round times before 1970 up towards zero.
    return std::chrono::floor<std::chrono::milliseconds>(since).count();
}

DateRange todayDateRange() {
    // The clock is read once, so both ends belong to the same day even when midnight passes during
    // the call.
    const QDateTime now = nowDateTime();
    return {startOfDay(now), endOfDay(now)};
}

DateRange monthToDateRange() {
    const QDateTime now = nowDateTime();
    return {startOfMonth(now), endOfDay(now)};
}

// Compares the dates as each value states them, without bringing them to one zone; pass both in
// the same zone.
bool isSameDay(const QDateTime& a, const QDateTime& b) { return a.date() == b.date(); }

QDateTime epochMillisToDateTime(qint64 millisecondsSinceEpoch) {
    if (millisecondsSinceEpoch > kMaxEpochMillis || millisecondsSinceEpoch < -kMaxEpochMillis)
        throw std::out_of_range("Invalid value: Not in inclusive range -8640000000000000..8640000000000000: " +
                                std::to_string(millisecondsSinceEpoch) + " (millisecondsSinceEpoch)");
    return QDateTime::fromMSecsSinceEpoch(millisecondsSinceEpoch, Qt::LocalTime);
}

QString formatEpochMillisAsDate(const QLocale& locale, qint64 millisecondsSinceEpoch, DateType type) {
    const QDateTime utc = epochMillisToDateTime(millisecondsSinceEpoch).toUTC();
    return formatDateByType(locale, utc, type);
}

QString formatDateByType(const QLocale& locale, const QDateTime& d, DateType type) {
    // The wall-clock time must be local before formatting, since the pattern prints the fields as
    // they stand.
    const QDateTime local = d.timeSpec() == Qt::LocalTime ? d : d.toLocalTime();
    QString text = locale.toString(local, dateTypePattern(type));
    if (locale.language() == QLocale::Bengali) text = toBengaliDigits(text);
    return text;
}

QString formatDateWithPattern(const QDateTime& d, const QString& pattern) { return QLocale::c().toString(d, pattern); }

QDateTime dateOnSave(const QDateTime& openedWith, const QDateTime& shown, const QDateTime& now) {
    if (shown == openedWith) return now;
    const QDateTime local = now.toLocalTime();
    // With 5 March chosen and a save at 14:30 on 10 March, the entry gets 5 March 14:30, local
    // time.
    return QDateTime(shown.toLocalTime().date(), local.time());
}

qint64 dateOnSave(qint64 openedWith, qint64 shown, qint64 now) {
    // An untouched date answers now as it is; only a changed one goes through
    // epochMillisToDateTime, which throws for values out of range.
    if (shown == openedWith) return now;
    return dateOnSave(epochMillisToDateTime(openedWith), epochMillisToDateTime(shown), epochMillisToDateTime(now))
        .toMSecsSinceEpoch();
}

QString nowDateTimeText() { return formatDateWithPattern(nowDateTime(), QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

QDateTime parseDdMmYyyy(const QLocale&, const QString& text) {
    static const QRegularExpression shape(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})"));
    const QString latin = toLatinDigits(text);
    const QRegularExpressionMatch match = shape.match(latin);
    if (!match.hasMatch()) throw FormatException("Trying to read dd/MM/yyyy from " + text.toStdString());
    const QDate date(match.captured(3).toInt(), match.captured(2).toInt(), match.captured(1).toInt());
    // The pattern checks only the count of digits, so 31/02/2024 gets this far and is refused by
    // the calendar.
    if (!date.isValid()) throw FormatException("Error parsing " + text.toStdString() + ", invalid date");
    return QDateTime(date, QTime(0, 0), Qt::LocalTime);
}

QString toBase36(unsigned long long value) {
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    if (value == 0) return QStringLiteral("0");
    QString out;
    while (value > 0) {
        // Remainders come lowest digit first, hence prepend: 71 gives "z" (35), then "1", so "1z".
        // Zero never enters the loop and is answered above.
        out.prepend(QLatin1Char(digits[value % 36]));
        value /= 36;
    }
    return out;
}

QString voucherNoAt(const QString& prefix, std::chrono::system_clock::time_point at) {
    using namespace std::chrono;
    const auto micros = duration_cast<microseconds>(at.time_since_epoch());
    // Rounding down keeps the time since midnight from being negative, also before 1970, as the
    // unsigned cast below needs. 71 microseconds into 5 March 2024 UTC, prefix "S" gives
    // "S-20240305-1z".
    const auto day = floor<days>(micros);
    const year_month_day ymd{sys_days{day}};
    const auto sinceMidnight = (micros - duration_cast<microseconds>(day)).count();
    const QString date = QStringLiteral("%1%2%3")
                             .arg(int(ymd.year()), 4, 10, QLatin1Char('0'))
                             .arg(unsigned(ymd.month()), 2, 10, QLatin1Char('0'))
                             .arg(unsigned(ymd.day()), 2, 10, QLatin1Char('0'));
    return prefix + QLatin1Char('-') + date + QLatin1Char('-') + toBase36((unsigned long long)sinceMidnight);
}

QString generateVoucherNo(const QString& prefix) { return voucherNoAt(prefix, kitNow()); }

QString lastThreeChars(const QString& text) { return text.size() <= 3 ? text : text.right(3); }

QString generateUuid() {
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    unsigned char bytes[16];
    for (int i = 0; i < 4; ++i)
        for (int b = 0; b < 4; ++b) bytes[i * 4 + b] = (unsigned char)(words[i] >> (8 * b));
    // The high half of byte 6 becomes 4, the UUID version, and the top two bits of byte 8 become
    // 10, the standard variant; the other 122 bits stay random.
    bytes[6] = (unsigned char)((bytes[6] & 0x0F) | 0x40);
    bytes[8] = (unsigned char)((bytes[8] & 0x3F) | 0x80);
    static const char hex[] = "0123456789abcdef";
    QString out;
    out.reserve(36);
    for (int i = 0; i < 16; ++i) {
        // Dashes before these bytes give the 8-4-4-4-12 grouping: 32 hex digits and 4 dashes fill
        // the 36 reserved characters.
        if (i == 4 || i == 6 || i == 8 || i == 10) out += QLatin1Char('-');
        out += QLatin1Char(hex[bytes[i] >> 4]);
        out += QLatin1Char(hex[bytes[i] & 0x0F]);
    }
    return out;
}

}  // namespace uikit
