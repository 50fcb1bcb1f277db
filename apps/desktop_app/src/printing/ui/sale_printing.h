#pragma once
// The sale roads' printing: the sale's invoice or receipt (by the device's thermal printer
// setting) printed without the page or handed to the print page, and the delivery challan to the
// system print dialog or to the print page. Documents are built and jobs sent beside the
// window's thread.
#include "accounts/data/business_repository.h"
#include "printing/ui/current_business.h"
#include "settings/data/printer_selection_store.h"
#include "printers/data/printer_service.h"
#include "printing/data/print_settings.h"
#include "printing/documents/invoice_pdf_builder.h"
#include "printing/documents/printed_document.h"
#include "purchases/data/purchase_models.h"
#include "returns/data/sale_return_models.h"
#include "sales/data/sale_printers.h"
#include "settings/data/local_settings.h"

#include <QObject>

#include <functional>
#include <memory>

namespace printing {

struct SalePrintingDeps {
    std::function<const printing::PrintSettingsSource&()> printSettings;
    std::function<settings::LocalSettings()> localSettings;
    std::function<printers::PrinterService&()> printers;
    std::function<const settings::PrinterSelectionStore&()> selection;
    // The system print dialog of page documents.
    std::function<printing::SystemPrintService&()> systemPrint;
    std::function<accounts::BusinessRepository&()> businesses;
    std::function<QString()> businessId;
    std::function<QString()> attachmentsDirectory;
};

// A document's context from the deps: their print settings, the current language and the
// attachments folder.
printing::DocumentContext printDocumentContext(const SalePrintingDeps& deps);

// The device's choice: the roll receipt of `record` with the thermal printer on, else its page
// invoice.
template <class Receipt, class Invoice, class Record>
std::shared_ptr<printing::InvoicePdfBuilder> chosenDocument(const SalePrintingDeps& deps, const Record& record,
                                                            const accounts::Business& business) {
    const bool thermal = deps.localSettings ? deps.localSettings().thermalPrinter : false;
    if (thermal) return std::make_shared<Receipt>(record, business, printDocumentContext(deps));
    return std::make_shared<Invoice>(record, business, printDocumentContext(deps));
}

class SalePrinting final : public QObject, public sales::SalePrintHook, public sales::SaleChallanPrintHook {
public:
    explicit SalePrinting(SalePrintingDeps deps, QObject* parent = nullptr);
    const SalePrintingDeps& deps() const { return deps_; }

    QFuture<void> printSale(const sales::Sale& sale) override;
    QFuture<void> printSavedSale(const sales::Sale& sale) override;
    std::any salePrintPageExtra(const sales::Sale& sale) override;
    QFuture<void> printDeliveryChallan(const sales::Sale& challan) override;
    std::any challanPrintPageExtra(const sales::Sale& challan) override;

    // The sale's document as the device's setting chooses it: the receipt with the thermal
    // printer on, else the page invoice.
    std::shared_ptr<printing::InvoicePdfBuilder> saleDocument(const sales::Sale& sale);

    // A purchase prints on the same road: its receipt or its page invoice, without the page. A
    // purchase without its recorder's name gets the name of its creator in the business.
    QFuture<void> printPurchase(const purchases::Purchase& purchase);
    std::shared_ptr<printing::InvoicePdfBuilder> purchaseDocument(const purchases::Purchase& purchase);

    // A sale return's receipt or page invoice, by the same setting; the extra of "print_invoice".
    std::shared_ptr<printing::InvoicePdfBuilder> saleReturnDocument(const returns::SaleReturn& saleReturn);
    std::any saleReturnPrintPageExtra(const returns::SaleReturn& saleReturn);

private:
    printing::DocumentContext documentContext() const;
    const accounts::Business& business() { return business_.get(); }
    // The document is built once the current business has been read, so that even the first
    // print after start carries the shop's header.
    QFuture<void> printWithoutPage(std::function<std::shared_ptr<const printing::InvoicePdfBuilder>()> document);
    // `builder` once the name of the user `userId` is known (empty when the business has none).
    QFuture<void> printWithUserName(const QString& userId,
                                    std::function<std::shared_ptr<printing::InvoicePdfBuilder>(QString)> builder);
    // The sale's document without the page; `cashReceipt`: the sale has just been saved.
    QFuture<void> printSaleDocument(const sales::Sale& sale, bool cashReceipt);

    SalePrintingDeps deps_;
    CurrentBusiness business_;
};

}  // namespace printing
