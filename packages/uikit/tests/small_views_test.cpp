/*
 * Checks small display widgets and the plain rules behind them: stock colours, card titles, tile
 * grids, dash counts, icons and pictures. The rules are called directly with values, while the
 * widget tests build a view and read its labels, buttons or pixels. Where size or drawing matters,
 * the view goes into the fixture's window, which is resized and shown, and pending events are
 * processed before the result is read.
 */
#include "qstring_printer.h"
#include "view_fixture.h"

#include <cmath>

#include "uikit/assets.h"
#include "uikit/small_views.h"
#include "uikit/tile_columns.h"

#include <QGridLayout>
#include <vector>

using namespace uikit;

namespace {

TEST(ProductCardRules, StockColourAtTheMinimumIsRed) {
    const QColor red(0xFF, 0x5A, 0x60), green(0x2E, 0xD3, 0x8C);
    // The minimum itself already counts as low: 5 of 5 is red and 6 of 5 is green. NaN is neither
    // above nor below any number, and such a stock must come out green.
    EXPECT_EQ(productStockColour(5, 5), red);
    EXPECT_EQ(productStockColour(6, 5), green);
    EXPECT_EQ(productStockColour(NAN, 5), green);
    EXPECT_TRUE(productCardTitle("Rice", "123", "").contains(" | 123"));
    // An empty last part must leave no separator dangling after the code.
    EXPECT_FALSE(productCardTitle("Rice", "123", "").contains(" | 123 | "));
    EXPECT_TRUE(productCardTitle("Rice", "123", "ACI").contains(" | 123 | ACI"));
}

TEST(TileColumns, TilesFillRowsInOrderAndOnlyUsedColumnsStretch) {
    QWidget host;
    auto* grid = new QGridLayout(&host);
    std::vector<QWidget*> tiles;
    for (int i = 0; i < 5; ++i) tiles.push_back(new QWidget(&host));
    layTilesInColumns(grid, tiles, 1, 2);
    // The same tiles are laid a second time on purpose. They must move to their new cells and not
    // be added again, so the count stays at 5.
    layTilesInColumns(grid, tiles, 2, 2);
    auto cellOf = [&](QWidget* tile) {
        int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
        // Looks the cell up through the tile's layout index, so the test reads where the grid
        // really holds the tile.
        grid->getItemPosition(grid->indexOf(tile), &row, &column, &rowSpan, &columnSpan);
        return std::pair{row, column};
    };
    EXPECT_EQ(grid->count(), 5);  // laid again, not twice
    EXPECT_EQ(cellOf(tiles[0]), (std::pair{0, 0}));
    EXPECT_EQ(cellOf(tiles[1]), (std::pair{0, 1}));
    // Tiles fill row by row: with two columns, tile 4 goes to row 4 / 2 = 2 and column 4 % 2 = 0.
    EXPECT_EQ(cellOf(tiles[4]), (std::pair{2, 0}));
    EXPECT_EQ(grid->columnStretch(0), 1);
    EXPECT_EQ(grid->columnStretch(1), 1);
    layTilesInColumns(grid, tiles, 1, 2);
    EXPECT_EQ(cellOf(tiles[4]), (std::pair{4, 0}));
    // Going back to one column has to clear the stretch of the second, or that empty column would
    // still take a share of the width.
    EXPECT_EQ(grid->columnStretch(1), 0);
}

TEST(PdfDashes, CountByWidth) {
    // The results fit one dash for each 3 of width, rounded down: 200 gives 66, and a width of 2
    // is too small for any.
    EXPECT_EQ(pdfDashCount(200), 66);
    EXPECT_EQ(pdfDashCount(2), 0);
    EXPECT_EQ(pdfDashCount(0), 0);
}

TEST_F(ViewTest, ProductCardShowsStockAndPrice) {
    int taps = 0;
    auto* card = add(new ProductCard({"Rice", "123", 80, 12.5, "kg", 20, "ACI"}, true, [&] { ++taps; }));
    showWindow();
    // The amount is shown with two decimals, so 12.5 becomes 12.50, followed by the unit.
    EXPECT_EQ(card->stockLabel()->text(), "Stock: 12.50 kg");
    ASSERT_NE(card->priceLabel(), nullptr);
    EXPECT_TRUE(card->priceLabel()->text().startsWith("Sale: "));
    QTest::mouseClick(card, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
}

TEST_F(ViewTest, NavigationTileWithIconOnlyKeyHasNoTitle) {
    NavigationMenuTile iconOnly("sales", "Sales", true, false, {}, "pos");
    EXPECT_FALSE(iconOnly.hasTitle());
    EXPECT_EQ(iconOnly.iconKey(), "pos");
    EXPECT_EQ(navigationIconPath("pos"), "packages/uikit/assets/icons/pos_drawer.svg");
    // A key without a translation falls back to the given title.
    NavigationMenuTile titled("no_such_key_here", "Fallback name", true, true, [] {});
    EXPECT_EQ(titled.text(), "Fallback name");
    EXPECT_FALSE(NavigationMenuTile("a", "b", false, false, {}).isEnabled());  // no onTap: no reaction
}

TEST_F(ViewTest, ImagePickerBoxEditAndPlaceholder) {
    ImagePickerBox locked(
        {"Business Profile", "packages/uikit/assets/images/brivano_logo.svg", true, true, false, {}, {}, ""});
    // The locked box offers no edit button at all, so callers must be ready for a null pointer
    // here.
    EXPECT_EQ(locked.editButton(), nullptr);
    EXPECT_EQ(locked.shownPicture(), "packages/uikit/assets/images/brivano_logo.svg");
    ImagePickerBox open({"Business Profile", "x", true, false, true, {}, {}, "/tmp/p.png"});
    EXPECT_NE(open.editButton(), nullptr);
    EXPECT_NE(open.cameraButton(), nullptr);
    // A picked file takes precedence over the asset path "x" given for the same box.
    EXPECT_EQ(open.shownPicture(), "/tmp/p.png");
}

TEST_F(ViewTest, AuthIllustrationShowsOnlyTheFormWhenNarrow) {
    auto* page = add(new AuthIllustration("packages/uikit/assets/images/sign_in_desktop.svg", new QWidget));
    window->resize(1000, 600);
    showWindow();
    // Resizing and showing post events, and the page decides by its width; they are processed so
    // that the answer belongs to the new size.
    QCoreApplication::processEvents();
    EXPECT_TRUE(page->showsIllustration());
    window->resize(500, 600);
    QCoreApplication::processEvents();
    EXPECT_FALSE(page->showsIllustration());
}

TEST_F(ViewTest, AuthIllustrationDrawsItsPictureInTheGreyHalf) {
    // Both spellings of the asset reach the same picture.
    for (const QString& asset : {QStringLiteral("packages/uikit/assets/images/sign_in_desktop.svg"),
                                 QStringLiteral(":/packages/uikit/assets/images/sign_in_desktop.svg")}) {
        SCOPED_TRACE(asset.toStdString());
        auto* page = new AuthIllustration(asset, new QWidget);
        add(page);
        window->resize(1280, 720);
        showWindow();
        QCoreApplication::processEvents();
        const QImage shot = page->grab().toImage();
        int grey = 0, primary = 0;
        // Sampling every fourth pixel both ways reads one in sixteen, which keeps the scan short.
        // Only the left half is scanned, where the picture stands.
        for (int y = 0; y < shot.height(); y += 4)
            for (int x = 0; x < shot.width() / 2; x += 4) {
                const QColor c = shot.pixelColor(x, y);
                if (c == QColor(0xEE, 0xEE, 0xEE)) ++grey;
                if (c == QColor(0x38, 0x59, 0xE1)) ++primary;
            }
        EXPECT_GT(grey, 0) << "the panel's background";
        // More than 100 samples are asked for, so a few stray pixels of that colour cannot pass
        // for the illustration.
        EXPECT_GT(primary, 100) << "the illustration itself";
        // Removes the page from the window before the next spelling is tried, so the second page
        // does not share the space with the first.
        delete page;
    }
}

TEST_F(ViewTest, PageDotsMoveTheActiveDot) {
    PageDots dots(3);
    dots.setActive(2);
    EXPECT_EQ(dots.active(), 2);
    EXPECT_EQ(dots.sizeHint().width(), 60);
}

TEST_F(ViewTest, MissingSvgFallsBackToTheListIcon) {
    // The tinting function reports a missing file with a null pixmap, while the icon function
    // below replaces it with a drawable one. The existing logo shows that null is not the answer
    // for all paths.
    EXPECT_TRUE(tintedSvgPixmap("packages/uikit/assets/icons/none.svg", Qt::red, QSize(24, 24)).isNull());
    EXPECT_FALSE(primarySvgIconPixmap("packages/uikit/assets/icons/none.svg").isNull());
    EXPECT_FALSE(tintedSvgPixmap(kLogoAsset, Qt::red, QSize(24, 24)).isNull());
}

}  // namespace
