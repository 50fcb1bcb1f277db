#include "accounts/data/user_repository.h"
#include "core/foundation/future_steps.h"

#include "accounts/data/pin_hash.h"
#include "core/api/api_call.h"
#include "core/api/api_reply.h"
#include "core/network/network_failure.h"
#include "core/tokens/session_token_repository.h"
#include "database/engine/app_database.h"
#include "database/generated/schema_tables.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QUrl>

namespace accounts {

using database::engine::QueryResult;
using database::engine::WatchSubscription;

UserRepository::UserRepository(const core::ApiClient& client, database::engine::DatabaseClient& database,
                               core::ConnectivityService& connectivity, core::StorageClient& storage)
    : client_(client),
      database_(database),
      connectivity_(connectivity),
      storage_(storage),
      logger_(core::Logger::get(QStringLiteral("UserRepository"))),
      context_(std::make_unique<QObject>()) {}

UserRepository::~UserRepository() = default;

WatchSubscription UserRepository::watchCurrentUser(CurrentUserMode mode,
                                                   std::function<void(const UserAccount&)> onValue,
                                                   std::function<void(const QString&)> onError) {
    // The mode decides what an empty table means: "empty" reports the empty account, "wait" stays
    // silent until a row arrives. Several rows are an error, since none can be picked as the
    // signed-in one, but the watch goes on and a later single row is delivered.
    return database::startWatch(
        [&] {
            return database_.watch(
                QStringLiteral("SELECT * FROM users"), {},
                [mode, onValue, onError](const QueryResult& result) {
                    if (result.size() > 1) {
                        // onError may be left empty, so each use tests it; onValue is called
                        // without a test and must be set.
                        if (onError) onError(QStringLiteral("More than one signed-in user row."));
                        return;
                    }
                    if (result.isEmpty()) {
                        if (mode == CurrentUserMode::empty) onValue(emptyUserAccount);
                        return;
                    }
                    onValue(userAccountFromRow(result, 0));
                },
                [onError](const QString& error) {
                    if (onError) onError(error);
                });
        },
        onError);
}

// Turns the watch into a future that settles once, with the first value, the first error or, in
// wait mode, the timeout. In empty mode no timer runs, because an empty table already gives a
// value.
QFuture<UserAccount> UserRepository::currentUser(CurrentUserMode mode,
                                                 std::optional<std::chrono::milliseconds> timeout) {
    // Shared by the watch callbacks, the timer and the queued cancel, so it lives until the last
    // of them lets go.
    struct Wait {
        QPromise<UserAccount> promise;
        WatchSubscription watch;
        QTimer timer;
        bool done = false;
    };
    auto wait = std::make_shared<Wait>();
    wait->promise.start();
    QFuture<UserAccount> out = wait->promise.future();
    QObject* context = context_.get();
    // The watch is ended outside its own callback.
    auto finish = [wait, context](std::function<void(QPromise<UserAccount>&)> settle) {
        // The watch may report again before the queued cancel runs, and the timer may still fire;
        // only the first to arrive settles the promise.
        if (wait->done) return;
        wait->done = true;
        settle(wait->promise);
        wait->promise.finish();
        wait->timer.stop();
        // Queued for a second reason: if the watch reports while it is being set up, wait->watch
        // is not assigned yet. The cancel runs from the event loop, after the assignment.
        QMetaObject::invokeMethod(
            context, [wait] { wait->watch.cancel(); }, Qt::QueuedConnection);
    };
    wait->watch = watchCurrentUser(
        mode, [finish](const UserAccount& user) { finish([&](QPromise<UserAccount>& p) { p.addResult(user); }); },
        [finish](const QString& error) {
            finish(
                [&](QPromise<UserAccount>& p) { p.setException(std::make_exception_ptr(core::AppException(error))); });
        });
    if (mode == CurrentUserMode::wait) {
        wait->timer.setSingleShot(true);
        // The context is the receiver, so a timeout no longer fires once the repository is gone.
        QObject::connect(&wait->timer, &QTimer::timeout, context, [finish] {
            finish(
                [](QPromise<UserAccount>& p) { p.setException(std::make_exception_ptr(UserNotArrivedException())); });
        });
        // If the watch has already settled the future, this timer still starts, but its timeout
        // finds done set and does nothing.
        wait->timer.start(timeout.value_or(userWait_));
    }
    return out;
}

// Builds the columns for an update. Optional billing fields and the other referral code are left
// out when absent, so they cannot be cleared this way, whereas an absent user name is still put in
// the row. The installation id and the created and updated fields are not written.
database::ColumnMap userAccountToRow(const UserAccount& a) {
    database::ColumnMap row;
    row.insert(QStringLiteral("id"), a.id);
    row.insert(QStringLiteral("image"), a.image);
    row.insert(QStringLiteral("user_name"), a.userName.value_or(QString()));
    row.insert(QStringLiteral("user_phone"), a.userPhone);
    writeBillingColumns(row, a);
    if (a.otherReferralCode) row.insert(QStringLiteral("other_referral_code"), *a.otherReferralCode);
    // An account without a hash (a row whose PIN never arrived) must not blank the stored one.
    if (!a.pin.isEmpty()) row.insert(QStringLiteral("user_pin"), a.pin);
    row.insert(QStringLiteral("own_referral_code"), a.ownReferralCode);
    return row;
}

database::RepositoryResult<> UserRepository::updateUserProfile(const UserAccount& account) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("updateUserProfile"), uikit::tr2(kUpdateUserProfileFailed), [&] {
            const database::ColumnMap row = userAccountToRow(account);
            // The account's id selects the row, so it must be the id the row already has.
            database_.batch([&](database::engine::Batch& batch) {
                database::engine::batchUpdate(batch, database::UserTable::definition(), row,
                                              QStringLiteral("\"id\" = ?"), {account.id});
            });
        });
}

// Waits for the signed-in user, hashes the new PIN and sends both to the server. The local row is
// not changed here. Without a user row the wait ends in UserNotArrivedException after the default
// time, and no request is sent.
QFuture<Refusal> UserRepository::changePin(const QString& oldPin, const QString& newPin) {
    const core::ApiClient* client = &client_;
    core::StorageClient* storage = &storage_;
    UserRepository* self = this;
    QObject* context = context_.get();
    const QUrl url(core::authApiBase(client_.apiBase()) + QStringLiteral("/changePin"));
    return core::runApiCall<Refusal>(
        &connectivity_, logger_, {.failureText = kChangePinFailed}, [=]() -> QFuture<Refusal> {
            const QString token = core::requireTokenRecord(*storage).token;
            return core::thenValueOn(
                       self->currentUser(CurrentUserMode::wait), context,
                       [=](const UserAccount& user) {
                           // Hashing runs on the thread pool because it is slow; no salt is
                           // passed, so the new hash gets a fresh one.
                           return core::thenValueOn(
                                      hashPinAsync(newPin), context,
                                      [=](const QString& hash) {
                                          QJsonObject body;
                                          body.insert("userId", user.id);
                                          // The old PIN goes as entered and the new one as a hash:
                                          // a bcrypt hash made here would have its own salt and
                                          // could not equal the stored one.
                                          body.insert("oldPin", oldPin);
                                          body.insert("newPin", hash);
                                          const QString text =
                                              QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
                                          return client
                                              ->patchRequest(core::requestOptions(core::defaultRequestOptions(),
                                                                                  {.token = token, .body = text}),
                                                             url)
                                              .then([](const core::ApiResponse& r) {
                                                  return core::readSuccessOrMessage(r);
                                              });
                                      })
                               .unwrap();
                       })
                .unwrap();
        });
}

// Needs no server: it compares with the hash in the local row. An account without a hash never
// matches and gives the same refusal as a wrong PIN.
QFuture<Refusal> UserRepository::verifyPinLocally(const QString& pin) {
    return core::thenValueOn(currentUser(CurrentUserMode::wait), context_.get(),
                             [pin](const UserAccount& user) { return checkPinAsync(pin, user.pin); })
        .unwrap()
        .then([](bool matches) { return matches ? Refusal{} : Refusal(kPinNotVerified); });
}

// Reports an empty id both when there is no package row and when its business_id is NULL, so
// callers treat "no business" as one case. More than one row or an id that is not text goes to
// onError, and the watch goes on.
WatchSubscription UserRepository::watchCurrentBusinessId(std::function<void(const QString&)> onValue,
                                                         std::function<void(const QString&)> onError) {
    return database::startWatch(
        [&] {
            return database_.watch(
                QStringLiteral("SELECT business_id FROM user_packages"), {},
                [onValue, onError](const QueryResult& result) {
                    if (result.size() > 1) {
                        if (onError) onError(QStringLiteral("More than one user package row."));
                        return;
                    }
                    if (result.isEmpty()) {
                        onValue(QString());
                        return;
                    }
                    const QVariant id = result.value(0, QStringLiteral("business_id"));
                    // Must come before the type test: a NULL need not carry the string type and
                    // would otherwise be reported as an error.
                    if (id.isNull())
                        onValue(QString());
                    else if (id.typeId() != QMetaType::QString) {
                        if (onError) onError(QStringLiteral("The current business id is not a text."));
                    } else
                        onValue(id.toString());
                },
                [onError](const QString& error) {
                    if (onError) onError(error);
                });
        },
        onError);
}

namespace {

// GET authApiBase + "/findUser/" + phone, without the token interceptors.
QFuture<core::ApiResponse> findUserByPhone(const core::ApiClient& client, const QString& phone) {
    const QUrl url(core::authApiBase(client.apiBase()) + QStringLiteral("/findUser/") +
                   QString::fromLatin1(QUrl::toPercentEncoding(phone)));
    core::ApiRequestOptions options;
    options.interceptors = {};
    return client.getJson(options, url);
}

}  // namespace

QFuture<Refusal> UserRepository::checkUserExists(const QString& phone) {
    const core::ApiClient* client = &client_;
    return core::runApiCall<Refusal>(&connectivity_, logger_, {.failureText = kCheckUserFailed},
                                     [=]() -> QFuture<Refusal> {
                                         return findUserByPhone(*client, phone).then([](const core::ApiResponse& r) {
                                             return core::readSuccessOrMessage(r);
                                         });
                                     });
}

// Identifies the account by phone and not by a local row, so it does not wait for a user. The
// caller supplies the salt: an empty one fails with EmptySaltException and an unusable one with
// AppException, both before a request is sent.
QFuture<Refusal> UserRepository::resetPin(const QString& pin, const QString& salt, const QString& phone) {
    const core::ApiClient* client = &client_;
    core::StorageClient* storage = &storage_;
    QObject* context = context_.get();
    const QUrl url(core::authApiBase(client_.apiBase()) + QStringLiteral("/resetPin"));
    return core::runApiCall<Refusal>(
        &connectivity_, logger_, {.failureText = kResetPinFailed}, [=]() -> QFuture<Refusal> {
            const QString token = core::requireTokenRecord(*storage).token;
            return core::thenValueOn(
                       hashPinAsync(pin, salt), context,
                       [=](const QString& hash) {
                           QJsonObject body;
                           body.insert("userPhone", phone);
                           body.insert("newPin", hash);
                           const QString text = QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
                           return client
                               ->postJson(
                                   core::requestOptions(core::defaultRequestOptions(), {.token = token, .body = text}),
                                   url)
                               .then([](const core::ApiResponse& r) { return core::readSuccessOrMessage(r); });
                       })
                .unwrap();
        });
}

}  // namespace accounts
