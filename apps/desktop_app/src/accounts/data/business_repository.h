#pragma once
// The signed-in user's businesses as the server lists them, creating and deleting a business,
// the business types (fetched once per run), and the current business from the local tables.
#include "accounts/data/account_futures.h"
#include "core/api/api_client.h"
#include "core/foundation/logger.h"
#include "core/network/connectivity_service.h"
#include "core/storage/storage_client.h"
#include "database/engine/database_client.h"

#include <QFuture>
#include <QJsonObject>
#include <QList>
#include <QObject>

#include <memory>
#include <optional>

namespace accounts {

inline const QString kCreateBusinessFailed = QStringLiteral("Couldn't Create Business!");
inline const QString kDeleteBusinessFailed = QStringLiteral("Couldn't Delete Business!");
inline const QString kBusinessTypesFailed = QStringLiteral("Couldn't get the Business Types!");

struct BusinessType {
    QString id;
    QString name;
    QString contentKey;
    std::optional<QString> sourceBusinessId;
    bool operator==(const BusinessType&) const = default;
};
inline const BusinessType emptyBusinessType{};
// "id", "name" and "contentKey" as texts, else FormatException "Invalid data: " + element.
BusinessType businessTypeFromJson(const QJsonObject& json);
QJsonObject businessTypeToJson(const BusinessType& type);

struct UserBusinessItem {
    QString userId;
    QString businessId;
    QString businessName;
    QString businessPhone;
    QString businessAddress;
    QString businessType;
    QString roleName;
    bool operator==(const UserBusinessItem&) const = default;
};
inline const UserBusinessItem emptyUserBusinessItem{};
// Every key a text; "businessAddress" may be null (the empty text). Else FormatException.
UserBusinessItem userBusinessItemFromJson(const QJsonObject& json);
QJsonObject userBusinessItemToJson(const UserBusinessItem& item);
// The role's kind ("owner_role" -> "Owner").
QString roleKindLabel(const QString& roleName);

struct Business {
    QString id;
    QString businessName;
    QString businessPhone;
    QString businessAddress;
    std::optional<QString> billingAddress;
    std::optional<QString> billingPhone;
    std::optional<QString> city;
    std::optional<QString> postalCode;
    std::optional<QString> country;
    QString businessTypeId;
    BusinessType businessType;
    QString image;
    std::optional<QString> businessWebsite;
    std::optional<QString> note;
    std::optional<QString> invoiceTopNote;
    std::optional<QString> invoiceFooterNote;
    std::optional<QString> businessService;
    std::optional<QString> email;
    bool operator==(const Business&) const = default;
};
// Row `row` of a "businesses" query selecting its columns by name.
Business toBusinessDetails(const database::engine::QueryResult& result, int row,
                           const BusinessType& type = emptyBusinessType);

class BusinessRepository {
public:
    BusinessRepository(const core::ApiClient& client, database::engine::DatabaseClient& database,
                       core::StorageClient& storage, core::ConnectivityService& connectivity);
    ~BusinessRepository();

    // The business of that id now and after each change of "businesses"; a run without exactly
    // one row reports an error instead.
    [[nodiscard]] database::engine::WatchSubscription watchCurrentBusiness(
        const QString& businessId, std::function<void(const Business&)> onValue,
        std::function<void(const QString&)> onError = {});

    // GET "/userBusiness/<userId>": "success" true and a "userBusiness" list, else InvalidJsonException.
    QFuture<QList<UserBusinessItem>> fetchUserBusinesses(const QString& userId);
    // POST "/business/create" {"userId", "businessName", "businessAddress", "businessTypeId"}.
    QFuture<Refusal> createBusiness(const QString& businessAddress, const QString& businessName,
                                    const QString& businessTypeId, const QString& userId);
    // DELETE "/business/<businessId>".
    QFuture<Refusal> deleteBusiness(const QString& businessId);

private:
    const core::ApiClient& client_;
    database::engine::DatabaseClient& database_;
    core::StorageClient& storage_;
    core::ConnectivityService& connectivity_;
    const core::Logger& logger_;
};

struct BusinessTypesResult {
    std::optional<QString> failure;
    QList<BusinessType> types;
    bool operator==(const BusinessTypesResult&) const = default;
};

class BusinessTypeRepository {
public:
    BusinessTypeRepository(const core::ApiClient& client, core::ConnectivityService& connectivity);
    ~BusinessTypeRepository();
    // The kept list when there is one; otherwise GET "/api/BusinessType" (no token, no checks).
    // An empty answer gives "Couldn't get the Business Types!" and keeps nothing.
    QFuture<BusinessTypesResult> fetchBusinessTypes();
    const QList<BusinessType>& keptTypes() const { return *kept_; }

private:
    const core::ApiClient& client_;
    core::ConnectivityService& connectivity_;
    const core::Logger& logger_;
    std::shared_ptr<QList<BusinessType>> kept_;
};

}  // namespace accounts
