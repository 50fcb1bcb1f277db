#pragma once
// The delivery note of a sale: the goods handed over (product lines only, no prices), the
// challan number and date, the customer, the warranty of warranted lines and two signatures.
// Always a page document.
#include <QDateTime>

#include "printing/documents/invoice_blocks.h"
#include "sales/data/sale_models.h"

namespace printing {

class DeliveryChallanPdf final : public RegularInvoicePdfBuilder {
public:
    DeliveryChallanPdf(accounts::Business business, DocumentContext context, std::vector<sales::SaleLine> lines,
                       parties::Party customer, QString challanNo, QString note, QDateTime date);
    // From a saved or an entered sale: its product lines, newest first.
    static std::shared_ptr<DeliveryChallanPdf> ofSale(const sales::Sale& sale, accounts::Business business,
                                                      DocumentContext context);
    layout::PdfDocument build() const override;

    const std::vector<sales::SaleLine>& lines() const { return lines_; }

private:
    std::vector<sales::SaleLine> lines_;
    parties::Party customer_;
    QString challanNo_;
    QString note_;
    QDateTime date_;
};

}  // namespace printing
