/*
 * Builds the dashboard's small figure widgets, from icon badges up to clickable tiles, and the
 * label that cuts long titles to fit. ClippedLabel wraps its text through clippedLines both when a
 * layout asks for its height and when it paints, so the space reserved and the lines drawn agree.
 * The tiles and the figure entry put such a label beside a badge and a plain QLabel for the amount
 * below. Fonts and icon sizes are picked once, in the constructors, while titles and amounts can
 * be replaced later through the setters.
 */
#include "dashboard/ui/dashboard_parts.h"

#include "uikit/assets.h"
#include "uikit/layout.h"
#include "uikit/small_views.h"
#include "uikit/theme.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

namespace dashboard {

namespace {

constexpr int kBadgeSize = 40;
// The largest side of the SVG inside the box; a wide padding makes it smaller.
constexpr int kBadgeSvgSize = 30;

// The lines of `text` in `font` at `width`, at most `maxLines`, the last cut with an ellipsis.
QStringList clippedLines(const QString& text, const QFont& font, int width, int maxLines) {
    QStringList lines;
    // An empty list is a normal result here: heightForWidth still reserves one line for it, and
    // paintEvent draws nothing.
    if (text.isEmpty() || width <= 0) return lines;
    const QFontMetrics metrics(font);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // The width has to be set before the line is measured: textLength and naturalTextWidth
        // depend on it.
        line.setLineWidth(width);
        const int start = line.textStart();
        // The last line, or a word too long for a line, ends the text with an ellipsis.
        if (lines.size() == maxLines - 1 || line.naturalTextWidth() > width) {
            // Takes all the text left from this line's start, not just the part that fitted, so
            // the ellipsis stands for everything dropped. Text that fits comes back unchanged,
            // which is how a one-line label shows a short title whole.
            lines << metrics.elidedText(text.mid(start).simplified(), Qt::ElideRight, width);
            break;
        }
        lines << text.mid(start, line.textLength()).trimmed();
    }
    // Reached after each break too, since beginLayout must be paired with endLayout.
    layout.endLayout();
    return lines;
}

// The icon and the title on one line, the amount below.
void figureLayout(QVBoxLayout* column, QWidget* owner, QLabel* icon, ClippedLabel* title, QLabel* value) {
    auto* top = new QHBoxLayout();
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(8);
    top->addWidget(icon, 0, Qt::AlignVCenter);
    // The title takes the spare width and gives way when space is short, because it is a
    // ClippedLabel. The amount below is a plain QLabel, whose minimum width follows its text.
    top->addWidget(title, 1, Qt::AlignVCenter);
    column->addLayout(top);
    column->addSpacing(6);
    column->addWidget(value);
    title->setFont(uikit::appFont(uikit::responsiveDouble(owner, 14, 12, 13), 600));
    value->setFont(uikit::appFont(uikit::responsiveDouble(owner, 18, 14, 16), 700));
}

}  // namespace

// At least one line is allowed, so a limit of 0 or less acts as 1. The Ignored width lets a layout
// squeeze the label below its text's width instead of the text widening the card.
ClippedLabel::ClippedLabel(int maxLines, QWidget* parent) : QLabel(parent), maxLines_(std::max(1, maxLines)) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

// The width of the whole text on one line plus two spare pixels. The height is that of a single
// line even when more are allowed; heightForWidth supplies the height of wrapped text.
QSize ClippedLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(text()) + 2, metrics.lineSpacing()};
}

void ClippedLabel::setKeptWhole(bool whole) {
    // An explicit minimum holds whatever the size policy says.
    const QMargins m = contentsMargins();
    // Measured from the text and font of this moment, so call it again after changing either. Text
    // of 100 pixels with side margins of 4 gives 100 + 2 + 8 = 110. Passing false sets the minimum
    // to 0, which also drops one set by keepWordsWhole.
    setMinimumWidth(whole ? QFontMetrics(font()).horizontalAdvance(text()) + 2 + m.left() + m.right() : 0);
}

void ClippedLabel::keepWordsWhole() {
    const QFontMetrics metrics(font());
    int widest = 0;
    // Splits at spaces only. Words of 30, 18 and 42 pixels give a minimum of 44 plus the side
    // margins, and the text may still wrap between them.
    for (const QString& word : text().split(u' ', Qt::SkipEmptyParts)) widest = std::max(widest, metrics.horizontalAdvance(word));
    const QMargins m = contentsMargins();
    setMinimumWidth(widest + 2 + m.left() + m.right());
}

int ClippedLabel::heightForWidth(int width) const {
    const QMargins m = contentsMargins();
    // The margins come off first, as in shownLines, so both count the same lines. With a line
    // spacing of 16 and no margins, a title wrapped to two lines needs 32 pixels.
    const int lines = std::max<int>(1, int(clippedLines(text(), font(), width - m.left() - m.right(), maxLines_).size()));
    return QFontMetrics(font()).lineSpacing() * lines + m.top() + m.bottom();
}

QSize ClippedLabel::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(QStringLiteral("...")), metrics.lineSpacing()};
}

QStringList ClippedLabel::shownLines() const {
    const QMargins m = contentsMargins();
    return clippedLines(text(), font(), width() - m.left() - m.right(), maxLines_);
}

void ClippedLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(foregroundRole()));
    const QFontMetrics metrics(font());
    const QStringList lines = shownLines();
    // A title cut with an ellipsis shows its whole text under the pointer.
    const QString whole = lines.join(u' ').simplified() == text().simplified() ? QString() : text();
    // Updated while painting because the cut depends on the current width. It replaces a tooltip
    // set from outside, and the comparison avoids a tooltip change event on every repaint.
    if (toolTip() != whole) setToolTip(whole);
    const QRect box = contentsRect();
    const int height = metrics.lineSpacing() * int(lines.size());
    // Without AlignTop the block of lines is centred: 32 pixels of text in a box of 40 start 4
    // pixels down. Text taller than the box starts at the top, so its first line stays visible.
    int y = box.top() + ((alignment() & Qt::AlignTop) ? 0 : std::max(0, (box.height() - height) / 2));
    for (const QString& line : lines) {
        p.drawText(QRect(box.left(), y, box.width(), metrics.lineSpacing()),
                   int(alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, line);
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
    // A padding of 8 gives min(30, 40 - 16) = 24 pixels; up to a padding of 5 the full 30 fit.
    label->setPixmap(uikit::svgPixmap(badge.assetPath, std::nullopt, QSize(inner, inner), label->devicePixelRatioF()));
    return label;
}

QLabel* makeGraphTitleBadge(QWidget* parent) {
    // The fields go in declaration order: the first 8 is the corner radius, the last the padding.
    return makeSvgIconBadge({QStringLiteral("packages/uikit/assets/icons/weeks_sales_purchases_desktop.svg"), 8,
                             uikit::colors::primary, 8},
                            parent);
}

QLabel* svgIconLabel(const QString& assetPath, int size, std::optional<QColor> color, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFixedSize(size, size);
    label->setPixmap(uikit::svgPixmap(assetPath, color, QSize(size, size), label->devicePixelRatioF()));
    return label;
}

QLabel* smallIconBadge(const QString& assetPath, QColor fill, int size, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFixedSize(size, size);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;").arg(uikit::css(fill)).arg(size / 4));
    // The glyph takes about two thirds of the square, in whole pixels: a size of 28 gives 28 - 9 =
    // 19, with a corner radius of 7.
    const int inner = size - size / 3;
    label->setPixmap(uikit::svgPixmap(assetPath, std::nullopt, QSize(inner, inner), label->devicePixelRatioF()));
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
    const int iconSize = int(uikit::responsiveDouble(this, 28, 22, 24));
    // With an icon colour the SVG is painted in it without a square, and iconFill goes unused.
    QLabel* icon = options.iconColor ? svgIconLabel(options.iconAsset, iconSize, options.iconColor, this)
                                     : smallIconBadge(options.iconAsset, options.iconFill, iconSize, this);
    figureLayout(contentLayout(), this, icon, title_, value_);
}

void DashboardTile::setTitle(const QString& title) { title_->setText(title); }
void DashboardTile::setValueText(const QString& text) { value_->setText(text); }

FigureEntry::FigureEntry(const QString& iconAsset, QColor iconFill, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), onTap_(std::move(onTap)) {
    // Tests the member, since the parameter has already been moved from. Without a callback the
    // entry keeps the normal pointer and passes its releases to QWidget.
    if (onTap_) setCursor(Qt::PointingHandCursor);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(0);
    // The bank entries' titles carry their counts: they may take a second line before the ellipsis.
    title_ = new ClippedLabel(2, this);
    title_->setObjectName(QStringLiteral("figureTitle"));
    value_ = new QLabel(this);
    value_->setObjectName(QStringLiteral("figureValue"));
    const int iconSize = int(uikit::responsiveDouble(this, 28, 22, 24));
    figureLayout(column, this, smallIconBadge(iconAsset, iconFill, iconSize, this), title_, value_);
}

void FigureEntry::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing outside the entry cancels the click. Nothing of the entry is touched after the
    // callback returns.
    if (onTap_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        onTap_();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

// Title and amount start empty and are filled through the setters.
SalesShareTile::SalesShareTile(const QString& iconAsset, QColor iconFill, QColor background,
                               std::function<void()> onTap, QWidget* parent)
    : uikit::AccentCard(uikit::AccentCard::Options{uikit::BorderShadowGeometry::top, false, uikit::colors::primary,
                                                   background, 8, QMargins(8, 6, 8, 6)},
                        parent) {
    setCursor(Qt::PointingHandCursor);
    setOnTap(std::move(onTap));
    auto* top = new QHBoxLayout();
    top->setSpacing(6);
    top->addWidget(smallIconBadge(iconAsset, iconFill, int(uikit::responsiveDouble(this, 24, 20)), this));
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
