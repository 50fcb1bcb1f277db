/*
 * Checks the text of form fields: each validator returns no value when the text is accepted, else
 * the message to show in the application language. Most rules run in the same order, first blank
 * input, then whether the text reads as a number, then the bounds, and the first failure decides
 * the message. Whether blank input passes differs from field to field. The phone functions work
 * apart from this and rely on libphonenumber with Bangladesh as the default region.
 */
#include "uikit/validators.h"

#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/texts/validator_texts.h"
#include "uikit/validators_texts.h"

#include <QRegularExpression>

#include <phonenumbers/phonenumberutil.h>

namespace uikit {

namespace vt = validator_texts;

namespace {
// The language always comes from the application language, so a validator never meets a
// missing or stale localisation.
QString message(const Tx& tx) { return ValidatorsConfig::l10n().text(tx); }
bool isBlank(const QString& text) { return text.trimmed().isEmpty(); }
// An absent text counts as blank, so a caller may dereference its optional once this has returned
// false.
bool isBlank(const std::optional<QString>& text) { return !text || isBlank(*text); }
std::optional<double> readNumber(const QString& text) { return parseAmountText(text, 2); }
}  // namespace

ValidationResult discountPercentValidator(const QString& text) {
    // Only a text of length 0 is skipped here; one made of spaces goes on to the number reading.
    if (text.isEmpty()) return std::nullopt;
    const auto number = readNumber(text);
    if (!number) return message(vt::invalidValue);
    // Both bounds are inclusive: 0 and 100 pass, while 100.5 gets discountAbove100.
    if (*number > 100) return message(vt::discountAbove100);
    if (*number < 0) return message(vt::discountBelow0);
    return std::nullopt;
}

ValidationResult vatPercentValidator(const QString& text) {
    // Unlike the discount, a blank VAT is refused, with a hint that points to the inclusive
    // switch.
    if (isBlank(text)) return message(vt::vatInclusiveHint);
    const auto number = readNumber(text);
    if (!number) return message(vt::invalidValue);
    if (*number < 0) return message(vt::vatBelow0);
    if (*number > 100) return message(vt::vatAbove100);
    return std::nullopt;
}

ValidationResult minStockLevelValidator(const QString& text) {
    if (isBlank(text)) return message(vt::minStockRequired);
    if (!readNumber(text)) return message(vt::invalidValue);
    return std::nullopt;
}

namespace {
// A value that may stay blank; else it must be a number of at least 0 that `check` accepts.
template <typename Check>
ValidationResult nonNegativeNumberValidator(const QString& text, Check check) {
    if (isBlank(text)) return std::nullopt;
    const auto number = readNumber(text);
    if (!number) return message(vt::invalidValue);
    if (*number < 0) return message(vt::notNegative);
    return check(*number);
}
}  // namespace

ValidationResult salePriceValidator(const QString& text, double mrp, double purchasePrice) {
    // The lambda may capture by reference because the helper calls it before returning. With an
    // mrp of 100 and a purchase price of 80, 80 and 100 pass, 101 gets aboveMrp and 79 gets
    // belowPurchasePrice.
    return nonNegativeNumberValidator(text, [&](double number) -> ValidationResult {
        if (number > mrp) return message(vt::aboveMrp);
        if (number < purchasePrice) return message(vt::belowPurchasePrice);
        return std::nullopt;
    });
}

ValidationResult mrpPriceValidator(const QString& text, double minSalePrice, double purchasePrice) {
    return nonNegativeNumberValidator(text, [&](double number) -> ValidationResult {
        // The purchase price is compared first, so a value below both limits reports that one.
        // With limits of 80 and 90, 70 gets belowPurchasePrice and 85 gets belowMinSalePrice.
        if (number < purchasePrice) return message(vt::belowPurchasePrice);
        if (number < minSalePrice) return message(vt::belowMinSalePrice);
        return std::nullopt;
    });
}

ValidationResult nonNegativeValueValidator(const QString& text) {
    return nonNegativeNumberValidator(text, [](double) -> ValidationResult { return std::nullopt; });
}

ValidationResult unitRequiredValidator(const std::optional<QString>& typedUnit,
                                       const std::optional<QString>& selectedUnit) {
    // An absent typed text counts as fine, but one that is present must not be blank. The
    // selection is needed in either case.
    const bool typedOk = !typedUnit || !isBlank(*typedUnit);
    const bool selectedOk = selectedUnit && !isBlank(*selectedUnit);
    if (typedOk && selectedOk) return std::nullopt;
    return message(vt::unitRequired);
}

ValidationResult categoryRequiredValidator(const std::optional<QString>& typedCategory,
                                           const std::optional<QString>& selectedCategory) {
    // The typed text is checked before the selection, so a text typed without choosing an entry
    // gets selectCategory.
    if (!typedCategory || typedCategory->isEmpty()) return message(vt::categoryRequired);
    if (!selectedCategory || selectedCategory->isEmpty()) return message(vt::selectCategory);
    return std::nullopt;
}

ValidationResult productNameValidator(const QString& text, const QStringList& existingNames) {
    if (isBlank(text)) return message(vt::productNameRequired);
    // Names are compared without outer spaces and letter case, so " Rice " collides with "rice". A
    // product's own current name in the list would collide too.
    const QString name = text.trimmed().toLower();
    for (const QString& existing : existingNames)
        if (existing.trimmed().toLower() == name) return message(vt::productNameExists);
    return std::nullopt;
}

ValidationResult amountRequiredPositiveValidator(const std::optional<QString>& text) {
    // Has to come before the number reading, which dereferences the optional.
    if (isBlank(text)) return message(vt::amountRequired);
    const auto number = readNumber(*text);
    if (!number) return message(vt::invalidAmount);
    // Zero is refused as well as negative amounts.
    if (*number <= 0) return message(vt::amountAbove0);
    return std::nullopt;
}

ValidationResult amountPositiveValidator(const QString& text) {
    const auto number = readNumber(text);
    if (!number) return message(vt::invalidAmountCapital);
    if (*number < 0) return message(vt::amountAbove0);
    return std::nullopt;
}

ValidationResult percentageValidator(const std::optional<QString>& text) {
    if (!text || text->isEmpty()) return std::nullopt;
    const auto number = readNumber(*text);
    if (!number) return message(vt::invalidAmount);
    if (*number < 0) return message(vt::percentageAbove0);
    if (*number > 100) return message(vt::percentageAtMost100);
    return std::nullopt;
}

// ---- the named text fields' rules ----

ValidationResult businessNameValidator(const std::optional<QString>& text) {
    // An absent text passes; only one that is present and blank is refused.
    if (!text) return std::nullopt;
    if (text->trimmed().isEmpty()) return message(kBusinessNameRequired);
    return std::nullopt;
}

ValidationResult businessAddressValidator(const std::optional<QString>& text) {
    if (!text) return std::nullopt;
    if (text->trimmed().isEmpty()) return message(kBusinessAddressRequired);
    return std::nullopt;
}

ValidationResult titleValidator(const std::optional<QString>& text) {
    if (!text || text->trimmed().isEmpty()) return message(kTitleRequired);
    const QString trimmed = text->trimmed();
    bool isInt = false;
    trimmed.toLongLong(&isInt);
    bool isDouble = false;
    trimmed.toDouble(&isDouble);
    // A title that is nothing but a number is refused: "2024" reads as an integer and "12.5" as a
    // double, while "Room 5" is neither and passes.
    if (isInt || isDouble) return message(kTitleNumber);
    return std::nullopt;
}

ValidationResult discountAmountValidator(const QString& text, const QString& baseAmountText) {
    if (text.isEmpty()) return std::nullopt;
    const auto value = parseAmountText(text);
    if (!value) return message(kInvalidValue);
    if (*value < 0) return message(kDiscountAmountBelow0);
    // A base that can't be read counts as 0, and then only a discount of 0 passes.
    const double base = parseAmountText(baseAmountText).value_or(0);
    // A discount equal to the base is allowed: 500 on 500 passes, 501 does not.
    if (base < *value) return message(kDiscountAboveSubTotal);
    return std::nullopt;
}

bool isDiscountInputAllowed(const QString& text) {
    // Every part may be missing, so half-typed input such as "", "." or "12." is allowed; "-1" and
    // "1.2.3" are not. The pattern is static, so it is built only once.
    static const QRegularExpression pattern(QStringLiteral("^\\d*\\.?\\d*$"));
    return pattern.match(text).hasMatch();
}

MobileNumberCheck checkMobileNumber(const QString& text) {
    using i18n::phonenumbers::PhoneNumber;
    using i18n::phonenumbers::PhoneNumberUtil;
    const PhoneNumberUtil* util = PhoneNumberUtil::GetInstance();
    PhoneNumber number;
    // The region applies to numbers written without a country code; one with a leading + is read
    // by its own code.
    if (util->Parse(text.toStdString(), "BD", &number) != PhoneNumberUtil::NO_PARSING_ERROR)
        return MobileNumberCheck::unparsable;
    const auto type = util->GetNumberType(number);
    // In some regions the numbering plan can't tell mobile from fixed lines, so the combined type
    // is accepted as mobile.
    const bool mobile = type == PhoneNumberUtil::MOBILE || type == PhoneNumberUtil::FIXED_LINE_OR_MOBILE;
    return mobile && util->IsValidNumber(number) ? MobileNumberCheck::valid : MobileNumberCheck::notMobile;
}

bool isValidMobileNumber(const QString& text) { return checkMobileNumber(text) == MobileNumberCheck::valid; }

QString comparablePhoneNumber(const QString& text) {
    using i18n::phonenumbers::PhoneNumber;
    using i18n::phonenumbers::PhoneNumberUtil;
    const PhoneNumberUtil* util = PhoneNumberUtil::GetInstance();
    PhoneNumber number;
    // A text that can't be parsed is still comparable, by its trimmed characters.
    if (util->Parse(text.toStdString(), "BD", &number) != PhoneNumberUtil::NO_PARSING_ERROR) return text.trimmed();
    std::string formatted;
    // E.164 drops spacing and local prefixes, so a number typed with a leading 0 and the same one
    // typed with +880 give equal texts. Validity is not checked here.
    util->Format(number, PhoneNumberUtil::E164, &formatted);
    return QString::fromStdString(formatted);
}

}  // namespace uikit
