#pragma once
// A list table's column that shows several badges side by side, centred in the cell: each a
// rounded pill of its colour (a light fill, a thin line, the text in the colour). The badges of a
// row are asked for when it is drawn.
#include <QColor>
#include <QString>
#include <QStyledItemDelegate>

#include <functional>
#include <vector>

namespace uikit {

struct ListBadgePill {
    QString text;
    QColor colour;
    qreal fillAlpha = 0.125;
    // Corners of radius 4 instead of a round end.
    bool squared = false;
};

// Paints the pills side by side, centred in `cell` (12 px medium text, 6 px apart).
void paintListBadgePills(QPainter* painter, const QRect& cell, const std::vector<ListBadgePill>& pills);

class ListBadgesDelegate : public QStyledItemDelegate {
public:
    using PillsOf = std::function<std::vector<ListBadgePill>(int row)>;
    explicit ListBadgesDelegate(PillsOf pillsOf, QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    PillsOf pillsOf_;
};

}  // namespace uikit
