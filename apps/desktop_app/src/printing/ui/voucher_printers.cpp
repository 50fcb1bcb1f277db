/*
 * Registers lazy factories for two printing objects, one for sales, purchases and returns and one
 * for payments, orders and the cash counter, and puts each voucher kind's interface in front of
 * them. A caller asks the providers for an interface, gets a small forwarder, and the forwarder
 * passes the call to the shared printing object it refers to. The payment object is built from the
 * sale object's dependencies, so both work with the same settings, printers, dialog and session.
 * Most dependencies are functions run at the moment of use, so a print follows the current state
 * of the app rather than that of start-up.
 */
#include "printing/ui/voucher_printers.h"

#include "accounts/data/business_repository.h"
#include "cash/data/cash_counter_printer.h"
#include "core/attachments/file_repository.h"
#include "parties/data/payment_printer.h"
#include "printers/data/printer_devices.h"
#include "printing/data/print_devices.h"
#include "printing/ui/payment_printing.h"
#include "printing/ui/sale_printing.h"
#include "printing/ui/system_print_dialog.h"
#include "purchase_orders/data/purchase_order_printer.h"
#include "purchases/data/purchase_printer.h"
#include "returns/data/sale_return_printer.h"
#include "settings/data/app_settings_source.h"

#include <QApplication>

namespace printing {
namespace {

// Each kind's interface handing on to the one object that prints it.
class SalePrintForward final : public sales::SalePrintHook {
public:
    // Keeps a reference and no ownership: the SalePrinting must outlive the forwarder, which holds
    // here as long as the providers keep both.
    explicit SalePrintForward(SalePrinting& to) : to_(to) {}
    QFuture<void> printSale(const sales::Sale& sale) override { return to_.printSale(sale); }
    QFuture<void> printSavedSale(const sales::Sale& sale) override { return to_.printSavedSale(sale); }
    std::any salePrintPageExtra(const sales::Sale& sale) override { return to_.salePrintPageExtra(sale); }

private:
    SalePrinting& to_;
};

class SaleChallanForward final : public sales::SaleChallanPrintHook {
public:
    explicit SaleChallanForward(SalePrinting& to) : to_(to) {}
    QFuture<void> printDeliveryChallan(const sales::Sale& challan) override {
        return to_.printDeliveryChallan(challan);
    }
    std::any challanPrintPageExtra(const sales::Sale& challan) override { return to_.challanPrintPageExtra(challan); }

private:
    SalePrinting& to_;
};

class PurchasePrintForward final : public purchases::PurchasePrinter {
public:
    explicit PurchasePrintForward(SalePrinting& to) : to_(to) {}
    QFuture<void> printPurchase(const purchases::Purchase& purchase) override { return to_.printPurchase(purchase); }

private:
    SalePrinting& to_;
};

// A return has no direct print call here; what it hands back is the extra for the print page,
// which the caller has to open.
class SaleReturnPrintForward final : public returns::SaleReturnPrinter {
public:
    explicit SaleReturnPrintForward(SalePrinting& to) : to_(to) {}
    std::any saleReturnPrintPageExtra(const returns::SaleReturn& saleReturn) override {
        return to_.saleReturnPrintPageExtra(saleReturn);
    }

private:
    SalePrinting& to_;
};

class PaymentPrintForward final : public parties::PaymentPrinter {
public:
    explicit PaymentPrintForward(PaymentPrinting& to) : to_(to) {}
    QFuture<void> printSavedPayment(const parties::PartyPayment& payment, core::Navigator& navigator) override {
        return to_.printSavedPayment(payment, navigator);
    }
    void openPaymentPrintPage(const parties::PartyPayment& payment, core::Navigator& navigator) override {
        to_.openPaymentPrintPage(payment, navigator);
    }
    void openInstallmentPrintPage(const books::SaleInstallment& installment, const parties::PaymentRepository& payments,
                                  core::Navigator& navigator) override {
        to_.openInstallmentPrintPage(installment, payments, navigator);
    }

private:
    PaymentPrinting& to_;
};

class PurchaseOrderPrintForward final : public purchase_orders::PurchaseOrderPrinter {
public:
    explicit PurchaseOrderPrintForward(PaymentPrinting& to) : to_(to) {}
    void purchaseOrderDocument(const purchase_orders::PurchaseOrder& order, bool withPrice,
                               std::function<void(std::any)> ready) override {
        // `ready` is captured by copy because the builder may arrive after this call has returned.
        // The builder travels inside a std::any as core::Ref<InvoicePdfBuilder>, and std::any
        // matches exact types, so a receiver has to cast to that same type and not to a shared_ptr
        // or a derived builder.
        to_.purchaseOrderDocument(order, withPrice, [ready](std::shared_ptr<InvoicePdfBuilder> builder) {
            ready(core::Ref<InvoicePdfBuilder>(std::move(builder)));
        });
    }

private:
    PaymentPrinting& to_;
};

class CashCounterPrintForward final : public cash::CashCounterPrinter {
public:
    explicit CashCounterPrintForward(PaymentPrinting& to) : to_(to) {}
    void openDayClosingReport(const cash::CashCounterStatus& counter, const cash::CashRegister& closed,
                              const cash::RegisterTotals& totals, const QString& userName,
                              core::Navigator& navigator) override {
        // The four values are packed in the member order of CashCounterPeriod, since this is brace
        // initialization: reordering its members means changing this call and the one for the
        // drawer slip.
        to_.openDayClosingReport(CashCounterPeriod{counter, closed, totals, userName}, navigator);
    }
    void openCashDrawerSlip(const cash::CashCounterStatus& counter, const cash::CashRegister& closed,
                            const cash::RegisterTotals& totals, const QString& userName,
                            core::Navigator& navigator) override {
        to_.openCashDrawerSlip(CashCounterPeriod{counter, closed, totals, userName}, navigator);
    }

private:
    PaymentPrinting& to_;
};

// A factory hands over a unique_ptr, so an interface's entry cannot return the printing object
// that another entry already owns; it makes a forwarder of its own instead. `Forward` must derive
// from `Interface` and be constructible from a `Printing&`.
template <typename Interface, typename Forward, typename Printing>
void provideForward(core::Providers& providers) {
    providers.provide<Interface>([](core::Providers& p) { return std::make_unique<Forward>(p.get<Printing>()); });
}

}  // namespace

void provideVoucherPrinters(core::Providers& providers, const core::RouteSessionSource& session) {
    // `session` is captured by copy, as the factory can run long after the caller's reference has
    // gone.
    providers.provide<SalePrinting>([session](core::Providers& p) {
        const PrintDevices devices = printDevicesOf(p);
        SalePrintingDeps deps;
        // This and the other lookups through `p` hold a reference to the providers and search them
        // at each call, so the providers must outlive every copy of the dependencies.
        deps.printSettings = [&p]() -> const PrintSettingsSource& { return p.get<PrintSettingsSource>(); };
        deps.localSettings = devices.localSettings;
        deps.printers = devices.printers;
        deps.selection = devices.selection;
        // Held by shared_ptr because std::function needs a copyable closure; copies of the
        // dependencies then share one dialog service, kept alive by the last of them.
        auto dialog = std::make_shared<PrintDialogService>(nullptr);
        deps.systemPrint = [dialog]() -> SystemPrintService& {
            // The parent is chosen again at each use, so the dialog opens over the window active
            // then; it is null when no window of the app has the focus.
            dialog->setOver(QApplication::activeWindow());
            return *dialog;
        };
        deps.businesses = [&p]() -> accounts::BusinessRepository& { return p.get<accounts::BusinessRepository>(); };
        // Read at each call, so after a change of business the next print asks for the new id.
        deps.businessId = [session] { return core::readSession(session).businessId; };
        // The file repository is optional: without one the directory is an empty string.
        deps.attachmentsDirectory = [&p] {
            return p.has<core::FileRepository>() ? p.get<core::FileRepository>().attachmentsDirectory() : QString();
        };
        return std::make_unique<SalePrinting>(std::move(deps));
    });
    // Asking for this object first brings the SalePrinting into being, as its dependencies are
    // taken from there.
    providers.provide<PaymentPrinting>(
        [](core::Providers& p) { return std::make_unique<PaymentPrinting>(p.get<SalePrinting>().deps()); });
    provideForward<sales::SalePrintHook, SalePrintForward, SalePrinting>(providers);
    provideForward<sales::SaleChallanPrintHook, SaleChallanForward, SalePrinting>(providers);
    provideForward<purchases::PurchasePrinter, PurchasePrintForward, SalePrinting>(providers);
    provideForward<returns::SaleReturnPrinter, SaleReturnPrintForward, SalePrinting>(providers);
    provideForward<parties::PaymentPrinter, PaymentPrintForward, PaymentPrinting>(providers);
    provideForward<purchase_orders::PurchaseOrderPrinter, PurchaseOrderPrintForward, PaymentPrinting>(providers);
    provideForward<cash::CashCounterPrinter, CashCounterPrintForward, PaymentPrinting>(providers);
}

}  // namespace printing
