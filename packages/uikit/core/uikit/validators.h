#pragma once
// Field validators: each answers nothing for an acceptable text, else the message to show.
// Numbers are read in English conventions and rounded to two places before comparing.
#include <QString>
#include <QStringList>
#include <optional>

namespace uikit {

using ValidationResult = std::optional<QString>;

ValidationResult discountPercentValidator(const QString& text);
ValidationResult vatPercentValidator(const QString& text);
ValidationResult minStockLevelValidator(const QString& text);
ValidationResult salePriceValidator(const QString& text, double mrp, double purchasePrice);
ValidationResult mrpPriceValidator(const QString& text, double minSalePrice, double purchasePrice);
ValidationResult nonNegativeValueValidator(const QString& text);
ValidationResult unitRequiredValidator(const std::optional<QString>& typedUnit,
                                       const std::optional<QString>& selectedUnit);
ValidationResult categoryRequiredValidator(const std::optional<QString>& typedCategory,
                                           const std::optional<QString>& selectedCategory);
// With existing names: a trimmed name equal (ignoring case) to one of them is refused.
ValidationResult productNameValidator(const QString& text, const QStringList& existingNames = {});
ValidationResult amountRequiredPositiveValidator(const std::optional<QString>& text);
ValidationResult amountPositiveValidator(const QString& text);
ValidationResult percentageValidator(const std::optional<QString>& text);

// Validators of the named text fields.
ValidationResult businessNameValidator(const std::optional<QString>& text);
ValidationResult businessAddressValidator(const std::optional<QString>& text);
ValidationResult titleValidator(const std::optional<QString>& text);
// The amount half of the discount pair: the base amount is the sub total text.
ValidationResult discountAmountValidator(const QString& text, const QString& baseAmountText);

// Mobile numbers read with Bangladesh ("BD") as the default country: valid when the number is a
// valid number of that country whose type is mobile (or fixed line or mobile).
enum class MobileNumberCheck { valid, notMobile, unparsable };
MobileNumberCheck checkMobileNumber(const QString& text);
bool isValidMobileNumber(const QString& text);
// One form for comparing two typed numbers ("+8801711..." and "01711..." are the same): the
// E.164 form when the text parses, else the trimmed text.
QString comparablePhoneNumber(const QString& text);

// The discount input filter: digits with at most one decimal point.
bool isDiscountInputAllowed(const QString& text);

}  // namespace uikit
