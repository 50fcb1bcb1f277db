/*
 * Talks to the server about invoice scans, with every request built and sent inside a function
 * handed to core::runApiCall. That function reads the session token from storage at call time, so
 * a token is never kept here between calls. Replies in JSON pass through one chain: the body is
 * parsed as an object, its success flag is tested, and only then are models read from it. The
 * image download skips that chain and instead has its address checked before the token is
 * attached. No method changes the repository's own state.
 */
#include "purchase_orders/data/invoice_scan_repository.h"

#include "core/api/api_call.h"
#include "core/api/api_reply.h"
#include "core/network/network_failure.h"
#include "core/tokens/session_token_repository.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

namespace purchase_orders {

namespace {
using json = nlohmann::json;

// Makes an id or status fit for one path segment or one query value: "a/b&c" becomes "a%2Fb%26c",
// so its "/" and "&" cannot split the address. The encoded bytes are plain ASCII, which Latin-1
// reads without loss.
QString part(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

// The reply body as a JSON object; text that is not JSON is a format error, another top level a
// type error.
json replyObject(const core::ApiResponse& response) {
    const QString text = core::readResponseText(response);
    // The false turns parse exceptions off; bad text then comes back as a discarded value, which
    // must be tested before the value is used.
    json reply = json::parse(text.toStdString(), nullptr, false);
    if (reply.is_discarded()) throw core::FormatException(QStringLiteral("The reply is not JSON"));
    if (!reply.is_object()) throw ScanJsonTypeError(QStringLiteral("The reply is not a JSON object"));
    return reply;
}

// Only a JSON true counts. A missing key, 1 or "true" gives false, and the type test has to come
// before get<bool>(), which throws for a value that is not a boolean.
bool succeeded(const json& reply) {
    const auto it = reply.find("success");
    return it != reply.end() && it->is_boolean() && it->get<bool>();
}

// Because this never returns, callers can use the reply right after their check without an else
// branch. The whole reply goes into the message.
[[noreturn]] void invalidData(const json& reply) {
    throw core::InvalidJsonException(QStringLiteral("Invalid data ") + QString::fromStdString(reply.dump()));
}

// The file name as the multipart header carries it: a quote or a line break would end the header.
QString headerSafeFileName(const QString& path) {
    // Cuts at both separators whatever the platform, so "C:\in\a.pdf" and "/in/a.pdf" both give
    // "a.pdf".
    QString name = path.section(u'/', -1).section(u'\\', -1);
    for (QChar& c : name)
        if (c == u'"' || c == u'\r' || c == u'\n') c = u'_';
    return name;
}

// The file part of a multipart body: the file's bytes under `field`, its name as the file name.
core::ApiFilePart multipartFileFromPath(const QString& field, const QString& filePath, const QString& contentType) {
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        throw core::AppException(QStringLiteral("Cannot open the file: ") + file.errorString());
    return {field, file.readAll(), headerSafeFileName(filePath), contentType};
}

}  // namespace

std::optional<QUrl> invoiceImageUrl(const QString& apiBase, const QString& sourceFileUrl) {
    // The path is simply appended to the base. Without its leading "/", a text such as ".x/y"
    // would lengthen the host name of a base that ends in its host.
    if (!sourceFileUrl.startsWith(u'/') || sourceFileUrl.startsWith(QStringLiteral("//"))) return std::nullopt;
    const QUrl base(apiBase);
    const QUrl url(apiBase + sourceFileUrl);
    // port(-1) gives -1 when no port is written, so an address without one matches a base without
    // one. A base that itself carries user info yields no image address.
    if (!url.isValid() || url.scheme() != base.scheme() || url.host() != base.host() || url.port(-1) != base.port(-1) ||
        !url.userInfo().isEmpty())
        return std::nullopt;
    return url;
}

QString invoiceFileContentType(const QString& path) {
    // Matches by extension alone: the content is not read, so a renamed file gets the type of its
    // new name.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault()) return QStringLiteral("application/octet-stream");
    return type.name();
}

// Keeps references only; the client, storage and connectivity service must outlive the repository
// and any call still running.
PurchaseInvoiceScanRepository::PurchaseInvoiceScanRepository(const core::ApiClient& client,
                                                             const core::StorageClient& storage,
                                                             core::ConnectivityService& connectivity)
    : client_(client),
      storage_(storage),
      connectivity_(connectivity),
      logger_(core::Logger::get(QStringLiteral("PurchaseInvoiceScanRepository"))) {}

QFuture<InvoiceScanResult> PurchaseInvoiceScanRepository::uploadInvoiceForScan(
    const QString& businessId, const QString& filePath, const std::optional<QString>& supplierId) {
    // Local pointers let the [=] lambda copy what it needs instead of capturing this, so it
    // reaches the client and storage without going through the repository.
    const core::ApiClient* api = &client_;
    const core::StorageClient* store = &storage_;
    return core::runApiCall<InvoiceScanResult>(&connectivity_, logger_, {}, [=]() -> QFuture<InvoiceScanResult> {
        const core::ApiFilePart filePart =
            multipartFileFromPath(QStringLiteral("file"), filePath, invoiceFileContentType(filePath));
        QMap<QString, QString> fields;
        fields.insert(QStringLiteral("businessId"), businessId);
        // A present but empty supplier id is still sent, as an empty field.
        if (supplierId) fields.insert(QStringLiteral("supplierId"), *supplierId);
        const core::ApiRequestOptions options =
            core::requestOptions(core::defaultRequestOptions(), {.token = core::requireTokenRecord(*store).token});
        return api->postJson(options, api->apiUrl(kInvoiceScansPath + QStringLiteral("/scan")), fields, filePart)
            .then([](const core::ApiResponse& response) {
                const json reply = replyObject(response);
                if (!succeeded(reply)) invalidData(reply);
                // The scan result is read from the top level of the reply, not from a "data"
                // member as in the list call.
                return invoiceScanFromJson(reply);
            });
    });
}

QFuture<void> PurchaseInvoiceScanRepository::deleteInvoiceScan(const QString& businessId, const QString& scanId) {
    const core::ApiClient* api = &client_;
    const core::StorageClient* store = &storage_;
    return core::runApiCall<void>(&connectivity_, logger_, {}, [=]() -> QFuture<void> {
        const core::ApiRequestOptions options =
            core::requestOptions(core::defaultRequestOptions(), {.token = core::requireTokenRecord(*store).token});
        const QUrl url =
            api->apiUrl(kInvoiceScansPath + u'/' + part(scanId) + QStringLiteral("?business_id=") + part(businessId));
        return api->deleteRequest(options, url).then([](const core::ApiResponse& response) {
            const json reply = replyObject(response);
            // A reply that parses well but lacks a true success flag still fails the delete.
            if (!succeeded(reply)) invalidData(reply);
        });
    });
}

QFuture<QList<PurchaseInvoiceScan>> PurchaseInvoiceScanRepository::listInvoiceScans(const QString& businessId,
                                                                                    const QString& status) {
    const core::ApiClient* api = &client_;
    const core::StorageClient* store = &storage_;
    return core::runApiCall<QList<PurchaseInvoiceScan>>(
        &connectivity_, logger_, {}, [=]() -> QFuture<QList<PurchaseInvoiceScan>> {
            const core::ApiRequestOptions options =
                core::requestOptions(core::defaultRequestOptions(), {.token = core::requireTokenRecord(*store).token});
            const QUrl url = api->apiUrl(kInvoiceScansPath + QStringLiteral("/review-list?business_id=") +
                                         part(businessId) + QStringLiteral("&status=") + part(status));
            return api->getJson(options, url).then([](const core::ApiResponse& response) {
                const json reply = replyObject(response);
                const auto data = reply.find("data");
                // The end test must precede the dereference of data. An empty array passes and
                // gives an empty list.
                if (!succeeded(reply) || data == reply.end() || !data->is_array()) invalidData(reply);
                QList<PurchaseInvoiceScan> scans;
                // One element the reader refuses fails the whole list; no partial result is
                // returned.
                for (const json& element : *data) scans.append(purchaseInvoiceScanFromJson(element));
                return scans;
            });
        });
}

QFuture<void> PurchaseInvoiceScanRepository::confirmInvoiceReview(const nlohmann::ordered_json& body) {
    const core::ApiClient* api = &client_;
    const core::StorageClient* store = &storage_;
    // Serialised before the lambda is made, so the call holds its own text and the caller's body
    // may change or go away afterwards. The ordered type keeps the keys in the order they were
    // inserted.
    const QString text = QString::fromStdString(body.dump());
    return core::runApiCall<void>(&connectivity_, logger_, {}, [=]() -> QFuture<void> {
        const core::ApiRequestOptions options = core::requestOptions(
            core::defaultRequestOptions(), {.token = core::requireTokenRecord(*store).token, .body = text});
        return api->postJson(options, api->apiUrl(kInvoiceScansPath + QStringLiteral("/confirm-review")))
            .then([](const core::ApiResponse& response) {
                const json reply = replyObject(response);
                if (!succeeded(reply)) invalidData(reply);
            });
    });
}

QFuture<QByteArray> PurchaseInvoiceScanRepository::fetchInvoiceImage(const QString& sourceFileUrl) {
    const core::ApiClient* api = &client_;
    const core::StorageClient* store = &storage_;
    return core::runApiCall<QByteArray>(&connectivity_, logger_, {}, [=]() -> QFuture<QByteArray> {
        const std::optional<QUrl> url = invoiceImageUrl(api->apiBase(), sourceFileUrl);
        // Thrown before the options are built, so for a refused address the token is not even
        // read.
        if (!url) throw core::FormatException(QStringLiteral("The invoice image is not on the API host"));
        // The body is an image: the response log would only print its size.
        const core::ApiRequestOptions options = core::requestOptions(
            core::defaultRequestOptions(),
            {.interceptors = QList<core::InterceptorType>{core::InterceptorType::logRequest,
                                                          core::InterceptorType::resolveResponseStatus},
             .token = core::requireTokenRecord(*store).token});
        // The bytes are handed on as received; replyObject would reject them, as an image is not
        // JSON.
        return api->getJson(options, *url).then([](const core::ApiResponse& response) { return response.body; });
    });
}

}  // namespace purchase_orders
