/*
 * Fetches referral lists from the server, checks them strictly and hands them to watchers. Both
 * list requests go through one helper, and their replies through one parser. Kept lists and
 * listeners live in a shared state that callbacks and subscriptions hold only weakly, so they may
 * outlive the repository. A watcher gets the kept list and then its own fetch, while a withdrawal
 * refreshes the list and publishes it to the watchers of that code.
 */
#include "accounts/data/referral_repository.h"
#include "core/foundation/future_steps.h"

#include "core/api/api_call.h"
#include "core/api/api_reply.h"
#include "core/network/network_failure.h"
#include "core/tokens/session_token_repository.h"

#include <QJsonArray>
#include <QUrl>
#include <QUrlQuery>

#include <cmath>

namespace accounts {

namespace {
// Marked noreturn because the parser relies on it: the code after a failed check reads the value
// as if it had passed.
[[noreturn]] void invalid(const QJsonObject& json) {
    throw core::FormatException(QStringLiteral("Invalid json: ") + core::replyText(json));
}
}  // namespace

ReferralItem referralItemFromJson(const QJsonObject& json) {
    ReferralItem item;
    const std::pair<const char*, QString*> texts[] = {
        {"userId", &item.userId},          {"userName", &item.userName},     {"userAddress", &item.userAddress},
        {"userPhone", &item.userPhone},    {"businessId", &item.businessId}, {"packageId", &item.packageId},
        {"packageName", &item.packageName}};
    // A missing key gives an undefined value, which is not a string, so missing, null and wrongly
    // typed texts all fail here.
    for (const auto& [key, field] : texts) {
        const QJsonValue v = json.value(QLatin1String(key));
        if (!v.isString()) invalid(json);
        *field = v.toString();
    }
    const QJsonValue price = json.value("packagePrice");
    const QJsonValue expiry = json.value("expiryDate");
    const QJsonValue subscribed = json.value("isSubscribed");
    if (!price.isDouble() || !std::isfinite(price.toDouble())) invalid(json);
    // A double holds whole numbers exactly up to 2^53, about 9.007e15, so below this bound the
    // cast to qint64 neither rounds nor overflows. A value of 12.5 fails because its truncation is
    // 12; infinity passes the truncation test but fails the bound.
    if (!expiry.isDouble() || std::trunc(expiry.toDouble()) != expiry.toDouble() ||
        std::abs(expiry.toDouble()) > 9.0e15)
        invalid(json);
    if (!subscribed.isBool()) invalid(json);
    item.packagePrice = price.toDouble();
    item.expiryDate = qint64(expiry.toDouble());
    item.isSubscribed = subscribed.toBool();
    return item;
}

// These keys start with a capital, except "isSubscribed", while referralItemFromJson looks for
// lower-case first letters; the output is not input for that function.
QJsonObject referralItemToJson(const ReferralItem& i) {
    return QJsonObject{{"UserId", i.userId},           {"UserName", i.userName},
                       {"UserAddress", i.userAddress}, {"BusinessId", i.businessId},
                       {"PackageId", i.packageId},     {"PackageName", i.packageName},
                       {"UserPhone", i.userPhone},     {"PackagePrice", i.packagePrice},
                       {"ExpiryDate", i.expiryDate},   {"isSubscribed", i.isSubscribed}};
}

// A price of 250 earns 25.
double referralEarning(const ReferralItem& item) { return item.packagePrice / 10.0; }

QList<ReferralItem> readReferralList(const QJsonObject& reply) {
    const QJsonValue success = reply.value("success");
    // Checked before the list itself, so a reply without success may lack "referralList" and still
    // cause no error.
    if (!success.isBool() || !success.toBool()) return {};
    const QJsonValue list = reply.value("referralList");
    if (!list.isArray()) throw core::InvalidJsonException(QStringLiteral("Invalid data: ") + core::replyText(reply));
    QList<ReferralItem> items;
    for (const QJsonValue& element : list.toArray()) {
        if (!element.isObject()) throw core::FormatException(QStringLiteral("Invalid json: not an object"));
        // One malformed item throws and discards the whole list; a partial list is never returned.
        items << referralItemFromJson(element.toObject());
    }
    return items;
}

// State shared with pending fetches and subscriptions. Those hold weak pointers to it, so the
// repository stays the only lasting owner and its end turns late callbacks into no-ops.
struct ReferralRepository::Shared {
    std::map<QString, QList<ReferralItem>> kept;
    struct Listener {
        QString code;
        std::function<void(const QList<ReferralItem>&)> onList;
    };
    // Keyed by subscription id. Ids grow from 1, so publish calls the listeners in the order they
    // subscribed.
    std::map<int, Listener> listeners;
    int nextId = 1;
};

ReferralRepository::ReferralRepository(const core::ApiClient& client, core::StorageClient& storage,
                                       core::ConnectivityService& connectivity)
    : client_(client),
      storage_(storage),
      connectivity_(connectivity),
      logger_(core::Logger::get(QStringLiteral("ReferralRepository"))),
      shared_(std::make_shared<Shared>()),
      context_(std::make_unique<QObject>()) {}

ReferralRepository::~ReferralRepository() = default;

QFuture<QList<ReferralItem>> ReferralRepository::fetchList(const QString& path, const QString& code) {
    // The operation captures these pointers and not the repository; the client and the storage
    // must outlive the request.
    const core::ApiClient* client = &client_;
    core::StorageClient* storage = &storage_;
    QUrl url(client_.apiBase() + path);
    QUrlQuery query;
    // QUrlQuery leaves a plus sign as it stands, and servers often read that as a space, so the
    // code is percent-encoded first: "A+B" goes out as "A%2BB".
    query.addQueryItem(QStringLiteral("referral_code"), QString::fromLatin1(QUrl::toPercentEncoding(code)));
    url.setQuery(query);
    return core::runApiCall<QList<ReferralItem>>(
        &connectivity_, logger_, {.failureText = kReferralListFailed}, [=]() -> QFuture<QList<ReferralItem>> {
            // Read inside the operation, so a failure to get the token becomes a failure of the
            // call like one of the request.
            const QString token = core::requireTokenRecord(*storage).token;
            return client->getJson(core::requestOptions(core::defaultRequestOptions(), {.token = token}), url)
                .then([](const core::ApiResponse& r) { return readReferralList(core::readResponseObject(r)); });
        });
}

QFuture<QList<ReferralItem>> ReferralRepository::fetchReferrals(const QString& code) {
    return fetchList(QStringLiteral("/api/ReferralPayment"), code);
}

QFuture<QList<ReferralItem>> ReferralRepository::fetchUnpaidReferrals(const QString& code) {
    return fetchList(QStringLiteral("/api/ReferralPayment/ReferralPaymentListUnPaid"), code);
}

// Replaces the kept list before telling anyone, so a watcher that subscribes during a callback
// already starts from the new list.
void ReferralRepository::publish(const QString& code, const QList<ReferralItem>& list) {
    shared_->kept[code] = list;
    // Iterates over a copy, because a callback may subscribe or unsubscribe and change the map.
    // The lookup by id then skips a listener that an earlier callback removed.
    const auto listeners = shared_->listeners;
    for (const auto& [id, listener] : listeners)
        if (listener.code == code && shared_->listeners.count(id)) listener.onList(list);
}

core::Subscription ReferralRepository::watchReferrals(const QString& code,
                                                      std::function<void(const QList<ReferralItem>&)> onList,
                                                      std::function<void(std::exception_ptr)> onError) {
    const int id = shared_->nextId++;
    std::weak_ptr<Shared> weak = shared_;
    // The kept list is delivered synchronously, before this function returns, so onList must be
    // ready to run before the caller holds the subscription.
    if (auto kept = shared_->kept.find(code); kept != shared_->kept.end()) onList(kept->second);
    shared_->listeners.emplace(id, Shared::Listener{code, onList});
    // The result goes to this watcher alone; other watchers of the same code are not called. The
    // list is kept even if the subscription has ended meanwhile, so the next watcher starts from
    // it.
    whenDone<QList<ReferralItem>>(
        fetchReferrals(code), context_.get(),
        [weak, id, code, onList](const QList<ReferralItem>& list) {
            auto shared = weak.lock();
            if (!shared) return;
            shared->kept[code] = list;
            if (shared->listeners.count(id)) onList(list);
        },
        [weak, id, onError](std::exception_ptr error) {
            auto shared = weak.lock();
            if (shared && shared->listeners.count(id) && onError) onError(error);
        });
    // Ending the subscription does not stop a running fetch; it removes the id, and the callbacks
    // above then stay silent.
    return core::Subscription([weak, id] {
        if (auto shared = weak.lock()) shared->listeners.erase(id);
    });
}

QFuture<Refusal> ReferralRepository::withdrawReferralEarnings(const QString& businessId, const QString& code) {
    const core::ApiClient* client = &client_;
    core::StorageClient* storage = &storage_;
    ReferralRepository* self = this;
    QObject* context = context_.get();
    QUrl url(client_.apiBase() + QStringLiteral("/api/ReferralPayment"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("business_id"), QString::fromLatin1(QUrl::toPercentEncoding(businessId)));
    query.addQueryItem(QStringLiteral("referral_code"), QString::fromLatin1(QUrl::toPercentEncoding(code)));
    url.setQuery(query);
    return core::runApiCall<Refusal>(
        &connectivity_, logger_, {.failureText = kReferralWithdrawFailed}, [=]() -> QFuture<Refusal> {
            const QString token = core::requireTokenRecord(*storage).token;
            return core::thenValueOn(
                       client->postJson(core::requestOptions(core::defaultRequestOptions(), {.token = token}), url),
                       context,
                       [=](const core::ApiResponse& r) -> QFuture<Refusal> {
                           const QJsonObject reply = core::readResponseObject(r);
                           const QJsonValue success = reply.value("success");
                           // A refusal by the server is a normal value of the future, not an
                           // exception; anything but a true "success" counts as refused.
                           if (!success.isBool() || !success.toBool()) {
                               const QJsonValue data = reply.value("data");
                               return readyFuture<Refusal>(data.isString() ? data.toString()
                                                                           : kReferralWithdrawUnknown);
                           }
                           // The withdrawal went through: a refresh that fails (it logs itself) keeps
                           // the lists shown instead of reporting the withdrawal as failed.
                           return core::thenOn(self->fetchReferrals(code), context,
                                               [self, code](QFuture<QList<ReferralItem>> refreshed) {
                                                   // result() rethrows a failed fetch, which skips
                                                   // publish. An exception from a listener ends here
                                                   // too, and the withdrawal still counts as accepted.
                                                   try {
                                                       self->publish(code, refreshed.result());
                                                   } catch (...) {}
                                                   return Refusal{};
                                               });
                       })
                .unwrap();
        });
}

// Listeners stay registered and are not told; only the lists that new watchers would start from
// go.
void ReferralRepository::clearCache() { shared_->kept.clear(); }

}  // namespace accounts
