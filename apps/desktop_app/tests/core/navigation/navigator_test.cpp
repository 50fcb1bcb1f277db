/*
 * Covers the choice of the first route and the Navigator's handling of its two levels: a root
 * stack for full-window pages and the frame, and a stack of pages inside the frame. The fixture
 * gives the Navigator small label pages and callbacks that record what it does, so tests compare
 * published route pairs, depths and page pointers. A switch with go leaves one page in the frame,
 * push adds one, and replace swaps the top. Unknown routes, failing page builders and screens that
 * are not available each end in a page of their own kind.
 */
#include "core/navigation/error_page.h"
#include "core/navigation/initial_location.h"
#include "core/navigation/navigator.h"
#include "core/navigation/not_available_page.h"

#include "testing/event_loop.h"

#include "uikit/l10n.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>

using namespace core;

TEST(InitialLocation, FirstMatchingCaseWins) {
    // Onboarding needs a first launch with neither a user nor a business; either one turns the
    // result into sign-in. With a user, a business and the PIN in use, the unlocked flag picks
    // between home and PIN entry.
    const struct {
        bool firstLaunch, signedIn;
        const char* business;
        bool unlocked, usePin;
        const char* expected;
    } cases[] = {
        {true, false, "", false, true, "/onboarding"},
        {true, true, "", false, true, "/sign_in"},  // first launch but a stored user
        {true, false, "b-1", false, true, "/sign_in"},
        {false, true, "b-1", false, true, "/pin_entry"},
        {false, true, "b-1", true, true, "/dashboard"},
        {false, true, "b-1", true, false, "/sign_in"},  // PIN off: always sign in
        {false, true, "b-1", false, false, "/sign_in"},
        {false, true, "", true, true, "/sign_in"},  // no current business
        {false, false, "", false, true, "/sign_in"},
    };
    // The parts as the accounts and dashboard areas claim them.
    RouteRoles roles;
    // The roles are claimed before the cases run, because the expected paths are these names with
    // a slash in front.
    roles.claim(RouteRole::onboarding, "onboarding");
    roles.claim(RouteRole::signIn, "sign_in");
    roles.claim(RouteRole::pinEntry, "pin_entry");
    roles.claim(RouteRole::home, "dashboard");
    // The refused claim must also leave the first one in place: the unlocked case below still
    // expects "/dashboard".
    EXPECT_FALSE(roles.claim(RouteRole::home, "sale_list")) << "a part has one route";
    for (const auto& c : cases)
        EXPECT_EQ(initialLocation({c.firstLaunch, c.signedIn, c.business, c.unlocked, c.usePin}, roles), c.expected)
            << c.firstLaunch << c.signedIn << c.business << c.unlocked << c.usePin;
}

namespace {

// A label that keeps the redirect_from extra it was built with, so a test can tell which
// navigation created the page. Without that extra, redirect stays empty.
class PageOf : public QLabel {
public:
    PageOf(const QString& name, const RouteExtras& extras) : QLabel(name) {
        if (const QString* s = extras.get<QString>("redirect_from")) redirect = *s;
    }
    QString redirect;
};

RouteEntry page(const QString& name, WindowKind window, PageKeyRule rule = PageKeyRule::none) {
    // The name is captured by value, since the builder runs long after this function's parameter
    // is gone.
    return RouteEntry{name, window,
                      [name](RouteContext&, const RouteExtras& extras) { return new PageOf(name, extras); }, rule};
}

class NavigatorTest : public ::testing::Test {
protected:
    NavigatorTest() {
        Navigator::Options options;
        options.routes = {page("sign_in", WindowKind::fullWindow),
                          page("pin_entry", WindowKind::fullWindow),
                          page("dashboard", WindowKind::frame),
                          page("sale_list", WindowKind::frame),
                          page("sale_details", WindowKind::frame),
                          page("product_list", WindowKind::frame, PageKeyRule::fromRedirect),
                          page("sale_entry", WindowKind::frame, PageKeyRule::uniquePerNavigation),
                          RouteEntry{"broken", WindowKind::frame, [](RouteContext&, const RouteExtras&) -> QWidget* {
                                         throw std::runtime_error("x");
                                     }}};
        // Reads the member at each call, so a test switches business by assigning to it, without
        // building a new Navigator.
        options.currentBusinessId = [this] { return business; };
        // Uses the page stack itself as the frame and notes the key on it, so tests can count
        // builds and see which business a frame belongs to.
        options.frameFactory = [this](const QString& key, QWidget* stack) {
            ++framesBuilt;
            stack->setProperty("frameKey", key);
            return stack;
        };
        options.onRouteChanged = [this](const RoutePair& p) { pairs.push_back(p); };
        nav = std::make_unique<Navigator>(std::move(options));
    }

    QString top() const { return nav->topName(); }
    // Needs at least one published pair; calling it before the first navigation would read the
    // back of an empty vector.
    std::pair<QString, QString> lastPair() const {
        return {pairs.back().current.toString(), pairs.back().previous.toString()};
    }

    QString business = "b-1";
    int framesBuilt = 0;
    std::vector<RoutePair> pairs;
    // Declared last so that it is destroyed first, while the members its callbacks refer to still
    // exist.
    std::unique_ptr<Navigator> nav;
};

}  // namespace

TEST_F(NavigatorTest, PushPopAndSwitchPublishTheRoutePair) {
    nav->go("sale_list");
    EXPECT_EQ(lastPair(), std::make_pair(QString("/sale_list"), QString()));
    nav->push("sale_details");
    EXPECT_EQ(lastPair(), std::make_pair(QString("/sale_details"), QString("/sale_list")));
    nav->go("dashboard");
    // The previous route is the page that was on top, sale_details, not the sale_list beneath it.
    EXPECT_EQ(lastPair(), std::make_pair(QString("/dashboard"), QString("/sale_details")));
    EXPECT_EQ(nav->frameDepth(), 1);
    EXPECT_FALSE(nav->canPop());
    EXPECT_FALSE(nav->pop());
    EXPECT_EQ(pairs.size(), 3u) << "a refused pop publishes nothing";
}

TEST_F(NavigatorTest, PopHandsTheResultToThePusher) {
    nav->go("sale_list");
    std::any received;
    nav->push("pin_entry", {}, [&](const std::any& result) { received = result; });
    EXPECT_EQ(top(), "pin_entry");
    EXPECT_EQ(nav->rootDepth(), 2) << "a full-window page goes over the frame";
    ASSERT_TRUE(nav->pop(true));
    // The pointer form gives null for a wrong type, so the test stops here instead of throwing in
    // the value cast below.
    ASSERT_TRUE(std::any_cast<bool>(&received));
    EXPECT_TRUE(std::any_cast<bool>(received));
    EXPECT_EQ(top(), "sale_list");
    EXPECT_EQ(lastPair(), std::make_pair(QString("/sale_list"), QString("/pin_entry")));
}

TEST_F(NavigatorTest, ReplaceSwapsTheTopAndLeavingTheFrameDropsIt) {
    nav->go("sale_list");
    nav->push("sale_details");
    nav->replace("sale_entry");
    // The depth stays 2: sale_list remains below and sale_entry takes the place of sale_details.
    EXPECT_EQ(nav->frameDepth(), 2);
    EXPECT_EQ(top(), "sale_entry");
    // A QPointer turns null when its widget is deleted, so it can be checked after the Navigator
    // has let go of the frame.
    QPointer<QWidget> frame = nav->frame();
    nav->replace("sign_in");  // sign-out
    EXPECT_EQ(top(), "sign_in");
    EXPECT_EQ(nav->rootDepth(), 1);
    EXPECT_EQ(nav->frame(), nullptr);
    // The deletion may happen only once the event loop runs, hence the bounded wait. Its result is
    // not used; the next line is the check.
    testing_support::waitUntil([&] { return frame.isNull(); }, 1000);
    EXPECT_TRUE(frame.isNull()) << "the frame and its pages are deleted";
    nav->replace("dashboard");
    EXPECT_EQ(top(), "dashboard");
    EXPECT_EQ(nav->rootDepth(), 1);
}

TEST_F(NavigatorTest, FrameIsRebuiltOnlyWhenTheBusinessChanges) {
    nav->go("dashboard");
    nav->push("sale_list");
    EXPECT_EQ(framesBuilt, 1);
    nav->push("sale_details");
    EXPECT_EQ(framesBuilt, 1);
    // Changing the business builds nothing by itself; the next go finds the new key and replaces
    // the frame. The old pages do not carry over, so the depth is 1.
    business = "b-2";
    nav->go("dashboard");
    EXPECT_EQ(framesBuilt, 2);
    EXPECT_EQ(nav->frameKey(), "b-2");
    EXPECT_EQ(nav->frameDepth(), 1);
    EXPECT_EQ(nav->frame()->property("frameKey").toString(), "b-2");
}

TEST_F(NavigatorTest, PageKeysDecideWhetherASwitchKeepsThePage) {
    nav->go("product_list", RouteExtras::map({{"redirect_from", QString("from_low_stock")}}));
    QWidget* first = nav->topPage();
    nav->go("product_list", RouteExtras::map({{"redirect_from", QString("from_low_stock")}}));
    EXPECT_EQ(nav->topPage(), first) << "same key: same page";
    nav->go("product_list", RouteExtras::map({{"redirect_from", QString("from_out_of_stock")}}));
    // The first page may be deleted by now, so its pointer is only compared and never
    // dereferenced.
    EXPECT_NE(nav->topPage(), first);
    EXPECT_EQ(static_cast<PageOf*>(nav->topPage())->redirect, "from_out_of_stock");

    nav->go("sale_entry");
    QWidget* sale = nav->topPage();
    nav->go("sale_entry");
    EXPECT_NE(nav->topPage(), sale) << "a new sale form every time";
}

TEST_F(NavigatorTest, UnknownOrFailingRoutesShowTheErrorPageInsideTheFrame) {
    nav->go("no_such_screen");
    auto* error = qobject_cast<ErrorPage*>(nav->topPage());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->type(), ErrorType::missing);
    EXPECT_EQ(error->scope(), ErrorScope::route);
    EXPECT_TRUE(nav->frame()) << "the frame stays usable";
    nav->go("broken");
    // The exception thrown by the page builder does not reach the caller; it becomes an error
    // page, and the following go works as usual.
    ASSERT_TRUE(qobject_cast<ErrorPage*>(nav->topPage()));
    nav->go("sale_list");
    EXPECT_EQ(top(), "sale_list");
}

// A screen of an area not built yet names the screen in the user's language and never shows
// its route path.
TEST(NotAvailablePage, NamesTheScreenInTheUsersLanguageWithoutItsPath) {
    RouteEntry entry = notAvailableRoute("stock_summary", WindowKind::frame);
    EXPECT_EQ(entry.path(), "/stock_summary");
    // Only the routes are given and the other options stay empty, so a frame page must open
    // without a frame factory or business callback.
    std::unique_ptr<Navigator> nav = std::make_unique<Navigator>(Navigator::Options{{entry}, {}, {}, {}});
    nav->go("stock_summary");
    auto* page = qobject_cast<NotAvailablePage*>(nav->topPage());
    ASSERT_TRUE(page);
    // Kept as a copy, because the label's own text changes with the language further down.
    const QString english = page->findChild<QLabel*>("notAvailableTitle")->text();
    EXPECT_FALSE(english.isEmpty());
    EXPECT_EQ(page->findChild<QLabel*>("notAvailableText")->text(), "This screen is not available yet.");
    for (QLabel* label : page->findChildren<QLabel*>())
        EXPECT_FALSE(label->text().contains('/')) << label->text().toStdString();
    // The page is not built again: the same labels must take on the new text while they exist.
    uikit::setCurrentLanguage(uikit::Language::bengali);
    EXPECT_EQ(page->findChild<QLabel*>("notAvailableText")->text(), QString::fromUtf8("এই স্ক্রিনটি এখনো তৈরি হয়নি।"));
    EXPECT_NE(page->findChild<QLabel*>("notAvailableTitle")->text(), english) << "the title follows the language";
    // The language is shared by the whole process, so it is set back for the tests that run
    // afterwards.
    uikit::setCurrentLanguage(uikit::Language::english);
}
