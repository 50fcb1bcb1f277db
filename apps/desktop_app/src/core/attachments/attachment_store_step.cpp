/*
 * Folds the ways a store call can end, an answer, a failed future or a throw, into one
 * AttachmentChangeResult, so the continuation has a single place to look.
 */
#include "core/attachments/attachment_store_step.h"

#include "core/foundation/errors.h"
#include "core/foundation/future_steps.h"

namespace core {

void storeAttachmentThen(QObject* context, const AttachmentChangeStore& store, const QString& oldId,
                         const QString& path, std::function<void(const AttachmentChangeResult&)> then) {
    whenFinished(context, callSafely<AttachmentChangeResult>([&] { return store(oldId, path); }),
                 [then = std::move(then)](QFuture<AttachmentChangeResult> done) {
                     AttachmentChangeResult stored;
                     try {
                         stored = done.result();
                     } catch (...) {
                         // The id stays empty on this path, so `then` has to check the failure
                         // before it uses the id.
                         stored.failure = describeException(std::current_exception()).text;
                     }
                     then(stored);
                 });
}

}  // namespace core
