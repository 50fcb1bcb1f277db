// The kit's one amount input rule, typed key by key (and pasted) into a real field: what the
// field keeps, what it refuses with which message, and the number it stands for.
#include "qstring_printer.h"
#include "view_fixture.h"

#include <QLineEdit>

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
        EXPECT_EQ(readAmountInput(f->text(), c.rule), c.value);
    }
}

TEST_F(AmountInputTest, TheRefusalMessageGoesWithTheNextAcceptedKeyAndSpeaksBangla) {
    LabeledTextField* f = field({.decimals = 2});
    screen.type("x");
    EXPECT_EQ(f->errorText(), QStringLiteral("Only digits and one decimal point are allowed"));
    screen.type("7");
    EXPECT_EQ(f->text(), "7");
    EXPECT_EQ(f->errorText(), std::nullopt);
    setCurrentLanguage(Language::bengali);
    screen.type(".123");
    EXPECT_EQ(f->text(), "7.12");
    EXPECT_EQ(f->errorText(), QString::fromUtf8("সর্বোচ্চ ২ দশমিক ঘর"));
}

}  // namespace
