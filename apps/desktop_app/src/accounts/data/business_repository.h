#pragma once
// The signed-in user's businesses as the server lists them, creating and deleting a business,
// the business types (fetched once per run), and the current business from the local tables.
#include "accounts/data/account_futures.h"
#include "accounts/data/user_account.h"
#include "core/api/api_client.h"
#include "core/foundation/logger.h"
#include "core/foundation/subscription.h"
#include "core/network/connectivity_service.h"
#include "core/storage/storage_client.h"
#include "database/engine/database_client.h"
#include "database/engine/repository_result.h"
#include "uikit/texts/repository_texts.h"
#include "database/schema/column_map.h"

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
inline constexpr uikit::Tx kUpdateBusinessProfileFailed = uikit::repository_texts::updateBusinessProfileFailed;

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
    // The billing address, as a user carries it.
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

// A "business_types" row selected by its column names (all four fields).
BusinessType businessTypeFromTableData(const database::engine::QueryResult& result, int row);

// One "user_business" row, with the business when the query joined it.
struct UserBusiness {
    QString id;
    QString userId;
    QString userName;  // empty when the row holds none
    QString businessId;
    QString roleId;
    std::optional<Business> business;
    bool operator==(const UserBusiness&) const = default;
};
// Row `row` of a "user_business" query; `prefix` names the columns' table alias ("ub." columns
// selected as "ub_id" and so on are read with prefix "ub_").
UserBusiness userBusinessFromRow(const database::engine::QueryResult& result, int row,
                                 std::optional<Business> business = std::nullopt, const QString& prefix = {});

// The "businesses" columns a profile write sets: the values present, never the created/updated
// stamps. Throws the database layer's InvalidDataException "Field is empty" when the id, name,
// phone, address or type id is empty.
database::ColumnMap businessToTableData(const Business& business);

// A business's profile as other screens follow and write it; BusinessRepository is the real one.
class BusinessProfileStore {
public:
    virtual ~BusinessProfileStore() = default;
    // The business of that id now and after each change of its row.
    [[nodiscard]] virtual core::Subscription watchBusinessProfile(const QString& businessId,
                                                                  std::function<void(const Business&)> onValue) = 0;
    // Writes the business's row; else its failure.
    virtual database::RepositoryResult<> updateBusinessProfile(const Business& business) = 0;
};

class BusinessRepository : public BusinessProfileStore {
public:
    BusinessRepository(const core::ApiClient& client, database::engine::DatabaseClient& database,
                       core::StorageClient& storage, core::ConnectivityService& connectivity);
    ~BusinessRepository() override;

    // The business of that id now and after each change of "businesses"; a run without exactly
    // one row reports an error instead.
    [[nodiscard]] database::engine::WatchSubscription watchCurrentBusiness(
        const QString& businessId, std::function<void(const Business&)> onValue,
        std::function<void(const QString&)> onError = {});

    // The user's membership rows read once: the one of `businessId` when given, else the first.
    // Fails when there is none.
    QFuture<UserBusiness> watchUserBusiness(const QString& userId, const QString& businessId = {});
    // The user's membership of the business with the business and its type, now and after each
    // change of "user_business", "businesses" or "business_types".
    [[nodiscard]] database::engine::WatchSubscription watchUserBusinessDetails(
        const QString& businessId, const QString& userId, std::function<void(const UserBusiness&)> onValue,
        std::function<void(const QString&)> onError = {});
    // All local business types, in the database's order.
    database::RepositoryResult<QList<BusinessType>> readLocalBusinessTypes();
    // Writes the business's row; else kUpdateBusinessProfileFailed.
    database::RepositoryResult<> updateBusinessProfile(const Business& business) override;
    // watchCurrentBusiness as a Subscription.
    [[nodiscard]] core::Subscription watchBusinessProfile(const QString& businessId,
                                                          std::function<void(const Business&)> onValue) override;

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
