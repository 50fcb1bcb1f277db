#pragma once
// A table column that shows several badges side by side (the sale list's and the total sale
// list's status cells): the badges of a row are asked for when it is drawn.
#include "uikit/cards.h"
#include "uikit/list_page_badges.h"

#include <QString>

#include <functional>
#include <vector>

namespace sales {

struct SaleBadge {
    QString text;
    uikit::ConditionTextType tone = uikit::ConditionTextType::neutral;
    // The lightning mark of a quick sale.
    bool quickSaleTag = false;
    bool operator==(const SaleBadge&) const = default;
};

// The kit's badges column over the sale badges: a quick sale tag is a squared primary pill with
// the lightning mark.
class SaleBadgesDelegate : public uikit::ListBadgesDelegate {
public:
    using BadgesOf = std::function<std::vector<SaleBadge>(int row)>;
    SaleBadgesDelegate(BadgesOf badgesOf, QObject* parent = nullptr);
};

// The cell text of badges (what the table holds for the column): their texts joined by " ".
QString badgesText(const std::vector<SaleBadge>& badges);

}  // namespace sales
