/*
 * Builds the quick sale page each time its route opens. The handler reads settings, ids and the
 * write right afresh from the shared deps, packs them into a setup, services and options, and
 * gives these to a new cubit that the screen owns. When a save succeeds, the screen's callback
 * queues the navigation. The page around the screen gets the wake lock and a filtered watch of the
 * screen-light setting.
 */
#include "core/navigation/navigator.h"
#include "sales/ui/quick_sale_screen.h"
#include "sales/ui/sale_entry_routes.h"
#include "sales/ui/sale_route_args.h"

#include <QDateTime>

#include <memory>

namespace sales {

void attachQuickSaleRoute(core::AreaRegistry& registry, SaleEntryRouteDeps deps) {
    // The handler outlives this call, so it holds the deps through a shared pointer; its copies
    // share one const object.
    auto shared = std::make_shared<const SaleEntryRouteDeps>(std::move(deps));
    registry.attach<QuickSaleArgs>(
        routes::quickSale, [shared](core::RouteContext& context, const QuickSaleArgs& args) -> QWidget* {
            const SaleEntryRouteDeps& d = *shared;
            core::Navigator* navigator = &context.navigator;
            const SaleScreenSettings settings = d.settings ? d.settings() : SaleScreenSettings{};
            const QString businessId = d.businessId();
            const QString userId = d.userId();
            // The route carries no permission: the role's right on the sales menu decides.
            bool canWrite = false;
            // With no menu source, or when the lookup fails, canWrite stays false and the screen
            // refuses to save.
            if (d.menus) {
                const auto permission = d.menus().readMenuPermission({userId, businessId}, QStringLiteral("sales"));
                canWrite = permission.ok() && permission.value().isWrite;
            }
            QuickSaleSetup setup;
            setup.businessId = businessId;
            setup.userId = userId;
            setup.invoiceNo = args.voucherNo;
            setup.decimalPoint = settings.decimalPoint;
            if (args.entry) setup.saleToEdit = *args.entry;
            if (args.fromParty) setup.fromParty = *args.fromParty;
            setup.now = [] { return QDateTime::currentMSecsSinceEpoch(); };
            QuickSaleServices services{.sales = d.sales(),
                                       .transactions = d.transactions(),
                                       .parties = d.parties(),
                                       .payModes = d.payModes(),
                                       .connectivity = d.connectivity ? d.connectivity() : nullptr,
                                       .sms = d.sms ? d.sms() : nullptr};
            QuickSaleScreenOptions options{.canWrite = canWrite,
                                           .sendSmsFlag = settings.flags.sendSms,
                                           .dateType = settings.dateType};
            auto* screen = new QuickSaleScreen(
                std::make_unique<QuickSaleEntryCubit>(services, std::move(setup)), options,
                [navigator](bool saveAndNew) {
                    // After the current signal returns: the page goes with the route.
                    QMetaObject::invokeMethod(
                        navigator,
                        [navigator, saveAndNew] {
                            // Save And New puts a fresh quick sale route in this one's place,
                            // while plain Save goes back to the route below.
                            if (saveAndNew)
                                navigator->replace(QStringLiteral("quick_sale"));
                            else
                                navigator->pop();
                        },
                        Qt::QueuedConnection);
                });
            std::function<core::Subscription(std::function<void(bool)>)> watchKeepOn;
            if (d.watchSettings) {
                SaleScreenSettingsWatch watch = d.watchSettings;
                watchKeepOn = [watch](std::function<void(bool)> onSetting) {
                    // Empty at first, so the first state gets through even when the setting is
                    // off. For the states off, off, on, on, off the page hears off, on, on, off:
                    // only the repeated off is dropped.
                    auto last = std::make_shared<std::optional<bool>>();
                    return watch([onSetting, last](const SaleScreenSettings& s) {
                        // A change of the setting, and every state while it is on.
                        if (*last == s.keepScreenLightOn && !s.keepScreenLightOn) return;
                        *last = s.keepScreenLightOn;
                        onSetting(s.keepScreenLightOn);
                    });
                };
            }
            // Without a settings source watchKeepOn is still empty here, and the page then sets up
            // no watch.
            return new QuickSalePage(screen, platformScreenWakeLock(), std::move(watchKeepOn));
        });
}

}  // namespace sales
