#pragma once
// The video tutorial page ("/video_tutorial"): a grid of tiles (1, 3 or 4 columns by window
// width) while online, the offline text while offline, and the player dialog of a chosen tile.
#include "core/foundation/page_state.h"
#include "core/help/state/video_tutorial_list_cubit.h"
#include "core/help/ui/youtube_player_dialog.h"

#include <memory>
#include <QFrame>
#include <QWidget>

class QGridLayout;
class QLabel;
class QNetworkAccessManager;
class QStackedLayout;

namespace core {

class TutorialTile : public QFrame {
    Q_OBJECT
public:
    TutorialTile(TutorialItem item, QNetworkAccessManager* images, QWidget* parent = nullptr);
    const TutorialItem& item() const { return item_; }
    // "video", "picture" or "broken": what the top of the tile shows.
    QString thumbnailKind() const { return thumbnailKind_; }

signals:
    void tapped();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TutorialItem item_;
    QLabel* thumbnail_;
    QString thumbnailKind_;
};

class VideoTutorialListPage : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of the state object.
    VideoTutorialListPage(std::unique_ptr<VideoTutorialListCubit> cubit, VideoPlayback playback,
                          QWidget* parent = nullptr);
    VideoTutorialListCubit* cubit() const { return cubit_.get(); }
    int columnCount() const { return columns_; }
    QList<TutorialTile*> tiles() const { return tiles_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void render(const VideoTutorialListState& previous, const VideoTutorialListState& state);
    void rebuildGrid(const QList<TutorialItem>& items);
    void placeTiles();

    core::PageState<VideoTutorialListCubit> cubit_;
    core::Subscription stateWatch_;
    VideoPlayback playback_;
    QNetworkAccessManager* images_;
    QStackedLayout* stack_;
    QLabel* message_;
    QGridLayout* grid_;
    QList<TutorialTile*> tiles_;
    QList<TutorialItem> shownItems_;
    int columns_ = 0;
};

}  // namespace core
