#pragma once
// The opening the notes', reminders' and SMS templates' areas share: the area begun, its one
// repository provided over the database (unless another area did), and the reader of the
// signed-in session the pages are made for.
#include "core/navigation/area_registry.h"
#include "core/navigation/routes/route_parse.h"
#include "core/startup/app_services.h"
#include "database/engine/database_client.h"

#include <QString>

#include <functional>

namespace messages {

struct RecordArea {
    core::Providers* repositories = nullptr;
    std::function<core::RouteSession()> session;
};

template <typename Repository>
RecordArea beginRecordArea(core::AreaRegistry& registry, const core::AppServices& services,
                           const core::AreaRoutes& declared) {
    registry.beginArea(declared);
    core::provideIfMissing<Repository>(services.repositories, &services.databaseClient);
    const core::RouteSessionSource session = registry.session();
    return {&services.repositories, [session] { return core::readSession(session); }};
}

}  // namespace messages
