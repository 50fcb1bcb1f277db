#pragma once
// What the label design route reads from their extras, and the handle by which the labels area
// attaches its page to the name core declares.
#include "core/navigation/area_registry.h"
#include "labels/data/label_models.h"

namespace labels {

struct BarcodeLabelDesignArgs {
    core::Ref<BarcodeLabelEntry> record;
};

// The label job under "barcodeLabelEntryRecord"; anything else is the missing-argument error.
core::Parsed<BarcodeLabelDesignArgs> parseBarcodeLabelDesign(const core::RouteExtras& extras);
// The extras of "barcode_label_design" for a job.
core::RouteExtras barcodeLabelDesignExtras(BarcodeLabelEntry entry);

namespace routes {
inline const auto barcodeLabelPrint = core::routeHandle<core::NoArgs>("barcode_label_print", core::parseNoExtras);
inline const auto barcodeLabelDesign =
    core::routeHandle<BarcodeLabelDesignArgs>("barcode_label_design", parseBarcodeLabelDesign);
}  // namespace routes

}  // namespace labels
