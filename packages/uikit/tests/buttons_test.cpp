/*
 * Drives the kit's buttons, switches, cards, menus and steppers by clicks, key presses and
 * triggered actions, then compares what they report with what they show. Widgets that carry a
 * value only call back: the owner is expected to store the change and hand it back through a
 * setter, so several tests check that nothing moved until that happens. The language is switched
 * in the middle of some tests to see that texts already on screen follow it.
 */
#include "qstring_printer.h"
#include "view_fixture.h"

#include <QLabel>
#include <QKeySequence>
#include <QMenu>
#include <QPushButton>

#include "uikit/buttons.h"
#include "uikit/text_binding.h"
#include "uikit/theme.h"

using namespace uikit;
using testing_support::waitUntil;

namespace {

TEST(IconTile, ProportionsFollowTheSize) {
    const IconTileMetrics m = iconTileMetrics(40);
    EXPECT_DOUBLE_EQ(m.icon, 16);
    EXPECT_DOUBLE_EQ(m.gap, 4);
    EXPECT_DOUBLE_EQ(m.labelSize, 12);
    EXPECT_DOUBLE_EQ(m.radius, 8);
}

TEST_F(ViewTest, PrimaryButtonWithoutActionCannotBePressed) {
    int pressed = 0;
    auto* off = add(new PrimaryButton(txSame("Save"), {}));
    auto* on = add(new PrimaryButton(txSame("Save"), [&] { ++pressed; }));
    showWindow();
    // An empty action disables the button, so of the two clicks below only the second one counts.
    EXPECT_FALSE(off->isEnabled());
    QTest::mouseClick(off, Qt::LeftButton);
    QTest::mouseClick(on, Qt::LeftButton);
    EXPECT_EQ(pressed, 1);
}

TEST_F(ViewTest, IconTileCanBeIconOnly) {
    auto* tile = add(new IconTileButton(KitIcon::plus, Tx{"Add New", "যোগ"}, 40, {}));
    EXPECT_EQ(tile->text(), "Add New");
    setCurrentLanguage(Language::bengali);
    EXPECT_EQ(tile->text(), "যোগ");
    tile->setIconOnly(true);
    EXPECT_EQ(tile->text(), QString());
    EXPECT_EQ(tile->toolButtonStyle(), Qt::ToolButtonIconOnly);
    setCurrentLanguage(Language::english);  // a language switch keeps it icon-only
    EXPECT_EQ(tile->text(), QString());
    // Leaving icon-only mode brings the text back in the language current at that moment, which is
    // English again by now.
    tile->setIconOnly(false);
    EXPECT_EQ(tile->text(), "Add New");
}

// The switch asks; the owner flips and sets the value.
TEST_F(ViewTest, SwitchRowReportsTheNewValueAndWaitsForTheOwner) {
    std::vector<bool> asked;
    auto* row = add(new LabeledSwitchRow(txSame("VAT Included"), false, [&](bool v) { asked.push_back(v); }));
    auto* disabled = add(new LabeledSwitchRow(txSame("Warranty"), true, {}));
    showWindow();
    QTest::mouseClick(row->toggle(), Qt::LeftButton);
    // The callback gets the wanted value, true for a row showing false, while the row itself goes
    // on showing false until setValue.
    EXPECT_EQ(asked, std::vector<bool>{true});
    EXPECT_FALSE(row->value());
    row->setValue(true);
    EXPECT_TRUE(row->value());
    EXPECT_FALSE(disabled->toggle()->isEnabled());
}

TEST_F(ViewTest, SectionCardShowsChildrenOnlyWhileExpanded) {
    int toggles = 0;
    auto* section = add(new SectionCard(txSame("Opening Stock"), false, [&] { ++toggles; }));
    section->addChild(new QLabel("child"));
    showWindow();
    EXPECT_FALSE(section->body()->isVisible());
    // The click on the switch only runs the callback; the body stays hidden because nobody has
    // called setExpanded yet.
    QTest::mouseClick(section->switchRow()->toggle(), Qt::LeftButton);
    EXPECT_EQ(toggles, 1);
    EXPECT_FALSE(section->body()->isVisible());  // until the owner rebuilds it expanded
    section->setExpanded(true);
    EXPECT_TRUE(section->body()->isVisible());
}

TEST_F(ViewTest, FormSettingMenuReportsIndexAndLeavesFlagsToTheOwner) {
    std::vector<int> chosen;
    auto* menu = add(new FormSettingMenu(
        {OptionKey::customer, OptionKey::totalCashReceived, OptionKey::sendDueSms}, [&](int i) { chosen.push_back(i); },
        std::vector<bool>{true, false, true}));
    showWindow();
    ASSERT_EQ(menu->popup()->actions().size(), 3);
    EXPECT_EQ(menu->itemTexts()[0], enumLabel(OptionKey::customer));
    // Index 1 is the option whose flag is false. Triggering it reports the position in the given
    // list, and the action is not checkable, so Qt cannot flip a check mark by itself.
    menu->popup()->actions()[1]->trigger();
    EXPECT_EQ(chosen, std::vector<int>{1});
    EXPECT_FALSE(menu->popup()->actions()[1]->isCheckable());
}

TEST_F(ViewTest, QuantityStepperReportsAndShowsTheGivenCount) {
    int up = 0, down = 0;
    auto* stepper = add(new QuantityStepper(
        1, [&] { ++up; }, [&] { ++down; }));
    showWindow();
    QTest::mouseClick(stepper->plusButton(), Qt::LeftButton);
    QTest::mouseClick(stepper->plusButton(), Qt::LeftButton);
    QTest::mouseClick(stepper->minusButton(), Qt::LeftButton);
    EXPECT_EQ(up, 2);
    EXPECT_EQ(down, 1);
    // Two clicks up and one down would make 2 if the stepper counted for itself; it still shows
    // the 1 it was built with.
    EXPECT_EQ(stepper->countText(), "1");
    stepper->setCount(2);
    EXPECT_EQ(stepper->countText(), "2");
}

TEST_F(ViewTest, RadioRowStaysSelectedWhenClickedAgain) {
    int chosen = 0;
    auto* radio = add(new RadioOptionRow(txSame("Due"), true, [&] { ++chosen; }));
    showWindow();
    // The click lands 8 px from the left edge at half height; without a position mouseClick would
    // aim at the centre of the widget.
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(8, radio->height() / 2));
    EXPECT_TRUE(radio->isChecked());
    EXPECT_EQ(chosen, 1);
}

}  // namespace

// A button's "&" is drawn as written in both languages: never taken for a shortcut marker that
// would underline the next letter and swallow the sign.
TEST_F(ViewTest, AnAmpersandInAButtonsTextIsDrawnNotTakenForAShortcut) {
    const Tx label{"Save & Print", "সেভ & প্রিন্ট"};
    auto* bound = add(new QPushButton);
    bindText(bound, label);
    auto* primary = add(new PrimaryButton(label, [] {}));
    for (const Language language : {Language::english, Language::bengali}) {
        setCurrentLanguage(language);
        for (QPushButton* button : {bound, static_cast<QPushButton*>(primary)}) {
            // Qt reads a single "&" as a shortcut marker and a doubled one as a plain sign, so an
            // empty mnemonic means the sign was escaped.
            EXPECT_TRUE(QKeySequence::mnemonic(button->text()).isEmpty()) << button->text().toStdString();
            QString drawn = button->text();
            // Undoing the escape, "Save && Print" to "Save & Print", must give back the label in
            // the current language.
            EXPECT_EQ(drawn.replace(QStringLiteral("&&"), QStringLiteral("&")), tr2(label));
        }
    }
}

// Once the application wears the kit's theme, Return or Enter on a focused button presses it, as
// Space does; with Ctrl it stays a shortcut's.
TEST_F(ViewTest, ReturnPressesTheFocusedButton) {
    applyAppTheme(*qApp);
    int pressed = 0;
    auto* next = add(new QPushButton(QStringLiteral("Next")));
    QObject::connect(next, &QPushButton::clicked, [&] { ++pressed; });
    showWindow();
    next->setFocus();
    // Focus arrives only once the window system has activated the window, so the test waits for it
    // before sending keys.
    ASSERT_TRUE(waitUntil([&] { return next->hasFocus(); }));
    QTest::keyClick(next, Qt::Key_Return);
    EXPECT_EQ(pressed, 1);
    // The keypad's Enter has a key code of its own, apart from Return, and so needs its own check.
    QTest::keyClick(next, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(pressed, 2);
    QTest::keyClick(next, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(pressed, 2);
}
