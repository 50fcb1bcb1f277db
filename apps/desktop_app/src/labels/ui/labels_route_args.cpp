#include "labels/ui/labels_route_args.h"

namespace labels {

core::Parsed<BarcodeLabelDesignArgs> parseBarcodeLabelDesign(const core::RouteExtras& extras) {
    // A value that is not the label job itself counts as absent.
    core::ExtrasReader in(extras, core::MapMark::optional);
    BarcodeLabelDesignArgs args{in.requiredElseError<core::Ref<BarcodeLabelEntry>>(kBarcodeLabelEntryKey)};
    return in.finish(args);
}

core::RouteExtras barcodeLabelDesignExtras(BarcodeLabelEntry entry) {
    return core::RouteExtras::map(
        {{QString::fromLatin1(kBarcodeLabelEntryKey),
          std::any(core::Ref<BarcodeLabelEntry>(std::make_shared<const BarcodeLabelEntry>(std::move(entry))))}});
}

}  // namespace labels
