// The payments', purchase orders' and cash counter's printing as the application wires it: the
// device's thermal printer setting chooses a payment's receipt or page document; after a save the
// page goes to the system print dialog and the receipt opens the print page, the save finishing
// when that page is closed; a purchase order is always a page, the day closing report always a
// roll, both opened on the print page.
#include <gtest/gtest.h>

#include "app/payment_printing.h"
#include "core/navigation/route_table.h"
#include "print_fixture.h"
#include "wired_printing.h"
#include "printing/documents/payment_invoice_pdf.h"
#include "printing/documents/payment_receipt_pdf.h"
#include "printing/documents/purchase_order_pdf.h"
#include "testing/event_loop.h"

using namespace printing_test;
using testing_support::waitUntil;

namespace {

parties::PartyPayment aPayment() {
    parties::PartyPayment payment;
    payment.invoiceNo = QStringLiteral("PR-1");
    payment.amount = 500;
    payment.previousBalance = 800;
    payment.paymentType = parties::PaymentType::received;
    payment.createdByName = QStringLiteral("Salma");
    return payment;
}

struct WiredPayments : WiredBench {
    std::unique_ptr<app::PaymentPrinting> printing;
    core::Navigator navigator{[] {
        core::Navigator::Options options;
        options.routes = core::routeTable();
        return options;
    }()};
    WiredPayments() {
        printing = std::make_unique<app::PaymentPrinting>(benchDeps());
        navigator.go(QStringLiteral("dashboard"));
    }
};

}  // namespace

TEST(PaymentPrinting, TheThermalSettingChoosesTheReceiptOrThePageDocument) {
    WiredPayments w;
    w.use(rollDeviceSettings());
    auto receipt = w.printing->paymentDocument(aPayment());
    EXPECT_TRUE(dynamic_cast<printing::PaymentReceiptPdf*>(receipt.get()));
    w.use(pageDeviceSettings());
    auto page = w.printing->paymentDocument(aPayment());
    EXPECT_TRUE(dynamic_cast<printing::PaymentInvoicePdf*>(page.get()));
}

TEST(PaymentPrinting, AfterASaveThePageGoesToTheDialogAndTheReceiptToThePrintPage) {
    WiredPayments w;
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
    ASSERT_TRUE(waitUntil([&] { return w.navigator.topName() == QLatin1String("print_invoice"); }));
    EXPECT_FALSE(handed.isFinished()) << "the save waits for the print page";
    EXPECT_EQ(w.bench.systemPrint.calls.size(), 1) << "the receipt did not go to the dialog";
    ASSERT_TRUE(w.navigator.pop());
    ASSERT_TRUE(waitUntil([&] { return handed.isFinished(); }));
    EXPECT_TRUE(w.bench.client.jobs().isEmpty()) << "the print page sends the receipt, not the save";
}

TEST(PaymentPrinting, APurchaseOrderIsAlwaysAPageAndTheDayClosingReportOpensThePrintPage) {
    WiredPayments w;
    w.use(rollDeviceSettings());
    purchase_orders::PurchaseOrder order;
    order.poNumber = QStringLiteral("PO-1");
    std::shared_ptr<printing::InvoicePdfBuilder> built;
    w.printing->purchaseOrderDocument(order, true,
                                      [&](std::shared_ptr<printing::InvoicePdfBuilder> builder) { built = builder; });
    ASSERT_TRUE(waitUntil([&] { return built != nullptr; }));
    const auto* pdf = dynamic_cast<const printing::PurchaseOrderPdf*>(built.get());
    ASSERT_TRUE(pdf);
    EXPECT_FALSE(pdf->isRollReceipt());
    EXPECT_TRUE(pdf->withPrice());

    w.use(pageDeviceSettings());
    printing::CashCounterPeriod period;
    period.cashRegister.status = false;
    w.printing->openDayClosingReport(period, w.navigator);
    EXPECT_TRUE(waitUntil([&] { return w.navigator.topName() == QLatin1String("print_invoice"); }));
}
