/*
 * Builds the small widgets of the history pages directly and checks their text, their optional
 * action button and who becomes the parent of the widgets passed in.
 */
#include "stock/ui/history_pieces.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

using namespace stock;

namespace {

TEST(HistoryPieces, KeyValuesKeepTheirOrderAndEachLabelEndsInAColon) {
    HistoryKeyValues values({{"Invoice No", "INV-1"}, {"Customer", "Karim <Traders>"}});
    ASSERT_EQ(values.lines().size(), 2);
    // The colon and its space belong to the bold label; the value follows outside the span.
    EXPECT_EQ(values.lines().at(0)->text(), "<span style=\"font-weight:600\">Invoice No: </span>INV-1");
    EXPECT_TRUE(values.lines().at(1)->text().endsWith("Customer: </span>Karim &lt;Traders&gt;"))
        << "values are shown as text, never as markup";
    EXPECT_TRUE(values.lines().at(0)->textInteractionFlags() & Qt::TextSelectableByMouse);
}

TEST(HistoryPieces, ACardShowsItsTitleAloneOrWithItsWorkingAction) {
    HistorySectionCard plain("Purchase", new QLabel("child"));
    EXPECT_EQ(plain.titleLabel()->text(), "Purchase");
    EXPECT_EQ(plain.actionButton(), nullptr);
    // Searches the whole widget tree, so a hidden or unused button would be found too.
    EXPECT_EQ(plain.findChildren<QToolButton*>().size(), 0) << "the title alone on its top row";

    int pressed = 0;
    HistorySectionCard withAction("Sale", new QLabel("child"),
                                  new HistoryActionButton("View", QIcon(), [&] { ++pressed; }));
    ASSERT_NE(withAction.actionButton(), nullptr);
    EXPECT_EQ(withAction.actionButton()->text(), "View");
    withAction.actionButton()->click();
    EXPECT_EQ(pressed, 1);

    auto* left = new QLabel("left");
    auto* right = new QLabel("right");
    HistoryColumns columns(left, right);
    // Both labels were created without a parent, so the columns widget now owns them and deletes
    // them with itself.
    EXPECT_EQ(left->parentWidget(), &columns);
    EXPECT_EQ(right->parentWidget(), &columns);
}

}  // namespace
