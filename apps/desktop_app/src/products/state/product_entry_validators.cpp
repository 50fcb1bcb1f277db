/*
 * Checks what is typed into the product entry form and the batch dialog with plain functions that
 * keep no state between calls. Each check returns at the first rule that fails, so the order of
 * the tests decides which message the user sees. Texts that are compared as amounts here pass
 * through one shared reader, which answers nothing for an unreadable text. The two warning
 * functions weigh several parts of the entry against each other and answer an enum instead of a
 * text, which leaves the wording to the caller.
 */
#include "products/state/product_entry_validators.h"

#include "products/state/product_entry_texts.h"

#include "uikit/number_format.h"

#include <QDate>

#include <cmath>

namespace products {
namespace {

namespace et = entry_texts;

bool isBlank(const QString& text) { return text.trimmed().isEmpty(); }
std::optional<double> readNumber(const QString& text) { return uikit::parseAmountText(text, 2); }
// An unreadable text and a typed 0 look the same afterwards, so this suits only the neighbouring
// fields a value is compared with. A field's own text goes through readNumber, where the failure
// can still be reported.
double valueOf(const QString& text) { return readNumber(text).value_or(0.0); }

}  // namespace

uikit::ValidationResult productEntryNameValidator(const QString& text, const QSet<QString>& takenNames) {
    if (isBlank(text)) return uikit::tr2(et::productNameRequired);
    if (takenNames.contains(text.toLower())) return uikit::tr2(et::productNameExists);
    return std::nullopt;
}

uikit::ValidationResult purchasePriceValidator(const QString& text) { return uikit::nonNegativeValueValidator(text); }

uikit::ValidationResult productMrpValidator(const QString& text, const QString& purchasePriceText,
                                            const QString& minSalePriceText) {
    // Both limits are plain doubles, so swapping them would still compile: the other sale price
    // goes first and the purchase price last, here and in productMinSalePriceValidator.
    return uikit::mrpPriceValidator(text, valueOf(minSalePriceText), valueOf(purchasePriceText));
}

uikit::ValidationResult productMinSalePriceValidator(const QString& text, const QString& mrpText,
                                                     const QString& purchasePriceText) {
    return uikit::salePriceValidator(text, valueOf(mrpText), valueOf(purchasePriceText));
}

uikit::ValidationResult productBarcodeValidator(const QString& text, const QSet<QString>& takenBarcodes) {
    if (isBlank(text)) return uikit::tr2(et::barcodeRequired);
    if (takenBarcodes.contains(text.toLower())) return uikit::tr2(et::barcodeExists);
    return std::nullopt;
}

uikit::ValidationResult warrantyDaysValidator(const QString& text) {
    if (isBlank(text)) return uikit::tr2(et::warrantyDaysRequired);
    bool ok = false;
    // Whole days only: "30" passes, while "30.5" or a number too large for 64 bits leaves `ok`
    // false and is refused as invalid, before the sign is looked at.
    const qint64 days = text.trimmed().toLongLong(&ok);
    if (!ok) return uikit::tr2(et::invalidValue);
    if (days <= 0) return uikit::tr2(et::warrantyDaysAbove0);
    return std::nullopt;
}

uikit::ValidationResult productDiscountAmountValidator(const QString& text, double mrpPrice) {
    // The discount is optional, so an empty text ends the check before the number reader could
    // refuse it.
    if (text.isEmpty()) return std::nullopt;
    const auto amount = readNumber(text);
    if (!amount) return uikit::tr2(et::invalidValue);
    if (*amount < 0) return uikit::tr2(et::discountAmountBelow0);
    // A discount equal to the MRP is still accepted: with an MRP of 100, 100 passes and 100.5 is
    // refused.
    if (*amount > mrpPrice) return uikit::tr2(et::discountAboveMrp);
    return std::nullopt;
}

uikit::ValidationResult openingStockValidator(const QString& text, const ProductEntryState& state) {
    std::optional<double> batched;
    // Stays empty when stock is not batch-wise, which switches off the comparison with the batches
    // below.
    if (state.isBatchWise) batched = sumOpeningBatchQuantity(productEntryOpeningBatches(state));
    if (isBlank(text)) return uikit::tr2(et::openingStockRequired);
    const auto value = readNumber(text);
    if (!value) return uikit::tr2(et::invalidValue);
    // Tested before the above-0 rule, so with batches adding up to 5 a typed 0 is reported as
    // below the batches. A total equal to the batches' sum is fine; stock may exceed it but not
    // fall short.
    if (batched && *value < *batched) return uikit::tr2(et::openingStockBelowBatches);
    if (*value <= 0) return uikit::tr2(et::openingStockAbove0);
    return std::nullopt;
}

// Only the first warning found is answered, so a later one shows up once the earlier ones are
// settled. The warranty rules apply only while stock is managed; the serial count rule depends on
// the serial switches alone.
std::optional<ProductSaveWarning> productSaveWarning(const ProductEntryState& s) {
    if (s.isManageStock && s.purchasePrice <= 0) return ProductSaveWarning::purchasePriceRequired;
    if (s.hasWarranty && s.isManageStock && s.batchSerials.isEmpty() && s.productSerials.isEmpty())
        return ProductSaveWarning::serialsRequiredForWarranty;
    // The fraction of the opening stock is cut off before comparing, so a stock of 2.9 asks for
    // exactly 2 serials.
    if ((s.hasProductSerials || s.hasBatchSerials) &&
        activeProductSerials(s).size() != qsizetype(std::trunc(s.openingStock)))
        return ProductSaveWarning::serialCountMismatch;
    if (s.hasWarranty && s.isManageStock && !s.supplierId) return ProductSaveWarning::supplierRequiredForWarranty;
    return std::nullopt;
}

uikit::ValidationResult serialEntryValidator(const QString& text, const QList<ProductSerial>& listed,
                                             const ProductEntryState& state) {
    const QString number = text.trimmed();
    if (number.isEmpty()) return uikit::tr2(et::serialRequired);
    // Compares the trimmed typed number exactly, case included: "sn1" and "SN1" are two different
    // serials, unlike names and barcodes, which are compared lower-cased.
    auto among = [&number](const QList<ProductSerial>& serials) {
        for (const ProductSerial& serial : serials)
            if (serial.serialNo == number) return true;
        return false;
    };
    // A number typed for another batch of this product is taken; a stored one is asked of the
    // database (ProductEntryCubit::checkStoredSerialNos).
    if (among(listed) || among(state.batchSerials) || among(state.batchEntrySerials) || among(state.productSerials))
        return uikit::tr2(et::serialExists);
    return std::nullopt;
}

uikit::ValidationResult batchNoValidator(const QString& text, const QStringList& otherBatchNos) {
    if (text.isEmpty()) return uikit::tr2(et::batchNoRequired);
    if (otherBatchNos.contains(text)) return uikit::tr2(et::batchNoExists);
    return std::nullopt;
}

uikit::ValidationResult batchQuantityValidator(const QString& text) {
    if (isBlank(text)) return uikit::tr2(et::quantityRequired);
    const auto value = readNumber(text);
    if (!value) return uikit::tr2(et::invalidQuantity);
    if (*value <= 0) return uikit::tr2(et::quantityAbove0);
    return std::nullopt;
}

uikit::ValidationResult expiryAfterMfgValidator(const QString& mfgText, const QString& expText) {
    if (mfgText.isEmpty() || expText.isEmpty()) return std::nullopt;
    const QDate mfg = QDate::fromString(mfgText, QStringLiteral("dd/MM/yyyy"));
    const QDate exp = QDate::fromString(expText, QStringLiteral("dd/MM/yyyy"));
    // Speaks up only when both texts are real dates; one that cannot be read passes here. Expiry
    // on the manufacturing day itself is accepted.
    if (mfg.isValid() && exp.isValid() && exp < mfg) return uikit::tr2(et::expiryBeforeMfg);
    return std::nullopt;
}

QStringList otherBatchNumbers(const ProductEntryState& state, const std::optional<OpeningBatch>& edited) {
    QStringList numbers;
    for (const OpeningBatch& batch : productEntryOpeningBatches(state))
        if (!edited || batch.batchNo != edited->batchNo) numbers.append(*batch.batchNo);
    return numbers;
}

std::optional<BatchSubmitWarning> batchSubmitWarning(const ProductEntryState& state, const QString& quantityText) {
    if (!state.hasWarranty) return std::nullopt;
    if (state.batchEntrySerials.isEmpty()) return BatchSubmitWarning::batchSerialsRequired;
    const auto quantity = readNumber(quantityText);
    // The quantity must equal the serial count exactly, with no rounding down as in
    // productSaveWarning: 2 serials match "2" but not "2.5". An unreadable quantity is reported as
    // a mismatch too.
    if (!quantity || *quantity != double(state.batchEntrySerials.size())) return BatchSubmitWarning::serialCountMismatch;
    return std::nullopt;
}

}  // namespace products
