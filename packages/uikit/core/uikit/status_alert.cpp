/*
 * Builds alerts of the four types through one shared helper and resolves the texts that depend on
 * the type. A factory sets type, message and title; other fields keep their defaults until one of
 * the header's copying methods replaces them.
 */
#include "uikit/status_alert.h"

#include "uikit/enum_names.h"
#include "uikit/texts/kit_texts.h"

namespace uikit {

QString statusAlertTypeName(StatusAlertType type) {
    return enumName<StatusAlertType::info>(type, {"success", "warning", "error", "info"}, QStringLiteral("info"));
}

QString StatusAlert::shownTitle() const {
    // A title that is set but empty is returned as it stands; only an absent one falls back to the
    // English type name.
    if (title) return *title;
    return QString::fromUtf8(kit_texts::alertTypeTitle(type).en);
}

namespace {
StatusAlert make(StatusAlertType type, QString message, std::optional<QString> title) {
    StatusAlert alert;
    alert.type = type;
    alert.message = std::move(message);
    alert.title = std::move(title);
    return alert;
}
}  // namespace

StatusAlert StatusAlert::success(QString m, std::optional<QString> t) {
    return make(StatusAlertType::success, std::move(m), std::move(t));
}
StatusAlert StatusAlert::warning(QString m, std::optional<QString> t) {
    return make(StatusAlertType::warning, std::move(m), std::move(t));
}
StatusAlert StatusAlert::error(QString m, std::optional<QString> t) {
    return make(StatusAlertType::error, std::move(m), std::move(t));
}
StatusAlert StatusAlert::info(QString m, std::optional<QString> t) {
    return make(StatusAlertType::info, std::move(m), std::move(t));
}

}  // namespace uikit
