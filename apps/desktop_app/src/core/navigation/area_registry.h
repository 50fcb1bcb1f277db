#pragma once
// How an area puts its pages into the routes that core declares. Core's route table is the one
// list of route names, window kinds and owning areas; an area attaches a page builder to one of
// its names through a typed handle that carries the route's extras parser. A name core does not
// declare, a second builder for one route, and a declared route of a registered area left without
// a builder are problems: the application's registration test fails on any of them.
#include "core/foundation/providers.h"
#include "core/navigation/routes/route_parse.h"

#include <QStringList>

#include <functional>
#include <type_traits>

namespace core {

// A declared route as an area names it: the name, and how the route reads its extras into Args.
template <typename Args>
struct RouteHandle {
    QString name;
    std::function<Parsed<Args>(const RouteExtras&, const RouteSession&)> parse;
};

// A handle over a parse function that reads the extras alone or the extras and the session.
template <typename Args, typename Parse>
RouteHandle<Args> routeHandle(const char* name, Parse parse) {
    return RouteHandle<Args>{QString::fromLatin1(name),
                             [parse](const RouteExtras& extras, const RouteSession& session) {
                                 return Parsed<Args>(callParse(parse, extras, session));
                             }};
}

template <typename Args>
using PageBuilder = std::function<QWidget*(RouteContext& context, const Args& args)>;

class AreaRegistry {
public:
    // `declared`: core's route table; `session`: the values a parser may read when a page is built.
    AreaRegistry(RouteTable declared, RouteSessionSource session, Providers& repositories);
    AreaRegistry(const AreaRegistry&) = delete;
    AreaRegistry& operator=(const AreaRegistry&) = delete;

    // Starts the registration of an area: from now on every route core declares for it needs a builder.
    void beginArea(const QString& area);

    // Puts `build` in place of the declared route's page. Extras the handle's parser refuses show
    // the error page; the page key rule given replaces the declared one when it is not `none`.
    // Answers false (and records the problem) for a name core does not declare or a second builder.
    template <typename Args>
    bool attach(const RouteHandle<Args>& handle, std::type_identity_t<PageBuilder<Args>> build,
                PageKeyRule keyRule = PageKeyRule::none) {
        auto parse = handle.parse;
        RouteSessionSource session = session_;
        PageFactory page = [parse, build, session](RouteContext& context, const RouteExtras& extras) -> QWidget* {
            const RouteSession values = readSession(session);
            const Parsed<Args> parsed = parse(extras, values);
            if (const ErrorSpec* error = parseError(parsed)) return errorPageFor(*error);
            return build(context, std::get<Args>(parsed));
        };
        return attachPage(handle.name, std::move(page), keyRule);
    }

    // The repositories the areas provide and read, found by their type.
    Providers& repositories() const { return repositories_; }
    const RouteSessionSource& session() const { return session_; }

    // Unknown names, second builders, and declared routes of registered areas without a builder.
    QStringList problems() const;
    QStringList areas() const { return areas_; }
    // The declared table with the attached builders in place.
    const RouteTable& routes() const { return routes_; }

private:
    static QWidget* errorPageFor(const ErrorSpec& error);
    bool attachPage(const QString& name, PageFactory page, PageKeyRule keyRule);

    RouteTable routes_;
    RouteSessionSource session_;
    Providers& repositories_;
    QStringList areas_;
    QStringList attached_;
    QStringList problems_;
};

}  // namespace core
