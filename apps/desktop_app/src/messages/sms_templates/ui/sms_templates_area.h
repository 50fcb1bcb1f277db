#pragma once
// The SMS templates' entry point: their repository and the list and editor routes.
#include "core/navigation/area_registry.h"
#include "core/navigation/routes/message_routes.h"
#include "core/startup/app_services.h"

#include <optional>

namespace messages {

void registerSmsTemplatesArea(core::AreaRegistry& registry, const core::AppServices& services);

// "/sms_template_entry": the type and template, or none when the type or the permission is
// missing (the page then offers only the way back to the list).
struct SmsTemplateEntryRouteArgs {
    std::optional<core::SmsTemplateEntryArgs> args;
};
core::Parsed<SmsTemplateEntryRouteArgs> parseSmsTemplateEntryRoute(const core::RouteExtras& extras);

namespace routes {
inline const auto smsTemplate = core::routeHandle<core::PermissionArgs>("sms_template", core::parsePermissionRequired);
inline const auto smsTemplateEntry =
    core::routeHandle<SmsTemplateEntryRouteArgs>("sms_template_entry", parseSmsTemplateEntryRoute);
}  // namespace routes

}  // namespace messages
