// Stock-taking as a person does it: the whole application against the stand-in server on free
// loopback ports, signed up into a new business with two products; from the navigation panel the
// stock list, "Bulk Adjustment", two products counted up by keyboard and saved with Save All, one
// counted down again with Ctrl+S; the stock list follows; the adjustment list's Delete restores
// the stock the deleted adjustment took.
#include "app/app_boot_services.h"
#include "app/root_view.h"
#include "core/startup/dependency_bundle.h"
#include "products/data/product_repository.h"
#include "stock/ui/bulk_stock_adjustment_page.h"
#include "stock/ui/stock_adjustment_history_page.h"
#include "stock/ui/stock_list_page.h"
#include "testing/application_road.h"
#include "testing/event_loop.h"
#include "testing/own_catalogue_rows.h"
#include "testing/screen_driver.h"
#include "testing/stand_in_launcher.h"
#include "uikit/grid_cells.h"
#include "uikit/l10n.h"
#include "uikit/tables.h"

#include <QDateTime>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using testing_support::ScreenDriver;
using testing_support::openFromPanel;
using testing_support::signUpIntoANewBusiness;
using testing_support::waitUntil;

namespace {

const testing_support::NewAccount kAccount{.national = QStringLiteral("1711000257"),
                                          .person = "Nasrin",
                                          .pin = "5937",
                                          .business = "Nasrin Store",
                                          .address = "Rajshahi"};

class StockTakingFromThePanel : public testing_support::ApplicationOnStandIn {
protected:
    StockTakingFromThePanel() : ApplicationOnStandIn("stock-adjustment-e2e-signing-key", "brivano-stock-adjustment-e2e") {}

    database::engine::DatabaseClient& client() {
        core::DependencyBundle bundle;
        services->fillBundle(bundle);
        return *bundle.databaseClient;
    }
    QString typeId(const char* contentKey) {
        const auto row = client().getFirstOrNull(QStringLiteral("SELECT id FROM transaction_type WHERE content_key = ?"),
                                                 {QString::fromLatin1(contentKey)});
        return row ? row->at(0).toString() : QString();
    }
    // The stock list's row of the product, as the table shows it ("7 pc"), or empty.
    static QString stockShown(stock::StockListPage* list, const QString& name) {
        auto* model = list->table()->model();
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->cellAt(r, 1).text.startsWith(name)) return model->cellAt(r, 4).text;
        return {};
    }
};

TEST_F(StockTakingFromThePanel, CountedStockIsSavedFromTheGridAndADeletedAdjustmentGivesItBack) {
    uikit::setCurrentLanguage(uikit::Language::english);
    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "stock_adjustment_e2e");
    signUpIntoANewBusiness(screen, *launcher, kAccount);
    if (HasFatalFailure()) return;

    const QString business = services->readCurrentBusiness().businessId;
    const QString user = services->readSignedInUser().id;
    ASSERT_TRUE(waitUntil([&] { return !typeId("product_opening_entry").isEmpty() && !typeId("product_damage").isEmpty(); },
                          30000))
        << "the master rows arrive";
    testing_support::seedOwnCategoryAndUnit(client(), business, user, "Grocery");
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    products::ProductRepository productRepository(client());
    for (const auto& [id, name, price] : {std::tuple{"p-atta", "Atta", 50.0}, std::tuple{"p-rice", "Rice", 20.0}})
        ASSERT_TRUE(productRepository
                        .insertProduct({.product = {.id = id,
                                                    .barcode = QString(id) + "-bc",
                                                    .name = name,
                                                    .purchasePrice = price,
                                                    .mrpPrice = price * 1.2,
                                                    .isManageStock = true,
                                                    .categoryId = "cat-1",
                                                    .unitId = "unit-1",
                                                    .businessId = business,
                                                    .createdBy = user,
                                                    .createdAt = now}})
                        .ok());

    openFromPanel(screen, "stock", "stock");
    auto* list = screen.find<stock::StockListPage>("stockListPage");
    ASSERT_TRUE(list);
    screen.click(screen.find("stockListBulkAdjustment"));

    auto* grid = screen.find<stock::BulkStockAdjustmentPage>("bulkStockAdjustmentPage");
    ASSERT_TRUE(grid);
    ASSERT_TRUE(waitUntil([&] { return grid->gridRows().size() == 2; })) << "Atta and Rice, no stock yet";
    root->activateWindow();
    screen.typeInto(grid->gridRows()[0]->countCell(), "10");
    screen.press(Qt::Key_Down);
    ASSERT_TRUE(waitUntil([&] { return grid->gridRows()[1]->countCell()->hasFocus(); }));
    screen.type("5");
    screen.press(Qt::Key_Return);
    ASSERT_TRUE(screen.waitForText("Save All (2)"));
    screen.shot("grid_counted");
    screen.click(grid->saveAllButton());
    ASSERT_TRUE(screen.waitForText("2 adjustment(s) saved successfully"));
    ASSERT_TRUE(waitUntil([&] { return grid->gridRows()[0]->findChildren<QLabel*>().at(4)->text() == "10"; }));

    // Counted down again: a damage of 3, saved with Ctrl+S.
    screen.typeInto(grid->gridRows()[0]->countCell(), "7");
    screen.press(Qt::Key_Return);
    ASSERT_TRUE(screen.waitForText("Save All (1)"));
    screen.press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(screen.waitForText("1 adjustment(s) saved successfully"));
    ASSERT_TRUE(waitUntil([&] { return grid->gridRows()[0]->findChildren<QLabel*>().at(4)->text() == "7"; }));
    screen.press(Qt::Key_Escape);

    list = screen.find<stock::StockListPage>("stockListPage");
    ASSERT_TRUE(list);
    ASSERT_TRUE(waitUntil([&] { return stockShown(list, "Atta") == "7 pc" && stockShown(list, "Rice") == "5 pc"; }))
        << stockShown(list, "Atta").toStdString();
    screen.shot("stock_list");
    screen.click(list->historyButton());

    auto* history = screen.find<stock::StockAdjustmentHistoryPage>("stockAdjustmentHistoryPage");
    ASSERT_TRUE(history);
    ASSERT_TRUE(waitUntil([&] { return history->table()->model()->rowCount() == 3; }));
    // Newest first: the count down of Atta.
    EXPECT_EQ(history->table()->model()->cellAt(0, 2).text, "Atta");
    EXPECT_EQ(history->table()->model()->cellAt(0, 6).text, "-3");
    const QRect remove = history->table()->rowActionRect(0, "Delete");
    QTest::mouseClick(history->table()->view()->viewport(), Qt::LeftButton, {}, remove.center());
    ASSERT_TRUE(screen.waitForText("Delete this stock adjustment for Atta? This also reverses its stock effect."));
    screen.click("confirmationYes");
    ASSERT_TRUE(screen.waitForText("Atta adjustment deleted successfully!"));
    ASSERT_TRUE(waitUntil([&] { return history->table()->model()->rowCount() == 2; }));

    openFromPanel(screen, "stock", "stock");
    list = screen.find<stock::StockListPage>("stockListPage");
    ASSERT_TRUE(list);
    EXPECT_TRUE(waitUntil([&] { return stockShown(list, "Atta") == "10 pc"; })) << stockShown(list, "Atta").toStdString();
}

}  // namespace
