#pragma once
// The application folders, set once per process at the start-up stage "app-dirs".
// No folder is created here: the attachment queue and the backup create their own.
#include "core/foundation/platform.h"

#include <QString>

namespace core {

struct AppDirectories {
    QString documentsDirectory;            // the user's Documents folder
    QString supportDirectory;              // the application support folder ("powersync.db" lives here)
    QString attachmentsRelativeDirectory;  // "Brivano/attachments", relative to documentsDirectory
    QString attachmentsDirectory;          // documentsDirectory joined with the relative folder
    QString backupsDirectory;              // documentsDirectory + "Brivano_Backups/database"
};

// Builds the five values from the two known folders. Fails with StateError "Unable to get
// application documents directory" when `documents` is empty and with UnsupportedError
// "Unsupported Platform." for a platform whose backup base is unknown (windows, linux and
// macos use Documents).
AppDirectories resolveAppDirectories(const QString& documents, const QString& support, PlatformOS platform);

// Asks the platform (QStandardPaths) for both folders and keeps the result for the process.
// A repeated call (a retried start-up) answers the values of the first successful call.
const AppDirectories& computeAppDirectories();
// The values kept by computeAppDirectories; StateError before it succeeded.
const AppDirectories& appDirectories();
// Tests only: forgets the kept values, so a second start in one process computes them again.
void resetAppDirectoriesForTests();
bool appDirectoriesComputed();

}  // namespace core
