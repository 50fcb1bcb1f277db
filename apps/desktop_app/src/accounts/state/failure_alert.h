#pragma once
// The alert a state object shows for a failed operation.
#include "uikit/status_alert.h"

#include <exception>

namespace accounts {

inline const QString kUnknownErrorText = QStringLiteral("An unknown error occurred.");

// A NetworkFailure gives its network alert; a missing users row after sign-in its own message
// (as an error); anything else "An unknown error occurred.".
uikit::StatusAlert failureAlert(std::exception_ptr error);
// The user-facing text of the same failure.
QString failureText(std::exception_ptr error);

}  // namespace accounts
