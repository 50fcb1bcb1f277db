/*
 * Renders the whole widget gallery once per language, saves the picture and checks that it is not
 * blank. Fonts, theme and language are set before the page is built, so the picture shows the
 * final look. A pixel count guards against an empty render, and a scan of the labels confirms that
 * the texts follow the language.
 */
#include "qstring_printer.h"
#include "view_fixture.h"

#include <QFontDatabase>
#include <QImage>
#include <QLabel>

#include "uikit/gallery.h"
#include "uikit/pin_pad.h"
#include "uikit/tables.h"
#include "uikit/theme.h"

using namespace uikit;
using testing_support::testOutputDir;

namespace {

// The share of pixels that differ from the page background.
double inkShare(const QImage& image) {
    // The background colour is read from one pixel near the bottom right corner, so that spot must
    // stay free of widgets.
    const QRgb background = image.pixel(image.width() - 2, image.height() - 2);
    qint64 inked = 0;
    // Sampling every second pixel both ways reads about a quarter of the image. For 100 by 100
    // pixels that is 2500 samples, and more than 50 must differ to pass the 0.02 threshold used
    // below.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) inked += image.pixel(x, y) != background;
    return double(inked) / (double(image.width() / 2) * double(image.height() / 2));
}

class GalleryScreenshot : public ViewTest, public ::testing::WithParamInterface<Language> {};

TEST_P(GalleryScreenshot, RendersEveryWidget) {
    ASSERT_TRUE(loadKitFonts());
    applyAppTheme(*qApp);
    setCurrentLanguage(GetParam());
    auto* page = add(new KitGalleryPage);
    window->resize(1280, 900);
    showWindow();
    QCoreApplication::processEvents();
    QWidget* body = page->body();
    ASSERT_GT(body->height(), 1500);
    const QImage image = body->grab().toImage();
    const QString name =
        GetParam() == Language::english ? QStringLiteral("kit_gallery_en.png") : QStringLiteral("kit_gallery_bn.png");
    const QString path = testOutputDir(QStringLiteral("uikit")) + "/" + name;
    ASSERT_TRUE(image.save(path)) << path.toStdString();
    EXPECT_GT(inkShare(image), 0.02);

    // A widget of every family is on the page.
    EXPECT_NE(body->findChild<FlexTable*>(), nullptr);
    EXPECT_NE(body->findChild<PinPad*>(), nullptr);
    EXPECT_NE(body->findChild<OtpCountdown*>(), nullptr);
    // The texts follow the language.
    auto* title = body->findChild<QLabel*>();
    ASSERT_NE(title, nullptr);
    bool sawBangla = false;
    for (QLabel* label : body->findChildren<QLabel*>())
        for (QChar c : label->text())
            sawBangla |= c.unicode() >= 0x0980 && c.unicode() <= 0x09FF &&
                         c.unicode() != 0x09F3;  // the taka sign is in every language
    // The comparison works both ways: the Bangla page needs at least one such letter, and the
    // English page must have none.
    EXPECT_EQ(sawBangla, GetParam() == Language::bengali);
}

INSTANTIATE_TEST_SUITE_P(Languages, GalleryScreenshot, ::testing::Values(Language::english, Language::bengali),
                         [](const auto& info) { return info.param == Language::english ? "English" : "Bangla"; });

}  // namespace
