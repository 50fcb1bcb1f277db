// The label pages in a window, driven by mouse and keys: the entry page over a real database (the
// product search, the batch, the serial sheet's rules, the lines, Generate) and the design page
// (progress, previews, the Customize sheet, Print without a printer), with screenshots.
#include <gtest/gtest.h>

#include "label_stock_bench.h"
#include "labels/ui/label_design_page.h"
#include "labels/ui/label_entry_page.h"
#include "label_products.h"
#include "print_fixture.h"
#include "testing/event_loop.h"
#include "testing/screen_driver.h"
#include "uikit/choice_fields.h"
#include "uikit/dialogs.h"
#include "uikit/product_pick_sheet.h"
#include "uikit/small_views.h"
#include "uikit/search_dropdown_field.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using namespace labels;
using testing_support::waitUntil;

namespace {

class LabelPagesTest : public ::testing::Test, protected labels_test::LabelStockBench {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(uikit::loadKitFonts()); }

    void show(QWidget* page, QSize size = {1366, 768}) {
        window.resize(size);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(page);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.resize(size);  // once shown, as a person narrows the window
        QCoreApplication::processEvents();
    }
    BarcodeProductEntryPage* openEntry(QSize size = {1366, 768}) {
        LabelEntryPageActions actions;
        actions.generate = [this](const BarcodeLabelEntry& entry) { generated.push_back(entry); };
        auto* page = new BarcodeProductEntryPage(
            std::make_unique<BarcodeProductEntryCubit>(repository, labelRows, labels_test::kShop), std::move(actions));
        show(page, size);
        return page;
    }
    BarcodeLabelDesignPage* openDesign(BarcodePaperType paper, std::vector<BarcodeLabelProduct> lines) {
        LabelDesignPageActions actions;
        actions.showPrinterDevicesSheet = [this](QWidget*) { ++printerSheets; };
        auto* page = new BarcodeLabelDesignPage(
            std::make_unique<BarcodeLabelDesignCubit>(BarcodeLabelEntry{BarcodeLabelSize::mm38x25, paper, std::move(lines)},
                                                      printing_test::rollDeviceSettings(),
                                                      LabelDesignServices{bench.service, bench.selection, bench.systemPrint}),
            std::move(actions));
        show(page);
        return page;
    }
    static BarcodeLabelProduct line(const QString& id, const QString& barcode, int quantity) {
        return labels_test::labelProduct(id, barcode, quantity, {}, QStringLiteral("Rahim Store"), 120);
    }

    // The bench outlives the window whose pages print through it.
    printing_test::PrinterBench bench;
    std::vector<BarcodeLabelEntry> generated;
    int printerSheets = 0;
    QWidget window;
    testing_support::ScreenDriver screen{[this] { return &window; }, QStringLiteral("labels")};
};

// The batch choice's stock is written in the digits of the language.
TEST(LabelBatchTextTest, TheStockTakesTheDigitsOfTheLanguage) {
    products::BatchStock batch;
    batch.batchNo = "B-12";
    batch.currentStock = 25;
    products::BatchStock empty;
    struct Case {
        uikit::Language language;
        std::optional<products::BatchStock> batch;
        QString text;
    };
    const Case cases[] = {{uikit::Language::english, batch, "B-12 (25 pcs)"},
                          {uikit::Language::bengali, batch, QStringLiteral("B-12 (২৫ pcs)")},
                          {uikit::Language::bengali, empty, QStringLiteral(" (০ pcs)")},
                          {uikit::Language::bengali, std::nullopt, "N/A"}};
    for (const Case& c : cases) {
        uikit::setCurrentLanguage(c.language);
        EXPECT_EQ(labelBatchText(c.batch, "pcs"), c.text) << c.text.toStdString();
    }
    uikit::setCurrentLanguage(uikit::Language::english);
}

TEST_F(LabelPagesTest, EntryPagePicksSearchesChecksSerialsAndHandsTheJobOn) {
    shelves();
    BarcodeProductEntryPage* page = openEntry();
    // The first in-stock product by name is chosen; with no line the job choices are locked.
    ASSERT_TRUE(waitUntil([&] { return page->productField()->lineEdit()->text() == "Biscuit"; }));
    EXPECT_TRUE(screen.visible("labelQuantityField"));
    EXPECT_FALSE(page->generateButton()->isEnabled());
    EXPECT_FALSE(page->paperTypeField()->isEnabled());
    EXPECT_FALSE(page->labelSizeField()->isEnabled());
    EXPECT_EQ(page->labelSizeField()->text(), "38x25 mm");
    EXPECT_EQ(page->paperTypeField()->text(), "Thermal");
    screen.waitForText("No Product Added!");

    // Search "GRE" (letter case does not matter) and take Green tea with the keyboard.
    page->productField()->lineEdit()->selectAll();
    screen.typeInto(page->productField()->lineEdit(), "GRE");
    ASSERT_TRUE(waitUntil([&] { return !page->productField()->isAwaitingAnswer() && page->productField()->isMenuShown(); }));
    ASSERT_EQ(page->productField()->shownEntries().size(), 1u);
    EXPECT_EQ(page->productField()->menuRowText(0), "Green tea");
    // The key goes to the menu, which has the keyboard while it shows: the first row is taken.
    QTest::keyClick(page->productField()->menu(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return screen.visible("labelSerialCountField") != nullptr; }))
        << page->cubit().state().selectedProduct.item.name.toStdString() << " / "
        << page->productField()->lineEdit()->text().toStdString() << " / " << page->cubit().state().availableSerials.size();
    EXPECT_EQ(page->batchField()->text(), "B-12 (10 pcs)");
    EXPECT_EQ(page->productField()->lineEdit()->text(), "Green tea") << "the chosen product shows in its field";

    // The serial sheet: its rules, then a listed one tapped.
    screen.click(page->serialSheetButton());
    auto* sheet = screen.find<LabelSerialSheet>("labelSerialSheet");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->list()->count(), 2);
    struct Typed {
        const char* text;
        const char* problem;
    };
    const Typed typed[] = {{"  ", "Please give serial no!"}, {"S9", "This serial Number dose not exist!"},
                           {"S1", nullptr}, {"S1", "This serial Number already existed in your Sale list!"}};
    for (const Typed& t : typed) {
        SCOPED_TRACE(t.text);
        sheet->serialField()->lineEdit()->setFocus();
        screen.type(QString::fromLatin1(t.text));
        screen.press(Qt::Key_Return);
        if (t.problem) {
            ASSERT_TRUE(waitUntil([&] { return sheet->problemLabel()->isVisible(); }));
            EXPECT_EQ(sheet->problemLabel()->text(), t.problem);
            sheet->serialField()->setText(QString());
        } else {
            ASSERT_TRUE(waitUntil([&] { return sheet->selectedLabel()->text() == "Selected : 1"; }));
            EXPECT_TRUE(sheet->serialField()->text().isEmpty());
        }
    }
    screen.shot("serial_sheet");
    screen.press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return screen.visible("labelSerialSheet") == nullptr; }));
    EXPECT_EQ(page->serialField()->text(), "1");

    screen.click(page->addButton());
    ASSERT_TRUE(waitUntil([&] { return page->lineCards().size() == 1; }));
    screen.waitForText("S/N: [S1]");
    EXPECT_TRUE(page->generateButton()->isEnabled());
    EXPECT_TRUE(page->paperTypeField()->isEnabled());

    // Green tea again is refused with the toast; the form keeps no product.
    page->productField()->lineEdit()->clear();
    screen.typeInto(page->productField()->lineEdit(), "green");
    ASSERT_TRUE(waitUntil([&] { return !page->productField()->isAwaitingAnswer() && page->productField()->isMenuShown(); }));
    // The key goes to the menu, which has the keyboard while it shows: the first row is taken.
    QTest::keyClick(page->productField()->menu(), Qt::Key_Return);
    screen.waitForText("This Product Already Added");
    EXPECT_FALSE(page->cubit().state().hasProduct());
    EXPECT_EQ(page->lineCards().size(), 1);

    // A4 paper of 45x35 mm, then Generate hands the job on.
    // Chosen with the arrow keys, as a person steps through a closed choice field.
    QComboBox* paper = page->paperTypeField()->comboBox();
    paper->setFocus();
    QTest::keyClick(paper, Qt::Key_Down);
    QComboBox* size = page->labelSizeField()->comboBox();
    size->setFocus();
    for (int i = 0; i < 3; ++i) QTest::keyClick(size, Qt::Key_Down);
    ASSERT_TRUE(waitUntil([&] { return page->cubit().state().labelSize == BarcodeLabelSize::mm45x35; }));
    screen.shot("entry_one_line");
    screen.click(page->generateButton());
    ASSERT_EQ(generated.size(), 1u);
    EXPECT_EQ(generated[0].paperType, BarcodePaperType::normalA4);
    EXPECT_EQ(generated[0].labelSize, BarcodeLabelSize::mm45x35);
    ASSERT_EQ(generated[0].products.size(), 1u);
    EXPECT_EQ(generated[0].products[0].serialNumbers, QStringList{"S1"});
}

TEST_F(LabelPagesTest, BelowATabletsWidthTheProductPickSheetChoosesAndRefusesALinedProduct) {
    shelves();
    BarcodeProductEntryPage* page = openEntry(QSize(520, 700));
    ASSERT_TRUE(waitUntil([&] { return page->productField()->lineEdit()->text() == "Biscuit"; }));
    // Narrowed once the form has laid itself out one row to a line: until then the window cannot
    // go below the wide form's minimum, so the narrowing is asked again, as a person drags again.
    ASSERT_TRUE(waitUntil([&] {
        window.resize(520, 700);
        return page->width() < 640;
    }));
    screen.click(page->addButton());
    ASSERT_TRUE(waitUntil([&] { return page->lineCards().size() == 1; }));
    for (const char* name : {"Green tea", "Biscuit"}) {
        SCOPED_TRACE(name);
        screen.click(page->productSheetButton());
        auto* sheet = screen.find<uikit::ProductPickSheet>(QString());
        ASSERT_TRUE(sheet);
        uikit::ProductCard* card = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            for (uikit::ProductCard* c : sheet->cards())
                if (c->titleLabel()->text().contains(QString::fromLatin1(name))) card = c;
            return card != nullptr;
        }));
        screen.click(card);
        ASSERT_TRUE(waitUntil([&] { return screen.visible<uikit::ProductPickSheet>(QString()) == nullptr; }));
    }
    // Green tea was chosen; Biscuit, already a line, was refused with the toast.
    screen.waitForText("This Product Already Added");
    EXPECT_EQ(page->cubit().state().selectedProduct.item.name, "Green tea");
    screen.shot("entry_narrow_after_sheet");
}

TEST_F(LabelPagesTest, DesignPageCountsUpShowsEveryLabelAndRefusesPrintWithoutAPrinter) {
    BarcodeLabelDesignPage* page = openDesign(BarcodePaperType::thermal, {line("a", "111", 2), line("b", "222", 3)});
    ASSERT_TRUE(page->thermalPreview());
    ASSERT_TRUE(waitUntil([&] {
        const auto cells = page->thermalPreview()->cells();
        return cells.size() == 5 && cells.back()->isVisible() && cells.back()->height() > 20;
    }));
    EXPECT_EQ(page->thermalPreview()->columns(), 5);
    EXPECT_TRUE(screen.visible("labelPrinterSettings"));
    screen.click(page->printerSettingsButton());
    EXPECT_EQ(printerSheets, 1);
    screen.shot("design_thermal");
    screen.click(page->printButton());
    screen.waitForText("No printer is selected");
    EXPECT_TRUE(bench.client.jobs().isEmpty());
    uikit::ModalOverlay::closeTopOverlay(page);

    // Customize: Serial Or Product and Strength wait for Generate; Generate closes the sheet.
    screen.click(page->customizeButton());
    auto* sheet = screen.find<LabelCustomizeSheet>("labelCustomizeSheet");
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->fieldBox(ProductBarcodeLabelFieldKey::mrp)->isChecked());
    EXPECT_FALSE(sheet->fieldBox(ProductBarcodeLabelFieldKey::strength)->isChecked());
    screen.waitForText("Max (size wise): ");
    screen.click(sheet->fieldBox(ProductBarcodeLabelFieldKey::strength));
    screen.click(sheet->fieldBox(ProductBarcodeLabelFieldKey::businessName));
    EXPECT_EQ(page->cubit().state().selectedFields,
              (std::vector<ProductBarcodeLabelFieldKey>{ProductBarcodeLabelFieldKey::productName,
                                                        ProductBarcodeLabelFieldKey::mrp,
                                                        ProductBarcodeLabelFieldKey::strength}));
    screen.shot("design_customize");
    const auto before = page->cubit().state().labelDocuments;
    screen.click(sheet->generateButton());
    ASSERT_TRUE(waitUntil([&] { return screen.visible("labelCustomizeSheet") == nullptr; }));
    ASSERT_TRUE(waitUntil([&] {
        return page->cubit().state().status == BarcodeLabelDesignStatus::initial &&
               page->cubit().state().labelDocuments != before && page->thermalPreview()->cells().size() == 5;
    }));
}

TEST_F(LabelPagesTest, DesignPageOfA4HasNoPrinterButtonAndShowsEverySheet) {
    BarcodeLabelDesignPage* page = openDesign(BarcodePaperType::normalA4, {line("a", "111", 70)});
    EXPECT_FALSE(page->printerSettingsButton());
    ASSERT_TRUE(page->sheetPreview());
    ASSERT_TRUE(waitUntil([&] {
        const auto pages = page->sheetPreview()->pages();
        return pages.size() == 2 && pages.front()->isVisible() && pages.front()->height() > 200;
    }, 20000));
    // Each sheet shows as a page: as wide as the room gives up to a desk's page, A4's proportions.
    for (LabelPictureView* sheetPage : page->sheetPreview()->pages()) {
        EXPECT_GE(sheetPage->width(), std::min(820, page->sheetPreview()->viewport()->width() - 24));
        EXPECT_NEAR(double(sheetPage->height()) / sheetPage->width(), 841.8897637795275 / 595.275590551181, 0.01);
        EXPECT_FALSE(sheetPage->picture().isNull());
    }
    screen.shot("design_a4");
    screen.click(page->printButton());
    ASSERT_EQ(bench.systemPrint.calls.size(), 1);
    EXPECT_EQ(bench.systemPrint.calls[0].jobName, "Document");
}

}  // namespace
