#pragma once
// The parts of the application that core opens itself (the first screens, the home screen, the
// frame's quick entries and profile menu) and those one area opens of another (the product
// details, the party entry, the print page, ...). The area whose route plays a part claims it when
// it registers, so core and the other areas open the route by its part and name no area's route.
#include "core/foundation/providers.h"

#include <QHash>
#include <QString>

namespace core {

enum class RouteRole {
    onboarding,
    signIn,
    pinEntry,
    home,  // the first frame screen once unlocked
    saleEntry,
    quickSale,
    purchaseEntry,
    productEntry,
    userProfile,
    businessProfile,
    productDetails,
    partyEntry,
    damagedProductEntry,  // the stock adjustment of one product
    printInvoice,
    smsPreview,
    // the lists behind another area's figures (the dashboard, the cash summaries, a party's totals)
    cashInHand,
    cashIn,
    cashOut,
    saleList,
    totalSaleList,
    totalSaleReturn,
    totalPurchaseList,
    totalPurchaseReturn,
    totalPayment,
    totalReceivable,
    totalPayable,
    totalOtherExpense,
    reminderList,
    stockList,
    expiringProductList,
};

class RouteRoles {
public:
    // Keeps the first claim of a part: a second is a wiring fault, answered false.
    bool claim(RouteRole role, const QString& route);
    // The route that plays the part; empty when no area claims it.
    QString routeOf(RouteRole role) const;
    bool plays(const QString& route, RouteRole role) const { return !route.isEmpty() && routeOf(role) == route; }

private:
    QHash<int, QString> routes_;
};

// The application's one set, kept in the providers (made on the first call).
RouteRoles& routeRoles(Providers& providers);

}  // namespace core
