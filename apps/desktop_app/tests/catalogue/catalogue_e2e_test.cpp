// The catalogue as a person reaches it: the whole application against the stand-in server on
// free loopback ports, signed up and into a new business, then from the navigation panel a
// category and a sub-category, a refused delete of the category, a brand and its details page.
#include "app/app_boot_services.h"
#include "app/root_view.h"
#include "http_server.h"
#include "testing/event_loop.h"
#include "testing/screen_driver.h"
#include "testing/stand_in_launcher.h"
#include "testing/application_road.h"
#include "testing/road_accounts.h"
#include "uikit/list_views.h"
#include "uikit/tables.h"
#include "uikit/text_fields.h"
#include "uikit/toasts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

using namespace core;
using namespace app;
using testing_support::ScreenDriver;
using testing_support::openFromPanel;
using testing_support::signUpIntoANewBusiness;
using testing_support::waitUntil;

namespace {

const testing_support::NewAccount& kAccount = testing_support::road_accounts::catalogueRoad;

class CatalogueFromThePanel : public testing_support::ApplicationOnStandIn {
protected:
    // Picks an entry of the popup menu the next click opens, by keys, as a person would.
    void chooseFromNextMenu(const QString& entry) {
        QTimer::singleShot(0, [entry] {
            waitUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; });
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) return;
            for (int i = 0; i < menu->actions().size(); ++i) {
                QTest::keyClick(menu, Qt::Key_Down);
                if (menu->activeAction() && menu->activeAction()->text() == entry) break;
            }
            QTest::keyClick(menu, Qt::Key_Return);
        });
    }

    void saveNameInDialog(ScreenDriver& screen, const QString& name) {
        auto* field = screen.find<uikit::LabeledTextField>("catalogueNameField");
        ASSERT_TRUE(field);
        // A closed popup menu leaves no window active offscreen; the person's window is.
        root->activateWindow();
        ASSERT_TRUE(waitUntil([&] { return root->isActiveWindow(); }));
        screen.typeInto(field->lineEdit(), name);
        screen.click("catalogueEntrySave");
        ASSERT_TRUE(waitUntil([&] { return !screen.visible<QWidget>("catalogueEntryDialog"); }))
            << "the dialog closes on success";
    }

};

TEST_F(CatalogueFromThePanel, ACategoryWithASubCategoryARefusedDeleteAndABrandWithItsDetails) {
    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "catalogue_e2e");
    signUpIntoANewBusiness(screen, *launcher, kAccount);
    if (HasFatalFailure()) return;

    openFromPanel(screen, "stock", "product_category");
    ASSERT_TRUE(screen.waitForText("Currently have no records!"));
    screen.click(screen.find("productCategoryListPage")->findChild<QWidget*>("headerAdd"));
    saveNameInDialog(screen, "Syrups");
    auto* tree = screen.find<QTreeWidget>("categoryTree");
    ASSERT_TRUE(tree);
    ASSERT_TRUE(waitUntil([&] { return tree->topLevelItemCount() == 1; }));
    QTreeWidgetItem* syrups = tree->topLevelItem(0);
    EXPECT_EQ(syrups->text(0), "Syrups");
    const QString syrupsId = syrups->data(0, Qt::UserRole).toString();

    // The row's menu: "Add subcategory".
    chooseFromNextMenu("Add subcategory");
    screen.click("categoryMenu_" + syrupsId);
    ASSERT_TRUE(screen.waitForText("Add New Sub Category"));
    saveNameInDialog(screen, "Cough syrup");
    ASSERT_TRUE(waitUntil([&] { return tree->topLevelItem(0)->childCount() > 0; }))
        << "the category now opens to its sub-category";
    // Opened from the keyboard (a click on the row opens its details).
    tree->setFocus();
    tree->setCurrentItem(tree->topLevelItem(0));
    screen.press(Qt::Key_Right);
    ASSERT_TRUE(waitUntil([&] {
        QTreeWidgetItem* top = tree->topLevelItem(0);
        return top && top->isExpanded() && top->childCount() == 1 && top->child(0)->text(0) == "Cough syrup";
    }));
    screen.shot("category_tree");

    // A category with a sub-category is refused, and says so.
    chooseFromNextMenu("Delete");
    screen.click("categoryMenu_" + syrupsId);
    ASSERT_TRUE(screen.waitForText("Do you want to delete Syrups?"));
    screen.click("deleteYes");
    ASSERT_TRUE(waitUntil([&] { return toasts().contains("Category has related records and cannot be deleted"); }));
    screen.shot("category_refused");
    EXPECT_EQ(tree->topLevelItemCount(), 1);

    openFromPanel(screen, "stock", "product_brand");
    ASSERT_TRUE(screen.waitForText("Total Brand"));
    screen.click(screen.find("productBrandListPage")->findChild<QWidget*>("headerAdd"));
    saveNameInDialog(screen, "Square");
    auto* table = screen.find<uikit::FlexTable>("brandTable");
    ASSERT_TRUE(table);
    ASSERT_TRUE(waitUntil([&] { return table->model()->rowCount() == 1; }));
    screen.shot("brand_list");
    const QRect view = table->rowActionRect(0, "View");
    ASSERT_FALSE(view.isEmpty());
    QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, {}, view.center());
    ASSERT_TRUE(screen.waitForText("Product In This Brand"));
    ASSERT_TRUE(screen.waitForText("Currently have no records!"));
    screen.shot("brand_details");
}

}  // namespace
