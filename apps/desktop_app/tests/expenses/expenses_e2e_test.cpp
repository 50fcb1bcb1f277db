// Expenses and other income as the owner reaches them: the whole application against the stand-in
// server, signed up into a new business. An income type and an other income of 1,000 grow the cash
// in hand; an expense type and an expense of 150 with a receipt picture are found by search, shown
// in the cash out list and behind the cash in hand's "Total Other Expense" tile, opened in their
// details and deleted. Each screen is also left as a screenshot, in English and in Bangla.
#include "app/application_view.h"
#include "app/root_view.h"
#include "cash/ui/cash_list_pages.h"
#include "cash/ui/cash_summary_pages.h"
#include "expenses/ui/expense_entry_pages.h"
#include "expenses/ui/expense_list_pages.h"
#include "expenses/ui/expense_type_pages.h"
#include "expenses/ui/expenses_area.h"
#include "settings/state/app_state.h"
#include "testing/application_road.h"
#include "testing/road_accounts.h"
#include "testing/event_loop.h"
#include "testing/page_actions.h"
#include "testing/screen_driver.h"
#include "testing/stand_in_launcher.h"
#include "uikit/choice_fields.h"
#include "uikit/form_views.h"
#include "uikit/headers.h"
#include "uikit/l10n.h"
#include "uikit/list_views.h"
#include "uikit/tables.h"
#include "uikit/text_fields.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using testing_support::ScreenDriver;
using testing_support::signUpIntoANewBusiness;
using testing_support::waitUntil;

namespace {

const testing_support::NewAccount& kAccount = testing_support::road_accounts::expenseRoad;

// The fixture joins two views of the running application: the widgets under root, reached through
// a ScreenDriver, and the rows in the local database, read through count(). A step in the test
// usually waits for the screen to change and then checks the rows, or the other way round.
class ExpensesOnTheApplication : public testing_support::ApplicationOnStandIn {
protected:
    // The picker is set through a free function and so outlives the test body. Emptying it in the
    // destructor also covers a test that an ASSERT ended early, so the fake is not left installed
    // for whatever runs next.
    ~ExpensesOnTheApplication() override { expenses::useReceiptPicker({}); }

    // Reads the first column of the first row, so the query has to return a row. A COUNT(*) does
    // so even on an empty table, where it gives 0.
    qint64 count(const QString& sql) { return local().select(sql).rows.at(0).at(0).toLongLong(); }
    QLineEdit* line(ScreenDriver& screen, const QString& name) { return testing_support::shownLine(screen, name); }
    // Types the choice into the picker and confirms it with Enter, as a person picks from it.
    void choose(ScreenDriver& screen, const QString& picker, const QString& text) {
        testing_support::chooseInField(screen, picker, text);
    }
    // A tile that is not there yet gives an empty string, which equals no expected amount, so a
    // waitUntil around this call keeps polling. The page itself must not be null; callers test
    // cashPage() first in the same condition.
    static QString tileValue(QWidget* page, const char* name) {
        auto* tile = page->findChild<uikit::SummaryAmountTile*>(QString::fromLatin1(name));
        return tile ? tile->valueLabel()->text() : QString();
    }
    // The row's actions are found by rectangle, not as child widgets, so the click is sent to the
    // table's viewport at the centre of that rectangle. The row must already be loaded, which is
    // why the test waits for the row count before calling this.
    void clickRowAction(uikit::FlexTable* table, int row, const char* action) {
        const QRect rect = table->rowActionRect(row, action);
        ASSERT_TRUE(rect.isValid()) << action;
        QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
    }
    // On the type list: "Add New", the name, Save; the new row shows.
    void addType(ScreenDriver& screen, const QString& page, const QString& name) {
        // An ASSERT in a helper returns from the helper alone, so the test checks
        // HasFatalFailure() after each call and stops there itself.
        auto* list = screen.find<expenses::TypeListPage>(page);
        ASSERT_TRUE(list);
        screen.click(list->findChild<QWidget*>("headerAdd"));
        auto* field = screen.find<uikit::LabeledTextField>("typeNameField");
        ASSERT_TRUE(field);
        EXPECT_FALSE(field->errorLabel()->isVisible()) << "nothing typed yet: no \"Name is required!\"";
        screen.typeInto(field->lineEdit(), name);
        screen.click("typeSave");
        // The dialog has to be gone before the name is looked for, so that the text found belongs
        // to the list and not to the form it was typed into.
        ASSERT_TRUE(waitUntil([&] { return !screen.visible<QWidget>("typeEntryDialog"); }));
        ASSERT_TRUE(screen.waitForText(name));
    }
    // By default a route gets an empty map of extras, which is not the same argument as
    // RouteExtras::none(); the type list routes are pushed with the latter.
    void push(const QString& route, const core::RouteExtras& extras = core::RouteExtras::map({})) {
        view()->navigator().push(route, extras);
    }
    // The language as the settings screen changes it (0 Bangla, 1 English): the whole frame follows.
    void speak(int value) {
        settings::SettingDetailItem language;
        language.contentKey = QStringLiteral("app_language");
        language.isLocal = true;
        language.value = value;
        view()->appState()->applyLocalSettingChange(language);
    }
    // A screenshot with the navigation panel folded away, as it is once the mouse moves into the page.
    void shot(ScreenDriver& screen, const QString& name) {
        // The result of the wait is ignored on purpose of the picture alone: if the panel is still
        // wider than 100 pixels after two seconds, the screenshot is taken anyway and the test
        // does not fail. The same holds when either widget is not found.
        auto* panel = root->findChild<QWidget*>("navigationPanel");
        auto* working = root->findChild<QWidget*>("workingArea");
        if (panel && working) {
            QTest::mouseMove(working, working->rect().center());
            waitUntil([&] { return panel->width() <= 100; }, 2000);
        }
        screen.shot(name);
    }
    void cashInHand() { push("cash_in_hand", core::RouteExtras::map({{QStringLiteral("mode"), QStringLiteral("cash")}})); }
    // Null while the page is not visible. The waits call it again on each poll instead of keeping
    // a pointer, since every cashInHand() pushes the route anew.
    QWidget* cashPage(ScreenDriver& screen) { return screen.visible<cash::CashInHandPage>("cashInHandPage"); }
};

// One long run in which each step builds on the rows left by the one before, so the order matters.
// The cash goes from 0 to 1,000 with the income, then to 850 with the expense of 150, and the
// delete at the end takes the expense and its money row away again.
TEST_F(ExpensesOnTheApplication, IncomeGrowsTheCashInHandAndAnExpenseWithItsReceiptRunsThroughTheCashBook) {
    // The directory is removed when this object goes out of scope, so it is declared at the top of
    // the test to keep the receipt's path valid through picking, saving and previewing.
    QTemporaryDir pictures;
    const QString receipt = pictures.filePath("receipt.jpg");
    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(Qt::white);
    ASSERT_TRUE(picture.save(receipt, "JPG"));
    // Each call makes a new fake with a single answer queued, a list holding the one path. The
    // lambda copies the path, so it does not refer to the test's locals. It has to be installed
    // before the attachment button is clicked further down.
    expenses::useReceiptPicker([receipt] {
        auto fake = std::make_unique<uikit::FakeFilePicker>();
        fake->imageAnswers.push_back({receipt});
        return fake;
    });

    // The driver gets a function and not the pointer itself, so root is read when the function is
    // called.
    ScreenDriver screen([this] { return static_cast<QWidget*>(root.get()); }, "expenses_e2e");
    signUpIntoANewBusiness(screen, *launcher, kAccount);
    if (HasFatalFailure()) return;
    // Signing up is not enough to go on: the forms need the transaction types and a payment mode
    // in the local database. The count must be exactly 2, one row for each of the two content
    // keys, while any number of payment modes from one up will do.
    ASSERT_TRUE(waitUntil(
        [&] {
            return count("SELECT COUNT(*) FROM transaction_type WHERE content_key IN ('expense', 'other_income')") == 2 &&
                   count("SELECT COUNT(*) FROM mst_tbl_payment_mode") >= 1;
        },
        30000));
    ASSERT_TRUE(waitUntil(
        [&] { return screen.visible<QWidget>("menuGroup_cash_box") || screen.visible<QWidget>("menuIcon_cash_box"); },
        20000));

    // The cash in hand before any income.
    cashInHand();
    // The zero is the baseline: it shows that the 1,000 seen later comes from the income entered
    // here.
    ASSERT_TRUE(waitUntil([&] { return cashPage(screen) && tileValue(cashPage(screen), "totalOtherIncome") == "৳ 0"; }));

    // An income type, then an other income of 1,000 in cash.
    push("other_income_type", core::RouteExtras::none());
    addType(screen, "otherIncomeTypeListPage", "Commission");
    if (HasFatalFailure()) return;
    shot(screen, "income_type_list");
    push("other_income_entry");
    auto* income = screen.find<expenses::OtherIncomeEntryPage>("otherIncomeEntryPage");
    ASSERT_TRUE(income);
    // The test never picks a pay mode. It waits until the form shows "Cash" on its own, so that
    // saving does not run ahead of that default.
    ASSERT_TRUE(waitUntil([&] {
        auto* pay = screen.visible<uikit::LabeledDropdownField>("incomePayMode");
        return pay && pay->comboBox()->currentText() == "Cash";
    }));
    choose(screen, "incomeType", "Commission");
    screen.typeInto(line(screen, "incomeAmount"), "1000");
    shot(screen, "income_entry");
    screen.click("incomeSave");
    ASSERT_TRUE(waitUntil([&] { return !screen.visible<QWidget>("otherIncomeEntryPage"); }, 20000));
    ASSERT_TRUE(waitUntil([&] { return count("SELECT COUNT(*) FROM others_income") == 1; }));

    cashInHand();
    ASSERT_TRUE(waitUntil([&] { return cashPage(screen) && tileValue(cashPage(screen), "totalOtherIncome") == "৳ 1,000"; }));
    EXPECT_TRUE(screen.shownText("৳ 1,000"));
    shot(screen, "cash_in_hand_after_income");

    // The expense list from the panel, its expense type, and an expense of 150 with a receipt.
    testing_support::openFromPanel(screen, "cash_box", "other_expense");
    auto* list = screen.find<expenses::EntryListScreen>("expenseListScreen");
    ASSERT_TRUE(list);
    screen.click(list->findChild<QWidget*>("typeListButton"));
    addType(screen, "expenseTypeListPage", "Shop Rent");
    if (HasFatalFailure()) return;
    shot(screen, "expense_type_list");
    screen.click(screen.find<expenses::TypeListPage>("expenseTypeListPage")->findChild<QWidget*>("headerBack"));
    // The list is looked up again after coming back from the type page, and the pointer taken
    // before that visit is not reused.
    list = screen.find<expenses::EntryListScreen>("expenseListScreen");
    ASSERT_TRUE(list);
    screen.click(list->findChild<QWidget*>("headerAdd"));
    auto* entry = screen.find<expenses::ExpenseEntryPage>("expenseEntryPage");
    ASSERT_TRUE(entry);
    ASSERT_TRUE(waitUntil([&] {
        auto* pay = screen.visible<uikit::LabeledDropdownField>("expensePayMode");
        return pay && pay->comboBox()->currentText() == "Cash";
    }));
    ASSERT_TRUE(screen.waitForText("৳ 1,000")) << "the cash balance heads the form";
    choose(screen, "expenseType", "Shop Rent");
    screen.typeInto(line(screen, "expenseAmount"), "150");
    screen.typeInto(screen.find<uikit::MultilineTextField>("expenseNote")->textEdit(), "March rent");
    auto* attachment = screen.find<uikit::AttachmentPreview>("expenseAttachment");
    screen.click(attachment->firstButton());
    // The path equals the receipt only once the click has gone through the installed picker and
    // its answer has reached the preview, so saving waits for it.
    ASSERT_TRUE(waitUntil([&] { return attachment->path() == receipt; }));
    shot(screen, "expense_entry");
    screen.click("expenseSave");
    ASSERT_TRUE(waitUntil([&] { return !screen.visible<QWidget>("expenseEntryPage"); }, 20000));
    // Only the presence of an attachment is checked, not its value, so the stored text may differ
    // from the path that was picked.
    ASSERT_TRUE(waitUntil([&] {
        return count("SELECT COUNT(*) FROM expenses WHERE amount = 150 AND attachment IS NOT NULL AND attachment <> ''") == 1;
    }));
    // The money row points back to the expense through reference_no and carries the amount in its
    // own expenses column. The table name is quoted because TRANSACTION is an SQL keyword.
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"transaction\" t JOIN expenses e ON e.id = t.reference_no WHERE t.expenses = 150"), 1);

    // Found by search: "zzz" matches nothing, "150" the amount.
    list = screen.find<expenses::EntryListScreen>("expenseListScreen");
    ASSERT_TRUE(list);
    // The single row must be there before the search starts; otherwise the empty result for "zzz"
    // could simply be a list that has not loaded.
    ASSERT_TRUE(waitUntil([&] { return list->table()->view()->model()->rowCount() == 1; }));
    screen.typeInto(list->header()->findChild<QLineEdit*>(), "zzz");
    ASSERT_TRUE(waitUntil([&] { return list->table()->view()->model()->rowCount() == 0 || !list->table()->isVisible(); }));
    // Ctrl+A selects the "zzz" still in the focused search field, so that typing replaces it.
    // Without it the field would hold "zzz150" and find nothing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    screen.type("150");
    ASSERT_TRUE(waitUntil([&] { return list->table()->isVisible() && list->table()->view()->model()->rowCount() == 1; }));
    EXPECT_TRUE(screen.shownText("Shop Rent"));
    shot(screen, "expense_list_search");

    // In the cash out list, and behind the cash in hand's "Total Other Expense" tile.
    push("cash_out");
    auto outList = [&] { return screen.visible<cash::CashMovementListBody>("cashOutListBody"); };
    ASSERT_TRUE(waitUntil([&] { return outList() && outList()->table()->view()->model()->rowCount() == 1; }));
    EXPECT_TRUE(screen.shownText("৳ 150"));
    shot(screen, "cash_out_list");
    cashInHand();
    // 1,000 of income less 150 of expense leaves the 850 looked for next.
    ASSERT_TRUE(waitUntil([&] { return cashPage(screen) && tileValue(cashPage(screen), "totalOtherExpense") == "৳ 150"; }));
    EXPECT_TRUE(screen.shownText("৳ 850"));
    screen.click(cashPage(screen)->findChild<QWidget*>("totalOtherExpense"));
    auto* total = screen.find<expenses::TotalOtherExpenseListScreen>("totalOtherExpenseListScreen");
    ASSERT_TRUE(total);
    ASSERT_TRUE(waitUntil([&] { return total->table()->view()->model()->rowCount() == 1; }));
    EXPECT_TRUE(screen.shownText("Shop Rent"));
    shot(screen, "total_other_expense_list");

    // Its details, then its delete from the list.
    clickRowAction(total->table(), 0, "View");
    ASSERT_TRUE(screen.find<expenses::ExpenseDetailsPage>("expenseDetailsPage"));
    ASSERT_TRUE(screen.waitForText("March rent"));
    EXPECT_TRUE(screen.shownText("Karim")) << "the creator's name";
    EXPECT_TRUE(screen.visible<QWidget>("recordDetailsPicture")) << "the receipt can be previewed";
    auto* title = screen.visible<QLabel>("recordDetailsTitle");
    ASSERT_TRUE(title);
    // A label narrower than its text would have to wrap or cut it, so the width is compared with
    // the length of the text set on a single line.
    EXPECT_GE(title->width(), title->fontMetrics().horizontalAdvance(title->text())) << "the title on one line";
    shot(screen, "expense_details");
    testing_support::openFromPanel(screen, "cash_box", "other_expense");
    list = screen.find<expenses::EntryListScreen>("expenseListScreen");
    ASSERT_TRUE(list);
    ASSERT_TRUE(waitUntil([&] { return list->table()->view()->model()->rowCount() == 1; }));
    clickRowAction(list->table(), 0, "Delete");
    screen.click("deleteYes");
    ASSERT_TRUE(waitUntil([&] { return count("SELECT COUNT(*) FROM expenses") == 0; }));
    // This joins on the transaction type and not on expenses as the earlier query did: with the
    // expense gone, that join would give 0 even if its money row had stayed behind. The income's
    // row has another type and is not counted.
    EXPECT_EQ(count("SELECT COUNT(*) FROM \"transaction\" t JOIN transaction_type y ON y.id = t.transaction_type_id "
                    "WHERE y.content_key = 'expense'"),
              0)
        << "its money row went with it";
    // An empty list may appear as the empty records view or as a table without rows; either is
    // accepted.
    ASSERT_TRUE(waitUntil([&] { return screen.visible<QWidget>("emptyRecordsView") || list->table()->view()->model()->rowCount() == 0; }));

    // The screens in Bangla.
    speak(0);
    testing_support::openFromPanel(screen, "cash_box", "other_expense");
    ASSERT_TRUE(screen.find<expenses::EntryListScreen>("expenseListScreen"));
    // Waiting for a Bangla text before the picture makes sure the page has followed the language
    // change.
    ASSERT_TRUE(screen.waitForText(QStringLiteral("মোট পরিমাণ")));
    shot(screen, "expense_list_bn");
    screen.click(screen.find<expenses::EntryListScreen>("expenseListScreen")->findChild<QWidget*>("headerAdd"));
    ASSERT_TRUE(screen.find<expenses::ExpenseEntryPage>("expenseEntryPage"));
    ASSERT_TRUE(screen.waitForText(QStringLiteral("খরচের ধরন")));
    shot(screen, "expense_entry_bn");
    push("other_income_entry");
    ASSERT_TRUE(screen.find<expenses::OtherIncomeEntryPage>("otherIncomeEntryPage"));
    ASSERT_TRUE(screen.waitForText(QStringLiteral("হাতে নগদ")));
    shot(screen, "income_entry_bn");
    push("expense_type", core::RouteExtras::none());
    ASSERT_TRUE(screen.find<expenses::TypeListPage>("expenseTypeListPage"));
    shot(screen, "expense_type_list_bn");
    push("total_other_expense", core::RouteExtras::map({{QStringLiteral("isExpense"), true}}));
    ASSERT_TRUE(screen.find<expenses::TotalOtherExpenseListScreen>("totalOtherExpenseListScreen"));
    ASSERT_TRUE(screen.waitForText(QStringLiteral("মোট অন্যান্য খরচ")));
    shot(screen, "total_other_expense_list_bn");
    speak(1);
}

}  // namespace
