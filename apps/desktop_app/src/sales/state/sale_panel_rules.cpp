/*
 * Computes the balances and the cash to hand back for a sale, and checks the texts typed for its
 * invoice number, discounts, payment and charges. The amounts come from the passed state, while
 * the checks work only on their arguments. Each check answers with a translated message or
 * nullopt, and parses the text anew without storing the number. Reading a charge is separate from
 * checking it, so chargeAmountOf gives a number even for text that validateChargeAmount refuses.
 */
#include "sales/state/sale_panel_rules.h"

#include "sales/state/sale_panel_texts.h"
#include "sales/state/sale_totals.h"
#include "uikit/number_format.h"
#include "uikit/texts/validator_texts.h"

namespace sales {

namespace {
namespace vt = uikit::validator_texts;
uikit::ValidationResult say(const uikit::Tx& text) { return uikit::tr2(text); }
}  // namespace

SalePanelBalances salePanelBalances(const SaleEntryState& state) {
    return salePanelBalances(state, saleGrandTotal(state));
}

// Takes the grand total from the caller, so one already worked out is not computed again. At most
// one of the two results is above 0: a total of 500, 700 paid and an earlier balance of 50 give
// -150, returned as {0, 150}.
SalePanelBalances salePanelBalances(const SaleEntryState& state, double grandTotal) {
    // While a sale is edited, its own due is taken out of the customer's balance, or it would
    // count twice, since the grand total brings it in again.
    const double balance = customerBalance(state.customer) - editedSaleDueOfCustomer(state);
    const double f = grandTotal - state.paidAmount + balance;
    const int d = state.decimalPoint;
    if (f >= 0) return {uikit::roundHalfAwayFromZero(f, d), 0};
    return {0, uikit::roundHalfAwayFromZero(-f, d)};
}

double cashReturnable(const SaleEntryState& state) {
    // Receiving 1000 for a payment of 850 returns 150; receiving less than the payment returns 0,
    // not a negative amount.
    return state.receiveAmount >= state.paidAmount ? state.receiveAmount - state.paidAmount : 0;
}

namespace {
bool isAscii(QStringView text) {
    for (const QChar c : text)
        if (c.unicode() >= 0x80) return false;
    return true;
}

char16_t asciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

// existing.toLower() == lower, without lowering `existing` into a new string when it is ASCII
// (lower case keeps an ASCII text's length); another text, such as one with a Kelvin sign that
// lowers to "k", is lowered as before.
bool lowersTo(const QString& existing, const QString& lower, bool lowerIsAscii) {
    if (!lowerIsAscii || !isAscii(existing)) return existing.toLower() == lower;
    if (existing.size() != lower.size()) return false;
    for (qsizetype i = 0; i < lower.size(); ++i)
        if (asciiLower(existing.at(i).unicode()) != lower.at(i).unicode()) return false;
    return true;
}
}  // namespace

uikit::ValidationResult validateSaleInvoiceNo(const QString& text, const QStringList& existingInvoiceNumbers) {
    if (text.trimmed().isEmpty()) return say(texts::invoiceNoRequired);
    // Checked on every state once the form was submitted, against every number of the business.
    const QString lower = text.toLower();
    // Worked out once before the loop, since it is the same for every number compared.
    const bool lowerIsAscii = isAscii(lower);
    // Case is ignored, so "inv-7" collides with "INV-7". Any match refuses the text, so a number
    // the sale may keep must not be in the list.
    for (const QString& existing : existingInvoiceNumbers)
        if (lowersTo(existing, lower, lowerIsAscii)) return say(texts::invoiceNoExists);
    return std::nullopt;
}

uikit::ValidationResult validateInvoiceDiscountPercent(const QString& text) {
    // Only a text without any characters means no discount; blanks go on to the parser.
    if (text.isEmpty()) return std::nullopt;
    const std::optional<double> value = uikit::parseNumberOrNull(text.trimmed());
    if (!value) return say(vt::invalidValue);
    if (*value > 100) return say(vt::discountAbove100);
    if (*value < 0) return say(vt::discountBelow0);
    return std::nullopt;
}

uikit::ValidationResult validateInvoiceDiscountAmount(const QString& text, double itemsTotal) {
    if (text.isEmpty()) return std::nullopt;
    const std::optional<double> value = uikit::parseNumberOrNull(text.trimmed());
    if (!value) return say(vt::invalidValue);
    // The test for 0 or more keeps a negative amount for its own message below, even if itemsTotal
    // is lower still. A discount equal to the total passes.
    if (*value >= 0 && *value > itemsTotal) return say(texts::discountAboveMrp);
    if (*value < 0) return say(texts::discountAmountBelow0);
    return std::nullopt;
}

uikit::ValidationResult paidAmountValidator(const QString& text) {
    const std::optional<double> value = uikit::parseNumberOrNull(text.trimmed());
    if (!value) return say(vt::invalidAmountCapital);
    // There is no upper limit here; a payment beyond what is owed ends up in the second value of
    // salePanelBalances.
    if (*value < 0) return say(texts::paidBelow0);
    return std::nullopt;
}

uikit::ValidationResult validateChargeAmount(const QString& text, bool isPercentage) {
    const std::optional<double> value = uikit::parseNumberOrNull(text.trimmed());
    if (isPercentage) {
        // A percentage may be left blank, but a fixed amount may not: it falls through to the
        // parse check below. Only the percentage has an upper limit, and 100 itself passes.
        if (text.trimmed().isEmpty()) return std::nullopt;
        if (!value) return say(vt::invalidAmount);
        if (*value < 0) return say(vt::percentageAbove0);
        if (*value > 100) return say(vt::percentageAtMost100);
        return std::nullopt;
    }
    if (!value) return say(vt::invalidAmountCapital);
    if (*value < 0) return say(vt::amountAbove0);
    return std::nullopt;
}

// Unreadable text counts as 0, but the range is not checked: "-5" comes back as -5.
double chargeAmountOf(const QString& text) { return uikit::parseNumberOrNull(text.trimmed()).value_or(0); }

}  // namespace sales
