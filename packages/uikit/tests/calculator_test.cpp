/*
 * Tests the arithmetic behind a calculator pad and the pad itself. Expression texts go straight to
 * the evaluator first; then key labels or keyboard events go through a pad that edits a line field
 * and reports through two callbacks, one for the running value and one for the result of "=". The
 * tables give the whole sequence of reports, so a missing or an extra call fails as surely as a
 * wrong number. The last test measures the shape of the keys at two window widths.
 */
#include <gtest/gtest.h>

#include "qstring_printer.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "uikit/calculator.h"

using namespace uikit;

TEST(QuickSaleAmount, Expressions) {
    struct Case {
        const char* text;
        double value;
    };
    // Multiplication goes before addition, so "2+3*4" is 14, while operators of equal rank run
    // from the left: "2%3*4" is 2 times 4, not 2 % 12. A trailing operator is ignored, as in
    // "12-", and grouping commas are dropped, so "3,000+5" is 3005.
    const Case cases[] = {
        {"", 0},      {"7", 7},     {"2+3*4", 14}, {"10%3", 1}, {"12-", 12}, {"3,000+5", 3005}, {"-5+3", -2},
        {"8/2/2", 2}, {"7-2-1", 4}, {"2%3*4", 8},  {"5.", 5},   {"0.", 0},   {"1.5*2", 3},      {"5*-3", -15},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(evaluateQuickSaleAmount(QString::fromUtf8(c.text)), c.value) << c.text;
    // Division by zero is a value, infinity, and not a format error.
    EXPECT_TRUE(std::isinf(evaluateQuickSaleAmount("1/0")));
}

TEST(QuickSaleAmount, MalformedTextsAreFormatErrors) {
    struct Case {
        const char* text;
        const char* message;
    };
    // A lone "-" or "," counts as empty input and gets the first message. Brackets, powers,
    // exponents, function names and inner spaces are refused, although a general expression parser
    // might accept them.
    const Case cases[] = {
        {"-", "The given input string was empty."},
        {",", "The given input string was empty."},
        {"1.2.3", "The input String is not a correct expression"},
        {"5+*3", "The input String is not a correct expression"},
        {"1e3", "The input String is not a correct expression"},
        {"sin(1)", "The input String is not a correct expression"},
        {"2^3", "The input String is not a correct expression"},
        {"1 2", "The input String is not a correct expression"},
        {"(1+2)", "The input String is not a correct expression"},
        {"_pi", "The input String is not a correct expression"},
    };
    for (const Case& c : cases) {
        try {
            evaluateQuickSaleAmount(QString::fromUtf8(c.text));
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const FormatException& e) {
            EXPECT_STREQ(e.what(), c.message) << c.text;
        }
    }
}

namespace {
// The pad takes the field's address and its callbacks write into the vectors, so pad stays the
// last member: it is built after them and destroyed before them.
struct Host {
    QLineEdit field;
    std::vector<double> changes;
    std::vector<double> results;
    CalculatorPad pad{&field, [this](double v) { changes.push_back(v); }, [this](double v) { results.push_back(v); }};
    void press(const QString& label) {
        auto* key = qobject_cast<QPushButton*>(pad.keyButton(label));
        // A fatal assertion leaves only this function, so a missing key is reported and the test
        // goes on with the next one.
        ASSERT_NE(key, nullptr) << label.toStdString();
        key->click();
    }
};
}  // namespace

TEST(CalculatorPadKeys, KeySequences) {
    struct Case {
        std::vector<const char*> keys;
        const char* text;
        std::vector<double> changes;
        std::vector<double> results;
    };
    // Changes are reported for the text so far, a trailing operator left out: 2 + 3 * 4 = gives 2,
    // 2, 5, 5, 14. A second operator replaces the first, and "." on an empty field writes "0.". A
    // text that cannot be evaluated reports nothing, so the five keys of "1.2.3" make four
    // changes. Deleting the last digit reports 0, whereas "C" clears the field silently.
    const Case cases[] = {
        {{"0"}, "", {}, {}},
        {{"."}, "0.", {0}, {}},
        {{"+"}, "0+", {0}, {}},
        {{"7"}, "7", {7}, {}},
        {{"1", "2", "+", "-"}, "12-", {1, 12, 12, 12}, {}},
        {{"5", ".", "."}, "5.", {5, 5, 5}, {}},
        {{"5", "+", "."}, "5.", {5, 5, 5}, {}},
        {{"2", "+", "3", "*", "4", "="}, "14", {2, 2, 5, 5, 14}, {14}},
        {{"1", "0", "0", "0", "*", "3", "=", "+", "5"}, "3,000+5", {1, 10, 100, 1000, 1000, 3000, 3000, 3005}, {3000}},
        {{"1", "0", "%", "3"}, "10%3", {1, 10, 10, 1}, {}},
        {{"7", "⌫"}, "", {7, 0}, {}},
        {{"7", "C"}, "", {7}, {}},
        {{"5", "+", "3", "+/-"}, "-5+3", {5, 5, 8, -2}, {}},
        {{"5", "+", "3", "+/-", "+/-"}, "5+3", {5, 5, 8, -2, 8}, {}},
        {{"1", ".", "2", ".", "3"}, "1.2.3", {1, 1, 1.2, 1.2}, {}},
        {{"1", ".", "2", ".", "3", "="}, "1.2.3", {1, 1, 1.2, 1.2}, {}},
        {{"9", "÷", "2"}, "9/2", {9, 9, 4.5}, {}},
        {{"="}, "", {}, {}},
    };
    for (const Case& c : cases) {
        std::string trace;
        for (const char* k : c.keys) trace += std::string(k) + " ";
        SCOPED_TRACE(trace);
        Host host;
        for (const char* k : c.keys) host.press(QString::fromUtf8(k));
        EXPECT_EQ(host.field.text(), QString::fromUtf8(c.text));
        EXPECT_EQ(host.changes, c.changes);
        EXPECT_EQ(host.results, c.results);
    }
}

TEST(CalculatorPadKeys, PhysicalKeyboard) {
    Host host;
    host.pad.show();
    QTest::keyClick(&host.pad, Qt::Key_1);
    QTest::keyClick(&host.pad, Qt::Key_2, Qt::KeypadModifier);
    QTest::keyClick(&host.pad, Qt::Key_Plus, Qt::KeypadModifier);
    QTest::keyClick(&host.pad, Qt::Key_3);
    QTest::keyClick(&host.pad, Qt::Key_Percent);  // no keyboard key enters "%"
    EXPECT_EQ(host.field.text(), "12+3");
    QTest::keyClick(&host.pad, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(host.field.text(), "15");
    EXPECT_EQ(host.results, (std::vector<double>{15}));
    // The result is ordinary text once it is shown, so Backspace takes one digit off 15 and leaves
    // 1.
    QTest::keyClick(&host.pad, Qt::Key_Backspace);
    EXPECT_EQ(host.field.text(), "1");
    QTest::keyClick(&host.pad, Qt::Key_Escape);
    EXPECT_EQ(host.field.text(), "");
}

TEST(CalculatorPadKeys, KeysAreTallerThanWideBelowDesktop) {
    struct Case {
        int windowWidth;
        bool square;
    };
    for (const Case& c : {Case{700, false}, Case{1000, true}}) {
        QWidget window;
        window.resize(c.windowWidth, 900);
        QLineEdit field;
        // The pad is declared after its parent window and so is destroyed first; a parent that
        // went first would try to delete an object on the stack.
        CalculatorPad pad(&field, {}, {}, &window);
        pad.setGeometry(0, 0, 400, 800);
        window.show();
        // Resizing to an unchanged size sends no event; the one extra pixel makes the visible pad
        // get a new resize event before its keys are measured.
        pad.resize(401, 800);
        const QRect key = pad.keyButton("7")->geometry();
        if (c.square)
            EXPECT_EQ(key.width(), key.height()) << c.windowWidth;
        else
            EXPECT_GT(key.height(), key.width()) << c.windowWidth;
    }
}
