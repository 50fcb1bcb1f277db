/*
 * Composes the due-message and voucher SMS requests, posts them through postSmsReply and turns
 * each reply into a plain result. Previews and voucher sends run inside partyMessagesCall, which
 * adds the connectivity check and the failure mapping; sendSmsMessages posts directly and lets its
 * errors through. The quick-sale call chains preview and send, posting just the messages the
 * preview returned. Asynchronous steps hold raw pointers to the client, storage and logger, so
 * these must outlive a pending call.
 */
#include "messages/data/party_sms_repository.h"

#include "core/api/api_call.h"
#include "core/foundation/future_steps.h"
#include "messages/data/sms_requests.h"

#include <cmath>
#include <stdexcept>

namespace messages {

namespace {

// ordered_json writes keys in the order they are assigned here. With no parties the body still
// carries "parties_id" as an empty array.
QString previewRequestBody(const QString& businessId, const QList<DueSmsParty>& parties, const QString& userId) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const DueSmsParty& p : parties) {
        nlohmann::ordered_json entry;
        entry["partyId"] = p.partyId.toStdString();
        entry["partyName"] = p.partyName.toStdString();
        // The sign is dropped: a balance of -250 is sent as 250.0, just like a debt of 250.
        // Callers must leave out parties in advance beforehand, as sendQuickSaleDueSms does.
        entry["dueAmount"] = std::fabs(p.balance);
        entry["mobileNumber"] = p.mobileNumber.toStdString();
        list.push_back(std::move(entry));
    }
    nlohmann::ordered_json body;
    body["user_id"] = userId.toStdString();
    body["business_id"] = businessId.toStdString();
    body["parties_id"] = std::move(list);
    return QString::fromStdString(body.dump());
}

}  // namespace

PartySmsRepository::PartySmsRepository(const core::ApiClient& client, const core::StorageClient& storage,
                                       core::ConnectivityService& connectivity)
    : client_(client),
      storage_(storage),
      connectivity_(connectivity),
      logger_(core::Logger::get(QStringLiteral("PartySmsRepository"))) {}

// Defined in this source file, so it can be instantiated only here.
template <typename T>
QFuture<T> PartySmsRepository::partyMessagesCall(std::function<QFuture<T>()> step) const {
    // Offline fails at once with "Client Offline"; a failed request or reply is logged and
    // becomes its NetworkFailure.
    return core::runApiCall<T>(&connectivity_, logger_, {.failureText = kPartyMessagesFailure}, std::move(step));
}

QFuture<std::optional<QList<SmsPreviewMessage>>> PartySmsRepository::fetchPartySmsPreviews(
    const QString& businessId, const QList<DueSmsParty>& parties, const QString& userId) const {
    const core::Logger* log = &logger_;
    using Result = std::optional<QList<SmsPreviewMessage>>;
    const core::ApiClient* client = &client_;
    const core::StorageClient* storage = &storage_;
    // Built before the step is created, so the step owns its text and does not depend on the
    // caller's references.
    const QString body = previewRequestBody(businessId, parties, userId);
    return partyMessagesCall<Result>([=] {
        return postSmsReply(*client, *storage, QStringLiteral("/api/SMSPackage/SMSPreviewList"), body)
            .then([log](const nlohmann::json& reply) -> Result {
                if (smsReplySuccess(reply)) return smsPreviewMessagesFromReply(reply);
                const auto message = reply.find("message");
                // A refusal is a normal result, not an exception: it ends as nullopt, distinct
                // from an empty list. A missing or non-text "message" is logged as the word
                // "null".
                log->severe(message != reply.end() && message->is_string()
                                ? QString::fromStdString(message->get<std::string>())
                                : QStringLiteral("null"));
                return std::nullopt;
            });
    });
}

QFuture<bool> PartySmsRepository::sendSmsMessages(const QList<SmsPreviewMessage>& messages) const {
    // The request body is the bare array, without an enclosing object.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const SmsPreviewMessage& m : messages) list.push_back(smsPreviewMessageToJson(m));
    return postSmsReply(client_, storage_, QStringLiteral("/api/SMSPackage/SMSSend"),
                        QString::fromStdString(list.dump()))
        .then(&smsReplySuccess);
}

QFuture<bool> PartySmsRepository::sendVoucherSms(const VoucherSms& sms) const {
    // The failure travels in the returned future, so callers handle it in the same place as a
    // failed request.
    if (!isVoucherSmsPath(sms.path))
        return QtFuture::makeExceptionalFuture<bool>(
            std::make_exception_ptr(std::invalid_argument("not a voucher SMS path: " + sms.path.toStdString())));
    const core::ApiClient* client = &client_;
    const core::StorageClient* storage = &storage_;
    // The step takes its own copy of sms, because the caller's object may be gone before the reply
    // arrives.
    return partyMessagesCall<bool>(
        [client, storage, sms] { return postSmsReply(*client, *storage, sms.path, sms.body).then(&smsReplySuccess); });
}

// The test !(balance > 0) stops zero and NaN as well as negative balances.
QFuture<DueSmsOutcome> PartySmsRepository::sendQuickSaleDueSms(const QString& businessId, const DueSmsParty& customer,
                                                               const QString& userId) const {
    // A customer in advance is owed money: a "due" message would be wrong.
    if (!(customer.balance > 0)) return QtFuture::makeReadyFuture(DueSmsOutcome::noMessages);
    const PartySmsRepository* self = this;
    // The continuation itself returns a future, so unwrap() flattens the nested result. If the
    // preview fails, the continuation is skipped and the error reaches the caller.
    return fetchPartySmsPreviews(businessId, {customer}, userId)
        .then([self](const std::optional<QList<SmsPreviewMessage>>& previews) -> QFuture<DueSmsOutcome> {
            // A refused preview and an empty one both end here, so no empty array is posted.
            if (!previews || previews->isEmpty()) return QtFuture::makeReadyFuture(DueSmsOutcome::noMessages);
            return self->sendSmsMessages(*previews).then(
                [](bool sent) { return sent ? DueSmsOutcome::sent : DueSmsOutcome::notSent; });
        })
        .unwrap();
}

}  // namespace messages
