#pragma once
// The due message preview: the server composes one message per party that owes money; "Send"
// checks the SMS credit and sends them all. A failed load, balance read or send ends in failure
// with the failure's text (never endless loading), and a second "Send" while one runs is refused,
// so nobody pays twice.
#include "core/network/connectivity_service.h"
#include "uikit/l10n.h"
#include "core/navigation/routes/route_models.h"
#include "messages/data/party_sms_repository.h"
#include "messages/data/sms_repository.h"
#include "messages/state/online_read_cubit.h"
#include "uikit/status_alert.h"

#include <QList>

#include <memory>

namespace messages {

enum class MessagePreviewStateStatus { initial, loading, success, failure };

struct MessagePreviewState {
    MessagePreviewStateStatus status = MessagePreviewStateStatus::loading;
    uikit::StatusAlert alert;
    QString message;
    bool online = true;
    QList<SmsPreviewMessage> messages;

    bool operator==(const MessagePreviewState& o) const {
        return status == o.status && message == o.message && alert.sameAs(o.alert) && online == o.online &&
               messages == o.messages;
    }
};

inline const QString kFailedToLoadPartyMessages = QStringLiteral("Failed to load party messages");
inline const QString kNoMessagesToSend = QStringLiteral("No messages to send.");
inline const QString kInsufficientSmsBalance = QStringLiteral("Insufficient sms balance!");
inline constexpr uikit::Tx kSmsSentSuccessfully{"Sms sent successfully", "এসএমএস সফলভাবে পাঠানো হয়েছে"};
inline const QString kSomethingWentWrong = QStringLiteral("Something Went Wrong");

class MessagePreviewCubit : public OnlineReadCubit<MessagePreviewState> {
    Q_OBJECT
public:
    // Watches the online status: each online value loads the previews, each offline value
    // shows the online-only state.
    MessagePreviewCubit(QString businessId, SmsPreviewRequest request, core::ConnectivityService& connectivity,
                        const PartySmsRepository& parties, SmsRepository& balances, QObject* parent = nullptr);
    ~MessagePreviewCubit() override;

    void loadPartySmsPreviews();
    // The "Send" action; does nothing while a send runs. It clears the message and the alert first.
    void sendPreviewMessages();
    bool sending() const { return sending_; }

private:
    void fail(const QString& text);
    void sendAfterBalance(const SmsBalance& balance);

    QString businessId_;
    SmsPreviewRequest request_;
    core::ConnectivityService& connectivity_;
    const PartySmsRepository& parties_;
    SmsRepository& balances_;
    core::Subscription balanceWatch_;
    bool sending_ = false;
};

}  // namespace messages
