#pragma once
// The serial number helpers every screen that takes serial numbers shares: the numbers of a
// list, the serials of one batch, and the check of a typed serial number.
#include "products/data/product_models.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace stock {

inline const QString kSerialNumberMissing = QStringLiteral("Please give serial no!");
// One text on every screen that takes serials, sale or not.
inline const QString kSerialNumberAlreadyChosen =
    QStringLiteral("This serial Number already existed in your Sale list!");
inline const QString kSerialNumberUnknown = QStringLiteral("This serial Number dose not exist!");

// In the same order.
QStringList serialNumbersOf(const QList<products::ProductSerial>& serials);
// The serials whose batch number is exactly the given one; an empty one matches serials without batch.
QList<products::ProductSerial> serialsOfBatch(const QList<products::ProductSerial>& serials, const QString& batchNo);
// None when acceptable. Blank after trimming is refused; the list checks take the value as typed.
std::optional<QString> validateSerialNumber(const std::optional<QString>& value, const QStringList& available,
                                            const QStringList& chosen);

}  // namespace stock
