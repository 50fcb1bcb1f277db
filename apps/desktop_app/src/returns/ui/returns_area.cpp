#include "returns/ui/returns_area.h"

#include "catalogue/data/unit_repository.h"
#include "core/attachments/file_repository.h"
#include "core/navigation/navigator.h"
#include "database/engine/database_client.h"
#include "parties/data/party_repository.h"
#include "reports/data/menu_repository.h"
#include "returns/data/sale_return_sms.h"
#include "settings/data/additional_charge_repository.h"
#include "settings/data/pay_mode_repository.h"
#include "stock/data/stock_repository.h"
#include "uikit/file_dialogs.h"
#include "uikit/file_picking.h"

#include <QDateTime>

#include <memory>

namespace returns {
namespace {

template <typename T>
void provideIfMissing(core::Providers& r, database::engine::DatabaseClient* db) {
    if (!r.has<T>()) r.provide<T>([db](core::Providers&) { return std::make_unique<T>(*db); });
}

// The return SMS through the application's API client.
class ApiSaleReturnSms : public SaleReturnSmsSender {
public:
    explicit ApiSaleReturnSms(const core::AppServices& services) : services_(services) {}
    QFuture<bool> sendSaleReturnSms(const QString& businessId, const QString& userId, const parties::Party& customer,
                                    const SaleReturn& saleReturn) override {
        return returns::sendSaleReturnSms(services_.apiClient, services_.connectivityService, services_.storageClient,
                                          businessId, userId, customer, saleReturn);
    }
    QFuture<int> smsBalance(const QString& businessId) override {
        return returns::readSmsBalance(services_.apiClient, services_.connectivityService, services_.storageClient,
                                       businessId);
    }

private:
    const core::AppServices& services_;
};

}  // namespace

void registerReturnsArea(core::AreaRegistry& registry, const core::AppServices& services,
                         std::function<ReturnAreaHooks(core::Navigator&)> hooks) {
    core::Providers& r = services.repositories;
    database::engine::DatabaseClient* db = &services.databaseClient;
    provideIfMissing<SaleReturnRepository>(r, db);
    provideIfMissing<settings::PayModeRepository>(r, db);
    provideIfMissing<settings::AdditionalChargeRepository>(r, db);
    provideIfMissing<parties::PartyRepository>(r, db);
    provideIfMissing<stock::StockRepository>(r, db);
    provideIfMissing<catalogue::UnitRepository>(r, db);
    provideIfMissing<reports::MenuRepository>(r, db);
    auto sms = std::make_shared<ApiSaleReturnSms>(services);

    core::Providers* p = &r;
    const core::RouteSessionSource session = registry.session();
    registry.attach<core::SaleReturnEntryArgs>(
        routes::saleReturnEntry,
        [p, session, hooks, sms](core::RouteContext& context, const core::SaleReturnEntryArgs& args) -> QWidget* {
            const core::RouteSession who = session ? session() : core::RouteSession{};
            core::Navigator* navigator = &context.navigator;
            const ReturnAreaHooks wired = hooks ? hooks(*navigator) : ReturnAreaHooks{};
            const auto permission =
                p->get<reports::MenuRepository>().readMenuPermission({who.userId, who.businessId}, kSaleReturnMenuKey);
            SaleReturnEntryServices services{p->get<SaleReturnRepository>(), p->get<settings::PayModeRepository>(),
                                             p->get<settings::AdditionalChargeRepository>(),
                                             p->get<parties::PartyRepository>()};
            services.attachments = p->has<core::FileRepository>() ? &p->get<core::FileRepository>() : nullptr;
            services.sms = sms.get();
            services.stock = &p->get<stock::StockRepository>();
            services.units = &p->get<catalogue::UnitRepository>();
            SaleReturnEntrySetup setup;
            setup.businessId = who.businessId;
            setup.userId = who.userId;
            setup.canWrite = permission.ok() && permission.value().isWrite;
            setup.creditLimit = wired.creditLimit;
            if (args.entry) setup.returnToEdit = *args.entry;
            setup.now = [] { return QDateTime::currentMSecsSinceEpoch(); };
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
