/*
 * Drives the payment entry, list and details pages as real widgets in one shown window, with real
 * cubits over the PaymentLedger database. A test stores its rows first, adds a page to the window,
 * and waits until the asynchronous load shows in the widgets before checking texts, buttons and
 * fields. The interface language is shared state outside the pages: tests switch it to check both
 * English and Bengali, and the fixture sets it back to English at the end.
 */
#include "parties/ui/payment_entry_page.h"
#include "parties/ui/payment_list_pages.h"

#include "payment_fixture.h"
#include "testing/screen_driver.h"
#include "testing/test_window.h"
#include "uikit/l10n.h"
#include "uikit/search_dropdown_field.h"
#include "uikit/tables.h"
#include "uikit/text_fields.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace payment_pages_test {
namespace {

using namespace parties;
using payment_test::kBusiness;
using payment_test::kUser;
using payment_test::PaymentLedger;
using testing_support::waitUntil;

// Supplies the window, the stored data and builders for cubits and pages. Both payment menus are
// granted, though the list and details pages are handed their MenuPermission directly by the
// tests.
class PaymentPagesTest : public ::testing::Test {
protected:
    PaymentPagesTest() {
        ledger.grant(true, true);
        testing_support::layOutEnglishWindow(window, {1100, 800});
        window.show();
    }
    // Runs even when an ASSERT has left the test early, so a Bengali test cannot pass its language
    // on to the next one.
    ~PaymentPagesTest() override { uikit::setCurrentLanguage(uikit::Language::english); }
    // Adding the page to the layout makes the window its parent, so the window deletes it unless
    // the test does. Tests that loop over cases delete each page themselves, which also takes it
    // out of the layout before the next one is shown. The typed pointer is returned for chaining.
    template <typename W>
    W* show(W* page) {
        window.layout()->addWidget(page);
        return page;
    }
    // Without entry the cubit starts a new payment, with entry it edits that one. The party is
    // passed with nothing but its id filled in; an empty from leaves the form without a party.
    std::unique_ptr<PaymentEntryCubit> entryCubit(PaymentType type, std::optional<PartyPayment> entry,
                                                  std::optional<QString> from) {
        std::optional<Party> party;
        if (from) party = Party{.id = *from};
        return std::make_unique<PaymentEntryCubit>(
            PaymentEntrySources{ledger.payments, ledger.parties, payModes, ledger.installments, ledger.transactions,
                                menus},
            PartyEntryFiles{}, PaymentEntrySession{kBusiness, kUser, QStringLiteral("Selim")}, type,
            std::move(entry), std::move(party));
    }
    // The customer's received payment "r1" of `amount` with `discount` stored beside the party's
    // summary, and read back into its edit page; the page's form.
    PaymentEntryForm* editReceived(double amount, double discount) {
        // The 5000 is the payment's date in milliseconds since the epoch, not money.
        PartyPayment entry = PaymentLedger::payment("r1", PaymentType::received, 5000, amount);
        entry.discount = discount;
        ledger.store(entry, 10);
        // This is the balance with the payment already counted in: 40 is what remains receivable
        // after it.
        ledger.summary("cu-1", 40, 0);
        // The row must have been stored above, because the optional is dereferenced without a
        // check. Reading it back gives the form what the database holds rather than the struct
        // built here.
        const auto stored = *ledger.payments.readPartyPaymentOnce(kBusiness, "r1").value();
        // The page takes a function that builds its cubit, not a finished cubit. The payment is
        // captured by value, so the function does not depend on this method's locals after it
        // returns.
        auto* page = show(new PaymentEntryPage(
            [this, stored](bool) { return entryCubit(PaymentType::received, stored, "cu-1"); },
            PaymentEntryForm::Actions{}, false, std::function<void()>()));
        return page->form();
    }
    // Returns the display text from the view's model, with zero-based row and column. It reads
    // what the table offers for painting, so the cell does not need to be scrolled into view.
    static QString cell(uikit::FlexTable* table, int row, int column) {
        auto* model = table->view()->model();
        return model->data(model->index(row, column)).toString();
    }

    // The repositories below are built from this ledger's client, so it has to be declared first.
    PaymentLedger ledger;
    settings::PayModeRepository payModes{*ledger.database.client};
    core::MenuRepository menus{*ledger.database.client};
    // Declared last and therefore destroyed first: pages still in the window go, with the cubits
    // they own, while the repositories and the database they use are still alive.
    QWidget window;
};

TEST_F(PaymentPagesTest, AnEditShowsThePartyBalanceWithoutItsOwnPayment) {
    PaymentEntryForm* form = editReceived(100, 10);
    // The edited payment is taken back out of the balance: 40 left + 100 amount + 10 discount =
    // 150, the due before it was made.
    ASSERT_TRUE(waitUntil([&] { return form->previousBalanceLabel()->text() == "Previous Receivable: ৳ 150"; }));
    EXPECT_EQ(form->amountField()->text(), "100");
    EXPECT_EQ(form->discountField()->text(), "10");
    EXPECT_EQ(form->saveButton()->text(), "Update");
    // In a Qt button text "&&" stands for a literal ampersand, since a single one marks a shortcut
    // key; it is folded back before comparing.
    EXPECT_EQ(form->savePrintButton()->text().replace("&&", "&"), "Update & Print");
    // Read after the balance label has arrived, when the party is known and the amount may be
    // typed.
    EXPECT_FALSE(form->amountField()->lineEdit()->isReadOnly());
}

// An edited payment of a thousand or more is written "1,500" into its field; that text is still
// the amount: once another field was typed into, a shown "1,200" discount read as 0.
TEST_F(PaymentPagesTest, AnEditedAmountWithGroupSeparatorsKeepsItsValue) {
    // Both values are above a thousand, so both fields show a group separator and both have to be
    // read back from such a text.
    PaymentEntryForm* form = editReceived(1500, 1200);
    ASSERT_TRUE(waitUntil([&] { return form->amountField()->text() == "1,500"; }));
    EXPECT_EQ(form->discountField()->text(), "1,200");
    // Checks the number in the cubit and not just the field's text: "1,500" has to arrive there as
    // 1500.
    ASSERT_TRUE(waitUntil([&] { return form->cubit()->state().amount == 1500; })) << form->cubit()->state().amount;
    EXPECT_EQ(form->cubit()->state().discount, 1200);
    // The amount takes typing once the edited payment's party has arrived.
    ASSERT_TRUE(waitUntil([&] { return !form->amountField()->lineEdit()->isReadOnly(); }));
    testing_support::ScreenDriver screen([this] { return &window; }, QStringLiteral("parties"));
    // A real click and key presses go through the field's own editing signals. Selecting
    // everything first makes the typed text replace "1,500" instead of being inserted into it.
    screen.click(form->amountField()->lineEdit());
    form->amountField()->lineEdit()->selectAll();
    screen.type(QStringLiteral("2000"));
    ASSERT_TRUE(waitUntil([&] { return form->cubit()->state().amount == 2000; })) << form->cubit()->state().amount;
    // Typing in one field must not disturb the value of the other.
    EXPECT_EQ(form->cubit()->state().discount, 1200) << "the untouched discount field still reads \"1,200\"";
}

TEST_F(PaymentPagesTest, WithoutPartyTheAmountsAreReadOnlyAndSavingAsksForTheAmount) {
    uikit::setCurrentLanguage(uikit::Language::bengali);
    // A new party payment with neither an entry to edit nor a chosen party.
    auto* page = show(new PaymentEntryPage([&](bool) { return entryCubit(PaymentType::party, std::nullopt, {}); },
                                           PaymentEntryForm::Actions{}, false, std::function<void()>()));
    PaymentEntryForm* form = page->form();
    // The pay modes arrive through the event loop; waiting for them means the form is pressed
    // after its lists have loaded.
    ASSERT_TRUE(waitUntil([&] { return !form->cubit()->state().payModes.empty(); }));
    EXPECT_TRUE(form->amountField()->lineEdit()->isReadOnly());
    EXPECT_EQ(form->saveButton()->text(), "সেভ");
    form->press(false);
    // The error text is expected in English although the save button beside it is already in
    // Bengali.
    EXPECT_EQ(form->amountField()->errorText(), QStringLiteral("Amount is Required!"));
    // The refused press must not leave a payment row behind.
    EXPECT_EQ(ledger.database.count("party_receive_payments"), 0);
}

// The frame's bar shows the page's own title: the menu that opened it, not the shared route's name.
TEST_F(PaymentPagesTest, TheEntryIsNamedAfterItsKindInBothLanguages) {
    struct Case {
        PaymentType type;
        uikit::Language language;
        const char* title;
    };
    for (const Case& c : {Case{PaymentType::received, uikit::Language::english, "Payment Receive"},
                          Case{PaymentType::received, uikit::Language::bengali, "পেমেন্ট রিসিভ"},
                          Case{PaymentType::party, uikit::Language::english, "Party Payment"},
                          Case{PaymentType::party, uikit::Language::bengali, "পার্টি পেমেন্ট"}}) {
        // The page is built in English and the language is switched while it is open, so the
        // Bengali cases prove that an existing page renames itself. A title set only at
        // construction would stay English.
        uikit::setCurrentLanguage(uikit::Language::english);
        auto* page = show(new PaymentEntryPage([&](bool) { return entryCubit(c.type, std::nullopt, {}); },
                                               PaymentEntryForm::Actions{}, false, std::function<void()>()));
        uikit::setCurrentLanguage(c.language);
        EXPECT_EQ(page->windowTitle(), QString::fromUtf8(c.title));
        // Removes the page before the list takes its place in the same window.
        delete page;
        uikit::setCurrentLanguage(uikit::Language::english);
        auto* list = show(new PaymentListPage(
            std::make_unique<PaymentListCubit>(ledger.payments, ledger.transactions, kBusiness, c.type),
            core::MenuPermission{}, PaymentListPage::Actions{}));
        uikit::setCurrentLanguage(c.language);
        EXPECT_EQ(list->windowTitle(), QString::fromUtf8(c.title)) << "the list is named alike";
        delete list;
    }
    uikit::setCurrentLanguage(uikit::Language::english);
}

// The two payments differ in type and in discount, so each expected title, amount label and
// discount line belongs to just one of them.
TEST_F(PaymentPagesTest, TheDetailsHideAZeroDiscountAndNameTheTypesLabels) {
    PartyPayment paid = PaymentLedger::payment("p1", PaymentType::party, 5000, 80, "su-1");
    paid.discount = 0;
    ledger.store(paid);
    PartyPayment received = PaymentLedger::payment("r1", PaymentType::received, 5000, 90);
    received.discount = 5;
    ledger.store(received, 5);
    struct Case {
        QString id, title, amountLabel;
        bool discountShown;
    };
    for (const Case& c : {Case{"p1", "Bill No: PV-p1", "Total Paid", false},
                          Case{"r1", "Invoice No: PV-r1", "Total Cash Received", true}}) {
        const QString id = c.id, title = c.title, amountLabel = c.amountLabel;
        const bool discountShown = c.discountShown;
        auto* page = show(new PaymentDetailsPage(
            std::make_unique<PaymentDetailsCubit>(ledger.payments, kBusiness, id,
                                                  userBusinessNameLookup(*ledger.database.client)),
            core::MenuPermission{}, std::function<void(const PartyPayment&)>()));
        // The title label may be missing or still without its text until the payment has loaded,
        // so both are checked on each try.
        ASSERT_TRUE(waitUntil([&] {
            auto* label = page->findChild<QLabel*>("paymentDetailsTitle");
            return label && label->text() == title;
        }));
        // The first label inside the amount block is its caption. Indexing it relies on the wait
        // above, as the block must already exist.
        EXPECT_TRUE(page->findChild<QWidget*>("paymentDetailsAmount")->findChildren<QLabel*>()[0]->text() == amountLabel);
        // A zero discount gets no widget at all, not a hidden one, so the lookup itself has to
        // return null.
        EXPECT_EQ(page->findChild<QWidget*>("paymentDetailsDiscount") != nullptr, discountShown);
        // The default MenuPermission carries no print right, which disables the button; the empty
        // callback is a separate condition that hides it.
        EXPECT_FALSE(page->printButton()->isEnabled()) << "no print right";
        // isVisibleTo asks whether the button would show if the page did, so the answer does not
        // depend on the window being on screen.
        EXPECT_FALSE(page->printButton()->isVisibleTo(page)) << "no printer: no button that does nothing";
        delete page;
    }
}

TEST_F(PaymentPagesTest, TheDetailsOfADueCollectionInBothLanguagesForAPersonToLookAt) {
    PartyPayment received = PaymentLedger::payment("r1", PaymentType::received, 5000, 90);
    received.discount = 5;
    received.note = QStringLiteral("Paid at the shop");
    ledger.store(received, 5);
    testing_support::ScreenDriver screen([this] { return &window; }, "payment_pages");
    // Collects the ids handed to the print callback, in place of a printer.
    QStringList printed;
    for (const auto language : {uikit::Language::english, uikit::Language::bengali}) {
        uikit::setCurrentLanguage(language);
        auto* page = show(new PaymentDetailsPage(
            std::make_unique<PaymentDetailsCubit>(ledger.payments, kBusiness, "r1",
                                                  userBusinessNameLookup(*ledger.database.client)),
            core::MenuPermission{.isPrint = true}, [&printed](const PartyPayment& p) { printed << p.id; }));
        // The note exists only once the payment has loaded, and this one was stored with a note so
        // that it has something to wait for.
        ASSERT_TRUE(waitUntil([&] { return page->findChild<QWidget*>("paymentDetailsNote") != nullptr; }));
        EXPECT_TRUE(page->printButton()->isEnabled());
        // One picture for each language, under its own name so that the second does not overwrite
        // the first.
        screen.shot(language == uikit::Language::english ? "payment_details_en" : "payment_details_bn");
        QTest::mouseClick(page->printButton(), Qt::LeftButton);
        // Taking the id out empties the list again, so the Bengali round cannot pass on the click
        // made in the English one.
        EXPECT_EQ(printed.takeLast(), "r1");
        delete page;
    }
}

TEST_F(PaymentPagesTest, TheReceivableListNamesAnEmptyAddressInBothLanguages) {
    // The address is emptied in the database; the replacement text is therefore produced for
    // display and not stored.
    ledger.database.sql("UPDATE \"parties\" SET \"address\" = '' WHERE \"id\" = 'cu-1'");
    for (const auto& c : {std::pair<uikit::Language, QString>{uikit::Language::english, "Unknown Address"},
                          std::pair<uikit::Language, QString>{uikit::Language::bengali, "অজানা ঠিকানা"}}) {
        const QString text = c.second;
        // Set before the page is built here, so this checks the text of a newly opened list,
        // unlike the title test, which switches under an open page.
        uikit::setCurrentLanguage(c.first);
        // The final true selects the receivable side, where cu-1 is the one party with a balance.
        auto* page = show(new TotalBalanceListPage(
            std::make_unique<TotalBalanceListCubit>(ledger.parties, menus, core::MenuViewer{kUser, kBusiness}, true),
            TotalBalanceListPage::OpenParty()));
        // The one row, once its page has arrived (it is read beside the window).
        ASSERT_TRUE(waitUntil(
            [&] { return page->table()->view()->model()->rowCount() == 1 && !cell(page->table(), 0, 1).isEmpty(); }));
        EXPECT_EQ(cell(page->table(), 0, 1), "Karim Store");
        EXPECT_EQ(cell(page->table(), 0, 2), text);
        delete page;
    }
}

}  // namespace
}  // namespace payment_pages_test
