/*
 * Reads one product for a label by wrapping the current-stock statement and turning its single
 * result row into a ProductLabelRow. labelProductQuery extends the SQL with the business and
 * category names, and readProductLabelRow runs it through the database client with a mapping
 * function. That function checks for a row first, then reads column by column through
 * LabelRowReader, which throws on a value of an unexpected type. A throw inside the mapping is how
 * a missing product or a bad row ends the read.
 */
#include "labels/data/label_product_read.h"

#include "database/engine/repository_result.h"

#include <QMetaType>

#include <stdexcept>

namespace labels {

namespace {

// A row's values as "column: value" pairs, for the format error's message.
QString labelRowText(const database::engine::QueryResult& result) {
    // Takes rows.front(), so the result must hold a row; the mapping's isEmpty() check comes
    // before any reader is made.
    QStringList parts;
    for (int i = 0; i < result.columns.size(); ++i)
        parts.append(result.columns[i] + QStringLiteral(": ") + result.rows.front()[i].toString());
    return QStringLiteral("{") + parts.join(QStringLiteral(", ")) + QStringLiteral("}");
}

// Typed access to the first row. It keeps a reference, so the result must outlive the reader.
class LabelRowReader {
public:
    explicit LabelRowReader(const database::engine::QueryResult& result) : result_(result) {}

    QString text(const char* column) const {
        // For columns that must be present: an invalid value has a different type id and fails
        // too, unlike in the optional and numeric readers.
        const QVariant v = value(column);
        if (v.typeId() != QMetaType::QString) fail();
        return v.toString();
    }
    std::optional<QString> optionalText(const char* column) const {
        const QVariant v = value(column);
        if (v.isNull() || !v.isValid()) return std::nullopt;
        if (v.typeId() != QMetaType::QString) fail();
        return v.toString();
    }
    double number(const char* column) const {
        const QVariant v = value(column);
        if (v.isNull() || !v.isValid()) return 0;
        const int type = v.typeId();
        // Integers pass as well as reals, so a stored 120 reads as 120.0, but the text "120" fails
        // instead of being converted.
        if (type != QMetaType::Double && type != QMetaType::LongLong && type != QMetaType::Int) fail();
        return v.toDouble();
    }
    int wholeNumber(const char* column) const {
        const QVariant v = value(column);
        if (v.isNull() || !v.isValid()) return 0;
        // Stricter than number(): a real such as 30.0 is refused, not cut to 30.
        if (v.typeId() != QMetaType::LongLong && v.typeId() != QMetaType::Int) fail();
        return v.toInt();
    }

private:
    QVariant value(const char* column) const { return result_.value(0, QString::fromLatin1(column)); }
    [[noreturn]] void fail() const {
        throw std::runtime_error(("Invalid data " + labelRowText(result_)).toStdString());
    }
    const database::engine::QueryResult& result_;
};

}  // namespace

stock::StockQuery LabelProductRepository::labelProductQuery(const QString& businessId, const QString& productId) {
    const stock::StockQuery stockRow = stock::StockRepository::currentStockQuery(businessId, productId);
    // The current-stock statement's own WITH clause stays first; its row gains the two names.
    const qsizetype select = stockRow.sql.lastIndexOf(QStringLiteral("SELECT p.*"));
    // Everything before the last "SELECT p.*" is kept, and the select itself becomes one more
    // table, label_row. The leading comma continues the WITH list, so the stock statement must
    // have that clause and that exact text. The names come from subqueries, not joins, so an
    // absent business or category gives a null name and the row stays.
    const QString sql = stockRow.sql.left(select) +
                        QStringLiteral(", label_row AS (") + stockRow.sql.mid(select) +
                        QStringLiteral(") SELECT r.*, (SELECT bz.\"business_name\" FROM \"businesses\" bz WHERE bz.\"id\" = "
                                       "r.\"business_id\") AS label_business_name, (SELECT pc.\"name\" FROM "
                                       "\"product_categories\" pc WHERE pc.\"id\" = r.\"category_id\") AS "
                                       "label_category_name FROM label_row r");
    // The added SQL has no placeholders, so the stock statement's parameters still match in number
    // and order.
    return {sql, stockRow.params};
}

database::engine::WatchSubscription LabelProductRepository::readProductLabelRow(
    const QString& businessId, const QString& productId, std::function<void(const ProductLabelRow&)> onData,
    ErrorCallback onError) const {
    const stock::StockQuery q = labelProductQuery(businessId, productId);
    // The outer function captures locals by reference and moves onData out, so it has to run
    // before this method returns, and once only. onError is passed to both calls.
    return database::startWatch(
        [&] {
            return client_.readMapped<ProductLabelRow>(
                q.sql, q.params,
                [](const database::engine::QueryResult& result) {
                    if (result.isEmpty()) throw std::runtime_error("Product not found");
                    const LabelRowReader row(result);
                    ProductLabelRow line;
                    line.id = row.text("id");
                    line.name = row.text("name");
                    line.barcode = row.text("barcode");
                    line.unitName = row.text("unit_name");
                    line.strength = row.optionalText("strength");
                    line.image = row.optionalText("image").value_or(QString());
                    line.netWeight = row.number("net_weight");
                    line.mrpPrice = row.number("mrp_price");
                    line.vat = row.number("vat");
                    line.currentStock = row.number("current_stock");
                    line.warrantyDays = row.wholeNumber("warranty_days");
                    line.businessName = row.optionalText("label_business_name").value_or(QString());
                    line.categoryName = row.optionalText("label_category_name").value_or(QString());
                    return line;
                },
                std::move(onData), onError);
        },
        onError);
}

}  // namespace labels
