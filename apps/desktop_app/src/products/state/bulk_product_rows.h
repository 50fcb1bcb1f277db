#pragma once
// The rows of the bulk product update grid: the fixed column table, a row with what was loaded
// and what is edited, its validation against the other rows, its status and the opening-row
// changes it makes.
#include "products/data/product_models.h"
#include "uikit/shared_routines.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace products {

struct BulkProductColumn {
    const char* key;
    const char* caption;
    bool mayHide;
    int width;
};
inline constexpr std::array<BulkProductColumn, 24> kBulkProductColumns{{
    {"select", "", false, 44},
    {"sl", "SL", false, 44},
    {"barcode", "Barcode", true, 160},
    {"name", "Product Name", false, 190},
    {"genericName", "Generic Name", true, 140},
    {"power", "Power", true, 110},
    {"brand", "Brand", true, 130},
    {"category", "Category", false, 140},
    {"unit", "Purchase Unit", false, 120},
    {"netWeight", "Net Weight", true, 80},
    {"quantity", "Op Qty", true, 70},
    {"purchasePrice", "Purchase Price", true, 90},
    {"mrpPrice", "MRP", true, 80},
    {"salePrice", "Min Sale Price", true, 90},
    {"discountPercentage", "Discount %", true, 80},
    {"vat", "VAT %", true, 70},
    {"warranty", "Warranty (days)", true, 90},
    {"minStockLevel", "Min Stock Level", true, 90},
    {"serialNumber", "Serial Number", true, 130},
    {"batchNumber", "Batch Number", true, 110},
    {"mfgDate", "Manufacturing Date", true, 140},
    {"expDate", "Expiry Date", true, 120},
    {"image", "Image", true, 150},
    {"actions", "Actions", false, 140},
}};

QSet<QString> allBulkColumnKeys();
bool bulkColumnShown(const BulkProductColumn& column, const QSet<QString>& visibleColumns);
// 12, plus each shown column's width and 6.
int bulkGridWidth(const QSet<QString>& visibleColumns);

enum class BulkRowKind { existing, newRow, duplicated };
enum class BulkRowSaveStatus { clean, saving, saved, failed };

// Column key to message, in the order the rules ran.
using BulkRowErrors = std::vector<std::pair<QString, QString>>;
std::optional<QString> bulkRowError(const BulkRowErrors& errors, const QString& key);

struct BulkRow {
    QString key;
    Product loadedProduct;
    Product product;
    std::optional<OpeningBatch> loadedBatch{};
    std::optional<OpeningBatch> batch{};
    BulkRowKind kind = BulkRowKind::existing;
    bool selected = false;
    bool markedForDeletion = false;
    BulkRowErrors errors{};
    BulkRowSaveStatus saveStatus = BulkRowSaveStatus::clean;
    std::optional<QString> saveError{};
    std::optional<QString> pickedImagePath{};
    bool operator==(const BulkRow&) const = default;
};

// A row of a loaded product: its first opening row is the row's batch.
BulkRow existingBulkRow(const Product& product);
bool isRowModified(const BulkRow& row);
bool rowHasErrors(const BulkRow& row);
// The rows that are modified or marked for deletion, in order.
QList<BulkRow> rowsToSave(const QList<BulkRow>& rows);

// The rules in their order, against all rows (for the barcode shared with another row).
BulkRowErrors validateBulkRow(const BulkRow& row, const QList<BulkRow>& all);

// A number cell's text: empty for 0, else the shortest form of the number.
QString bulkNumberText(double value);

// The page gives each tone its theme colour.
enum class BulkStatusTone { info, error, success, warning };
struct BulkRowStatus {
    QString icon;
    BulkStatusTone tone;
    QString tooltip;
};
std::optional<BulkRowStatus> bulkRowStatus(const BulkRow& row);

// The opening rows of the product after the row's edit: its loaded rows with the first one
// replaced, added or removed as the row's batch says.
QList<OpeningBatch> bulkOpeningRows(const BulkRow& row);
uikit::KeyDiff<OpeningBatch> bulkOpeningBatchChanges(const BulkRow& row);

// The first name of the fresh list whose trimmed, lower-case form is not among the old names;
// its index, or none.
std::optional<int> newlyAddedItem(const QStringList& oldNames, const QStringList& freshNames);

}  // namespace products
