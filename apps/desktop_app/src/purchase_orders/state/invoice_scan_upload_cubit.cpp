/*
 * Sends a chosen invoice file off for scanning and keeps the list of scans that need review. Calls
 * on repository_ can fail in two places, by throwing when started or through the future, and both
 * end in the failure status with a text from scanFailureText. Completion handlers copy the state
 * as it is then, change their own fields and emit it, so choices made during a call are kept. A
 * successful upload or deletion reloads the list through reloadScans, which leaves status and
 * message alone on success, so the success text stays.
 */
#include "purchase_orders/state/invoice_scan_upload_cubit.h"

#include "core/foundation/future_steps.h"
#include "core/network/network_failure.h"
#include "vouchers/state/voucher_status.h"

namespace purchase_orders {

using UploadStatus = PurchaseInvoiceScanUploadStatus;

// Rethrows the error to sort it by type; the first matching catch wins, and a thrown value outside
// these types gives the fixed text. The pointer must hold an exception, as callers ensure by
// passing std::current_exception() from inside a catch block.
QString scanFailureText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const core::NetworkFailure& failure) {
        return failure.message();
    } catch (const core::AppException& e) {
        return e.text();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown Error");
    }
}

PurchaseInvoiceScanUploadCubit::PurchaseInvoiceScanUploadCubit(PurchaseInvoiceScanRepository& scans,
                                                               parties::PartyRepository& parties,
                                                               uikit::FileRepository& files, QString businessId,
                                                               QObject* parent)
    : core::Cubit<PurchaseInvoiceScanUploadState>(PurchaseInvoiceScanUploadState{}, parent),
      repository_(scans),
      parties_(parties),
      files_(files),
      businessId_(std::move(businessId)) {
    loadPendingScans();
}

PurchaseInvoiceScanUploadCubit::~PurchaseInvoiceScanUploadCubit() { supplierSearch_.cancel(); }

void PurchaseInvoiceScanUploadCubit::searchSuppliers(const QString& text,
                                                     std::function<void(const QList<parties::Party>&)> onData) {
    supplierSearch_.cancel();
    supplierSearch_ = parties_.watchPartySearch(businessId_, text, database::engine::PickerRanking::dropdown,
                                                std::move(onData));
}

// The call may throw before there is a future to wait on, so that case is reported here and `then`
// still runs, with false. An empty `then` is allowed.
void PurchaseInvoiceScanUploadCubit::reloadScans(std::function<void(bool)> then) {
    QFuture<QList<PurchaseInvoiceScan>> list;
    try {
        list = repository_.listInvoiceScans(businessId_, QStringLiteral("needs_review"));
    } catch (...) {
        emitState(vouchers::withStatus(state(), UploadStatus::failure, scanFailureText(std::current_exception())));
        if (then) then(false);
        return;
    }
    core::whenFinished(this, list, [this, then](QFuture<QList<PurchaseInvoiceScan>> done) {
        PurchaseInvoiceScanUploadState s = state();
        bool ok = true;
        try {
            // result() rethrows a stored exception before the assignment happens, so a failed
            // reload keeps the scans already listed.
            s.scans = done.result();
        } catch (...) {
            // Every failure ends with its text, never in the loading state.
            s.status = UploadStatus::failure;
            s.message = scanFailureText(std::current_exception());
            ok = false;
        }
        emitState(std::move(s));
        if (then) then(ok);
    });
}

void PurchaseInvoiceScanUploadCubit::loadPendingScans() { reloadScans({}); }

void PurchaseInvoiceScanUploadCubit::selectSupplier(const std::optional<parties::Party>& party) {
    PurchaseInvoiceScanUploadState s = state();
    s.selectedSupplier = party ? *party : parties::Party{};
    emitState(std::move(s));
}

void PurchaseInvoiceScanUploadCubit::pickInvoiceFile() {
    PurchaseInvoiceScanUploadState s = state();
    s.message.clear();
    emitState(s);
    try {
        const QString path = files_.pickAttachmentFile();
        // Read again after the picker returns, so the emitted copy builds on the present state and
        // not on the one from before the dialog.
        s = state();
        // The path is stored as returned; an empty one makes the next scan press end with
        // kScanNoFileText.
        s.filePath = path;
        emitState(std::move(s));
    } catch (const uikit::PickException& e) {
        s = state();
        s.message = e.message();
        emitState(std::move(s));
    }
}

void PurchaseInvoiceScanUploadCubit::scanInvoicePressed() {
    if (state().status == UploadStatus::scanning) return;
    PurchaseInvoiceScanUploadState s = state();
    if (s.filePath.isEmpty()) {
        s.status = UploadStatus::failure;
        s.message = kScanNoFileText;
        emitState(std::move(s));
        return;
    }
    // The scanning status is emitted before the upload starts, because the check at the top relies
    // on it to ignore a second press.
    s.status = UploadStatus::scanning;
    s.message.clear();
    emitState(s);
    std::optional<QString> supplierId;
    // A supplier never chosen and one cleared to the empty party both leave supplierId unset.
    if (s.selectedSupplier && !s.selectedSupplier->id.isEmpty()) supplierId = s.selectedSupplier->id;
    QFuture<InvoiceScanResult> upload;
    try {
        upload = repository_.uploadInvoiceForScan(businessId_, s.filePath, supplierId);
    } catch (...) {
        s = state();
        s.status = UploadStatus::failure;
        s.message = scanFailureText(std::current_exception());
        emitState(std::move(s));
        return;
    }
    core::whenFinished(this, upload, [this](QFuture<InvoiceScanResult> done) {
        PurchaseInvoiceScanUploadState s = state();
        try {
            s.lastScan = done.result();
            s.status = UploadStatus::success;
            s.message = kScanDoneText;
            // Cleared only on success, so the same file is not sent twice by another press; after
            // a failure the path stays and a press tries it again.
            s.filePath.clear();
        } catch (...) {
            s.status = UploadStatus::failure;
            s.message = scanFailureText(std::current_exception());
            emitState(std::move(s));
            return;
        }
        emitState(std::move(s));
        loadPendingScans();
    });
}

void PurchaseInvoiceScanUploadCubit::refreshScans() {
    emitState(vouchers::withStatus(state(), UploadStatus::loading));
    // The status returns to initial only after the list has arrived, since reloadScans itself does
    // not end the loading status on success.
    reloadScans([this](bool ok) {
        if (!ok) return;  // the failure and its text stay
        emitState(vouchers::withStatus(state(), UploadStatus::initial));
    });
}

void PurchaseInvoiceScanUploadCubit::deleteScan(const QString& scanId) {
    QFuture<void> removal;
    try {
        removal = repository_.deleteInvoiceScan(businessId_, scanId);
    } catch (...) {
        emitState(vouchers::withStatus(state(), UploadStatus::failure, scanFailureText(std::current_exception())));
        return;
    }
    core::whenFinished(this, removal, [this](QFuture<void> done) {
        PurchaseInvoiceScanUploadState s = state();
        try {
            // A void future has no result to read; waiting on it is what rethrows a stored
            // exception, and without this a failed deletion would be reported as done.
            done.waitForFinished();
        } catch (...) {
            s.status = UploadStatus::failure;
            s.message = scanFailureText(std::current_exception());
            emitState(std::move(s));
            return;
        }
        s.status = UploadStatus::success;
        s.message = kScanDeletedText;
        emitState(std::move(s));
        loadPendingScans();
    });
}

}  // namespace purchase_orders
