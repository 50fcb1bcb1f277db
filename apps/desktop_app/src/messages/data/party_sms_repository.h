#pragma once
// The SMS the application sends to parties: the composed due messages and their sending, and the
// SMS after each voucher (its kind builds the request from its record; the vendor composes the
// message from the voucher's figures, sends it to the party and charges the credit). Requests
// carry the stored session token.
#include "core/api/api_client.h"
#include "core/foundation/logger.h"
#include "core/network/connectivity_service.h"
#include "core/storage/storage_client.h"
#include "messages/data/sms_models.h"
#include "messages/data/voucher_sms.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace messages {

// What the due SMS of a quick sale came to.
enum class DueSmsOutcome { noMessages, sent, notSent };

class PartySmsRepository {
public:
    PartySmsRepository(const core::ApiClient& client, const core::StorageClient& storage,
                       core::ConnectivityService& connectivity);

    // POST "/api/SMSPackage/SMSPreviewList" with one {"partyId", "partyName", "dueAmount",
    // "mobileNumber"} per party (the due: |balance|). "success" true: the "smsMessage" list;
    // false: its "message" is logged and the result is none. Failures as the voucher SMS's.
    QFuture<std::optional<QList<SmsPreviewMessage>>> fetchPartySmsPreviews(const QString& businessId,
                                                                           const QList<DueSmsParty>& parties,
                                                                           const QString& userId) const;
    // POST "/api/SMSPackage/SMSSend" with the messages in order; the reply's "success". Catches nothing.
    QFuture<bool> sendSmsMessages(const QList<SmsPreviewMessage>& messages) const;

    // A voucher's SMS, as its kind composed it: true when the reply's "success" is true. A path
    // that is not a voucher SMS path fails with std::invalid_argument before any request; offline
    // it fails with "Client Offline" before any request; a failed request or reply is logged
    // "Couldn't fetch Party messages!" and fails with its NetworkFailure.
    QFuture<bool> sendVoucherSms(const VoucherSms& sms) const;

    // The due SMS of a quick sale to its customer, read with its balances: a customer who owes
    // nothing (or is owed) gets none; otherwise the composed message is sent. noMessages also
    // when the service composes none. The repository must outlive the call.
    QFuture<DueSmsOutcome> sendQuickSaleDueSms(const QString& businessId, const DueSmsParty& customer,
                                               const QString& userId) const;

private:
    template <typename T>
    QFuture<T> partyMessagesCall(std::function<QFuture<T>()> step) const;

    const core::ApiClient& client_;
    const core::StorageClient& storage_;
    core::ConnectivityService& connectivity_;
    const core::Logger& logger_;
};

}  // namespace messages
