#pragma once
// A job's argument out of range: the job fails whole and the caller shows the message.
#include <stdexcept>
#include <string>

namespace printers {

class JobArgumentError : public std::invalid_argument {
public:
    JobArgumentError(std::string argumentName, const std::string& message, double value)
        : std::invalid_argument(message), argumentName_(std::move(argumentName)), value_(value) {}
    // The argument's name ("size.width", "copies", ...).
    const std::string& argumentName() const { return argumentName_; }
    double value() const { return value_; }

private:
    std::string argumentName_;
    double value_;
};

inline constexpr const char* kMustBeGreaterThanZero = "Must be greater than 0";
inline constexpr const char* kMustBeZeroOrGreater = "Must be 0 or greater";

}  // namespace printers
