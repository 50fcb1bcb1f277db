/*
 * Checks summary tiles, the product placeholder icon and the serial entry form by showing them in
 * a real window, then reading geometry, clicking them and looking for colours in grabbed images.
 * Most tile tests go through showIconTile, which fills the common options, lets the test change
 * them and returns a tile that is already shown. Drawing is judged by hasColour, which tolerates
 * small differences instead of comparing whole images. The serial form test follows one state
 * object from before its field exists until after the field is deleted.
 */
#include "qstring_printer.h"
#include "view_fixture.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>

#include <functional>

#include "uikit/assets.h"
#include "uikit/form_views.h"
#include "uikit/list_views.h"
#include "uikit/small_views.h"
#include "uikit/theme.h"
#include "testing/screen_fit.h"

using namespace uikit;
using testing_support::waitUntil;

namespace {

// Whether any pixel of the image has (about) the colour.
bool hasColour(const QImage& image, QColor colour) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Each channel may differ by up to 39 and the pixel must be nearly opaque, so smoothed
            // edges do not decide the result: against white, a channel of 216 still matches and
            // 215 does not. An image without pixels has no colour at all and gives false.
            if (c.alpha() > 200 && std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40 &&
                std::abs(c.blue() - colour.blue()) < 40)
                return true;
        }
    return false;
}

class SummaryTileTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        // Done before a test builds its tile, because the icons are drawn from the kit's own
        // assets.
        initUikitResources();
    }
    // A tile with the title, value and icon asset, `dress` setting the rest, added and shown.
    SummaryAmountTile* showIconTile(const QString& title, const QString& value, const QString& asset,
                                    const std::function<void(SummaryAmountTile::Options&)>& dress) {
        SummaryAmountTile::Options options;
        options.title = title;
        options.valueText = value;
        options.showIcon = true;
        options.iconAsset = asset;
        // Runs after the common values are set, so a test can override them, and before the tile
        // is built from the options.
        dress(options);
        auto* tile = add(new SummaryAmountTile(options));
        // The window is shown before the tile is returned, so callers can measure, grab and click
        // it at once.
        showWindow();
        return tile;
    }
};

TEST_F(SummaryTileTest, IconBadgeBeforeTheTitleAndArrowBadgeAfterTheValue) {
    int taps = 0;
    auto* tile = showIconTile(QStringLiteral("Total Party Payment"), QStringLiteral("৳ 1,200.00"), kArrowUpRightAsset,
                              [&](SummaryAmountTile::Options& options) {
                                  options.iconColour = QColor(0xFF, 0x5A, 0x60);
                                  options.showArrow = true;
                                  options.onTap = [&] { ++taps; };
                              });
    ASSERT_NE(tile->iconBadge(), nullptr);
    ASSERT_NE(tile->arrow(), nullptr);
    ASSERT_NE(tile->card(), nullptr);
    // Positions are mapped into the tile because the parts may sit in different parent widgets,
    // where their own x values could not be compared.
    const auto left = [&](QWidget* w) { return w->mapTo(tile, QPoint(0, 0)).x(); };
    EXPECT_LT(left(tile->iconBadge()), left(tile->titleLabel()));
    EXPECT_LT(left(tile->titleLabel()), left(tile->valueLabel()));
    EXPECT_LT(left(tile->valueLabel()), left(tile->arrow()));
    // The arrow badge: a primary square holding a white arrow drawn from the asset.
    const QImage badge = tile->arrow()->grab().toImage();
    // The arrow badge keeps the primary colour although iconColour is red here; that option
    // belongs to the badge before the title.
    EXPECT_TRUE(hasColour(badge, colors::primary));
    EXPECT_TRUE(hasColour(badge, Qt::white));

    // The whole tile answers to a tap: one click on the title and one on the arrow badge must each
    // call onTap once, giving 2.
    QTest::mouseClick(tile->titleLabel(), Qt::LeftButton);
    QTest::mouseClick(tile->arrow(), Qt::LeftButton);
    EXPECT_EQ(taps, 2);
}

TEST_F(SummaryTileTest, PlainTileHasNoCardAndNoBadgesUnlessAsked) {
    SummaryAmountTile::Options options;
    options.title = QStringLiteral("Total Due Collection");
    options.valueText = QStringLiteral("50.00");
    options.plain = true;
    auto* tile = add(new SummaryAmountTile(options));
    showWindow();
    EXPECT_EQ(tile->card(), nullptr);
    EXPECT_EQ(tile->iconBadge(), nullptr);
    EXPECT_EQ(tile->arrow(), nullptr);
    // Looks through all descendants too, so a card that card() does not report would still be
    // noticed.
    EXPECT_EQ(tile->findChildren<AccentCard*>().size(), 0);
    QTest::mouseClick(tile->titleLabel(), Qt::LeftButton);  // no callback: nothing happens
}

// The party totals put the arrows on blue, green and red badges: each arrow must stand out on each.
TEST_F(SummaryTileTest, ArrowIconsShowOnEveryAccentBadge) {
    // Three accents with two arrows make six tiles; the trace names the pair, since the checks
    // below are the same for each.
    for (const QColor& accent : {colors::primary, colors::positive, colors::alertRed})
        for (const QString& asset : {kArrowUpRightAsset, kArrowDownLeftAsset}) {
            SCOPED_TRACE(accent.name().toStdString() + " " + asset.toStdString());
            auto* tile = showIconTile(QStringLiteral("Total Sales"), QStringLiteral("৳ 0.00"), asset,
                                      [&](SummaryAmountTile::Options& options) { options.iconColour = accent; });
            ASSERT_NE(tile->iconBadge(), nullptr);
            const QImage badge = tile->iconBadge()->grab().toImage();
            // Both colours are needed: the accent alone would mean an arrow that is missing or
            // tinted like its badge, white alone a badge without its ground.
            EXPECT_TRUE(hasColour(badge, accent));
            EXPECT_TRUE(hasColour(badge, Qt::white));
        }
}

TEST_F(SummaryTileTest, ArrowAssetsDrawInTheirColour) {
    for (const QString& asset : {kArrowUpRightAsset, kArrowDownLeftAsset}) {
        const QPixmap pixmap = tintedSvgPixmap(asset, QColor(0x2E, 0xD3, 0x8C), QSize(24, 24));
        // Checked first so that an asset that cannot be loaded is reported as such and not as a
        // wrong colour.
        ASSERT_FALSE(pixmap.isNull()) << asset.toStdString();
        EXPECT_TRUE(hasColour(pixmap.toImage(), QColor(0x2E, 0xD3, 0x8C))) << asset.toStdString();
    }
}

TEST_F(SummaryTileTest, ProductPlaceholderIsATappablePrimaryCircleWithRoomOnItsRight) {
    int taps = 0;
    auto* icon = add(new ProductPlaceholderIcon(40, [&] { ++taps; }));
    showWindow();
    EXPECT_EQ(icon->button()->size(), QSize(40, 40));
    // 40 for the circle and 8 for the room on its right.
    EXPECT_EQ(icon->sizeHint().width(), 48);
    EXPECT_TRUE(hasColour(icon->button()->grab().toImage(), colors::primary));
    QTest::mouseClick(icon->button(), Qt::LeftButton);
    EXPECT_EQ(taps, 1);
}

TEST_F(SummaryTileTest, SerialFormStateHasNoFieldUntilStartedThenFocusesAndValidatesIt) {
    // Before start there is no field, so the text is empty and validate answers false instead of
    // reaching for one.
    SerialEntryFormState state = initSerialEntryFormState();
    EXPECT_FALSE(state.isStarted());
    EXPECT_EQ(state.serialText(), QString());
    EXPECT_FALSE(state.validate());

    auto* other = add(new QLineEdit);
    auto* dialog = new QWidget;
    auto* dialogLayout = new QVBoxLayout(dialog);
    // The validator returns the error text, or nullopt when the input is accepted. Spaces alone
    // count as empty because the text is trimmed.
    LabeledTextField* field = state.start(dialog, [](const QString& text) -> ValidationResult {
        if (text.trimmed().isEmpty()) return QStringLiteral("Serial No is required!");
        return std::nullopt;
    });
    dialogLayout->addWidget(field);
    // The second call passes no validator, yet the first one stays in force, as the error text
    // checked further down shows.
    EXPECT_EQ(state.start(dialog), field);  // one field per dialog
    EXPECT_EQ(field->label(), QStringLiteral("Serial No"));
    // An explicitly hidden child stays hidden when its window is shown, so the dialog does not
    // appear until show is called on it below.
    dialog->hide();
    layout->addWidget(dialog);
    showWindow();
    // Focus is parked on another field first; otherwise the serial field might already have it,
    // and the check would not prove that showing the dialog moves it.
    other->setFocus();
    ASSERT_TRUE(waitUntil([&] { return other->hasFocus(); }));
    dialog->show();
    EXPECT_TRUE(waitUntil([&] { return field->lineEdit()->hasFocus(); }));

    EXPECT_FALSE(state.validate());
    EXPECT_EQ(field->errorText(), QStringLiteral("Serial No is required!"));
    QTest::keyClicks(field->lineEdit(), QStringLiteral("SN-0001"));
    EXPECT_EQ(state.serialText(), QStringLiteral("SN-0001"));
    EXPECT_TRUE(state.validate());

    // The field is a child of the dialog and is deleted with it, while the state object lives on
    // and must notice that.
    delete dialog;
    EXPECT_FALSE(state.isStarted());
    EXPECT_FALSE(state.validate());  // the form does not touch the deleted field
}

// A tile narrower than its title (a grid of tiles at 1024 px, less a scroll bar's width) lays the
// title out over lines instead of cutting it; the value keeps its place at the end.
TEST_F(SummaryTileTest, ATitleWiderThanItsTileWrapsInsteadOfBeingCut) {
    auto* tile =
        showIconTile(QStringLiteral("Total Purchase Return In Cash"), QStringLiteral("৳ 0"), kArrowUpRightAsset,
                     [](SummaryAmountTile::Options& options) { options.showArrow = true; });
    // The widths go from roomy to tight on the same tile, so the title has to be laid out anew
    // each time.
    for (const int width : {420, 260, 200}) {
        SCOPED_TRACE(width);
        tile->setFixedWidth(width);
        // A new fixed width reaches the children once the layout has run, so it is run here and
        // pending events are handled before anything is measured.
        window->layout()->activate();
        QCoreApplication::processEvents();
        EXPECT_EQ(testing_support::cutTexts(tile), QStringList());
        // The wrapped title must end before the value starts; without this, a title lying over the
        // value could pass as uncut.
        EXPECT_LT(tile->titleLabel()->geometry().right(), tile->valueLabel()->geometry().left());
    }
}

}  // namespace
