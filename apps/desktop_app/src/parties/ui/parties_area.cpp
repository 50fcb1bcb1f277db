#include "parties/ui/parties_area.h"

#include "cash/data/transaction_repository.h"
#include "core/attachments/file_repository.h"
#include "core/navigation/navigator.h"
#include "database/engine/database_client.h"
#include "parties/data/party_repository.h"
#include "parties/ui/party_details_page.h"
#include "parties/ui/party_entry_page.h"
#include "parties/ui/party_list_page.h"

#include <QMap>

#include <any>
#include "reports/data/menu_repository.h"
#include "sales/data/sale_repository.h"
#include "uikit/file_dialogs.h"

namespace parties {
namespace {

template <typename T>
void provideIfMissing(core::Providers& r, database::engine::DatabaseClient* db) {
    if (!r.has<T>()) r.provide<T>([db](core::Providers&) { return std::make_unique<T>(*db); });
}

// The entry's route carries no permission: saving needs the write right of the party list's menu.
const QString kPartyListMenuKey = QStringLiteral("party_list");

core::RouteExtras partyExtras(const Party& party, const core::MenuPermission& permission) {
    QMap<QString, std::any> values;
    values.insert(QStringLiteral("party"), core::Ref<Party>(std::make_shared<const Party>(party)));
    values.insert(QStringLiteral("permission"), permission);
    return core::RouteExtras::map(values);
}

}  // namespace

void registerPartyScreensArea(core::AreaRegistry& registry, const core::AppServices& services, PartyAreaHooks hooks) {
    registry.beginArea(QStringLiteral("party_screens"));
    core::Providers& r = services.repositories;
    database::engine::DatabaseClient* db = &services.databaseClient;
    provideIfMissing<PartyRepository>(r, db);
    provideIfMissing<cash::TransactionRepository>(r, db);
    provideIfMissing<reports::MenuRepository>(r, db);
    provideIfMissing<sales::SaleRepository>(r, db);

    core::Providers* p = &r;
    const core::RouteSessionSource session = registry.session();
    registry.attach<core::PartyEntryArgs>(
        routes::partyEntry, [p, session, hooks](core::RouteContext& context, const core::PartyEntryArgs& args) -> QWidget* {
            const core::RouteSession s = session ? session() : core::RouteSession{};
            const auto permission =
                p->get<reports::MenuRepository>().readMenuPermission({s.userId, s.businessId}, kPartyListMenuKey);
            const bool openingOn = hooks.openingBalanceEnabled && hooks.openingBalanceEnabled();
            PartyEntrySession who{s.businessId, s.userId, permission.ok() && permission.value().isWrite, openingOn};
            PartyEntryFiles files;
            files.pickImage = [](uikit::PickSource source) {
                return uikit::FileRepository(uikit::desktopFilePicker()).pickImageFile(source);
            };
            if (p->has<core::FileRepository>()) {
                core::FileRepository* stored = &p->get<core::FileRepository>();
                files.storeAttachmentChange = [stored](const QString& oldId, const QString& path) {
                    return stored->storeAttachmentChange(oldId, path);
                };
                files.deleteAttachmentFile = [stored](const QString& id) { return stored->deleteAttachmentFile(id); };
                files.attachmentsDirectory = stored->attachmentsDirectory();
            }
            std::optional<Party> party;
            if (args.party) party = *args.party;
            auto cubit = std::make_unique<PartyEntryCubit>(p->get<PartyRepository>(), p->get<cash::TransactionRepository>(),
                                                           std::move(files), who, std::move(party));
            PartyEntryForm::Setup setup;
            setup.openingBalanceEnabled = hooks.openingBalanceEnabled;
            setup.watchOpeningBalance = hooks.watchOpeningBalance;
            core::Navigator* navigator = &context.navigator;
            return new PartyEntryPage(std::move(cubit), std::move(setup), [navigator] { navigator->pop(); });
        });
    registry.attach<core::PermissionArgs>(
        routes::partyList, [p, session](core::RouteContext& context, const core::PermissionArgs& args) -> QWidget* {
            const core::RouteSession s = session ? session() : core::RouteSession{};
            core::Navigator* navigator = &context.navigator;
            const core::MenuPermission permission = args.permission;
            PartyListPage::Actions actions;
            actions.openEntry = [navigator](const std::optional<Party>& party) {
                navigator->push(QStringLiteral("party_entry"),
                                party ? core::RouteExtras::value(core::Ref<Party>(std::make_shared<const Party>(*party)))
                                      : core::RouteExtras::none());
            };
            actions.openDetails = [navigator, permission](const Party& party) {
                navigator->push(QStringLiteral("party_details"), partyExtras(party, permission));
            };
            actions.sendDueSms = [navigator, s](const QList<Party>& list) {
                messages::SmsPreviewRequest request;
                request.businessId = s.businessId;
                request.userId = s.userId;
                for (const Party& party : list) request.parties.push_back(std::make_shared<const Party>(party));
                navigator->push(QStringLiteral("sms_preview"), core::RouteExtras::value(request));
            };
            return new PartyListPage(std::make_unique<PartyListCubit>(p->get<PartyRepository>(),
                                                                      p->get<cash::TransactionRepository>(),
                                                                      s.businessId),
                                     permission, std::move(actions));
        });
    registry.attach<core::PartyDetailsArgs>(
        routes::partyDetails,
        [p, session](core::RouteContext& context, const core::PartyDetailsArgs& args) -> QWidget* {
            const core::RouteSession s = session ? session() : core::RouteSession{};
            const reports::MenuViewer viewer{s.userId, s.businessId};
            auto& menus = p->get<reports::MenuRepository>();
            PartyDetailsSources sources{p->get<PartyRepository>(), p->get<cash::TransactionRepository>(), menus,
                                        viewer, {}};
            sales::SaleRepository* sales = &p->get<sales::SaleRepository>();
            const QString businessId = s.businessId;
            sources.loaders[QStringLiteral("sale")] =
                [sales, businessId](const QString& id) -> database::RepositoryResult<std::optional<std::any>> {
                const auto sale = sales->readSaleById(businessId, id);
                if (!sale.ok()) return database::RepositoryFailure{sale.failureText()};
                if (!sale.value()) return std::optional<std::any>{};
                return std::optional<std::any>(core::Ref<sales::Sale>(std::make_shared<const sales::Sale>(*sale.value())));
            };
            core::Navigator* navigator = &context.navigator;
            PartyDetailsPage::Actions actions;
            actions.open = [navigator](const QString& route, const core::RouteExtras& extras) {
                navigator->push(route, extras);
            };
            const auto salesRight = menus.readMenuPermission(viewer, QStringLiteral("sales"));
            const auto purchaseRight = menus.readMenuPermission(viewer, QStringLiteral("purchase"));
            if (salesRight.ok()) actions.salesPermission = salesRight.value();
            if (purchaseRight.ok()) actions.purchasePermission = purchaseRight.value();
            const Party party = args.party ? *args.party : Party{};
            return new PartyDetailsPage(std::make_unique<PartyDetailsCubit>(sources, party), args.permission,
                                        std::move(actions));
        });
}

}  // namespace parties
