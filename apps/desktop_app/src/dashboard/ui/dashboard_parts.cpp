#include "dashboard/ui/dashboard_parts.h"

#include "uikit/assets.h"
#include "uikit/layout.h"
#include "uikit/small_views.h"
#include "uikit/theme.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextLayout>
#include <QVBoxLayout>

namespace dashboard {

namespace {

constexpr int kBadgeSize = 40;
constexpr int kBadgeSvgSize = 30;

// The lines of `text` in `font` at `width`, at most `maxLines`, the last cut with an ellipsis.
QStringList clippedLines(const QString& text, const QFont& font, int width, int maxLines) {
    QStringList lines;
    if (text.isEmpty() || width <= 0) return lines;
    const QFontMetrics metrics(font);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        const int start = line.textStart();
        if (lines.size() == maxLines - 1) {
            lines << metrics.elidedText(text.mid(start).simplified(), Qt::ElideRight, width);
            break;
        }
        lines << text.mid(start, line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

// The icon and the title on one line, the amount below.
void figureLayout(QVBoxLayout* column, QWidget* owner, QLabel* icon, ClippedLabel* title, QLabel* value) {
    auto* top = new QHBoxLayout();
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(8);
    top->addWidget(icon, 0, Qt::AlignVCenter);
    top->addWidget(title, 1, Qt::AlignVCenter);
    column->addLayout(top);
    column->addSpacing(6);
    column->addWidget(value);
    title->setFont(uikit::appFont(uikit::responsiveDouble(owner, 14, 12, 13), 600));
    value->setFont(uikit::appFont(uikit::responsiveDouble(owner, 18, 14, 16), 700));
}

}  // namespace

QPixmap svgPixmap(const QString& assetPath, QSize size, std::optional<QColor> color, qreal ratio) {
    if (color) return uikit::tintedSvgPixmap(assetPath, *color, size, ratio);
    QSvgRenderer renderer(uikit::assetPath(assetPath));
    if (!renderer.isValid()) return {};
    QPixmap pixmap(size * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    renderer.render(&p, QRectF(QPointF(0, 0), QSizeF(size)));
    return pixmap;
}

ClippedLabel::ClippedLabel(int maxLines, QWidget* parent) : QLabel(parent), maxLines_(std::max(1, maxLines)) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QSize ClippedLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    const int lines = std::max<int>(1, clippedLines(text(), font(), std::max(width(), 1), maxLines_).size());
    return {metrics.horizontalAdvance(text()) + 2, metrics.lineSpacing() * (maxLines_ > 1 ? lines : 1)};
}

QSize ClippedLabel::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(QStringLiteral("...")), metrics.lineSpacing()};
}

QStringList ClippedLabel::shownLines() const { return clippedLines(text(), font(), width(), maxLines_); }

void ClippedLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(foregroundRole()));
    const QFontMetrics metrics(font());
    const QStringList lines = shownLines();
    const int height = metrics.lineSpacing() * int(lines.size());
    int y = (alignment() & Qt::AlignTop) ? 0 : std::max(0, (this->height() - height) / 2);
    for (const QString& line : lines) {
        p.drawText(QRect(0, y, width(), metrics.lineSpacing()), int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter,
                   line);
        y += metrics.lineSpacing();
    }
}

QLabel* makeSvgIconBadge(const SvgIconBadge& badge, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("svgIconBadge"));
    label->setFixedSize(kBadgeSize, kBadgeSize);
    label->setAlignment(Qt::AlignCenter);
    label->setContentsMargins(badge.padding, badge.padding, badge.padding, badge.padding);
    label->setStyleSheet(
        QStringLiteral("background: %1; border-radius: %2px;").arg(uikit::css(badge.color)).arg(badge.radius));
    // The SVG is asked for at 30 × 30 and drawn inside the padding.
    const int inner = std::min(kBadgeSvgSize, kBadgeSize - 2 * badge.padding);
    label->setPixmap(svgPixmap(badge.assetPath, QSize(inner, inner), std::nullopt, label->devicePixelRatioF()));
    return label;
}

QLabel* makeGraphTitleBadge(QWidget* parent) {
    return makeSvgIconBadge({QStringLiteral("packages/uikit/assets/icons/weeks_sales_purchases_desktop.svg"), 8,
                             uikit::colors::splash, 8},
                            parent);
}

QLabel* svgIconLabel(const QString& assetPath, int size, std::optional<QColor> color, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFixedSize(size, size);
    label->setPixmap(svgPixmap(assetPath, QSize(size, size), color, label->devicePixelRatioF()));
    return label;
}

DashboardTile::DashboardTile(Options options, QWidget* parent)
    : uikit::AccentCard(uikit::AccentCard::Options{uikit::BorderShadowGeometry::top, false, uikit::colors::primary,
                                                   options.backgroundColor.value_or(QColor(Qt::white)), 10,
                                                   QMargins(12, 10, 12, 10)},
                        parent) {
    setCursor(Qt::PointingHandCursor);
    setOnTap(std::move(options.onTap));
    title_ = new ClippedLabel(1, this);
    title_->setObjectName(QStringLiteral("tileTitle"));
    title_->setText(options.title);
    value_ = new QLabel(options.valueText, this);
    value_->setObjectName(QStringLiteral("tileValue"));
    value_->setStyleSheet(QStringLiteral("color: %1;").arg(uikit::css(options.valueColor)));
    const int iconSize = int(uikit::responsiveDouble(this, 24, 18, 20));
    figureLayout(contentLayout(), this, svgIconLabel(options.iconAsset, iconSize, options.iconColor, this), title_,
                 value_);
}

void DashboardTile::setTitle(const QString& title) { title_->setText(title); }
void DashboardTile::setValueText(const QString& text) { value_->setText(text); }

FigureEntry::FigureEntry(const QString& iconAsset, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), onTap_(std::move(onTap)) {
    if (onTap_) setCursor(Qt::PointingHandCursor);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(0);
    title_ = new ClippedLabel(1, this);
    title_->setObjectName(QStringLiteral("figureTitle"));
    value_ = new QLabel(this);
    value_->setObjectName(QStringLiteral("figureValue"));
    const int iconSize = int(uikit::responsiveDouble(this, 24, 18, 20));
    figureLayout(column, this, svgIconLabel(iconAsset, iconSize, std::nullopt, this), title_, value_);
}

void FigureEntry::mouseReleaseEvent(QMouseEvent* event) {
    if (onTap_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        onTap_();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

SalesShareTile::SalesShareTile(const QString& iconAsset, QColor background, std::function<void()> onTap,
                               QWidget* parent)
    : uikit::AccentCard(uikit::AccentCard::Options{uikit::BorderShadowGeometry::top, false, uikit::colors::primary,
                                                   background, 8, QMargins(8, 6, 8, 6)},
                        parent) {
    setCursor(Qt::PointingHandCursor);
    setOnTap(std::move(onTap));
    auto* top = new QHBoxLayout();
    top->setSpacing(6);
    top->addWidget(svgIconLabel(iconAsset, int(uikit::responsiveDouble(this, 22, 20)), std::nullopt, this));
    title_ = new ClippedLabel(1, this);
    title_->setObjectName(QStringLiteral("shareTileTitle"));
    title_->setFont(uikit::appFont(uikit::responsiveDouble(this, 13, 11, 12), 500));
    title_->setStyleSheet(QStringLiteral("color: %1;").arg(uikit::css(uikit::colors::secondaryText)));
    top->addWidget(title_, 1);
    contentLayout()->addLayout(top);
    contentLayout()->addSpacing(4);
    value_ = new QLabel(this);
    value_->setObjectName(QStringLiteral("shareTileValue"));
    value_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value_->setFont(uikit::appFont(uikit::responsiveDouble(this, 15, 12, 13), 700));
    contentLayout()->addWidget(value_);
}

}  // namespace dashboard
