/*
 * Connects the two SMS template routes to their pages and turns the editor route's loose extras
 * into typed arguments. The list page's edit callback packs type, permission and an optional entry
 * into a map and pushes the editor route; the parser reads that map, and the editor's builder
 * makes the page from the result. The keys written on one side must therefore match those the
 * parser expects.
 */
#include "messages/sms_templates/ui/sms_templates_area.h"

#include "messages/sms_templates/data/sms_template_repository.h"
#include "messages/sms_templates/ui/sms_template_pages.h"
#include "messages/ui/record_area.h"

#include "core/navigation/navigator.h"
#include "database/engine/database_client.h"

namespace messages {

// Three outcomes: an error is passed on unchanged, complete arguments are wrapped, and whatever
// else the parser returns becomes empty arguments, which open the fallback page instead of an
// error.
core::Parsed<SmsTemplateEntryRouteArgs> parseSmsTemplateEntryRoute(const core::RouteExtras& extras) {
    const core::SmsTemplateEntryParsed parsed = core::parseSmsTemplateEntry(extras);
    if (const auto* error = std::get_if<core::ErrorSpec>(&parsed)) return *error;
    if (const auto* args = std::get_if<core::SmsTemplateEntryArgs>(&parsed)) return SmsTemplateEntryRouteArgs{*args};
    return SmsTemplateEntryRouteArgs{};
}

void registerSmsTemplatesArea(core::AreaRegistry& registry, const core::AppServices& services) {
    // Must come before the attach calls, since both page builders take their repositories and
    // session from it.
    const RecordArea area = beginRecordArea<SmsTemplateRepository>(registry, services, QStringLiteral("sms_templates"));
    core::Providers* p = area.repositories;
    const auto who = area.session;
    registry.attach(routes::smsTemplate, [p, who](core::RouteContext& context, const core::PermissionArgs& args) -> QWidget* {
        // The callback outlives this call, so it keeps the navigator's address and not the
        // context; the navigator has to live longer than the page.
        core::Navigator* navigator = &context.navigator;
        const core::MenuPermission permission = args.permission;
        return new SmsTemplateListPage(
            std::make_unique<SmsTemplateListCubit>(p->get<SmsTemplateRepository>(), who().businessId), permission,
            [navigator, permission](SmsTemplateType type, const std::optional<SmsTemplateEntry>& entry) {
                QMap<QString, std::any> extras{{QStringLiteral("type"), type}, {QStringLiteral("permission"), permission}};
                // The key is left out when the business has no row of its own. The entry is copied
                // into shared storage, so it stays valid when the list's items are replaced.
                if (entry)
                    extras.insert(QStringLiteral("entry"),
                                  core::Ref<SmsTemplateEntry>(std::make_shared<const SmsTemplateEntry>(*entry)));
                navigator->push(QStringLiteral("sms_template_entry"), core::RouteExtras::map(extras));
            });
    });
    registry.attach(routes::smsTemplateEntry,
                    [p, who](core::RouteContext& context, const SmsTemplateEntryRouteArgs& args) -> QWidget* {
                        if (!args.args) return new core::SmsTemplateFallbackPage(context.navigator);
                        // The session is asked for on each opening, not at registration, so the
                        // page gets the user and business of that moment.
                        const core::RouteSession s = who();
                        std::optional<SmsTemplateEntry> entry;
                        if (args.args->entry) entry = *args.args->entry;
                        core::Navigator* navigator = &context.navigator;
                        return new SmsTemplateEntryPage(
                            std::make_unique<SmsTemplateEntryCubit>(p->get<SmsTemplateRepository>(), s.userId,
                                                                    s.businessId, args.args->type, std::move(entry)),
                            [navigator] { navigator->pop(); });
                    });
}

}  // namespace messages
