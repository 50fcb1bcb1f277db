/*
 * Wires the unit and service screens to the area registry. Registration first puts the repository
 * factories into the shared Providers, then attaches one page builder for each route handle. When
 * a route opens, its parser turns the extras into typed arguments, and the builder creates the
 * cubit, the page and the callbacks that push further routes or pop. The builders share a pointer
 * to the Providers and a session source, both read when a page is built or an action runs, not at
 * registration. List pages hand their menu permission on to the details pages, while entry pages
 * look the write right up themselves.
 */
#include "catalogue/ui/unit_service_routes.h"

#include "accounts/data/permission_repository.h"
#include "catalogue/data/service_repository.h"
#include "catalogue/data/unit_repository.h"
#include "catalogue/ui/service_pages.h"
#include "catalogue/ui/unit_pages.h"
#include "core/attachments/file_repository.h"
#include "core/navigation/navigator.h"
#include "core/navigation/routes/route_parse.h"
#include "database/engine/database_client.h"
#include "uikit/file_dialogs.h"
#include "uikit/file_picking.h"

namespace catalogue {
namespace {

// The factories keep only a pointer to the database client, so the client must outlive the
// Providers and whatever they create.
void provideRepositories(const core::AppServices& s) {
    core::Providers& r = s.repositories;
    database::engine::DatabaseClient* db = &s.databaseClient;
    r.provide<UnitRepository>([db](core::Providers&) { return std::make_unique<UnitRepository>(*db); });
    r.provide<UnitConversionRepository>(
        [db](core::Providers&) { return std::make_unique<UnitConversionRepository>(*db); });
    r.provide<ServiceRepository>([db](core::Providers&) { return std::make_unique<ServiceRepository>(*db); });
}

// Copies the value into shared, immutable storage, so the opened route keeps its own snapshot even
// if the list that held the row reloads or goes away.
template <typename T>
core::Ref<T> refOf(const T& value) {
    return core::Ref<T>(std::make_shared<const T>(value));
}

}  // namespace

core::Parsed<UnitDetailsArgs> parseUnitDetails(const core::RouteExtras& extras) {
    return core::parseEntryPermission<Unit>(extras, true);
}

// An absent "entry" falls back to an empty Ref, which the route's builder turns into an empty
// optional, meaning a new service. The map itself is still required, so callers push an empty map
// instead of leaving the extras out.
core::Parsed<ServiceEntryArgs> parseServiceEntry(const core::RouteExtras& extras) {
    core::ExtrasReader in(extras, core::MapMark::required);
    ServiceEntryArgs args{in.optionalOr<core::Ref<Service>>("entry", {})};
    return in.finish(args);
}

// The keys "permission" and "id" are the ones the services page pushes, so a rename has to happen
// in both places. The result goes through finish() last, once both reads have been made.
core::Parsed<ServiceDetailsArgs> parseServiceDetails(const core::RouteExtras& extras) {
    core::ExtrasReader in(extras, core::MapMark::required);
    ServiceDetailsArgs args;
    args.permission = in.required<core::MenuPermission>("permission");
    args.id = in.required<QString>("id");
    return in.finish(args);
}

// The attached builders run long after this returns. They hold the address of the Providers and
// copies of the small lambdas below, never a reference to a local, so the Providers must live as
// long as the registry can open these routes.
void registerUnitAndServiceRoutes(core::AreaRegistry& registry, const core::AppServices& services) {
    provideRepositories(services);
    core::Providers* p = &services.repositories;
    const core::RouteSessionSource session = registry.session();
    auto current = [session] { return core::readSession(session); };
    // Reads the session on each call, so a dialog opened after the session changed carries the
    // user and business of that moment.
    auto author = [current](bool canWrite) {
        const core::RouteSession s = current();
        return UnitAuthor{s.userId, s.businessId, canWrite};
    };
    // The write right of the role's menu that opens `route`; none, or a failed read, grants nothing.
    auto canWriteRoute = [p, current](const QString& route) {
        // The permission repository is not among those provided above, so its presence is tested
        // before get().
        if (!p->has<accounts::PermissionRepository>()) return false;
        const core::RouteSession s = current();
        const auto found =
            p->get<accounts::PermissionRepository>().permissionForRoute(accounts::PermissionViewer{s.userId, s.businessId},
                                                                        route);
        // The order matters: the result must be ok before value() is read, and a menu must be
        // present before isWrite is. A menu found with isWrite false gives false, just as no menu
        // does.
        return found.ok() && found.value().has_value() && found.value()->isWrite;
    };
    // Holds getters instead of references, so each repository is fetched from the Providers when
    // the dialog needs it, and the struct can be copied into callbacks.
    UnitConversionServices conversionServices{
        [p]() -> UnitConversionRepository& { return p->get<UnitConversionRepository>(); },
        [p]() -> UnitRepository& { return p->get<UnitRepository>(); }};

    registry.attach<core::PermissionArgs>(
        routes::units, [p, author, current](core::RouteContext& context, const core::PermissionArgs& args) -> QWidget* {
            core::Navigator* navigator = &context.navigator;
            // Copied out of args because the callbacks below run after this builder has returned.
            const core::MenuPermission permission = args.permission;
            UnitListActions actions;
            actions.openEntry = [p, author, permission](std::optional<Unit> edited, QWidget* over) {
                showUnitEntryDialog(p->get<UnitRepository>(), author(permission.isWrite), std::move(edited), over);
            };
            actions.openDetails = [navigator, permission](const Unit& unit) {
                // The details route requires both extras. Passing on the list's own permission
                // gives the details page the same write and delete rights.
                navigator->push(QStringLiteral("unit_details"),
                                core::RouteExtras::map({{QStringLiteral("entry"), refOf(unit)},
                                                        {QStringLiteral("permission"), permission}}));
            };
            return new UnitListPage(
                std::make_unique<UnitListCubit>(p->get<UnitRepository>(), current().businessId, permission.isDelete),
                permission, std::move(actions));
        });

    registry.attach<UnitDetailsArgs>(
        routes::unitDetails,
        [p, author, conversionServices](core::RouteContext& context, const UnitDetailsArgs& args) -> QWidget* {
            core::Navigator* navigator = &context.navigator;
            const core::MenuPermission permission = args.permission;
            // Dereferenced without a test because the parser requires "entry". The copy then
            // serves both the cubit and the conversion dialog.
            const Unit unit = *args.entry;
            UnitDetailsActions actions;
            actions.openEntry = [author, conversionServices, permission, unit](std::optional<UnitConversion> edited,
                                                                               QWidget* over) {
                showUnitConversionEntryDialog(conversionServices, author(permission.isWrite), unit, std::move(edited),
                                              over);
            };
            actions.back = [navigator] { navigator->pop(); };
            return new UnitDetailsPage(
                std::make_unique<UnitDetailsCubit>(p->get<UnitConversionRepository>(), unit, permission.isDelete),
                permission, std::move(actions));
        });

    registry.attach<core::NoArgs>(
        routes::addUnit, [p, current, canWriteRoute](core::RouteContext& context, const core::NoArgs&) -> QWidget* {
            core::Navigator* navigator = &context.navigator;
            // One read supplies both ids, so business and user come from the same session. They
            // and the write right are fixed when the page is built, and a later change reaches
            // only a newly opened page.
            const core::RouteSession s = current();
            return new AddUnitPage(std::make_unique<UnitEntryCubit>(p->get<UnitRepository>(), s.businessId, s.userId,
                                                                    canWriteRoute(QStringLiteral("units"))),
                                   [navigator] { navigator->pop(); });
        });

    registry.attach<core::PermissionArgs>(
        routes::services, [p, current](core::RouteContext& context, const core::PermissionArgs& args) -> QWidget* {
            core::Navigator* navigator = &context.navigator;
            const core::MenuPermission permission = args.permission;
            ServiceListActions actions;
            // Pushes the id and not the row, unlike the unit list, so the details cubit works from
            // the repository.
            actions.openDetails = [navigator, permission](const Service& service) {
                navigator->push(QStringLiteral("service_details"),
                                core::RouteExtras::map({{QStringLiteral("id"), service.id},
                                                        {QStringLiteral("permission"), permission}}));
            };
            actions.openEntry = [navigator](std::optional<Service> service) {
                QMap<QString, std::any> values;
                // Without a service the map stays empty: the parser then yields an empty Ref and
                // the entry page starts a new record. No permission is sent, since that route
                // checks the right of "services" itself.
                if (service) values.insert(QStringLiteral("entry"), refOf(*service));
                navigator->push(QStringLiteral("service_entry"), core::RouteExtras::map(values));
            };
            return new ServiceListPage(std::make_unique<ServiceListCubit>(p->get<ServiceRepository>(),
                                                                          current().businessId, permission.isDelete),
                                       permission, std::move(actions));
        });

    registry.attach<ServiceEntryArgs>(
        routes::serviceEntry,
        [p, current, canWriteRoute](core::RouteContext& context, const ServiceEntryArgs& args) -> QWidget* {
            core::Navigator* navigator = &context.navigator;
            ServiceFiles files;
            // Uses the uikit FileRepository, a different class from the core one tested below, so
            // picking does not depend on the core repository being provided.
            files.pickImage = [] {
                return uikit::FileRepository(uikit::desktopFilePicker()).pickImageFile(uikit::PickSource::gallery);
            };
            // Without a core file repository these three callbacks stay unset. Each one fetches
            // the repository when called and captures only the Providers pointer.
            if (p->has<core::FileRepository>()) {
                files.storeAttachmentChange = [p](const QString& oldId, const QString& path) {
                    return p->get<core::FileRepository>().storeAttachmentChange(oldId, path);
                };
                files.deleteAttachmentFile = [p](const QString& id) {
                    return p->get<core::FileRepository>().deleteAttachmentFile(id);
                };
                files.pathOf = [p](const QString& name) {
                    return p->get<core::FileRepository>().attachmentLocalPath(name, QStringLiteral(".jpg"));
                };
            }
            std::optional<Service> entry;
            // The Ref is tested first because a new service arrives with an empty one. The copy
            // gives the cubit a value of its own.
            if (args.entry) entry = *args.entry;
            const core::RouteSession s = current();
            return new ServiceEntryPage(
                std::make_unique<ServiceEntryCubit>(p->get<ServiceRepository>(), std::move(files), entry, s.userId,
                                                    s.businessId, canWriteRoute(QStringLiteral("services"))),
                [navigator] { navigator->pop(); });
        });

    registry.attach<ServiceDetailsArgs>(
        routes::serviceDetails, [p](core::RouteContext& context, const ServiceDetailsArgs& args) -> QWidget* {
            core::Navigator* navigator = &context.navigator;
            ServiceDetailsActions actions;
            // Sends the service alone. The entry route takes the write right from the menu of
            // "services", not from the permission held by this page.
            actions.openEntry = [navigator](const Service& service) {
                navigator->push(QStringLiteral("service_entry"),
                                core::RouteExtras::map({{QStringLiteral("entry"), refOf(service)}}));
            };
            actions.close = [navigator] { navigator->pop(); };
            // Stays empty when no core file repository is provided. The ".jpg" below must match
            // the one in the entry route, or the two pages would look for the same picture under
            // different names.
            AttachmentPathOf pathOf;
            if (p->has<core::FileRepository>())
                pathOf = [p](const QString& name) {
                    return p->get<core::FileRepository>().attachmentLocalPath(name, QStringLiteral(".jpg"));
                };
            return new ServiceDetailsPage(
                std::make_unique<ServiceDetailsCubit>(p->get<ServiceRepository>(), args.id, args.permission.isDelete),
                args.permission, std::move(pathOf), std::move(actions));
        });
}

}  // namespace catalogue
