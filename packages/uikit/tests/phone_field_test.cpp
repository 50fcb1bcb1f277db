#include "qstring_printer.h"
#include "view_fixture.h"

#include "uikit/phone_field.h"

using namespace uikit;

namespace {

TEST(PhoneNumbers, BangladeshMobileNumbers) {
    EXPECT_TRUE(isValidPhoneNumber("BD", "01711223344"));
    EXPECT_FALSE(isValidPhoneNumber("BD", "12345"));
    EXPECT_FALSE(isValidPhoneNumber("BD", ""));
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
    field->setValidator([field](const QString&) -> ValidationResult {
        if (!field->isValidNumber()) return QStringLiteral("Invalid phone number");
        return std::nullopt;
    });
    showWindow();
    EXPECT_EQ(field->region(), "BD");
    field->numberField()->lineEdit()->setFocus();
    QTest::keyClicks(field->numberField()->lineEdit(), "12345");
    EXPECT_EQ(field->errorText(), QStringLiteral("Invalid phone number"));
    field->numberField()->setText("01811223344");
    EXPECT_TRUE(field->validate());
    EXPECT_EQ(field->phoneText(), "8801811223344");
}

}  // namespace

TEST(LocalPhoneText, AStoredNumberIsShownInTheLocalFormOfItsCountry) {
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
