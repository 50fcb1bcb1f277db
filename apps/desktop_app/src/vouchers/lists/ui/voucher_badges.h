#pragma once
// A voucher list row's badges: the pills its delegate draws and the text they read as.
#include "uikit/list_page_badges.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace vouchers {

// The pills of a row: `badgesOf` answers its badges (none: no pills), `pillOf` draws each one.
template <class Badge, class PillOf>
uikit::ListBadgesDelegate::PillsOf badgePills(std::function<std::vector<Badge>(int row)> badgesOf, PillOf pillOf) {
    return [badgesOf = std::move(badgesOf), pillOf](int row) {
        std::vector<uikit::ListBadgePill> pills;
        if (!badgesOf) return pills;
        for (const Badge& badge : badgesOf(row)) pills.push_back(pillOf(badge));
        return pills;
    };
}

// The badges' texts, one space apart.
template <class Badge>
QString joinedBadgeTexts(const std::vector<Badge>& badges) {
    QStringList texts;
    for (const Badge& badge : badges) texts << badge.text;
    return texts.join(QStringLiteral(" "));
}

}  // namespace vouchers
