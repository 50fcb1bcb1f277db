#pragma once
// What the profile screens ask of the file handling: picking an image, and storing or removing
// the picture as an attachment. The routes bind these to the application's file repositories.
#include "core/attachments/file_repository.h"

#include <QFuture>
#include <QString>

#include <functional>
#include <optional>

namespace accounts {

struct ProfileFiles {
    // The picked image's path; throws a uikit::PickException whose message is for the user.
    std::function<QString()> pickImage;
    // Stores the picked file as the attachment replacing `oldId` (empty: none yet).
    std::function<QFuture<core::AttachmentChangeResult>(const QString& oldId, const QString& path)>
        storeAttachmentChange;
    std::function<QFuture<std::optional<QString>>(const QString& id)> deleteAttachmentFile;
};

// Asks for the picture: `picked(path)` when the user picked one, `failed(text)` when the pick failed
// (its text is for the user); nothing when none was picked.
void pickPicture(const ProfileFiles& files, const std::function<void(const QString& path)>& picked,
                 const std::function<void(const QString& text)>& failed);

// Stores the picked file (when there is one), then runs `write`; a failed write removes the file
// it stored, a successful one the picture stored last (`lastStored`). `done` gets the failure
// text, or none, and the name now stored for the picture (empty when nothing was picked,
// `lastStored` after a failure).
void storePictureThenWrite(const ProfileFiles& files, QObject* context, const QString& lastStored,
                           const QString& pickedPath,
                           std::function<std::optional<QString>(const QString& stored)> write,
                           std::function<void(std::optional<QString> failure, QString stored)> done);

}  // namespace accounts
