/*
 * Drives the uikit text fields and drop-downs with simulated keys, clicks and focus moves, then
 * checks their text, selection, error labels and painted pixels. Tests that need a live window
 * hand their widgets to add(), call showWindow(), and only then move the focus or type. Focus
 * changes, delayed writes and pop-ups may land later in the event loop, so checks that depend on
 * them go through waitUntil first. The validator and input filter tests call free functions with
 * no widget. The current language is shared by all tests here, so a test that compares translated
 * text depends on the language set before it.
 */
#include "qstring_printer.h"
#include "view_fixture.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <cstdlib>

#include "uikit/dropdowns.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"

using namespace uikit;
using testing_support::waitUntil;

namespace {

class TextFieldsTest : public ViewTest {
protected:
    // A line edit, then a product drop-down holding "Rice", shown with the focus in the line edit.
    SearchableDropdown* riceDropdownAfterFocusedLine(QLineEdit*& other) {
        // The order matters to the callers: the line edit comes first in the window, the entries
        // are in place before anything is shown, and the focus is asked for last, once there is a
        // visible window to hold it. The focus may still be pending on return, so a caller that
        // relies on it has to wait for it.
        other = add(new QLineEdit);
        auto* dropdown = add(new SearchableDropdown(txSame("Product")));
        dropdown->setEntries({{QStringLiteral("Rice"), {}, true}});
        showWindow();
        other->setFocus();
        return dropdown;
    }
};

TEST_F(TextFieldsTest, RequiredFlagAddsAStarToTheLabel) {
    // The two fields differ only in the required flag, so the star can come from nothing else.
    // Neither is put in a window, since labelText() is read without showing the field.
    LabeledTextField required(Tx{"Mobile Number", "মোবাইল নাম্বার"}, LabeledTextField::Options{.required = true});
    LabeledTextField plain(Tx{"Mobile Number", "মোবাইল নাম্বার"}, LabeledTextField::Options{});
    EXPECT_EQ(required.labelText(), "Mobile Number*");
    EXPECT_EQ(plain.labelText(), "Mobile Number");
    // The switch comes after construction: the existing field has to fetch its label again in the
    // new language and still put the star at the end.
    setCurrentLanguage(Language::bengali);
    EXPECT_EQ(required.labelText(), "মোবাইল নাম্বার*");
}

// A field reports the user's edits (typed, pasted, undone) apart from the program's writes
// (setText, setTextAfterFrame, a write to the editor), in one-line and multi-line fields.
TEST_F(TextFieldsTest, TheUsersEditsAreToldApartFromTheProgramsWrites) {
    auto* line = add(new LabeledTextField(txSame("Amount"), LabeledTextField::Options{}));
    auto* area = add(new LabeledTextField(txSame("Note"), LabeledTextField::Options{.maxLines = 3}));
    QStringList lineEdits, areaEdits;
    int lineChanges = 0;
    QObject::connect(line, &LabeledTextField::textEdited, [&](const QString& t) { lineEdits << t; });
    QObject::connect(line, &LabeledTextField::textChanged, [&] { ++lineChanges; });
    QObject::connect(area, &LabeledTextField::textEdited, [&](const QString& t) { areaEdits << t; });
    showWindow();
    // Three routes for a write from code: the field's setter, the inner editor, and the delayed
    // setter. Each value differs from the one before because QLineEdit sends no textChanged for an
    // unchanged text, and the count below expects exactly three.
    line->setText("5");
    line->lineEdit()->setText("50");
    setTextAfterFrame(line->lineEdit(), "500");
    // The delayed write has to land before the counts are read, or textChanged would have been
    // seen only twice.
    ASSERT_TRUE(waitUntil([&] { return line->text() == "500"; }));
    EXPECT_EQ(lineChanges, 3);
    EXPECT_TRUE(lineEdits.isEmpty()) << lineEdits.join(" ").toStdString();
    line->lineEdit()->setFocus();
    // Selecting "500" makes the first key replace it, so the reported edits start at "1" and not
    // at "5001".
    line->lineEdit()->selectAll();
    QTest::keyClicks(line->lineEdit(), "12");
    line->lineEdit()->insert("3");  // a paste
    // One undo goes from "123" straight back to "500", and that restored text is reported as the
    // fourth edit.
    line->lineEdit()->undo();  // the typing and the paste undone at once
    EXPECT_EQ(lineEdits, (QStringList{"1", "12", "123", "500"}));

    area->setText("first");
    EXPECT_TRUE(areaEdits.isEmpty());
    area->textEdit()->setFocus();
    // The cursor goes to the end so the key gives "first!"; with the cursor at the start it would
    // give "!first".
    area->textEdit()->moveCursor(QTextCursor::End);
    QTest::keyClicks(area->textEdit(), "!");
    EXPECT_EQ(areaEdits, QStringList{"first!"});
}

TEST_F(TextFieldsTest, FormShowsEachValidatorTextUnderItsField) {
    // A name of three spaces counts as empty and fails, while the title passes. One bad field is
    // enough to make the whole form fail, yet the good one must stay without a message.
    auto* name = add(new BusinessNameField(QStringLiteral("   ")));
    auto* title = add(new TitleField(QStringLiteral("Eid sale")));
    showWindow();
    FormController form;
    form.add(name);
    form.add(title);
    EXPECT_FALSE(form.validate());
    EXPECT_EQ(name->errorText(), QStringLiteral("Business name is required!"));
    EXPECT_TRUE(name->errorLabel()->isVisible());
    EXPECT_EQ(name->errorLabel()->text(), "Business name is required!");
    EXPECT_FALSE(title->errorText().has_value());
    EXPECT_FALSE(title->errorLabel()->isVisible());

    // Spaces around real text are accepted. The second validate() also has to take down the
    // message left by the first.
    name->setText(QStringLiteral("  Rahim Store "));
    EXPECT_TRUE(form.validate());
    EXPECT_FALSE(name->errorLabel()->isVisible());
}

// The field the keyboard is in shows it: Tab draws a ring two pixels wide in the theme's colour,
// which goes when the focus moves on.
TEST_F(TextFieldsTest, TheFocusedFieldShowsARingInTheThemesColour) {
    auto* first = add(new LabeledTextField(Tx{"Price", "দাম"}, LabeledTextField::Options{}));
    auto* second = add(new LabeledTextField(Tx{"Quantity", "পরিমাণ"}, LabeledTextField::Options{}));
    showWindow();
    // The two pixels just inside the outline's left edge, half way down the box.
    auto ring = [](LabeledTextField* field) {
        // Widget coordinates index the grabbed image directly, which holds while one widget unit
        // is one image pixel and the box is placed relative to the field itself.
        const QImage image = field->grab().toImage();
        const QWidget* box = field->findChild<QWidget*>(QStringLiteral("outlinedFieldBox"));
        const int y = box->geometry().center().y();
        const int x = box->geometry().left();
        return std::pair<QColor, QColor>(image.pixelColor(x, y), image.pixelColor(x + 1, y));
    };
    auto near = [](const QColor& a, const QColor& b) {
        // Adds up the red, green and blue differences and ignores alpha. Differences of 20, 20 and
        // 19 give 59 and count as near; 20 in each gives 60 and do not.
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 60;
    };
    first->lineEdit()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return first->lineEdit()->hasFocus(); }));
    // The focus moves by a real Tab key and not by setFocus(), so the first field must already
    // hold it when the key arrives.
    QTest::keyClick(first->lineEdit(), Qt::Key_Tab);
    ASSERT_TRUE(waitUntil([&] { return second->lineEdit()->hasFocus(); }));
    const auto [outer, inner] = ring(second);
    EXPECT_TRUE(near(outer, colors::primary)) << outer.name().toStdString();
    EXPECT_TRUE(near(inner, colors::primary)) << inner.name().toStdString();
    // The first field had the focus a moment ago, so this shows that its ring is gone and not
    // merely that it never had one.
    const auto [restingOuter, restingInner] = ring(first);
    EXPECT_FALSE(near(restingInner, colors::primary)) << restingInner.name().toStdString();
    EXPECT_FALSE(near(restingOuter, colors::primary)) << restingOuter.name().toStdString();
}

TEST_F(TextFieldsTest, ValidatorMessagesFollowTheLanguage) {
    auto* name = add(new BusinessNameField(QString()));
    // The language changes between building the field and validating it, so the message has to be
    // chosen for the language in force when validate() runs.
    setCurrentLanguage(Language::bengali);
    EXPECT_FALSE(name->validate());
    EXPECT_EQ(name->errorText(), QStringLiteral("ব্যবসার নাম দিতে হবে"));
}

TEST(NamedFieldValidators, RequiredAndNumberRules) {
    // No fixture stands behind this test and others in the program switch to Bengali, so it sets
    // the language its expected messages are written in.
    setCurrentLanguage(Language::english);
    struct Case {
        std::optional<QString> text;
        std::optional<QString> expected;
    };
    // Surrounding spaces do not hide a number: " 12.5 " is refused just like "2024". A title may
    // contain digits as long as the whole is not a number, so "2024 plan" passes. Messages are
    // compared letter for letter.
    const std::vector<Case> titles{
        {std::nullopt, "Title is required!"},
        {QStringLiteral("   "), "Title is required!"},
        {QStringLiteral("2024"), "Title should't represent as number!"},
        {QStringLiteral(" 12.5 "), "Title should't represent as number!"},
        {QStringLiteral("2024 plan"), std::nullopt},
        {QStringLiteral("Rent"), std::nullopt},
    };
    for (const Case& c : titles)
        EXPECT_EQ(titleValidator(c.text), c.expected) << c.text.value_or("<none>").toStdString();

    // A missing text passes here, whereas titleValidator refuses it; a text of only blanks fails
    // in both.
    EXPECT_EQ(businessNameValidator(std::nullopt), std::nullopt);
    EXPECT_EQ(businessNameValidator(QStringLiteral(" \t")), QStringLiteral("Business name is required!"));
    EXPECT_EQ(businessNameValidator(QStringLiteral(" a ")), std::nullopt);
    EXPECT_EQ(businessAddressValidator(QStringLiteral("")), QStringLiteral("Business address is required!"));
}

TEST(DiscountFields, AmountValidatorAndInputFilter) {
    setCurrentLanguage(Language::english);
    // The upper bound is inclusive: a discount of 250 on a subtotal of 250 passes, and 250.5 is
    // the first case past it.
    EXPECT_EQ(discountAmountValidator(QStringLiteral("250"), QStringLiteral("250")), std::nullopt);
    EXPECT_EQ(discountAmountValidator(QStringLiteral("250.5"), QStringLiteral("250")),
              QStringLiteral("Discount price can not greater than sub total price"));
    EXPECT_EQ(discountAmountValidator(QStringLiteral("-1"), QStringLiteral("250")),
              QStringLiteral("Discount can not be less than 0"));
    EXPECT_EQ(discountAmountValidator(QStringLiteral("abc"), QStringLiteral("250")), QStringLiteral("Invalid Value"));
    // A subtotal that is not a number refuses the discount with the same message as one that is
    // too large, not with "Invalid Value".
    EXPECT_EQ(discountAmountValidator(QStringLiteral("5"), QStringLiteral("oops")),
              QStringLiteral("Discount price can not greater than sub total price"));
    // An empty discount is accepted even against a subtotal of 0, unlike "abc", which is text but
    // no number.
    EXPECT_EQ(discountAmountValidator(QString(), QStringLiteral("0")), std::nullopt);

    // The filter judges text that is still being typed. "5." has to pass or "5.5" could never be
    // entered, and the empty text has to pass so the field can be cleared. A minus sign and a
    // second point are refused at once.
    EXPECT_TRUE(isDiscountInputAllowed(QStringLiteral("5.")));
    EXPECT_TRUE(isDiscountInputAllowed(QString()));
    EXPECT_FALSE(isDiscountInputAllowed(QStringLiteral("-")));
    EXPECT_FALSE(isDiscountInputAllowed(QStringLiteral("1.2.3")));
}

TEST_F(TextFieldsTest, ReadOnlyBorderedFieldShowsEditOffIconAndRefusesTyping) {
    // The two fields share their border type and colours and differ in the last argument, which
    // makes the first read-only. The second is the control: without it, a missing icon or lost
    // keys could not be tied to that flag.
    auto* field = add(new BorderedTextField(TextFieldBorderType::outline, txSame("Code"), QColor(0xAB, 0xB3, 0xBB),
                                            QColor(0x38, 0x59, 0xE1), true));
    auto* editable = add(new BorderedTextField(TextFieldBorderType::outline, txSame("Name"), QColor(0xAB, 0xB3, 0xBB),
                                               QColor(0x38, 0x59, 0xE1), false));
    showWindow();
    EXPECT_NE(field->findChild<QLabel*>(QStringLiteral("editOffIcon")), nullptr);
    EXPECT_EQ(editable->findChild<QLabel*>(QStringLiteral("editOffIcon")), nullptr);
    field->lineEdit()->setFocus();
    QTest::keyClicks(field->lineEdit(), QStringLiteral("abc"));
    // QString compares null and empty as equal, so this checks only that none of the three keys
    // got in.
    EXPECT_EQ(field->text(), QString());
    editable->lineEdit()->setFocus();
    QTest::keyClicks(editable->lineEdit(), QStringLiteral("abc"));
    EXPECT_EQ(editable->text(), "abc");
}

TEST_F(TextFieldsTest, NumberKeyboardTakesDigitsAndOnePoint) {
    auto* field =
        add(new LabeledTextField(txSame("Quantity"), LabeledTextField::Options{.keyboard = KeyboardType::number}));
    showWindow();
    field->lineEdit()->setFocus();
    // Key by key: 1 stays, a is dropped, 2 and the first point stay, 3 stays, the second point is
    // dropped, 4 stays, which leaves "12.34". A refused key does not stop the ones after it.
    QTest::keyClicks(field->lineEdit(), QStringLiteral("1a2.3.4"));
    EXPECT_EQ(field->text(), "12.34");
}

TEST_F(TextFieldsTest, LabelFloatsWhenFocusedOrFilled) {
    auto* field = add(new LabeledTextField(txSame("Name")));
    auto* other = add(new QLineEdit);
    showWindow();
    // Showing the window may give the focus to the first field, which would float its label, so
    // the focus is parked elsewhere before the resting state is checked.
    other->setFocus();
    ASSERT_TRUE(waitUntil([&] { return other->hasFocus(); }));
    EXPECT_FALSE(field->isLabelFloating());
    field->lineEdit()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return field->lineEdit()->hasFocus(); }));
    EXPECT_TRUE(field->isLabelFloating());
    // The focus leaves before the text is set, so the label can float only because the field is
    // filled.
    other->setFocus();
    ASSERT_TRUE(waitUntil([&] { return other->hasFocus(); }));
    field->setText(QStringLiteral("x"));
    EXPECT_TRUE(field->isLabelFloating());
}

TEST_F(TextFieldsTest, AutovalidateShowsTheMessageWhileTyping) {
    auto* field = add(new TitleField(QString()));
    field->setAutovalidate(true);
    showWindow();
    field->lineEdit()->setFocus();
    // Nothing calls validate() here; the keys alone bring the message up. "12" is a number and is
    // refused, then " pens" turns it into "12 pens", which clears the error.
    QTest::keyClicks(field->lineEdit(), QStringLiteral("12"));
    EXPECT_EQ(field->errorText(), QStringLiteral("Title should't represent as number!"));
    QTest::keyClicks(field->lineEdit(), QStringLiteral(" pens"));
    EXPECT_FALSE(field->errorText().has_value());
}

TEST_F(TextFieldsTest, MultilineFieldCutsTextAtItsLimit) {
    auto* note = add(new MultilineTextField(Tx{"Note", "নোট"}, 4, 5));
    showWindow();
    note->textEdit()->setFocus();
    // Eight keys are typed and the first five remain: the later ones are dropped, and do not push
    // out the earlier text.
    QTest::keyClicks(note->textEdit(), QStringLiteral("abcdefgh"));
    EXPECT_EQ(note->text(), "abcde");
}

// Side by side in a row, a field whose neighbour shows an error keeps its outline's height and top.
TEST_F(TextFieldsTest, AFieldBesideOneShowingItsErrorKeepsItsOutline) {
    auto* row = new QWidget;
    auto* rowLayout = new QHBoxLayout(row);
    auto* mrp = new LabeledTextField(txSame("MRP"));
    auto* lowest = new LabeledTextField(txSame("Minimum Sale Price"));
    // Adding the fields to the layout makes the row their parent, so handing over the row alone
    // brings both into the window.
    rowLayout->addWidget(mrp);
    rowLayout->addWidget(lowest);
    add(row);
    showWindow();
    // Measured after the window is shown, when the layout has given the box its real size.
    const QRect before = mrp->findChild<QWidget*>(QStringLiteral("outlinedFieldBox"))->geometry();
    lowest->setErrorText(QStringLiteral("Shouldn't be greater than mrp!"));
    ASSERT_TRUE(waitUntil([&] { return lowest->findChild<QLabel*>(QStringLiteral("fieldErrorText"))->isVisible(); }));
    // A label turning visible only requests a new layout. The pending events have to run before
    // the boxes are measured, or the old geometry could be compared with itself.
    QApplication::processEvents();
    const QRect mrpBox = mrp->findChild<QWidget*>(QStringLiteral("outlinedFieldBox"))->geometry();
    const QRect lowestBox = lowest->findChild<QWidget*>(QStringLiteral("outlinedFieldBox"))->geometry();
    EXPECT_EQ(mrpBox.height(), before.height());
    EXPECT_EQ(mrpBox.height(), lowestBox.height());
    // Each box position is relative to its own field, so both are mapped to the row before their
    // tops are compared.
    EXPECT_EQ(mrp->mapTo(row, mrpBox.topLeft()).y(), lowest->mapTo(row, lowestBox.topLeft()).y());
}

// The pages set the state's pay mode from code, some with the box's signals blocked; a required
// choice then holds, and only a text that names no item leaves the field without one.
TEST_F(TextFieldsTest, DropdownChoiceSetFromCodeCountsAndTextNamingNoItemDoesNot) {
    auto* payMode = add(new LabeledDropdownField(txSame("Pay Mode"), {}, -1));
    // The validator sees the index and not the text, so a negative index is how the field says
    // that nothing is chosen.
    payMode->setItemValidator([](int index) -> ValidationResult {
        if (index < 0) return QStringLiteral("Pay mode is required!");
        return std::nullopt;
    });
    showWindow();
    QComboBox* combo = payMode->comboBox();
    EXPECT_FALSE(payMode->validate());
    combo->addItems({QStringLiteral("Cash"), QStringLiteral("bKash")});
    {
        // With the signals blocked the field is not told of the change, so selectedIndex() must
        // still give 1 without having heard of it. The inner scope ends the block before the next,
        // ordinary change.
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(1);
    }
    EXPECT_EQ(payMode->selectedIndex(), 1);
    EXPECT_TRUE(payMode->validate());
    combo->setCurrentIndex(0);
    EXPECT_EQ(payMode->selectedIndex(), 0);
    EXPECT_TRUE(payMode->validate());

    combo->lineEdit()->setFocus();
    // The typed text has to replace "Cash" entirely. "Nagad" matches neither item, so the index
    // falls to -1 although the editor is not empty.
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), QStringLiteral("Nagad"));
    EXPECT_EQ(payMode->selectedIndex(), -1);
    EXPECT_FALSE(payMode->validate());
    EXPECT_EQ(payMode->errorText(), QStringLiteral("Pay mode is required!"));
}

// A balance shown after a pay mode is set again on every change: one label, the last text.
TEST_F(TextFieldsTest, SuffixTextIsReplacedNotRepeated) {
    auto* payMode =
        add(new LabeledDropdownField(txSame("Pay Mode"), {QStringLiteral("Cash"), QStringLiteral("bKash")}, 0));
    showWindow();
    const auto shown = [&] {
        QStringList texts;
        // The search returns hidden labels too, so only the visible ones are counted as shown.
        for (auto* label : payMode->findChildren<QLabel*>(QStringLiteral("fieldSuffixText")))
            if (label->isVisible()) texts << label->text();
        return texts;
    };
    payMode->setTrailingText(QStringLiteral("1500.00"));
    payMode->setTrailingText(QStringLiteral("900.00"));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("900.00")});
    // An empty text takes the label out of view, and the next text has to bring it back.
    payMode->setTrailingText(QString());
    EXPECT_TRUE(shown().isEmpty());
    payMode->setTrailingText(QStringLiteral("75.00"));
    EXPECT_EQ(shown(), QStringList{QStringLiteral("75.00")});
    // Counts hidden labels as well: after four calls there is still one label, so they reuse it
    // and do not stack up new ones.
    EXPECT_EQ(payMode->findChildren<QLabel*>(QStringLiteral("fieldSuffixText")).size(), 1);
}

// The field's own see-through look must not reach its list: a see-through pop-up shows black.
TEST_F(TextFieldsTest, TheDropdownListIsDrawnOnWhite) {
    auto* type = add(new LabeledDropdownField(txSame("Expense Type"), {QStringLiteral("Rent")}, -1));
    showWindow();
    QComboBox* combo = type->comboBox();
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(waitUntil([&] { return list->isVisible(); }));
    const QImage shot = list->viewport()->grab().toImage();
    // Samples the middle of the list two pixels above its bottom edge. Fully opaque is alpha 255,
    // and a lightness over 240 out of 255 means nearly white, where black would give 0.
    const QColor below = shot.pixelColor(shot.width() / 2, shot.height() - 2);
    EXPECT_EQ(below.alpha(), 255);
    EXPECT_GT(below.lightness(), 240) << below.name().toStdString();
    combo->hidePopup();
}

// Tabbing into a filled selection field selects all its text; one letter replaces it.
TEST_F(TextFieldsTest, DropdownFieldSelectsItsTextOnFocus) {
    auto* first = add(new QLineEdit);
    auto* payMode =
        add(new LabeledDropdownField(txSame("Pay Mode"), {QStringLiteral("Cash"), QStringLiteral("bKash")}, 0));
    showWindow();
    first->setFocus();
    ASSERT_TRUE(waitUntil([&] { return first->hasFocus(); }));
    // The drop-down was added right after the line edit, so one Tab leads into it.
    QTest::keyClick(first, Qt::Key_Tab);
    QLineEdit* edit = payMode->comboBox()->lineEdit();
    // The selection may come later than the focus, so both are awaited together before the text is
    // read.
    ASSERT_TRUE(waitUntil([&] { return edit->hasFocus() && edit->hasSelectedText(); }));
    EXPECT_EQ(edit->selectedText(), "Cash");
    QTest::keyClicks(edit, QStringLiteral("b"));
    // An editable combo box can complete a typed letter to a matching item such as "bKash", so
    // only the first letter and the absence of "Cash" are checked.
    EXPECT_EQ(edit->text().left(1), "b");
    EXPECT_FALSE(edit->text().contains(QStringLiteral("Cash")));
}

// Clicking a filled searchable field selects its whole text.
TEST_F(TextFieldsTest, SearchableDropdownSelectsItsTextOnClick) {
    QLineEdit* other = nullptr;
    auto* dropdown = riceDropdownAfterFocusedLine(other);
    // The text is set while the focus is still in the other line, so the click is what brings the
    // focus in. A plain click would leave just a cursor, so the selection has to be made after the
    // press and is waited for.
    dropdown->lineEdit()->setText(QStringLiteral("Rice"));
    QTest::mouseClick(dropdown->lineEdit(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return dropdown->lineEdit()->selectedText() == "Rice"; }));
}

// Keys that come in before the focus's selection is made (a scanner, fast typing) are all kept:
// the selection is skipped, so the next key does not replace what the first typed.
TEST_F(TextFieldsTest, KeysTypedRightAfterTheFocusAreAllKept) {
    QLineEdit* other = nullptr;
    auto* dropdown = riceDropdownAfterFocusedLine(other);
    // The other line must really hold the focus first, so that the later setFocus() is a true
    // change and triggers the deferred selection.
    ASSERT_TRUE(waitUntil([&] { return other->hasFocus(); }));
    QLineEdit* edit = dropdown->lineEdit();
    edit->setText(QStringLiteral("Ri"));
    // The focus and the first key land before the event loop runs the deferred selection.
    edit->setFocus();
    // Setting the text left the cursor at its end, so this key gives "Ric". Running the events
    // then gives a pending selection its chance: if it were made, the next key would replace "Ric"
    // and leave only "e".
    QTest::keyClick(edit, Qt::Key_C);
    QCoreApplication::processEvents();
    QTest::keyClick(edit, Qt::Key_E);
    EXPECT_EQ(edit->text(), "Rice");
}

}  // namespace

namespace {
TEST_F(ViewTest, RelabelledFieldFollowsOnlyItsNewLabel) {
    LabeledTextField field(Tx{"Name", "নাম"}, LabeledTextField::Options{});
    // The new label replaces the old one before the language changes. If the first pair were still
    // followed, the switch would bring back the Bengali for "Name".
    field.setLabel(Tx{"Title", "শিরোনাম"});
    setCurrentLanguage(Language::bengali);
    EXPECT_EQ(field.labelText(), "শিরোনাম");
    // A plain string has no translations, so the next language switch must leave it alone; a
    // leftover link to the earlier pair would turn it into "Title".
    field.setLabel(QStringLiteral("Fixed"));
    setCurrentLanguage(Language::english);
    EXPECT_EQ(field.labelText(), "Fixed");
}
}  // namespace
