#pragma once
// The field checks of the purchase line editor's serial sheet and batch section (each answers
// the message to show under the field, or none when the text is fine), and the line editor's
// serial copy and cart lookup.
#include "products/data/product_models.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <iterator>
#include <optional>

namespace purchases {

// A typed serial: blank text, or one already on the line or stored for the business, is refused.
std::optional<QString> serialNoValidator(const QString& text, const QList<products::ProductSerial>& lineSerials,
                                         const QStringList& storedSerials);
// The generated serials worth adding: those not among `known`, in their order.
QStringList newPurchaseSerials(const QStringList& generated, const QList<products::ProductSerial>& lineSerials,
                               const QStringList& storedSerials);
// A batch number: blank text, or one of the product's batches, is refused.
std::optional<QString> purchaseBatchNoProblem(const QString& text, const QList<products::BatchStock>& batches);
// A date typed into a batch date field: day/month/four-digit year, Latin or Bangla digits; none
// for any other text.
std::optional<QDate> purchaseTypedDate(const QString& text);
// A non-empty text that is no date is refused.
std::optional<QString> purchaseTypedDateProblem(const QString& text);
// Two typed dates: an expiry before the manufacturing day is refused; either empty passes.
std::optional<QString> purchaseExpiryProblem(const QString& mfgText, const QString& expText);

// A copy of the serial with the new batch number; none keeps the old one.
inline products::ProductSerial productSerialWithBatchNo(products::ProductSerial serial,
                                                        const std::optional<QString>& batchNo) {
    if (batchNo) serial.batchNo = batchNo;
    return serial;
}

// Whether an item of the list has the key as its id.
template <class List>
bool containsItemWithKey(const List& items, const QString& key) {
    return std::any_of(std::begin(items), std::end(items), [&](const auto& item) { return item.id == key; });
}

}  // namespace purchases
