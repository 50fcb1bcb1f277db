/*
 * Supplies the stateless, non-template helpers of a save; pressImageSave in the header uses
 * finishedSave for the presses it turns away.
 */
#include "vouchers/state/voucher_save_steps.h"

#include <QPromise>

namespace vouchers {

QFuture<void> finishedSave() {
    QPromise<void> promise;
    promise.start();
    promise.finish();
    return promise.future();
}

bool imageChangedOnSave(bool editing, const QString& pickedPath, const QString& storedPath) {
    return editing ? pickedPath != storedPath : !pickedPath.isEmpty();
}

bool smsAccepted(const QFuture<bool>& sent) {
    try {
        // result() blocks until the send ends and rethrows its exception here.
        return sent.result();
    } catch (...) {
        return false;
    }
}

}  // namespace vouchers
