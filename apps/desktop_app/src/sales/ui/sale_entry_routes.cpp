#include "sales/ui/sale_entry_routes.h"

#include "core/navigation/navigator.h"
#include "vouchers/data/batch_origin_reads.h"
#include "sales/data/sale_entry_reads.h"
#include "sales/data/sale_line_reads.h"
#include "sales/state/sale_details_cubit.h"
#include "sales/state/sale_line_source.h"
#include "sales/ui/sale_entry_page.h"
#include "sales/ui/sale_route_args.h"
#include "uikit/file_dialogs.h"
#include "vouchers/entry/data/entry_route_extras.h"

#include <QDateTime>
#include <QMap>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <any>
#include <memory>
#include <utility>

namespace sales {

namespace {

// The reads a page's tabs share; they go after the tabs (a later child of the page).
class SaleEntryReadParts : public QObject {
public:
    SaleEntryReadParts(const SaleEntryRouteDeps& d, QObject* parent)
        : QObject(parent),
          entryReads(d.database()),
          lineReads(d.database(), d.products()),
          origins(d.database()),
          lineSource(d.businessId(), d.database(), d.stock(), d.units(), lineReads, origins),
          picker(uikit::desktopFilePicker()) {}
    SaleEntryReads entryReads;
    SaleLineReads lineReads;
    vouchers::BatchOriginReads origins;
    RepositorySaleLineSource lineSource;
    uikit::FileRepository picker;
};

// What a parked page was made for: it comes back only to the same user, business, rights and settings.
struct ParkingKey {
    QString businessId;
    QString userId;
    core::MenuPermission permission;
    SaleScreenSettings settings;
    bool operator==(const ParkingKey&) const = default;
};

// The open sale of the plain route, kept while the cashier visits other pages: its tabs are parked
// sales, so nothing typed into them is lost until the application ends. The page lives in its
// shell, which the navigator keeps hidden in the stack it shows it in: the page is never moved to
// another parent, which would style it again with all its children under the style sheet.
struct ParkedSale {
    QPointer<SaleEntryPage> page;
    QPointer<QWidget> shell;
    std::optional<ParkingKey> key;
};

// What the navigator holds for the plain route, the page inside it.
class SaleEntryShell : public QWidget {
public:
    SaleEntryShell(SaleEntryPage* page, QWidget* place) : QWidget(place), page_(page) {
        setObjectName(QStringLiteral("saleEntryShell"));
        hide();  // until the navigator shows it
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        page->setParent(this);
        layout->addWidget(page);
        page->show();
    }
    // Handed to the navigator: once shown, the field the cashier was in takes the focus back.
    void handOut() { focusOnShow_ = true; }

protected:
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        if (!std::exchange(focusOnShow_, false)) return;
        // After the navigator has shown the shell (and moved the focus to it).
        QTimer::singleShot(0, page_, [page = page_] {
            if (page && page->isVisible()) page->restoreFocus();
        });
    }

private:
    QPointer<SaleEntryPage> page_;
    bool focusOnShow_ = false;
};

// The parked page in a shell the navigator keeps, in the stack it shows the sale entry in.
void shelter(ParkedSale& park, core::Navigator& navigator) {
    park.shell = new SaleEntryShell(park.page, navigator.placeOf(QStringLiteral("sale_entry")));
    navigator.keepWhenDropped(park.shell);
}

// A parked page done with: its shell goes once the navigator no longer shows it.
void retire(ParkedSale& park, core::Navigator& navigator) {
    if (park.shell) {
        navigator.keepWhenDropped(park.shell, false);
        if (!navigator.holds(park.shell)) park.shell->deleteLater();
    } else if (park.page) {
        park.page->deleteLater();
    }
    park.page = nullptr;
    park.shell = nullptr;
}

// The parked page's shell for a new entry of the navigator.
QWidget* handOut(ParkedSale& park, core::Navigator& navigator) {
    if (navigator.holds(park.shell)) {
        // Still shown by the entry the navigator is letting go of: a shell of its own (the page moves).
        navigator.keepWhenDropped(park.shell, false);
        shelter(park, navigator);
    }
    static_cast<SaleEntryShell*>(park.shell.data())->handOut();
    return park.shell;
}

}  // namespace

void attachSaleEntryRoute(core::AreaRegistry& registry, SaleEntryRouteDeps deps) {
    auto shared = std::make_shared<const SaleEntryRouteDeps>(std::move(deps));
    auto park = std::make_shared<ParkedSale>();
    // Every sale page alive, parked or shown: their carts with lines are what a close would lose.
    auto pages = std::make_shared<std::vector<QPointer<SaleEntryPage>>>();
    if (shared->openCarts)
        shared->openCarts().answerWith([pages] {
            int carts = 0;
            for (const QPointer<SaleEntryPage>& page : *pages)
                if (page) carts += page->openCartCount();
            return carts;
        });
    // A new sale's page over `args`, with its tab factory; parked when parkable (no sale to edit, no party given).
    auto makePage = [shared, park, pages](core::Navigator* navigator, const SaleEntryArgs& args,
                                          const ParkingKey& key) -> SaleEntryPage* {
        const SaleEntryRouteDeps& d = *shared;
        const SaleScreenSettings settings = key.settings;
        const QString businessId = key.businessId;
        const QString userId = key.userId;
        auto now = [] { return QDateTime::currentMSecsSinceEpoch(); };
        auto pageCubit = std::make_unique<SaleEntryPageCubit>(businessId, userId, d.businesses(), d.payModes(),
                                                              d.parties(), d.charges(), now);
        const core::MenuPermission permission = args.permission;
        const std::optional<Sale> edit = args.entry ? std::optional<Sale>(*args.entry) : std::nullopt;
        const std::optional<parties::Party> party =
            args.fromParty ? std::optional<parties::Party>(*args.fromParty) : std::nullopt;
        const bool parkable = !edit && !party;
        auto parts = std::make_shared<SaleEntryReadParts*>(nullptr);

        SaleEntryPage::TabFactory makeTab =
            [shared, settings, businessId, userId, now, permission, edit, party, parts](
                const SaleEntryPageState& page, std::function<void(const Sale&)> onSaved, bool ahead) {
                const SaleEntryRouteDeps& dd = *shared;
                SaleEntryReadParts& r = **parts;
                const settings::BusinessSettingFlags& f = settings.flags;
                SaleEntryServices services{.sales = dd.sales(),
                                           .transactions = dd.transactions(),
                                           .reuseRecords = dd.reuseRecords(),
                                           .reads = r.entryReads,
                                           .serviceItems = dd.services(),
                                           .attachments = dd.attachments(),
                                           .picker = r.picker,
                                           .connectivity = dd.connectivity ? dd.connectivity() : nullptr,
                                           .sms = dd.sms ? dd.sms() : nullptr,
                                           .printer = dd.printer ? dd.printer() : nullptr,
                                           .businesses = &dd.businesses(),
                                           .lineSource = &r.lineSource,
                                           .parties = &dd.parties()};
                SaleEntryTabSetup setup;
                setup.businessId = businessId;
                setup.userId = userId;
                setup.decimalPoint = settings.decimalPoint;
                setup.creditLimit = f.creditLimit;
                setup.manageStock = f.manageStock;
                setup.serviceSales = f.serviceSales;
                setup.business = page.business;
                setup.generalParty = page.generalParty;
                setup.payModes = page.payModes;
                setup.chargeTemplates = page.chargeTemplates;
                setup.saleToEdit = edit;
                setup.routeParty = party;
                setup.now = now;
                SaleEntryTabOptions options;
                options.editor = {.productImage = f.productImage,
                                  .showSalesPrice = f.showSalesPrice,
                                  .barcodeReader = f.isUsingBarcodeReader,
                                  .overInvoice = f.overInvoice,
                                  .itemWiseNote = f.itemWiseNote,
                                  .itemWiseDiscount = f.saleShowItemWiseDiscount,
                                  .itemWiseVat = f.showItemWiseVat};
                options.panel = {.canWrite = permission.isWrite,
                                 .isUpdate = edit.has_value(),
                                 .installmentFlag = f.installment,
                                 .sendSmsFlag = f.sendSms,
                                 .deliveryChallan = f.deliveryChallan,
                                 .dateType = settings.dateType};
                options.inSteps = ahead;
                SalePanelHooks hooks;
                hooks.onSaleSaved = std::move(onSaved);
                hooks.addCustomer = dd.addCustomer;
                hooks.showInstallmentPlanDialog = dd.showInstallmentPlanDialog;
                if (SaleChallanPrintHook* challans = dd.challanPrinter ? dd.challanPrinter() : nullptr) {
                    // The cart as it stands, printed before or without saving.
                    hooks.printChallan = [challans](const SaleEntryState& s) {
                        (void)challans->printDeliveryChallan(deliveryChallanOfEntry(s));
                    };
                }
                return new SaleEntryTabFrame(std::make_unique<SaleEntryCubit>(services, std::move(setup)), options,
                                             std::move(hooks));
            };
        SaleEntryPage::Options options;
        options.multiTab = settings.multiTabSale;
        options.editing = edit.has_value();
        options.replaceAfterSave = [navigator, permission, park] {
            // The saved sale is done: the fresh page replaces it instead of its parking.
            if (park->page) retire(*park, *navigator);
            navigator->replace(QStringLiteral("sale_entry"),
                               vouchers::entry::entryPermissionExtras(std::nullopt, permission));
        };
        // The reads exist before the first tab is made (the page makes it once its lists are ready).
        auto* holder = new QObject;
        *parts = new SaleEntryReadParts(d, holder);
        auto* page = new SaleEntryPage(std::move(pageCubit), std::move(makeTab), std::move(options));
        holder->setParent(page);
        std::erase_if(*pages, [](const QPointer<SaleEntryPage>& gone) { return gone.isNull(); });
        pages->emplace_back(page);
        if (parkable) {
            park->page = page;
            park->key = key;
            shelter(*park, *navigator);
        }
        return page;
    };
    auto keyOf = [shared](const SaleEntryArgs& args) {
        const SaleEntryRouteDeps& d = *shared;
        return ParkingKey{d.businessId(), d.userId(), args.permission,
                          d.settings ? d.settings() : SaleScreenSettings{}};
    };
    registry.attach<SaleEntryArgs>(
        routes::saleEntry, [park, makePage, keyOf](core::RouteContext& context, const SaleEntryArgs& args) -> QWidget* {
            core::Navigator* navigator = &context.navigator;
            const ParkingKey key = keyOf(args);
            // A new sale without a given party comes back to the sale left open, if there is one.
            const bool parkable = !args.entry && !args.fromParty;
            // A page built ahead whose lists have not come (or failed) gives way to a fresh one.
            if (parkable && park->page && park->page->isSetAside() && !park->page->isBuiltAhead())
                retire(*park, *navigator);
            if (parkable && park->page) {
                // Parked, or still in the shell the navigator is letting go of.
                if (park->key == key) {
                    park->page->renewForUse();
                    return handOut(*park, *navigator);
                }
                // Settings that changed meanwhile (the business's flags arriving by download, a
                // switch turned in the settings) never cost a half-rung sale: it stays as it was
                // made, and the new settings come with the next fresh sale.
                if (park->key && park->key->businessId == key.businessId && park->key->userId == key.userId &&
                    park->key->permission == key.permission && park->page->hasOpenSale())
                    return handOut(*park, *navigator);
                retire(*park, *navigator);
            }
            SaleEntryPage* page = makePage(navigator, args, key);
            if (!parkable) return page;
            return handOut(*park, *navigator);
        });
    if (!shared->pagesAhead) return;
    // The counter's next fresh sale, built hidden in the parking place (the navigator) while the
    // window is idle, and taken by the route like a parked one.
    core::RouteSessionSource session = registry.session();
    shared->pagesAhead().answerWith(
        QStringLiteral("sale_entry"),
        [park, makePage, keyOf, session](core::Navigator& navigator, const core::RouteExtras& extras) {
            const core::Parsed<SaleEntryArgs> parsed = routes::saleEntry.parse(extras, core::readSession(session));
            const SaleEntryArgs* args = std::get_if<SaleEntryArgs>(&parsed);
            if (!args || args->entry || args->fromParty) return;
            const ParkingKey key = keyOf(*args);
            if (park->page) {
                // A page shown, one with lines, or one made for the same: nothing to build.
                if (navigator.holds(park->shell) || park->key == key || park->page->hasOpenSale()) return;
                retire(*park, navigator);
            }
            SaleEntryPage* page = makePage(&navigator, *args, key);
            page->setAsideUntilUse();
            // Laid out at the size it will be shown at, the page on screen now's.
            const QWidget* top = navigator.topPage();
            park->shell->resize(top ? top->size() : navigator.size());
            if (QLayout* layout = park->shell->layout()) layout->activate();
        });
}

}  // namespace sales
