/*
 * Drives the catalogue pages and their entry dialogs the way a user does and checks what follows:
 * overlays, toasts, visible rows and the row counts of the tables. The fixture seeds a database; a
 * test then puts a page into the fixture's window, and the page's openEntry callback opens the
 * dialog on that same database. A click thus runs from page to dialog to store and back to the
 * list. Lists and outcomes on screen are waited for, because they may need turns of the event
 * loop. The interface language is shared by the whole process, so it is set back after each test.
 */
#include "catalogue/ui/catalogue_entry_dialogs.h"
#include "catalogue/ui/catalogue_pages.h"

#include "catalogue_fixture.h"
#include "catalogue_page_rights.h"
#include "testing/event_loop.h"
#include "testing/page_actions.h"
#include "testing/screen_driver.h"
#include "uikit/buttons.h"
#include "uikit/dialogs.h"
#include "uikit/l10n.h"
#include "uikit/list_views.h"
#include "uikit/text_fields.h"
#include "uikit/toasts.h"
#include "testing/test_window.h"
#include "testing/both_languages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace catalogue;
using catalogue_test::CatalogueDatabase;
using catalogue_test::kBusiness;
using catalogue_test::kUser;
using catalogue_test::rights;
using testing_support::waitUntil;

class CataloguePagesTest : public ::testing::Test {
protected:
    // The later counts rest on these rows. Five categories have three roots, Drinks, Bakery and
    // Medicine, with Mango juice under Juice under Drinks. Of the two brands, Square is used by
    // the product Napa and cannot be deleted, while Acme can.
    CataloguePagesTest() {
        testing_support::layOutEnglishRow(window, {1200, 700});
        db.category("c-drinks", "Drinks");
        db.category("c-juice", "Juice", "c-drinks");
        db.category("c-mango", "Mango juice", "c-juice");
        db.category("c-bakery", "Bakery", {}, true);
        db.category("c-products", "Medicine");
        db.brand("b-square", "Square");
        db.brand("b-acme", "Acme");
        db.product("p-1", "Napa", {.brandId = QString("b-square")});
    }
    // Runs even when an ASSERT has left the test early, so a test that switched to Bengali cannot
    // change the English texts the next one expects.
    ~CataloguePagesTest() override { uikit::setCurrentLanguage(uikit::Language::english); }

    // Builds the brand page and waits for the two seeded rows, so call it before adding or
    // deleting brands. The same permission gates both the page and the dialog it opens. The wait
    // uses EXPECT because ASSERT cannot be used in a function that returns a value.
    ProductBrandListPage* brandPage(core::MenuPermission permission) {
        NamedListActions<ProductBrand> actions;
        actions.openEntry = [this, permission](std::optional<ProductBrand> edited, const QStringList& names,
                                               QWidget* over) {
            // Counted before the dialog is shown, so a test can prove that a refused action did
            // not even get this far.
            ++entryOpenings;
            showBrandEntryDialog(*db.brands, {kUser, kBusiness, permission.isWrite}, names, std::move(edited), over);
        };
        actions.openDetails = [this](const ProductBrand&) { ++detailOpenings; };
        auto* page = new ProductBrandListPage(std::make_unique<ProductBrandListCubit>(*db.brands, kBusiness),
                                              permission, actions);
        // The layout makes the window the page's parent, so the window deletes it; a test need
        // not, unless it wants the page gone earlier.
        window.layout()->addWidget(page);
        window.show();
        EXPECT_TRUE(waitUntil([&] { return page->table()->model()->rowCount() == 2; }));
        return page;
    }
    // Like brandPage, for the tree. A new sub category brings its parent along as a second
    // optional entry. The wait is for 3 and not 5, since topLevelItemCount counts roots only.
    ProductCategoryListPage* categoryPage(core::MenuPermission permission) {
        CategoryListActions actions;
        actions.openEntry = [this, permission](std::optional<ProductCategory> edited,
                                               std::optional<ProductCategory> parent, const QStringList& names,
                                               QWidget* over) {
            ++entryOpenings;
            showCategoryEntryDialog(*db.categories, {kUser, kBusiness, permission.isWrite}, names, std::move(edited),
                                    std::move(parent), over);
        };
        auto* page = new ProductCategoryListPage(
            std::make_unique<ProductCategoryListCubit>(*db.categories, kBusiness), permission, actions);
        window.layout()->addWidget(page);
        window.show();
        EXPECT_TRUE(waitUntil([&] { return page->tree()->topLevelItemCount() == 3; }));
        return page;
    }
    QStringList overlayTexts(const QString& labelName) {
        return testing_support::overlayLabelTexts(&window, labelName);
    }
    QStringList toasts() { return testing_support::toastMessages(&window); }
    void shoot(const QString& name) { testing_support::saveWindowShot(window, "catalogue", name); }

    // Must stay above window. Members are destroyed in reverse order, so the window and its pages
    // go first, while the database their cubits and callbacks refer to still exists.
    CatalogueDatabase db;
    QWidget window;
    int entryOpenings = 0;
    int detailOpenings = 0;
};


// Without rights the row still offers all its actions; the check comes on the press, which raises
// an alert instead of the dialog or the question.
TEST_F(CataloguePagesTest, BrandRowActionsTakeTheRoutesPermissionAndAMissingRightChangesNothing) {
    auto* page = brandPage(rights(false, false));
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(page->table()->rowActionNames(0), (QStringList{"View", "Edit", "Delete"}));
    for (const char* action : {"Edit", "Delete"}) {
        const QRect icon = page->table()->rowActionRect(0, action);
        // An empty rectangle would send the click below to some other spot, and the test would
        // then fail for a misleading reason.
        ASSERT_FALSE(icon.isEmpty()) << action;
        QTest::mouseClick(page->table()->view()->viewport(), Qt::LeftButton, {}, icon.center());
        EXPECT_EQ(overlayTexts("statusAlertTitle"), QStringList{"Permission Required!"}) << action;
        EXPECT_TRUE(overlayTexts("deleteMessage").isEmpty());
        // The alert has to go before the next round, or its title would be found a second time.
        // The short wait gives the event loop a turn to finish closing it.
        uikit::ModalOverlay::closeTopOverlay(&window);
        QTest::qWait(1);
    }
    EXPECT_EQ(entryOpenings, 0);
    EXPECT_EQ(db.count("product_brands"), 2);
}

// Both ways a delete can end after "Yes". The first goes through a real click on the row; the
// second calls confirmDelete directly, which asks the same question.
TEST_F(CataloguePagesTest, ABrandDeleteAsksFirstAndAUsedBrandIsRefusedWithAToast) {
    auto* page = brandPage(rights(true, true));
    // Rows by name: Acme, Square (used by Napa).
    const QRect remove = page->table()->rowActionRect(1, "Delete");
    QTest::mouseClick(page->table()->view()->viewport(), Qt::LeftButton, {}, remove.center());
    EXPECT_EQ(overlayTexts("deleteMessage"), QStringList{"Delete Square?"});
    // The last open overlay is the topmost one, here the question just raised.
    uikit::ModalOverlay::openOverlays(&window).last()->findChild<QPushButton*>("deleteYes")->click();
    ASSERT_TRUE(waitUntil([&] { return toasts().contains("Brand is used in a product. Cannot delete."); }));
    EXPECT_EQ(db.count("product_brands"), 2);

    // Item 0 is Acme, which no product uses, so this delete goes through and one row is left.
    page->confirmDelete(page->cubit().state().items.at(0));
    uikit::ModalOverlay::openOverlays(&window).last()->findChild<QPushButton*>("deleteYes")->click();
    ASSERT_TRUE(waitUntil([&] { return toasts().contains("Acme Delete Successfully"); }));
    EXPECT_TRUE(waitUntil([&] { return page->table()->model()->rowCount() == 1; }));
}

TEST_F(CataloguePagesTest, TheBrandDialogRefusesAListedNameAndSavesANewOneTyped) {
    brandPage(rights(true, true));
    testing_support::ScreenDriver screen([this] { return &window; }, "catalogue");
    screen.click(screen.find("catalogueListHeader")->findChild<QWidget*>("headerAdd"));
    auto* field = screen.find<uikit::LabeledTextField>("catalogueNameField");
    ASSERT_TRUE(field);
    EXPECT_EQ(field->errorText(), std::nullopt) << "brands validate on interaction";
    // The listed name is "Acme": the duplicate check ignores case.
    screen.typeInto(field->lineEdit(), "acme");
    EXPECT_EQ(field->errorText(), QString("Brand Name Already Exists!"));
    // Replaces the typed text, where typing on would have added to "acme".
    field->setText("Beximco");
    screen.click("catalogueEntrySave");
    ASSERT_TRUE(waitUntil([&] { return toasts().contains("Product brand add successfully"); }));
    // The overlay may close after the toast appears, so its going is waited for as well.
    EXPECT_TRUE(waitUntil([&] { return uikit::ModalOverlay::openOverlays(&window).isEmpty(); })) << "closed on success";
    EXPECT_EQ(db.count("product_brands"), 3);
}

TEST_F(CataloguePagesTest, TheCategoryTreeGatesItsMenuAndAsksWithoutPromisingChildren) {
    auto* page = categoryPage(rights(false, false));
    uikit::CategoryTreeView* tree = page->tree();
    // runAction takes a node and not a tree item, so a node made by hand with the right id and
    // name is enough.
    const uikit::CategoryNode drinks{"c-drinks", "Drinks", false, {}};
    // With its third field true, a node offers only the adding of a child, not edit or delete. The
    // type is spelled out since a bare brace list cannot be a macro argument for comparison.
    EXPECT_EQ(uikit::CategoryTreeView::nodeActions({"c-bakery", "Bakery", true, {}}),
              std::vector<uikit::OptionKey>{uikit::OptionKey::addChild});
    // Adding a child needs the write right too, so all three actions end in the same alert.
    for (uikit::OptionKey action : {uikit::OptionKey::addChild, uikit::OptionKey::edit, uikit::OptionKey::delete_}) {
        tree->runAction(drinks, action);
        EXPECT_EQ(overlayTexts("statusAlertTitle"), QStringList{"Permission Required!"});
        uikit::ModalOverlay::closeTopOverlay(&window);
        QTest::qWait(1);
    }
    EXPECT_EQ(entryOpenings, 0);
    EXPECT_EQ(db.count("product_categories"), 5);
}

TEST_F(CataloguePagesTest, TheCategoryTreeDeletesOnlyAFreeCategoryAndAddsSubCategories) {
    auto* page = categoryPage(rights(true, true));
    uikit::CategoryTreeView* tree = page->tree();
    // Drinks has Juice below it, so the store refuses the delete, but only after "Yes". The
    // question itself says nothing about children.
    tree->runAction({"c-drinks", "Drinks", false, {}}, uikit::OptionKey::delete_);
    EXPECT_EQ(overlayTexts("deleteMessage"), QStringList{"Do you want to delete Drinks?"});
    uikit::ModalOverlay::openOverlays(&window).last()->findChild<QPushButton*>("deleteYes")->click();
    ASSERT_TRUE(waitUntil([&] { return toasts().contains("Category has related records and cannot be deleted"); }));

    tree->runAction({"c-drinks", "Drinks", false, {}}, uikit::OptionKey::addChild);
    auto* dialog = uikit::ModalOverlay::openOverlays(&window).last()->findChild<CategoryEntryDialog*>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->titleLabel()->text(), "Add New Sub Category");
    EXPECT_EQ(dialog->nameField()->labelText(), "Sub Category Name*");
    // The second field shows the parent and is locked: the new category can go nowhere but under
    // Drinks.
    EXPECT_EQ(dialog->secondField()->text(), "Drinks");
    EXPECT_FALSE(dialog->secondField()->isEnabled());
    // No message before the first press, then always.
    EXPECT_EQ(dialog->nameField()->errorText(), std::nullopt);
    // An empty name is stopped in the dialog, which stays open with its message; the same dialog
    // is then filled in and submitted again.
    dialog->submit();
    EXPECT_EQ(dialog->nameField()->errorText(), QString("Category Name is Required!"));
    dialog->nameField()->setText("Cola");
    dialog->submit();
    ASSERT_TRUE(waitUntil([&] { return toasts().contains("Category add successfully"); }));
    // Cola goes under Drinks, so the roots stay at 3 while the table grows from 5 rows to 6.
    EXPECT_TRUE(waitUntil([&] { return tree->topLevelItemCount() == 3; }));
    EXPECT_EQ(db.count("product_categories"), 6);
}

// The limit itself still fits: 80 letters at limit 80 stay whole, while 81 become the first 80
// plus "...". The dots come on top of the limit, so that text is 83 characters long, and a cut at
// 50 gives 53.
TEST(GenericNameCell, ANameLongerThanTheLimitIsCutWithDots) {
    const QString eighty(80, QChar('a'));
    struct Case {
        QString name;
        int limit;
        QString shown;
    } cases[] = {
        {eighty, 80, eighty},
        {eighty + "b", 80, eighty + "..."},
        {eighty, 50, eighty.left(50) + "..."},
        {"Napa", 50, "Napa"},
    };
    for (const Case& c : cases) EXPECT_EQ(GenericNameListPage::shortenedName(c.name, c.limit), c.shown);
}

TEST_F(CataloguePagesTest, AUsedGenericNameIsRefusedWithTheErrorAlertAndItsDialogValidatesAtOnce) {
    // The fixture seeds no generic names, so the name and the product using it are added here,
    // before the page loads its list.
    db.genericName("g-used", "Paracetamol");
    db.product("p-2", "Ace", {.genericNameId = QString("g-used")});
    NamedListActions<GenericName> actions;
    actions.openEntry = [this](std::optional<GenericName> edited, const QStringList& names, QWidget* over) {
        showGenericNameEntryDialog(*db.genericNames, {kUser, kBusiness, true}, names, std::move(edited), over);
    };
    auto* page = new GenericNameListPage(std::make_unique<GenericNameListCubit>(*db.genericNames, kBusiness),
                                         rights(true, true), actions);
    window.layout()->addWidget(page);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return page->table()->model()->rowCount() == 1; }));
    EXPECT_EQ(page->table()->rowActionNames(0), (QStringList{"Edit", "Delete"})) << "no View";

    page->confirmDelete(page->cubit().state().items.at(0));
    EXPECT_EQ(overlayTexts("deleteMessage"), QStringList{"Delete Paracetamol "});
    uikit::ModalOverlay::openOverlays(&window).last()->findChild<QPushButton*>("deleteYes")->click();
    // The refusal comes as an alert overlay, where the brand page shows a toast. It is closed
    // below so that the last overlay is the entry dialog once that opens.
    ASSERT_TRUE(waitUntil([&] {
        return overlayTexts("statusAlertMessage").contains("Generic name is used in a product. Cannot delete.");
    }));
    uikit::ModalOverlay::closeTopOverlay(&window);
    QTest::qWait(1);
    EXPECT_EQ(db.count("product_generic_names"), 1);

    page->header()->addButton()->click();
    auto* dialog = uikit::ModalOverlay::openOverlays(&window).last()->findChild<GenericNameEntryDialog*>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->nameField()->errorText(), QString("Generic Name is Required!")) << "shown as it opens";
}

// Edited, the generic name and category dialogs start with the row's name, "N/A" for an empty
// one; opened to add, the field is empty.
TEST_F(CataloguePagesTest, TheGenericNameAndCategoryDialogsStartWithTheNameOrNAWhenEditing) {
    // No page is needed, as the dialogs open straight over the window. It must be shown, though,
    // because a child of a hidden window does not count as visible.
    window.show();
    const auto named = [](const QString& name) {
        GenericName g;
        g.id = QStringLiteral("g-1");
        g.name = name;
        return g;
    };
    const auto category = [](const QString& name) {
        ProductCategory c;
        c.id = QStringLiteral("c-1");
        c.name = name;
        return c;
    };
    // Each case holds a closure that opens its dialog only when the loop runs it. The closures
    // capture by reference, which works because they run while named, category and the fixture are
    // all alive.
    const struct {
        const char* what;
        std::function<void()> open;
        QString shown;
    } cases[] = {
        {"generic name edited", [&] { showGenericNameEntryDialog(*db.genericNames, {kUser, kBusiness, true}, {}, named("Paracetamol"), &window); }, "Paracetamol"},
        {"generic name with an empty name", [&] { showGenericNameEntryDialog(*db.genericNames, {kUser, kBusiness, true}, {}, named(""), &window); }, "N/A"},
        {"generic name added", [&] { showGenericNameEntryDialog(*db.genericNames, {kUser, kBusiness, true}, {}, std::nullopt, &window); }, ""},
        {"category edited", [&] { showCategoryEntryDialog(*db.categories, {kUser, kBusiness, true}, {}, category("Drinks"), std::nullopt, &window); }, "Drinks"},
        {"category with an empty name", [&] { showCategoryEntryDialog(*db.categories, {kUser, kBusiness, true}, {}, category(""), std::nullopt, &window); }, "N/A"},
        {"category added", [&] { showCategoryEntryDialog(*db.categories, {kUser, kBusiness, true}, {}, std::nullopt, std::nullopt, &window); }, ""},
    };
    for (const auto& c : cases) {
        c.open();
        // Exactly one overlay must be open. This relies on the end of the loop waiting until the
        // previous one is gone; otherwise the field of the earlier dialog could be read.
        ASSERT_TRUE(waitUntil([&] { return uikit::ModalOverlay::openOverlays(&window).size() == 1; })) << c.what;
        auto* field = uikit::ModalOverlay::openOverlays(&window).last()->findChild<uikit::LabeledTextField*>("catalogueNameField");
        ASSERT_TRUE(field) << c.what;
        EXPECT_TRUE(waitUntil([&] { return field->lineEdit()->isVisible(); })) << c.what;
        EXPECT_EQ(field->text(), c.shown) << c.what;
        uikit::ModalOverlay::closeTopOverlay(&window);
        ASSERT_TRUE(waitUntil([&] { return uikit::ModalOverlay::openOverlays(&window).isEmpty(); })) << c.what;
    }
}

// A dialog is drawn on its own white card, not over the page it covers.
TEST_F(CataloguePagesTest, EveryEntryDialogIsDrawnOnAWhiteCard) {
    // Looks at two pixels at half height, 6 in from the left and right edges, where the card's
    // margin should show. For an image 400 wide and 300 high these are (6, 150) and (394, 150).
    // grab() draws the dialog and its children but not the page behind, which therefore cannot
    // lend its white.
    const auto drawnOnWhite = [](QWidget* dialog) {
        const QImage image = dialog->grab().toImage();
        return image.pixelColor(6, image.height() / 2) == QColor(Qt::white) &&
               image.pixelColor(image.width() - 6, image.height() / 2) == QColor(Qt::white);
    };
    brandPage(rights(true, true))->header()->addButton()->click();
    auto* brand = uikit::ModalOverlay::openOverlays(&window).last()->findChild<BrandEntryDialog*>();
    ASSERT_TRUE(brand);
    EXPECT_TRUE(waitUntil([&] { return brand->isVisible(); }));
    EXPECT_TRUE(drawnOnWhite(brand)) << "brand";
    uikit::ModalOverlay::closeTopOverlay(&window);

    // The category page joins the brand page in the same window. Searching only the last overlay
    // finds the dialog opened here.
    categoryPage(rights(true, true))->tree()->runAction({"c-drinks", "Drinks", false, {}}, uikit::OptionKey::addChild);
    auto* category = uikit::ModalOverlay::openOverlays(&window).last()->findChild<CategoryEntryDialog*>();
    ASSERT_TRUE(category);
    EXPECT_TRUE(waitUntil([&] { return category->isVisible(); }));
    EXPECT_TRUE(drawnOnWhite(category)) << "category";
}

// Works on the cubits alone, with no page. The language is switched first because the messages are
// expected in the language in force when the outcome arises.
TEST_F(CataloguePagesTest, OutcomeMessagesFollowTheLanguage) {
    uikit::setCurrentLanguage(uikit::Language::bengali);
    ProductBrandEntryCubit brand(*db.brands, kUser, kBusiness, true);
    brand.addProductBrand("Square");
    // The name is followed directly by the translated text, so any space between them has to be
    // part of that text.
    EXPECT_EQ(brand.state().message, QString("Square") + QString::fromUtf8(kAlreadyExistsText.bn));
    brand.addProductBrand("Beximco");
    EXPECT_EQ(brand.state().message, QString::fromUtf8(kBrandAddedText.bn));
    ProductBrandListCubit list(*db.brands, kBusiness);
    // By name the list is Acme, Beximco, Square, so index 1 is the brand just added. No product
    // uses it, and the delete succeeds.
    ASSERT_TRUE(waitUntil([&] { return list.state().items.size() == 3; }));
    list.deleteItem(list.state().items.at(1));  // Beximco
    EXPECT_EQ(list.state().message, QString("Beximco") + QString::fromUtf8(kDeleteSuccessfullyText.bn));
}

// The category tree while searching (every match with its ancestors, opened) and the brand
// list, in English and Bangla, for a person to look at.
TEST_F(CataloguePagesTest, ScreenshotsOfTheCategoryTreeAndTheBrandListInBothLanguages) {
    auto* categories = categoryPage(rights(true, true));
    for (const auto& [language, suffix] : testing_support::kBothLanguages) {
        uikit::setCurrentLanguage(language);
        // Only Mango juice matches, but it sits two levels down, so Drinks and Juice stay as its
        // path and one root remains. Clearing the search brings back all 3 roots, which the next
        // language starts from.
        categories->header()->searchField()->setText("mango");
        ASSERT_TRUE(waitUntil([&] { return categories->tree()->topLevelItemCount() == 1; }));
        EXPECT_TRUE(categories->tree()->itemFor("c-mango")) << "the match shows under its ancestors";
        shoot(QStringLiteral("category_tree_") + suffix);
        categories->header()->searchField()->setText("");
        EXPECT_TRUE(waitUntil([&] { return categories->tree()->topLevelItemCount() == 3; }));
    }
    // Takes the tree out of the window at once, so the brand list does not share the space with it
    // in the next pictures.
    delete categories;
    uikit::setCurrentLanguage(uikit::Language::english);
    auto* brands = brandPage(rights(true, true));
    for (const auto& [language, suffix] : testing_support::kBothLanguages) {
        uikit::setCurrentLanguage(language);
        // The page was built once, in English, and is not rebuilt in the loop, so an open page
        // must change its title when the language changes.
        EXPECT_EQ(brands->header()->titleLabel()->text(),
                  language == uikit::Language::english ? "Total Brand" : "মোট ব্র্যান্ড");
        shoot(QStringLiteral("brand_list_") + suffix);
    }
}
