#pragma once
// The customers the reuse record tests sell to, and the records of what went out to them.
#include "parties/data/party_repository.h"
#include "stock/data/reuse_product_record.h"

#include <QString>

#include <optional>

namespace stock_testing {

// A customer (type pt-customer) of the business with that phone, written by "u" at 1; whether the
// repository took it.
inline bool insertCustomer(parties::PartyRepository& parties, const QString& id, const QString& name,
                           const QString& phone, const QString& business) {
    return parties
        .insertParty({.id = id,
                      .partyName = name,
                      .mobileNumber = phone,
                      .partyTypeId = "pt-customer",
                      .businessId = business,
                      .stamp = {.createdBy = "u", .createdAt = 1}})
        .ok();
}

// A record of `party` in `business`, written by "u" at `createdAt`: `sold` went out (on the sale
// `saleId` when given), `back` came back on `returnDate`, `balance` is still out.
inline stock::ReuseProductRecord reuseRecord(const QString& id, const QString& party, double sold, double back,
                                             double balance, qint64 returnDate, qint64 createdAt,
                                             const QString& business, std::optional<QString> saleId = std::nullopt) {
    return {.id = id,
            .partyId = party,
            .saleId = saleId,
            .saleQuantity = sold,
            .currentBalance = balance,
            .returnQty = back,
            .returnDate = returnDate,
            .businessId = business,
            .stamp = {.createdBy = "u", .createdAt = createdAt}};
}

}  // namespace stock_testing
