/*
 * Draws a two-part ring of cash against due, with a percentage legend above it. New amounts are
 * turned into a model of sections and share texts; the legend reads the texts, while painting and
 * hit testing both walk the sections clockwise from the top by value. Pointer moves are resolved
 * to a section index, and a change of index starts an animation that blends each section's
 * thickness from an old to a new radius. The radius lists must hold one entry per section, so they
 * are rebuilt whenever the number of sections changes.
 */
#include "dashboard/ui/sales_share_chart.h"

#include "dashboard/ui/dashboard_texts.h"

#include "uikit/layout.h"
#include "uikit/number_format.h"
#include "uikit/text_binding.h"
#include "uikit/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>
#include <numbers>

namespace dashboard {

namespace {

constexpr int kLegendHeight = 22;
constexpr int kDotSize = 10;

QLabel* legendDot(QColor color, QWidget* parent) {
    auto* dot = new QLabel(parent);
    dot->setFixedSize(kDotSize, kDotSize);
    // Half the side as corner radius turns the 10 pixel square into a circle.
    dot->setStyleSheet(
        QStringLiteral("background: %1; border-radius: %2px;").arg(uikit::css(color)).arg(kDotSize / 2));
    return dot;
}

}  // namespace

// The zero total is handled apart because the shares divide by it. Amounts of 75 and 25 give
// "75.0" and "25.0"; 1 and 2 give "33.3" and "66.7".
SalesShareModel salesShareModel(double cash, double due) {
    SalesShareModel model;
    const double total = cash + due;
    if (total == 0) {
        model.sections = {{100, uikit::colors::neutralFill}};
        model.cashShare = QStringLiteral("0");
        model.dueShare = QStringLiteral("0");
        return model;
    }
    model.sections = {{cash, uikit::colors::primary}, {due, uikit::colors::secondary}};
    model.cashShare = QString::number(cash / total * 100, 'f', 1);
    model.dueShare = QString::number(due / total * 100, 'f', 1);
    return model;
}

SalesShareChart::SalesShareChart(QWidget* parent) : QWidget(parent), model_(salesShareModel(0, 0)) {
    setObjectName(QStringLiteral("salesShareChart"));
    // Without tracking, Qt sends move events only while a button is held, and hovering would not
    // touch a section.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    from_ = to_ = std::vector<double>(model_.sections.size(), kSectionRadius);
    animation_ = new QVariantAnimation(this);
    animation_->setDuration(kAnimationMs);
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    // Each tick only stores the blend factor and asks for a repaint; the radii themselves are
    // worked out in sectionRadius.
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        progress_ = value.toDouble();
        update();
    });

    // The legend across the top: cash at the start, due at the end.
    legendRow_ = new QWidget(this);
    auto* row = new QHBoxLayout(legendRow_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    cashLegend_ = new QLabel(legendRow_);
    cashLegend_->setObjectName(QStringLiteral("cashShareLegend"));
    dueLegend_ = new QLabel(legendRow_);
    dueLegend_->setObjectName(QStringLiteral("dueShareLegend"));
    for (QLabel* label : {cashLegend_, dueLegend_}) label->setFont(uikit::appFont(12, 500));
    row->addWidget(legendDot(uikit::colors::primary, legendRow_));
    row->addWidget(cashLegend_);
    row->addStretch(1);
    row->addWidget(legendDot(uikit::colors::secondary, legendRow_));
    row->addWidget(dueLegend_);
    legendRow_->setFixedHeight(kLegendHeight);
    setFixedHeight(sizeHint().height());
    uikit::onLanguageChanged(this, [this] { retranslate(); });
}

void SalesShareChart::setAmounts(double cash, double due) {
    SalesShareModel next = salesShareModel(cash, due);
    // With an equal number of sections, the touched index and a running animation stay valid and
    // carry on over the new amounts. Going from 75 and 25 to 0 and 0 drops from two sections to
    // one, so both must be reset.
    const bool sameShape = next.sections.size() == model_.sections.size();
    model_ = std::move(next);
    if (!sameShape) {
        animation_->stop();
        touched_ = -1;
        from_ = to_ = std::vector<double>(model_.sections.size(), kSectionRadius);
        progress_ = 1.0;
    }
    retranslate();
    update();
}

void SalesShareChart::retranslate() {
    cashLegend_->setText(uikit::tr2(texts::cashLegend) + QStringLiteral(": ") + uikit::inScreenDigits(model_.cashShare) +
                         QStringLiteral("%"));
    dueLegend_->setText(uikit::tr2(texts::dueLegend) + QStringLiteral(": ") + uikit::inScreenDigits(model_.dueShare) +
                        QStringLiteral("%"));
}

QStringList SalesShareChart::legendTexts() const { return {cashLegend_->text(), dueLegend_->text()}; }

QSize SalesShareChart::sizeHint() const {
    // The ring is measured at the touched radius, 2 × (40 + 25) + 4 = 134, so a grown section
    // still fits. The hint is then 174 by 22 + 6 + 134 = 162.
    const int ring = int(2 * (kHoleRadius + kTouchedRadius)) + 4;
    return {ring + 40, kLegendHeight + 6 + ring};
}

double SalesShareChart::chartTop() const { return kLegendHeight + 6; }

QPointF SalesShareChart::centre() const {
    const double ring = 2 * (kHoleRadius + kTouchedRadius) + 4;
    return {width() / 2.0, chartTop() + ring / 2.0};
}

// Linear blend between the two radii: from 20 to 25 at progress 0.5 gives 22.5. An index outside
// the list gives 0.
double SalesShareChart::sectionRadius(int index) const {
    if (index < 0 || size_t(index) >= to_.size()) return 0;
    return from_[size_t(index)] + (to_[size_t(index)] - from_[size_t(index)]) * progress_;
}

int SalesShareChart::sectionAt(const QPointF& point) const {
    // The grey ring of an empty period is no section to touch.
    if (model_.sections.size() < 2) return -1;
    const QPointF d = point - centre();
    const double distance = std::hypot(d.x(), d.y());
    double total = 0;
    for (const auto& section : model_.sections) total += section.value;
    if (distance < kHoleRadius || total <= 0) return -1;
    // Clockwise from the top, as the sections are drawn.
    double angle = std::atan2(d.x(), -d.y()) * 180 / std::numbers::pi;
    // atan2 yields -180 to 180, so the left half comes out negative: a point straight left of the
    // centre is -90 and becomes 270.
    if (angle < 0) angle += 360;
    double start = 0;
    for (size_t i = 0; i < model_.sections.size(); ++i) {
        const double sweep = model_.sections[i].value / total * 360;
        // The end is exclusive, so a shared edge belongs to the later section. With 75 and 25,
        // cash covers 0 up to 270 and due the rest. The outer limit uses the section's current
        // radius, so the touchable area grows with the drawing.
        if (angle >= start && angle < start + sweep)
            return distance <= kHoleRadius + sectionRadius(int(i)) ? int(i) : -1;
        start += sweep;
    }
    return -1;
}

void SalesShareChart::touch(int index) {
    // Moves within the same section must not restart the animation.
    if (index == touched_) return;
    std::vector<double> now(to_.size());
    // The thickness shown right now becomes the new start, so an interrupted animation turns round
    // without a jump: a section left at 22.5 shrinks from 22.5 to 20. This has to be read before
    // from_, to_ and progress_ change.
    for (size_t i = 0; i < now.size(); ++i) now[i] = sectionRadius(int(i));
    touched_ = index;
    from_ = now;
    for (size_t i = 0; i < to_.size(); ++i) to_[i] = int(i) == touched_ ? kTouchedRadius : kSectionRadius;
    animation_->stop();
    progress_ = 0.0;
    animation_->start();
}

void SalesShareChart::mouseMoveEvent(QMouseEvent* event) {
    touch(sectionAt(event->position()));
    QWidget::mouseMoveEvent(event);
}

void SalesShareChart::leaveEvent(QEvent* event) {
    touch(-1);
    QWidget::leaveEvent(event);
}

void SalesShareChart::resizeEvent(QResizeEvent* event) {
    // The row is in no layout of this widget, so its width has to follow by hand.
    legendRow_->setGeometry(0, 0, width(), kLegendHeight);
    QWidget::resizeEvent(event);
}

void SalesShareChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QPointF c = centre();
    double total = 0;
    for (const auto& section : model_.sections) total += section.value;
    if (total <= 0) return;
    const QRectF hole(c.x() - kHoleRadius, c.y() - kHoleRadius, 2 * kHoleRadius, 2 * kHoleRadius);
    double start = 0;  // degrees clockwise from the top
    for (size_t i = 0; i < model_.sections.size(); ++i) {
        const double sweep = model_.sections[i].value / total * 360;
        const double outer = kHoleRadius + sectionRadius(int(i));
        const QRectF rim(c.x() - outer, c.y() - outer, 2 * outer, 2 * outer);
        QPainterPath path;
        // A full circle, from the grey ring or when one amount is 0, is drawn as two ellipses; the
        // odd-even rule leaves the inner one unfilled.
        if (sweep >= 360) {
            path.addEllipse(rim);
            path.addEllipse(hole);
            path.setFillRule(Qt::OddEvenFill);
        } else if (sweep > 0) {
            // Qt's angles run counter-clockwise from three o'clock.
            const double qtStart = 90 - start;
            path.arcMoveTo(rim, qtStart);
            path.arcTo(rim, qtStart, -sweep);
            // The inner arc runs back the other way, so the path encloses only the band. For a
            // first section of 270 degrees, the rim goes from 90 to -180 and the hole from -180
            // back to 90.
            path.arcTo(hole, qtStart - sweep, sweep);
            path.closeSubpath();
        }
        p.setBrush(model_.sections[i].color);
        p.drawPath(path);
        start += sweep;
    }
}

}  // namespace dashboard
