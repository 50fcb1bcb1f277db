/*
 * Shows the tutorial list as a grid of tiles and opens the player for a tapped one. The page
 * subscribes to its cubit, and render() compares the new state with the one before it to reload on
 * return to online, raise an alert, or pick the loading, grid or message pane. New items go
 * through rebuildGrid, which makes the tiles, and then placeTiles, which arranges them and is run
 * again on resize. A tile loads its own thumbnail through the network manager it is given.
 */
#include "core/help/ui/video_tutorial_list_page.h"

#include "core/help/ui/help_texts.h"
#include "uikit/dialogs.h"
#include "uikit/layout.h"
#include "uikit/status_views.h"
#include "uikit/theme.h"

#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPixmap>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QStyle>
#include <QVBoxLayout>

namespace core {

namespace {
// The values are indexes into stack_, so they must match the order in which the constructor adds
// the panes.
enum Pane { loadingPane = 0, gridPane = 1, messagePane = 2 };

int columnsFor(uikit::LayoutType type) { return uikit::responsiveValue(type, 1, 3, 4); }
}  // namespace

TutorialTile::TutorialTile(TutorialItem item, QNetworkAccessManager* images, QWidget* parent)
    : QFrame(parent),
      item_(std::move(item)) {
    setObjectName(QStringLiteral("tutorialTile"));
    setFrameShape(QFrame::StyledPanel);
    setCursor(Qt::PointingHandCursor);
    auto* column = new QVBoxLayout(this);
    auto* top = new QWidget(this);
    auto* topStack = new QStackedLayout(top);
    // Both labels stay visible at once, which lets the play icon lie over the thumbnail.
    topStack->setStackingMode(QStackedLayout::StackAll);
    thumbnail_ = new QLabel(top);
    thumbnail_->setObjectName(QStringLiteral("tutorialThumbnail"));
    thumbnail_->setAlignment(Qt::AlignCenter);
    thumbnail_->setFixedHeight(140);
    thumbnail_->setStyleSheet(
        QStringLiteral("font-size: 40px; color: %1; background: %2;")
            .arg(uikit::css(uikit::colors::thumbnailText), uikit::css(uikit::colors::thumbnailBackground)));
    auto* play = new QLabel(top);
    play->setObjectName(QStringLiteral("tutorialPlay"));
    play->setAlignment(Qt::AlignCenter);
    play->setPixmap(style()->standardIcon(QStyle::SP_MediaPlay).pixmap(40, 40));
    play->setStyleSheet(QStringLiteral("background: transparent;"));
    // Added first, the play icon becomes the current widget, and in this stacking mode the current
    // widget is the one raised to the front.
    topStack->addWidget(play);
    topStack->addWidget(thumbnail_);
    column->addWidget(top);
    auto* title = new QLabel(item_.title, this);
    title->setObjectName(QStringLiteral("tutorialTitle"));
    title->setWordWrap(true);
    // At most four lines.
    title->setMaximumHeight(title->fontMetrics().lineSpacing() * 4);
    column->addWidget(title);
    column->addStretch(1);
    // Thumbnail height, the title's limit and 40 pixels of spare room. With a line spacing of 16
    // the title may take 64, giving 244. Tiles are therefore equally tall whatever the length of
    // their titles.
    setFixedHeight(140 + title->maximumHeight() + 40);

    const QUrl thumbnailUrl(item_.videoThumbnailUrl);
    if (item_.videoThumbnailUrl.isEmpty()) {
        thumbnailKind_ = QStringLiteral("video");
        thumbnail_->setText(QStringLiteral("🎞"));
        return;
    }
    // The warning icon is set before the download and replaced on success, so a refused address, a
    // network error and undecodable data all end up here without further handling.
    thumbnailKind_ = QStringLiteral("broken");
    thumbnail_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    const QString scheme = thumbnailUrl.scheme().toLower();
    // Addresses with another scheme, or with none, are not requested.
    if (!images || (scheme != QStringLiteral("https") && scheme != QStringLiteral("http"))) return;
    QNetworkReply* reply = images->get(QNetworkRequest(thumbnailUrl));
    QPointer<TutorialTile> self(this);
    connect(reply, &QNetworkReply::finished, this, [self, reply] {
        // Deferred because the reply is still emitting the signal handled here.
        reply->deleteLater();
        if (!self) return;
        QPixmap picture;
        // A reply without a network error may still not hold an image, so decoding has to succeed
        // as well.
        if (reply->error() == QNetworkReply::NoError && picture.loadFromData(reply->readAll())) {
            self->thumbnailKind_ = QStringLiteral("picture");
            self->thumbnail_->setPixmap(picture.scaledToHeight(120, Qt::SmoothTransformation));
        }
    });
}

void TutorialTile::mouseReleaseEvent(QMouseEvent* event) {
    // A press that is dragged off the tile before release does not count as a tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit tapped();
    QFrame::mouseReleaseEvent(event);
}

VideoTutorialListPage::VideoTutorialListPage(std::unique_ptr<VideoTutorialListCubit> cubit, VideoPlayback playback,
                                             QWidget* parent)
    : QWidget(parent),
      cubit_(this, std::move(cubit)),
      playback_(std::move(playback)),
      images_(new QNetworkAccessManager(this)) {
    setObjectName(QStringLiteral("videoTutorialListPage"));
    stack_ = new QStackedLayout(this);
    stack_->addWidget(new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), this));
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    auto* gridHost = new QWidget(scroll);
    grid_ = new QGridLayout(gridHost);
    grid_->setAlignment(Qt::AlignTop);
    scroll->setWidget(gridHost);
    stack_->addWidget(scroll);
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("tutorialMessage"));
    message_->setAlignment(Qt::AlignCenter);
    stack_->addWidget(message_);

    // Subscribers receive just the new state, so the one before it is kept here for render() to
    // detect changes. It is shared because the callback needs it after the constructor has
    // returned.
    auto previous = std::make_shared<VideoTutorialListState>(cubit_->state());
    stateWatch_ = cubit_->subscribe([this, previous](const VideoTutorialListState& state) {
        // The stored state is replaced before rendering. If the reload started by render()
        // publishes a state at once, the nested call then compares with the right predecessor
        // instead of seeing the return to online again.
        const VideoTutorialListState before = *previous;
        *previous = state;
        render(before, state);
    });
    // Passing the same state twice shows no change, so a new language redraws the texts without a
    // reload or a repeated alert.
    uikit::onLanguageChanged(this, [this] { render(cubit_->state(), cubit_->state()); });
}

void VideoTutorialListPage::render(const VideoTutorialListState& previous, const VideoTutorialListState& state) {
    if (!previous.isOnline && state.isOnline) {
        cubit_->fetchTutorials(true);
        return;  // the reload publishes its own states
    }
    // Shown on the change from empty to set, so later states that still carry the same alert do
    // not open another dialog.
    if (previous.alert.isEmpty() && !state.alert.isEmpty()) uikit::showStatusAlertDialog(state.alert, this);
    // Offline takes precedence over status and items. The tiles are kept meanwhile.
    if (!state.isOnline) {
        message_->setText(uikit::tr2(help_texts::offline));
        stack_->setCurrentIndex(messagePane);
    } else if (state.status == VideoTutorialListStatus::loading) {
        stack_->setCurrentIndex(loadingPane);
    } else if (state.items.isEmpty()) {
        message_->setText(uikit::tr2(help_texts::noDataFound));
        stack_->setCurrentIndex(messagePane);
    } else {
        // Unchanged items keep their tiles, and with them the thumbnails already downloaded.
        if (state.items != shownItems_) rebuildGrid(state.items);
        stack_->setCurrentIndex(gridPane);
    }
}

void VideoTutorialListPage::rebuildGrid(const QList<TutorialItem>& items) {
    // Deleting a tile also takes it out of the grid layout. The list is cleared at once because
    // its pointers are now dangling.
    qDeleteAll(tiles_);
    tiles_.clear();
    shownItems_ = items;
    for (const TutorialItem& item : items) {
        auto* tile = new TutorialTile(item, images_, grid_->parentWidget());
        connect(tile, &TutorialTile::tapped, this, [this, tile] {
            YoutubePlayerDialog::open(this, tile->item().title, QUrl(tile->item().videoUrl), playback_);
        });
        tiles_ << tile;
    }
    // No layout has zero columns, so this makes placeTiles run even when the column count is the
    // same as for the old tiles.
    columns_ = 0;
    placeTiles();
}

void VideoTutorialListPage::placeTiles() {
    const int columns = columnsFor(uikit::layoutTypeOf(this));
    // Resizing calls this often, and the tiles need to move only when the column count changes.
    if (columns == columns_) return;
    columns_ = columns;
    for (TutorialTile* tile : std::as_const(tiles_)) grid_->removeWidget(tile);
    // Fills row by row: with 3 columns the tile at index 5 goes to row 1, column 2, and with 4
    // columns to row 1, column 1.
    for (qsizetype i = 0; i < tiles_.size(); ++i) grid_->addWidget(tiles_[i], int(i / columns), int(i % columns));
    // Goes through all 4 possible columns so that those left over from a wider layout lose their
    // stretch and take no space. The bound must grow with the largest value in columnsFor.
    for (int c = 0; c < 4; ++c) grid_->setColumnStretch(c, c < columns ? 1 : 0);
}

void VideoTutorialListPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeTiles();
}

}  // namespace core
