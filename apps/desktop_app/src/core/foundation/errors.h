#pragma once
// Exceptions of the application. They carry the stack of the place that raised them,
// because the start-up report and SEVERE log lines show one.
#include <QString>

#include <exception>
#include <stdexcept>

namespace core {

// Current call stack as text, one frame a line ("unavailable" where the platform gives none).
QString captureStackTrace(int skipFrames = 1);

class AppException : public std::runtime_error {
public:
    explicit AppException(const QString& message);
    // Name shown before the message in the error's text form ("StateError: ...").
    virtual QString typeName() const { return QStringLiteral("Exception"); }
    QString message() const { return message_; }
    QString stackTrace() const { return stackTrace_; }
    // Text form of the error as the logs and reports write it.
    virtual QString text() const { return message_; }

private:
    QString message_;
    QString stackTrace_;
};

// A programming error such as a second creation of a single service.
class UnsupportedError : public AppException {
public:
    using AppException::AppException;
    QString typeName() const override { return QStringLiteral("UnsupportedError"); }
    QString text() const override { return QStringLiteral("Unsupported operation: ") + message(); }
};

// Use of something that is not ready (a service not created yet, a setting not set).
class StateError : public AppException {
public:
    using AppException::AppException;
    QString typeName() const override { return QStringLiteral("StateError"); }
    QString text() const override { return QStringLiteral("Bad state: ") + message(); }
};

// Text form and stack of any caught exception; foreign exceptions have no stack of their own.
struct ErrorDescription {
    QString text;
    QString stackTrace;
};
ErrorDescription describeException(std::exception_ptr error);

}  // namespace core
