// The Variations tab of the product entry: chosen attributes and values, the generated variant
// rows, their serials, and the stored variants of an edited product.
#include "products/state/product_entry_cubit.h"
#include "products/state/product_entry_variants.h"

#include "uikit/dates.h"

#include <QSet>

#include <utility>

namespace products {

namespace {

// Every barcode the entry may not give a new variant: the rows' and those the database found
// other products holding (a generated one that another product holds is refused at the save).
QSet<QString> takenBarcodes(const ProductEntryState& s) {
    // A set, because newVariantRow tests each generated barcode against it. The product's own
    // barcode is in it too, so a variant never gets the same code as the product it belongs to.
    QSet<QString> taken = s.takenKeys.heldBarcodes;
    for (const ProductEntryVariantRow& row : s.variants) taken.insert(row.variant.barcode);
    taken.insert(s.barcode);
    return taken;
}

}  // namespace

// An attribute already chosen is refused, so it appears once in the list and has one watch.
// Without a value repository it is still chosen but has no values to list.
void ProductEntryCubit::chooseAttribute(const QString& attributeId) {
    if (closed_ || attributeId.isEmpty() || state().selectedAttributeIds.contains(attributeId)) return;
    QStringList chosen = state().selectedAttributeIds;
    chosen.append(attributeId);
    // Published before the watch starts: the callback drops answers for attributes that are not
    // chosen, so an answer arriving during the call below would otherwise be lost.
    publish({.selectedAttributeIds = chosen});
    if (!repositories_.attributeValues) return;
    valueWatches_[attributeId] = repositories_.attributeValues->watchAttributeValues(
        attributeId, [this, attributeId](const QList<AttributeValue>& values) {
            // An answer may still come after removeAttribute; without this test it would put back
            // the value list that was removed there.
            if (closed_ || !state().selectedAttributeIds.contains(attributeId)) return;
            // Read from the state at the time of the answer, not captured when the watch began, so
            // the lists of other attributes that changed meanwhile are kept.
            QMap<QString, QList<AttributeValue>> all = state().attributeValues;
            all.insert(attributeId, values);
            publish({.attributeValues = all});
        });
}

void ProductEntryCubit::addCreatedAttribute(const Attribute& attribute) {
    // The watched list may already hold the new attribute, so it is appended only when its id is
    // missing.
    bool listed = false;
    for (const Attribute& a : state().attributes) listed = listed || a.id == attribute.id;
    if (!listed) {
        QList<Attribute> all = state().attributes;
        all.append(attribute);
        publish({.attributes = all});
    }
    chooseAttribute(attribute.id);
}

// Switches one value on or off for the attribute and rebuilds the variant rows from the new
// choice.
void ProductEntryCubit::toggleAttributeValue(const QString& attributeId, const AttributeValue& value) {
    QMap<QString, QList<AttributeValue>> chosen = state().selectedAttributeValues;
    QList<AttributeValue> values = chosen.value(attributeId);
    // An unchanged size means the value was not chosen yet. With [Red, Blue], toggling Red leaves
    // [Blue] (2 to 1, nothing appended); toggling it again gives [Blue, Red], so a value that
    // returns goes to the end.
    const qsizetype before = values.size();
    values.removeIf([&](const AttributeValue& v) { return v.id == value.id; });
    if (values.size() == before) values.append(value);
    chosen.insert(attributeId, values);
    // A value saved from the dialog arrives before the watch shows it.
    QMap<QString, QList<AttributeValue>> all = state().attributeValues;
    QList<AttributeValue> listed = all.value(attributeId);
    if (std::none_of(listed.begin(), listed.end(), [&](const AttributeValue& v) { return v.id == value.id; })) {
        listed.append(value);
        all.insert(attributeId, listed);
    }
    // Must come before regenerateVariants, which takes the chosen values from the state and not
    // from an argument.
    publish({.attributeValues = all, .selectedAttributeValues = chosen});
    regenerateVariants();
}

// Takes the attribute out of all three places that know it, the chosen ids, the listed values and
// the chosen values, and ends its watch, so choosing it again starts afresh.
void ProductEntryCubit::removeAttribute(const QString& attributeId) {
    QStringList ids = state().selectedAttributeIds;
    ids.removeAll(attributeId);
    QMap<QString, QList<AttributeValue>> chosen = state().selectedAttributeValues;
    chosen.remove(attributeId);
    QMap<QString, QList<AttributeValue>> all = state().attributeValues;
    all.remove(attributeId);
    valueWatches_.erase(attributeId);
    publish({.selectedAttributeIds = ids, .attributeValues = all, .selectedAttributeValues = chosen});
    regenerateVariants();
}

// Builds a row for one combination of values. `barcodes` is only read here; the caller adds the
// new code before asking for the next row.
ProductEntryVariantRow ProductEntryCubit::newVariantRow(const QList<AttributeValue>& values,
                                                        const QSet<QString>& barcodes) const {
    const qint64 stamp = now_();
    // One millisecond offers 1000 different codes, so a repeat is possible and is drawn again
    // until the code is free.
    QString barcode = generateProductBarcode();
    while (barcodes.contains(barcode)) barcode = generateProductBarcode();
    ProductVariant v;
    v.id = uikit::generateUuid();
    v.barcode = barcode;
    v.variantName = variantName(state().name, values);
    v.productId = entryProductId();
    v.status = true;
    v.isDefault = false;
    v.businessId = session_.businessId;
    v.stamp.createdBy = session_.userId;
    v.stamp.createdAt = stamp;
    // The row and its variant share one id. Rows are looked up by row.id while attribute links are
    // written with variant.id, so the two must stay equal.
    return ProductEntryVariantRow{.id = v.id, .variant = v, .values = values, .expanded = true};
}

// Rebuilds the rows from the present rows and the chosen combinations; the lambda supplies a row
// where a new one is needed. Call it after publishing any change to the chosen attributes or
// values.
void ProductEntryCubit::regenerateVariants() {
    const ProductEntryState& s = state();
    QSet<QString> barcodes = takenBarcodes(s);
    const QList<ProductEntryVariantRow> rows = regenerateVariantRows(
        s.variants, variantCombinations(s.selectedAttributeIds, s.selectedAttributeValues),
        [&](const QList<AttributeValue>& values) {
            ProductEntryVariantRow row = newVariantRow(values, barcodes);
            // Rows made in this pass are not in the state yet, so their codes are added by hand;
            // otherwise two new rows could get the same barcode.
            barcodes.insert(row.variant.barcode);
            return row;
        });
    publish({.variants = rows});
}

// Replaces the variant of the row with this id. The old errors go with the old values and return
// only when checkVariantsBeforeSave finds them again.
void ProductEntryCubit::updateVariantInEntry(const QString& variantId, const ProductVariant& variant) {
    QList<ProductEntryVariantRow> rows = state().variants;
    for (ProductEntryVariantRow& row : rows)
        if (row.id == variantId) {
            row.variant = variant;
            // The id of the passed variant is ignored, which keeps row and variant on the same id.
            row.variant.id = row.id;
            row.errors.clear();
        }
    publish({.variants = rows});
}

// Sets the flag on every row in one pass, so the former default loses it in the same publish. An
// id that no row has leaves no default at all.
void ProductEntryCubit::setDefaultVariant(const QString& variantId) {
    QList<ProductEntryVariantRow> rows = state().variants;
    for (ProductEntryVariantRow& row : rows) {
        row.variant.isDefault = row.id == variantId;
        row.errors.clear();
    }
    publish({.variants = rows});
}

void ProductEntryCubit::toggleVariantExpanded(const QString& variantId) {
    QList<ProductEntryVariantRow> rows = state().variants;
    for (ProductEntryVariantRow& row : rows)
        if (row.id == variantId) row.expanded = !row.expanded;
    publish({.variants = rows});
}

void ProductEntryCubit::toggleVariantRemoval(const QString& variantId) {
    // Works on a copy of the rows. The loop further down therefore meets only a stored row with
    // this id, since an unstored one has already been dropped.
    QList<ProductEntryVariantRow> rows = state().variants;
    // A row never stored goes at once; a stored one is marked and can come back.
    rows.removeIf([&](const ProductEntryVariantRow& row) { return row.id == variantId && !row.storedVariant; });
    for (ProductEntryVariantRow& row : rows)
        if (row.id == variantId) {
            row.removed = !row.removed;
            row.errors.clear();
        }
    publish({.variants = rows});
}

void ProductEntryCubit::assignSerialToVariant(const QString& serialId, const std::optional<QString>& newVariantId,
                                              const QString& variantId) {
    // A copy of the whole state, so that the serial lists and the row quantity change together and
    // reach listeners in one publish.
    ProductEntryState s = state();
    for (QList<ProductSerial>* list : {&s.productSerials, &s.batchSerials})
        for (ProductSerial& serial : *list)
            if (serial.id == serialId) serial.productVariantId = newVariantId;
    // Counted on the changed copy, so the serial just assigned or taken off is already reflected
    // in the quantity.
    const int assigned = variantSerialCount(s, variantId);
    for (ProductEntryVariantRow& row : s.variants)
        if (row.id == variantId) row.variant.quantity = assigned;
    publish({.productSerials = s.productSerials, .batchSerials = s.batchSerials, .variants = s.variants});
}

// An entry without variants passes and publishes nothing. Otherwise the rows are published whether
// or not the check succeeds, so that earlier errors disappear too.
bool ProductEntryCubit::checkVariantsBeforeSave() {
    const ProductEntryState& s = state();
    if (s.variants.isEmpty()) return true;
    const auto problems = checkVariantRows(s.variants, s.takenKeys.heldBarcodes);
    QList<ProductEntryVariantRow> rows = s.variants;
    for (ProductEntryVariantRow& row : rows) {
        // A row without problems has no key in the map and gets an empty one, which clears its old
        // errors.
        row.errors = problems.value(row.id);
        // Opens a failing row to show its errors; a passing row keeps the state the user left it
        // in.
        if (!row.errors.isEmpty()) row.expanded = true;
    }
    publish({.variants = rows});
    return problems.isEmpty();
}

VariantAttributeValue ProductEntryCubit::newLink(const QString& variantId, const AttributeValue& value) const {
    return VariantAttributeValue{.id = uikit::generateUuid(),
                                 .variantId = variantId,
                                 .attributeId = value.attributeId,
                                 .attributeValueId = value.id,
                                 .businessId = session_.businessId,
                                 .stamp = {.createdBy = session_.userId, .createdAt = now_()}};
}

QList<ProductVariant> ProductEntryCubit::variantsToInsert() const {
    QList<ProductVariant> variants;
    for (const ProductEntryVariantRow& row : activeVariantRows(state().variants)) {
        ProductVariant v = applyVariantStockStatus(row.variant, state());
        // Set again here because a row carries the product id from when it was made; the saved
        // product's id wins when there is one.
        v.productId = savedProduct_ ? savedProduct_->id : entryProductId();
        variants.append(v);
    }
    return variants;
}

QList<VariantAttributeValue> ProductEntryCubit::buildNewVariantAttributeValues(
    const QList<ProductEntryVariantRow>& rows) const {
    // One link per value and row: two rows with two values each give four links.
    QList<VariantAttributeValue> links;
    for (const ProductEntryVariantRow& row : rows)
        for (const AttributeValue& value : row.values) links.append(newLink(row.variant.id, value));
    return links;
}

void ProductEntryCubit::loadVariantsForEdit() {
    if (!productId_ || !repositories_.variants) return;
    // Reset before the watch starts, so its first answer is accepted even when this method is
    // called a second time.
    variantsRead_ = false;
    variantsWatch_ =
        repositories_.variants->watchProductVariants(*productId_, [this](const QList<ProductVariant>& stored) {
            // Read once: the entry owns its rows from here on.
            if (closed_ || std::exchange(variantsRead_, true)) return;
            loadStoredVariants(stored);
        });
}

void ProductEntryCubit::loadStoredVariants(const QList<ProductVariant>& stored) {
    if (stored.isEmpty()) return;
    // A failed read is remembered as an empty optional, so each value is read at most once however
    // many variants share it.
    QMap<QString, std::optional<AttributeValue>> valuesById;
    QStringList attributeIds;
    for (const ProductVariant& variant : stored)
        for (const VariantAttributeValue& link : variant.attributeValues) {
            if (!attributeIds.contains(link.attributeId)) attributeIds.append(link.attributeId);
            if (valuesById.contains(link.attributeValueId) || !repositories_.attributeValues) continue;
            const auto read = repositories_.attributeValues->readAttributeValue(link.attributeValueId);
            // A value that can no longer be read is left out; the link stays stored.
            valuesById.insert(link.attributeValueId, read.ok() ? std::optional(read.value()) : std::nullopt);
        }
    // Attributes are chosen in the order the stored links first name them; chooseAttribute also
    // starts their value watches.
    for (const QString& id : attributeIds) chooseAttribute(id);

    QMap<QString, QList<AttributeValue>> chosen = state().selectedAttributeValues;
    QList<ProductEntryVariantRow> rows;
    for (const ProductVariant& variant : stored) {
        ProductEntryVariantRow row{.id = variant.id, .variant = variant, .storedVariant = variant,
                                   .storedValueRows = variant.attributeValues};
        for (const VariantAttributeValue& link : variant.attributeValues)
            if (const std::optional<AttributeValue> value = valuesById.value(link.attributeValueId)) {
                row.values.append(*value);
                // Variants Red/S and Red/M both bring Red, but the test below lets it in once, so
                // the chosen lists become [Red] and [S, M].
                QList<AttributeValue>& list = chosen[value->attributeId];
                if (std::none_of(list.begin(), list.end(), [&](const AttributeValue& v) { return v.id == value->id; }))
                    list.append(*value);
            }
        rows.append(row);
    }
    // Published directly and not through regenerateVariants, so the rows are exactly the stored
    // variants, with no row added for a combination that was never stored.
    publish({.selectedAttributeValues = chosen, .variants = rows});
}

}  // namespace products
