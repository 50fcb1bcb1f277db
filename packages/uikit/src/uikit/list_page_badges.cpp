/*
 * Draws table cells that hold a row of small coloured pills. The delegate first lets the style
 * paint an ordinary cell with no text, then asks its callback for the row's pills and passes them
 * to the free painting function. That function measures all pills before drawing the first,
 * because centring needs the total width.
 */
#include "uikit/list_page_badges.h"

#include "uikit/theme.h"

#include <QApplication>
#include <QPainter>

namespace uikit {

ListBadgesDelegate::ListBadgesDelegate(PillsOf pillsOf, QObject* parent)
    : QStyledItemDelegate(parent), pillsOf_(std::move(pillsOf)) {}

void ListBadgesDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The cell's ground and bottom line as every other cell has them, without its text.
    QStyleOptionViewItem cell(option);
    // This fills the text from the model, so the clearing has to come after it.
    initStyleOption(&cell, index);
    cell.text.clear();
    const QWidget* view = cell.widget;
    (view ? view->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &cell, p, view);
    if (pillsOf_) paintListBadgePills(p, option.rect, pillsOf_(index.row()));
}

void paintListBadgePills(QPainter* p, const QRect& cell, const std::vector<ListBadgePill>& pills) {
    if (pills.empty()) return;
    const QFont font = appFont(12, 500);
    const QFontMetrics metrics(font);
    constexpr int kGap = 6;
    std::vector<QSize> sizes;
    int total = 0;
    for (const ListBadgePill& pill : pills) {
        sizes.emplace_back(metrics.horizontalAdvance(pill.text) + 12, metrics.height() + 4);
        total += sizes.back().width();
    }
    // Pills 40 and 50 wide total 96 with one gap, so the first starts 48 left of the centre and
    // the second 46 further on. The early return for no pills keeps the unsigned size() - 1 from
    // wrapping.
    total += kGap * int(pills.size() - 1);
    int x = cell.center().x() - total / 2;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setFont(font);
    for (size_t i = 0; i < pills.size(); ++i) {
        const QSize size = sizes[i];
        const QRect box(QPoint(x, cell.center().y() - size.height() / 2), size);
        const QColor colour = pills[i].colour;
        QColor fill = colour;
        fill.setAlphaF(pills[i].fillAlpha);
        QColor line = colour;
        line.setAlphaF(0.375);
        p->setBrush(fill);
        p->setPen(QPen(line, 1.25));
        const qreal radius = pills[i].squared ? 4.0 : size.height() / 2.0;
        p->drawRoundedRect(QRectF(box), radius, radius);
        p->setPen(colour);
        p->drawText(box, Qt::AlignCenter, pills[i].text);
        x += size.width() + kGap;
    }
    p->restore();
}

}  // namespace uikit
