// The payments', purchase orders' and cash counter's printing as the application wires it: the
// device's thermal printer setting chooses a payment's receipt or page document; after a save the
// page goes to the system print dialog and the receipt opens the print page, the save finishing
// when that page is closed; a purchase order is always a page, the day closing report always a
// roll, both opened on the print page.
#include <gtest/gtest.h>

#include "printing/ui/payment_printing.h"
#include "core/navigation/route_table.h"
#include "testing/declared_routes.h"
#include "core/navigation/routes/route_models.h"
#include "print_fixture.h"
#include "wired_printing.h"
#include "printing/documents/payment_invoice_pdf.h"
#include "printing/documents/payment_receipt_pdf.h"
#include "printing/documents/purchase_order_pdf.h"
#include "testing/event_loop.h"
#include "print_stream_decoder.h"
#include "printing/state/print_invoice_cubit.h"

using namespace printing_test;
using testing_support::waitUntil;

namespace {

// A received payment of 500 against a previous balance of 800. The tests below use the same one,
// so a different outcome comes from the settings or from the method called and not from the
// payment.
parties::PartyPayment aPayment() {
    parties::PartyPayment payment;
    payment.invoiceNo = QStringLiteral("PR-1");
    payment.amount = 500;
    payment.previousBalance = 800;
    payment.paymentType = parties::PaymentType::received;
    payment.createdByName = QStringLiteral("Salma");
    return payment;
}

// The printing with the application's declared routes behind its navigator, for tests that watch
// which page is opened. The navigator starts on the dashboard, so a print page is pushed on top of
// something and can be popped again.
struct WiredPayments : WiredBench {
    std::unique_ptr<printing::PaymentPrinting> printing;
    core::Navigator navigator{[] {
        core::Navigator::Options options;
        options.routes = testing_support::declaredRoutes();
        return options;
    }()};
    WiredPayments() {
        printing = std::make_unique<printing::PaymentPrinting>(benchDeps());
        navigator.go(QStringLiteral("dashboard"));
    }
};

// The print page as a stand-in that keeps the document each road hands it.
struct HandedToThePrintPage : WiredBench {
    // Shared ownership keeps the document alive after the page that received it has been popped.
    std::shared_ptr<const printing::InvoicePdfBuilder> handed;
    std::unique_ptr<printing::PaymentPrinting> printing;
    core::Navigator navigator{[this] {
        core::Navigator::Options options;
        options.routes = testing_support::declaredRoutes();
        // Only the print page's builder is replaced; the other routes stay as the application
        // declares them, so the printing still has to find the page by its real name and hand over
        // its extras in the expected form.
        for (core::RouteEntry& route : options.routes)
            if (route.name == QLatin1String("print_invoice"))
                route.build = [this](core::RouteContext&, const core::RouteExtras& extras) -> QWidget* {
                    // If the extras carry something other than a builder, the pointer is null and
                    // handed stays empty, which the test then sees as a wait that fails.
                    if (const auto* builder = extras.whole<core::Ref<printing::InvoicePdfBuilder>>()) handed = *builder;
                    return new QWidget;
                };
        return options;
    }()};
    HandedToThePrintPage() {
        printing = std::make_unique<printing::PaymentPrinting>(benchDeps());
        navigator.go(QStringLiteral("dashboard"));
    }
    // The print page's job for the handed document, as the printer gets it.
    QByteArray printedJob() {
        printing::PrintInvoiceCubit cubit(handed, local,
                                          printing::PrintInvoiceServices{bench.service, bench.selection,
                                                                         bench.systemPrint, {}});
        // The cubit prepares the document asynchronously, and printing works on the finished one,
        // so this wait must come before the print call.
        if (!waitUntil([&] { return cubit.state().document != nullptr; }, 15000)) return {};
        // The client keeps the jobs of earlier cases, so the new one is recognised by the count
        // having grown, not by the list being filled.
        const qsizetype before = bench.client.jobs().size();
        cubit.printCurrentDocument();
        // An alert ends the wait as well, so a refused print returns an empty job quickly instead
        // of after 30 seconds.
        if (!waitUntil([&] { return bench.client.jobs().size() > before || !cubit.state().alert.isEmpty(); }, 30000))
            return {};
        return bench.client.jobs().size() > before ? bench.client.jobs().back().bytes : QByteArray();
    }
};

}  // namespace

// Only the receipt of the payment just taken kicks the cash drawer; a reprint from a list and the
// counter's day closing report and drawer slip leave it shut (read back from the job's bytes).
TEST(PaymentPrinting, OnlyTheReceiptOfThePaymentJustTakenKicksTheCashDrawer) {
    HandedToThePrintPage w;
    w.use(rollDeviceSettings());
    w.bench.selection.address = QStringLiteral("counter");
    printing::CashCounterPeriod period;
    period.cashRegister.status = false;
    // One way to the print page, with the number of drawer kicks its job must contain.
    struct Case {
        const char* what;
        std::function<void()> open;
        int kicks;
    };
    // The future of printSavedPayment is dropped on purpose: it finishes only when the print page
    // is closed, so waiting for it here would block before the job could be read.
    const Case cases[] = {
        {"the payment just taken", [&] { (void)w.printing->printSavedPayment(aPayment(), w.navigator); }, 1},
        {"a payment reprinted from its list", [&] { w.printing->openPaymentPrintPage(aPayment(), w.navigator); }, 0},
        {"the day closing report", [&] { w.printing->openDayClosingReport(period, w.navigator); }, 0},
        {"the cash drawer slip", [&] { w.printing->openCashDrawerSlip(period, w.navigator); }, 0},
    };
    for (const Case& c : cases) {
        // Cleared for each case, since otherwise the document of the case before would satisfy the
        // wait at once.
        w.handed.reset();
        c.open();
        ASSERT_TRUE(waitUntil([&] { return w.handed != nullptr; })) << c.what;
        EXPECT_TRUE(w.handed->isRollReceipt()) << c.what;
        const QByteArray job = w.printedJob();
        ASSERT_FALSE(job.isEmpty()) << c.what;
        EXPECT_EQ(print_decoder::decodeEscPos(job).drawerKicks, c.kicks) << c.what;
        // Closes the print page, so the next case starts from the dashboard again and its page is
        // newly built.
        ASSERT_TRUE(w.navigator.pop()) << c.what;
    }
}

TEST(PaymentPrinting, TheThermalSettingChoosesTheReceiptOrThePageDocument) {
    WiredPayments w;
    w.use(rollDeviceSettings());
    auto receipt = w.printing->paymentDocument(aPayment());
    EXPECT_TRUE(dynamic_cast<printing::PaymentReceiptPdf*>(receipt.get()));
    // The same object is asked again after the settings change, which shows that the choice is
    // made at each call and not when the printing is constructed.
    w.use(pageDeviceSettings());
    auto page = w.printing->paymentDocument(aPayment());
    EXPECT_TRUE(dynamic_cast<printing::PaymentInvoicePdf*>(page.get()));
}

TEST(PaymentPrinting, AfterASaveThePageGoesToTheDialogAndTheReceiptToThePrintPage) {
    WiredPayments w;
    // Kept for comparison, so the check does not depend on which page the navigator starts on.
    const QString start = w.navigator.topName();
    w.use(pageDeviceSettings());
    QFuture<void> printed = w.printing->printSavedPayment(aPayment(), w.navigator);
    ASSERT_TRUE(waitUntil([&] { return printed.isFinished(); }, 15000));
    ASSERT_EQ(w.bench.systemPrint.calls.size(), 1);
    EXPECT_EQ(w.bench.systemPrint.calls[0].jobName, QStringLiteral("Document"));
    EXPECT_EQ(w.bench.systemPrint.calls[0].document->laid.title, QStringLiteral("Payment Receipt"));
    EXPECT_EQ(w.navigator.topName(), start) << "no print page for the page document";

    w.use(rollDeviceSettings());
    QFuture<void> handed = w.printing->printSavedPayment(aPayment(), w.navigator);
    // The future cannot be waited for here, because it stays open as long as the print page does;
    // the page's name on top of the navigator is the sign that the receipt was handed over.
    ASSERT_TRUE(waitUntil([&] { return w.navigator.topName() == QLatin1String("print_invoice"); }));
    EXPECT_FALSE(handed.isFinished()) << "the save waits for the print page";
    EXPECT_EQ(w.bench.systemPrint.calls.size(), 1) << "the receipt did not go to the dialog";
    ASSERT_TRUE(w.navigator.pop());
    ASSERT_TRUE(waitUntil([&] { return handed.isFinished(); }));
    EXPECT_TRUE(w.bench.client.jobs().isEmpty()) << "the print page sends the receipt, not the save";
}

TEST(PaymentPrinting, APurchaseOrderIsAlwaysAPageAndTheDayClosingReportOpensThePrintPage) {
    WiredPayments w;
    // The roll setting is on deliberately: it would choose a receipt for a payment, so a page
    // document here shows that a purchase order does not follow it.
    w.use(rollDeviceSettings());
    purchase_orders::PurchaseOrder order;
    order.poNumber = QStringLiteral("PO-1");
    std::shared_ptr<printing::InvoicePdfBuilder> built;
    // The document comes through a callback, possibly later, hence the wait. The true is the price
    // option, read back below with withPrice().
    w.printing->purchaseOrderDocument(order, true,
                                      [&](std::shared_ptr<printing::InvoicePdfBuilder> builder) { built = builder; });
    ASSERT_TRUE(waitUntil([&] { return built != nullptr; }));
    const auto* pdf = dynamic_cast<const printing::PurchaseOrderPdf*>(built.get());
    ASSERT_TRUE(pdf);
    EXPECT_FALSE(pdf->isRollReceipt());
    EXPECT_TRUE(pdf->withPrice());

    // Now the other way round: with page settings a payment would go to the system dialog, while
    // the report still opens the print page.
    w.use(pageDeviceSettings());
    printing::CashCounterPeriod period;
    period.cashRegister.status = false;
    w.printing->openDayClosingReport(period, w.navigator);
    EXPECT_TRUE(waitUntil([&] { return w.navigator.topName() == QLatin1String("print_invoice"); }));
}
