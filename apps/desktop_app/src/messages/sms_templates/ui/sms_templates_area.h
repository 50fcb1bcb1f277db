#pragma once
// The SMS templates' entry point: their repository and the list and editor routes.
#include "core/navigation/area_registry.h"
#include "messages/sms_templates/data/sms_template_models.h"
#include "core/startup/app_services.h"

#include <QWidget>

#include <optional>

namespace messages {

void registerSmsTemplatesArea(core::AreaRegistry& registry, const core::AppServices& services);

// "/sms_template_entry": the type and template, or none when the type or the permission is
// missing (the page then offers only the way back to the list).
struct SmsTemplateEntryArgs {
    SmsTemplateType type{};             // the first type
    core::Ref<SmsTemplateEntry> entry;  // empty: a new template of that type
};
struct SmsTemplateEntryRouteArgs {
    std::optional<SmsTemplateEntryArgs> args;
};
core::Parsed<SmsTemplateEntryRouteArgs> parseSmsTemplateEntryRoute(const core::RouteExtras& extras);

// The editor opened without its type or permission: only a way back to the template list.
class SmsTemplateFallbackPage : public QWidget {
    Q_OBJECT
public:
    explicit SmsTemplateFallbackPage(core::Navigator& navigator, QWidget* parent = nullptr);
};

namespace routes {
inline const auto smsTemplate = core::routeHandle<core::PermissionArgs>("sms_template", core::parsePermissionRequired);
inline const auto smsTemplateEntry =
    core::routeHandle<SmsTemplateEntryRouteArgs>("sms_template_entry", parseSmsTemplateEntryRoute);
}  // namespace routes

}  // namespace messages
