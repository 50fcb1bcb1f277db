/*
 * Stateless checks for what is typed about a line's serials, batch and dates. The message
 * functions answer nullopt for acceptable text. Typed and generated serials go through one
 * duplicate test, and both date checks rest on purchaseTypedDate, so a change to either helper
 * moves every rule built on it.
 */
#include "purchases/state/purchase_line_rules.h"

#include "purchases/state/purchase_cart_texts.h"
#include "purchases/state/purchase_entry_texts.h"

#include "uikit/number_format.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>

namespace purchases {

namespace {
// Compares exactly: "sn1" and "SN1" count as two serials, and so do texts that differ by a space.
bool isKnownSerial(const QString& text, const QList<products::ProductSerial>& lineSerials,
                   const QStringList& storedSerials) {
    return storedSerials.contains(text) ||
           std::any_of(lineSerials.begin(), lineSerials.end(),
                       [&](const products::ProductSerial& s) { return s.serialNo == text; });
}
}  // namespace

std::optional<QString> serialNoValidator(const QString& text, const QList<products::ProductSerial>& lineSerials,
                                         const QStringList& storedSerials) {
    if (text.trimmed().isEmpty()) return uikit::tr2(texts::serialBlank);
    if (isKnownSerial(text, lineSerials, storedSerials)) return uikit::tr2(texts::serialTaken);
    return std::nullopt;
}

QStringList newPurchaseSerials(const QStringList& generated, const QList<products::ProductSerial>& lineSerials,
                               const QStringList& storedSerials) {
    QStringList fresh;
    // The last test drops repeats within the generated list itself: A, A, B with B already stored
    // gives just A.
    for (const QString& text : generated)
        if (!text.trimmed().isEmpty() && !isKnownSerial(text, lineSerials, storedSerials) && !fresh.contains(text))
            fresh.append(text);
    return fresh;
}

std::optional<QString> purchaseBatchNoProblem(const QString& text, const QList<products::BatchStock>& batches) {
    if (text.trimmed().isEmpty()) return uikit::tr2(texts::batchRequired);
    if (std::any_of(batches.begin(), batches.end(),
                    [&](const products::BatchStock& b) { return !b.batchNo.isEmpty() && b.batchNo == text; }))
        return uikit::tr2(texts::batchTaken);
    return std::nullopt;
}

std::optional<QDate> purchaseTypedDate(const QString& text) {
    static const QRegularExpression shape(QStringLiteral("^([0-9]{1,2})/([0-9]{1,2})/([0-9]{4})$"));
    // Digits are made Latin first, because the pattern accepts only 0-9.
    const QRegularExpressionMatch m = shape.match(uikit::toLatinDigits(text.trimmed()));
    if (!m.hasMatch()) return std::nullopt;
    // QDate takes year, month, day, so the groups go in backwards. 31/02/2024 fits the pattern but
    // fails isValid.
    const QDate day(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    return day.isValid() ? std::optional(day) : std::nullopt;
}

std::optional<QString> purchaseTypedDateProblem(const QString& text) {
    if (text.trimmed().isEmpty() || purchaseTypedDate(text)) return std::nullopt;
    return uikit::tr2(texts::invalidTypedDate);
}

std::optional<QString> purchaseExpiryProblem(const QString& mfgText, const QString& expText) {
    if (mfgText.trimmed().isEmpty() || expText.trimmed().isEmpty()) return std::nullopt;
    const std::optional<QDate> mfg = purchaseTypedDate(mfgText);
    const std::optional<QDate> exp = purchaseTypedDate(expText);
    // Unreadable dates pass here, since purchaseTypedDateProblem reports them; expiry on the
    // manufacturing day passes too.
    if (mfg && exp && *exp < *mfg) return uikit::tr2(texts::expiryBeforeMfgDate);
    return std::nullopt;
}

}  // namespace purchases
