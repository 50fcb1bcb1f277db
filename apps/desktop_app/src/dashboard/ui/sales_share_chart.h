#pragma once
// The donut of the sales overview: how the period's sales split into cash and due, with the
// two shares in a legend across its top. Painted with QPainter: the section under the pointer
// grows outward (radius 25 against 20), which a pie series cannot do per slice.
#include <QColor>
#include <QList>
#include <QString>
#include <QWidget>

#include <vector>

class QLabel;
class QVariantAnimation;

namespace dashboard {

// What the donut draws for two amounts.
struct SalesShareModel {
    struct Section {
        double value = 0;
        QColor color;
        friend bool operator==(const Section&, const Section&) = default;
    };
    // Cash then due; one grey section of value 100 when the total is 0.
    std::vector<Section> sections;
    // Each share with one decimal, or "0" for both when the total is 0 (Latin digits).
    QString cashShare;
    QString dueShare;
};
SalesShareModel salesShareModel(double cash, double due);

class SalesShareChart : public QWidget {
    Q_OBJECT
public:
    static constexpr double kHoleRadius = 40;
    static constexpr double kSectionRadius = 20;
    static constexpr double kTouchedRadius = 25;
    static constexpr int kAnimationMs = 150;

    explicit SalesShareChart(QWidget* parent = nullptr);
    void setAmounts(double cash, double due);
    const SalesShareModel& model() const { return model_; }
    // The index of the section under the pointer, -1 when none.
    int touchedIndex() const { return touched_; }
    // The thickness a section is drawn with at this moment.
    double sectionRadius(int index) const;
    // The section under a point of the widget, -1 when none.
    int sectionAt(const QPointF& point) const;
    // "Cash: 75.0%" and "Due: 25.0%" as shown (in the language's digits).
    QStringList legendTexts() const;
    QPointF centre() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void touch(int index);
    void retranslate();
    double chartTop() const;
    SalesShareModel model_;
    int touched_ = -1;
    std::vector<double> from_, to_;
    double progress_ = 1.0;
    QVariantAnimation* animation_;
    QLabel* cashLegend_;
    QLabel* dueLegend_;
    QWidget* legendRow_;
};

}  // namespace dashboard
