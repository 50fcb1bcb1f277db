#pragma once
// The rules of a voucher line's editor that the kinds share: its gross, the discount pair after a
// change, the serials a line needs, a serial picked for it, and a serial row made for it.
#include "uikit/l10n.h"
#include "vouchers/state/voucher_rows.h"

#include <QString>

#include <cstddef>
#include <optional>

namespace vouchers {

// The editor's gross: price × quantity when both are above 0, else the price.
double lineGross(double price, double quantity);

// The discount pair after a change: a percentage (or a quantity or price change) recomputes the
// amount on the sub total; an amount recomputes the percentage. Sub total not above 0: the side
// typed is dropped to 0 as the other is kept.
struct DiscountPair {
    double percent = 0;
    double amount = 0;
};
DiscountPair recomputeLineDiscount(DiscountPair current, double subTotal, std::optional<double> percent,
                                   bool baseChanged, std::optional<double> amount);

// A line whose source has serials needs them, as many as its quantity: `required` without any,
// `mismatch` for another count. None when it passes.
std::optional<QString> serialCountProblem(bool needsSerials, std::size_t chosen, double quantity,
                                          const uikit::Tx& required, const uikit::Tx& mismatch);

// The texts of a serial picker's refusals.
struct SerialPickTexts {
    uikit::Tx required;
    uikit::Tx alreadyChosen;
    uikit::Tx notOffered;
};

// The picker's checks of a serial, in order: none typed, chosen already, not among those offered.
// None when it may be added. Chosen and Offered: ranges of rows with `serialNo`.
template <class Chosen, class Offered>
std::optional<QString> serialPickProblem(const QString& serial, const Chosen& chosen, const Offered& offered,
                                         const SerialPickTexts& texts) {
    if (serial.trimmed().isEmpty()) return uikit::tr2(texts.required);
    for (const auto& c : chosen)
        if (c.serialNo == serial) return uikit::tr2(texts.alreadyChosen);
    for (const auto& o : offered)
        if (o.serialNo == serial) return std::nullopt;
    return uikit::tr2(texts.notOffered);
}

// A new serial row of the line's product, made by `userId` of `businessId` at `now`. Serial: a
// serial row (id, createdBy, createdAt, businessId, serialNo, productId).
template <class Serial>
Serial newSerialRow(const QString& businessId, const QString& userId, qint64 now, const QString& serialNo,
                    const QString& productId) {
    Serial serial{};
    stampNewRow(serial, {businessId, userId}, now);
    serial.serialNo = serialNo;
    serial.productId = productId;
    return serial;
}

}  // namespace vouchers
