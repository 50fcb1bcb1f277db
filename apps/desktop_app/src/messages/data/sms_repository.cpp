/*
 * Fetches SMS bundles, balances and histories as futures: each request goes through getSmsReply
 * and a parser from the models turns the JSON into values. The watches add a shared memory on top:
 * they first drop what is held for another business, hand over the remembered value synchronously,
 * then make one read whose result replaces the remembered one and is delivered. A flag shared
 * between the pending read and its Subscription decides whether a late result still counts. The
 * history class only forwards requests and has no such memory.
 */
#include "messages/data/sms_repository.h"

#include "core/foundation/future_steps.h"
#include "messages/data/sms_requests.h"

#include <QUrl>

#include <memory>

namespace messages {

namespace {

// The business id as one encoded path segment.
QString withBusiness(const QString& path, const QString& businessId) {
    // Percent-encoding covers the slash as well, so an id "a/b" becomes "a%2Fb" and cannot add a
    // segment to the path.
    return path + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(businessId));
}

// Runs one read for a watch: delivers the value unless the watch has ended, else the failure.
template <typename T, typename OnValue>
core::Subscription watchOnce(QObject* owner, QFuture<T> read, OnValue onValue,
                             std::function<void(std::exception_ptr)> onError,
                             const std::shared_ptr<bool>& alive) {
    // Ending the watch does not cancel the read; it only clears the flag that this continuation
    // looks at when the read finishes.
    core::whenFinished(owner, std::move(read), [alive, onValue, onError](QFuture<T> done) {
        // The remembered value is written inside onValue, so a read that finishes after the watch
        // has ended updates neither the caller nor the memory.
        if (!*alive) return;
        std::exception_ptr error;
        try {
            // result() rethrows the failure of the read. Since onValue runs in the same try block,
            // an exception thrown by the receiver is passed to onError too.
            T value = done.result();
            onValue(value);
            return;
        } catch (...) {
            error = std::current_exception();
        }
        // The flag is tested again because onValue may have ended the watch before it threw.
        if (*alive && onError) onError(error);
    });
    return core::Subscription([alive] { *alive = false; });
}

}  // namespace

SmsRepository::SmsRepository(const core::ApiClient& client, const core::StorageClient& storage, QObject* parent)
    : QObject(parent), client_(client), storage_(storage) {}

QFuture<QList<SmsBundle>> SmsRepository::fetchSmsBundles() const {
    return getSmsReply(client_, storage_, QStringLiteral("/api/SMSPackage")).then(&smsBundlesFromReply);
}

QFuture<SmsBalance> SmsRepository::fetchSmsBalance(const QString& businessId) const {
    return getSmsReply(client_, storage_, withBusiness(QStringLiteral("/api/SMSPackage/SmsBalance"), businessId))
        .then(&smsBalanceFromReply);
}

QString SmsRepository::currentBusinessId() const {
    return storage_.readStoredValue<QString>(core::storage_keys::kBusinessId).value_or(QString());
}

std::optional<SmsBalance> SmsRepository::lastKnownBalance(const QString& businessId) const {
    if (!balance_ || balance_->businessId != businessId) return std::nullopt;
    return balance_->balance;
}

std::optional<QList<SmsBundle>> SmsRepository::lastKnownBundles() const {
    // The comparison uses the business stored now, not the one of the last read, so a change of
    // business hides the bundles at once, before any new watch resets them.
    if (!bundles_ || bundles_->businessId != currentBusinessId()) return std::nullopt;
    return bundles_->bundles;
}

core::Subscription SmsRepository::watchSmsBalance(const QString& businessId,
                                                  std::function<void(const SmsBalance&)> onBalance,
                                                  ErrorCallback onError) {
    auto alive = std::make_shared<bool>(true);
    if (balance_ && balance_->businessId != businessId) balance_.reset();
    // This call happens before the function returns, so the receiver must not count on already
    // holding the subscription.
    if (const auto known = lastKnownBalance(businessId)) onBalance(*known);
    return watchOnce(
        this, fetchSmsBalance(businessId),
        [this, businessId, onBalance](const SmsBalance& fresh) {
            // Stored before it is delivered, so a receiver that asks lastKnownBalance gets the
            // fresh value.
            balance_ = KnownBalance{businessId, fresh};
            onBalance(fresh);
        },
        std::move(onError), alive);
}

core::Subscription SmsRepository::watchSmsBundles(std::function<void(const QList<SmsBundle>&)> onBundles,
                                                  ErrorCallback onError) {
    auto alive = std::make_shared<bool>(true);
    // The business is taken before the read starts, so bundles arriving after a change of business
    // are kept under the one they were requested for, and lastKnownBundles will not give them to
    // the new one.
    const QString business = currentBusinessId();
    if (bundles_ && bundles_->businessId != business) bundles_.reset();
    if (const auto known = lastKnownBundles()) onBundles(*known);
    return watchOnce(
        this, fetchSmsBundles(),
        [this, business, onBundles](const QList<SmsBundle>& fresh) {
            bundles_ = KnownBundles{business, fresh};
            onBundles(fresh);
        },
        std::move(onError), alive);
}

SmsHistoryRepository::SmsHistoryRepository(const core::ApiClient& client, const core::StorageClient& storage)
    : client_(client), storage_(storage) {}

QFuture<QList<SmsHistoryItem>> SmsHistoryRepository::fetchSentSmsHistories(const QString& businessId) const {
    return getSmsReply(client_, storage_, withBusiness(QStringLiteral("/api/SMSPackage/SmsSentHistories"), businessId))
        .then(&smsHistoryItemsFromReply);
}

QFuture<QList<SmsPurchaseHistoryItem>> SmsHistoryRepository::fetchSmsPurchaseHistories(
    const QString& businessId) const {
    return getSmsReply(client_, storage_,
                       withBusiness(QStringLiteral("/api/SMSPackage/SmsPurchaseHistories"), businessId))
        .then(&smsPurchaseHistoryItemsFromReply);
}

}  // namespace messages
