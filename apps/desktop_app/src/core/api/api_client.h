#pragma once
// The one client of the vendor's REST API: builds JSON and multipart requests with the standard
// headers, logs requests and responses with every secret masked, and checks the status.
// Reading the reply and mapping failures belong to the caller (core/network, api_reply.h).
#include "core/foundation/app_config.h"
#include "core/foundation/errors.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QMap>
#include <QNetworkRequest>
#include <QPair>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>


namespace core {

enum class InterceptorType { logRequest, logResponse, resolveResponseStatus };

struct ApiRequestOptions {
    QList<InterceptorType> interceptors{InterceptorType::logRequest, InterceptorType::logResponse,
                                        InterceptorType::resolveResponseStatus};
    std::optional<QString> token;  // sent as "Authorization: Bearer <token>"
    std::optional<QString> body;   // JSON text, already encoded
    bool operator==(const ApiRequestOptions&) const = default;
};

// All three interceptors, no token, no body.
ApiRequestOptions defaultRequestOptions();

// The fields to replace in a copy; a field left empty keeps the base's value.
struct ApiRequestOptionsChange {
    std::optional<QList<InterceptorType>> interceptors = std::nullopt;
    std::optional<QString> token = std::nullopt;
    std::optional<QString> body = std::nullopt;
};
ApiRequestOptions requestOptions(const ApiRequestOptions& base, const ApiRequestOptionsChange& change);

// One file of a multipart upload.
struct ApiFilePart {
    QString fieldName;
    QByteArray content;
    QString fileName;
    QString contentType{};  // empty: "application/octet-stream"
};

using ApiHeaders = QList<QPair<QString, QString>>;

// The headers every request carries (case-insensitive names): "Content-Type" unless GET,
// "Authorization" when there is a token, "Accept".
ApiHeaders buildRequestHeaders(const ApiRequestOptions& options, bool isGet);

// A request ready to send: what the logs and the transport need.
struct ApiHttpRequest {
    QString method;  // "POST" for every multipart request
    QUrl url;
    ApiHeaders headers;
    QByteArray body;  // plain requests only
    bool isMultipart = false;
    QMap<QString, QString> fields;    // multipart only
    std::optional<ApiFilePart> file;  // multipart only
    QString text() const;             // "METHOD URL"
};

ApiHttpRequest buildHttpRequest(const ApiRequestOptions& options, const QString& method, const QUrl& url,
                                const std::optional<QMap<QString, QString>>& fields = std::nullopt,
                                const std::optional<ApiFilePart>& file = std::nullopt);

// A finished response: status line, headers and the whole body.
struct ApiResponse {
    int statusCode = 0;
    QString reasonPhrase;
    ApiHeaders headers;
    qint64 contentLength = -1;  // -1 when the server gave none
    QString requestMethod;
    QUrl requestUrl;
    QByteArray body;
    QString requestText() const;                // "METHOD URL"
    QString header(const QString& name) const;  // first value, case-insensitive name; empty when absent
};

// 200-299 pass; 500 throws NetworkFailure offlineServer "Server is unreachable!" (500);
// any other code throws UnsuccessfulStatusException "Unsuccessful response status code: N".
void checkResponseStatus(const ApiResponse& response);

// "[Interceptor][Request]" block, secrets masked.
void logApiRequest(const ApiHttpRequest& request);
// "[Interceptor][Response]" block, secrets masked.
void logApiResponse(const ApiResponse& response);

// Indented JSON with secrets masked, or "<non-JSON body, N chars>: " and the first 200 characters.
QString prettyLogBody(const QString& text);
// Headers as indented JSON with "Authorization" masked.
QString headersLogText(const ApiHeaders& headers);

// A plain-http address that is not loopback: secrets would travel in clear.
class InsecureTransportException : public AppException {
public:
    using AppException::AppException;
    QString typeName() const override { return QStringLiteral("InsecureTransportException"); }
};

class ApiClient {
public:
    static inline const QString kServiceName = QStringLiteral("ApiClient");
    static constexpr std::chrono::milliseconds kDefaultTransferTimeout{30000};

    // The single instance: "ApiClient has already been initialized!" on a second creation.
    // Writes "Instance is initialized." on the logger "ApiClient" before building.
    // Throws InsecureTransportException for a plain-http base that is not a loopback address.
    static ApiClient& create(const ApiEndpoints& endpoints);
    // "ApiClient has not been initialized!" before create().
    static ApiClient& instance();
    static bool exists();
    // Tests only: forgets the instance, so a second start in one process can point elsewhere.
    static void resetForTests();

    // Unguarded instance for tests and tools; the same checks of the endpoints.
    explicit ApiClient(ApiEndpoints endpoints);

    const ApiEndpoints& endpoints() const { return endpoints_; }
    const QString& apiBase() const { return endpoints_.apiBase; }
    const QString& syncBase() const { return endpoints_.syncBase; }
    // apiBase + path ("/api/Auth/login").
    QUrl apiUrl(const QString& path) const;

    void setTransferTimeout(std::chrono::milliseconds timeout) { transferTimeout_ = timeout; }
    std::chrono::milliseconds transferTimeout() const { return transferTimeout_; }

    // Sends on the calling thread's event loop (it needs one). The future completes with the
    // response, or fails with SocketException / HttpClientException / TimeoutException, or with
    // the status check's failure. Never throws itself.
    QFuture<ApiResponse> sendApiRequest(const ApiRequestOptions& options, const QString& method, const QUrl& url,
                                        const std::optional<QMap<QString, QString>>& fields = std::nullopt,
                                        const std::optional<ApiFilePart>& file = std::nullopt) const;

    QFuture<ApiResponse> postJson(const ApiRequestOptions& options, const QUrl& url,
                                  const std::optional<QMap<QString, QString>>& fields = std::nullopt,
                                  const std::optional<ApiFilePart>& file = std::nullopt) const;
    QFuture<ApiResponse> getJson(const ApiRequestOptions& options, const QUrl& url) const;
    QFuture<ApiResponse> patchRequest(const ApiRequestOptions& options, const QUrl& url) const;
    QFuture<ApiResponse> putRequest(const ApiRequestOptions& options, const QUrl& url) const;
    QFuture<ApiResponse> deleteRequest(const ApiRequestOptions& options, const QUrl& url) const;

    // Whether an origin may carry secrets: https anywhere, http only to a loopback host.
    static bool isAllowedOrigin(const QUrl& origin);

private:
    ApiEndpoints endpoints_;
    std::chrono::milliseconds transferTimeout_ = kDefaultTransferTimeout;
};

}  // namespace core
