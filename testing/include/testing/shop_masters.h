#pragma once
// The master rows a shop's products name, as the server sends them: the business and its type,
// and (downloadShopMasters) the global category "cat-1" (Grocery) and the global unit "unit-1"
// (short name pc) written by `user`.
#include "testing/app_database.h"

#include <QString>

namespace testing_support {

// The business type "type-1" (Grocery) and the business `business` of that type named `name`, at
// 01700000000 in Dhaka.
inline void downloadBusiness(TempAppDatabase& database, const QString& business, const QString& name) {
    database.download("business_types", "type-1", {{"name", "Grocery"}, {"content_key", "grocery"}});
    database.download("businesses", business,
                      {{"business_name", name},
                       {"business_phone", "01700000000"},
                       {"business_address", "Dhaka"},
                       {"business_type_id", "type-1"}});
}

inline void downloadShopMasters(TempAppDatabase& database, const QString& business, const QString& user) {
    downloadBusiness(database, business, QStringLiteral("Shop"));
    database.download("product_categories", "cat-1",
                      {{"name", "Grocery"}, {"is_global", 1}, {"is_parent", 1}, {"created_by", user}, {"created_at", 1}});
    database.download("mst_tbl_units", "unit-1",
                      {{"name", "Piece"}, {"short_name", "pc"}, {"is_global", 1}, {"created_by", user}, {"created_at", 1}});
}

}  // namespace testing_support
