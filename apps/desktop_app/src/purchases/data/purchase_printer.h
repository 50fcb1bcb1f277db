#pragma once
// A saved purchase printed without the print page: its receipt or its page invoice, as the
// device's thermal printer setting chooses. Provided by the printing area; without it the
// purchase screens offer no print.
#include "purchases/data/purchase_models.h"

#include <QFuture>

namespace purchases {

class PurchasePrinter {
public:
    virtual ~PurchasePrinter() = default;
    // A refusal ("No printer is selected") fails the future with its text.
    virtual QFuture<void> printPurchase(const Purchase& purchase) = 0;
};

}  // namespace purchases
