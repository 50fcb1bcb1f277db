#pragma once
// What the SMS service answers: the credit, the bundles on sale, the composed messages and the
// two histories. Every reply object is read strictly: each key present, texts as JSON strings,
// integers as JSON integers, reals written with a fraction or an exponent; a refused object fails
// the whole read with core::InvalidJsonException "Invalid json: " and the object.
#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

namespace messages {

struct SmsBalance {
    qint64 totalSMSSent = 0;
    qint64 totalSMSPurchased = 0;
    qint64 remainingSMSBalance = 0;
    bool operator==(const SmsBalance&) const = default;
};

struct SmsBundle {
    QString id;
    qint64 packageBalance = 0;
    double pricePerSMS = 0;
    double packagePrice = 0;
    bool operator==(const SmsBundle&) const = default;
};

// A party as its due message needs it: who it is, its phone and what it owes (total due − total
// advance; negative when it is in advance).
struct DueSmsParty {
    QString partyId;
    QString partyName;
    QString mobileNumber;
    double balance = 0;
    bool operator==(const DueSmsParty&) const = default;
};

struct SmsPreviewMessage {
    QString partyId;
    QString partyName;
    QString to;
    QString message;
    bool operator==(const SmsPreviewMessage&) const = default;
};

struct SmsHistoryItem {
    QString id;
    QString userId;
    QString businessId;
    QString partyId;
    QString partyName;
    QString partyPhone;
    qint64 sentDate = 0;  // ms since the epoch
    QString textMessage;
    bool operator==(const SmsHistoryItem&) const = default;
};

struct SmsPurchaseHistoryItem {
    QString userId;
    QString businessId;
    QString trxId;
    qint64 trxDate = 0;  // SECONDS since the epoch
    QString payerMobile;
    double trxAmount = 0;
    QString smsPackageId;
    QString smsPackage;
    QString subscriberPaymentMethod;
    bool operator==(const SmsPurchaseHistoryItem&) const = default;
};

// The three counts take an integer or null (read as 0).
SmsBalance smsBalanceFromJson(const nlohmann::json& object);
// Refused with "Invalid json " (no colon) and the object.
SmsBundle smsBundleFromJson(const nlohmann::json& object);
SmsPreviewMessage smsPreviewMessageFromJson(const nlohmann::json& object);
SmsHistoryItem smsHistoryItemFromJson(const nlohmann::json& object);
SmsPurchaseHistoryItem smsPurchaseHistoryItemFromJson(const nlohmann::json& object);

// {"partyId", "partyName", "to", "message"}, the form the send request posts.
nlohmann::ordered_json smsPreviewMessageToJson(const SmsPreviewMessage& message);

// The replies: "smsBalance" (one object), "smsPackage", "smsMessage", "smsSent" and
// "smsPurchase" (lists, in the reply's order). A missing key or a value of another shape is
// refused with "Invalid json: " and the reply.
SmsBalance smsBalanceFromReply(const nlohmann::json& reply);
QList<SmsBundle> smsBundlesFromReply(const nlohmann::json& reply);
QList<SmsPreviewMessage> smsPreviewMessagesFromReply(const nlohmann::json& reply);
QList<SmsHistoryItem> smsHistoryItemsFromReply(const nlohmann::json& reply);
QList<SmsPurchaseHistoryItem> smsPurchaseHistoryItemsFromReply(const nlohmann::json& reply);

}  // namespace messages
