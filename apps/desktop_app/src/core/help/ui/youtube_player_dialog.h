#pragma once
// The player dialog of a tutorial: a header with the title and a close button over the player
// area, which shows a progress indicator until the stream plays. Closing it releases the player;
// a stream resolved after the dialog closed starts nothing.
#include "core/help/data/media_player.h"
#include "uikit/layout.h"

#include <QFrame>
#include <QPointer>
#include <QUrl>

#include <memory>

class QStackedLayout;

namespace uikit {
}

namespace core {

enum class YoutubePlayerDialogLayout { mobile, tablet, desktop };
YoutubePlayerDialogLayout playerLayoutOf(uikit::LayoutType type);

// What playing needs; shared by the list page and its dialogs.
struct VideoPlayback {
    std::shared_ptr<VideoStreamResolver> resolver;
    std::shared_ptr<MediaPlayerFactory> players;
};

class YoutubePlayerDialog : public QFrame {
    Q_OBJECT
public:
    YoutubePlayerDialog(YoutubePlayerDialogLayout layout, QString title, QUrl videoUrl, VideoPlayback playback,
                        QWidget* parent = nullptr);
    ~YoutubePlayerDialog() override;

    // Opens over the context's window; a tap outside closes it.
    static YoutubePlayerDialog* open(QWidget* context, const QString& title, const QUrl& videoUrl,
                                     VideoPlayback playback);

    YoutubePlayerDialogLayout dialogLayout() const { return layout_; }
    bool isPlaying() const { return player_ != nullptr; }

private:
    void startPlayer();
    void onStreams(const QList<VideoStream>& streams);

    YoutubePlayerDialogLayout layout_;
    QUrl videoUrl_;
    VideoPlayback playback_;
    QStackedLayout* area_;
    QWidget* video_;
    std::unique_ptr<MediaPlayer> player_;
};

}  // namespace core
