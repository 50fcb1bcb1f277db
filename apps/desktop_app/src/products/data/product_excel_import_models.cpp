/*
 * Reads the server's replies to a product import, a preview and a final result, and writes the
 * request body that confirms the chosen rows. The small readers at the top set the rules for the
 * whole conversion: a required value that is missing or any value of the wrong type throws, so one
 * bad row rejects the entire reply. The writers below them produce the JSON text of single values
 * for the body.
 */
#include "products/data/product_excel_import_models.h"

#include "core/api/api_reply.h"
#include "core/network/network_failure.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

#include <cmath>

namespace products {

namespace {

// Puts the offending JSON into the message: objects and arrays as compact text, anything else as
// its plain value. The readers pass the whole object, so the message shows the row and not just
// the bad field.
[[noreturn]] void invalid(const QJsonValue& element) {
    const QString text = element.isObject()
                             ? QString::fromUtf8(QJsonDocument(element.toObject()).toJson(QJsonDocument::Compact))
                         : element.isArray()
                             ? QString::fromUtf8(QJsonDocument(element.toArray()).toJson(QJsonDocument::Compact))
                             : element.toVariant().toString();
    throw core::FormatException(QStringLiteral("Invalid json: ") + text);
}

// JSON numbers arrive as doubles, so 12.0 counts as an integer and 12.5 does not. The limit lies
// just under 2^53 (about 9.007e15), below which a double holds each whole number exactly, so the
// cast to qint64 loses nothing.
bool isInteger(const QJsonValue& v) {
    if (!v.isDouble()) return false;
    const double d = v.toDouble();
    return std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.0e15;
}

// A missing key reads as undefined, which is no number, and so throws like a wrong type.
qint64 requiredInteger(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (!isInteger(v)) invalid(o);
    return qint64(v.toDouble());
}

// A missing key and an explicit null both give none; an empty string is kept as a value, and a
// number throws.
std::optional<QString> optionalText(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    if (!v.isString()) invalid(o);
    return v.toString();
}

std::optional<double> optionalNumber(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull()) return std::nullopt;
    if (!v.isDouble()) invalid(o);
    return v.toDouble();
}

QJsonArray requiredList(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isArray()) invalid(o);
    return v.toArray();
}

// Lets Qt do the quoting and escaping by wrapping the text in a one-element array, then cuts off
// the two brackets: ["5\" pipe"] becomes "5\" pipe".
QString jsonString(const QString& text) {
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QString jsonText(const std::optional<QString>& text) { return text ? jsonString(*text) : QStringLiteral("null"); }

// Always with a fraction or an exponent, so a whole number still reads as a real.
QString jsonReal(const std::optional<double>& value) {
    // JSON has no form for infinity or NaN, so they are written as null, like an absent value.
    if (!value || !std::isfinite(*value)) return QStringLiteral("null");
    // The shortest form that reads back as the same double: 5 gives "5" and becomes "5.0", 2.5
    // stays, and 1e+21 is left alone because of its exponent.
    QString text = QString::number(*value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) text += QStringLiteral(".0");
    return text;
}

}  // namespace

// Only the status decides; the row's action is not looked at.
bool isImportableRow(const ProductImportRow& row) {
    return row.status == import_status::imported || row.status == import_status::updated;
}

ProductImportRow productImportRowFromJson(const QJsonValue& element) {
    if (!element.isObject()) invalid(element);
    const QJsonObject o = element.toObject();
    ProductImportRow row;
    row.rowNo = requiredInteger(o, "row_no");
    row.category = optionalText(o, "category");
    row.subCategory = optionalText(o, "sub_category");
    row.brand = optionalText(o, "brand");
    row.genericName = optionalText(o, "generic_name");
    row.productName = optionalText(o, "product_name");
    row.unit = optionalText(o, "unit");
    row.barcode = optionalText(o, "barcode");
    row.purchasePrice = optionalNumber(o, "purchase_price");
    row.mrpPrice = optionalNumber(o, "mrp_price");
    row.salePrice = optionalNumber(o, "sale_price");
    row.openingQty = optionalNumber(o, "opening_qty");
    // A missing or null status reads as "invalid", while one that is not a string throws.
    row.status = optionalText(o, "status").value_or(QStringLiteral("invalid"));
    row.action = optionalText(o, "action");
    row.errorReason = optionalText(o, "error_reason");
    return row;
}

// The three counts are taken from the reply, not recounted from the rows.
ProductImportPreview productImportPreviewFromJson(const QJsonObject& reply) {
    ProductImportPreview preview;
    preview.totalRows = requiredInteger(reply, "total_rows");
    preview.validRows = requiredInteger(reply, "valid_rows");
    preview.invalidRows = requiredInteger(reply, "invalid_rows");
    for (const QJsonValue& element : requiredList(reply, "rows")) preview.rows << productImportRowFromJson(element);
    return preview;
}

ProductImportResult productImportResultFromJson(const QJsonObject& reply) {
    ProductImportResult result;
    result.totalRows = requiredInteger(reply, "total_rows");
    result.imported = requiredInteger(reply, "imported");
    result.updated = requiredInteger(reply, "updated");
    result.skippedDuplicates = requiredInteger(reply, "skipped_duplicates");
    result.failed = requiredInteger(reply, "failed");
    result.categoriesCreated = requiredInteger(reply, "categories_created");
    result.unitsCreatedOrMatched = requiredInteger(reply, "units_created_or_matched");
    result.productsCreated = requiredInteger(reply, "products_created");
    result.openingStockEntriesCreated = requiredInteger(reply, "opening_stock_entries_created");
    for (const QJsonValue& element : requiredList(reply, "rows")) {
        if (!element.isObject()) invalid(element);
        const QJsonObject o = element.toObject();
        const QJsonValue status = o.value(QStringLiteral("status"));
        // Stricter than the preview: a result row must carry its status, with no default for a
        // missing one.
        if (!status.isString()) invalid(o);
        result.rows << ProductImportResultRow{requiredInteger(o, "row_no"), status.toString(),
                                              optionalText(o, "error_reason"), optionalText(o, "product_id")};
    }
    return result;
}

// The row's status, action and error reason are not sent. Absent values are still written, as
// null, so each row has the same keys; an empty list gives "rows":[].
QByteArray productImportConfirmBody(const QString& businessId, const QString& userId,
                                    const QList<ProductImportRow>& rows) {
    // Written by hand: the keys must keep this order, which a JSON object does not.
    QString out = QStringLiteral("{\"business_id\":") + jsonString(businessId) + QStringLiteral(",\"user_id\":") +
                  jsonString(userId) + QStringLiteral(",\"rows\":[");
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const ProductImportRow& r = rows[i];
        if (i > 0) out += QLatin1Char(',');
        out += QStringLiteral("{\"row_no\":") + QString::number(r.rowNo);
        const std::pair<const char*, QString> values[] = {
            {"category", jsonText(r.category)},        {"sub_category", jsonText(r.subCategory)},
            {"brand", jsonText(r.brand)},              {"generic_name", jsonText(r.genericName)},
            {"product_name", jsonText(r.productName)}, {"unit", jsonText(r.unit)},
            {"barcode", jsonText(r.barcode)},          {"purchase_price", jsonReal(r.purchasePrice)},
            {"mrp_price", jsonReal(r.mrpPrice)},       {"sale_price", jsonReal(r.salePrice)},
            {"opening_qty", jsonReal(r.openingQty)}};
        // The comma leads each pair because "row_no" is already written, giving for example
        // {"row_no":3,"category":null and so on. Values go in unquoted, since the helpers have
        // already turned them into JSON.
        for (const auto& [key, value] : values)
            out += QStringLiteral(",\"") + QLatin1String(key) + QStringLiteral("\":") + value;
        out += QLatin1Char('}');
    }
    out += QStringLiteral("]}");
    return out.toUtf8();
}

}  // namespace products
