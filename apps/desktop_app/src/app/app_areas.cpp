#include "app/app_areas.h"

#include "accounts/ui/accounts_area.h"
#include "app/account_wiring.h"
#include "app/camera_wiring.h"
#include "cash/ui/cash_area.h"
#include "cash/ui/cash_register_pages.h"
#include "catalogue/ui/catalogue_area.h"
#include "catalogue/ui/attribute_entry_dialogs.h"
#include "catalogue/ui/catalogue_entry_dialogs.h"
#include "catalogue/ui/unit_pages.h"
#include "core/navigation/routes/route_parse.h"
#include "dashboard/ui/dashboard_area.h"
#include "core/attachments/file_repository.h"
#include "core/backup/data/data_repo.h"
#include "core/backup/ui/backup_routes.h"
#include "core/help/data/media_player.h"
#include "core/help/data/tutorial_repository.h"
#include "core/help/ui/help_routes.h"
#include "core/navigation/navigator.h"
#include "core/storage/app_directories.h"
#include "core/sync/powersync_client.h"
#include "database/engine/database_client.h"
#include "messages/data/party_sms_repository.h"
#include "messages/data/sms_repository.h"
#include "parties/state/payment_sms_service.h"
#include "sales/state/sale_sms_service.h"
#include "expenses/data/expense_repository.h"
#include "expenses/ui/expenses_area.h"
#include "messages/notes/ui/notes_area.h"
#include "messages/reminders/ui/reminders_area.h"
#include "messages/sms_templates/ui/sms_templates_area.h"
#include "messages/ui/sms_area.h"
#include "parties/ui/parties_area.h"
#include "parties/ui/party_picker_sheet.h"
#include "parties/ui/quick_party_entry_dialog.h"
#include "products/ui/product_entry_area.h"
#include "products/ui/product_screens_area.h"
#include "products/ui/serial_history_page.h"
#include "purchases/data/purchase_repository.h"
#include "stock/state/product_history_cubit.h"
#include "products/ui/product_excel_import_area.h"
#include "products/ui/product_bulk_update_area.h"
#include "purchases/ui/purchases_area.h"
#include "purchase_orders/ui/purchase_orders_area.h"
#include "printers/data/printer_devices.h"
#include "printers/ui/printer_devices_sheet.h"
#include "app/sale_printing.h"
#include "app/payment_printing.h"
#include "printing/data/shared_print_settings.h"
#include "printing/ui/system_print_dialog.h"
#include "printing/ui/printing_area.h"
#include "labels/ui/labels_area.h"
#include "core/navigation/menu_repository.h"
#include "reports/ui/reports_area.h"
#include "returns/ui/returns_area.h"
#include "returns/ui/sale_installment_dialog.h"
#include "sales/data/sale_repository.h"
#include "sales/ui/sale_screen_settings.h"
#include "sales/state/sale_entry_cubit.h"
#include "sales/ui/sales_area.h"
#include "settings/data/additional_charge_repository.h"
#include "settings/state/app_state.h"
#include "settings/ui/additional_charge_pages.h"
#include "settings/ui/settings_area.h"
#include "settings/ui/settings_routes.h"
#include "stock/ui/stock_area.h"
#include "stock/ui/stock_settings_source.h"

#include "uikit/file_dialogs.h"
#include "uikit/file_picking.h"

#include <QApplication>

#include <QPointer>
#include <QPromise>

namespace app {
namespace {

// The business's type as the import page needs it, from the user's membership of the business.
BusinessTypeLookup businessTypeLookup(database::engine::DatabaseClient* db) {
    return [db](const QString& businessId, const QString& userId) {
        QPromise<std::optional<ImportBusinessType>> promise;
        promise.start();
        std::optional<ImportBusinessType> type;
        try {
            const auto row = db->getFirstOrNull(
                QStringLiteral("SELECT t.id, t.name, t.content_key, t.source_business_id FROM user_business ub "
                               "JOIN businesses b ON b.id = ub.business_id "
                               "JOIN business_types t ON t.id = b.business_type_id "
                               "WHERE ub.business_id = ? AND ub.user_id = ?"),
                {businessId, userId});
            if (row) {
                const QVariant source = row->at(3);
                type = ImportBusinessType{row->at(0).toString(), row->at(1).toString(), row->at(2).toString(),
                                          source.isNull() ? std::nullopt : std::optional<QString>(source.toString())};
            }
            promise.addResult(type);
        } catch (...) {
            promise.setException(std::current_exception());
        }
        promise.finish();
        return promise.future();
    };
}

// The "Add Additional Charge" link of an entry's charges dialog: the charge entry over the dialog.
std::function<void(QWidget*)> additionalChargeEntry(Providers* p, const RouteSession& s) {
    return [p, s](QWidget* over) {
        settings::showAdditionalChargeEntryDialog(p->get<settings::AdditionalChargeRepository>(), s.businessId, s.userId,
                                                  std::nullopt, over);
    };
}

// The sale screens' settings from the application state, read when a sale screen is built.
class AppStateStockSettings : public stock::StockSettingsSource {
public:
    explicit AppStateStockSettings(Providers& providers) : providers_(providers) {}
    bool manageStock() const override {
        return providers_.has<settings::AppStateObject>() &&
               providers_.get<settings::AppStateObject>().state().businessSettingFlags.manageStock;
    }

private:
    Providers& providers_;
};

// The print settings documents read beside the window's thread: a copy kept up to date from the
// application state on the window's thread.
class AppStatePrintSettings : public printing::PrintSettingsSource {
public:
    explicit AppStatePrintSettings(Providers& providers) {
        if (!providers.has<settings::AppStateObject>()) return;
        auto& app = providers.get<settings::AppStateObject>();
        copy_.set(app.state().localSettings, app.state().businessSettingFlags);
        watch_ = app.subscribe([this](const settings::AppState& state) {
            copy_.set(state.localSettings, state.businessSettingFlags);
        });
    }
    settings::LocalSettings localSettings() const override { return copy_.localSettings(); }
    settings::BusinessSettingFlags businessSettingFlags() const override { return copy_.businessSettingFlags(); }

private:
    printing::SharedPrintSettings copy_;
    Subscription watch_;
};

class AppStateSaleSettings : public sales::SaleScreenSettingsSource {
public:
    explicit AppStateSaleSettings(Providers& providers) : providers_(providers) {}
    sales::SaleScreenSettings current() const override {
        return providers_.has<settings::AppStateObject>() ? of(providers_.get<settings::AppStateObject>().state())
                                                          : sales::SaleScreenSettings{};
    }
    Subscription watch(std::function<void(const sales::SaleScreenSettings&)> onSettings) override {
        if (!providers_.has<settings::AppStateObject>()) return {};
        return providers_.get<settings::AppStateObject>().subscribe(
            [onSettings = std::move(onSettings)](const settings::AppState& app) { onSettings(of(app)); });
    }

private:
    static sales::SaleScreenSettings of(const settings::AppState& app) {
        return {app.localSettings.dateType, uikit::decimalDigitsOf(app.localSettings.decimalPoint),
                app.businessSettingFlags.deliveryChallan, app.businessSettingFlags, app.localSettings.multiTabSale,
                app.localSettings.keepScreenLightOn};
    }
    Providers& providers_;
};

// The installment receipt's SMS through the payments' sender.
class PaymentInstallmentSms : public returns::InstallmentSmsSender {
public:
    PaymentInstallmentSms(Providers& providers, core::ConnectivityService& connectivity)
        : sender_(providers.get<messages::SmsRepository>(), providers.get<messages::PartySmsRepository>(),
                  connectivity) {}
    Subscription watchSmsBalance(const QString& businessId, std::function<void(int)> onBalance) override {
        return sender_.watchSmsBalance(businessId, std::move(onBalance));
    }
    QFuture<bool> sendPaymentSms(const QString& businessId, const parties::Party& party,
                                 const parties::PartyPayment& payment, const QString& userId) override {
        return sender_.sendPaymentSms(businessId, party, payment, userId);
    }

private:
    parties::ApiPaymentSms sender_;
};

// Core's screens read no extras: their pages come from core's own route entries.
void attachEntry(AreaRegistry& registry, const RouteEntry& entry) {
    registry.attach<NoArgs>(
        routeHandle<NoArgs>(qPrintable(entry.name), parseNoExtras),
        [build = entry.build](RouteContext& context, const NoArgs&) { return build(context, RouteExtras::none()); });
}

// Product entry opens the catalogue's quick-add dialogs and the parties' picker, and follows
// the business's flags: the application root wires them, as no area reaches another's screens.
products::ProductEntryHooks productEntryHooks(Providers* p, const RouteSessionSource& session, Navigator* navigator) {
    products::ProductEntryHooks hooks;
    const RouteSession s = core::readSession(session);
    // The quick-add dialogs save with the entry's own right.
    bool canWrite = false;
    if (p->has<core::MenuRepository>()) {
        const auto permission =
            p->get<core::MenuRepository>().readMenuPermission({s.userId, s.businessId}, QStringLiteral("product_name"));
        canWrite = permission.ok() && permission.value().isWrite;
    }
    const catalogue::CatalogueAuthor author{s.userId, s.businessId, canWrite};
    hooks.addGenericName = [p, author](QWidget* over, const QStringList& names) {
        catalogue::showGenericNameEntryDialog(p->get<catalogue::GenericNameRepository>(), author, names, std::nullopt,
                                              over);
    };
    hooks.addCategory = [p, author](QWidget* over, const QStringList& names) {
        catalogue::showCategoryEntryDialog(p->get<catalogue::ProductCategoryRepository>(), author, names,
                                           std::nullopt, std::nullopt, over);
    };
    hooks.addBrand = [p, author](QWidget* over, const QStringList& names) {
        catalogue::showBrandEntryDialog(p->get<catalogue::ProductBrandRepository>(), author, names, std::nullopt, over);
    };
    hooks.addUnit = [p, s, canWrite](QWidget* over) {
        catalogue::showUnitEntryDialog(p->get<catalogue::UnitRepository>(), {s.userId, s.businessId, canWrite},
                                       std::nullopt, over);
    };
    hooks.scanner = appBarcodeScanner();
    hooks.pickSupplier = [navigator](QWidget* over, const QList<parties::Party>& list,
                                     std::function<void(const parties::Party&)> onPicked) {
        parties::showPartyPickerSheet(over, list, std::move(onPicked),
                                      [navigator] { navigator->push(QStringLiteral("party_entry")); });
    };
    const catalogue::AttributeAuthor attributeAuthor{s.userId, s.businessId};
    hooks.variations.addAttribute = [p, attributeAuthor](QWidget* over,
                                                         std::function<void(const catalogue::Attribute&)> onSaved) {
        catalogue::showAttributeEntryDialog(p->get<catalogue::AttributeRepository>(), attributeAuthor,
                                            std::move(onSaved), over);
    };
    hooks.variations.addAttributeValue = [p, attributeAuthor](
                                             QWidget* over, const QString& attributeId,
                                             std::function<void(const catalogue::AttributeValue&)> onSaved) {
        catalogue::showAttributeValueEntryDialog(p->get<catalogue::AttributeValueRepository>(), attributeId,
                                                 attributeAuthor, std::move(onSaved), over);
    };
    if (p->has<settings::AppStateObject>()) {
        const settings::BusinessSettingFlags& flags = p->get<settings::AppStateObject>().state().businessSettingFlags;
        hooks.flags = {flags.note, flags.productImage, flags.manageStock, flags.batchWiseStock};
    }
    return hooks;
}

}  // namespace

void provideCoreRepositories(const AppServices& services) {
    Providers& r = services.repositories;
    const AppServices* s = &services;
    r.provide<DataRepo>([s](Providers&) {
        const AppDirectories& dirs = appDirectories();
        return std::make_unique<DataRepo>(s->apiClient, s->storageClient,
                                          BackupLocations{dirs.supportDirectory, dirs.backupsDirectory});
    });
    r.provide<TutorialRepository>([s](Providers&) {
        return std::make_unique<TutorialRepository>(s->apiClient, s->storageClient, s->connectivityService);
    });
    r.provide<FileRepository>([s](Providers&) {
        return std::make_unique<FileRepository>(s->powersyncClient.sharedDatabase(),
                                                s->powersyncClient.attachmentsDirectory(),
                                                s->powersyncClient.attachmentsRelativeDirectory());
    });
    r.provide<sales::SaleScreenSettingsSource>(
        [](Providers& providers) { return std::make_unique<AppStateSaleSettings>(providers); });
    r.provide<stock::StockSettingsSource>(
        [](Providers& providers) { return std::make_unique<AppStateStockSettings>(providers); });
    r.provide<accounts::AccountSync>([s](Providers&) -> std::unique_ptr<accounts::AccountSync> {
        return std::make_unique<ConnectorAccountSync>(s->syncConnector, s->storageClient);
    });
}

// The one SMS service client: the credit and its last known value are shared by every entry.
void provideSmsRepositories(const AppServices& services) {
    Providers& r = services.repositories;
    const AppServices* s = &services;
    r.provide<messages::SmsRepository>(
        [s](Providers&) { return std::make_unique<messages::SmsRepository>(s->apiClient, s->storageClient); });
    r.provide<messages::SmsHistoryRepository>(
        [s](Providers&) { return std::make_unique<messages::SmsHistoryRepository>(s->apiClient, s->storageClient); });
    r.provide<messages::PartySmsRepository>([s](Providers&) {
        return std::make_unique<messages::PartySmsRepository>(s->apiClient, s->storageClient,
                                                              s->connectivityService);
    });
    r.provide<sales::SaleSmsService>([](Providers& p) -> std::unique_ptr<sales::SaleSmsService> {
        return std::make_unique<sales::ApiSaleSms>(p.get<messages::SmsRepository>(),
                                                   p.get<messages::PartySmsRepository>());
    });
}

void registerCoreScreens(AreaRegistry& registry, const AppServices& services) {
    AreaRoutes declared{QStringLiteral("core"), helpRouteDeclarations()};
    for (RouteDeclaration& route : backupRouteDeclarations()) declared.routes.push_back(std::move(route));
    registry.beginArea(declared);
    Providers* p = &services.repositories;
    ConnectivityService* connectivity = &services.connectivityService;
    attachEntry(registry, helpAndSupportRoute());
    attachEntry(registry, dataBackupRoute([p]() -> DataRepo& { return p->get<DataRepo>(); }));
    attachEntry(registry, videoTutorialRoute(VideoTutorialRouteDeps{
                              [connectivity]() -> ConnectivityService& { return *connectivity; },
                              [p]() -> const TutorialRepository& { return p->get<TutorialRepository>(); },
                              VideoPlayback{passThroughResolver(), mpvPlayerFactory()}}));
    const RouteSessionSource session = registry.session();
    attachEntry(registry, importProductRoute(ImportProductRouteDeps{
                              [p]() -> DataRepo& { return p->get<DataRepo>(); },
                              [connectivity]() -> ConnectivityService& { return *connectivity; },
                              businessTypeLookup(&services.databaseClient), [session] { return session().businessId; },
                              [session] { return session().userId; }}));
}

// The sale roads' printing: one object serves both sales hooks.
void provideSalePrinting(const AppServices& services, const RouteSessionSource& session) {
    Providers& r = services.repositories;
    r.provide<app::SalePrinting>([session](Providers& p) {
        app::SalePrintingDeps deps;
        deps.printSettings = [&p]() -> const printing::PrintSettingsSource& { return p.get<printing::PrintSettingsSource>(); };
        deps.localSettings = [&p] {
            return p.has<settings::AppStateObject>() ? p.get<settings::AppStateObject>().state().localSettings
                                                     : settings::LocalSettings{};
        };
        deps.printers = [&p]() -> printers::PrinterService& { return p.get<printers::PrinterDevices>().service(); };
        deps.selection = [&p]() -> const settings::PrinterSelectionStore& { return p.get<settings::AppStateObject>(); };
        auto dialog = std::make_shared<printing::PrintDialogService>(nullptr);
        deps.systemPrint = [dialog]() -> printing::SystemPrintService& {
            dialog->setOver(QApplication::activeWindow());
            return *dialog;
        };
        deps.businesses = [&p]() -> accounts::BusinessRepository& { return p.get<accounts::BusinessRepository>(); };
        deps.businessId = [session] { return core::readSession(session).businessId; };
        deps.attachmentsDirectory = [&p] {
            return p.has<core::FileRepository>() ? p.get<core::FileRepository>().attachmentsDirectory() : QString();
        };
        return std::make_unique<app::SalePrinting>(std::move(deps));
    });
    r.provide<app::PaymentPrinting>(
        [](Providers& p) { return std::make_unique<app::PaymentPrinting>(p.get<app::SalePrinting>().deps()); });
    r.provide<sales::SalePrintHook>(
        [](Providers& p) { return std::make_unique<app::SalePrintForward>(p.get<app::SalePrinting>()); });
    r.provide<sales::SaleChallanPrintHook>(
        [](Providers& p) { return std::make_unique<app::SaleChallanForward>(p.get<app::SalePrinting>()); });
}

// The one printer service, and the printer devices sheet the settings open over the chosen printer
// of the application state.
void providePrinters(const AppServices& services) {
    Providers& r = services.repositories;
    r.provide<printers::PrinterDevices>([](Providers&) { return std::make_unique<printers::PrinterDevices>(); });
    r.provide<settings::PrinterDevicesSheetHook>([](Providers& p) {
        return std::make_unique<settings::PrinterDevicesSheetHook>(settings::PrinterDevicesSheetHook{
            [&p](QWidget* over) {
                printers::showPrinterDevicesSheet(over, p.get<printers::PrinterDevices>().service(),
                                                  p.get<settings::AppStateObject>());
            }});
    });
    r.provide<printing::PrintSettingsSource>(
        [](Providers& p) { return std::make_unique<AppStatePrintSettings>(p); });
}

// The print page over the one printer service, the chosen printer and the device settings of the
// application state.
void registerPrinting(AreaRegistry& registry, const AppServices& services) {
    Providers* p = &services.repositories;
    printing::PrintingAreaHooks hooks;
    hooks.printers = [p]() -> printers::PrinterService& { return p->get<printers::PrinterDevices>().service(); };
    hooks.selection = [p]() -> const settings::PrinterSelectionStore& { return p->get<settings::AppStateObject>(); };
    hooks.localSettings = [p] {
        return p->has<settings::AppStateObject>() ? p->get<settings::AppStateObject>().state().localSettings
                                                  : settings::LocalSettings{};
    };
    hooks.showPrinterDevicesSheet = [p](QWidget* over) {
        if (p->has<settings::PrinterDevicesSheetHook>()) p->get<settings::PrinterDevicesSheetHook>().show(over);
    };
    printing::registerPrintingArea(registry, services, hooks);
    provideSalePrinting(services, registry.session());
    labels::LabelsAreaHooks labelHooks{hooks.printers, hooks.selection, hooks.localSettings,
                                       hooks.showPrinterDevicesSheet,
                                       [](QWidget* over, printing::PrintedDocumentRef document, const QString& job) {
                                           return printing::PrintDialogService(over).printPages(std::move(document), job);
                                       },
                                       [p] {
                                           return !p->has<settings::AppStateObject>() ||
                                                  p->get<settings::AppStateObject>().state().businessSettingFlags.showSalesPrice;
                                       }};
    labels::registerLabelsArea(registry, services, std::move(labelHooks));
}

void registerAreas(AreaRegistry& registry, const AppServices& services) {
    provideCoreRepositories(services);
    providePrinters(services);
    provideSmsRepositories(services);
    registerCoreScreens(registry, services);
    registerPrinting(registry, services);
    accounts::registerAccountsArea(registry, services);
    settings::registerSettingsArea(registry, services);
    stock::registerStockArea(registry, services);
    catalogue::registerCatalogueArea(registry, services);
    Providers* p = &services.repositories;
    const RouteSessionSource session = registry.session();
    sales::SaleAreaHooks saleHooks;
    // The sale's "+" adds a customer through the parties' quick entry dialog.
    saleHooks.addCustomer = [p, session](QWidget* over, std::function<void(const parties::Party&)> onAdded) {
        const RouteSession s = core::readSession(session);
        parties::showQuickPartyEntryDialog(p->get<parties::PartyRepository>(), s.businessId, s.userId,
                                           parties::PartyType::customer, over,
                                           [onAdded](const std::optional<parties::Party>& party) {
                                               if (party && onAdded) onAdded(*party);
                                           });
    };
    // "Set Installment " opens the returns area's plan dialog; Save hands the plan to the entry.
    saleHooks.installmentPlan = [p, session](QWidget* over, sales::SaleEntryCubit& cubit, double due) {
        const RouteSession s = core::readSession(session);
        returns::InstallmentPlanSetup setup;
        setup.dueAmount = due;
        setup.userId = s.userId;
        setup.businessId = s.businessId;
        if (p->has<settings::AppStateObject>())
            setup.decimals = uikit::decimalDigitsOf(p->get<settings::AppStateObject>().state().localSettings.decimalPoint);
        setup.installments = cubit.state().installments;
        QPointer<sales::SaleEntryCubit> entry(&cubit);
        returns::showSaleInstallmentDialog(over, std::move(setup), [entry](const std::vector<sales::SaleInstallment>& plan) {
            if (entry) entry->setSaleInstallments(plan);
        });
    };
    sales::registerSalesArea(registry, services, std::move(saleHooks));
    products::registerProductEntryArea(registry, services, [p, session](Navigator& navigator) {
        return productEntryHooks(p, session, &navigator);
    });
    products::ProductScreensHooks productScreens;
    productScreens.serialNumberPage = [p, session](Navigator& navigator, const MenuPermission&) -> QWidget* {
        const RouteSession s = core::readSession(session);
        using Purchase = std::optional<purchases::Purchase>;
        using Sale = std::optional<sales::Sale>;
        using HistoryCubit = stock::ProductHistoryCubit<Purchase, Sale>;
        const QString businessId = s.businessId;
        auto cubit = std::make_unique<HistoryCubit>(
            p->get<products::ProductRepository>(), p->get<core::MenuRepository>(),
            core::MenuViewer{s.userId, s.businessId},
            [p, businessId](const QString& id) {
                return p->get<purchases::PurchaseRepository>().getPurchaseById(businessId, id);
            },
            [p, businessId](const QString& id) {
                return p->get<sales::SaleRepository>().readSaleById(businessId, id);
            });
        Navigator* nav = &navigator;
        return products::makeSerialNumberPage<HistoryCubit>(
            std::move(cubit), [nav](const QString& which, HistoryCubit& history) {
                const auto& state = history.state();
                if (which == QLatin1String("product") && state.entry.productId) {
                    nav->push(QStringLiteral("product_details"),
                              RouteExtras::map({{QStringLiteral("productId"), *state.entry.productId},
                                                {QStringLiteral("permission"), state.productPermission}}));
                } else if (which == QLatin1String("sale") && state.sale) {
                    nav->push(QStringLiteral("sale_details"),
                              RouteExtras::map({{QStringLiteral("entry"), Ref<sales::Sale>(std::make_shared<const sales::Sale>(*state.sale))},
                                                {QStringLiteral("permission"), state.salesPermission}}));
                } else if (which == QLatin1String("purchase") && state.purchase) {
                    nav->push(QStringLiteral("purchase_details"),
                              RouteExtras::map({{QStringLiteral("entry"), Ref<purchases::Purchase>(std::make_shared<const purchases::Purchase>(*state.purchase))},
                                                {QStringLiteral("permission"), state.purchasePermission}}));
                }
            });
    };
    products::registerProductScreensArea(registry, services, std::move(productScreens));
    products::registerProductExcelImportArea(registry, services);
    products::registerProductBulkUpdateArea(registry, services, [p, session](Navigator& navigator) {
        return productEntryHooks(p, session, &navigator);
    });
    parties::PartyAreaHooks partyHooks;
    partyHooks.openingBalanceEnabled = [p] {
        return p->has<settings::AppStateObject>() &&
               p->get<settings::AppStateObject>().state().businessSettingFlags.openingBalance;
    };
    partyHooks.watchOpeningBalance = [p](std::function<void(bool)> onFlag) -> core::Subscription {
        if (!p->has<settings::AppStateObject>()) return {};
        return p->get<settings::AppStateObject>().subscribe(
            [onFlag](const settings::AppState& state) { onFlag(state.businessSettingFlags.openingBalance); });
    };
    // The party list's reminder: a payment reminder with the party's name as its title.
    partyHooks.reminderEntry = [p, session](const parties::Party& party, QWidget* over) {
        messages::openReminderEntry(*p, core::readSession(session), std::nullopt, party.partyName, over);
    };
    if (p->has<app::PaymentPrinting>()) {
        partyHooks.printSavedPayment = [p](const parties::PartyPayment& payment, Navigator& navigator) {
            return p->get<app::PaymentPrinting>().printSavedPayment(payment, navigator);
        };
        partyHooks.openPaymentPrint = [p](const parties::PartyPayment& payment, Navigator& navigator) {
            p->get<app::PaymentPrinting>().openPaymentPrintPage(payment, navigator);
        };
    }
    parties::registerPartyScreensArea(registry, services, std::move(partyHooks));
    purchase_orders::PurchaseOrderPrintDocument orderPrint;
    if (p->has<app::PaymentPrinting>())
        orderPrint = [p](const purchase_orders::PurchaseOrder& order, bool withPrice,
                         std::function<void(std::any)> ready) {
            p->get<app::PaymentPrinting>().purchaseOrderDocument(
                order, withPrice, [ready](std::shared_ptr<printing::InvoicePdfBuilder> builder) {
                    ready(Ref<printing::InvoicePdfBuilder>(std::move(builder)));
                });
        };
    purchase_orders::registerPurchaseOrdersArea(registry, services, std::move(orderPrint));
    purchases::registerPurchasesArea(registry, services, [p, session](Navigator&) {
        purchases::PurchaseAreaHooks hooks;
        if (p->has<settings::AppStateObject>()) {
            const settings::AppState& app = p->get<settings::AppStateObject>().state();
            hooks.settings = {uikit::decimalDigitsOf(app.localSettings.decimalPoint),
                              app.businessSettingFlags.creditLimit, app.businessSettingFlags.sendSms};
            hooks.settings.itemWiseDiscount = app.businessSettingFlags.purchaseShowItemWiseDiscount;
        }
        const RouteSession who = core::readSession(session);
        hooks.addSupplier = [p, who](QWidget* over, std::function<void(std::optional<parties::Party>)> done) {
            parties::showQuickPartyEntryDialog(p->get<parties::PartyRepository>(), who.businessId, who.userId,
                                               parties::PartyType::supplier, over,
                                               [done](const std::optional<parties::Party>& created) { done(created); });
        };
        hooks.addCharge = additionalChargeEntry(p, who);
        hooks.pickImage = [] {
            return uikit::FileRepository(uikit::desktopFilePicker()).pickImageFile(uikit::PickSource::gallery);
        };
        if (p->has<app::SalePrinting>())
            hooks.printPurchase = [p](const purchases::Purchase& purchase) {
                return p->get<app::SalePrinting>().printPurchase(purchase);
            };
        return hooks;
    });
    auto installmentSms = std::make_shared<PaymentInstallmentSms>(services.repositories, services.connectivityService);
    returns::registerReturnsArea(registry, services, [p, session, installmentSms](Navigator& navigator) {
        returns::ReturnAreaHooks hooks;
        if (p->has<settings::AppStateObject>()) {
            const settings::AppState& app = p->get<settings::AppStateObject>().state();
            hooks.creditLimit = app.businessSettingFlags.creditLimit;
            hooks.sendSms = app.businessSettingFlags.sendSms;
            hooks.decimals = uikit::decimalDigitsOf(app.localSettings.decimalPoint);
        }
        hooks.installmentSms = installmentSms.get();
        if (p->has<app::PaymentPrinting>()) {
            Navigator* nav = &navigator;
            hooks.printInstallment = [p, nav](const sales::SaleInstallment& installment) {
                p->get<app::PaymentPrinting>().openInstallmentPrintPage(installment, p->get<parties::PaymentRepository>(),
                                                                        *nav);
            };
        }
        if (p->has<app::SalePrinting>()) {
            // Made when the page opens, so the current business has come in before a print.
            app::SalePrinting* printing = &p->get<app::SalePrinting>();
            hooks.printPageExtra = [printing](const returns::SaleReturn& saleReturn) {
                return printing->saleReturnPrintPageExtra(saleReturn);
            };
        }
        hooks.addCharge = additionalChargeEntry(p, core::readSession(session));
        return hooks;
    });
    cash::CashAreaHooks cashHooks;
    if (p->has<app::PaymentPrinting>())
        cashHooks.dayClosingPrint = [p](Navigator& navigator) -> cash::DayClosingPrint {
            Navigator* nav = &navigator;
            return [p, nav](const cash::CashCounterStatus& counter, const cash::CashRegister& closed,
                            const cash::RegisterTotals& totals) {
                printing::CashCounterPeriod period{counter, closed, totals, counter.currentUserName.value_or(QString())};
                p->get<app::PaymentPrinting>().openDayClosingReport(std::move(period), *nav);
            };
        };
    cash::registerCashArea(registry, services, std::move(cashHooks));
    expenses::registerExpensesArea(registry, services);
    reports::ReportAreaHooks reportHooks;
    reportHooks.dateType = [&providers = services.repositories] {
        return providers.has<settings::AppStateObject>()
                   ? providers.get<settings::AppStateObject>().state().localSettings.dateType
                   : uikit::DateType::simpleDate;
    };
    if (p->has<app::PaymentPrinting>())
        reportHooks.printRegister = [p](Navigator& navigator, const cash::CashCounterStatus& counter,
                                        const cash::CashRegister& stored, const cash::RegisterTotals& totals,
                                        const QString& userName, bool dayClosing) {
            printing::CashCounterPeriod period{counter, stored, totals, userName};
            if (dayClosing)
                p->get<app::PaymentPrinting>().openDayClosingReport(std::move(period), navigator);
            else
                p->get<app::PaymentPrinting>().openCashDrawerSlip(std::move(period), navigator);
        };
    reportHooks.viewRegister = [](QWidget* over, cash::CashRegisterRepository& registers, const QString& businessId,
                                  const cash::CashRegisterReportRow& row) {
        cash::showRegisterDialog(new cash::RegisterDetailsDialog(registers, businessId, row), over, 520);
    };
    reports::registerReportsArea(registry, services, std::move(reportHooks));
    messages::registerNotesArea(registry, services);
    messages::registerRemindersArea(registry, services);
    messages::registerSmsTemplatesArea(registry, services);
    messages::SmsAreaHooks smsHooks;
    smsHooks.dateType = [p] {
        return p->has<settings::AppStateObject>() ? p->get<settings::AppStateObject>().state().localSettings.dateType
                                                  : uikit::DateType::simpleDate;
    };
    smsHooks.menuPermission = [p](const QString& route) -> std::optional<core::MenuPermission> {
        if (!p->has<settings::AppStateObject>()) return std::nullopt;
        for (const core::ReportMenuGroup& group : p->get<settings::AppStateObject>().state().menuGroups)
            for (const core::ReportMenuItem& item : group.items)
                if (item.route == route) return item.permission;
        return std::nullopt;
    };
    dashboard::DashboardAreaHooks dashboardHooks;
    dashboardHooks.dateType = smsHooks.dateType;
    messages::registerSmsArea(registry, services, std::move(smsHooks));
    dashboardHooks.menuPermission = [p](const QString& menuKey) -> std::optional<core::MenuPermission> {
        if (!p->has<settings::AppStateObject>()) return std::nullopt;
        return core::findMenuItemByKey(p->get<settings::AppStateObject>().state().menuGroups, menuKey);
    };
    dashboardHooks.watchDateType = [p](std::function<void()> onChange) -> core::Subscription {
        if (!p->has<settings::AppStateObject>()) return {};
        return p->get<settings::AppStateObject>().subscribe([onChange](const settings::AppState&) { onChange(); });
    };
    dashboard::registerDashboardArea(registry, services, std::move(dashboardHooks));
}

}  // namespace app
