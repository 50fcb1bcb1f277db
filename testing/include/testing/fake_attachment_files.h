#pragma once
// An entry's image handling answered without files: each stored change gets the next id "att-<n>"
// (or fails with `storeFailure`, or waits on `held` when set), each delete succeeds, and a stored
// name's file is "/att/<name>.jpg"; what was asked is kept in `stored` and `deleted`.
#include "core/attachments/file_repository.h"
#include "testing/ready_future.h"

#include <QPromise>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace testing_support {

struct FakeAttachmentFiles {
    QStringList stored, deleted;
    std::optional<QString> storeFailure;
    std::shared_ptr<QPromise<core::AttachmentChangeResult>> held;

    // An entry's files (storeAttachmentChange, deleteAttachmentFile, pathOf) answered by this fake;
    // the rest of `f` as given.
    template <class Files>
    Files answering(Files f) {
        f.storeAttachmentChange = [this](const QString& oldId, const QString& path) {
            stored << oldId + "|" + path;
            if (held) return held->future();
            if (storeFailure) return ready(core::AttachmentChangeResult{storeFailure, QString()});
            return ready(core::AttachmentChangeResult{std::nullopt, QStringLiteral("att-%1").arg(stored.size())});
        };
        f.deleteAttachmentFile = [this](const QString& id) {
            deleted << id;
            return ready(std::optional<QString>());
        };
        f.pathOf = [](const QString& name) { return "/att/" + name + ".jpg"; };
        return f;
    }
};

}  // namespace testing_support
