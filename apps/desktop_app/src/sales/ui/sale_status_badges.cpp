#include "sales/ui/sale_status_badges.h"

#include "uikit/theme.h"

#include <QStringList>

namespace sales {

namespace {

uikit::ListBadgePill pillOf(const SaleBadge& badge) {
    if (badge.quickSaleTag) return {QStringLiteral("⚡ ") + badge.text, uikit::colors::primary, 0.08, true};
    return {badge.text, uikit::conditionColor(badge.tone)};
}

}  // namespace

SaleBadgesDelegate::SaleBadgesDelegate(BadgesOf badgesOf, QObject* parent)
    : uikit::ListBadgesDelegate(
          [badgesOf = std::move(badgesOf)](int row) {
              std::vector<uikit::ListBadgePill> pills;
              if (!badgesOf) return pills;
              for (const SaleBadge& badge : badgesOf(row)) pills.push_back(pillOf(badge));
              return pills;
          },
          parent) {}

QString badgesText(const std::vector<SaleBadge>& badges) {
    QStringList texts;
    for (const SaleBadge& badge : badges) texts << badge.text;
    return texts.join(QStringLiteral(" "));
}

}  // namespace sales
