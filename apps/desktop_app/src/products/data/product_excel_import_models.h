#pragma once
// The server's reading of an uploaded product workbook and its report after the import, as the
// JSON of the import endpoints carries them. The client reads no workbook itself.
#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace products {

// One data row of the workbook as the server read it; sent back on confirmation.
struct ProductImportRow {
    qint64 rowNo = 0;
    std::optional<QString> category;
    std::optional<QString> subCategory;
    std::optional<QString> brand;
    std::optional<QString> genericName;
    std::optional<QString> productName;
    std::optional<QString> unit;
    std::optional<QString> barcode;
    std::optional<double> purchasePrice;
    std::optional<double> mrpPrice;
    std::optional<double> salePrice;
    std::optional<double> openingQty;
    QString status = QStringLiteral("invalid");  // "invalid" when the key is absent or null
    std::optional<QString> action;               // kept, neither shown nor sent back
    std::optional<QString> errorReason;          // not sent back
    bool operator==(const ProductImportRow&) const = default;
};

struct ProductImportPreview {
    qint64 totalRows = 0;
    qint64 validRows = 0;
    qint64 invalidRows = 0;
    QList<ProductImportRow> rows;
    bool operator==(const ProductImportPreview&) const = default;
};

struct ProductImportResultRow {
    qint64 rowNo = 0;
    QString status;
    std::optional<QString> errorReason;
    std::optional<QString> productId;
    bool operator==(const ProductImportResultRow&) const = default;
};

struct ProductImportResult {
    qint64 totalRows = 0;
    qint64 imported = 0;
    qint64 updated = 0;
    qint64 skippedDuplicates = 0;
    qint64 failed = 0;
    qint64 categoriesCreated = 0;
    qint64 unitsCreatedOrMatched = 0;
    qint64 productsCreated = 0;
    qint64 openingStockEntriesCreated = 0;
    QList<ProductImportResultRow> rows;
    bool operator==(const ProductImportResult&) const = default;
};

// The row statuses the client acts on; any other text counts as an invalid row.
namespace import_status {
inline const QString imported = QStringLiteral("imported");
inline const QString updated = QStringLiteral("updated");
inline const QString skippedDuplicate = QStringLiteral("skipped_duplicate");
inline const QString failed = QStringLiteral("failed");
}  // namespace import_status

// A row the server will insert or update.
bool isImportableRow(const ProductImportRow& row);

// Readers; a missing key or a value of the wrong type raises FormatException "Invalid json: "
// followed by the object's text.
ProductImportRow productImportRowFromJson(const QJsonValue& element);
ProductImportPreview productImportPreviewFromJson(const QJsonObject& reply);
ProductImportResult productImportResultFromJson(const QJsonObject& reply);

// The confirm body: "business_id", "user_id", "rows", each row with exactly its twelve keys in
// order, absent values as null and numbers as reals.
QByteArray productImportConfirmBody(const QString& businessId, const QString& userId,
                                    const QList<ProductImportRow>& rows);

}  // namespace products
