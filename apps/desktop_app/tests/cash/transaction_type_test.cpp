/*
 * Checks the two-way mapping between transaction kinds and their content keys, and the key lists
 * that sort kinds by money direction and by party. The first test takes each kind to its key and
 * back; the second uses the same reverse lookup to show that the listed keys are real ones.
 */
#include "cash/data/transaction_type.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace cash;

namespace {

TEST(TransactionTypeTest, EveryKindHasItsOwnContentKeyAndIsFoundByIt) {
    QSet<QString> keys;
    for (TransactionType kind : kAllTransactionTypes) {
        const QString key = contentKey(kind);
        EXPECT_FALSE(key.isEmpty());
        keys.insert(key);
        EXPECT_EQ(transactionTypeFromContentKey(key), kind) << key.toStdString();
    }
    // A set drops duplicates, so a key shared by two kinds would leave it smaller than the number
    // of kinds. A new kind in kAllTransactionTypes raises the 18.
    EXPECT_EQ(keys.size(), 18);
    EXPECT_EQ(contentKey(TransactionType::fundCashIn), "fund_transfer_cash_in");
    EXPECT_EQ(contentKey(TransactionType::bankOpening), "bank_opening");
    EXPECT_EQ(transactionTypeFromContentKey("Sale"), std::nullopt) << "keys match exactly";
    EXPECT_EQ(transactionTypeFromContentKey(""), std::nullopt);
}

TEST(TransactionTypeTest, KeyListsNameOnlyKnownKindsAndMoneyNeverGoesBothWays) {
    for (const QStringList* list : {&moneyInKinds(), &moneyOutKinds(), &customerKinds(), &supplierKinds(),
                                    &partyOpeningKinds(), &productHistoryKinds()}) {
        for (const QString& key : *list) EXPECT_TRUE(transactionTypeFromContentKey(key)) << key.toStdString();
    }
    // One direction is enough: if no money-in key is in the money-out list, the reverse holds too.
    for (const QString& key : moneyInKinds()) EXPECT_FALSE(moneyOutKinds().contains(key)) << key.toStdString();
    for (const QString& key : customerKinds()) EXPECT_FALSE(supplierKinds().contains(key)) << key.toStdString();
    EXPECT_FALSE(productHistoryKinds().contains("product_damage"));
    // The cash lists are shown in this order.
    EXPECT_EQ(moneyInKinds(), QStringList({"sale", "cash_in", "payment_received", "purchase_return", "other_income"}));
    EXPECT_EQ(moneyOutKinds(), QStringList({"purchase", "cash_out", "party_payment", "sale_return", "expense"}));
}

}  // namespace
