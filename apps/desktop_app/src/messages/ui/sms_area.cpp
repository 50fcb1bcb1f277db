#include "messages/ui/sms_area.h"

#include "core/navigation/route_roles.h"
#include "messages/ui/sms_declared_routes.h"
#include "core/navigation/navigator.h"
#include "core/navigation/routes/route_parse.h"
#include "messages/data/party_sms_repository.h"
#include "messages/data/payment_gateway_repository.h"
#include "messages/data/sms_repository.h"
#include "messages/ui/message_histories_page.h"
#include "messages/ui/message_preview_page.h"
#include "messages/ui/payment_gateway_page.h"
#include "messages/ui/payment_web_view.h"
#include "messages/ui/purchase_sms_page.h"
#include "settings/data/app_settings_source.h"

#include <cmath>

namespace messages {

core::Parsed<SmsPreviewArgs> parseSmsPreview(const core::RouteExtras& extras) {
    return core::parseWhole<SmsPreviewArgs, SmsPreviewRequest>(extras, "request");
}

core::Parsed<PaymentGatewayArgs> parsePaymentGateway(const core::RouteExtras& extras,
                                                     const core::RouteSession& session) {
    const core::ErrorSpec unusable{core::ErrorType::invalid, core::ErrorScope::argument, extras.logValue()};
    const QString* packageId = extras.get<QString>("packageId");
    const QString* packageName = extras.get<QString>("packageName");
    const double* amount = extras.get<double>("amount");  // a whole number is refused
    const auto* purchaseType = extras.get<InAppPurchaseType>("purchaseType");
    if (!packageId || !packageName || !amount || !purchaseType || !extras.has("permission")) return unusable;
    if (!std::isfinite(*amount) || *amount <= 0) return unusable;
    PaymentGatewayArgs args{*packageId, *packageName, *amount, *purchaseType, std::nullopt, QString()};
    if (const core::MenuPermission* permission = extras.get<core::MenuPermission>("permission"))
        args.permission = *permission;
    else if (!extras.get<std::monostate>("permission") && !extras.get<std::nullptr_t>("permission"))
        return unusable;
    args.merchantInvoiceNumber = core::routeVoucherNo(session);
    return args;
}

RouteCall paymentCompletedRoute(const PaymentGatewayArgs& args) {
    std::any permission = args.permission ? std::any(*args.permission) : std::any(std::monostate{});
    return {QStringLiteral("purchase_sms"), core::RouteExtras::map({{QStringLiteral("permission"), permission}})};
}

void provideSmsRepositories(const core::AppServices& services) {
    core::Providers& r = services.repositories;
    const core::AppServices* s = &services;
    r.provide<SmsRepository>(
        [s](core::Providers&) { return std::make_unique<SmsRepository>(s->apiClient, s->storageClient); });
    r.provide<SmsHistoryRepository>(
        [s](core::Providers&) { return std::make_unique<SmsHistoryRepository>(s->apiClient, s->storageClient); });
    r.provide<PartySmsRepository>([s](core::Providers&) {
        return std::make_unique<PartySmsRepository>(s->apiClient, s->storageClient, s->connectivityService);
    });
}

void registerSmsArea(core::AreaRegistry& registry, const core::AppServices& services) {
    registry.beginArea(smsRoutes());
    core::Providers& r = services.repositories;
    core::routeRoles(r).claim(core::RouteRole::smsPreview, routes::smsPreview.name);
    core::ApiClient* api = &services.apiClient;
    core::StorageClient* storage = &services.storageClient;
    if (!r.has<PaymentGatewayRepository>())
        r.provide<PaymentGatewayRepository>(
            [api, storage](core::Providers&) { return std::make_unique<PaymentGatewayRepository>(*api, *storage); });
    core::Providers* p = &r;
    core::ConnectivityService* connectivity = &services.connectivityService;
    const core::RouteSessionSource session = registry.session();
    const auto who = [session] { return core::readSession(session); };

    // The bundle screen with the menu permission of its route, as the navigation panel opens it.
    auto openPurchaseSms = [p](core::Navigator* navigator) {
        core::MenuPermission permission = core::kEmptyMenuPermission;
        if (const auto found = settings::appSettingsOf(*p).menuPermissionOfRoute(QStringLiteral("purchase_sms")))
            permission = *found;
        navigator->push(QStringLiteral("purchase_sms"),
                        core::RouteExtras::map({{QStringLiteral("permission"), permission}}));
    };

    registry.attach(
        routes::smsPreview,
        [p, who, connectivity, openPurchaseSms](core::RouteContext& context, const SmsPreviewArgs& args) -> QWidget* {
            core::Navigator* navigator = &context.navigator;
            MessagePreviewPage::Actions actions;
            actions.openPurchaseSms = [navigator, openPurchaseSms] { openPurchaseSms(navigator); };
            return new MessagePreviewPage(
                std::make_unique<MessagePreviewCubit>(who().businessId, args.request, *connectivity,
                                                      p->get<PartySmsRepository>(), p->get<SmsRepository>()),
                std::move(actions));
        });
    registry.attach(
        routes::smsHistories, [p, who, connectivity](core::RouteContext&, const core::PermissionArgs&) -> QWidget* {
            return new MessageHistoriesPage(std::make_unique<MessageHistoriesCubit>(p->get<SmsHistoryRepository>(),
                                                                                    *connectivity, who().businessId),
                                            settings::appSettingsOf(*p).dateType());
        });
    registry.attach(routes::purchaseSms,
                    [p, who, connectivity](core::RouteContext& context, const core::PermissionArgs& args) -> QWidget* {
                        core::Navigator* navigator = &context.navigator;
                        const core::MenuPermission permission = args.permission;
                        PurchaseSmsPage::Actions actions;
                        actions.userId = who().userId;
                        actions.openPayment = [navigator, permission](const SmsBundlePayment& payment) {
                            navigator->push(QStringLiteral("payment_gateway"),
                                            core::RouteExtras::map({{QStringLiteral("packageId"), payment.packageId},
                                                                    {QStringLiteral("packageName"), payment.packageName},
                                                                    {QStringLiteral("amount"), payment.amount},
                                                                    {QStringLiteral("purchaseType"), payment.purchaseType},
                                                                    {QStringLiteral("permission"), permission}}));
                        };
                        return new PurchaseSmsPage(
                            std::make_unique<PurchaseSmsCubit>(who().businessId, *connectivity, p->get<SmsRepository>()),
                            std::move(actions));
                    });
    registry.attach(routes::paymentGateway,
                    [p, who, connectivity](core::RouteContext& context, const PaymentGatewayArgs& args) -> QWidget* {
                        core::Navigator* navigator = &context.navigator;
                        const core::RouteSession s = who();
                        PaymentOrder order{s.businessId, s.userId,          args.packageId,
                                           args.amount,  args.purchaseType, args.merchantInvoiceNumber};
                        const RouteCall back = paymentCompletedRoute(args);
                        // Queued: the page that asks must not be destroyed while it answers.
                        auto onVerified = [navigator, back] {
                            QMetaObject::invokeMethod(
                                navigator, [navigator, back] { navigator->go(back.name, back.extras); },
                                Qt::QueuedConnection);
                        };
                        auto* page = new PaymentGatewayPage(
                            std::make_unique<PaymentGatewayCubit>(p->get<PaymentGatewayRepository>(), *connectivity,
                                                                  std::move(order), std::move(onVerified)),
                            makePaymentWebView(nullptr));
                        return page;
                    });
}

}  // namespace messages
