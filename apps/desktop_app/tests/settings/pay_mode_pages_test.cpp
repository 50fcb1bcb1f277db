/*
 * Drives the pay mode list, details and entry pages as real widgets over a seeded test database,
 * and checks what they show and what they write back. A test seeds a Ledger, builds a cubit on its
 * repositories, hands the cubit to a page, then waits for rows or a status before reading models
 * or sending clicks and keys. The pages report to the outside through callbacks, which the tests
 * catch in captured locals. Tests of the parameterized fixture run once in English and once in
 * Bangla, and the current language is shared state that the fixture sets and restores.
 */
#include "pay_mode_fixture.h"

#include "settings/ui/pay_mode_pages.h"
#include "testing/event_loop.h"
#include "testing/visible_texts.h"
#include "uikit/dialogs.h"
#include "uikit/headers.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/tables.h"
#include "uikit/text_fields.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTableView>

namespace {

using namespace settings;
using pay_mode_test::Ledger;

// Only read and write are granted. The list test relies on the delete right being absent to get
// the permission alert instead of a deletion.
core::MenuPermission readWrite() {
    core::MenuPermission p;
    p.isRead = true;
    p.isWrite = true;
    return p;
}

// Seeds three pay modes whose balances can be worked out by hand. Cash ends at 1280, because the
// unpaid sale of 250 adds nothing; the bank has no opening amount and gives 300 away; the wallet
// pays 900 for a purchase and goes to -900. The times rise by one millisecond per cash entry,
// which gives the ledger rows a definite order.
void fillLedger(Ledger& db) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    db.payMode("pm-cash", "Cash", "cash", true, 500.0);
    db.payMode("pm-bank", "City Bank", "bank", false, QVariant(), "0123456789");
    db.payMode("pm-wallet", "Bkash", "mobile_banking", false);
    db.sql("UPDATE mst_tbl_payment_mode SET bank_phone = '01712345678' WHERE id = 'pm-wallet'");
    db.sale("s1", "pm-cash", now, 1000, 600.0);
    db.sale("s2", "pm-cash", now + 1, 250, QVariant());
    db.expense("e1", "pm-cash", now + 2, 120);
    db.transfer("c1", "pm-bank", "pm-cash", now + 3, 300);
    db.purchase("pu1", "pm-wallet", now, 900, 900);
}

// Returns false when the picture cannot be written, so callers wrap it in an expectation instead
// of ignoring the result.
bool save(QWidget& page, const QString& name) {
    return page.grab().toImage().save(testing_support::testOutputDir("settings") + "/" + name + ".png");
}

class PayModePages : public ::testing::TestWithParam<uikit::Language> {
protected:
    // The language must be set before a page is built, since the test bodies construct their pages
    // after this. TearDown goes back to English because tests outside this fixture compare English
    // messages without setting a language themselves.
    void SetUp() override { uikit::setCurrentLanguage(GetParam()); }
    void TearDown() override { uikit::setCurrentLanguage(uikit::Language::english); }
    // Keeps the pictures of the two language runs apart, so the second run does not overwrite the
    // first.
    QString suffix() const { return GetParam() == uikit::Language::english ? "en" : "bn"; }
    // In Bangla every text of the page is Bangla but the names the business gave its pay modes; the
    // server's "Cash" shows its Bangla name.
    void expectNoEnglishLeftInBangla(const QWidget& page) const {
        if (GetParam() != uikit::Language::bengali) return;
        // The listed words are parts of the seeded names "City Bank" and "Bkash", which stay as
        // typed in both languages. A new seeded name in Latin letters has to be added here.
        const QStringList left = testing_support::englishLeftovers(&page, {"City", "Bank", "Bkash"});
        EXPECT_TRUE(left.isEmpty()) << left.join(" | ").toStdString();
    }
};

// Runs the list page with a user who may write but not delete. The ledger and the captured
// optional are declared before the page, so they are destroyed after it and outlive its callbacks.
TEST_P(PayModePages, ListShowsBalancesAndGatesRowActions) {
    Ledger db;
    fillLedger(db);
    std::optional<PayMode> opened;
    PayModeListPage::Actions actions;
    actions.openEntry = [&](const std::optional<PayMode>& p, const QStringList&) { opened = p; };
    PayModeListPage page(std::make_unique<PayModeListCubit>(db.repository, db.transactions), readWrite(), actions);
    page.resize(1200, 600);
    page.show();
    // The rows are awaited rather than read right after show(). The assertion ends the test on a
    // timeout, so the lookups below never run on a short model.
    ASSERT_TRUE(testing_support::waitUntil([&] { return page.table()->model()->rowCount() == 3; }));
    auto* model = page.table()->model();
    // Rows are found by their name cell, not by an assumed sort order. -1 means not found and is
    // caught by the assertions below, before it is used as a row.
    int cash = -1, wallet = -1;
    const QString cashName = GetParam() == uikit::Language::english ? "Cash" : "ক্যাশ";
    for (int r = 0; r < 3; ++r) {
        const QString name = model->data(model->index(r, 1), Qt::DisplayRole).toString();
        if (name == cashName) cash = r;
        if (name.startsWith("Bkash")) wallet = r;
    }
    ASSERT_GE(cash, 0);
    ASSERT_GE(wallet, 0);
    EXPECT_EQ(model->data(model->index(wallet, 1), Qt::DisplayRole).toString(), "Bkash   Mobile No : 01712345678");
    // The wallet has no opening balance and paid 900 for its purchase, so its balance is -900.
    EXPECT_EQ(model->data(model->index(wallet, 2), Qt::ForegroundRole).value<QColor>(), QColor(0xFF, 0x5A, 0x60))
        << "a negative balance is red";
    auto actionsOf = [&](int row) { return page.table()->rowActionNames(row); };
    EXPECT_TRUE(page.table()->view()->indexWidget(model->index(cash, 3)) == nullptr) << "no widget per row";
    // The action names are compared in English in both language runs, so they act as fixed keys
    // and not as translated labels.
    EXPECT_EQ(actionsOf(cash), QStringList({"View"})) << "a global pay mode is only viewed";
    // Delete is offered even though the user lacks the right. The right is checked when the action
    // runs, which the deleteRow call below shows.
    EXPECT_TRUE(actionsOf(wallet).contains("Delete"));
    EXPECT_TRUE(save(page, "pay_mode_list_" + suffix()));
    expectNoEnglishLeftInBangla(page);

    // Without the delete right: the permission alert and no confirmation.
    page.deleteRow(wallet);
    // The alert is looked for among all widgets of the application because the page gives no
    // access to it. Its title is matched in the current language, and the unchanged count of 3
    // then proves that the row survived.
    bool alerted = false;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* alert = qobject_cast<uikit::StatusAlertDialog*>(w))
            alerted = alerted ||
                      alert->alert().title ==
                          QString(GetParam() == uikit::Language::english ? "Permission Required!" : "অনুমতি প্রয়োজন!");
    EXPECT_TRUE(alerted);
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM mst_tbl_payment_mode"), 3);
    // Editing needs only the write right, so the same user gets through and the page passes the
    // row's pay mode to openEntry.
    page.editRow(wallet);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->id, "pm-wallet");
}

TEST(PayModeListPage, ArrowKeysMoveOneRowPerPressAndAHeldKeyDoesNotRepeat) {
    Ledger db;
    fillLedger(db);
    PayModeListPage page(std::make_unique<PayModeListCubit>(db.repository, db.transactions), readWrite(), {});
    page.resize(1200, 600);
    page.show();
    ASSERT_TRUE(testing_support::waitUntil([&] { return page.table()->model()->rowCount() == 3; }));
    // Sends the key event directly so that its auto-repeat flag can be chosen. sendEvent returns
    // after the event was handled, so the highlighted row can be read at once; -1 stands for no
    // highlight.
    auto press = [&](Qt::Key key, bool held) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, QString(), held);
        QApplication::sendEvent(page.table()->view(), &event);
        return page.table()->navigation().highlighted().value_or(-1);
    };
    // With rows 0 to 2, the first press lands on 1, which means that row 0 counts as the starting
    // point. The sequence is then 1, 1, 2, 2, 2, 1: held keys and the lower edge leave the row
    // unchanged.
    EXPECT_EQ(press(Qt::Key_Down, false), 1);
    EXPECT_EQ(press(Qt::Key_Down, true), 1) << "a repeat of a held key is ignored";
    EXPECT_EQ(press(Qt::Key_Down, false), 2);
    EXPECT_EQ(press(Qt::Key_Down, false), 2) << "stops at the last row";
    EXPECT_EQ(press(Qt::Key_Up, true), 2);
    EXPECT_EQ(press(Qt::Key_Up, false), 1);
}

TEST(PayModeListPage, TheRowMenuOpensFromTheKeyboardAndAClickOnAnIconRunsItsAction) {
    Ledger db;
    fillLedger(db);
    // Two separate targets show which callback ran: "View" must fill detailed, and "Edit" must
    // fill opened.
    std::optional<PayMode> opened, detailed;
    PayModeListPage::Actions actions;
    actions.openEntry = [&](const std::optional<PayMode>& p, const QStringList&) { opened = p; };
    actions.openDetails = [&](const PayMode& p) { detailed = p; };
    PayModeListPage page(std::make_unique<PayModeListCubit>(db.repository, db.transactions), readWrite(), actions);
    page.resize(1200, 600);
    page.show();
    ASSERT_TRUE(testing_support::waitUntil([&] { return page.table()->model()->rowCount() == 3; }));
    QTableView* view = page.table()->view();
    int bank = -1;
    for (int r = 0; r < 3; ++r)
        if (page.table()
                ->model()
                ->data(page.table()->model()->index(r, 1), Qt::DisplayRole)
                .toString()
                .startsWith("City Bank"))
            bank = r;
    ASSERT_GE(bank, 0);
    // A click on the row's eye icon opens the details.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, page.table()->rowActionRect(bank, "View").center());
    ASSERT_TRUE(detailed);
    EXPECT_EQ(detailed->id, "pm-bank");
    // The keyboard walks to the row and opens its menu; Down and Enter choose "Edit".
    view->setFocus();
    // Focus may arrive only after the window system has activated the window, so it is awaited
    // before any key is sent.
    ASSERT_TRUE(testing_support::waitUntil([&] { return view->hasFocus(); }));
    // Home gives a known start at row 0, so pressing Down as many times as the row's index ends on
    // the bank's row wherever it is sorted.
    QTest::keyClick(view, Qt::Key_Home);
    for (int r = 0; r < bank; ++r) QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Menu);
    // The menu is fetched while it is open, so the Menu key must return without waiting for a
    // choice. A menu that blocked until closed would hang the test here.
    QMenu* menu = page.table()->rowActionMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(testing_support::waitUntil([&] { return menu->isVisible(); }));
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    ASSERT_TRUE(testing_support::waitUntil([&] { return opened.has_value(); }));
    EXPECT_EQ(opened->id, "pm-bank");
}

TEST_P(PayModePages, DetailsShowsSummaryAndLedgerCells) {
    Ledger db;
    fillLedger(db);
    // The cubit takes a whole PayMode, so it is read back from the repository and picked by id,
    // not by position.
    PayMode cash;
    for (const PayMode& p : db.repository.readPayModes().value())
        if (p.id == "pm-cash") cash = p;
    PayModeDetailsPage page(std::make_unique<PayModeDetailsCubit>(db.repository, cash), uikit::DateType::simpleDate);
    page.resize(1300, 700);
    page.show();
    // For the details cubit, initial means that loading has finished; it starts in loading.
    ASSERT_TRUE(
        testing_support::waitUntil([&] { return page.cubit()->state().status == PayModeDetailsStatus::initial; }));
    auto* summary = page.summary()->model();
    // The amounts in the screen's digits.
    EXPECT_EQ(summary->data(summary->index(0, 1), Qt::DisplayRole).toString(),
              uikit::inScreenDigits("1280.00"));  // 500+600+300-120
    auto* ledger = page.ledger()->model();
    ASSERT_EQ(ledger->rowCount(), 5);
    // Column 4 holds money coming in and column 5 money going out. Each expected string is split
    // at '|', and split keeps empty parts, so it yields exactly five cells, one per row from the
    // opening row to the transfer.
    QStringList inCells, outCells;
    for (int r = 0; r < 5; ++r) {
        inCells << ledger->data(ledger->index(r, 4), Qt::DisplayRole).toString();
        outCells << ledger->data(ledger->index(r, 5), Qt::DisplayRole).toString();
    }
    // The opening row without a "bank_opening" transaction carries nothing.
    EXPECT_EQ(inCells, uikit::inScreenDigits("|600.00|Due (250.00)||300.00").split('|'));
    EXPECT_EQ(outCells, uikit::inScreenDigits("|||120.00|").split('|'));
    EXPECT_TRUE(save(page, "pay_mode_details_" + suffix()));
    expectNoEnglishLeftInBangla(page);
}

INSTANTIATE_TEST_SUITE_P(Languages, PayModePages,
                         ::testing::Values(uikit::Language::english, uikit::Language::bengali));

// Saves three times with one page: a duplicate cash name, a bank with several bad fields, and a
// correct bank. The "Cash" passed to the page is the list of taken names, and "cash" clashes with
// it despite the different case.
TEST(PayModeEntryPage, ValidatesOnlyTheShownFieldsOnSave) {
    Ledger db;
    db.payMode("pm-cash", "Cash", "cash", true);
    bool closed = false;
    PayModeEntryPage page(
        std::make_unique<PayModeEntryCubit>(db.repository, db.transactions, PayModeAuthor{"u-1", "b-1"}, std::nullopt),
        std::nullopt, {"Cash"}, true, [&] { closed = true; });
    page.resize(900, 700);
    page.show();
    page.nameField()->setText("cash");
    EXPECT_FALSE(page.save());
    EXPECT_EQ(page.nameField()->errorText(), QString("Pay Mode Name already existed!"));
    EXPECT_FALSE(page.accountNoField()->errorText()) << "hidden bank fields are not checked";

    // Switching the kind brings the bank fields into the check, and switching on the opening
    // balance brings in its date, which is still empty here.
    page.cubit()->setPayModeKind(settings::PayModeKind::bank);
    page.cubit()->setHasOpeningBalance(true);
    page.nameField()->setText("City Bank");
    page.phoneField()->setText("12345");
    page.amountField()->setText("100");
    EXPECT_FALSE(page.save());
    // One failed save marks the faulty fields together; it does not stop at the first error.
    EXPECT_EQ(page.shortNameField()->errorText(), QString("Bank Shot Name is required!"));
    EXPECT_EQ(page.accountNoField()->errorText(), QString("Account Number is required!"));
    EXPECT_EQ(page.phoneField()->errorText(), QString("Mobile Number is not Valid!"));
    EXPECT_EQ(page.dateField()->errorText(), QString("Invalid Date format"));
    EXPECT_EQ(db.count("SELECT COUNT(*) FROM mst_tbl_payment_mode"), 1) << "nothing saved";
    EXPECT_TRUE(save(page, "pay_mode_entry_en"));

    page.shortNameField()->setText("CBL");
    page.accountNameField()->setText("Karim");
    page.accountNoField()->setText("0123");
    page.phoneField()->setText("01712345678");
    page.dateField()->setText("01/12/2026");
    EXPECT_TRUE(page.save());
    EXPECT_TRUE(closed);
    EXPECT_EQ(
        db.count("SELECT COUNT(*) FROM mst_tbl_payment_mode WHERE content_key = 'bank' AND opening_balance = 100"), 1);
}

// Follows the tap cycle of the amount field: select all, place the caret, select all. Losing the
// focus or getting a new text puts the cycle back to its start.
TEST(PayModeEntryPage, AmountTapsAlternateSelectAllAndCaretWhileTheFieldKeepsTheFocus) {
    Ledger db;
    PayModeEntryPage page(
        std::make_unique<PayModeEntryCubit>(db.repository, db.transactions, PayModeAuthor{"u-1", "b-1"}, std::nullopt),
        std::nullopt, {}, true, [] {});
    page.cubit()->setHasOpeningBalance(true);
    page.resize(900, 700);
    page.show();
    QLineEdit* amount = page.amountField()->lineEdit();
    ASSERT_TRUE(amount);
    amount->setText("1250");
    auto tap = [&] {
        QTest::mouseClick(amount, Qt::LeftButton, {}, QPoint(5, amount->height() / 2));
        return amount->selectedText();
    };
    EXPECT_EQ(tap(), "1250");
    EXPECT_EQ(tap(), "") << "the second tap places the caret";
    EXPECT_EQ(tap(), "1250");
    // The tap before this selected all, so without the reset the next one would only place the
    // caret. The event is sent by hand, so no other widget has to take the focus.
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(amount, &out);
    EXPECT_EQ(tap(), "1250") << "after losing the focus the first tap selects all again";
    amount->setText("99");
    EXPECT_EQ(tap(), "99") << "typing starts over";
}

}  // namespace
