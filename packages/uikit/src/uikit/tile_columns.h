#pragma once
// Tiles laid again in as many columns as the width gives them (the responsive tile grids).
#include <QGridLayout>
#include <QWidget>

namespace uikit {

// Lays `tiles` (widgets, in order) on `grid` again, `columns` a row; of the grid's first
// `stretchColumns` columns the used ones share the width and the others take none.
template <class Tiles>
void layTilesInColumns(QGridLayout* grid, const Tiles& tiles, int columns, int stretchColumns = 0) {
    for (QWidget* tile : tiles) grid->removeWidget(tile);
    int i = 0;
    for (QWidget* tile : tiles) {
        grid->addWidget(tile, i / columns, i % columns);
        ++i;
    }
    for (int c = 0; c < stretchColumns; ++c) grid->setColumnStretch(c, c < columns ? 1 : 0);
}

}  // namespace uikit
