/*
 * Checks the phone number functions and the field built on them. A number typed in local form is
 * validated for a region and turned into international digits without a plus sign, and
 * localPhoneText goes the other way for display. The widget tests type into the real line edit and
 * read back the error, the phone text and the geometry.
 */
#include "qstring_printer.h"
#include "view_fixture.h"

#include "uikit/phone_field.h"
#include "uikit/theme.h"

#include <QComboBox>

using namespace uikit;

namespace {

TEST(PhoneNumbers, BangladeshMobileNumbers) {
    EXPECT_TRUE(isValidPhoneNumber("BD", "01711223344"));
    EXPECT_FALSE(isValidPhoneNumber("BD", "12345"));
    EXPECT_FALSE(isValidPhoneNumber("BD", ""));
    // The leading 0 gives way to the dial code: 01711223344 becomes 880 + 1711223344. A number
    // that already has +880 just loses the plus, and text that is no number gives an empty string.
    EXPECT_EQ(phoneTextFor("BD", "01711223344"), "8801711223344");
    EXPECT_EQ(phoneTextFor("BD", "+8801711223344"), "8801711223344");
    EXPECT_TRUE(phoneTextFor("BD", "abc").isEmpty());
}

TEST(PhoneNumbers, CountryListHasDialCodes) {
    const auto& countries = phoneCountries();
    auto bd = std::find_if(countries.begin(), countries.end(), [](const PhoneCountry& c) { return c.region == "BD"; });
    ASSERT_NE(bd, countries.end());
    EXPECT_EQ(bd->dialCode, "880");
    EXPECT_EQ(bd->name, "Bangladesh");
}

TEST_F(ViewTest, FieldStartsOnBangladeshAndBuildsThePhoneText) {
    auto* field = add(new PhoneNumberField(Tx{"Phone Number", "ফোন নম্বর"}));
    // The validator ignores the text it is handed and asks the field, which knows the region as
    // well. Returning nullopt means valid.
    field->setValidator([field](const QString&) -> ValidationResult {
        if (!field->isValidNumber()) return QStringLiteral("Invalid phone number");
        return std::nullopt;
    });
    showWindow();
    EXPECT_EQ(field->region(), "BD");
    field->numberField()->lineEdit()->setFocus();
    QTest::keyClicks(field->numberField()->lineEdit(), "12345");
    // The error is there after typing alone, before validate() is called.
    EXPECT_EQ(field->errorText(), QStringLiteral("Invalid phone number"));
    field->numberField()->setText("01811223344");
    EXPECT_TRUE(field->validate());
    EXPECT_EQ(field->phoneText(), "8801811223344");
}

// The country box and the number's outlined box share their top and bottom edges, in the
// application's theme as on the sign-in and sign-up screens.
TEST_F(ViewTest, CountryBoxLinesUpWithTheNumberBox) {
    applyAppTheme(*qApp);
    auto* field = add(new PhoneNumberField(Tx{"Phone Number", "ফোন নম্বর"}));
    layout->addStretch(1);  // as in a form's column: the field keeps its own height
    showWindow();
    auto* country = field->findChild<QComboBox*>(QStringLiteral("phoneCountry"));
    auto* box = field->numberField()->findChild<QWidget*>(QStringLiteral("outlinedFieldBox"));
    ASSERT_TRUE(country && box);
    // Both rectangles are mapped into window coordinates, because positions relative to different
    // parents could not be compared.
    const QRect countryRect(country->mapTo(window.get(), QPoint(0, 0)), country->size());
    const QRect boxRect(box->mapTo(window.get(), QPoint(0, 0)), box->size());
    EXPECT_EQ(countryRect.top(), boxRect.top());
    EXPECT_EQ(countryRect.bottom(), boxRect.bottom());
    EXPECT_LT(countryRect.right(), boxRect.left()) << "side by side";
}

}  // namespace

TEST(LocalPhoneText, AStoredNumberIsShownInTheLocalFormOfItsCountry) {
    // For a stored international number, 880 is taken off and the 0 put back: 8801711000003 shows
    // as 01711000003. A plus sign or surrounding blanks do not matter, and text that is no number
    // passes through unchanged.
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"8801711000003", "01711000003"},
        {"+8801711000003", "01711000003"},
        {" 8801999000000 ", "01999000000"},
        {"01711000003", "01711000003"},  // already local: not an international number, shown as it is
        {"N/A", "N/A"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(uikit::localPhoneText(c.stored), QString(c.shown)) << c.stored;
}
