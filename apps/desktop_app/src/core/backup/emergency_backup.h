#pragma once
// Copy of the local database taken when a start-up fails, before anyone touches it again.
// It goes under its own name in the backups folder, so it never replaces the user's last
// good backup, and it is written to a temporary name first so a failure leaves no half file.
#include <QString>

namespace core {

class Logger;

// Name of the emergency copy of the database file inside the backups folder.
inline const QString kEmergencyBackupName = QStringLiteral("powersync-emergency.db");

// Copies "powersync.db" and its ".db-wal"/".db-shm" companions (when present) from the support
// folder into the backups folder. The files stay encrypted with the database key; the key
// itself is written nowhere. Reports its outcome on the logger and never throws.
bool writeEmergencyBackup(const Logger& logger, const QString& supportDirectory, const QString& backupsDirectory);

}  // namespace core
