/*
 * Keeps the open pages on two levels: root_ holds full-window pages and, at its front, possibly
 * the frame, whose own pages are in frameEntries_. go, push and replace find the route, build its
 * page through makeEntry, place it on the level its window kind asks for, then call showTop and
 * publish. ensureFrame must run before a page is put in the frame. When the frame is the last root
 * entry, the top page is the last of frameEntries_; pop, topPage, topName and location follow that
 * rule.
 */
#include "core/navigation/navigator.h"

#include "core/foundation/app_log.h"
#include "core/foundation/guarded.h"
#include "core/foundation/logger.h"
#include "core/navigation/error_page.h"
#include "core/navigation/route_table.h"

#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace core {
namespace {

const Logger& routerLogger() { return Logger::get(QStringLiteral("AppRouter")); }

QString pageKeyOf(const RouteEntry* route, const RouteExtras& extras) {
    if (!route) return {};
    switch (route->keyRule) {
        case PageKeyRule::none:
            return {};
        case PageKeyRule::fromRedirect: {
            if (const QString* s = extras.get<QString>(QStringLiteral("redirect_from"))) return *s;
            // Navigations without the extra share this key, which differs from the key of an empty
            // redirect_from text.
            return QStringLiteral("<none>");
        }
        case PageKeyRule::uniquePerNavigation: {
            // The counter lasts for the whole process, so each call gives a new key. One go() to
            // such a route can use two: "#1" for its comparison and "#2" in makeEntry.
            static quint64 counter = 0;
            return QStringLiteral("#%1").arg(++counter);
        }
    }
    return {};
}

}  // namespace

Navigator::Navigator(Options options, QWidget* parent) : QWidget(parent), options_(std::move(options)) {
    setObjectName("navigator");
    rootStack_ = new QStackedWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(rootStack_);
}

Navigator::~Navigator() = default;

bool Navigator::isFrameRoute(const RouteEntry* route) const {
    // Unknown names are shown inside the frame, so the panel stays usable.
    return !route || route->window == WindowKind::frame;
}

QWidget* Navigator::buildPage(const RouteEntry* route, const QString& name, const RouteExtras& extras) {
    if (!route) {
        routerLogger().severe(QStringLiteral("No route is named \"%1\".").arg(name));
        return new ErrorPage(ErrorType::missing, ErrorScope::route, QVariant(name));
    }
    // Without a guard the route is allowed with its extras unchanged. With one, the builder gets
    // the extras the guard returned, not those the caller passed.
    RouteGrant grant{true, extras};
    if (options_.guard) grant = options_.guard(name, extras);
    if (!grant.allowed) return new PermissionRequiredPage(name);
    QWidget* page = nullptr;
    RouteContext context{*this};
    const RouteExtras& checked = grant.extras;
    const bool built = runGuarded([&] { page = route->build ? route->build(context, checked) : nullptr; },
                                  QStringLiteral("route ") + name);
    // A missing builder, a null page and a false from runGuarded all end here, so the caller gets
    // a widget to place in each case.
    if (!built || !page) return new ErrorPage(ErrorType::invalid, ErrorScope::route, extras.logValue());
    return page;
}

Navigator::Entry Navigator::makeEntry(const QString& name, const RouteExtras& extras, const QUrlQuery& query) {
    Entry entry;
    entry.name = name;
    entry.route = findRoute(options_.routes, name);
    // The name "orders" gives "/orders", and with a query page=2 it gives "/orders?page=2".
    QUrl location(QStringLiteral("/") + name);
    if (!query.isEmpty()) location.setQuery(query);
    entry.location = location;
    entry.pageKey = pageKeyOf(entry.route, extras);
    // The page is built here but belongs to no stack until pushRoot or pushInFrame adds it.
    entry.page = buildPage(entry.route, name, extras);
    return entry;
}

namespace {
const char* const kKeptWhenDropped = "navigatorKeepsWhenDropped";
}  // namespace

void Navigator::dropEntry(Entry& entry) {
    if (entry.page) {
        entry.page->hide();
        if (!entry.page->property(kKeptWhenDropped).toBool()) {
            // Deletion waits for the event loop, so a page may close itself from one of its own
            // signal handlers.
            entry.page->deleteLater();
        } else if (auto* stack = qobject_cast<QStackedWidget*>(entry.page->parentWidget())) {
            // Out of the stack's pages, still its child: shown again later without a move.
            stack->removeWidget(entry.page);
        }
    }
    // With the pointer cleared, dropping the same entry again does nothing.
    entry.page = nullptr;
}

QWidget* Navigator::placeOf(const QString& name) const {
    if (isFrameRoute(findRoute(options_.routes, name)) && frameStack_) return frameStack_;
    return rootStack_;
}

void Navigator::keepWhenDropped(QWidget* page, bool keep) {
    // The flag lives on the widget itself, so it survives the entry and still counts when the page
    // is placed again.
    if (page) page->setProperty(kKeptWhenDropped, keep);
}

bool Navigator::holds(const QWidget* page) const {
    if (!page) return false;
    // A kept page that was dropped is no longer held, even though the stack is still its parent.
    const auto shows = [page](const Entry& e) { return e.page == page; };
    return std::any_of(root_.begin(), root_.end(), shows) ||
           std::any_of(frameEntries_.begin(), frameEntries_.end(), shows);
}

void Navigator::clearFrameStack() {
    for (Entry& e : frameEntries_) dropEntry(e);
    frameEntries_.clear();
}

void Navigator::destroyFrame() {
    if (root_.empty() || !root_.front().isFrame) return;
    // Pages go before the frame, while their stack can still release the kept ones. Those remain
    // the stack's children and are deleted with it unless they get another parent first.
    clearFrameStack();
    dropEntry(root_.front());
    root_.erase(root_.begin());
    // The widgets may live on until the event loop runs, but placeOf and showTop must stop using
    // them now.
    frame_ = nullptr;
    frameStack_ = nullptr;
    frameKey_.clear();
}

void Navigator::clearRootAboveFrame() {
    const size_t keep = (!root_.empty() && root_.front().isFrame) ? 1 : 0;
    // From a frame, a and b, this drops b, then a, and leaves the frame. Their onPopped callbacks
    // do not run; pop alone calls them.
    while (root_.size() > keep) {
        dropEntry(root_.back());
        root_.pop_back();
    }
}

void Navigator::ensureFrame() {
    // Without the option the key is always empty, so an existing frame is never rebuilt.
    const QString key = options_.currentBusinessId ? options_.currentBusinessId() : QString();
    appLog(QStringLiteral("key: ") + key);
    const bool hasFrame = !root_.empty() && root_.front().isFrame;
    if (hasFrame && key == frameKey_) return;
    // Another business: the frame and every page in it are built anew.
    destroyFrame();
    frameStack_ = new QStackedWidget;
    frameStack_->setObjectName("frameStack");
    // The factory receives the stack to place inside its frame; without a factory the stack itself
    // is the frame.
    QWidget* frame = options_.frameFactory ? options_.frameFactory(key, frameStack_) : frameStack_;
    frame_ = frame;
    frameKey_ = key;
    Entry entry;
    entry.isFrame = true;
    entry.page = frame;
    // The frame goes to the front even if full-window pages are open, because the other methods
    // look for it at root_.front(). Callers then clear what lies above it.
    root_.insert(root_.begin(), std::move(entry));
    rootStack_->addWidget(frame);
}

void Navigator::go(const QString& name, const RouteExtras& extras, const QUrlQuery& query) {
    const RouteEntry* route = findRoute(options_.routes, name);
    if (!isFrameRoute(route)) {
        // The frame goes first, so that clearRootAboveFrame finds none to spare and empties the
        // list.
        destroyFrame();
        clearRootAboveFrame();
        pushRoot(makeEntry(name, extras, query));
    } else {
        ensureFrame();
        clearRootAboveFrame();
        const QString key = pageKeyOf(route, extras);
        // The page and its state are kept only if it is the frame's sole entry, has the same name
        // and key, and its route uses fromRedirect. Two calls with redirect_from "a" keep it; a
        // second with "b" builds a new one. A kept page retains its old location, and the new
        // extras and query are not applied.
        const bool keep = frameEntries_.size() == 1 && frameEntries_.front().name == name && route &&
                          route->keyRule == PageKeyRule::fromRedirect && frameEntries_.front().pageKey == key;
        if (!keep) {
            clearFrameStack();
            pushInFrame(makeEntry(name, extras, query));
        }
    }
    showTop();
    publish();
}

void Navigator::push(const QString& name, const RouteExtras& extras, PopCallback onPopped, const QUrlQuery& query) {
    const RouteEntry* route = findRoute(options_.routes, name);
    // Unlike in go, the guard and builder run before ensureFrame, so a change of business replaces
    // the frame after the page is built.
    Entry entry = makeEntry(name, extras, query);
    entry.onPopped = std::move(onPopped);
    if (!isFrameRoute(route)) {
        pushRoot(std::move(entry));
    } else {
        ensureFrame();
        // A frame page cannot show beneath full-window pages, so those are dropped, while the
        // frame's earlier pages stay for pop.
        clearRootAboveFrame();
        pushInFrame(std::move(entry));
    }
    showTop();
    publish();
}

void Navigator::replace(const QString& name, const RouteExtras& extras, const QUrlQuery& query) {
    const bool topInFrame = !root_.empty() && root_.back().isFrame;
    const RouteEntry* route = findRoute(options_.routes, name);
    if (root_.empty() || (topInFrame && !isFrameRoute(route))) {
        // Nothing shown yet, or leaving the frame (sign-out): the frame goes with its pages.
        go(name, extras, query);
        return;
    }
    if (topInFrame) {
        ensureFrame();
        // ensureFrame may just have rebuilt the frame for another business, which leaves no page
        // to replace.
        if (!frameEntries_.empty()) {
            dropEntry(frameEntries_.back());
            frameEntries_.pop_back();
        }
        pushInFrame(makeEntry(name, extras, query));
    } else if (isFrameRoute(route)) {
        // A full-window page replaced by a frame route: the page goes, the frame shows the route.
        dropEntry(root_.back());
        root_.pop_back();
        ensureFrame();
        // Full-window pages below the replaced one go as well; the frame's existing pages stay
        // under the new one.
        clearRootAboveFrame();
        pushInFrame(makeEntry(name, extras, query));
    } else {
        dropEntry(root_.back());
        root_.pop_back();
        pushRoot(makeEntry(name, extras, query));
    }
    showTop();
    publish();
}

void Navigator::pushRoot(Entry entry) {
    // The page is handed over before the entry is moved from; the stack becomes its parent.
    rootStack_->addWidget(entry.page);
    root_.push_back(std::move(entry));
}

void Navigator::pushInFrame(Entry entry) {
    frameStack_->addWidget(entry.page);
    frameEntries_.push_back(std::move(entry));
}

void Navigator::goErrorInFrame() {
    ensureFrame();
    clearRootAboveFrame();
    clearFrameStack();
    // Filled in by hand instead of through makeEntry, so neither the route table nor the guard has
    // a say in the error page.
    Entry entry;
    entry.name = QStringLiteral("error_page");
    entry.location = QUrl(QStringLiteral("/error_page"));
    entry.page = new ErrorPage(ErrorType::missing, ErrorScope::route);
    pushInFrame(std::move(entry));
    showTop();
    publish();
}

bool Navigator::canPop() const {
    const bool topInFrame = !root_.empty() && root_.back().isFrame;
    // The frame counts as a root entry, so a single page over it can be popped, but a lone root
    // page or the frame's last page cannot.
    return topInFrame ? frameEntries_.size() > 1 : root_.size() > 1;
}

bool Navigator::pop(const std::any& result) {
    if (!canPop()) return false;
    const bool topInFrame = root_.back().isFrame;
    // Moved out of the list so that the name and callback outlive the removal.
    Entry entry = std::move(topInFrame ? frameEntries_.back() : root_.back());
    if (topInFrame)
        frameEntries_.pop_back();
    else
        root_.pop_back();
    dropEntry(entry);
    showTop();
    publish();
    // Runs last, when the page below is already shown and published, so the callback may navigate
    // again.
    if (entry.onPopped) runGuarded([&] { entry.onPopped(result); }, QStringLiteral("pop ") + entry.name);
    return true;
}

QWidget* Navigator::topPage() const {
    if (root_.empty()) return nullptr;
    if (root_.back().isFrame) return frameEntries_.empty() ? nullptr : frameEntries_.back().page.data();
    return root_.back().page;
}

QString Navigator::topName() const {
    if (root_.empty()) return {};
    if (root_.back().isFrame) return frameEntries_.empty() ? QString() : frameEntries_.back().name;
    return root_.back().name;
}

QUrl Navigator::location() const {
    if (root_.empty()) return {};
    if (root_.back().isFrame) return frameEntries_.empty() ? QUrl() : frameEntries_.back().location;
    return root_.back().location;
}

void Navigator::showTop() {
    if (root_.empty()) return;
    // Both levels need setting: the root stack shows the frame, and the frame's stack then shows
    // its own top page.
    rootStack_->setCurrentWidget(root_.back().page);
    if (root_.back().isFrame && frameStack_ && !frameEntries_.empty())
        frameStack_->setCurrentWidget(frameEntries_.back().page);
}

void Navigator::publish() {
    const QUrl current = location();
    // The old current becomes the previous: after "/a" and "/b", going to "/c" gives "/c" and
    // "/b". A go that keeps its page publishes the same location twice. The pair is stored before
    // listeners hear of it.
    pair_ = RoutePair{current, pair_.current};
    if (options_.onRouteChanged) options_.onRouteChanged(pair_);
    emit locationChanged(pair_.current, pair_.previous);
}

}  // namespace core
