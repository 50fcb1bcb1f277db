#pragma once
// The SMS histories of the current business: the bundles bought, then the messages sent, read
// once each time the machine is online. A failed read ends in failure with its text instead of
// leaving both tabs loading.
#include "core/network/connectivity_service.h"
#include "messages/data/sms_repository.h"
#include "messages/state/online_read_cubit.h"

#include <QList>

#include <memory>

namespace messages {

enum class MessageHistoriesStateStatus { initial, loading, failure };

struct MessageHistoriesState {
    MessageHistoriesStateStatus status = MessageHistoriesStateStatus::loading;
    QList<SmsHistoryItem> sentMessages;
    QList<SmsPurchaseHistoryItem> purchases;
    bool online = true;
    QString message;  // the failure's text
    bool operator==(const MessageHistoriesState&) const = default;
};

class MessageHistoriesCubit : public OnlineReadCubit<MessageHistoriesState> {
    Q_OBJECT
public:
    MessageHistoriesCubit(const SmsHistoryRepository& histories, core::ConnectivityService& connectivity,
                          QString businessId, QObject* parent = nullptr);
    ~MessageHistoriesCubit() override;

private:
    void load();

    const SmsHistoryRepository& histories_;
    core::ConnectivityService& connectivity_;
    QString businessId_;
};

}  // namespace messages
