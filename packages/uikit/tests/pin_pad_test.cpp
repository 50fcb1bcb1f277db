/*
 * Checks the countdown texts and timer, the PIN field and the PIN pad in its different form types.
 * The timer reads the replaceable kit clock, so time is moved by hand and tick() is called
 * directly instead of waiting. The pad tests send real key and mouse events to the inner widgets
 * and record what comes back through the callbacks. The pad leaves state such as visibility,
 * permission to confirm and loading to its host, which sets it through setters.
 */
#include "qstring_printer.h"
#include "view_fixture.h"

#include <QLabel>
#include <QToolButton>

#include "uikit/buttons.h"
#include "uikit/dates.h"
#include "uikit/pin_pad.h"

using namespace uikit;
using namespace std::chrono_literals;
using testing_support::waitUntil;

namespace {

TEST(Countdown, MinutesAndSecondsWithoutHours) {
    // Whole hours are dropped, not carried into the minutes: 3725 s is 1 h 2 min 5 s and reads
    // 02:05, and 3600 s reads 00:00.
    const std::vector<std::pair<std::chrono::seconds, QString>> cases{
        {20s, "00:20"}, {0s, "00:00"}, {3600s, "00:00"}, {3599s, "59:59"}, {75s, "01:15"}, {3725s, "02:05"}};
    for (const auto& [duration, text] : cases) EXPECT_EQ(countdownText(duration), text) << duration.count();
}

TEST(Countdown, TimerCountsOnTheKitClock) {
    // The time is shared by pointer, so the clock function installed below sees the steps the test
    // makes later.
    auto now = std::make_shared<std::chrono::system_clock::time_point>(std::chrono::system_clock::time_point{} + 1000h);
    setKitClock([now] { return *now; });
    CountdownTimer timer;
    std::vector<long long> seen;
    QObject::connect(&timer, &CountdownTimer::remainingChanged,
                     [&](std::chrono::seconds s) { seen.push_back(s.count()); });
    int finished = 0;
    QObject::connect(&timer, &CountdownTimer::finished, [&] { ++finished; });
    // start() reports the full 20 at once, which is the first entry in seen.
    timer.start(20s);
    *now += 5s;
    timer.tick();
    *now += 500ms;
    timer.tick();  // 14.5 s left still reads 15
    *now += 20s;
    // By now 25.5 s have passed, more than the 20 s asked for. The remainder stops at 0 instead of
    // going negative, and finished fires once. The tick at 14.5 s added no entry, because the
    // rounded value was still 15.
    timer.tick();
    // The kit clock is shared by the whole process, so the fixed time is taken out again before
    // other tests run. An ASSERT placed above this line could return early and leave it installed.
    setKitClock({});
    EXPECT_EQ(seen, (std::vector<long long>{20, 15, 0}));
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(timer.isRunning());
}

TEST_F(ViewTest, OtpCountdownLineInBothLanguages) {
    auto* line = add(new OtpCountdown);
    line->setRemaining(75s);
    EXPECT_TRUE(line->text().startsWith("Code expires in: "));
    EXPECT_TRUE(line->text().contains("01:15"));
    // No new setRemaining follows: the line must rewrite itself in the new language and keep the
    // time it had, still in Latin digits.
    setCurrentLanguage(Language::bengali);
    EXPECT_TRUE(line->text().startsWith("কোডের মেয়াদ শেষ হবে: "));
    EXPECT_EQ(line->durationText(), "01:15");
}

// The resend lock's line keeps its English lead and Latin digits in either language.
TEST_F(ViewTest, ResendLockLineShowsTheLeadAndTheTimeInTheCountdownColour) {
    auto* line = add(new ResendCountdownText);
    EXPECT_EQ(line->textFormat(), Qt::RichText);
    EXPECT_EQ(line->alignment(), Qt::AlignCenter);
    line->setRemaining(75s);
    EXPECT_EQ(line->text(), QStringLiteral("Resend Code is disabled try again in: <span "
                                           "style=\"font-weight:500;color:%1\">01:15</span>")
                                .arg(css(colors::countdown)));
    setCurrentLanguage(Language::bengali);
    line->setRemaining(5s);
    EXPECT_TRUE(line->text().startsWith("Resend Code is disabled try again in: "));
    EXPECT_TRUE(line->text().contains(">00:05<"));
}

TEST_F(ViewTest, PinFieldShowsDigitsOrDotsAndTakesDigitsOnly) {
    auto* field = add(new PinCodeField(4, true));
    std::vector<QString> edits;
    QObject::connect(field, &PinCodeField::changed, [&](const QString& t) { edits.push_back(t); });
    showWindow();
    field->editor()->setFocus();
    // The letter is dropped and the four cells are full after 4, so the final 5 is ignored as
    // well: 1a2345 leaves 1234.
    QTest::keyClicks(field->editor(), QStringLiteral("1a2345"));
    EXPECT_EQ(field->text(), "1234");
    EXPECT_EQ(edits.back(), "1234");
    EXPECT_EQ(field->cellText(0), "1");
    // Hiding changes what the cells show, not the stored code.
    field->setCodeVisible(false);
    EXPECT_EQ(field->cellText(0), "●");
    EXPECT_EQ(field->cellText(3), "●");
    field->setText(QStringLiteral("12"));
    // An unfilled cell stays empty while the code is hidden, so the dots reveal how many digits
    // have been entered but do not fill the row.
    EXPECT_EQ(field->cellText(2), QString());
}

TEST_F(ViewTest, EntryPadHasNoConfirmAndReportsEveryEdit) {
    std::vector<QString> pins;
    int toggles = 0, forgot = 0;
    PinPad::Callbacks callbacks;
    callbacks.onPinChanged = [&](const QString& t) { pins.push_back(t); };
    callbacks.onToggleVisibility = [&] { ++toggles; };
    callbacks.onForgotPin = [&] { ++forgot; };
    auto* pad = add(new PinPad(PinFormType::entry, callbacks, true));
    showWindow();
    // An entry pad has no confirm button, so the accessor returns null and callers must check it.
    EXPECT_EQ(pad->confirmButton(), nullptr);
    EXPECT_TRUE(pad->pinField()->isCodeVisible());  // absent means shown
    pad->setPinVisible(false);
    EXPECT_FALSE(pad->pinField()->isCodeVisible());
    pad->pinField()->editor()->setFocus();
    QTest::keyClicks(pad->pinField()->editor(), QStringLiteral("4321"));
    EXPECT_EQ(pins.back(), "4321");
    QTest::mouseClick(pad->eyeButton(), Qt::LeftButton);
    QTest::mouseClick(pad->forgotPinButton(), Qt::LeftButton);
    EXPECT_EQ(toggles, 1);
    EXPECT_EQ(forgot, 1);
    auto* heading = pad->findChild<QLabel*>("pinPadHeading");
    ASSERT_NE(heading, nullptr);
    EXPECT_TRUE(heading->text().contains("Enter pin code"));
    // This pad was made without a subtitle argument, so the heading has no second line. Compare
    // the verify pad below.
    EXPECT_FALSE(heading->text().contains("<br>"));
}

TEST_F(ViewTest, VerifyPadWithEmptySubtitleHasAnEmptySecondLine) {
    // An empty QString is not the same as leaving the subtitle out: the argument is present, so
    // the heading still gets its line break.
    auto* pad = add(new PinPad(PinFormType::verify, {}, false, QString()));
    auto* heading = pad->findChild<QLabel*>("pinPadHeading");
    ASSERT_NE(heading, nullptr);
    EXPECT_TRUE(heading->text().contains("Verify pin"));
    EXPECT_TRUE(heading->text().contains("<br>"));
    EXPECT_EQ(pad->forgotPinButton(), nullptr);
}

TEST_F(ViewTest, SetAndResetShowTheSameFieldsAndConfirmNeedsPermission) {
    int confirmed = 0;
    std::vector<QString> newPins, confirmPins;
    PinPad::Callbacks callbacks;
    callbacks.onConfirm = [&] { ++confirmed; };
    callbacks.onNewPinChanged = [&](const QString& t) { newPins.push_back(t); };
    callbacks.onConfirmPinChanged = [&](const QString& t) { confirmPins.push_back(t); };
    // The three pads share one set of callbacks, but only the set pad is clicked and typed into,
    // so the counts below come from it alone.
    auto* set = add(new PinPad(PinFormType::set, callbacks));
    auto* reset = add(new PinPad(PinFormType::reset, callbacks));
    auto* change = add(new PinPad(PinFormType::change, callbacks));
    showWindow();
    // Collects the label texts below the pad's content in child order, so the comparisons check
    // the order of the fields as well as their wording.
    auto labels = [](PinPad* pad) {
        QStringList texts;
        for (QLabel* label : pad->content()->findChildren<QLabel*>()) texts << label->text();
        return texts;
    };
    EXPECT_EQ(labels(set), labels(reset));
    EXPECT_EQ(labels(set), (QStringList{"Set pin code", "Confirm pin code"}));
    EXPECT_EQ(labels(change), (QStringList{"Enter previous pin code", "Set new pin code", "Confirm new pin code"}));
    // Set pads use newPinField and confirmPinField instead, and the single PIN field is null.
    EXPECT_EQ(set->pinField(), nullptr);

    QTest::mouseClick(set->confirmButton(), Qt::LeftButton);  // canConfirm absent
    EXPECT_EQ(confirmed, 0);
    set->setCanConfirm(false);
    QTest::mouseClick(set->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(confirmed, 0);
    // Permission must be given explicitly: an unset value and false both swallow the click.
    set->setCanConfirm(true);
    QTest::mouseClick(set->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(confirmed, 1);

    set->newPinField()->editor()->setFocus();
    QTest::keyClicks(set->newPinField()->editor(), QStringLiteral("1111"));
    set->confirmPinField()->editor()->setFocus();
    QTest::keyClicks(set->confirmPinField()->editor(), QStringLiteral("2222"));
    // The two PINs differ on purpose. The pad reports both as typed and leaves comparing them to
    // the host.
    EXPECT_EQ(newPins.back(), "1111");
    EXPECT_EQ(confirmPins.back(), "2222");
}

TEST_F(ViewTest, LoadingReplacesThePad) {
    auto* pad = add(new PinPad(PinFormType::entry, {}));
    showWindow();
    pad->setLoading(true);
    // isVisible() is true only while the parents are shown too, which is why the window is opened
    // first.
    EXPECT_FALSE(pad->content()->isVisible());
    EXPECT_TRUE(pad->progress()->isVisible());
    pad->setLoading(false);
    EXPECT_TRUE(pad->content()->isVisible());
}

}  // namespace

namespace {

// Screens hand the pad their state on every edit: a pad that is not loading keeps what was
// typed; only the end of a load empties the set fields.
TEST_F(ViewTest, DigitsTypedOneByOneStayWhileTheScreenRendersAfterEachKey) {
    // Declared before the callbacks because they capture it by reference. It is assigned before
    // any key is sent, so they do not meet the null.
    PinPad* pad = nullptr;
    PinPad::Callbacks callbacks;
    callbacks.onNewPinChanged = [&](const QString&) { pad->setLoading(false); };
    callbacks.onConfirmPinChanged = [&](const QString&) { pad->setLoading(false); };
    pad = add(new PinPad(PinFormType::set, callbacks));
    showWindow();
    pad->newPinField()->editor()->setFocus();
    // The digits go in one at a time, with setLoading(false) running after each change. If that
    // call cleared the field, only the last digit, 6, would be left.
    for (const QChar digit : QStringLiteral("4826")) QTest::keyClicks(pad->newPinField()->editor(), QString(digit));
    EXPECT_EQ(pad->newPinField()->text(), "4826");
    pad->confirmPinField()->editor()->setFocus();
    for (const QChar digit : QStringLiteral("4826")) QTest::keyClicks(pad->confirmPinField()->editor(), QString(digit));
    EXPECT_EQ(pad->confirmPinField()->text(), "4826");

    // It is the change from loading to not loading that clears the fields. The same
    // setLoading(false) had no such effect during typing.
    pad->setLoading(true);
    pad->setLoading(false);
    EXPECT_EQ(pad->newPinField()->text(), "") << "a finished load brings the set fields back empty";
    EXPECT_EQ(pad->confirmPinField()->text(), "");
}

}  // namespace
