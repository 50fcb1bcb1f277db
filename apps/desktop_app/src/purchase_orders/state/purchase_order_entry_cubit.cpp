/*
 * Holds a purchase order while it is edited, from a new or a stored order to a saved draft or a
 * submitted order with an optional SMS. Edits go through one function that copies the state,
 * applies the edit and publishes it, and which ignores edits once the editor is closed. Saving and
 * submitting share one path: a pending attachment is stored first, then the order and its lines
 * are written, and submitting changes the status after that. Rows remember the line as last
 * stored, which tells new, changed and removed lines apart. Work that finishes later checks a
 * shared flag before it touches the editor.
 */
#include "purchase_orders/state/purchase_order_entry_cubit.h"

#include "core/foundation/future_steps.h"
#include "uikit/dates.h"
#include "vouchers/state/voucher_feeds.h"
#include "vouchers/state/voucher_rows.h"
#include "vouchers/state/voucher_save_steps.h"
#include "vouchers/state/voucher_sms.h"

#include <QDateTime>
#include <QPromise>

namespace purchase_orders {

namespace {

const QString kSavedAsDraft = QStringLiteral("Purchase order saved as draft");
const QString kSubmitted = QStringLiteral("Purchase order submitted");
const QString kNoValidLine = QStringLiteral("Add at least one valid line item before submitting");
const QString kNoInternet = QStringLiteral("No Internet Connection!");
const QString kNoSmsLeft = QStringLiteral("You have 0 sms left ");
const QString kSomethingWentWrong = QStringLiteral("Something Went Wrong");

// Wraps a known value in a finished future, so early exits return the same type as the paths that
// wait.
template <typename T>
QFuture<T> ready(T value) {
    return QtFuture::makeReadyFuture(std::move(value));
}

// The start of the day in local time, in milliseconds since the epoch.
qint64 dayMs(const QDate& date) { return date.startOfDay().toMSecsSinceEpoch(); }

// Line and stored line begin equal. Having a stored line marks the row as one the database knows,
// which decides whether removing it only marks it or drops it.
QList<PurchaseOrderLineRow> storedRows(const std::vector<PurchaseOrderLine>& lines) {
    QList<PurchaseOrderLineRow> rows;
    for (const PurchaseOrderLine& line : lines) rows.append({line.id, line, line, false, {}});
    return rows;
}

// A line's figure read from its text; a text that reads as no number changes nothing.
void setLineNumber(PurchaseOrderEntryCubit& cubit, const QString& key, const QString& text,
                   double PurchaseOrderLine::*figure) {
    const auto value = readPurchaseOrderNumber(text);
    if (!value) return;
    cubit.updatePurchaseOrderLine(key, [&](PurchaseOrderLine l) {
        l.*figure = *value;
        return l;
    });
}

}  // namespace

// The first state is published before the feeds start, because their callbacks edit a copy of the
// current state and the order must already be in it.
PurchaseOrderEntryCubit::PurchaseOrderEntryCubit(PurchaseOrderEntryServices services, PurchaseOrderEntrySetup setup,
                                                 QObject* parent)
    : core::Cubit<PurchaseOrderEditorState>(PurchaseOrderEditorState{}, parent),
      services_(services),
      setup_(std::move(setup)) {
    // The clock has to be set before the new order below is stamped and dated with it.
    if (!setup_.now) setup_.now = [] { return QDateTime::currentMSecsSinceEpoch(); };
    // Decides whether the first save inserts the order or updates it.
    isStored_ = setup_.order.has_value();
    PurchaseOrder order;
    if (setup_.order) {
        order = *setup_.order;
    } else {
        vouchers::stampNewRow(order, {setup_.businessId, setup_.userId}, now());
        order.poNumber = uikit::generateVoucherNo(QStringLiteral("PO"));
        order.poDate = now();
        order.deliveryDate = now();
    }
    PurchaseOrderEditorState initial;
    initial.order = order;
    initial.savedHeader = order;
    initial.rows = storedRows(order.lineList());
    initial.permission = setup_.permission;
    publish(std::move(initial));

    brandsWatch_ = services_.feeds.watchBrands([this](const QList<catalogue::ProductBrand>& list) {
        change([&](PurchaseOrderEditorState& s) { s.brands = list; });
    });
    unitsWatch_ = services_.feeds.watchUnits([this](const QList<catalogue::Unit>& list) {
        change([&](PurchaseOrderEditorState& s) { s.units = list; });
    });
    // The empty search starts the product list, and its answer is what moves the status to ready.
    searchPurchaseOrderProducts(QString());
}

PurchaseOrderEntryCubit::~PurchaseOrderEntryCubit() { closePurchaseOrderEntry(); }

void PurchaseOrderEntryCubit::searchPurchaseOrderSuppliers(const QString& text, Feed<QList<parties::Party>> onData) {
    // Cancelled before the closed check, so a search arriving after closing starts nothing and
    // leaves none running.
    supplierSearch_.cancel();
    if (closed_) return;
    supplierSearch_ = services_.feeds.searchSuppliers(text, std::move(onData));
}

// Can run more than once: the destructor calls it again after an explicit close. The closed flag
// is set first, so a feed answer that still comes in changes nothing. The alive flag is shared
// with the callbacks of pending futures, which hold their own pointer to it and can read it
// without touching the cubit.
void PurchaseOrderEntryCubit::closePurchaseOrderEntry() {
    closed_ = true;
    *alive_ = false;
    vouchers::cancelEach(supplierSearch_, brandsWatch_, unitsWatch_, productsWatch_);
    smsSwitch_.turnOff();
}

qint64 PurchaseOrderEntryCubit::now() const { return setup_.now(); }

void PurchaseOrderEntryCubit::publish(PurchaseOrderEditorState next) { emitState(std::move(next)); }

// The edit works on a copy, so listeners get one complete new state and not the steps in between.
void PurchaseOrderEntryCubit::change(const std::function<void(PurchaseOrderEditorState&)>& edit) {
    if (closed_) return;
    PurchaseOrderEditorState s = state();
    edit(s);
    publish(std::move(s));
}

void PurchaseOrderEntryCubit::report(const QString& message) {
    change([&](PurchaseOrderEditorState& s) { s.message = message; });
}

// ---- The header ----

void PurchaseOrderEntryCubit::setPurchaseOrderNumber(const QString& text) {
    change([&](PurchaseOrderEditorState& s) { s.order.poNumber = text; });
}

// The id and the party are set together; changing just one would let the saved id and the shown
// supplier disagree.
void PurchaseOrderEntryCubit::setPurchaseOrderSupplier(const parties::Party& supplier) {
    change([&](PurchaseOrderEditorState& s) {
        s.order.supplierId = supplier.id;
        s.order.supplier = supplier;
    });
}

void PurchaseOrderEntryCubit::setPurchaseOrderBrand(const catalogue::ProductBrand& brand) {
    change([&](PurchaseOrderEditorState& s) {
        s.order.brandId = brand.id;
        s.order.brand = brand;
    });
}

// A picked date is kept as the start of that day, while a new order begins with the current time.
void PurchaseOrderEntryCubit::setPurchaseOrderDate(const QDate& date) {
    change([&](PurchaseOrderEditorState& s) { s.order.poDate = dayMs(date); });
}

void PurchaseOrderEntryCubit::setPurchaseOrderDeliveryDate(const QDate& date) {
    change([&](PurchaseOrderEditorState& s) { s.order.deliveryDate = dayMs(date); });
}

void PurchaseOrderEntryCubit::setPurchaseOrderSupplierReference(const QString& text) {
    change([&](PurchaseOrderEditorState& s) { s.order.supplierReferenceNo = text; });
}

void PurchaseOrderEntryCubit::setPurchaseOrderNotes(const QString& text) {
    change([&](PurchaseOrderEditorState& s) { s.order.notes = text; });
}

void PurchaseOrderEntryCubit::searchPurchaseOrderProducts(const QString& text) {
    if (closed_) return;
    productsWatch_ = services_.feeds.watchProducts(text, [this](const QList<products::Product>& list) {
        change([&](PurchaseOrderEditorState& s) {
            s.products = list;
            s.status = PurchaseOrderEntryStatus::ready;
        });
    });
}

// ---- The rows ----

void PurchaseOrderEntryCubit::addPurchaseOrderLine() {
    // The line takes its own id as the row key and has no stored line, so removing it before a
    // save drops it completely.
    PurchaseOrderLine line;
    vouchers::stampNewRow(line, {setup_.businessId, setup_.userId}, now());
    line.purchaseOrderId = state().order.id;
    change([&](PurchaseOrderEditorState& s) { s.rows.append({line.id, line, std::nullopt, false, {}}); });
}

// After the edit the errors of all rows are worked out again, not just those of the edited row. An
// unknown key changes no line.
void PurchaseOrderEntryCubit::updatePurchaseOrderLine(const QString& key,
                                                      const std::function<PurchaseOrderLine(PurchaseOrderLine)>& edit) {
    change([&](PurchaseOrderEditorState& s) {
        for (PurchaseOrderLineRow& row : s.rows)
            if (row.key == key) row.line = edit(row.line);
        s.rows = refreshPurchaseOrderLineErrors(s.rows);
    });
}

// A row that was never stored disappears. A stored one only flips its mark, so it stays in the
// list for the save to delete, and a second press brings it back.
void PurchaseOrderEntryCubit::togglePurchaseOrderLineRemoved(const QString& key) {
    change([&](PurchaseOrderEditorState& s) {
        QList<PurchaseOrderLineRow> rows;
        for (PurchaseOrderLineRow row : s.rows) {
            if (row.key == key) {
                if (!row.storedLine) continue;
                row.removed = !row.removed;
            }
            rows.append(row);
        }
        s.rows = refreshPurchaseOrderLineErrors(rows);
    });
}

// With two stored rows and one new row, the two stay marked as removed and the new one goes. Rows
// already marked stay marked, as this does not toggle.
void PurchaseOrderEntryCubit::clearPurchaseOrderLines() {
    change([&](PurchaseOrderEditorState& s) {
        QList<PurchaseOrderLineRow> rows;
        for (PurchaseOrderLineRow row : s.rows) {
            if (!row.storedLine) continue;
            row.removed = true;
            rows.append(row);
        }
        s.rows = refreshPurchaseOrderLineErrors(rows);
    });
}

// Replaces what depends on the product: name, SKU, unit, price and VAT. The variant is cleared
// because it belonged to the previous product, and the quantity stays. No product means no change.
void PurchaseOrderEntryCubit::setPurchaseOrderLineProduct(const QString& key,
                                                          const std::optional<products::Product>& product) {
    if (!product) return;
    updatePurchaseOrderLine(key, [&](PurchaseOrderLine l) {
        l.productId = product->id;
        l.productVariantId = QString();
        l.variant.reset();
        l.description = product->name;
        l.sku = product->barcode;
        l.uomId = product->unitId;
        l.unit = product->unit;
        l.unitPrice = product->purchasePrice;
        l.vatPercentage = product->vat;
        l.product = product;
        return l;
    });
}

// Clearing the variant keeps the SKU and price the line has at that moment; they don't return to
// the product's. A variant without an SKU or purchase price of its own leaves that value alone
// too.
void PurchaseOrderEntryCubit::setPurchaseOrderLineVariant(const QString& key,
                                                          const std::optional<products::ProductVariant>& variant) {
    updatePurchaseOrderLine(key, [&](PurchaseOrderLine l) {
        l.productVariantId = variant ? variant->id : QString();
        l.variant = variant;
        if (variant && variant->sku) l.sku = variant->sku;
        if (variant && variant->purchasePrice) l.unitPrice = *variant->purchasePrice;
        return l;
    });
}

// Only the unit changes; quantity and unit price are not converted.
void PurchaseOrderEntryCubit::setPurchaseOrderLineUnit(const QString& key, const std::optional<catalogue::Unit>& unit) {
    if (!unit) return;
    updatePurchaseOrderLine(key, [&](PurchaseOrderLine l) {
        l.uomId = unit->id;
        l.unit = unit;
        return l;
    });
}

// Text that can't be read as a number keeps the last good quantity, so a half-typed entry doesn't
// reset the line.
void PurchaseOrderEntryCubit::setPurchaseOrderLineQuantity(const QString& key, const QString& text) {
    setLineNumber(*this, key, text, &PurchaseOrderLine::quantity);
}

void PurchaseOrderEntryCubit::setPurchaseOrderLineUnitPrice(const QString& key, const QString& text) {
    setLineNumber(*this, key, text, &PurchaseOrderLine::unitPrice);
}

void PurchaseOrderEntryCubit::setPurchaseOrderLineVat(const QString& key, const QString& text) {
    setLineNumber(*this, key, text, &PurchaseOrderLine::vatPercentage);
}

// ---- The attachment ----

void PurchaseOrderEntryCubit::pickPurchaseOrderAttachment(const std::function<QString()>& pick) {
    QString path;
    try {
        path = pick ? pick() : QString();
    } catch (...) {
        return;  // a failing dialog changes nothing
    }
    if (path.isEmpty()) return;
    change([&](PurchaseOrderEditorState& s) { s.pendingAttachment = path; });
}

void PurchaseOrderEntryCubit::removePurchaseOrderAttachment() {
    // An empty path asks for removal, while no value at all means the attachment is unchanged.
    // Resetting the member here would therefore keep the old file.
    change([&](PurchaseOrderEditorState& s) { s.pendingAttachment = QString(); });
}

// ---- Save and submit ----

std::optional<QString> PurchaseOrderEntryCubit::writePurchaseOrder(const std::optional<QString>& attachment) {
    const PurchaseOrderEditorState s = state();
    PurchaseOrder order = s.order;
    order.attachment = attachment;
    order.subTotal = purchaseOrderSubtotal(s.rows);
    order.vatTotal = purchaseOrderVatTotal(s.rows);
    order.grandTotal = purchaseOrderGrandTotal(s.rows);
    database::RepositoryResult<> result;
    // A new order sends its active lines with their amounts filled in. A stored order sends the
    // differences between the rows and their stored lines.
    if (!isStored_) {
        std::vector<PurchaseOrderLine> lines;
        for (const PurchaseOrderLineRow& row : s.rows)
            if (row.isActive()) lines.push_back(withPurchaseOrderLineAmounts(row.line));
        result = services_.orders.insertPurchaseOrder(lines, order);
    } else {
        result = services_.orders.updatePurchaseOrder(collectPurchaseOrderLineChanges(s.rows), order);
    }
    if (!result.ok()) return result.failureText();
    // From here on a further save must update, as inserting again would repeat an order id that is
    // already stored.
    isStored_ = true;
    // Makes the written state the new baseline: inactive rows go, the others take their current
    // line as the stored one, and the pending attachment is done with. Without this the next save
    // would compare against outdated lines.
    change([&](PurchaseOrderEditorState& next) {
        QList<PurchaseOrderLineRow> rows;
        for (const PurchaseOrderLineRow& row : next.rows)
            if (row.isActive()) rows.append({row.line.id, row.line, row.line, false, {}});
        next.rows = rows;
        next.order = order;
        next.savedHeader = order;
        next.isSaved = true;
        next.pendingAttachment.reset();
    });
    return std::nullopt;
}

// The caller must have checked that a change is pending and that the file service exists; both are
// used here without a test.
QFuture<core::AttachmentChangeResult> PurchaseOrderEntryCubit::storePurchaseOrderAttachment() {
    const PurchaseOrderEditorState& s = state();
    return services_.files->storeAttachmentChange(s.order.attachment.value_or(QString()), *s.pendingAttachment, true);
}

// Without a pending attachment the write happens at once and the future is already finished. With
// one, the file is stored first and the order is written only if that succeeded, so the row does
// not name a file that failed to store. Without a file service nothing is written.
QFuture<std::optional<QString>> PurchaseOrderEntryCubit::persistPurchaseOrder() {
    const PurchaseOrderEditorState& s = state();
    if (!s.pendingAttachment) return ready(writePurchaseOrder(s.order.attachment));
    if (!services_.files) return ready(std::optional<QString>(uikit::tr2(core::FileRepository::kSaveFailure)));
    // A promise can't be copied, so the callback shares it through a pointer.
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    const QFuture<std::optional<QString>> result = promise->future();
    QFuture<core::AttachmentChangeResult> stored = storePurchaseOrderAttachment();
    auto alive = alive_;
    core::whenFinished(this, stored, [this, promise, alive](QFuture<core::AttachmentChangeResult> done) {
        std::optional<QString> failure;
        if (!*alive) {
            // The editor closed while the file was being stored, so the order is not written. The
            // text is empty but present, which still counts as a failure.
            failure = QString();
        } else {
            try {
                const core::AttachmentChangeResult r = done.result();
                // An empty id after a successful change means the order no longer has an
                // attachment.
                if (r.failure) failure = *r.failure;
                else failure = writePurchaseOrder(r.id.isEmpty() ? std::nullopt : std::optional<QString>(r.id));
            } catch (...) {
                failure = uikit::tr2(core::FileRepository::kSaveFailure);
            }
        }
        promise->addResult(failure);
        promise->finish();
    });
    return result;
}

// Only the header can stop a draft here; line errors are not checked as they are when submitting.
// The old message is cleared first, and the busy mark is lifted with the outcome in one change.
QFuture<bool> PurchaseOrderEntryCubit::savePurchaseOrderDraft() {
    if (closed_ || !canSavePurchaseOrder(state())) return ready(false);
    report(QString());
    if (const auto problem = purchaseOrderHeaderErrors(state().order)) {
        report(*problem);
        return ready(false);
    }
    change([](PurchaseOrderEditorState& s) { s.isBusy = true; });
    auto alive = alive_;
    return core::thenOn(persistPurchaseOrder(), this, [this, alive](QFuture<std::optional<QString>> done) {
        const std::optional<QString> failure = done.result();
        if (!*alive) return false;
        change([&](PurchaseOrderEditorState& s) {
            s.message = failure ? *failure : kSavedAsDraft;
            s.isBusy = false;
        });
        return !failure;
    });
}

// Checks, saves and then submits, with the future giving true once the order is submitted. If the
// submit step fails after the save, the order stays stored, and another attempt updates it.
QFuture<bool> PurchaseOrderEntryCubit::submitPurchaseOrderFromEditor() {
    if (closed_ || !canSavePurchaseOrder(state())) return ready(false);
    report(QString());
    const std::optional<QString> headerProblem = purchaseOrderHeaderErrors(state().order);
    // Line errors are refreshed before the header problem is reported, so both show after one
    // press.
    change([](PurchaseOrderEditorState& s) { s.rows = refreshPurchaseOrderLineErrors(s.rows); });
    if (headerProblem) {
        report(*headerProblem);
        return ready(false);
    }
    bool anyValid = false;
    bool anyErrors = false;
    for (const PurchaseOrderLineRow& row : state().rows) {
        if (!row.isActive()) continue;
        if (!row.errors.isEmpty()) anyErrors = true;
        // A price of 0 is allowed but a quantity of 0 is not. One valid row isn't enough on its
        // own: with a second active row that has errors, the order is still refused.
        if (!row.line.productId.isEmpty() && row.line.quantity > 0 && row.line.unitPrice >= 0 && row.errors.isEmpty())
            anyValid = true;
    }
    if (!anyValid || anyErrors) {
        report(kNoValidLine);
        return ready(false);
    }
    change([](PurchaseOrderEditorState& s) { s.isBusy = true; });
    auto alive = alive_;
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    const QFuture<bool> result = promise->future();
    auto finish = [promise](bool ok) {
        promise->addResult(ok);
        promise->finish();
    };
    core::whenFinished(this, persistPurchaseOrder(), [this, alive, finish](QFuture<std::optional<QString>> done) {
        const std::optional<QString> failure = done.result();
        if (!*alive) return finish(false);
        if (failure) {
            change([&](PurchaseOrderEditorState& s) {
                s.message = *failure;
                s.isBusy = false;
            });
            return finish(false);
        }
        // Uses the order from the state, which the save has just replaced with the written one,
        // totals and attachment included.
        const auto submitted = services_.orders.submitPurchaseOrder(state().order, now(), setup_.userId);
        if (!submitted.ok()) {
            change([&](PurchaseOrderEditorState& s) {
                s.message = submitted.failureText();
                s.isBusy = false;
            });
            return finish(false);
        }
        // The submit call changes the database row, so the new status is also set on the editor's
        // copy and on its saved header.
        PurchaseOrder order = state().order;
        order.status = PurchaseOrderStatus::submitted;
        change([&](PurchaseOrderEditorState& s) {
            s.order = order;
            s.savedHeader = order;
            s.message = kSubmitted;
            s.isBusy = false;
        });
        if (!state().sendSms) return finish(true);
        // The result waits for the SMS attempt but is true however that ends, because the order is
        // already submitted.
        notifyPurchaseOrderSms(order, [finish] { finish(true); });
    });
    return result;
}

// ---- The SMS ----

void PurchaseOrderEntryCubit::toggleSendPurchaseOrderSms() {
    if (closed_) return;
    report(QString());
    // The switch changes through the first callback. The second one handles a refusal and tells
    // being offline apart from having no SMS left.
    vouchers::pressSendSms(
        smsSwitch_, state().sendSms, services_, messages::smsBalanceWatchOf(services_.sms, setup_.businessId), closed_,
        [this](bool on) { change([on](PurchaseOrderEditorState& s) { s.sendSms = on; }); },
        [this](messages::SmsSwitchReport outcome) {
            report(outcome == messages::SmsSwitchReport::offline ? kNoInternet : kNoSmsLeft);
        });
}

// Calls `done` on each way out, including a missing SMS service, a failed supplier read and a call
// that throws. Otherwise the submission waiting on it would not finish.
void PurchaseOrderEntryCubit::notifyPurchaseOrderSms(const PurchaseOrder& order, std::function<void()> done) {
    // The order is already submitted: a failing SMS is reported and nothing else.
    auto failed = [this] {
        // The message is emptied first, so the same text twice in a row is still a change of
        // state.
        report(QString());
        report(kSomethingWentWrong);
    };
    if (!services_.sms) return done();
    // The supplier is read again by id instead of being taken from the order's copy.
    const auto supplier = services_.feeds.readSupplier(order.supplierId);
    if (!supplier.ok()) {
        failed();
        return done();
    }
    QFuture<bool> sent;
    try {
        sent = services_.sms->sendPurchaseOrderSms(order, supplier.value());
    } catch (...) {
        failed();
        return done();
    }
    auto alive = alive_;
    core::whenFinished(this, sent, [alive, failed, done](QFuture<bool> finished) {
        // The failure is reported only while the editor is open, but `done` runs either way.
        if (*alive && !vouchers::smsAccepted(finished)) failed();
        done();
    });
}

}  // namespace purchase_orders
