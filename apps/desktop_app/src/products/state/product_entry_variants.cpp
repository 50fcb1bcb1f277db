/*
 * Turns the chosen attribute values into variant rows and the rows into what a save writes.
 * Combinations are matched to existing rows by a key built from value ids, so a row survives a
 * change of choices as long as its own values are still wanted. A stored row that is no longer
 * wanted is only marked removed, and the two diff builders later turn that mark into deletions.
 * Stock quantity and status are worked out again for the diff, from the entry's serials when a
 * serial switch is on.
 */
#include "products/state/product_entry_variants.h"

#include <algorithm>

namespace products {

QString variantCombinationKey(const QList<AttributeValue>& values) {
    QStringList ids;
    for (const AttributeValue& v : values) ids << v.id;
    // Sorting makes the key independent of the order in which the attributes were chosen: ids "b",
    // "a" and "a", "b" both give "a|b". Without it, reordering attributes would replace every
    // affected row.
    std::sort(ids.begin(), ids.end());
    return ids.join(QLatin1Char('|'));
}

QString variantName(const QString& productName, const QList<AttributeValue>& values) {
    QString name = productName.isEmpty() ? QStringLiteral("Variant") : productName;
    QStringList texts;
    for (const AttributeValue& v : values)
        if (!v.value.isEmpty()) texts << v.value;
    // "Shirt" with the values M and Red becomes "Shirt - M / Red". Values with an empty text are
    // left out, and with none left the product name stands alone.
    if (!texts.isEmpty()) name += QStringLiteral(" - ") + texts.join(QStringLiteral(" / "));
    return name;
}

QList<QList<AttributeValue>> variantCombinations(const QStringList& attributeIds,
                                                 const QMap<QString, QList<AttributeValue>>& chosen) {
    if (attributeIds.isEmpty()) return {};
    // Starts with one empty combination for the first attribute to extend; starting with no
    // combination would leave nothing to extend and the result would stay empty.
    QList<QList<AttributeValue>> combinations{{}};
    for (const QString& id : attributeIds) {
        const QList<AttributeValue> values = chosen.value(id);
        // An attribute without chosen values is passed over, since crossing with an empty list
        // would wipe out the combinations built so far.
        if (values.isEmpty()) continue;
        QList<QList<AttributeValue>> next;
        for (const QList<AttributeValue>& so : combinations)
            for (const AttributeValue& v : values) next.append(so + QList<AttributeValue>{v});
        combinations = next;
    }
    return combinations;
}

QList<ProductEntryVariantRow> activeVariantRows(const QList<ProductEntryVariantRow>& rows) {
    QList<ProductEntryVariantRow> active;
    for (const ProductEntryVariantRow& row : rows)
        if (!row.removed) active.append(row);
    return active;
}

QList<ProductEntryVariantRow> regenerateVariantRows(
    const QList<ProductEntryVariantRow>& rows, const QList<QList<AttributeValue>>& combinations,
    const std::function<ProductEntryVariantRow(const QList<AttributeValue>&)>& makeNew) {
    // A later combination with the same key replaces the earlier one.
    QStringList order;
    QMap<QString, QList<AttributeValue>> byKey;
    for (const QList<AttributeValue>& combination : combinations) {
        const QString key = variantCombinationKey(combination);
        // The key keeps the place of its first appearance even when a later combination replaces
        // the values, so new rows come out in a steady order.
        if (!byKey.contains(key)) order << key;
        byKey.insert(key, combination);
    }
    QSet<QString> usedUp;
    QList<ProductEntryVariantRow> result;
    // Works on a copy of each row, so the caller's list stays as it was. With a stored row "1", an
    // unsaved row "2" and combinations "1" and "3", row "1" stays, row "2" is dropped and a new
    // row "3" goes to the end.
    for (ProductEntryVariantRow row : rows) {
        const QString key = variantCombinationKey(row.values);
        // Each key is covered by the first row that has it. A further row with the same key is
        // handled as unwanted: marked removed if stored, dropped if not.
        if (byKey.contains(key) && !usedUp.contains(key)) {
            usedUp.insert(key);
            // Choosing a value again brings its stored row back with the id and edits it had,
            // instead of making a second variant.
            row.removed = false;
            result.append(row);
        } else if (row.storedVariant) {
            row.removed = true;
            result.append(row);
        }
    }
    for (const QString& key : order)
        if (!usedUp.contains(key)) result.append(makeNew(byKey.value(key)));
    return result;
}

QList<ProductSerial> serialsOfVariant(const QList<ProductSerial>& serials, const QString& variantId) {
    QList<ProductSerial> of;
    for (const ProductSerial& serial : serials)
        if (serial.productVariantId == variantId) of.append(serial);
    return of;
}

int variantSerialCount(const ProductEntryState& state, const QString& variantId) {
    return int(serialsOfVariant(state.productSerials, variantId).size() +
               serialsOfVariant(state.batchSerials, variantId).size());
}

ProductVariant applyVariantStockStatus(const ProductVariant& variant, const ProductEntryState& state) {
    ProductVariant v = variant;
    const double quantity =
        (state.hasProductSerials || state.hasBatchSerials) ? variantSerialCount(state, v.id) : v.quantity.value_or(0);
    v.quantity = quantity;
    // The limits belong to the lower status: with a minimum of 5, a quantity of 0 is out of stock,
    // 5 is low and 6 is in stock.
    v.stockStatus = quantity <= 0 ? kOutOfStock : quantity <= state.minStockLevel ? kLowStock : kInStock;
    return v;
}

QMap<QString, QMap<QString, QString>> checkVariantRows(const QList<ProductEntryVariantRow>& rows,
                                                       const QSet<QString>& otherBarcodes) {
    QMap<QString, int> uses;
    // Removed rows are not counted, so an active row may take over the barcode of a row that is
    // about to be deleted.
    for (const ProductEntryVariantRow& row : rows)
        if (!row.removed) uses[row.variant.barcode.trimmed()] += 1;
    QMap<QString, QMap<QString, QString>> problems;
    for (const ProductEntryVariantRow& row : rows) {
        if (row.removed) continue;
        QMap<QString, QString> errors;
        const QString barcode = row.variant.barcode.trimmed();
        if (row.variant.variantName.trimmed().isEmpty()) errors.insert(QStringLiteral("name"), uikit::tr2(kVariantNameRequired));
        // Blank must be tested first: two rows without a barcode share the empty text in `uses`
        // and would otherwise be reported as repeated.
        if (barcode.isEmpty())
            errors.insert(QStringLiteral("barcode"), uikit::tr2(kVariantBarcodeRequired));
        else if (uses.value(barcode) > 1)
            errors.insert(QStringLiteral("barcode"), uikit::tr2(kVariantBarcodeRepeated));
        else if (otherBarcodes.contains(barcode))
            errors.insert(QStringLiteral("barcode"), uikit::tr2(kVariantBarcodeTaken));
        if (!errors.isEmpty()) problems.insert(row.id, errors);
    }
    return problems;
}

uikit::KeyDiff<ProductVariant> buildVariantDiff(const QList<ProductEntryVariantRow>& rows,
                                                const ProductEntryState& state) {
    uikit::KeyDiff<ProductVariant> diff;
    for (const ProductEntryVariantRow& row : rows) {
        if (row.removed) {
            // A removed row that was never stored has nothing in the database, so it leaves no
            // trace in the diff.
            if (row.storedVariant) diff.removedKeys << row.storedVariant->id;
            continue;
        }
        // Status and quantity are set before the comparison below, so a stored variant is also
        // written when only its serial count or the minimum stock changed its figures. A row equal
        // to its stored variant lands in no list.
        const ProductVariant saved = applyVariantStockStatus(row.variant, state);
        if (!row.storedVariant)
            diff.insertedItems.push_back(saved);
        else if (saved != *row.storedVariant)
            diff.keptItems.push_back(saved);
    }
    return diff;
}

uikit::KeyDiff<VariantAttributeValue> buildAttributeValueDiff(const QList<ProductEntryVariantRow>& rows,
                                                              const MakeLink& makeLink) {
    uikit::KeyDiff<VariantAttributeValue> diff;
    for (const ProductEntryVariantRow& row : rows) {
        if (row.removed) {
            if (row.storedVariant)
                for (const VariantAttributeValue& link : row.storedValueRows) diff.removedKeys << link.id;
            continue;
        }
        if (!row.storedVariant)
            for (const AttributeValue& value : row.values) diff.insertedItems.push_back(makeLink(row.variant.id, value));
    }
    return diff;
}

}  // namespace products
