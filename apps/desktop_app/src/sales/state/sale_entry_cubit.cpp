/*
 * Carries one sale tab from its opening reads, through the edits of its summary fields, to the
 * write of the sale and what follows it. Changes are built as a new state and emitted by publish,
 * which drops them once the tab is closed. A save runs in a fixed order: checks, image, records,
 * print, the caller's callback, SMS, success. A new sale is written on a worker, an edited one
 * directly on the calling thread as differences from the sale as loaded. The steps share
 * savedSale_, attachmentName_ and two flags: closed_ silences late answers and written_ stops a
 * second write.
 */
#include "sales/state/sale_entry_cubit.h"

#include "core/foundation/future_steps.h"
#include "sales/data/sale_rows.h"
#include "sales/data/sale_texts.h"
#include "sales/state/sale_entry_checks.h"
#include "sales/state/sale_entry_texts.h"
#include "sales/state/sale_totals.h"
#include "uikit/dates.h"
#include "uikit/shared_routines.h"
#include "vouchers/state/voucher_feeds.h"
#include "vouchers/state/voucher_rows.h"
#include "vouchers/state/voucher_save_steps.h"
#include "vouchers/state/voucher_sms.h"

#include <QPromise>
#include <algorithm>
#include <QtConcurrent/QtConcurrentRun>

namespace sales {

namespace {
// These four give the keys by which updateSaleFromEntry pairs entered rows with stored ones, so a
// row has to keep its id while it is edited; under a new id it would no longer meet its stored
// counterpart.
QString idOf(const SaleAdditionalCharge& c) { return c.id; }
QString idOfLine(const SaleLine& l) { return l.id; }
QString idOfWarranty(const ProductWarranty& w) { return w.id; }
QString idOfInstallment(const SaleInstallment& i) { return i.id; }

// The page's templates are shared by every tab: each tab's row of a master charge gets an id of its
// own, or the second sale that uses the charge collides with the first one's row.
void addChargesOfTemplates(std::vector<SaleAdditionalCharge>& charges,
                           const std::vector<SaleAdditionalCharge>& templates, qint64 now) {
    for (const SaleAdditionalCharge& t : templates) {
        // The match is on the master charge, not on the row id, since each tab's row has an id of
        // its own. Rows added by this same loop are looked at too: with A present and templates A,
        // B, B, only one B is added.
        const bool present = std::any_of(charges.begin(), charges.end(), [&](const SaleAdditionalCharge& c) {
            return c.additionalChargeId == t.additionalChargeId;
        });
        if (present) continue;
        SaleAdditionalCharge own = t;
        own.id = uikit::generateUuid();
        own.stamp.createdAt = now;
        own.stamp.updatedAt = now;
        charges.push_back(std::move(own));
    }
}
}  // namespace

// Being static, this reads nothing but the setup, because the constructor calls it before the
// tab's own members exist. The clock may still be unset at that point, hence the checks around it.
SaleEntryState SaleEntryCubit::initialState(const SaleEntryTabSetup& setup) {
    SaleEntryState s;
    s.status = SaleEntryTabStatus::loading;
    s.creditLimitEnabled = setup.creditLimit;
    s.manageStock = setup.manageStock;
    s.serviceSales = setup.serviceSales;
    s.decimalPoint = setup.decimalPoint;
    const std::optional<Sale>& edited = setup.saleToEdit;
    s.invoiceNo = edited ? edited->invoiceNo : vouchers::newVoucherNo(setup.userId);
    // An edited sale keeps its stored date; only a new one takes the clock's.
    s.invoiceDate = edited ? edited->invoiceDate : (setup.now ? setup.now() : 0);
    if (edited && edited->additionalCharges) s.additionalCharges = *edited->additionalCharges;
    addChargesOfTemplates(s.additionalCharges, setup.chargeTemplates, setup.now ? setup.now() : 0);
    if (edited) s.editedSaleCustomerId = edited->customerId;
    return s;
}

// The base class is initialised before the members, so initialState reads the setup before it is
// moved into setup_. openedDate_ is then taken from the state rather than from the clock, which
// keeps it equal to the invoice date the tab shows.
SaleEntryCubit::SaleEntryCubit(SaleEntryServices services, SaleEntryTabSetup setup, QObject* parent)
    : core::Cubit<SaleEntryState>(initialState(setup), parent),
      services_(services),
      setup_(std::move(setup)),
      openedDate_(state().invoiceDate) {
    // Later calls use setup_.now() without a check, and calling an empty std::function throws.
    if (!setup_.now) setup_.now = [] { return QDateTime::currentMSecsSinceEpoch(); };
    loadInitialCustomer();
    loadInitialPayMode();
    // This step takes the tab out of the loading status, and saveSale refuses to run before that.
    // The customer, invoice numbers and services may still arrive afterwards.
    loadSaleForEdit();
    loadExistingInvoiceNos();
    loadServices();
}

SaleEntryCubit::~SaleEntryCubit() { close(); }

void SaleEntryCubit::setAsideUntilUse() {
    // The read is cancelled before the list is emptied; one still out would otherwise fill the
    // list again while the tab waits.
    invoiceNumbersRead_.cancel();
    if (!state().existingInvoiceNumbers.isEmpty()) update({.existingInvoiceNumbers = QStringList()});
}

void SaleEntryCubit::renewForUse() {
    // An edited sale must keep its stored number and date, so only a new sale's tab is renewed.
    if (closed_ || setup_.saleToEdit) return;
    // openedDate_ moves together with the invoice date because context() hands it to the record
    // builders as the date the tab opened with. Left behind, it would make an untouched date look
    // changed by the user.
    openedDate_ = setup_.now();
    update({.invoiceNo = vouchers::newVoucherNo(setup_.userId), .invoiceDate = openedDate_});
    loadExistingInvoiceNos();
}

void SaleEntryCubit::close() {
    // Set before anything is cancelled, so that an answer arriving during the clean-up already
    // finds the tab closed. The destructor comes through here again after an explicit close.
    closed_ = true;
    smsSwitch_.turnOff();
    vouchers::cancelEach(invoiceNumbersRead_, servicesRead_, productSearch_, customerSearch_, customerRead_);
    dropLineStockRead();
    dropPendingCodes();
}

void SaleEntryCubit::searchLineProducts(const QString& text, SaleLineSource::ProductsAnswer onData) {
    productSearch_.cancel();
    if (closed_ || !services_.lineSource) return;
    productSearch_ = services_.lineSource->searchProducts(text, state().manageStock, std::move(onData));
}

void SaleEntryCubit::searchCustomers(const QString& text, std::function<void(const QList<parties::Party>&)> onData) {
    customerSearch_.cancel();
    if (closed_ || !services_.parties) return;
    customerSearch_ = core::holdAsSubscription(services_.parties->watchPartySearch(
        setup_.businessId, text, database::engine::PickerRanking::containsEither, std::move(onData)));
}

void SaleEntryCubit::update(SaleEntryStateChanges changes) { publish(saleEntryStateCopyWith(state(), std::move(changes))); }

// The new lines are compared with the state still in force, so this has to happen before the
// emission. An update that brings lines and a discount together reaches the recalculation with
// both in place.
void SaleEntryCubit::publish(SaleEntryState next) {
    if (closed_) return;
    // A cart change moves an invoice discount typed as a percentage with the items total.
    if (next.lines != state().lines) next = withInvoiceDiscountFollowingItems(next);
    emitState(std::move(next));
}

// The clock is read on each call. A save therefore takes one context and passes it to all its
// builders, which gives the sale, money row, stock rows and reuse record the same time.
SaleBuildContext SaleEntryCubit::context() const {
    return {.businessId = setup_.businessId,
            .userId = setup_.userId,
            .now = setup_.now(),
            .openedDate = openedDate_};
}

bool SaleEntryCubit::isReuseBusiness() const { return setup_.business.businessTypeId == kReuseBusinessTypeId; }

// ---------------------------------------------------------------- tab creation

void SaleEntryCubit::loadInitialCustomer() {
    // For a reuse business only a new sale reads the balance here. An edited sale gets it in
    // loadSaleForEdit, where the read also takes the sale's own reuse record.
    auto choose = [this](const parties::Party& chosen) {
        update({.customer = chosen});
        if (isReuseBusiness() && !setup_.saleToEdit) loadReuseBalance(chosen);
    };
    // The route's party wins over the edited sale's customer; the general party is used only when
    // neither is given, and is taken as handed in without a read.
    std::optional<QString> wanted;
    if (setup_.routeParty)
        wanted = setup_.routeParty->id;
    else if (setup_.saleToEdit)
        wanted = setup_.saleToEdit->customerId;
    if (!wanted) {
        if (setup_.generalParty) choose(*setup_.generalParty);
        return;
    }
    // Read as it is now (its balance); a party that is gone leaves the customer empty.
    if (!services_.parties) return;
    // The watch can answer again whenever the data changes, but only its first answer counts, even
    // an empty one. Otherwise a later balance change would put this customer back over one the
    // user has picked since. The flag is shared because it has to outlive this function.
    auto answered = std::make_shared<bool>(false);
    customerRead_ = core::holdAsSubscription(services_.parties->watchPartyWithBalance(
        *wanted, [this, answered, choose](const std::optional<parties::Party>& party) {
            if (*answered || closed_) return;
            *answered = true;
            if (party) choose(*party);
        }));
}

void SaleEntryCubit::loadInitialPayMode() {
    const std::vector<settings::PayMode>& modes = setup_.payModes;
    if (modes.empty()) return;
    if (!setup_.saleToEdit) {
        update({.payMode = settings::findDuePayMode(modes)});
        return;
    }
    // When the sale's pay mode is no longer among the given ones, nothing is published and the
    // state keeps its default mode.
    for (const settings::PayMode& mode : modes)
        if (mode.id == setup_.saleToEdit->paymentModeId) {
            update({.payMode = mode});
            return;
        }
}

void SaleEntryCubit::loadSaleForEdit() {
    if (!setup_.saleToEdit) {
        update({.status = SaleEntryTabStatus::initial});
        return;
    }
    const Sale& sale = *setup_.saleToEdit;
    // loadedSale_ stays as read, since updateSaleFromEntry compares against it; savedSale_ starts
    // out equal and is replaced by each save attempt that gets as far as building the sale.
    loadedSale_ = sale;
    savedSale_ = sale;
    attachmentName_ = sale.attachment.value_or(QString());
    std::vector<SaleLine> lines;
    try {
        lines = loadSaleLinesForEdit(sale);
    } catch (const std::exception&) {
        // Serials could not be read again: the lines as the sale came keep them.
        lines = sortSaleLinesForPrint(sale.lines.value_or(std::vector<SaleLine>{}));
    }
    if (isReuseBusiness()) {
        const auto record = services_.reuseRecords.readLatestReuseRecord(sale.id);
        if (record.ok() && record.value()) {
            // Held for the save, which rebuilds this record instead of starting a new one. A sale
            // without a record, or a failed read, leaves both the record and the balance unset.
            heldReuseRecord_ = record.value();
            const auto balance = services_.reuseRecords.readLatestReuseBalance(sale.customerId, heldReuseRecord_);
            update({.reusePreviousBalance = balance.valueOr(0), .reuseReturnQuantity = heldReuseRecord_->returnQty});
        }
    }
    // The status leaves loading in the same update that brings the lines and amounts, so a save
    // cannot start on a half-filled tab. The edited due is the invoice total less what was paid:
    // 1000 with 400 paid gives 600, and a sale with no paid amount counts as 0 paid.
    update({.status = SaleEntryTabStatus::initial,
            .discountPercentage = sale.discountPercentage.value_or(0),
            .discountAmount = sale.discountAmount.value_or(0),
            .paidAmount = sale.totalPaid.value_or(0),
            .lines = std::move(lines),
            .installments = sale.installments.value_or(std::vector<SaleInstallment>{}),
            .note = sale.note.value_or(QString()),
            .isEditing = true,
            .editedSaleDue = sale.totalInvoiceAmount - sale.totalPaid.value_or(0),
            .attachmentPath = vouchers::storedImagePath(&services_.attachments, attachmentName_),
            .hasSavedCharges = sale.additionalCharges.has_value()});
}

// Both reads run on a worker (every sale's number is a large read); the tab is usable meanwhile.
void SaleEntryCubit::loadExistingInvoiceNos() {
    invoiceNumbersRead_ = services_.reads.loadInvoiceNumbers(setup_.businessId, [this](const QStringList& read) {
        QStringList numbers = read;
        // The edited sale's own number must not count as already taken. removeOne drops a single
        // entry, so if another sale has the same number, one entry remains and the clash is still
        // seen. The number is put in lower case to match the list.
        if (setup_.saleToEdit) numbers.removeOne(setup_.saleToEdit->invoiceNo.toLower());
        update({.existingInvoiceNumbers = std::move(numbers)});
    });
}

void SaleEntryCubit::loadServices() {
    servicesRead_ = services_.serviceItems.loadServices(setup_.businessId, [this](const QList<catalogue::Service>& read) {
        update({.services = std::vector<catalogue::Service>(read.begin(), read.end())});
    });
}

std::vector<SaleLine> SaleEntryCubit::loadSaleLinesForEdit(const Sale& sale) const {
    if (!sale.lines) return {};
    QStringList productIds;
    for (const SaleLine& line : *sale.lines)
        if (line.productId && !line.productId->isEmpty() && !productIds.contains(*line.productId))
            productIds << *line.productId;
    // One read covers the distinct products of the sale, and its result is then shared out to the
    // lines. It can throw, and the two callers differ: opening the tab falls back to the lines as
    // they came, while an update gives up.
    const std::vector<SaleProductSerial> serials = services_.sales.getSaleSerials(productIds, {sale.id});
    std::vector<SaleLine> lines;
    // Each line is taken as a copy, so the sale passed in stays unchanged. Lines without a
    // product, such as services, keep the serials they came with.
    for (SaleLine line : *sale.lines) {
        if (line.productId && !line.productId->isEmpty()) {
            std::vector<SaleProductSerial> own;
            for (const SaleProductSerial& serial : serials)
                if (serial.productId == *line.productId && serial.saleId == sale.id) own.push_back(serial);
            line.productSerials = std::move(own);
        }
        lines.push_back(std::move(line));
    }
    return sortSaleLinesForPrint(lines);
}

// ---------------------------------------------------------------- status and line editor

void SaleEntryCubit::saleEntryLoading() {
    // The namespace prefix picks the free function that builds the next state. Without it the name
    // would find this member itself, which takes no argument. The six methods below follow the
    // same pattern.
    publish(sales::saleEntryLoading(state()));
}
void SaleEntryCubit::saleEntrySucceeded(const QString& message) {
    publish(sales::saleEntrySucceeded(state(), message));
}
void SaleEntryCubit::saleEntryFailed(const QString& message) {
    publish(sales::saleEntryFailed(state(), message));
}
void SaleEntryCubit::saleEntryLineStarted() {
    publish(sales::saleEntryLineStarted(state()));
}
void SaleEntryCubit::saleEntryLineDone() {
    publish(sales::saleEntryLineDone(state()));
}
void SaleEntryCubit::markLineFormInvalid() {
    publish(sales::markLineFormInvalid(state()));
}
void SaleEntryCubit::markSaleFormSubmitted() {
    publish(sales::markSaleFormSubmitted(state()));
}

void SaleEntryCubit::updateLineDiscount(const LineDiscountChange& change) {
    publish(withLineDiscount(state(), change));
}

void SaleEntryCubit::onLineUnitsLoaded(const std::vector<catalogue::Unit>& units, const QString& ownUnitId,
                                       const std::optional<QString>& unitToSelect) {
    if (closed_) return;
    update({.lineUnits = units});
    if (units.empty() || !unitToSelect) return;
    for (const catalogue::Unit& unit : units) {
        // The own unit and the unit to select can be the same one, so both tests run for each
        // unit. An empty product id means the line holds no product, and the unit must not be
        // written into it.
        if (unit.id == ownUnitId && !state().lineProduct.id.isEmpty()) {
            products::Product product = state().lineProduct;
            product.unit = unit;
            update({.lineProduct = product});
        }
        if (unit.id == *unitToSelect) update({.lineUnit = unit});
    }
}

// ---------------------------------------------------------------- summary fields

void SaleEntryCubit::updateSaleEntryFields(const SaleEntryFields& fields) {
    if (closed_) return;
    // The balance is published first and state() is read only afterwards, so the changed fields
    // are laid over a state that already holds the new customer's balance.
    if (fields.customer) loadReuseBalance(*fields.customer);
    publish(withSaleEntryFields(state(), fields, setup_.payModes));
}

void SaleEntryCubit::loadReuseBalance(const parties::Party& customer) {
    const auto balance = services_.reuseRecords.readLatestReuseBalance(customer.id);
    onReuseBalanceLoaded(balance.ok() ? std::optional<double>(balance.value()) : std::nullopt);
}

void SaleEntryCubit::onReuseBalanceLoaded(std::optional<double> amount) {
    update({.reusePreviousBalance = amount.value_or(0)});
}

// Only the path enters the state. The image is stored by saveSale, so picking one in a tab that is
// never saved leaves no stored file behind; removing one likewise takes effect at the save.
void SaleEntryCubit::pickSaleAttachment(uikit::PickSource source) {
    try {
        const QString path = services_.picker.pickImageFile(source);
        update({.attachmentPath = path});
    } catch (const uikit::PickException& e) {
        update({.alert = SaleEntryAlert{uikit::StatusAlert::error(e.message())}});
    }
}

void SaleEntryCubit::removeAttachment() { update({.attachmentPath = QString()}); }

void SaleEntryCubit::updateAdditionalCharge(int index, bool isMyExpense, std::optional<double> amount) {
    if (closed_) return;
    std::vector<SaleAdditionalCharge> charges = state().additionalCharges;
    if (index < 0 || index >= int(charges.size())) return;
    charges[size_t(index)].isMyExpense = isMyExpense;
    if (amount) charges[size_t(index)].amount = *amount;
    update({.additionalCharges = std::move(charges)});
}

void SaleEntryCubit::offerChargeTemplates(const std::vector<SaleAdditionalCharge>& templates) {
    if (closed_) return;
    std::vector<SaleAdditionalCharge> charges = state().additionalCharges;
    const size_t had = charges.size();
    addChargesOfTemplates(charges, templates, setup_.now());
    // addChargesOfTemplates only appends, so an equal size means nothing was added and no emission
    // is needed.
    if (charges.size() != had) update({.additionalCharges = std::move(charges)});
}

void SaleEntryCubit::payFullAmount() { updateSaleEntryFields({.paidAmount = saleGrandTotal(state())}); }

void SaleEntryCubit::setSaleInstallments(const std::vector<SaleInstallment>& installments) {
    SaleEntryStateChanges changes;
    changes.installments = installments;
    update(std::move(changes));
}

void SaleEntryCubit::toggleSendSms() {
    if (closed_) return;
    update({.message = QString()});
    vouchers::pressSendSms(
        smsSwitch_, state().sendSms, services_, messages::smsBalanceWatchOf(services_.sms, setup_.businessId), closed_,
        [this](bool on) { update({.sendSms = on}); },
        [this](messages::SmsSwitchReport report) {
            // Offline has its own text; whatever else is reported shows as having no SMS left.
            saleEntryFailed(
                uikit::tr2(report == messages::SmsSwitchReport::offline ? texts::noInternet : texts::noSmsLeft));
        });
}

// ---------------------------------------------------------------- saving

QFuture<database::RepositoryResult<>> SaleEntryCubit::insertSaleFromEntry() {
    // The worker gets copies of the state, context and sale, because the tab may change or close
    // while it runs. It does not hold the tab itself: the two captured references lead straight to
    // the repositories, which therefore have to outlive the write.
    const SaleEntryState s = state();
    const SaleBuildContext ctx = context();
    const std::optional<QString> attachment =
        attachmentName_.isEmpty() ? std::nullopt : std::optional<QString>(attachmentName_);
    // Built here and not on the worker, so savedSale_ is touched only on the tab's thread. It is
    // set before the outcome is known and is handed on only after a successful write.
    savedSale_ = buildSaleFromEntry(s, std::nullopt, attachment, ctx);
    std::optional<stock::ReuseProductRecord> reuse;
    if (isReuseBusiness()) reuse = buildReuseProductRecord(s, *savedSale_, std::nullopt, ctx);
    // The reads and the write wait for the database (its write lock may be held by a download
    // being applied): on a worker, so that the counter's window keeps answering meanwhile.
    return QtConcurrent::run([&sales = services_.sales, &transactions = services_.transactions, s, ctx,
                              sale = *savedSale_, reuse]() -> database::RepositoryResult<> {
        // The money row needs the id of the sale type, which is why the ledger rows are built on
        // the worker. Without that type the save ends before anything is written.
        const auto type = transactions.requireTransactionType(books::TransactionType::sale);
        if (!type.ok()) return type.failure();
        const SaleLedgerRows rows = buildSaleLedgerRows(s, sale, type.value().id, ctx);
        return sales.insertSale(chargesToWrite(s), s.lines, sale, s.installments, rows.transaction, rows.details,
                                reuse);
    });
}

database::RepositoryResult<> SaleEntryCubit::updateSaleFromEntry() {
    const SaleEntryState& s = state();
    const SaleBuildContext ctx = context();
    // Relies on loadedSale_ being set, which saveSale makes sure of before it chooses the update
    // path.
    const Sale& loaded = *loadedSale_;
    std::vector<SaleLine> oldLines;
    try {
        oldLines = loadSaleLinesForEdit(loaded);
    } catch (const std::exception&) {
        // Unlike the opening of the tab, there is no fallback here: comparing with lines whose
        // serials could not be read would give a wrong set of changes.
        return database::RepositoryFailure{uikit::tr2(texts::updateSaleFailed)};
    }
    // Charges without an amount are left out of the entered list. A stored charge set back to 0 is
    // thus missing from it and compares as one taken away.
    const ListChanges<SaleAdditionalCharge> chargeChanges =
        uikit::diffListsByKey(chargesToWrite(s), idOf, loaded.additionalCharges);
    const ListChanges<SaleLine> lineChanges =
        uikit::diffListsByKey(s.lines, idOfLine, std::optional<std::vector<SaleLine>>(oldLines));
    // Warranties are collected from the lines and compared by their own ids, apart from the line
    // comparison.
    const ListChanges<ProductWarranty> warrantyChanges = uikit::diffListsByKey(
        saleWarrantiesOfLines(s.lines), idOfWarranty,
        std::optional<std::vector<ProductWarranty>>(saleWarrantiesOfLines(oldLines)));
    const ListChanges<SaleInstallment> installmentChanges =
        uikit::diffListsByKey(s.installments, idOfInstallment, loaded.installments);
    const auto moneyRows = services_.transactions.readTransactionsByReference(loaded.id);
    if (!moneyRows.ok()) return moneyRows.failure();

    const std::optional<QString> attachment =
        attachmentName_.isEmpty() ? std::nullopt : std::optional<QString>(attachmentName_);
    savedSale_ = buildSaleFromEntry(s, loaded, attachment, ctx);

    books::VoucherTransaction money;
    books::TransactionDetailLineDiff detailChanges;
    if (!moneyRows.value().empty()) {
        const books::VoucherTransaction& stored = moneyRows.value().front();
        // The money row has to be complete before the details are compared, because both callbacks
        // below put its id on the stock rows they build.
        money = buildSaleTransaction(s, *savedSale_, stored, stored.transactionTypeId, ctx);
        detailChanges = books::diffTransactionDetailLines(
            stored.details, lineChanges,
            [&](const SaleLine& line) { return buildSaleTransactionDetail(s, line, money.id, std::nullopt, ctx); },
            [&](const SaleLine& line,
                const books::TransactionDetailLine& detail) -> std::optional<books::TransactionDetailLine> {
                // A stock row belongs to the line whose id it holds as reference. For line L2 and
                // the row of L1 the answer is none, so a row is never rebuilt from another line.
                if (detail.referenceNo != line.id) return std::nullopt;
                return buildSaleTransactionDetail(s, line, money.id, detail, ctx);
            });
    } else {
        // A sale saved without its money row gets one now, with a stock row for every line.
        const auto type = services_.transactions.requireTransactionType(books::TransactionType::sale);
        if (!type.ok()) return type.failure();
        money = buildSaleTransaction(s, *savedSale_, std::nullopt, type.value().id, ctx);
        for (const SaleLine& line : s.lines)
            detailChanges.newDetailLines.push_back(buildSaleTransactionDetail(s, line, money.id, std::nullopt, ctx));
    }
    std::optional<stock::ReuseProductRecord> reuse;
    if (isReuseBusiness()) reuse = buildReuseProductRecord(s, *savedSale_, heldReuseRecord_, ctx);
    return services_.sales.updateSale(chargeChanges, lineChanges, installmentChanges, *savedSale_, detailChanges, money,
                                      warrantyChanges, reuse);
}

QFuture<void> SaleEntryCubit::saveSale(bool print, std::function<void(const Sale&)> afterSave) {
    // QPromise can only be moved, while the callbacks below are copied, so they share one. The
    // future tells only that the save has ended; whether it succeeded is read from the state.
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    QFuture<void> future = done->future();
    // A second request (Enter, Ctrl+S and the buttons can all fire) must not write the sale twice,
    // neither while a save runs nor after one wrote the sale: the page then replaces the tab.
    if (closed_ || written_ || state().status == SaleEntryTabStatus::loading) {
        done->finish();
        return future;
    }
    const bool isUpdate = state().isEditing && loadedSale_.has_value();
    saleEntryLoading();
    markSaleFormSubmitted();
    if (const std::optional<QString> refusal = validateSaleEntry(state())) {
        failSave(*refusal, done);
        return future;
    }

    const QString path = state().attachmentPath;
    // loadSaleForEdit put this same stored path into the state, so an image nobody touched
    // compares equal. A new sale has no stored image to compare with.
    const QString storedPath = isUpdate ? vouchers::storedImagePath(&services_.attachments, attachmentName_) : QString();
    const bool imageChanged = vouchers::imageChangedOnSave(isUpdate, path, storedPath);

    auto written = [this, print, isUpdate, afterSave, done](bool stored, const database::RepositoryResult<>& result) {
        if (!result.ok()) {
            // Only a file stored by this attempt is deleted. When the image did not change, the
            // name still belongs to the stored sale.
            if (stored && !attachmentName_.isEmpty()) (void)services_.attachments.deleteAttachmentFile(attachmentName_);
            failSave(result.failureText(), done);
            return;
        }
        // Set before printing and SMS, which may take time. A failed print moves the status away
        // from loading, and from then on this flag alone keeps a second request from writing
        // again.
        written_ = true;
        afterWrite(print, isUpdate, afterSave, done);
    };
    auto write = [this, isUpdate, written, done](bool stored) {
        if (isUpdate) {
            written(stored, updateSaleFromEntry());
            return;
        }
        core::thenOn(insertSaleFromEntry(), this,
                     [this, written, stored, done](QFuture<database::RepositoryResult<>> result) {
                         try {
                             // result() throws again whatever was thrown on the worker. Uncaught,
                             // it would leave the tab loading and the save's future open.
                             written(stored, result.result());
                         } catch (const std::exception&) {
                             failSave(uikit::tr2(texts::somethingWentWrong), done);
                         }
                     });
    };
    if (!imageChanged) {
        write(false);
        return future;
    }
    vouchers::storeImageThenWrite<core::AttachmentChangeResult>({
        .store = [this, path] { return services_.attachments.storeAttachmentChange(attachmentName_, path); },
        .after = [this](auto stored, auto step) { core::thenOn(stored, this, step); },
        .failureOf = [](const std::exception&) { return uikit::tr2(texts::somethingWentWrong); },
        .refuse = [this, done](const QString& text) { failSave(text, done); },
        .write =
            [this, write](const QString& id) {
                // The name must be in place before the write, since the sale's record is built
                // from attachmentName_. The image goes first for that reason, and `true` tells the
                // failure path that there is a file to delete.
                attachmentName_ = id;
                write(true);
            },
    });
    return future;
}

void SaleEntryCubit::afterWrite(bool print, bool update, const std::function<void(const Sale&)>& afterSave,
                                const std::shared_ptr<QPromise<void>>& done) {
    auto handOver = [this, print, update, afterSave, done](std::optional<QString> seller) {
        Sale handed = *savedSale_;
        // Without printing the caller gets the sale as it was built. A printed sale is also given
        // its customer, lines, charges, pay mode and seller from the tab, so that the printer need
        // not read them.
        if (print) {
            const SaleEntryState& s = state();
            handed.customer = s.customer;
            handed.installments = s.installments;
            handed.lines = s.lines;
            handed.additionalCharges = chargesToWrite(s);
            handed.paymentMode = s.payMode;
            handed.soldByName = seller;
        }
        // Runs after the print has ended, whether it worked or not, so afterSave and the SMS never
        // depend on a printer.
        auto next = [this, update, afterSave, handed, done] {
            if (afterSave) afterSave(handed);
            finishSave(update, done);
        };
        if (!print || !services_.printer) {
            next();
            return;
        }
        core::thenOn(services_.printer->printSavedSale(handed), this, [this, next](QFuture<void> printed) {
            try {
                // The print has already ended here; the call serves to bring out the exception of
                // a failed one.
                printed.waitForFinished();
            } catch (const std::exception& e) {
                // A failed print ("No printer is selected") does not undo the sale: it shows as a
                // failure, then the save reports its own success.
                if (!closed_) {
                    const QString text = QString::fromUtf8(e.what());
                    saleEntryFailed(text.isEmpty() ? uikit::tr2(texts::somethingWentWrong) : text);
                    // `this->` is needed because the parameter `update` hides the method of that
                    // name.
                    this->update({.message = QString()});
                }
            }
            next();
        });
    };
    // For a new sale the seller is the current user. The creator is looked up only for an edit
    // that is printed, as the name is not used otherwise.
    if (!print || !update) {
        handOver(setup_.userName);
        return;
    }
    // An edit prints the seller who made the sale: the creator's name in the business.
    const std::optional<QString> stored = loadedSale_ ? loadedSale_->soldByName : std::nullopt;
    if (!services_.businesses) {
        handOver(stored);
        return;
    }
    core::thenOn(services_.businesses->watchUserBusiness(savedSale_->stamp.createdBy, setup_.businessId), this,
                 [handOver, stored](QFuture<accounts::UserBusiness> member) {
                     std::optional<QString> name = stored;
                     try {
                         name = member.result().userName;
                     } catch (const std::exception&) {
                         // No membership row: the name the sale was read with.
                     }
                     handOver(name);
                 });
}

void SaleEntryCubit::finishSave(bool isUpdate, const std::shared_ptr<QPromise<void>>& done) {
    auto succeed = [this, isUpdate, done] {
        saleEntrySucceeded(uikit::tr2(isUpdate ? texts::saleUpdated : texts::saleAdded));
        done->finish();
    };
    // The sale is already written, so a closed tab only ends the future; it sends no SMS and
    // reports nothing.
    if (closed_) {
        done->finish();
        return;
    }
    if (!state().sendSms || !services_.sms) {
        succeed();
        return;
    }
    notifySaleSms(state().customer, *savedSale_, [this, succeed, done] {
        // The tab may have been closed while the SMS was on its way, so this is checked again.
        if (closed_) return done->finish();
        succeed();
    });
}

// Needs the SMS service to be present, which finishSave checks first. `then` runs after a refused
// SMS as well, so the save still ends in success.
void SaleEntryCubit::notifySaleSms(const parties::Party& customer, const Sale& sale, std::function<void()> then) {
    core::thenOn(services_.sms->sendSaleSms(setup_.businessId, customer, sale, setup_.userId), this,
                 [this, then](QFuture<bool> sent) {
                     const bool ok = vouchers::smsAccepted(sent);
                     // The sale stays saved whatever the answer; only the message tells.
                     if (!closed_) {
                         if (ok)
                             update({.message = uikit::tr2(texts::smsSent)});
                         else
                             saleEntryFailed(uikit::tr2(texts::somethingWentWrong));
                     }
                     then();
                 });
}

void SaleEntryCubit::failSave(const QString& message, const std::shared_ptr<QPromise<void>>& done) {
    // The state is published before the future ends, so whoever waits on the future finds the
    // failure already there.
    saleEntryFailed(message);
    done->finish();
}

}  // namespace sales
