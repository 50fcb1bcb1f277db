/*
 * Turns the backup record into JSON and back, using the same two member names both ways.
 */
#include "core/backup/data/backup_info.h"

#include "core/network/network_failure.h"

#include <QJsonDocument>

namespace core {

QJsonObject BackupInfo::toJson() const {
    return QJsonObject{{QStringLiteral("dateTimeIsoText"), dateTimeIsoText}, {QStringLiteral("sha256"), sha256}};
}

BackupInfo BackupInfo::fromJson(const QJsonObject& json) {
    const QJsonValue time = json.value(QStringLiteral("dateTimeIsoText"));
    const QJsonValue digest = json.value(QStringLiteral("sha256"));
    // A missing member reads as undefined, which is no string either, so absence and a wrong type
    // end in the same exception. The content of the texts is not checked.
    if (!time.isString() || !digest.isString())
        throw FormatException(QStringLiteral("Invalid json: ") +
                              QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact)));
    return BackupInfo{time.toString(), digest.toString()};
}

}  // namespace core
