/*
 * Turns the SMS service's JSON replies into typed records, and preview messages back into JSON.
 * The reply functions pick one named part with replyPart and pass it, or each item of its list, to
 * the matching object function. Those read through readObject, where strict field readers throw
 * the internal Refused at the first mismatch and readObject converts it into InvalidJsonException.
 * One bad item therefore fails the whole list, and no partly filled record gets out.
 */
#include "messages/data/sms_models.h"

#include "core/network/network_failure.h"

namespace messages {

namespace {

using json = nlohmann::json;

// Thrown by a field reader; the object reader turns it into the refusal of the whole object.
struct Refused {};

// The reference points into the given object and is valid only as long as that object. A key
// holding null is found here; it is the type check in the calling reader that refuses it.
const json& field(const json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) throw Refused{};
    return *it;
}

// Only the type is checked, so an empty string is accepted.
QString text(const json& object, const char* key) {
    const json& v = field(object, key);
    if (!v.is_string()) throw Refused{};
    return QString::fromStdString(v.get<std::string>());
}

// Whole numbers written as reals are refused too: 12 is read, 12.0 is not.
qint64 integer(const json& object, const char* key) {
    const json& v = field(object, key);
    if (!v.is_number_integer()) throw Refused{};
    return v.get<qint64>();
}

// Only the value may be null. The key must still be present, because field() throws before the
// null test.
qint64 integerOrNull(const json& object, const char* key) {
    const json& v = field(object, key);
    if (v.is_null()) return 0;
    if (!v.is_number_integer()) throw Refused{};
    return v.get<qint64>();
}

// Only a number written with a fraction or an exponent is a real: 500 is refused, 500.0 read.
double real(const json& object, const char* key) {
    // The JSON parser stores 500 as an integer and 500.0 as a float, and this test tells them
    // apart by that stored type.
    const json& v = field(object, key);
    if (!v.is_number_float()) throw Refused{};
    return v.get<double>();
}

// Runs read on the object and returns the record it builds. Only Refused is translated; other
// exceptions pass through unchanged. The error quotes the whole object rather than the key at
// fault: a history item {"id":7} fails in text(), since 7 is not a string, and gives "Invalid
// json: {"id":7}".
template <typename Read>
auto readObject(const json& object, const char* prefix, Read read) {
    try {
        if (!object.is_object()) throw Refused{};
        return read(object);
    } catch (const Refused&) {
        throw core::InvalidJsonException(QString::fromLatin1(prefix) + QString::fromStdString(object.dump()));
    }
}

const char* const kInvalid = "Invalid json: ";

// The list flag selects the required shape: true wants an array, false an object. The returned
// reference points into reply, which must outlive its use.
const json& replyPart(const json& reply, const char* key, bool list) {
    const auto it = reply.is_object() ? reply.find(key) : reply.end();
    // The order of the tests matters: a reply that is not an object, or lacks the key, stops the
    // condition before the iterator is dereferenced.
    if (!reply.is_object() || it == reply.end() || (list ? !it->is_array() : !it->is_object()))
        throw core::InvalidJsonException(QString::fromLatin1(kInvalid) + QString::fromStdString(reply.dump()));
    return *it;
}

// T is deduced from the reader function passed in. An empty array gives an empty list.
template <typename T>
QList<T> readList(const json& reply, const char* key, T (*read)(const json&)) {
    QList<T> out;
    // A refused item throws out of the loop and the items read so far are discarded. That error
    // quotes the item alone, while a wrong list shape quotes the whole reply.
    for (const json& item : replyPart(reply, key, true)) out.push_back(read(item));
    return out;
}

}  // namespace

SmsBalance smsBalanceFromJson(const json& object) {
    return readObject(object, kInvalid, [](const json& o) {
        return SmsBalance{.totalSMSSent = integerOrNull(o, "totalSMSSent"),
                          .totalSMSPurchased = integerOrNull(o, "totalSMSPurchased"),
                          .remainingSMSBalance = integerOrNull(o, "remainingSMSBalance")};
    });
}

SmsBundle smsBundleFromJson(const json& object) {
    return readObject(object, "Invalid json ", [](const json& o) {
        return SmsBundle{.id = text(o, "id"),
                         .packageBalance = integer(o, "packageBalance"),
                         .pricePerSMS = real(o, "pricePerSMS"),
                         .packagePrice = real(o, "packagePrice")};
    });
}

SmsPreviewMessage smsPreviewMessageFromJson(const json& object) {
    return readObject(object, kInvalid, [](const json& o) {
        return SmsPreviewMessage{.partyId = text(o, "partyId"),
                                 .partyName = text(o, "partyName"),
                                 .to = text(o, "to"),
                                 .message = text(o, "message")};
    });
}

SmsHistoryItem smsHistoryItemFromJson(const json& object) {
    return readObject(object, kInvalid, [](const json& o) {
        return SmsHistoryItem{.id = text(o, "id"),
                              .userId = text(o, "userId"),
                              .businessId = text(o, "businessId"),
                              .partyId = text(o, "partyId"),
                              .partyName = text(o, "partyName"),
                              .partyPhone = text(o, "partyPhone"),
                              .sentDate = integer(o, "sentDate"),
                              .textMessage = text(o, "textMessage")};
    });
}

// trxDate is stored as received, without conversion. It is in seconds while SmsHistoryItem's
// sentDate is in milliseconds: 1700000000 here is the same moment as 1700000000000 there, so scale
// one before comparing them.
SmsPurchaseHistoryItem smsPurchaseHistoryItemFromJson(const json& object) {
    return readObject(object, kInvalid, [](const json& o) {
        return SmsPurchaseHistoryItem{.userId = text(o, "userId"),
                                      .businessId = text(o, "businessId"),
                                      .trxId = text(o, "trxId"),
                                      .trxDate = integer(o, "trxDate"),
                                      .payerMobile = text(o, "payerMobile"),
                                      .trxAmount = real(o, "trxAmount"),
                                      .smsPackageId = text(o, "smsPackageId"),
                                      .smsPackage = text(o, "smsPackage"),
                                      .subscriberPaymentMethod = text(o, "subscriberPaymentMethod")};
    });
}

// Mirrors smsPreviewMessageFromJson key for key. A field added to only one of the two would be
// lost between preview and sending.
nlohmann::ordered_json smsPreviewMessageToJson(const SmsPreviewMessage& message) {
    nlohmann::ordered_json o;
    o["partyId"] = message.partyId.toStdString();
    o["partyName"] = message.partyName.toStdString();
    o["to"] = message.to.toStdString();
    o["message"] = message.message.toStdString();
    return o;
}

SmsBalance smsBalanceFromReply(const json& reply) { return smsBalanceFromJson(replyPart(reply, "smsBalance", false)); }

QList<SmsBundle> smsBundlesFromReply(const json& reply) { return readList(reply, "smsPackage", &smsBundleFromJson); }

// PartySmsRepository calls this inside its guarded step, so a refused message there surfaces as a
// failed preview request, not as an empty list.
QList<SmsPreviewMessage> smsPreviewMessagesFromReply(const json& reply) {
    return readList(reply, "smsMessage", &smsPreviewMessageFromJson);
}

QList<SmsHistoryItem> smsHistoryItemsFromReply(const json& reply) {
    return readList(reply, "smsSent", &smsHistoryItemFromJson);
}

QList<SmsPurchaseHistoryItem> smsPurchaseHistoryItemsFromReply(const json& reply) {
    return readList(reply, "smsPurchase", &smsPurchaseHistoryItemFromJson);
}

}  // namespace messages
