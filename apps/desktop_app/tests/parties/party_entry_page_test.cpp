/*
 * Puts the party entry page into a shown window and uses it as a person would, by typing, clicking
 * and waiting for text. The fixture prepares the types, the language and the window, and open()
 * then adds a page for a new or an existing party. Outcomes are read from the visible fields, the
 * page's form and cubit, the saved rows and a counter of close requests.
 */
#include "parties/ui/party_entry_page.h"

#include "testing/app_database.h"
#include "testing/event_loop.h"
#include "testing/master_rows.h"
#include "testing/screen_driver.h"
#include "testing/visible_texts.h"
#include "testing/shop_database_test.h"
#include "testing/test_window.h"
#include "uikit/buttons.h"
#include "uikit/l10n.h"
#include "uikit/text_fields.h"

#include <gtest/gtest.h>

#include <QVBoxLayout>

using namespace parties;
using testing_support::waitUntil;

namespace party_entry_page_test {
namespace {

class PartyEntryPageTest : public testing_support::ShopDatabaseTest {
protected:
    PartyEntryPageTest() {
        testing_support::downloadPartyTypes(database, {"customer", "supplier"});
        testing_support::downloadTransactionTypes(*database.db, {"customer_opening"});
        testing_support::layOutEnglishWindow(window, {1280, 860});
        window.show();
    }
    // The language is set for the whole process, so the switch to Bangla in one test would
    // otherwise carry over into the tests that run after it.
    ~PartyEntryPageTest() override { uikit::setCurrentLanguage(uikit::Language::english); }

    // The flag goes both to the cubit's session and to the form's setup, and the two must agree.
    // The page becomes a child of the window, which owns and deletes it, so the raw pointer needs
    // no delete.
    void open(bool openingFlag, std::optional<Party> party = {}) {
        auto cubit = std::make_unique<PartyEntryCubit>(parties, transactions, PartyEntryFiles{},
                                                       PartyEntrySession{kBusiness, kUser, true, openingFlag},
                                                       std::move(party));
        PartyEntryForm::Setup setup;
        setup.openingBalanceEnabled = [openingFlag] { return openingFlag; };
        // A fixed day makes the date field's first text predictable: "17/12/2026".
        setup.today = [] { return QDate(2026, 12, 17); };
        page = new PartyEntryPage(std::move(cubit), std::move(setup), [this] { ++closes; }, &window);
        window.layout()->addWidget(page);
        page->show();
    }
    QLineEdit* line(const QString& field) { return screen.find<uikit::LabeledTextField>(field)->lineEdit(); }

    PartyRepository parties{*database.client};
    books::TransactionRepository transactions{*database.client};
    // Declared after the repositories and so destroyed before them. The page and its cubit go with
    // the window while the repositories they use still exist.
    QWidget window;
    PartyEntryPage* page = nullptr;
    int closes = 0;
    testing_support::ScreenDriver screen{[this] { return &window; }, QStringLiteral("parties")};
};

TEST_F(PartyEntryPageTest, ACustomerWithAnOpeningDueIsTypedInSavedAndTheScreenCloses) {
    open(true);
    ASSERT_TRUE(screen.waitForText("Select Party Type"));
    EXPECT_FALSE(screen.visible("openingAmountField")) << "the switch starts off";
    EXPECT_FALSE(screen.visible("partyCompanyField")) << "a customer has no company name";
    EXPECT_EQ(line("partyCreditLimitField")->text(), "0");
    EXPECT_EQ(page->form()->dateField()->text(), "17/12/2026");

    // Saving the empty form must show the message and leave the page open. The later check for
    // exactly one close covers this press too.
    screen.click("partySaveButton");
    ASSERT_TRUE(screen.waitForText("Name is required!"));
    screen.typeInto(line("partyNameField"), "Karim Uddin");
    screen.typeInto(line("partyMobileField"), "01712345678");
    screen.click("openingBalanceSwitch");
    ASSERT_TRUE(screen.visible("openingAmountField") || waitUntil([&] { return screen.visible("openingAmountField"); }));
    screen.typeInto(line("openingAmountField"), "1500");
    screen.shot("party_entry_customer_en");
    screen.click("partySaveButton");

    ASSERT_TRUE(waitUntil([&] { return closes == 1; }));
    // The id is created during the save, so the row is looked up by name. That id is then the
    // reference under which the opening transaction is found.
    const auto row = database.client->getFirstOrNull("SELECT id, opening_balance FROM parties WHERE name = ?",
                                                      {QStringLiteral("Karim Uddin")});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->value(1).toDouble(), 1500);
    const auto rows = transactions.readTransactionsByReference(row->value(0).toString());
    ASSERT_TRUE(rows.ok());
    ASSERT_EQ(rows.value().size(), 1u);
    EXPECT_EQ(rows.value()[0].receivable, 1500);
}

TEST_F(PartyEntryPageTest, WithTheSettingOffTheHeaderWarnsAndTheSwitchStays) {
    open(false);
    ASSERT_TRUE(screen.waitForText("Opening Balance"));
    // The click is answered with a warning only; the state stays off and the amount field stays
    // hidden.
    screen.click("openingBalanceSwitch");
    ASSERT_TRUE(screen.waitForText("Opening Balance is disabled from settings."));
    EXPECT_FALSE(page->cubit().state().openingBalanceOn);
    EXPECT_FALSE(screen.visible("openingAmountField"));

    // A supplier shows the company name as the last cell; it survives a switch back.
    screen.click("partyTypeSupplier");
    ASSERT_TRUE(waitUntil([&] { return screen.visible("partyCompanyField") != nullptr; }));
    screen.typeInto(line("partyCompanyField"), "Rahim & Sons");
    screen.click("partyTypeCustomer");
    ASSERT_TRUE(waitUntil([&] { return screen.visible("partyCompanyField") == nullptr; }));
    // The field is hidden again for a customer, but the form still hands out the text typed while
    // it was a supplier.
    EXPECT_EQ(page->form()->values().companyName, "Rahim & Sons");
}

TEST_F(PartyEntryPageTest, AnEditedPartyFillsTheFormAndBanglaLeavesNoEnglish) {
    Party party{.id = "p-1",
                .partyName = "Nadia",
                .mobileNumber = "01612345678",
                .address = "Khulna",
                .openingBalance = 250,
                .openingBalanceDate = QDate(2026, 1, 2).startOfDay().toMSecsSinceEpoch(),
                .partyTypeId = "pt-supplier",
                .partyType = PartyType::supplier,
                .creditLimit = 1000,
                .businessId = kBusiness,
                .stamp = {.createdBy = kUser, .createdAt = 1}};
    // The party is stored first because the page is opened to edit it. Its balance of 250 makes
    // the amount and the date appear without touching the switch.
    ASSERT_TRUE(parties.insertParty(party).ok());
    open(true, party);
    ASSERT_TRUE(screen.waitForText("Update Party"));
    EXPECT_EQ(line("partyNameField")->text(), "Nadia");
    EXPECT_EQ(line("openingAmountField")->text(), "250");
    EXPECT_EQ(line("openingDateField")->text(), "02/01/2026");
    EXPECT_TRUE(screen.visible("partyCompanyField"));
    screen.shot("party_entry_supplier_edit_en");

    // The language changes while the page is open, so texts already on screen have to be replaced,
    // not just those of a page built later.
    uikit::setCurrentLanguage(uikit::Language::bengali);
    ASSERT_TRUE(screen.waitForText("পার্টি টাইপ নির্বাচন করুন"));
    screen.shot("party_entry_supplier_edit_bn");
    // The listed texts are the party's own data and stay as entered. "1,000" is the credit limit
    // of 1000 as the form shows it.
    const QStringList left =
        testing_support::englishLeftovers(&window, {"Nadia", "Khulna", "01612345678", "250", "1,000"});
    EXPECT_TRUE(left.isEmpty()) << left.join(" | ").toStdString();
}

}  // namespace
}  // namespace party_entry_page_test
