#pragma once
// Playing a tutorial video: a resolver turns the video's address into its streams, the best
// stream carrying audio and video together is chosen, and a media player plays it inside a
// widget. Only http(s) addresses ever reach the resolver or the player.
#include <QFuture>
#include <QList>
#include <QString>
#include <QUrl>

#include <memory>

namespace core {

// Whether an address may be played: http or https with a host.
bool isPlayableVideoUrl(const QUrl& url);

struct VideoStream {
    QUrl url;
    bool hasAudio = false;
    bool hasVideo = false;
    qint64 bitrate = 0;
};

// The stream with audio and video and the highest bitrate; none without such a stream.
std::optional<VideoStream> pickBestStream(const QList<VideoStream>& streams);

class VideoStreamResolver {
public:
    virtual ~VideoStreamResolver() = default;
    virtual QFuture<QList<VideoStream>> resolve(const QUrl& videoUrl) = 0;
};

// Hands a direct http(s) media address on as its own single audio-and-video stream (the
// player's own stream hooks take it from there); refuses every other address.
std::unique_ptr<VideoStreamResolver> passThroughResolver();

// One player: plays a stream inside the window it was given. Destroying it stops and releases it.
class MediaPlayer {
public:
    virtual ~MediaPlayer() = default;
    virtual void open(const QUrl& stream) = 0;
    virtual void play() = 0;
};

class MediaPlayerFactory {
public:
    virtual ~MediaPlayerFactory() = default;
    // A player drawing into the native window `windowId`; null when no player can be made.
    virtual std::unique_ptr<MediaPlayer> create(quintptr windowId) = 0;
};

// libmpv ("mpv", major version 2), loaded at run time.
class MpvLibrary {
public:
    // Loads the library once per process; false with the reason when it cannot be loaded.
    static bool load(QString* error = nullptr);
    static bool isLoaded();
};

// Players over libmpv with its on-screen controls; the first player loads the library (none is
// made, and the reason is logged, when it cannot be loaded).
std::unique_ptr<MediaPlayerFactory> mpvPlayerFactory();

}  // namespace core
