#pragma once
// The text a failed SMS request ends with: the NetworkFailure's message, else the error's own.
#include <QString>

#include <exception>

namespace messages {

QString smsFailureText(const std::exception_ptr& error);

}  // namespace messages
