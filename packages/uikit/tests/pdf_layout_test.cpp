/*
 * Lays out small PDF views and checks the position and size of the pieces that result. A view is
 * built, given a width and a text-measuring function, and turned into a flat list of placed items
 * that the tests search by text or by kind. Most tests pass a simple made-up measure, so each
 * expected coordinate can be worked out by hand without fonts. The last two go further, painting a
 * layout into an image and calling the default measure.
 */
#include "qstring_printer.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include "uikit/pdf_layout.h"

using namespace uikit;

namespace {

// Every text is as wide as its characters × 5 points and 10 points tall.
QSizeF fixedMeasure(const PdfTextElement& text, double maxWidth) {
    // The cap keeps a text within the room it is offered. Height stays at 10 even then, so a cut
    // text does not grow taller.
    return QSizeF(std::min(maxWidth, text.text.size() * 5.0), 10);
}

PdfViewPtr text(const QString& s) { return pdfView(PdfElement{PdfTextElement{s}}); }

// The result refers into the given layout, which must therefore be a named object that lives as
// long as the reference. A missing text throws, so the test fails instead of reading a wrong item.
const PdfPlacedItem& itemWithText(const PdfLayout& layout, const QString& s) {
    for (const PdfPlacedItem& item : layout.items)
        if (const auto* t = std::get_if<PdfTextElement>(&item.item); t && t->text == s) return item;
    throw std::runtime_error("no such text");
}

int dashCount(const PdfLayout& layout) {
    int n = 0;
    for (const PdfPlacedItem& item : layout.items) n += std::holds_alternative<PdfDashBox>(item.item);
    return n;
}

TEST(PdfDashedRule, WholeDashesSpanTheWidth) {
    const PdfLayout rule = layoutPdfView(*pdfView(PdfDashedDivider{}), 200, fixedMeasure);
    // One dash per 3 points, rounded down: 200 / 3 gives 66. They cover 66 × 1.5 = 99 points, and
    // the other 101 go to the 65 gaps, so the last dash ends at the edge.
    ASSERT_EQ(dashCount(rule), 66);
    EXPECT_DOUBLE_EQ(rule.items.front().box.left(), 0);
    EXPECT_NEAR(rule.items.back().box.right(), 200, 1e-9);
    EXPECT_DOUBLE_EQ(rule.items.front().box.width(), 1.5);
    EXPECT_DOUBLE_EQ(rule.size.height(), 0.5);
    // A width of 2 is too small for one dash with its gap, so nothing is placed.
    EXPECT_EQ(dashCount(layoutPdfView(*pdfView(PdfDashedDivider{}), 2, fixedMeasure)), 0);
}

TEST(PdfLabelValueLine, LabelTakesTheRoomTheValueLeaves) {
    const PdfLayout line =
        layoutPdfView(*pdfView(PdfLabelValueLine{text("Sub Total"), text("1,250.00")}), 200, fixedMeasure);
    const PdfPlacedItem& label = itemWithText(line, "Sub Total");
    const PdfPlacedItem& value = itemWithText(line, "1,250.00");
    // Eight characters make the value 40 wide, so it starts at 200 − 40 = 160. The 2 points above
    // it are part of the line's height of 12.
    EXPECT_EQ(value.box, QRectF(160, 2, 40, 10));
    EXPECT_EQ(label.box, QRectF(0, 2, 158, 10));  // 2 points before the value
    EXPECT_DOUBLE_EQ(line.size.height(), 12);
}

TEST(PdfLabelValueLine, AlignmentPlacesTheLabelInItsRoom) {
    struct Case {
        PdfLineAlignment alignment;
        double labelLeft;
    };
    // The free room is 118 − 25 = 93: all of it goes before the label for end, half of it, 46.5,
    // for center.
    for (const Case& c : {Case{PdfLineAlignment::center, 46.5}, Case{PdfLineAlignment::end, 93}}) {
        const PdfLayout line =
            layoutPdfView(*pdfView(PdfLabelValueLine{text("Total"), text("1,250.00"), c.alignment}), 160, fixedMeasure);
        // Room for the label: 160 - 2 - 40 = 118; its own width is 25.
        const PdfPlacedItem& label = itemWithText(line, "Total");
        // With these alignments the box shrinks to the text, whereas the default alignment above
        // fills the whole room.
        EXPECT_DOUBLE_EQ(label.box.width(), 25);
        EXPECT_DOUBLE_EQ(label.box.left(), c.labelLeft) << int(c.alignment);
    }
}

TEST(PdfLabelValueLine, TallerSideSetsTheHeightAndBothAlignToTheTop) {
    // Heights depend on the text here, 24 or 10, because the fixed measure cannot make one side
    // taller.
    const auto tall = [](const PdfTextElement& t, double maxWidth) {
        return QSizeF(std::min(maxWidth, 20.0), t.text == "two lines" ? 24 : 10);
    };
    const PdfLayout line = layoutPdfView(*pdfView(PdfLabelValueLine{text("two lines"), text("9")}), 100, tall);
    EXPECT_DOUBLE_EQ(line.size.height(), 26);
    EXPECT_DOUBLE_EQ(itemWithText(line, "9").box.top(), 2);
}

TEST(PdfHeaderedColumn, HeaderPiecesSpreadAcrossThenBodyThenRule) {
    PdfHeaderedColumn column{PdfHeaderForm::dayClosing,
                             {text("SL"), text("Name"), text("Qty"), text("Amount")},
                             {text("row one"), pdfView(PdfLabelValueLine{text("Total"), text("50")})}};
    const PdfLayout layout = layoutPdfView(*pdfView(column), 200, fixedMeasure);
    EXPECT_DOUBLE_EQ(itemWithText(layout, "SL").box.left(), 0);
    // The position is a sum of fractions, so it is compared with a small tolerance.
    EXPECT_NEAR(itemWithText(layout, "Amount").box.right(), 200, 1e-9);
    EXPECT_DOUBLE_EQ(itemWithText(layout, "SL").box.top(), 2);  // 2 points above the header
    // Header 2 + 10 + 2, then the body rows.
    EXPECT_DOUBLE_EQ(itemWithText(layout, "row one").box.top(), 14);
    // The first body row ends at 14 + 10 = 24, and the label line adds its own 2 points on top.
    EXPECT_DOUBLE_EQ(itemWithText(layout, "Total").box.top(), 24 + 2);
    EXPECT_EQ(dashCount(layout), 66);
    EXPECT_DOUBLE_EQ(layout.size.height(), 14 + 10 + 12 + 0.5);
    // The rule comes after the body in the list as well as on the page: it starts at 14 + 10 + 12
    // = 36 and is 0.5 thick.
    const PdfPlacedItem& last = layout.items.back();
    ASSERT_TRUE(std::holds_alternative<PdfDashBox>(last.item));
    EXPECT_DOUBLE_EQ(last.box.top(), 36);
}

TEST(PdfHeaderedColumn, PiecesNeverRunPastTheirShare) {
    PdfHeaderedColumn column{
        PdfHeaderForm::saleInvoice,
        {text("a very long product heading"), text("Qty"), text("Rate"), text("Disc"), text("Amount")},
        {}};
    const PdfLayout layout = layoutPdfView(*pdfView(column), 100, fixedMeasure);
    // The heading has 27 characters and would like 135 points, more than the whole width of 100,
    // so it must be held to its share.
    EXPECT_LE(itemWithText(layout, "a very long product heading").box.right(), itemWithText(layout, "Qty").box.left());
    EXPECT_NEAR(itemWithText(layout, "Amount").box.right(), 100, 1e-9);
}

TEST(PdfHeaderedColumn, FormsTakeTheirNumberOfPieces) {
    EXPECT_EQ(pdfHeaderPieceCount(PdfHeaderForm::purchaseInvoice), 5);
    EXPECT_EQ(pdfHeaderPieceCount(PdfHeaderForm::saleInvoice), 5);
    EXPECT_EQ(pdfHeaderPieceCount(PdfHeaderForm::dayClosing), 4);
    // The wrong number of pieces is refused when the view is built, before any layout is
    // attempted.
    EXPECT_THROW(
        pdfView(PdfHeaderedColumn{PdfHeaderForm::purchaseInvoice, {text("a"), text("b"), text("c"), text("d")}, {}}),
        std::invalid_argument);
}

TEST(PdfLayout, ImagesShrinkToTheirBoxAndDrawIntoAPage) {
    ShapedTextImage image;
    QImage picture(400, 40, QImage::Format_ARGB32);
    picture.fill(Qt::black);
    QByteArray png;
    {
        // The buffer lives in its own block so that it is closed before the bytes are copied into
        // the element.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
    }
    image.pngBytes = png;
    image.width = 400;
    image.height = 40;
    const PdfLayout line = layoutPdfView(
        *pdfView(PdfLabelValueLine{pdfView(PdfElement{PdfImageElement{image}}), text("9")}), 100, fixedMeasure);
    // The value is placed before the label, so the picture, standing in the label's place, is the
    // last item.
    const PdfPlacedItem& shrunk = line.items.back();
    ASSERT_TRUE(std::holds_alternative<PdfImageElement>(shrunk.item));
    // The room is 100 − 2 − 5 = 93. The picture keeps its proportions, so its height is 40 × 93 /
    // 400 = 9.3.
    EXPECT_DOUBLE_EQ(shrunk.box.width(), 93);
    EXPECT_NEAR(shrunk.box.height(), 9.3, 1e-9);

    QImage page(100, 20, QImage::Format_ARGB32);
    page.fill(Qt::white);
    {
        // The painter has to finish before the pixels are read, hence the block around it.
        QPainter painter(&page);
        paintPdfLayout(painter, line);
    }
    // The picture covers heights 2 to 11.3, so row 6 falls inside it and row 15 below.
    EXPECT_EQ(page.pixelColor(40, 6), QColor(Qt::black));   // inside the picture
    EXPECT_EQ(page.pixelColor(40, 15), QColor(Qt::white));  // below it
}

TEST(PdfLayout, DefaultMeasureWrapsAtTheWidthAndKeepsToMaxLines) {
    PdfTextElement long_{QStringLiteral("Miniket Rice 5kg premium quality bag from the north")};
    const QSizeF oneLine = defaultPdfTextMeasure(PdfTextElement{QStringLiteral("Rice")}, 500);
    const QSizeF wrapped = defaultPdfTextMeasure(long_, 60);
    EXPECT_LE(wrapped.width(), 60);
    // Real font sizes differ between machines, so heights are compared with each other and not
    // with fixed numbers. More than two lines are needed here for the limit of two below to make a
    // difference.
    EXPECT_GT(wrapped.height(), 2 * oneLine.height());
    long_.maxLines = 2;
    EXPECT_LT(defaultPdfTextMeasure(long_, 60).height(), wrapped.height());
}

}  // namespace
