/*
 * Sends HTTP requests through Qt and delivers each outcome as a future. The verb methods all lead
 * to sendApiRequest, which checks the address, builds the request from the options, sends it and
 * settles a promise once Qt reports the reply as finished. The interceptors listed in the options
 * decide whether the request and reply are logged and whether a status outside 2xx counts as a
 * failure. Errors found before sending, transport errors and refused statuses all reach the caller
 * as exceptions in that future. A client must be built with endpoints that pass the same origin
 * rule as the requests themselves.
 */
#include "core/api/api_client.h"

#include "core/foundation/app_log.h"
#include "core/foundation/future_steps.h"
#include "core/foundation/logger.h"
#include "core/foundation/secrets.h"
#include "core/foundation/service_slot.h"
#include "core/network/network_failure.h"

#include <QHostAddress>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPromise>
#include <QRandomGenerator>
#include <QStringDecoder>

namespace core {

namespace {

const QString kContentType = QStringLiteral("Content-Type");
const QString kAuthorization = QStringLiteral("Authorization");
const QString kAccept = QStringLiteral("Accept");
const QString kJson = QStringLiteral("application/json");

// Header names are compared without regard to case, as HTTP does, so setting content-type replaces
// an existing Content-Type in its place instead of adding a second one.
void setHeader(ApiHeaders& headers, const QString& name, const QString& value) {
    for (auto& header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
            header = {name, value};
            return;
        }
    }
    headers.append({name, value});
}

// Qt writes four blanks per level; the logs use two.
QString indentedJson(const QJsonDocument& document) {
    // Qt ends indented output with a newline; without the trim the split would yield an empty last
    // line.
    const QString text = QString::fromUtf8(document.toJson(QJsonDocument::Indented)).trimmed();
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) {
        // Counts leading blanks only, so blanks inside string values are kept. A line at the
        // second level has 8 and comes out with 4.
        qsizetype blanks = 0;
        while (blanks < line.size() && line.at(blanks) == u' ') ++blanks;
        line = QString(blanks / 2, u' ') + line.mid(blanks);
    }
    return lines.join(u'\n');
}

QString indentedJson(const QJsonValue& value) {
    if (value.isObject()) return indentedJson(QJsonDocument(value.toObject()));
    if (value.isArray()) return indentedJson(QJsonDocument(value.toArray()));
    // A scalar: wrap it so Qt writes it, then take it out again.
    const QString wrapped = QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
    // Cuts off the brackets of the one-element array: [42] has 4 characters, and the 2 from index
    // 1 on are 42.
    return wrapped.mid(1, wrapped.size() - 2);
}

// Appends four random 32-bit numbers in hex. Each is padded to 8 digits, 255 becoming 000000ff, so
// the random part is always 32 digits long and very unlikely to occur inside a part's content.
QString newBoundary() {
    QString boundary = QStringLiteral("brivano-boundary-");
    for (int i = 0; i < 4; ++i)
        boundary += QString::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, u'0');
    return boundary;
}

bool isLoopbackHost(const QString& host) {
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) return true;
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

// Takes text/html; charset="UTF-8" apart at the semicolons, skips the 8 characters of charset= and
// drops the quotes, giving UTF-8. The result is empty if the header names no charset.
QString charsetOf(const QString& contentType) {
    for (const QString& part : contentType.split(u';')) {
        const QString trimmed = part.trimmed();
        if (trimmed.startsWith(QStringLiteral("charset="), Qt::CaseInsensitive))
            return trimmed.mid(8).remove(u'"').trimmed();
    }
    return {};
}

// An unknown charset name gives an invalid decoder and falls back to UTF-8, as does a missing one.
// The decoded text is for the log; the response keeps its raw bytes.
QString decodeForLog(const QByteArray& bytes, const QString& charset) {
    if (!charset.isEmpty()) {
        QStringDecoder decoder(charset.toLatin1().constData());
        if (decoder.isValid()) return decoder.decode(bytes);
    }
    return QString::fromUtf8(bytes);
}

// An empty origin is skipped, so either server may be left unset. A filled one must parse, have a
// host and pass the transport rule, or the exception stops the construction of the client.
void checkEndpoints(const ApiEndpoints& endpoints) {
    for (const QString& origin : {endpoints.apiBase, endpoints.syncBase}) {
        if (origin.isEmpty()) continue;
        const QUrl url(origin);
        if (!url.isValid() || url.host().isEmpty())
            throw UnsupportedError(QStringLiteral("Invalid server address: ") + origin);
        if (!ApiClient::isAllowedOrigin(url))
            throw InsecureTransportException(QStringLiteral("Refusing plain http to a host that is not loopback: ") +
                                             url.host());
    }
}

// Transport failures: Qt reports HTTP error statuses as errors too; those are answers, not failures.
bool isStatusError(QNetworkReply::NetworkError error) {
    // These are Qt's error numbers, not HTTP statuses: a 404 reply is reported as 203 and a 500
    // reply as 401. A 400 reply arrives as ProtocolInvalidOperationError, which lies outside both
    // ranges and is therefore named separately.
    const int code = static_cast<int>(error);
    return (code >= 201 && code <= 299) || (code >= 401 && code <= 499) ||
           error == QNetworkReply::ProtocolInvalidOperationError;
}

// Sorts Qt's errors into three exception types: no connection, time-out and everything else. A
// failed TLS handshake, for example, ends in the default branch.
std::exception_ptr transportFailure(QNetworkReply::NetworkError error, const QString& text) {
    switch (error) {
        case QNetworkReply::ConnectionRefusedError:
        case QNetworkReply::RemoteHostClosedError:
        case QNetworkReply::HostNotFoundError:
        case QNetworkReply::TemporaryNetworkFailureError:
        case QNetworkReply::NetworkSessionFailedError:
        case QNetworkReply::BackgroundRequestNotAllowedError:
        case QNetworkReply::UnknownNetworkError:
        case QNetworkReply::ProxyConnectionRefusedError:
        case QNetworkReply::ProxyConnectionClosedError:
        case QNetworkReply::ProxyNotFoundError:
            return std::make_exception_ptr(SocketException(text));
        case QNetworkReply::TimeoutError:
        case QNetworkReply::OperationCanceledError:  // the transfer time-out aborts the reply
        case QNetworkReply::ProxyTimeoutError:
            return std::make_exception_ptr(TimeoutException(text));
        default:
            return std::make_exception_ptr(HttpClientException(text));
    }
}

}  // namespace

ApiRequestOptions defaultRequestOptions() { return ApiRequestOptions{}; }

// Fields not set in the change keep the base value. A set one replaces it whole, so a new
// interceptor list is not merged with the old one.
ApiRequestOptions requestOptions(const ApiRequestOptions& base, const ApiRequestOptionsChange& change) {
    ApiRequestOptions out = base;
    if (change.interceptors) out.interceptors = *change.interceptors;
    if (change.token) out.token = *change.token;
    if (change.body) out.body = *change.body;
    return out;
}

// A GET gets no Content-Type, and without a token there is no Authorization header at all.
ApiHeaders buildRequestHeaders(const ApiRequestOptions& options, bool isGet) {
    ApiHeaders headers;
    if (!isGet) headers.append({kContentType, kJson});
    if (options.token) headers.append({kAuthorization, QStringLiteral("Bearer ") + *options.token});
    headers.append({kAccept, kJson});
    return headers;
}

QString ApiHttpRequest::text() const { return method + u' ' + url.toString(QUrl::RemovePassword); }

// A file decides the form of the request: with one it is a multipart POST, and both the method
// argument and the body in the options are ignored. Without one the fields are ignored and the
// body comes from the options.
ApiHttpRequest buildHttpRequest(const ApiRequestOptions& options, const QString& method, const QUrl& url,
                                const std::optional<QMap<QString, QString>>& fields,
                                const std::optional<ApiFilePart>& file) {
    ApiHttpRequest request;
    request.url = url;
    if (file) {
        request.method = QStringLiteral("POST");
        request.isMultipart = true;
        request.file = file;
        if (fields) request.fields = *fields;
    } else {
        // Upper case is needed for the comparison with GET further down, which controls the
        // Content-Type header.
        request.method = method.toUpper();
        if (options.body) request.body = options.body->toUtf8();
    }
    for (const auto& [name, value] : buildRequestHeaders(options, request.method == QStringLiteral("GET")))
        setHeader(request.headers, name, value);
    return request;
}

QString ApiResponse::requestText() const { return requestMethod + u' ' + requestUrl.toString(QUrl::RemovePassword); }

// Returns the first match. An absent header and one with an empty value look the same to the
// caller.
QString ApiResponse::header(const QString& name) const {
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

// Redirect statuses such as 304 also count as failures here. Status 500 has its own failure, which
// does not carry the body, so it must be tested before the general throw.
void checkResponseStatus(const ApiResponse& response) {
    if (response.statusCode >= 200 && response.statusCode <= 299) return;
    if (response.statusCode == 500) throw NetworkFailure::serverError500();
    throw UnsuccessfulStatusException(response.statusCode, response.body);
}

QString prettyLogBody(const QString& text) {
    QJsonParseError error;
    // Qt parses only objects and arrays; scalars are wrapped to be read the same way.
    const QJsonDocument document = QJsonDocument::fromJson((u'[' + text + u']').toUtf8(), &error);
    // The size test rejects text that becomes valid only through the added brackets: 1, 2 would
    // parse as two elements. Such text is logged as a non-JSON body instead.
    if (error.error == QJsonParseError::NoError && document.isArray() && document.array().size() == 1)
        return indentedJson(maskSecrets(document.array().first()));
    return QStringLiteral("<non-JSON body, %1 chars>: ").arg(text.size()) + truncateLogText(text, 200);
}

// A JSON object holds one value per name, so repeated headers are joined: two Set-Cookie lines
// with a and b show as a, b. The Authorization value is replaced by the mask in whatever case the
// name is written.
QString headersLogText(const ApiHeaders& headers) {
    QJsonObject object;
    for (const auto& [name, value] : headers) {
        const bool secret = name.compare(kAuthorization, Qt::CaseInsensitive) == 0;
        const QString shown = secret ? kSecretMask : value;
        object.insert(name,
                      object.contains(name) ? object.value(name).toString() + QStringLiteral(", ") + shown : shown);
    }
    return indentedJson(QJsonDocument(object));
}

void logApiRequest(const ApiHttpRequest& request) {
    appLog(QStringLiteral("[Request]"), QStringLiteral("[Interceptor]"), 0);
    appLog(QStringLiteral("Method: ") + request.method);
    appLog(QStringLiteral("URL: ") + request.url.toString(QUrl::RemovePassword));
    if (!request.headers.isEmpty()) appLog(QStringLiteral("Headers: ") + headersLogText(request.headers));
    if (!request.isMultipart) {
        const QString body = QString::fromUtf8(request.body);
        if (!body.isEmpty()) appLog(QStringLiteral("Body: ") + prettyLogBody(body));
    } else if (!request.fields.isEmpty()) {
        // For a multipart request just the text fields are logged; the file's content is left out.
        QJsonObject fields;
        for (auto it = request.fields.begin(); it != request.fields.end(); ++it) fields.insert(it.key(), it.value());
        appLog(QStringLiteral("Fields: ") + indentedJson(maskSecrets(fields)));
    }
}

void logApiResponse(const ApiResponse& response) {
    appLog(QStringLiteral("[Response]"), QStringLiteral("[Interceptor]"), 0);
    appLog(QStringLiteral("Status: %1 | %2").arg(response.statusCode).arg(response.reasonPhrase));
    appLog(QStringLiteral("Request: ") + response.requestText());
    if (!response.headers.isEmpty()) appLog(QStringLiteral("Headers: ") + headersLogText(response.headers));
    // The charset comes from the reply's own Content-Type header, because the body is still
    // undecoded bytes at this point.
    const QString body = decodeForLog(response.body, charsetOf(response.header(kContentType)));
    if (!body.isEmpty()) appLog(QStringLiteral("Body: ") + prettyLogBody(body));
}

// ---- ApiClient ----

ApiClient& ApiClient::create(const ApiEndpoints& endpoints) {
    return ServiceSlot<ApiClient>::create(
        [&] { return std::make_unique<ApiClient>(endpoints); },
        [] { Logger::get(kServiceName).info(QStringLiteral("Instance is initialized.")); });
}

ApiClient& ApiClient::instance() { return ServiceSlot<ApiClient>::instance(); }

bool ApiClient::exists() { return ServiceSlot<ApiClient>::exists(); }

void ApiClient::resetForTests() { ServiceSlot<ApiClient>::resetForTests(); }

// The check has to use the member, since the parameter has already been moved from.
ApiClient::ApiClient(ApiEndpoints endpoints) : endpoints_(std::move(endpoints)) { checkEndpoints(endpoints_); }

// Plain text concatenation, so exactly one side must supply the slash: a base ending in v1 plus
// units would give v1units.
QUrl ApiClient::apiUrl(const QString& path) const { return QUrl(endpoints_.apiBase + path); }

// Allows https to any host and plain http to loopback hosts; other schemes, or none, are refused.
bool ApiClient::isAllowedOrigin(const QUrl& origin) {
    const QString scheme = origin.scheme().toLower();
    if (scheme == QStringLiteral("https")) return true;
    return scheme == QStringLiteral("http") && isLoopbackHost(origin.host());
}

// Returns at once; the future is settled later by the finished handler, so the calling thread
// needs a running Qt event loop. Nothing is thrown to the caller directly, as the outer catch
// passes exceptions into the future.
QFuture<ApiResponse> ApiClient::sendApiRequest(const ApiRequestOptions& options, const QString& method, const QUrl& url,
                                               const std::optional<QMap<QString, QString>>& fields,
                                               const std::optional<ApiFilePart>& file) const {
    auto promise = startedPromise<ApiResponse>();
    QFuture<ApiResponse> future = promise->future();
    auto fail = failOf(promise);

    try {
        if (!url.isValid() || url.host().isEmpty())
            throw HttpClientException(QStringLiteral("Invalid request address"));
        // The constructor checked just the configured origins, while this address comes from the
        // caller. The test precedes building and logging, so a refused request leaves no log
        // entry.
        if (!isAllowedOrigin(url))
            throw InsecureTransportException(QStringLiteral("Refusing plain http to a host that is not loopback: ") +
                                             url.host());

        const ApiHttpRequest request = buildHttpRequest(options, method, url, fields, file);
        const QList<InterceptorType>& interceptors = options.interceptors;
        if (interceptors.contains(InterceptorType::logRequest)) logApiRequest(request);

        QNetworkRequest networkRequest(url);
        // When the time runs out Qt aborts the reply with OperationCanceledError, which
        // transportFailure turns into a TimeoutException.
        networkRequest.setTransferTimeout(static_cast<int>(transferTimeout_.count()));
        // A redirect to another origin would hand it the bearer token.
        networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                    QNetworkRequest::SameOriginRedirectPolicy);
        for (const auto& [name, value] : request.headers) networkRequest.setRawHeader(name.toLatin1(), value.toUtf8());

        // One HTTP client per request, released with its reply.
        auto* manager = new QNetworkAccessManager();
        // A proxy on another machine would take a loopback address for its own, so these requests
        // go out directly.
        if (isLoopbackHost(url.host())) manager->setProxy(QNetworkProxy::NoProxy);

        QNetworkReply* reply = nullptr;
        if (request.isMultipart) {
            const QString boundary = newBoundary();
            // Replaces the JSON type that buildRequestHeaders gives to non-GET requests. The
            // receiver needs the boundary stated here to split the body, so it must equal the one
            // set on the multipart object.
            networkRequest.setRawHeader(kContentType.toLatin1(),
                                        (QStringLiteral("multipart/form-data; boundary=") + boundary).toLatin1());
            auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
            multipart->setBoundary(boundary.toLatin1());
            for (auto it = request.fields.begin(); it != request.fields.end(); ++it) {
                QHttpPart part;
                part.setRawHeader("Content-Disposition",
                                  QStringLiteral("form-data; name=\"%1\"").arg(it.key()).toUtf8());
                part.setBody(it.value().toUtf8());
                multipart->append(part);
            }
            QHttpPart filePart;
            filePart.setRawHeader("Content-Type", request.file->contentType.isEmpty()
                                                      ? QByteArray("application/octet-stream")
                                                      : request.file->contentType.toLatin1());
            filePart.setRawHeader("Content-Disposition", QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"")
                                                             .arg(request.file->fieldName, request.file->fileName)
                                                             .toUtf8());
            filePart.setBody(request.file->content);
            multipart->append(filePart);
            reply = manager->post(networkRequest, multipart);
            // Qt reads the parts while sending, so they must live as long as the reply. As its
            // child they are deleted with it, and the reply in turn belongs to the manager.
            multipart->setParent(reply);
        } else {
            reply = manager->sendCustomRequest(networkRequest, request.method.toLatin1(), request.body);
        }

        // Interceptors and request are captured by copy, because the options and locals of this
        // call may be gone when the reply ends. The shared promise is kept alive the same way.
        QObject::connect(reply, &QNetworkReply::finished, manager, [promise, reply, manager, interceptors, request] {
            // The deletion is deferred to the event loop, because the reply is a child of the
            // manager, is emitting this signal and is still read below.
            manager->deleteLater();
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            const QNetworkReply::NetworkError error = reply->error();
            // Both tests are needed: a connection that breaks after the headers has a valid status
            // but is still a transport failure, whereas a 404 has an error code and goes on as an
            // answer.
            if (!status.isValid() || (error != QNetworkReply::NoError && !isStatusError(error))) {
                promise->setException(transportFailure(error, reply->errorString()));
                promise->finish();
                return;
            }
            ApiResponse response;
            response.statusCode = status.toInt();
            response.reasonPhrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
            for (const auto& [name, value] : reply->rawHeaderPairs())
                response.headers.append({QString::fromLatin1(name), QString::fromUtf8(value)});
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            // A length of -1 means that the reply gave no Content-Length, as distinct from an
            // announced empty body.
            response.contentLength = length.isValid() ? length.toLongLong() : -1;
            response.requestMethod = request.method;
            response.requestUrl = request.url;
            response.body = reply->readAll();
            // The status check and the logging can throw, and an exception must not escape from a
            // slot into Qt's event loop, so it is stored in the promise.
            try {
                // The status check comes before anyone reads the body, so a refused reply is never logged.
                if (interceptors.contains(InterceptorType::resolveResponseStatus)) checkResponseStatus(response);
                if (interceptors.contains(InterceptorType::logResponse)) logApiResponse(response);
                // Comes last because the move empties the response that the check and the log
                // still need.
                promise->addResult(std::move(response));
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        });
    } catch (...) {
        fail(std::current_exception());
    }
    return future;
}

// With a file this goes out as multipart rather than JSON, and the fields count only in that case.
// A JSON body has to be placed in the options.
QFuture<ApiResponse> ApiClient::postJson(const ApiRequestOptions& options, const QUrl& url,
                                         const std::optional<QMap<QString, QString>>& fields,
                                         const std::optional<ApiFilePart>& file) const {
    return sendApiRequest(options, QStringLiteral("POST"), url, fields, file);
}

QFuture<ApiResponse> ApiClient::getJson(const ApiRequestOptions& options, const QUrl& url) const {
    return sendApiRequest(options, QStringLiteral("GET"), url);
}

// As with PUT and DELETE below, there is no body parameter; a body is taken from the options, and
// without one the request is sent empty.
QFuture<ApiResponse> ApiClient::patchRequest(const ApiRequestOptions& options, const QUrl& url) const {
    return sendApiRequest(options, QStringLiteral("PATCH"), url);
}

QFuture<ApiResponse> ApiClient::putRequest(const ApiRequestOptions& options, const QUrl& url) const {
    return sendApiRequest(options, QStringLiteral("PUT"), url);
}

QFuture<ApiResponse> ApiClient::deleteRequest(const ApiRequestOptions& options, const QUrl& url) const {
    return sendApiRequest(options, QStringLiteral("DELETE"), url);
}

}  // namespace core
