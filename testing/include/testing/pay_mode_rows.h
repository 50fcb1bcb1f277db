#pragma once
// The pay modes a voucher's widget and state tests offer, as the application's own rows are.
#include "settings/data/pay_mode_models.h"

#include <QString>

#include <vector>

namespace testing_support {

// The built-in pay modes Cash "pm-cash" and Due "pm-due" (global, made by "system"), in that order.
inline std::vector<settings::PayMode> builtInCashAndDue() {
    settings::PayMode cash{.id = QStringLiteral("pm-cash"), .isGlobal = true, .createdBy = QStringLiteral("system")};
    cash.name = QStringLiteral("Cash");
    cash.contentKey = QStringLiteral("cash");
    settings::PayMode due{.id = QStringLiteral("pm-due"), .isGlobal = true, .createdBy = QStringLiteral("system")};
    due.name = QStringLiteral("Due");
    due.contentKey = QStringLiteral("due");
    return {cash, due};
}

// The built-in Due "pm-due" as its row is stored: global, made by `createdBy` at 1.
inline settings::PayMode storedBuiltInDue(const QString& createdBy) {
    return settings::PayMode{
        .id = "pm-due", .isGlobal = true, .createdBy = createdBy, .createdAt = 1, .name = "Due", .contentKey = "due"};
}

}  // namespace testing_support
