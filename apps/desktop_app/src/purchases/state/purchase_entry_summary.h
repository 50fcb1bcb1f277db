#pragma once
// What the entry's summary shows beside the totals: the supplier's balance once this bill is
// saved, and whether the bill number may be used.
#include "purchases/state/purchase_entry_state.h"

#include <QString>

#include <optional>

namespace purchases {

struct ProjectedSupplierBalance {
    double receivable = 0;
    double payable = 0;
    bool operator==(const ProjectedSupplierBalance&) const = default;
};

// The supplier's receivable and payable after the bill; both 0 without a supplier.
ProjectedSupplierBalance projectedSupplierBalance(const PurchaseEntryState& state);

// The bill number field's message: required when blank after trimming, taken when another
// purchase of the business has it in any letter case; none when it may be used.
std::optional<QString> purchaseBillNoProblem(const QString& billNo, const QStringList& billNumbers);

}  // namespace purchases
