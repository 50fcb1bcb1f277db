/*
 * Drives the main frame as a real Navigator opens it, with stub services, a small route table
 * whose pages are plain labels, and a fixed list of menus. A test's first go() makes the navigator
 * call the fixture's frame factory, which builds the MainFrame and hands it the menu groups at
 * once. Tests then find widgets by object name, call the frame or its cubit directly, or send
 * mouse events through the window. Groups, business and language therefore have to be set before
 * that first go(), and the fixture's frame pointer is null until then. The language is shared by
 * the whole process, so tests that switch it end by setting English again.
 */
#include "core/frame/main_frame.h"
#include "core/navigation/route_table.h"
#include "testing/declared_routes.h"
#include "core/foundation/errors.h"
#include "core/navigation/error_page.h"
#include "core/navigation/navigator.h"
#include "core/network/network_failure.h"

#include "testing/event_loop.h"
#include "testing/visible_texts.h"
#include "uikit/l10n.h"
#include "uikit/labels.h"
#include "uikit/theme.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace core;
using core::ReportMenuGroup;
using core::ReportMenuItem;

namespace {

// The frame's services as a test gives them: an action left unset fails as the real one does
// without its service; the streams deliver nothing.
struct FakeNavigationServices : NavigationServices {
    Subscription watchCurrentUser(std::function<void(const UserAccount&)>) override { return {}; }
    // The one stream here that can deliver: with a business set, the callback runs once, inside
    // this call, before the subscription is returned. Changing the field later reaches nobody.
    Subscription watchUserBusiness(const QString&, std::function<void(const UserBusinessSummary&)> on) override {
        if (business) on(*business);
        return {};
    }
    // The error is thrown out of the call itself and never reaches done, so a caller meets two
    // ways of failing: a throw here, or an exception pointer given to done.
    void reconnectSyncForBusiness(Completion done) override {
        if (!reconnect) throw StateError(QStringLiteral("No sync to refresh."));
        reconnect(std::move(done));
    }
    void signOut(SignOutDone done) override {
        if (!signOutAction) throw StateError(QStringLiteral("No sign-out available."));
        signOutAction(std::move(done));
    }
    std::function<void(Completion)> reconnect;
    // The callback takes an optional refusal text and an exception pointer. The cubit test below
    // treats both being empty as a completed sign-out.
    std::function<void(SignOutDone)> signOutAction;
    std::optional<UserBusinessSummary> business;
};

// The id is carried into the permission as its menu id, so a test can tell from the extras a page
// received which menu opened it: item m3 gives a permission whose menuId is "m3".
ReportMenuItem item(const QString& id, const QString& key, const QString& route, const QString& group,
                    bool write = false) {
    ReportMenuItem i;
    i.id = id;
    i.name = key;
    i.key = key;
    i.isMenu = true;
    // Only a null string leaves the route unset. The "" passed for broken_menu is empty but not
    // null, so that item carries an empty route.
    if (!route.isNull()) i.route = route;
    i.groupId = group;
    i.permission = MenuPermission{"p-" + id, key, true, write, false, false, "staff", id};
    return i;
}

// One group for each shape the panel treats differently: several menus, a single menu, and the
// "others" group. Tests pick items by position, such as groups[1].items[0] for m3, so new entries
// belong at the end. Only m1 has the write permission.
QList<ReportMenuGroup> sampleGroups() {
    return {
        ReportMenuGroup{"g1",
                        "Sales",
                        "sales_group",
                        1,
                        {item("m1", "sales", "sale_entry", "g1", true), item("m2", "sale_list", "sale_list", "g1")}},
        ReportMenuGroup{"g2", "Stock", "stock_group", 2, {item("m3", "low_stock_list", "low_stock_list", "g2")}},
        ReportMenuGroup{"g3",
                        "Others",
                        "others",
                        3,
                        {item("m4", "reports", "reports", "g3"), item("m5", "logout", "logout", "g3"),
                         item("m6", "broken_menu", "", "g3")}},
    };
}

// Owns everything the frame is given by pointer. The lambdas below capture this, so a fixture has
// to stay at the address where it was built.
class FrameFixture {
public:
    FrameFixture() {
        Navigator::Options options;
        for (const char* name : {"dashboard", "sale_entry", "sale_list", "low_stock_list", "reports", "purchase_entry",
                                 "product_entry", "quick_sale", "user_profile", "business_profile"})
            options.routes << RouteEntry{name, WindowKind::frame,
                                         [this, name](RouteContext&, const RouteExtras& extras) {
                                             // Overwritten each time a frame page is built, so it
                                             // holds what the latest one received. The sign-in
                                             // page does not record its extras.
                                             lastExtras = extras;
                                             return new QLabel(name);
                                         }};
        options.routes << RouteEntry{"sign_in", WindowKind::fullWindow,
                                     [](RouteContext&, const RouteExtras&) { return new QLabel("sign in"); }};
        options.currentBusinessId = [] { return QStringLiteral("b-1"); };
        // Runs when the navigator needs a frame, after the constructor has set navigator. Reading
        // navigator.get() outside this lambda, at this point of the constructor, would still give
        // null.
        options.frameFactory = [this](const QString& key, QWidget* stack) -> QWidget* {
            MainFrame::Context context;
            context.navigator = navigator.get();
            context.appVersion = "1.4.2";
            context.services = &services;
            context.roles = &roles;
            context.watchMenuGroups = [this](std::function<void(const QList<ReportMenuGroup>&)> on) {
                // Delivered once, during the subscribing call. A test that wants other menus
                // replaces groups before go(), as nothing is sent again afterwards.
                on(groups);
                return Subscription([] {});
            };
            // The new frame is returned to the navigator; the fixture keeps a plain pointer for
            // the checks and does not delete it.
            frame = new MainFrame(key, stack, context);
            return frame;
        };
        // The app bar titles their areas declare.
        const RouteTable declared = testing_support::declaredRoutes();
        // A route whose name has no declared counterpart keeps the title it had. This has to
        // happen before the options are moved into the navigator below.
        for (RouteEntry& route : options.routes)
            if (const RouteEntry* real = findRoute(declared, route.name)) route.title = real->title;
        navigator = std::make_unique<Navigator>(std::move(options));
        navigator->resize(1280, 800);
    }
    QList<ReportMenuGroup> groups = sampleGroups();
    FakeNavigationServices services;
    // The parts the frame opens, as the areas claim them.
    RouteRoles roles = [] {
        // Each name claimed here is also in the constructor's route list, so every part the frame
        // opens through a role finds a page.
        RouteRoles claimed;
        claimed.claim(RouteRole::home, "dashboard");
        claimed.claim(RouteRole::saleEntry, "sale_entry");
        claimed.claim(RouteRole::quickSale, "quick_sale");
        claimed.claim(RouteRole::purchaseEntry, "purchase_entry");
        claimed.claim(RouteRole::productEntry, "product_entry");
        claimed.claim(RouteRole::userProfile, "user_profile");
        claimed.claim(RouteRole::businessProfile, "business_profile");
        return claimed;
    }();
    // Declared after groups, services and roles because members are destroyed in reverse order:
    // the navigator goes first, while the things its frame points to still exist.
    std::unique_ptr<Navigator> navigator;
    MainFrame* frame = nullptr;
    RouteExtras lastExtras;
};

}  // namespace

TEST(MainFramePanel, TilesFollowTheGroupRules) {
    FrameFixture f;
    f.navigator->go("dashboard");
    f.navigator->show();
    MainFrame* frame = f.frame;
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->findChild<QAbstractButton*>("menuGroup_sales_group")) << "two menus: a group tile";
    // The group's only menu, low_stock_list, is expected as a tile of its own instead, which the
    // next check confirms.
    EXPECT_FALSE(frame->findChild<QAbstractButton*>("menuGroup_stock_group")) << "one menu: no group tile";
    EXPECT_TRUE(frame->findChild<QPushButton*>("menuTile_low_stock_list"));
    EXPECT_TRUE(frame->findChild<QPushButton*>("menuTile_reports")) << "'others' menus stand alone";
    EXPECT_FALSE(frame->findChild<QPushButton*>("menuTile_logout")) << "logout is never shown";
    EXPECT_EQ(frame->findChild<QLabel*>("panelVersion")->text(), "v1.4.2");
    EXPECT_FALSE(frame->findChild<QLabel*>("panelLogo")->pixmap().isNull()) << "the footer logo";
}

TEST(MainFramePanel, EveryEntryHasItsIconAndTheDashboardIsListedOnce) {
    FrameFixture f;
    auto groups = sampleGroups();
    // A business whose stored menus carry a dashboard of their own.
    groups.prepend(ReportMenuGroup{"g0", "Dashboard", "dashboard", 0, {item("m0", "dashboard", "dashboard", "g0")}});
    // Replaces the groups before go(), since the frame receives them while it is being set up.
    f.groups = groups;
    f.navigator->go("dashboard");
    f.navigator->show();
    MainFrame* frame = f.frame;
    ASSERT_TRUE(frame);
    // Counting matters here: findChild would return the first match and hide a second dashboard
    // tile. The panel lists a dashboard by itself, so the stored one must not add another.
    EXPECT_EQ(frame->findChildren<QAbstractButton*>("menuTile_dashboard").size(), 1);
    EXPECT_EQ(frame->findChildren<QAbstractButton*>("menuIcon_dashboard").size(), 1);
    // Collapsed: one icon per top-level entry (the group's own for a group), the label as tooltip.
    for (const char* key : {"dashboard", "sales_group", "low_stock_list", "reports", "broken_menu"}) {
        SCOPED_TRACE(key);
        auto* icon = frame->findChild<QToolButton*>(QStringLiteral("menuIcon_") + key);
        ASSERT_TRUE(icon);
        EXPECT_FALSE(icon->icon().isNull()) << "the drawn icon of the menu";
        EXPECT_TRUE(icon->text().isEmpty());
        EXPECT_FALSE(icon->toolTip().isEmpty());
    }
    EXPECT_EQ(frame->findChild<QToolButton*>("menuIcon_low_stock_list")->toolTip(),
              uikit::contentKeyLabel("low_stock_list", "low_stock_list"));
    EXPECT_FALSE(frame->findChild<QToolButton*>("menuIcon_logout"));
    // The mark is read as a property by name. If no such property were set, toBool() would give
    // false and the check would fail as well.
    EXPECT_TRUE(frame->findChild<QToolButton*>("menuIcon_dashboard")->property("selected").toBool());
    for (const char* key : {"dashboard", "low_stock_list", "reports"})
        EXPECT_FALSE(frame->findChild<QPushButton*>(QStringLiteral("menuTile_") + key)->icon().isNull()) << key;
}

TEST(MainFramePanel, NoLabelIsCutInEitherLanguage) {
    for (uikit::Language language : {uikit::Language::english, uikit::Language::bengali}) {
        SCOPED_TRACE(language == uikit::Language::english ? "en" : "bn");
        // Set before the fixture exists, so the frame's widgets are created with the labels of
        // this language.
        uikit::setCurrentLanguage(language);
        FrameFixture f;
        f.navigator->go("dashboard");
        f.navigator->show();
        MainFrame* frame = f.frame;
        auto* quickSale = frame->findChild<QToolButton*>("quickSaleButton");
        ASSERT_TRUE(quickSale);
        // The text's own width is not enough: 8 pixels are asked for beyond it. A label 60 pixels
        // wide needs a button of at least 68.
        EXPECT_GE(quickSale->width(), quickSale->fontMetrics().horizontalAdvance(quickSale->text()) + 8)
            << "the Quick Sale label fits its box";
        EXPECT_EQ(frame->panelWidth(), quickSale->width()) << "the collapsed panel is as wide as the box";
        // The sales group is clicked before anything is measured, so that its own menus can take
        // part too; tiles still hidden are passed over below.
        frame->findChild<QAbstractButton*>("menuGroup_sales_group")->click();
        frame->cubit().expandPanel();
        // The panel widens step by step. Measured halfway, tiles would be narrower than their
        // final size and fail without reason.
        ASSERT_TRUE(testing_support::waitUntil([&] { return frame->panelWidth() == frame->expandedPanelWidth(); }));
        QApplication::processEvents();
        for (QPushButton* tile : frame->findChildren<QPushButton*>()) {
            if (!tile->objectName().startsWith("menuTile_") && !tile->objectName().startsWith("menuGroup_")) continue;
            // Asks whether the tile would show if the frame did. Hidden tiles may not have been
            // laid out, so their width says nothing about cut labels.
            if (!tile->isVisibleTo(frame)) continue;
            EXPECT_GE(tile->width(), tile->sizeHint().width()) << tile->objectName().toStdString();
        }
    }
    uikit::setCurrentLanguage(uikit::Language::english);
}

TEST(MainFramePanel, TapsPassPermissionIdAndRedirect) {
    FrameFixture f;
    f.navigator->go("dashboard");
    MainFrame* frame = f.frame;
    // A fresh copy equal to the fixture's groups, which this test leaves unchanged, so the items
    // passed in are the same as those the panel shows.
    const auto groups = sampleGroups();
    frame->openMenuItem(groups[1].items[0]);  // low_stock_list
    EXPECT_EQ(f.navigator->topName(), "low_stock_list");
    ASSERT_TRUE(f.lastExtras.get<QString>("redirect_from"));
    // This origin is expected for the low stock menu only; the reports menu further down has to
    // arrive without a redirect_from.
    EXPECT_EQ(*f.lastExtras.get<QString>("redirect_from"), "from_low_stock");
    ASSERT_TRUE(f.lastExtras.get<MenuPermission>("permission"));
    EXPECT_EQ(f.lastExtras.get<MenuPermission>("permission")->menuId, "m3");
    EXPECT_EQ(frame->selectedItem().key, "low_stock_list");

    frame->openMenuItem(groups[2].items[0]);  // reports
    ASSERT_TRUE(f.lastExtras.get<QString>("id"));
    EXPECT_EQ(*f.lastExtras.get<QString>("id"), "m4");
    EXPECT_FALSE(f.lastExtras.get<QString>("redirect_from"));

    frame->openMenuItem(groups[2].items[2]);  // a menu without a route
    EXPECT_TRUE(qobject_cast<ErrorPage*>(f.navigator->topPage()));
    // Comparing pointers shows that the failure did not make the navigator build a second frame.
    EXPECT_EQ(f.navigator->frame(), frame) << "the error page opens inside the frame";
}

TEST(MainFrameQuickEntries, OpenOnlyWithAPermissionAndReplaceTheTop) {
    FrameFixture f;
    f.navigator->go("dashboard");
    f.frame->openQuickEntry(0);
    EXPECT_EQ(f.navigator->topName(), "sale_entry");
    // The sale page took the dashboard's place instead of going on top of it, so there is no page
    // left to go back to.
    EXPECT_FALSE(f.navigator->canPop());
    // The permission comes from the menu that leads to the same route: m1 is the only sample item
    // built with write set to true.
    EXPECT_TRUE(f.lastExtras.get<MenuPermission>("permission")->isWrite);
    // The purchase role is claimed and its route exists, so it is the lack of a menu, and with it
    // of a permission, that keeps the entry closed.
    f.frame->openQuickEntry(1);  // no "purchase" menu: nothing opens
    EXPECT_EQ(f.navigator->topName(), "sale_entry");
}

TEST(NavigationCubit, RefreshAndSignOutAlwaysEndInAUsableState) {
    // Each row is one way for a sign-out to end: done with nothing, done with a refusal text, done
    // with an exception, or a throw out of the call itself. The cubit has to turn the last three
    // into a failure with a message.
    const struct {
        const char* name;
        std::function<void(NavigationCubit::SignOutDone)> signOut;
        NavigationStatus status;
        QString message;
        bool signedOut;
    } cases[] = {
        {"success", [](NavigationCubit::SignOutDone done) { done(std::nullopt, nullptr); }, NavigationStatus::loading,
         "", true},
        {"refused", [](NavigationCubit::SignOutDone done) { done(QString("Data sync is not completed"), nullptr); },
         NavigationStatus::failure, "Data sync is not completed", false},
        {"offline",
         [](NavigationCubit::SignOutDone done) {
             done(std::nullopt, std::make_exception_ptr(NetworkFailure::clientOffline()));
         },
         NavigationStatus::failure, "This operation requires internet access.", false},
        {"unexpected", [](NavigationCubit::SignOutDone) { throw std::runtime_error("no refresh record"); },
         NavigationStatus::failure, "An unknown error occurred.", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool signedOut = false;
        // Declared before the cubit that is given it, so it is destroyed after the cubit.
        FakeNavigationServices services;
        services.signOutAction = c.signOut;
        NavigationCubit cubit(services, "b-1", [&] { signedOut = true; });
        cubit.requestSignOut();
        EXPECT_EQ(signedOut, c.signedOut);
        // After a completed sign-out only the callback counts; status and message are compared for
        // the rows that end in failure.
        if (!c.signedOut) {
            EXPECT_EQ(cubit.state().status, c.status);
            EXPECT_EQ(cubit.state().alert.message, c.message);
        }
    }
    FakeNavigationServices offline;
    offline.reconnect = [](NavigationCubit::Completion done) {
        done(std::make_exception_ptr(NetworkFailure::clientOffline()));
    };
    // The callback is left empty because this cubit is never asked to sign out.
    NavigationCubit cubit(offline, "b-1", {});
    cubit.refreshSync();
    EXPECT_EQ(cubit.state().status, NavigationStatus::failure);
    // Being offline counts as a failure in the status but is shown as a warning.
    EXPECT_EQ(cubit.state().alert.type, uikit::StatusAlertType::warning);
}

TEST(MainFrameScreenshots, ExpandedAndCollapsedInBothLanguages) {
    uikit::applyAppTheme(*qApp);  // as the application shows it (each test case runs in its own process)
    for (uikit::Language language : {uikit::Language::english, uikit::Language::bengali}) {
        uikit::setCurrentLanguage(language);
        FrameFixture f;
        f.navigator->go("dashboard");
        f.navigator->show();
        // Gives the event loop time to lay out and paint the new window before the first picture
        // is taken.
        QTest::qWait(50);
        const QString lang = language == uikit::Language::english ? "en" : "bn";
        const QString dir = testing_support::testOutputDir("screenshots");
        f.navigator->grab().save(dir + "/main_frame_collapsed_" + lang + ".png");
        f.frame->cubit().expandPanel();
        // The panel's animation ends at the expanded width.
        EXPECT_TRUE(testing_support::waitUntil([&] { return f.frame->panelWidth() == f.frame->expandedPanelWidth(); }));
        EXPECT_EQ(f.frame->panelWidth(), f.frame->expandedPanelWidth());
        f.navigator->grab().save(dir + "/main_frame_expanded_" + lang + ".png");
        if (language == uikit::Language::bengali) {
            // The fixture's menus without a label show their stored names, its page its route name.
            const QStringList left =
                testing_support::englishLeftovers(f.frame, {"Sales", "broken", "menu", "dashboard"});
            // On failure the words left in English are printed, joined by " | ", so the label
            // without a translation can be found from the log.
            EXPECT_TRUE(left.isEmpty()) << left.join(" | ").toStdString();
        }
    }
    uikit::setCurrentLanguage(uikit::Language::english);
}

// The app bar as the theme draws it: the primary colour behind white texts and white icons.
TEST(MainFrameAppBar, PrimaryBarWithWhiteTextsAndIcons) {
    uikit::applyAppTheme(*qApp);
    FrameFixture f;
    f.navigator->go("dashboard");
    f.navigator->resize(1366, 768);
    f.navigator->show();
    auto* bar = f.frame->findChild<QWidget*>("appBar");
    ASSERT_TRUE(bar);
    // Until the bar is visible and has a width, grabbing it would not give a picture worth
    // sampling.
    ASSERT_TRUE(testing_support::waitUntil([&] { return bar->isVisible() && bar->width() > 0; }));
    const QImage image = bar->grab().toImage();
    auto* title = f.frame->findChild<QLabel*>("appBarTitle");
    ASSERT_TRUE(title);
    // In the bar's margin its own background shows.
    EXPECT_EQ(image.pixelColor(1, 1).rgb(), uikit::colors::primary.rgb());
    for (const char* name : {"appBarTitle", "appBarBusinessName", "appBarUserName"}) {
        auto* label = f.frame->findChild<QLabel*>(name);
        ASSERT_TRUE(label) << name;
        EXPECT_EQ(label->palette().color(label->foregroundRole()), uikit::colors::onPrimary) << name;
    }
    // The way back (or home) is drawn white: its brightest and commonest ink is white.
    auto* leading = f.frame->findChild<QToolButton*>("appBarLeading");
    ASSERT_TRUE(leading);
    const QImage icon = leading->icon().pixmap(24, 24).toImage();
    int white = 0, inked = 0;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x) {
            const QColor c = icon.pixelColor(x, y);
            // Pixels less than half opaque are mostly the smoothed edges of the drawing and the
            // empty ground, so they count neither as ink nor as white.
            if (c.alpha() < 128) continue;
            ++inked;
            // The comparison adds 1 or 0. All three channels must be above 240: (250, 250, 250)
            // counts as white, (255, 255, 240) does not.
            white += c.red() > 240 && c.green() > 240 && c.blue() > 240;
        }
    // Without this an empty icon would pass, since 0 white pixels equal 0 inked ones.
    ASSERT_GT(inked, 0);
    // Every inked pixel has to be white: with 120 inked and one of them grey, white is 119 and the
    // check fails.
    EXPECT_EQ(white, inked);
}

// A synced business name is shown as written: markup in it is never read (the application's theme
// installs the guard, as the application does at start).
TEST(MainFrameAppBar, TheBusinessNameShowsLiterally) {
    uikit::applyAppTheme(*qApp);
    for (const QString& name : {QString("Rahim <b>Store</b>"), QString("<font color=red size=7>Big</font>"),
                               QString("<a href=\"https://x.example\">Shop</a>")}) {
        FrameFixture f;
        // Set before go() because the stub delivers the business only at the moment of
        // subscribing.
        f.services.business = UserBusinessSummary{"b-1", name, QString()};
        f.navigator->go("dashboard");
        f.navigator->show();
        auto* label = f.frame->findChild<QLabel*>("appBarBusinessName");
        ASSERT_TRUE(label);
        ASSERT_TRUE(testing_support::waitUntil([&] { return label->isVisible() && label->text() == name; }))
            << label->text().toStdString();
        EXPECT_EQ(testing_support::shownLabelText(label), name);
        // Qt's default, AutoText, guesses the format from the text and would take names like these
        // for rich text. The format is checked as well, since text() gives back the string that
        // was set either way.
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
    }
}

// The profile menu clicked as a mouse clicks: the press goes through the window first. Each item
// acts: the two profiles open their pages, sign-out asks first.
TEST(MainFrameProfileMenu, EachItemActsOnAClickThroughTheWindow) {
    FrameFixture f;
    f.navigator->go("dashboard");
    f.navigator->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.navigator.get()));
    auto click = [&](const QString& name) {
        auto* target = f.navigator->findChild<QWidget*>(name);
        EXPECT_TRUE(target && target->isVisible()) << name.toStdString();
        if (!target || !target->isVisible()) return;
        // The event goes to the native window, not to the widget, so Qt decides who receives it. A
        // widget lying over the target, or a menu that closes on the press, would show up here,
        // while calling click() on the button would miss it.
        QTest::mouseClick(f.navigator->windowHandle(), Qt::LeftButton, {},
                          target->mapTo(f.navigator.get(), target->rect().center()));
    };
    // The fixture's pages are labels holding their route name, so a visible label with that text
    // means the page is on screen.
    auto pageShown = [&](const QString& route) {
        for (auto* label : f.navigator->findChildren<QLabel*>())
            if (label->text() == route && label->isVisible()) return true;
        return false;
    };
    const struct {
        const char* item;
        const char* route;
    } pages[] = {{"profileUser", "user_profile"}, {"profileBusiness", "business_profile"}};
    for (const auto& page : pages) {
        // Starting each round from the dashboard makes sure the page waited for was opened by this
        // round's click.
        f.navigator->go("dashboard");
        ASSERT_TRUE(testing_support::waitUntil([&] { return pageShown("dashboard"); }));
        click("profileButton");
        ASSERT_TRUE(testing_support::waitUntil([&] {
            auto* menu = f.navigator->findChild<QWidget*>("profileMenu");
            return menu && menu->isVisible();
        }));
        click(page.item);
        ASSERT_TRUE(testing_support::waitUntil([&] { return pageShown(page.route); })) << page.item;
        // The menu object outlives its closing and is only hidden, so it is looked up and asked,
        // not expected to be gone.
        EXPECT_FALSE(f.navigator->findChild<QWidget*>("profileMenu")->isVisible());
    }
    click("profileButton");
    ASSERT_TRUE(testing_support::waitUntil([&] { return f.navigator->findChild<QWidget*>("profileMenu")->isVisible(); }));
    click("profileSignOut");
    // The test ends at the question. Confirming would reach the stub's sign-out, which throws
    // because no action is set.
    ASSERT_TRUE(testing_support::waitUntil([&] {
        auto* yes = f.navigator->findChild<QWidget*>("confirmationYes");
        return yes && yes->isVisible();
    })) << "sign-out asks first";
}

// The rail as a mouse meets it: the pointer on an icon opens the panel, and the click lands on that
// icon's own row, down to the last of a long list; a page opened from the app bar moves the mark to
// its menu.
TEST(MainFrameRail, AClickOnAnIconOpensThatIconsEntry) {
    FrameFixture f;
    QList<ReportMenuItem> many;
    // All fourteen open the same route, so the page cannot tell them apart; their keys, entry_0 to
    // entry_13, do. The "others" group gives each an icon of its own.
    for (int i = 0; i < 14; ++i)
        many << item(QStringLiteral("o%1").arg(i), QStringLiteral("entry_%1").arg(i), QStringLiteral("reports"), "g4");
    f.groups = {f.groups[0], ReportMenuGroup{"g4", "Others", "others", 4, many}};
    f.navigator->resize(1280, 900);
    f.navigator->go("dashboard");
    f.navigator->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.navigator.get()));
    QWindow* window = f.navigator->windowHandle();
    QWidget* working = f.navigator->findChild<QWidget*>("workingArea");
    // The panel's lists are built again after each choice.
    auto collapsedShown = [&] {
        auto* list = f.navigator->findChild<QWidget*>("panelCollapsed");
        return list && list->isVisible();
    };
    ASSERT_TRUE(collapsedShown() && working);
    // Names and points are stored instead of widget pointers, because the lists are rebuilt after
    // each choice and the icons found now will not last.
    std::vector<std::pair<QString, QPoint>> icons;
    // The sales group's icon stands for two menus and opens no single entry, so it is left out.
    // mid(9) drops "menuIcon_", turning "menuIcon_entry_3" into "entry_3".
    for (auto* icon : f.navigator->findChild<QWidget*>("panelCollapsed")->findChildren<QToolButton*>())
        if (icon->objectName().startsWith("menuIcon_") && icon->objectName() != "menuIcon_sales_group")
            icons.emplace_back(icon->objectName().mid(9), icon->mapTo(f.navigator.get(), icon->rect().center()));
    ASSERT_EQ(icons.size(), 15u) << "the dashboard and the fourteen entries";
    for (const auto& [key, at] : icons) {
        // The pointer first rests outside the panel so that it collapses. Otherwise the next move
        // would happen inside an already open panel and test nothing about opening.
        QTest::mouseMove(window, working->mapTo(f.navigator.get(), working->rect().center()));
        ASSERT_TRUE(testing_support::waitUntil(collapsedShown)) << key.toStdString();
        QTest::mouseMove(window, at);
        ASSERT_TRUE(testing_support::waitUntil([&] {
            auto* expanded = f.navigator->findChild<QWidget*>("panelExpanded");
            return expanded && expanded->isVisible();
        })) << key.toStdString();
        // Clicks the point where the collapsed icon was, now that the panel is expanded. Rows that
        // did not line up with the icons would select a neighbour.
        QTest::mouseClick(window, Qt::LeftButton, {}, at);
        EXPECT_EQ(f.frame->selectedItem().key.toStdString(), key.toStdString()) << "the icon at y " << at.y();
    }

    // The app bar's sale entry: the sales menu is marked, no longer the last choice.
    f.frame->openQuickEntry(0);
    // Quick entry 0 opens sale_entry, which is the route of menu m1, whose key is "sales".
    ASSERT_TRUE(testing_support::waitUntil([&] { return f.frame->selectedItem().key == "sales"; }))
        << f.frame->selectedItem().key.toStdString();
}
