/*
 * Shows the menu of reports as titled groups of tiles and passes a tapped tile's route and key to
 * the opener. Each state from the cubit goes through showState, which picks a page of the stack
 * and, unless loading, has rebuild lay out all groups afresh. The number of columns depends on the
 * window's width and is kept in columns_, so a resize rebuilds only when that number changes.
 * tiles and groupTitles keep no lists of their own but read the built layout back.
 */
#include "reports/ui/report_list_page.h"

#include "uikit/assets.h"
#include "uikit/icons.h"
#include "uikit/labels.h"
#include "uikit/layout.h"
#include "uikit/status_views.h"
#include "uikit/theme.h"

#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace reports {

namespace {

constexpr int kTileHeight = 50;
// The window width from which tiles stand in two columns: 840 gives two, 839 gives one.
constexpr int kDesktopWidth = 840;

}  // namespace

// ---- ReportMenuTile ----

QString ReportMenuTile::imagePathOf(const QString& key) {
    // The key is the file name, so a key "sales" leads to packages/uikit/assets/images/sales.png.
    return QStringLiteral("packages/uikit/assets/images/") + key + QStringLiteral(".png");
}

ReportMenuTile::ReportMenuTile(core::ReportMenuItem item, std::function<void(const core::ReportMenuItem&)> onTap,
                               QWidget* parent)
    : QWidget(parent),
      item_(std::move(item)),
      onTap_(std::move(onTap)) {
    setObjectName(QStringLiteral("reportTile_") + item_.key);
    setFixedHeight(kTileHeight);
    setCursor(Qt::PointingHandCursor);
    // A plain QWidget subclass does not paint a style sheet's background without this attribute.
    // In the selector below, "--" is how Qt style sheets write the "::" of a namespace.
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("reports--ReportMenuTile { background: %1; border: 1px solid %2; border-radius: 8px; }")
                      .arg(uikit::css(uikit::colors::canvas), uikit::css(uikit::colors::cardBorder)));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 0, 10, 0);
    row->setSpacing(10);
    auto* badge = new QLabel(this);
    badge->setObjectName(QStringLiteral("reportTileImage"));
    badge->setFixedSize(28, 28);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 6px; border: none;").arg(uikit::css(uikit::colors::splash)));
    uikit::initUikitResources();
    const QString asset = uikit::assetPath(imagePathOf(item_.key));
    const qreal ratio = devicePixelRatioF();
    QPixmap picture;
    if (QFile::exists(asset)) picture = QPixmap(asset);
    // Null both when the file is missing and when it cannot be read as an image; either way the
    // kit's icon takes its place.
    keyImage_ = !picture.isNull();
    if (keyImage_) {
        // Scaled in physical pixels and then marked with the ratio: at ratio 2 the picture fits 44
        // by 44 pixels and is drawn at 22 by 22, sharp instead of enlarged.
        picture = picture.scaled(QSize(22, 22) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        picture.setDevicePixelRatio(ratio);
    } else {
        picture = uikit::kitPixmap(uikit::KitIcon::playlistCheck, uikit::colors::primary, 22, ratio);
    }
    badge->setPixmap(picture);
    row->addWidget(badge);
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("reportTileLabel"));
    text_->setFont(uikit::appFont(15));
    text_->setStyleSheet(QStringLiteral("border: none; background: transparent;"));
    // The text's own width is ignored in the layout. Otherwise a long label would widen the tile,
    // and the shortened text would in turn change the width it was shortened to.
    text_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(text_, 1);
    showLabel();
    uikit::onLanguageChanged(this, [this] { showLabel(); });
}

QString ReportMenuTile::label() const { return uikit::contentKeyLabel(item_.key, item_.name); }

void ReportMenuTile::showLabel() {
    const QString full = label();
    text_->setToolTip(full);
    // Always shortens the full label, never the text already shown, so a tile that grows gets its
    // words back. The width is right only once the tile is laid out, which is why resizeEvent
    // calls this again.
    text_->setText(text_->fontMetrics().elidedText(full, Qt::ElideRight, std::max(0, text_->width())));
}

void ReportMenuTile::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    showLabel();
}

void ReportMenuTile::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    // A tap counts when the left button is released inside the tile, so dragging off it before
    // letting go cancels.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) onTap_(item_);
}

// ---- ReportListPage ----

ReportListPage::ReportListPage(std::unique_ptr<ReportListCubit> cubit, OpenReport open, QWidget* parent)
    : QWidget(parent),
      cubit_(this, std::move(cubit)),
      open_(std::move(open)) {
    setObjectName(QStringLiteral("reportList"));
    stack_ = new QStackedWidget(this);
    // showState selects these pages by number: 0 progress, 1 the message for an empty menu, 2 the
    // scrolled sections. Keep the order.
    stack_->addWidget(new uikit::ProgressStatusView(uikit::ProgressStatusView::loading(), stack_));
    stack_->addWidget(uikit::statusMessageView(stack_));
    auto* scroll = new QScrollArea(stack_);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    sections_ = new QWidget;
    sections_->setObjectName(QStringLiteral("reportSections"));
    sectionsColumn_ = new QVBoxLayout(sections_);
    sectionsColumn_->setContentsMargins(16, 12, 16, 12);
    sectionsColumn_->setSpacing(8);
    scroll->setWidget(sections_);
    stack_->addWidget(scroll);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(stack_);
    // Has to be set before the first showState, because rebuild divides by columns_.
    columns_ = uikit::windowWidthOf(this) >= kDesktopWidth ? 2 : 1;
    stateWatch_ = cubit_->subscribe([this](const ReportListState& state) { showState(state); });
    showState(cubit_->state());
}

void ReportListPage::showState(const ReportListState& state) {
    if (state.status == ReportListStatus::loading) {
        stack_->setCurrentIndex(0);
        return;
    }
    // rebuild also runs when there are no groups, which clears the tiles of the former state.
    stack_->setCurrentIndex(state.groups.isEmpty() ? 1 : 2);
    rebuild();
}

void ReportListPage::rebuild() {
    // takeAt hands over the layout item but not its widget, so both are disposed of. The widget is
    // hidden at once because deleteLater waits for the event loop and it would linger unplaced; a
    // grid takes its tiles with it. The delay also lets a rebuild start from within a tile's own
    // mouse handler.
    while (QLayoutItem* item = sectionsColumn_->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const auto tap = [this](const core::ReportMenuItem& item) {
        // An entry without a route opens nothing.
        if (item.route && !item.route->isEmpty() && open_) open_(*item.route, item.key);
    };
    for (const core::ReportMenuGroup& group : cubit_->state().groups) {
        auto* header = new QLabel(group.name, sections_);
        header->setObjectName(QStringLiteral("reportGroupTitle"));
        QFont font = uikit::appFont(18, 500);
        font.setFamily(QStringLiteral("Inter"));
        header->setFont(font);
        header->setStyleSheet(QStringLiteral("color: %1;").arg(uikit::css(uikit::colors::primary)));
        sectionsColumn_->addWidget(header);
        auto* grid = new QWidget(sections_);
        auto* cells = new QGridLayout(grid);
        cells->setContentsMargins(0, 0, 0, 8);
        cells->setHorizontalSpacing(10);
        cells->setVerticalSpacing(8);
        // Fills row by row: with two columns, item 3 goes to row 1, column 1; with one column, to
        // row 3.
        for (int i = 0; i < group.items.size(); ++i)
            cells->addWidget(new ReportMenuTile(group.items[i], tap, grid), i / columns_, i % columns_);
        // Equal stretches keep the columns equally wide, so a single tile in a two-column group
        // takes half the width.
        for (int c = 0; c < columns_; ++c) cells->setColumnStretch(c, 1);
        sectionsColumn_->addWidget(grid);
    }
    sectionsColumn_->addStretch(1);
}

void ReportListPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int columns = uikit::windowWidthOf(this) >= kDesktopWidth ? 2 : 1;
    if (columns == columns_) return;
    columns_ = columns;
    // In another status only columns_ is updated; the next showState that rebuilds uses the new
    // number.
    if (cubit_->state().status == ReportListStatus::initial) rebuild();
}

QList<ReportMenuTile*> ReportListPage::tiles() const {
    // In layout order: the sections top to bottom, each grid's tiles as they were added.
    QList<ReportMenuTile*> out;
    for (int i = 0; i < sectionsColumn_->count(); ++i) {
        QWidget* section = sectionsColumn_->itemAt(i)->widget();
        // The closing stretch has no widget and a group's title has no grid layout, so both give
        // null and are skipped.
        auto* cells = section ? qobject_cast<QGridLayout*>(section->layout()) : nullptr;
        if (!cells) continue;
        for (int j = 0; j < cells->count(); ++j)
            if (auto* tile = qobject_cast<ReportMenuTile*>(cells->itemAt(j)->widget())) out << tile;
    }
    return out;
}

// Works because the titles are the only labels placed directly in the column; the tiles' labels
// lie deeper, inside the grids.
QStringList ReportListPage::groupTitles() const {
    QStringList out;
    for (int i = 0; i < sectionsColumn_->count(); ++i)
        if (auto* label = qobject_cast<QLabel*>(sectionsColumn_->itemAt(i)->widget())) out << label->text();
    return out;
}

}  // namespace reports
