#pragma once
// The page document (A4 or A5) of one purchase order sent to a supplier, with prices (unit
// prices, VAT, the order's totals and the amount in words) or without (quantities only).
#include <QLocale>

#include <vector>

#include "printing/documents/invoice_blocks.h"
#include "purchase_orders/data/purchase_order_models.h"

namespace printing {

// A quantity rounded to 2 decimals in the locale's numbers, a blank and the unit, trimmed.
QString quantityWithUnitText(double quantity, const QString& unit, const QLocale& locale);
// The lines' quantities summed per unit short name (groups in the order of their first line),
// each as `quantityWithUnitText`, joined with ", ".
QString purchaseOrderTotalQuantityText(const std::vector<purchase_orders::PurchaseOrderLine>& lines,
                                       const QLocale& locale);

class PurchaseOrderPdf final : public RegularInvoicePdfBuilder {
public:
    PurchaseOrderPdf(purchase_orders::PurchaseOrder order, bool withPrice, accounts::Business business,
                     DocumentContext context);
    layout::PdfDocument build() const override;
    const purchase_orders::PurchaseOrder& order() const { return order_; }
    bool withPrice() const { return withPrice_; }

private:
    purchase_orders::PurchaseOrder order_;
    bool withPrice_;
};

}  // namespace printing
