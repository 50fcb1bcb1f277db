/*
 * Connects the purchase and purchase return routes to the pages that show them. The parse
 * functions turn a route's extras into typed arguments, and registerPurchasesArea provides the
 * repositories, claims the route roles, sets up the voucher openers and attaches one page builder
 * per route. A builder runs when its page is opened: it reads the session, looks up repositories
 * in the shared Providers, assembles the cubit and the page's actions, and returns the page.
 * Settings, dialogs, image picking and printing reach the builders through PurchaseAreaHooks,
 * collected anew for the page being built. The builders hold pointers into AppServices, so the
 * services must outlive the registry and the pages.
 */
#include "purchases/ui/purchases_area.h"

#include "purchases/ui/purchases_declared_routes.h"
#include "accounts/data/business_repository.h"
#include "books/data/transaction_repository.h"
#include "core/attachments/file_repository.h"
#include "core/foundation/future_steps.h"
#include "core/navigation/navigator.h"
#include "core/navigation/routes/route_parse.h"
#include "core/navigation/route_roles.h"
#include "core/navigation/voucher_openers.h"
#include "core/navigation/menu_repository.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"
#include "database/engine/database_client.h"
#include "purchases/state/purchase_entry_feeds.h"
#include "purchases/state/purchase_sms_service.h"
#include "purchases/ui/purchase_list_pages.h"
#include "purchases/ui/purchase_return_entry_page.h"
#include "purchases/ui/purchase_return_list_pages.h"
#include "vouchers/entry/data/entry_menu_rights.h"
#include "vouchers/entry/data/entry_repositories.h"
#include "vouchers/entry/data/entry_route_extras.h"

#include "catalogue/data/unit_repository.h"
#include "parties/data/party_repository.h"
#include "parties/data/party_dialogs.h"
#include "purchases/data/purchase_printer.h"
#include "settings/data/additional_charge_entry.h"
#include "settings/data/additional_charge_repository.h"
#include "settings/data/app_settings_source.h"
#include "uikit/file_dialogs.h"
#include "uikit/file_picking.h"
#include "uikit/number_format.h"
#include "settings/data/pay_mode_repository.h"
#include "stock/data/stock_repository.h"

#include <QApplication>
#include <QMap>
#include <QPointer>

#include <any>

#include <QDateTime>

#include <memory>

namespace purchases {
namespace {

// Registers what this area reads from the database. A repository that is already present is kept,
// so another area that uses the same one can have registered it earlier.
void provideRepositories(const core::AppServices& s) {
    core::Providers& r = s.repositories;
    database::engine::DatabaseClient* db = &s.databaseClient;
    core::provideIfMissing<PurchaseReturnRepository>(r, db);
    vouchers::entry::provideEntryRepositories(r, db);
    core::provideIfMissing<PurchaseRepository>(r, db);
    core::provideIfMissing<core::MenuRepository>(r, db);
    core::provideIfMissing<books::TransactionRepository>(r, db);
}

// Collects what the purchase list and details cubits read. The purchase and transaction
// repositories are taken unconditionally, while the business repository may be absent: businesses
// is then null and creatorName stays an empty function, which has to be tested before it is
// called.
PurchaseListServices listServices(core::Providers* p) {
    PurchaseListServices s{p->get<PurchaseRepository>(), p->get<books::TransactionRepository>()};
    s.businesses = p->has<accounts::BusinessRepository>() ? &p->get<accounts::BusinessRepository>() : nullptr;
    if (s.businesses) {
        auto* businesses = &p->get<accounts::BusinessRepository>();
        // Turns a user id into a name through a future, so the name arrives after the list is
        // already on screen. The lambda holds a plain pointer to the repository, which must
        // therefore live as long as the cubit that received these services.
        s.creatorName = [businesses](const QString& userId) {
            return businesses->watchUserBusiness(userId).then([](const accounts::UserBusiness& ub) { return ub.userName; });
        };
    }
    return s;
}

// The hook's print with its refusal ("No printer is selected") shown as a toast over the window.
std::function<void(const Purchase&)> purchasePrintAction(std::function<QFuture<void>(const Purchase&)> print) {
    // An empty hook gives back an empty action instead of a wrapper, because the pages decide by
    // that emptiness whether to offer printing. Wrapping it regardless would show a button with
    // nothing behind it.
    if (!print) return {};
    return [print](const Purchase& purchase) {
        // The window is taken when printing starts, so the toast belongs to the window the user
        // printed from even if another one is active by the end. QPointer turns null if that
        // window is destroyed in the meantime.
        QPointer<QWidget> over(QApplication::activeWindow());
        // The continuation needs a living QObject as its context. With no active window, for
        // example when the application is in the background, the application object takes that
        // place.
        QObject* context = over ? static_cast<QObject*>(over.data()) : QCoreApplication::instance();
        core::thenOn(print(purchase), context, [over](QFuture<void> printed) {
            try {
                // The future has already finished here, so this does not block. The call is made
                // because it rethrows the exception stored in the future, which is how a refusal
                // reaches the catch below.
                printed.waitForFinished();
            } catch (const std::exception& e) {
                // Checked again because the window may have closed while the print was running.
                // Without a window the message is not shown.
                if (over)
                    uikit::showStatusToast(over, QString::fromUtf8(e.what()), uikit::colors::errorRed,
                                           uikit::ScaffoldStatus::error);
            }
        });
    };
}

// Without a printing hook the print actions stay hidden.
PurchasePageActions pageActions(core::Navigator* navigator, const core::MenuPermission& permission,
                                const std::function<void(const Purchase&)>& print = {}) {
    PurchasePageActions actions;
    // The permission is copied into the action and travels on with the pushed route, so the page
    // opened from a row works under the same rights as the list it came from. The purchase is
    // optional: nullopt opens the route without an entry.
    actions.open = [navigator, permission](const QString& route, const std::optional<Purchase>& purchase) {
        navigator->push(route, vouchers::entry::entryPermissionExtras(purchase, permission));
    };
    actions.print = print;
    return actions;
}

// Attaches the purchase list, the purchase details and the total list. The three builders share
// one pattern: read the session, collect the hooks, then build a cubit and hand its ownership to
// the page.
void attachListRoutes(core::AreaRegistry& registry, core::Providers* p, const core::RouteSessionSource& session,
                      std::function<PurchaseAreaHooks(core::Navigator&)> hooks) {
    registry.attach<core::PermissionArgs>(
        routes::purchaseList,
        [p, session, hooks](core::RouteContext& context, const core::PermissionArgs& args) -> QWidget* {
            // Read inside the builder and not when the route is attached, so a page opened after a
            // change of business gets the new business id. A page that is already open keeps the
            // id it was built with.
            const core::RouteSession who = core::readSession(session);
            // An empty hooks function is accepted and gives default hooks: two decimal places, the
            // setting flags off and no printing.
            const PurchaseAreaHooks wired = hooks ? hooks(context.navigator) : PurchaseAreaHooks{};
            // A row prints its purchase as the sale list's rows print theirs.
            return new PurchaseListPage(std::make_unique<PurchaseListCubit>(listServices(p), who.businessId),
                                        args.permission,
                                        pageActions(&context.navigator, args.permission,
                                                    purchasePrintAction(wired.printPurchase)));
        });
    registry.attach<PurchaseDetailsArgs>(
        routes::purchaseDetails,
        [p, session, hooks](core::RouteContext& context, const PurchaseDetailsArgs& args) -> QWidget* {
            const core::RouteSession who = core::readSession(session);
            const PurchaseAreaHooks wired = hooks ? hooks(context.navigator) : PurchaseAreaHooks{};
            // Attachments are optional here. Without a file repository the path function stays
            // empty, and the page receives that empty function.
            core::FileRepository* files = p->has<core::FileRepository>() ? &p->get<core::FileRepository>() : nullptr;
            std::function<QString(const QString&)> path;
            if (files) path = [files](const QString& name) { return files->attachmentLocalPath(name, ".jpg"); };
            // The entry is dereferenced without a test, which relies on parsePurchaseDetails
            // letting only extras with an entry through.
            return new PurchaseDetailsPage(std::make_unique<PurchaseDetailsCubit>(listServices(p), who.businessId),
                                           *args.entry, args.permission,
                                           pageActions(&context.navigator, args.permission,
                                                       purchasePrintAction(wired.printPurchase)),
                                           path);
        });
    registry.attach<TotalPurchaseListArgs>(
        routes::totalPurchaseList,
        [p, session, hooks](core::RouteContext& context, const TotalPurchaseListArgs& args) -> QWidget* {
            const core::RouteSession who = core::readSession(session);
            const PurchaseAreaHooks wired = hooks ? hooks(context.navigator) : PurchaseAreaHooks{};
            // The range travels with rangeGiven, which keeps a range asked for by the caller apart
            // from one that was filled in. Both values must be passed on together.
            auto cubit = std::make_unique<TotalPurchaseListCubit>(
                p->get<PurchaseRepository>(), who.businessId, args.type, args.range.range, args.range.rangeGiven,
                args.partyId, args.mode);
            // The details opened from here get the "purchase" menu's rights, so they print as from the list.
            const auto read = p->get<core::MenuRepository>().readMenuPermission({who.userId, who.businessId},
                                                                                QStringLiteral("purchase"));
            // A failed read of the rights does not stop the page: it opens with a
            // default-constructed MenuPermission, and the same value goes to both the page and its
            // row actions.
            const core::MenuPermission permission = read.ok() ? read.value() : core::MenuPermission{};
            return new TotalPurchaseListPage(
                std::move(cubit), permission,
                pageActions(&context.navigator, permission, purchasePrintAction(wired.printPurchase)));
        });
}

// Attaches the page that enters or edits a purchase return. Unlike the purchase entry, its route
// arguments carry no permission, so the builder looks up the rights itself.
void attachReturnEntryRoute(core::AreaRegistry& registry, core::Providers* p, const core::RouteSessionSource& session,
                            std::function<PurchaseAreaHooks(core::Navigator&)> hooks) {
    registry.attach<PurchaseReturnEntryArgs>(
        routes::purchaseReturnEntry,
        [p, session, hooks](core::RouteContext& context, const PurchaseReturnEntryArgs& args) -> QWidget* {
            const core::RouteSession who = core::readSession(session);
            core::Navigator* navigator = &context.navigator;
            const PurchaseAreaHooks wired = hooks ? hooks(*navigator) : PurchaseAreaHooks{};
            PurchaseReturnEntryServices services{p->get<PurchaseReturnRepository>(), p->get<PurchaseRepository>(),
                                                 p->get<settings::PayModeRepository>(),
                                                 p->get<settings::AdditionalChargeRepository>()};
            // Parties, stock and units are fetched without asking whether they exist, so their
            // areas must have provided them by the time this page opens. Only the file repository
            // is treated as optional.
            services.parties = &p->get<parties::PartyRepository>();
            services.stock = &p->get<stock::StockRepository>();
            services.units = &p->get<catalogue::UnitRepository>();
            services.attachments = p->has<core::FileRepository>() ? &p->get<core::FileRepository>() : nullptr;
            // Only the write right of the "purchase_return" menu goes into the setup, together
            // with the credit limit setting and the return to edit, if the route brought one.
            PurchaseReturnEntrySetup setup = vouchers::routeReturnEntrySetup<PurchaseReturn>(
                who.businessId, who.userId,
                vouchers::entry::menuPermissionOf(*p, {who.userId, who.businessId}, kPurchaseReturnMenuKey).isWrite,
                wired.settings.creditLimit, args.entry);
            // Read before setup is moved into the cubit below. Reading it inside the constructor
            // call would depend on the order in which the arguments are evaluated, and could look
            // at an already emptied setup.
            const bool isUpdate = setup.returnToEdit.has_value();
            PurchaseReturnEntryActions actions;
            // The test keeps a page that is the first on the navigator's stack in place instead of
            // popping it.
            actions.close = [navigator] {
                if (navigator->canPop()) navigator->pop();
            };
            actions.addCharge = wired.addCharge;
            actions.pickImage = wired.pickImage;
            return new PurchaseReturnEntryPage(std::make_unique<PurchaseReturnEntryCubit>(services, std::move(setup)),
                                               isUpdate, std::move(actions));
        });
}

// The counterpart of pageActions for returns. It fills only the open action, so no print hook is
// needed by the callers.
PurchaseReturnPageActions returnPageActions(core::Navigator* navigator, const core::MenuPermission& permission) {
    PurchaseReturnPageActions actions;
    actions.open = [navigator, permission](const QString& route, const std::optional<PurchaseReturn>& purchaseReturn) {
        navigator->push(route, vouchers::entry::entryPermissionExtras(purchaseReturn, permission));
    };
    return actions;
}

// Attaches the return list, the return details and the total list of returns. None of them prints
// or follows the entry settings, which is why no hooks are passed in.
void attachReturnListRoutes(core::AreaRegistry& registry, core::Providers* p, const core::RouteSessionSource& session) {
    // A lambda and not a value, so the repository is looked up when a page is built. An area that
    // registers its business repository after this one is still found; if there is none, the
    // cubits get null.
    auto businesses = [p]() -> accounts::BusinessProfileStore* {
        return p->has<accounts::BusinessRepository>() ? &p->get<accounts::BusinessRepository>() : nullptr;
    };
    registry.attach<core::PermissionArgs>(
        routes::purchaseReturnList,
        [p, session, businesses](core::RouteContext& context, const core::PermissionArgs& args) -> QWidget* {
            const core::RouteSession who = core::readSession(session);
            PurchaseReturnListServices services{p->get<PurchaseReturnRepository>(), businesses()};
            return new PurchaseReturnListPage(std::make_unique<PurchaseReturnListCubit>(services, who.businessId),
                                              args.permission, returnPageActions(&context.navigator, args.permission));
        });
    registry.attach<PurchaseReturnDetailsArgs>(
        routes::purchaseReturnDetails,
        [p, session, businesses](core::RouteContext&, const PurchaseReturnDetailsArgs& args) -> QWidget* {
            const core::RouteSession who = core::readSession(session);
            core::FileRepository* files = p->has<core::FileRepository>() ? &p->get<core::FileRepository>() : nullptr;
            std::function<QString(const QString&)> path;
            if (files) path = [files](const QString& name) { return files->attachmentLocalPath(name, ".jpg"); };
            // The details cubit takes only the business store and the business id, since the
            // return itself comes with the route. As with purchases, the entry must be present
            // after parsing.
            return new PurchaseReturnDetailsPage(
                std::make_unique<PurchaseReturnDetailsCubit>(businesses(), who.businessId), *args.entry,
                args.permission, path);
        });
    registry.attach<TotalPurchaseReturnArgs>(
        routes::totalPurchaseReturn,
        [p, session](core::RouteContext& context, const TotalPurchaseReturnArgs& args) -> QWidget* {
            const core::RouteSession who = core::readSession(session);
            // The rows open the details with the user's right of the purchase menu.
            const core::MenuPermission permission =
                vouchers::entry::menuPermissionOf(*p, {who.userId, who.businessId}, QStringLiteral("purchase"));
            // The permission goes to the cubit as well as to the row actions below, so both work
            // from one reading of the rights.
            auto cubit = std::make_unique<TotalPurchaseReturnListCubit>(
                p->get<PurchaseReturnRepository>(), who.businessId, args.type, args.range.range, args.range.rangeGiven,
                args.partyId, args.mode, permission);
            return new TotalPurchaseReturnListPage(std::move(cubit), returnPageActions(&context.navigator, permission));
        });
}

// What the entries read of other areas when a page is built: the settings, the supplier and
// charge dialogs, the image pick and the printing of a purchase.
PurchaseAreaHooks purchaseAreaHooks(core::Providers* p, const core::RouteSessionSource& session) {
    // Starts from the defaults of PurchaseEntrySettings. When the settings source is not available
    // they stay in force, so amounts show two decimals and the credit limit, SMS and item discount
    // flags are off.
    PurchaseAreaHooks hooks;
    const settings::AppSettingsSource& app = settings::appSettingsOf(*p);
    if (app.available()) {
        const settings::BusinessSettingFlags flags = app.businessSettingFlags();
        // Filled by position: decimalPlaces, creditLimit, sendSms. The last two are both bool, so
        // reordering the fields of the struct would swap them without a compile error.
        hooks.settings = {uikit::decimalDigitsOf(app.localSettings().decimalPoint), flags.creditLimit, flags.sendSms};
        hooks.settings.itemWiseDiscount = flags.purchaseShowItemWiseDiscount;
    }
    // Captured by value in the dialog hooks below, so a supplier or charge added from a page
    // belongs to the business that page was built for, even if the session changes while it is
    // open.
    const core::RouteSession who = core::readSession(session);
    // The dialog is looked up at the click, not here, so building a page does not require it. The
    // result is passed on unchanged, including an empty one, and the receiver has to handle that
    // case.
    hooks.addSupplier = [p, who](QWidget* over, std::function<void(std::optional<parties::Party>)> done) {
        p->get<parties::PartyDialogs>().quickEntry(
            over, who.businessId, who.userId, parties::PartyType::supplier,
            [done](const std::optional<parties::Party>& created) { done(created); });
    };
    hooks.addCharge = [p, who](QWidget* over) {
        p->get<settings::AdditionalChargeEntry>().open(over, who.businessId, who.userId);
    };
    // This is the file picking helper of uikit, not the core::FileRepository that holds
    // attachments. It is a temporary that lives just for this one pick.
    hooks.pickImage = [] {
        return uikit::FileRepository(uikit::desktopFilePicker()).pickImageFile(uikit::PickSource::gallery);
    };
    // Whether printing is offered is settled here, when the page is built. Without a printer
    // service the hook stays empty, purchasePrintAction then returns an empty action, and the
    // print buttons stay hidden.
    if (p->has<PurchasePrinter>())
        hooks.printPurchase = [p](const Purchase& purchase) {
            return p->get<PurchasePrinter>().printPurchase(purchase);
        };
    return hooks;
}

}  // namespace

// Only the permission is required. Extras holding nothing else describe a new purchase with no
// supplier chosen and pop false, while extras with an entry but no permission are refused.
core::Parsed<PurchaseEntryArgs> parsePurchaseEntry(const core::RouteExtras& extras) {
    core::ExtrasReader in(extras, core::MapMark::required);
    PurchaseEntryArgs args;
    args.entry = in.optionalOr<core::Ref<Purchase>>("entry", {});
    args.permission = in.required<core::MenuPermission>("permission");
    args.fromParty = in.optionalOr<core::Ref<parties::Party>>("from_party", {});
    args.pop = in.optionalOr<bool>("pop", false);
    // The reader remembers a failed field while the rest are read, and finish turns that into
    // either an error or the filled arguments. Leaving it out would let half-filled arguments
    // through.
    return in.finish(args);
}

core::Parsed<PurchaseDetailsArgs> parsePurchaseDetails(const core::RouteExtras& extras) {
    return core::parseEntryRequired<Purchase>(extras);
}

core::Parsed<TotalPurchaseListArgs> parseTotalPurchaseList(const core::RouteExtras& extras) {
    return core::parseRangedTotalList<PurchaseType>(extras, true, QStringLiteral("purchase"));
}

// Uses requiredElseError where parsePurchaseEntry uses required, because a missing permission on
// this route leads to the error page.
core::Parsed<core::PermissionArgs> parsePurchaseReturnList(const core::RouteExtras& extras) {
    core::ExtrasReader in(extras, core::MapMark::required);
    core::PermissionArgs args{in.requiredElseError<core::MenuPermission>("permission")};
    return in.finish(args);
}

// Combines two sources: the return to edit comes from the extras, the voucher number and the SMS
// setting from the session at the time of parsing.
core::Parsed<PurchaseReturnEntryArgs> parsePurchaseReturnEntry(const core::RouteExtras& extras,
                                                               const core::RouteSession& session) {
    core::ExtrasReader in(extras, core::MapMark::required);
    PurchaseReturnEntryArgs args;
    args.entry = in.optionalOr<core::Ref<PurchaseReturn>>("entry", {});
    // Takes the place of finish here. The error is returned before the session is consulted, so a
    // voucher number is worked out only for extras that were accepted.
    if (in.failed()) return *in.error();
    args.voucherNo = core::routeVoucherNo(session);
    args.sendSms = session.sendSms;
    return args;
}

core::Parsed<PurchaseReturnDetailsArgs> parsePurchaseReturnDetails(const core::RouteExtras& extras) {
    return core::parseEntryRequired<PurchaseReturn>(extras);
}

core::Parsed<TotalPurchaseReturnArgs> parseTotalPurchaseReturn(const core::RouteExtras& extras) {
    return core::parseRangedTotalList<PurchaseReturnType>(extras, false, QStringLiteral("purchase"));
}

// Called once the shared services exist. It only registers: the repositories are provided straight
// away, but the lambdas run later, when a route or voucher is opened.
void registerPurchasesArea(core::AreaRegistry& registry, const core::AppServices& services) {
    // Comes before the attach calls below, so the area's routes are declared before pages are put
    // on them.
    registry.beginArea(purchaseRoutes());
    core::RouteRoles& roles = core::routeRoles(services.repositories);
    // Claiming a role lets other areas reach these pages by purpose, without including this area's
    // headers or repeating its route names.
    roles.claim(core::RouteRole::purchaseEntry, routes::purchaseEntry.name);
    roles.claim(core::RouteRole::totalPurchaseList, routes::totalPurchaseList.name);
    roles.claim(core::RouteRole::totalPurchaseReturn, routes::totalPurchaseReturn.name);
    provideRepositories(services);
    core::Providers* p = &services.repositories;
    // Wraps purchaseAreaHooks so that the settings are read again on a call. A changed setting,
    // such as the number of decimals, therefore applies to the next page opened without
    // registering the area again.
    const std::function<PurchaseAreaHooks(core::Navigator&)> hooks =
        [p, session = registry.session()](core::Navigator&) { return purchaseAreaHooks(p, session); };
    database::engine::DatabaseClient* db = &services.databaseClient;
    // Lets a voucher known only by its kind and id be opened: the read fetches the purchase within
    // the business, and the details page shows it. The route name is written out as text and must
    // stay equal to the one in routes::purchaseDetails.
    core::voucherOpeners(*p).provide(
        QStringLiteral("purchase"),
        {core::voucherRead([p](const QString& businessId, const QString& id) {
             return p->get<PurchaseRepository>().getPurchaseById(businessId, id);
         }),
         QStringLiteral("purchase_details"), QStringLiteral("purchase")});
    // The same for returns, with the name of routes::purchaseReturnDetails.
    core::voucherOpeners(*p).provide(
        QStringLiteral("purchase_return"),
        {core::voucherRead([p](const QString& businessId, const QString& id) {
             return p->get<PurchaseReturnRepository>().getPurchaseReturnById(businessId, id);
         }),
         QStringLiteral("purchase_return_details"), QStringLiteral("purchase_return")});
    const core::AppServices* app = &services;
    const core::RouteSessionSource session = registry.session();
    registry.attach<PurchaseEntryArgs>(
        routes::purchaseEntry,
        [p, db, app, session, hooks](core::RouteContext& context, const PurchaseEntryArgs& args) -> QWidget* {
            const core::RouteSession who = core::readSession(session);
            core::Navigator* navigator = &context.navigator;
            const PurchaseAreaHooks wired = hooks ? hooks(*navigator) : PurchaseAreaHooks{};
            // One set of feeds for every bill of the page; the page deletes its bills first.
            std::shared_ptr<PurchaseEntryFeeds> feeds = repositoryPurchaseEntryFeeds(*db, who.businessId);
            // Copied out of args, as is the supplier below, because the cubit factory is kept by
            // the page and runs after args, a mere reference, may be gone.
            const core::MenuPermission permission = args.permission;
            const std::optional<parties::Party> fromParty =
                args.fromParty ? std::optional(*args.fromParty) : std::nullopt;
            // One SMS service for every bill of the page, with the session's business and user.
            std::shared_ptr<ApiPurchaseSms> sms =
                p->has<messages::SmsRepository>() && p->has<messages::PartySmsRepository>()
                    ? std::make_shared<ApiPurchaseSms>(p->get<messages::SmsRepository>(),
                                                       p->get<messages::PartySmsRepository>(), who.businessId,
                                                       who.userId)
                    : nullptr;
            // The page calls this factory for a bill it opens, so one page can hold several
            // cubits. Capturing the shared pointers is what keeps feeds and sms alive: the cubits
            // receive just a reference and a raw pointer, and would be left dangling if the
            // factory were destroyed before them.
            auto createPurchaseEntryCubit = [p, app, feeds, sms, who, wired, permission,
                                             fromParty](const std::optional<Purchase>& entry) {
                PurchaseEntryServices services{p->get<PurchaseRepository>(), p->get<books::TransactionRepository>(),
                                               *feeds};
                services.attachments = p->has<core::FileRepository>() ? &p->get<core::FileRepository>() : nullptr;
                services.businesses =
                    p->has<accounts::BusinessRepository>() ? &p->get<accounts::BusinessRepository>() : nullptr;
                // Null when either of the two SMS repositories is missing, since the service needs
                // both.
                services.sms = sms.get();
                services.connectivity = &app->connectivityService;
                PurchaseEntrySetup setup;
                setup.businessId = who.businessId;
                setup.userId = who.userId;
                setup.userName = wired.userName;
                setup.decimalPlaces = wired.settings.decimalPlaces;
                setup.creditLimit = wired.settings.creditLimit;
                setup.permission = permission;
                // The factory's own parameter, not the entry of the route, so a further bill on
                // the same page can start empty while the first one edits an existing purchase.
                setup.entry = entry;
                setup.fromParty = fromParty;
                // The time is passed as a function returning milliseconds since the epoch, so the
                // cubit gets the current moment when it asks and not the moment the page was
                // built.
                setup.now = [] { return QDateTime::currentMSecsSinceEpoch(); };
                return std::make_unique<PurchaseEntryCubit>(services, std::move(setup));
            };
            PurchaseEntryActions actions;
            actions.close = [navigator] {
                if (navigator->canPop()) navigator->pop();
            };
            actions.addSupplier = wired.addSupplier;
            actions.addCharge = wired.addCharge;
            actions.pickImage = wired.pickImage;
            actions.print = purchasePrintAction(wired.printPurchase);
            // This is the business setting alone. Whether an SMS service exists is a separate
            // matter, carried by services.sms.
            actions.smsAllowed = wired.settings.sendSms;
            actions.itemWiseDiscount = wired.settings.itemWiseDiscount;
            // Copies the purchase out of the route's reference, so the page owns its value. An
            // empty reference becomes nullopt, which means a new purchase.
            const std::optional<Purchase> entry = args.entry ? std::optional(*args.entry) : std::nullopt;
            return new PurchaseEntryPage(std::move(createPurchaseEntryCubit), entry, args.pop, std::move(actions));
        });
    // The list and return entry routes share the hooks built above, so a purchase prints in the
    // same way from the list, the details and the entry.
    attachListRoutes(registry, p, session, hooks);
    attachReturnEntryRoute(registry, p, session, hooks);
    attachReturnListRoutes(registry, p, session);
}

}  // namespace purchases
