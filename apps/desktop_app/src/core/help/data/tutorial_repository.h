#pragma once
// The how-to videos the server publishes ("/Tutorial"), read strictly: a reply or an item of
// another shape fails the whole list.
#include "core/api/api_client.h"
#include "core/network/retry.h"

#include <QFuture>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace core {

class ConnectivityService;
class StorageClient;

struct TutorialItem {
    QString id;
    QString title;
    QString titleContentKey;
    QString videoUrl;
    QString videoThumbnailUrl;  // may be empty
    QString groupTitle;
    QString groupContentKey;
    qint64 itemOrder = 0;
    bool operator==(const TutorialItem&) const = default;
};

// The seven text keys and the integer "itemOrder"; otherwise FormatException "Invalid json: " + the element.
TutorialItem tutorialItemFromJson(const QJsonValue& element);

class TutorialRepository {
public:
    static inline const QString kLoggerName = QStringLiteral("TutorialRepository");

    TutorialRepository(const ApiClient& apiClient, const StorageClient& storage, ConnectivityService& connectivity,
                       RetryPolicy retryPolicy = defaultRetryPolicy());

    // Offline: NetworkFailure "Client Offline". Otherwise GET "/api/Tutorial?DeviceType=0" with the
    // session token, with retries; the items in the order of the reply. Fails only with a NetworkFailure.
    QFuture<QList<TutorialItem>> fetchTutorialItems() const;

private:
    const ApiClient& apiClient_;
    const StorageClient& storage_;
    ConnectivityService& connectivity_;
    RetryPolicy retryPolicy_;
};

}  // namespace core
