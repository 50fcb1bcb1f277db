#pragma once
// The UI kit's alert for a network failure, for state objects that carry a uikit::StatusAlert.
// Header-only so that the network library itself needs no widget library; include it where
// brivano_uikit is linked.
#include "core/network/network_failure.h"
#include "uikit/status_alert.h"

namespace core {

inline uikit::StatusAlert networkFailureStatusAlert(const NetworkFailure& failure) {
    const NetworkFailureAlert alert = networkFailureToAlert(failure);
    uikit::StatusAlert out;
    switch (alert.type) {
        case NetworkAlertType::success:
            out.type = uikit::StatusAlertType::success;
            break;
        case NetworkAlertType::warning:
            out.type = uikit::StatusAlertType::warning;
            break;
        case NetworkAlertType::error:
            out.type = uikit::StatusAlertType::error;
            break;
        case NetworkAlertType::info:
            out.type = uikit::StatusAlertType::info;
            break;
    }
    switch (alert.closeType) {
        case NetworkAlertCloseType::button:
            out.closeType = uikit::AlertCloseType::button;
            break;
        case NetworkAlertCloseType::disabled:
            out.closeType = uikit::AlertCloseType::disabled;
            break;
        case NetworkAlertCloseType::dismissible:
            out.closeType = uikit::AlertCloseType::dismissible;
            break;
    }
    out.message = alert.message;
    out.detail = alert.detail;
    return out;
}

}  // namespace core
