#include "sales/ui/sale_status_badges.h"

#include "uikit/theme.h"

#include <QApplication>
#include <QPainter>
#include <QStringList>

namespace sales {

SaleBadgesDelegate::SaleBadgesDelegate(BadgesOf badgesOf, QObject* parent)
    : QStyledItemDelegate(parent),
      badgesOf_(std::move(badgesOf)) {}

QString badgesText(const std::vector<SaleBadge>& badges) {
    QStringList texts;
    for (const SaleBadge& badge : badges) texts << badge.text;
    return texts.join(QStringLiteral(" "));
}

void SaleBadgesDelegate::paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    // The cell's ground and bottom line as every other cell has them, without its text.
    QStyleOptionViewItem cell(option);
    initStyleOption(&cell, index);
    cell.text.clear();
    const QWidget* view = cell.widget;
    (view ? view->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &cell, p, view);
    const std::vector<SaleBadge> badges = badgesOf_ ? badgesOf_(index.row()) : std::vector<SaleBadge>{};
    if (badges.empty()) return;
    const QFont font = uikit::appFont(12, 500);
    const QFontMetrics metrics(font);
    constexpr int kGap = 6;
    std::vector<QSize> sizes;
    int total = 0;
    for (const SaleBadge& badge : badges) {
        const QString text = badge.quickSaleTag ? QStringLiteral("⚡ ") + badge.text : badge.text;
        sizes.emplace_back(metrics.horizontalAdvance(text) + 12, metrics.height() + 4);
        total += sizes.back().width();
    }
    total += kGap * int(badges.size() - 1);
    int x = option.rect.center().x() - total / 2;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setFont(font);
    for (size_t i = 0; i < badges.size(); ++i) {
        const QSize size = sizes[i];
        const QRect pill(QPoint(x, option.rect.center().y() - size.height() / 2), size);
        const QColor color = badges[i].quickSaleTag ? uikit::colors::primary : uikit::conditionColor(badges[i].tone);
        QColor fill = color;
        fill.setAlphaF(badges[i].quickSaleTag ? 0.08 : 0.125);
        QColor line = color;
        line.setAlphaF(0.375);
        p->setBrush(fill);
        p->setPen(QPen(line, 1.25));
        const qreal radius = badges[i].quickSaleTag ? 4.0 : size.height() / 2.0;
        p->drawRoundedRect(QRectF(pill), radius, radius);
        p->setPen(color);
        p->drawText(pill, Qt::AlignCenter,
                    badges[i].quickSaleTag ? QStringLiteral("⚡ ") + badges[i].text : badges[i].text);
        x += size.width() + kGap;
    }
    p->restore();
}

}  // namespace sales
