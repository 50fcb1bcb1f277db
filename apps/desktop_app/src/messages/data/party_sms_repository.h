#pragma once
// The SMS the application sends to parties: the composed due messages and their sending, and the
// SMS after each voucher (the vendor composes it from the voucher's figures, sends it to the
// party and charges the credit). Requests carry the stored session token.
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
    // "mobileNumber"} per party (the due: |total due − total advance|). "success" true: the
    // "smsMessage" list; false: its "message" is logged and the result is none. Failures as the
    // voucher senders'.
    QFuture<std::optional<QList<SmsPreviewMessage>>> fetchPartySmsPreviews(const QString& businessId,
                                                                           const QList<parties::Party>& parties,
                                                                           const QString& userId) const;
    // POST "/api/SMSPackage/SMSSend" with the messages in order; the reply's "success". Catches nothing.
    QFuture<bool> sendSmsMessages(const QList<SmsPreviewMessage>& messages) const;

    // The voucher senders: true when the reply's "success" is true. Offline they fail with
    // "Client Offline" before any request; a failed request or reply is logged "Couldn't fetch
    // Party messages!" and fails with its NetworkFailure.
    QFuture<bool> sendSaleSms(const QString& businessId, const parties::Party& customer, const sales::Sale& sale,
                              const QString& userId) const;
    // "…PaymentReceive" for money received, "…PartyPayment" otherwise.
    QFuture<bool> sendPaymentSms(const QString& businessId, const parties::Party& party,
                                 const parties::PartyPayment& payment, const QString& userId) const;
    QFuture<bool> sendSaleReturnSms(const QString& businessId, const parties::Party& customer,
                                    const returns::SaleReturn& saleReturn, const QString& userId) const;
    QFuture<bool> sendPurchaseSms(const QString& businessId, const parties::Party& supplier,
                                  const purchases::Purchase& purchase, const QString& userId) const;
    QFuture<bool> sendPurchaseOrderSms(const QString& businessId, const parties::Party& supplier,
                                       const purchase_orders::PurchaseOrder& order, const QString& userId) const;

    // The due SMS of a quick sale to its customer, read with its balances: a customer who owes
    // nothing (or is owed) gets none; otherwise the composed message is sent. noMessages also
    // when the service composes none. The repository must outlive the call.
    QFuture<DueSmsOutcome> sendQuickSaleDueSms(const QString& businessId, const parties::Party& customer,
                                               const QString& userId) const;

private:
    template <typename T>
    QFuture<T> partyMessagesCall(std::function<QFuture<T>()> step) const;
    QFuture<bool> sendVoucherSms(VoucherSmsKind kind, const QString& body) const;

    const core::ApiClient& client_;
    const core::StorageClient& storage_;
    core::ConnectivityService& connectivity_;
    const core::Logger& logger_;
};

}  // namespace messages
