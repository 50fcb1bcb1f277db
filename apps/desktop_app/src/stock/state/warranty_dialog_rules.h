#pragma once
// The checks of the claim, receive and delivery dialogs: each answers the message to show under
// its field, or an empty text when the value passes. A picked date is the start of its day;
// "before" is strictly earlier, so equal moments pass.
#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

namespace stock {

// Normal case: not after today. After an instant replacement: not before today, nor before the delivery.
QString claimDateProblem(const std::optional<QDateTime>& picked, bool isDelivered, qint64 deliveryDate,
                         bool instantReplacement, const QDate& today);
QString receiveDateProblem(const std::optional<QDateTime>& picked, qint64 claimDate);
QString replacedSerialProblem(const QString& text);
QString deliveryDateProblem(const std::optional<QDateTime>& picked, qint64 receiveDate);
// With a replaced serial the delivered one must be exactly it (letter case and blanks count).
QString deliveredSerialProblem(const QString& text, const QString& replacedSerial);
// The instant replacement's delivered serial on the entry page.
QString instantSerialProblem(const QString& text);

}  // namespace stock
