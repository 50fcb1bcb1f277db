#pragma once
// The signed-in user (the single "users" row the sync engine downloads), the local PIN check,
// the current business id (from "user_packages"), the phone check and the PIN reset request.
#include "accounts/data/account_futures.h"
#include "accounts/data/user_account.h"
#include "core/api/api_client.h"
#include "core/foundation/errors.h"
#include "core/foundation/logger.h"
#include "core/network/connectivity_service.h"
#include "core/storage/storage_client.h"
#include "database/engine/database_client.h"
#include "uikit/l10n.h"
#include "database/engine/repository_result.h"
#include "uikit/texts/repository_texts.h"
#include "database/schema/column_map.h"

#include <QFuture>
#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace accounts {

inline const QString kCheckUserFailed = QStringLiteral("Couldn't check user existence.");
inline const QString kPinNotVerified = QStringLiteral("PIN code is not verified.");
// The same words as the PIN entry shows them.
inline constexpr uikit::Tx kPinNotVerifiedText{"PIN code is not verified.", "পিন কোড যাচাই হয়নি।"};
inline const QString kResetPinFailed = QStringLiteral("Couldn't reset Pin.");
inline constexpr uikit::Tx kUpdateUserProfileFailed = uikit::repository_texts::updateUserProfileFailed;
inline const QString kChangePinFailed = QStringLiteral("Couldn't change Pin.");
inline const QString kUserNotArrived =
    QStringLiteral("Your account data has not arrived yet. Please check the connection and try again.");

// A wait for the users row that ran out of time.
class UserNotArrivedException : public core::AppException {
public:
    UserNotArrivedException() : core::AppException(kUserNotArrived) {}
    QString typeName() const override { return QStringLiteral("UserNotArrivedException"); }
};

// The "users" columns a profile update writes: only those with a value; never the created/updated
// stamps or the database key.
database::ColumnMap userAccountToRow(const UserAccount& account);

class UserRepository {
public:
    static constexpr std::chrono::milliseconds kDefaultUserWait{60000};

    UserRepository(const core::ApiClient& client, database::engine::DatabaseClient& database,
                   core::ConnectivityService& connectivity, core::StorageClient& storage);
    ~UserRepository();

    // The user now and after every change of "users"; in mode wait a missing row is skipped.
    // More than one row is an error of the watch. Callbacks run on the database client's thread.
    [[nodiscard]] database::engine::WatchSubscription watchCurrentUser(
        CurrentUserMode mode, std::function<void(const UserAccount&)> onValue,
        std::function<void(const QString&)> onError = {});
    // The first value of the watch. In mode wait it fails with UserNotArrivedException after the
    // time-out (the default one when none is given).
    QFuture<UserAccount> currentUser(CurrentUserMode mode, std::optional<std::chrono::milliseconds> timeout = {});

    // none when the PIN matches the stored hash of the signed-in user, else "PIN code is not verified.".
    QFuture<Refusal> verifyPinLocally(const QString& pin);

    // Writes the profile into the user's row (checked first); none, or "Couldn't update user profile.".
    database::RepositoryResult<> updateUserProfile(const UserAccount& account);

    // PATCH "/changePin" {"userId", "oldPin" (the old PIN itself), "newPin" (hashed, fresh salt)} with the
    // stored token: none when the server accepted, else its message.
    QFuture<Refusal> changePin(const QString& oldPin, const QString& newPin);

    // The "business_id" of the single "user_packages" row; the empty text without a row.
    [[nodiscard]] database::engine::WatchSubscription watchCurrentBusinessId(
        std::function<void(const QString&)> onValue, std::function<void(const QString&)> onError = {});

    // GET "/findUser/<phone>" without logging or status check: none when registered.
    QFuture<Refusal> checkUserExists(const QString& phone);
    // POST "/resetPin" {"userPhone", "newPin" (hashed with the salt)} with the stored token.
    QFuture<Refusal> resetPin(const QString& pin, const QString& salt, const QString& phone);

    void setUserWait(std::chrono::milliseconds wait) { userWait_ = wait; }

private:
    const core::ApiClient& client_;
    database::engine::DatabaseClient& database_;
    core::ConnectivityService& connectivity_;
    core::StorageClient& storage_;
    const core::Logger& logger_;
    std::unique_ptr<QObject> context_;
    std::chrono::milliseconds userWait_ = kDefaultUserWait;
};

}  // namespace accounts
