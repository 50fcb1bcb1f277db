// The sales and purchases graph's view: its value axis rule, its labels, the chart it draws from
// the points (series, axes, the rendered picture) and the tooltip of the point under the pointer,
// in English and Bangla.
#include "dashboard/ui/sales_purchase_graph_card.h"

#include "uikit/l10n.h"
#include "uikit/theme.h"

#include "testing/event_loop.h"

#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QTest>
#include <QToolTip>
#include <QValueAxis>

#include <gtest/gtest.h>

namespace {

using dashboard::GraphAxis;
using dashboard::SalesPurchaseGraphCard;
using dashboard::SalesPurchaseGraphPoint;
using testing_support::waitUntil;

const QList<SalesPurchaseGraphPoint> kWeeks{
    {1200, 300, "16-12-2024 to 22-12-2024"},
    {450, 980.5, "23-12-2024 to 29-12-2024"},
    {0, 0, "30-12-2024 to 05-01-2025"},
    {1234.5, 640, "06-01-2025 to 12-01-2025"},
};

class GraphCard : public ::testing::Test {
protected:
    void SetUp() override { uikit::setCurrentLanguage(uikit::Language::english); }
    void TearDown() override { uikit::setCurrentLanguage(uikit::Language::english); }

    // A card at a realistic size, shown, without the change animation so that a picture shows
    // the final lines.
    std::unique_ptr<SalesPurchaseGraphCard> shownCard(const QList<SalesPurchaseGraphPoint>& points) {
        auto* badge = new QLabel;
        badge->setFixedSize(40, 40);
        badge->setStyleSheet(QStringLiteral("background: %1;").arg(uikit::css(uikit::colors::primary)));
        auto card = std::make_unique<SalesPurchaseGraphCard>(badge);
        card->chartView()->chart()->setAnimationOptions(QChart::NoAnimation);
        card->resize(900, 260);
        card->setPoints(points);
        card->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(card.get()));
        return card;
    }
    // The position of point `index` in the chart view's viewport.
    static QPoint pointInView(SalesPurchaseGraphCard& card, int index, double value) {
        QChart* chart = card.chartView()->chart();
        const QPointF inChart = chart->mapToPosition(QPointF(index, value), card.salesSeries());
        return card.chartView()->mapFromScene(chart->mapToScene(inChart));
    }
};

TEST(GraphAxisRule, StepAndTopFollowTheLargestTotal) {
    struct Case {
        double largest;
        GraphAxis axis;
    };
    const std::vector<Case> cases{
        {0, {5, 5}},         {80, {5, 85}},       {100, {5, 105}},     {101, {125, 250}},
        {500, {125, 625}},   {501, {250, 1000}},  {1000, {250, 1250}}, {4100, {1025, 5125}},
        {1002, {251, 1255}}, {1006, {252, 1260}},  // 250.5 rounds away from zero
    };
    for (const Case& c : cases) {
        const GraphAxis got = dashboard::graphAxisFor(c.largest);
        EXPECT_EQ(got, c.axis) << c.largest << " gave step " << got.step << ", top " << got.top;
    }
}

TEST(GraphLabels, AWeekIsDrawnOnThreeLinesAndOtherLabelsOnOne) {
    EXPECT_EQ(dashboard::graphBottomLabel("30-12-2024 to 05-01-2025"), "30-12-2024\nto\n05-01-2025");
    EXPECT_EQ(dashboard::graphBottomLabel("05-03-2025"), "05-03-2025");
    EXPECT_EQ(dashboard::graphBottomLabel("March 2025"), "March 2025");
    EXPECT_EQ(dashboard::graphBottomLabel("a to b to c"), "a to b to c");  // not exactly two parts
}

TEST_F(GraphCard, TheSeriesAndAxesFollowThePoints) {
    auto card = shownCard(kWeeks);
    const QList<QPointF> sales = card->salesSeries()->points();
    const QList<QPointF> purchases = card->purchaseSeries()->points();
    ASSERT_EQ(sales.size(), kWeeks.size());
    ASSERT_EQ(purchases.size(), kWeeks.size());
    for (int i = 0; i < kWeeks.size(); ++i) {
        EXPECT_EQ(sales[i], QPointF(i, kWeeks[i].totalSales));
        EXPECT_EQ(purchases[i], QPointF(i, kWeeks[i].totalPurchase));
    }
    // Largest 1234.5: step 309 (1234.5 / 4 = 308.6), top 5 × 309 = 1545.
    EXPECT_EQ(card->valueAxis()->min(), 0);
    EXPECT_EQ(card->valueAxis()->max(), 1545);
    EXPECT_EQ(card->valueAxis()->tickInterval(), 309);
    const QStringList labels = card->labelAxis()->categoriesLabels();
    ASSERT_EQ(labels.size(), kWeeks.size());
    for (int i = 0; i < labels.size(); ++i) {
        EXPECT_EQ(card->labelAxis()->endValue(labels[i]), i);
        EXPECT_TRUE(labels[i].contains("<br>to<br>")) << labels[i].toStdString();
    }

    card->setPoints({});
    EXPECT_TRUE(card->salesSeries()->points().isEmpty());
    EXPECT_EQ(card->valueAxis()->max(), 5);
    EXPECT_TRUE(card->labelAxis()->categoriesLabels().isEmpty());
}

TEST_F(GraphCard, ThePictureShowsBothLinesADashedGridAndASolidZeroLine) {
    auto card = shownCard(kWeeks);
    const QImage picture = card->grab().toImage();
    picture.save(testing_support::testOutputDir("dashboard") + "/graph_card_en.png");
    ASSERT_FALSE(picture.isNull());
    auto count = [&](const QColor& colour) {
        int n = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) n += picture.pixelColor(x, y) == colour;
        return n;
    };
    EXPECT_GT(count(uikit::colors::graphSales), 200);
    EXPECT_GT(count(uikit::colors::graphPurchase), 200);

    // Along a grid line between two points: the zero line is grid-coloured throughout, the line
    // at the first step in runs with gaps.
    const QPoint from = card->chartView()->mapTo(card.get(), pointInView(*card, 0, 0));
    const QPoint to = card->chartView()->mapTo(card.get(), pointInView(*card, 1, 0));
    const int stepY = card->chartView()->mapTo(card.get(), pointInView(*card, 0, 309)).y();
    // (A line drawn between two pixel rows blends with the white: any drawn pixel counts.)
    auto share = [&](int y) {
        int drawn = 0, n = 0;
        for (int x = from.x() + 12; x < to.x() - 12; ++x, ++n)
            drawn += picture.pixelColor(x, y) != uikit::colors::canvas;
        return double(drawn) / n;
    };
    const double zero = std::max({share(from.y()), share(from.y() - 1), share(from.y() + 1)});
    const double dashed = std::max({share(stepY), share(stepY - 1), share(stepY + 1)});
    EXPECT_GT(zero, 0.95);
    EXPECT_GT(dashed, 0.3);
    EXPECT_LT(dashed, 0.7);
}

// On the dashboard the card is on screen, in the band's height, before its answers come, and each
// answer replaces the lines with the change animation on: every answer ends drawn, and the value
// axis's labels stay whole in the application's font (its line is taller than the ticks' room).
TEST_F(GraphCard, AnAnswerArrivingOnScreenEndsDrawnWithWholeAxisLabels) {
    uikit::applyAppTheme(*qApp);  // as main() dresses the application
    auto card = std::make_unique<SalesPurchaseGraphCard>(nullptr);
    card->resize(1240, 184);
    card->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(card.get()));
    auto drawn = [&] {
        const QImage chart = card->chartView()->grab().toImage();
        int sales = 0, purchases = 0;
        for (int y = 0; y < chart.height(); ++y)
            for (int x = 0; x < chart.width(); ++x) {
                sales += chart.pixelColor(x, y) == uikit::colors::graphSales;
                purchases += chart.pixelColor(x, y) == uikit::colors::graphPurchase;
            }
        return sales > 200 && purchases > 200;
    };
    auto axisTexts = [&] {
        QStringList texts;
        for (QGraphicsItem* item : card->chartView()->scene()->items())
            if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible())
                texts << text->toPlainText();
        return texts;
    };
    const QList<SalesPurchaseGraphPoint> days{{18500, 6200, "Mon"}, {22400, 0, "Tue"}, {30000, 4100, "Wed"}};
    for (const auto& [answer, top] : {std::pair{kWeeks, QString("1545")}, std::pair{days, QString("37500")}}) {
        card->setPoints(answer);
        EXPECT_TRUE(waitUntil(drawn)) << top.toStdString();
        const QStringList texts = axisTexts();
        EXPECT_TRUE(texts.contains(top)) << texts.join(" | ").toStdString();
        for (const QString& text : texts)
            EXPECT_FALSE(text.contains(QStringLiteral("...")) || text.contains(QChar(0x2026))) << text.toStdString();
    }
}

TEST_F(GraphCard, TheTooltipShowsThePointsLabelAndWholeTakaAmounts) {
    auto card = shownCard(kWeeks);
    QWidget* viewport = card->chartView()->viewport();
    QTest::mouseMove(viewport, pointInView(*card, 3, 600));
    ASSERT_TRUE(waitUntil([&] { return QToolTip::isVisible() && card->touchedIndex() == 3; }));
    const QString last = QToolTip::text();
    EXPECT_TRUE(last.contains("06-01-2025 to 12-01-2025<br>Purchase: ৳ 640<br>Sales: ৳ 1,235")) << last.toStdString();
    EXPECT_TRUE(last.contains("align=\"left\"")) << "the last point's text is aligned left";
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->inherits("QTipLabel") && top->isVisible())
            top->grab().save(testing_support::testOutputDir("dashboard") + "/graph_card_tooltip.png");

    // The pointer rests: the application asks the chart for a tooltip of its own, which has none;
    // the point's tooltip stays.
    const QPoint resting = pointInView(*card, 3, 600);
    QHelpEvent rest(QEvent::ToolTip, resting, viewport->mapToGlobal(resting));
    QApplication::sendEvent(viewport, &rest);
    QTest::qWait(500);  // a hidden tip fades out after 300 ms
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), last);

    QTest::mouseMove(viewport, pointInView(*card, 1, 600));
    ASSERT_TRUE(waitUntil([&] { return card->touchedIndex() == 1 && QToolTip::text().contains("23-12-2024"); }));
    EXPECT_TRUE(QToolTip::text().contains("Purchase: ৳ 981<br>Sales: ৳ 450")) << QToolTip::text().toStdString();
    EXPECT_TRUE(QToolTip::text().contains("align=\"right\""));
}

TEST_F(GraphCard, TheBanglaCardNamesItsTitleLegendAndTooltipInBangla) {
    uikit::setCurrentLanguage(uikit::Language::bengali);
    auto card = shownCard(kWeeks);
    EXPECT_EQ(card->titleLabel()->text(), "বিক্রয় ও ক্রয়ের গ্রাফ");
    QStringList texts;
    for (const QLabel* label : card->findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains("বিক্রি"));
    EXPECT_TRUE(texts.contains("ক্রয়"));
    const QStringList lines = dashboard::graphTooltipLines(kWeeks[0]);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[1].startsWith("ক্রয়: ")) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith("বিক্রয়: ")) << lines[2].toStdString();
    card->grab().save(testing_support::testOutputDir("dashboard") + "/graph_card_bn.png");
    QTest::mouseMove(card->chartView()->viewport(), pointInView(*card, 0, 600));
    ASSERT_TRUE(waitUntil([&] { return QToolTip::isVisible() && card->touchedIndex() == 0; }));
    EXPECT_TRUE(QToolTip::text().contains(lines[1].toHtmlEscaped() + "<br>" + lines[2].toHtmlEscaped()))
        << QToolTip::text().toStdString();
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->inherits("QTipLabel") && top->isVisible())
            top->grab().save(testing_support::testOutputDir("dashboard") + "/graph_card_tooltip_bn.png");

    // Back in English, the same card's texts follow.
    uikit::setCurrentLanguage(uikit::Language::english);
    EXPECT_EQ(card->titleLabel()->text(), "Sales & Purchases Graph");
}

TEST_F(GraphCard, OtherBucketsRenderForALook) {
    const QList<SalesPurchaseGraphPoint> hours{{0, 0, "00:00 - 04:00"},     {120, 40, "04:00 - 08:00"},
                                               {80, 95, "08:00 - 12:00"},   {30, 0, "12:00 - 16:00"},
                                               {99.5, 10, "16:00 - 20:00"}, {0, 0, "20:00 - 24:00"}};
    QList<SalesPurchaseGraphPoint> months;
    for (const char* m : {"January", "February", "March", "April", "May", "June", "July", "August", "September",
                          "October", "November", "December"})
        months.append({double(months.size() * 700), 500, QString(m) + " 2025"});
    for (const auto& [name, points] : {std::pair{"hours", hours}, std::pair{"months", months},
                                       std::pair{"empty", QList<SalesPurchaseGraphPoint>{}}}) {
        auto card = shownCard(points);
        EXPECT_EQ(card->labelAxis()->categoriesLabels().size(), points.size()) << name;
        card->grab().save(testing_support::testOutputDir("dashboard") + "/graph_card_" + name + ".png");
    }
    // The dashboard's band: 200 high, the width of a 1366 window less the navigation panel.
    auto band = shownCard(kWeeks);
    band->resize(1100, 200);
    ASSERT_TRUE(waitUntil([&] { return band->chartView()->height() > 0 && band->height() == 200; }));
    band->grab().save(testing_support::testOutputDir("dashboard") + "/graph_card_band.png");
}

}  // namespace

namespace {

// A month of days on the dashboard's band: every step of the value axis and every day is labelled.
TEST_F(GraphCard, AMonthOnTheBandLabelsEveryStepAndEveryDay) {
    uikit::applyAppTheme(*qApp);  // as main() dresses the application
    QList<SalesPurchaseGraphPoint> days;
    for (int d = 1; d <= 31; ++d)
        days.append({d == 28 ? 1282.5 : double(d * 10), d == 3 ? 620.0 : 0.0,
                     QStringLiteral("%1-12-2026").arg(d, 2, 10, QLatin1Char('0'))});
    auto band = shownCard(days);
    band->resize(1100, 200);
    ASSERT_TRUE(waitUntil([&] { return band->chartView()->height() > 0 && band->height() == 200; }));
    QCoreApplication::processEvents();
    QStringList shown;
    for (QGraphicsItem* item : band->chartView()->scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible())
            shown << text->toPlainText();
    const GraphAxis axis = dashboard::graphAxisFor(1282.5);
    int steps = 0;
    for (double v = 0; v <= axis.top; v += axis.step) {
        ++steps;
        EXPECT_TRUE(shown.contains(QString::number(qint64(v)))) << v << ": " << shown.join(" | ").toStdString();
    }
    EXPECT_GE(steps, 4);
    // The days would run into each other side by side: they stand upright, each whole and apart.
    EXPECT_EQ(band->labelAxis()->labelsAngle(), -90);
    QList<QRectF> days31;
    for (QGraphicsItem* item : band->chartView()->scene()->items())
        if (auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible() &&
                                                                 text->toPlainText().endsWith("-12-2026"))
            days31 << text->sceneBoundingRect();
    EXPECT_EQ(days31.size(), 31);
    for (int i = 0; i < days31.size(); ++i)
        for (int j = i + 1; j < days31.size(); ++j)
            EXPECT_FALSE(days31[i].adjusted(1, 1, -1, -1).intersects(days31[j].adjusted(1, 1, -1, -1))) << i << " " << j;
    band->grab().save(testing_support::testOutputDir("dashboard") + "/graph_card_month_band.png");
    // A week's four labels keep standing side by side.
    band->setPoints(kWeeks);
    EXPECT_EQ(band->labelAxis()->labelsAngle(), 0);
}

}  // namespace
