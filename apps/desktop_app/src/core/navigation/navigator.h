#pragma once
// The application's page stacks: a window-level stack (full-window pages and the main frame) and
// a stack inside the frame. Navigation goes by route name; every change publishes the pair of
// the location now shown and the one before.
#include "core/navigation/permission_guard.h"
#include "core/navigation/route_entry.h"

#include <QPointer>
#include <QUrl>
#include <QUrlQuery>
#include <QWidget>

#include <any>
#include <functional>
#include <vector>

class QStackedWidget;

namespace core {

struct RoutePair {
    QUrl current;
    QUrl previous;  // empty before the first change
    bool operator==(const RoutePair&) const = default;
};

class Navigator : public QWidget {
    Q_OBJECT
public:
    using PopCallback = std::function<void(const std::any& result)>;
    // Builds the frame around the frame's page stack; `key` is the current business id.
    using FrameFactory = std::function<QWidget*(const QString& key, QWidget* frameStack)>;

    struct Options {
        RouteTable routes;
        // The current business id, read at each navigation that touches the frame.
        std::function<QString()> currentBusinessId;
        FrameFactory frameFactory;  // default: the bare page stack
        std::function<void(const RoutePair&)> onRouteChanged;
        // Checks the "permission" extra of every route before it is built; none: no check.
        RouteGuard guard;
    };

    explicit Navigator(Options options, QWidget* parent = nullptr);
    ~Navigator() override;

    // Makes the route the only page of its stack (a frame route: the frame's only page).
    void go(const QString& name, const RouteExtras& extras = {}, const QUrlQuery& query = {});
    // Puts the route on top of its stack; `onPopped` receives the result when it is popped.
    void push(const QString& name, const RouteExtras& extras = {}, PopCallback onPopped = {},
              const QUrlQuery& query = {});
    // Replaces the top page; a full-window route replacing a frame page replaces the frame.
    void replace(const QString& name, const RouteExtras& extras = {}, const QUrlQuery& query = {});
    // The error page of a route that cannot be served, as the frame's only page (the panel stays usable).
    void goErrorInFrame();
    bool canPop() const;
    // Pops the top page (frame stack first); false when only one page is left.
    bool pop(const std::any& result = {});

    // The routes it serves.
    const RouteTable& routes() const { return options_.routes; }
    QString topName() const;
    QUrl location() const;
    RoutePair routePair() const { return pair_; }
    QWidget* topPage() const;
    QWidget* frame() const { return frame_; }
    QString frameKey() const { return frameKey_; }
    int rootDepth() const { return int(root_.size()); }
    int frameDepth() const { return int(frameEntries_.size()); }

    // The stack the route's pages are shown in (the frame's, or the window's while no frame is up).
    // A page made hidden there ahead of its use is shown without being moved: a widget given
    // another parent is styled again with all of its children under the application's style sheet.
    QWidget* placeOf(const QString& name) const;
    // A page its route keeps for later: when popped or replaced it is hidden where it is, not deleted.
    void keepWhenDropped(QWidget* page, bool keep = true);
    // True while an entry of either stack shows `page`.
    bool holds(const QWidget* page) const;

signals:
    void locationChanged(const QUrl& current, const QUrl& previous);

private:
    struct Entry {
        QString name;
        const RouteEntry* route = nullptr;  // null for the frame itself and for unknown names
        QUrl location;
        QString pageKey;
        QPointer<QWidget> page;
        PopCallback onPopped;
        bool isFrame = false;
    };

    Entry makeEntry(const QString& name, const RouteExtras& extras, const QUrlQuery& query);
    QWidget* buildPage(const RouteEntry* route, const QString& name, const RouteExtras& extras);
    bool isFrameRoute(const RouteEntry* route) const;
    // Makes sure a frame for the current business is at the bottom of the window stack.
    void ensureFrame();
    void destroyFrame();
    void clearRootAboveFrame();
    void clearFrameStack();
    void dropEntry(Entry& entry);
    // Puts the entry's page on top of the window stack or of the frame's stack.
    void pushRoot(Entry entry);
    void pushInFrame(Entry entry);
    void showTop();
    void publish();

    Options options_;
    QStackedWidget* rootStack_ = nullptr;
    QStackedWidget* frameStack_ = nullptr;  // inside frame_
    QPointer<QWidget> frame_;
    QString frameKey_;
    std::vector<Entry> root_;          // bottom first; the frame, when there is one, is root_[0]
    std::vector<Entry> frameEntries_;  // bottom first
    RoutePair pair_;
};

}  // namespace core
