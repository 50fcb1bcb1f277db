/*
 * Reads the users linked to one business and delivers them as models: the watch runs the query,
 * and each row passes through JSON to the model's own parser.
 */
#include "reports/data/business_user_repository.h"

#include <QJsonObject>

namespace reports {

ReportQuery businessUsersLocalQuery(const QString& businessId) {
    // The link's own user name wins over the one in users. The left join keeps a link without a
    // users row: phone and address become '', and a name missing on both sides becomes '' and
    // sorts first.
    return ReportQuery{QStringLiteral("SELECT ub.user_id AS id, "
                                      "COALESCE(ub.user_name, u.user_name, '') AS userName, "
                                      "COALESCE(u.user_phone, '') AS userPhone, "
                                      "COALESCE(u.billing_address, '') AS billingAddress, "
                                      "'' AS roleName, ub.role_id AS roleId "
                                      "FROM user_business ub LEFT JOIN users u ON u.id = ub.user_id "
                                      "WHERE ub.business_id = ? ORDER BY userName ASC"),
                       {businessId},
                       {}};
}

database::engine::WatchSubscription watchBusinessUsersLocal(ReportRepository& reports, const QString& businessId,
                                                            ReportRepository::RowsCallback<BusinessUserModel> onList,
                                                            ReportRepository::ErrorCallback onError) {
    return reports.watchRows<BusinessUserModel>(
        businessUsersLocalQuery(businessId),
        [](const ResultRow& r) {
            // The query's column aliases double as the JSON keys, so renaming one means changing
            // both.
            QJsonObject json;
            for (const char* key : {"id", "userName", "userPhone", "billingAddress", "roleName", "roleId"})
                json.insert(QLatin1String(key), r.text(QLatin1String(key)));
            return BusinessUserModel::fromJson(json);
        },
        std::move(onList), std::move(onError));
}

}  // namespace reports
