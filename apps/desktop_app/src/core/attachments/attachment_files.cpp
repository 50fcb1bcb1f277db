/*
 * Decides which ids count as attachments, what their files are called and how they travel to and
 * from the server. The list of tables and columns feeds the SQL that collects ids from the
 * records, and the id pattern is the gate both for new ids and for ids read back. The remote
 * storage is three closures over the API client, each building a URL, sending the request and
 * returning a future. Their failures carry text from the server's reply, which the attachment
 * queue searches to decide what to do with a row.
 */
#include "core/attachments/attachment_files.h"

#include "core/network/network_failure.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QUrl>
#include <QUuid>

namespace core {

const std::vector<std::pair<QString, QString>>& attachmentColumns() {
    // These names are pasted into SQL text by attachmentIdsIn, so only fixed identifiers belong
    // here. A table added here is also watched by the attachment queue, which takes its list from
    // attachmentTables().
    static const std::vector<std::pair<QString, QString>> columns{
        {"businesses", "image"},
        {"contra", "attachment"},
        {"expenses", "attachment"},
        {"note_entry", "attachment"},
        {"others_income", "attachment"},
        {"parties", "attachment"},
        {"party_receive_payments", "attachment"},
        {"products", "image"},
        {"purchase_returns", "attachment"},
        {"purchases", "attachment"},
        {"sale_returns", "attachment"},
        {"sales", "attachment"},
        {"transaction_cash_in", "attachment"},
        {"transaction_cash_out", "attachment"},
        {"users", "image"},
    };
    return columns;
}

QStringList attachmentTables() {
    QStringList tables;
    for (const auto& [table, column] : attachmentColumns()) tables << table;
    return tables;
}

bool isValidAttachmentId(const QString& id) {
    // Hex digits may be of either case, the extension only lower-case: after a UUID ".jpeg"
    // passes, while ".JPG" and the six-letter ".sqlite" do not.
    static const QRegularExpression pattern(QStringLiteral(
        "^[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}(\\.[a-z0-9]{1,5})?$"));
    return pattern.match(id).hasMatch();
}

namespace {
// A dot is proof enough for a valid id, as the UUID part contains none.
bool hasExtension(const QString& id) { return id.contains(u'.'); }
}  // namespace

QString withDefaultFileExtension(const QString& id) {
    return hasExtension(id) ? id : id + u'.' + kDefaultAttachmentExtension;
}

QString newAttachmentId(const QString& path, bool keepExtension) {
    QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (keepExtension) {
        const QString suffix = QFileInfo(path).suffix().toLower();
        // A bare id already gets ".jpg" from withDefaultFileExtension, so these suffixes are not
        // stored.
        if (!suffix.isEmpty() && suffix != QStringLiteral("jpg") && suffix != QStringLiteral("jpeg")) {
            const QString withExt = id + u'.' + suffix;
            // A suffix the pattern refuses is dropped and the id stays a bare UUID: "scan.PDF"
            // gives ".pdf", "data.sqlite" gives no extension.
            if (isValidAttachmentId(withExt)) id = withExt;
        }
    }
    return id;
}

QString watchAttachmentIds() { return attachmentIdsIn(attachmentTables()); }

QString attachmentIdsIn(const QStringList& tables) {
    QStringList parts;
    // Walks the fixed list and not the argument, so the order is stable, and a name that is not in
    // the list never reaches the SQL.
    for (const auto& [table, column] : attachmentColumns()) {
        if (!tables.contains(table)) continue;
        // "> ''" reads the column's index from its first text on: no NULLs, no table rows.
        parts
            << QStringLiteral("SELECT %1 AS attachment_id FROM %2 WHERE %1 > '' AND TRIM(%1) <> ''").arg(column, table);
    }
    if (parts.isEmpty()) return {};
    // UNION ALL keeps duplicates: an id used by two records comes back twice, and the reader has
    // to filter.
    return parts.join(QStringLiteral(" UNION ALL "));
}

std::optional<QString> detectFileMimeType(const QString& path) {
    QFile file(path);
    QByteArray head;
    // A file that cannot be opened leaves head empty; no signature matches and the extension
    // decides.
    if (file.open(QIODevice::ReadOnly)) head = file.read(12);
    if (head.startsWith("\xFF\xD8\xFF")) return QStringLiteral("image/jpeg");
    if (head.startsWith("\x89PNG\r\n\x1a\n")) return QStringLiteral("image/png");
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a")) return QStringLiteral("image/gif");
    // RIFF is a container that WAV and AVI use too, so the format name at bytes 8 to 11 must match
    // as well. This is why 12 bytes are read.
    if (head.size() >= 12 && head.startsWith("RIFF") && head.mid(8, 4) == "WEBP") return QStringLiteral("image/webp");
    if (head.startsWith("BM")) return QStringLiteral("image/bmp");
    if (head.startsWith("%PDF")) return QStringLiteral("application/pdf");
    // Looks at the name only. The default type, application/octet-stream, means the extension is
    // not known and is reported as nothing.
    const QMimeType byName = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    if (!byName.isValid() || byName.isDefault()) return std::nullopt;
    return byName.name();
}

// ---- remote storage ----

namespace {

QString attachmentPath(const QString& action) {
    return QStringLiteral("/api") + QStringLiteral("/Attachment") + action;
}

// Encoded so that a character such as "&", "?" or "/" in a name stays part of the name and does
// not change the URL.
QString encodedName(const QString& fileName) { return QString::fromLatin1(QUrl::toPercentEncoding(fileName)); }

// The status check's failure with the server's explanation from the body.
template <typename T>
T withServerMessage(QFuture<T> done) {
    // Both calls rethrow the exception stored in the future. Only the status failure is rewritten;
    // other exceptions pass through unchanged.
    try {
        if constexpr (std::is_void_v<T>)
            done.waitForFinished();
        else
            return done.result();
    } catch (const UnsuccessfulStatusException& e) {
        // AttachmentQueue searches the resulting text for "Object not found" and "Duplicate".
        // Without the body in it, those cases would look like ordinary failures and be tried again
        // on later runs.
        QString body = QString::fromUtf8(e.responseBody()).left(300);
        throw AppException(e.message() + QStringLiteral(": ") + body);
    }
    if constexpr (!std::is_void_v<T>) return {};
}

}  // namespace

AttachmentRemoteStorage apiAttachmentStorage(const ApiClient& client,
                                             std::function<std::optional<QString>()> bearerToken) {
    // The closures keep this bare pointer, so the client must outlive the storage and every copy
    // of its functions.
    const ApiClient* api = &client;
    auto optionsFor = [bearerToken](QList<InterceptorType> interceptors) {
        ApiRequestOptions options = defaultRequestOptions();
        options.interceptors = std::move(interceptors);
        options.token = bearerToken ? bearerToken() : std::nullopt;
        return options;
    };
    const QList<InterceptorType> all = defaultRequestOptions().interceptors;
    AttachmentRemoteStorage storage;
    storage.upload = [api, optionsFor, all](const QString& fileName, const QString& localPath, const QString&) {
        QFile file(localPath);
        // An unreadable file becomes a failed future, not a throw, so the caller handles it in the
        // same place as a failed transfer.
        if (!file.open(QIODevice::ReadOnly)) {
            QPromise<void> p;
            p.start();
            p.setException(std::make_exception_ptr(AppException(QStringLiteral("Cannot read ") + fileName)));
            p.finish();
            return p.future();
        }
        // The whole file is held in memory. The part carries the local file's name, while the name
        // for the store goes in the "fileName" query parameter.
        ApiFilePart part{QStringLiteral("file"), file.readAll(), QFileInfo(localPath).fileName()};
        const QUrl url = api->apiUrl(attachmentPath(QStringLiteral("/Upload")) + QStringLiteral("?fileName=") +
                                     encodedName(fileName));
        // The continuation takes the future itself, not its value, so it also runs after a
        // failure; with a plain value it would be skipped and the server's message would not be
        // added.
        return api->postJson(optionsFor(all), url, std::nullopt, part).then([](QFuture<ApiResponse> done) {
            withServerMessage(done);
        });
    };
    storage.download = [api, optionsFor](const QString& fileName) {
        const QUrl url = api->apiUrl(attachmentPath(QStringLiteral("/Download")) + u'/' + encodedName(fileName));
        return api->getJson(optionsFor({InterceptorType::logRequest, InterceptorType::resolveResponseStatus}), url)
            .then([](QFuture<ApiResponse> done) { return withServerMessage(done).body; });
    };
    storage.remove = [api, optionsFor, all](const QString& fileName) {
        const QUrl url = api->apiUrl(attachmentPath(QStringLiteral("/Delete")) + u'/' + encodedName(fileName));
        return api->deleteRequest(optionsFor(all), url).then([](QFuture<ApiResponse> done) {
            withServerMessage(done);
        });
    };
    return storage;
}

}  // namespace core
