/*
 * Prints sales, purchases, sale returns and delivery challans, either directly or as an extra for
 * the print page. Direct prints end in printWithoutPage, which waits for the current business
 * before it builds the document and reports the end through a future. Sales and purchases that
 * lack a person's name first pass through printWithUserName, which looks it up and then joins the
 * same path. The extras are built at once from the business read so far.
 */
#include "printing/ui/sale_printing.h"

#include "core/foundation/future_steps.h"
#include "core/navigation/routes/route_models.h"
#include "printing/documents/delivery_challan_pdf.h"
#include "printing/documents/purchase_invoice_pdf.h"
#include "printing/documents/purchase_receipt_pdf.h"
#include "printing/documents/sale_invoice_pdf.h"
#include "printing/documents/sale_receipt_pdf.h"
#include "printing/documents/sale_return_invoice_pdf.h"
#include "printing/documents/sale_return_receipt_pdf.h"
#include "printing/state/direct_print.h"

#include <QPromise>


namespace printing {

// business_ copies its two sources out of deps_, so deps_ must stay declared before it.
SalePrinting::SalePrinting(SalePrintingDeps deps, QObject* parent)
    : QObject(parent), deps_(std::move(deps)), business_(deps_.businesses, deps_.businessId) {
    business();
}

// The context keeps a pointer to the print settings, not a copy, so the settings must outlive it.
// attachmentsDirectory may be left unset and then gives an empty path, while printSettings is
// called without a check.
printing::DocumentContext printDocumentContext(const SalePrintingDeps& deps) {
    printing::DocumentContext context;
    context.settings = &deps.printSettings();
    context.language = uikit::currentLanguage();
    context.attachmentsDirectory = deps.attachmentsDirectory ? deps.attachmentsDirectory() : QString();
    return context;
}

printing::DocumentContext SalePrinting::documentContext() const { return printDocumentContext(deps_); }

std::shared_ptr<printing::InvoicePdfBuilder> SalePrinting::saleDocument(const sales::Sale& sale) {
    return chosenDocument<printing::SaleReceiptPdf, printing::SaleInvoicePdf>(deps_, sale, business());
}

// Takes a function instead of a finished document, so that the build happens after the business is
// read; a document built earlier could lack the shop's header.
QFuture<void> SalePrinting::printWithoutPage(
    std::function<std::shared_ptr<const printing::InvoicePdfBuilder>()> document) {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> done = promise->future();
    business_.whenRead([this, promise, document = std::move(document)] {
        const settings::LocalSettings local = deps_.localSettings ? deps_.localSettings() : settings::LocalSettings{};
        QFuture<printing::PrintOutcome> outcome = printing::printDocumentWithoutPage(
            document(), local,
            printing::DirectPrintServices{deps_.printers(), deps_.selection(), deps_.systemPrint(), {}}, this);
        // A refusal fails the print with its text; the caller shows it.
        printing::settleOnPrintEnd(this, outcome, promise);
    });
    return done;
}

// Callers must check deps_.businesses first, because it is called here without a test. The builder
// gets an empty name when the lookup fails, so a missing member does not stop the print.
QFuture<void> SalePrinting::printWithUserName(
    const QString& userId, std::function<std::shared_ptr<printing::InvoicePdfBuilder>(QString)> builder) {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> done = promise->future();
    const QString businessId = deps_.businessId ? deps_.businessId() : QString();
    core::thenOn(deps_.businesses().watchUserBusiness(userId, businessId), this,
                 [this, builder, promise](QFuture<accounts::UserBusiness> member) {
                     QString name;
                     try {
                         name = member.result().userName;
                     } catch (const std::exception&) {
                         // No membership row: printed without a name.
                     }
                     // The inner print has its own future, and its end is carried over to the
                     // promise the caller already holds.
                     core::whenFinished(this, printWithoutPage([builder, name] { return builder(name); }), [promise](QFuture<void> printed) {
                         try {
                             // The print has already ended here, so this does not block; it is
                             // called because it rethrows a stored exception, which a plain
                             // finished callback would miss.
                             printed.waitForFinished();
                         } catch (...) {
                             promise->setException(std::current_exception());
                         }
                         // Needed after an exception too: setException stores the error, and
                         // finish is what marks the future as ended.
                         promise->finish();
                     });
                 });
    return done;
}

QFuture<void> SalePrinting::printSale(const sales::Sale& sale) { return printSaleDocument(sale, false); }

QFuture<void> SalePrinting::printSavedSale(const sales::Sale& sale) { return printSaleDocument(sale, true); }

QFuture<void> SalePrinting::printSaleDocument(const sales::Sale& sale, bool cashReceipt) {
    // The drawer flag is set inside the builder function, so both the direct path and the one with
    // the name lookup carry it.
    auto document = [this, cashReceipt](const sales::Sale& printed) {
        std::shared_ptr<printing::InvoicePdfBuilder> builder = saleDocument(printed);
        builder->setOpensCashDrawer(cashReceipt);
        return builder;
    };
    // A sale with no seller name but with a creator id takes the lookup; with a name, without an
    // id or without a repository it is printed as it stands.
    if (sale.soldByName.value_or(QString()).isEmpty() && !sale.stamp.createdBy.isEmpty() && deps_.businesses) {
        // A new sale comes without its seller: the creator's name in the business.
        return printWithUserName(sale.stamp.createdBy, [sale, document](const QString& name) {
            sales::Sale named = sale;
            named.soldByName = name;
            return document(named);
        });
    }
    return printWithoutPage([sale, document] { return document(sale); });
}

std::shared_ptr<printing::InvoicePdfBuilder> SalePrinting::purchaseDocument(const purchases::Purchase& purchase) {
    return chosenDocument<printing::PurchaseReceiptPdf, printing::PurchaseInvoicePdf>(deps_, purchase, business());
}

QFuture<void> SalePrinting::printPurchase(const purchases::Purchase& purchase) {
    const QString recorder = purchase.creatorName.value_or(QString());
    // "N/A" is treated like an empty name here, which the seller's name of a sale is not.
    if ((recorder.isEmpty() || recorder == QStringLiteral("N/A")) && !purchase.stamp.createdBy.isEmpty() &&
        deps_.businesses) {
        return printWithUserName(purchase.stamp.createdBy, [this, purchase](const QString& name) {
            purchases::Purchase named = purchase;
            // An empty answer keeps the old value, so a purchase recorded as "N/A" still prints
            // "N/A".
            if (!name.isEmpty()) named.creatorName = name;
            return purchaseDocument(named);
        });
    }
    return printWithoutPage([this, purchase] { return purchaseDocument(purchase); });
}

std::shared_ptr<printing::InvoicePdfBuilder> SalePrinting::saleReturnDocument(const returns::SaleReturn& saleReturn) {
    return chosenDocument<printing::SaleReturnReceiptPdf, printing::SaleReturnInvoicePdf>(deps_, saleReturn, business());
}

std::any SalePrinting::saleReturnPrintPageExtra(const returns::SaleReturn& saleReturn) {
    // std::any gives its value back only under the exact stored type, so the document is wrapped
    // as a Ref to the base class rather than to its own class.
    return core::Ref<printing::InvoicePdfBuilder>(saleReturnDocument(saleReturn));
}

std::any SalePrinting::salePrintPageExtra(const sales::Sale& sale) {
    return core::Ref<printing::InvoicePdfBuilder>(saleDocument(sale));
}

// The challan is copied into the callback, and business() is called there, after the wait.
QFuture<void> SalePrinting::printDeliveryChallan(const sales::Sale& challan) {
    return printWithoutPage(
        [this, challan] { return printing::DeliveryChallanPdf::ofSale(challan, business(), documentContext()); });
}

// Nothing waits here, unlike in printDeliveryChallan: before the first read the document gets an
// empty business.
std::any SalePrinting::challanPrintPageExtra(const sales::Sale& challan) {
    return core::Ref<printing::InvoicePdfBuilder>(
        printing::DeliveryChallanPdf::ofSale(challan, business(), documentContext()));
}

}  // namespace printing
