/*
 * Lists, finds, adds, changes and removes the users of a business over HTTP, and reads from the
 * local database the roles the signed-in user may hand out. The fetched lists are kept in memory
 * per business id, and a stream shows the kept list before the fresh one arrives. The adding,
 * role-changing and removing methods share one sender, which starts a reload after a success; that
 * reload replaces the kept list and signals it to the open streams of that business. Continuations
 * that reach back into the repository hold a guarded pointer, because a reply can arrive after it
 * is destroyed.
 */
#include "accounts/data/business_user_repository.h"

#include "core/api/api_call.h"
#include "core/api/api_reply.h"
#include "core/foundation/errors.h"
#include "core/network/network_failure.h"
#include "core/tokens/jwt.h"
#include "core/tokens/session_token_repository.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QUrl>

#include <memory>
#include <utility>

namespace accounts {
namespace {

// Encodes reserved characters too, so a value stays one path segment: "+1 555" becomes
// "%2B1%20555", and a "/" inside it can't start a new segment.
QString pathPart(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

// JSON text with the keys in the given order (QJsonObject would sort them).
QString orderedJson(std::initializer_list<std::pair<const char*, QString>> pairs) {
    // Only the values are escaped. The keys are written as they are, so they must need no JSON
    // escaping.
    QStringList parts;
    for (const auto& [key, value] : pairs) {
        // The value is serialized as a one-element array to get Qt's escaping, then the brackets
        // are cut off: a"b becomes ["a\"b"] and then "a\"b".
        const QByteArray one = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
        // Both arguments go into one arg call, so a value that itself contains "%1" or "%2" isn't
        // substituted again, as it could be with chained calls.
        parts << QStringLiteral("\"%1\":%2").arg(QLatin1String(key), QString::fromUtf8(one.mid(1, one.size() - 2)));
    }
    return QLatin1Char('{') + parts.join(QLatin1Char(',')) + QLatin1Char('}');
}

// The token is read from storage each time this runs. The callers run it inside the API call's
// lambda, so nothing keeps a token between requests.
core::ApiRequestOptions bearerOptions(const core::StorageClient& storage, const std::optional<QString>& body = {}) {
    return core::requestOptions(core::defaultRequestOptions(),
                                {.token = core::requireTokenRecord(storage).token, .body = body});
}

// Reads a value of another type as empty too, so a caller that must reject wrong types has to
// check them first, as fromJson does.
QString optionalText(const QJsonObject& json, const char* key) {
    const QJsonValue v = json.value(QLatin1String(key));
    return v.isString() ? v.toString() : QString();
}

}  // namespace

BusinessUserModel BusinessUserModel::fromJson(const QJsonObject& json) {
    // Only the type is checked: an empty "id" passes, while an absent or null one throws.
    if (!json.value("id").isString())
        throw core::FormatException(QStringLiteral("Invalid data: ") + core::replyText(json));
    // A wrong type is an error rather than an empty field: "roleId": 7 throws, while "roleId":
    // null is accepted.
    for (const char* key : {"userName", "userPhone", "billingAddress", "roleName", "roleId"}) {
        const QJsonValue v = json.value(QLatin1String(key));
        if (!v.isUndefined() && !v.isNull() && !v.isString())
            throw core::FormatException(QStringLiteral("Invalid data: ") + core::replyText(json));
    }
    // The values are matched to the fields by position, and all of them are texts, so a reordered
    // field would compile and silently swap values.
    return BusinessUserModel{json.value("id").toString(),     optionalText(json, "userName"),
                             optionalText(json, "userPhone"), optionalText(json, "billingAddress"),
                             optionalText(json, "roleName"),  optionalText(json, "roleId")};
}

// These keys differ from the column names businessRoleFromRow reads ("isDefault" here,
// "is_default" there), so the output can't be fed back to it.
QJsonObject BusinessRole::toJson() const {
    return QJsonObject{{"id", id}, {"name", name}, {"isDefault", isDefault}, {"authLevel", authLevel}};
}

BusinessRole businessRoleFromRow(const QVariantMap& row) {
    // Checks the stored type rather than whether it converts: the text "3" isn't accepted for
    // "auth_level". A missing column yields an invalid variant and fails the same way.
    auto isText = [&](const char* key) { return row.value(QLatin1String(key)).typeId() == QMetaType::QString; };
    auto isInteger = [&](const char* key) {
        const int type = row.value(QLatin1String(key)).typeId();
        return type == QMetaType::LongLong || type == QMetaType::Int || type == QMetaType::ULongLong ||
               type == QMetaType::UInt;
    };
    if (!isText("id") || !isText("name") || !isInteger("is_default") || !isInteger("auth_level")) {
        QStringList shown;
        // The map is sorted by key, so the message lists the columns alphabetically, not in the
        // order of the query.
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            shown << it.key() + QStringLiteral(": ") + it.value().toString();
        throw core::FormatException(QStringLiteral("Invalid json: {") + shown.join(QStringLiteral(", ")) +
                                    QLatin1Char('}'));
    }
    return BusinessRole{row.value("id").toString(), row.value("name").toString(),
                        int(row.value("is_default").toLongLong()), row.value("auth_level").toLongLong()};
}

// Without a "_" the whole name is the kind, and a name starting with "_" has an empty kind.
QString roleKind(const QString& roleName) { return roleName.section(QLatin1Char('_'), 0, 0); }

QString roleLabel(const QString& roleName) {
    QString kind = roleKind(roleName);
    // An empty kind has no first character to replace, so it is returned empty.
    if (!kind.isEmpty()) kind[0] = kind[0].toUpper();
    return kind;
}

// Compares the whole kind and its case: "owner" and "owner_role" match, "owners" and "Owner_role"
// don't.
bool isOwnerRole(const QString& roleName) { return roleKind(roleName) == QLatin1String("owner"); }

// The first match wins if an id occurs twice, and the caller gets a copy that doesn't depend on
// the list.
std::optional<BusinessRole> findRoleById(const QList<BusinessRole>& roles, const QString& id) {
    for (const BusinessRole& role : roles)
        if (role.id == id) return role;
    return std::nullopt;
}

// Client, storage and database are held by reference and must outlive the repository. Nothing is
// fetched until a method is called.
BusinessUserRepository::BusinessUserRepository(const core::ApiClient& client, core::StorageClient& storage,
                                               database::engine::DatabaseClient& database, QObject* parent)
    : QObject(parent),
      client_(client),
      storage_(storage),
      database_(database),
      logger_(core::Logger::get(QStringLiteral("BusinessUserRepository"))) {}

BusinessUserRepository::~BusinessUserRepository() = default;

QFuture<QList<BusinessUserModel>> BusinessUserRepository::fetchBusinessUsers(const QString& businessId) {
    // The lambda captures these pointers instead of the repository, so the request can go on after
    // the repository is gone; the client and storage must still exist then.
    const core::ApiClient* client = &client_;
    const core::StorageClient* storage = &storage_;
    const QUrl url(core::authApiBase(client_.apiBase()) + QStringLiteral("/businessUser/") + pathPart(businessId));
    return core::runApiCall<QList<BusinessUserModel>>(
        nullptr, logger_, {.requireOnline = false, .failureText = kFetchBusinessUsersFailed},
        [=]() -> QFuture<QList<BusinessUserModel>> {
            return client->getJson(bearerOptions(*storage), url).then([](const core::ApiResponse& r) {
                const QJsonObject reply = core::readResponseObject(r);
                const QJsonValue list = reply.value("businessUser");
                QList<BusinessUserModel> users;
                // A missing or null list counts as a business without users, while any other value
                // that isn't an array throws.
                if (list.isUndefined() || list.isNull()) return users;
                if (!list.isArray())
                    throw core::InvalidJsonException(QStringLiteral("Invalid data ") + core::replyText(reply));
                for (const QJsonValue& element : list.toArray()) {
                    // One bad element fails the whole fetch, so a partial list is never returned.
                    if (!element.isObject()) throw core::FormatException(QStringLiteral("Invalid data: not an object"));
                    users << BusinessUserModel::fromJson(element.toObject());
                }
                return users;
            });
        });
}

QFuture<BusinessUserSearch> BusinessUserRepository::findBusinessUser(const QString& phone) {
    const core::ApiClient* client = &client_;
    const core::StorageClient* storage = &storage_;
    const QUrl url(core::authApiBase(client_.apiBase()) + QStringLiteral("/findBusinessUser/") + pathPart(phone));
    // One shared value stands for each unsuccessful outcome: a refusal, a missing user and a
    // failed call look the same to the caller.
    const BusinessUserSearch notFound{kFindBusinessUserFailed, std::nullopt, false};
    return core::runApiCall<BusinessUserSearch>(
               nullptr, logger_, {.requireOnline = false, .failureText = kFindBusinessUserFailed},
               [=]() -> QFuture<BusinessUserSearch> {
                   return client->getJson(bearerOptions(*storage), url).then([notFound](const core::ApiResponse& r) {
                       const QJsonObject reply = core::readResponseObject(r);
                       const QJsonValue success = reply.value("success");
                       const QJsonValue user = reply.value("user");
                       // Only the boolean true counts as success; 1 or "true" gives the not-found
                       // value.
                       if (!success.isBool() || !success.toBool() || !user.isObject()) return notFound;
                       return BusinessUserSearch{std::nullopt, BusinessUserModel::fromJson(user.toObject()), true};
                   });
               })
        .then([notFound](QFuture<BusinessUserSearch> done) {
            // Taking the future itself lets this step run after an exception as well, which
            // result() rethrows here. The returned future therefore carries a value instead of
            // that exception.
            try {
                return done.result();
            } catch (...) {
                return notFound;
            }
        });
}

// Common path of the add, role change and delete calls. An empty Refusal means success, otherwise
// it holds the text to show. The business id isn't sent from here; it only picks the list to
// reload.
QFuture<Refusal> BusinessUserRepository::sendChange(const QString& method, const QUrl& url,
                                                    const std::optional<QString>& body, const QString& businessId,
                                                    const QString& failureText, bool useReplyMessage) {
    const core::ApiClient* client = &client_;
    const core::StorageClient* storage = &storage_;
    QPointer<BusinessUserRepository> self(this);
    return core::runApiCall<Refusal>(
               nullptr, logger_, {.requireOnline = false, .failureText = failureText},
               [=]() -> QFuture<Refusal> {
                   return client->sendApiRequest(bearerOptions(*storage, body), method, url)
                       .then([failureText, useReplyMessage](const core::ApiResponse& r) -> Refusal {
                           const QJsonObject reply = core::readResponseObject(r);
                           const QJsonValue success = reply.value("success");
                           if (success.isBool() && success.toBool()) return std::nullopt;
                           const QJsonValue message = reply.value("message");
                           // For {"success": false, "message": "Not allowed"} the caller gets "Not
                           // allowed" when useReplyMessage is set, otherwise failureText. An empty
                           // message also falls back to failureText.
                           if (useReplyMessage && message.isString() && !message.toString().isEmpty())
                               return message.toString();
                           return failureText;
                       });
               })
        .then([self, businessId, failureText](QFuture<Refusal> done) -> Refusal {
            Refusal refusal;
            try {
                refusal = done.result();
            } catch (...) {
                return failureText;
            }
            // The reload is started but not awaited, so the caller can see the success before the
            // new list arrives. It is skipped when the repository is already gone.
            if (!refusal && self) self->refresh(businessId);
            return refusal;
        });
}

void BusinessUserRepository::refresh(const QString& businessId) {
    QPointer<BusinessUserRepository> self(this);
    fetchBusinessUsers(businessId).then([self, businessId](QFuture<QList<BusinessUserModel>> done) {
        if (!self) return;
        try {
            const QList<BusinessUserModel> users = done.result();
            // Stored before the signal, so a stream opened from within a handler already starts
            // with the new list.
            self->cache_.insert(businessId, users);
            emit self->usersRefreshed(businessId, users);
        } catch (...) {
            // Already logged; the shown list stays as it was.
        }
    });
}

QFuture<Refusal> BusinessUserRepository::addBusinessUser(const QString& businessId, const QString& roleId,
                                                         const QString& userId, const QString& userName) {
    const QString body =
        orderedJson({{"userId", userId}, {"userName", userName}, {"roleId", roleId}, {"businessId", businessId}});
    // The last argument ignores the server's message, so every refusal here reads
    // kAddBusinessUserFailed.
    return sendChange(QStringLiteral("POST"), QUrl(core::authApiBase(client_.apiBase()) + QStringLiteral("/user/add")),
                      body, businessId, kAddBusinessUserFailed, false);
}

QFuture<Refusal> BusinessUserRepository::changeBusinessUserRole(const QString& businessId, const QString& roleId,
                                                                const QString& userId, const QString& userName) {
    const QString body =
        orderedJson({{"userId", userId}, {"userName", userName}, {"roleId", roleId}, {"businessId", businessId}});
    return sendChange(QStringLiteral("PATCH"),
                      QUrl(core::authApiBase(client_.apiBase()) + QStringLiteral("/user/roleChange")), body, businessId,
                      kEditBusinessUserFailed, true);
}

QFuture<Refusal> BusinessUserRepository::deleteBusinessUser(const QString& businessId, const QString& userId) {
    return sendChange(QStringLiteral("DELETE"),
                      QUrl(core::authApiBase(client_.apiBase()) + QStringLiteral("/user/") + pathPart(userId)),
                      std::nullopt, businessId, kDeleteBusinessUserFailed, true);
}

core::Subscription BusinessUserRepository::streamBusinessUsers(
    const QString& businessId, QObject* context, std::function<void(const QList<BusinessUserModel>&)> onList,
    std::function<void(std::exception_ptr)> onError) {
    // Shared by the callbacks below, because the running fetch can't be recalled: clearing the
    // flag is what keeps its late result from reaching the caller.
    auto alive = std::make_shared<bool>(true);
    // Runs directly, before this method returns, so onList can be called before the caller holds
    // the subscription.
    if (cache_.contains(businessId)) onList(cache_.value(businessId));
    QPointer<BusinessUserRepository> self(this);
    whenSettled(
        fetchBusinessUsers(businessId), context,
        [self, alive, businessId, onList](const QList<BusinessUserModel>& users) {
            // A result that arrives after the end of the subscription is dropped before the cache
            // is touched.
            if (!*alive) return;
            if (self) self->cache_.insert(businessId, users);
            // Only this subscriber gets the list from its own fetch. Other open streams hear about
            // lists through usersRefreshed, which refresh emits.
            onList(users);
        },
        [alive, onError](std::exception_ptr error) {
            // onError may be left empty. onList is called unchecked and must be set.
            if (*alive && onError) onError(error);
        });
    // The signal fires for whichever business was reloaded, hence the id comparison. A failed
    // reload emits nothing, so onError reports only the first fetch.
    const QMetaObject::Connection connection =
        connect(this, &BusinessUserRepository::usersRefreshed, context,
                [alive, businessId, onList](const QString& id, const QList<BusinessUserModel>& users) {
                    if (*alive && id == businessId) onList(users);
                });
    return core::Subscription([alive, connection] {
        *alive = false;
        QObject::disconnect(connection);
    });
}

database::RepositoryResult<QList<BusinessRole>> BusinessUserRepository::readAssignableRoles() {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("readAssignableRoles"), uikit::tr2(uikit::repository_texts::readRolesFailed),
        [&]() -> QList<BusinessRole> {
            // Signed out: nothing to hand out, and nothing went wrong.
            const std::optional<core::TokenRecord> record = core::readStoredTokenRecord(storage_);
            if (!record || record->token.isEmpty()) return {};
            const QJsonValue claim = core::parseJwt(record->token).payload.value("role_id");
            if (!claim.isString()) return {};
            // The level comes from the user's own role row: with level 5 and roles at 1, 5 and 9,
            // those at 1 and 5 are returned. If no row has the id, the subquery is NULL, the
            // comparison is never true and the result is empty.
            const database::engine::QueryResult rows =
                database_.select(QStringLiteral("SELECT id, name, is_default, auth_level FROM roles "
                                                "WHERE auth_level <= (SELECT auth_level FROM roles WHERE id = ?) "
                                                "ORDER BY auth_level ASC, name ASC"),
                                 {claim.toString()});
            QList<BusinessRole> roles;
            for (const QVariantList& r : rows.rows) {
                QVariantMap row;
                // Pairs column names with values and stops at the shorter list. A column left out
                // this way makes businessRoleFromRow throw, so an incomplete row can't become a
                // role with default values.
                for (int i = 0; i < rows.columns.size() && i < r.size(); ++i) row.insert(rows.columns[i], r[i]);
                roles << businessRoleFromRow(row);
            }
            return roles;
        });
}

}  // namespace accounts
