#pragma once
// The route that plays each part in the application, as its area claims it
// (`AppStateWiring.EveryAreaRegistersAPageForEachOfItsRoutes` checks the areas' claims against this
// table), for a page test that opens another area's route by its part without the other area.
#include "core/navigation/route_roles.h"

#include <utility>
#include <vector>

namespace testing_support {

inline const std::vector<std::pair<core::RouteRole, const char*>>& playedRoles() {
    using R = core::RouteRole;
    static const std::vector<std::pair<R, const char*>> roles{
        {R::onboarding, "onboarding"},
        {R::signIn, "sign_in"},
        {R::pinEntry, "pin_entry"},
        {R::home, "dashboard"},
        {R::saleEntry, "sale_entry"},
        {R::quickSale, "quick_sale"},
        {R::purchaseEntry, "purchase_entry"},
        {R::productEntry, "product_entry"},
        {R::userProfile, "user_profile"},
        {R::businessProfile, "business_profile"},
        {R::productDetails, "product_details"},
        {R::partyEntry, "party_entry"},
        {R::damagedProductEntry, "damaged_product_entry"},
        {R::printInvoice, "print_invoice"},
        {R::smsPreview, "sms_preview"},
        {R::cashInHand, "cash_in_hand"},
        {R::cashIn, "cash_in"},
        {R::cashOut, "cash_out"},
        {R::saleList, "sale_list"},
        {R::totalSaleList, "total_sale_list"},
        {R::totalSaleReturn, "total_sale_return"},
        {R::totalPurchaseList, "total_purchase_list"},
        {R::totalPurchaseReturn, "total_purchase_return"},
        {R::totalPayment, "total_payment"},
        {R::totalReceivable, "total_receivable"},
        {R::totalPayable, "total_payable"},
        {R::totalOtherExpense, "total_other_expense"},
        {R::reminderList, "reminder_list"},
        {R::stockList, "stock_list"},
        {R::expiringProductList, "expiring_product_list"},
    };
    return roles;
}

// Claims every part in `roles` as the application's areas do.
inline core::RouteRoles& claimPlayedRoles(core::RouteRoles& roles) {
    for (const auto& [role, route] : playedRoles()) roles.claim(role, QString::fromLatin1(route));
    return roles;
}

// One set with every part claimed, for the pages a test makes by hand.
inline const core::RouteRoles& playedRouteRoles() {
    static core::RouteRoles roles;
    static const bool claimed = (claimPlayedRoles(roles), true);
    (void)claimed;
    return roles;
}

}  // namespace testing_support
