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
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const UnsupportedError&) {
        return true;
    } catch (const StateError&) {
        return true;
    } catch (const std::logic_error&) {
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
        return NetworkFailure::invalidResponse();
    } catch (const FormatException&) {
        return NetworkFailure::invalidRequest();
    } catch (const NetworkFailure& failure) {
        return failure;
    } catch (...) {
        return NetworkFailure::unknownError();
    }
}

NetworkFailureAlert networkFailureToAlert(const NetworkFailure& failure) {
    NetworkFailureAlert alert;
    alert.closeType = NetworkAlertCloseType::disabled;
    alert.detail = failure.message();
    switch (failure.type()) {
        case NetworkExceptionType::offlineClient:
            alert.type = NetworkAlertType::warning;
            alert.message = QStringLiteral("This operation requires internet access.");
            break;
        case NetworkExceptionType::offlineServer:
            alert.type = NetworkAlertType::error;
            alert.message = QStringLiteral("This operation requires server access.");
            break;
        case NetworkExceptionType::malformedRequest:
            alert.type = NetworkAlertType::error;
            alert.message = QStringLiteral("Something went wrong with the request.");
            break;
        case NetworkExceptionType::malformedResponse:
            alert.type = NetworkAlertType::error;
            alert.message = QStringLiteral("Something went wrong with the response.");
            break;
        case NetworkExceptionType::unknown:
            alert.type = NetworkAlertType::error;
            alert.message = QStringLiteral("An unknown error occurred.");
            break;
    }
    return alert;
}

}  // namespace core
