#pragma once
// How an area declares its routes and puts its pages into them. Each area declares its routes
// (name, window kind, app bar title, how the route reads its extras) in its own folder and hands
// them to the registry when it begins; it then attaches a page builder to each of them through a
// typed handle that carries the route's extras parser. A name no area declares, a route of another
// area, a second builder for one route, a name two areas declare, and a declared route of a
// registered area left without a builder are problems: the application's registration test fails
// on any of them.
#include "core/foundation/providers.h"
#include "core/navigation/routes/route_parse.h"

#include <QStringList>

#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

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

// One route as its area declares it. Until the area attaches its page, the route shows the error
// page for extras its parser refuses and the "not available yet" page for the others.
struct RouteDeclaration {
    QString name;
    WindowKind window = WindowKind::frame;
    PageKeyRule keyRule = PageKeyRule::none;
    std::optional<uikit::Tx> title;
    // The parser's refusal of the extras, or none when the route can open with them.
    std::function<std::optional<ErrorSpec>(const RouteExtras&, const RouteSession&)> refusal;
};

// The routes of one area, under the name it registers with.
struct AreaRoutes {
    QString area;
    std::vector<RouteDeclaration> routes;
};

template <typename Args>
RouteDeclaration declareRoute(const RouteHandle<Args>& handle, WindowKind window,
                              std::optional<uikit::Tx> title = std::nullopt, PageKeyRule keyRule = PageKeyRule::none) {
    auto parse = handle.parse;
    return RouteDeclaration{
        handle.name, window, keyRule, title,
        [parse](const RouteExtras& extras, const RouteSession& session) -> std::optional<ErrorSpec> {
            const Parsed<Args> parsed = parse(extras, session);
            if (const ErrorSpec* error = parseError(parsed)) return *error;
            return std::nullopt;
        }};
}

template <typename Args>
using PageBuilder = std::function<QWidget*(RouteContext& context, const Args& args)>;

class AreaRegistry {
public:
    // Starts with the routes navigation serves itself (coreRoutes()); `session`: the values a
    // parser may read when a page is built.
    AreaRegistry(RouteSessionSource session, Providers& repositories);
    // Starts with `served` in place of navigation's own routes.
    AreaRegistry(RouteTable served, RouteSessionSource session, Providers& repositories);
    AreaRegistry(const AreaRegistry&) = delete;
    AreaRegistry& operator=(const AreaRegistry&) = delete;

    // Starts the registration of an area with the routes it declares: from now on each of them
    // needs a builder, and the area may attach pages to these routes alone.
    void beginArea(const AreaRoutes& declared);

    // Puts `build` in place of the declared route's page. Extras the handle's parser refuses show
    // the error page; the page key rule given replaces the declared one when it is not `none`.
    // Answers false (and records the problem) for a name no area declares, a route another area
    // declares, or a second builder.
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

    // Unknown names, foreign attaches, second builders, names declared twice, and declared routes
    // of registered areas without a builder.
    QStringList problems() const;
    QStringList areas() const { return areas_; }
    // The declared routes with the attached builders in place.
    const RouteTable& routes() const { return routes_; }

private:
    static QWidget* errorPageFor(const ErrorSpec& error);
    bool attachPage(const QString& name, PageFactory page, PageKeyRule keyRule);

    RouteTable routes_;
    RouteSessionSource session_;
    Providers& repositories_;
    QStringList areas_;
    QString current_;  // the area that began last
    QStringList attached_;
    QStringList problems_;
};

}  // namespace core
