/*
 * Prints payments, purchase orders and the cash counter's documents, mostly by building a document
 * and pushing it to the print page. Payment prints first fill in the recorder's name, then wait
 * for the current business, and build the document last so that it carries both. A saved payment
 * on a page document skips the print page and goes through the direct print. Navigators are held
 * by QPointer across these waits, because a window can close before they end.
 */
#include "printing/ui/payment_printing.h"

#include "core/foundation/future_steps.h"
#include "core/navigation/routes/route_models.h"
#include "printing/documents/payment_invoice_pdf.h"
#include "printing/documents/payment_receipt_pdf.h"
#include "printing/documents/purchase_order_pdf.h"
#include "printing/state/direct_print.h"

#include <QPointer>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>


namespace printing {

namespace {

// The builder is wrapped as a Ref to the base class, the type that PrintInvoiceArgs holds,
// whatever document it is. `closed` may be left empty; otherwise it runs when the route hands back
// its result.
void pushPrintPage(core::Navigator& navigator, std::shared_ptr<printing::InvoicePdfBuilder> builder,
                   std::function<void()> closed = {}) {
    navigator.push(QStringLiteral("print_invoice"),
                   core::RouteExtras::value(core::Ref<printing::InvoicePdfBuilder>(std::move(builder))),
                   [closed](const std::any&) {
                       if (closed) closed();
                   });
}

}  // namespace

// business_ is built from deps_, so deps_ must stay declared before it in the class.
PaymentPrinting::PaymentPrinting(SalePrintingDeps deps, QObject* parent)
    : QObject(parent), deps_(std::move(deps)), business_(deps_.businesses, deps_.businessId) {
    // This first use starts the watch, so the business may already be read when the first print
    // comes.
    business();
}

printing::DocumentContext PaymentPrinting::documentContext() const { return printDocumentContext(deps_); }

// Uses the business read so far, which is empty before the first read; the callers in this class
// therefore go through withBusiness.
std::shared_ptr<printing::InvoicePdfBuilder> PaymentPrinting::paymentDocument(const parties::PartyPayment& payment) {
    return chosenDocument<printing::PaymentReceiptPdf, printing::PaymentInvoicePdf>(deps_, payment, business());
}

QFuture<parties::PartyPayment> PaymentPrinting::withRecorderName(const parties::PartyPayment& payment) {
    const QString known = payment.createdByName.value_or(QString());
    // The lookup is skipped when a name is known, when there is no creator id or when there is no
    // repository. A name of "N/A" counts as unknown: with a creator id set it is looked up, while
    // a real name is returned as it is.
    if ((!known.isEmpty() && known != QStringLiteral("N/A")) || payment.stamp.createdBy.isEmpty() || !deps_.businesses)
        return QtFuture::makeReadyFuture(payment);
    const QString businessId = deps_.businessId ? deps_.businessId() : QString();
    return core::thenOn(deps_.businesses().watchUserBusiness(payment.stamp.createdBy, businessId), this,
                        [payment](QFuture<accounts::UserBusiness> member) {
                            parties::PartyPayment named = payment;
                            try {
                                const QString name = member.result().userName;
                                // An empty name from the membership keeps what the payment had, be
                                // it nothing or "N/A".
                                if (!name.isEmpty()) named.createdByName = name;
                            } catch (const std::exception&) {
                                // No membership row: printed with what the payment has.
                            }
                            return named;
                        });
}

QFuture<void> PaymentPrinting::printSavedPayment(const parties::PartyPayment& payment, core::Navigator& navigator) {
    // The promise is shared because QPromise cannot be copied, while the callbacks that carry it
    // are stored in std::function, which needs copies.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> done = promise->future();
    QPointer<core::Navigator> nav(&navigator);
    // Two waits in a row, first the name and then the business; `payment` is copied into the inner
    // callback because `named` is gone once the outer one returns.
    core::whenFinished(this, withRecorderName(payment), [this, promise, nav](QFuture<parties::PartyPayment> named) {
        withBusiness([this, promise, nav, payment = named.result()] { printNamedPayment(payment, promise, nav); });
    });
    return done;
}

void PaymentPrinting::printNamedPayment(const parties::PartyPayment& payment, std::shared_ptr<QPromise<void>> promise,
                                        QPointer<core::Navigator> nav) {
    const std::shared_ptr<printing::InvoicePdfBuilder> builder = paymentDocument(payment);
    // The payment just saved: its receipt is the cash receipt (a reprint from a list is not).
    builder->setOpensCashDrawer(true);
    // If the navigator has gone by now, the promise is finished without a print, so the caller
    // does not wait for a page that cannot open.
    if (builder->isRollReceipt()) {
        // The receipt goes to the print page; the save finishes once it is closed.
        if (!nav) return promise->finish();
        pushPrintPage(*nav, builder, [promise] { promise->finish(); });
        return;
    }
    // The device settings are read at the moment of printing; without a source the defaults apply.
    const settings::LocalSettings local = deps_.localSettings ? deps_.localSettings() : settings::LocalSettings{};
    QFuture<printing::PrintOutcome> outcome = printing::printDocumentWithoutPage(
        builder, local, printing::DirectPrintServices{deps_.printers(), deps_.selection(), deps_.systemPrint(), {}},
        this);
    printing::settleOnPrintEnd(this, outcome, promise);
}

// The drawer flag is not set here, unlike in printNamedPayment, since this page also serves
// reprints.
void PaymentPrinting::openPaymentPrintPage(const parties::PartyPayment& payment, core::Navigator& navigator) {
    QPointer<core::Navigator> nav(&navigator);
    core::whenFinished(this, withRecorderName(payment), [this, nav](QFuture<parties::PartyPayment> named) {
        withBusiness([this, nav, payment = named.result()] {
            // The navigator is tested inside the last callback, after both waits, as it may have
            // closed during either of them.
            if (nav) pushPrintPage(*nav, paymentDocument(payment));
        });
    });
}

void PaymentPrinting::openInstallmentPrintPage(const sales::SaleInstallment& installment,
                                               const parties::PaymentRepository& payments, core::Navigator& navigator) {
    const QString businessId = deps_.businessId ? deps_.businessId() : QString();
    const QString installmentId = installment.id;
    // The repository is passed to the worker thread by address, so it must outlive the read; the
    // two ids are copied.
    const parties::PaymentRepository* repository = &payments;
    QFuture<std::optional<parties::PartyPayment>> read = QtConcurrent::run([repository, businessId, installmentId] {
        // The installment's id serves as the payment's id in this lookup. A read that is not ok
        // becomes an empty optional, which ends below without opening a page.
        const auto found = repository->readPartyPaymentById(businessId, installmentId);
        return found.ok() ? found.value() : std::optional<parties::PartyPayment>();
    });
    QPointer<core::Navigator> nav(&navigator);
    core::whenFinished(this, read, [this, nav, installment](QFuture<std::optional<parties::PartyPayment>> done) {
        std::optional<parties::PartyPayment> payment;
        try {
            payment = done.result();
        } catch (const std::exception&) {
            // An unreadable payment prints nothing.
        }
        if (!payment || !nav) return;
        // The installment as the list shows it when the read carries none.
        if (!payment->saleInstallment) payment->saleInstallment = installment;
        openPaymentPrintPage(*payment, *nav);
    });
}

// `ready` may run before this call returns, when the business is already read or there is none to
// read; otherwise it runs on the first answer.
void PaymentPrinting::purchaseOrderDocument(const purchase_orders::PurchaseOrder& order, bool withPrice,
                                            std::function<void(std::shared_ptr<printing::InvoicePdfBuilder>)> ready) {
    withBusiness([this, order, withPrice, ready] {
        ready(std::make_shared<printing::PurchaseOrderPdf>(order, withPrice, business(), documentContext()));
    });
}

void PaymentPrinting::openDayClosingReport(printing::CashCounterPeriod period, core::Navigator& navigator) {
    QPointer<core::Navigator> nav(&navigator);
    // The report is built inside the callback, so business() gives the header after the wait
    // rather than the empty one before it.
    withBusiness([this, nav, period] {
        if (nav)
            pushPrintPage(*nav, std::make_shared<printing::DayClosingReportPdf>(period, business(), documentContext()));
    });
}

void PaymentPrinting::openCashDrawerSlip(printing::CashCounterPeriod period, core::Navigator& navigator) {
    QPointer<core::Navigator> nav(&navigator);
    // The period is captured by value, as the callback can outlast this call.
    withBusiness([this, nav, period] {
        if (nav) pushPrintPage(*nav, std::make_shared<printing::CashDrawerSlipPdf>(period, business(), documentContext()));
    });
}

}  // namespace printing
