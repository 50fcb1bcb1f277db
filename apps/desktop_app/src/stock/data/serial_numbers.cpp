/*
 * Picks the numbers or one batch out of a list of serials, and judges a typed number against the
 * available and the chosen ones.
 */
#include "stock/data/serial_numbers.h"

namespace stock {

QStringList serialNumbersOf(const QList<products::ProductSerial>& serials) {
    QStringList numbers;
    numbers.reserve(serials.size());
    for (const products::ProductSerial& serial : serials) numbers << serial.serialNo;
    return numbers;
}

QList<products::ProductSerial> serialsOfBatch(const QList<products::ProductSerial>& serials, const QString& batchNo) {
    QList<products::ProductSerial> found;
    for (const products::ProductSerial& serial : serials)
        if (serial.batchNo.value_or(QString()) == batchNo) found.append(serial);
    return found;
}

std::optional<QString> validateSerialNumber(const std::optional<QString>& value, const QStringList& available,
                                            const QStringList& chosen) {
    // The order decides the message: a number both available and already chosen is reported as
    // chosen. A missing value skips the first two checks and ends as unknown.
    if (value && value->trimmed().isEmpty()) return kSerialNumberMissing;
    // A missing value is in neither list.
    if (value && chosen.contains(*value)) return kSerialNumberAlreadyChosen;
    if (!value || !available.contains(*value)) return kSerialNumberUnknown;
    return std::nullopt;
}

}  // namespace stock
