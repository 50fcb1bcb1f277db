// The expense list and the user-wise transaction screens through their widgets in both
// languages: the type picker, the kind and user filters, the totals, the copy button and the
// exports.
#include "reports/ui/expense_report_screen.h"
#include "reports/ui/user_wise_transaction_report_screen.h"

#include "testing/page_actions.h"
#include "testing/screen_driver.h"
#include "report_page_actions.h"
#include "report_printer_fixture.h"
#include "user_expense_report_fixture.h"

#include "uikit/filters.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/toasts.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace reports;
using namespace report_test;
using testing_support::waitUntil;

namespace {

// Reads the text the model displays, so comparisons see dates, amounts and names as formatted for
// the current language, not the stored values.
QString tableCell(const ReportDataTable* table, int row, int column) {
    return table->model()->index(row, column).data().toString();
}
// Joins every label under the totals bar in child order, for example "Total Amount|127.5", so one
// string comparison checks the captions, the values, their order and that no extra card is shown.
QString totalsText(ReportPageFrame* frame) {
    QStringList texts;
    for (QLabel* label : frame->totalsBar()->findChildren<QLabel*>()) texts << label->text();
    return texts.join('|');
}
// The picture is only for looking at: the result of save is not checked, so a failed write does
// not fail a test.
void savePicture(QWidget& screen, const QString& name) {
    screen.grab().save(testing_support::testOutputDir(QStringLiteral("reports")) + "/" + name + ".png");
}
// Takes the newest recorded document, so it has to be called before another export is made. The
// ASSERT leaves only this helper; the calling test runs on with the failure recorded.
void saveFirstPage(const RecordingPrinter& printer, const QString& name) {
    ASSERT_FALSE(printer.documents.empty());
    printing::layout::rasterizePage(printer.documents.back().pages[0], 110)
        .save(testing_support::testOutputDir(QStringLiteral("reports")) + "/" + name + ".png");
}

class ExpenseReportScreenTest : public ReportDatabaseTest {
protected:
    // The three amounts add up to 127.5, and the first and last, whose types are both named Rent,
    // to 120. Transport gets no expense, so choosing it leads to the empty view.
    void SetUp() override {
        ReportDatabaseTest::SetUp();
        expenseType("et-empty", "Transport");
        expense("e-start", 100, ms(local(2026, 3, 1, 10)));
        expense("e-light", 7.5, ms(local(2026, 3, 10)), "et-light");
        expense("e-rent2", 20, ms(local(2026, 3, 14, 9)), "et-rent-2");
    }
    // Dereferences the database client while the fixture is being constructed, before SetUp runs,
    // so the base class must already hold a client by then.
    expenses::ExpenseTypeRepository types{*database.client};
    FakeBusinessStore store;
    RecordingPrinter printer;
};

// Both passes share one database, store and printer; only the screen is built anew. Whatever is
// counted on the printer therefore has to be relative to the start of the pass.
TEST_F(ExpenseReportScreenTest, ThePickerNarrowsTheTableTotalAndExportInBothLanguages) {
    for (const uikit::Language language : {uikit::Language::english, uikit::Language::bengali}) {
        // Set before the screen is constructed, so its title, captions and number formats are made
        // in this language from the start.
        uikit::setCurrentLanguage(language);
        const bool bn = language == uikit::Language::bengali;
        const ReportPageServices services = printer.services();
        ExpenseReportScreen screen(
            std::make_unique<ExpenseReportCubit>(ReportSources{*reports, store, kBusiness}, types), services);
        screen.resize(1024, 700);
        screen.show();
        screen.activateWindow();
        // The driver reaches the screen through a lambda that captures the local by reference;
        // declared after the screen, it is destroyed first.
        testing_support::ScreenDriver driver([&] { return &screen; }, QStringLiteral("expense_report"));
        EXPECT_EQ(screen.frame()->titleLabel()->text(), bn ? "ব্যয় প্রতিবেদন" : "Expense Reports");
        // Rows arrive asynchronously. The ASSERT ends the test if they don't come, so the cell
        // reads below never run on a table that is still loading.
        ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(screen.table()->model(), 3, 2); }));
        // This entry reads "All" in the Bengali pass too, unlike the one in the user picker of the
        // other screen.
        ASSERT_TRUE(waitUntil([&] { return screen.typePicker()->lineEdit()->text() == "All"; }));
        // Oldest first: row 0 is the expense of 1 March, row 1 the electricity of 10 March and row
        // 2 the 20 of 14 March. Amount cells carry the currency sign, the total below doesn't.
        EXPECT_EQ(tableCell(screen.table(), 0, 1), bn ? "০১/০৩/২০২৬" : "01/03/2026");
        EXPECT_EQ(tableCell(screen.table(), 1, 2), "Electricity");
        EXPECT_EQ(tableCell(screen.table(), 2, 4), bn ? "৳ ২০" : "৳ 20");
        EXPECT_EQ(totalsText(screen.frame()), bn ? "মোট অ্যামাউন্ট|১২৭.৫" : "Total Amount|127.5");
        if (!bn) savePicture(screen, "expense_report");

        // Two types share this name and the picker narrows by name, so the rows of both stay: 100
        // + 20 = 120.
        pickDropdownEntry(driver, screen.typePicker(), "Rent");
        ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(screen.table()->model(), 2, 2); }));
        EXPECT_EQ(screen.typePicker()->lineEdit()->text(), "Rent");
        EXPECT_EQ(totalsText(screen.frame()), bn ? "মোট অ্যামাউন্ট|১২০" : "Total Amount|120") << "both types named Rent";

        // With no row left the body switches to page 1 of its stack, while the total card stays
        // and shows 0.
        pickDropdownEntry(driver, screen.typePicker(), "Transport");
        ASSERT_TRUE(waitUntil([&] { return screen.frame()->body()->currentIndex() == 1; })) << "the empty view";
        EXPECT_EQ(totalsText(screen.frame()), bn ? "মোট অ্যামাউন্ট|০" : "Total Amount|0");
        // The business is loaded apart from the rows, so its name is waited for before anything is
        // exported.
        ASSERT_TRUE(waitUntil([&] { return !screen.cubit().state().business.businessName.isEmpty(); }));
        // The printer keeps the documents of the earlier pass: with two exports a pass, the
        // Bengali one starts two higher than the English one.
        const size_t before = printer.documents.size();
        QTest::mouseClick(reinterpret_cast<QWidget*>(screen.frame()->exportButton()), Qt::LeftButton);
        // An empty list can be exported as well and gives one document. Exports get a longer limit
        // than the other waits.
        ASSERT_TRUE(waitUntil([&] { return printer.documents.size() == before + 1; }, 20000));

        // Back to all rows before the second export, because saveFirstPage pictures the last
        // document and that one should have rows in it.
        pickDropdownEntry(driver, screen.typePicker(), "All");
        ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(screen.table()->model(), 3, 2); }));
        QTest::mouseClick(reinterpret_cast<QWidget*>(screen.frame()->exportButton()), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return printer.documents.size() == before + 2; }, 20000));
        saveFirstPage(printer, bn ? "expense_report_pdf_bn" : "expense_report_pdf");
        if (bn) savePicture(screen, "expense_report_bn");
    }
    // The language is global to the process, so it is put back for the tests that run afterwards.
    uikit::setCurrentLanguage(uikit::Language::english);
}

class UserWiseScreenTest : public UserWiseReportTest {
protected:
    // Each user needs two rows, the user itself and a user_business row that ties it to the
    // business. The test later expects exactly these two in the user picker's list.
    void SetUp() override {
        UserWiseReportTest::SetUp();
        database.download("users", "u-2", QJsonObject{{"user_name", "Babul"}, {"user_phone", "019"}, {"own_referral_code", "R2"}});
        database.download("user_business", "ub-2",
                          QJsonObject{{"business_id", kBusiness}, {"user_id", "u-2"}, {"role_id", "r"}});
        database.download("users", "u-1", QJsonObject{{"user_name", "Arif"}, {"user_phone", "017"}, {"own_referral_code", "R1"}});
        database.download("user_business", "ub-1",
                          QJsonObject{{"business_id", kBusiness}, {"user_id", "u-1"}, {"role_id", "r"}});
    }
    FakeBusinessStore store;
    RecordingPrinter printer;
};

// The steps build on each other within a pass: each filter is taken back before the next is tried,
// because the kind, the user and the period are all kept in the state.
TEST_F(UserWiseScreenTest, TheFiltersTotalsCopyButtonAndExportInBothLanguages) {
    for (const uikit::Language language : {uikit::Language::english, uikit::Language::bengali}) {
        uikit::setCurrentLanguage(language);
        const bool bn = language == uikit::Language::bengali;
        const ReportPageServices services = printer.services();
        UserWiseTransactionReportScreen screen(
            std::make_unique<UserWiseTransactionReportCubit>(ReportSources{*reports, store, kBusiness}), services);
        screen.resize(1366, 700);
        screen.show();
        screen.activateWindow();
        testing_support::ScreenDriver driver([&] { return &screen; }, QStringLiteral("user_wise_report"));
        EXPECT_EQ(screen.frame()->titleLabel()->text(),
                  bn ? "ব্যবহারকারী ভিত্তিক লেনদেন প্রতিবেদন" : "User Wise Transaction Report");
        // The state object starts on the current month to date, which depends on the day of the
        // run, so the fixture's fixed period is loaded explicitly.
        screen.cubit().loadUserWiseTransactionReport({.period = period});
        ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(screen.table()->model(), 11, 1); }));
        EXPECT_EQ(screen.userPicker()->lineEdit()->text(), bn ? "সব" : "All");
        EXPECT_EQ(tableCell(screen.table(), 0, 3), "Karim");
        EXPECT_EQ(tableCell(screen.table(), 0, 4), "INV-1");
        // The status follows the sign of the balance: 440 still open is Due, -60 paid too much is
        // Advance and 0 is Paid.
        EXPECT_EQ(tableCell(screen.table(), 0, 5), bn ? "বাকি" : "Due");
        EXPECT_EQ(tableCell(screen.table(), 1, 5), bn ? "অগ্রিম" : "Advance");
        EXPECT_EQ(tableCell(screen.table(), 2, 5), bn ? "পরিশোধিত" : "Paid");
        EXPECT_EQ(tableCell(screen.table(), 5, 5), "") << "cash in has no status";
        // The types' stored names, in the language.
        EXPECT_EQ(tableCell(screen.table(), 0, 1), bn ? "বিক্রয়" : "Sale");
        EXPECT_EQ(tableCell(screen.table(), 5, 1), bn ? "মালিক দিলো" : "Cash In");
        EXPECT_EQ(tableCell(screen.table(), 0, 6), bn ? "৳ ১,০৪০" : "৳ 1,040");
        // Party payments, received payments, expenses and other income have no card of their own;
        // their 140 shows only in the last two cards. Grand total: 2,080 + 520 + 100 + 50 + 70 +
        // 30 + 140 = 2,990.
        const QString all = bn ? "মোট লেনদেন|১১|মোট বিক্রয়|২,০৮০|মোট ক্রয়|৫২০|মোট বিক্রয় ফেরত|১০০|মোট ক্রয় ফেরত|৫০|"
                                 "মোট পেলাম|৭০|মোট দিলাম|৩০|মোট প্রদত্ত|২,১৫০|মোট বাকি|৬৬০|সর্বমোট|২,৯৯০|"
                                 "নিট লেনদেনের পরিমাণ|১,৫৮০"
                               : "Total Transactions|11|Total Sales|2,080|Total Purchase|520|Total Sales Return|100|"
                                 "Total Purchase Return|50|Cash In|70|Cash Out|30|Total Paid|2,150|Total Due|660|"
                                 "Grand Total|2,990|Net Transaction Amount|1,580";
        EXPECT_EQ(totalsText(screen.frame()), all);
        savePicture(screen, bn ? "user_wise_report_bn" : "user_wise_report");

        // The copy button of a row puts exactly its number on the clipboard and toasts once.
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        // Row 3 is the purchase with bill number B-1. The rectangle is in viewport coordinates,
        // which is why the click below goes to the viewport and not to the view.
        const QRect glyph = screen.copyGlyphRect(3);
        ASSERT_TRUE(glyph.isValid());
        QTest::mouseClick(screen.table()->view()->viewport(), Qt::LeftButton, {}, glyph.center());
        ASSERT_TRUE(waitUntil([&] { return QGuiApplication::clipboard()->text() == "B-1"; }))
            << QGuiApplication::clipboard()->text().toStdString();
        QStringList toasts;
        ASSERT_TRUE(waitUntil([&] {
            toasts = testing_support::toastMessages(&screen);
            return !toasts.isEmpty();
        }));
        // The first wait ends as soon as one toast is there. The pause gives a second one time to
        // appear, and the whole list is then compared.
        QTest::qWait(100);
        toasts = testing_support::toastMessages(&screen);
        EXPECT_EQ(toasts, QStringList{bn ? "ক্লিপবোর্ডে কপি হয়েছে" : "Copied to clipboard"});
        EXPECT_FALSE(screen.copyGlyphRect(5).isValid()) << "no number, no button";
        // A click on the number itself copies nothing.
        QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
        // The click lands in the type cell of row 0, away from the copy button, and must leave
        // "kept" in place.
        QTest::mouseClick(screen.table()->view()->viewport(), Qt::LeftButton, {},
                          screen.table()->view()->visualRect(screen.table()->model()->index(0, 1)).center());
        // That nothing happens can't be polled for, so the events get a fixed time to run before
        // the clipboard is read.
        QTest::qWait(50);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");

        // The kind filter, then a user, then "All" users again.
        screen.kindMenu()->choose(9);  // "Party Payment"
        ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(screen.table()->model(), 1, 1); }));
        EXPECT_EQ(tableCell(screen.table(), 0, 4), "PP-1");
        // Cards of kinds without an amount are left out; the count, the grand total and the net
        // remain. A party payment is money out, so 40 gives a net of -40.
        EXPECT_EQ(totalsText(screen.frame()), bn ? "মোট লেনদেন|১|সর্বমোট|৪০|নিট লেনদেনের পরিমাণ|-৪০"
                                                  : "Total Transactions|1|Grand Total|40|Net Transaction Amount|-40");
        // Entry 0 lifts the kind filter, so the user filter below is tested on its own.
        screen.kindMenu()->choose(0);
        ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(screen.table()->model(), 11, 1); }));
        // The user list loads separately from the rows; picking a name before it has arrived would
        // find no entry.
        ASSERT_TRUE(waitUntil([&] { return screen.cubit().state().users.size() == 2; }));
        pickDropdownEntry(driver, screen.userPicker(), "Babul");
        // Of the 11 rows, five were created by u-2: s2, p1, co1, o1 and rp1.
        ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(screen.table()->model(), 5, 1); }));
        EXPECT_EQ(screen.userPicker()->lineEdit()->text(), "Babul");
        ASSERT_TRUE(waitUntil([&] { return !screen.cubit().state().business.businessName.isEmpty(); }));
        const size_t before = printer.documents.size();
        QTest::mouseClick(reinterpret_cast<QWidget*>(screen.frame()->exportButton()), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return printer.documents.size() == before + 1; }, 20000));
        saveFirstPage(printer, bn ? "user_wise_report_pdf_bn" : "user_wise_report_pdf");
        pickDropdownEntry(driver, screen.userPicker(), bn ? "সব" : "All");
        ASSERT_TRUE(waitUntil([&] { return testing_support::rowsShown(screen.table()->model(), 11, 1); }));
        // "All" is stored as no user at all, not as a special user value.
        EXPECT_FALSE(screen.cubit().state().selectedUser.has_value());

        // A period without rows: the empty view and three cards.
        screen.cubit().loadUserWiseTransactionReport({.period = customReportPeriod({local(2026, 2, 1), local(2026, 2, 2)})});
        // Kind and user are back on all here, so the emptiness comes from the period alone.
        ASSERT_TRUE(waitUntil([&] { return screen.frame()->body()->currentIndex() == 1; }));
        EXPECT_EQ(totalsText(screen.frame()), bn ? "মোট লেনদেন|০|সর্বমোট|০|নিট লেনদেনের পরিমাণ|০"
                                                  : "Total Transactions|0|Grand Total|0|Net Transaction Amount|0");
    }
    uikit::setCurrentLanguage(uikit::Language::english);
}

}  // namespace
