// The application view over a real local database and protected storage: its one application
// state follows the synced rows, the router and the account screens' session, and the frame
// reads the menu and the device settings from it.
#include "core/api/api_client.h"
#include "core/frame/main_frame.h"
#include "core/navigation/error_page.h"
#include "core/navigation/not_available_page.h"
#include "core/navigation/permission_guard.h"
#include "core/navigation/route_roles.h"
#include "core/navigation/route_table.h"
#include "core/navigation/voucher_openers.h"
#include "books/data/transaction_type.h"
#include "core/network/connectivity_service.h"
#include "core/sync/powersync_client.h"
#include "core/sync/sync_connector.h"
#include "core/tokens/session_token_repository.h"
#include "app/account_wiring.h"
#include "app/app_areas.h"
#include "dashboard/ui/dashboard_area.h"
#include "app/application_view.h"
#include "app/remembered_language.h"
#include "core/startup/clear_local_session.h"
#include "core/storage/storage_client.h"
#include "settings/data/local_settings.h"
#include "settings_fixture.h"
#include "shelf/ui/shelf_area.h"
#include "shelf/ui/shelf_declared_routes.h"
#include "testing/declared_routes.h"
#include "testing/played_roles.h"
#include "testing/voucher_details.h"

#include "testing/event_loop.h"
#include "testing/master_rows.h"
#include "testing/visible_texts.h"
#include "testing/page_actions.h"
#include "uikit/dialogs.h"
#include "uikit/plain_texts.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/tables.h"
#include "parties/data/payment_models.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QJsonDocument>
#include <QSettings>
#include <QTemporaryDir>
#include <QAbstractButton>
#include <QFrame>
#include <QLineEdit>
#include <QListView>
#include <QRegularExpression>

using namespace core;
using namespace app;
using testing_support::waitUntil;

namespace {

// Both endpoints point at a port of this machine where no server is expected, so the client
// objects are real but the tests depend on no backend. The rows a test needs are put into the
// local database directly.
const ApiEndpoints kNowhere{QStringLiteral("http://127.0.0.1:9"), QStringLiteral("http://127.0.0.1:9")};

// SetUp makes the parts that outlive a run of the application: the protected store, the API
// client, the connectivity service and the sync objects. A test then downloads rows, calls start()
// to build the view over them, and may download more to see the state follow. start() can be
// called again after view.reset(), which plays a restart over the same database and store.
class AppStateWiring : public ::testing::Test {
protected:
    void SetUp() override {
        // The store is shared with each StorageClient made over it, so what one start writes is
        // there for the next one, as on a real device. Tests also read and fill its values
        // directly.
        store = std::make_shared<settings_test::MemoryStore>();
        api = std::make_unique<ApiClient>(kNowhere);
        connectivity = std::make_unique<ConnectivityService>(kNowhere);
        // The folder's path is handed to the sync client just below, so an unusable temporary
        // folder stops the set-up here.
        ASSERT_TRUE(attachments.isValid());
        powersync =
            std::make_unique<PowersyncClient>(database.db, QStringLiteral("Brivano/attachments"), attachments.path());
        // The connector gets plain pointers to objects the fixture owns, so it has to be destroyed
        // before them. The internet check answers no at once, which keeps the connector offline
        // and leaves the test's own downloads as the source of rows.
        SyncConnector::Dependencies deps;
        deps.apiClient = api.get();
        deps.databaseClient = database.client.get();
        deps.powersyncClient = powersync.get();
        deps.checkInternet = [] { return QtFuture::makeReadyFuture(false); };
        sync = std::make_unique<SyncConnector>(std::move(deps));
    }
    // The view goes first because it works through the bundle, which holds plain pointers to the
    // other parts. The token repository follows, since it was built on the storage that is
    // released last here.
    void TearDown() override {
        view.reset();
        tokens.reset();
        sync.reset();
        storage.reset();
    }

    // Builds one run of the application in the order start-up needs: storage, bundle, the stored
    // user and business, the inputs of the first location, then the view. Any view of an earlier
    // run must be gone before the call, because the first line replaces the storage that view's
    // bundle points to.
    void start() {
        storage = settings_test::makeStorage(store);
        bundle = std::make_shared<DependencyBundle>();
        bundle->packageInfo.version = QStringLiteral("1.2.3");
        // The bundle takes addresses only; the fixture keeps the ownership. All the objects put in
        // here have to live as long as the view.
        bundle->apiClient = api.get();
        bundle->storageClient = storage.get();
        bundle->databaseClient = database.client.get();
        bundle->connectivityService = connectivity.get();
        tokens = std::make_unique<SessionTokenRepository>(*api, *storage, *connectivity);
        bundle->sessionTokenRepository = tokens.get();
        bundle->syncConnector = sync.get();
        bundle->powersyncClient = powersync.get();
        // As start-up reads them.
        bundle->user = readStoredSignedInUser(*database.client);
        bundle->currentBusiness = readStoredCurrentBusiness(*database.client);
        // The inputs are read from the filled bundle, so this comes after the user and the
        // business are set. Rows downloaded before start() can decide the first screen; rows
        // downloaded later reach the state only through its watches.
        const InitialLocationInputs in = initialLocationInputs(*bundle);
        view = std::make_unique<ApplicationView>(bundle, in);
        // The window is given a size and shown because later checks ask widgets whether they are
        // visible and click at positions inside their tables.
        view->resize(1100, 700);
        view->show();
    }
    void openSmallShop();
    void signInRows() {
        // As the sync brings them: applied as a download, nothing is queued for upload.
        database.download("users", "u-1",
                          {{"user_name", "Rahim"}, {"user_phone", "8801711000001"}, {"user_pin", "x"},
                           {"own_referral_code", "R1"}});
        // This row makes b-1 the current business, and the user_business row gives u-1 the role
        // "owner" in it. The menu permissions in the tests name the same role id, which is how a
        // menu becomes readable for this user.
        database.download("user_packages", "up-1", {{"business_id", "b-1"}});
        database.download("user_business", "ub-1", {{"business_id", "b-1"}, {"user_id", "u-1"}, {"role_id", "owner"}});
    }
    // Reads the state at the moment of the call, so the waits call app() inside their condition
    // instead of keeping an earlier result. It needs a view, hence a start() before it.
    const settings::AppState& app() const { return view->appState()->state(); }
    // A menu row that is an entry and not a parent. The key identifies the entry in the state, the
    // route is the page it opens, and the serial number gives its place within the group.
    static QJsonObject menu(const char* name, const char* key, const char* route, const char* group, int serial) {
        return {{"name", name},      {"content_key", key}, {"is_menu", 1},      {"route", route},
                {"is_parent", 0},    {"group_id", group},  {"serial_no", serial}};
    }
    // Ties a role to a menu. The four rights are written as 0 or 1, the form in which the synced
    // columns carry flags, so permission(true, false, false, false, ...) is a menu that can be
    // opened and read but not changed.
    static QJsonObject permission(bool read, bool write, bool remove, bool print, const char* role, const char* menu) {
        return {{"name", "perm"},      {"is_read", int(read)},   {"is_write", int(write)}, {"is_delete", int(remove)},
                {"is_print", int(print)}, {"role_id", role}, {"menu_id", menu}};
    }

    // The global cash pay mode and the customer "pa-1" of b-1, named `name` at `address`.
    void downloadCustomer(const QString& name = QStringLiteral("Karim"), const QString& address = {}) {
        // The payment mode gets the id "pm-cash" and the party type "pt-customer". The party below
        // and the payments, sales and expenses of later tests refer to these ids, so a test that
        // uses them calls this function too.
        testing_support::downloadMasterRows(*database.db, "mst_tbl_payment_mode",
                                            testing_support::globalPayModeRows({"cash"}));
        testing_support::downloadPartyTypes(database, {"customer"});
        database.download("parties", "pa-1",
                          {{"business_id", "b-1"},
                           {"name", name},
                           {"company_name", ""},
                           {"phone", "01711000001"},
                           {"address", address},
                           {"party_type_id", "pt-customer"},
                           {"created_by", "u-1"},
                           {"created_at", 1}});
    }
    // The payment "pay-1" of 50 received in cash from "pa-1", dated and made at `at`.
    void downloadPayment(double at) {
        // Refers to "pa-1" and "pm-cash", which downloadCustomer brings. The payment type 1 is the
        // received direction: the opener of "payment_received" finds this row by its id.
        database.download("party_receive_payments", "pay-1",
                          {{"business_id", "b-1"},
                           {"amount", 50.0},
                           {"party_id", "pa-1"},
                           {"payment_mode_id", "pm-cash"},
                           {"invoice_no", "PV-1"},
                           {"invoice_date", at},
                           {"payment_type", 1},
                           {"created_by", "u-1"},
                           {"created_at", at},
                           {"previous_balance", 0.0}});
    }
    // The product "pr-1" of b-1 named `name` (barcode rice-bc), in the global unit "un-pcs" and the
    // category "cat-1", bought at 20 and sold at `salePrice`; its minimum stock level when given.
    void downloadProduct(const QString& name, double salePrice, std::optional<double> minStockLevel = {}) {
        database.download(
            "mst_tbl_units", "un-pcs",
            {{"name", "Piece"}, {"short_name", "pcs"}, {"is_global", 1}, {"created_by", "system"}, {"created_at", 1}});
        database.download("product_categories", "cat-1",
                          {{"name", "Grocery"}, {"business_id", "b-1"}, {"created_by", "u-1"}, {"created_at", 1}});
        QJsonObject product{{"name", name},         {"barcode", "rice-bc"},   {"is_manage_stock", 1},
                            {"business_id", "b-1"}, {"category_id", "cat-1"}, {"unit_id", "un-pcs"},
                            {"is_batch_wise", 0},   {"is_serialized", 0},     {"created_by", "u-1"},
                            {"created_at", 1},      {"purchase_price", 20.0}, {"sale_price", salePrice}};
        // Without a level the column is left out of the row altogether, which is different from a
        // minimum of zero.
        if (minStockLevel) product.insert("min_stock_level", *minStockLevel);
        database.download("products", "pr-1", product);
    }
    // Members are destroyed in the reverse of this order, so the database, declared first, goes
    // last, after the sync objects that point into it. The attachments folder likewise stands
    // before the sync client that was given its path.
    settings_test::SettingsDatabase database;
    std::shared_ptr<settings_test::MemoryStore> store;
    std::unique_ptr<StorageClient> storage;
    std::unique_ptr<ApiClient> api;
    std::unique_ptr<ConnectivityService> connectivity;
    QTemporaryDir attachments;
    std::unique_ptr<PowersyncClient> powersync;
    std::unique_ptr<SyncConnector> sync;
    std::unique_ptr<SessionTokenRepository> tokens;
    std::shared_ptr<DependencyBundle> bundle;
    std::unique_ptr<ApplicationView> view;
};

// Bangla chosen on the settings screen, then a sign-out (which deletes the device settings) and
// a restart: the new start speaks Bangla from its first screen on, and so does the state.
TEST_F(AppStateWiring, TheChosenLanguageSurvivesASignOutAndARestart) {
    // The remembered language goes into an INI file in a temporary folder, so the test neither
    // reads nor changes the settings of the person running it. The same QSettings object serves
    // both runs, as the file on disk would.
    QTemporaryDir profile;
    ASSERT_TRUE(profile.isValid());
    QSettings remembered(profile.filePath("brivano.ini"), QSettings::IniFormat);
    auto running = std::make_unique<QObject>();  // the first run of the application
    // The QObject stands for the life of one run: the remembering is tied to it and ends when it
    // is destroyed. It is set up before start(), so a language remembered earlier is in force
    // before the first page is made.
    keepLanguageRemembered(running.get(), remembered);
    start();
    ASSERT_EQ(app().localSettings.language, uikit::Language::english);
    // The same kind of item the settings screen hands over: marked as local, with the key of the
    // language setting and the position of the chosen option, 0 for Bangla.
    settings::SettingDetailItem language;
    language.contentKey = QStringLiteral("app_language");
    language.isLocal = true;
    language.value = 0;  // Bangla
    view->appState()->applyLocalSettingChange(language);
    ASSERT_EQ(uikit::currentLanguage(), uikit::Language::bengali);

    bool cleared = false;
    std::exception_ptr failure;
    // The first argument takes the place of the step that runs before the storage is cleared; it
    // reports success at once by passing no exception. The last one records the result, and the
    // flag is set after the failure so the wait never ends before the failure is known.
    clearLocalSession([](Completion done) { done(nullptr); }, *storage, [&](std::exception_ptr e) {
        failure = e;
        cleared = true;
    });
    ASSERT_TRUE(waitUntil([&] { return cleared; }));
    ASSERT_FALSE(failure);
    // With the device settings gone, the Bangla seen after the restart can only come from the
    // separately remembered language.
    ASSERT_FALSE(storage->readStoredValue<QJsonObject>(storage_keys::kLocalSettings)) << "the device settings went";

    // The restart: a new process begins in the kit's default language.
    view.reset();
    // The first run's object must be destroyed before the language goes back to English. While it
    // lives, a change of language is remembered, so the next line would overwrite Bangla and the
    // restart would have nothing to bring back.
    running.reset();
    uikit::setCurrentLanguage(uikit::Language::english);
    auto restarted = std::make_unique<QObject>();
    keepLanguageRemembered(restarted.get(), remembered);
    // Checked before start(), so the language was restored by the remembering alone and not by the
    // application state. After start() the state has to agree with it as well.
    EXPECT_EQ(uikit::currentLanguage(), uikit::Language::bengali) << "the splash and the sign-in speak Bangla";
    start();
    EXPECT_EQ(app().localSettings.language, uikit::Language::bengali);
    EXPECT_EQ(uikit::currentLanguage(), uikit::Language::bengali);
    view.reset();
    // The second run's object is still alive, so this change is written to the file, which the
    // next line reads. It also returns the process to English for the tests that follow.
    uikit::setCurrentLanguage(uikit::Language::english);
    EXPECT_EQ(rememberedLanguage(remembered), uikit::Language::english) << "a later choice is remembered too";
}

TEST_F(AppStateWiring, EveryAreaRegistersAPageForEachOfItsRoutes) {
    start();
    // The order is the order of registration, and the comparison is exact: an area added, dropped
    // or moved has to be changed here as well. The problems list collects what the registry
    // refused, so an empty one means that each area attached its pages as declared.
    EXPECT_EQ(view->areas().areas(), (QStringList{"core", "printing", "labels", "accounts", "settings", "stock", "catalogue", "sales", "product_entry", "product_screens", "product_excel_import", "product_bulk_updates", "party_screens", "purchase_orders", "purchases", "returns", "cash", "expenses", "report_screens", "notes", "reminders", "sms_templates", "messages", "dashboard"}));
    EXPECT_TRUE(view->areas().problems().isEmpty()) << view->areas().problems().join('\n').toStdString();
    // Each route's owner is an area that registers: a route of an owner that never starts would
    // escape the check above.
    for (const RouteEntry& route : view->areas().routes())
        EXPECT_TRUE(route.area.isEmpty() || view->areas().areas().contains(route.area))
            << route.name.toStdString() << " of " << route.area.toStdString();
    // Each part core opens itself is played by a route its area declares.
    const RouteRoles& roles = core::routeRoles(view->areas().repositories());
    for (const auto& [role, area] :
         std::vector<std::pair<RouteRole, QString>>{{RouteRole::onboarding, "accounts"},
                                                    {RouteRole::signIn, "accounts"},
                                                    {RouteRole::pinEntry, "accounts"},
                                                    {RouteRole::home, "dashboard"},
                                                    {RouteRole::saleEntry, "sales"},
                                                    {RouteRole::quickSale, "sales"},
                                                    {RouteRole::purchaseEntry, "purchases"},
                                                    {RouteRole::productEntry, "product_entry"},
                                                    {RouteRole::userProfile, "accounts"},
                                                    {RouteRole::businessProfile, "accounts"}}) {
        const RouteEntry* played = findRoute(view->areas().routes(), roles.routeOf(role));
        // A role without a route stops the test here, because the next line reads the route's
        // area.
        ASSERT_TRUE(played) << int(role);
        EXPECT_EQ(played->area, area) << played->name.toStdString();
    }
    // Every part is played by the route the page tests open it as, and by a route its area declares.
    ASSERT_EQ(testing_support::playedRoles().size(), size_t(RouteRole::expiringProductList) + 1) << "every part";
    for (const auto& [role, route] : testing_support::playedRoles()) {
        EXPECT_EQ(roles.routeOf(role), QString::fromLatin1(route)) << int(role);
        EXPECT_TRUE(findRoute(view->areas().routes(), QString::fromLatin1(route))) << route;
    }
    // The tests read the same declarations: the same routes of the same areas, in the same order.
    const RouteTable declared = testing_support::declaredRoutes();
    // The sizes are asserted first, so the loop can use one index for both tables.
    ASSERT_EQ(view->areas().routes().size(), declared.size()) << "no route added or lost";
    for (qsizetype i = 0; i < declared.size(); ++i) {
        EXPECT_EQ(view->areas().routes()[i].name, declared[i].name);
        EXPECT_EQ(view->areas().routes()[i].area, declared[i].area) << declared[i].name.toStdString();
    }
    // An attached page is the area's, not the stand-in of a route that is not built yet.
    view->navigator().go("help_and_support");
    EXPECT_FALSE(qobject_cast<NotAvailablePage*>(view->navigator().topPage()));
    // No extras are passed although this page needs them. The area's own handle then answers with
    // the error page, which proves that a page is attached; a route without one would show
    // NotAvailablePage.
    view->navigator().go("pay_mode_list");
    EXPECT_TRUE(qobject_cast<ErrorPage*>(view->navigator().topPage())) << "the area's handle reads the extras";
    view->navigator().go("dashboard");
    ASSERT_TRUE(view->navigator().topPage());
    EXPECT_FALSE(qobject_cast<NotAvailablePage*>(view->navigator().topPage()));
    EXPECT_EQ(view->navigator().topPage()->objectName(), "dashboardPage");
}

// A new area is its own folder and one line beside the others: the made-up shelves of
// tests/app/fixture_area declare two routes with their titles and attach their pages; what they
// attach to another area's route is refused, and so is another area's page on theirs.
TEST_F(AppStateWiring, AMadeUpAreaFromItsOwnFolderJoinsTheAreasWithOneLine) {
    start();
    Providers repositories;
    // The second registry gets repositories of its own, so registering the areas again does not
    // touch the ones the running view uses. The services come from the bundle start() filled,
    // which is why the view is started first.
    const AppServices services = appServicesOf(*bundle, repositories);
    AreaRegistry registry([] { return RouteSession{}; }, repositories);
    // The application's areas come first and the shelf after them through the same kind of call,
    // so the shelf must be the last name in the list and must add no problem.
    registerAreas(registry, services);
    shelf::registerShelfArea(registry, services);
    EXPECT_TRUE(registry.problems().isEmpty()) << registry.problems().join('\n').toStdString();
    EXPECT_EQ(registry.areas().last(), "shelf");
    const RouteEntry* list = findRoute(registry.routes(), QStringLiteral("shelf_list"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->area, "shelf");
    ASSERT_TRUE(list->title);
    EXPECT_STREQ(list->title->bn, "তাকের তালিকা");

    // The registry judges an attachment by the area begun last. That is still "shelf" here, so a
    // page for the dashboard's route is refused and false comes back.
    EXPECT_FALSE(registry.attach(dashboard::routes::dashboard, [](RouteContext&, const NoArgs&) {
        return new QWidget;
    })) << "the dashboard is the dashboard area's";
    // Begins an area that declares no routes and so makes it the current one. The shelf's own
    // route now belongs to another area, and the attachment that follows is refused in the same
    // way.
    registry.beginArea(AreaRoutes{QStringLiteral("shelf_neighbour"), {}});
    EXPECT_FALSE(
        registry.attach(shelf::routes::shelfRow, [](RouteContext&, const shelf::ShelfArgs&) { return new QWidget; }));
    // Each refusal leaves one message, in the order of the attempts, naming the area that tried,
    // the route and the area that owns it. The list was empty before, so these two are the whole
    // of it.
    EXPECT_EQ(registry.problems(),
              (QStringList{"Area \"shelf\" may not attach a page to \"dashboard\", a route of \"dashboard\".",
                           "Area \"shelf_neighbour\" may not attach a page to \"shelf_row\", a route of \"shelf\"."}));

    Navigator::Options options;
    // The routes are taken after the refused attempts, so opening shelf_row shows that a refusal
    // left the attached page in place.
    options.routes = registry.routes();
    options.currentBusinessId = [] { return QStringLiteral("b-1"); };
    Navigator navigator(std::move(options));
    navigator.go(QStringLiteral("shelf_row"), RouteExtras::map({{QStringLiteral("row"), 4}}));
    ASSERT_TRUE(navigator.topPage());
    EXPECT_EQ(navigator.topPage()->objectName(), "shelfRowPage") << "its own page, not the refused one";
    // The same key now holds a text where the first call held the number 4. The route's parser
    // cannot make its arguments from it, and the error page appears instead of the shelf's page.
    navigator.go(QStringLiteral("shelf_row"), RouteExtras::map({{QStringLiteral("row"), QStringLiteral("four")}}));
    EXPECT_TRUE(qobject_cast<ErrorPage*>(navigator.topPage())) << "its parser refuses the extras";
}

// Every voucher kind the cash in and cash out lists, a product's activity and a party's
// transactions show opens through the one opener its own area provides: on a declared route,
// under a menu's rights; a voucher that is gone opens nothing.
TEST_F(AppStateWiring, EveryVoucherKindOpensItsDetailsThroughTheOpenerOfItsArea) {
    start();
    core::VoucherOpeners& openers = core::voucherOpeners(view->areas().repositories());
    const RouteTable& table = view->areas().routes();
    // The money-in and money-out kinds together are the kinds that need an opener. Both lists are
    // sorted so that the order of registration does not matter, and their equality means that no
    // kind is without an opener and no opener stands for an unknown kind.
    QStringList kinds = books::moneyInKinds() + books::moneyOutKinds();
    kinds.sort();
    QStringList provided = openers.kinds();
    provided.sort();
    EXPECT_EQ(provided, kinds);
    for (const QString& kind : kinds) {
        const VoucherOpener* opener = openers.find(kind);
        ASSERT_TRUE(opener) << qPrintable(kind);
        const auto route = findRoute(table, opener->detailsRoute);
        ASSERT_TRUE(route) << qPrintable(kind);
        EXPECT_FALSE(opener->menuKey.isEmpty()) << qPrintable(kind);
        // The route and menu the page tests open the kind with.
        const core::VoucherOpener* shown = testing_support::detailsOnlyOpeners().find(kind);
        ASSERT_TRUE(shown) << qPrintable(kind);
        EXPECT_EQ(opener->detailsRoute, shown->detailsRoute);
        EXPECT_EQ(opener->menuKey, shown->menuKey);
        // A voucher that is not there may be answered in two ways, a failed read or a successful
        // one with an empty value. Both open nothing; a filled value would send the user to a
        // details page without a voucher.
        const auto gone = opener->read(QStringLiteral("b-1"), QStringLiteral("no-such-voucher"));
        EXPECT_TRUE(!gone.ok() || !gone.value()) << qPrintable(kind) << " opens a voucher that is not there";
    }
    // A payment row opens the payment's details page with the payment's id.
    downloadCustomer();
    // The rows come down after start(), so the opener has to read the database when it is called.
    downloadPayment(1);
    const auto payment = openers.find(QStringLiteral("payment_received"))->read(QStringLiteral("b-1"), QStringLiteral("pay-1"));
    ASSERT_TRUE(payment.ok()) << qPrintable(payment.failureText());
    ASSERT_TRUE(payment.value());
    // The entry travels as std::any, which gives the value back only for the exact type. The
    // details page of this route takes a QString id, so a row object in its place would not pass
    // here.
    EXPECT_EQ(std::any_cast<QString>(*payment.value()), "pay-1");
    QMap<QString, std::any> extras;
    extras.insert(QStringLiteral("entry"), *payment.value());
    extras.insert(QStringLiteral("permission"), MenuPermission{});
    // The opener's value is passed on untouched under "entry", together with a permission, as a
    // list opening the row would do. The page on top being neither an error nor an unavailable
    // page shows that the route's parser accepts that type.
    view->navigator().push(QStringLiteral("payment_details"), RouteExtras::map(extras));
    ASSERT_TRUE(view->navigator().topPage());
    EXPECT_FALSE(qobject_cast<ErrorPage*>(view->navigator().topPage())) << "the details take the opener's entry";
    EXPECT_FALSE(qobject_cast<NotAvailablePage*>(view->navigator().topPage()));

    // The kind "sale" is already provided, so this returns false and changes nothing. The refused
    // opener names purchase_details on purpose: the lookup after it would show that route if the
    // second one had replaced the first.
    EXPECT_FALSE(openers.provide(QStringLiteral("sale"), {[](const QString&, const QString&) {
                                                              return database::RepositoryResult<std::optional<std::any>>(
                                                                  std::optional<std::any>());
                                                          },
                                                          QStringLiteral("purchase_details"), QStringLiteral("purchase")}))
        << "a second opener of a kind is refused";
    EXPECT_EQ(openers.find(QStringLiteral("sale"))->detailsRoute, "sale_details");
}

TEST_F(AppStateWiring, StateFollowsTheRowsTheRouterAndTheAccountScreens) {
    start();
    ASSERT_TRUE(view->appState());
    // Nothing is stored and no row has come down yet, so this is a first launch: the first route
    // is the onboarding and there is no previous one.
    EXPECT_EQ(app().appInfo.version, "1.2.3");
    EXPECT_TRUE(app().firstLaunch);
    ASSERT_TRUE(app().routeMatches.current);
    EXPECT_EQ(app().routeMatches.current->toString(), "/onboarding");
    EXPECT_FALSE(app().routeMatches.previous);

    // The sync delivers the user and the chosen business.
    signInRows();
    ASSERT_TRUE(waitUntil([&] { return app().user.id == "u-1" && app().currentBusinessId == "b-1"; }));
    EXPECT_EQ(app().user.ownReferralCode, "R1");

    // A business flag follows its synced row without a restart.
    EXPECT_FALSE(app().businessSettingFlags.sendSms);
    // A business setting: it names b-1 and is not marked local. The flag was false a moment ago
    // and becomes true once the row is seen, with no restart between.
    database.download("settings_details", "d-sms",
                      {{"business_id", "b-1"}, {"serial_no", 1}, {"name", "SMS"}, {"value", 1},
                       {"content_key", "send_sms"}, {"has_route", 0}, {"is_local", 0}, {"settings_group_id", "g"}});
    ASSERT_TRUE(waitUntil([&] { return app().businessSettingFlags.sendSms; }));

    // The onboarding's end and the PIN screens' unlock go through the state.
    view->accountSession()->completeOnboarding();
    EXPECT_FALSE(app().firstLaunch);
    // Looks into the store itself, because a state that changed only in memory would show the
    // onboarding again at the next start.
    EXPECT_EQ(store->values.value("firstLaunch"), "false");
    EXPECT_FALSE(app().unlocked);
    view->accountSession()->unlockApp();
    EXPECT_TRUE(app().unlocked);
    EXPECT_EQ(app().status, settings::AppStatus::authenticated);

    // The route pair is published on every change.
    view->navigator().go("dashboard");
    ASSERT_TRUE(app().routeMatches.previous);
    // Going from the onboarding to the dashboard moves the old current route into the previous
    // place, so one navigation changes both halves of the pair.
    EXPECT_EQ(app().routeMatches.current->toString(), "/dashboard");
    EXPECT_EQ(app().routeMatches.previous->toString(), "/onboarding");

    // Signed out on another device: the rows go, the state locks again.
    ASSERT_TRUE(database.db->applyServerChanges({{database::engine::ServerOp::Kind::Remove, "users", "u-1", {}}}));
    ASSERT_TRUE(waitUntil([&] { return app().user.id.isEmpty(); }));
    // Clearing the user is not enough: unlocked was set to true earlier in this test and has to
    // fall back, or the next person to sign in would find the application open.
    EXPECT_FALSE(app().unlocked);
}

TEST_F(AppStateWiring, TheFrameShowsTheStatesMenuAndReportsTheChosenEntry) {
    signInRows();
    database.download("menu_groups", "g-1", {{"name", "Sales"}, {"content_key", "sales_group"}, {"serial_no", 1}});
    database.download("menus", "m-1", menu("Sale List", "sale_list", "sale_list", "g-1", 1));
    database.download("menu_permissions", "p-1", permission(true, false, false, false, "owner", "m-1"));
    start();
    // The first selected menu is the home screen's, as its area claims it.
    EXPECT_EQ(app().selectedMenuItem.key, "dashboard");
    EXPECT_EQ(app().selectedMenuItem.route, std::optional<QString>("dashboard"));
    view->navigator().go("dashboard");
    MainFrame* frame = view->findChild<MainFrame*>();
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->selectedItem(), app().selectedMenuItem) << "the panel starts on the same entry";
    // The groups are read by a watch and reach the frame some turns of the event loop later. The
    // comparison after it makes sure the frame shows the state's groups and not a list of its own.
    ASSERT_TRUE(waitUntil([&] { return !frame->menuGroups().isEmpty(); }));
    EXPECT_EQ(frame->menuGroups(), app().menuGroups);
    ASSERT_EQ(frame->menuGroups().front().items.size(), 1);
    // Copied and not held by reference, so the item stays valid even if opening it makes the frame
    // replace its groups.
    const core::ReportMenuItem item = frame->menuGroups().front().items.front();
    EXPECT_EQ(item.key, "sale_list");
    // Opening the entry on the frame has to travel back to the state, which closes the circle: the
    // rows give the menu to the state, the state gives it to the frame, and the frame reports the
    // choice.
    frame->openMenuItem(item);
    EXPECT_EQ(app().selectedMenuItem, item);
}

TEST_F(AppStateWiring, TheSettingsAreaPagesAreInTheRouteTableBehindTheRolesPermissions) {
    signInRows();
    database.download("menu_groups", "g-1", {{"name", "Settings"}, {"content_key", "settings"}, {"serial_no", 1}});
    database.download("menus", "m-pay", menu("Pay Modes", "pay_mode", "pay_mode_list", "g-1", 1));
    database.download("menus", "m-charge", menu("Charges", "additional_charge", "additional_charge_list", "g-1", 2));
    database.download("menu_permissions", "p-pay", permission(true, true, true, true, "owner", "m-pay"));
    // The owner's role has no row for the charges: a forged extra does not open them.
    database.download("menu_permissions", "p-charge", permission(true, true, true, true, "staff", "m-charge"));
    start();
    // Claims every right on the charges for the owner's role, while the database gives that menu
    // to the role "staff" only. The case table passes this same object to the pay modes too; that
    // page opens because the owner has a row for its menu, so it is the rows that decide and not
    // the extra.
    const MenuPermission forged{"p", "perm", true, true, true, true, "owner", "m-charge"};
    struct Case {
        const char* route;
        bool withPermission;
        bool opens;
    } cases[] = {{"settings", false, true},
                 {"invoice_template", false, true},
                 {"pay_mode_list", true, true},
                 {"additional_charge_list", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.route);
        view->navigator().go(
            c.route, c.withPermission ? RouteExtras::map({{QStringLiteral("permission"), forged}}) : RouteExtras());
        QWidget* page = view->navigator().topPage();
        EXPECT_FALSE(qobject_cast<NotAvailablePage*>(page));
        EXPECT_FALSE(qobject_cast<ErrorPage*>(page));
        // A refused route is still on top, under a page of another type, so opening is measured by
        // that type. The two checks before it keep an error page or an unavailable page from being
        // taken for an opened one.
        EXPECT_EQ(qobject_cast<PermissionRequiredPage*>(page) == nullptr, c.opens);
    }
}

// The first screen reads "usePin" as the settings area reads the device settings.
TEST_F(AppStateWiring, FirstLocationReadsThePinSettingLikeTheSettingsArea) {
    signInRows();
    // The JSON is made from the full default settings with one value changed, so it has all the
    // keys the settings area expects when it reads them.
    const QByteArray noPin =
        QJsonDocument(settings::localSettingsToJson(settings::localSettingsCopyWith(
                          settings::kDefaultLocalSettings, [](settings::LocalSettings& s) { s.usePin = false; })))
            .toJson(QJsonDocument::Compact);
    struct Case {
        const char* name;
        std::optional<QString> stored;
        QString location;
    } cases[] = {
        {"nothing stored", std::nullopt, "/pin_entry"},
        {"a full map without the PIN", QString::fromUtf8(noPin), "/sign_in"},
        {"an unreadable map", QStringLiteral("{\"usePin\": false}"), "/pin_entry"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty store, otherwise the settings of the case before it would
        // still be there when a case stores none.
        store->values.clear();
        store->values.insert("firstLaunch", "false");
        if (c.stored) store->values.insert("localSettings", *c.stored);
        start();
        EXPECT_EQ(view->routePair().current.toString(), c.location);
        // The view has to go before the next round, because start() first replaces the storage its
        // bundle points to.
        view.reset();
    }
}

}  // namespace

namespace {

// Its names look like markup, as a shop may type them or another device may sync them.
const QString kHostileParty = QStringLiteral("<font color=red size=7>Karim</font>");
// Each of these texts would look different if a label read it as rich text: a colour, a link, bold
// or italic. The details test looks for labels that do so and expects the party's name with its
// tags visible. The type name serves both the expense type and the income type.
const QString kHostileAddress = QStringLiteral("<a href=x>Road 1</a>");
const QString kHostileProduct = QStringLiteral("Rahim <b>Rice</b>");
const QString kHostileType = QStringLiteral("<i>Rent</i>");

// A list's route extras for the sweeps below: every right of the menu `menuId`, beside `values`.
RouteExtras withPermission(const char* menuId, QMap<QString, std::any> values = {}) {
    // The permission is put into the map last, so it stands even if the values already had one
    // under that key. The rights in it only satisfy the routes' parsers; whether a page opens is
    // settled by the permission rows of the role.
    values.insert(QStringLiteral("permission"), MenuPermission{"p", "perm", true, true, true, true, "owner", menuId});
    return RouteExtras::map(values);
}

// The small shop of the sweeps below, signed in and unlocked.
void AppStateWiring::openSmallShop() {
    signInRows();
    // One moment in milliseconds dates the vouchers, so that they fall on today for lists that
    // begin with the current day.
    const double now = double(QDateTime::currentMSecsSinceEpoch());
    database.download("menu_groups", "g-1", {{"name", "Shop"}, {"content_key", "shop"}, {"serial_no", 1}});
    const struct {
        const char* id;
        const char* key;
        const char* route;
    } menus[] = {{"m-party", "party_list", "party_list"},
                 {"m-received", "payment_received", "party_payment"},
                 {"m-stock", "stock", "stock_list"},
                 {"m-expense", "expense", "expense"},
                 {"m-income", "other_income", "other_income"},
                 {"m-sale", "sales", "sale_list"},
                 {"m-purchase", "purchase", "purchase_list"},
                 {"m-product", "product_name", "product_list"},
                 {"m-sale-return", "sales_return", "sale_return_list"},
                 {"m-damage", "damaged_product", "damaged_product_list"},
                 {"m-purchase-return", "purchase_return", "purchase_return_list"},
                 {"m-warranty", "warranty_list", "warranty_list"},
                 {"m-owner-in", "owner_cash_in", "owner_cash_in_out_list"},
                 {"m-counter", "cash_counter", "cash_counter_list"}};
    int serial = 0;
    // Each menu gets a running serial number from 1 and a permission row with all rights for the
    // owner. The id of that row is the menu's id behind "p-", so m-party gives p-m-party. The
    // content key also serves as the menu's name.
    for (const auto& m : menus) {
        database.download("menus", m.id, menu(m.key, m.key, m.route, "g-1", ++serial));
        database.download("menu_permissions", QString("p-") + m.id, permission(true, true, true, true, "owner", m.id));
    }
    // The one party "pa-1" is the customer of the sale and, further down, also the supplier of the
    // purchase, its return and the warranty.
    downloadCustomer(kHostileParty, kHostileAddress);
    downloadPayment(now);
    // The product has a minimum level of 5, and the stock summary below gives it 10 pieces, so the
    // stock list has a row for it.
    downloadProduct(kHostileProduct, 30.0, 5.0);
    database.download("product_stock_summary", "ss-1",
                      {{"product_id", "pr-1"}, {"current_stock", 10.0}, {"total_op_qty", 10.0}, {"business_id", "b-1"},
                       {"created_by", "u-1"}, {"created_at", 1}});
    database.download("sales", "s-1",
                      {{"business_id", "b-1"}, {"customer_id", "pa-1"}, {"invoice_no", "S-1"}, {"invoice_date", now},
                       {"total_invoice_amount", 100.0}, {"total_paid", 100.0}, {"due_collection", 0.0},
                       {"is_quick_sale", 0}, {"payment_mode_id", "pm-cash"}, {"created_by", "u-1"},
                       {"created_at", now}});
    database.download("purchases", "pu-1",
                      {{"business_id", "b-1"}, {"supplier_id", "pa-1"}, {"bill_no", "P-1"}, {"bill_date", now},
                       {"total_bill", 80.0}, {"total_paid", 80.0}, {"due_pay", 0.0}, {"payment_mode_id", "pm-cash"},
                       {"created_by", "u-1"}, {"created_at", now}});
    // A purchase whose lines have not come down yet opens with none.
    database.download("expense_types", "et-rent",
                      {{"name", kHostileType}, {"is_global", 0}, {"business_id", "b-1"}, {"created_by", "u-1"},
                       {"created_at", 1}});
    database.download("expenses", "e-1",
                      {{"date", now}, {"amount", 500.0}, {"expense_type_id", "et-rent"}, {"payment_mode_id", "pm-cash"},
                       {"business_id", "b-1"}, {"created_by", "u-1"}, {"created_at", now}});
    database.download("others_income_types", "it-rent",
                      {{"name", kHostileType}, {"is_global", 0}, {"business_id", "b-1"}, {"created_by", "u-1"},
                       {"created_at", 1}});
    database.download("others_income", "oi-1",
                      {{"date", now}, {"amount", 300.0}, {"others_income_type_id", "it-rent"},
                       {"payment_mode_id", "pm-cash"}, {"business_id", "b-1"}, {"created_by", "u-1"},
                       {"created_at", now}});
    database.download("sale_returns", "sr-1",
                      {{"business_id", "b-1"}, {"customer_id", "pa-1"}, {"return_no", "SR-1"}, {"return_date", now},
                       {"total_amount", 40.0}, {"total_paid", 40.0}, {"payment_mode_id", "pm-cash"},
                       {"created_by", "u-1"}, {"created_at", now}});
    database.download("purchase_returns", "prt-1",
                      {{"business_id", "b-1"}, {"supplier_id", "pa-1"}, {"return_no", "PR-1"}, {"return_date", now},
                       {"total_amount", 20.0}, {"total_paid", 20.0}, {"payment_mode_id", "pm-cash"},
                       {"created_by", "u-1"}, {"created_at", now}});
    // The return's single line makes up its total: 1 piece at 20 is the 20 of the voucher above.
    database.download("purchase_return_details", "prd-1",
                      {{"business_id", "b-1"}, {"quantity", 1.0}, {"price", 20.0}, {"product_id", "pr-1"},
                       {"unit_id", "un-pcs"}, {"purchase_return_id", "prt-1"}, {"purchase_details_id", "pd-1"},
                       {"bill_no", "P-1"}, {"created_by", "u-1"}, {"created_at", now}});
    database.download("product_damages", "d-1",
                      {{"business_id", "b-1"}, {"damage_date", now}, {"quantity", 1.0}, {"price", 20.0},
                       {"unit_id", "un-pcs"}, {"product_id", "pr-1"}, {"created_by", "u-1"}, {"created_at", now}});
    // The warranty ends 100 days from now: 8.64e9 milliseconds divided by 86,400,000 for a day. It
    // is therefore still running when its details are opened.
    database.download("product_warranties", "w-1",
                      {{"business_id", "b-1"}, {"purchase_voucher_no", "P-1"}, {"purchase_date", now},
                       {"supplier_id", "pa-1"}, {"product_id", "pr-1"}, {"sale_voucher_no", "S-1"},
                       {"product_serial_no", "SN-1"}, {"sale_date", now}, {"last_warranty_date", now + 8.64e9},
                       {"created_by", "u-1"}, {"created_at", now}});
    // Belongs to the warranty "w-1" through its voucher number. Claim, receive and delivery are
    // all still at 0, so the claim is the step that comes next; the test of the details buttons
    // counts on warrantyClaimCard being the one card that can be pressed.
    database.download("product_warranty_details", "wd-1",
                      {{"business_id", "b-1"}, {"warranty_voucher_no", "w-1"}, {"warranty_date", now},
                       {"claim_date", now}, {"receive_date", now}, {"delivery_date", now}, {"sale_voucher_no", "S-1"},
                       {"product_id", "pr-1"}, {"product_serial_no", "SN-1"}, {"is_claim", 0}, {"is_receive", 0},
                       {"is_delivery", 0}, {"created_by", "u-1"}, {"created_at", now}});
    database.download("transaction_cash_in", "oc-1",
                      {{"business_id", "b-1"}, {"date", now}, {"amount", 200.0}, {"payment_mode_id", "pm-cash"},
                       {"created_by", "u-1"}, {"created_at", now}});
    database.download("cash_counter", "cc-1",
                      {{"business_id", "b-1"}, {"counter_no", 1}, {"created_by", "u-1"}, {"created_at", now}});
    // The rows are all in place before the view starts, so the lists find them at their first
    // read. The onboarding and the lock are passed afterwards, when the business is known, as a
    // person would before reaching a list.
    start();
    ASSERT_TRUE(waitUntil([&] { return app().currentBusinessId == "b-1"; }));
    view->accountSession()->completeOnboarding();
    view->accountSession()->unlockApp();
}

}  // namespace

// A small shop (a customer, a payment received, a sale, a purchase whose lines have not come down,
// a sale and a purchase return, an expense, an income and an owner's cash in of today, a product in
// stock with a damage and a warranty, a cash counter): every action of a row of each list (the
// party, payment, sale, purchase, sale and purchase return, expense, other income, owner's cash,
// product, stock, damaged product, warranty and counter lists), pressed as a person clicks its
// icon, is followed by a page, a dialog or a message, never by nothing.
TEST_F(AppStateWiring, EveryRowActionOfEachListIsFollowedByAPageADialogOrAMessage) {
    openSmallShop();

    // One row of the table is one press: open the route with its extras, press the action in the
    // first row, and compare what follows. The expected text has the same form as the text built
    // after the click, so both can be compared as strings.
    struct Case {
        const char* route;
        RouteExtras extras;
        int column;  // -1: the row actions; else a column of cell buttons
        const char* action;
        const char* follows;  // "page:<route>", "dialog" or "message"
    };
    const RouteExtras partyList = withPermission("m-party");
    const RouteExtras paymentList =
        withPermission("m-received", {{QStringLiteral("redirect_from"), parties::PaymentType::received}});
    const RouteExtras saleList = withPermission("m-sale");
    const RouteExtras purchaseList = withPermission("m-purchase");
    const RouteExtras expenseList = withPermission("m-expense");
    const RouteExtras incomeList = withPermission("m-income");
    const RouteExtras stockList = RouteExtras::map({{QStringLiteral("redirect_from"), QStringLiteral("from_stock")}});
    const RouteExtras productList = withPermission("m-product");
    const RouteExtras saleReturnList = withPermission("m-sale-return");
    const RouteExtras damageList = withPermission("m-damage");
    const RouteExtras purchaseReturnList = withPermission("m-purchase-return");
    const RouteExtras warrantyList = withPermission("m-warranty");
    const RouteExtras ownerCashList =
        withPermission("m-owner-in", {{QStringLiteral("redirect_from"), QStringLiteral("as_owner_cash_in")}});
    const RouteExtras counterList = withPermission("m-counter");
    // Together the cases must name each action that the lists offer; the comparison at the end of
    // the test fails both for an action without a case and for a case whose action was never seen.
    // An action added to a list therefore needs a row here.
    const std::vector<Case> cases{
        {"party_list", partyList, -1, "View", "page:party_details"},
        {"party_list", partyList, -1, "Edit", "page:party_entry"},
        {"party_list", partyList, -1, "Delete", "dialog"},
        {"party_list", partyList, -1, "send Due message", "dialog"},
        {"party_payment", paymentList, -1, "View", "page:payment_details"},
        {"party_payment", paymentList, -1, "Edit", "page:add_new_party_payment"},
        {"party_payment", paymentList, -1, "Delete", "dialog"},
        {"sale_list", saleList, -1, "View", "page:sale_details"},
        {"sale_list", saleList, -1, "Edit", "page:sale_entry"},
        {"sale_list", saleList, -1, "Print", "page:print_invoice"},
        {"sale_list", saleList, -1, "Delete", "dialog"},
        {"purchase_list", purchaseList, -1, "View", "page:purchase_details"},
        {"purchase_list", purchaseList, -1, "Edit", "page:purchase_entry"},
        {"purchase_list", purchaseList, -1, "Print", "message"},
        {"purchase_list", purchaseList, -1, "Delete", "dialog"},
        {"expense", expenseList, -1, "View", "page:expense_details"},
        {"expense", expenseList, -1, "Edit", "page:other_expense_entry"},
        {"expense", expenseList, -1, "Delete", "dialog"},
        {"other_income", incomeList, -1, "View", "page:income_details"},
        {"other_income", incomeList, -1, "Edit", "page:other_income_entry"},
        {"other_income", incomeList, -1, "Delete", "dialog"},
        {"stock_list", stockList, -1, "View", "page:stock_details"},
        {"stock_list", stockList, 7, "Add to Draft PO", "dialog"},
        {"product_list", productList, -1, "View", "page:product_details"},
        {"product_list", productList, -1, "Edit", "page:product_entry"},
        {"product_list", productList, -1, "Delete", "dialog"},
        {"sale_return_list", saleReturnList, -1, "View", "page:sale_return_details"},
        {"sale_return_list", saleReturnList, -1, "Edit", "page:sale_return_entry"},
        {"sale_return_list", saleReturnList, -1, "Print", "page:print_invoice"},
        {"sale_return_list", saleReturnList, -1, "Delete", "dialog"},
        {"damaged_product_list", damageList, -1, "View", "page:stock_details"},
        {"damaged_product_list", damageList, -1, "Edit", "page:damaged_product_entry"},
        {"damaged_product_list", damageList, -1, "Delete", "dialog"},
        {"purchase_return_list", purchaseReturnList, -1, "View", "page:purchase_return_details"},
        {"purchase_return_list", purchaseReturnList, -1, "Edit", "page:purchase_return_entry"},
        {"purchase_return_list", purchaseReturnList, -1, "Delete", "dialog"},
        {"warranty_list", warrantyList, -1, "View", "page:warranty_details"},
        {"warranty_list", warrantyList, -1, "Delete", "dialog"},
        {"owner_cash_in_out_list", ownerCashList, -1, "View", "page:owner_cash_in_out_details"},
        {"owner_cash_in_out_list", ownerCashList, -1, "Edit", "page:owner_cash_in_out_entry"},
        {"owner_cash_in_out_list", ownerCashList, -1, "Delete", "dialog"},
        {"cash_counter_list", counterList, -1, "Edit", "dialog"},
        {"cash_counter_list", counterList, -1, "Delete", "dialog"},
        {"cash_counter_list", counterList, -1, "Start Register", "dialog"},
    };
    QStringList offered;  // each list's actions, to check that the table leaves none out
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.route) + " " + c.action);
        // Closes the dialog the case before may have opened, so that it covers neither the list
        // nor the click and the count of overlays begins without it.
        while (uikit::ModalOverlay::closeTopOverlay(view.get())) {}
        view->navigator().go(c.route, c.extras);
        QWidget* list = view->navigator().topPage();
        ASSERT_TRUE(list);
        ASSERT_FALSE(qobject_cast<ErrorPage*>(list));
        ASSERT_FALSE(qobject_cast<PermissionRequiredPage*>(list));
        uikit::FlexTable* table = nullptr;
        if (!waitUntil([&] {
                // A page can hold several tables, some hidden or still loading. The one taken is
                // visible, has a row, and offers actions in the wanted column, so the wait also
                // covers the time the list needs to read its rows.
                for (auto* t : list->findChildren<uikit::FlexTable*>())
                    if (t->isVisible() && t->model()->rowCount() > 0 && !t->rowActionNames(0, c.column).isEmpty())
                        table = t;
                return table != nullptr;
            }, 10000)) {
            // On a timeout the failure lists each table with its state and row count, which tells
            // an empty list from a hidden one. The loop then goes on, so one broken list does not
            // hide the results of the others.
            QStringList seen;
            for (auto* t : list->findChildren<uikit::FlexTable*>())
                seen << QString("%1 rows %2").arg(t->isVisible() ? "shown" : "hidden").arg(t->model()->rowCount());
            ADD_FAILURE() << "no row with actions: " << seen.join(", ").toStdString();
            continue;
        }
        // Several cases open the same list, so a name is added only once, with the route in front:
        // "party_list:View" and "sale_list:View" stay apart.
        for (const QString& name : table->rowActionNames(0, c.column))
            if (!offered.contains(QString(c.route) + ":" + name)) offered << QString(c.route) + ":" + name;
        const QRect icon = table->rowActionRect(0, c.action, c.column);
        if (icon.isEmpty()) {
            ADD_FAILURE() << "the row offers no " << c.action << ", only "
                          << table->rowActionNames(0, c.column).join(", ").toStdString();
            continue;
        }
        // Counted before the click, so a dialog is recognised by one overlay more and not by any
        // overlay being open.
        const int overlaysBefore = int(uikit::ModalOverlay::openOverlays(view.get()).size());
        // The icon's rectangle is in the coordinates of the table's viewport, so the click goes to
        // the viewport. This takes the same way as a person's mouse, including the table's own
        // search for the action under the pointer.
        QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, {}, icon.center());
        QString follows;
        waitUntil([&] {
            // The first thing seen decides: a new page on top, else one more overlay, else a
            // message. If nothing happens within 5 seconds the text stays empty and the comparison
            // shows an empty result against the expected one.
            if (view->navigator().topPage() != list) follows = "page:" + view->navigator().topName();
            else if (int(uikit::ModalOverlay::openOverlays(view.get()).size()) > overlaysBefore) follows = "dialog";
            else if (!testing_support::toastMessages(view.get()).isEmpty()) follows = "message";
            return !follows.isEmpty();
        }, 5000);
        EXPECT_EQ(follows.toStdString(), c.follows);
        EXPECT_FALSE(qobject_cast<ErrorPage*>(view->navigator().topPage()));
        EXPECT_FALSE(qobject_cast<NotAvailablePage*>(view->navigator().topPage()));
    }
    while (uikit::ModalOverlay::closeTopOverlay(view.get())) {}
    QStringList covered;
    for (const Case& c : cases) covered << QString(c.route) + ":" + c.action;
    // Both lists are sorted because the rows' order of actions need not be the order of the cases.
    // They are joined into one text so that a failure prints both sides in full.
    offered.sort();
    covered.sort();
    EXPECT_EQ(offered.join(", ").toStdString(), covered.join(", ").toStdString()) << "an action no case presses";
}

// A report row that names a voucher opens the voucher's details through the opener its kind's area
// provides, double-clicked or with Enter on the highlighted row: a sale from the sales transactions,
// the daily transactions, the party statement, both books, the discount report, the invoice-wise
// profit, the item-wise sales, the item details (a sale with a line) and the cash and bank ledger; an
// expense from the daily transactions, both books, the expense report and the ledger. A sale that
// cannot be read shows why.
TEST_F(AppStateWiring, AReportRowThatNamesAVoucherOpensItsDetails) {
    signInRows();
    const double now = double(QDateTime::currentMSecsSinceEpoch());
    database.download("menu_groups", "g-1", {{"name", "Shop"}, {"content_key", "shop"}, {"serial_no", 1}});
    database.download("menus", "m-sale", menu("sales", "sales", "sale_list", "g-1", 1));
    database.download("menu_permissions", "p-sale", permission(true, true, true, true, "owner", "m-sale"));
    database.download("menus", "m-expense", menu("other_expense", "other_expense", "expense", "g-1", 2));
    database.download("menu_permissions", "p-expense", permission(true, true, true, true, "owner", "m-expense"));
    downloadCustomer();
    database.download("sales", "s-1",
                      {{"business_id", "b-1"}, {"customer_id", "pa-1"}, {"invoice_no", "S-1"}, {"invoice_date", now},
                       {"total_invoice_amount", 100.0}, {"total_paid", 100.0}, {"due_collection", 0.0},
                       {"is_quick_sale", 0}, {"payment_mode_id", "pm-cash"}, {"created_by", "u-1"},
                       {"created_at", now}});
    // The sale has a line of a product with a unit and a line discount, and its stock row.
    downloadProduct("Rice", 55.0);
    // The line explains the voucher's amount: 2 pieces at 55 are 110, less the discount of 10
    // gives the 100 of the sale. The stock row further down carries the 110 before the discount.
    database.download("sale_details", "sd-1",
                      {{"business_id", "b-1"}, {"sale_id", "s-1"}, {"product_id", "pr-1"}, {"unit_id", "un-pcs"},
                       {"quantity", 2.0}, {"price", 55.0}, {"discount", 10.0}, {"purchase_price", 20.0},
                       {"created_by", "u-1"}, {"created_at", now}});
    // A second sale whose line came down without the columns every line carries: it cannot be read.
    // A moment before the first, so that the ledger's last "Sales" row is the first sale's.
    database.download("sales", "s-2",
                      {{"business_id", "b-1"}, {"customer_id", "pa-1"}, {"invoice_no", "S-2"}, {"invoice_date", now - 1},
                       {"total_invoice_amount", 50.0}, {"total_paid", 50.0}, {"due_collection", 0.0},
                       {"discount_amount", 5.0}, {"is_quick_sale", 0}, {"payment_mode_id", "pm-cash"},
                       {"created_by", "u-1"}, {"created_at", now}});
    // The row has no business, unit, creator or creation time. Reading the sale with its lines
    // then fails, while reports that use the voucher's own row can still list S-2.
    database.download("sale_details", "sd-2",
                      {{"sale_id", "s-2"}, {"product_id", "pr-1"}, {"quantity", 1.0}, {"price", 55.0}});
    // Points to the sale's line sd-1 and to the transaction t-sale, which links the item's
    // movement back to the sale. The item details report needs this link to know which voucher its
    // row stands for.
    database.download("transaction_detail", "td-sale",
                      {{"business_id", "b-1"}, {"transaction_id", "t-sale"}, {"reference_no", "sd-1"},
                       {"product_id", "pr-1"}, {"quantity", 2.0}, {"unit_price", 55.0}, {"total_amount", 110.0},
                       {"created_by", "u-1"}, {"created_at", now}});
    database.download("expense_types", "et-rent",
                      {{"name", "Rent"}, {"is_global", 0}, {"business_id", "b-1"}, {"created_by", "u-1"},
                       {"created_at", 1}});
    database.download("expenses", "e-1",
                      {{"date", now}, {"amount", 500.0}, {"expense_type_id", "et-rent"}, {"payment_mode_id", "pm-cash"},
                       {"business_id", "b-1"}, {"created_by", "u-1"}, {"created_at", now}});
    testing_support::downloadTransactionTypes(*database.db, {"sale", "expense"});
    // The type tells the kind of voucher and the reference number its id: tt-sale with s-1 is the
    // sale, tt-expense with e-1 below is the expense. A report row needs both to find the opener
    // and the voucher.
    database.download("transaction", "t-sale",
                      {{"business_id", "b-1"}, {"transaction_type_id", "tt-sale"}, {"transaction_date", now},
                       {"reference_no", "s-1"}, {"customer_id", "pa-1"}, {"total_amount", 100.0}, {"cash", 100.0},
                       {"payment_mode_id", "pm-cash"}, {"created_by", "u-1"}, {"created_at", now}});
    database.download("transaction", "t-expense",
                      {{"business_id", "b-1"}, {"transaction_type_id", "tt-expense"}, {"transaction_date", now},
                       {"reference_no", "e-1"}, {"total_amount", 500.0}, {"cash", 500.0},
                       {"payment_mode_id", "pm-cash"}, {"created_by", "u-1"}, {"created_at", now}});
    start();
    ASSERT_TRUE(waitUntil([&] { return app().currentBusinessId == "b-1"; }));
    view->accountSession()->completeOnboarding();
    view->accountSession()->unlockApp();

    // Some routes serve several reports and choose between them by the "entry" extra, as
    // book_report does for the day book and the cash book. Each such variant has its own extras
    // here and its own cases below.
    const RouteExtras salesReport = RouteExtras::map({{QStringLiteral("entry"), QStringLiteral("sales_report")}});
    const RouteExtras dayBook = RouteExtras::map({{QStringLiteral("entry"), QStringLiteral("day_book_report")}});
    const RouteExtras cashBook = RouteExtras::map({{QStringLiteral("entry"), QStringLiteral("cash_flow_report")}});
    const RouteExtras itemWiseSales =
        RouteExtras::map({{QStringLiteral("entry"), QStringLiteral("item_wise_sales_report")}});
    const RouteExtras itemDetails = RouteExtras::map({{QStringLiteral("entry"), QStringLiteral("item_details")}});
    const struct {
        const char* route;
        RouteExtras extras;
        // The full text of one cell in the wanted row. Reports that print the invoice number are
        // searched for "S-1"; the others are searched for the kind as that report words it, "Sale"
        // in one and "Sales" in another.
        const char* rowShows;
        bool byKey;  // Enter on the highlighted row, else a double click
        const char* opens;
        const char* partyTyped = nullptr;  // typed into the report's party picker, the first match chosen
    } cases[] = {
        {"sale_and_purchase_report", salesReport, "S-1", false, "sale_details"},
        {"sale_and_purchase_report", salesReport, "S-1", true, "sale_details"},
        {"daily_transaction_report", {}, "Sales", false, "sale_details"},
        {"daily_transaction_report", {}, "Expense (Rent)", true, "expense_details"},
        {"party_statement", {}, "Sale", false, "sale_details", "Karim"},
        {"party_statement", {}, "Sale", true, "sale_details", "Karim"},
        {"book_report", dayBook, "Sale", false, "sale_details"},
        {"book_report", dayBook, "Expense", true, "expense_details"},
        {"book_report", cashBook, "Sale", true, "sale_details"},
        {"book_report", cashBook, "Expense", false, "expense_details"},
        {"total_discount_report", {}, "S-1", false, "sale_details"},
        {"total_discount_report", {}, "S-1", true, "sale_details"},
        {"item_wise_sales_purchase_report", itemWiseSales, "S-1", false, "sale_details"},
        {"item_wise_sales_purchase_report", itemWiseSales, "S-1", true, "sale_details"},
        {"item_details", itemDetails, "Sales", false, "sale_details"},
        {"item_details", itemDetails, "Sales", true, "sale_details"},
        {"expense_report", {}, "Rent", false, "expense_details"},
        {"expense_report", {}, "Rent", true, "expense_details"},
        {"cash_bank_ledger", {}, "Sales", false, "sale_details"},
        {"cash_bank_ledger", {}, "Expense (Rent)", true, "expense_details"},
        {"invoice_wise_profit_loss", {}, "S-1", false, "sale_details"},
        {"invoice_wise_profit_loss", {}, "S-1", true, "sale_details"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.route) + " " + c.rowShows + (c.byKey ? " by Enter" : " by double click"));
        view->navigator().go(c.route, c.extras);
        QWidget* report = view->navigator().topPage();
        ASSERT_TRUE(report);
        ASSERT_FALSE(qobject_cast<ErrorPage*>(report));
        // The party statement has no rows until a party is chosen, so the picker is worked with
        // the keyboard first. The other reports skip this.
        if (c.partyTyped) {
            auto* picker = report->findChild<uikit::SearchableDropdown*>();
            ASSERT_TRUE(picker);
            QLineEdit* line = picker->lineEdit();
            line->setFocus();
            QTest::keyClicks(line, QString::fromLatin1(c.partyTyped));
            // Waits until the search has ended and has matches: during typing there may still be
            // matches of an earlier text, and Down would then move in a list about to be replaced.
            // The highlight on index 0 is awaited before Return takes it.
            ASSERT_TRUE(waitUntil([&] { return !picker->isSearching() && !picker->matches().empty(); }));
            QTest::keyClick(line, Qt::Key_Down);
            ASSERT_TRUE(waitUntil([&] { return picker->highlightedIndex() == 0; }));
            QTest::keyClick(picker->listView(), Qt::Key_Return);
        }
        uikit::FlexTable* table = nullptr;
        int row = -1;
        ASSERT_TRUE(waitUntil([&] {
            for (auto* t : report->findChildren<uikit::FlexTable*>()) {
                if (!t->isVisible()) continue;
                QAbstractItemModel* model = t->view()->model();
                for (int r = 0; r < model->rowCount(); ++r)
                    for (int col = 0; col < model->columnCount(); ++col)
                        if (model->index(r, col).data().toString() == QLatin1String(c.rowShows)) {
                            table = t;
                            row = r;
                        }
            }
            return table != nullptr;
        }, 10000)) << "no row shows " << c.rowShows;
        if (c.byKey) {
            // The keyboard way needs the table to have the focus and a highlighted row, since
            // Return opens the highlighted one.
            table->view()->setFocus();
            table->navigation().highlight(row);
            QTest::keyClick(table->view(), Qt::Key_Return);
        } else {
            // The rectangle of a cell is given in viewport coordinates, so the double click is
            // sent to the viewport. Any cell of the row would name the same voucher.
            const QRect cell = table->view()->visualRect(table->view()->model()->index(row, 1));
            QTest::mouseDClick(table->view()->viewport(), Qt::LeftButton, {}, cell.center());
        }
        EXPECT_TRUE(waitUntil([&] { return view->navigator().topName() == QLatin1String(c.opens); }, 5000))
            << "opened " << view->navigator().topName().toStdString();
        // The details route is also guarded by a menu's rights. Landing on the right name is not
        // enough, as a refused page has that name too.
        EXPECT_FALSE(qobject_cast<PermissionRequiredPage*>(view->navigator().topPage()));
        EXPECT_FALSE(qobject_cast<ErrorPage*>(view->navigator().topPage()));
    }

    // The Sale Details report's card of the sale opens it, double-clicked or with Enter.
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "sale details card by Enter" : "sale details card by double click");
        view->navigator().go("sale_details_report", {});
        QWidget* report = view->navigator().topPage();
        ASSERT_TRUE(report);
        QWidget* card = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            // The report shows its sales as cards instead of table rows, so they are found by
            // object name. Only a visible card can take the click or the focus.
            for (auto* c : report->findChildren<QWidget*>(QStringLiteral("saleDetailsCard")))
                if (c->isVisible()) card = c;
            return card != nullptr;
        }, 10000)) << "no sale card";
        if (byKey) {
            card->setFocus();
            ASSERT_TRUE(waitUntil([&] { return card->hasFocus(); }));
            QTest::keyClick(card, Qt::Key_Return);
        } else {
            QTest::mouseDClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, 8));
        }
        EXPECT_TRUE(waitUntil([&] { return view->navigator().topName() == QLatin1String("sale_details"); }, 5000))
            << "opened " << view->navigator().topName().toStdString();
    }

    // A sale that cannot be read says so instead of opening nothing; the report stays.
    view->navigator().go("total_discount_report", {});
    QWidget* report = view->navigator().topPage();
    uikit::FlexTable* table = nullptr;
    int row = -1;
    ASSERT_TRUE(waitUntil([&] {
        for (auto* t : report->findChildren<uikit::FlexTable*>()) {
            QAbstractItemModel* model = t->view()->model();
            for (int r = 0; r < model->rowCount(); ++r)
                if (model->index(r, 0).data().toString() == QLatin1String("S-2")) {
                    table = t;
                    row = r;
                }
        }
        return table != nullptr;
    }, 10000));
    table->view()->setFocus();
    table->navigation().highlight(row);
    QTest::keyClick(table->view(), Qt::Key_Return);
    // The failure has to reach the user as a message that names the kind of voucher. The wait
    // looks for that exact text, and the check after it makes sure no half-filled details page was
    // opened.
    EXPECT_TRUE(waitUntil([&] {
        return testing_support::toastMessages(view.get()).contains(QStringLiteral("Couldn't read Sale!"));
    }, 5000)) << testing_support::toastMessages(view.get()).join(" | ").toStdString();
    EXPECT_EQ(view->navigator().topName().toStdString(), "total_discount_report");
}

// Every button of each details page the lists open (the small shop's party, payment, sale,
// purchase, returns, expense, income, owner's cash, product, warranty and stock), pressed as a
// person clicks it, is followed by a page, a dialog or a message (a print handed over shows one),
// never by nothing.
TEST_F(AppStateWiring, EveryButtonOfEachDetailsPageIsFollowedByAPageADialogOrAMessage) {
    // As the application's theme does: labels left on the automatic format show plain text.
    uikit::installPlainTexts(*qApp);
    openSmallShop();
    const struct {
        const char* list;
        RouteExtras extras;
        const char* details;
    } lists[] = {
        {"party_list", withPermission("m-party"), "party_details"},
        {"party_payment",
         withPermission("m-received", {{QStringLiteral("redirect_from"), parties::PaymentType::received}}),
         "payment_details"},
        {"sale_list", withPermission("m-sale"), "sale_details"},
        {"purchase_list", withPermission("m-purchase"), "purchase_details"},
        {"sale_return_list", withPermission("m-sale-return"), "sale_return_details"},
        {"purchase_return_list", withPermission("m-purchase-return"), "purchase_return_details"},
        {"expense", withPermission("m-expense"), "expense_details"},
        {"other_income", withPermission("m-income"), "income_details"},
        {"owner_cash_in_out_list",
         withPermission("m-owner-in", {{QStringLiteral("redirect_from"), QStringLiteral("as_owner_cash_in")}}),
         "owner_cash_in_out_details"},
        {"product_list", withPermission("m-product"), "product_details"},
        {"warranty_list", withPermission("m-warranty"), "warranty_details"},
        {"stock_list", RouteExtras::map({{QStringLiteral("redirect_from"), QStringLiteral("from_stock")}}),
         "stock_details"},
    };
    // Gives a button a name that can be found again after the page is rebuilt: its object name,
    // else its text, else its tooltip. "Print Bill" in the expected list is such a text, from a
    // button without an object name.
    auto nameOf = [](QWidget* b) {
        if (!b->objectName().isEmpty()) return b->objectName();
        if (auto* button = qobject_cast<QAbstractButton*>(b); button && !button->text().isEmpty())
            return button->text();
        return b->toolTip();
    };
    // What a person can press: the enabled buttons (not those drawn only to show a state, which the
    // mouse goes through) and the cards that open a step.
    auto pressable = [](QWidget* details) {
        std::vector<QWidget*> out;
        for (auto* b : details->findChildren<QAbstractButton*>())
            if (b->isVisible() && b->isEnabled() && !b->testAttribute(Qt::WA_TransparentForMouseEvents))
                out.push_back(b);
        // The warranty steps are frames and not buttons, so they are found by a pattern that fits
        // warrantyClaimCard. The hand cursor marks the step that can be taken now; a card without
        // it is only for reading and is not pressed.
        for (auto* card : details->findChildren<QFrame*>(QRegularExpression(QStringLiteral("^warranty.*Card$"))))
            if (card->isVisible() && card->cursor().shape() == Qt::PointingHandCursor) out.push_back(card);
        return out;
    };
    // Opens the details from the list's first row, as "View" does.
    auto openDetails = [&](const auto& l) -> QWidget* {
        while (uikit::ModalOverlay::closeTopOverlay(view.get())) {}
        view->navigator().go(l.list, l.extras);
        QWidget* list = view->navigator().topPage();
        uikit::FlexTable* table = nullptr;
        if (!waitUntil([&] {
                for (auto* t : list->findChildren<uikit::FlexTable*>())
                    if (t->isVisible() && t->model()->rowCount() > 0 && !t->rowActionNames(0).isEmpty()) table = t;
                return table != nullptr;
            }, 10000))
            return nullptr;
        QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, {}, table->rowActionRect(0, "View").center());
        if (!waitUntil([&] { return view->navigator().topName() == QLatin1String(l.details); }, 5000)) return nullptr;
        QWidget* details = view->navigator().topPage();
        testing_support::toastMessages(view.get());
        return details;
    };
    QStringList seen;
    for (const auto& l : lists) {
        SCOPED_TRACE(l.details);
        QWidget* details = openDetails(l);
        ASSERT_TRUE(details) << "the details did not open";
        QStringList names;
        // The page settles (its state read) before its buttons are counted.
        waitUntil([&] {
            names.clear();
            for (QWidget* b : pressable(details)) names << nameOf(b);
            return false;
        }, 300);
        // The shop's names are shown as written, never read as markup.
        EXPECT_EQ(testing_support::labelsReadingAsMarkup(
                      details, {kHostileParty, kHostileAddress, kHostileProduct, kHostileType}),
                  QStringList());
        if (QLatin1String(l.details) == QLatin1String("party_details")) {
            EXPECT_TRUE(waitUntil([&] { return testing_support::visibleTexts(details).contains(kHostileParty); }))
                << testing_support::visibleTexts(details).join(" | ").toStdString();
        }
        for (const QString& name : names) {
            SCOPED_TRACE(name.toStdString());
            // The page is opened again for each button, since the press before may have left it or
            // covered it with a dialog. The widgets found earlier may no longer exist, so the
            // names are kept and the button is searched for by name.
            details = openDetails(l);
            ASSERT_TRUE(details);
            QWidget* button = nullptr;
            ASSERT_TRUE(waitUntil([&] {
                for (QWidget* b : pressable(details))
                    if (nameOf(b) == name) button = b;
                return button != nullptr;
            }, 5000));
            const int overlaysBefore = int(uikit::ModalOverlay::openOverlays(view.get()).size());
            // A message from an earlier press may still be showing. The list of messages is
            // therefore compared with the one from before the click, and only a difference counts
            // as an answer.
            const QStringList toastsBefore = testing_support::toastMessages(view.get());
            QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(button->width() / 2, button->height() / 2));
            QString follows;
            waitUntil([&] {
                if (view->navigator().topPage() != details) follows = "page:" + view->navigator().topName();
                else if (int(uikit::ModalOverlay::openOverlays(view.get()).size()) > overlaysBefore) follows = "dialog";
                else if (testing_support::toastMessages(view.get()) != toastsBefore) follows = "message";
                return !follows.isEmpty();
            }, 5000);
            // Writes down each press with its result, "nothing" included, for example
            // "sale_details saleDetailsPrintInvoice -> page:print_invoice". The whole record is
            // compared at the end.
            seen << QString("%1 %2 -> %3").arg(QLatin1String(l.details), name, follows.isEmpty() ? "nothing" : follows);
            EXPECT_FALSE(follows.isEmpty()) << "nothing followed";
            EXPECT_FALSE(qobject_cast<ErrorPage*>(view->navigator().topPage()));
            EXPECT_FALSE(qobject_cast<NotAvailablePage*>(view->navigator().topPage()));
        }
    }
    while (uikit::ModalOverlay::closeTopOverlay(view.get())) {}
    // The order is that of the lists above and, within a page, that of its buttons. Six of the
    // twelve pages do not appear because they offer nothing to press: the purchase return, the
    // expense, the income, the owner's cash, the product and the stock. A button added to one of
    // them fails the comparison until its line is written here.
    const QStringList expected{
        "party_details partyDetailsEdit -> page:party_entry",
        "party_details partyInfoPayment -> page:add_new_party_payment",
        "party_details partyNewSale -> page:sale_entry",
        "party_details partyQuickSale -> page:quick_sale",
        "payment_details paymentDetailsPrint -> page:print_invoice",
        "sale_details saleDetailsPrintInvoice -> page:print_invoice",
        "purchase_details Print Bill -> message",
        "sale_return_details saleReturnDetailsPrintInvoice -> page:print_invoice",
        "warranty_details warrantyClaimCard -> dialog",
    };
    EXPECT_EQ(seen.join("\n").toStdString(), expected.join("\n").toStdString());
}
