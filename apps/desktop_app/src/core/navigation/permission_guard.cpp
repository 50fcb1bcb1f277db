/*
 * Decides whether a route may open by weighing its "permission" extra against the stored
 * permissions, and supplies what the user sees on a refusal. routePermissionGuard packs the check
 * into a function the navigator can call for each route. Refusals appear as a page, or as an alert
 * on the widget that the shared guard remembers.
 */
#include "core/navigation/permission_guard.h"

#include "core/foundation/logger.h"
#include "uikit/dialogs.h"
#include "uikit/l10n.h"
#include "uikit/theme.h"

#include <QLabel>
#include <QVBoxLayout>

#include <memory>

namespace core {
namespace {

constexpr uikit::Tx kPermissionRequired{"Permission Required!", "অনুমতি প্রয়োজন!"};
constexpr uikit::Tx kPermissionMessage{
    "You don't have permission to access this feature. Please contact your business owner.",
    "এই ফিচারটি অ্যাক্সেস করার অনুমতি আপনার নেই। অনুগ্রহ করে আপনার ব্যবসার মালিকের সাথে যোগাযোগ করুন।"};

}  // namespace

RouteGrant checkRoutePermission(const RoutePermissionSource& source, const QString& routeName,
                                const RouteExtras& extras) {
    const MenuPermission* claimed = extras.get<MenuPermission>(QStringLiteral("permission"));
    if (!claimed) return {true, extras};
    // The route's own menu is asked first; a lookup that was not supplied counts as no answer.
    std::optional<MenuPermission> stored = source.forRoute ? source.forRoute(routeName, claimed->menuId) : std::nullopt;
    // Asked only when the route gave no answer and the extra names a menu. forMenu returns a plain
    // permission, so after this call there is a stored value even if the role has no row.
    if (!stored && !claimed->menuId.isEmpty() && source.forMenu) stored = source.forMenu(claimed->menuId);
    const MenuPermission counted = stored.value_or(noMenuPermission);
    if (!counted.isRead) {
        Logger::get(QStringLiteral("AppRouter"))
            .warning(QStringLiteral("The role may not open \"%1\".").arg(routeName));
        return {false, {}};
    }
    // The stored permission overwrites the claimed one, so flags that only the caller claimed do
    // not reach the page.
    return {true, extras.with(QStringLiteral("permission"), counted)};
}

RouteGuard routePermissionGuard(RoutePermissionSource source) {
    return [source = std::move(source)](const QString& name, const RouteExtras& extras) {
        return checkRoutePermission(source, name, extras);
    };
}

PermissionRequiredPage::PermissionRequiredPage(const QString& routeName, QWidget* parent)
    : QWidget(parent),
      routeName_(routeName) {
    setObjectName(QStringLiteral("permissionRequiredPage"));
    auto* column = new QVBoxLayout(this);
    column->addStretch(1);
    auto* title = new QLabel(uikit::tr2(kPermissionRequired), this);
    title->setObjectName(QStringLiteral("permissionRequiredTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setFont(uikit::appFont(18, 600));
    auto* message = new QLabel(uikit::tr2(kPermissionMessage), this);
    message->setObjectName(QStringLiteral("permissionRequiredMessage"));
    message->setAlignment(Qt::AlignCenter);
    message->setWordWrap(true);
    message->setFont(uikit::appFont(14));
    column->addWidget(title);
    column->addWidget(message);
    column->addStretch(1);
}

void PermissionGuard::showPermissionRequired(std::function<void()> onClosed) const {
    // context_ turns null once its widget is destroyed; then no alert appears and onClosed is not
    // called.
    if (!context_) return;
    uikit::StatusAlert alert =
        uikit::StatusAlert::error(uikit::tr2(kPermissionMessage), uikit::tr2(kPermissionRequired));
    alert.closeType = uikit::AlertCloseType::disabled;
    uikit::showStatusAlertDialog(alert, context_, std::move(onClosed));
}

PermissionGuard& permissionGuardOf(QWidget* context) {
    static std::unique_ptr<PermissionGuard> slot;
    // While the remembered widget is alive, a call with another widget still gets the existing
    // guard and its context. Once it is destroyed, the next call replaces the guard, so don't keep
    // the returned reference across calls.
    if (!slot || !slot->context_) slot.reset(new PermissionGuard(context));
    return *slot;
}

}  // namespace core
