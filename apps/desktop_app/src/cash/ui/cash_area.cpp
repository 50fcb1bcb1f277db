/*
 * Wires the cash book into the application: it declares the area's routes, provides the
 * repositories they work on and attaches to each route a factory that builds its page. The
 * factories run when a route opens and only then fetch repositories and read the session, so a
 * page works with the user and business of that moment. Page state is a cubit handed over by
 * unique_ptr, and further routes are pushed on the navigator the page itself was opened from.
 * Readers for the owner's cash go into the shared voucher openers, from which the cash in and cash
 * out lists take the openers of their rows. The day closing printer is looked for during
 * registration, so it has to be provided before that.
 */
#include "cash/ui/cash_area.h"

#include "cash/ui/cash_declared_routes.h"
#include "cash/data/cash_counter_printer.h"
#include "cash/data/fund_transfer.h"
#include "cash/data/owner_cash.h"
#include "cash/data/cash_figure_repository.h"
#include "books/data/transaction_repository.h"
#include "cash/ui/cash_entry_pages.h"
#include "cash/data/cash_register_repository.h"
#include "cash/ui/cash_list_pages.h"
#include "cash/ui/cash_register_pages.h"
#include "cash/ui/cash_route_args.h"
#include "cash/ui/cash_summary_pages.h"
#include "cash/ui/cash_ui_texts.h"
#include "core/attachments/file_repository.h"
#include "core/navigation/navigator.h"
#include "core/navigation/route_roles.h"
#include "core/navigation/routes/route_parse.h"
#include "core/navigation/voucher_openers.h"
#include "database/engine/database_client.h"
#include "core/navigation/menu_repository.h"
#include "settings/data/pay_mode_repository.h"

#include "uikit/file_dialogs.h"
#include "uikit/status_views.h"

namespace cash {
namespace {

using core::provideIfMissing;

// The file store is optional: a null pointer is handed on when no core::FileRepository is
// provided. The uikit::FileRepository used for picking is a different type, made anew for each
// pick over the desktop file dialog.
CashBookFiles filesOf(core::Providers* p) {
    return entryFilesOver(p->has<core::FileRepository>() ? &p->get<core::FileRepository>() : nullptr,
                          [](uikit::PickSource source) {
                              return uikit::FileRepository(uikit::desktopFilePicker()).pickImageFile(source);
                          });
}

// Reads an owner cash record by `read` of its repository as the record its details page opens.
template <typename Repository, typename Entry>
auto ownerCashReader(core::Providers* p,
                     database::RepositoryResult<std::optional<Entry>> (Repository::*read)(const QString&) const) {
    // Goes by the record id alone and ignores the first string. The repository is looked up when
    // the reader runs, so p must still be valid then.
    return [p, read](const QString&, const QString& id) -> database::RepositoryResult<std::optional<std::any>> {
        const auto found = (p->get<Repository>().*read)(id);
        // There are three outcomes: a failed read passes its failure on, a missing record is a
        // success holding an empty optional, and a found one is wrapped below. Callers can so tell
        // "not there" from "could not read".
        if (!found) return found.failure();
        if (!found.value()) return std::optional<std::any>();
        // std::any gives its content back only for the exact type stored, so this has to stay a
        // core::Ref<OwnerCashRecord>. The entry of either kind is turned into the common record
        // first, which lets one details page take both.
        return std::optional<std::any>(
            core::Ref<OwnerCashRecord>(std::make_shared<const OwnerCashRecord>(OwnerCashRecord(*found.value()))));
    };
}

}  // namespace

// The factories attached here outlive this call, so they capture locals by value and reach the
// providers through a pointer. Capturing a local such as `who` or `opener` by reference would
// dangle as soon as registration returns.
void registerCashArea(core::AreaRegistry& registry, const core::AppServices& services) {
    registry.beginArea(cashRoutes());
    core::Providers& r = services.repositories;
    core::RouteRoles& roles = core::routeRoles(r);
    // The table holding these claims is also handed to the summary pages, as the last member of
    // CashSummaryActions.
    roles.claim(core::RouteRole::cashInHand, routes::cashInHand.name);
    roles.claim(core::RouteRole::cashIn, routes::cashIn.name);
    roles.claim(core::RouteRole::cashOut, routes::cashOut.name);
    // Everything the dialog needs comes in as arguments, so the function captures nothing and does
    // not depend on the lifetime of this registration.
    r.provide<RegisterDetailsView>([](core::Providers&) {
        return std::make_unique<RegisterDetailsView>(
            RegisterDetailsView{[](QWidget* over, CashRegisterRepository& registers, const QString& businessId,
                                   const CashRegisterReportRow& row) {
                showRegisterDialog(new RegisterDetailsDialog(registers, businessId, row), over, 520);
            }});
    });
    // The printing area's day closing report over a route's navigator; without it registers close
    // without a print.
    std::function<DayClosingPrint(core::Navigator&)> dayClosingPrint;
    // Tested once, during registration: a printer provided later is not noticed, and
    // dayClosingPrint then stays empty.
    if (r.has<CashCounterPrinter>())
        dayClosingPrint = [p = &r](core::Navigator& navigator) -> DayClosingPrint {
            // The returned print keeps the navigator by address and may run long after the page
            // was built, so it must not be called once that navigator is gone.
            core::Navigator* nav = &navigator;
            return
                [p, nav](const CashCounterStatus& counter, const CashRegister& closed, const RegisterTotals& totals) {
                    // The printer is fetched at the time of printing. A counter without a current
                    // user name prints with an empty one.
                    p->get<CashCounterPrinter>().openDayClosingReport(
                        counter, closed, totals, counter.currentUserName.value_or(QString()), *nav);
                };
        };
    // These nine repositories are the ones the factories below fetch with p->get, so a new page
    // that needs another repository needs a line here too. The file store and the printer are not
    // among them, which is why both are tested with has before use.
    database::engine::DatabaseClient* db = &services.databaseClient;
    provideIfMissing<books::TransactionRepository>(r, db);
    provideIfMissing<CashFigureRepository>(r, db);
    provideIfMissing<FundTransferRepository>(r, db);
    provideIfMissing<OwnerCashInRepository>(r, db);
    provideIfMissing<OwnerCashOutRepository>(r, db);
    provideIfMissing<CashCounterRepository>(r, db);
    provideIfMissing<CashRegisterRepository>(r, db);
    provideIfMissing<settings::PayModeRepository>(r, db);
    provideIfMissing<core::MenuRepository>(r, db);

    // Copied into the factories as a plain pointer, so the providers must outlive the registered
    // routes.
    core::Providers* p = &r;
    const core::RouteSessionSource session = registry.session();
    // Reads the session anew on each call. A page opened after a change of business gets the new
    // business id, while an open page keeps the one it was built with.
    const auto who = [session] { return core::readSession(session); };
    // The right of a menu for the signed-in role; the empty permission when it cannot be read.
    const auto permissionOf = [p, who](const QString& menuKey) {
        const core::RouteSession s = who();
        const auto read = p->get<core::MenuRepository>().readMenuPermission({s.userId, s.businessId}, menuKey);
        return read.ok() ? read.value() : core::MenuPermission{};
    };
    // Turns a route context into the function a page uses to open further routes.
    const auto opener = [](core::RouteContext& context) {
        // Only the navigator's address is taken out of the context, because the returned function
        // stays with the page after the factory call has ended.
        core::Navigator* navigator = &context.navigator;
        return OpenRoute([navigator](const QString& route, const core::RouteExtras& extras) {
            navigator->push(route, extras);
        });
    };
    // permissionOf is passed as a function and not as a result, so a summary page can ask for the
    // right of whichever menu it is about to open.
    const auto summaryActions = [opener, permissionOf, lists = &roles](core::RouteContext& context) {
        return CashSummaryActions{opener(context), permissionOf, lists};
    };

    registry.attach(routes::cashInHand, [p, who, summaryActions](core::RouteContext& context,
                                                                 const CashInHandArgs& args) -> QWidget* {
        // An unknown mode ends here with a message in place of the page, so CashInHandCubit is
        // created only with a mode that passed this test.
        if (!isCashInHandMode(args.mode))
            return uikit::statusMessageView(nullptr, true, uikit::StatusTextType::emptyOrNull,
                                            uikit::tr2(ui_texts::invalidMode));
        return new CashInHandPage(
            std::make_unique<CashInHandCubit>(p->get<CashFigureRepository>(), who().businessId, args.mode, args.range),
            summaryActions(context));
    });
    registry.attach(
        routes::cashFlow,
        [p, who, summaryActions](core::RouteContext& context, const core::PermissionArgs& args) -> QWidget* {
            // The right comes with the route's arguments here, while summaryActions lets the page
            // look up the rights of other menus.
            return new CashFlowPage(std::make_unique<CashFlowCubit>(p->get<CashFigureRepository>(), who().businessId),
                                    args.permission, summaryActions(context));
        });

    // The owner's cash opens from here; each other kind from the area that owns it.
    core::VoucherOpeners* vouchers = &core::voucherOpeners(r);
    // The entry holds the reader, the details route and the menu key, in that order. Both kinds of
    // owner cash share one details route and differ in reader and menu key.
    vouchers->provide(contentKey(books::TransactionType::cashIn),
                      {ownerCashReader(p, &OwnerCashInRepository::readOwnerCashIn),
                       QStringLiteral("owner_cash_in_out_details"), QStringLiteral("owner_cash_in")});
    vouchers->provide(contentKey(books::TransactionType::cashOut),
                      {ownerCashReader(p, &OwnerCashOutRepository::readOwnerCashOut),
                       QStringLiteral("owner_cash_in_out_details"), QStringLiteral("owner_cash_out")});
    // Runs each time a cash in or cash out list opens, so openers that other areas provide after
    // this registration are still found. The map covers money in and money out kinds alike,
    // whichever list asks for it.
    const auto openersFor = [vouchers](const QString& businessId) {
        CashMovementOpeners openers;
        for (const QStringList* kinds : {&books::moneyInKinds(), &books::moneyOutKinds()})
            for (const QString& key : *kinds) {
                const std::optional<books::TransactionType> kind = books::transactionTypeFromContentKey(key);
                const core::VoucherOpener* opener = vouchers->find(key);
                // A key that names no transaction type, or one for which no area has provided an
                // opener, gets no entry in the map. The kinds after it are still handled.
                if (!kind || !opener) continue;
                openers[*kind] = {vouchers->readerFor(key, businessId), opener->detailsRoute, opener->menuKey};
            }
        return openers;
    };
    // One pass per direction. `in` is captured by value, so each factory keeps its own direction
    // after the loop has ended.
    for (const bool in : {true, false}) {
        registry.attach(in ? routes::cashIn : routes::cashOut,
                        [p, who, opener, openersFor, in](core::RouteContext& context,
                                                         const CashRangeArgs& args) -> QWidget* {
                            const core::RouteSession s = who();
                            auto& transactions = p->get<books::TransactionRepository>();
                            auto& menus = p->get<core::MenuRepository>();
                            std::unique_ptr<CashMovementCubit> cubit;
                            // Only the cubit differs between the two directions; the page works on
                            // the common base CashMovementCubit.
                            if (in)
                                cubit = std::make_unique<CashInCubit>(transactions, menus,
                                                                      core::MenuViewer{s.userId, s.businessId},
                                                                      openersFor(s.businessId), args.range);
                            else
                                cubit = std::make_unique<CashOutCubit>(transactions, menus,
                                                                       core::MenuViewer{s.userId, s.businessId},
                                                                       openersFor(s.businessId), args.range);
                            return new CashMovementListBody(std::move(cubit), opener(context));
                        });
    }

    registry.attach(routes::fundTransfer,
                    [p, who, opener](core::RouteContext& context, const core::PermissionArgs& args) -> QWidget* {
                        // The delete right is given twice: the cubit gets the single flag for the
                        // delete itself, and the page gets the whole permission.
                        return new FundTransferListPage(
                            std::make_unique<FundTransferListCubit>(p->get<FundTransferRepository>(),
                                                                    p->get<books::TransactionRepository>(),
                                                                    who().businessId, args.permission.isDelete),
                            args.permission, opener(context));
                    });
    registry.attach(routes::fundTransferEntry, [p, who, permissionOf](core::RouteContext& context,
                                                                      const FundTransferEntryArgs& args) -> QWidget* {
        const core::RouteSession s = who();
        // A permission sent along with the route wins. Only without one is the right of the fund
        // transfer menu read for the signed-in user.
        const core::MenuPermission permission =
            args.permission ? *args.permission : permissionOf(QStringLiteral("fund_transfer"));
        std::optional<FundTransfer> edited;
        // The record is copied, so the form does not depend on the arguments staying alive. No
        // record means a new transfer, and the page takes its add or update mode from that.
        if (args.entry) edited = *args.entry;
        auto cubit = std::make_unique<FundTransferEntryCubit>(
            p->get<settings::PayModeRepository>(), p->get<books::TransactionRepository>(),
            p->get<FundTransferRepository>(), filesOf(p), CashBookSession{s.businessId, s.userId, permission.isWrite},
            std::move(edited));
        core::Navigator* navigator = &context.navigator;
        // Closing the form takes its route off the same navigator that opened it.
        return new FundTransferEntryPage(std::move(cubit), [navigator] { navigator->pop(); });
    });
    registry.attach(routes::fundTransferDetails, [p, who](core::RouteContext&,
                                                          const FundTransferDetailsArgs& args) -> QWidget* {
        // Without a record a default transfer is used, so the cubit and the attachment lookup
        // below have a value to work on.
        const FundTransfer transfer = args.entry ? *args.entry : FundTransfer{};
        const QString path = attachmentPathOf(filesOf(p), transfer.attachment);
        return new FundTransferDetailsPage(
            std::make_unique<FundTransferDetailsCubit>(p->get<FundTransferRepository>(), who().businessId, transfer),
            path);
    });

    registry.attach(routes::ownerCashList,
                    [p, who, opener](core::RouteContext& context, const OwnerCashListArgs& args) -> QWidget* {
                        // Both repositories go in because one cubit class serves both kinds;
                        // isCashIn tells it which kind the list is for.
                        return new OwnerCashInOutListPage(
                            std::make_unique<OwnerCashInOutListCubit>(
                                args.isCashIn, p->get<OwnerCashInRepository>(), p->get<OwnerCashOutRepository>(),
                                p->get<books::TransactionRepository>(), who().businessId, args.permission.isDelete),
                            args.permission, opener(context));
                    });
    registry.attach(routes::totalOwnerCashList, [p, who, opener](core::RouteContext& context,
                                                                 const TotalOwnerCashArgs& args) -> QWidget* {
        // The range counts only when rangeGiven is set. Otherwise nullopt is passed, which is
        // different from passing a default range: the list then starts without a date filter.
        return new TotalOwnerCashInOutListPage(
            std::make_unique<TotalOwnerCashInOutListCubit>(
                args.isCashIn, p->get<OwnerCashInRepository>(), p->get<OwnerCashOutRepository>(), who().businessId,
                args.range.rangeGiven ? std::optional(args.range.range) : std::nullopt),
            args.permission, opener(context));
    });
    registry.attach(routes::ownerCashEntry, [p, who, permissionOf](core::RouteContext& context,
                                                                   const OwnerCashEntryArgs& args) -> QWidget* {
        const core::RouteSession s = who();
        // Owner cash in and owner cash out are separate menus, so the fallback has to ask for the
        // key of the kind being entered. Of the permission found, only the write right reaches the
        // cubit.
        const core::MenuPermission permission =
            args.permission ? *args.permission
                            : permissionOf(args.isCashIn ? QStringLiteral("owner_cash_in") : QStringLiteral("owner_cash_out"));
        std::optional<OwnerCashEntry> edited;
        if (args.entry) edited = *args.entry;
        auto cubit = std::make_unique<OwnerCashInOutEntryCubit>(
            p->get<OwnerCashInRepository>(), p->get<OwnerCashOutRepository>(), p->get<books::TransactionRepository>(),
            p->get<settings::PayModeRepository>(), filesOf(p),
            CashBookSession{s.businessId, s.userId, permission.isWrite}, std::move(edited), args.isCashIn);
        core::Navigator* navigator = &context.navigator;
        return new OwnerCashInOutEntryPage(std::move(cubit), [navigator] { navigator->pop(); });
    });
    registry.attach(routes::ownerCashDetails, [p](core::RouteContext&, const OwnerCashDetailsArgs& args) -> QWidget* {
        const OwnerCashRecord record = args.entry ? *args.entry : OwnerCashRecord(OwnerCashOutEntry{});
        return new OwnerCashInOutDetailsPage(record, attachmentPathOf(filesOf(p), ownerCashFields(record).attachment));
    });

    registry.attach(
        routes::cashCounterList,
        [p, who, print = dayClosingPrint](core::RouteContext& context, const core::PermissionArgs& args) -> QWidget* {
            const core::RouteSession s = who();
            // Calling an empty std::function throws, so `print` is tested first. Without a printer
            // the page gets an empty DayClosingPrint, and with one it gets a print bound to this
            // route's navigator.
            return new CashCounterListPage(
                std::make_unique<CashCounterListCubit>(p->get<CashCounterRepository>(), s.businessId), args.permission,
                CashRegisterServices{&p->get<CashCounterRepository>(), &p->get<CashRegisterRepository>(), s.businessId,
                                     s.userId, print ? print(context.navigator) : DayClosingPrint{}});
        });
}

}  // namespace cash
