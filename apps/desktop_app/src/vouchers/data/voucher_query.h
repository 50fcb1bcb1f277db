#pragma once
// A read's SQL with its bound values, as the kinds' repositories build their list and watch reads.
#include <QString>
#include <QVariantList>

namespace vouchers {

struct BoundQuery {
    QString sql;
    QVariantList params;
};

}  // namespace vouchers
