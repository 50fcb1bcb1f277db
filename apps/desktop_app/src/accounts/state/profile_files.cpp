#include "accounts/state/profile_files.h"

#include "accounts/data/account_futures.h"
#include "accounts/state/failure_alert.h"

namespace accounts {

void storePictureThenWrite(const ProfileFiles& files, QObject* context, const QString& lastStored,
                           const QString& pickedPath, std::function<std::optional<QString>(const QString& stored)> write,
                           std::function<void(std::optional<QString> failure, QString stored)> done) {
    if (pickedPath.isEmpty()) {
        done(write(QString()), QString());
        return;
    }
    auto remove = files.deleteAttachmentFile;
    whenDone<core::AttachmentChangeResult>(
        files.storeAttachmentChange(lastStored, pickedPath), context,
        [write, done, remove, lastStored](const core::AttachmentChangeResult& stored) {
            if (stored.failure) {
                done(stored.failure, lastStored);
                return;
            }
            const std::optional<QString> failure = write(stored.id);
            if (failure && remove && !stored.id.isEmpty()) remove(stored.id);
            done(failure, stored.id);
        },
        [done, lastStored](std::exception_ptr error) { done(failureText(error), lastStored); });
}

}  // namespace accounts
