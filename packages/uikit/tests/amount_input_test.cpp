// The kit's one amount input rule, typed key by key (and pasted) into a real field: what the
// field keeps, what it refuses with which message, and the number it stands for.
#include "qstring_printer.h"
#include "view_fixture.h"

#include <QLineEdit>
#include <QToolTip>

#include "testing/screen_driver.h"
#include "uikit/amount_input_field.h"
#include "uikit/text_fields.h"

using namespace uikit;

namespace {

class AmountInputTest : public ViewTest {
protected:
    // A fresh field with the rule, shown and focused.
    LabeledTextField* field(AmountInputRule rule) {
        auto* f = add(new LabeledTextField(Tx{"Amount", "পরিমাণ"}, LabeledTextField::Options{}));
        applyAmountInputRule(f, rule);
        showWindow();
        f->lineEdit()->setFocus();
        EXPECT_TRUE(testing_support::waitUntil([&] { return f->lineEdit()->hasFocus(); }));
        return f;
    }
    testing_support::ScreenDriver screen{[this] { return window.get(); }, "amount_input"};
};

struct Case {
    const char* name;
    QString typed;
    bool pasted;
    AmountInputRule rule;
    QString kept;                    // what the field shows afterwards
    std::optional<double> value;     // what it stands for
    std::optional<QString> refusal;  // the message of the first refused key, if any
};

TEST_F(AmountInputTest, TypedAndPastedTextsKeepOnlyAmountsAndSayWhyAKeyIsRefused) {
    const AmountInputRule two{.decimals = 2};
    const QString onlyDigits = QStringLiteral("Only digits and one decimal point are allowed");
    const QString tooLarge = QStringLiteral("At most 12 digits before the decimal point");
    const Case cases[] = {
        {"decimal point kept", "1500.75", false, two, "1500.75", 1500.75, std::nullopt},
        {"below one", "0.5", false, two, "0.5", 0.5, std::nullopt},
        {"lone point first", ".5", false, two, ".5", 0.5, std::nullopt},
        {"group separator", "1,500", false, two, "1,500", 1500.0, std::nullopt},
        {"Bangla digits", QString::fromUtf8("১২৩৪.৫"), false, two, QString::fromUtf8("১২৩৪.৫"), 1234.5, std::nullopt},
        {"letters", "abc", false, two, "", std::nullopt, onlyDigits},
        {"minus not allowed", "-3", false, two, "3", 3.0, QStringLiteral("Amount can not be negative")},
        {"minus allowed", "-3", false, AmountInputRule{.decimals = 2, .allowNegative = true}, "-3", -3.0, std::nullopt},
        {"exponent", "1e5", false, two, "15", 15.0, onlyDigits},
        {"second point", "1.2.3", false, two, "1.23", 1.23, onlyDigits},
        {"pasted amount", "1500.75", true, two, "1500.75", 1500.75, std::nullopt},
        {"pasted garbage is refused whole", "abc-12x.5e", true, two, "", std::nullopt, onlyDigits},
        {"two places", "2.675", false, two, "2.67", 2.67, QStringLiteral("At most 2 decimal places")},
        {"four places", "2.67519", false, AmountInputRule{.decimals = 4}, "2.6751", 2.6751,
         QStringLiteral("At most 4 decimal places")},
        // Beyond 12 whole digits a real no longer keeps the amount exactly.
        {"twelve whole digits and places", "123456789012.55", false, two, "123456789012.55", 123456789012.55,
         std::nullopt},
        {"a thirteenth whole digit", "1234567890123", false, two, "123456789012", 123456789012.0, tooLarge},
        {"grouped thirteen digits", "1,234,567,890,123", false, two, "1,234,567,890,12", 123456789012.0, tooLarge},
        {"pasted thirty digits", "123456789012345678901234567890", true, two, "", std::nullopt, tooLarge},
        {"figure filter takes Bangla digits as Latin", QString::fromUtf8("১২.৫০"), false, kDigitsInputRule, "12.50",
         12.5, std::nullopt},
        {"figure filter says no to a minus", "-50", false, kDigitsInputRule, "50", 50.0,
         QStringLiteral("Amount can not be negative")},
        {"figure filter has no group separator", "1,5", false, kDigitsInputRule, "15", 15.0, onlyDigits},
        {"figure filter keeps any places", "0.1234567", false, kDigitsInputRule, "0.1234567", 0.123457, std::nullopt},
        {"figure filter stops at 12 whole digits", "9999999999999", false, kDigitsInputRule, "999999999999",
         999999999999.0, tooLarge},
        {"whole numbers take no point", "1.5", false, kWholeNumberRule, "15", 15.0,
         QStringLiteral("Only digits are allowed")},
        {"whole numbers from Bangla digits", QString::fromUtf8("৩০"), false, kWholeNumberRule, "30", 30.0,
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window = std::make_unique<QWidget>();
        window->resize(400, 200);
        layout = new QVBoxLayout(window.get());
        LabeledTextField* f = field(c.rule);
        std::optional<QString> firstRefusal;
        if (c.pasted) {
            screen.paste(c.typed);
            firstRefusal = f->errorText();
        } else {
            for (const QChar key : c.typed) {
                const QString before = f->text();
                screen.type(key);
                if (f->text() == before && !firstRefusal) {
                    firstRefusal = f->errorText();
                    EXPECT_TRUE(firstRefusal.has_value()) << "a refused key always says why";
                }
            }
        }
        EXPECT_EQ(f->text(), c.kept);
        EXPECT_EQ(firstRefusal, c.refusal);
        // The text is not what was typed ("-50" stands as 50): the field still says so.
        if (c.refusal) {
            EXPECT_TRUE(f->errorText().has_value()) << "a refused key's word went without a correction";
        }
        EXPECT_EQ(readAmountInput(f->text(), c.rule), c.value);
    }
}

// A field of the number keyboard with no rule of its own (the expense and income amounts) keeps
// a typed decimal point: "250.5" once became 2505 without a word.
TEST_F(AmountInputTest, TheNumberKeyboardKeepsADecimalPoint) {
    auto* f = add(new LabeledTextField(Tx{"Amount", "পরিমাণ"}, LabeledTextField::Options{.keyboard = KeyboardType::number}));
    showWindow();
    screen.click(f->lineEdit());
    ASSERT_TRUE(testing_support::waitUntil([&] { return f->lineEdit()->hasFocus(); }));
    screen.type(QString::fromUtf8("250.5"));
    EXPECT_EQ(f->text(), "250.5");
    EXPECT_EQ(f->errorText(), std::nullopt);
    screen.type(QString::fromUtf8(".x-"));
    EXPECT_EQ(f->text(), "250.5") << "a second point, a letter and a minus are refused";
    EXPECT_EQ(f->errorText(), QStringLiteral("Only digits and one decimal point are allowed"));
}

// Keys typed on after a refused one leave a text that is not what was typed: the word stays
// (also when the field is left) until the cashier takes characters out or replaces the text.
TEST_F(AmountInputTest, TheRefusalStaysWhileKeysAreAddedAndGoesWithACorrectionAndSpeaksBangla) {
    auto* next = add(new LabeledTextField(Tx{"Name", "নাম"}, LabeledTextField::Options{}));
    LabeledTextField* f = field({.decimals = 2});
    const QString negative = QStringLiteral("Amount can not be negative");
    screen.type("-50");
    EXPECT_EQ(f->text(), "50");
    EXPECT_EQ(f->errorText(), negative);
    screen.click(next->lineEdit());
    ASSERT_TRUE(testing_support::waitUntil([&] { return next->lineEdit()->hasFocus(); }));
    EXPECT_EQ(f->errorText(), negative) << "the field left still says the minus was not taken";
    // A check of the text that passes (a neighbour's change checks it again) keeps the word.
    f->setValidator([](const QString&) -> std::optional<QString> { return std::nullopt; });
    EXPECT_TRUE(f->validate());
    EXPECT_EQ(f->errorText(), negative);
    screen.click(f->lineEdit());
    ASSERT_TRUE(testing_support::waitUntil([&] { return f->lineEdit()->hasFocus(); }));
    QCoreApplication::processEvents();  // the focus's select-all has come
    f->lineEdit()->end(false);
    screen.press(Qt::Key_Backspace);
    EXPECT_EQ(f->text(), "5");
    EXPECT_EQ(f->errorText(), std::nullopt) << "a correction takes the word away";
    screen.type("e308");
    EXPECT_EQ(f->text(), "5308");
    EXPECT_EQ(f->errorText(), QStringLiteral("Only digits and one decimal point are allowed"));
    f->lineEdit()->selectAll();
    screen.type("7");
    EXPECT_EQ(f->text(), "7");
    EXPECT_EQ(f->errorText(), std::nullopt) << "a replaced text is the cashier's own";
    setCurrentLanguage(Language::bengali);
    screen.type(".123");
    EXPECT_EQ(f->text(), "7.12");
    EXPECT_EQ(f->errorText(), QString::fromUtf8("সর্বোচ্চ ২ দশমিক ঘর"));
}

// The word about a refused key stays when the field is left: the thirteenth digit was typed and
// is not in the figure. It goes with the cashier's correction. A validator's own message stays.
TEST_F(AmountInputTest, TheRefusalStaysWhenTheFieldIsLeftUntilItIsCorrected) {
    const QString tooLarge = QStringLiteral("At most 12 digits before the decimal point");
    auto* next = add(new LabeledTextField(Tx{"Name", "নাম"}, LabeledTextField::Options{}));
    LabeledTextField* f = field({.decimals = 2});
    auto* figure = add(new LabeledTextField(Tx{"Price", "দাম"}, LabeledTextField::Options{.keyboard = KeyboardType::number}));
    applyDigitsInput(figure->lineEdit());
    figure->setValidator([](const QString&) -> std::optional<QString> { return std::nullopt; });
    figure->setAutovalidate(true);
    screen.click(figure->lineEdit());
    screen.type("1234567890123");
    EXPECT_EQ(figure->errorText(), tooLarge);
    screen.click(f->lineEdit());
    ASSERT_TRUE(testing_support::waitUntil([&] { return f->lineEdit()->hasFocus(); }));
    EXPECT_EQ(figure->errorText(), tooLarge) << "a figure field of the number keyboard";
    screen.type("1234567890123");
    EXPECT_EQ(f->errorText(), tooLarge);
    screen.click(next->lineEdit());
    ASSERT_TRUE(testing_support::waitUntil([&] { return next->lineEdit()->hasFocus(); }));
    EXPECT_EQ(f->errorText(), tooLarge);
    EXPECT_TRUE(f->errorLabel()->isVisible());
    EXPECT_EQ(f->text(), "123456789012");
    // A digit taken out is the correction.
    screen.click(f->lineEdit());
    ASSERT_TRUE(testing_support::waitUntil([&] { return f->lineEdit()->hasFocus(); }));
    QCoreApplication::processEvents();  // the focus's select-all has come
    f->lineEdit()->end(false);
    screen.press(Qt::Key_Backspace);
    EXPECT_EQ(f->text(), "12345678901");
    EXPECT_EQ(f->errorText(), std::nullopt);
    EXPECT_FALSE(f->errorLabel()->isVisible());

    f->setValidator([](const QString&) -> std::optional<QString> { return QStringLiteral("Too dear"); });
    f->setAutovalidate(true);
    screen.click(f->lineEdit());
    screen.type("x");
    EXPECT_EQ(f->errorText(), QStringLiteral("Only digits and one decimal point are allowed"));
    screen.type("5");
    EXPECT_EQ(f->errorText(), QStringLiteral("Too dear"));
    screen.click(next->lineEdit());
    ASSERT_TRUE(testing_support::waitUntil([&] { return next->lineEdit()->hasFocus(); }));
    EXPECT_EQ(f->errorText(), QStringLiteral("Too dear")) << "the validator's message stays";
}

TEST_F(AmountInputTest, TooManyWholeDigitsAreRefusedInBangla) {
    setCurrentLanguage(Language::bengali);
    LabeledTextField* f = field({.decimals = 2});
    screen.type("1234567890123");
    EXPECT_EQ(f->text(), "123456789012");
    EXPECT_EQ(f->errorText(), QString::fromUtf8("দশমিকের আগে সর্বোচ্চ ১২টি অঙ্ক"));
}

// A figure field selects its figure when it takes the focus, by a click or by Tab, so the first
// key replaces it (1 and then 3 is 3, not 13); every field of the number keyboard does.
TEST_F(AmountInputTest, AFigureIsSelectedOnFocusSoTheFirstKeyReplacesIt) {
    auto* before = add(new LabeledTextField(Tx{"Name", "নাম"}, LabeledTextField::Options{}));
    auto* quantity = add(new LabeledTextField(
        Tx{"Quantity", "পরিমাণ"}, LabeledTextField::Options{.keyboard = KeyboardType::number, .initialValue = "1"}));
    auto* price = add(new LabeledTextField(Tx{"Price", "দাম"}, LabeledTextField::Options{.initialValue = "10"}));
    applyAmountInputRule(price, {.decimals = 2});
    auto* bare = add(new QLineEdit(QStringLiteral("5")));
    applyDigitsInput(bare);
    showWindow();
    struct Road {
        const char* name;
        QLineEdit* line;
        bool byTab;
        QString after;
    };
    const Road roads[] = {
        {"number keyboard, click", quantity->lineEdit(), false, "3"},
        {"amount rule, click", price->lineEdit(), false, "3"},
        {"bare figure editor, click", bare, false, "3"},
        {"number keyboard, Tab", quantity->lineEdit(), true, "3"},
    };
    for (const Road& r : roads) {
        SCOPED_TRACE(r.name);
        quantity->setText("1");
        price->setText("10");
        bare->setText("5");
        before->lineEdit()->setFocus();
        ASSERT_TRUE(testing_support::waitUntil([&] { return before->lineEdit()->hasFocus(); }));
        if (r.byTab) {
            screen.press(Qt::Key_Tab);
            ASSERT_TRUE(testing_support::waitUntil([&] { return r.line->hasFocus(); }));
        } else {
            screen.click(r.line);
        }
        ASSERT_TRUE(testing_support::waitUntil([&] { return r.line->hasSelectedText(); }));
        screen.type("3");
        EXPECT_EQ(r.line->text(), r.after);
    }
}

// A bare editor has no error line: a refused key shows its reason in a hint beside it.
TEST_F(AmountInputTest, ABareEditorSaysWhyAKeyIsRefused) {
    auto* bare = add(new QLineEdit);
    applyDigitsInput(bare);
    showWindow();
    screen.click(bare);
    screen.type(QString::fromUtf8("৭x"));
    EXPECT_EQ(bare->text(), "7");
    ASSERT_TRUE(testing_support::waitUntil([] { return QToolTip::isVisible(); }));
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Only digits and one decimal point are allowed"));
}

}  // namespace
