#pragma once
// The customers the reuse record tests sell to.
#include "parties/data/party_repository.h"

#include <QString>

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

}  // namespace stock_testing
