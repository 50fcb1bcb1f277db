// The sale roads' printing as the application wires it: the device's thermal printer setting
// chooses the receipt or the page invoice; without the page the invoice goes to the system print
// dialog and the receipt to the chosen printer, "No printer is selected" failing the print; the
// print page gets the document as its extra; the challan is always a page document.
#include <gtest/gtest.h>

#include "printing/ui/current_business.h"
#include "printing/ui/sale_printing.h"
#include "core/api/api_client.h"
#include "core/network/connectivity_service.h"
#include "printing/layout/document.h"
#include "recording_device.h"
#include "testing/app_database.h"
#include "testing/memory_store.h"
#include "testing/offline_businesses.h"
#include "core/navigation/routes/route_models.h"
#include "print_fixture.h"
#include "wired_printing.h"
#include "printing/documents/delivery_challan_pdf.h"
#include "printing/documents/purchase_invoice_pdf.h"
#include "printing/documents/purchase_receipt_pdf.h"
#include "printing/documents/sale_invoice_pdf.h"
#include "printing/documents/sale_receipt_pdf.h"
#include "testing/event_loop.h"
#include "testing/shop_masters.h"
#include "print_stream_decoder.h"

using namespace printing_test;
using testing_support::waitUntil;

namespace {

// A paid sale with one product line and one service line. The service line carries a serviceId and
// no product, and the challan test relies on that difference when it expects one line out of these
// two.
sales::Sale aSale() {
    sales::Sale sale;
    sale.invoiceNo = QStringLiteral("S-1");
    sale.totalInvoiceAmount = 120;
    sale.totalPaid = 120;
    sale.soldByName = QStringLiteral("Rahim");
    sales::SaleLine line;
    line.productId = QStringLiteral("p-rice");
    // An empty Product is put in first, because the name on the next line is written through it.
    line.product = products::Product{};
    line.product->name = QStringLiteral("Rice");
    line.quantity = 2;
    line.price = 60;
    sales::SaleLine service;
    service.serviceId = QStringLiteral("s-fit");
    service.quantity = 1;
    service.price = 10;
    sale.lines = std::vector<sales::SaleLine>{line, service};
    return sale;
}

// A paid purchase whose single line, 2 at 50, adds up to the bill total of 100.
purchases::Purchase aPurchase() {
    purchases::Purchase purchase;
    purchase.billNo = QStringLiteral("P-7");
    purchase.totalBill = 100;
    purchase.totalPaid = 100;
    purchase.creatorName = QStringLiteral("Rahim");
    purchases::PurchaseLine line;
    line.product = products::Product{};
    line.product->name = QStringLiteral("Rice");
    line.quantity = 2;
    line.price = 50;
    purchase.lines = std::vector<purchases::PurchaseLine>{line};
    return purchase;
}

// The shop's business row, read through the real repository.
struct ShopDatabase {
    // The database is declared before the repository because the repository is built on its
    // client. Members are constructed in this order and destroyed in reverse, so the client is
    // there for the repository's whole life.
    testing_support::TempAppDatabase database;
    testing_support::OfflineBusinessRepository businesses{*database.client};
    ShopDatabase() {
        // The id has to be the one Wired hands out as businessId, or the header test would ask for
        // a row that does not exist.
        testing_support::downloadBusiness(database, QStringLiteral("biz-1"), QStringLiteral("Karim Traders"));
    }
};

// Every text the first page of a printed document shows.
QStringList pageTexts(const printing::PrintedDocumentRef& document) {
    // The page is painted on a recording device and the strings are read back from what it
    // recorded. A document without pages gives an empty list.
    RecordingDevice device;
    {
        // The inner block ends the painter before the recordings are read and before the device
        // goes away.
        QPainter painter(&device);
        if (!document->laid.pages.empty()) printing::layout::paintPage(painter, document->laid.pages[0]);
    }
    QStringList texts;
    for (const auto& t : device.engine.texts) texts << t.text;
    // Text can also reach the device as a picture, so images marked as text count too; leaving
    // them out would miss part of the page.
    for (const auto& i : device.engine.images)
        if (i.isText) texts << i.text;
    return texts;
}

// The bench with a SalePrinting on top. With a shop, the business lookup is wired to its
// repository; without one, the bench's own dependencies stay as they are. The shop is only pointed
// to, so a test must declare it before the Wired that uses it.
struct Wired : WiredBench {
    std::unique_ptr<printing::SalePrinting> printing;
    explicit Wired(ShopDatabase* shop = nullptr) {
        printing::SalePrintingDeps deps = benchDeps();
        if (shop) {
            // The return type is spelled out because a lambda would otherwise deduce a plain value
            // and try to return a copy instead of the reference.
            deps.businesses = [shop]() -> accounts::BusinessRepository& { return shop->businesses; };
            deps.businessId = [] { return QStringLiteral("biz-1"); };
        }
        printing = std::make_unique<printing::SalePrinting>(std::move(deps));
    }
};

// The failure text of a finished print ("" when it succeeded).
QString refusalOf(QFuture<void> printed) {
    // EXPECT is used because the ASSERT macros return without a value, which a function returning
    // QString cannot do. After a timeout the failure is noted, but the wait below still blocks
    // until the print ends.
    EXPECT_TRUE(waitUntil([&] { return printed.isFinished(); }, 15000));
    try {
        // Waiting on a finished future rethrows the exception stored in it, and this is how a
        // failed print hands over its message.
        printed.waitForFinished();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

}  // namespace

TEST(SalePrinting, TheThermalSettingChoosesTheReceiptOrThePageInvoice) {
    Wired w;
    w.use(rollDeviceSettings());
    auto receipt = w.printing->saleDocument(aSale());
    EXPECT_TRUE(dynamic_cast<printing::SaleReceiptPdf*>(receipt.get()));
    EXPECT_TRUE(receipt->isRollReceipt());
    // The settings change under the same SalePrinting object, so this also shows that the choice
    // is made at each call and not once at construction.
    w.use(pageDeviceSettings());
    auto invoice = w.printing->saleDocument(aSale());
    EXPECT_TRUE(dynamic_cast<printing::SaleInvoicePdf*>(invoice.get()));
    EXPECT_FALSE(invoice->isRollReceipt());

    // The print page's extra is the builder itself.
    const std::any extra = w.printing->salePrintPageExtra(aSale());
    // The cast gives null unless the extra holds exactly a Ref to the base builder type; a Ref to
    // the concrete invoice class would not match. The pointer leads into `extra`, which is why
    // that is a named variable. The assertion then checks both the pointer and the Ref behind it.
    const auto* builder = std::any_cast<core::Ref<printing::InvoicePdfBuilder>>(&extra);
    ASSERT_TRUE(builder && *builder);
    EXPECT_TRUE(dynamic_cast<const printing::SaleInvoicePdf*>(builder->get()));
    // The challan is a page document whatever the setting, of the product lines only.
    w.use(rollDeviceSettings());
    const std::any challan = w.printing->challanPrintPageExtra(aSale());
    const auto* challanBuilder = std::any_cast<core::Ref<printing::InvoicePdfBuilder>>(&challan);
    ASSERT_TRUE(challanBuilder && *challanBuilder);
    const auto* pdf = dynamic_cast<const printing::DeliveryChallanPdf*>(challanBuilder->get());
    ASSERT_TRUE(pdf);
    EXPECT_FALSE(pdf->isRollReceipt());
    // The sale has two lines, and the service one is left out.
    EXPECT_EQ(pdf->lines().size(), 1u);
}

TEST(SalePrinting, WithoutThePageTheInvoiceGoesToTheDialogAndTheReceiptToTheChosenPrinter) {
    Wired w;
    w.use(pageDeviceSettings());
    EXPECT_EQ(refusalOf(w.printing->printSale(aSale())), QString());
    ASSERT_EQ(w.bench.systemPrint.calls.size(), 1);
    EXPECT_EQ(w.bench.systemPrint.calls[0].jobName, QStringLiteral("Document"));
    EXPECT_FALSE(w.bench.systemPrint.calls[0].document->isRollReceipt);
    // The page invoice must not also reach the thermal printer's client.
    EXPECT_TRUE(w.bench.client.jobs().isEmpty());

    w.use(rollDeviceSettings());
    // The refusal comes before anything is sent, so the job list checked next is still empty.
    EXPECT_EQ(refusalOf(w.printing->printSale(aSale())), QStringLiteral("No printer is selected"));
    EXPECT_TRUE(w.bench.client.jobs().isEmpty());
    w.bench.selection.address = QStringLiteral("counter");
    EXPECT_EQ(refusalOf(w.printing->printSale(aSale())), QString());
    ASSERT_EQ(w.bench.client.jobs().size(), 1);
    // The count is still the 1 from the page invoice above, since the bench keeps its calls
    // through the whole test.
    EXPECT_EQ(w.bench.systemPrint.calls.size(), 1) << "the receipt did not go to the dialog";

    // The entry's challan goes to the dialog, also with the thermal printer on.
    EXPECT_EQ(refusalOf(w.printing->printDeliveryChallan(aSale())), QString());
    ASSERT_EQ(w.bench.systemPrint.calls.size(), 2);
    EXPECT_FALSE(w.bench.systemPrint.calls[1].document->isRollReceipt);
    EXPECT_EQ(w.bench.systemPrint.calls[1].document->laid.title, QStringLiteral("CHALLAN"));
}

TEST(SalePrinting, APurchasePrintsOnTheSameRoadAsASale) {
    Wired w;
    w.use(rollDeviceSettings());
    auto receipt = w.printing->purchaseDocument(aPurchase());
    EXPECT_TRUE(dynamic_cast<printing::PurchaseReceiptPdf*>(receipt.get()));
    w.use(pageDeviceSettings());
    auto invoice = w.printing->purchaseDocument(aPurchase());
    EXPECT_TRUE(dynamic_cast<printing::PurchaseInvoicePdf*>(invoice.get()));

    // The page settings from above still apply here, so this purchase goes to the system dialog.
    EXPECT_EQ(refusalOf(w.printing->printPurchase(aPurchase())), QString());
    ASSERT_EQ(w.bench.systemPrint.calls.size(), 1);
    EXPECT_FALSE(w.bench.systemPrint.calls[0].document->isRollReceipt);
    EXPECT_EQ(w.bench.systemPrint.calls[0].document->laid.title, QStringLiteral("Invoice"));
    EXPECT_TRUE(w.bench.client.jobs().isEmpty());

    w.use(rollDeviceSettings());
    EXPECT_EQ(refusalOf(w.printing->printPurchase(aPurchase())), QStringLiteral("No printer is selected"));
    w.bench.selection.address = QStringLiteral("counter");
    EXPECT_EQ(refusalOf(w.printing->printPurchase(aPurchase())), QString());
    ASSERT_EQ(w.bench.client.jobs().size(), 1);
    EXPECT_EQ(w.bench.systemPrint.calls.size(), 1) << "the receipt did not go to the dialog";
}

// The cash drawer opens for the cash receipt of the sale just saved, by the device setting; a
// reprint and a purchase's receipt leave it shut (read back from the job's bytes).
TEST(SalePrinting, OnlyTheReceiptOfTheSaleJustSavedKicksTheCashDrawer) {
    Wired w;
    // The printer is chosen up front so that each case gets as far as a job whose bytes can be
    // read.
    w.bench.selection.address = QStringLiteral("counter");
    struct Case {
        const char* what;
        bool drawerSetting;
        // The SalePrinting is passed in as an argument, so a row of the table only says which
        // print road to take.
        std::function<QFuture<void>(printing::SalePrinting&)> print;
        int kicks;
    };
    const Case cases[] = {
        {"the sale just saved", true, [](printing::SalePrinting& p) { return p.printSavedSale(aSale()); }, 1},
        {"the sale just saved, drawer setting off", false,
         [](printing::SalePrinting& p) { return p.printSavedSale(aSale()); }, 0},
        {"a reprint from the details", true, [](printing::SalePrinting& p) { return p.printSale(aSale()); }, 0},
        {"a purchase", true, [](printing::SalePrinting& p) { return p.printPurchase(aPurchase()); }, 0},
    };
    for (const Case& c : cases) {
        // Each case starts from fresh settings, so the drawer choice of one row cannot leak into
        // the next.
        settings::LocalSettings device = rollDeviceSettings();
        device.autoDrawerOpen = c.drawerSetting;
        w.use(device);
        // Jobs pile up over the cases, so each one is measured against the count before it: the
        // third case starts at 2 and must end at 3.
        const qsizetype before = w.bench.client.jobs().size();
        ASSERT_EQ(refusalOf(c.print(*w.printing)), QString()) << c.what;
        ASSERT_EQ(w.bench.client.jobs().size(), before + 1) << c.what;
        const QByteArray job = w.bench.client.jobs().back().bytes;
        // The protocol is checked first because the decoder below reads ESC/POS only.
        ASSERT_EQ(print_decoder::detectProtocol(job), print_decoder::Protocol::escPos) << c.what;
        const print_decoder::EscPosDecoded decoded = print_decoder::decodeEscPos(job);
        // The kick is checked twice, by the decoder's count and by looking for the command's bytes
        // in the raw job, so the result does not hang on the decoder alone.
        EXPECT_EQ(decoded.drawerKicks, c.kicks) << c.what;
        EXPECT_EQ(job.contains(QByteArray::fromHex("1b70303330")), c.kicks > 0) << c.what;
        // Three of the cases expect no kick; this makes sure that their zero comes from a real
        // receipt and not from an empty job.
        EXPECT_FALSE(decoded.pieces.empty()) << c.what;
    }
}

// The first print after start waits for the shop's business: its header is on the paper.
TEST(SalePrinting, TheFirstPrintAfterStartCarriesTheShopsHeader) {
    // Declared before the Wired, whose lambdas point to it, and therefore destroyed after it.
    ShopDatabase shop;
    Wired w(&shop);
    w.use(pageDeviceSettings());
    // Nothing waits for the business between building the Wired and this call, so the print itself
    // has to do the waiting.
    EXPECT_EQ(refusalOf(w.printing->printSale(aSale())), QString());
    EXPECT_EQ(refusalOf(w.printing->printPurchase(aPurchase())), QString());
    ASSERT_EQ(w.bench.systemPrint.calls.size(), 2);
    for (const auto& call : w.bench.systemPrint.calls)
        EXPECT_TRUE(pageTexts(call.document).contains(QStringLiteral("Karim Traders")))
            << pageTexts(call.document).join(" | ").toStdString();
}

// A wait for the business ends when it is read, when it cannot be read, and at once without one.
TEST(CurrentBusiness, AWaitEndsOnTheReadOnAFailedReadAndAtOnceWithoutABusiness) {
    ShopDatabase shop;
    struct Case {
        QString id;
        bool withRepository;
        QString name;
    };
    // In order: a stored business, an id with no row, no id at all, and an id without a
    // repository. Only the first yields a name; the other three must still end the wait, with an
    // empty one.
    for (const Case& c : {Case{"biz-1", true, "Karim Traders"}, Case{"biz-missing", true, ""},
                          Case{"", true, ""}, Case{"biz-1", false, ""}}) {
        SCOPED_TRACE(c.id.toStdString());
        std::function<accounts::BusinessRepository&()> repository;
        // Without a repository the std::function stays empty, and CurrentBusiness is built with it
        // like that.
        if (c.withRepository) repository = [&]() -> accounts::BusinessRepository& { return shop.businesses; };
        printing::CurrentBusiness current(repository, [id = c.id] { return id; });
        // The optional tells a callback that ran and saw an empty name from one that has not run
        // yet; a plain QString would look the same in both cases.
        std::optional<QString> seen;
        current.whenRead([&] { seen = current.get().businessName; });
        ASSERT_TRUE(waitUntil([&] { return seen.has_value(); }));
        EXPECT_EQ(*seen, c.name);
    }
}
