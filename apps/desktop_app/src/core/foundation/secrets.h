#pragma once
// Secrets never reach a log line: values under these keys are masked at any depth.
#include <QJsonValue>
#include <QSet>
#include <QString>
#include <QVariant>

namespace core {

inline const QString kSecretMask = QStringLiteral("******");

// Keys masked in logged request and response bodies.
const QSet<QString>& bodySecretKeys();
// Keys masked when route extras are logged.
const QSet<QString>& routeExtraSecretKeys();

QJsonValue maskSecrets(const QJsonValue& value, const QSet<QString>& keys = bodySecretKeys());
QVariant maskSecrets(const QVariant& value, const QSet<QString>& keys);

// Text form of a value for a log line ("{pin: ******, userPhone: 017...}" for maps).
QString variantLogText(const QVariant& value);

}  // namespace core
