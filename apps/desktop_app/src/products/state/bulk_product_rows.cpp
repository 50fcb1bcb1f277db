/*
 * Holds the rules of the bulk edit grid as free functions over BulkRow, without touching the
 * database. A row keeps its loaded product and batch beside the edited ones; comparing the pairs
 * tells whether it changed, which status it shows and which opening rows have to be written.
 * Errors are keyed by column key, so the keys used in validation have to match those of
 * kBulkProductColumns.
 */
#include "products/state/bulk_product_rows.h"

#include "uikit/l10n.h"
#include "uikit/texts/validator_texts.h"

#include <QLocale>

namespace products {

namespace vt = uikit::validator_texts;

QSet<QString> allBulkColumnKeys() {
    QSet<QString> keys;
    for (const BulkProductColumn& column : kBulkProductColumns) keys.insert(QString::fromLatin1(column.key));
    return keys;
}

// A column that may not be hidden is shown even when its key is absent from the set.
bool bulkColumnShown(const BulkProductColumn& column, const QSet<QString>& visibleColumns) {
    return !column.mayHide || visibleColumns.contains(QString::fromLatin1(column.key));
}

// With an empty set only the six fixed columns count: 678 of widths, 6 times 6 and the starting 12
// give 726.
int bulkGridWidth(const QSet<QString>& visibleColumns) {
    int width = 12;
    for (const BulkProductColumn& column : kBulkProductColumns)
        if (bulkColumnShown(column, visibleColumns)) width += column.width + 6;
    return width;
}

// Returns the first message stored under the key, or none.
std::optional<QString> bulkRowError(const BulkRowErrors& errors, const QString& key) {
    for (const auto& [k, message] : errors)
        if (k == key) return message;
    return std::nullopt;
}

// Loaded and edited sides start equal, so a fresh row counts as unmodified. Without opening rows
// both batches stay empty.
BulkRow existingBulkRow(const Product& product) {
    BulkRow row{.key = product.id, .loadedProduct = product, .product = product};
    if (!product.openingBatches.isEmpty()) row.loadedBatch = row.batch = product.openingBatches.front();
    return row;
}

// New and duplicated rows have no stored state to compare with, so they count as modified from the
// start. A picked picture is kept outside the product and therefore needs its own test.
bool isRowModified(const BulkRow& row) {
    if (row.kind != BulkRowKind::existing) return true;
    return row.product != row.loadedProduct || row.batch != row.loadedBatch || row.pickedImagePath.has_value();
}

bool rowHasErrors(const BulkRow& row) { return !row.errors.empty(); }

QList<BulkRow> rowsToSave(const QList<BulkRow>& rows) {
    QList<BulkRow> out;
    for (const BulkRow& row : rows)
        if (isRowModified(row) || row.markedForDeletion) out.append(row);
    return out;
}

namespace {

QString barcodeKey(const QString& barcode) { return barcode.trimmed().toLower(); }

// The exponent test keeps a text such as "1e+20" from getting ".0" after its exponent.
QString realText(double value) {
    // A real written with its decimal part: 3 reads "3.0".
    QString text = QString::number(value, 'g', 15);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) text += QStringLiteral(".0");
    return text;
}

}  // namespace

// The order of the rules is part of the result: the saver reports the first error as the row's
// failure. Each else-if chain gives its column at most one message, the first that applies.
BulkRowErrors validateBulkRow(const BulkRow& row, const QList<BulkRow>& all) {
    BulkRowErrors errors;
    const Product& p = row.product;
    auto add = [&errors](const char* key, const QString& message) { errors.emplace_back(QString::fromLatin1(key), message); };
    if (p.name.trimmed().isEmpty()) add("name", uikit::tr2(vt::productNameRequired));
    if (p.categoryId.isEmpty()) add("category", uikit::tr2(vt::categoryRequired));
    // The unit's name is tested only when the unit itself is loaded; otherwise the id alone
    // decides.
    if (p.unitId.isEmpty() || (p.unit && p.unit->name.trimmed().isEmpty())) add("unit", uikit::tr2(vt::unitRequired));
    if (p.purchasePrice <= 0) add("purchasePrice", QStringLiteral("Purchase price is required"));
    const double sale = p.salePrice.value_or(0.0);
    // Purchase 100, MRP 90 and minimum sale 95 give two errors: the MRP is below the purchase
    // price, and the sale price is above the MRP.
    if (p.mrpPrice <= 0) add("mrpPrice", QStringLiteral("MRP is required"));
    else if (p.mrpPrice < p.purchasePrice) add("mrpPrice", uikit::tr2(vt::belowPurchasePrice));
    else if (p.mrpPrice < sale) add("mrpPrice", uikit::tr2(vt::belowMinSalePrice));
    if (!p.salePrice || *p.salePrice <= 0) add("salePrice", QStringLiteral("Minimum sale price is required"));
    else if (sale > p.mrpPrice) add("salePrice", uikit::tr2(vt::aboveMrp));
    else if (sale < p.purchasePrice) add("salePrice", uikit::tr2(vt::belowPurchasePrice));
    // Rule 7 (the minimum stock level as text) cannot fail on a stored number.
    if (p.vat > 100) add("vat", uikit::tr2(vt::vatAbove100));
    else if (p.vat < 0) add("vat", uikit::tr2(vt::vatBelow0));
    if (p.discountPercentage > 100) add("discountPercentage", uikit::tr2(vt::discountAbove100));
    else if (p.discountPercentage < 0) add("discountPercentage", uikit::tr2(vt::discountBelow0));
    // A row without a batch counts as quantity 0, so it fails as soon as the product has serials.
    // Three serials with quantity 2 read "Opening quantity (2.0) must match total serial numbers
    // (3)".
    const double quantity = row.batch ? row.batch->quantity.value_or(0.0) : 0.0;
    const qsizetype serials = p.productSerials.size();
    if (serials > 0 && quantity != double(serials))
        add("quantity", QStringLiteral("Opening quantity (") + realText(quantity) +
                            QStringLiteral(") must match total serial numbers (") + QString::number(serials) +
                            QStringLiteral(")"));
    else if (quantity < 0)
        add("quantity", uikit::tr2(vt::notNegative));
    // Both cells are marked, since either date may be the one to correct. Equal dates pass.
    if (row.batch && row.batch->mfgDate && row.batch->expDate && *row.batch->expDate < *row.batch->mfgDate) {
        add("mfgDate", QStringLiteral("Manufacturing date cannot be after expiry date"));
        add("expDate", QStringLiteral("Manufacturing date cannot be after expiry date"));
    }
    // Compared trimmed and in lower case, so " ab1" and "AB1" clash. Rows marked for deletion give
    // their barcode free, and blank barcodes are not compared.
    const QString barcode = barcodeKey(p.barcode);
    if (!barcode.isEmpty())
        for (const BulkRow& other : all)
            if (other.key != row.key && !other.markedForDeletion && barcodeKey(other.product.barcode) == barcode) {
                add("barcode", QStringLiteral("Barcode is used by another row in this grid"));
                break;
            }
    if (p.warrantyDays > 0 && serials == 0 && quantity > 0)
        add("serialNumber", QStringLiteral("Serial number is required when warranty is set"));
    return errors;
}

// Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as "0.3".
QString bulkNumberText(double value) {
    if (value == 0) return QString();
    return QString::number(value, 'g', 15);
}

// The first match wins, so the order is the priority. A running or failed save comes before
// validation errors, and "Saved" comes before "New" and "Modified": the save status has to leave
// saved before those can show again.
std::optional<BulkRowStatus> bulkRowStatus(const BulkRow& row) {
    using enum BulkStatusTone;
    if (row.saveStatus == BulkRowSaveStatus::saving) return BulkRowStatus{"⟳", info, "Saving"};
    if (row.saveStatus == BulkRowSaveStatus::failed)
        return BulkRowStatus{"⚠", error, row.saveError.value_or(QStringLiteral("Save failed"))};
    if (rowHasErrors(row)) return BulkRowStatus{"⚠", error, "Has validation errors"};
    if (row.saveStatus == BulkRowSaveStatus::saved) return BulkRowStatus{"✔", success, "Saved"};
    if (row.markedForDeletion) return BulkRowStatus{"🗑", error, "Marked for deletion"};
    if (row.kind != BulkRowKind::existing) return BulkRowStatus{"✚", info, "New"};
    if (isRowModified(row)) return BulkRowStatus{"✎", warning, "Modified"};
    return std::nullopt;
}

// With loaded rows A and B and A as the row's batch, an edited A gives A and B in the same places,
// and a cleared batch gives B alone. A batch with no loaded counterpart goes to the front, where
// existingBulkRow looks for it. New and duplicated rows start from an empty list.
QList<OpeningBatch> bulkOpeningRows(const BulkRow& row) {
    QList<OpeningBatch> rows = row.kind == BulkRowKind::existing ? row.loadedProduct.openingBatches : QList<OpeningBatch>{};
    qsizetype at = -1;
    if (row.loadedBatch)
        for (qsizetype i = 0; i < rows.size(); ++i)
            if (rows[i].id == row.loadedBatch->id) at = i;
    if (row.batch) {
        if (at >= 0) rows[at] = *row.batch;
        else rows.prepend(*row.batch);
    } else if (at >= 0) {
        rows.removeAt(at);
    }
    return rows;
}

// Covers only the row's own batch; the product's other opening rows are in no list of the diff and
// stay untouched. A batch present on both sides is listed as kept even when nothing in it changed.
uikit::KeyDiff<OpeningBatch> bulkOpeningBatchChanges(const BulkRow& row) {
    uikit::KeyDiff<OpeningBatch> diff;
    if (row.batch && row.loadedBatch) diff.keptItems.push_back(*row.batch);
    else if (row.batch) diff.insertedItems.push_back(*row.batch);
    else if (row.loadedBatch) diff.removedKeys.append(row.loadedBatch->id);
    return diff;
}

// Old names "Box" and fresh names "box ", "Bag" give index 1, as the first differs only in case
// and spaces.
std::optional<int> newlyAddedItem(const QStringList& oldNames, const QStringList& freshNames) {
    QSet<QString> known;
    for (const QString& name : oldNames) known.insert(name.trimmed().toLower());
    for (int i = 0; i < freshNames.size(); ++i)
        if (!known.contains(freshNames[i].trimmed().toLower())) return i;
    return std::nullopt;
}

}  // namespace products
