/*
 * Registers lazy factories for the backup, tutorial and attachment repositories, and attaches the
 * help, backup, video tutorial and import pages to the area registry. Both entry points only set
 * things up: the factories and page dependencies are lambdas that hold pointers into AppServices
 * and run when a page asks. The services must therefore outlive those pages, and the repositories
 * must be provided before a page resolves one.
 */
#include "core/screens/core_screens.h"

#include "core/attachments/file_repository.h"
#include "core/backup/data/data_repo.h"
#include "core/backup/ui/backup_routes.h"
#include "core/help/data/media_player.h"
#include "core/help/data/tutorial_repository.h"
#include "core/help/ui/help_routes.h"
#include "core/storage/app_directories.h"
#include "core/sync/powersync_client.h"
#include "database/engine/database_client.h"

#include <QPromise>

namespace core {
namespace {

// The business's type as the import page needs it, from the user's membership of the business.
BusinessTypeLookup businessTypeLookup(database::engine::DatabaseClient* db) {
    // The query runs at once on the calling thread; the future handed back is already finished and
    // holds either the result or the error.
    return [db](const QString& businessId, const QString& userId) {
        QPromise<std::optional<ImportBusinessType>> promise;
        promise.start();
        std::optional<ImportBusinessType> type;
        try {
            const auto row = db->getFirstOrNull(
                QStringLiteral("SELECT t.id, t.name, t.content_key, t.source_business_id FROM user_business ub "
                               "JOIN businesses b ON b.id = ub.business_id "
                               "JOIN business_types t ON t.id = b.business_type_id "
                               "WHERE ub.business_id = ? AND ub.user_id = ?"),
                {businessId, userId});
            // Without a row (no membership, or no matching type) the result stays an empty
            // optional, which is not an error.
            if (row) {
                // A null source is kept apart from an empty text: toString() on a null value would
                // give "" and lose the difference.
                const QVariant source = row->at(3);
                type = ImportBusinessType{row->at(0).toString(), row->at(1).toString(), row->at(2).toString(),
                                          source.isNull() ? std::nullopt : std::optional<QString>(source.toString())};
            }
            promise.addResult(type);
        } catch (...) {
            // A failed query travels inside the future, so the caller meets the exception when it
            // reads the result.
            promise.setException(std::current_exception());
        }
        promise.finish();
        return promise.future();
    };
}

// Core's screens read no extras: their pages come from core's own route entries.
void attachEntry(AreaRegistry& registry, const RouteEntry& entry) {
    // The builder is copied into the closure because the entry is only borrowed for this call,
    // while pages are built later.
    registry.attach<NoArgs>(
        routeHandle<NoArgs>(qPrintable(entry.name), parseNoExtras),
        [build = entry.build](RouteContext& context, const NoArgs&) { return build(context, RouteExtras::none()); });
}

}  // namespace

void provideCoreRepositories(const AppServices& services) {
    Providers& r = services.repositories;
    const AppServices* s = &services;
    // The folders are looked up when the repository is made, not at registration, since
    // appDirectories() throws until computeAppDirectories() has succeeded.
    r.provide<DataRepo>([s](Providers&) {
        const AppDirectories& dirs = appDirectories();
        return std::make_unique<DataRepo>(s->apiClient, s->storageClient,
                                          BackupLocations{dirs.supportDirectory, dirs.backupsDirectory});
    });
    r.provide<TutorialRepository>([s](Providers&) {
        return std::make_unique<TutorialRepository>(s->apiClient, s->storageClient, s->connectivityService);
    });
    r.provide<FileRepository>([s](Providers&) {
        return std::make_unique<FileRepository>(s->powersyncClient.sharedDatabase(),
                                                s->powersyncClient.attachmentsDirectory(),
                                                s->powersyncClient.attachmentsRelativeDirectory());
    });
}

void registerCoreScreens(AreaRegistry& registry, const AppServices& services) {
    AreaRoutes declared{QStringLiteral("core"), helpRouteDeclarations()};
    // Both sets of declarations go into one list, so a single beginArea call announces them under
    // "core" before the pages are attached.
    for (RouteDeclaration& route : backupRouteDeclarations()) declared.routes.push_back(std::move(route));
    registry.beginArea(declared);
    Providers* p = &services.repositories;
    ConnectivityService* connectivity = &services.connectivityService;
    attachEntry(registry, helpAndSupportRoute());
    attachEntry(registry, dataBackupRoute([p]() -> DataRepo& { return p->get<DataRepo>(); }));
    attachEntry(registry, videoTutorialRoute(VideoTutorialRouteDeps{
                              [connectivity]() -> ConnectivityService& { return *connectivity; },
                              [p]() -> const TutorialRepository& { return p->get<TutorialRepository>(); },
                              VideoPlayback{passThroughResolver(), mpvPlayerFactory()}}));
    const RouteSessionSource session = registry.session();
    // The ids are read through the session source at each call; storing them here would freeze the
    // values held at registration.
    attachEntry(registry, importProductRoute(ImportProductRouteDeps{
                              [p]() -> DataRepo& { return p->get<DataRepo>(); },
                              [connectivity]() -> ConnectivityService& { return *connectivity; },
                              businessTypeLookup(&services.databaseClient), [session] { return session().businessId; },
                              [session] { return session().userId; }}));
}

}  // namespace core
