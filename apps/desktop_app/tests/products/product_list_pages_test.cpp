// The product list page over a real database, driven through its widgets: the table's cells,
// search, the filters with their clear buttons, the route's rights and the delete.
#include "product_entry_fixture.h"
#include "products/ui/product_list_page.h"
#include "testing/page_actions.h"
#include "testing/screen_driver.h"
#include "testing/visible_texts.h"
#include "testing/menu_rights.h"
#include "testing/test_window.h"
#include "uikit/buttons.h"
#include "uikit/cards.h"
#include "uikit/number_format.h"
#include "uikit/dialogs.h"
#include "uikit/headers.h"
#include "uikit/l10n.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/tables.h"
#include "uikit/text_fields.h"
#include "uikit/toasts.h"
#include "uikit/windowed_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace products;
using namespace entry_test;
using testing_support::waitUntil;

namespace {

// Fills a local database with a few products, puts a ProductListPage with its cubit into a window
// and works it by typing, clicking and reading cells. The page leaves opening other screens to
// callbacks, which here only write a line into a list the tests compare. Rows and filters are read
// beside the window, so a check that follows a change waits for the result. A write to the
// database reaches the table without any call to the page.
core::MenuPermission rights(bool write, bool remove) { return testing_support::readRights(write, remove); }

// Each test starts with the same three products, and their values are chosen so that a single
// listing shows order, trimming, cutting and the profit rule.
class ProductListPageTest : public ::testing::Test {
protected:
    ProductListPageTest() {
        testing_support::layOutEnglishRow(window, {1400, 800});
        db.download("product_categories", "cat-2",
                    {{"name", "Drinks"}, {"is_global", 1}, {"is_parent", 1}, {"created_by", kUser}, {"created_at", 1}});
        db.download("product_brands", "brand-1",
                    {{"name", "Acme"}, {"business_id", kBusiness}, {"is_global", 0}, {"created_by", kUser},
                     {"created_at", 1}});
        // The creation times 3, 2 and 1 put Soap first. Soap earns 15 - 10 = 5, while Cola would
        // earn 12 - 20 = -8. Cola has spaces around its name, and the third name is 60 letters
        // long and has no brand.
        product("p-soap", "Soap", "cat-1", "brand-1", 3, 10, 15);
        product("p-cola", "  Cola  ", "cat-2", "brand-1", 2, 20, 12);
        product("p-tea", QString(60, QLatin1Char('T')), "cat-2", "", 1, 5, 7);
    }
    // The language is shared by the whole process, so the Bangla test would otherwise leave later
    // tests in Bangla.
    ~ProductListPageTest() override { uikit::setCurrentLanguage(uikit::Language::english); }
    // Writes one product as if it had come down through sync. The time in "at" decides its place
    // in the list, and an empty brand leaves the key out instead of storing an empty id.
    void product(const QString& id, const QString& name, const QString& category, const QString& brand, int at,
                 double purchase, double mrp) {
        QJsonObject row{{"name", name},          {"barcode", "BC-" + id},     {"category_id", category},
                        {"unit_id", "unit-1"},    {"business_id", kBusiness},  {"created_by", kUser},
                        {"created_at", at},       {"is_batch_wise", 0},        {"is_serialized", 0},
                        {"is_manage_stock", 0},   {"purchase_price", purchase}, {"mrp_price", mrp}};
        if (!brand.isEmpty()) row.insert("brand_id", brand);
        db.download("products", id, row);
    }
    // Builds the page, shows it and returns once "listed" rows are counted and the first name is
    // readable; the count can be there before the text. A test that adds products first must pass
    // the new total. The wait is an EXPECT because an ASSERT cannot stand in a function that
    // returns a value, so after a timeout the page is still returned.
    ProductListPage* page(core::MenuPermission permission, int listed = 3) {
        ProductListPage::Actions actions;
        actions.addNew = [this] { opened << "add"; };
        actions.edit = [this](const QString& id) { opened << "edit " + id; };
        actions.view = [this](const QString& id) { opened << "view " + id; };
        actions.bulkUpdate = [this] { opened << "bulk"; };
        // The window's layout makes the page a child of the window, which then deletes it.
        auto* p = new ProductListPage(
            std::make_unique<ProductListCubit>(
                ProductListRepositories{*db.products, *db.transactions, *db.categories, *db.brands}, kBusiness,
                permission),
            permission, actions);
        window.layout()->addWidget(p);
        window.show();
        // The rows are read beside the window: their page has arrived once the last one is drawn.
        EXPECT_TRUE(waitUntil([&] { return p->table()->model()->rowCount() == listed && !cell(p, 0, 1).isEmpty(); }));
        return p;
    }
    QStringList overlayTexts(const QString& labelName) {
        return testing_support::overlayLabelTexts(&window, labelName);
    }
    QStringList toasts() { return testing_support::toastMessages(&window); }
    // The displayed text of a cell. It is empty for a row that does not exist or whose page has
    // not been read yet, which is why the waits poll it.
    QString cell(ProductListPage* p, int row, int column) {
        return p->table()->model()->index(row, column).data().toString();
    }
    QStringList names(ProductListPage* p) {
        QStringList out;
        for (int r = 0; r < p->table()->model()->rowCount(); ++r) out << cell(p, r, 1);
        return out;
    }
    // The row actions are areas inside the table and not widgets, so the click goes to the
    // viewport at the centre of the action's rectangle. An empty rectangle means that the row does
    // not offer the action.
    void clickAction(ProductListPage* p, int row, const char* action) {
        const QRect icon = p->table()->rowActionRect(row, action);
        ASSERT_FALSE(icon.isEmpty()) << action;
        QTest::mouseClick(p->table()->view()->viewport(), Qt::LeftButton, {}, icon.center());
    }
    // Picks the first match with the keyboard, so the typed text must be narrow enough to bring
    // the wanted entry to the top. Without the wait the Down key could arrive before the list is
    // open.
    void choose(uikit::SearchableDropdown* dropdown, const QString& typed) {
        screen.typeInto(dropdown->lineEdit(), typed);
        ASSERT_TRUE(waitUntil([&] { return dropdown->isListShown() && !dropdown->matches().empty(); }));
        screen.press(Qt::Key_Down);
        screen.press(Qt::Key_Return);
    }

    // Declared before the window and so destroyed after it: the page's cubit uses these
    // repositories until the window has deleted the page.
    EntryDatabase db;
    QWidget window;
    QStringList opened;
    testing_support::ScreenDriver screen{[this] { return &window; }, QStringLiteral("products")};
};

TEST_F(ProductListPageTest, TheTableShowsTrimmedCutNamesAndNoNegativeProfit) {
    auto* p = page(rights(true, true));
    // The trimmed "Cola" and the cut after 50 letters are display only; the stored names keep
    // their spaces and their 60 letters.
    EXPECT_EQ(names(p), (QStringList{"Soap", "Cola", QString(50, QLatin1Char('T')) + "..."})) << "newest first";
    EXPECT_EQ(cell(p, 0, 0), "1");
    EXPECT_EQ(cell(p, 1, 2), "Drinks");
    EXPECT_EQ(cell(p, 0, 5), uikit::formatTakaAmount(5, uikit::currentLocale()));
    EXPECT_EQ(cell(p, 1, 5), uikit::formatTakaAmount(0, uikit::currentLocale())) << "MRP below the purchase price";
    EXPECT_EQ(p->header()->badge()->text(), "3");
    screen.shot(QStringLiteral("product_list_en"));
}

TEST_F(ProductListPageTest, TheTableHoldsOnlyItsShownPageAndANewProductComesFirst) {
    // 101 older products: the list's second page (a page holds 100 rows).
    for (int i = 0; i < 101; ++i)
        product(QStringLiteral("p-old-%1").arg(i), QStringLiteral("Old %1").arg(i), "cat-2", "", 0, 1, 2);
    // 101 old products and the three of the fixture make 104. The old ones have time 0 and come
    // last, so rows 0 to 99 fill the first page and rows 100 to 103 the second.
    auto* p = page(rights(true, true), 104);
    auto* model = qobject_cast<uikit::WindowedListModel*>(p->table()->model());
    ASSERT_TRUE(model) << "the table reads the list in pages";
    // The checks on pages below mean something only once no read is still running.
    ASSERT_TRUE(waitUntil([&] { return !model->isReading(); }));
    EXPECT_EQ(p->header()->badge()->text(), "104");
    EXPECT_LE(model->pagesRead(), 2) << "only the page on screen is read";
    // rowAt() reports only what is held and is empty for row 103, on the second page. The wait
    // that follows keeps asking for that cell's text until its page has arrived.
    EXPECT_FALSE(model->rowAt(103)) << "the last page is not held before it is drawn";
    ASSERT_TRUE(waitUntil([&] { return cell(p, 103, 1).startsWith("Old "); }));

    // Time 9 is later than Soap's 3, so the new product belongs at the top and moves every other
    // row down by one.
    product("p-new", "Newest", "cat-2", "", 9, 1, 2);
    ASSERT_TRUE(waitUntil([&] { return model->rowCount() == 105 && cell(p, 0, 1) == "Newest"; }))
        << "a commit re-reads the shown rows";
    EXPECT_EQ(cell(p, 1, 1), "Soap");
    EXPECT_EQ(p->header()->badge()->text(), "105");
    // The id must be that of the product now in row 0, not of the one that stood there before the
    // re-read.
    clickAction(p, 0, "View");
    EXPECT_EQ(opened, QStringList{"view p-new"});
}

TEST_F(ProductListPageTest, SearchCountsTheResultsAndAMissShowsNoMatchedData) {
    auto* p = page(rights(true, true));
    screen.typeInto(p->header()->searchField(), "co");
    ASSERT_TRUE(waitUntil([&] { return names(p) == QStringList{"Cola"}; }));
    EXPECT_EQ(p->header()->badge()->text(), "1");
    screen.typeInto(p->header()->searchField(), "zz");
    // On a miss the text takes the place of the table, which is why the next wait also asks
    // whether the table is visible again.
    ASSERT_TRUE(screen.waitForText("No matched data"));
    p->header()->searchField()->clear();
    ASSERT_TRUE(waitUntil([&] { return p->table()->isVisible() && names(p).size() == 3; }));
    EXPECT_EQ(p->header()->badge()->text(), "3");
}

TEST_F(ProductListPageTest, ClearingTheCategoryShowsAllCategoriesAndKeepsTheBrand) {
    auto* p = page(rights(true, true));
    // The brands arrive on their own, apart from the products, and the dropdown has nothing to
    // match before that.
    ASSERT_TRUE(waitUntil([&] { return p->cubit()->state().brands.size() == 1; }));
    choose(p->brandFilter(), "Ac");
    ASSERT_TRUE(waitUntil([&] { return names(p) == QStringList{"Soap", "Cola"}; }));
    auto* clearCategory = window.findChild<QToolButton*>("productCategoryClear");
    EXPECT_FALSE(clearCategory->isVisible()) << "an empty field has no clear button";
    // Drinks alone would list Cola and the long name. Only Cola is left because the brand filter
    // still applies and the long name has no brand.
    choose(p->categoryFilter(), "Dri");
    ASSERT_TRUE(waitUntil([&] { return names(p) == QStringList{"Cola"}; }));
    ASSERT_TRUE(clearCategory->isVisible());
    // Two names coming back, and not three, shows that only the category was cleared.
    screen.click(clearCategory);
    ASSERT_TRUE(waitUntil([&] { return names(p) == QStringList{"Soap", "Cola"}; })) << "the brand filter stays";
    EXPECT_TRUE(p->categoryFilter()->lineEdit()->text().isEmpty());
    EXPECT_EQ(p->brandFilter()->lineEdit()->text(), "Acme");
    screen.click(window.findChild<QToolButton*>("productBrandClear"));
    ASSERT_TRUE(waitUntil([&] { return names(p).size() == 3; }));
}

TEST_F(ProductListPageTest, AMissingRightShowsTheGuardsAlertAndChangesNothing) {
    // Neither writing nor deleting is allowed; what remains is the right to read.
    auto* p = page(rights(false, false));
    for (const char* action : {"Edit", "Delete"}) {
        clickAction(p, 0, action);
        EXPECT_EQ(overlayTexts("statusAlertTitle"), QStringList{"Permission Required!"}) << action;
        EXPECT_TRUE(overlayTexts("deleteMessage").isEmpty());
        // The alert is closed before the next action so that the next check finds one title and
        // not two. The short wait lets the event loop finish the closing.
        uikit::ModalOverlay::closeTopOverlay(&window);
        QTest::qWait(1);
    }
    // The casts give both buttons the common type that the list in a range-for needs.
    for (QWidget* button : {static_cast<QWidget*>(p->header()->addButton()),
                            static_cast<QWidget*>(screen.find<QWidget>("productBulkUpdate"))}) {
        screen.click(button);
        EXPECT_EQ(overlayTexts("statusAlertTitle"), QStringList{"Permission Required!"});
        uikit::ModalOverlay::closeTopOverlay(&window);
        QTest::qWait(1);
    }
    EXPECT_TRUE(opened.isEmpty()) << opened.join(", ").toStdString();
    clickAction(p, 1, "View");
    EXPECT_EQ(opened, QStringList{"view p-cola"}) << "reading needs the read right only";
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM products"), 3);
}

TEST_F(ProductListPageTest, DeleteAsksFirstThenRemovesTheRowAndToastsTheName) {
    auto* p = page(rights(true, true));
    clickAction(p, 0, "Edit");
    screen.click(p->header()->addButton());
    EXPECT_EQ(opened, (QStringList{"edit p-soap", "add"}));
    clickAction(p, 0, "Delete");
    EXPECT_EQ(overlayTexts("deleteMessage"), QStringList{"Delete Soap?"});
    // The last open overlay is the one on top, so the button is looked up there. Answering No must
    // leave all three products stored.
    uikit::ModalOverlay::openOverlays(&window).last()->findChild<QPushButton*>("deleteNo")->click();
    QTest::qWait(1);
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM products"), 3);
    clickAction(p, 0, "Delete");
    uikit::ModalOverlay::openOverlays(&window).last()->findChild<QPushButton*>("deleteYes")->click();
    ASSERT_TRUE(waitUntil([&] { return toasts().contains("Soap Delete Successfully"); }));
    // A wait of its own, since the toast and the re-read of the list need not arrive together.
    ASSERT_TRUE(waitUntil([&] { return names(p).size() == 2; }));
    EXPECT_EQ(names(p).front(), "Cola");
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM products"), 2);
}

TEST_F(ProductListPageTest, TheListReadsInBangla) {
    page(rights(true, true));
    // Switched after the page has been built and filled, so the texts already on screen have to
    // change in place.
    uikit::setCurrentLanguage(uikit::Language::bengali);
    ASSERT_TRUE(screen.waitForText(QString::fromUtf8("মোট পণ্য")));
    // Declared outside the wait so that a failure can print the texts that were still English at
    // the last attempt.
    QStringList left;
    const bool bangla = waitUntil([&] {
        // The listed words may stay: product and category names are data and are not translated,
        // and the "SN" heading is accepted as it is.
        left = testing_support::englishLeftovers(&window, {"Soap", "Cola", "Drinks", "Grocery", "SN",
                                                           QString(50, QLatin1Char('T'))});
        return left.isEmpty();
    });
    EXPECT_TRUE(bangla) << left.join(" | ").toStdString();
    screen.shot(QStringLiteral("product_list_bn"));
}

}  // namespace
