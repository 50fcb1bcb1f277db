/*
 * Registers the print page's route and provides the services that printing needs: the print
 * settings, the voucher printers and the system print dialog. Each opening of the route builds its
 * own dialog service, cubit and page, with the cubit handed over to the page.
 */
#include "printing/ui/printing_area.h"

#include "core/navigation/route_roles.h"
#include "printing/ui/printing_declared_routes.h"
#include "core/navigation/navigator.h"
#include "printing/data/print_devices.h"
#include "printing/ui/print_invoice_page.h"
#include "printing/ui/printing_route_args.h"
#include "printing/ui/voucher_printers.h"
#include "printing/ui/system_print_dialog.h"

#include <memory>

namespace printing {

void registerPrintingArea(core::AreaRegistry& registry, const core::AppServices& services) {
    registry.beginArea(printingRoutes());
    core::routeRoles(services.repositories).claim(core::RouteRole::printInvoice, routes::printInvoice.name);
    providePrintSettings(services.repositories);
    provideVoucherPrinters(services.repositories, registry.session());
    services.repositories.provide<SystemPrintDialogs>([](core::Providers&) {
        return std::make_unique<SystemPrintDialogs>(
            SystemPrintDialogs{[](QWidget* over) -> std::unique_ptr<SystemPrintService> {
                return std::make_unique<PrintDialogService>(over);
            }});
    });
    // The hooks are fetched once at registration, but their functions are called at each opening,
    // so a page gets the device settings of that moment.
    const PrintDevices hooks = printDevicesOf(services.repositories);
    registry.attach(routes::printInvoice, [hooks](core::RouteContext&, const PrintInvoiceArgs& args) -> QWidget* {
        // The cubit needs the dialog service before the page exists, so the service starts without
        // a window and is given the page by setOver below.
        auto dialog = std::make_shared<PrintDialogService>(nullptr);
        auto cubit = std::make_unique<PrintInvoiceCubit>(
            args.builder, hooks.localSettings ? hooks.localSettings() : settings::LocalSettings{},
            PrintInvoiceServices{hooks.printers(), hooks.selection(), *dialog, {}});
        // The dialog service lives as long as the state object that prints through it.
        QObject::connect(cubit.get(), &QObject::destroyed, [dialog] {});
        PrintInvoicePageActions actions;
        actions.showPrinterDevicesSheet = hooks.showPrinterDevicesSheet;
        auto* page = new PrintInvoicePage(std::move(cubit), std::move(actions));
        dialog->setOver(page);
        return page;
    });
}

}  // namespace printing
