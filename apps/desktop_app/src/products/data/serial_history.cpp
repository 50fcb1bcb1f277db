/*
 * Builds the SQL that gathers a serial's life into one joined row, and turns such a row into a
 * SerialHistoryEntry. The two halves meet only in the column aliases: a label read by the mapper
 * has to be an alias the query selects. The sale, sale return and purchase parts are left joined,
 * so a serial that was never sold still gives its row, with nulls that become empty optionals.
 */
#include "products/data/serial_history.h"

#include "database/schema/labelled_row.h"

namespace products {

// Reads the row by column label, so the order of the selected columns does not matter, but
// renaming an alias in the query means renaming it here too.
SerialHistoryEntry serialHistoryEntryFromJson(const database::ResultRow& row) {
    const database::LabelledRow r(row, QStringLiteral("Invalid json: "));
    // Designated initialisers have to follow the declaration order of the struct, so a new field
    // goes to the same place in both.
    return SerialHistoryEntry{
        .productId = r.text("product_id"),
        .productName = r.text("product_name"),
        .status = r.text("status"),
        .salesId = r.text("sales_id"),
        .invoiceNo = r.text("invoice_no"),
        .invoiceDate = r.integer("invoice_date"),
        .customerName = r.text("customer_name"),
        .warrantyDays = r.integer("warranty_days"),
        .lastWarrantyDate = r.integer("last_warranty_date"),
        .serialNo = r.text("serial_no"),
        .purchaseId = r.text("purchase_id"),
        .billNo = r.text("bill_no"),
        .billDate = r.integer("bill_date"),
        .supplierName = r.text("supplier_name"),
        .saleReturnId = r.text("sale_return_id"),
        .returnInvoiceNo = r.text("return_invoice_no"),
        .returnInvoiceDate = r.integer("return_invoice_date"),
        .returnCustomerName = r.text("return_customer_name"),
        .returnSerialNo = r.text("return_serial_no"),
    };
}

// The placeholders are positional and take the same serial: two in the status counts, one in the
// sale part, one in the return part, two in the purchase and opening union, and one in the outer
// WHERE. Adding or removing one means changing kSerialHistoryParameterCount and the bound list
// with it.
QString serialHistoryQuery() {
    // Status compares counts: two sales and one return read 'Sold', one of each reads 'Not Sold'.
    // The sale and return parts sort by date, newest first, before their LIMIT 1, which also folds
    // the extra rows that several detail lines of one product would give. The union takes its
    // column names from its first half; its second half serves serials without a purchase, so
    // purchase id, bill number and bill date are null there and the supplier comes from the
    // product's opening entry. The inner join on product_serial makes an unknown serial give no
    // row.
    return QStringLiteral(
        "SELECT p.\"id\" AS product_id, p.\"name\" AS product_name, "
        "CASE WHEN (SELECT COUNT(*) FROM \"sale_product_serial\" WHERE \"serial_no\" = ?) > "
        "(SELECT COUNT(*) FROM \"sale_return_product_serial\" WHERE \"serial_no\" = ?) "
        "THEN 'Sold' ELSE 'Not Sold' END AS status, "
        "x.sales_id, x.invoice_no, x.invoice_date, x.customer_name, p.\"warranty_days\" AS warranty_days, "
        "x.last_warranty_date, ps.\"serial_no\" AS serial_no, y.purchase_id, y.bill_no, y.bill_date, y.supplier_name, "
        "sale_return.sale_return_id, sale_return.return_invoice_no, sale_return.return_invoice_date, "
        "sale_return.return_customer_name, sale_return.return_serial_no "
        "FROM \"products\" p "
        "INNER JOIN \"product_serial\" ps ON p.\"id\" = ps.\"product_id\" AND p.\"business_id\" = ps.\"business_id\" "
        "LEFT JOIN (SELECT s.\"id\" AS sales_id, s.\"invoice_no\" AS invoice_no, s.\"invoice_date\" AS invoice_date, "
        "pw.\"last_warranty_date\" AS last_warranty_date, c.\"name\" AS customer_name, "
        "sps.\"product_id\" AS product_id, sps.\"serial_no\" AS serial_no "
        "FROM \"sale_product_serial\" sps "
        "INNER JOIN \"sales\" s ON s.\"id\" = sps.\"sale_id\" "
        "INNER JOIN \"sale_details\" sd ON sd.\"sale_id\" = s.\"id\" AND sd.\"product_id\" = sps.\"product_id\" "
        "LEFT JOIN \"product_warranties\" pw ON pw.\"product_id\" = sps.\"product_id\" "
        "AND pw.\"product_serial_no\" = sps.\"serial_no\" "
        "LEFT JOIN \"parties\" c ON c.\"id\" = s.\"customer_id\" "
        "WHERE sps.\"serial_no\" = ? ORDER BY s.\"invoice_date\" DESC LIMIT 1) x "
        "ON x.product_id = p.\"id\" AND x.serial_no = ps.\"serial_no\" "
        "LEFT JOIN (SELECT r.\"id\" AS sale_return_id, r.\"return_no\" AS return_invoice_no, "
        "r.\"return_date\" AS return_invoice_date, rc.\"name\" AS return_customer_name, "
        "srps.\"serial_no\" AS return_serial_no, srps.\"product_id\" AS product_id "
        "FROM \"sale_return_product_serial\" srps "
        "INNER JOIN \"sale_returns\" r ON r.\"id\" = srps.\"sale_return_id\" "
        "INNER JOIN \"sale_return_details\" rd ON rd.\"sale_return_id\" = r.\"id\" "
        "AND rd.\"product_id\" = srps.\"product_id\" "
        "LEFT JOIN \"parties\" rc ON rc.\"id\" = r.\"customer_id\" "
        "WHERE srps.\"serial_no\" = ? ORDER BY r.\"return_date\" DESC LIMIT 1) sale_return "
        "ON sale_return.product_id = p.\"id\" AND sale_return.return_serial_no = ps.\"serial_no\" "
        "LEFT JOIN (SELECT * FROM ("
        "SELECT bought.\"product_id\" AS product_id, bought.\"serial_no\" AS serial_no, pu.\"id\" AS purchase_id, "
        "pu.\"bill_no\" AS bill_no, pu.\"bill_date\" AS bill_date, sup.\"name\" AS supplier_name "
        "FROM \"product_serial\" bought "
        "LEFT JOIN \"purchases\" pu ON pu.\"id\" = bought.\"purchase_id\" "
        "LEFT JOIN \"parties\" sup ON sup.\"id\" = pu.\"supplier_id\" "
        "WHERE bought.\"serial_no\" = ? AND bought.\"purchase_id\" IS NOT NULL "
        "UNION ALL "
        "SELECT opening.\"product_id\", opening.\"serial_no\", NULL, NULL, NULL, osup.\"name\" "
        "FROM \"product_serial\" opening "
        "LEFT JOIN \"product_opening_entry\" poe ON poe.\"product_id\" = opening.\"product_id\" "
        "LEFT JOIN \"parties\" osup ON osup.\"id\" = poe.\"supplier_id\" "
        "WHERE opening.\"serial_no\" = ? AND opening.\"purchase_id\" IS NULL"
        ") LIMIT 1) y ON y.product_id = p.\"id\" AND y.serial_no = ps.\"serial_no\" "
        "WHERE ps.\"serial_no\" = ? LIMIT 1");
}

}  // namespace products
