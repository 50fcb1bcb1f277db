// The Cash Book and Day Book screens: their titles, rows and totals in both languages, the
// opening row's empty cells, and the export of the rows shown.
#include "reports/ui/day_and_cash_book_screen.h"

#include "book_report_fixture.h"

#include "uikit/list_views.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace reports;
using namespace report_test;
using testing_support::waitUntil;

namespace {

class BookReportScreenTest : public BookReportTest {
protected:
    std::unique_ptr<DayAndCashBookReportScreen> open(bool isDayBook) {
        ReportPageServices services;
        services.print = [this](QWidget*, const printing::layout::LaidOutDocument& document, const QString&) {
            printed.push_back(document);
        };
        auto screen = std::make_unique<DayAndCashBookReportScreen>(
            std::make_unique<DayAndCashBookReportCubit>(*reports, store, kBusiness, isDayBook), services);
        screen->resize(1024, 700);
        screen->show();
        return screen;
    }
    static QString cell(DayAndCashBookReportScreen& s, int row, int column) {
        return s.table()->model()->data(s.table()->model()->index(row, column), Qt::DisplayRole).toString();
    }
    static QString totals(DayAndCashBookReportScreen& s) {
        QStringList texts;
        for (QLabel* label : s.frame()->totalsBar()->findChildren<QLabel*>()) texts << label->text();
        return texts.join('|');
    }

    FakeBusinessStore store;
    std::vector<printing::layout::LaidOutDocument> printed;
};

TEST_F(BookReportScreenTest, TheCashBookShowsItsRowsAndClosingBalance) {
    auto screen = open(false);
    EXPECT_EQ(screen->frame()->titleLabel()->text(), "Cash Book Report");
    screen->cubit().loadDayAndCashBookReport(period);
    ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(screen->table()->model(), 7, 2); }));
    // The opening row: no date, no money columns.
    EXPECT_EQ(cell(*screen, 0, 0), "1");
    EXPECT_EQ(cell(*screen, 0, 1), "");
    EXPECT_EQ(cell(*screen, 0, 2), "Opening Balance");
    EXPECT_EQ(cell(*screen, 0, 3), "");
    EXPECT_EQ(cell(*screen, 0, 4), "");
    EXPECT_EQ(cell(*screen, 0, 5), "৳ 175");
    EXPECT_EQ(cell(*screen, 2, 1), "10/03/2026");
    EXPECT_EQ(cell(*screen, 2, 3), "৳ 60");
    EXPECT_EQ(cell(*screen, 2, 4), "৳ 0");
    EXPECT_EQ(cell(*screen, 5, 2), " From Cash To Bank");
    EXPECT_EQ(cell(*screen, 6, 5), "-৳ 235");
    ASSERT_TRUE(waitUntil([&] { return totals(*screen).contains("Total Amount"); })) << totals(*screen).toStdString();
    EXPECT_TRUE(totals(*screen).endsWith("|-235")) << totals(*screen).toStdString();

    // The export hands over the rows shown, on one A4 page.
    ASSERT_TRUE(waitUntil([&] { return !screen->cubit().state().business.businessName.isEmpty(); }));
    QTest::mouseClick(reinterpret_cast<QWidget*>(screen->frame()->exportButton()), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return printed.size() == 1; }, 20000));
    ASSERT_EQ(printed[0].pages.size(), 1u);
    EXPECT_NEAR(printed[0].pages[0].size.width(), 595.28, 0.01);
    const QImage page = printing::layout::rasterizePage(printed[0].pages[0], 110);
    page.save(testing_support::testOutputDir(QStringLiteral("reports")) + "/cash_book_report.png");
}

TEST_F(BookReportScreenTest, TheDayBookInBanglaAndAnEmptyPeriod) {
    uikit::setCurrentLanguage(uikit::Language::bengali);
    auto screen = open(true);
    EXPECT_EQ(screen->frame()->titleLabel()->text(), "দৈনিক হিসাব প্রতিবেদন");
    screen->cubit().loadDayAndCashBookReport(period);
    ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(screen->table()->model(), 10, 2); }));
    EXPECT_EQ(cell(*screen, 9, 0), "১০");
    EXPECT_EQ(cell(*screen, 9, 5), "৳ ৩৫");
    ASSERT_TRUE(waitUntil([&] { return totals(*screen) == "মোট অ্যামাউন্ট|৩৫"; })) << totals(*screen).toStdString();
    screen->grab().save(testing_support::testOutputDir(QStringLiteral("reports")) + "/day_book_report_bn.png");

    screen->cubit().loadDayAndCashBookReport(customReportPeriod({local(2026, 3, 1), local(2026, 3, 2)}));
    ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(screen->table()->model(), 1, 2); }));
    EXPECT_EQ(cell(*screen, 0, 5), "৳ ০");
    EXPECT_EQ(cell(*screen, 0, 3), "");
    EXPECT_TRUE(totals(*screen).endsWith("|০")) << totals(*screen).toStdString();
    uikit::setCurrentLanguage(uikit::Language::english);
}

}  // namespace
