#include "parties/ui/parties_area.h"

#include "cash/data/transaction_repository.h"
#include "core/attachments/file_repository.h"
#include "core/navigation/navigator.h"
#include "database/engine/database_client.h"
#include "parties/data/party_repository.h"
#include "parties/ui/party_entry_page.h"
#include "reports/data/menu_repository.h"
#include "uikit/file_dialogs.h"

namespace parties {
namespace {

template <typename T>
void provideIfMissing(core::Providers& r, database::engine::DatabaseClient* db) {
    if (!r.has<T>()) r.provide<T>([db](core::Providers&) { return std::make_unique<T>(*db); });
}

// The entry's route carries no permission: saving needs the write right of the party list's menu.
const QString kPartyListMenuKey = QStringLiteral("party_list");

}  // namespace

void registerPartyEntryArea(core::AreaRegistry& registry, const core::AppServices& services, PartyAreaHooks hooks) {
    registry.beginArea(QStringLiteral("party_entry"));
    core::Providers& r = services.repositories;
    database::engine::DatabaseClient* db = &services.databaseClient;
    provideIfMissing<PartyRepository>(r, db);
    provideIfMissing<cash::TransactionRepository>(r, db);
    provideIfMissing<reports::MenuRepository>(r, db);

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
}

}  // namespace parties
