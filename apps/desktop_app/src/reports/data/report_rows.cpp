/*
 * Ties fixed column names to row types; a query feeds these readers by giving its columns the same
 * names.
 */
#include "reports/data/report_rows.h"

namespace reports {

ReportItemLine readReportItemLine(const ResultRow& r) {
    // Names pair with members by position: swapping "quantity" and "unit_price" would still
    // compile and exchange the two values.
    static const auto read = columnsReader<ReportItemLine>("product_name", "batch_no", "quantity", "unit_price",
                                                           "item_discount", "invoice_no", "total_amount", "vat");
    return read(r);
}

products::ProductPickItem readReportProductPick(const ResultRow& r) {
    static const auto read = columnsReader<products::ProductPickItem>(
        "id", "name", "strength", "purchase_price", "mrp_price", "barcode", "image", "category_id", "category_name");
    return read(r);
}

QString reportProductPickColumns(const QString& products) {
    QString columns;
    // For "p" the text starts "p.id AS id, p.name AS name, "; the trailing comma means the
    // caller's SELECT must add another column after it.
    for (const char* column : {"id", "name", "strength", "purchase_price", "mrp_price", "barcode", "image", "category_id"})
        columns += QStringLiteral("%1.%2 AS %2, ").arg(products, QLatin1String(column));
    return columns;
}

}  // namespace reports
