// The gallery's reading of what does not fit: each case a small window with one widget that
// fits and one that does not.
#include "testing/screen_fit.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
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

// Qt cuts a placeholder too wide for its field short with an ellipsis; an icon of the field's
// takes its room, a field that shows its text shows no placeholder, and one whose tooltip is its
// hint shows it whole under the pointer.
TEST(ScreenFit, AnEmptyLineEditWhosePlaceholderIsWiderThanItsRoomIsCutAndOneWithRoomIsNot) {
    QWidget window;
    window.resize(600, 400);
    const QString hint = QStringLiteral("Search by product name or barcode");
    const int width = QFontMetrics(window.font()).horizontalAdvance(hint);
    auto* narrow = new QLineEdit(&window);
    narrow->setObjectName(QStringLiteral("narrowField"));
    narrow->setPlaceholderText(hint);
    narrow->setGeometry(0, 0, width / 2, 30);
    auto* roomy = new QLineEdit(&window);
    roomy->setPlaceholderText(hint);
    roomy->setGeometry(0, 40, width + 40, 30);
    // As wide as the roomy field, less the room of a search icon.
    auto* withIcon = new QLineEdit(&window);
    withIcon->setObjectName(QStringLiteral("iconField"));
    withIcon->setPlaceholderText(hint);
    withIcon->addAction(new QAction(QIcon(QPixmap(16, 16)), QString(), withIcon), QLineEdit::LeadingPosition);
    withIcon->setGeometry(0, 80, width + 16, 30);
    auto* typed = new QLineEdit(QStringLiteral("rice"), &window);
    typed->setPlaceholderText(hint);
    typed->setGeometry(0, 120, width / 2, 30);
    // Cut on purpose: the whole hint under the pointer.
    auto* explained = new QLineEdit(&window);
    explained->setPlaceholderText(hint);
    explained->setToolTip(hint);
    explained->setGeometry(0, 160, width / 2, 30);
    window.show();
    QCoreApplication::processEvents();

    const QStringList cut = cutTexts(&window);
    ASSERT_EQ(cut.size(), 2) << cut.join('\n').toStdString();
    EXPECT_TRUE(cut[0].startsWith(hint + " (narrowField: ")) << cut[0].toStdString();
    EXPECT_TRUE(cut[1].startsWith(hint + " (iconField: ")) << cut[1].toStdString();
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
