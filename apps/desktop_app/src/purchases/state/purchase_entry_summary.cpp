/*
 * Derives two things from values passed in, changing none of them: the supplier's balance with
 * this bill counted, and the reason a bill number is refused.
 */
#include "purchases/state/purchase_entry_summary.h"

#include "purchases/state/purchase_entry_texts.h"
#include "vouchers/state/voucher_party_rules.h"

#include <algorithm>
#include <cmath>

namespace purchases {

ProjectedSupplierBalance projectedSupplierBalance(const PurchaseEntryState& s) {
    if (!s.supplier) return {};
    const double own = vouchers::partyBalance(*s.supplier);
    // Takes an edited bill's old due back out first: balance -500 with stored due 200 leaves 300
    // payable, and a new due of 250 makes 550.
    const double m = std::abs(own + (s.editing ? s.storedDue : 0));
    const bool receivableKind = own > 0;
    const DueOrAdvance left = s.dueOrAdvance();
    if (left.kind == Balance::settled) return receivableKind ? ProjectedSupplierBalance{m, 0} : ProjectedSupplierBalance{0, m};
    const double a = left.amount;
    if (!receivableKind) {
        const double r = left.kind == Balance::due ? m + a : m - a;
        return {r < 0 ? -r : 0, std::max(r, 0.0)};
    }
    // Receivable 100 against a due of 150 crosses over to 50 payable.
    const double r = left.kind == Balance::due ? m - a : m + a;
    return {std::max(r, 0.0), r < 0 ? -r : 0};
}

std::optional<QString> purchaseBillNoProblem(const QString& billNo, const QStringList& billNumbers) {
    if (billNo.trimmed().isEmpty()) return uikit::tr2(texts::billNoRequired);
    if (billNumbers.contains(billNo.toLower())) return uikit::tr2(texts::billNoExists);
    return std::nullopt;
}

}  // namespace purchases
