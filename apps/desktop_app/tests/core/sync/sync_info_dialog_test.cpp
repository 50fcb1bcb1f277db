// The sync button and the "Sync Info." dialog: pending count and tone, the token countdown,
// which way of closing runs the sync refresh, and the refused changes retried or discarded by
// mouse over a real database. Writes screenshots.
#include "core/api/api_client.h"
#include "core/sync/powersync_client.h"
#include "core/sync/sync_connector.h"
#include "core/sync/ui/sync_info_dialog.h"
#include "database/engine/app_database.h"
#include "database/engine/database_client.h"
#include "testing/app_database.h"
#include "testing/event_loop.h"
#include "testing/screen_driver.h"
#include "uikit/cards.h"
#include "uikit/dialogs.h"
#include "uikit/theme.h"
#include "testing/unsigned_token.h"
#include "testing/held_write_lock.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QByteArray>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace core;

namespace {

using testing_support::tokenSegment;
// Builds an unsigned header.payload.sig text whose payload carries exp, in seconds since the
// epoch. The record's second member stays empty, so the expiry the dialog shows can only come from
// that payload.
TokenRecord tokenExpiringAt(qint64 exp) {
    return TokenRecord{tokenSegment(R"({"alg":"HS256","typ":"JWT"})") + "." +
                           tokenSegment("{\"sub\":\"u\",\"exp\":" + QByteArray::number(exp) + "}") + ".sig",
                       std::nullopt};
}

// The fixed "now" of these tests, in seconds since the epoch. With the real clock the exact
// countdown texts below could not be compared.
constexpr qint64 kNow = 1'700'000'000;

// The values behind a dialog or a button. A test changes state, token or clock here, and the
// readers hand out the new value at their next call. The callbacks capture this, so the fixture
// has to be declared before the widgets that use it and must not be moved.
struct Fixture {
    SyncState state{LocalSyncStatus::unsynced, 3, 0.0};
    // 5 * 3600 + 3 * 60 + 9 = 18189 seconds ahead of kNow, which the countdown shows as "05h 03m
    // 09s".
    TokenRecord token = tokenExpiringAt(kNow + 5 * 3600 + 3 * 60 + 9);
    qint64 clock = kNow;
    int refreshes = 0;
    // Fills the state and token readers only; the refused changes get their functions in the
    // SyncInfoScreen test.
    SyncInfoReaders readers() {
        return {[this] { return state; }, [this] { return token; }};
    }
    // Sets the clock before the dialog is handed out, so that the first tick is already measured
    // against kNow and not against the time of day.
    std::unique_ptr<SyncInfoDialog> dialog() {
        auto d = std::make_unique<SyncInfoDialog>(readers(), [this] { ++refreshes; });
        d->setClock([this] { return QDateTime::fromSecsSinceEpoch(clock); });
        return d;
    }
};

// Drives the dialog by hand: tickToken() recomputes the countdown and refreshSyncState() reads the
// state again, so the test waits for no timer.
TEST(SyncInfoDialog, ShowsThePendingCountAndCountsTheTokenDown) {
    Fixture f;
    auto d = f.dialog();
    d->show();
    EXPECT_EQ(d->pendingText(), "3 ▲");
    EXPECT_EQ(d->pendingBadge()->tone(), uikit::ConditionTextType::negative);
    EXPECT_TRUE(d->tokenIndicatorShown()) << "until the first tick";
    d->tickToken();
    EXPECT_EQ(d->tokenText(), "05h 03m 09s");
    EXPECT_EQ(d->tokenBadge()->tone(), uikit::ConditionTextType::positive);
    EXPECT_FALSE(d->tokenIndicatorShown());
    d->resize(d->sizeHint());
    d->grab().save(testing_support::testOutputDir("sync") + "/sync_info_dialog.png");

    // One second later on the fixture's clock 18188 seconds remain, so only the last figure
    // changes.
    f.clock += 1;
    d->tickToken();
    EXPECT_EQ(d->tokenText(), "05h 03m 08s");
    // Two changes still wait, yet the tone turns positive: it follows the status (unsynced or
    // syncing), not whether the count is zero.
    f.state = {LocalSyncStatus::syncing, 2, 0.0};
    d->refreshSyncState();
    EXPECT_EQ(d->pendingText(), "2 ▲");
    EXPECT_EQ(d->pendingBadge()->tone(), uikit::ConditionTextType::positive);
}

// Tells two cases apart: an expired token counts as known and reads zero, while an empty record
// leaves the countdown text blank.
TEST(SyncInfoDialog, AnExpiredTokenReadsZeroAndAMissingOneKeepsTheIndicator) {
    Fixture f;
    f.token = tokenExpiringAt(kNow - 10);
    auto d = f.dialog();
    d->tickToken();
    EXPECT_EQ(d->tokenText(), "00h 00m 00s");
    EXPECT_EQ(d->tokenBadge()->tone(), uikit::ConditionTextType::negative);

    // Needs a new dialog, since the first tick has already taken the indicator away from the one
    // above.
    f.token = emptyTokenRecord;
    auto empty = f.dialog();
    empty->tickToken();
    EXPECT_TRUE(empty->tokenIndicatorShown());
    EXPECT_EQ(empty->tokenText(), "");
}

// Never calls tickToken() itself: the dialog's own timer has to fire while waitUntil runs, within
// 3000 ms. The fixture's clock stands still, so the text is 09s however many ticks have passed.
TEST(SyncInfoDialog, TheTimerTicksOnItsOwnAfterOneSecond) {
    Fixture f;
    auto d = f.dialog();
    d->show();
    ASSERT_TRUE(testing_support::waitUntil([&] { return !d->tokenIndicatorShown(); }, 3000));
    EXPECT_EQ(d->tokenText(), "05h 03m 09s");
}

TEST(SyncInfoDialog, OnlyTheCloseButtonRunsTheRefresh) {
    Fixture f;
    auto closed = f.dialog();
    closed->show();
    // Invoked on the same thread, the click runs directly, so the refresh is counted and the
    // dialog hidden before the next line.
    QMetaObject::invokeMethod(closed->closeButton(), "click");
    EXPECT_EQ(f.refreshes, 1);
    EXPECT_FALSE(closed->isVisible());

}

// From its button the dialog is a card over the dimmed window, as the kit's other dialogs: Escape
// and a press beside the card close it without the refresh, its close button with it.
TEST(SyncInfoButton, TheDialogIsACardOverTheWindowAndOnlyItsCloseButtonRefreshes) {
    uikit::applyAppTheme(*qApp);
    Fixture f;
    QWidget window;
    window.resize(800, 600);
    // The window owns the button. Both callbacks refer to f, which is declared before the window
    // and therefore outlives the button.
    auto* button = new SyncInfoButton(f.readers(), [&] { ++f.refreshes; }, &window);
    window.show();
    // Presses the button and waits until the dialog is a visible descendant of the window. It uses
    // EXPECT because a lambda that returns a value cannot hold an ASSERT; each caller asserts the
    // pointer instead.
    auto open = [&]() -> SyncInfoDialog* {
        QTest::mouseClick(button, Qt::LeftButton);
        SyncInfoDialog* dialog = nullptr;
        EXPECT_TRUE(testing_support::waitUntil([&] {
            dialog = window.findChild<SyncInfoDialog*>();
            return dialog && dialog->isVisible();
        }));
        return dialog;
    };
    // Waits until the dialog object is gone, not merely hidden. Otherwise the next open() could
    // find the old dialog.
    auto closed = [&] { return testing_support::waitUntil([&] { return !window.findChild<SyncInfoDialog*>(); }); };

    SyncInfoDialog* dialog = open();
    ASSERT_TRUE(dialog);
    // The card's parent is the overlay, which takes both the Escape key and the press beside the
    // card below.
    auto* overlay = qobject_cast<uikit::ModalOverlay*>(dialog->parentWidget());
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->geometry(), window.rect()) << "the backdrop covers the window";
    EXPECT_TRUE(window.rect().contains(dialog->geometry())) << "the card lies inside the window";
    // The tolerance of 2 pixels absorbs integer rounding: the centre of an 800 pixel wide
    // rectangle is 399, and a card of odd width cannot be centred exactly.
    EXPECT_NEAR(dialog->geometry().center().x(), window.rect().center().x(), 2);
    window.grab().save(testing_support::testOutputDir("sync") + "/sync_info_over_window.png");
    QTest::keyClick(overlay, Qt::Key_Escape);
    ASSERT_TRUE(closed());
    EXPECT_EQ(f.refreshes, 0);

    dialog = open();
    ASSERT_TRUE(dialog);
    // The point is in the overlay's coordinates, near its top left corner and away from the
    // centred card.
    QTest::mouseClick(dialog->parentWidget(), Qt::LeftButton, {}, QPoint(4, 4));
    ASSERT_TRUE(closed());
    EXPECT_EQ(f.refreshes, 0);

    dialog = open();
    ASSERT_TRUE(dialog);
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(closed());
    // The total over all three openings: the first two closings added nothing.
    EXPECT_EQ(f.refreshes, 1);
}

// The button reads the state once when built and again at each syncStateChanged(); changing
// f.state alone is not expected to repaint it.
TEST(SyncInfoButton, BadgeAndIconFollowTheState) {
    Fixture f;
    int refreshes = 0;
    SyncInfoButton button(f.readers(), [&] { ++refreshes; });
    EXPECT_EQ(button.badgeText(), "3");
    EXPECT_TRUE(button.isCrossedOut());
    // A count of zero gives an empty badge, not "0".
    f.state = {LocalSyncStatus::synced, 0, 0.0};
    button.syncStateChanged();
    EXPECT_EQ(button.badgeText(), "");
    EXPECT_FALSE(button.isCrossedOut());

    f.state = {LocalSyncStatus::unsynced, 1, 0.0};
    button.syncStateChanged();
    button.resize(48, 48);
    button.grab().save(testing_support::testOutputDir("sync") + "/sync_info_button_unsynced.png");

    SyncInfoDialog* dialog = button.openDialog();
    ASSERT_NE(dialog, nullptr);
    // While a dialog is open, a second call must return the same object and not stack another one.
    EXPECT_EQ(button.openDialog(), dialog) << "one dialog at a time";
    QMetaObject::invokeMethod(dialog->closeButton(), "click");
    EXPECT_EQ(refreshes, 1);
}

// The button sits in the app bar, whose theme writes white on blue: the dialog it opens lies over
// the window, outside the bar, and reads dark on its light ground, its title and headings too.
TEST(SyncInfoButton, TheDialogFromTheAppBarReadsDarkOnLight) {
    uikit::applyAppTheme(*qApp);  // each test case runs in its own process
    Fixture f;
    QWidget window;
    auto* bar = new QWidget(&window);
    // Set before the window is shown, because a style sheet rule that selects on a dynamic
    // property is resolved when the widget is polished.
    bar->setProperty("role", "appBar");
    auto* button = new SyncInfoButton(f.readers(), [] {}, bar);
    window.resize(400, 300);
    window.show();
    QTest::mouseClick(button, Qt::LeftButton);
    // Looked up without waiting: the press is handled inside mouseClick, so the dialog has to
    // exist by now. Only its becoming visible is waited for.
    SyncInfoDialog* dialog = window.findChild<SyncInfoDialog*>();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(testing_support::waitUntil([&] { return dialog->isVisible(); }));
    const QColor ground = dialog->palette().color(dialog->backgroundRole());
    QStringList shown;
    for (QLabel* label : dialog->findChildren<QLabel*>()) {
        if (label->text().isEmpty() || !label->isVisible()) continue;
        // Before polishing, the palette may not yet hold the colour the style gives the label.
        label->ensurePolished();
        shown << label->text();
        const QColor ink = label->palette().color(label->foregroundRole());
        if (qobject_cast<uikit::StatusBadge*>(label)) {
            // A chip writes in its tone's colour on a pale fill of it.
            EXPECT_LT(ink.lightness(), 200) << label->text().toStdString() << " is drawn in " << ink.name().toStdString();
            continue;
        }
        // Lightness runs from 0 to 255, so white ink inherited from the bar (255) fails here. The
        // next check also asks for distance from the ground: ink 30 on ground 250 differs by 220
        // and passes.
        EXPECT_LT(ink.lightness(), 128) << label->text().toStdString() << " is drawn in " << ink.name().toStdString();
        EXPECT_GT(std::abs(ink.lightness() - ground.lightness()), 100) << label->text().toStdString();
    }
    // Proves that the loop saw the title and the headings; with no visible label it would have
    // passed without checking anything.
    EXPECT_TRUE(shown.contains("Sync Info.")) << shown.join(" | ").toStdString();
    EXPECT_TRUE(shown.contains("Name") && shown.contains("Status")) << shown.join(" | ").toStdString();
    dialog->close();
}

// A real database with two refused transactions, the dialog opened by a press on the button,
// and each refused change handled by a click.
TEST(SyncInfoScreen, RefusedChangesAreListedAndRetriedOrDiscardedByMouse) {
    // Declared first and so destroyed last: the directory is removed after the objects that use
    // its files are gone.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto sync = database::engine::SyncDatabase::open(
        dir.path() + "/powersync.db", testing_support::rawDatabaseKey("key"), database::engine::appEngineSchema());
    database::engine::DatabaseClient database(sync, database::engine::appOrmMigration());
    database.ensureOpen();
    PowersyncClient powersync(sync, "Brivano/attachments", dir.path() + "/attachments");
    ApiClient api(ApiEndpoints{"http://127.0.0.1:9", "http://127.0.0.1:9"});
    // The connector gets plain pointers, so the client objects are declared before it and outlive
    // it.
    SyncConnector::Dependencies deps;
    deps.apiClient = &api;
    deps.databaseClient = &database;
    deps.powersyncClient = &powersync;
    SyncConnector connector(std::move(deps));

    database.batch([](database::engine::Batch& b) { b.insert("parties", {{"id", "p-1"}, {"name", "A"}}); });
    // Refusing takes the transaction out of the upload queue, so the next nextCrudTransaction()
    // returns the second batch. No server is asked: the test gives the status and the message
    // itself.
    sync->nextCrudTransaction()->refuse(403, "The role may not change rows of parties");
    // One batch is one transaction: these two inserts are refused together and appear as a single
    // row, "2 change(s): parties, products".
    database.batch([](database::engine::Batch& b) {
        b.insert("parties", {{"id", "p-2"}, {"name", "B"}});
        b.insert("products", {{"id", "x-1"}, {"name", "C"}});
    });
    sync->nextCrudTransaction()->refuse(400, "Unknown column: products.colour");
    const auto refused = sync->refusedChanges();
    ASSERT_EQ(refused.size(), 2u);
    // The ids end the object names of the rows and their buttons, such as "refusedRetry_" plus the
    // id, by which the driver finds them.
    const QString first = QString::number(refused[0].id);
    const QString second = QString::number(refused[1].id);

    Fixture f;
    // With a waiting count of zero, the figure on the badge can come from the refused changes
    // alone.
    f.state = {LocalSyncStatus::synced, 0, 0.0};
    SyncInfoReaders readers = f.readers();
    readers.refused.watch = [&](std::function<void(const RefusedChanges&)> on) {
        return connector.watchRefusedChanges(on);
    };
    readers.refused.retry = [&](qint64 id) { return connector.retryRefusedChange(id); };
    readers.refused.discard = [&](qint64 id) { return connector.discardRefusedChange(id); };
    // Declared after the connector, so the window, its button and any open dialog are destroyed
    // before the object their callbacks use.
    QWidget window;
    window.resize(1024, 768);
    auto& button = *new SyncInfoButton(readers, [] {}, &window);
    button.resize(48, 48);
    window.show();
    // Nothing waits to go up, but two changes wait for the user: the badge counts them.
    ASSERT_TRUE(testing_support::waitUntil([&] { return button.badgeText() == "2"; })) << button.badgeText().toStdString();
    testing_support::ScreenDriver bar([&] { return &button; }, "sync");
    bar.click(&button);
    // The dialog is looked up afresh at each use, as it exists only while open.
    testing_support::ScreenDriver screen([&]() -> QWidget* { return window.findChild<SyncInfoDialog*>(); }, "sync");
    ASSERT_TRUE(screen.waitForText("Server (403): The role may not change rows of parties"));
    ASSERT_TRUE(screen.waitForText("Server (400): Unknown column: products.colour"));
    EXPECT_TRUE(screen.shownText("2 change(s): parties, products"));
    EXPECT_TRUE(screen.shownText("1 change(s): parties"));
    screen.shot("sync_info_refused");

    // Retry: the row leaves the list and the transaction is queued again.
    screen.click("refusedRetry_" + first);
    ASSERT_TRUE(testing_support::waitUntil([&] { return !screen.visible("refusedChange_" + first); }, 10000));
    EXPECT_TRUE(screen.visible("refusedChange_" + second));
    // Both refusals had emptied the queue, so the one waiting transaction is the retried one; its
    // first entry, p-1, confirms it.
    EXPECT_EQ(sync->pendingTransactionCount(), 1);
    EXPECT_EQ(sync->nextCrudTransaction()->entries.front().id, "p-1");

    // Discard while a download slice holds the write lock: the press returns at once and the row
    // waits, taking no second press; the last one goes, and the section with it, once the lock is free.
    EXPECT_TRUE(testing_support::waitUntil([&] { return button.badgeText() == "1"; })) << button.badgeText().toStdString();
    testing_support::HeldWriteLock slice(*sync);
    screen.click("refusedDiscard_" + second);
    auto* row = window.findChild<QWidget*>("refusedChange_" + second);
    ASSERT_NE(row, nullptr);
    EXPECT_FALSE(row->isEnabled());
    // Still one: the discard has not reached the database while the lock is held, though the press
    // has already disabled the row.
    EXPECT_EQ(sync->refusedChangeCount(), 1);
    slice.release();
    ASSERT_TRUE(testing_support::waitUntil([&] { return !screen.visible("syncInfoRefused"); }, 10000));
    // The badge empties although the retried transaction still waits in the database, because the
    // fixture's state keeps its count at zero.
    EXPECT_TRUE(testing_support::waitUntil([&] { return button.badgeText().isEmpty(); })) << button.badgeText().toStdString();
    EXPECT_EQ(sync->refusedChangeCount(), 0);
    EXPECT_EQ(sync->pendingTransactionCount(), 1) << "a discard leaves the queue alone";
}

}  // namespace
