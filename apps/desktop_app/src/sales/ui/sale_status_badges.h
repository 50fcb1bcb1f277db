#pragma once
// A table column that shows several badges side by side (the sale list's and the total sale
// list's status cells): the badges of a row are asked for when it is drawn.
#include "uikit/cards.h"

#include <QString>
#include <QStyledItemDelegate>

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

class SaleBadgesDelegate : public QStyledItemDelegate {
public:
    using BadgesOf = std::function<std::vector<SaleBadge>(int row)>;
    SaleBadgesDelegate(BadgesOf badgesOf, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    BadgesOf badgesOf_;
};

// The cell text of badges (what the table holds for the column): their texts joined by " ".
QString badgesText(const std::vector<SaleBadge>& badges);

}  // namespace sales
