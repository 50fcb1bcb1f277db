/*
 * Registers the party and payment screens: it turns route extras into typed arguments, provides
 * the repositories and services the screens need, and attaches a builder for each route.
 * registerPartyScreensArea runs once per registry and ends in attachPaymentRoutes for the payment
 * routes. The parse functions check the extras; the builders then read the session, fetch
 * repositories from the shared providers and hand a page its cubit and its navigation callbacks.
 * Screens open each other by pushing a route name with extras, so the keys and value types written
 * here must match what the parse functions read. The builders keep plain pointers to the providers
 * and the database client, which must therefore outlive the registry.
 */
#include "parties/ui/parties_area.h"

#include "core/navigation/route_roles.h"
#include "parties/ui/parties_declared_routes.h"
#include "books/data/transaction_repository.h"
#include "core/attachments/file_repository.h"
#include "core/navigation/navigator.h"
#include "core/navigation/routes/route_parse.h"
#include "core/navigation/voucher_openers.h"
#include "database/engine/database_client.h"
#include "parties/data/installment_repository.h"
#include "messages/reminders/data/reminder_entry.h"
#include "parties/data/party_dialogs.h"
#include "parties/data/payment_printer.h"
#include "parties/data/party_repository.h"
#include "parties/data/party_sms.h"
#include "parties/data/payment_repository.h"
#include "parties/state/payment_sms_service.h"
#include "parties/ui/party_details_page.h"
#include "parties/ui/party_entry_page.h"
#include "parties/ui/party_list_page.h"
#include "parties/ui/party_picker_sheet.h"
#include "parties/ui/quick_party_entry_dialog.h"
#include "parties/ui/payment_entry_page.h"
#include "parties/ui/payment_list_pages.h"
#include "settings/data/app_settings_source.h"
#include "settings/data/pay_mode_repository.h"

#include <QMap>

#include <any>
#include "core/navigation/menu_repository.h"
#include "uikit/file_dialogs.h"

namespace parties {
namespace {

using core::provideIfMissing;

// The entry's route carries no permission: saving needs the write right of the party list's menu.
const QString kPartyListMenuKey = QStringLiteral("party_list");

// Packs the map that parsePartyDetails takes apart: "party" must hold a core::Ref<Party> and
// "permission" a core::MenuPermission, since both are read back by exactly those types. The party
// is copied into a new shared object, so the extras stay valid after the caller's list row is
// gone.
core::RouteExtras partyExtras(const Party& party, const core::MenuPermission& permission) {
    QMap<QString, std::any> values;
    values.insert(QStringLiteral("party"), core::Ref<Party>(std::make_shared<const Party>(party)));
    values.insert(QStringLiteral("permission"), permission);
    return core::RouteExtras::map(values);
}

// Builds the file callbacks for both the party entry and the payment entry. It runs each time such
// a page is built, so a FileRepository provided after registration is still picked up.
PartyEntryFiles entryFiles(core::Providers* p) {
    PartyEntryFiles files;
    files.pickImage = [](uikit::PickSource source) {
        return uikit::FileRepository(uikit::desktopFilePicker()).pickImageFile(source);
    };
    // Without a stored FileRepository the picker still works, but the two storage callbacks stay
    // empty and the directory keeps its default. The callbacks hold a plain pointer to the
    // repository, which has to outlive the page using them.
    if (p->has<core::FileRepository>()) {
        core::FileRepository* stored = &p->get<core::FileRepository>();
        files.storeAttachmentChange = [stored](const QString& oldId, const QString& path) {
            return stored->storeAttachmentChange(oldId, path);
        };
        files.deleteAttachmentFile = [stored](const QString& id) { return stored->deleteAttachmentFile(id); };
        files.attachmentsDirectory = stored->attachmentsDirectory();
    }
    return files;
}

// "Save & Print" of one entry page hands the saved payment to the application's printing.
class NavigatorPaymentPrint final : public PaymentPrintHook {
public:
    NavigatorPaymentPrint(std::function<QFuture<void>(const PartyPayment&, core::Navigator&)> print,
                          core::Navigator* navigator)
        : print_(std::move(print)), navigator_(navigator) {}
    // Needs a non-empty print_, as calling an empty std::function throws. attachPaymentRoutes
    // keeps to this by creating the object just when hooks.printSavedPayment is set, and otherwise
    // passes a null print hook.
    QFuture<void> printPayment(const PartyPayment& payment) override { return print_(payment, *navigator_); }

private:
    std::function<QFuture<void>(const PartyPayment&, core::Navigator&)> print_;
    core::Navigator* navigator_;
};

// Attaches the payment entry, payment list, payment details, total payment and the two balance
// routes. The providers must already hold the repositories fetched here, because get is called
// without a has check except for the SMS ones. A null app or a missing SMS repository leaves the
// payment entry without an SMS service; db is dereferenced and must not be null.
void attachPaymentRoutes(core::AreaRegistry& registry, core::Providers* p, database::engine::DatabaseClient* db,
                         const core::AppServices* app, const PartyAreaHooks& hooks) {
    const core::RouteSessionSource session = registry.session();
    registry.attach<AddPartyPaymentArgs>(
        routes::addPartyPayment,
        [p, session, app, print = hooks.printSavedPayment](core::RouteContext& context,
                                                           const AddPartyPaymentArgs& args) -> QWidget* {
            // The session is read while the page is being built, not at registration, so each
            // opening uses the business and user of that moment.
            const core::RouteSession s = core::readSession(session);
            std::shared_ptr<NavigatorPaymentPrint> printer =
                print ? std::make_shared<NavigatorPaymentPrint>(print, &context.navigator) : nullptr;
            // One SMS service for every entry of the page.
            std::shared_ptr<ApiPaymentSms> sms =
                app && p->has<messages::SmsRepository>() && p->has<messages::PartySmsRepository>()
                    ? std::make_shared<ApiPaymentSms>(p->get<messages::SmsRepository>(),
                                                      p->get<messages::PartySmsRepository>(),
                                                      app->connectivityService)
                    : nullptr;
            // The payment and party are copied out of the arguments because the make lambda below
            // can run again after this builder has returned, when the args reference is no longer
            // valid.
            std::optional<PartyPayment> entry;
            if (args.entry) entry = *args.entry;
            std::optional<Party> from;
            if (args.fromParty) from = *args.fromParty;
            const PartyEntryFiles files = entryFiles(p);
            const PaymentType type = args.type;
            // Makes one cubit per entry. With fresh false it starts from the payment and party of
            // the route; with fresh true both become nullopt, so the next entry begins blank but
            // keeps the type and session. For example, a page opened for party X gives make(false)
            // that party and make(true) none. The lambda shares ownership of sms and printer while
            // the cubits get raw pointers, so it must live at least as long as any cubit it made.
            auto make = [p, s, files, type, entry, from, sms, printer](bool fresh) {
                PaymentEntrySources sources{p->get<PaymentRepository>(),
                                            p->get<PartyRepository>(),
                                            p->get<settings::PayModeRepository>(),
                                            p->get<InstallmentRepository>(),
                                            p->get<books::TransactionRepository>(),
                                            p->get<core::MenuRepository>()};
                return std::make_unique<PaymentEntryCubit>(
                    sources, files, PaymentEntrySession{s.businessId, s.userId, QStringLiteral("N/A")}, type,
                    fresh ? std::nullopt : entry, fresh ? std::nullopt : from,
                    PaymentEntryHooks{.sms = sms.get(), .print = printer.get()});
            };
            core::Navigator* navigator = &context.navigator;
            PaymentEntryForm::Actions actions;
            actions.smsAllowed = s.sendSms;
            // The payment entry is popped before the party entry is pushed. In the opposite order
            // the pop would take away the party entry just opened.
            actions.addParty = [navigator] {
                navigator->pop();
                navigator->push(QStringLiteral("party_entry"), core::RouteExtras::none());
            };
            return new PaymentEntryPage(std::move(make), std::move(actions), args.pop, [navigator] { navigator->pop(); });
        });
    registry.attach<PartyPaymentArgs>(
        routes::partyPayment, [p, session](core::RouteContext& context, const PartyPaymentArgs& args) -> QWidget* {
            const core::RouteSession s = core::readSession(session);
            core::Navigator* navigator = &context.navigator;
            // Copied because the callbacks below run long after the args reference has ended; they
            // capture by value for the same reason.
            const core::MenuPermission permission = args.permission;
            const PaymentType type = args.type;
            PaymentListPage::Actions actions;
            // Sends the payment's id under "entry", not the payment itself, so the details page
            // reads the payment by id. The payment entry route uses the same key for a whole
            // core::Ref<PartyPayment>; the two must not be mixed up.
            actions.openDetails = [navigator, permission](const PartyPayment& payment) {
                QMap<QString, std::any> values;
                values.insert(QStringLiteral("entry"), payment.id);
                values.insert(QStringLiteral("permission"), permission);
                navigator->push(QStringLiteral("payment_details"), core::RouteExtras::map(values));
            };
            // With a payment the entry page opens to edit a copy of it. Without one the "entry"
            // key is left out, which parseAddPartyPayment turns into an empty entry, and so into a
            // new payment of this list's type.
            actions.openEntry = [navigator, type, permission](const std::optional<PartyPayment>& payment) {
                QMap<QString, std::any> values;
                values.insert(QStringLiteral("type"), type);
                if (payment)
                    values.insert(QStringLiteral("entry"),
                                  core::Ref<PartyPayment>(std::make_shared<const PartyPayment>(*payment)));
                else
                    values.insert(QStringLiteral("permission"), permission);
                navigator->push(QStringLiteral("add_new_party_payment"), core::RouteExtras::map(values));
            };
            return new PaymentListPage(
                std::make_unique<PaymentListCubit>(p->get<PaymentRepository>(), p->get<books::TransactionRepository>(),
                                                   s.businessId, type),
                permission, std::move(actions));
        });
    registry.attach<core::IdPermissionArgs>(
        routes::paymentDetails,
        [p, session, db, open = hooks.openPaymentPrint](core::RouteContext& context,
                                                        const core::IdPermissionArgs& args) -> QWidget* {
            const core::RouteSession s = core::readSession(session);
            core::Navigator* navigator = &context.navigator;
            std::function<void(const PartyPayment&)> print;
            // The wrapper is made only around a real hook. Wrapping an empty one would give the
            // page a print callback that looks usable and throws when called.
            if (open) print = [open, navigator](const PartyPayment& payment) { open(payment, *navigator); };
            return new PaymentDetailsPage(
                std::make_unique<PaymentDetailsCubit>(p->get<PaymentRepository>(), s.businessId, args.id,
                                                      userBusinessNameLookup(*db)),
                args.permission, std::move(print));
        });
    registry.attach<TotalPaymentArgs>(
        routes::totalPayment, [p, session](core::RouteContext& context, const TotalPaymentArgs& args) -> QWidget* {
            const core::RouteSession s = core::readSession(session);
            core::Navigator* navigator = &context.navigator;
            // Stays nullopt when the route gave no range, which lets the cubit tell "no range"
            // from a range that was really chosen.
            std::optional<uikit::DateRange> range;
            if (args.range.rangeGiven) range = args.range.range;
            // The permission arrives with each call from the page, unlike the payment list, where
            // it is fixed by the route's arguments.
            auto open = [navigator](const PartyPayment& payment, const core::MenuPermission& permission) {
                QMap<QString, std::any> values;
                values.insert(QStringLiteral("entry"), payment.id);
                values.insert(QStringLiteral("permission"), permission);
                navigator->push(QStringLiteral("payment_details"), core::RouteExtras::map(values));
            };
            return new TotalPaymentPage(
                std::make_unique<TotalPaymentCubit>(p->get<PaymentRepository>(), p->get<core::MenuRepository>(),
                                                    core::MenuViewer{s.userId, s.businessId}, args.type, range,
                                                    args.partyId, args.mode),
                std::move(open));
        });
    // Both balance routes share one builder. What differs is args.receivable, which
    // parseTotalReceivable sets to true and parseTotalPayable to false, so each route has to be
    // declared with its own parse function.
    for (const auto* handle : {&routes::totalReceivable, &routes::totalPayable}) {
        registry.attach<BalanceListArgs>(
            *handle, [p, session](core::RouteContext& context, const BalanceListArgs& args) -> QWidget* {
                const core::RouteSession s = core::readSession(session);
                core::Navigator* navigator = &context.navigator;
                return new TotalBalanceListPage(
                    std::make_unique<TotalBalanceListCubit>(p->get<PartyRepository>(), p->get<core::MenuRepository>(),
                                                            core::MenuViewer{s.userId, s.businessId}, args.receivable),
                    [navigator](const Party& party, const core::MenuPermission& permission) {
                        navigator->push(QStringLiteral("party_details"), partyExtras(party, permission));
                    });
            });
    }
}

// The reminder entry of the reminders area and the payments' printing of the printing area.
PartyAreaHooks partyAreaHooks(core::Providers* p) {
    PartyAreaHooks hooks;
    // The party list's reminder: a payment reminder with the party's name as its title.
    hooks.reminderEntry = [p](const Party& party, QWidget* over) {
        // Checked at the moment of the click, so the reminders area may be registered after this
        // one. While no ReminderEntry is provided the action does nothing.
        if (p->has<messages::ReminderEntry>()) p->get<messages::ReminderEntry>().open(party.partyName, over);
    };
    // Unlike the reminder, this is checked once, during registration. A PaymentPrinter provided
    // later is not noticed: both print hooks stay empty and the payment pages get no printing.
    if (p->has<PaymentPrinter>()) {
        hooks.printSavedPayment = [p](const PartyPayment& payment, core::Navigator& navigator) {
            return p->get<PaymentPrinter>().printSavedPayment(payment, navigator);
        };
        hooks.openPaymentPrint = [p](const PartyPayment& payment, core::Navigator& navigator) {
            p->get<PaymentPrinter>().openPaymentPrintPage(payment, navigator);
        };
    }
    return hooks;
}

}  // namespace

// Reads the extras as one core::Ref<Party> rather than as a map. That is how the party list sends
// a party to edit; for a new party the list and the payment entry send no extras, and the builder
// then passes no party to the cubit.
core::Parsed<PartyEntryArgs> parsePartyEntry(const core::RouteExtras& extras) {
    return core::parseWhole<PartyEntryArgs, core::Ref<Party>>(extras, "party", PartyEntryArgs{});
}

core::Parsed<PartyDetailsArgs> parsePartyDetails(const core::RouteExtras& extras) {
    core::ExtrasReader in(extras, core::MapMark::required);
    PartyDetailsArgs args;
    args.party = in.required<core::Ref<Party>>("party");
    args.permission = in.required<core::MenuPermission>("permission");
    return in.finish(args);
}

// Just "type" is required. Extras holding only type = received give an empty entry, an empty party
// and pop = false, which opens a blank receipt; "from_party" alone adds a party to start from
// without making it an edit.
core::Parsed<AddPartyPaymentArgs> parseAddPartyPayment(const core::RouteExtras& extras) {
    core::ExtrasReader in(extras, core::MapMark::required);
    AddPartyPaymentArgs args;
    args.type = in.required<PaymentType>("type");
    args.entry = in.optionalOr<core::Ref<PartyPayment>>("entry", {});
    args.fromParty = in.optionalOr<core::Ref<Party>>("from_party", {});
    args.pop = in.optionalOr<bool>("pop", false);
    return in.finish(args);
}

core::Parsed<TotalPaymentArgs> parseTotalPayment(const core::RouteExtras& extras) {
    auto parsed = core::parseRangedTotalList<PaymentType>(extras, false, QString());
    // The menu key depends on the parsed type, so it can be set only after parsing has succeeded:
    // party gives "party_payment", the other type "payment_receive". A parse error is returned
    // untouched.
    if (auto* args = std::get_if<TotalPaymentArgs>(&parsed))
        args->menuKey =
            args->type == PaymentType::party ? QStringLiteral("party_payment") : QStringLiteral("payment_receive");
    return parsed;
}

// The extras are ignored, so this parse cannot fail. Receivables go by the menu right of received
// payments, payables by that of payments to parties.
core::Parsed<BalanceListArgs> parseTotalReceivable(const core::RouteExtras&) {
    return BalanceListArgs{true, QStringLiteral("payment_receive")};
}

core::Parsed<BalanceListArgs> parseTotalPayable(const core::RouteExtras&) {
    return BalanceListArgs{false, QStringLiteral("party_payment")};
}

// "redirect_from" may be a PaymentType, as code passes it, or one of the texts "party" and
// "received". The match is exact: "received" gives PaymentType::received, while "Received" or an
// absent key is reported as missing. The type is checked first, so when both values are absent the
// error names "redirect_from".
core::Parsed<PartyPaymentArgs> parsePaymentList(const core::RouteExtras& extras) {
    PartyPaymentArgs args;
    const PaymentType* type = extras.get<PaymentType>(QStringLiteral("redirect_from"));
    const QString* text = extras.get<QString>(QStringLiteral("redirect_from"));
    if (type)
        args.type = *type;
    else if (text && (*text == QStringLiteral("party") || *text == QStringLiteral("received")))
        args.type = *text == QStringLiteral("received") ? PaymentType::received : PaymentType::party;
    else
        return core::argumentError(core::ErrorType::missing, QStringLiteral("redirect_from"));
    const core::MenuPermission* permission = extras.get<core::MenuPermission>(QStringLiteral("permission"));
    if (!permission) return core::argumentError(core::ErrorType::missing, QStringLiteral("permission"));
    args.permission = *permission;
    return args;
}

// beginArea comes before the attach calls that belong to it, and the repositories are provided
// before any builder can ask for them. The hooks are collected near the start, so the
// PaymentPrinter has to be in the providers before this function is called.
void registerPartyScreensArea(core::AreaRegistry& registry, const core::AppServices& services) {
    registry.beginArea(partyRoutes());
    const PartyAreaHooks hooks = partyAreaHooks(&services.repositories);
    core::Providers& r = services.repositories;
    core::RouteRoles& roles = core::routeRoles(r);
    // Roles let other areas reach these screens without knowing their route names, in the same way
    // sendDueSms below finds the SMS preview.
    roles.claim(core::RouteRole::partyEntry, routes::partyEntry.name);
    roles.claim(core::RouteRole::totalPayment, routes::totalPayment.name);
    roles.claim(core::RouteRole::totalReceivable, routes::totalReceivable.name);
    roles.claim(core::RouteRole::totalPayable, routes::totalPayable.name);
    database::engine::DatabaseClient* db = &services.databaseClient;
    // The builders fetch these six with get and no has check, so dropping one breaks the pages
    // that use it when they open, not at start-up.
    provideIfMissing<PartyRepository>(r, db);
    provideIfMissing<books::TransactionRepository>(r, db);
    provideIfMissing<core::MenuRepository>(r, db);
    provideIfMissing<PaymentRepository>(r, db);
    provideIfMissing<InstallmentRepository>(r, db);
    provideIfMissing<settings::PayModeRepository>(r, db);

    core::Providers* p = &r;
    // The payments' SMS, which the returns area's installment receipts send too.
    r.provide<PaymentSmsService>(
        [connectivity = &services.connectivityService](core::Providers& from) -> std::unique_ptr<PaymentSmsService> {
            // There is no has check here, in contrast to the payment entry route, which goes
            // without SMS instead. Whoever asks for PaymentSmsService needs both SMS repositories
            // provided.
            return std::make_unique<ApiPaymentSms>(from.get<messages::SmsRepository>(),
                                                   from.get<messages::PartySmsRepository>(), *connectivity);
        });
    r.provide<PartyDialogs>([](core::Providers& providers) {
        core::Providers* from = &providers;
        PartyDialogs dialogs;
        dialogs.quickEntry = [from](QWidget* over, const QString& businessId, const QString& userId, PartyType type,
                                    std::function<void(const std::optional<Party>&)> done) {
            showQuickPartyEntryDialog(from->get<PartyRepository>(), businessId, userId, type, over, std::move(done));
        };
        // Needs no repository: the caller brings the search along, so the sheet works on whatever
        // parties that search returns.
        dialogs.picker = [](QWidget* over, PartyDialogs::Search search, std::function<void(const Party&)> onPicked,
                            std::function<void()> addNew) {
            showPartyPickerSheet(over, std::move(search), std::move(onPicked), std::move(addNew));
        };
        return std::make_unique<PartyDialogs>(std::move(dialogs));
    });
    // A payment's details take its id.
    for (const auto& [kind, menu] : {std::pair{"payment_received", "payment_receive"}, std::pair{"party_payment", "party_payment"}})
        core::voucherOpeners(r).provide(
            QString::fromLatin1(kind),
            {core::voucherRead([p](const QString& businessId,
                                   const QString& id) { return p->get<PaymentRepository>().readPartyPaymentOnce(businessId, id); },
                               [](const PartyPayment& payment) { return payment.id; }),
             QStringLiteral("payment_details"), QString::fromLatin1(menu)});
    const core::RouteSessionSource session = registry.session();
    registry.attach<PartyEntryArgs>(
        routes::partyEntry, [p, session](core::RouteContext& context, const PartyEntryArgs& args) -> QWidget* {
            const core::RouteSession s = core::readSession(session);
            // Read once per opening, so a right changed while the page is open takes effect the
            // next time it is opened.
            const auto permission =
                p->get<core::MenuRepository>().readMenuPermission({s.userId, s.businessId}, kPartyListMenuKey);
            // The business setting "opening_balance" now, and its changes.
            auto openingBalanceEnabled = [p] {
                return settings::appSettingsOf(*p).businessSettingFlags().openingBalance;
            };
            const bool openingOn = openingBalanceEnabled();
            // A failed permission read counts as no write right. The ok() test must stay first, as
            // value() is meaningful only for a successful read.
            PartyEntrySession who{s.businessId, s.userId, permission.ok() && permission.value().isWrite, openingOn};
            PartyEntryFiles files = entryFiles(p);
            std::optional<Party> party;
            if (args.party) party = *args.party;
            auto cubit =
                std::make_unique<PartyEntryCubit>(p->get<PartyRepository>(), p->get<books::TransactionRepository>(),
                                                  std::move(files), who, std::move(party));
            PartyEntryForm::Setup setup;
            setup.openingBalanceEnabled = openingBalanceEnabled;
            // Passes on just the opening balance flag and returns the watch to the form, which
            // thus holds it for as long as it wants the changes.
            setup.watchOpeningBalance = [p](std::function<void(bool)> onFlag) {
                return settings::appSettingsOf(*p).watch(
                    [onFlag](const settings::LocalSettings&, const settings::BusinessSettingFlags& flags) {
                        onFlag(flags.openingBalance);
                    });
            };
            core::Navigator* navigator = &context.navigator;
            return new PartyEntryPage(std::move(cubit), std::move(setup), [navigator] { navigator->pop(); });
        });
    registry.attach<core::PermissionArgs>(
        routes::partyList, [p, session, hooks](core::RouteContext& context, const core::PermissionArgs& args) -> QWidget* {
            const core::RouteSession s = core::readSession(session);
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
            // Builds one request for all the chosen parties, each reduced to a DueSmsParty. An
            // empty list still opens the preview, with no parties in it.
            actions.sendDueSms = [navigator, s, p](const QList<Party>& list) {
                messages::SmsPreviewRequest request;
                request.businessId = s.businessId;
                request.userId = s.userId;
                for (const Party& party : list)
                    request.parties.push_back(std::make_shared<const messages::DueSmsParty>(dueSmsParty(party)));
                // The route is looked up by role when the action runs, so the area claiming
                // smsPreview can be registered after this one.
                navigator->push(core::routeRoles(*p).routeOf(core::RouteRole::smsPreview),
                                core::RouteExtras::value(request));
            };
            actions.reminderEntry = hooks.reminderEntry;
            return new PartyListPage(
                std::make_unique<PartyListCubit>(p->get<PartyRepository>(), p->get<books::TransactionRepository>(),
                                                 s.businessId),
                permission, std::move(actions));
        });
    registry.attach<PartyDetailsArgs>(
        routes::partyDetails, [p, session](core::RouteContext& context, const PartyDetailsArgs& args) -> QWidget* {
            const core::RouteSession s = core::readSession(session);
            const core::MenuViewer viewer{s.userId, s.businessId};
            auto& menus = p->get<core::MenuRepository>();
            PartyDetailsSources sources{
                p->get<PartyRepository>(), p->get<books::TransactionRepository>(), menus, viewer, {}};
            // A row opens its voucher through the opener its kind's area provides.
            const core::VoucherOpeners& vouchers = core::voucherOpeners(*p);
            // The kinds are listed when the page is built, so voucher kinds provided by areas
            // registered later are included. Each reader is bound to the current business id,
            // which keeps a row from being read under another business.
            for (const QString& kind : vouchers.kinds())
                sources.loaders[kind] = vouchers.readerFor(kind, s.businessId);
            core::Navigator* navigator = &context.navigator;
            PartyDetailsPage::Actions actions;
            actions.open = [navigator](const QString& route, const core::RouteExtras& extras, const QUrlQuery& query) {
                navigator->push(route, extras, {}, query);
            };
            actions.roles = &core::routeRoles(*p);
            actions.vouchers = &vouchers;
            const auto salesRight = menus.readMenuPermission(viewer, QStringLiteral("sales"));
            const auto purchaseRight = menus.readMenuPermission(viewer, QStringLiteral("purchase"));
            // A failed read leaves the default permission of Actions in place instead of stopping
            // the page from opening.
            if (salesRight.ok()) actions.salesPermission = salesRight.value();
            if (purchaseRight.ok()) actions.purchasePermission = purchaseRight.value();
            // Dereferencing an empty reference is avoided by falling back to a blank Party,
            // although parsePartyDetails already requires one.
            const Party party = args.party ? *args.party : Party{};
            return new PartyDetailsPage(std::make_unique<PartyDetailsCubit>(sources, party), args.permission,
                                        std::move(actions));
        });
    attachPaymentRoutes(registry, p, db, &services, hooks);
}

}  // namespace parties
