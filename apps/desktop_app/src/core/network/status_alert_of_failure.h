#pragma once
// The UI kit's alert for a network failure, for state objects that carry a uikit::StatusAlert.
// Header-only so that the network library itself needs no widget library; include it where
// brivano_uikit is linked.
#include "core/network/network_failure.h"
#include "uikit/enum_names.h"
#include "uikit/status_alert.h"

namespace core {

inline uikit::StatusAlert networkFailureStatusAlert(const NetworkFailure& failure) {
    const NetworkFailureAlert alert = networkFailureToAlert(failure);
    uikit::StatusAlert out;
    using Type = uikit::StatusAlertType;
    using Close = uikit::AlertCloseType;
    out.type = uikit::enumValue<NetworkAlertType::info>(
        alert.type, {Type::success, Type::warning, Type::error, Type::info}, out.type);
    out.closeType = uikit::enumValue<NetworkAlertCloseType::dismissible>(
        alert.closeType, {Close::button, Close::disabled, Close::dismissible}, out.closeType);
    out.message = alert.message;
    out.detail = alert.detail;
    return out;
}

}  // namespace core
