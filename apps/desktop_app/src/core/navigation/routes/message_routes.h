#pragma once
// Routes of the SMS, note and reminder screens.
#include "core/navigation/routes/route_parse.h"

#include <QWidget>

namespace core {

struct SmsTemplateEntryArgs {
    messages::SmsTemplateType type{};  // the first type
    Ref<messages::SmsTemplateEntry> entry;  // empty: a new template of that type
};
// "/sms_template_entry" without its type or permission: only a way back to the template list.
struct SmsTemplateFallback {};
using SmsTemplateEntryParsed = std::variant<SmsTemplateEntryArgs, SmsTemplateFallback, ErrorSpec>;

struct SmsPreviewArgs {
    messages::SmsPreviewRequest request;
};
struct NoteEntryFormArgs {
    Ref<messages::Note> entry;  // empty: a new note
    MenuPermission permission;
};

SmsTemplateEntryParsed parseSmsTemplateEntry(const RouteExtras& extras);
Parsed<SmsPreviewArgs> parseSmsPreview(const RouteExtras& extras);
Parsed<NoteEntryFormArgs> parseNoteEntryForm(const RouteExtras& extras);

class SmsTemplateFallbackPage : public QWidget {
    Q_OBJECT
public:
    explicit SmsTemplateFallbackPage(Navigator& navigator, QWidget* parent = nullptr);
};

void addMessageRoutes(RouteTable& table, const RouteSessionSource& session);

}  // namespace core
