/*
 * Produces the text printed for one field of a product line. Most fields are a fixed English
 * prefix followed by the value, with numbers and dates going through the two helpers so that they
 * look alike on every label.
 */
#include <cmath>

#include "labels/data/label_models.h"
#include "uikit/dates.h"
#include "uikit/shared_routines.h"

namespace labels {

namespace {

// The date is converted to local time before formatting, so the printed day can differ from the
// stored UTC day: 20:00 UTC prints as the next day at UTC+6.
QString labelDateText(const std::optional<QDateTime>& date) {
    if (!date) return uikit::textOrNA(std::optional<QString>());
    return uikit::textOrNA(uikit::formatDateWithPattern(date->toLocalTime(), QStringLiteral("yyyy-MM-dd")));
}

}  // namespace

QString labelRealText(double value) {
    // Fixed notation below 1e21 (beyond it the exponent form is already the shortest exact text).
    const bool fixed = std::isfinite(value) && std::abs(value) < 1e21;
    // The shortest precision gives just the digits needed to read the same double back: 12.5 stays
    // "12.5", while 120 comes out as "120" and gets its ".0" below. Infinities and NaN take the
    // 'g' form and get no suffix.
    QString text = QString::number(value, fixed ? 'f' : 'g', QLocale::FloatingPointShortest);
    if (fixed && !text.contains(QLatin1Char('.'))) text += QStringLiteral(".0");
    return text;
}

QString labelFieldText(const BarcodeLabelProduct& line, ProductBarcodeLabelFieldKey key) {
    using K = ProductBarcodeLabelFieldKey;
    // There is no default case, so a compiler that checks enum switches can point out a newly
    // added key.
    switch (key) {
    case K::businessName: return line.businessName.toUpper();
    case K::productName: return line.name.toUpper();
    case K::netWeight: return QStringLiteral("WEIGHT: ") + labelRealText(line.netWeight);
    case K::vat: return QStringLiteral("VAT: ") + labelRealText(line.vat);
    case K::batchNumberAbbr: return QStringLiteral("BATCH: ") + uikit::textOrNA(line.batchNumber);
    case K::serialNumberAbbr:
        return QStringLiteral("SERIAL: ") +
               uikit::textOrNA(line.serialNumbers.isEmpty() ? std::optional<QString>()
                                                            : std::optional<QString>(line.serialNumbers.first()));
    case K::strength: return QStringLiteral("STRENGTH: ") + uikit::textOrNA(line.strength);
    case K::warrantyDays: return QStringLiteral("WARRANTY: ") + QString::number(line.warrantyDays);
    case K::unitName: return QStringLiteral("UNIT: ") + uikit::textOrNA(line.unitName);
    case K::categoryName: return QStringLiteral("CATEGORY: ") + uikit::textOrNA(line.categoryName);
    case K::expDate: return QStringLiteral("EXP: ") + labelDateText(line.expDate);
    case K::mfgDate: return QStringLiteral("MFG: ") + labelDateText(line.mfgDate);
    case K::mrp: return QStringLiteral("MRP: ") + labelRealText(line.mrpPrice);
    }
    // Reached only with a value outside the enum, as each declared key returns above.
    return {};
}

}  // namespace labels
