/*
 * Checks the dates and serial numbers entered for a warranty claim. Each check returns the message
 * of the first rule broken, or an empty string when the input passes. The dates form a chain:
 * claim not before delivery, receipt not before claim, handing back not before receipt.
 */
#include "stock/state/warranty_dialog_rules.h"

#include "stock/data/warranty_texts.h"

namespace stock {

namespace t = warranty_texts;

namespace {
// Compares moments, not days: an equal moment passes, but 00:00 is before 10:00 of the same day.
bool before(const QDateTime& picked, qint64 earlierMs) { return picked.toMSecsSinceEpoch() < earlierMs; }
}  // namespace

QString claimDateProblem(const std::optional<QDateTime>& picked, bool isDelivered, qint64 deliveryDate,
                         bool instantReplacement, const QDate& today) {
    if (!picked) return uikit::tr2(t::claimDateRequired);
    // These two rules compare days only, so today passes both. With today the 10th, an instant
    // replacement refuses the 9th and an ordinary claim refuses the 11th.
    if (instantReplacement && picked->date() < today) return uikit::tr2(t::claimNotBeforeToday);
    if (!instantReplacement && picked->date() > today) return uikit::tr2(t::claimNotAfterToday);
    if (isDelivered && before(*picked, deliveryDate)) return uikit::tr2(t::claimAfterDelivery);
    return {};
}

QString receiveDateProblem(const std::optional<QDateTime>& picked, qint64 claimDate) {
    if (!picked) return uikit::tr2(t::receiveDateRequired);
    if (before(*picked, claimDate)) return uikit::tr2(t::receiveAfterClaim);
    return {};
}

QString replacedSerialProblem(const QString& text) {
    return text.trimmed().isEmpty() ? uikit::tr2(t::replacedSerialRequired) : QString();
}

QString deliveryDateProblem(const std::optional<QDateTime>& picked, qint64 receiveDate) {
    if (!picked) return uikit::tr2(t::deliveryDateRequired);
    if (before(*picked, receiveDate)) return uikit::tr2(t::deliveryAfterReceive);
    return {};
}

QString deliveredSerialProblem(const QString& text, const QString& replacedSerial) {
    if (text.trimmed().isEmpty()) return uikit::tr2(t::deliveredSerialRequired);
    // Without a recorded replaced serial, any text that is not blank passes.
    if (!replacedSerial.isEmpty() && text != replacedSerial) return uikit::tr2(t::deliveredSerialMismatch);
    return {};
}

QString instantSerialProblem(const QString& text) {
    return text.trimmed().isEmpty() ? uikit::tr2(t::instantSerialRequired) : QString();
}

}  // namespace stock
