/*
 * Types into a searchable dropdown with simulated key events and checks which rows its menu shows
 * and which item it reports. One fixture gives the field a fixed party list and a filter; the
 * other gives it a search callback, and the test feeds the answers back through setSearchResults.
 * Both record the chosen signal in members that the tests compare afterwards. The keyboard tests
 * show the window and focus the line edit before typing, and they poll with waitUntil for effects
 * that may come later on the event loop.
 */
#include "qstring_printer.h"
#include "view_fixture.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>

#include "uikit/dropdowns.h"
#include "uikit/text_fields.h"

using namespace uikit;
using testing_support::waitUntil;

namespace {

// The two lists are parallel: one index names the same party in both, so they must keep equal
// length and order. "karim" matches entries 0 and 2, which lets tests tell a row number from an
// entry index.
const QStringList kParties{QStringLiteral("Karim Traders"), QStringLiteral("Rahim Store"),
                           QStringLiteral("Karim & Sons"), QStringLiteral("Salma Mart")};
const QStringList kPhones{QStringLiteral("01711000001"), QStringLiteral("01811000002"), QStringLiteral("01911000003"),
                          QStringLiteral("01611000004")};

// The party picker's filter: by name or by phone.
std::vector<int> byNameOrPhone(const std::vector<int>& entries, const QString& typed) {
    // A name matches anywhere and in any case, a phone only from its first digit. Typing "0191"
    // therefore keeps entry 2 alone, and empty text keeps all entries. The entries index both
    // lists unchecked, so they must lie in 0 to 3.
    std::vector<int> shown;
    for (int i : entries)
        if (kParties[i].contains(typed, Qt::CaseInsensitive) || kPhones[i].startsWith(typed)) shown.push_back(i);
    return shown;
}

class SearchDropdownFieldTest : public ViewTest {
protected:
    // An initial index of -1 leaves the field with nothing chosen. All fields made in one test
    // report into the same chosen vector.
    SearchDropdownField* makeField(int initial = -1) {
        auto* field = add(new SearchDropdownField(txSame("Party"), kParties, initial));
        field->setEntryFilter(byNameOrPhone);
        field->setEntryView(
            [](int i) { return kParties[i] + QStringLiteral(" (") + kPhones[i] + QStringLiteral(")"); });
        // The field is also the context object, so the connection ends when the field is
        // destroyed.
        QObject::connect(field, &SearchDropdownField::chosen, field, [this](int index) { chosen.push_back(index); });
        return field;
    }
    // A new field, shown, with the focus and `text` typed into it; true once its menu shows.
    bool typeIntoNewField(SearchDropdownField*& field, const QString& text) {
        // The result is a bool and the field an out-parameter because ASSERT macros return from
        // the function they stand in; the caller does the asserting, so the test itself stops.
        field = makeField();
        showWindow();
        field->lineEdit()->setFocus();
        QTest::keyClicks(field->lineEdit(), text);
        return waitUntil([&] { return field->isMenuShown(); });
    }
    std::vector<int> chosen;
};

TEST_F(SearchDropdownFieldTest, TypedTextGoesThroughTheCallersFilterAndRowsShowTheEntryView) {
    SearchDropdownField* field = nullptr;
    ASSERT_TRUE(typeIntoNewField(field, QStringLiteral("0191")));
    // The shown entries are indexes into the full party list, not row numbers: the single row 0
    // stands for entry 2.
    EXPECT_EQ(field->shownEntries(), (std::vector<int>{2}));
    EXPECT_EQ(field->menu()->model()->rowCount(), 1);
    EXPECT_EQ(field->menuRowText(0), QStringLiteral("Karim & Sons (01911000003)"));

    // Selecting the old text makes the next keys replace it. Without this the field would hold
    // "0191karim", which matches no name or phone.
    field->lineEdit()->selectAll();
    QTest::keyClicks(field->lineEdit(), QStringLiteral("karim"));
    EXPECT_EQ(field->shownEntries(), (std::vector<int>{0, 2}));
}

TEST_F(SearchDropdownFieldTest, KeyboardChoicePutsTheLabelInTheFieldAndReportsTheItem) {
    SearchDropdownField* field = nullptr;
    ASSERT_TRUE(typeIntoNewField(field, QStringLiteral("karim")));
    // The menu holds entries 0 and 2. Ending on its second row must report 2, the entry index, and
    // not 1, the row.
    QTest::keyClick(field->menu(), Qt::Key_Down);
    QTest::keyClick(field->menu(), Qt::Key_Down);
    QTest::keyClick(field->menu(), Qt::Key_Return);
    EXPECT_EQ(chosen, (std::vector<int>{2}));
    EXPECT_EQ(field->selectedIndex(), 2);
    EXPECT_EQ(field->lineEdit()->text(), QStringLiteral("Karim & Sons"));  // the label, not the row text
    EXPECT_TRUE(waitUntil([&] { return !field->isMenuShown(); }));
}

TEST_F(SearchDropdownFieldTest, IndexesTheFilterInventsAreDropped) {
    auto* field = makeField();
    // With four parties the valid indexes are 0 to 3, so 7 and -1 must vanish while 1 stays,
    // whatever text was typed.
    field->setEntryFilter([](const std::vector<int>&, const QString&) { return std::vector<int>{7, 1, -1}; });
    showWindow();
    field->lineEdit()->setFocus();
    QTest::keyClicks(field->lineEdit(), QStringLiteral("x"));
    EXPECT_EQ(field->shownEntries(), (std::vector<int>{1}));
}

TEST_F(SearchDropdownFieldTest, ValidatorRunsOnlyWhenTheFlagIsOnAndSeesTheChosenItem) {
    auto* field = makeField();
    // Returning nullopt means valid and a text is the error to show. The validator is given the
    // selected index, which is negative while nothing is chosen.
    const auto required = [](int index) -> ValidationResult {
        if (index < 0) return QStringLiteral("Party is required!");
        return std::nullopt;
    };
    FormController form;
    form.add(field);
    // With the flag off the form passes even though nothing is chosen and the validator would
    // refuse that. Setting the same validator again with the flag on turns the result round.
    field->setItemValidator(required, false);
    EXPECT_TRUE(form.validate());
    field->setItemValidator(required, true);
    EXPECT_FALSE(form.validate());
    EXPECT_EQ(field->errorText(), QStringLiteral("Party is required!"));

    // A preset index counts as a choice: index 1 passes the validator, and its label stands in the
    // field without any key press.
    auto* chosenField = makeField(1);
    chosenField->setItemValidator(required, true);
    EXPECT_TRUE(chosenField->validate());
    EXPECT_EQ(chosenField->lineEdit()->text(), QStringLiteral("Rahim Store"));
}

TEST_F(SearchDropdownFieldTest, DisabledFieldOpensNoMenu) {
    auto* field = makeField();
    showWindow();
    field->setFieldEnabled(false);
    field->showMenu();
    // Lets a menu that opens through a posted event appear before its absence is checked;
    // otherwise the check could pass too early.
    QCoreApplication::processEvents();
    EXPECT_FALSE(field->isMenuShown());
    EXPECT_FALSE(field->lineEdit()->isEnabled());
}

TEST_F(SearchDropdownFieldTest, GainingTheFocusSelectsTheWholeText) {
    // The plain line edit is added ahead of the dropdown so that Tab leads from it into the
    // dropdown's line edit. Focus thus arrives by keyboard, as it does for a user.
    auto* other = add(new QLineEdit);
    auto* field = makeField(0);
    showWindow();
    other->setFocus();
    QTest::keyClick(other, Qt::Key_Tab);
    ASSERT_TRUE(waitUntil([&] { return field->lineEdit()->hasFocus(); }));
    // Waits separately from the focus, since the selection may be made a little after the focus
    // arrives.
    EXPECT_TRUE(waitUntil([&] { return field->lineEdit()->selectedText() == QStringLiteral("Karim Traders"); }));
}

// Search mode with a search that answers when the test says, as the database's worker answers
// some time after the key. Enter pressed in the menu before the answer for the typed text came
// never chooses a row of the older answer still shown.
class SearchDropdownFieldSearchTest : public ViewTest {
protected:
    // The field starts with no entries, and the search callback merely notes the text. Nothing is
    // answered until the test calls setSearchResults, so the test controls the time between key
    // and answer.
    SearchDropdownField* makeSearchField() {
        auto* field = add(new SearchDropdownField(txSame("Party"), {}));
        field->setSearch([this](const QString& text) { asked << text; });
        QObject::connect(field, &SearchDropdownField::chosen, field, [this, field](int index) {
            // The text is read while the signal is being delivered, so the tests also require the
            // label to be in the field before chosen is sent.
            chosen << field->lineEdit()->text();
            chosenIndexes.push_back(index);
        });
        return field;
    }
    // The parties whose name holds the text, as the search finds them.
    static QStringList found(const QString& text) {
        QStringList labels;
        for (const QString& party : kParties)
            if (party.contains(text.trimmed(), Qt::CaseInsensitive)) labels << party;
        return labels;
    }
    // Types through the menu, as keys go while it shows.
    static void typeInMenu(SearchDropdownField* field, const QString& text) {
        // Keys go to the menu, not to the line edit, so the menu has to pass them on to the field;
        // the caller checks the field's text afterwards.
        for (const QChar c : text) QTest::keyClicks(field->menu(), QString(c));
    }
    QStringList asked;
    QStringList chosen;
    std::vector<int> chosenIndexes;
};

TEST_F(SearchDropdownFieldSearchTest, EnterBeforeTheAnswerChoosesFromTheAnswerForWhatWasTyped) {
    struct Case {
        const char* more;       // typed after the answer for "karim" shows
        QStringList expected;   // what the Enter pressed at once chooses, once the answer comes
    };
    // "karim &" still matches one party, while "karimx" matches none, so the pending Enter must
    // choose nothing when that answer comes.
    const std::vector<Case> cases{{" &", {QStringLiteral("Karim & Sons")}}, {"x", {}}};
    std::vector<SearchDropdownField*> fields;
    for (size_t i = 0; i < cases.size(); ++i) fields.push_back(makeSearchField());
    showWindow();
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.more);
        // The fields share these records, so what the previous case asked and chose must not count
        // in this one.
        asked.clear();
        chosen.clear();
        SearchDropdownField* field = fields[i];
        field->lineEdit()->setFocus();
        QTest::keyClicks(field->lineEdit(), QStringLiteral("karim"));
        ASSERT_EQ(asked.last(), QStringLiteral("karim"));
        ASSERT_TRUE(field->setSearchResults(QStringLiteral("karim"), found(QStringLiteral("karim"))));
        // Both rows of the older answer have to be on screen first, or Enter would have no
        // outdated row to choose by mistake.
        ASSERT_TRUE(waitUntil([&] { return field->isMenuShown() && field->menu()->model()->rowCount() == 2; }));

        const QString typed = QStringLiteral("karim") + QString::fromLatin1(c.more);
        typeInMenu(field, QString::fromLatin1(c.more));
        ASSERT_EQ(field->lineEdit()->text(), typed);
        ASSERT_TRUE(field->isAwaitingAnswer());
        QTest::keyClick(field->menu(), Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(chosen, QStringList()) << "a row of the answer for \"karim\"";
        EXPECT_EQ(field->lineEdit()->text(), typed);

        // An answer for the older text, late, chooses nothing either.
        EXPECT_FALSE(field->setSearchResults(QStringLiteral("karim"), found(QStringLiteral("karim"))));
        EXPECT_EQ(chosen, QStringList());
        // The answer for the text now in the field completes the waiting Enter, inside this call:
        // the choice is checked on the next line without waiting.
        ASSERT_TRUE(field->setSearchResults(typed, found(typed)));
        EXPECT_EQ(chosen, c.expected);
        if (!c.expected.isEmpty()) {
            // The index counts within the latest answer. "Karim & Sons" is entry 2 of the party
            // list but row 0 of the one-row answer.
            EXPECT_EQ(field->selectedIndex(), 0);
            EXPECT_EQ(field->lineEdit()->text(), c.expected.front());
        }
        EXPECT_TRUE(waitUntil([&] { return !field->isMenuShown(); }));
    }
}

TEST_F(SearchDropdownFieldSearchTest, EnterAfterTheAnswerChoosesItsFirstRowAtOnce) {
    auto* field = makeSearchField();
    showWindow();
    field->lineEdit()->setFocus();
    QTest::keyClicks(field->lineEdit(), QStringLiteral("rah"));
    ASSERT_TRUE(field->setSearchResults(QStringLiteral("rah"), found(QStringLiteral("rah"))));
    ASSERT_TRUE(waitUntil([&] { return field->isMenuShown(); }));
    EXPECT_FALSE(field->isAwaitingAnswer());
    // No arrow key comes first: with the answer already there, Enter alone takes the top row, and
    // the choice is checked without waiting.
    QTest::keyClick(field->menu(), Qt::Key_Return);
    EXPECT_EQ(chosen, QStringList({QStringLiteral("Rahim Store")}));
}

}  // namespace
