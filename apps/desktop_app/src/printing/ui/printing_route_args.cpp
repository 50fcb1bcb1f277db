/*
 * Takes the document builder from the route's extras, and answers a missing-argument error when
 * there is no non-null one.
 */
#include "printing/ui/printing_route_args.h"

namespace printing {

core::Parsed<PrintInvoiceArgs> parsePrintInvoice(const core::RouteExtras& extras) {
    const core::Ref<InvoicePdfBuilder>* builder = nullptr;
    if (core::wholeState(extras, &builder) == core::WholeState::value && *builder) return PrintInvoiceArgs{*builder};
    return core::argumentError(core::ErrorType::missing, "builder");
}

}  // namespace printing
