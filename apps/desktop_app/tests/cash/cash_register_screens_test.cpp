// The cash counters screen and its dialogs on an offscreen window over a real database: a counter
// typed in, a register started with the suggested opening balance, a cash sale saved through the
// sale repository followed by the current register's totals, the register closed with a counted
// amount, and the difference read in the details dialog. Then the screens in English and Bangla,
// saved for a person to look at.
#include "cash/ui/cash_register_pages.h"
#include "cash/ui/cash_register_ui_texts.h"
#include "sales/data/sale_repository.h"

#include "register_fixture.h"
#include "testing/event_loop.h"
#include "testing/page_actions.h"
#include "testing/screen_driver.h"
#include "testing/test_window.h"
#include "uikit/dialogs.h"
#include "uikit/headers.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/tables.h"
#include "uikit/text_fields.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

using namespace cash;
using namespace books;
using namespace register_test;
using testing_support::ScreenDriver;
using testing_support::waitUntil;

namespace {

// The four rights the screens ask about, all granted, for tests that are not about permissions.
core::MenuPermission allRights() {
    core::MenuPermission p;
    p.isRead = p.isWrite = p.isDelete = p.isPrint = true;
    return p;
}

// Formats in the language set at the moment of the call, so an expected amount matches a label
// only if the label was drawn in that same language.
QString taka(double amount) { return uikit::formatTakaAmount(amount, uikit::currentLocale()); }

// One window for a test, with helpers that put a counters page into it and then act on it as a
// user would: by row actions, named labels and fields.
class CashRegisterScreensTest : public RegisterDatabaseTest {
protected:
    void SetUp() override {
        RegisterDatabaseTest::SetUp();
        testing_support::layOutEnglishWindow(window, {1280, 800});
    }
    // The language belongs to the whole process, and two of the tests finish in Bangla. Without
    // this the next test would start in Bangla and miss its English texts.
    void TearDown() override { uikit::setCurrentLanguage(uikit::Language::english); }

    // Adds a page without taking an earlier one away, so a test can have two pages side by side
    // over the same database. No print hook is passed here.
    CashCounterListPage* openPage(const QString& user = kUser) {
        auto* page = new CashCounterListPage(std::make_unique<CashCounterListCubit>(*counters, kBusiness),
                                             allRights(),
                                             CashRegisterServices{counters.get(), registers.get(), kBusiness, user});
        window.layout()->addWidget(page);
        window.show();
        return page;
    }
    QAbstractItemModel* model(CashCounterListPage* page) { return page->screen()->table()->view()->model(); }
    // Gives an empty text while the row is not there yet, so it can be polled from a wait before
    // the list has loaded.
    QString cell(CashCounterListPage* page, int row, int column) {
        QAbstractItemModel* m = model(page);
        return row < m->rowCount() ? m->data(m->index(row, column)).toString() : QString();
    }
    // The action is named by the text shown in the row, so a test in Bangla has to pass the
    // translated text. An assert in here ends only this helper, not the test that called it.
    void clickRowAction(CashCounterListPage* page, int row, const QString& action) {
        uikit::FlexTable* table = page->screen()->table();
        // A row's actions have no place until the table has laid them out, so an empty rectangle
        // means not yet.
        ASSERT_TRUE(waitUntil([&] { return !table->rowActionRect(row, action).isEmpty(); })) << action.toStdString();
        // The actions are parts of the table's drawing area and not widgets of their own, so the
        // click goes to the viewport at the rectangle's centre.
        QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, {}, table->rowActionRect(row, action).center());
        QCoreApplication::processEvents();
    }
    // Several labels may share a name, with two pages or a dialog on its way out; the first one
    // not hidden is taken, and null if there is none.
    QLabel* label(const QString& name) {
        for (QLabel* l : window.findChildren<QLabel*>(name))
            if (l->isVisibleTo(&window)) return l;
        return nullptr;
    }
    // An empty text for a missing label lets a wait poll for a dialog that is still opening.
    QString labelText(const QString& name) {
        QLabel* l = label(name);
        return l ? l->text() : QString();
    }
    QLineEdit* line(ScreenDriver& screen, const QString& name) { return testing_support::shownLine(screen, name); }
    // A cash sale of the user, written as the quick sale writes it.
    void saveCashSale(double invoice, double paid) {
        // A repository of its own but over the shared client, so a register shown on screen learns
        // of the sale from the database alone.
        sales::SaleRepository sales(*client);
        // One instant for the sale and its money, so both fall into the same register period.
        const qint64 now = uikit::nowEpochMillis();
        sales::Sale sale;
        sale.id = uikit::generateUuid();
        sale.invoiceNo = QStringLiteral("INV-1");
        sale.invoiceDate = now;
        sale.totalInvoiceAmount = invoice;
        sale.totalPaid = paid;
        sale.customerId = QStringLiteral("walk-in");
        sale.paymentModeId = QStringLiteral("pm-cash");
        sale.businessId = kBusiness;
        sale.stamp.createdAt = now;
        sale.stamp.createdBy = kUser;
        // referenceNo ties the money to the sale. cash holds what was handed over and totalAmount
        // the invoice, so 120 paid on 100 leaves a change of 20 to be worked out.
        VoucherTransaction money{.id = uikit::generateUuid(),
                                 .transactionTypeId = QStringLiteral("tt-sale"),
                                 .transactionDate = now,
                                 .referenceNo = sale.id,
                                 .customerId = sale.customerId,
                                 .paymentModeId = sale.paymentModeId,
                                 .totalAmount = invoice,
                                 .receivable = 0.0,
                                 .advanceReceive = 0.0,
                                 .cash = paid,
                                 .businessId = kBusiness,
                                 .stamp = {.createdBy = kUser, .createdAt = now}};
        const auto written = sales.insertSale({}, {}, sale, {}, money);
        // A failed assert returns from this helper only; callers check HasFatalFailure() before
        // they go on.
        ASSERT_TRUE(written) << written.failureText().toStdString();
    }
    // Into the build's test output, and a copy for the person looking at them.
    bool saveShot(const QString& name) {
        // grab() draws the widget itself, so it works for an offscreen window too.
        const QPixmap picture = window.grab();
        // Saving a picture does not make missing folders, so the folder is made first.
        QDir().mkpath(QStringLiteral("/tmp/shots-registers"));
        // The copy is written only when the first save worked, and the result is true only when
        // both did.
        return picture.save(testing_support::testOutputDir("cash_register_screens") + "/" + name + ".png") &&
               picture.save(QStringLiteral("/tmp/shots-registers/%1.png").arg(name));
    }

    // As a member of this class it is destroyed before the members of the base, so the pages in it
    // go before the repositories they point to.
    QWidget window;
};

// Follows one stint from end to end. The counter's last closing of 250 becomes the opening, a cash
// sale of 100 raises the calculated closing to 350, 340 is counted, and the details show a
// difference of -10.
TEST_F(CashRegisterScreensTest, ACounterARegisterASaleAClosingAndItsDifference) {
    ScreenDriver screen([this] { return &window; }, "cash_register_screens");
    CashCounterListPage* page = openPage();
    ASSERT_TRUE(screen.waitForText(QStringLiteral("Cash Counters")));

    // A counter typed into the entry dialog.
    screen.click("headerAdd");
    ASSERT_TRUE(screen.find<QWidget>("cashCounterEntryDialog"));
    auto* opened = screen.visible<uikit::LabeledTextField>("counterNumberField");
    ASSERT_TRUE(opened);
    EXPECT_FALSE(opened->errorLabel()->isVisible()) << "nothing typed yet: no \"Counter number is required.\"";
    // A letter is refused with a word of what the field takes; the digit after it is kept.
    screen.typeInto(line(screen, "counterNumberField"), "Counter ");
    // None of the typed text is a digit, so the field stays empty and says why.
    auto* numberField = screen.visible<uikit::LabeledTextField>("counterNumberField");
    ASSERT_TRUE(numberField);
    EXPECT_EQ(numberField->text(), "");
    EXPECT_EQ(numberField->errorText(), QStringLiteral("Only digits are allowed"));
    EXPECT_TRUE(numberField->errorLabel()->isVisible());
    // Typed on without another click: the focus is still in the field after the refused letters.
    screen.type(QString::fromUtf8("১"));
    EXPECT_EQ(numberField->text(), "1") << "a Bangla digit is kept as the same digit";
    screen.click("counterSave");
    // The new row comes in through the watched list. Column 1 holds the counter's number, 2 the
    // user of the open register and 3 the status.
    ASSERT_TRUE(waitUntil([&] { return model(page)->rowCount() == 1 && cell(page, 0, 1) == "1"; }));
    EXPECT_FALSE(screen.visible<QWidget>("cashCounterEntryDialog"));
    EXPECT_EQ(cell(page, 0, 3), "Closed");
    EXPECT_EQ(page->screen()->header()->badge()->text(), "1");

    // An earlier stint on this counter closed with 250 in the drawer (as it came through sync).
    const QString counterId = client->getFirstOrNull("SELECT id FROM cash_counter")->at(0).toString();
    // Closed by the other user, so the suggested opening follows the counter and not the person
    // who starts.
    registerRow("r-earlier", counterId, false, openInstant(), kOtherUser, 250.0, openInstant() + 1000);

    clickRowAction(page, 0, "Start Register");
    ASSERT_TRUE(screen.find<QWidget>("startRegisterDialog"));
    // The dialog opens before the last closing has been read, so the suggestion is awaited.
    ASSERT_TRUE(waitUntil([&] { return line(screen, "openingBalanceField")->text() == "250.00"; }));
    screen.click(screen.visible<uikit::LabeledTextField>("openingNoteField")->textEdit());
    screen.type("Morning");
    screen.click("startRegisterConfirm");
    ASSERT_TRUE(waitUntil([&] { return cell(page, 0, 3) == "Open" && cell(page, 0, 2) == "Rahim"; }));
    EXPECT_FALSE(screen.visible<QWidget>("startRegisterDialog"));

    // The current register follows a cash sale saved while it is shown.
    clickRowAction(page, 0, "View Current Register");
    ASSERT_TRUE(screen.find<QWidget>("currentRegisterDialog"));
    // No money has moved yet, so the calculated closing is just the opening balance.
    ASSERT_TRUE(waitUntil([&] { return labelText("totalsCalculatedClosingValue") == taka(250.0); }));
    // The counted amount starts out filled with the calculated one, which sets up the check after
    // the sale.
    EXPECT_EQ(line(screen, "physicalClosingField")->text(), "250.00");
    saveCashSale(100.0, 120.0);
    if (HasFatalFailure()) return;
    // 250 + 120 paid - 20 change = 350.
    ASSERT_TRUE(waitUntil([&] { return labelText("totalsCalculatedClosingValue") == taka(350.0); }));
    EXPECT_EQ(labelText("totalsChangeValue"), taka(20.0));
    EXPECT_EQ(labelText("totalsMethod1Value"), taka(120.0));
    EXPECT_EQ(labelText("totalsNetPaymentValue"), taka(100.0));
    EXPECT_EQ(line(screen, "physicalClosingField")->text(), "250.00") << "a filled field is never overwritten";

    // Counted 340: the field emptied and typed again.
    QLineEdit* counted = line(screen, "physicalClosingField");
    screen.click(counted);
    // The field still holds 250.00; without emptying it the typed 340 would be added to that text.
    screen.press(Qt::Key_A, Qt::ControlModifier);
    screen.press(Qt::Key_Backspace);
    screen.type("340");
    screen.click("closeRegisterButton");
    ASSERT_TRUE(waitUntil([&] { return cell(page, 0, 3) == "Closed"; }));
    EXPECT_FALSE(screen.visible<QWidget>("currentRegisterDialog"));
    // The earlier stint is closed as well, so it is excluded by id to leave the one row meant.
    const auto stored = client->getFirstOrNull(
        "SELECT closing_balance, updated_by, opening_note FROM cash_register WHERE status = 0 AND id <> 'r-earlier'");
    ASSERT_TRUE(stored);
    EXPECT_DOUBLE_EQ(stored->at(0).toDouble(), 340.0);
    // Closing records the user in updated_by, which the report reads as the closing user.
    EXPECT_EQ(stored->at(1).toString(), kUser);
    EXPECT_EQ(stored->at(2).toString(), "Morning");

    // The details of that register, as the cash register report opens them.
    const auto report = client->select(
        "SELECT r.id, r.cash_counter_id, c.counter_no, r.created_by AS opening_user_id, o.user_name AS "
        "opening_user_name, r.updated_by AS closing_user_id, r.open_at, r.close_at, r.opening_balance, "
        "r.closing_balance, r.status, r.opening_note, r.closing_note FROM cash_register r JOIN cash_counter c ON "
        "c.id = r.cash_counter_id LEFT JOIN users o ON o.id = r.created_by WHERE r.id <> 'r-earlier'");
    // The stored row has only the counted 340; the calculated 350 in the details is worked out
    // here from the money rows.
    const auto rows = registers->withCalculatedClosingAmounts(kBusiness, report);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows.value().size(), 1u);
    showRegisterDialog(new RegisterDetailsDialog(*registers, kBusiness, rows.value()[0]), &window, 480);
    ASSERT_TRUE(waitUntil([&] { return label("detailsDifference") != nullptr; }));
    // Counted less calculated, 340 - 350, so money missing from the drawer shows as negative.
    EXPECT_EQ(labelText("detailsDifference"), taka(-10.0));
    EXPECT_EQ(labelText("detailsCalculatedClosing"), taka(350.0));
    EXPECT_EQ(labelText("detailsPhysicalClosing"), taka(340.0));
    EXPECT_EQ(labelText("detailsStatus"), "Closed");
    EXPECT_EQ(labelText("detailsOrders"), "1");
    // Sales by orders, 100 / 1. It is taken from the invoice of 100, not from the 120 handed over.
    EXPECT_EQ(labelText("detailsAverageBill"), taka(100.0));
    EXPECT_EQ(labelText("detailsOpeningNote"), "Morning");
    EXPECT_FALSE(label("detailsClosingNote")) << "an empty note has no row";
    screen.shot("register_details");
    EXPECT_TRUE(saveShot("register_details_en"));
    screen.click("registerDetailsClose");
    // The overlay may take a moment to go, so its end is awaited.
    EXPECT_TRUE(waitUntil([&] { return uikit::ModalOverlay::openOverlays(&window).isEmpty(); }));
}

// The print hook must get the register as closed along with the totals that led up to the closing,
// and it must run only for the button that prints.
TEST_F(CashRegisterScreensTest, CloseAndPrintHandsOnTheClosedRegisterWithTheTotalsOfItsClosingMoment) {
    ScreenDriver screen([this] { return &window; }, "cash_register_screens");
    counter("c-1", 4);
    registerRow("r-1", "c-1", true, openInstant(), kUser);
    // Holds copies, as the hook is handed references that need not live longer than the call.
    struct Printed {
        CashCounterStatus counter;
        CashRegister closed;
        RegisterTotals totals;
    };
    std::vector<Printed> printed;
    // Built by hand because openPage passes no print hook, and the hook is what gives the dialog
    // its print button.
    auto* page = new CashCounterListPage(
        std::make_unique<CashCounterListCubit>(*counters, kBusiness), allRights(),
        CashRegisterServices{counters.get(), registers.get(), kBusiness, kUser,
                             [&](const CashCounterStatus& c, const CashRegister& r, const RegisterTotals& t) {
                                 printed.push_back({c, r, t});
                             }});
    window.layout()->addWidget(page);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return cell(page, 0, 3) == "Open"; }));
    clickRowAction(page, 0, "View Current Register");
    // 50 is the opening balance that registerRow fills in.
    ASSERT_TRUE(waitUntil([&] { return labelText("totalsCalculatedClosingValue") == taka(50.0); }));
    saveCashSale(100.0, 100.0);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(waitUntil([&] { return labelText("totalsCalculatedClosingValue") == taka(150.0); }));

    // An empty count closes nothing and prints nothing.
    QLineEdit* counted = line(screen, "physicalClosingField");
    screen.click(counted);
    screen.press(Qt::Key_A, Qt::ControlModifier);
    screen.press(Qt::Key_Backspace);
    screen.click("closeRegisterPrintButton");
    // There is no event to wait for when nothing should happen, so the loop runs for a while to
    // give a wrong close or print time to show.
    QTest::qWait(100);
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(cell(page, 0, 3), "Open");

    screen.click(counted);
    // Differs from the calculated 150, so the checks below can tell the counted amount from the
    // calculated one.
    screen.type("140");
    screen.click("closeRegisterPrintButton");
    ASSERT_TRUE(waitUntil([&] { return printed.size() == 1 && cell(page, 0, 3) == "Closed"; }));
    EXPECT_FALSE(screen.visible<QWidget>("currentRegisterDialog")) << "gone before the print page opens";
    EXPECT_EQ(printed[0].counter.counterNo, 4);
    EXPECT_EQ(printed[0].closed.status, false);
    EXPECT_EQ(printed[0].closed.closingBalance, 140.0);
    // The closed register carries the counted 140, while the totals keep the calculated 150.
    EXPECT_DOUBLE_EQ(printed[0].totals.calculatedClosingAmount, 150.0) << "not the zeros after the closing";
    EXPECT_DOUBLE_EQ(printed[0].totals.openingBalance, 50.0);

    // "Close Register" alone prints nothing; without a print hook the dialog has no print button.
    registerRow("r-2", "c-1", true, openInstant(), kUser);
    ASSERT_TRUE(waitUntil([&] { return cell(page, 0, 3) == "Open"; }));
    clickRowAction(page, 0, "View Current Register");
    // Waits for the suggested amount, because, as shown above, an empty count closes nothing.
    ASSERT_TRUE(waitUntil([&] { return line(screen, "physicalClosingField") &&
                                       !line(screen, "physicalClosingField")->text().isEmpty(); }));
    screen.click("closeRegisterButton");
    ASSERT_TRUE(waitUntil([&] { return cell(page, 0, 3) == "Closed"; }));
    EXPECT_EQ(printed.size(), 1u);
    // A second page over the same database, this one without the hook. The first stays in the
    // window and is used again at the end.
    auto* plain = openPage();
    registerRow("r-3", "c-1", true, openInstant(), kUser);
    ASSERT_TRUE(waitUntil([&] { return cell(plain, 0, 3) == "Open"; }));
    clickRowAction(plain, 0, "View Current Register");
    // The dialog must be up before a button can be said to be missing; otherwise the next check
    // would pass on an empty window.
    ASSERT_TRUE(waitUntil([&] { return screen.visible<QWidget>("closeRegisterButton") != nullptr; }));
    EXPECT_FALSE(screen.visible<QWidget>("closeRegisterPrintButton"));
    // Closes the dialog only. Register r-3 stays open, so the row still offers the current
    // register below.
    uikit::ModalOverlay::closeTopOverlay(&window);

    // The three buttons side by side in Bangla, for a person to look at.
    uikit::setCurrentLanguage(uikit::Language::bengali);
    // Row actions are found by their shown text, so the Bangla one is looked up here. It is the
    // first page again, whose dialog has the print button.
    clickRowAction(page, 0, uikit::tr2(register_texts::viewCurrentRegister));
    ASSERT_TRUE(waitUntil([&] { return screen.visible<QWidget>("closeRegisterPrintButton") != nullptr; }));
    EXPECT_TRUE(saveShot("current_register_close_and_print_bn"));
}

// Looks at the same two counters, one free and one with an open register, first with the read
// right alone and then with all rights.
TEST_F(CashRegisterScreensTest, WithoutTheWriteRightNoHeaderButtonsAndAnOpenCounterHasNoDelete) {
    counter("c-1", 1);
    counter("c-2", 2);
    // Held by the other user, yet the row still offers to view the current register.
    registerRow("r-2", "c-2", true, openInstant(), kOtherUser);
    core::MenuPermission readOnly;
    readOnly.isRead = true;
    auto* page = new CashCounterListPage(std::make_unique<CashCounterListCubit>(*counters, kBusiness), readOnly,
                                         CashRegisterServices{counters.get(), registers.get(), kBusiness, kUser});
    window.layout()->addWidget(page);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return model(page)->rowCount() == 2; }));
    EXPECT_FALSE(page->screen()->header()->addButton());
    EXPECT_FALSE(window.findChild<QWidget*>("headerStartRegister"));
    // Without the delete right every row shows Delete, which is refused.
    EXPECT_EQ(page->screen()->table()->rowActionNames(1), (QStringList{"Edit", "Delete", "View Current Register"}));
    // The action is shown without the write right, but using it must bring an alert and no dialog.
    clickRowAction(page, 0, "Start Register");
    EXPECT_TRUE(waitUntil([&] {
        // More than one alert title may exist in the window, so they are searched for the one with
        // this text.
        for (QLabel* l : window.findChildren<QLabel*>("statusAlertTitle"))
            if (l->text() == "Permission Required!") return true;
        return false;
    }));
    EXPECT_FALSE(window.findChild<QWidget*>("startRegisterDialog"));

    // With the delete right the list knows which counters may go: the free one keeps Delete, while
    // the one with an open register loses it.
    auto* full = openPage();
    ASSERT_TRUE(waitUntil([&] { return model(full)->rowCount() == 2; }));
    EXPECT_EQ(full->screen()->table()->rowActionNames(0), (QStringList{"Edit", "Delete", "Start Register"}));
    EXPECT_EQ(full->screen()->table()->rowActionNames(1), (QStringList{"Edit", "View Current Register"}));
}

// Takes the same three pictures in both languages: the counters, the start dialog and the current
// register. The pictures are not compared; only their saving and the closing amount are checked.
TEST_F(CashRegisterScreensTest, TheScreensInEnglishAndBangla) {
    counter("c-1", 1);
    counter("c-2", 2);
    // A counter without a number sorts first, so the rows are c-3, c-1, c-2.
    counter("c-3", std::nullopt);
    registerRow("r-2", "c-2", true, openInstant(), kOtherUser);
    // Opened and closed before openInstant(), 100 and 50 seconds earlier, to give the list a
    // counter that was used and is closed now.
    registerRow("r-1", "c-1", false, openInstant() - 100000, kUser, 180.0, openInstant() - 50000);
    write("t-1", Money{.kind = "sale", .payMode = "pm-cash", .cash = 120.0, .at = 10, .user = kOtherUser,
                       .sale = std::pair(120.0, 100.0)});
    // Paid by bank, so it adds to the sales but not to the cash expected in the drawer.
    write("t-2", Money{.kind = "sale", .payMode = "pm-bank", .cash = 80.0, .at = 20, .user = kOtherUser,
                       .sale = std::pair(80.0, 80.0)});
    write("t-3", Money{.kind = "cash_in", .payMode = "pm-cash", .cash = 40.0, .at = 30, .user = kOtherUser});
    for (const auto& [language, suffix] :
         {std::pair(uikit::Language::english, "en"), std::pair(uikit::Language::bengali, "bn")}) {
        // Set before the page is built, so its texts are made in this language from the start.
        uikit::setCurrentLanguage(language);
        // takeAt gives back the layout item but leaves the widget alive, so both are deleted.
        // Otherwise the English page would stay in the Bangla pictures and be found by the
        // searches.
        while (QLayoutItem* item = window.layout()->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        CashCounterListPage* page = openPage();
        ASSERT_TRUE(waitUntil([&] { return model(page)->rowCount() == 3; }));
        // Lets pending layout and painting finish before the picture is taken.
        QCoreApplication::processEvents();
        EXPECT_TRUE(saveShot(QStringLiteral("counters_%1").arg(suffix)));

        ScreenDriver screen([this] { return &window; }, "cash_register_languages");
        screen.click("headerStartRegister");
        ASSERT_TRUE(waitUntil([&] { return window.findChild<QWidget*>("registerCounterField") != nullptr; }));
        QCoreApplication::processEvents();
        EXPECT_TRUE(saveShot(QStringLiteral("start_register_%1").arg(suffix)));
        uikit::ModalOverlay::closeTopOverlay(&window);
        // The next picture must not show the start dialog on its way out.
        ASSERT_TRUE(waitUntil([&] { return uikit::ModalOverlay::openOverlays(&window).isEmpty(); }));

        // Row 2 is counter c-2, the one with the open register, as the counter without a number
        // takes row 0.
        clickRowAction(page, 2, uikit::tr2(register_texts::viewCurrentRegister));
        // 50 opening + 100 kept of the 120 paid (20 went back as change) + 40 cash in.
        ASSERT_TRUE(waitUntil([&] { return labelText("totalsCalculatedClosingValue") == taka(190.0); }));
        QCoreApplication::processEvents();
        EXPECT_TRUE(saveShot(QStringLiteral("current_register_%1").arg(suffix)));
        uikit::ModalOverlay::closeTopOverlay(&window);
        ASSERT_TRUE(waitUntil([&] { return uikit::ModalOverlay::openOverlays(&window).isEmpty(); }));
    }
}

}  // namespace
