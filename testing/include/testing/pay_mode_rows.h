#pragma once
// The pay modes a voucher's widget and state tests offer, as the application's own rows are (the
// built-in rows the stand-in server seeds, as master_rows.h gives them to database tests).
#include "seeded_master_rows.h"
#include "settings/data/pay_mode_models.h"

#include <QString>

#include <vector>

namespace testing_support {

// The built-in pay mode of this content key ("cash", "due", ...) under its test id ("pm-<key>"),
// global and made by `createdBy` at `createdAt`.
inline settings::PayMode builtInPayMode(const QString& contentKey, const QString& createdBy, qint64 createdAt) {
    settings::PayMode mode{.id = QStringLiteral("pm-") + contentKey,
                           .isGlobal = true,
                           .stamp = {.createdBy = createdBy, .createdAt = createdAt}};
    for (const auto& [key, name] : standin::kGlobalPayModes)
        if (contentKey == QLatin1String(key)) mode.name = QLatin1String(name);
    mode.contentKey = contentKey;
    return mode;
}

// The built-in pay modes Cash "pm-cash" and Due "pm-due" (global, made by "system"), in that order.
inline std::vector<settings::PayMode> builtInCashAndDue() {
    return {builtInPayMode(QStringLiteral("cash"), QStringLiteral("system"), 0),
            builtInPayMode(QStringLiteral("due"), QStringLiteral("system"), 0)};
}

// The built-in Due "pm-due" as its row is stored: global, made by `createdBy` at 1.
inline settings::PayMode storedBuiltInDue(const QString& createdBy) {
    return builtInPayMode(QStringLiteral("due"), createdBy, 1);
}

}  // namespace testing_support
