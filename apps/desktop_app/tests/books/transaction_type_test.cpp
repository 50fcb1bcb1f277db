/*
 * Checks the fixed vocabulary of voucher kinds: the key each kind is stored under, the lists that
 * group those keys, and the name shown to the user. Keys are tried in both directions, from kind
 * to key and back. The shown name depends on the current language, which is shared state that the
 * last test switches before each look-up.
 */
#include "books/data/transaction_type.h"

#include "uikit/l10n.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace books;

namespace {

TEST(TransactionTypeTest, EveryKindHasItsOwnContentKeyAndIsFoundByIt) {
    QSet<QString> keys;
    for (TransactionType kind : kAllTransactionTypes) {
        const QString key = contentKey(kind);
        EXPECT_FALSE(key.isEmpty());
        keys.insert(key);
        EXPECT_EQ(transactionTypeFromContentKey(key), kind) << key.toStdString();
    }
    // Two kinds with the same key would fall together in the set and make it smaller than 18. A
    // new kind needs this number raised.
    EXPECT_EQ(keys.size(), 18);
    EXPECT_EQ(contentKey(TransactionType::fundCashIn), "fund_transfer_cash_in");
    EXPECT_EQ(contentKey(TransactionType::bankOpening), "bank_opening");
    EXPECT_EQ(transactionTypeFromContentKey("Sale"), std::nullopt) << "keys match exactly";
    EXPECT_EQ(transactionTypeFromContentKey(""), std::nullopt);
}

TEST(TransactionTypeTest, KeyListsNameOnlyKnownKindsAndMoneyNeverGoesBothWays) {
    // The lists are held by address, so nothing is copied. A misspelt key in one of them would
    // find no kind and fail here.
    for (const QStringList* list : {&moneyInKinds(), &moneyOutKinds(), &customerKinds(), &supplierKinds(),
                                    &partyOpeningKinds(), &productHistoryKinds()}) {
        for (const QString& key : *list) EXPECT_TRUE(transactionTypeFromContentKey(key)) << key.toStdString();
    }
    // A key in both lists would make one cash movement count as money in and money out.
    for (const QString& key : moneyInKinds()) EXPECT_FALSE(moneyOutKinds().contains(key)) << key.toStdString();
    for (const QString& key : customerKinds()) EXPECT_FALSE(supplierKinds().contains(key)) << key.toStdString();
    EXPECT_FALSE(productHistoryKinds().contains("product_damage"));
    // The cash lists are shown in this order.
    EXPECT_EQ(moneyInKinds(), QStringList({"sale", "cash_in", "payment_received", "purchase_return", "other_income"}));
    EXPECT_EQ(moneyOutKinds(), QStringList({"purchase", "cash_out", "party_payment", "sale_return", "expense"}));
}

// A type's stored name is shown in the language; a name of no voucher kind is shown as stored.
TEST(TransactionTypeTest, AStoredTypeNameIsShownInTheLanguage) {
    struct Case {
        const char* stored;
        const char* bangla;
    };
    const Case cases[] = {{"Sale", "বিক্রয়"},
                          {"Purchase", "ক্রয়"},
                          {"Sale Return", "বিক্রয় ফেরত"},
                          {"Purchase Return", "ক্রয় ফেরত"},
                          {"Payment Received", "পেমেন্ট রিসিভ"},
                          {"Party Payment", "পার্টি পেমেন্ট"},
                          {"Cash In", "মালিক দিলো"},
                          {"Cash Out", "মালিক নিলো"},
                          {"Expense", "ব্যয়"},
                          {"Other Income", "অন্যান্য আয়"},
                          {"Product Damage", "Product Damage"},
                          {"sale", "sale"},  // names match exactly
                          {"", ""}};
    // Each name is tried in both languages. The language must be set before the look-up, as the
    // function takes the name alone. English comes second, so every round ends with it.
    for (const Case& c : cases) {
        uikit::setCurrentLanguage(uikit::Language::bengali);
        EXPECT_EQ(shownTransactionTypeName(QString::fromUtf8(c.stored)), QString::fromUtf8(c.bangla)) << c.stored;
        uikit::setCurrentLanguage(uikit::Language::english);
        // In English the stored name is already the shown one, for known and unknown names alike.
        EXPECT_EQ(shownTransactionTypeName(QString::fromUtf8(c.stored)), QString::fromUtf8(c.stored)) << c.stored;
    }
}

}  // namespace
