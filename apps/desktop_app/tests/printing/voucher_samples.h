#pragma once
// The pieces every voucher document test builds the same way, whatever the voucher's own types.
#include "document_reading.h"
#include "parties/data/party_models.h"
#include "printing/documents/sale_document_texts.h"
#include "settings/data/pay_mode_models.h"

#include <QString>

namespace printing_test {

// A voucher's additional charge `amount` of the named charge (a percentage or a fixed amount).
template <typename Charge>
Charge sampleCharge(const QString& name, double amount, bool percentage) {
    Charge c;
    c.amount = amount;
    c.additionalCharge.emplace();
    c.additionalCharge->name = name;
    c.additionalCharge->isPercentage = percentage;
    return c;
}

// A voucher's line `id` of `quantity` of the product `name` at `price`, in the unit of the short
// name `unit`, made at `createdAt`.
template <typename Line>
Line sampleProductLine(const QString& id, const QString& name, double quantity, double price, qint64 createdAt,
                       const QString& unit) {
    Line line;
    line.id = id;
    line.product.emplace();
    line.product->name = name;
    line.quantity = quantity;
    line.price = price;
    line.stamp.createdAt = createdAt;
    line.unit.emplace();
    line.unit->shortName = unit;
    return line;
}

// The party a voucher names, with what its document prints of it.
inline parties::Party sampleParty(const QString& name, const QString& mobile, const QString& address) {
    parties::Party party;
    party.partyName = name;
    party.mobileNumber = mobile;
    party.address = address;
    return party;
}

// The pay mode of that name.
inline settings::PayMode samplePayMode(const QString& name) {
    settings::PayMode mode;
    mode.name = name;
    return mode;
}

// The whole taka `amount` in words in the language of the run.
inline QString amountInWords(const Ctx& c, long long amount) {
    return c.dc.isEnglish() ? uikit::amountInWordsEnglish(amount) : uikit::amountInWordsBangla(amount);
}

// The page's amount in words, upper-cased as it is printed: `amount` in words and `takaOnly`.
inline void expectAmountInWords(const Ctx& c, long long amount,
                                const uikit::Tx& takaOnly = {"Taka only", "টাকা মাত্র"}) {
    const QString expected = amountInWords(c, amount) + QStringLiteral(" ") + c.t(takaOnly);
    EXPECT_EQ(c.doc.valueOf((c.t(printing::sale_document_texts::amountInWords) + QStringLiteral(" :  ")).toUpper()),
              expected.toUpper());
}

}  // namespace printing_test
