#pragma once
// The users of the current business as the server lists them, adding an existing account by its
// phone, changing a user's role, removing a user, and the roles the signed-in user may hand out.
#include "accounts/data/account_futures.h"
#include "core/api/api_client.h"
#include "core/foundation/logger.h"
#include "core/foundation/subscription.h"
#include "core/storage/storage_client.h"
#include "database/engine/database_client.h"
#include "database/engine/repository_result.h"
#include "uikit/texts/repository_texts.h"

#include <QFuture>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>

namespace accounts {

// Runs one of the callbacks on the context's thread once the future has finished, and nothing
// when the context is gone by then. Unlike a continuation bound to the context, it is safe when
// the context is destroyed while the future is still running.
template <typename T, typename OnValue, typename OnError>
void whenSettled(QFuture<T> future, QObject* context, OnValue onValue, OnError onError) {
    QPointer<QObject> guard(context);
    future.then([guard, onValue, onError](QFuture<T> done) mutable {
        if (!guard) return;
        QMetaObject::invokeMethod(guard.data(), [guard, done, onValue, onError]() mutable {
            if (!guard) return;
            std::exception_ptr error;
            std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
            try {
                if constexpr (std::is_void_v<T>) {
                    done.waitForFinished();
                    value = true;
                } else {
                    value = done.result();
                }
            } catch (...) {
                error = std::current_exception();
            }
            if (error) {
                onError(error);
            } else if constexpr (std::is_void_v<T>) {
                onValue();
            } else {
                onValue(std::move(*value));
            }
        });
    });
}

inline const QString kFindBusinessUserFailed = QStringLiteral("Couldn't check Business User existence!");
inline const QString kAddBusinessUserFailed = QStringLiteral("Couldn't Add Business User!");
inline const QString kEditBusinessUserFailed = QStringLiteral("Couldn't Edit Business User!");
inline const QString kFetchBusinessUsersFailed = QStringLiteral("Couldn't fetch Business Users!");
inline const QString kDeleteBusinessUserFailed = QStringLiteral("Couldn't Delete Business User!");

struct BusinessUserModel {
    QString id;
    QString userName;
    QString userPhone;
    QString billingAddress;
    QString roleName;
    QString roleId;
    bool operator==(const BusinessUserModel&) const = default;
    // "id" must be a text; the other keys are optional texts (absent or null: "").
    static BusinessUserModel fromJson(const QJsonObject& json);
};

struct BusinessRole {
    QString id;
    QString name;
    int isDefault = 0;  // carried, never consulted
    qint64 authLevel = 0;
    bool operator==(const BusinessRole&) const = default;
    QJsonObject toJson() const;
};
// A "roles" row by column name: texts "id", "name", integers "is_default", "auth_level";
// else FormatException "Invalid json: " + row.
BusinessRole businessRoleFromRow(const QVariantMap& row);

// The role's kind: the text before the first "_" ("owner_role" -> "owner").
QString roleKind(const QString& roleName);
// The kind with a capital first letter ("Owner").
QString roleLabel(const QString& roleName);
bool isOwnerRole(const QString& roleName);
// The role of the list with that id, none when absent.
std::optional<BusinessRole> findRoleById(const QList<BusinessRole>& roles, const QString& id);

struct BusinessUserSearch {
    std::optional<QString> failure;
    std::optional<BusinessUserModel> user;
    bool found = false;
    bool operator==(const BusinessUserSearch&) const = default;
};

class BusinessUserRepository : public QObject {
    Q_OBJECT
public:
    BusinessUserRepository(const core::ApiClient& client, core::StorageClient& storage,
                           database::engine::DatabaseClient& database, QObject* parent = nullptr);
    ~BusinessUserRepository() override;

    // GET "/businessUser/<businessId>". A failed fetch fails (with a NetworkFailure) instead of
    // reading as a business without users.
    QFuture<QList<BusinessUserModel>> fetchBusinessUsers(const QString& businessId);
    // GET "/findBusinessUser/<phone>": (none, user, true) for "success" true with a "user" object.
    QFuture<BusinessUserSearch> findBusinessUser(const QString& phone);
    // POST "/user/add"; none on success, else "Couldn't Add Business User!".
    QFuture<Refusal> addBusinessUser(const QString& businessId, const QString& roleId, const QString& userId,
                                     const QString& userName);
    // PATCH "/user/roleChange"; none on success, else the reply's message or the failure text.
    QFuture<Refusal> changeBusinessUserRole(const QString& businessId, const QString& roleId, const QString& userId,
                                            const QString& userName);
    // DELETE "/user/<userId>"; the business only names the list to reload.
    QFuture<Refusal> deleteBusinessUser(const QString& businessId, const QString& userId);

    // The business's last list (when one was fetched in this run), then a fresh fetch, then every
    // list a change pushes, until the subscription ends. Callbacks run on the context's thread.
    [[nodiscard]] core::Subscription streamBusinessUsers(const QString& businessId, QObject* context,
                                                         std::function<void(const QList<BusinessUserModel>&)> onList,
                                                         std::function<void(std::exception_ptr)> onError);

    // The roles whose authority is at most that of the signed-in user's role in the current
    // business (the stored token's "role_id"), lowest authority first. Empty without a token,
    // a role claim or a matching row.
    database::RepositoryResult<QList<BusinessRole>> readAssignableRoles();

    // Forgets every kept list (sign-out).
    void clearCache() { cache_.clear(); }

signals:
    void usersRefreshed(const QString& businessId, const QList<accounts::BusinessUserModel>& users);

private:
    void refresh(const QString& businessId);
    QFuture<Refusal> sendChange(const QString& method, const QUrl& url, const std::optional<QString>& body,
                                const QString& businessId, const QString& failureText, bool useReplyMessage);
    const core::ApiClient& client_;
    core::StorageClient& storage_;
    database::engine::DatabaseClient& database_;
    const core::Logger& logger_;
    QHash<QString, QList<BusinessUserModel>> cache_;
};

}  // namespace accounts
