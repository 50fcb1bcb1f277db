/*
 * Moves businesses, memberships and business types between the local database, the account server
 * and the structs the screens use. Watches, local reads and profile edits work on the database,
 * while listing a user's businesses, creating and deleting go to the server and leave the local
 * tables alone. Row readers fill missing required text with empty strings, whereas JSON readers
 * throw on a missing or mistyped field. Profile edits pass through businessToTableData, which must
 * accept the whole business before a batch is opened. The server's list of business types is
 * fetched without a token and kept in memory after the first good reply.
 */
#include "accounts/data/business_repository.h"

#include "accounts/data/user_account.h"

#include "core/api/api_call.h"
#include "core/api/api_reply.h"
#include "core/network/network_failure.h"
#include "core/tokens/session_token_repository.h"
#include "database/engine/app_database.h"
#include "database/generated/schema_tables.h"
#include "database/schema/integrity.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace accounts {
namespace {

QString compact(const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }

// Reads the token record on every call. The callers use it inside the runApiCall operation, so
// they send the token that is current when the request starts.
core::ApiRequestOptions bearerOptions(core::StorageClient& storage, const std::optional<QString>& body = std::nullopt) {
    return core::requestOptions(core::defaultRequestOptions(),
                                {.token = core::requireTokenRecord(storage).token, .body = body});
}

// "success" true: none; false with a text "message": the message; else "Invalid data " + reply.
Refusal readCreateOrDeleteReply(const core::ApiResponse& response) {
    const QJsonObject reply = core::readResponseObject(response);
    const QJsonValue success = reply.value("success");
    if (success.isBool() && success.toBool()) return std::nullopt;
    // A boolean that gets this far is false, so its value is not tested again. A missing "success"
    // or a refusal without text falls through to the exception.
    if (success.isBool() && reply.value("message").isString()) return reply.value("message").toString();
    throw core::InvalidJsonException(QStringLiteral("Invalid data ") + core::replyText(reply));
}

}  // namespace

BusinessType businessTypeFromJson(const QJsonObject& json) {
    // The types are checked first because toString gives an empty string for a value that is not
    // text. Without the check an id sent as the number 7 would silently become an empty id. Empty
    // text does pass.
    for (const char* key : {"id", "name", "contentKey"})
        if (!json.value(QLatin1String(key)).isString())
            throw core::FormatException(QStringLiteral("Invalid data: ") + core::replyText(json));
    // The source business is left as none because this JSON form does not carry it; only types
    // read from the database can have one.
    return BusinessType{json.value("id").toString(), json.value("name").toString(), json.value("contentKey").toString(),
                        std::nullopt};
}

// Writes just the three keys that businessTypeFromJson requires. A sourced type therefore loses
// its source business on a round trip through JSON.
QJsonObject businessTypeToJson(const BusinessType& type) {
    return QJsonObject{{"id", type.id}, {"name", type.name}, {"contentKey", type.contentKey}};
}

UserBusinessItem userBusinessItemFromJson(const QJsonObject& json) {
    for (const char* key : {"userId", "businessId", "businessName", "businessPhone", "businessType", "roleName"})
        if (!json.value(QLatin1String(key)).isString())
            throw core::FormatException(QStringLiteral("Invalid data: ") + core::replyText(json));
    // The address alone may be null, but its key must be there: a missing key gives an undefined
    // value, which is neither text nor null, and is rejected.
    const QJsonValue address = json.value("businessAddress");
    if (!address.isString() && !address.isNull())
        throw core::FormatException(QStringLiteral("Invalid data: ") + core::replyText(json));
    return UserBusinessItem{json.value("userId").toString(),
                            json.value("businessId").toString(),
                            json.value("businessName").toString(),
                            json.value("businessPhone").toString(),
                            address.isString() ? address.toString() : QString(),
                            json.value("businessType").toString(),
                            json.value("roleName").toString()};
}

// An address that arrived as null was turned into an empty string, so it is written back as empty
// text and not as null. userBusinessItemFromJson accepts both.
QJsonObject userBusinessItemToJson(const UserBusinessItem& i) {
    return QJsonObject{{"userId", i.userId},
                       {"businessId", i.businessId},
                       {"businessName", i.businessName},
                       {"businessPhone", i.businessPhone},
                       {"businessAddress", i.businessAddress},
                       {"businessType", i.businessType},
                       {"roleName", i.roleName}};
}

QString roleKindLabel(const QString& roleName) {
    // Takes the part before the first underscore, so "manager_12" gives "Manager" and
    // "store_keeper_7" gives "Store". A name without an underscore is kept whole.
    QString kind = roleName.section(QLatin1Char('_'), 0, 0);
    // A role name that is empty or starts with an underscore gives an empty kind, which has no
    // first character to change.
    if (!kind.isEmpty()) kind[0] = kind[0].toUpper();
    return kind;
}

Business toBusinessDetails(const database::engine::QueryResult& r, int row, const BusinessType& type) {
    Business b;
    // Required text falls back to an empty string, while website, the notes, service and email
    // stay optional, so a reader can still tell an unset value from an empty one.
    b.id = textOrNone(r, row, "id").value_or(QString());
    b.businessName = textOrNone(r, row, "business_name").value_or(QString());
    b.businessPhone = textOrNone(r, row, "business_phone").value_or(QString());
    b.businessAddress = textOrNone(r, row, "business_address").value_or(QString());
    readBillingColumns(b, r, row);
    b.businessTypeId = textOrNone(r, row, "business_type_id").value_or(QString());
    // The type comes from the caller because the business row itself is read only for the type's
    // id. watchCurrentBusiness passes no type, so its receivers should go by businessTypeId.
    b.businessType = type;
    b.image = textOrNone(r, row, "image").value_or(QString());
    b.businessWebsite = textOrNone(r, row, "website");
    b.note = textOrNone(r, row, "note");
    b.invoiceTopNote = textOrNone(r, row, "invoice_top_note");
    b.invoiceFooterNote = textOrNone(r, row, "invoice_footer_note");
    b.businessService = textOrNone(r, row, "business_service");
    b.email = textOrNone(r, row, "email");
    return b;
}

// Expects unprefixed columns, as a plain SELECT on business_types gives them. The joined query in
// watchUserBusinessDetails renames them with "t_" and so builds its type by hand.
BusinessType businessTypeFromTableData(const database::engine::QueryResult& r, int row) {
    return BusinessType{textOrNone(r, row, "id").value_or(QString()), textOrNone(r, row, "name").value_or(QString()),
                        textOrNone(r, row, "content_key").value_or(QString()),
                        textOrNone(r, row, "source_business_id")};
}

UserBusiness userBusinessFromRow(const database::engine::QueryResult& r, int row, std::optional<Business> business,
                                 const QString& prefix) {
    auto text = [&](const char* column) {
        // Joins prefix and column, so "ub_" and "user_id" read "ub_user_id". The temporary byte
        // array lives until the end of the full expression, which keeps the pointer valid during
        // the call to textOrNone.
        return textOrNone(r, row, (prefix + QLatin1String(column)).toLatin1().constData());
    };
    return UserBusiness{text("id").value_or(QString()),        text("user_id").value_or(QString()),
                        text("user_name").value_or(QString()), text("business_id").value_or(QString()),
                        text("role_id").value_or(QString()),   std::move(business)};
}

database::ColumnMap businessToTableData(const Business& b) {
    const database::TableDef& table = database::BusinessTable::definition();
    // Collects every empty required field before anything is thrown, so the caller can show all
    // the problems at once.
    database::VerificationReport empty;
    // The names are those of the struct's fields, not of the columns, and they are what the
    // exception reports: an empty name is listed as "businessName", not "business_name".
    const std::pair<const char*, const QString*> required[] = {{"id", &b.id},
                                                               {"businessName", &b.businessName},
                                                               {"businessPhone", &b.businessPhone},
                                                               {"businessAddress", &b.businessAddress},
                                                               {"businessTypeId", &b.businessTypeId}};
    // Trimming serves the test only. A name of three spaces is rejected, but " Shop " passes and
    // is stored with its spaces.
    for (const auto& [field, value] : required)
        if (value->trimmed().isEmpty()) empty.push_back({QString::fromLatin1(field), QStringLiteral("Field is empty")});
    // The id is checked above but not put into the row; updateBusinessProfile uses it to choose
    // the row to change.
    database::ColumnMap row;
    row.insert(QStringLiteral("business_name"), b.businessName);
    row.insert(QStringLiteral("business_phone"), b.businessPhone);
    row.insert(QStringLiteral("business_address"), b.businessAddress);
    writeBillingColumns(row, b);
    insertSetColumns(row, {{"website", &b.businessWebsite},
                           {"email", &b.email},
                           {"business_service", &b.businessService},
                           {"note", &b.note},
                           {"invoice_top_note", &b.invoiceTopNote},
                           {"invoice_footer_note", &b.invoiceFooterNote}});
    // The image is not among the required fields, so an empty one is written as it is.
    row.insert(QStringLiteral("image"), b.image);
    row.insert(QStringLiteral("business_type_id"), b.businessTypeId);
    // Thrown only now because the exception also carries the text of the finished row.
    if (!empty.empty()) throw database::InvalidDataException(database::rowTextOf(table, row), empty);
    return row;
}

BusinessRepository::BusinessRepository(const core::ApiClient& client, database::engine::DatabaseClient& database,
                                       core::StorageClient& storage, core::ConnectivityService& connectivity)
    : client_(client),
      database_(database),
      storage_(storage),
      connectivity_(connectivity),
      logger_(core::Logger::get(QStringLiteral("BusinessRepository"))) {}

BusinessRepository::~BusinessRepository() = default;

database::engine::WatchSubscription BusinessRepository::watchCurrentBusiness(
    const QString& businessId, std::function<void(const Business&)> onValue,
    std::function<void(const QString&)> onError) {
    // The outer lambda holds references to this call's arguments, so it must not run after this
    // method returns. The inner ones copy the callbacks because results arrive later.
    return database::startWatch(
        [&] {
            return database_.watch(
                QStringLiteral("SELECT * FROM businesses WHERE id = ?"), {businessId},
                [onValue, onError](const database::engine::QueryResult& result) {
                    // No row is an error here too, for example when the business is not in the
                    // local database. The callback only returns and does not end the watch, so a
                    // later result with one row still reaches onValue.
                    if (result.size() != 1) {
                        // The error callback may be empty, and calling an empty std::function
                        // would throw. onValue is called without such a test, so it must be set.
                        if (onError)
                            onError(QStringLiteral("Expected exactly one business row, found %1.").arg(result.size()));
                        return;
                    }
                    onValue(toBusinessDetails(result, 0));
                },
                [onError](const QString& error) {
                    if (onError) onError(error);
                });
        },
        onError);
}

// Reads once and does not follow later changes. The select runs within the call, so the returned
// future is already finished.
QFuture<UserBusiness> BusinessRepository::watchUserBusiness(const QString& userId, const QString& businessId) {
    QPromise<UserBusiness> promise;
    promise.start();
    try {
        // An empty business id means any membership of the user. The query sets no order, so with
        // several memberships a caller must not count on which one comes first.
        const database::engine::QueryResult result =
            businessId.isEmpty()
                ? database_.select(QStringLiteral("SELECT * FROM user_business WHERE user_id = ?"), {userId})
                : database_.select(QStringLiteral("SELECT * FROM user_business WHERE user_id = ? AND business_id = ?"),
                                   {userId, businessId});
        if (result.isEmpty()) throw core::StateError(QStringLiteral("No business membership of the user."));
        promise.addResult(userBusinessFromRow(result, 0));
    } catch (...) {
        // Failures of the query and the missing membership both travel in the future, so the
        // caller handles them in one place and the method itself does not throw them.
        promise.setException(std::current_exception());
    }
    promise.finish();
    return promise.future();
}

// The business columns stay unprefixed through b.*, which is what toBusinessDetails expects; only
// the membership and type columns are renamed. Both joins are inner, so a membership whose
// business or type row is missing gives no row at all instead of a half-filled value.
database::engine::WatchSubscription BusinessRepository::watchUserBusinessDetails(
    const QString& businessId, const QString& userId, std::function<void(const UserBusiness&)> onValue,
    std::function<void(const QString&)> onError) {
    // Each table's columns under its own prefix, so equal column names do not collide.
    const QString sql = QStringLiteral(
        "SELECT ub.id AS ub_id, ub.user_id AS ub_user_id, ub.user_name AS ub_user_name, ub.business_id AS "
        "ub_business_id, "
        "ub.role_id AS ub_role_id, b.*, t.id AS t_id, t.name AS t_name, t.content_key AS t_content_key, "
        "t.source_business_id AS t_source_business_id FROM user_business ub "
        "JOIN businesses b ON b.id = ub.business_id JOIN business_types t ON t.id = b.business_type_id "
        "WHERE ub.business_id = ? AND ub.user_id = ?");
    return database::startWatch(
        [&] {
            // The arguments follow the order of the placeholders: business first, then user.
            // watchUserBusiness binds them the other way round.
            return database_.watch(
                sql, {businessId, userId},
                [onValue](const database::engine::QueryResult& result) {
                    // Calls onValue once for each row. An empty result calls neither callback,
                    // unlike watchCurrentBusiness, which reports it as an error.
                    for (int i = 0; i < result.size(); ++i) {
                        const BusinessType type{textOrNone(result, i, "t_id").value_or(QString()),
                                                textOrNone(result, i, "t_name").value_or(QString()),
                                                textOrNone(result, i, "t_content_key").value_or(QString()),
                                                textOrNone(result, i, "t_source_business_id")};
                        onValue(
                            userBusinessFromRow(result, i, toBusinessDetails(result, i, type), QStringLiteral("ub_")));
                    }
                },
                [onError](const QString& error) {
                    if (onError) onError(error);
                });
        },
        onError);
}

database::RepositoryResult<QList<BusinessType>> BusinessRepository::readLocalBusinessTypes() {
    // The operation may throw freely; its outcome is handed back as a RepositoryResult. An empty
    // table is a success with an empty list, whereas fetchBusinessTypes turns an empty list from
    // the server into a message.
    return database::runRepositoryOperation(logger_, QStringLiteral("readLocalBusinessTypes"),
                                            uikit::tr2(uikit::repository_texts::readBusinessTypesFailed), [&] {
                                                QList<BusinessType> types;
                                                const database::engine::QueryResult result =
                                                    database_.select(QStringLiteral("SELECT * FROM business_types"));
                                                for (int i = 0; i < result.size(); ++i)
                                                    types << businessTypeFromTableData(result, i);
                                                return types;
                                            });
}

core::Subscription BusinessRepository::watchBusinessProfile(const QString& businessId,
                                                            std::function<void(const Business&)> onValue) {
    // No error callback is passed on, so the receiver hears only of good values. A missing row or
    // a failing query shows itself as no call at all.
    return core::holdAsSubscription(watchCurrentBusiness(businessId, std::move(onValue)));
}

database::RepositoryResult<> BusinessRepository::updateBusinessProfile(const Business& business) {
    return database::runRepositoryOperation(
        logger_, QStringLiteral("updateBusinessProfile"), uikit::tr2(kUpdateBusinessProfileFailed), [&] {
            // Built before the batch is opened, so a business with an empty required field throws
            // while the database is still untouched.
            const database::ColumnMap row = businessToTableData(business);
            database_.batch([&](database::engine::Batch& batch) {
                database::engine::batchUpdate(batch, database::BusinessTable::definition(), row,
                                              QStringLiteral("\"id\" = ?"), {business.id});
            });
        });
}

QFuture<QList<UserBusinessItem>> BusinessRepository::fetchUserBusinesses(const QString& userId) {
    const core::ApiClient* client = &client_;
    core::StorageClient* storage = &storage_;
    // Escaping keeps the id within one path segment: "a/b" becomes "a%2Fb" and does not add a
    // level to the path.
    const QUrl url(core::authApiBase(client_.apiBase()) + QStringLiteral("/userBusiness/") +
                   QString::fromLatin1(QUrl::toPercentEncoding(userId)));
    return core::runApiCall<QList<UserBusinessItem>>(
        &connectivity_, logger_, {}, [=]() -> QFuture<QList<UserBusinessItem>> {
            return client->getJson(bearerOptions(*storage), url).then([](const core::ApiResponse& r) {
                const QJsonObject reply = core::readResponseObject(r);
                const QJsonValue success = reply.value("success");
                const QJsonValue list = reply.value("userBusiness");
                // A false "success" is thrown here, while createBusiness and deleteBusiness return
                // it as a refusal: the result is a plain list and has no place for a message.
                if (!success.isBool() || !list.isArray() || !success.toBool())
                    throw core::InvalidJsonException(QStringLiteral("Invalid data ") + core::replyText(reply));
                QList<UserBusinessItem> items;
                for (const QJsonValue& element : list.toArray()) {
                    // One bad element fails the whole request, so the caller does not get a list
                    // with businesses silently left out.
                    if (!element.isObject()) throw core::FormatException(QStringLiteral("Invalid data: not an object"));
                    items << userBusinessItemFromJson(element.toObject());
                }
                return items;
            });
        });
}

QFuture<Refusal> BusinessRepository::createBusiness(const QString& businessAddress, const QString& businessName,
                                                    const QString& businessTypeId, const QString& userId) {
    const core::ApiClient* client = &client_;
    core::StorageClient* storage = &storage_;
    const QUrl url(core::authApiBase(client_.apiBase()) + QStringLiteral("/business/create"));
    // QJsonObject sorts its keys, so the body goes out as businessAddress, businessName,
    // businessTypeId, userId whatever the order written here. Use orderedBody's way in the auth
    // service if an order ever matters.
    const QString body = compact(QJsonObject{{"userId", userId},
                                             {"businessName", businessName},
                                             {"businessAddress", businessAddress},
                                             {"businessTypeId", businessTypeId}});
    return core::runApiCall<Refusal>(
        &connectivity_, logger_, {.failureText = kCreateBusinessFailed}, [=]() -> QFuture<Refusal> {
            // Only acceptance or refusal is passed on; anything else in the reply, such as details
            // of the new business, is dropped.
            return client->postJson(bearerOptions(*storage, body), url).then(&readCreateOrDeleteReply);
        });
}

QFuture<Refusal> BusinessRepository::deleteBusiness(const QString& businessId) {
    const core::ApiClient* client = &client_;
    core::StorageClient* storage = &storage_;
    const QUrl url(core::authApiBase(client_.apiBase()) + QStringLiteral("/business/") +
                   QString::fromLatin1(QUrl::toPercentEncoding(businessId)));
    return core::runApiCall<Refusal>(
        &connectivity_, logger_, {.failureText = kDeleteBusinessFailed}, [=]() -> QFuture<Refusal> {
            // Acceptance by the server does not remove the local row here, so a watch on the
            // business does not change through this call itself.
            return client->deleteRequest(bearerOptions(*storage), url).then(&readCreateOrDeleteReply);
        });
}

// The kept list sits behind a shared pointer so that a reply still has a valid list to fill when
// the repository is destroyed while its request runs.
BusinessTypeRepository::BusinessTypeRepository(const core::ApiClient& client, core::ConnectivityService& connectivity)
    : client_(client),
      connectivity_(connectivity),
      logger_(core::Logger::get(QStringLiteral("BusinessTypeRepository"))),
      kept_(std::make_shared<QList<BusinessType>>()) {}

BusinessTypeRepository::~BusinessTypeRepository() = default;

QFuture<BusinessTypesResult> BusinessTypeRepository::fetchBusinessTypes() {
    // An empty list stands for "not fetched yet". Once it is filled, the answer comes from memory
    // without a connectivity check, and later changes on the server are not seen by this
    // repository.
    if (!kept_->isEmpty()) return readyFuture(BusinessTypesResult{std::nullopt, *kept_});
    const core::ApiClient* client = &client_;
    // Copies the pointer, not the list. Two calls made before the first reply both send a request,
    // and the later reply overwrites the list.
    auto kept = kept_;
    const QUrl url(client_.apiBase() + QStringLiteral("/api/BusinessType"));
    return core::runApiCall<BusinessTypesResult>(
        &connectivity_, logger_, {.failureText = kBusinessTypesFailed}, [=]() -> QFuture<BusinessTypesResult> {
            // Builds its own options instead of using bearerOptions, so the types can be fetched
            // before any token record is stored.
            core::ApiRequestOptions options;
            options.interceptors = {};
            return client->getJson(options, url).then([kept](const core::ApiResponse& r) {
                // Parsed directly because this reply is a list at the top level, not an object.
                // Unreadable JSON gives a null document, which is not an array and so throws the
                // same exception.
                const QJsonDocument doc = QJsonDocument::fromJson(r.body);
                if (!doc.isArray()) throw core::FormatException(QStringLiteral("Invalid data: not a list"));
                QList<BusinessType> types;
                for (const QJsonValue& element : doc.array()) {
                    if (!element.isObject()) throw core::FormatException(QStringLiteral("Invalid data: not an object"));
                    types << businessTypeFromJson(element.toObject());
                }
                // An empty list becomes a message and is not kept, so the next call asks the
                // server again. The list is stored only after every element has been read, so a
                // failed reply does not leave a partial one behind.
                if (types.isEmpty()) return BusinessTypesResult{kBusinessTypesFailed, {}};
                *kept = types;
                return BusinessTypesResult{std::nullopt, types};
            });
        });
}

}  // namespace accounts
