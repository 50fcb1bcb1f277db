/*
 * Reads the extras of the message, template and note screens into typed arguments, and adds their
 * routes to the table. Most parsers end in arguments or an error; the template entry has a third
 * outcome, which the fallback page answers with a button back to the template list.
 */
#include "core/navigation/routes/message_routes.h"

#include "core/navigation/navigator.h"
#include "uikit/text_binding.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace core {
namespace {
constexpr uikit::Tx kBackToSmsTemplates = uikit::txSame("Back to SMS Templates");
}

// An unusable "entry" is reported as an error before anything else is looked at. After that, a
// missing or wrongly typed "type" or "permission" gives the fallback instead of an error.
SmsTemplateEntryParsed parseSmsTemplateEntry(const RouteExtras& extras) {
    ExtrasReader in(extras, MapMark::optional);
    SmsTemplateEntryArgs args;
    args.entry = in.optionalOr<Ref<messages::SmsTemplateEntry>>("entry", {});
    if (in.failed()) return *in.error();
    // Read straight from the extras rather than through the reader, so that a missing value does
    // not count as a reader failure.
    const auto* type = extras.get<messages::SmsTemplateType>("type");
    if (!type || !extras.get<MenuPermission>("permission")) return SmsTemplateFallback{};
    args.type = *type;
    return args;
}

Parsed<SmsPreviewArgs> parseSmsPreview(const RouteExtras& extras) {
    return parseWhole<SmsPreviewArgs, messages::SmsPreviewRequest>(extras, "request");
}

Parsed<NoteEntryFormArgs> parseNoteEntryForm(const RouteExtras& extras) {
    ExtrasReader in(extras, MapMark::required);
    NoteEntryFormArgs args;
    args.entry = in.optionalOr<Ref<messages::Note>>("entry", {});
    // Unlike in the template entry, a permission is demanded through the reader here, so there is
    // no fallback outcome.
    args.permission = in.required<MenuPermission>("permission");
    return in.finish(args);
}

SmsTemplateFallbackPage::SmsTemplateFallbackPage(Navigator& navigator, QWidget* parent) : QWidget(parent) {
    setObjectName("smsTemplateFallbackPage");
    auto* column = new QVBoxLayout(this);
    column->addStretch(1);
    auto* back = new QPushButton(this);
    back->setObjectName("backToSmsTemplates");
    back->setFlat(true);
    uikit::bindText(back, kBackToSmsTemplates);
    column->addWidget(back, 0, Qt::AlignHCenter);
    column->addStretch(1);
    // The lambda refers to the navigator itself, which must therefore outlive the page. Naming
    // this as the context ends the connection with the page. go() makes the list the only page of
    // its stack, so the fallback is not left underneath.
    connect(back, &QPushButton::clicked, this, [&navigator] { navigator.go(QStringLiteral("sms_template")); });
}

void addMessageRoutes(RouteTable& table, const RouteSessionSource& session) {
    const auto frame = WindowKind::frame;
    const QString entryName = QStringLiteral("sms_template_entry");
    // The templates, notes and reminders areas attach these pages.
    table << declaredRoute(QStringLiteral("sms_template"), frame) << declaredRoute(entryName, frame)
          << parsedRoute("sms_preview", frame, parseSmsPreview, session)
          << parsedRoute("sms_histories", frame, parsePermissionRequired, session)
          << declaredRoute(QStringLiteral("note_entry"), frame)
          << declaredRoute(QStringLiteral("note_details"), frame)
          << declaredRoute(QStringLiteral("note_entry_form"), frame)
          << declaredRoute(QStringLiteral("reminder_list"), frame);
}

}  // namespace core
