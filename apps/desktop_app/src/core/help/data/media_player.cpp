/*
 * Plays network videos through libmpv, which is loaded at run time instead of being linked. A
 * resolver turns a video address into streams, pickBestStream() chooses one, and the factory
 * creates a player bound to a native window. The factory loads the library on first use, sets the
 * options, initializes the handle and passes it to the player, which destroys it. The function
 * table and the loaded flag are shared by the whole process and filled under one mutex.
 */
#include "core/help/data/media_player.h"

#include "core/foundation/logger.h"

#include <QLibrary>
#include <QPromise>

#include <clocale>
#include <mutex>

namespace core {

// Requires a host as well as the scheme, so file: addresses and relative paths are refused. Both
// the resolver and the player's open() rely on this check.
bool isPlayableVideoUrl(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QStringLiteral("https") || scheme == QStringLiteral("http"));
}

// Skips streams lacking sound, picture or a playable address. On equal bitrates the earlier one
// stays: 500, 800, 800 gives the first 800. Empty when none qualifies.
std::optional<VideoStream> pickBestStream(const QList<VideoStream>& streams) {
    std::optional<VideoStream> best;
    for (const VideoStream& s : streams)
        if (s.hasAudio && s.hasVideo && isPlayableVideoUrl(s.url) && (!best || s.bitrate > best->bitrate)) best = s;
    return best;
}

namespace {

class PassThroughResolver : public VideoStreamResolver {
public:
    QFuture<QList<VideoStream>> resolve(const QUrl& videoUrl) override {
        QList<VideoStream> streams;
        // The address itself becomes the one stream, marked as having sound and picture so that
        // pickBestStream() accepts it; its bitrate of 0 does no harm, as nothing competes. An
        // unplayable address gives an empty list.
        if (isPlayableVideoUrl(videoUrl)) streams << VideoStream{videoUrl, true, true, 0};
        return QtFuture::makeReadyFuture(streams);
    }
};

// The few libmpv entry points the player uses.
struct MpvApi {
    using Create = void* (*)();
    using Initialize = int (*)(void*);
    using SetOptionString = int (*)(void*, const char*, const char*);
    using Command = int (*)(void*, const char**);
    using TerminateDestroy = void (*)(void*);
    Create create = nullptr;
    Initialize initialize = nullptr;
    SetOptionString setOptionString = nullptr;
    Command command = nullptr;
    TerminateDestroy terminateDestroy = nullptr;
};

std::mutex& mpvMutex() {
    static std::mutex m;
    return m;
}
MpvApi& mpvApi() {
    static MpvApi api;
    return api;
}
bool& mpvLoaded() {
    static bool loaded = false;
    return loaded;
}

class MpvPlayer : public MediaPlayer {
public:
    MpvPlayer(const MpvApi& api, void* handle) : api_(api), handle_(handle) {}
    // The player owns the handle from construction on, and this ends it.
    ~MpvPlayer() override { api_.terminateDestroy(handle_); }
    void open(const QUrl& stream) override {
        if (!isPlayableVideoUrl(stream)) return;
        // Kept in a local because `args` holds a bare pointer into its bytes, which must live
        // until the command returns. The array ends with a null pointer, as libmpv expects.
        const QByteArray url = stream.toString(QUrl::FullyEncoded).toUtf8();
        const char* args[] = {"loadfile", url.constData(), nullptr};
        api_.command(handle_, args);
    }
    void play() override {
        // Playing means clearing mpv's pause property; it loads nothing, so open() supplies the
        // video.
        const char* args[] = {"set", "pause", "no", nullptr};
        api_.command(handle_, args);
    }

private:
    MpvApi api_;
    void* handle_;
};

class MpvFactory : public MediaPlayerFactory {
public:
    std::unique_ptr<MediaPlayer> create(quintptr windowId) override {
        // Loaded on the first tutorial, not at start-up: it costs time and memory nobody else needs.
        QString error;
        if (!MpvLibrary::load(&error)) {
            Logger::get(QStringLiteral("MediaPlayer"))
                .severe(QStringLiteral("The media playback library (libmpv) could not be loaded: ") + error);
            return nullptr;
        }
        // Copied without the lock: once load() has succeeded, the table is not written again.
        const MpvApi api = mpvApi();
        // libmpv refuses to start under a locale whose decimal separator is not ".".
        std::setlocale(LC_NUMERIC, "C");
        void* handle = api.create();
        if (!handle) return nullptr;
        // libmpv takes the window to draw in as a decimal string, and it must be set before
        // initialization.
        const QByteArray wid = QByteArray::number(qulonglong(windowId));
        api.setOptionString(handle, "wid", wid.constData());
        api.setOptionString(handle, "osc", "yes");
        api.setOptionString(handle, "input-default-bindings", "yes");
        api.setOptionString(handle, "input-vo-keyboard", "yes");
        // Only network streams: no local files, no playlists pointing elsewhere.
        api.setOptionString(handle, "load-unsafe-playlists", "no");
        api.setOptionString(handle, "demuxer-lavf-o", "protocol_whitelist=[http,https,tls,tcp,crypto]");
        // Negative results are errors. No player owns the handle yet, so it is destroyed here.
        if (api.initialize(handle) < 0) {
            api.terminateDestroy(handle);
            return nullptr;
        }
        return std::make_unique<MpvPlayer>(api, handle);
    }
};

}  // namespace

std::unique_ptr<VideoStreamResolver> passThroughResolver() { return std::make_unique<PassThroughResolver>(); }

bool MpvLibrary::load(QString* error) {
    std::lock_guard lock(mpvMutex());
    if (mpvLoaded()) return true;
    static QLibrary library;
    library.setFileNameAndVersion(QStringLiteral("mpv"), 2);
    if (!library.load()) {
        if (error) *error = library.errorString();
        // The flag stays false, so the next call tries again.
        return false;
    }
    MpvApi& api = mpvApi();
    api.create = reinterpret_cast<MpvApi::Create>(library.resolve("mpv_create"));
    api.initialize = reinterpret_cast<MpvApi::Initialize>(library.resolve("mpv_initialize"));
    api.setOptionString = reinterpret_cast<MpvApi::SetOptionString>(library.resolve("mpv_set_option_string"));
    api.command = reinterpret_cast<MpvApi::Command>(library.resolve("mpv_command"));
    api.terminateDestroy = reinterpret_cast<MpvApi::TerminateDestroy>(library.resolve("mpv_terminate_destroy"));
    if (!api.create || !api.initialize || !api.setOptionString || !api.command || !api.terminateDestroy) {
        if (error) *error = QStringLiteral("libmpv lacks a required function");
        // Clears a partly filled table, so no mix of found and missing functions remains.
        api = MpvApi{};
        return false;
    }
    // Set last, once all five functions are present: a true flag means the table is complete.
    mpvLoaded() = true;
    return true;
}

bool MpvLibrary::isLoaded() {
    // Reports the state without starting a load; the lock makes it wait for one in progress.
    std::lock_guard lock(mpvMutex());
    return mpvLoaded();
}

std::unique_ptr<MediaPlayerFactory> mpvPlayerFactory() { return std::make_unique<MpvFactory>(); }

}  // namespace core
