#pragma once
// The texts of the warranty screens, English and Bangla, and the step badge's tone.
#include "stock/data/warranty_models.h"
#include "uikit/cards.h"
#include "uikit/l10n.h"
#include "stock/ui/warranty_screen_texts_table.h"

namespace stock::warranty_screen {

using uikit::Tx;

inline QString txt(Tx t) { return uikit::tr2(t); }

// Requested negative, claimed caution, received neutral, delivered positive.
inline uikit::ConditionTextType toneOf(WarrantyType type) {
    switch (type) {
        case WarrantyType::requested:
            return uikit::ConditionTextType::negative;
        case WarrantyType::claimed:
            return uikit::ConditionTextType::caution;
        case WarrantyType::received:
            return uikit::ConditionTextType::neutral;
        case WarrantyType::delivered:
            break;
    }
    return uikit::ConditionTextType::positive;
}

}  // namespace stock::warranty_screen
