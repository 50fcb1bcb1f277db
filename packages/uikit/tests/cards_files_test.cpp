/*
 * Covers small display parts, such as dashed lines, accent cards, the empty-list text and the
 * title bar, and then the picking of files. The display tests mostly build a widget and read back
 * its derived values, without opening a window. The picking tests give a repository a fake backend
 * with answers queued in advance, and check which paths it lets through and which exception stands
 * for a cancel or a failure.
 */
#include "qstring_printer.h"
#include "view_fixture.h"

#include <QLabel>

#include "uikit/cards.h"
#include "uikit/file_picking.h"

using namespace uikit;

namespace {

TEST(DashedLine, DashesAndGapsByWidth) {
    // A width of 10 has room for three dashes around two gaps; at 9 the third dash no longer fits,
    // and the line ends in a gap.
    EXPECT_EQ(dashedLineCount(10).dashes, 3);
    EXPECT_EQ(dashedLineCount(10).gaps, 2);
    EXPECT_EQ(dashedLineCount(9).dashes, 2);
    EXPECT_EQ(dashedLineCount(9).gaps, 2);
    EXPECT_EQ(dashedLineCount(0).dashes, 0);
}

TEST_F(ViewTest, AccentCardPointerRegionOnlyWithHoverCallbacks) {
    AccentCard tapOnly;
    tapOnly.setOnTap([] {});
    EXPECT_FALSE(tapOnly.hasPointerRegion());
    AccentCard hover;
    // The second callback alone is enough to create the pointer region; a tap handler is not.
    hover.setHoverCallbacks({}, [] {});
    EXPECT_TRUE(hover.hasPointerRegion());
}

TEST_F(ViewTest, AccentCardGeometry) {
    AccentCard top;
    AccentCard left(AccentCard::Options{.geometry = BorderShadowGeometry::left});
    AccentCard reversed(AccentCard::Options{.reversed = true});
    EXPECT_EQ(top.shadowOffset(), QPoint(0, 4));
    EXPECT_EQ(left.shadowOffset(), QPoint(4, 0));
    EXPECT_EQ(reversed.shadowOffset(), QPoint(-4, 0));
    // The gradient line is read after both cards get a size, since its ends are compared by
    // height: downwards normally, upwards when reversed.
    top.resize(100, 50);
    reversed.resize(100, 50);
    EXPECT_LT(top.gradientLine().first.y(), top.gradientLine().second.y());
    EXPECT_GT(reversed.gradientLine().first.y(), reversed.gradientLine().second.y());
}

TEST_F(ViewTest, EmptyRecordsTexts) {
    EmptyRecordsView plain;
    EXPECT_EQ(plain.shownText(), "Currently have no records!");
    EmptyRecordsView withMessage(false, QStringLiteral("No Product Added!"));
    EXPECT_EQ(withMessage.shownText(), "No Product Added!");
    // While searching, the given message is ignored in favour of the text for no matches.
    EmptyRecordsView searching(true, QStringLiteral("No Product Added!"));
    EXPECT_EQ(searching.shownText(), "No matched data");
    EXPECT_TRUE(searching.showsSearchIcon());
}

TEST_F(ViewTest, BackTitleBarWithNothingIsTheBackButton) {
    int backs = 0;
    auto* bar = add(new BackTitleBar(nullptr, nullptr, [&] { ++backs; }));
    showWindow();
    QTest::mouseClick(bar->backButton(), Qt::LeftButton);
    EXPECT_EQ(backs, 1);
    BackTitleBar noBack(new QLabel("Note"), nullptr, {});
    EXPECT_EQ(noBack.backButton()->width(), 40);
}

struct PickCase {
    FakeFilePicker::Answer answer;
    std::optional<QString> path;
    QString error;
};

// Folds path and error into one string, so a case is a single comparison. Only PickException is
// caught; another exception would fail the test.
QString pickImage(const FakeFilePicker::Answer& answer) {
    auto backend = std::make_unique<FakeFilePicker>();
    backend->imageAnswers.push_back(answer);
    FileRepository repository(std::move(backend));
    try {
        return repository.pickImageFile(PickSource::gallery);
    } catch (const PickException& error) {
        return "error: " + error.message();
    }
}

TEST(FilePicking, ImageExtensionsAndFailures) {
    EXPECT_EQ(pickImage({QStringLiteral("/p/photo.png")}), "/p/photo.png");
    EXPECT_EQ(pickImage({QStringLiteral("/p/photo.jpeg")}), "/p/photo.jpeg");
    // Extensions are matched by case, so "PNG" is refused though "png" passes. In the next case
    // the only dot belongs to the folder, so the file counts as having no extension.
    EXPECT_EQ(pickImage({QStringLiteral("/p/photo.PNG")}), "error: Unsupported file extension.");
    EXPECT_EQ(pickImage({QStringLiteral("/p.d/photo")}), "error: Unsupported file extension.");
    EXPECT_EQ(pickImage({QStringLiteral("/p/photo.gif")}), "error: Unsupported file extension.");
    EXPECT_EQ(pickImage({std::nullopt}), "error: No image is picked.");
    EXPECT_EQ(pickImage({std::nullopt, true}), "error: Couldn't pick the image.");
}

TEST(FilePicking, AttachmentOffersOneGroupAndReportsCancel) {
    auto backend = std::make_unique<FakeFilePicker>();
    // The repository takes ownership of the backend below; this plain pointer, kept for reading
    // what was asked, is valid only as long as the repository lives.
    FakeFilePicker* fake = backend.get();
    fake->fileAnswers = {{QStringLiteral("/docs/bill.pdf")}, {std::nullopt}, {std::nullopt, true}};
    FileRepository repository(std::move(backend));
    EXPECT_EQ(repository.pickAttachmentFile(), "/docs/bill.pdf");
    ASSERT_EQ(fake->askedGroups.size(), 1u);
    ASSERT_EQ(fake->askedGroups[0].size(), 1u);
    EXPECT_EQ(fake->askedGroups[0][0].label, "Attachments");
    EXPECT_EQ(fake->askedGroups[0][0].extensions, (QStringList{"jpg", "jpeg", "png", "pdf"}));
    // The answers are used up in order: the second is a cancel and the third, with its flag set, a
    // failure. They must come out as different exception types.
    EXPECT_THROW(repository.pickAttachmentFile(), NoFilePickedException);
    EXPECT_THROW(repository.pickAttachmentFile(), FilePickFailedException);
}

}  // namespace
