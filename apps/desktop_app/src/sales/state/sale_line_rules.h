#pragma once
// The rules of the sale line editor as pure functions of the tab's state: the price bound, the
// working line's preview amounts, the field checks and the checks a line passes before it joins
// the cart. Messages come in the current language.
#include "sales/state/sale_entry_state.h"

#include <QString>

#include <optional>
#include <vector>

namespace sales {

// The stock of the batches, leaving out the placeholder rows.
double realBatchStock(const std::vector<products::BatchStock>& batches);
// realBatchStock of the line's batches is above 0.
bool hasBatchStock(const SaleEntryState& state);
// The upper bound of the price and lower bound of the overwrite price (per own unit).
double linePriceBound(const SaleEntryState& state);
// VAT of the working line on its gross amount (not rounded).
double workingLineVat(const SaleEntryState& state);
// Gross + VAT − discount of the working line, never below 0.
double workingLineTotal(const SaleEntryState& state);

std::optional<QString> validateLinePrice(const QString& text, const SaleEntryState& state);
std::optional<QString> validateOverwritePrice(const QString& text, const SaleEntryState& state);
std::optional<QString> validateLineQuantity(const QString& text, const SaleEntryState& state);
// The product picker's search text: empty after trimming is refused.
std::optional<QString> validateProductRequired(const QString& text);
std::optional<QString> validateLineVat(const QString& text);
std::optional<QString> validateLineUnit(const SaleEntryState& state);
std::optional<QString> validateLineBatch(const SaleEntryState& state);

// The available serials of the chosen batch (without a batch: those without batch number).
std::vector<products::ProductSerial> serialsOfLineBatch(const SaleEntryState& state);
// The serial numbers of those, or of the search result while a search is active.
QStringList listedLineSerialNumbers(const SaleEntryState& state);
QStringList chosenSerialNumbers(const SaleEntryState& state);

// The first check the working line fails, or none.
std::optional<QString> validateSaleLine(const SaleEntryState& state);

// "S1, S2"; empty for none.
QString joinSerialNumbers(const std::vector<SaleProductSerial>& serials);

}  // namespace sales
