/*
 * Checks a dropdown of business types by filling it with key and name pairs, then comparing what
 * its rows show with what the chosen field shows. The first test also reads the messages the kit
 * logs while the types are being set, so its collector has to exist before the dropdown is filled.
 * The second asks the list's own delegate for a row size and lets it paint two rows into images,
 * without opening a window.
 */
#include "qstring_printer.h"
#include "view_fixture.h"

#include <QAbstractItemView>
#include <QPainter>

#include "uikit/business_type_dropdown.h"
#include "uikit/kit_log.h"
#include "uikit/labels.h"
#include "uikit/l10n.h"

using namespace uikit;

namespace {

struct LoggedLines {
    QStringList lines;
    // The sink holds this object's address, so the destructor must replace it; otherwise a later
    // log call would write into a dead list.
    LoggedLines() {
        setKitLogSink([this](KitLogLevel, const QString&, const QString& message) { lines << message; });
    }
    ~LoggedLines() { setKitLogSink({}); }
};

TEST(BusinessTypeDropdown, AnUnknownKeyShowsTheKeyInTheListAndTheNameWhenChosenAndIsLogged) {
    LoggedLines log;
    BusinessTypeDropdown box;
    box.setTypes({{"book_shop", "Book Shop"}, {"shoe_corner", "Shoe Corner"}});
    EXPECT_EQ(box.currentIndex(), -1) << "no type: the empty field";
    EXPECT_EQ(box.listText(0), contentKeyLabel("book_shop"));
    EXPECT_EQ(box.listText(1), "shoe_corner");
    EXPECT_EQ(box.itemText(1), "Shoe Corner");
    EXPECT_TRUE(log.lines.contains("Missing translation of key: shoe_corner")) << log.lines.join('|').toStdString();
}

TEST(BusinessTypeDropdown, ListRowsHaveTwelvePointsAboveAndBelowAndALineUnderAllButTheLast) {
    BusinessTypeDropdown box;
    box.setTypes({{"book_shop", "Book Shop"}, {"gift_shop", "Gift Shop"}});
    QAbstractItemView* list = box.view();
    QStyleOptionViewItem option;
    option.initFrom(list);
    const QSize row = list->itemDelegate()->sizeHint(option, box.model()->index(0, 0));
    EXPECT_GE(row.height(), 24 + 2 * 12) << "the 24 px icon with 12 px above and below";
    // The last row draws no line under it: its bottom pixel stays the list's background.
    QImage first(QSize(300, row.height()), QImage::Format_ARGB32), last = first;
    // A new QImage holds undefined pixels, so both are filled with the white that the bottom row
    // is compared with.
    first.fill(Qt::white);
    last.fill(Qt::white);
    for (auto [image, r] : {std::pair{&first, 0}, std::pair{&last, 1}}) {
        QPainter painter(image);
        option.rect = QRect(QPoint(0, 0), image->size());
        option.state = QStyle::State_Enabled;
        list->itemDelegate()->paint(&painter, option, box.model()->index(r, 0));
    }
    EXPECT_NE(first.pixelColor(150, row.height() - 1), QColor(Qt::white));
    EXPECT_EQ(last.pixelColor(150, row.height() - 1), QColor(Qt::white));
}

}  // namespace
