/*
 * Picks a profile picture and swaps it in step with a write of the caller's row. The file
 * operations come in as functions, and outcomes go back through callbacks, so nothing here keeps
 * state between calls.
 */
#include "accounts/state/profile_files.h"

#include "accounts/data/account_futures.h"
#include "accounts/state/failure_alert.h"
#include "uikit/file_picking.h"

namespace accounts {

void pickPicture(const ProfileFiles& files, const std::function<void(const QString& path)>& picked,
                 const std::function<void(const QString& text)>& failed) {
    try {
        // An unset pickImage counts as a cancelled pick: neither callback runs.
        const QString path = files.pickImage ? files.pickImage() : QString();
        if (path.isEmpty()) return;
        picked(path);
    } catch (const uikit::PickException& e) {
        failed(e.message());
    }
}

void storePictureThenWrite(const ProfileFiles& files, QObject* context, const QString& lastStored,
                           const QString& pickedPath,
                           std::function<std::optional<QString>(const QString& stored)> write,
                           std::function<void(std::optional<QString> failure, QString stored)> done) {
    if (pickedPath.isEmpty()) {
        // With nothing picked, write and done both run before this function returns.
        done(write(QString()), QString());
        return;
    }
    // Copied, like lastStored in the handlers, so that they don't depend on the caller's objects.
    auto remove = files.deleteAttachmentFile;
    // The new picture is stored beside the current one, which goes only once the row names the
    // new one: a failed write must leave the row with a picture that still exists.
    whenDone<core::AttachmentChangeResult>(
        files.storeAttachmentChange(QString(), pickedPath), context,
        [write, done, remove, lastStored](const core::AttachmentChangeResult& stored) {
            if (stored.failure) {
                done(stored.failure, lastStored);
                return;
            }
            const std::optional<QString> failure = write(stored.id);
            // With "a" stored last and "b" new, a failed write removes "b" and reports "a"; a
            // successful one removes "a" and reports "b".
            if (failure) {
                if (remove && !stored.id.isEmpty()) remove(stored.id);
                done(failure, lastStored);
                return;
            }
            // Equal names mean the file is still in use, so it is kept.
            if (remove && !lastStored.isEmpty() && lastStored != stored.id) remove(lastStored);
            done(std::nullopt, stored.id);
        },
        [done, lastStored](std::exception_ptr error) { done(failureText(error), lastStored); });
}

}  // namespace accounts
