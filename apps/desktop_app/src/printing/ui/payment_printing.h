#pragma once
// The printing of payments (the entry's "Save & Print", the details' "Print", a collected
// installment's print), of purchase orders and of the cash counter's day closing report. Page
// documents and roll receipts follow the device's thermal printer setting, except the purchase
// order (always a page) and the cash counter's documents (always roll receipts).
#include "printing/ui/current_business.h"
#include "printing/ui/sale_printing.h"
#include "cash/data/cash_register.h"
#include "core/navigation/navigator.h"
#include "parties/data/payment_models.h"
#include "parties/data/payment_repository.h"
#include "printing/documents/cash_counter_documents.h"
#include "purchase_orders/data/purchase_order_models.h"

#include <QObject>
#include <QPointer>
#include <QPromise>

#include <functional>
#include <memory>
#include <vector>

namespace printing {

class PaymentPrinting final : public QObject {
public:
    explicit PaymentPrinting(SalePrintingDeps deps, QObject* parent = nullptr);

    // The receipt with the thermal printer on, else the page document.
    std::shared_ptr<printing::InvoicePdfBuilder> paymentDocument(const parties::PartyPayment& payment);
    // After a save: the page document straight to the system print dialog, or the receipt on the
    // print page (done when that page is closed). The recorder is the payment's creator.
    QFuture<void> printSavedPayment(const parties::PartyPayment& payment, core::Navigator& navigator);
    // The print page with the payment's document, the recorder's name filled from its creator.
    void openPaymentPrintPage(const parties::PartyPayment& payment, core::Navigator& navigator);
    // The same for the payment that collected the installment, read beside the window's thread.
    void openInstallmentPrintPage(const sales::SaleInstallment& installment, const parties::PaymentRepository& payments,
                                  core::Navigator& navigator);

    // The purchase order's page document, handed to `ready` once the business is read.
    void purchaseOrderDocument(const purchase_orders::PurchaseOrder& order, bool withPrice,
                               std::function<void(std::shared_ptr<printing::InvoicePdfBuilder>)> ready);
    // The print page with the day closing report of the period.
    void openDayClosingReport(printing::CashCounterPeriod period, core::Navigator& navigator);
    // The print page with the cash drawer slip of the period.
    void openCashDrawerSlip(printing::CashCounterPeriod period, core::Navigator& navigator);

private:
    printing::DocumentContext documentContext() const;
    const accounts::Business& business() { return business_.get(); }
    void withBusiness(std::function<void()> then) { business_.whenRead(std::move(then)); }
    void printNamedPayment(const parties::PartyPayment& payment, std::shared_ptr<QPromise<void>> promise,
                           QPointer<core::Navigator> navigator);
    // The payment with its creator's name in the business (kept when the creator has none).
    QFuture<parties::PartyPayment> withRecorderName(const parties::PartyPayment& payment);

    SalePrintingDeps deps_;
    CurrentBusiness business_;
};

}  // namespace printing
