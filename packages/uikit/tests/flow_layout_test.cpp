// The flow layout: the items on one line while it has room, on further lines when it has not,
// and the height for a width that the box around it gives it; the summary strip shown in place.
#include "qstring_printer.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "uikit/cards.h"
#include "uikit/flow_layout.h"
#include "uikit/headers.h"
#include "testing/screen_fit.h"

using namespace uikit;

namespace {

TEST(FlowLayout, ItemsWrapOntoFurtherLinesWhenTheWidthHasNoRoomForThemAndNeverLeaveIt) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* bar = new QWidget(&window);
    auto* flow = new FlowLayout(bar, 8);
    QList<QPushButton*> buttons;
    for (const char* text : {"Save All", "Delete Selected", "Add Product Row", "Download Excel File", "Upload Excel File"}) {
        auto* button = new QPushButton(QString::fromLatin1(text), bar);
        button->setFixedWidth(150);
        flow->addWidget(button);
        buttons << button;
    }
    column->addWidget(bar);
    column->addStretch(1);

    struct Case {
        int width;
        int lines;
    };
    for (const Case c : {Case{900, 1}, Case{500, 2}, Case{330, 3}, Case{160, 5}}) {
        SCOPED_TRACE(c.width);
        window.resize(c.width + 2 * column->contentsMargins().left(), 600);
        window.show();
        column->activate();
        QSet<int> tops;
        for (QPushButton* button : buttons) {
            tops << button->y();
            EXPECT_GE(button->x(), 0);
            EXPECT_LE(button->geometry().right(), bar->width() - 1) << button->text().toStdString();
        }
        EXPECT_EQ(tops.size(), c.lines);
        // The bar is as tall as its lines.
        EXPECT_EQ(bar->height(), flow->heightForWidth(bar->width()));
        EXPECT_GE(bar->height(), c.lines * buttons[0]->height() + (c.lines - 1) * 8);
    }
    // Its least width is its widest item's: the window need not grow past it.
    EXPECT_EQ(flow->minimumSize().width(), 150);
}

TEST(SummaryStrip, NewFiguresOfAsManyEntriesAreShownInTheSameTiles) {
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    AccentCard* strip = new AmountSummaryStrip(
        {{true, QStringLiteral("Total Receivable"), 10}, {false, QStringLiteral("Total Payable"), 20}}, &window);
    column->addWidget(strip);
    window.resize(600, 200);
    window.show();
    column->activate();
    const QList<QLabel*> before = strip->findChildren<QLabel*>(QStringLiteral("summaryTileValue"));
    ASSERT_EQ(before.size(), 2);

    EXPECT_TRUE(showSummaryEntries(strip, {{true, QStringLiteral("Total Receivable"), 30},
                                           {false, QStringLiteral("Total Payable"), 40}}));
    const QList<QLabel*> after = strip->findChildren<QLabel*>(QStringLiteral("summaryTileValue"));
    EXPECT_EQ(after, before);
    EXPECT_EQ(after[0]->text(), QStringLiteral("30"));
    EXPECT_EQ(after[1]->text(), QStringLiteral("40"));
    // Another number of entries needs a strip of its own.
    EXPECT_FALSE(showSummaryEntries(strip, {{true, QStringLiteral("Total"), 1}}));
    EXPECT_FALSE(showSummaryEntries(nullptr, {}));
}

// A strip of eight totals (the user-wise report's) in a window narrower than the tiles side by
// side: the tiles go onto further lines, each whole, equal on a line, inside the strip, and the
// strip asks for no more width than its widest tile.
TEST(SummaryStrip, TilesThatDoNotFitSideBySideGoOntoFurtherLinesInsteadOfWideningTheWindow) {
    std::vector<SummaryEntry> entries;
    for (const char* label : {"Total Transactions", "Total Sales", "Total Purchase", "Total Sales Return",
                              "Total Purchase Return", "Total Paid", "Grand Total", "Net Amount"})
        entries.push_back({true, QString::fromLatin1(label), 123456.5});
    struct Case {
        int width;
        bool oneLine;
    };
    for (const Case c : {Case{2400, true}, Case{900, false}, Case{600, false}, Case{260, false}}) {
        SCOPED_TRACE(c.width);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        AccentCard* strip = new AmountSummaryStrip(entries, &window);
        column->addWidget(strip);
        column->addStretch(1);
        window.resize(c.width, 700);
        window.show();
        column->activate();
        QCoreApplication::processEvents();
        EXPECT_LE(window.minimumSizeHint().width(), c.width);
        EXPECT_EQ(window.width(), c.width);
        const QList<QFrame*> tiles = strip->findChildren<QFrame*>(QStringLiteral("summaryTile"));
        ASSERT_EQ(tiles.size(), 8);
        QSet<int> tops;
        const QRect stripBox(strip->mapTo(&window, QPoint(0, 0)), strip->size());
        for (QFrame* tile : tiles) {
            const QRect box(tile->mapTo(&window, QPoint(0, 0)), tile->size());
            tops << box.top();
            EXPECT_TRUE(stripBox.contains(box)) << box.x() << "," << box.y() << " " << box.width() << "x" << box.height();
            EXPECT_EQ(tile->width(), tiles[0]->width());
            for (QFrame* other : tiles) {
                if (other != tile) {
                    EXPECT_FALSE(box.intersects(QRect(other->mapTo(&window, QPoint(0, 0)), other->size())));
                }
            }
        }
        EXPECT_EQ(tops.size() == 1, c.oneLine);
        EXPECT_EQ(testing_support::cutTexts(strip), QStringList());
    }
}

}  // namespace
