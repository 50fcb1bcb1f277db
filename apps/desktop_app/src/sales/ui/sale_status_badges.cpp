/*
 * Draws a row's sale badges as the list kit's pills and joins the badge texts for the cell's
 * value.
 */
#include "sales/ui/sale_status_badges.h"

#include "uikit/theme.h"
#include "vouchers/lists/ui/voucher_badges.h"

#include <QStringList>

namespace sales {

namespace {

uikit::ListBadgePill pillOf(const SaleBadge& badge) {
    // A quick sale tag ignores the badge's tone: its colour is always the primary one.
    if (badge.quickSaleTag) return {QStringLiteral("⚡ ") + badge.text, uikit::colors::primary, 0.08, true};
    return {badge.text, uikit::conditionColor(badge.tone)};
}

}  // namespace

SaleBadgesDelegate::SaleBadgesDelegate(BadgesOf badgesOf, QObject* parent)
    : uikit::ListBadgesDelegate(vouchers::badgePills(std::move(badgesOf), pillOf), parent) {}

QString badgesText(const std::vector<SaleBadge>& badges) { return vouchers::joinedBadgeTexts(badges); }

}  // namespace sales
