#include "returns/ui/returns_area.h"

#include "core/navigation/route_roles.h"
#include "returns/ui/returns_declared_routes.h"
#include "books/data/transaction_repository.h"
#include "catalogue/data/unit_repository.h"
#include "core/attachments/file_repository.h"
#include "core/navigation/navigator.h"
#include "core/navigation/routes/route_parse.h"
#include "core/navigation/voucher_openers.h"
#include "database/engine/database_client.h"
#include "parties/data/party_repository.h"
#include "core/api/api_call.h"
#include "messages/data/party_sms_repository.h"
#include "messages/data/sms_repository.h"
#include "parties/data/installment_repository.h"
#include "parties/data/payment_repository.h"
#include "returns/state/sale_return_sms.h"
#include "returns/ui/installment_list_page.h"
#include "returns/ui/sale_return_list_pages.h"
#include "parties/data/payment_printer.h"
#include "parties/data/payment_sms_sender.h"
#include "returns/data/sale_return_printer.h"
#include "returns/ui/sale_installment_dialog.h"
#include "sales/data/installment_plan_dialog.h"
#include "settings/data/additional_charge_entry.h"
#include "settings/data/additional_charge_repository.h"
#include "settings/data/app_settings_source.h"
#include "uikit/number_format.h"
#include "settings/data/pay_mode_repository.h"
#include "stock/data/stock_repository.h"
#include "uikit/file_dialogs.h"
#include "uikit/file_picking.h"
#include "vouchers/entry/data/entry_menu_rights.h"
#include "vouchers/entry/data/entry_repositories.h"

#include <QMap>

#include <any>

#include <memory>

namespace returns {
namespace {

// The return SMS through the SMS service client; the credit read online only.
class ApiSaleReturnSms : public SaleReturnSmsSender {
public:
    // Only references are kept and the repositories are looked up per call, so both must be
    // registered by the time a message is sent or a balance is read.
    ApiSaleReturnSms(core::Providers& providers, core::ConnectivityService& connectivity)
        : providers_(providers), connectivity_(connectivity) {}
    QFuture<bool> sendSaleReturnSms(const QString& businessId, const QString& userId, const parties::Party& customer,
                                    const SaleReturn& saleReturn) override {
        return providers_.get<messages::PartySmsRepository>().sendVoucherSms(
            saleReturnSms(businessId, userId, customer, saleReturn));
    }
    QFuture<int> smsBalance(const QString& businessId) override {
        static const core::Logger& logger = core::Logger::get(QStringLiteral("SaleReturnSms"));
        messages::SmsRepository* balances = &providers_.get<messages::SmsRepository>();
        // The inner closure captures the repository pointer and a copy of businessId, not the
        // method's reference parameter, because the work may run after this method has returned.
        return core::runApiCall<int>(&connectivity_, logger, {}, [balances, businessId] {
            return balances->fetchSmsBalance(businessId).then(
                [](const messages::SmsBalance& b) { return int(b.remainingSMSBalance); });
        });
    }

private:
    core::Providers& providers_;
    core::ConnectivityService& connectivity_;
};

// "sale_return_entry" takes the return to edit as a whole; the details a map of it and the permission.
SaleReturnPageActions pageActions(core::Navigator* navigator,
                                  std::function<std::any(const SaleReturn&)> printPageExtra = {},
                                  const core::RouteRoles* roles = nullptr) {
    SaleReturnPageActions actions;
    if (printPageExtra && roles)
        actions.print = [navigator, printPageExtra, roles](const SaleReturn& saleReturn) {
            std::any extra = printPageExtra(saleReturn);
            if (extra.has_value())
                navigator->push(roles->routeOf(core::RouteRole::printInvoice),
                                core::RouteExtras::value(std::move(extra)));
        };
    actions.open = [navigator](const QString& route, const std::optional<SaleReturn>& saleReturn,
                               const core::MenuPermission& permission) {
        const auto ref = saleReturn ? core::Ref<SaleReturn>(std::make_shared<const SaleReturn>(*saleReturn))
                                    : core::Ref<SaleReturn>();
        if (route == QStringLiteral("sale_return_entry")) {
            navigator->push(route, ref ? core::RouteExtras::value(ref) : core::RouteExtras::none());
            return;
        }
        QMap<QString, std::any> values;
        values.insert(QStringLiteral("entry"), ref);
        values.insert(QStringLiteral("permission"), permission);
        navigator->push(route, core::RouteExtras::map(values));
    };
    return actions;
}

void attachListRoutes(core::AreaRegistry& registry, core::Providers* p, const core::RouteSessionSource& session,
                      const std::function<ReturnAreaHooks(core::Navigator&)>& hooks) {
    auto printExtra = [hooks](core::Navigator& navigator) {
        return hooks ? hooks(navigator).printPageExtra : std::function<std::any(const SaleReturn&)>{};
    };
    registry.attach<core::PermissionArgs>(
        routes::saleReturnList,
        [p, session, printExtra](core::RouteContext& context, const core::PermissionArgs& args) -> QWidget* {
            const core::RouteSession who = core::readSession(session);
            return new SaleReturnListPage(
                std::make_unique<SaleReturnListCubit>(p->get<SaleReturnRepository>(),
                                                      p->get<books::TransactionRepository>(), who.businessId),
                args.permission, pageActions(&context.navigator, printExtra(context.navigator), &core::routeRoles(*p)));
        });
    registry.attach<SaleReturnDetailsArgs>(
        routes::saleReturnDetails,
        [p, printExtra](core::RouteContext& context, const SaleReturnDetailsArgs& args) -> QWidget* {
            core::FileRepository* files = p->has<core::FileRepository>() ? &p->get<core::FileRepository>() : nullptr;
            std::function<QString(const QString&)> path;
            if (files) path = [files](const QString& name) { return files->attachmentLocalPath(name, ".jpg"); };
            return new SaleReturnDetailsPage(
                *args.entry, args.permission, path,
                pageActions(&context.navigator, printExtra(context.navigator), &core::routeRoles(*p)).print);
        });
    registry.attach<TotalSaleReturnArgs>(
        routes::totalSaleReturn,
        [p, session](core::RouteContext& context, const TotalSaleReturnArgs& args) -> QWidget* {
            const core::RouteSession who = core::readSession(session);
            auto cubit = std::make_unique<TotalSaleReturnListCubit>(p->get<SaleReturnRepository>(), who.businessId,
                                                                    args.type, args.range.range, args.range.rangeGiven,
                                                                    args.partyId, args.mode);
            // The permission of the menu the details receive, read after the list started.
            cubit->setPermission(vouchers::entry::menuPermissionOf(*p, {who.userId, who.businessId}, args.menuKey));
            return new TotalSaleReturnListPage(std::move(cubit), pageActions(&context.navigator));
        });
}

void attachInstallmentRoute(core::AreaRegistry& registry, core::Providers* p, const core::RouteSessionSource& session,
                            std::function<ReturnAreaHooks(core::Navigator&)> hooks) {
    registry.attach<core::PermissionArgs>(
        routes::installment,
        [p, session, hooks](core::RouteContext& context, const core::PermissionArgs& args) -> QWidget* {
            const core::RouteSession who = core::readSession(session);
            // The hooks are asked once per opened page; the payment factory below copies the
            // answer, so list and payments share the same decimals and SMS setting.
            const ReturnAreaHooks wired = hooks ? hooks(context.navigator) : ReturnAreaHooks{};
            InstallmentListActions actions;
            actions.smsAllowed = wired.sendSms;
            actions.print = wired.printInstallment;
            // Copied out of args because the factory runs later, when a payment is opened, and the
            // reference may no longer be valid then.
            const bool canWrite = args.permission.isWrite;
            // Each call makes a fresh cubit for one installment, so no input is carried over from
            // one payment to the next. The ids come from the session read when the list was
            // opened.
            actions.paymentCubit = [p, who, wired, canWrite](const sales::SaleInstallment& installment) {
                InstallmentPaymentServices services{
                    p->get<parties::InstallmentRepository>(), p->get<books::TransactionRepository>(),
                    p->get<parties::PartyRepository>(), p->get<settings::PayModeRepository>(), wired.installmentSms};
                InstallmentPaymentSetup setup;
                setup.installment = installment;
                setup.businessId = who.businessId;
                setup.userId = who.userId;
                setup.canWrite = canWrite;
                setup.decimals = wired.decimals;
                return std::make_unique<InstallmentPaymentCubit>(services, std::move(setup));
            };
            return new InstallmentListPage(
                std::make_unique<InstallmentListCubit>(p->get<parties::InstallmentRepository>(),
                                                       p->get<parties::PaymentRepository>(), who.businessId,
                                                       wired.decimals),
                args.permission, std::move(actions));
        });
}

// What the pages read of other areas when they are built: the settings, the charge entry, the
// payments' SMS sender for installment receipts and the printing of installments and returns.
ReturnAreaHooks returnAreaHooks(core::Providers* p, const core::RouteSessionSource& session,
                                core::Navigator& navigator) {
    ReturnAreaHooks hooks;
    const settings::AppSettingsSource& app = settings::appSettingsOf(*p);
    if (app.available()) {
        const settings::BusinessSettingFlags flags = app.businessSettingFlags();
        hooks.creditLimit = flags.creditLimit;
        hooks.sendSms = flags.sendSms;
        hooks.decimals = uikit::decimalDigitsOf(app.localSettings().decimalPoint);
    }
    hooks.installmentSms = p->has<parties::PaymentSmsService>() ? &p->get<parties::PaymentSmsService>() : nullptr;
    if (p->has<parties::PaymentPrinter>()) {
        core::Navigator* nav = &navigator;
        hooks.printInstallment = [p, nav](const sales::SaleInstallment& installment) {
            p->get<parties::PaymentPrinter>().openInstallmentPrintPage(installment,
                                                                       p->get<parties::PaymentRepository>(), *nav);
        };
    }
    if (p->has<SaleReturnPrinter>()) {
        SaleReturnPrinter* printer = &p->get<SaleReturnPrinter>();
        hooks.printPageExtra = [printer](const SaleReturn& saleReturn) {
            return printer->saleReturnPrintPageExtra(saleReturn);
        };
    }
    const core::RouteSession who = core::readSession(session);
    hooks.addCharge = [p, who](QWidget* over) {
        p->get<settings::AdditionalChargeEntry>().open(over, who.businessId, who.userId);
    };
    return hooks;
}

}  // namespace

core::Parsed<SaleReturnEntryArgs> parseSaleReturnEntry(const core::RouteExtras& extras,
                                                       const core::RouteSession& session) {
    SaleReturnEntryArgs args;
    const core::Ref<SaleReturn>* entry = nullptr;
    switch (core::wholeState(extras, &entry)) {
        case core::WholeState::value:
            args.entry = *entry;
            break;
        case core::WholeState::wrongKind:
            return core::argumentError(core::ErrorType::invalid, "entry");
        default:
            break;
    }
    args.defaultReturnNo = core::routeVoucherNo(session);
    return args;
}

core::Parsed<SaleReturnDetailsArgs> parseSaleReturnDetails(const core::RouteExtras& extras) {
    return core::parseEntryRequired<SaleReturn>(extras);
}

core::Parsed<TotalSaleReturnArgs> parseTotalSaleReturn(const core::RouteExtras& extras) {
    return core::parseRangedTotalList<SaleReturnType>(extras, false, QStringLiteral("sales"));
}

void registerReturnsArea(core::AreaRegistry& registry, const core::AppServices& services) {
    registry.beginArea(returnRoutes());
    core::routeRoles(services.repositories).claim(core::RouteRole::totalSaleReturn, routes::totalSaleReturn.name);
    core::Providers& r = services.repositories;
    // The sale entry's "Set Installment " opens the plan dialog through it.
    r.provide<sales::InstallmentPlanDialog>([](core::Providers&) {
        return std::make_unique<sales::InstallmentPlanDialog>(
            sales::InstallmentPlanDialog{[](QWidget* over, sales::InstallmentPlanDialog::Request request,
                                            std::function<void(const std::vector<books::SaleInstallment>&)> onSave) {
                InstallmentPlanSetup setup;
                setup.dueAmount = request.dueAmount;
                setup.userId = request.userId;
                setup.businessId = request.businessId;
                setup.decimals = request.decimals;
                setup.installments = std::move(request.installments);
                showSaleInstallmentDialog(over, std::move(setup), std::move(onSave));
            }});
    });
    const std::function<ReturnAreaHooks(core::Navigator&)> hooks =
        [p = &r, session = registry.session()](core::Navigator& navigator) {
            return returnAreaHooks(p, session, navigator);
        };
    database::engine::DatabaseClient* db = &services.databaseClient;
    using core::provideIfMissing;
    provideIfMissing<SaleReturnRepository>(r, db);
    vouchers::entry::provideEntryRepositories(r, db);
    provideIfMissing<books::TransactionRepository>(r, db);
    provideIfMissing<parties::InstallmentRepository>(r, db);
    provideIfMissing<parties::PaymentRepository>(r, db);
    std::shared_ptr<ApiSaleReturnSms> sms =
        r.has<messages::SmsRepository>() && r.has<messages::PartySmsRepository>()
            ? std::make_shared<ApiSaleReturnSms>(r, services.connectivityService)
            : nullptr;

    core::Providers* p = &r;
    core::voucherOpeners(r).provide(
        QStringLiteral("sale_return"),
        {core::voucherRead([p](const QString& businessId, const QString& id) {
             return p->get<SaleReturnRepository>().readSaleReturnById(businessId, id);
         }),
         QStringLiteral("sale_return_details"), QStringLiteral("sales_return")});
    const core::RouteSessionSource session = registry.session();
    attachListRoutes(registry, p, session, hooks);
    attachInstallmentRoute(registry, p, session, hooks);
    registry.attach<SaleReturnEntryArgs>(
        routes::saleReturnEntry,
        [p, session, hooks, sms](core::RouteContext& context, const SaleReturnEntryArgs& args) -> QWidget* {
            const core::RouteSession who = core::readSession(session);
            core::Navigator* navigator = &context.navigator;
            const ReturnAreaHooks wired = hooks ? hooks(*navigator) : ReturnAreaHooks{};
            SaleReturnEntryServices services{p->get<SaleReturnRepository>(), p->get<settings::PayModeRepository>(),
                                             p->get<settings::AdditionalChargeRepository>(),
                                             p->get<parties::PartyRepository>()};
            services.attachments = p->has<core::FileRepository>() ? &p->get<core::FileRepository>() : nullptr;
            services.sms = sms.get();
            services.stock = &p->get<stock::StockRepository>();
            services.units = &p->get<catalogue::UnitRepository>();
            SaleReturnEntrySetup setup = vouchers::routeReturnEntrySetup<SaleReturn>(
                who.businessId, who.userId,
                vouchers::entry::menuPermissionOf(*p, {who.userId, who.businessId}, kSaleReturnMenuKey).isWrite,
                wired.creditLimit, args.entry);
            const bool isUpdate = setup.returnToEdit.has_value();
            SaleReturnEntryActions actions;
            actions.close = [navigator] {
                if (navigator->canPop()) navigator->pop();
            };
            actions.addCharge = wired.addCharge;
            actions.pickImage = []() -> QString {
                // A cancelled or failed pick attaches nothing.
                try {
                    return uikit::FileRepository(uikit::desktopFilePicker()).pickImageFile(uikit::PickSource::gallery);
                } catch (...) {
                    return QString();
                }
            };
            actions.smsAllowed = wired.sendSms;
            // The SMS sender outlives every page: the area keeps it.
            return new SaleReturnEntryPage(std::make_unique<SaleReturnEntryCubit>(services, std::move(setup)),
                                           isUpdate, std::move(actions));
        });
}

}  // namespace returns
