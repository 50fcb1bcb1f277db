// The gallery's reading of what does not fit: each case a small window with one widget that
// fits and one that does not.
#include "testing/screen_fit.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTableView>

namespace {

using testing_support::cutTexts;
using testing_support::unreachableWidgets;

TEST(ScreenFit, ALabelButtonOrColumnTitleNarrowerThanItsTextIsCutAndOneWithRoomIsNot) {
    QWidget window;
    window.resize(600, 400);
    auto* narrow = new QLabel(QStringLiteral("Total Receivable"), &window);
    narrow->setObjectName(QStringLiteral("narrow"));
    narrow->setGeometry(0, 0, 20, 20);
    auto* roomy = new QLabel(QStringLiteral("Total Payable"), &window);
    roomy->setGeometry(0, 30, 300, 20);
    auto* button = new QPushButton(QStringLiteral("Download Excel File"), &window);
    button->setObjectName(QStringLiteral("cutButton"));
    button->setGeometry(0, 60, 40, 30);
    auto* wrapped = new QLabel(QStringLiteral("a long text that wraps onto more lines"), &window);
    wrapped->setWordWrap(true);
    wrapped->setGeometry(0, 100, 60, 80);
    QStandardItemModel model(1, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("Serial Number Of The Row"), QStringLiteral("SN")});
    auto* table = new QTableView(&window);
    table->setModel(&model);
    table->setGeometry(0, 200, 500, 150);
    table->horizontalHeader()->resizeSection(0, 40);
    table->horizontalHeader()->resizeSection(1, 100);
    window.show();

    const QStringList cut = cutTexts(&window);
    ASSERT_EQ(cut.size(), 3) << cut.join('\n').toStdString();
    EXPECT_TRUE(cut[0].startsWith("Total Receivable (narrow: ")) << cut[0].toStdString();
    EXPECT_TRUE(cut[1].startsWith("Download Excel File (cutButton: ")) << cut[1].toStdString();
    EXPECT_TRUE(cut[2].startsWith("Serial Number Of The Row (")) << cut[2].toStdString();
}

// A label that lays its text out over lines of its width, as the dashboard's figure titles do.
class LinesLabel : public QLabel {
public:
    using QLabel::QLabel;
    bool hasHeightForWidth() const override { return true; }
};

TEST(ScreenFit, ALabelOverLinesIsCutWhenItsLinesNeedMoreHeightAndACutTextWithItsTooltipIsNot) {
    QWidget window;
    window.resize(600, 400);
    const QString title = QStringLiteral("Cash In Mobile Banking (0)");
    const QFontMetrics metrics(window.font());
    const int width = metrics.horizontalAdvance(QStringLiteral("Cash In Mobile ")) + 4;
    auto* twoLines = new LinesLabel(title, &window);
    twoLines->setGeometry(0, 0, width, 2 * metrics.lineSpacing() + 2);
    auto* oneLine = new LinesLabel(title, &window);
    oneLine->setObjectName(QStringLiteral("oneLine"));
    oneLine->setGeometry(0, 60, width, metrics.lineSpacing());
    // Cut on purpose: the whole text under the pointer.
    auto* elided = new QLabel(title, &window);
    elided->setToolTip(title);
    elided->setGeometry(0, 100, width, metrics.lineSpacing());
    window.show();

    const QStringList cut = cutTexts(&window);
    ASSERT_EQ(cut.size(), 1) << cut.join('\n').toStdString();
    EXPECT_TRUE(cut[0].startsWith(title + " (oneLine: ")) << cut[0].toStdString();
}

TEST(ScreenFit, AControlTheWindowCutsAndATableWiderThanItselfAreUnreachableAndOnesThatScrollAreNot) {
    QWidget window;
    window.resize(300, 300);
    auto* outside = new QPushButton(QStringLiteral("Help"), &window);
    outside->setObjectName(QStringLiteral("offTheEdge"));
    outside->setGeometry(250, 10, 100, 30);
    auto* inside = new QPushButton(QStringLiteral("Backup"), &window);
    inside->setGeometry(10, 10, 100, 30);
    auto* scroll = new QScrollArea(&window);
    scroll->setGeometry(0, 50, 300, 100);
    auto* content = new QWidget;
    content->resize(300, 400);
    auto* below = new QPushButton(QStringLiteral("Data Backup"), content);
    below->setGeometry(10, 350, 100, 30);
    scroll->setWidget(content);
    QStandardItemModel model(1, 3);
    auto* table = new QTableView(&window);
    table->setObjectName(QStringLiteral("wideTable"));
    table->setModel(&model);
    table->setGeometry(0, 160, 200, 120);
    for (int c = 0; c < 3; ++c) table->horizontalHeader()->resizeSection(c, 150);
    window.show();
    QCoreApplication::processEvents();

    EXPECT_EQ(unreachableWidgets(&window),
              (QStringList{"offTheEdge: cut \"Help\"", "wideTable: columns past the right edge"}));
}

}  // namespace
