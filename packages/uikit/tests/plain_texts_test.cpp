// The plain-text guard: a label left on automatic format shows a name with markup as written, a
// label that asks for rich text keeps it, and tooltips of widgets and table cells show literally.
#include "uikit/plain_texts.h"

#include "testing/event_loop.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

const QString kHostile[] = {"Rahim <b>Store</b>", "<font color=red size=7>99,999</font>",
                            "<a href=\"https://x.example\">Road 1</a>"};

TEST(PlainTexts, LabelsOnAutomaticFormatShowNamesAsWritten) {
    uikit::installPlainTexts(*qApp);
    uikit::installPlainTexts(*qApp);  // once is enough; a second call adds nothing
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    std::vector<QLabel*> names;
    for (const QString& text : kHostile) {
        names.push_back(new QLabel(text, &window));
        layout->addWidget(names.back());
    }
    auto* own = new QLabel(&window);
    own->setTextFormat(Qt::RichText);
    own->setText("<b>Note:</b> kept");
    layout->addWidget(own);
    window.show();
    for (QLabel* label : names) {
        EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        // Plain text is as wide as its characters; markup read as rich text would drop the tags.
        EXPECT_GE(label->sizeHint().width(), label->fontMetrics().horizontalAdvance(label->text()) - 2);
    }
    EXPECT_EQ(own->textFormat(), Qt::RichText);
    // A label made after the window was shown is polished before it shows, too.
    auto* late = new QLabel(kHostile[0], &window);
    layout->addWidget(late);
    late->show();
    EXPECT_EQ(late->textFormat(), Qt::PlainText);
}

TEST(PlainTexts, TooltipsOfWidgetsAndCellsShowLiterally) {
    uikit::installPlainTexts(*qApp);
    QWidget window;
    window.resize(400, 300);
    auto* layout = new QVBoxLayout(&window);
    auto* field = new QLabel("a field", &window);
    field->setToolTip(kHostile[1]);
    layout->addWidget(field);
    QStandardItemModel model(1, 1);
    auto* item = new QStandardItem("cell");
    item->setToolTip(kHostile[2]);
    model.setItem(0, 0, item);
    auto* table = new QTableView(&window);
    table->setModel(&model);
    layout->addWidget(table);
    window.show();
    ASSERT_TRUE(testing_support::waitUntil([&] { return window.isVisible() && table->isVisible(); }));

    auto ask = [](QWidget* target, QPoint at) {
        QHelpEvent help(QEvent::ToolTip, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &help);
    };
    ask(field, field->rect().center());
    ASSERT_TRUE(testing_support::waitUntil([] { return QToolTip::isVisible(); }));
    EXPECT_EQ(QToolTip::text(), Qt::convertFromPlainText(kHostile[1], Qt::WhiteSpacePre));
    QToolTip::hideText();

    ask(table->viewport(), table->visualRect(model.index(0, 0)).center());
    ASSERT_TRUE(testing_support::waitUntil([] { return QToolTip::isVisible(); }));
    EXPECT_EQ(QToolTip::text(), Qt::convertFromPlainText(kHostile[2], Qt::WhiteSpacePre));
    QToolTip::hideText();
}

}  // namespace
