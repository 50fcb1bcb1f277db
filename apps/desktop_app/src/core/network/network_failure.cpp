/*
 * Builds the network failures and translates them in two steps on the way to a screen:
 * toNetworkFailure turns a caught exception into a NetworkFailure, and networkFailureToAlert turns
 * that into an alert. Both the name list and the alert list follow the order of
 * NetworkExceptionType and must change with it. isProgramError is a separate test for callers to
 * make first, since toNetworkFailure does not consult it and would map a std::logic_error to an
 * unknown error.
 */
#include "core/network/network_failure.h"

#include "uikit/enum_names.h"

#include <new>
#include <stdexcept>

namespace core {

QString networkExceptionTypeName(NetworkExceptionType type) {
    return uikit::enumName<NetworkExceptionType::unknown>(
        type, {"offlineClient", "offlineServer", "malformedRequest", "malformedResponse", "unknown"});
}

NetworkFailure::NetworkFailure(NetworkExceptionType type, const QString& message, std::optional<int> statusCode)
    : AppException(message),
      type_(type),
      statusCode_(statusCode) {}

QString NetworkFailure::text() const {
    // Both values are inserted in one call, so a "%1" inside the message is not replaced. With a
    // status the text reads, for example, NetworkFailure(offlineServer, Server is unreachable!,
    // 500).
    QString out = QStringLiteral("NetworkFailure(%1, %2").arg(networkExceptionTypeName(type_), message());
    if (statusCode_) out += QStringLiteral(", %1").arg(*statusCode_);
    return out + u')';
}

NetworkFailure NetworkFailure::clientOffline() {
    return {NetworkExceptionType::offlineClient, QStringLiteral("Client Offline")};
}
NetworkFailure NetworkFailure::serverUnreachable() {
    return {NetworkExceptionType::offlineServer, QStringLiteral("Server Unreachable")};
}
NetworkFailure NetworkFailure::serverOffline() {
    return {NetworkExceptionType::offlineServer, QStringLiteral("Server Offline")};
}
// The only fixed failure with a status code, which also makes it unequal to the other
// offlineServer failures.
NetworkFailure NetworkFailure::serverError500() {
    return {NetworkExceptionType::offlineServer, QStringLiteral("Server is unreachable!"), 500};
}
NetworkFailure NetworkFailure::invalidRequest() {
    return {NetworkExceptionType::malformedRequest, QStringLiteral("Invalid Request")};
}
NetworkFailure NetworkFailure::invalidResponse() {
    return {NetworkExceptionType::malformedResponse, QStringLiteral("Invalid Response")};
}
NetworkFailure NetworkFailure::unknownError() {
    return {NetworkExceptionType::unknown, QStringLiteral("Unknown Error")};
}

UnsuccessfulStatusException::UnsuccessfulStatusException(int statusCode, QByteArray body)
    : AppException(QStringLiteral("Unsuccessful response status code: %1").arg(statusCode)),
      statusCode_(statusCode),
      body_(std::move(body)) {}

TokenNotInitializedException::TokenNotInitializedException()
    : TokenException(QStringLiteral("Token is not initialized.")) {}

InvalidTokenException::InvalidTokenException() : TokenException(QStringLiteral("Token is invalid.")) {}

bool isProgramError(const std::exception_ptr& error) {
    // No error at all is not a program error. Otherwise the exception must be rethrown, as its
    // type can only be examined in a catch clause.
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const UnsupportedError&) {
        return true;
    } catch (const StateError&) {
        return true;
    } catch (const std::logic_error&) {
        // Covers the derived standard types too, such as std::out_of_range and
        // std::invalid_argument.
        return true;
    } catch (const std::bad_alloc&) {
        return true;
    } catch (...) {
        return false;
    }
}

NetworkFailure toNetworkFailure(const std::exception_ptr& error) {
    if (!error) return NetworkFailure::unknownError();
    try {
        std::rethrow_exception(error);
    } catch (const SocketException&) {
        return NetworkFailure::serverUnreachable();
    } catch (const HttpClientException&) {
        return NetworkFailure::invalidResponse();
    } catch (const TimeoutException&) {
        return NetworkFailure::serverOffline();
    } catch (const InvalidJsonException&) {
        // Must be caught before its base class FormatException, or a bad reply would be reported
        // as a bad request.
        return NetworkFailure::invalidResponse();
    } catch (const FormatException&) {
        return NetworkFailure::invalidRequest();
    } catch (const NetworkFailure& failure) {
        // Returned as it came, so its own message and status code survive a second mapping.
        return failure;
    } catch (...) {
        // UnsuccessfulStatusException, the token errors and ApiMessageException end here as well.
        // Their message, status code and body are lost, so a caller that needs them has to catch
        // them before mapping.
        return NetworkFailure::unknownError();
    }
}

NetworkFailureAlert networkFailureToAlert(const NetworkFailure& failure) {
    NetworkFailureAlert alert;
    alert.closeType = NetworkAlertCloseType::disabled;
    // The technical message goes beside the user's text: for serverError500 the detail is "Server
    // is unreachable!" and the message "This operation requires server access."
    alert.detail = failure.message();
    // The alert's type and message for each kind of failure.
    struct Kind {
        NetworkAlertType type;
        const char* message;
    };
    // One entry per enumerator, in declaration order: offlineClient takes the first, the sole
    // warning, and unknown the last. The final Kind is the fallback and keeps the alert's default
    // type.
    const Kind kind = uikit::enumValue<NetworkExceptionType::unknown>(
        failure.type(),
        {Kind{NetworkAlertType::warning, "This operation requires internet access."},
         Kind{NetworkAlertType::error, "This operation requires server access."},
         Kind{NetworkAlertType::error, "Something went wrong with the request."},
         Kind{NetworkAlertType::error, "Something went wrong with the response."},
         Kind{NetworkAlertType::error, "An unknown error occurred."}},
        Kind{alert.type, nullptr});
    alert.type = kind.type;
    // The fallback has a null text, which leaves the alert's message empty.
    if (kind.message) alert.message = QString::fromUtf8(kind.message);
    return alert;
}

}  // namespace core
