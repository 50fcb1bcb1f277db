/*
 * Works out the amounts of the sale line being edited and decides whether its fields, and then the
 * line as a whole, are accepted. Everything is read from the passed state and nothing is changed
 * in it. A check stops at its first failure and answers with a translated message, or with nullopt
 * when the value passes. The price and quantity checks convert what was typed with the rate of the
 * line's unit before they compare it with a limit. validateSaleLine looks at the choices already
 * in the state and does not run the field checks, so passing it says nothing about price,
 * quantity, VAT or expiry.
 */
#include "sales/state/sale_line_rules.h"

#include "sales/state/sale_amount_expression.h"
#include "sales/state/sale_entry_operations.h"
#include "sales/state/sale_line_texts.h"
#include "stock/data/serial_numbers.h"
#include "stock/data/stock_models.h"
#include "uikit/number_format.h"
#include "vouchers/state/voucher_units.h"

#include <algorithm>
#include <cmath>

namespace sales {

double realBatchStock(const std::vector<products::BatchStock>& batches) {
    double sum = 0;
    // A negative stock counts against the others: 5 and -2 give 3, while 2 and -2 give 0, which
    // hasBatchStock takes as no stock.
    for (const products::BatchStock& b : batches)
        if (!(b == stock::emptyBatchStock)) sum += b.currentStock;
    return sum;
}

bool hasBatchStock(const SaleEntryState& state) { return realBatchStock(state.lineBatches) > 0; }

// The batch's own MRP counts only while the batches hold stock; otherwise the product's MRP
// applies. Without a product the bound is 0, which validateLinePrice takes as no upper limit.
double linePriceBound(const SaleEntryState& state) {
    if (hasBatchStock(state) && state.lineBatchMrp) return *state.lineBatchMrp;
    return state.lineProduct.id.isEmpty() ? 0.0 : state.lineProduct.mrpPrice;
}

double workingLineVat(const SaleEntryState& state) {
    return uikit::percentAmountOf(lineGrossAmount(state), state.lineVat);
}

double workingLineTotal(const SaleEntryState& state) {
    // A discount larger than gross plus VAT would make this negative: gross 100, VAT 15 and
    // discount 130 give -15, shown as 0.
    const double total = lineGrossAmount(state) + workingLineVat(state) - state.lineDiscountAmount;
    return total > 0 ? total : 0.0;
}

std::optional<QString> validateLinePrice(const QString& text, const SaleEntryState& state) {
    if (state.lineType == SaleLineType::service) return validateQuickSaleAmount(text);
    if (text.trimmed().isEmpty()) return uikit::tr2(texts::priceRequired);
    const std::optional<double> typed = uikit::parseAmountText(text, state.decimalPoint);
    if (!typed) return uikit::tr2(texts::invalidPrice);
    // The limits are per own unit, so the typed price is scaled up to it: at a rate of 12, a price
    // of 10 is compared as 120.
    const double b = *typed * books::conversionRateOf(state.lineUnit);
    if (b < 0) return uikit::tr2(texts::priceAboveZero);
    // A minimum of 0 means there is none. A price equal to the minimum passes, as does one equal
    // to the upper bound below.
    if (state.lineMinSalePrice > 0 && b < state.lineMinSalePrice) return uikit::tr2(texts::priceBelowMinimum);
    const double r = linePriceBound(state);
    if (r > 0 && b > r) return uikit::tr2(texts::priceAboveMrp);
    return std::nullopt;
}

std::optional<QString> validateOverwritePrice(const QString& text, const SaleEntryState& state) {
    // Unreadable text counts as 0. Rounding comes before the strict comparison, so with a bound of
    // 100 a typed 100.004 becomes 100.00 and is refused, while 100.01 passes.
    const double v = uikit::roundHalfAwayFromZero(uikit::parseAmountText(text, state.decimalPoint).value_or(0), 2);
    if (v > linePriceBound(state)) return std::nullopt;
    return uikit::tr2(texts::overPriceTooLow);
}

std::optional<QString> validateLineQuantity(const QString& text, const SaleEntryState& state) {
    if (text.trimmed().isEmpty()) return uikit::tr2(texts::quantityRequired);
    const std::optional<double> typed = uikit::parseAmountText(text, state.decimalPoint);
    if (!typed) return uikit::tr2(texts::invalidQuantity);
    // A service has no stock or unit conversion, so a readable number is enough.
    if (state.lineType == SaleLineType::service) return std::nullopt;
    // Quantity converts the opposite way to price: at a rate of 12, a typed 24 is 2 own units, the
    // measure the stock is compared in.
    const double q = *typed / books::conversionRateOf(state.lineUnit);
    // Written as a negation so that a NaN, which compares false with everything, is refused too.
    if (!(q > 0)) return uikit::tr2(texts::quantityAboveZero);
    // No product chosen yet: there is no stock to measure against.
    if (state.lineProduct.id.isEmpty()) return std::nullopt;
    // Rounding removes floating-point residue, so a stock of 2.9999999 still allows 3. Without a
    // batch nothing is available, and every positive quantity is refused while stock is managed.
    const double available = state.lineBatch ? uikit::roundHalfAwayFromZero(state.lineBatch->currentStock, 2) : 0.0;
    if (state.manageStock && q > available) return uikit::tr2(texts::quantityExceedsStock);
    return std::nullopt;
}

std::optional<QString> validateProductRequired(const QString& text) {
    if (text.trimmed().isEmpty()) return uikit::tr2(texts::productRequired);
    return std::nullopt;
}

std::optional<QString> validateLineVat(const QString& text) {
    // An empty VAT field is allowed; 0 and 100 are both within the range.
    if (text.trimmed().isEmpty()) return std::nullopt;
    const std::optional<double> vat = uikit::parseNumberOrNull(text.trimmed());
    if (!vat) return uikit::tr2(texts::invalidVat);
    if (*vat < 0) return uikit::tr2(texts::vatBelowZero);
    if (*vat > 100) return uikit::tr2(texts::vatAboveHundred);
    return std::nullopt;
}

std::optional<QString> validateLineUnit(const SaleEntryState& state) {
    if (state.lineUnit.name.trimmed().isEmpty()) return uikit::tr2(texts::unitRequired);
    return std::nullopt;
}

std::optional<QString> validateLineBatch(const SaleEntryState& state) {
    // Expiry is asked only of a numbered batch; stock without a batch number passes.
    if (state.lineBatch && !state.lineBatch->batchNo.isEmpty() && stock::isBatchExpired(*state.lineBatch))
        return uikit::tr2(texts::batchExpired);
    return std::nullopt;
}

std::vector<products::ProductSerial> serialsOfLineBatch(const SaleEntryState& state) {
    const QString batchNo = state.lineBatch ? state.lineBatch->batchNo : QString();
    const QList<products::ProductSerial> all(state.availableSerials.begin(), state.availableSerials.end());
    const QList<products::ProductSerial> own = stock::serialsOfBatch(all, batchNo);
    return {own.begin(), own.end()};
}

QStringList listedLineSerialNumbers(const SaleEntryState& state) {
    // Only the source list changes with a search; the batch filter below applies to both, so a
    // search cannot list serials of another batch.
    const std::vector<products::ProductSerial>& source =
        state.serialSearchActive ? state.serialSearchResults : state.availableSerials;
    const QString batchNo = state.lineBatch ? state.lineBatch->batchNo : QString();
    return stock::serialNumbersOf(
        stock::serialsOfBatch(QList<products::ProductSerial>(source.begin(), source.end()), batchNo));
}

QStringList chosenSerialNumbers(const SaleEntryState& state) {
    QStringList numbers;
    for (const SaleProductSerial& s : state.chosenSerials) numbers << s.serialNo;
    return numbers;
}

std::optional<QString> validateSaleLine(const SaleEntryState& state) {
    if (state.lineType == SaleLineType::service) {
        if (!state.lineService || state.lineService->id.isEmpty()) return uikit::tr2(texts::selectServiceToContinue);
        return std::nullopt;
    }
    const products::Product& product = state.lineProduct;
    if (product.id.isEmpty()) return uikit::tr2(texts::selectProductToContinue);
    // A cheap first look by product id, which skips the walk over the lines. It relies on
    // cartProducts holding the product of every line in the cart.
    const bool carted = std::any_of(state.cartProducts.begin(), state.cartProducts.end(),
                                    [&](const products::Product& p) { return p.id == product.id; });
    if (carted) {
        // A duplicate is the same product with the same batch: with batch A in the cart, batch B
        // of that product passes and A is refused. A missing batch number compares as empty on
        // both sides, so two unbatched lines of one product also collide.
        const QString batchNo = state.lineBatch ? state.lineBatch->batchNo : QString();
        for (const SaleLine& line : state.lines) {
            // The line open for editing is not a second one of itself.
            if (state.isEditingLine && line.id == state.editingLine.id) continue;
            if (line.productId.value_or(QString()) == product.id && line.batchNo.value_or(QString()) == batchNo)
                return uikit::tr2(texts::productAlreadyAdded);
        }
    }
    // Every product line is checked for its serials, a second batch of a carted product too.
    if (!serialsOfLineBatch(state).empty()) {
        if (state.chosenSerials.empty()) return uikit::tr2(texts::serialRequired);
        // One serial is needed for each piece: 2 serials with a quantity of 3 fail, and a
        // fractional quantity such as 2.5 can never match.
        if (double(state.chosenSerials.size()) != state.lineQuantity) return uikit::tr2(texts::serialCountMismatch);
    }
    return std::nullopt;
}

QString joinSerialNumbers(const std::vector<SaleProductSerial>& serials) {
    QStringList numbers;
    for (const SaleProductSerial& s : serials) numbers << s.serialNo;
    return numbers.join(QStringLiteral(", "));
}

}  // namespace sales
