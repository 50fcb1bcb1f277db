#pragma once
// Every area's declared routes, in the order app/app_areas.cpp registers the areas, for the tests
// that read the application's whole route table without building the application (the wiring
// test checks that the application declares the same).
#include "core/navigation/area_registry.h"

#include <vector>

namespace testing_support {

std::vector<core::AreaRoutes> areaRouteDeclarations();

// The table an AreaRegistry makes of them: navigation's own routes, then each area's with its
// declared page (the error page for extras its parser refuses, else "not available yet").
core::RouteTable declaredRoutes(const core::RouteSessionSource& session = {});

// Begins every area in `registry` with the routes it declares, attaching no page; the area named
// `last` begins last, so that a test may then attach that area's pages.
void beginEveryArea(core::AreaRegistry& registry, const QString& last = {});

}  // namespace testing_support
