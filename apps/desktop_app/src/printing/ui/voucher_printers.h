#pragma once
// The printing area's services to the voucher kinds: the printing of a sale and its delivery
// challan, a purchase, a sale return, a payment, a purchase order and the cash counter's
// documents, each through the kind's own interface (sales::SalePrintHook, purchases::
// PurchasePrinter, ...), served by one sale printing object and one payment printing object.
#include "core/foundation/providers.h"
#include "core/navigation/area_registry.h"

namespace printing {

// Provides the two printing objects and every kind's interface over them; the documents read the
// current business of `session`.
void provideVoucherPrinters(core::Providers& providers, const core::RouteSessionSource& session);

}  // namespace printing
