#include "messages/sms_templates/ui/sms_template_declared_routes.h"

#include "messages/sms_templates/ui/sms_template_route_texts.h"
#include "messages/sms_templates/ui/sms_templates_area.h"

namespace messages {

core::AreaRoutes smsTemplateRoutes() {
    namespace texts = sms_template_route_texts;
    return {QStringLiteral("sms_templates"),
            {core::declareRoute(routes::smsTemplate, core::WindowKind::frame, texts::smsTemplate),
             core::declareRoute(routes::smsTemplateEntry, core::WindowKind::frame, texts::smsTemplateEntry)}};
}

}  // namespace messages
