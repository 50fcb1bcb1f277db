#pragma once
// The details route and the menu of each voucher kind, as the kind's area provides them in its
// opener (`AppStateWiring.EveryVoucherKindOpensItsDetailsThroughTheOpenerOfItsArea` checks the
// areas' openers against this table), for a page test that opens a voucher without its area.
#include "core/navigation/voucher_openers.h"

#include <tuple>
#include <vector>

namespace testing_support {

struct VoucherDetails {
    const char* kind;
    const char* detailsRoute;
    const char* menuKey;
};

inline const std::vector<VoucherDetails>& voucherDetails() {
    static const std::vector<VoucherDetails> kinds{
        {"cash_in", "owner_cash_in_out_details", "owner_cash_in"},
        {"cash_out", "owner_cash_in_out_details", "owner_cash_out"},
        {"expense", "expense_details", "other_expense"},
        {"other_income", "income_details", "other_expense"},
        {"party_payment", "payment_details", "party_payment"},
        {"payment_received", "payment_details", "payment_receive"},
        {"purchase", "purchase_details", "purchase"},
        {"purchase_return", "purchase_return_details", "purchase_return"},
        {"sale", "sale_details", "sales"},
        {"sale_return", "sale_return_details", "sales_return"},
    };
    return kinds;
}

// Openers with every kind's route and menu whose read finds no voucher, for the pages a test
// makes by hand (a test reads its vouchers through its own loaders).
inline const core::VoucherOpeners& detailsOnlyOpeners() {
    static const core::VoucherOpeners openers = [] {
        core::VoucherOpeners made;
        const auto none = [](const QString&, const QString&) -> database::RepositoryResult<std::optional<std::any>> {
            return std::optional<std::any>();
        };
        for (const VoucherDetails& k : voucherDetails())
            made.provide(QString::fromLatin1(k.kind),
                         {none, QString::fromLatin1(k.detailsRoute), QString::fromLatin1(k.menuKey)});
        return made;
    }();
    return openers;
}

}  // namespace testing_support
