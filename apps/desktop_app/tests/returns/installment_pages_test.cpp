// The installment list page and the payment dialog driven through their widgets: the rows and
// their actions under each right, the amount dialog, and a receipt typed into the dialog, refused
// (the dialog stays with its input) and then stored (the dialog closes).
#include "payment_fixture.h"

#include "returns/ui/installment_list_page.h"
#include "returns/ui/installment_payment_dialog.h"
#include "settings/data/pay_mode_repository.h"
#include "testing/event_loop.h"
#include "testing/screen_driver.h"
#include "testing/page_actions.h"
#include "uikit/buttons.h"
#include "uikit/cards.h"
#include "uikit/choice_fields.h"
#include "uikit/dialogs.h"
#include "uikit/filters.h"
#include "uikit/dates.h"
#include "uikit/headers.h"
#include "uikit/l10n.h"
#include "uikit/tables.h"
#include "uikit/text_fields.h"
#include "uikit/toasts.h"
#include "uikit/windowed_list.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace returns;
using payment_test::kBusiness;
using payment_test::kUser;
using payment_test::PaymentLedger;
using sales::SaleInstallment;
using testing_support::waitUntil;

namespace {

// Drives the installment list page and its payment dialog as widgets over a local test database,
// without a server. SetUp seeds one sale of 300 split into three installments of 100, the first
// already collected; page() then builds a list over the ledger's repositories and waits for the
// three rows. Tests trigger row actions through press(), type into the dialogs with the screen
// driver, and read the outcome from table cells, cubit state or the ledger. Reads and writes
// settle through the event loop, so most outcomes are awaited with waitUntil. ledger, window and
// screen are shared by the helpers and built afresh for each test.
class InstallmentPagesTest : public ::testing::Test {
protected:
    void SetUp() override {
        uikit::LanguageController::instance().setLanguage(uikit::Language::english);
        window.resize(1366, 800);
        testing_support::seedRows(*ledger.database.client,
                                  database::SaleTableData({.id = "sa-1", .createdBy = kUser, .createdAt = 0,
                                                           .businessId = kBusiness, .invoiceNo = "INV-7",
                                                           .invoiceDate = 0, .totalInvoiceAmount = 300,
                                                           .isQuickSale = false, .customerId = "cu-1",
                                                           .paymentModeId = "pm-cash"}));
        // The due times fall at 10:01, 10:02 and 10:03 today, inside the period the list opens
        // with, and their order keeps serial 1, 2 and 3 at rows 0, 1 and 2.
        const qint64 today = QDateTime(QDate::currentDate(), QTime(10, 0)).toMSecsSinceEpoch();
        for (int serial : {1, 2, 3}) {
            auto row = PaymentLedger::installmentRow(serial, 100, serial == 1);
            // Only the id of the ledger's row is kept; the rest is rebuilt so that the due date is
            // today and the row belongs to sa-1. isCredit is the collected mark: true for serial 1
            // alone, which the list shows as Paid.
            row = database::SaleInstallmentTableData({.id = row.id(), .createdBy = kUser, .createdAt = 0,
                                                      .businessId = kBusiness, .saleId = "sa-1",
                                                      .installmentNumber = 3, .installmentType = 2,
                                                      .serialNo = serial, .dueDate = today + serial * 60000,
                                                      .amount = 100, .isCredit = serial == 1});
            testing_support::seedRows(*ledger.database.client, row);
        }
    }
    // The language sits in a process-wide singleton, so a test that switched to Bengali would
    // otherwise leave it set for whatever runs next.
    void TearDown() override { uikit::LanguageController::instance().setLanguage(uikit::Language::english); }

    // Builds a page for the given rights and returns it once its rows are shown. The window is its
    // Qt parent and deletes it, so callers never do. Without a print callback the rows offer no
    // Print action. A test may call this twice; both pages then live in the same window.
    InstallmentListPage* page(core::MenuPermission permission,
                              std::function<void(const SaleInstallment&)> print = {}) {
        InstallmentListActions actions;
        actions.print = std::move(print);
        // Makes a new payment cubit for the installment it is handed. canWrite is true whatever
        // the page's rights are, so a refusal to open the dialog comes from the page's permission
        // and not from this setup.
        actions.paymentCubit = [this](const SaleInstallment& i) {
            InstallmentPaymentSetup setup;
            setup.installment = i;
            setup.businessId = kBusiness;
            setup.userId = kUser;
            setup.canWrite = true;
            return std::make_unique<InstallmentPaymentCubit>(
                InstallmentPaymentServices{ledger.installments, ledger.transactions, ledger.parties, payModes, nullptr},
                std::move(setup));
        };
        auto* p = new InstallmentListPage(
            std::make_unique<InstallmentListCubit>(ledger.installments, ledger.payments, kBusiness), permission,
            std::move(actions), &window);
        p->resize(window.size());
        window.show();
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
        // returning void. If the wait fails, the test is marked failed but still gets its page.
        EXPECT_TRUE(waitUntil([&] { return testing_support::rowsShown(p->table()->model(), 3); }));
        return p;
    }
    // The flags set write and remove only. The print right stays off, so a test that needs it sets
    // isPrint on the result.
    static core::MenuPermission rights(bool write, bool remove) { return testing_support::readRights(write, remove); }
    QStringList actionsOf(InstallmentListPage* p, int row) {
        QStringList out;
        for (const auto& a : p->rowActions(row)) out << a.text;
        return out;
    }
    // Runs the action's callback directly instead of clicking in the table, so it works even when
    // another page covers this one. Events are processed once afterwards, which lets a caller
    // check straight away that nothing opened. An unknown action name fails the test without
    // stopping it.
    void press(InstallmentListPage* p, int row, const QString& action) {
        for (const auto& a : p->rowActions(row))
            if (a.text == action) {
                a.press();
                QCoreApplication::processEvents();
                return;
            }
        ADD_FAILURE() << "no action " << action.toStdString();
    }
    QString banner() { return testing_support::currentBannerText(&window); }
    // Returns the text as displayed. The columns the tests read are 2 for the customer, 3 for the
    // invoice with its collected count, 5 for the amount and 6 for the status.
    QString cell(InstallmentListPage* p, int row, int column) {
        return p->table()->model()->data(p->table()->model()->index(row, column), Qt::DisplayRole).toString();
    }
    int overlays() { return int(uikit::ModalOverlay::openOverlays(&window).size()); }

    // Declaration order matters: payModes is built from the ledger's database, and window is
    // destroyed before both, taking its pages and their cubits with it while the repositories they
    // use still exist.
    PaymentLedger ledger;
    settings::PayModeRepository payModes{*ledger.database.client};
    QWidget window;
    testing_support::ScreenDriver screen{[this] { return &window; }, QStringLiteral("returns_installments")};
};

TEST_F(InstallmentPagesTest, RowsShowTheInstallmentsAndTheActionsFollowTheRights) {
    InstallmentListPage* p = page(rights(false, false));
    screen.shot(QStringLiteral("installment_list"));
    EXPECT_EQ(cell(p, 0, 2), "Karim Store");
    // One of the three installments is collected, hence 1/3.
    EXPECT_EQ(cell(p, 0, 3), "INV-7 (1/3)");
    EXPECT_EQ(cell(p, 0, 6), "Paid");
    EXPECT_EQ(cell(p, 1, 6), "Due");
    // The badge totals collected and due rows alike: 3 x 100 = 300.
    EXPECT_TRUE(p->header()->badge()->text().contains("300")) << p->header()->badge()->text().toStdString();
    // Unpaid only where something was collected; Edit only where nothing was.
    EXPECT_EQ(actionsOf(p, 0), (QStringList{"Receive Payments", "Unpaid"}));
    EXPECT_EQ(actionsOf(p, 1), (QStringList{"Receive Payments", "Edit"}));

    press(p, 1, "Receive Payments");
    EXPECT_EQ(overlays(), 0) << "no write right: nothing opens";
    press(p, 1, "Edit");
    EXPECT_EQ(overlays(), 0);
    ASSERT_TRUE(waitUntil([&] { return banner() == "You don't have edit access!"; })) << banner().toStdString();
    // Unlike the two actions above, Unpaid without the right does open an overlay, but one that
    // only reports the missing permission. It has no Yes button, so the receipt cannot be taken
    // back from it.
    press(p, 0, "Unpaid");
    ASSERT_TRUE(waitUntil([&] { return overlays() == 1; }));
    EXPECT_TRUE(screen.waitForText(QStringLiteral("Permission Required!")));
    EXPECT_EQ(uikit::ModalOverlay::openOverlays(&window).last()->findChild<QPushButton*>("confirmationYes"), nullptr);
    uikit::ModalOverlay::closeTopOverlay(&window);
    EXPECT_TRUE(ledger.collected("in-1"));
}

// Print is offered for collected rows once printing is wired, and hands on the row with the
// print right only.
TEST_F(InstallmentPagesTest, PrintIsOfferedForCollectedRowsAndNeedsThePrintRight) {
    std::vector<QString> printed;
    // Captures the vector by reference, so both pages below record into the same list. The final
    // size of 1 therefore also shows that the first page printed nothing.
    auto record = [&](const SaleInstallment& i) { printed.push_back(i.id); };
    InstallmentListPage* p = page(rights(false, false), record);
    EXPECT_EQ(actionsOf(p, 0), (QStringList{"Receive Payments", "Print", "Unpaid"}));
    EXPECT_EQ(actionsOf(p, 1), (QStringList{"Receive Payments", "Edit"}));
    press(p, 0, "Print");
    EXPECT_TRUE(printed.empty()) << "no print right: nothing happens";
    EXPECT_EQ(overlays(), 0);
    core::MenuPermission canPrint = rights(false, false);
    canPrint.isPrint = true;
    InstallmentListPage* q = page(canPrint, record);
    press(q, 0, "Print");
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0], "in-1") << "the collected row";
}

TEST_F(InstallmentPagesTest, TheAmountDialogEditsAnUncollectedInstallment) {
    InstallmentListPage* p = page(rights(true, true));
    press(p, 1, "Edit");
    ASSERT_TRUE(waitUntil([&] { return overlays() == 1; }));
    auto* amount = screen.find<uikit::LabeledTextField>(QStringLiteral("installmentAmountField"));
    ASSERT_TRUE(amount);
    EXPECT_EQ(amount->text(), "100");
    screen.click(amount->lineEdit());
    // Selecting all and deleting clears the old 100 first; otherwise the typed digits would be
    // added to it.
    amount->lineEdit()->selectAll();
    screen.press(Qt::Key_Backspace);
    screen.type(QStringLiteral("40"));
    // The cubit follows the typing, so the new amount is in its state before Update is clicked.
    EXPECT_EQ(p->cubit().state().editAmount, 40);
    screen.click(QStringLiteral("installmentAmountUpdate"));
    ASSERT_TRUE(waitUntil([&] { return overlays() == 0; }));
    // The 60 taken off the second installment moves to the third: 100 - 40 = 60, and 100 + 60 =
    // 160. The sale's total stays 300. The cells are awaited separately because the dialog closing
    // does not mean the rows have been read again.
    ASSERT_TRUE(waitUntil([&] { return cell(p, 1, 5).endsWith("40") && cell(p, 2, 5).endsWith("160"); }))
        << cell(p, 1, 5).toStdString() << " " << cell(p, 2, 5).toStdString();
}

// A commit re-shows its changed row through the list's own re-read, the rows and the count read
// together (not after the count and total the state's watch answers); a new row is counted and
// the total follows.
TEST_F(InstallmentPagesTest, ACommitReShowsItsChangedRowWithTheListsOwnCountAndTheTotalFollows) {
    InstallmentListPage* p = page(rights(true, true));
    auto* model = dynamic_cast<uikit::WindowedListModel*>(p->table()->model());
    ASSERT_TRUE(model);
    // Taken before the commit, so that a higher number later proves the model counted again
    // because of it.
    const int counted = model->countsRead();
    // Writes to the table directly, past the page and its cubit. Nothing is carried to in-3, so
    // the amounts become 100, 140 and 100.
    ledger.database.client->batch([](database::engine::Batch& b) {
        b.update("sale_installment", {{"amount", 140.0}}, "\"id\" = ?", {QStringLiteral("in-2")});
    });
    ASSERT_TRUE(waitUntil([&] { return cell(p, 1, 5).endsWith("140") && model->countsRead() > counted; }))
        << cell(p, 1, 5).toStdString() << " counts read " << model->countsRead();
    const qint64 today = QDateTime(QDate::currentDate(), QTime(10, 0)).toMSecsSinceEpoch();
    testing_support::seedRows(*ledger.database.client,
                              database::SaleInstallmentTableData({.id = "in-4", .createdBy = kUser, .createdAt = 0,
                                                                  .businessId = kBusiness, .saleId = "sa-1",
                                                                  .installmentNumber = 3, .installmentType = 2,
                                                                  .serialNo = 4, .dueDate = today + 4 * 60000,
                                                                  .amount = 50, .isCredit = false}));
    // The new row is due at 10:04, after the others, and so lands at row 3. The total is 100 + 140
    // + 100 + 50 = 390.
    ASSERT_TRUE(waitUntil([&] {
        return model->rowCount() == 4 && cell(p, 3, 5).endsWith("50") && p->header()->badge()->text().contains("390");
    })) << model->rowCount() << " " << p->header()->badge()->text().toStdString();
    EXPECT_EQ(p->cubit().state().summary.count, 4);
}

// The amount dialog is titled "Update" in both languages; its button turns to "আপডেট".
TEST_F(InstallmentPagesTest, TheAmountDialogIsTitledUpdateInBothLanguages) {
    InstallmentListPage* p = page(rights(true, true));
    press(p, 1, "Edit");
    ASSERT_TRUE(waitUntil([&] { return overlays() == 1; }));
    auto* dialog = screen.find<QWidget>(QStringLiteral("installmentAmountDialog"));
    ASSERT_TRUE(dialog);
    // Reads the labels anew at each call, so it reflects the current language. Only visible QLabel
    // texts are gathered; the button's own text is not among them and cannot pass for the title.
    const auto labels = [dialog] {
        QStringList texts;
        for (auto* label : dialog->findChildren<QLabel*>())
            if (label->isVisible()) texts << label->text();
        return texts;
    };
    auto* field = dialog->findChild<uikit::LabeledTextField*>(QStringLiteral("installmentAmountField"));
    auto* update = dialog->findChild<QPushButton*>(QStringLiteral("installmentAmountUpdate"));
    ASSERT_TRUE(field && update);
    const struct {
        uikit::Language language;
        const char* button;
    } cases[] = {{uikit::Language::english, "Update"}, {uikit::Language::bengali, "আপডেট"}};
    for (const auto& c : cases) {
        uikit::LanguageController::instance().setLanguage(c.language);
        // Waiting for the button's text makes sure the language change has reached the dialog
        // before the title and field label, which stay English, are checked without a wait.
        EXPECT_TRUE(waitUntil([&] { return update->text() == QString::fromUtf8(c.button); })) << c.button;
        EXPECT_TRUE(labels().contains("Update")) << labels().join(" | ").toStdString();
        EXPECT_EQ(field->label(), "Due Amount");
    }
}

TEST_F(InstallmentPagesTest, ARefusedReceiptKeepsTheDialogAndAStoredOneClosesIt) {
    InstallmentListPage* p = page(rights(true, true));
    // A collected installment shows its receipt without Save.
    press(p, 0, "Receive Payments");
    ASSERT_TRUE(waitUntil([&] { return overlays() == 1; }));
    auto* dialog = screen.find<InstallmentPaymentDialog>(QStringLiteral("installmentPaymentDialog"));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->findChild<QPushButton*>("installmentPaymentSave"), nullptr);
    uikit::ModalOverlay::closeTopOverlay(&window);
    // The closed overlay must be gone before the next press, or the wait for one overlay could be
    // met by the old dialog.
    ASSERT_TRUE(waitUntil([&] { return overlays() == 0; }));

    // Row 2 is in-3, the last of the plan, with no later installment to take up a difference.
    press(p, 2, "Receive Payments");
    ASSERT_TRUE(waitUntil([&] { return overlays() == 1; }));
    dialog = screen.find<InstallmentPaymentDialog>(QStringLiteral("installmentPaymentDialog"));
    ASSERT_TRUE(dialog);
    // The payment modes load after the dialog opens; the receipt is entered only once they are
    // there.
    ASSERT_TRUE(waitUntil([&] { return !dialog->cubit().state().payModes.empty(); }));
    auto* sms = dialog->findChild<QCheckBox*>("installmentPaymentSms");
    ASSERT_TRUE(sms);
    EXPECT_FALSE(sms->isEnabled()) << "no SMS setting";
    auto* amount = dialog->findChild<uikit::LabeledTextField*>("installmentPaymentAmount");
    screen.click(amount->lineEdit());
    amount->lineEdit()->selectAll();
    screen.press(Qt::Key_Backspace);
    screen.type(QStringLiteral("90"));
    screen.shot(QStringLiteral("installment_payment_dialog"));
    screen.click(QStringLiteral("installmentPaymentSave"));
    // The last installment only for its own amount: refused, the dialog stays with 90.
    ASSERT_TRUE(waitUntil([&] { return dialog->cubit().state().status == ClaimInstallmentStatus::failure; }));
    EXPECT_EQ(dialog->cubit().state().message, "Last installment amount cannot be changed!");
    EXPECT_EQ(overlays(), 1);
    EXPECT_EQ(amount->text(), "90");
    // The refusal left no payment row behind.
    EXPECT_EQ(ledger.database.count("party_receive_payments"), 0);

    // The same dialog is used again after the failure, which shows that a refused receipt can be
    // corrected and saved without reopening it.
    screen.click(amount->lineEdit());
    amount->lineEdit()->selectAll();
    screen.press(Qt::Key_Backspace);
    screen.type(QStringLiteral("100"));
    screen.click(QStringLiteral("installmentPaymentSave"));
    ASSERT_TRUE(waitUntil([&] { return overlays() == 0; })) << dialog->cubit().state().message.toStdString();
    EXPECT_TRUE(ledger.collected("in-3"));
    ASSERT_TRUE(waitUntil([&] { return cell(p, 2, 6) == "Paid"; }));
}

TEST_F(InstallmentPagesTest, ScreenshotsInBangla) {
    // Set before the page is built, so the page is created in Bengali; TearDown puts English back.
    uikit::LanguageController::instance().setLanguage(uikit::Language::bengali);
    InstallmentListPage* p = page(rights(true, true));
    EXPECT_EQ(cell(p, 1, 6), "বাকি");
    screen.shot(QStringLiteral("installment_list_bn"));
    press(p, 1, "Receive Payments");
    ASSERT_TRUE(waitUntil([&] { return overlays() == 1; }));
    auto* dialog = screen.find<InstallmentPaymentDialog>(QStringLiteral("installmentPaymentDialog"));
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(waitUntil([&] { return !dialog->cubit().state().payModes.empty(); }));
    EXPECT_EQ(dialog->findChild<uikit::LabeledDropdownField*>("installmentPaymentPayMode")->label(),
              QStringLiteral("পেমেন্ট মেথড"));
    screen.shot(QStringLiteral("installment_payment_dialog_bn"));
}

}  // namespace

namespace {

TEST_F(InstallmentPagesTest, ThePeriodsRunForwardFromToday) {
    // The page is built on the real clock, because page() waits for rows due today. The fixed date
    // is set only afterwards.
    InstallmentListPage* p = page(rights(true, true));
    const QDateTime noon(QDate(2026, 3, 10), QTime(12, 0));
    const auto point = std::chrono::system_clock::time_point(std::chrono::milliseconds(noon.toMSecsSinceEpoch()));
    uikit::setKitClock([point] { return point; });
    struct Case {
        int choice;
        QDateTime from, to;
    };
    const QDateTime march10(QDate(2026, 3, 10), QTime(0, 0));
    // Each period ends on the last millisecond of its final day. From 10 March, choice 0 is that
    // day alone, choice 1 ends 15 days later on the 25th and choice 2 ends 7 days later on the
    // 17th. Choice 3 is the whole calendar month, so it starts on the 1st, before the current day.
    const Case cases[] = {
        {0, march10, QDateTime(QDate(2026, 3, 10), QTime(23, 59, 59, 999))},
        {1, march10, QDateTime(QDate(2026, 3, 25), QTime(23, 59, 59, 999))},
        {2, march10, QDateTime(QDate(2026, 3, 17), QTime(23, 59, 59, 999))},
        {3, QDateTime(QDate(2026, 3, 1), QTime(0, 0)), QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59, 999))},
    };
    for (const Case& c : cases) {
        p->header()->dateFilter()->choose(c.choice);
        EXPECT_EQ(p->cubit().state().dateRange.from, c.from) << c.choice;
        EXPECT_EQ(p->cubit().state().dateRange.to, c.to) << c.choice;
    }
    // Clears the fixed time, which is set for the whole kit and would outlast this test. The
    // checks in the loop are non-fatal, so a wrong range still reaches this line.
    uikit::setKitClock({});
    // Nothing is due in March of that year: the list empties and the total with it.
    ASSERT_TRUE(waitUntil([&] { return p->table()->model()->rowCount() == 0; }));
    EXPECT_DOUBLE_EQ(p->cubit().state().totalAmount(), 0);
}

}  // namespace
