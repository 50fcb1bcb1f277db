// The installment plan of a sale: amounts rounded with the remainder on the last, one tolerance,
// the due dates of each period (the monthly day clamped per month), the count typed, the plan's
// state object, and the dialog driven through its widgets.
#include "books/data/installment_schedule.h"
#include "returns/state/installment_plan_cubit.h"
#include "returns/ui/sale_installment_dialog.h"
#include "testing/event_loop.h"
#include "testing/screen_driver.h"
#include "uikit/choice_fields.h"
#include "uikit/dialogs.h"
#include "uikit/l10n.h"
#include "uikit/text_fields.h"

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <numeric>

using namespace books;
using namespace returns;
using testing_support::waitUntil;

namespace {

// Each share is the due amount divided by the count and rounded, and the last one takes what is
// left, so it can be smaller as well as larger than the others. For 200 over 3 at two decimals,
// 66.666... rounds up to 66.67, two of them make 133.34, and the last gets 66.66. A count of zero
// or below gives an empty plan.
TEST(InstallmentAmounts, RoundedToTheDecimalsWithTheRemainderOnTheLast) {
    struct Case {
        double due;
        int count, decimals;
        std::vector<double> amounts;
    };
    const Case cases[] = {
        {100, 3, 2, {33.33, 33.33, 33.34}},
        {100, 3, 3, {33.333, 33.333, 33.334}},
        {200, 3, 2, {66.67, 66.67, 66.66}},
        {10, 4, 2, {2.5, 2.5, 2.5, 2.5}},
        {100, 0, 2, {}},
        {100, -2, 2, {}},
    };
    for (const Case& c : cases) {
        const std::vector<double> got = splitInstallmentAmounts(c.due, c.count, c.decimals);
        // Stops the test on a wrong length, because the loop below reads c.amounts at the same
        // index as got.
        ASSERT_EQ(got.size(), c.amounts.size()) << c.due << " / " << c.count;
        for (size_t i = 0; i < got.size(); ++i) EXPECT_DOUBLE_EQ(got[i], c.amounts[i]) << c.due << " / " << c.count;
        // An empty plan sums to 0, which could not match a due of 100.
        if (!got.empty()) {
            // The sum goes through the tolerance check because adding binary fractions can drift
            // from the exact decimal total.
            EXPECT_TRUE(installmentAmountsEqual(std::accumulate(got.begin(), got.end(), 0.0), c.due, c.decimals));
        }
    }
    // Half a unit of the last place is the tolerance.
    EXPECT_TRUE(installmentAmountsEqual(33.33, 33.334, 2));
    // The gap of 0.006 is over the 0.005 allowed at two decimals, while the 0.004 above is within
    // it.
    EXPECT_FALSE(installmentAmountsEqual(33.33, 33.336, 2));
    EXPECT_TRUE(installmentAmountsEqual(0.1 + 0.2, 0.3, 6));
}

// Installment numbers start at 1, so the first date lies one whole period after now. Daily and
// weekly dates keep the 14:30 of now, while monthly dates fall at midnight.
TEST(InstallmentDueDates, DailyAndWeeklyKeepTheTimeMonthlyClampsTheDayPerMonth) {
    struct Case {
        QDateTime now;
        uikit::OptionKey period;
        std::vector<QDateTime> dates;
    };
    const QTime half(14, 30);
    const QTime midnight(0, 0);
    // Monthly dates are counted from the starting day, not from the date before. From 31 January
    // 2023 the second date is 31 March, although the first was cut to 28 February; stepping from
    // date to date would have stayed on the 28th. The November case checks that the year rolls
    // over.
    const Case cases[] = {
        {QDateTime(QDate(2025, 3, 10), half), uikit::OptionKey::daily,
         {QDateTime(QDate(2025, 3, 11), half), QDateTime(QDate(2025, 3, 12), half), QDateTime(QDate(2025, 3, 13), half)}},
        {QDateTime(QDate(2025, 3, 10), half), uikit::OptionKey::weekly,
         {QDateTime(QDate(2025, 3, 17), half), QDateTime(QDate(2025, 3, 24), half)}},
        {QDateTime(QDate(2025, 3, 10), half), uikit::OptionKey::monthly,
         {QDateTime(QDate(2025, 4, 10), midnight), QDateTime(QDate(2025, 5, 10), midnight),
          QDateTime(QDate(2025, 6, 10), midnight)}},
        // A common year, then a leap year.
        {QDateTime(QDate(2023, 1, 31), half), uikit::OptionKey::monthly,
         {QDateTime(QDate(2023, 2, 28), midnight), QDateTime(QDate(2023, 3, 31), midnight),
          QDateTime(QDate(2023, 4, 30), midnight), QDateTime(QDate(2023, 5, 31), midnight)}},
        {QDateTime(QDate(2024, 1, 31), half), uikit::OptionKey::monthly,
         {QDateTime(QDate(2024, 2, 29), midnight), QDateTime(QDate(2024, 3, 31), midnight)}},
        {QDateTime(QDate(2023, 11, 15), half), uikit::OptionKey::monthly,
         {QDateTime(QDate(2023, 12, 15), midnight), QDateTime(QDate(2024, 1, 15), midnight),
          QDateTime(QDate(2024, 2, 15), midnight)}},
    };
    for (const Case& c : cases)
        for (size_t j = 0; j < c.dates.size(); ++j)
            EXPECT_EQ(installmentDueDate(c.now, c.period, int(j + 1)), c.dates[j])
                << c.now.toString(Qt::ISODate).toStdString() << " #" << j + 1;
}

// The fraction is dropped, not rounded: "3.9" gives 3 and "-2.5" gives -2 rather than -3. Blanks
// around the number are ignored. Infinity and NaN give no count, since converting them to int is
// undefined in C++. A negative count is still returned here; splitInstallmentAmounts turns it into
// an empty plan.
TEST(InstallmentCount, AFiniteNumberIsCutTowardsZero) {
    struct Case {
        QString text;
        std::optional<int> count;
    };
    const Case cases[] = {{"3", 3}, {"3.9", 3}, {" 2 ", 2}, {"-2.5", -2}, {"", std::nullopt}, {"abc", std::nullopt},
                          {"inf", std::nullopt}, {"nan", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(installmentCountFromText(c.text), c.count) << c.text.toStdString();
}

// The clock is fixed at 10 March 2025, 14:30, so the tests can name exact due dates. No period is
// set, so a plan without installments starts on the state object's own default.
InstallmentPlanSetup planOf(double due, std::vector<books::SaleInstallment> installments = {}) {
    InstallmentPlanSetup s;
    s.dueAmount = due;
    s.userId = "user-1";
    s.businessId = "biz-1";
    s.installments = std::move(installments);
    s.now = [] { return QDateTime(QDate(2025, 3, 10), QTime(14, 30)); };
    return s;
}

TEST(InstallmentPlanCubit, TheScheduleFollowsCountAndPeriodAndKeepsItsGuarantorUntilMadeAgain) {
    InstallmentPlanCubit cubit(planOf(100));
    cubit.updateGuarantor(QString("Rahim"), QString("01811111111"), QString("Pabna"));
    cubit.setInstallmentCount(3);
    ASSERT_EQ(cubit.state().installments.size(), 3u);
    const books::SaleInstallment& first = cubit.state().installments.front();
    EXPECT_EQ(first.name, "Rahim");
    // installmentNumber holds the count of the whole plan, the same on each row, while serialNo is
    // the row's place starting at 1. In installmentType, 0 is daily, 1 weekly and 2 monthly, the
    // period a new plan starts with.
    EXPECT_EQ(first.installmentNumber, 3);
    EXPECT_EQ(first.installmentType, 2);
    EXPECT_EQ(first.serialNo, 1);
    EXPECT_EQ(first.businessId, "biz-1");
    EXPECT_EQ(first.stamp.createdBy, "user-1");
    EXPECT_TRUE(first.saleId.isEmpty());
    EXPECT_DOUBLE_EQ(cubit.state().installments.back().amount, 33.34);

    // A moved date stays until the period changes; a new name waits for the schedule to be made again.
    const qint64 moved = QDateTime(QDate(2025, 4, 20), QTime(0, 0)).toMSecsSinceEpoch();
    // The row is picked by its id and the date is given in milliseconds since the epoch. Before
    // this it was 10 April 2025, one month after the fixed clock.
    cubit.setInstallmentDueDate(first.id, moved);
    EXPECT_EQ(cubit.state().installments.front().dueDate, moved);
    cubit.updateGuarantor(QString("Karim"));
    EXPECT_EQ(cubit.state().installments.front().name, "Rahim");
    cubit.generateInstallmentSchedule();
    EXPECT_EQ(cubit.state().installments.front().name, "Karim");
    // The period change makes the rows again by itself, with no call to
    // generateInstallmentSchedule, and counts from the fixed clock: 10 March plus one day, still
    // at 14:30.
    cubit.setInstallmentPeriod(uikit::OptionKey::daily);
    EXPECT_EQ(cubit.state().installments.front().installmentType, 0);
    EXPECT_EQ(cubit.state().installments.front().dueDate,
              QDateTime(QDate(2025, 3, 11), QTime(14, 30)).toMSecsSinceEpoch());
    cubit.setInstallmentCount(0);
    EXPECT_TRUE(cubit.state().installments.empty());

    // Opened again with a plan, the fields come from its first installment.
    InstallmentPlanCubit weekly(planOf(300, {[] {
                                           books::SaleInstallment i;
                                           i.id = "in-1";
                                           i.name = "Rupa";
                                           i.installmentNumber = 2;
                                           i.installmentType = 1;
                                           i.amount = 150;
                                           return i;
                                       }()}));
    EXPECT_EQ(weekly.state().name, "Rupa");
    EXPECT_EQ(weekly.state().installmentCount, 2);
    EXPECT_EQ(weekly.state().period, uikit::OptionKey::weekly);
    // The stored rows are taken as they are. The count of 2 comes from the row's
    // installmentNumber, yet no second row is made to match it.
    EXPECT_EQ(weekly.state().installments.size(), 1u);
}

// Opens the dialog over a real window. Each plan handed back is appended to handed, so its size
// tells how often the save callback ran and an empty vector means that it never did.
class SaleInstallmentDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(1000, 800);
        window.show();
        // Key presses and clicks need a window that is really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Overlays are closed from the top down, with the event loop run between them, until none is
    // left. The language lives in a single shared controller, so it is put back or the next test
    // would see Bengali texts.
    void TearDown() override {
        while (uikit::ModalOverlay::closeTopOverlay(&window)) QTest::qWait(1);
        uikit::LanguageController::instance().setLanguage(uikit::Language::english);
    }
    SaleInstallmentDialog* open(double due) {
        showSaleInstallmentDialog(&window, planOf(due),
                                  [this](const std::vector<books::SaleInstallment>& plan) { handed.push_back(plan); });
        return screen.find<SaleInstallmentDialog>(QStringLiteral("saleInstallmentDialog"));
    }

    QWidget window;
    std::vector<std::vector<books::SaleInstallment>> handed;
    testing_support::ScreenDriver screen{[this] { return &window; }, QStringLiteral("returns")};
};

// Typing the count is enough to make the rows; the generate button is not pressed here.
TEST_F(SaleInstallmentDialogTest, TypedCountAndPeriodMakeTheScheduleAndSaveHandsItBack) {
    SaleInstallmentDialog* dialog = open(100);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(screen.waitForText(QStringLiteral("Due : 100.0 taka")));
    screen.typeInto(dialog->nameField()->lineEdit(), QStringLiteral("Rahim"));
    screen.typeInto(dialog->countField()->lineEdit(), QStringLiteral("3"));
    ASSERT_TRUE(waitUntil([&] { return dialog->scheduleList()->amountFields().size() == 3; }));
    // The field shows four decimals although the amounts are rounded to two, so 33.34 reads as
    // 33.3400.
    EXPECT_EQ(dialog->scheduleList()->amountFields()[2]->text(), QStringLiteral("৳ 33.3400"));
    EXPECT_EQ(dialog->scheduleList()->amountFields()[0]->text(), QStringLiteral("৳ 33.3300"));
    screen.shot(QStringLiteral("installment_plan"));
    // Weekly: the dates are made again.
    QComboBox* period = dialog->periodField()->comboBox();
    period->setFocus();
    // Up picks the entry before the current one, so this relies on weekly standing directly before
    // monthly in the list.
    screen.press(Qt::Key_Up);
    ASSERT_TRUE(waitUntil([&] { return dialog->cubit().state().period == uikit::OptionKey::weekly; }));
    EXPECT_EQ(dialog->cubit().state().installments.front().dueDate,
              QDateTime(QDate(2025, 3, 17), QTime(14, 30)).toMSecsSinceEpoch());
    screen.click(QStringLiteral("installmentSave"));
    ASSERT_TRUE(waitUntil([&] { return handed.size() == 1; }));
    ASSERT_EQ(handed[0].size(), 3u);
    EXPECT_EQ(handed[0][0].name, "Rahim");
    EXPECT_EQ(handed[0][0].installmentType, 1);
    EXPECT_TRUE(uikit::ModalOverlay::openOverlays(&window).isEmpty());
}

TEST_F(SaleInstallmentDialogTest, EscapeHandsNothingBackAndAnEmptyCountIsRequired) {
    SaleInstallmentDialog* dialog = open(250);
    ASSERT_TRUE(dialog);
    // With no count typed, generating marks the field and makes no rows. Typing a valid count
    // afterwards makes them.
    screen.click(QStringLiteral("installmentGenerate"));
    ASSERT_TRUE(waitUntil([&] { return dialog->countField()->errorText() == QStringLiteral("required"); }));
    EXPECT_TRUE(dialog->cubit().state().installments.empty());
    screen.typeInto(dialog->countField()->lineEdit(), QStringLiteral("2"));
    ASSERT_TRUE(waitUntil([&] { return dialog->cubit().state().installments.size() == 2; }));
    uikit::LanguageController::instance().setLanguage(uikit::Language::bengali);
    // Waiting for the translated save button lets the language change reach the dialog before the
    // period's text is compared.
    ASSERT_TRUE(screen.waitForText(QStringLiteral("সেভ")));
    EXPECT_EQ(dialog->periodField()->comboBox()->currentText(), uikit::enumLabel(uikit::OptionKey::monthly));
    screen.shot(QStringLiteral("installment_plan_bn"));
    // Escape is pressed from inside a text field, to check that the field does not keep the key
    // from closing the dialog.
    dialog->countField()->lineEdit()->setFocus();
    screen.press(Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return uikit::ModalOverlay::openOverlays(&window).isEmpty(); }));
    EXPECT_TRUE(handed.empty());
}

}  // namespace
