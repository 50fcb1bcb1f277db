#pragma once
// The "Add Additional Charge" link of an entry's charges dialog: the settings area's charge
// entry over the dialog, provided when the settings area registers.
#include <QString>

#include <functional>

class QWidget;

namespace settings {

struct AdditionalChargeEntry {
    std::function<void(QWidget* over, const QString& businessId, const QString& userId)> open;
};

}  // namespace settings
