#pragma once
// What the print page's route reads from its extras, and the handle by which the printing area
// attaches the page to the name core declares.
#include "core/navigation/area_registry.h"

namespace printing {

struct PrintInvoiceArgs {
    core::Ref<InvoicePdfBuilder> builder;
};

// The whole extra is the document builder; without one, the missing-argument error page.
core::Parsed<PrintInvoiceArgs> parsePrintInvoice(const core::RouteExtras& extras);

namespace routes {
inline const auto printInvoice = core::routeHandle<PrintInvoiceArgs>("print_invoice", parsePrintInvoice);
}  // namespace routes

}  // namespace printing
