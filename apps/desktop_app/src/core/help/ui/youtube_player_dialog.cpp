/*
 * Plays one video in a modal dialog. open() picks a size for the context's layout and puts the
 * dialog in an overlay; startPlayer then asks the resolver for streams, and onStreams creates a
 * player on the native video widget and reveals it. Until that last step, and after a failure at
 * any point on the way, the progress indicator stays visible and the close button works.
 */
#include "core/help/ui/youtube_player_dialog.h"

#include "core/foundation/future_steps.h"
#include "core/help/ui/help_texts.h"
#include "uikit/dialogs.h"
#include "uikit/enum_names.h"
#include "uikit/status_views.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace core {

YoutubePlayerDialogLayout playerLayoutOf(uikit::LayoutType type) {
    return uikit::enumValue<uikit::LayoutType::desktop>(
        type,
        {YoutubePlayerDialogLayout::mobile, YoutubePlayerDialogLayout::tablet, YoutubePlayerDialogLayout::desktop},
        YoutubePlayerDialogLayout::desktop);
}

YoutubePlayerDialog::YoutubePlayerDialog(YoutubePlayerDialogLayout layout, QString title, QUrl videoUrl,
                                         VideoPlayback playback, QWidget* parent)
    : QFrame(parent),
      layout_(layout),
      videoUrl_(std::move(videoUrl)),
      playback_(std::move(playback)) {
    setObjectName(QStringLiteral("youtubePlayerDialog"));
    // Fixed sizes for each layout; whatever is neither mobile nor tablet gets the desktop size.
    const QSize size = layout_ == YoutubePlayerDialogLayout::mobile   ? QSize(360, 260)
                       : layout_ == YoutubePlayerDialogLayout::tablet ? QSize(560, 380)
                                                                      : QSize(800, 500);
    setFixedSize(size);
    setStyleSheet(QStringLiteral("#youtubePlayerDialog { background: white; border-radius: 8px; }"));
    auto* column = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    auto* titleLabel = new QLabel(title, this);
    titleLabel->setObjectName(QStringLiteral("playerTitle"));
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("playerClose"));
    close->setText(QStringLiteral("⊗"));
    close->setAutoRaise(true);
    uikit::bindToolTip(close, help_texts::close);
    header->addWidget(titleLabel, 1);
    header->addWidget(close);
    column->addLayout(header);
    area_ = new QStackedLayout;
    // Added first, so it is the current page until onStreams switches to the video.
    area_->addWidget(new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), this));
    video_ = new QWidget(this);
    video_->setObjectName(QStringLiteral("playerVideo"));
    // Gives the widget a native window of its own, whose id the player needs to draw into.
    video_->setAttribute(Qt::WA_NativeWindow);
    video_->setStyleSheet(QStringLiteral("background: black;"));
    area_->addWidget(video_);
    column->addLayout(area_, 1);
    connect(close, &QToolButton::clicked, this, [this] { uikit::popTopRoute(this); });
    // Runs from the event loop, after the constructor and normally after open() has placed the
    // dialog in its overlay.
    QTimer::singleShot(0, this, [this] { startPlayer(); });
}

// The player draws into the window of video_, so it is released here, before the base class
// destructor deletes the child widgets.
YoutubePlayerDialog::~YoutubePlayerDialog() { player_.reset(); }

YoutubePlayerDialog* YoutubePlayerDialog::open(QWidget* context, const QString& title, const QUrl& videoUrl,
                                               VideoPlayback playback) {
    auto* dialog =
        new YoutubePlayerDialog(playerLayoutOf(uikit::layoutTypeOf(context)), title, videoUrl, std::move(playback));
    // The dialog is created without a parent and handed to the overlay, which is attached to the
    // context.
    auto* overlay = new uikit::ModalOverlay(context, dialog, true);
    overlay->setObjectName(QStringLiteral("youtubePlayerOverlay"));
    return dialog;
}

void YoutubePlayerDialog::startPlayer() {
    // Addresses from the server reach the player only as http(s).
    if (!isPlayableVideoUrl(videoUrl_) || !playback_.resolver) return;
    whenFinished(this, playback_.resolver->resolve(videoUrl_), [this](QFuture<QList<VideoStream>> done) {
        try {
            // result() rethrows what the resolver failed with, so that ends in the handler below
            // too.
            onStreams(done.result());
        } catch (...) {
            // Unresolvable: the progress indicator stays; the dialog can still be closed.
        }
    });
}

void YoutubePlayerDialog::onStreams(const QList<VideoStream>& streams) {
    const auto best = pickBestStream(streams);
    if (!best || !playback_.players) return;  // the progress indicator stays; closing still works
    player_ = playback_.players->create(video_->winId());
    // The factory returns null when no player can be made, for example when the library does not
    // load.
    if (!player_) return;
    player_->open(best->url);
    player_->play();
    // Switched last, so the black video area replaces the progress page only once a player exists
    // and has been told to play.
    area_->setCurrentWidget(video_);
}

}  // namespace core
