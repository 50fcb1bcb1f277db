/*
 * Drives the quick party entry dialog and the party picker sheet as a user would, by typing,
 * clicking and waiting for texts on a real window. A shared fixture supplies the repository over a
 * test database, the window and a driver that finds widgets in it; the dialog's outcome lands in
 * two fixture members that the tests poll. The picker is fed in two ways: with a ready list, or
 * with a search function whose answers the test hands over when it chooses. Steps that depend on
 * the event loop go through a wait before anything is checked.
 */
#include "parties/ui/party_picker_sheet.h"
#include "parties/ui/quick_party_entry_dialog.h"

#include "testing/app_database.h"
#include "testing/event_loop.h"
#include "testing/screen_driver.h"
#include "testing/shop_database_test.h"
#include "testing/master_rows.h"
#include "uikit/dialogs.h"
#include "uikit/l10n.h"
#include "uikit/text_fields.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QVBoxLayout>

using namespace parties;
using testing_support::waitUntil;

namespace {

// Builds a party in memory without saving it, so picker tests can fix the ids they later compare.
// Type and balances default to a customer who owes nothing and has paid nothing ahead.
Party candidate(const QString& id, const QString& name, const QString& phone, PartyType type = PartyType::customer,
                double due = 0, double advance = 0) {
    Party p;
    p.id = id;
    p.partyName = name;
    p.mobileNumber = phone;
    p.partyType = type;
    p.totalDue = due;
    p.totalAdvance = advance;
    return p;
}

class QuickPartyScreensTest : public testing_support::ShopDatabaseTest {
protected:
    // The texts below are matched in English, so the language is set before any widget exists. The
    // party types are put in the database before a dialog opens.
    QuickPartyScreensTest() {
        uikit::setCurrentLanguage(uikit::Language::english);
        testing_support::downloadPartyTypes(database, {"customer", "supplier"});
        window.resize(1280, 800);
        window.show();
    }
    // Open overlays are closed here, while the members still live: the dialog's callback writes to
    // `results` and `result`, which are destroyed before `window`. The language is global to the
    // process, so it is put back for the next test.
    ~QuickPartyScreensTest() override {
        for (auto* o : uikit::ModalOverlay::openOverlays(&window)) o->closeOverlay();
        uikit::setCurrentLanguage(uikit::Language::english);
    }
    void openQuickEntry(PartyType type) {
        showQuickPartyEntryDialog(repository, kBusiness, kUser, type, &window,
                                  [this](const std::optional<Party>& party) {
                                      // An empty `result` means both "closed without a party" and
                                      // "not answered yet"; the counter tells the two apart, so
                                      // tests wait on it and then read `result`.
                                      ++results;
                                      result = party;
                                  });
    }
    QLineEdit* line(const QString& field) { return screen.find<uikit::LabeledTextField>(field)->lineEdit(); }
    // Takes the first list the watch delivers. `watch` is declared after `got`, so it is destroyed
    // first and its callback cannot outlive the variable it writes to. If no list arrives in time
    // the test fails and an empty list is returned.
    QList<Party> listed() {
        std::optional<QList<Party>> got;
        auto watch = repository.watchPartiesByName(kBusiness, [&](const QList<Party>& p) { got = p; });
        EXPECT_TRUE(waitUntil([&] { return got.has_value(); }));
        return got.value_or(QList<Party>());
    }

    PartyRepository repository{*database.client};
    QWidget window;
    testing_support::ScreenDriver screen{[this] { return &window; }, QStringLiteral("parties")};
    int results = 0;
    std::optional<Party> result;
};

TEST_F(QuickPartyScreensTest, ACustomerTypedInIsSavedReturnedAndListedInThePicker) {
    openQuickEntry(PartyType::customer);
    ASSERT_TRUE(screen.waitForText("Party Entry"));
    EXPECT_FALSE(screen.visible("quickPartyCompanyField")) << "a customer has no company name";
    screen.shot("quick_party_entry_customer");

    screen.click("quickPartySubmit");
    ASSERT_TRUE(screen.waitForText("Name is required!"));
    screen.typeInto(line("quickPartyNameField"), "Karim Uddin");
    screen.typeInto(line("quickPartyMobileField"), "0191");
    ASSERT_TRUE(screen.waitForText("Mobile Number is not Valid!")) << "checked on every change once submitted";
    // Continues in the same field: "0191" and "2345678" join to the 11 digits of 01912345678, and
    // the error must go without a second submit.
    screen.type("2345678");
    ASSERT_TRUE(waitUntil([&] { return !screen.shownText("Mobile Number is not Valid!"); }));
    screen.click("quickPartySubmit");

    ASSERT_TRUE(waitUntil([&] { return results == 1; }));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->partyName, "Karim Uddin");
    EXPECT_EQ(result->mobileNumber, "01912345678");
    EXPECT_TRUE(waitUntil([&] { return uikit::ModalOverlay::openOverlays(&window).isEmpty(); }));
    ASSERT_TRUE(screen.waitForText("Customer added successfully"));

    std::optional<Party> picked;
    // The list is read back from the repository, so the id comparison below shows that the party
    // returned by the dialog is the one stored.
    showPartyPickerSheet(&window, listed(), [&](const Party& p) { picked = p; }, {});
    ASSERT_TRUE(screen.waitForText("Karim Uddin"));
    screen.shot("party_picker");
    screen.click("partyPickerTile");
    ASSERT_TRUE(waitUntil([&] { return picked.has_value(); }));
    EXPECT_EQ(picked->id, result->id);
    EXPECT_TRUE(waitUntil([&] { return uikit::ModalOverlay::openOverlays(&window).isEmpty(); }));
}

TEST_F(QuickPartyScreensTest, ClosingReturnsNothingAndWritesNothing) {
    openQuickEntry(PartyType::supplier);
    screen.find("quickPartyCompanyField");
    screen.typeInto(line("quickPartyNameField"), "Rahim");
    screen.typeInto(line("quickPartyMobileField"), "01812345678");
    screen.shot("quick_party_entry_supplier");
    screen.click("quickPartyEntryClose");
    ASSERT_TRUE(waitUntil([&] { return results == 1; }));
    EXPECT_FALSE(result);
    EXPECT_EQ(database.count("parties"), 0);

    openQuickEntry(PartyType::customer);
    screen.typeInto(line("quickPartyNameField"), "Rahim");
    screen.press(Qt::Key_Escape);
    // The counter runs on from the first dialog, so the second close is the one that brings it to
    // 2.
    ASSERT_TRUE(waitUntil([&] { return results == 2; }));
    EXPECT_FALSE(result);
    EXPECT_EQ(database.count("parties"), 0);
}

TEST_F(QuickPartyScreensTest, ThePickerSearchMatchesNamesInAnyCaseAndPhonesAsTyped) {
    const QList<Party> parties{
        candidate("g", "General Customer", "N/A"),
        candidate("a", "ANIS Store", "01712345678", PartyType::customer, 500, 200),
        candidate("b", "Badal", "+8801812345678", PartyType::supplier, 0, 80),
        candidate("c", "Chandni", "01912345678", PartyType::supplier),
    };
    struct Case {
        const char* text;
        QStringList ids;
    };
    // Ids are compared in order, so a filter must also keep the order of the list. "an" finds ANIS
    // Store and, inside the word, Chandni, but neither Badal nor General Customer.
    const Case cases[] = {
        {"", {"g", "a", "b", "c"}},
        {"anis", {"a"}},
        {"an", {"a", "c"}},
        {"+880", {"b"}},
        {"+88017", {}},  // the phone is matched as typed, not as the same number
        {"0171", {"a"}},
    };
    for (const Case& c : cases) {
        QStringList ids;
        for (const Party& p : filterPickerParties(parties, QString::fromUtf8(c.text))) ids << p.id;
        EXPECT_EQ(ids, c.ids) << c.text;
    }

    bool added = false;
    showPartyPickerSheet(&window, parties, {}, [&] {
        added = true;
        // Checked inside the callback because the order shows only there; once `added` is seen,
        // the sheet would be gone either way.
        EXPECT_TRUE(uikit::ModalOverlay::openOverlays(&window).isEmpty()) << "the sheet closes first";
    });
    ASSERT_TRUE(screen.waitForText("Default"));
    ASSERT_TRUE(screen.waitForText("Receivable: "));
    ASSERT_TRUE(screen.waitForText("Payable: "));
    screen.typeInto("partyPickerSearch", "anis");
    ASSERT_TRUE(waitUntil([&] { return !screen.shownText("Badal"); }));
    EXPECT_TRUE(screen.shownText("ANIS Store"));
    // Four presses, one for each letter of "anis", bring back the empty text and with it the whole
    // list.
    for (int i = 0; i < 4; ++i) screen.press(Qt::Key_Backspace);
    ASSERT_TRUE(screen.waitForText("Badal"));
    EXPECT_TRUE(screen.shownText("Chandni"));
    screen.click("partyPickerAdd");
    ASSERT_TRUE(waitUntil([&] { return added; }));
}

// Over a search the sheet holds no list: it shows the answer for the text still typed.
TEST_F(QuickPartyScreensTest, ASearchedSheetShowsTheAnswerForTheTextStillTyped) {
    // Holds every search the sheet makes with its answer function, so the test can reply late and
    // out of turn.
    std::vector<std::pair<QString, std::function<void(const QList<Party>&)>>> asked;
    std::optional<Party> picked;
    showPartyPickerSheet(
        &window,
        [&](const QString& text, std::function<void(const QList<Party>&)> answer) {
            asked.emplace_back(text, std::move(answer));
        },
        [&](const Party& p) { picked = p; }, {});
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].first, "") << "the empty text first";
    asked[0].second({candidate("a", "ANIS Store", "01712345678"), candidate("b", "Badal", "01812345678")});
    ASSERT_TRUE(screen.waitForText("Badal"));
    screen.typeInto("partyPickerSearch", "ch");
    // The opening search plus one for each letter of "ch" makes three. With at least three, the
    // last but one is a search made while typing, not the first one, which already has its answer.
    ASSERT_GE(asked.size(), 3u);
    EXPECT_EQ(asked.back().first, "ch");
    // The outdated answer goes in before the current one. Waiting for Chandni then shows that the
    // sheet has handled its answers, so the absence of Xenon means something.
    asked[asked.size() - 2].second({candidate("x", "Xenon", "01000000000")});
    asked.back().second({candidate("c", "Chandni", "01912345678", PartyType::supplier)});
    ASSERT_TRUE(screen.waitForText("Chandni"));
    EXPECT_FALSE(screen.shownText("Xenon")) << "an answer for a text no longer typed is dropped";
    EXPECT_FALSE(screen.shownText("Badal"));
    screen.click("partyPickerTile");
    ASSERT_TRUE(waitUntil([&] { return picked.has_value(); }));
    EXPECT_EQ(picked->id, "c");
}

TEST_F(QuickPartyScreensTest, BanglaTexts) {
    // Set before the dialog opens, so that its texts are built in Bangla; the fixture's destructor
    // returns to English.
    uikit::setCurrentLanguage(uikit::Language::bengali);
    openQuickEntry(PartyType::supplier);
    ASSERT_TRUE(screen.waitForText("পার্টি এন্ট্রি"));
    screen.click("quickPartySubmit");
    ASSERT_TRUE(screen.waitForText("নাম দিতে হবে!"));
    screen.shot("quick_party_entry_bangla");
    screen.click("quickPartyEntryClose");
    ASSERT_TRUE(waitUntil([&] { return results == 1; }));
    showPartyPickerSheet(&window, {candidate("g", "General Customer", "N/A")}, {}, {});
    ASSERT_TRUE(screen.waitForText("ডিফল্ট"));
    screen.shot("party_picker_bangla");
}

}  // namespace
