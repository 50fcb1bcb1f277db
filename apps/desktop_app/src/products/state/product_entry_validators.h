#pragma once
// The field rules of the product entry tabs and the batch dialog, and the save button's
// warnings. Each answers nothing for an acceptable value, else the message in the current language.
#include "products/state/product_entry_state.h"

#include "uikit/validators.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace products {

// Basic tab. A name equal (lower-cased, not trimmed) to another product's is refused: `takenNames`
// are the lower-cased names the database found another product holding.
uikit::ValidationResult productEntryNameValidator(const QString& text, const QSet<QString>& takenNames);
// Purchase price: blank is valid; unreadable or below 0 is refused.
uikit::ValidationResult purchasePriceValidator(const QString& text);
// MRP and minimum sale price against the other fields' values (a field's unreadable text counts 0).
uikit::ValidationResult productMrpValidator(const QString& text, const QString& purchasePriceText,
                                            const QString& minSalePriceText);
uikit::ValidationResult productMinSalePriceValidator(const QString& text, const QString& mrpText,
                                                     const QString& purchasePriceText);

// Details tab.
// `takenBarcodes`: the lower-cased barcodes the database found another product holding.
uikit::ValidationResult productBarcodeValidator(const QString& text, const QSet<QString>& takenBarcodes);
uikit::ValidationResult warrantyDaysValidator(const QString& text);
uikit::ValidationResult productDiscountAmountValidator(const QString& text, double mrpPrice);
// Against the numbered batches when stock is batch-wise.
uikit::ValidationResult openingStockValidator(const QString& text, const ProductEntryState& state);

// The save button's warnings, in the order they are checked.
enum class ProductSaveWarning { purchasePriceRequired, serialsRequiredForWarranty, serialCountMismatch,
                                supplierRequiredForWarranty };
// The first warning that applies; none lets the form validate.
std::optional<ProductSaveWarning> productSaveWarning(const ProductEntryState& state);

// Serial entry: a blank text, one already in `listed` or in another batch of this entry is
// refused (a stored one is asked of the database after this).
uikit::ValidationResult serialEntryValidator(const QString& text, const QList<ProductSerial>& listed,
                                             const ProductEntryState& state);

// Batch dialog.
uikit::ValidationResult batchNoValidator(const QString& text, const QStringList& otherBatchNos);
uikit::ValidationResult batchQuantityValidator(const QString& text);
// Both texts "dd/MM/yyyy"; only when both are filled.
uikit::ValidationResult expiryAfterMfgValidator(const QString& mfgText, const QString& expText);
// The batch numbers of the opening batches, without the one being edited.
QStringList otherBatchNumbers(const ProductEntryState& state, const std::optional<OpeningBatch>& edited);
// The batch dialog's warnings before its fields are checked (a warranty needs the batch's serials, as many
// as its quantity).
enum class BatchSubmitWarning { batchSerialsRequired, serialCountMismatch };
std::optional<BatchSubmitWarning> batchSubmitWarning(const ProductEntryState& state, const QString& quantityText);

}  // namespace products
