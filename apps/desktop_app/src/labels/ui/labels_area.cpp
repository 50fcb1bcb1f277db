/*
 * Attaches page builders to the two label routes and wires them to the application's providers.
 * The entry page's builder creates a cubit over the stock and label repositories, and its generate
 * action pushes the design route with the finished job. The design page's builder gives its own
 * cubit a print service that forwards pages to the system print dialog over that page. Both
 * builders hold copies of the same hooks, which point back at the providers, so the providers must
 * outlive the routes.
 */
#include "labels/ui/labels_area.h"

#include "core/navigation/route_roles.h"
#include "labels/ui/labels_declared_routes.h"
#include "core/navigation/navigator.h"
#include "labels/ui/label_design_page.h"
#include "labels/ui/label_entry_page.h"
#include "labels/ui/labels_route_args.h"
#include "settings/data/app_settings_source.h"

#include <QPointer>

namespace labels {

namespace {

// The system print service of the application, opened over the design page.
class LabelSheetPrintService final : public printing::SystemPrintService {
public:
    explicit LabelSheetPrintService(LabelsAreaHooks hooks) : hooks_(std::move(hooks)) {}
    void setOver(QWidget* over) { over_ = over; }
    QFuture<bool> printPages(printing::PrintedDocumentRef document, const QString& jobName) override {
        return hooks_.printPages(over_, std::move(document), jobName);
    }

private:
    LabelsAreaHooks hooks_;
    // Turns null by itself once the page is destroyed, so a late print job gets a null widget
    // instead of a dangling one.
    QPointer<QWidget> over_;
};

}  // namespace

LabelsAreaHooks labelsAreaHooks(core::Providers& providers) {
    LabelsAreaHooks hooks{printing::printDevicesOf(providers)};
    core::Providers* p = &providers;
    // The dialogs are looked up at print time, not when the hooks are made.
    hooks.printPages = [p](QWidget* over, printing::PrintedDocumentRef document, const QString& job) {
        return p->get<printing::SystemPrintDialogs>().over(over)->printPages(std::move(document), job);
    };
    hooks.showSalePrice = [p] { return settings::appSettingsOf(*p).businessSettingFlags().showSalesPrice; };
    return hooks;
}

void registerLabelsArea(core::AreaRegistry& registry, const core::AppServices& services) {
    registry.beginArea(labelRoutes());
    core::Providers* p = &services.repositories;
    const LabelsAreaHooks hooks = labelsAreaHooks(*p);
    core::provideIfMissing<LabelProductRepository>(*p, &services.databaseClient);
    const core::RouteSessionSource session = registry.session();
    registry.attach(routes::barcodeLabelPrint, [p, session, hooks](core::RouteContext& context, const core::NoArgs&) -> QWidget* {
        core::Navigator* navigator = &context.navigator;
        // Built anew at each opening of the route and then owned by the page; without a session
        // source the business id is empty.
        auto cubit = std::make_unique<BarcodeProductEntryCubit>(p->get<stock::StockRepository>(),
                                                                p->get<LabelProductRepository>(),
                                                                session ? session().businessId : QString());
        LabelEntryPageActions actions;
        actions.generate = [navigator](const BarcodeLabelEntry& entry) {
            navigator->push(routes::barcodeLabelDesign.name, barcodeLabelDesignExtras(entry));
        };
        actions.addProduct = [navigator, p] {
            navigator->push(core::routeRoles(*p).routeOf(core::RouteRole::productEntry));
        };
        // Read once per page, so a changed setting shows at the next opening; an unset hook counts
        // as false.
        actions.showSalePrice = hooks.showSalePrice && hooks.showSalePrice();
        return new BarcodeProductEntryPage(std::move(cubit), std::move(actions));
    });
    registry.attach(routes::barcodeLabelDesign,
                    [hooks](core::RouteContext&, const BarcodeLabelDesignArgs& args) -> QWidget* {
                        auto print = std::make_shared<LabelSheetPrintService>(hooks);
                        // Default settings stand in for an unset localSettings hook, but printers
                        // and selection are called directly and must be set.
                        auto cubit = std::make_unique<BarcodeLabelDesignCubit>(
                            *args.record, hooks.localSettings ? hooks.localSettings() : settings::LocalSettings{},
                            LabelDesignServices{hooks.printers(), hooks.selection(), *print});
                        // The print service lives as long as the state object that prints through it.
                        QObject::connect(cubit.get(), &QObject::destroyed, [print] {});
                        LabelDesignPageActions actions;
                        actions.showPrinterDevicesSheet = hooks.showPrinterDevicesSheet;
                        auto* page = new BarcodeLabelDesignPage(std::move(cubit), std::move(actions));
                        // Comes last because the three depend on each other in a ring: the cubit
                        // needs the service, the page needs the cubit, and the service needs the
                        // page.
                        print->setOver(page);
                        return page;
                    });
}

}  // namespace labels
