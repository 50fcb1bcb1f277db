#pragma once
// The dashboard's sales and purchases graph: a header (the page's icon badge, the title, the
// legend) over a line chart of the points, sales in blue and purchases in yellow, one position per
// point. Hovering or pressing the chart shows the point's label and both amounts in a tooltip.
#include "dashboard/data/dashboard_figures.h"

#include <QList>
#include <QString>
#include <QWidget>

class QCategoryAxis;
class QChart;
class QChartView;
class QLabel;
class QLineSeries;
class QValueAxis;

namespace dashboard {

// The value axis of the largest total m: step s (5 up to 100, 125 up to 500, 250 up to 1,000,
// else m / 4 rounded, halves away from zero) and top ceil(m / s) × s + s.
struct GraphAxis {
    double step = 5;
    double top = 5;
    friend bool operator==(const GraphAxis&, const GraphAxis&) = default;
};
GraphAxis graphAxisFor(double largestTotal);
// The largest total of both lines (0 for no points).
double largestGraphTotal(const QList<SalesPurchaseGraphPoint>& points);

// A bucket's label under its position: a week ("a to b") on three lines, a, "to" and b.
QString graphBottomLabel(const QString& label);

// The tooltip's three lines in the current language: the label, then "Purchase: " and "Sales: "
// with the amount rounded to whole taka.
QStringList graphTooltipLines(const SalesPurchaseGraphPoint& point);

class SalesPurchaseGraphCard : public QWidget {
    Q_OBJECT
public:
    // `titleBadge` (the title's icon in its badge) becomes the card's.
    explicit SalesPurchaseGraphCard(QWidget* titleBadge, QWidget* parent = nullptr);

    void setPoints(const QList<SalesPurchaseGraphPoint>& points);
    const QList<SalesPurchaseGraphPoint>& points() const { return points_; }

    QChartView* chartView() const { return view_; }
    QLineSeries* salesSeries() const { return sales_; }
    QLineSeries* purchaseSeries() const { return purchases_; }
    QValueAxis* valueAxis() const { return valueAxis_; }
    QCategoryAxis* labelAxis() const { return labelAxis_; }
    QLabel* titleLabel() const { return title_; }
    // The point under the pointer (or last pressed), -1 when none.
    int touchedIndex() const { return touched_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void touch(const QPoint& viewportPos, const QPoint& globalPos);
    void applySizes();
    // Upright labels under the points when they fit side by side, else turned a quarter.
    void fitBottomLabels();

    QList<SalesPurchaseGraphPoint> points_;
    QLabel* title_ = nullptr;
    QList<QLabel*> legendSquares_;
    QList<QLabel*> legendTexts_;
    QChart* chart_ = nullptr;
    QChartView* view_ = nullptr;
    QLineSeries* sales_ = nullptr;
    QLineSeries* purchases_ = nullptr;
    QValueAxis* valueAxis_ = nullptr;
    QCategoryAxis* labelAxis_ = nullptr;
    int touched_ = -1;
};

}  // namespace dashboard
