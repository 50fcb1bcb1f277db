#include "messages/sms_templates/ui/sms_templates_area.h"

#include "messages/sms_templates/ui/sms_template_declared_routes.h"
#include "messages/sms_templates/data/sms_template_repository.h"
#include "messages/sms_templates/ui/sms_template_pages.h"
#include "messages/ui/record_area.h"

#include "core/navigation/navigator.h"
#include "database/engine/database_client.h"
#include "messages/sms_templates/ui/sms_template_route_texts.h"
#include "uikit/text_binding.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace messages {

core::Parsed<SmsTemplateEntryRouteArgs> parseSmsTemplateEntryRoute(const core::RouteExtras& extras) {
    core::ExtrasReader in(extras, core::MapMark::optional);
    SmsTemplateEntryArgs args;
    args.entry = in.optionalOr<core::Ref<SmsTemplateEntry>>("entry", {});
    if (in.failed()) return *in.error();
    const auto* type = extras.get<SmsTemplateType>("type");
    if (!type || !extras.get<core::MenuPermission>("permission")) return SmsTemplateEntryRouteArgs{};
    args.type = *type;
    return SmsTemplateEntryRouteArgs{args};
}

SmsTemplateFallbackPage::SmsTemplateFallbackPage(core::Navigator& navigator, QWidget* parent) : QWidget(parent) {
    setObjectName("smsTemplateFallbackPage");
    auto* column = new QVBoxLayout(this);
    column->addStretch(1);
    auto* back = new QPushButton(this);
    back->setObjectName("backToSmsTemplates");
    back->setFlat(true);
    uikit::bindText(back, sms_template_route_texts::backToSmsTemplates);
    column->addWidget(back, 0, Qt::AlignHCenter);
    column->addStretch(1);
    connect(back, &QPushButton::clicked, this, [&navigator] { navigator.go(QStringLiteral("sms_template")); });
}

void registerSmsTemplatesArea(core::AreaRegistry& registry, const core::AppServices& services) {
    const RecordArea area = beginRecordArea<SmsTemplateRepository>(registry, services, smsTemplateRoutes());
    core::Providers* p = area.repositories;
    const auto who = area.session;
    registry.attach(routes::smsTemplate, [p, who](core::RouteContext& context, const core::PermissionArgs& args) -> QWidget* {
        core::Navigator* navigator = &context.navigator;
        const core::MenuPermission permission = args.permission;
        return new SmsTemplateListPage(
            std::make_unique<SmsTemplateListCubit>(p->get<SmsTemplateRepository>(), who().businessId), permission,
            [navigator, permission](SmsTemplateType type, const std::optional<SmsTemplateEntry>& entry) {
                QMap<QString, std::any> extras{{QStringLiteral("type"), type}, {QStringLiteral("permission"), permission}};
                if (entry)
                    extras.insert(QStringLiteral("entry"),
                                  core::Ref<SmsTemplateEntry>(std::make_shared<const SmsTemplateEntry>(*entry)));
                navigator->push(QStringLiteral("sms_template_entry"), core::RouteExtras::map(extras));
            });
    });
    registry.attach(routes::smsTemplateEntry,
                    [p, who](core::RouteContext& context, const SmsTemplateEntryRouteArgs& args) -> QWidget* {
                        if (!args.args) return new SmsTemplateFallbackPage(context.navigator);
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
