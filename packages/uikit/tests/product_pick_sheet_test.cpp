// The product pick sheet typed into: the case-insensitive name search, the empty list, one pick that
// closes the sheet, the add button that leaves it open; in both languages.
#include "view_fixture.h"

#include "testing/screen_driver.h"
#include "testing/visible_texts.h"
#include "uikit/dialogs.h"
#include "uikit/product_pick_sheet.h"

#include <QLineEdit>
#include <QToolButton>

using namespace uikit;
using testing_support::ScreenDriver;
using testing_support::waitUntil;

namespace {

// The order and spelling matter to the tests: they expect positions 0, 1 and 2, and the mixed case
// and the place of "rice" in two of the names drive the search cases.
std::vector<ProductStockItem> shopItems() {
    return {{"miniket rice", "111", 80, 12, "kg", 5, "ACI"},
            {"Soybean Oil", "222", 190, 3, "ltr", 5, ""},
            {"RICE FLOUR", "333", 60, 0, "kg", 0, "Pran"}};
}

TEST(ProductPickMatches, NameSearchIgnoresCaseButKeepsBlanks) {
    const auto items = shopItems();
    // Blanks in the search text count. " rice" fits only "miniket rice", where a blank comes
    // before the word, and "rice " fits only "RICE FLOUR". Two blanks match nothing, as no name
    // has two in a row, while an empty text matches the whole list.
    const struct {
        const char* text;
        std::vector<int> shown;
    } cases[] = {
        {"", {0, 1, 2}},     {"RICE", {0, 2}}, {"rice", {0, 2}}, {"oIl", {1}},
        {" rice", {0}},      {"rice ", {2}},   {"tea", {}},      {"  ", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(productPickMatches(items, c.text), c.shown) << c.text;
    EXPECT_TRUE(productPickMatches({}, "").empty());
}

// Adds to the view fixture a way to read the names on the cards and a driver that types, clicks
// and takes pictures in the fixture's window.
class ProductPickSheetTest : public ViewTest {
protected:
    QStringList shownNames(ProductPickSheet* sheet) {
        QStringList names;
        // The title is markup, so the name is cut out between the first '>' and the next '<':
        // "<b>Rice</b>" gives "Rice". A title without tags would give an empty string.
        for (ProductCard* card : sheet->cards()) names << card->titleLabel()->text().section('>', 1).section('<', 0, 0);
        return names;
    }
    // The driver gets a function instead of a pointer, so the window is looked up when needed and
    // need not be settled when this member is built.
    ScreenDriver screen{[this] { return window.get(); }, "uikit"};
};

TEST_F(ProductPickSheetTest, TypedSearchNarrowsTheCardsAndOneTapAnswersOnceAndCloses) {
    showWindow();
    // The callbacks below write to these locals by reference, so they have to outlive the sheet's
    // last answer.
    std::vector<std::pair<QString, int>> picked;
    int adds = 0;
    auto* overlay = showProductPickSheet(window.get(), shopItems(), true,
                                         {.onSelected = [&](const ProductStockItem& item,
                                                            int index) { picked.emplace_back(item.barcode, index); },
                                          .onAdd = [&] { ++adds; }});
    auto* sheet = qobject_cast<ProductPickSheet*>(overlay->card());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->height(), int(window->height() * 0.6));
    // screen.type names no target, so the search field must have the focus before the first key is
    // sent.
    ASSERT_TRUE(waitUntil([&] { return sheet->searchField()->hasFocus(); }));
    EXPECT_EQ(sheet->searchField()->placeholderText(), "Search Products");
    EXPECT_EQ(shownNames(sheet), (QStringList{"miniket rice", "Soybean Oil", "RICE FLOUR"}));
    EXPECT_TRUE(sheet->cards()[0]->priceLabel());

    screen.type("RiCe");
    ASSERT_TRUE(waitUntil([&] { return shownNames(sheet) == QStringList{"miniket rice", "RICE FLOUR"}; }))
        << shownNames(sheet).join(", ").toStdString();
    screen.type("x");
    ASSERT_TRUE(screen.waitForText("No Data Found!"));
    EXPECT_TRUE(sheet->cards().isEmpty());
    // "RiCe" and "x" make five characters, so five backspaces empty the field and bring the full
    // list back.
    for (int i = 0; i < 5; ++i) screen.press(Qt::Key_Backspace);
    ASSERT_TRUE(waitUntil([&] { return sheet->cards().size() == 3; }));
    EXPECT_FALSE(screen.shownText("No Data Found!"));

    // The add button asks the host and leaves the sheet open.
    screen.click(sheet->addButton());
    EXPECT_EQ(adds, 1);
    EXPECT_FALSE(overlay->isClosed());

    screen.typeInto(sheet->searchField(), "flour");
    ASSERT_TRUE(waitUntil([&] { return sheet->cards().size() == 1; }));
    screen.shot("product_pick_sheet_en");
    ProductCard* flour = sheet->cards()[0];
    // The overlay is deleted after the pick. The QPointer turns null at that moment, whereas the
    // raw pointer would dangle and must not be used from here on.
    const QPointer<ModalOverlay> open(overlay);
    QTest::mouseClick(flour, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return open.isNull(); }));
    ASSERT_EQ(picked.size(), 1u);
    // The index is the place in the full list handed to the sheet, 2, not the place among the
    // filtered cards, which was 0.
    EXPECT_EQ(picked[0], (std::pair<QString, int>{"333", 2}));
}

TEST_F(ProductPickSheetTest, AnEmptyListSaysSoInBothLanguages) {
    showWindow();
    auto* overlay = showProductPickSheet(window.get(), {}, false, {});
    auto* sheet = qobject_cast<ProductPickSheet*>(overlay->card());
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(screen.waitForText("No Data Found!"));
    // The language changes while the sheet is open, so its message and placeholder must follow
    // without the sheet being built again.
    setCurrentLanguage(Language::bengali);
    ASSERT_TRUE(screen.waitForText(QString::fromUtf8("কোনো ডেটা পাওয়া যায়নি!")));
    EXPECT_EQ(sheet->searchField()->placeholderText(), QString::fromUtf8("পণ্য সার্চ করুন"));
    // The add button with no host answer does nothing; Escape closes the sheet.
    screen.click(sheet->addButton());
    EXPECT_FALSE(overlay->isClosed());
    screen.shot("product_pick_sheet_bn");
    const QPointer<ModalOverlay> open(overlay);
    screen.press(Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return open.isNull(); }));
}

TEST_F(ProductPickSheetTest, BanglaSheetWithProductsKeepsOnlyTheCardTexts) {
    setCurrentLanguage(Language::bengali);
    showWindow();
    auto* overlay = showProductPickSheet(window.get(), shopItems(), true, {});
    // The cards are awaited first, since a check on a sheet without them would say nothing about
    // their texts.
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<ProductPickSheet*>(overlay->card())->cards().size() == 3; }));
    // The product tile's own lines are English in both languages.
    const QStringList left = testing_support::englishLeftovers(
        overlay, {"miniket", "rice", "Soybean", "Oil", "RICE", "FLOUR", "Stock", "Sale", "ACI", "Pran", "kg", "ltr"});
    // The words passed above are the product data and the tile's own labels. Other English text
    // found on the sheet is listed in the failure message.
    EXPECT_TRUE(left.isEmpty()) << left.join(" | ").toStdString();
    screen.shot("product_pick_sheet_list_bn");
}

}  // namespace
