#pragma once
// The variants of a product entry: generated from the chosen attribute values, with their
// quantity and stock status, their checks before a save, and the rows a save writes.
#include "products/state/product_entry_state.h"
#include "uikit/l10n.h"
#include "uikit/shared_routines.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>
#include "products/state/product_entry_variants_texts.h"

namespace products {

// The ids of the values, sorted, joined with "|".
QString variantCombinationKey(const QList<AttributeValue>& values);

// The product's name ("Variant" when empty), then " - " and the values' texts joined with " / ".
QString variantName(const QString& productName, const QList<AttributeValue>& values);

// The combinations of the chosen values, attribute by attribute in choice order (the last one
// varies fastest). None without a chosen attribute; one empty combination when none has values.
QList<QList<AttributeValue>> variantCombinations(const QStringList& attributeIds,
                                                 const QMap<QString, QList<AttributeValue>>& chosen);

// The rows after a change of the chosen values: rows still wanted stay (their removed mark is
// cleared), stored rows no longer wanted become removed, new ones are dropped; then a new row for
// each combination not covered, made by `makeNew`.
// The rows not marked removed, in order.
QList<ProductEntryVariantRow> activeVariantRows(const QList<ProductEntryVariantRow>& rows);

QList<ProductEntryVariantRow> regenerateVariantRows(
    const QList<ProductEntryVariantRow>& rows, const QList<QList<AttributeValue>>& combinations,
    const std::function<ProductEntryVariantRow(const QList<AttributeValue>&)>& makeNew);

// The serials of the list assigned to the variant, in list order.
QList<ProductSerial> serialsOfVariant(const QList<ProductSerial>& serials, const QString& variantId);
// The serials of both lists assigned to the variant.
int variantSerialCount(const ProductEntryState& state, const QString& variantId);

inline const QString kOutOfStock = QStringLiteral("Out of Stock");
inline const QString kLowStock = QStringLiteral("Low Stock");
inline const QString kInStock = QStringLiteral("In Stock");

// The variant with the quantity it is saved with (its serials' count when a serial switch is on)
// and the stock status around the minimum stock.
ProductVariant applyVariantStockStatus(const ProductVariant& variant, const ProductEntryState& state);

// Field → message of each active row: name and barcode present, barcode unique among the rows
// and not a barcode of another product. Empty when every row passes.
QMap<QString, QMap<QString, QString>> checkVariantRows(const QList<ProductEntryVariantRow>& rows,
                                                       const QSet<QString>& otherBarcodes);

// A new link of a variant to one of its values.
using MakeLink = std::function<VariantAttributeValue(const QString& variantId, const AttributeValue& value)>;

// Edit: removed stored rows are deleted, active new rows inserted, active stored rows that
// changed written again. The variants carry the quantity and status they are saved with.
uikit::KeyDiff<ProductVariant> buildVariantDiff(const QList<ProductEntryVariantRow>& rows,
                                                const ProductEntryState& state);
// Edit: the stored links of removed stored rows are deleted, new rows get new links; links of a
// kept row are never written again.
uikit::KeyDiff<VariantAttributeValue> buildAttributeValueDiff(const QList<ProductEntryVariantRow>& rows,
                                                              const MakeLink& makeLink);

}  // namespace products
