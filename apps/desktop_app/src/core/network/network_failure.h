#pragma once
// One failure type for everything that can go wrong between a screen and the vendor's API,
// and the alert a screen shows for it.
#include "core/foundation/errors.h"

#include <QString>

#include <exception>
#include <optional>

namespace core {

enum class NetworkExceptionType { offlineClient, offlineServer, malformedRequest, malformedResponse, unknown };

QString networkExceptionTypeName(NetworkExceptionType type);

class NetworkFailure : public AppException {
public:
    NetworkFailure(NetworkExceptionType type, const QString& message, std::optional<int> statusCode = std::nullopt);
    QString typeName() const override { return QStringLiteral("NetworkFailure"); }
    QString text() const override;

    NetworkExceptionType type() const { return type_; }
    std::optional<int> statusCode() const { return statusCode_; }

    bool operator==(const NetworkFailure& other) const {
        return type_ == other.type_ && statusCode_ == other.statusCode_ && message() == other.message();
    }

    // The fixed failures.
    static NetworkFailure clientOffline();      // offlineClient "Client Offline"
    static NetworkFailure serverUnreachable();  // offlineServer "Server Unreachable"
    static NetworkFailure serverOffline();      // offlineServer "Server Offline"
    static NetworkFailure serverError500();     // offlineServer "Server is unreachable!", 500
    static NetworkFailure invalidRequest();     // malformedRequest "Invalid Request"
    static NetworkFailure invalidResponse();    // malformedResponse "Invalid Response"
    static NetworkFailure unknownError();       // unknown "Unknown Error"

private:
    NetworkExceptionType type_;
    std::optional<int> statusCode_;
};

// ---- Errors raised below the mapping (transport, format, status, tokens, server refusals) ----

// The connection could not be made or broke (refused, host not found, closed by the peer).
class SocketException : public AppException {
public:
    using AppException::AppException;
    QString typeName() const override { return QStringLiteral("SocketException"); }
};

// Any other failure of the HTTP client or of the HTTP protocol (TLS, bad reply, unsupported scheme).
class HttpClientException : public AppException {
public:
    using AppException::AppException;
    QString typeName() const override { return QStringLiteral("ClientException"); }
};

// No complete reply within the transfer time-out.
class TimeoutException : public AppException {
public:
    using AppException::AppException;
    QString typeName() const override { return QStringLiteral("TimeoutException"); }
};

// A text that does not have the expected format (not UTF-8, not JSON, wrong shape).
class FormatException : public AppException {
public:
    using AppException::AppException;
    QString typeName() const override { return QStringLiteral("FormatException"); }
    QString text() const override { return QStringLiteral("FormatException: ") + message(); }
};

// A reply that lacks a key or has a value of the wrong type. The message is the reader's
// prefix ("Invalid json: ", "Invalid data: ", "Invalid data ") and the decoded reply.
class InvalidJsonException : public FormatException {
public:
    using FormatException::FormatException;
    QString typeName() const override { return QStringLiteral("InvalidJsonException"); }
    QString text() const override { return message(); }
};

// A status outside 200-299 other than 500. The message is "Unsuccessful response status code: N";
// the reply body is kept (never logged) for callers that read the server's explanation.
class UnsuccessfulStatusException : public AppException {
public:
    UnsuccessfulStatusException(int statusCode, QByteArray body);
    QString typeName() const override { return QStringLiteral("Exception"); }
    int statusCode() const { return statusCode_; }
    const QByteArray& responseBody() const { return body_; }

private:
    int statusCode_;
    QByteArray body_;
};

class TokenException : public AppException {
public:
    using AppException::AppException;
};

// "Token is not initialized."
class TokenNotInitializedException : public TokenException {
public:
    TokenNotInitializedException();
    QString typeName() const override { return QStringLiteral("TokenNotInitializedException"); }
};

// "Token is invalid."
class InvalidTokenException : public TokenException {
public:
    InvalidTokenException();
    QString typeName() const override { return QStringLiteral("InvalidTokenException"); }
};

class ApiException : public AppException {
public:
    using AppException::AppException;
};

// The "message" of a reply whose "success" is false.
class ApiMessageException : public ApiException {
public:
    using ApiException::ApiException;
    QString typeName() const override { return QStringLiteral("ApiMessageException"); }
};

// Programming errors (a service used before creation, a broken invariant): never retried and
// never turned into a NetworkFailure.
bool isProgramError(const std::exception_ptr& error);

// Maps any error to its NetworkFailure: socket, other client/protocol error, time-out,
// format error, NetworkFailure itself, anything else.
NetworkFailure toNetworkFailure(const std::exception_ptr& error);

// ---- The alert a screen shows for a failure ----

enum class NetworkAlertType { success, warning, error, info };
enum class NetworkAlertCloseType { button, disabled, dismissible };

struct NetworkFailureAlert {
    NetworkAlertType type = NetworkAlertType::info;
    NetworkAlertCloseType closeType = NetworkAlertCloseType::disabled;
    QString message;  // shown to the user (English only)
    QString detail;   // the failure's technical message
    bool operator==(const NetworkFailureAlert&) const = default;
};

NetworkFailureAlert networkFailureToAlert(const NetworkFailure& failure);

}  // namespace core
