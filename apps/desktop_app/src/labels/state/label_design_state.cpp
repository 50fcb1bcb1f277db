/*
 * Derives design states as copies: one with a label field toggled, and the first state of a job.
 */
#include "labels/state/label_design_state.h"

#include <algorithm>

namespace labels {

BarcodeLabelDesignState BarcodeLabelDesignState::withFieldToggled(ProductBarcodeLabelFieldKey key) const {
    BarcodeLabelDesignState copy = *this;
    auto& fields = copy.selectedFields;
    const auto at = std::find(fields.begin(), fields.end(), key);
    // A key is not added twice. With A, B, C chosen, toggling B twice gives A, C, B.
    if (at != fields.end()) {
        fields.erase(at);
    } else {
        fields.push_back(key);
    }
    return copy;
}

BarcodeLabelDesignState initialLabelDesignState(const BarcodeLabelEntry& entry) {
    BarcodeLabelDesignState state;
    state.progress = PdfGenerationProgress{0, totalLabelCount(entry.products)};
    return state;
}

}  // namespace labels
