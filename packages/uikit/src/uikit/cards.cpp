/*
 * Builds and paints the passive pieces that screens are put together from. The accent card draws
 * its own shadow, fill and fading border and offers a layout for content; the title bar is such a
 * card, and the empty state puts its icon and text inside one. Badges take both text and pill
 * colour from one tone lookup. The date range label holds no fixed children: it throws its row
 * away and builds it again when the period or the language changes.
 */
#include "uikit/cards.h"

#include <algorithm>

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include "uikit/assets.h"
#include "uikit/enum_names.h"
#include "uikit/icons.h"
#include "uikit/layout.h"
#include "uikit/theme.h"

namespace uikit {

// The colours stand in the order of the enumerators: positive, negative, neutral, caution. A tone
// added or moved in the enum needs the same change in this list.
QColor conditionColor(ConditionTextType tone) {
    return enumValue<ConditionTextType::caution>(
        tone, {colors::positive, colors::alertRed, colors::primary, colors::caution}, QColor(Qt::black));
}

// ---- AccentCard ----

AccentCard::AccentCard(Options options, QWidget* parent) : QFrame(parent), options_(options) {
    layout_ = new QVBoxLayout(this);
    // Room for the shadow on its side, so it is not clipped by the parent.
    QMargins m = options_.innerSpacing;
    // The extra pixel matches the inset of the painted box, so content starts inside the border: a
    // spacing of 24 gives a margin of 25.
    layout_->setContentsMargins(m.left() + 1, m.top() + 1, m.right() + 1, m.bottom() + 1);
    layout_->setSpacing(0);
    setAttribute(Qt::WA_Hover, false);
}

void AccentCard::setHoverCallbacks(std::function<void()> onHoverEnter, std::function<void()> onHoverExit) {
    onHoverEnter_ = std::move(onHoverEnter);
    onHoverExit_ = std::move(onHoverExit);
    // The callbacks must be stored first, because hasPointerRegion() reads them. One callback is
    // enough to turn tracking on; two empty ones turn it off again.
    setAttribute(Qt::WA_Hover, hasPointerRegion());
    setMouseTracking(hasPointerRegion());
}

// The first point is where the border shows the accent, the second where it has faded out. With
// the left geometry the line runs from left to right and the reversed flag has no effect;
// otherwise it runs downwards, or upwards when reversed.
std::pair<QPointF, QPointF> AccentCard::gradientLine() const {
    const QRectF r = rect();
    if (options_.geometry == BorderShadowGeometry::left) return {QPointF(r.left(), 0), QPointF(r.right(), 0)};
    if (options_.reversed) return {QPointF(0, r.bottom()), QPointF(0, r.top())};
    return {QPointF(0, r.top()), QPointF(0, r.bottom())};
}

QPoint AccentCard::shadowOffset() const {
    if (options_.geometry == BorderShadowGeometry::left) return {4, 0};
    if (options_.reversed) return {-4, 0};
    return {0, 4};
}

void AccentCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The outline is centred on the edge of this box, so half of its width falls outside. The
    // inset keeps that half within the widget.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    const double radius = options_.borderRadius;
    // Soft shadow: a few translucent layers offset to the shadow side (black at alpha 12).
    const QPointF offset = shadowOffset() * 0.5;
    for (int i = 1; i <= 2; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(colors::cardShadow);
        p.drawRoundedRect(box.translated(offset * i), radius, radius);
    }
    auto [from, to] = gradientLine();
    QLinearGradient gradient(from, to);
    QColor start = options_.accent;
    start.setAlpha(79);
    QColor end = options_.accent;
    end.setAlpha(0);
    gradient.setColorAt(0, start);
    gradient.setColorAt(1, end);
    // The body comes after the shadow, so the background covers the layers beneath the card. The
    // pen has to be set again here because the shadow loop switched it off.
    p.setBrush(options_.background);
    p.setPen(QPen(QBrush(gradient), 1));
    p.drawRoundedRect(box, radius, radius);
}

void AccentCard::mouseReleaseEvent(QMouseEvent* event) {
    // A tap counts on release and only inside the card, so sliding off before letting go cancels
    // it.
    if (onTap_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        onTap_();
        // The base class would ignore the event and pass it up to the parent. Returning here keeps
        // one tap from also reaching a tappable card around this one.
        return;
    }
    QFrame::mouseReleaseEvent(event);
}

void AccentCard::enterEvent(QEnterEvent* event) {
    if (onHoverEnter_) onHoverEnter_();
    QFrame::enterEvent(event);
}

void AccentCard::leaveEvent(QEvent* event) {
    if (onHoverExit_) onHoverExit_();
    QFrame::leaveEvent(event);
}

// ---- StatusBadge ----

StatusBadge::StatusBadge(const QString& text, ConditionTextType tone, bool filled, QWidget* parent)
    : QLabel(text, parent),
      tone_(tone),
      filled_(filled) {
    setFont(appFont(12, 500));
    setAlignment(Qt::AlignCenter);
    // Called from the constructor because the label's text colour lives in the palette, which the
    // initialised member alone does not change.
    setTone(tone);
    if (filled_) setContentsMargins(6, 2, 6, 2);
    // A pill keeps its own height in a taller row instead of stretching into an upright oval.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void StatusBadge::setTone(ConditionTextType tone) {
    tone_ = tone;
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, conditionColor(tone));
    setPalette(pal);
    // The pill's colour is read from the tone while painting, so a new tone needs a repaint
    // besides the new palette.
    update();
}

QSize StatusBadge::sizeHint() const {
    QSize s = QLabel::sizeHint();
    // One digit gives a round badge, never one narrower than it is high.
    if (filled_) s.setWidth(std::max(s.width(), s.height()));
    return s;
}

void StatusBadge::paintEvent(QPaintEvent* event) {
    if (filled_) {
        // The painter ends with this block, before the base class opens its own painter on the
        // same widget. The order also puts the text on top of the pill.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor fill = conditionColor(tone_);
        fill.setAlphaF(0.125);
        QColor line = conditionColor(tone_);
        line.setAlphaF(0.375);
        // Half of the 1.25 px outline is 0.625 px, so an inset of 0.75 keeps it whole. The corner
        // radius of half the height makes round ends, and a full circle when the badge is square.
        const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        p.setBrush(fill);
        p.setPen(QPen(line, 1.25));
        p.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    }
    QLabel::paintEvent(event);
}

// ---- DashedLine ----

DashCount dashedLineCount(int width) {
    // A width of zero or less gives no dashes, so the painting loop does not run.
    if (width <= 0) return {0, 0};
    const int gaps = width / 4;
    // A remainder of 2 or 3 px has room for one more dash. A width of 10 gives 2 gaps and 3
    // dashes, exactly 10 px; a width of 9 gives 2 of each and leaves 1 px bare.
    const int dashes = width % 4 >= 2 ? gaps + 1 : gaps;
    return {dashes, gaps};
}

DashedLine::DashedLine(QWidget* parent) : QWidget(parent) {
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DashedLine::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const DashCount count = dashedLineCount(width());
    const int used = count.dashes * 2 + count.gaps * 2;
    int x = (width() - used) / 2;
    for (int i = 0; i < count.dashes; ++i, x += 4) p.fillRect(QRect(x, 0, 2, 1), colors::dashedRule);
}

QFrame* kitDivider(QWidget* parent) {
    auto* rule = new QFrame(parent);
    rule->setFixedHeight(2);
    rule->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(css(colors::pickerDivider)));
    return rule;
}

// ---- BackTitleBar ----

BackTitleBar::BackTitleBar(QWidget* title, QWidget* trailing, std::function<void()> onBack, QWidget* parent)
    : AccentCard(Options{}, parent) {
    auto* row = new QHBoxLayout();
    row->setContentsMargins(8, 4, 8, 4);
    if (onBack) {
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("backButton"));
        button->setIcon(kitIcon(KitIcon::arrowBack, Qt::black));
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, [onBack] { onBack(); });
        back_ = button;
    } else {
        // An empty box takes the button's place, so a title does not slide to the left edge on a
        // form without a way back.
        back_ = new QWidget(this);
        back_->setFixedWidth(40);
    }
    row->addWidget(back_);
    if (title) {
        row->addSpacing(gapPixels(4));
        row->addWidget(title);
    }
    if (trailing) {
        // With a title, the trailing view is pushed to the right and stops 32 px before the end.
        // Without one, the equal stretches on both sides centre it in the space after the back
        // button.
        row->addStretch(1);
        row->addWidget(trailing);
        if (title)
            row->addSpacing(32);
        else
            row->addStretch(1);
    } else {
        row->addStretch(1);
    }
    contentLayout()->addLayout(row);
}

// ---- CalendarDateLabel / DateRangeLabel ----

CalendarDateLabel::CalendarDateLabel(const QString& dateText, const QFont& font, QWidget* parent) : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(3);
    auto* icon = new QLabel(this);
    // The icon size is worked out once, here. A later change of the window's size does not touch
    // it until the label is built anew.
    const int size = int(responsiveDouble(parent, 18, 14, 16));
    icon->setPixmap(kitPixmap(KitIcon::calendar, Qt::black, size, devicePixelRatioF()));
    row->addWidget(icon);
    text_ = new QLabel(dateText, this);
    text_->setFont(font);
    row->addWidget(text_);
}

DateRangeLabel::DateRangeLabel(double fontSize, QWidget* parent) : QWidget(parent), fontSize_(fontSize) {
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(0);
    // The date texts depend on the locale, so a language change rebuilds the row even though the
    // period is the same. The row layout has to exist before this can run.
    onLanguageChanged(this, [this] { rebuild(); });
}

void DateRangeLabel::setRange(const DateRange& range) {
    if (range == range_) return;  // rebuilt only when the period changes
    range_ = range;
    rebuild();
}

QStringList DateRangeLabel::shownTexts() const {
    QStringList texts;
    // Without a valid start nothing is shown, even if an end is set. A period from the 1st to the
    // 1st gives one text, from the 1st to the 5th two.
    if (!range_.from.isValid()) return texts;
    texts << formatDateByType(currentLocale(), range_.from);
    if (range_.to.isValid() && !isSameDay(range_.from, range_.to))
        texts << formatDateByType(currentLocale(), range_.to);
    return texts;
}

void DateRangeLabel::rebuild() {
    while (QLayoutItem* item = row_->takeAt(0)) {
        // Deleting a layout item does not delete the widget it holds, so the old label goes first.
        // Without this, old dates would stay on screen as children of this widget.
        delete item->widget();
        delete item;
    }
    const QStringList texts = shownTexts();
    for (int i = 0; i < texts.size(); ++i) {
        if (i > 0) {
            auto* dash = new QLabel(QStringLiteral(" - "), this);
            dash->setFont(appFont(fontSize_, 400));
            row_->addWidget(dash);
        }
        row_->addWidget(new CalendarDateLabel(texts[i], appFont(fontSize_, 700), this));
    }
}

// ---- EmptyRecordsView ----

namespace {

// The "no record" picture, 40 px wide, painted in the primary colour (its shape kept by its alpha).
QPixmap noRecordPicture(qreal ratio) {
    const QPixmap source(assetPath(QStringLiteral("packages/uikit/assets/images/no_record.png")));
    // If the picture cannot be loaded, an icon of the same size takes its place.
    if (source.isNull()) return kitPixmap(KitIcon::noteOutline, colors::primary, 40, ratio);
    // Scaled in device pixels: at a ratio of 2 the pixmap is 80 px wide, and setting the ratio at
    // the end makes it count as 40.
    QPixmap picture = source.scaledToWidth(int(40 * ratio), Qt::SmoothTransformation);
    QPainter p(&picture);
    // SourceIn takes the colour from the fill and the alpha from the picture, so transparent parts
    // stay transparent.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(picture.rect(), colors::primary);
    // The painter must let go of the pixmap before the pixmap is changed and returned.
    p.end();
    picture.setDevicePixelRatio(ratio);
    return picture;
}

}  // namespace

EmptyRecordsView::EmptyRecordsView(bool searching, const std::optional<QString>& message, QWidget* parent)
    : QWidget(parent),
      searching_(searching) {
    auto* outer = new QVBoxLayout(this);
    auto* card = new AccentCard(
        AccentCard::Options{BorderShadowGeometry::top, false, colors::primary, Qt::white, 12, QMargins(24, 24, 24, 24)},
        this);
    outer->addWidget(card, 0, Qt::AlignCenter);
    auto* icon = new QLabel(card);
    icon->setObjectName(QStringLiteral("emptyRecordsIcon"));
    icon->setPixmap(searching ? kitPixmap(KitIcon::search, colors::primary, 40, devicePixelRatioF())
                              : noRecordPicture(devicePixelRatioF()));
    icon->setAlignment(Qt::AlignCenter);
    card->contentLayout()->addWidget(icon);
    card->contentLayout()->addSpacing(12);
    // While searching, the caller's message is ignored. Otherwise an empty message is shown as it
    // is; the default stands in only when none was passed.
    const QString text =
        searching ? QStringLiteral("No matched data") : message.value_or(QStringLiteral("Currently have no records!"));
    text_ = new QLabel(text, card);
    text_->setObjectName(QStringLiteral("emptyRecordsText"));
    text_->setFont(appFont(20, 500));
    text_->setAlignment(Qt::AlignCenter);
    card->contentLayout()->addWidget(text_);
}

QString EmptyRecordsView::shownText() const { return text_->text(); }

LabelValueText::LabelValueText(const QString& label, const QString& value, QColor valueColor, int labelWeight,
                               QWidget* parent)
    : QLabel(parent) {
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The label and value are escaped because the text is read as HTML: a value such as "a<b"
    // would otherwise be taken for a tag. The last four arguments are filled in by one call, so a
    // "%4" inside the label is not replaced in turn.
    setText(QStringLiteral("<span style=\"font-weight:%1;color:%2\">%3: </span>"
                           "<span style=\"font-weight:400;color:%4\">%5</span>")
                .arg(labelWeight)
                .arg(css(colors::onSurface), label.toHtmlEscaped(), valueColor.name(), value.toHtmlEscaped()));
    setFont(appFont(14));
}

}  // namespace uikit
