// A business switch on a file with many synced rows, as a person makes it: the whole application
// against the stand-in server, the business management page's "Activate Business" and "Yes". While
// the old business's rows go, the page's ring moves and the window answers the mouse; a sale
// written on the old business meanwhile is refused and nothing reaches the upload; at the end the
// application is in the new business with none of the old rows.
#include "accounts/state/business_list_cubit.h"
#include "app/application_view.h"
#include "app/root_view.h"
#include "backend.h"
#include "core/sync/powersync_client.h"
#include "database/engine/database_client.h"
#include "database/engine/sync_database.h"
#include "http_server.h"
#include "settings/state/app_state.h"
#include "store.h"
#include "testing/application_road.h"
#include "testing/road_accounts.h"
#include "testing/event_loop.h"
#include "testing/screen_driver.h"
#include "uikit/status_views.h"
#include "uikit/tables.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QUuid>

#include <set>

using testing_support::ScreenDriver;
using testing_support::waitUntil;

namespace {

constexpr int kSales = 1500;
constexpr int kLinesPerSale = 10;

const testing_support::NewAccount& kAccount = testing_support::road_accounts::businessSwitch;

std::string uuid() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(); }

class BusinessSwitchOnAFullFile : public testing_support::ApplicationOnStandIn {
protected:
    qint64 count(const QString& sql, const QVariantList& params = {}) const {
        const auto row = local().getFirstOrNull(sql, params);
        return row ? row->at(0).toLongLong() : -1;
    }

    // The business's ledger on the server, each row with its op, as other devices made it.
    void fillServerLedger(const std::string& businessId, const std::string& userId) {
        standin::Store store(launcher->server().backend().options().dataFile);
        const std::string typeId = store.query("SELECT id FROM transaction_type LIMIT 1").front()["id"];
        store.begin();
        for (int s = 0; s < kSales; ++s) {
            const std::string sale = uuid();
            store.putRow(*store.table("transaction"), sale,
                         {{"business_id", businessId}, {"transaction_type_id", typeId}, {"transaction_date", 1000 + s},
                          {"total_amount", 500.0}, {"created_by", userId}, {"created_at", 1000}});
            for (int l = 0; l < kLinesPerSale; ++l)
                store.putRow(*store.table("transaction_detail"), uuid(),
                             {{"business_id", businessId}, {"transaction_id", sale}, {"quantity", 1.0},
                              {"unit_price", 50.0}, {"total_amount", 50.0}, {"created_by", userId},
                              {"created_at", 1000}});
        }
        store.commit();
    }
};

TEST_F(BusinessSwitchOnAFullFile, TheWindowAnswersAndTheRingMovesWhileTheOldRowsGo) {
    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "business_switch");
    testing_support::signUpIntoANewBusiness(screen, *launcher, kAccount);
    if (HasFatalFailure()) return;
    const QString businessA = local().getFirstOrNull("SELECT business_id FROM user_packages")->at(0).toString();
    const QString userId = view()->appState()->state().user.id;
    ASSERT_FALSE(businessA.isEmpty());
    fillServerLedger(businessA.toStdString(), userId.toStdString());
    const qint64 lines = qint64(kSales) * kLinesPerSale;
    ASSERT_TRUE(waitUntil([&] { return count("SELECT COUNT(*) FROM transaction_detail") == lines; }, 120000));

    // A second business of the same owner, made on the server.
    const QString typeId = local().getFirstOrNull("SELECT id FROM business_types LIMIT 1")->at(0).toString();
    const standin::Reply made = launcher->server().backend().createBusiness(
        view()->appState()->state().tokenRecord.token.toStdString(),
        nlohmann::json{{"userId", userId.toStdString()}, {"businessName", "Nodi Second"},
                       {"businessAddress", "Bogura"}, {"businessTypeId", typeId.toStdString()}}
            .dump());
    const QString businessB = QString::fromStdString(made.body.value("businessId", std::string()));
    ASSERT_FALSE(businessB.isEmpty()) << made.body.dump();

    testing_support::openFromPanel(screen, "settings", "business_management");
    QPointer<QWidget> page = screen.find("businessManagementPage");
    ASSERT_TRUE(page);
    auto* table = page->findChild<uikit::FlexTable*>();
    ASSERT_TRUE(table);
    ASSERT_TRUE(waitUntil([&] { return table->model()->rowCount() == 2; }, 20000));
    ASSERT_TRUE(screen.waitForText("Nodi Second"));
    QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, {},
                      table->rowActionRect(1, QStringLiteral("Activate Business")).center());
    ASSERT_TRUE(screen.waitForText("Do you want switch business to : Nodi Second"));
    screen.click("confirmationYes");

    // The old rows go in slices: the window's event loop turns between them (this wait's own
    // turns see a count between all and none) and the page's ring shows more than one value.
    std::set<int> ringValues;
    auto noteRing = [&] {
        if (!page) return;
        for (auto* ring : page->findChildren<uikit::ProgressStatusView*>())
            if (ring->isVisible() && ring->value()) ringValues.insert(int(*ring->value() * 1000));
    };
    auto oldLines = [&] { return count("SELECT COUNT(*) FROM transaction_detail WHERE business_id = ?", {businessA}); };
    ASSERT_TRUE(waitUntil(
        [&] {
            noteRing();
            const qint64 left = oldLines();
            return left > 0 && left < lines;
        },
        60000));

    // The window answers a click meanwhile, and a sale written on the old business now is refused
    // with the reason, leaving nothing to upload.
    screen.click("menuGroup_sales");
    EXPECT_TRUE(screen.visible<QWidget>("menuTile_sales"));
    bool refused = false;
    try {
        view()->bundle().powersyncClient->database().execute(
            "INSERT INTO transaction_detail (id, created_by, created_at, business_id, transaction_id, quantity, "
            "unit_price, total_amount) VALUES ('late-line', ?, 1, ?, 'x', 1, 1, 1)",
            {userId, businessA});
    } catch (const database::engine::LocalWritesClosedException& e) {
        refused = e.message().contains("being switched");
    }
    EXPECT_TRUE(refused);
    EXPECT_GT(oldLines(), 0) << "the switch had not finished when the window answered";

    ASSERT_TRUE(waitUntil(
        [&] {
            noteRing();
            auto* name = screen.visible<QLabel>("appBarBusinessName");
            return name && name->text() == "Nodi Second";
        },
        120000));
    EXPECT_GE(ringValues.size(), 2u) << "the ring showed one value";
    EXPECT_EQ(oldLines(), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"transaction\" WHERE business_id = ?", {businessA}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM businesses WHERE id = ?", {businessB}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ps_crud"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM refused_changes"), 0);
    // Writes are open again in the new business.
    ASSERT_TRUE(waitUntil([&] { return !view()->bundle().powersyncClient->database().localWritesClosed(); }, 20000));
}

}  // namespace
