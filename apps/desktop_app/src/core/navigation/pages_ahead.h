#pragma once
// A page likely to be opened next, built hidden ahead of its use while the window is idle, so that
// its opening costs its show and paint alone. The area owning the route answers; the frame asks
// once its own page has settled. Nothing is built for a route no area answers.
#include "core/navigation/route_extras.h"

#include <QHash>
#include <QString>

#include <functional>
#include <utility>

namespace core {

class Navigator;

class PagesAhead {
public:
    using Build = std::function<void(Navigator& navigator, const RouteExtras& extras)>;
    void answerWith(const QString& route, Build build) { builds_.insert(route, std::move(build)); }
    bool answers(const QString& route) const { return builds_.contains(route); }
    void buildAhead(Navigator& navigator, const QString& route, const RouteExtras& extras) const {
        if (const auto it = builds_.constFind(route); it != builds_.constEnd() && *it) (*it)(navigator, extras);
    }

private:
    QHash<QString, Build> builds_;
};

}  // namespace core
