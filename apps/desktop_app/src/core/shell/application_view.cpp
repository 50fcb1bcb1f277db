#include "core/shell/application_view.h"

#include "core/navigation/error_page.h"
#include "core/navigation/route_table.h"
#include "core/shell/app_lifecycle_handler.h"

#include <QVBoxLayout>

namespace core {

ApplicationView::ApplicationView(DependencyBundlePtr bundle, QWidget* parent)
    : QWidget(parent), bundle_(std::move(bundle)) {
    setObjectName("applicationView");
    const RouteTable table = bundle_->routeTableBuilder ? bundle_->routeTableBuilder() : RouteTable{};
    // Until the account screens are registered, the first location matches no route and the
    // routing falls back to the error page, as for any unknown location.
    const QString initialLocation = userAccountIsEmpty(bundle_->user) ? QStringLiteral("sign_in")
                                                                      : QStringLiteral("dashboard");
    const RouteEntry* entry = findRoute(table, initialLocation);
    QWidget* page = entry ? entry->builder({}) : new ErrorPage(ErrorType::missing, ErrorScope::route);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppLifecycleHandler(page));
}

}  // namespace core
