/*
 * Loads the scans waiting for review and the reviewed ones, copies the selected scan's lines into
 * editable items and sends the confirmed result to the server. Each step copies the current state,
 * changes the copy and emits it, and answers that arrive later read the state again so that edits
 * made meanwhile are kept. Selecting a scan has to come first, because confirming needs its items
 * and a supplier with an id. A successful confirmation empties the selection and loads both lists
 * again, while a failure goes out as a status with its text.
 */
#include "purchase_orders/state/invoice_scan_review_cubit.h"

#include "core/foundation/future_steps.h"
#include "purchase_orders/state/invoice_scan_upload_cubit.h"
#include "vouchers/state/voucher_feeds.h"
#include "vouchers/state/voucher_status.h"

#include <memory>

namespace purchase_orders {

using ReviewStatus = PurchaseInvoiceScanReviewStatus;

namespace {
// unit × (1 + p / 100), written so that whole percentages of whole prices stay whole (100 and 10 % give 110,
// not 110.00000000000001); nothing is rounded.
double mrpWithProfit(double unitPrice, double percent) { return unitPrice * (100 + percent) / 100; }
}  // namespace

// A missing supplier name or invoice number is searched as empty text, so it can't match a query
// that has characters. The query "  INV-7 " becomes "inv-7" and finds an invoice numbered
// "Inv-70".
QList<PurchaseInvoiceScan> filterScans(const QList<PurchaseInvoiceScan>& scans, const QString& query) {
    const QString q = query.trimmed().toLower();
    if (q.isEmpty()) return scans;
    QList<PurchaseInvoiceScan> out;
    for (const PurchaseInvoiceScan& s : scans)
        if (s.supplierName.value_or(QString()).toLower().contains(q) ||
            s.invoiceNo.value_or(QString()).toLower().contains(q))
            out.append(s);
    return out;
}

// A unit price of 80 with 25 percent gives an MRP of 80 × 125 / 100 = 100. Without a percentage
// the price and the old percentage stay, but the item is still marked as set on its own, so
// applyProfitToAllItems skips it from then on.
PurchaseInvoiceScanItem withItemProfit(const PurchaseInvoiceScanItem& item, const std::optional<double>& percent) {
    PurchaseInvoiceScanItem next = item;
    if (item.unitPrice && percent) next.mrpPrice = mrpWithProfit(*item.unitPrice, *percent);
    if (percent) next.profitPercent = percent;
    next.profitSetOnItem = true;
    return next;
}

PurchaseInvoiceScanReviewCubit::PurchaseInvoiceScanReviewCubit(PurchaseInvoiceScanRepository& scans,
                                                               products::ProductRepository& products,
                                                               parties::PartyRepository& parties, QString businessId,
                                                               QString userId, QObject* parent)
    : core::Cubit<PurchaseInvoiceScanReviewState>(PurchaseInvoiceScanReviewState{}, parent),
      repository_(scans),
      products_(products),
      parties_(parties),
      businessId_(std::move(businessId)),
      userId_(std::move(userId)) {
    loadInvoiceScans();
}

PurchaseInvoiceScanReviewCubit::~PurchaseInvoiceScanReviewCubit() {
    // The supplier read's callback uses this cubit, so both watches end before its members go.
    vouchers::cancelEach(supplierSearch_, supplierRead_);
}

core::Subscription PurchaseInvoiceScanReviewCubit::searchProducts(
    const QString& text, std::function<void(const QList<products::ProductPickItem>&)> onData) const {
    return core::holdAsSubscription(products_.watchProductPickSearch(businessId_, text, std::move(onData)));
}

void PurchaseInvoiceScanReviewCubit::searchSuppliers(const QString& text,
                                                     std::function<void(const QList<parties::Party>&)> onData) {
    // The earlier search ends before the new one starts, so results for the old text can't follow
    // those for the new one.
    supplierSearch_.cancel();
    supplierSearch_ = parties_.watchPartySearch(businessId_, text, database::engine::PickerRanking::dropdown,
                                                std::move(onData));
}

void PurchaseInvoiceScanReviewCubit::fail(const QString& message) {
    emitState(vouchers::withStatus(state(), ReviewStatus::failure, message));
}

void PurchaseInvoiceScanReviewCubit::loadInvoiceScans() {
    emitState(vouchers::withStatus(state(), ReviewStatus::loading));

    // The two lists are asked for at once and joined.
    struct Join {
        // Each slot stays empty until its list has arrived; `left` counts the answers still due,
        // whether they succeed or fail.
        std::optional<QList<PurchaseInvoiceScan>> pending, reviewed;
        std::exception_ptr error;
        int left = 2;
    };
    auto join = std::make_shared<Join>();
    auto settle = [this, join] {
        // The first answer only lowers the count from 2 to 1; the second one publishes. Past the
        // error check both slots are filled, which is what makes reading them below valid. If one
        // list fails, neither is taken over.
        if (--join->left > 0) return;
        if (join->error) return fail(scanFailureText(join->error));
        // The state is read here and not when the load began, so a selection or note made while
        // the lists were on their way survives.
        PurchaseInvoiceScanReviewState now = state();
        now.status = ReviewStatus::initial;
        now.message.clear();
        now.pendingScans = *join->pending;
        now.reviewedScans = *join->reviewed;
        emitState(std::move(now));
    };
    // Asks for one list and puts it into the given member of the join. Every outcome has to reach
    // settle once, or the count would not get to 0 and the status would stay at loading.
    auto ask = [this, join, settle](const QString& status, std::optional<QList<PurchaseInvoiceScan>> Join::*slot) {
        QFuture<QList<PurchaseInvoiceScan>> list;
        try {
            list = repository_.listInvoiceScans(businessId_, status);
        } catch (...) {
            // A call that throws before it returns a future counts as this list's answer. The
            // first error is the one kept for the message.
            if (!join->error) join->error = std::current_exception();
            return settle();
        }
        core::whenFinished(this, list, [join, settle, slot](QFuture<QList<PurchaseInvoiceScan>> done) {
            try {
                (*join).*slot = done.result();
            } catch (...) {
                if (!join->error) join->error = std::current_exception();
            }
            settle();
        });
    };
    ask(QStringLiteral("needs_review"), &Join::pending);
    ask(QStringLiteral("reviewed"), &Join::reviewed);
}

void PurchaseInvoiceScanReviewCubit::selectScan(const PurchaseInvoiceScan& scan) {
    PurchaseInvoiceScanReviewState s = state();
    // The scan's supplier is read by id: it takes the empty choice once it is there; a choice stays.
    supplierRead_.cancel();
    if (scan.supplierId && !scan.supplierId->isEmpty()) {
        const QString scanId = scan.scanId;
        supplierRead_ = parties_.watchPartyWithBalance(
            *scan.supplierId, [this, scanId](const std::optional<parties::Party>& party) {
                // The answer can come after another selection, so it is used only while the same
                // scan is still selected.
                PurchaseInvoiceScanReviewState now = state();
                if (!party || !now.selectedScan || now.selectedScan->scanId != scanId) return;
                // This also holds once the read has filled the supplier itself, so later changes
                // of that party don't replace it.
                if (now.selectedSupplier && !now.selectedSupplier->id.isEmpty()) return;
                now.selectedSupplier = *party;
                emitState(std::move(now));
            });
    }
    // The supplier starts as a party without an id, not as an absent one, which is why the checks
    // for a choice look at the id too. Items are built afresh from the scan's lines, so selecting
    // the same scan again discards its edits.
    const parties::Party supplier;
    QList<PurchaseInvoiceScanItem> items;
    for (const PurchaseInvoiceScanLine& line : scan.items) items.append(scanItemFromLine(line));
    s.selectedScan = scan;
    s.items = std::move(items);
    s.selectedSupplier = supplier;
    s.notes.clear();
    s.message.clear();
    emitState(std::move(s));
}

void PurchaseInvoiceScanReviewCubit::setSupplier(const parties::Party& party) {
    emitState(vouchers::withMember(state(), &PurchaseInvoiceScanReviewState::selectedSupplier, party));
}

void PurchaseInvoiceScanReviewCubit::setNotes(const QString& notes) {
    emitState(vouchers::withMember(state(), &PurchaseInvoiceScanReviewState::notes, notes));
}

// Items with a percentage of their own are passed over. An item without a unit price still records
// the percentage but keeps its MRP. Without a percentage no value changes.
void PurchaseInvoiceScanReviewCubit::applyProfitToAllItems(const std::optional<double>& percent) {
    PurchaseInvoiceScanReviewState s = state();
    for (PurchaseInvoiceScanItem& item : s.items) {
        if (item.profitSetOnItem) continue;
        if (item.unitPrice && percent) item.mrpPrice = mrpWithProfit(*item.unitPrice, *percent);
        if (percent) item.profitPercent = percent;
    }
    if (percent) s.profitPercent = percent;
    emitState(std::move(s));
}

// The change gets the current item and returns its replacement. An unknown id leaves the items as
// they are.
void PurchaseInvoiceScanReviewCubit::updateScanItem(
    const QString& scanItemId, const std::function<PurchaseInvoiceScanItem(const PurchaseInvoiceScanItem&)>& change) {
    PurchaseInvoiceScanReviewState s = state();
    for (PurchaseInvoiceScanItem& item : s.items)
        if (item.scanItemId == scanItemId) item = change(item);
    emitState(std::move(s));
}

void PurchaseInvoiceScanReviewCubit::confirmScanReview() {
    const PurchaseInvoiceScanReviewState& current = state();
    if (!current.selectedScan || current.status == ReviewStatus::saving) return;
    if (!current.selectedSupplier || current.selectedSupplier->id.isEmpty()) return fail(kReviewNeedsSupplierText);
    // True when all items meet the rule, but false for an empty list. A scan without items
    // therefore stops at the product check with that check's text.
    const auto every = [&](auto rule) {
        if (current.items.isEmpty()) return false;
        for (const PurchaseInvoiceScanItem& item : current.items)
            if (!rule(item)) return false;
        return true;
    };
    if (!every([](const PurchaseInvoiceScanItem& i) { return i.hasProduct(); })) return fail(kReviewNeedsProductsText);
    if (!every([](const PurchaseInvoiceScanItem& i) { return i.hasQuantity(); })) return fail(kReviewNeedsQuantityText);

    PurchaseInvoiceScanReviewState s = state();
    // The saving status goes out before the request starts, since it is what turns away a second
    // confirmation.
    s.status = ReviewStatus::saving;
    s.message.clear();
    emitState(s);
    const nlohmann::ordered_json body = confirmReviewBody(InvoiceReviewConfirmation{
        *s.selectedScan, s.selectedSupplier->id, s.selectedSupplier->partyName, userId_, s.notes, s.items});
    QFuture<void> confirmed;
    try {
        confirmed = repository_.confirmInvoiceReview(body);
    } catch (...) {
        return fail(scanFailureText(std::current_exception()));
    }
    core::whenFinished(this, confirmed, [this](QFuture<void> done) {
        try {
            // A void future has no result to read; waiting on the finished future is what rethrows
            // its error.
            done.waitForFinished();
        } catch (...) {
            return fail(scanFailureText(std::current_exception()));
        }
        PurchaseInvoiceScanReviewState ok = state();
        ok.status = ReviewStatus::success;
        ok.message = kReviewConfirmedText;
        emitState(ok);
        // The success text goes out first with the scan still selected. The second state starts
        // from defaults, dropping the selection, items, supplier, notes and profit, and carries
        // over only the status and the two lists until the reload replaces them.
        PurchaseInvoiceScanReviewState cleared;
        cleared.status = ok.status;
        cleared.pendingScans = ok.pendingScans;
        cleared.reviewedScans = ok.reviewedScans;
        emitState(std::move(cleared));
        loadInvoiceScans();
    });
}

}  // namespace purchase_orders
