#pragma once
// The kit's keyed label tables: option values (enumLabel) and content keys (contentKeyLabel).
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

#include "uikit/l10n.h"

namespace uikit {

// The labelled choice values of filters, pickers and row action menus, in declaration
// order (`delete_` stands for the value named "delete").
enum class OptionKey {
    addChild,
    admin,
    advance,
    all,
    cashIn,
    cashOut,
    claimed,
    custom,
    customer,
    delete_,
    delivered,
    due,
    edit,
    inStock,
    last15Days,
    next15Days,
    last7Days,
    next3Days,
    next7Days,
    next30Days,
    outOfStock,
    owner,
    paid,
    purchase,
    purchaseReturn,
    received,
    requested,
    sales,
    salesReturn,
    sendDueSms,
    staff,
    thisMonth,
    today,
    totalCashReceived,
    cash,
    mobileBanking,
    bank,
    daily,
    weekly,
    monthly,
    partyPayment,
    expense,
    otherIncome,
    fundTransfer,
    paymentReceived,
    upcoming,
    completed,
    expired,
    payable,
    receivable,
    profit,
    loss,
    viewer,
    open,
    closed
};
inline constexpr int kOptionKeyCount = int(OptionKey::closed) + 1;

// The value's name ("delete" for delete_), and its text form "AppMenu." + name.
QString optionKeyName(OptionKey key);
QString optionKeyText(OptionKey key);
std::optional<OptionKey> optionKeyFromName(const QString& name);

Tx optionKeyLabel(OptionKey key);
QString enumLabel(const AppLocalizations& l10n, OptionKey key);
inline QString enumLabel(OptionKey key) { return enumLabel(uikit::l10n(), key); }

// The option lists built from the values, in display order.
namespace option_lists {
extern const std::vector<OptionKey> pastDateRanges;
extern const std::vector<OptionKey> futureDateRanges;
extern const std::vector<OptionKey> expiryWindows;
extern const std::vector<OptionKey> partyBalanceAdvance;
extern const std::vector<OptionKey> partyBalanceReceivable;
extern const std::vector<OptionKey> paymentStates;
extern const std::vector<OptionKey> stockStates;
extern const std::vector<OptionKey> roles;
extern const std::vector<OptionKey> results;
extern const std::vector<OptionKey> purchaseKinds;
extern const std::vector<OptionKey> saleKinds;
extern const std::vector<OptionKey> warrantyClaims;
extern const std::vector<OptionKey> reminders;
extern const std::vector<OptionKey> cashRegisters;
extern const std::vector<OptionKey> payModes;
extern const std::vector<OptionKey> periods;
extern const std::vector<OptionKey> categoryRowActions;
extern const std::vector<OptionKey> dueListColumns;
extern const std::vector<OptionKey> transactionKinds;
}  // namespace option_lists

// The label of a content key (exact, case-sensitive). A key without a label is logged at
// warning level on "AppLocalizations" as "Missing translation of key: " + key and answered
// with the fallback, or with the key itself when there is none.
QString contentKeyLabel(const AppLocalizations& l10n, const QString& key,
                        const std::optional<QString>& fallback = std::nullopt);
inline QString contentKeyLabel(const QString& key, const std::optional<QString>& fallback = std::nullopt) {
    return contentKeyLabel(uikit::l10n(), key, fallback);
}
std::optional<Tx> contentKeyTx(const QString& key);
// A name the server gave a row that carries no key (a business's type): in the language through the
// content key whose English label is that name (exact), else the name itself.
QString labelOfServerName(const QString& name);
// Every key of the table, in matching order.
QStringList contentKeys();

}  // namespace uikit
