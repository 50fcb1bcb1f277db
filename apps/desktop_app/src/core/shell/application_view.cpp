#include "core/shell/application_view.h"

#include "core/shell/app_lifecycle_handler.h"
#include "core/storage/storage_client.h"

#include <QJsonObject>
#include <QVBoxLayout>

namespace core {

InitialLocationInputs initialLocationInputs(const DependencyBundle& bundle) {
    InitialLocationInputs in;
    in.userSignedIn = !userAccountIsEmpty(bundle.user);
    in.currentBusinessId = bundle.currentBusiness.businessId;
    in.unlocked = false;  // a new application view always starts locked
    if (bundle.storageClient) {
        in.firstLaunch = bundle.storageClient->readStoredValue<bool>(storage_keys::kFirstLaunch).value_or(true);
        const auto settings = bundle.storageClient->readStoredValue<QJsonObject>(storage_keys::kLocalSettings);
        if (settings && settings->value(QStringLiteral("usePin")).isBool())
            in.usePin = settings->value(QStringLiteral("usePin")).toBool();
    }
    return in;
}

ApplicationView::ApplicationView(DependencyBundlePtr bundle, InitialLocationInputs start, QWidget* parent)
    : QWidget(parent), bundle_(std::move(bundle)) {
    setObjectName("applicationView");
    Navigator::Options options;
    options.routes = bundle_->routeTableBuilder ? bundle_->routeTableBuilder() : RouteTable{};
    options.currentBusinessId = [id = start.currentBusinessId] { return id; };
    options.onRouteChanged = [this](const RoutePair& pair) { routePair_ = pair; };
    navigator_ = new Navigator(std::move(options));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AppLifecycleHandler(navigator_));
    navigator_->go(initialLocation(start).mid(1));
}

}  // namespace core
