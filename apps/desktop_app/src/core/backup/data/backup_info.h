#pragma once
// The record of the last backup, kept in protected storage under "dataBackup".
#include <QJsonObject>
#include <QString>

namespace core {

inline const QString kNotAvailable = QStringLiteral("N/A");

struct BackupInfo {
    QString dateTimeIsoText;  // local time of the backup, "yyyy-MM-dd HH:mm:ss"
    QString sha256;           // the archive's digest, 64 lower-case hexadecimal characters
    bool operator==(const BackupInfo&) const = default;

    // Both members "N/A": no backup known.
    static BackupInfo notAvailable() { return BackupInfo{kNotAvailable, kNotAvailable}; }

    QJsonObject toJson() const;
    // Both members present with text values; otherwise FormatException "Invalid json: " + the map.
    static BackupInfo fromJson(const QJsonObject& json);
};

}  // namespace core
