#include "dashboard/ui/sales_purchase_graph_card.h"

#include "uikit/l10n.h"
#include "uikit/layout.h"
#include "uikit/number_format.h"
#include "uikit/small_views.h"
#include "uikit/text_binding.h"
#include "uikit/theme.h"
#include "dashboard/ui/sales_purchase_graph_card_texts.h"

#include <QBoxLayout>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QEvent>
#include <QGraphicsLayout>
#include <QLabel>
#include <QLineSeries>
#include <QMouseEvent>
#include <QToolTip>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace dashboard {
namespace {
constexpr int kAnimationMs = 150;
constexpr int kLabelPixels = 10;
const QString kWeekJoin = QStringLiteral(" to ");

// Rounded to whole taka, shown with at most two and at least no decimals.
QString wholeTaka(double amount) {
    uikit::NumberFormat format =
        uikit::takaCurrencyFormat(QStringLiteral("¤#,##0.#####"), uikit::localeOf(uikit::currentLanguage()));
    uikit::setMinimumFractionDigits(format, 0);
    uikit::setMaximumFractionDigits(format, 2);
    return format.format(uikit::roundHalfAwayFromZero(amount, 0));
}

// The axis draws its labels as rich text: the lines of a label, centred.
QString axisLabelHtml(const QString& label) {
    QStringList lines = graphBottomLabel(label).split(QLatin1Char('\n'));
    for (QString& line : lines) line = line.toHtmlEscaped();
    return QStringLiteral("<div align=\"center\" style=\"line-height: 120%;\">%1</div>")
        .arg(lines.join(QStringLiteral("<br>")));
}

QLabel* legendSquare(const QColor& colour, QWidget* parent) {
    auto* square = new QLabel(parent);
    square->setStyleSheet(QStringLiteral("background: %1;").arg(uikit::css(colour)));
    return square;
}

}  // namespace

GraphAxis graphAxisFor(double largestTotal) {
    const double m = std::max(largestTotal, 0.0);
    double step = 0;
    if (m <= 100)
        step = 5;
    else if (m <= 500)
        step = 125;
    else if (m <= 1000)
        step = 250;
    else
        step = std::round(m / 4);  // halves away from zero
    return {step, std::ceil(m / step) * step + step};
}

double largestGraphTotal(const QList<SalesPurchaseGraphPoint>& points) {
    double largest = 0;
    for (const auto& p : points) largest = std::max({largest, p.totalSales, p.totalPurchase});
    return largest;
}

QString graphBottomLabel(const QString& label) {
    const QStringList parts = label.split(kWeekJoin);
    if (parts.size() != 2) return label;
    return parts.at(0) + QStringLiteral("\nto\n") + parts.at(1);
}

QStringList graphTooltipLines(const SalesPurchaseGraphPoint& point) {
    return {point.transactionDay, uikit::tr2(kTooltipPurchase) + QStringLiteral(": ") + wholeTaka(point.totalPurchase),
            uikit::tr2(kTooltipSales) + QStringLiteral(": ") + wholeTaka(point.totalSales)};
}

SalesPurchaseGraphCard::SalesPurchaseGraphCard(QWidget* titleBadge, QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    QPalette ground = palette();
    ground.setColor(QPalette::Window, uikit::colors::canvas);
    setPalette(ground);

    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (titleBadge) {
        titleBadge->setParent(header);
        row->addWidget(titleBadge, 0, Qt::AlignVCenter);
        row->addSpacing(8);
    }
    title_ = new QLabel(header);
    uikit::bindText(title_, kTitle);
    row->addWidget(title_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    const std::pair<QColor, uikit::Tx> legend[] = {{uikit::colors::graphSales, kSale},
                                                   {uikit::colors::graphPurchase, kPurchase}};
    for (const auto& [colour, text] : legend) {
        legendSquares_ << legendSquare(colour, header);
        row->addWidget(legendSquares_.back(), 0, Qt::AlignVCenter);
        row->addSpacing(6);
        legendTexts_ << new QLabel(header);
        uikit::bindText(legendTexts_.back(), text);
        row->addWidget(legendTexts_.back(), 0, Qt::AlignVCenter);
        row->addSpacing(16);
    }
    row->addWidget(uikit::arrowBadge(18, header), 0, Qt::AlignVCenter);

    chart_ = new QChart();
    chart_->legend()->hide();
    chart_->setBackgroundRoundness(0);
    chart_->setBackgroundBrush(uikit::colors::canvas);
    chart_->setMargins(QMargins(0, 0, 0, 0));
    chart_->layout()->setContentsMargins(0, 0, 0, 0);
    chart_->setPlotAreaBackgroundVisible(true);
    chart_->setPlotAreaBackgroundBrush(uikit::colors::canvas);
    chart_->setPlotAreaBackgroundPen(QPen(uikit::colors::graphGrid, 1));  // the border round the chart
    chart_->setAnimationOptions(QChart::SeriesAnimations);
    chart_->setAnimationDuration(kAnimationMs);

    valueAxis_ = new QValueAxis(chart_);
    valueAxis_->setTickType(QValueAxis::TicksDynamic);
    valueAxis_->setTickAnchor(0);
    valueAxis_->setLabelFormat(QStringLiteral("%d"));  // whole numbers, the fraction cut off
    valueAxis_->setLabelsFont(uikit::appFont(kLabelPixels));
    valueAxis_->setLabelsColor(uikit::colors::onSurface);
    valueAxis_->setLineVisible(false);
    valueAxis_->setMinorGridLineVisible(false);
    // The application's font is taller than the room between ticks on the dashboard's band: the
    // axis would cut every label to an ellipsis.
    valueAxis_->setTruncateLabels(false);
    QPen dashed(uikit::colors::graphGrid, 1);
    dashed.setDashPattern({5, 5});
    valueAxis_->setGridLinePen(dashed);

    labelAxis_ = new QCategoryAxis(chart_);
    labelAxis_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    labelAxis_->setLabelsFont(uikit::appFont(kLabelPixels));
    labelAxis_->setLabelsColor(uikit::colors::onSurface);
    // The bottom axis's line lies on the value 0: the solid zero line.
    labelAxis_->setLinePen(QPen(uikit::colors::graphGrid, 2));
    labelAxis_->setTruncateLabels(false);

    chart_->addAxis(valueAxis_, Qt::AlignLeft);
    chart_->addAxis(labelAxis_, Qt::AlignBottom);
    sales_ = new QLineSeries(chart_);
    purchases_ = new QLineSeries(chart_);
    for (const auto& [series, colour] :
         {std::pair{sales_, uikit::colors::graphSales}, std::pair{purchases_, uikit::colors::graphPurchase}}) {
        series->setPen(QPen(colour, 2));
        series->setColor(colour);
        series->setPointsVisible(true);
        chart_->addSeries(series);
        series->attachAxis(labelAxis_);
        series->attachAxis(valueAxis_);
    }

    view_ = new QChartView(chart_, this);
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setFrameShape(QFrame::NoFrame);
    view_->setMinimumHeight(80);
    view_->setMouseTracking(true);
    view_->viewport()->setMouseTracking(true);
    view_->viewport()->installEventFilter(this);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header, 1);
    column->addSpacing(10);
    column->addWidget(view_, 4);
    view_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);

    applySizes();
    setPoints({});
}

void SalesPurchaseGraphCard::setPoints(const QList<SalesPurchaseGraphPoint>& points) {
    points_ = points;
    // A tooltip of the old points would tell amounts no longer drawn.
    if (touched_ >= 0) QToolTip::hideText();
    touched_ = -1;
    QList<QPointF> sales, purchases;
    for (qsizetype i = 0; i < points.size(); ++i) {
        sales << QPointF(double(i), points[i].totalSales);
        purchases << QPointF(double(i), points[i].totalPurchase);
    }
    const GraphAxis axis = graphAxisFor(largestGraphTotal(points));
    // The interval before the range: the axis lays its labels out again on a range change only,
    // and an old interval over a new range would make thousands of them.
    valueAxis_->setTickInterval(axis.step);
    valueAxis_->setRange(0, axis.top);

    for (const QString& label : labelAxis_->categoriesLabels()) labelAxis_->remove(label);
    // Each position in the middle of its own slot: the first and the last label have the room
    // of half a slot beside the chart's edge (the axis hides a label that reaches past it).
    labelAxis_->setStartValue(-0.5);
    for (qsizetype i = 0; i < points.size(); ++i)
        labelAxis_->append(axisLabelHtml(points[i].transactionDay), double(i));
    labelAxis_->setRange(-0.5, double(std::max<qsizetype>(points.size(), 1)) - 0.5);
    sales_->replace(sales);
    purchases_->replace(purchases);
    fitBottomLabels();
}

void SalesPurchaseGraphCard::fitBottomLabels() {
    if (!labelAxis_ || !view_) return;
    const QFontMetrics metrics(labelAxis_->labelsFont());
    int widest = 0;
    for (const SalesPurchaseGraphPoint& point : points_)
        for (const QString& line : graphBottomLabel(point.transactionDay).split(QLatin1Char('\n')))
            widest = std::max(widest, metrics.horizontalAdvance(line));
    // The room of one point: the view less the value axis's labels, shared by the points.
    const double room = points_.isEmpty() ? 0 : double(std::max(0, view_->width() - 60)) / double(points_.size());
    // Side by side they would run into each other: a month of days stays readable turned upright.
    labelAxis_->setLabelsAngle(!points_.isEmpty() && widest + 6 > room ? -90 : 0);
}

bool SalesPurchaseGraphCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view_->viewport()) {
        switch (event->type()) {
            case QEvent::MouseMove:
            case QEvent::MouseButtonPress: {
                const auto* mouse = static_cast<QMouseEvent*>(event);
                touch(mouse->position().toPoint(), mouse->globalPosition().toPoint());
                break;
            }
            case QEvent::Leave:
                touched_ = -1;
                QToolTip::hideText();
                break;
            case QEvent::ToolTip:
                // The resting pointer's request: the chart's scene has no tooltips and would hide
                // the point's.
                return true;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SalesPurchaseGraphCard::touch(const QPoint& viewportPos, const QPoint& globalPos) {
    const QPointF inChart = chart_->mapFromScene(view_->mapToScene(viewportPos));
    int index = -1;
    // The first and last points lie on the chart's edges: a pointer just beside them touches them.
    if (chart_->plotArea().adjusted(-8, -8, 8, 8).contains(inChart) && !points_.isEmpty()) {
        const int nearest = int(std::lround(chart_->mapToValue(inChart, sales_).x()));
        if (nearest >= 0 && nearest < points_.size()) index = nearest;
    }
    touched_ = index;
    if (index < 0) {
        QToolTip::hideText();
        return;
    }
    QStringList lines = graphTooltipLines(points_[index]);
    for (QString& line : lines) line = line.toHtmlEscaped();
    const bool lastPoint = index == points_.size() - 1;
    const QString html =
        QStringLiteral("<div align=\"%1\" style=\"font-weight: bold; color: black;\">%2</div>")
            .arg(lastPoint ? QStringLiteral("left") : QStringLiteral("right"), lines.join(QStringLiteral("<br>")));
    QToolTip::showText(globalPos, html, view_);
}

void SalesPurchaseGraphCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applySizes();
}

void SalesPurchaseGraphCard::applySizes() {
    const uikit::LayoutType layout = uikit::layoutTypeOf(this);
    title_->setFont(uikit::appFont(layout == uikit::LayoutType::desktop ? 20 : 12, 500));
    const int legend = uikit::responsiveValue(layout, 12, 14, 18);
    for (QLabel* square : legendSquares_) square->setFixedSize(legend, legend);
    for (QLabel* text : legendTexts_) text->setFont(uikit::appFont(legend));
    fitBottomLabels();
}

}  // namespace dashboard
