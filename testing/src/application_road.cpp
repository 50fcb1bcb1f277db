#include "testing/application_road.h"

#include "uikit/theme.h"

#include "app/app_boot_services.h"
#include "app/application_view.h"
#include "app/root_view.h"
#include "core/navigation/route_table.h"
#include "core/storage/platform_store.h"
#include "core/storage/storage_client.h"
#include "core/startup/dependency_bundle.h"
#include "core/startup/startup_settings.h"
#include "settings/state/app_state.h"
#include "testing/app_database.h"
#include "testing/page_actions.h"
#include "uikit/pin_pad.h"
#include "uikit/text_fields.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QComboBox>
#include <QDateTime>
#include <QCoreApplication>

namespace testing_support {

// Environment variables and application names belong to the process, so they stay as set here
// until the next call replaces them. The launcher must already be running, as its addresses are
// copied into the environment.
void pointApplicationAt(const QString& home, const StandInLauncher& launcher, const QString& applicationName) {
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + "/.config").toUtf8());
    qputenv("XDG_DATA_HOME", (home + "/.local/share").toUtf8());
    qputenv("XDG_DOCUMENTS_DIR", (home + "/Documents").toUtf8());
    qputenv("BRIVANO_API_BASE", launcher.apiBase().toUtf8());
    qputenv("BRIVANO_SYNC_BASE", launcher.syncBase().toUtf8());
    QCoreApplication::setOrganizationName("Brivano");
    QCoreApplication::setApplicationName(applicationName);
    core::setServerMode(core::ServerMode::remote);
    core::setRouteTableBuilder(&core::coreRoutes);
}

void storeRawDatabaseKey(const QString& seed) {
    core::createPlatformStore()->write(core::storage_keys::kCipherKey, rawDatabaseKey(seed));
}

std::unique_ptr<app::RootView> showApplication(app::AppBootServices& services) {
    auto root = std::make_unique<app::RootView>(services, [](core::DependencyBundlePtr bundle) {
        // The location is worked out in its own statement because the bundle is moved on the next
        // one; in a single call the move could come before the read.
        const core::InitialLocationInputs start = app::initialLocationInputs(*bundle);
        return new app::ApplicationView(std::move(bundle), start);
    });
    root->bootState().setHandOverDelayMs(20);
    root->resize(1366, 768);  // the laptop screen the screenshots are looked at on
    root->show();
    // Qt reports no focus widget while no window is active, and the sign-up below waits for the
    // code field to have the focus.
    root->activateWindow();
    return root;
}

namespace {

// The running test suite's name, with only letters, digits and dashes (a file name may hold it).
QString suiteName() {
    // Google Test has no current test outside a running one, and the name then falls back to
    // "road".
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    QString name = test ? QString::fromUtf8(test->test_suite_name()) : QStringLiteral("road");
    // A parameterised suite named "Area/SaleRoad" becomes "Area-SaleRoad", which no longer reads
    // as a folder and a file.
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("-"));
    return name;
}

}  // namespace

// Google Test sets the current test before it makes the fixture, so the suite's name is known
// here. A suite "SaleRoad" gets the key "SaleRoad-signing-key" and the application name
// "brivano-SaleRoad", the same for each of its tests.
ApplicationOnStandIn::ApplicationOnStandIn()
    : signingKey_(suiteName().toStdString() + "-signing-key"), applicationName_("brivano-" + suiteName()) {}

ApplicationOnStandIn::~ApplicationOnStandIn() = default;

void ApplicationOnStandIn::SetUp() {
    ASSERT_TRUE(home.isValid());
    // The server starts first because its ports are chosen at the start and the environment is
    // filled from its addresses. Its data lies in the same temporary folder as the application's
    // home.
    launcher = std::make_unique<StandInLauncher>(home.filePath("server.db"),
                                                 [this](standin::ServerOptions& o) { o.signingKey = signingKey_; });
    pointApplicationAt(home.path(), *launcher, applicationName_);
    // The application name serves as the seed, so a test can derive the same key again. The
    // platform store is reached after the names and home are set, so that the write and the
    // application's reads meet in one place.
    storeRawDatabaseKey(applicationName_);
    // Dressed as main() dresses it: the theme's paddings decide what fits the window.
    uikit::applyAppTheme(*qApp);
    services = std::make_unique<app::AppBootServices>();
    root = showApplication(*services);
}

// The reverse of the set-up: the view goes while its services still exist, and the server goes
// last, after everything that may be talking to it.
void ApplicationOnStandIn::TearDown() {
    root.reset();
    services.reset();
    launcher.reset();
}

// The home folder, the stored key and the server stay, so the new run finds what the old one left.
// Pointers and references into the old view or services dangle after this call and must be fetched
// again.
void ApplicationOnStandIn::restartApplication(const std::function<void()>& whileClosed) {
    root.reset();
    services.reset();
    // Events still queued are delivered before `whileClosed` runs, so what it does meets a closed
    // application.
    QCoreApplication::processEvents();
    if (whileClosed) whileClosed();
    services = std::make_unique<app::AppBootServices>();
    root = showApplication(*services);
}

// No button is pressed after the digits; the business name in the app bar shows that the PIN was
// taken. A failed assertion leaves just this function, so a caller that goes on must check for a
// fatal failure.
void ApplicationOnStandIn::unlockWithPin(ScreenDriver& screen, const QString& pin, const QString& business) {
    auto* field = screen.find<uikit::PinCodeField>("pinField");
    ASSERT_TRUE(field) << "the PIN screen";
    screen.click(field);
    screen.type(pin);
    ASSERT_TRUE(waitUntil(
        [&] {
            auto* label = screen.visible<QLabel>("appBarBusinessName");
            return label && label->text() == business;
        },
        30000))
        << "the main frame of " << business.toStdString();
}

// Null while the root view has no application view, so the methods that go through it need the
// main application on screen.
app::ApplicationView* ApplicationOnStandIn::view() const {
    return qobject_cast<app::ApplicationView*>(root->applicationView());
}

database::engine::DatabaseClient& ApplicationOnStandIn::local() const { return *view()->bundle().databaseClient; }

QVariantList ApplicationOnStandIn::localRow(const QString& sql, const QVariantList& params) const {
    return local().getFirstOrNull(sql, params).value_or(QVariantList{});
}

// No row gives an invalid QVariant.
QVariant ApplicationOnStandIn::localValue(const QString& sql, const QVariantList& params) const {
    const QVariantList row = localRow(sql, params);
    return row.isEmpty() ? QVariant() : row.at(0);
}

// Goes through the services instead of the view, so it doesn't need the application view. The
// bundle filled here ends with the call, so the reference relies on the services keeping the
// client alive.
database::engine::DatabaseClient& ApplicationOnStandIn::client() {
    core::DependencyBundle bundle;
    services->fillBundle(bundle);
    return *bundle.databaseClient;
}

// An empty string means that no row has the key. The table's name is pasted into the statement,
// the key is bound.
QString ApplicationOnStandIn::idOf(const char* table, const char* contentKey) {
    const auto row = client().getFirstOrNull(QStringLiteral("SELECT id FROM %1 WHERE content_key = ?").arg(table),
                                             {QString::fromLatin1(contentKey)});
    return row ? row->at(0).toString() : QString();
}

// -1 means that the query gave no row, which keeps it apart from a count of 0.
int ApplicationOnStandIn::localCount(const QString& sql, const QVariantList& params) const {
    const QVariantList row = localRow(sql, params);
    return row.isEmpty() ? -1 : row.at(0).toInt();
}

// Two keys give "IN (?, ?)" and a wait for a count of 2. The keys must differ, as a repeated one
// raises the expected count but not the number of rows found. False means that 30 seconds passed
// first.
bool ApplicationOnStandIn::hasTransactionTypes(std::initializer_list<const char*> contentKeys) const {
    QStringList marks;
    QVariantList keys;
    for (const char* key : contentKeys) {
        marks << QStringLiteral("?");
        keys << QString::fromUtf8(key);
    }
    const QString sql = "SELECT COUNT(*) FROM transaction_type WHERE content_key IN (" + marks.join(", ") + ")";
    return waitUntil([&] { return localCount(sql, keys) == int(keys.size()); }, 30000);
}

SignedUpBusiness ApplicationOnStandIn::signedIn() const {
    const settings::AppState& app = view()->appState()->state();
    return {app.tokenRecord.token.toStdString(), app.currentBusinessId.toStdString(), app.user.id.toStdString()};
}

QStringList ApplicationOnStandIn::toasts() const {
    return toastMessages(root.get());
}

void ApplicationOnStandIn::chooseThermalPrinter(const QString& queue) {
    settings::SettingDetailItem thermal;
    thermal.contentKey = QStringLiteral("thermal_printer");
    thermal.isLocal = true;
    thermal.value = 1;
    view()->appState()->applyLocalSettingChange(thermal);
    view()->appState()->setSelectedPrinterAddress(queue);
    // The setting and the printer's address are changed by separate calls, so the wait ends when
    // the state shows both.
    ASSERT_TRUE(waitUntil([&] {
        const settings::AppState& s = view()->appState()->state();
        return s.localSettings.thermalPrinter && s.selectedPrinterAddress == queue;
    }));
}

SignedUpBusiness ApplicationOnStandIn::signUpToNewBusiness(ScreenDriver& screen, const NewAccount& account) {
    signUpIntoANewBusiness(screen, *launcher, account);
    // A failed assertion in the sign-up returns from that function alone. Without this check
    // signedIn() would go on to read a view that may not be there.
    if (::testing::Test::HasFatalFailure()) return {};
    return signedIn();
}

nlohmann::json ApplicationOnStandIn::serverValue(const std::string& sql, const std::vector<std::string>& params) const {
    // The namespace is needed: inside the class the bare name finds this member, which hides the
    // free function.
    return testing_support::serverValue(*launcher, sql, params);
}

ServerMasterIds ApplicationOnStandIn::serverMasterIds(const std::string& business) const {
    return testing_support::serverMasterIds(*launcher, business);
}

void ApplicationOnStandIn::upload(const std::string& token, const std::string& txn, const UploadRows& rows,
                                  UploadCheck check) const {
    uploadAsAnotherDevice(*launcher, token, txn, rows, check);
}

// `needed` lists members of ServerMasterIds, such as its `unit`, that the test can't do without;
// an empty one stops the test here instead of in a later upload.
void SignedUpRoad::signUpWithMasters(ScreenDriver& screen, const NewAccount& account,
                                     std::initializer_list<std::string ServerMasterIds::*> needed) {
    signedUp = signUpToNewBusiness(screen, account);
    if (HasFatalFailure()) return;
    ASSERT_FALSE(signedUp.token.empty());
    server = serverMasterIds(signedUp.business);
    for (std::string ServerMasterIds::*id : needed) ASSERT_FALSE((server.*id).empty());
    // Taken last, so that times a test counts from `now` start after the sign-up.
    now = QDateTime::currentMSecsSinceEpoch();
}

// Needs a signed-in application, whose token and business the upload uses. The rows go up in one
// call, category first, then each product followed by its opening entry and that entry's line, so
// a row comes after the ones it names.
void ShelfOnStandIn::uploadShelf(std::initializer_list<ShelfProduct> products) {
    signedIn_ = signedIn();
    const ServerMasterIds server = serverMasterIds(signedIn_.business);
    ASSERT_FALSE(server.unit.empty() || server.openingType.empty());
    UploadRows rows;
    auto put = [&](const char* table, nlohmann::json data) { rows.emplace_back(table, std::move(data)); };
    put("product_categories", common({{"id", "road-cat"}, {"name", "Grocery"}, {"is_global", 0}, {"is_parent", 0}}));
    for (const ShelfProduct& product : products) {
        put("products", common(stockProduct(product.id, product.barcode, product.name, "road-cat", server.unit,
                                            product.prices)));
        // Dated one second back, so the opening entry is earlier than what the test records next.
        put("transaction", common(openingEntry(product.openingEntry, server.openingType,
                                               QDateTime::currentMSecsSinceEpoch() - 1000)));
        put("transaction_detail", common(openingLine(product.openingEntry, 1, product.id, 10, 50, 500)));
    }
    upload(signedIn_.token, "other-device", rows);
}

// Call this before the step that opens the dialog: a modal dialog holds its caller in a nested
// event loop, where this timer still fires. The call itself returns at once.
void answerFileDialogWith(const QString& path) {
    auto* poll = new QTimer(qApp);
    poll->setInterval(200);
    // The counters and the dialog's pointer are shared with the timer's handler, which outlives
    // this function.
    auto ticks = std::make_shared<int>(0);
    auto target = std::make_shared<QPointer<QFileDialog>>();
    auto seen = std::make_shared<bool>(false);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, path, ticks, target, seen] {
        if (!*seen) {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QFileDialog*>(top); d && d->isVisible()) *target = d;
            // The wait for a dialog to appear has no limit, and its ticks aren't counted.
            if (!*target) return;
            *seen = true;
        }
        QFileDialog* dialog = target->data();
        // A dialog seen earlier and now hidden or deleted has been answered, so the timer ends.
        // The QPointer turns null on deletion, which makes this check possible.
        if (!dialog || !dialog->isVisible()) {
            poll->stop();
            poll->deleteLater();
            return;
        }
        // At 200 ms a tick, the 101st comes about 20 seconds after the dialog was found. Rejecting
        // it lets the blocked caller go on, and the next tick finds it hidden and stops the timer.
        if (++*ticks > 100) {
            dialog->reject();
            return;
        }
        // This is the object name inside Qt's own file dialog. A dialog without such a field stays
        // unanswered until the tick limit rejects it.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name) return;
        // If Return didn't close the dialog, the next tick finds the path already typed and just
        // presses Return again.
        if (name->text() != path) {
            name->setFocus();
            name->clear();
            QTest::keyClicks(name, path);
        }
        QTest::keyClick(name, Qt::Key_Return);
    });
    poll->start();
}

void fillNewBusiness(ScreenDriver& screen, const QString& business, const QString& address,
                     const QString& businessType) {
    screen.click("noBusinessButton");
    auto* types = screen.find<QComboBox>("businessTypeBox");
    ASSERT_TRUE(types);
    // The types are filled in after the page shows, and an empty list would have nothing to
    // choose.
    ASSERT_TRUE(waitUntil([&] { return types->count() > 0; }));
    screen.click(types);
    if (businessType.isEmpty()) {
        screen.press(Qt::Key_Down);
    } else {
        // The open list is walked with the arrow keys to the named type.
        const int target = types->findText(businessType);
        ASSERT_GE(target, 0) << businessType.toStdString();
        // From row 0 to target 3 this presses Down three times. No current row counts as -1 and
        // also goes down. The limit of one press more than there are types ends the walk if the
        // target isn't reached.
        for (int i = 0; i <= types->count() && types->view()->currentIndex().row() != target; ++i)
            screen.press(types->view()->currentIndex().row() < target ? Qt::Key_Down : Qt::Key_Up);
    }
    screen.press(Qt::Key_Return);
    // Return closes the list, and the choice may land on a later turn of the event loop.
    ASSERT_TRUE(waitUntil([&] { return types->currentIndex() >= 0; }));
    if (!businessType.isEmpty()) { ASSERT_TRUE(waitUntil([&] { return types->currentText() == businessType; })); }
    screen.typeInto(screen.find<uikit::LabeledTextField>("businessNameField")->lineEdit(), business);
    screen.typeInto(screen.find<uikit::LabeledTextField>("businessAddressField")->lineEdit(), address);
}

void signUpIntoANewBusiness(ScreenDriver& screen, StandInLauncher& launcher, const NewAccount& account) {
    // -1 stands for no code yet, so the wait below for a value above 0 ends when one has been
    // sent.
    auto codeFor = [&] { return launcher.lastCodeFor(account.national).value_or(-1); };
    screen.click("onboardingNext");
    screen.click("onboardingNext");
    auto* phone = screen.find<uikit::LabeledTextField>("phoneNumber");
    ASSERT_TRUE(phone);
    // The number is typed in its local form: national digits "1700" become "01700". The launcher
    // looks the code up by the digits without the zero, as it matches the end of the full number.
    screen.typeInto(phone->lineEdit(), "0" + account.national);
    screen.click("signInNext");
    auto* name = screen.find<uikit::LabeledTextField>("signUpName");
    ASSERT_TRUE(name);
    screen.typeInto(name->lineEdit(), account.person);
    screen.click("signUpTerms");
    screen.click("signUpContinue");
    auto* code = screen.find<uikit::PinCodeField>("otpCode");
    ASSERT_TRUE(code);
    ASSERT_TRUE(waitUntil([&] { return codeFor() > 0; }, 20000));
    // The digits are typed without naming a field, so the code field must have the focus first.
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == code->editor(); }));
    screen.type(QString::number(codeFor()));
    screen.click("otpVerify");
    auto* newPin = screen.find<uikit::PinCodeField>("newPinField");
    ASSERT_TRUE(newPin);
    screen.click(newPin);
    screen.type(account.pin);
    screen.click(screen.find<uikit::PinCodeField>("confirmPinField"));
    screen.type(account.pin);
    screen.click("pinConfirmButton");
    fillNewBusiness(screen, account.business, account.address, account.businessType);
    // The helper's assertions end just the helper, so without this the sign-up would press on with
    // a half-filled form.
    if (::testing::Test::HasFatalFailure()) return;
    screen.click("createBusinessSave");
    ASSERT_TRUE(screen.waitForText(account.business));
    screen.click("selectBusinessNext");
    // Returning with the main frame up matters to callers, as signedIn() and the local reads go
    // through the application view.
    ASSERT_TRUE(waitUntil(
        [&] {
            auto* label = screen.visible<QLabel>("appBarBusinessName");
            return label && label->text() == account.business;
        },
        30000));
}

void openFromPanel(ScreenDriver& screen, const QString& group, const QString& tile) {
    auto* panel = screen.find("navigationPanel");
    ASSERT_TRUE(panel);
    QTest::mouseMove(panel, panel->rect().center());
    // A tile already on screen means its group is open, and the group is then left alone.
    if (!screen.visible<QWidget>("menuTile_" + tile)) screen.click("menuGroup_" + group);
    screen.click("menuTile_" + tile);
}

}  // namespace testing_support
