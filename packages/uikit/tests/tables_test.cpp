#include "qstring_printer.h"
#include "view_fixture.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <cmath>

#include "uikit/tables.h"

using namespace uikit;
using testing_support::waitUntil;

namespace {

TEST(TableWidths, NarrowTablesTakeTheirMinimumWidth) {
    EXPECT_EQ(flexTableWidth(850), 1200);
    EXPECT_EQ(flexTableWidth(950), 950);
    EXPECT_EQ(appDataTableWidth(1099, LayoutType::desktop), 1200);
    EXPECT_EQ(appDataTableWidth(1100, LayoutType::desktop), 1100);
    EXPECT_EQ(appDataTableWidth(2000, LayoutType::tablet), 750);
    EXPECT_EQ(appDataTableWidth(300, LayoutType::mobile), 750);
}

TEST(TableWidths, MissingFlexesCountOne) {
    // Five columns with flexes [1, 5, 5]: the fourth and fifth take flex 1 (13 shares).
    const std::vector<int> widths = flexColumnWidths(1300, 5, {1, 5, 5});
    EXPECT_EQ(widths, (std::vector<int>{100, 500, 500, 100, 100}));
    const std::vector<int> uneven = flexColumnWidths(1000, 3, {});
    EXPECT_EQ(uneven[0] + uneven[1] + uneven[2], 1000);
    EXPECT_LE(std::abs(uneven[0] - uneven[2]), 1);
}

TEST(PaymentStatus, ToneFollowsDueAndReturn) {
    EXPECT_EQ(paymentStatusTone(true, false), ConditionTextType::negative);
    EXPECT_EQ(paymentStatusTone(false, false), ConditionTextType::positive);
    EXPECT_EQ(paymentStatusTone(true, true), ConditionTextType::caution);
    EXPECT_EQ(paymentStatusTone(false, true), ConditionTextType::negative);
}

TEST(KeyboardNavigation, HighlightRulesWithoutAView) {
    ListKeyboardNavigation nav;
    nav.onFocusGained();
    EXPECT_FALSE(nav.highlighted());  // no rows: nothing
    nav.setRowCount(5);
    nav.move(+1);  // a missing highlight counts as row 0
    EXPECT_EQ(nav.highlighted(), 1);
    nav.move(-1);
    nav.move(-1);
    EXPECT_EQ(nav.highlighted(), 0);
    nav.highlight(4);
    nav.setRowCount(3);  // the list shrank: the highlight moves to the new last row
    EXPECT_EQ(nav.highlighted(), 2);
    nav.setRowCount(0);
    EXPECT_FALSE(nav.highlighted());
}

class FlexTableTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        table = add(new FlexTable({"No", "Name", "Amount"}));
        table->setAvailableWidth(850);
    }
    // `rows` numbered rows with the keyboard navigation on, shown; true once the view has the focus.
    bool showNumberedRowsWithKeys(int rows) {
        table->setSource(TableRowSource{rows, [](int row, int) { return TableCell{QString::number(row)}; }});
        table->enableKeyboardNavigation();
        showWindow();
        table->view()->setFocus();
        return waitUntil([&] { return table->view()->hasFocus(); });
    }
    FlexTable* table = nullptr;
};

TEST_F(FlexTableTest, EmptySourceShowsTheHeaderOnly) {
    showWindow();
    EXPECT_EQ(table->model()->rowCount(), 0);
    EXPECT_TRUE(table->view()->horizontalHeader()->isVisible());
    EXPECT_EQ(table->model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Name");
    EXPECT_EQ(table->tableWidth(), 1200);
    EXPECT_EQ(table->columnWidths(), (std::vector<int>{400, 400, 400}));
}

// A page that gives no width: the table fills its card and follows the window, never a fixed 1200.
TEST_F(ViewTest, WithoutAGivenWidthTheTableFillsItsCard) {
    auto* own = add(new FlexTable({"No", "Name", "Amount"}));
    window->resize(1400, 700);
    showWindow();
    QWidget* viewport = own->scrollArea()->viewport();
    ASSERT_TRUE(waitUntil([&] { return viewport->width() > 1200 && own->tableWidth() == viewport->width(); }))
        << own->tableWidth() << " in " << viewport->width();
    const std::vector<int> widths = own->columnWidths();
    EXPECT_EQ(widths[0] + widths[1] + widths[2], viewport->width());
    window->resize(1000, 700);
    ASSERT_TRUE(waitUntil([&] { return viewport->width() < 1000 && own->tableWidth() == viewport->width(); }));
    window->resize(800, 700);
    ASSERT_TRUE(waitUntil([&] { return viewport->width() < 900 && own->tableWidth() == 1200; }))
        << "below 900 the table keeps its least width and scrolls";
}

// A table that fits while its texts do (a details page's short tables at 1024 px): at the page's
// width while its titles and texts have room, a data table's 1200 px that scrolls once a text
// grows past it.
TEST_F(ViewTest, AFitOrScrollTableTakesThePageWidthWhileItsTextsFitAndScrollsOnceTheyDoNot) {
    auto* own = add(new FlexTable({"Category", "Purchase", "Current Stock"}));
    own->setWidthRule(FlexTable::WidthRule::fitOrScroll);
    QStringList texts{"Grocery", "60", "8 sacks"};
    own->setSource(TableRowSource{1, [&texts](int, int column) { return TableCell{texts[column]}; }});
    own->setAvailableWidth(900);
    showWindow();
    EXPECT_EQ(own->tableWidth(), 900);
    texts[0] = QString(120, QLatin1Char('W'));
    own->setSource(TableRowSource{1, [&texts](int, int column) { return TableCell{texts[column]}; }});
    ASSERT_TRUE(waitUntil([&] { return own->tableWidth() == 1200; })) << own->tableWidth();
}

// A table that fits its width gives each column the flex share, except that a column whose text
// would be cut (a large total) takes the room it needs from columns with room to spare (the wide
// name gives most), the table never scrolls sideways, and short texts leave the shares as they were.
TEST_F(ViewTest, AFittedTableWidensAColumnWhoseTextWouldBeCut) {
    auto* fitted = add(new FlexTable({"No", "Name", "Total"}));
    fitted->setWidthRule(FlexTable::WidthRule::fit);
    fitted->setFlexes({1, 6, 2});
    fitted->setAvailableWidth(450);
    showWindow();
    auto texts = std::make_shared<QStringList>(QStringList{"1", "Rice", QString::fromUtf8("৳ 120")});
    auto source = [&texts] {
        return TableRowSource{1, [texts](int, int column) { return TableCell{.text = texts->at(column)}; }};
    };
    fitted->setSource(source());
    EXPECT_EQ(fitted->columnWidths(), (std::vector<int>{50, 300, 100})) << "short texts keep the shares";

    *texts = QStringList{"1", "Rice", QString::fromUtf8("৳ 2,999,999,999,998.50")};
    fitted->setSource(source());
    QTableView* view = fitted->view();
    const QModelIndex total = view->model()->index(0, 2);
    const QFontMetrics metrics(view->font());
    ASSERT_TRUE(waitUntil([&] {
        return view->visualRect(total).width() >= metrics.horizontalAdvance(texts->at(2)) + 8;
    })) << view->visualRect(total).width();
    const std::vector<int> widths = fitted->columnWidths();
    EXPECT_EQ(widths[0] + widths[1] + widths[2], 450);
    EXPECT_LT(widths[1], 300) << "the name gave the room";
    EXPECT_GE(widths[0], metrics.horizontalAdvance("No") + 8) << "the number column keeps its text";

    // A column of row actions keeps its share: it has no text, but its icons need the room.
    auto* withActions = add(new FlexTable({"Name", "Total", "Action"}));
    withActions->setWidthRule(FlexTable::WidthRule::fit);
    withActions->setFlexes({4, 2, 2});
    withActions->setAvailableWidth(400);
    withActions->setRowActions(2, [](int) { return std::vector<RowActionItem>{}; });
    withActions->setSource(TableRowSource{1, [](int, int column) {
        return TableCell{.text = column == 1 ? QString::fromUtf8("৳ 2,999,999,999,998.50") : QStringLiteral("Rice")};
    }});
    ASSERT_TRUE(waitUntil([&] { return withActions->columnWidths()[1] > 100; }));
    EXPECT_EQ(withActions->columnWidths()[2], 100) << "the actions gave their room away";
}

// A flex table whose narrow column's title is wider than its share ("ক্রমিক" in a 1-of-30 column)
// widens that column from the wide ones, again when new titles come with a language switch; a
// title that fits leaves the shares as they were.
TEST_F(ViewTest, AFlexTableColumnAlwaysHoldsItsTitle) {
    auto* table = add(new FlexTable({"SN", "Name", "Total"}));
    table->setFlexes({1, 20, 9});
    table->setAvailableWidth(1200);
    showWindow();
    EXPECT_EQ(table->columnWidths(), (std::vector<int>{40, 800, 360})) << "short titles keep the shares";

    const QString longTitle = QString::fromUtf8("ক্রমিক নম্বর ও তারিখ");
    table->model()->setColumnTitles({longTitle, QString::fromUtf8("নাম"), QString::fromUtf8("মোট")});
    QFont bold = table->view()->horizontalHeader()->font();
    bold.setBold(true);
    const int needed = QFontMetrics(bold).horizontalAdvance(longTitle) + 8;
    ASSERT_TRUE(waitUntil([&] { return table->columnWidths()[0] >= needed; })) << table->columnWidths()[0];
    const std::vector<int> widths = table->columnWidths();
    EXPECT_EQ(widths[0] + widths[1] + widths[2], 1200);
    EXPECT_LT(widths[1], 800) << "the wide name gave the room";
}

TEST(TableWidths, AShortColumnTakesOnlyWhatTheOthersCanSpare) {
    // Room enough: the short column gets all it needs; the others give in proportion to what each
    // can spare.
    EXPECT_EQ(fitColumnWidths({50, 300, 100}, {30, 60, 180}), (std::vector<int>{44, 226, 180}));
    EXPECT_EQ(fitColumnWidths({100, 100, 100}, {50, 150, 0}), (std::vector<int>{83, 150, 67}));
    // Not room enough: each column comes down to its need and the short one takes the rest.
    EXPECT_EQ(fitColumnWidths({100, 100}, {90, 200}), (std::vector<int>{90, 110}));
    // Nothing short: unchanged.
    EXPECT_EQ(fitColumnWidths({100, 100}, {10, 10}), (std::vector<int>{100, 100}));
}

// Thousands of rows: only the rows on screen are ever asked for their cells.
TEST_F(FlexTableTest, CellsAreBuiltOnlyForVisibleRows) {
    auto asked = std::make_shared<std::set<int>>();
    table->setSource(TableRowSource{20000, [asked](int row, int column) {
                                        asked->insert(row);
                                        return TableCell{QString::number(row * 10 + column)};
                                    }});
    showWindow();
    table->view()->viewport()->repaint();
    EXPECT_EQ(table->model()->rowCount(), 20000);
    EXPECT_FALSE(asked->empty());
    EXPECT_LT(asked->size(), 200u);
    EXPECT_EQ(table->model()->data(table->model()->index(19999, 2), Qt::DisplayRole).toString(), "199992");
}

TEST_F(FlexTableTest, ClickingAnywhereOnARowReportsIt) {
    std::vector<int> taps;
    table->setSource(TableRowSource{10, [](int row, int) { return TableCell{QString::number(row)}; }});
    table->setOnRowTap([&](int row) { taps.push_back(row); });
    showWindow();
    QTableView* view = table->view();
    const QRect cell = view->visualRect(table->model()->index(3, 2));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(taps, std::vector<int>{3});
}

TEST_F(FlexTableTest, ArrowKeysMoveTheYellowHighlight) {
    table->setSource(TableRowSource{200, [](int row, int) { return TableCell{QString::number(row)}; }});
    table->enableKeyboardNavigation();
    std::vector<int> highlighted;
    QObject::connect(table, &FlexTable::rowHighlighted, [&](int row) { highlighted.push_back(row); });
    showWindow();
    table->view()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return table->view()->hasFocus(); }));
    EXPECT_EQ(table->navigation().highlighted(), 0);
    for (int i = 0; i < 120; ++i) QTest::keyClick(table->view(), Qt::Key_Down);
    EXPECT_EQ(table->navigation().highlighted(), 120);
    EXPECT_EQ(table->model()->data(table->model()->index(120, 0), Qt::BackgroundRole).value<QColor>(),
              ListKeyboardNavigation::highlightColor());
    EXPECT_FALSE(table->model()->data(table->model()->index(119, 0), Qt::BackgroundRole).isValid());
    // The row glides to the centre of the view.
    EXPECT_TRUE(waitUntil([&] {
        const QRect rect = table->view()->visualRect(table->model()->index(120, 0));
        return std::abs(rect.center().y() - table->view()->viewport()->rect().center().y()) <= rect.height();
    }));
    QTest::keyClick(table->view(), Qt::Key_Up);
    EXPECT_EQ(table->navigation().highlighted(), 119);
    // The list shrinks below the highlight.
    table->setSource(TableRowSource{50, [](int row, int) { return TableCell{QString::number(row)}; }});
    EXPECT_EQ(table->navigation().highlighted(), 49);
    EXPECT_EQ(highlighted.back(), 49);
}

// A held arrow moves one row: its repeats are not key-down presses. The scroll to the new row
// takes its time instead of jumping, and ends with the row in the middle.
TEST_F(FlexTableTest, HeldArrowsMoveOnceAndTheScrollGlidesToTheCentre) {
    ASSERT_TRUE(showNumberedRowsWithKeys(200));
    QTest::keyPress(table->view(), Qt::Key_Down);
    for (int i = 0; i < 5; ++i) {
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(table->view(), &repeat);
    }
    QTest::keyRelease(table->view(), Qt::Key_Down);
    EXPECT_EQ(table->navigation().highlighted(), 1);
    QKeyEvent repeatUp(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(table->view(), &repeatUp);
    EXPECT_EQ(table->navigation().highlighted(), 1);

    QScrollBar* bar = table->view()->verticalScrollBar();
    const int before = bar->value();
    table->navigation().highlight(150);
    QTest::keyClick(table->view(), Qt::Key_Up);
    ASSERT_EQ(table->navigation().highlighted(), 149);
    EXPECT_EQ(bar->value(), before);  // not there yet: the glide runs on the event loop
    const QRect shown = table->view()->viewport()->rect();
    EXPECT_TRUE(waitUntil([&] {
        const QRect rect = table->view()->visualRect(table->model()->index(149, 0));
        return std::abs(rect.center().y() - shown.center().y()) <= rect.height();
    }));
}

TEST_F(FlexTableTest, KeyHandlerAndRowColour) {
    std::vector<int> keys;
    int selected = 0;
    table->setSource(TableRowSource{5, [](int row, int) { return TableCell{QString::number(row)}; }});
    table->setRowColor([&](int row) -> std::optional<QColor> {
        if (row == selected) return QColor(Qt::cyan);
        return std::nullopt;
    });
    table->setKeyHandler([&](QKeyEvent* event) {
        keys.push_back(event->key());
        return true;
    });
    showWindow();
    table->view()->setFocus();
    QTest::keyClick(table->view(), Qt::Key_Down);
    EXPECT_EQ(keys, std::vector<int>{Qt::Key_Down});
    EXPECT_EQ(table->model()->data(table->model()->index(0, 1), Qt::BackgroundRole).value<QColor>(), QColor(Qt::cyan));
    EXPECT_FALSE(table->model()->data(table->model()->index(1, 1), Qt::BackgroundRole).isValid());
}

TEST_F(FlexTableTest, DraggingScrollsTheOtherWayWithinTheEnd) {
    showWindow();
    DragScrollArea* area = table->scrollArea();
    QScrollBar* bar = area->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 100);
    area->dragStart(500);
    area->dragUpdate(400);  // 100 px to the left
    EXPECT_EQ(bar->value(), 100);
    area->dragUpdate(-5000);
    EXPECT_EQ(bar->value(), bar->maximum());
    area->dragEnd();
    area->dragUpdate(0);  // no drag: nothing
    EXPECT_EQ(bar->value(), bar->maximum());
}

// ---- rows applied one by one ----

struct Item {
    QString id;
    QString name;
    friend bool operator==(const Item&, const Item&) = default;
};

TableRowSource itemsSource(std::vector<Item> items) {
    auto shared = std::make_shared<const std::vector<Item>>(std::move(items));
    return tableRowSource(
        shared,
        [](const Item& item, int row, int column) {
            return TableCell{column == 0 ? QString::number(row + 1) : item.name};
        },
        [](const Item& item) { return item.id; });
}

std::vector<Item> numbered(int count) {
    std::vector<Item> items;
    for (int i = 0; i < count; ++i) items.push_back({QStringLiteral("k%1").arg(i), QStringLiteral("Item %1").arg(i)});
    return items;
}

// What a model announced: resets, inserted and removed row ranges, changed row ranges.
struct Announced {
    explicit Announced(QAbstractItemModel* model) {
        QObject::connect(model, &QAbstractItemModel::modelReset, [this] { ++resets; });
        QObject::connect(model, &QAbstractItemModel::rowsInserted, [this](const QModelIndex&, int first, int last) {
            inserted.push_back({first, last});
        });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, [this](const QModelIndex&, int first, int last) {
            removed.push_back({first, last});
        });
        QObject::connect(model, &QAbstractItemModel::dataChanged, [this](const QModelIndex& a, const QModelIndex& b) {
            changed.push_back({a.row(), b.row()});
        });
    }
    int resets = 0;
    std::vector<std::pair<int, int>> inserted, removed, changed;
};

std::vector<std::pair<int, int>> runs(std::initializer_list<std::pair<int, int>> list) { return list; }

QStringList shownNames(const QAbstractItemModel& model) {
    QStringList names;
    for (int r = 0; r < model.rowCount(); ++r) names << model.data(model.index(r, 1), Qt::DisplayRole).toString();
    return names;
}

TEST(RowSourceModelUpdates, ANewListIsAppliedRowByRowWithoutAReset) {
    struct Case {
        const char* what;
        std::function<void(std::vector<Item>&)> edit;
        std::vector<std::pair<int, int>> inserted, removed, changed;
    };
    const std::vector<Case> cases{
        {"nothing changed", [](auto&) {}, {}, {}, {}},
        {"one row changed", [](auto& v) { v[40].name = "Renamed"; }, {}, {}, runs({{40, 40}})},
        {"two rows apart changed",
         [](auto& v) {
             v[3].name = "A";
             v[90].name = "B";
         },
         {},
         {},
         runs({{3, 3}, {90, 90}})},
        // The rows after an insertion or removal are renumbered: reported as changed.
        {"one row inserted",
         [](auto& v) {
             v.insert(v.begin() + 10, Item{"new", "New"});
         },
         runs({{10, 10}}),
         {},
         runs({{11, 100}})},
        {"one row appended",
         [](auto& v) {
             v.push_back(Item{"new", "New"});
         },
         runs({{100, 100}}),
         {},
         {}},
        {"one row removed", [](auto& v) { v.erase(v.begin() + 10); }, {}, runs({{10, 10}}), runs({{10, 98}})},
        {"the last row removed", [](auto& v) { v.pop_back(); }, {}, runs({{99, 99}}), {}},
        {"one row moved down", [](auto& v) { std::rotate(v.begin() + 5, v.begin() + 6, v.begin() + 9); },
         runs({{8, 8}}), runs({{5, 5}}), runs({{5, 7}})},
        {"a row gone and another new",
         [](auto& v) {
             v[50] = Item{"other", "Other"};
         },
         runs({{50, 50}}),
         runs({{50, 50}}),
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RowSourceModel model({"No", "Name"});
        model.setSource(itemsSource(numbered(100)));
        std::vector<Item> next = numbered(100);
        c.edit(next);
        Announced announced(&model);
        model.setSource(itemsSource(next));
        EXPECT_EQ(announced.resets, 0);
        EXPECT_EQ(announced.inserted, c.inserted);
        EXPECT_EQ(announced.removed, c.removed);
        EXPECT_EQ(announced.changed, c.changed);
        QStringList expected;
        for (const Item& item : next) expected << item.name;
        EXPECT_EQ(shownNames(model), expected);
        EXPECT_EQ(model.data(model.index(model.rowCount() - 1, 0), Qt::DisplayRole).toString(),
                  QString::number(next.size()));
    }
}

TEST(RowSourceModelUpdates, WithoutKeysRowsKeepTheirIndexAndTheTailGrowsOrShrinks) {
    RowSourceModel model({"No", "Name"});
    auto plain = [](int count, QString prefix) {
        return TableRowSource{count, [prefix](int row, int) { return TableCell{prefix + QString::number(row)}; }};
    };
    model.setSource(plain(5, "a"));
    Announced announced(&model);
    model.setSource(plain(3, "b"));
    model.setSource(plain(6, "c"));
    EXPECT_EQ(announced.resets, 0);
    EXPECT_EQ(announced.removed, runs({{3, 4}}));
    EXPECT_EQ(announced.inserted, runs({{3, 5}}));
    // Nothing tells whether a kept row changed: all of them are reported, in one range.
    EXPECT_EQ(announced.changed, runs({{0, 2}, {0, 2}}));
    EXPECT_EQ(model.data(model.index(5, 0), Qt::DisplayRole).toString(), "c5");
}

TEST(RowSourceModelUpdates, RenamedColumnsRedrawTheHeaderOnly) {
    RowSourceModel model({"No", "Name"});
    model.setSource(itemsSource(numbered(3)));
    Announced announced(&model);
    QSignalSpy header(&model, &QAbstractItemModel::headerDataChanged);
    model.setColumnTitles({"নং", "নাম"});
    EXPECT_EQ(announced.resets, 0);
    EXPECT_EQ(header.count(), 1);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "নাম");
}

// However many roles a paint asks for, a drawn cell is produced once.
TEST_F(FlexTableTest, EachDrawnCellIsProducedOnce) {
    auto produced = std::make_shared<std::map<std::pair<int, int>, int>>();
    table->setSource(TableRowSource{20000, [produced](int row, int column) {
                                        ++(*produced)[{row, column}];
                                        return TableCell{
                                            QString::number(row),
                                            column == 2 ? std::optional(ConditionTextType::positive) : std::nullopt};
                                    }});
    showWindow();
    produced->clear();
    table->view()->viewport()->repaint();
    ASSERT_FALSE(produced->empty());
    for (const auto& [cell, times] : *produced) EXPECT_EQ(times, 1) << cell.first << "," << cell.second;
}

class RowActionsTest : public FlexTableTest {
protected:
    void SetUp() override {
        FlexTableTest::SetUp();
        table->setSource(TableRowSource{300, [](int row, int) { return TableCell{QString::number(row)}; }});
        table->enableKeyboardNavigation();
        table->setOnRowTap([this](int row) { taps.push_back(row); });
        table->setRowActions(2, [this](int row) {
            RowActions actions;
            actions.onView = [this, row] { pressed << QStringLiteral("View %1").arg(row); };
            if (row % 2 == 0) actions.onDelete = [this, row] { pressed << QStringLiteral("Delete %1").arg(row); };
            return rowActionItems(RowPermissions{.isRead = true, .isDelete = row != 4}, row == 6, actions,
                                  [this] { pressed << QStringLiteral("refused"); });
        });
    }
    std::vector<int> taps;
    QStringList pressed;
};

// The row's icons stand under the column's title: centred under a centred title by default, and
// at the start under a title put there when the screen asks for that alignment.
TEST_F(RowActionsTest, TheActionsStandUnderTheColumnTitle) {
    showWindow();
    QTableView* view = table->view();
    QHeaderView* header = view->horizontalHeader();
    auto actionsSpan = [&](int row) {
        QRect span;
        for (const QString& action : table->rowActionNames(row)) span |= table->rowActionRect(row, action);
        return span;
    };
    const struct {
        Qt::Alignment asked;
        Qt::Alignment title;
    } cases[] = {{Qt::AlignCenter, Qt::AlignCenter}, {Qt::AlignLeft, Qt::AlignLeft | Qt::AlignVCenter}};
    for (const auto& c : cases) {
        table->setRowActions(2, [](int) { return rowActionItems(RowPermissions{.isRead = true, .isDelete = true}, false,
                                                                RowActions{.onView = [] {}, .onDelete = [] {}}, {}); },
                             c.asked);
        EXPECT_EQ(Qt::Alignment(table->model()->headerData(2, Qt::Horizontal, Qt::TextAlignmentRole).toInt()), c.title);
        const int sectionLeft = header->sectionViewportPosition(2);
        const int sectionWidth = header->sectionSize(2);
        const QRect span = actionsSpan(0);
        ASSERT_FALSE(span.isEmpty());
        if (c.asked & Qt::AlignHCenter)
            EXPECT_LE(std::abs(span.center().x() - (sectionLeft + sectionWidth / 2)), 1) << "centred under the title";
        else
            EXPECT_LE(span.left() - sectionLeft, 8) << "at the start, as the title";
        EXPECT_GE(span.left(), sectionLeft);
        EXPECT_LE(span.right(), sectionLeft + sectionWidth);
    }
}

TEST_F(RowActionsTest, TheColumnDrawsTheActionsWithoutAWidgetPerRowAndAClickRunsOne) {
    showWindow();
    QTableView* view = table->view();
    EXPECT_EQ(view->indexWidget(table->model()->index(0, 2)), nullptr);
    EXPECT_TRUE(view->viewport()->findChildren<QWidget*>().isEmpty());
    EXPECT_EQ(table->rowActionNames(2), (QStringList{"View", "Delete"}));
    EXPECT_EQ(table->rowActionNames(3), (QStringList{"View"}));
    EXPECT_EQ(table->rowActionNames(6), (QStringList{"active"}));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, table->rowActionRect(2, "Delete").center());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, table->rowActionRect(3, "View").center());
    // A missing right keeps the action and answers with the refusal.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, table->rowActionRect(4, "Delete").center());
    EXPECT_EQ(pressed, (QStringList{"Delete 2", "View 3", "refused"}));
    EXPECT_TRUE(taps.empty()) << "pressing an action is not a tap on the row";
    // Beside the icons the cell is a part of the row.
    const QRect cell = view->visualRect(table->model()->index(5, 2));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 3, cell.center().y()));
    EXPECT_EQ(taps, std::vector<int>{5});
}

TEST_F(RowActionsTest, TheMenuKeyOpensTheHighlightedRowsActions) {
    showWindow();
    table->view()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return table->view()->hasFocus(); }));
    QTest::keyClick(table->view(), Qt::Key_Down);
    QTest::keyClick(table->view(), Qt::Key_Down);
    QTest::keyClick(table->view(), Qt::Key_Menu);
    QMenu* menu = table->rowActionMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(waitUntil([&] { return menu->isVisible(); }));
    QStringList texts;
    for (QAction* a : menu->actions()) texts << a->text();
    EXPECT_EQ(texts, (QStringList{"View", "Delete"}));
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !pressed.isEmpty(); }));
    EXPECT_EQ(pressed, QStringList{"Delete 2"});
    // The active row's check mark runs nothing: no menu.
    table->navigation().highlight(6);
    EXPECT_EQ(table->openRowActionMenu(6), nullptr);
}

// A second column of buttons, each beside its cell's badge: a click on one runs it and is no tap
// on the row, beside it the cell is the row's, the badge is drawn after it, and the row's menu
// (what the keys open) offers it after the row actions.
TEST_F(RowActionsTest, ACellsButtonRunsBesideItsBadgeAndTheMenuOffersIt) {
    table->setSource(TableRowSource{300, [](int row, int column) {
        if (column == 1) return TableCell{QStringLiteral("Draft %1").arg(row), ConditionTextType::caution};
        return TableCell{QString::number(row)};
    }});
    table->setCellActions(1, [this](int row) {
        return std::vector<RowActionItem>{{QStringLiteral("Order"), KitIcon::addToCart, colors::primary,
                                           [this, row] { pressed << QStringLiteral("Order %1").arg(row); }}};
    });
    showWindow();
    QTableView* view = table->view();
    EXPECT_EQ(table->rowActionNames(3, 1), QStringList{"Order"});
    EXPECT_EQ(table->rowActionNames(3), QStringList{"View"}) << "the row actions stay their own";
    const QRect cell = view->visualRect(table->model()->index(3, 1));
    const QRect button = table->rowActionRect(3, "Order", 1);
    ASSERT_FALSE(button.isEmpty());
    EXPECT_TRUE(cell.contains(button));
    EXPECT_LE(button.left() - cell.left(), 8) << "at the start of the cell";
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, button.center());
    EXPECT_EQ(pressed, QStringList{"Order 3"});
    EXPECT_TRUE(taps.empty()) << "pressing the button is not a tap on the row";
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 3, cell.center().y()));
    EXPECT_EQ(taps, std::vector<int>{3});

    // The badge's pill is drawn after the button, none of it under the button.
    const QImage shown = view->viewport()->grab().toImage();
    const QColor ground = shown.pixelColor(cell.right() - 2, cell.top() + 4);
    auto inked = [&](int left, int right) {
        for (int x = left; x <= right; ++x)
            for (int y = cell.top() + 4; y < cell.bottom() - 4; ++y)
                if (shown.pixelColor(x, y) != ground && shown.pixelColor(x, y) != shown.pixelColor(button.center()))
                    return true;
        return false;
    };
    EXPECT_TRUE(inked(button.right() + 1, cell.right() - 2)) << "the badge beside the button";

    table->navigation().highlight(2);
    QMenu* menu = table->openRowActionMenu(2);
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    for (QAction* a : menu->actions()) texts << a->text();
    EXPECT_EQ(texts, (QStringList{"View", "Delete", "Order"}));
    menu->actions().last()->trigger();
    ASSERT_TRUE(waitUntil([&] { return pressed.size() == 2; }));
    EXPECT_EQ(pressed.last(), "Order 2");
}

TEST_F(FlexTableTest, PageKeysAndHomeEndWalkLongLists) {
    ASSERT_TRUE(showNumberedRowsWithKeys(100000));
    QTest::keyClick(table->view(), Qt::Key_PageDown);
    const int page = table->navigation().highlighted().value_or(0);
    EXPECT_GT(page, 1);
    QTest::keyClick(table->view(), Qt::Key_End);
    EXPECT_EQ(table->navigation().highlighted(), 99999);
    EXPECT_TRUE(waitUntil([&] {
        const QRect last = table->view()->visualRect(table->model()->index(99999, 0));
        return table->view()->viewport()->rect().contains(last);
    }));
    QTest::keyClick(table->view(), Qt::Key_PageUp);
    EXPECT_EQ(table->navigation().highlighted(), 99999 - page);
    QTest::keyClick(table->view(), Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(table->navigation().highlighted(), 0);
}

TEST_F(ViewTest, PaymentStatusLineShowsTheBadge) {
    auto* line = add(new PaymentStatusLine("Karim", "01711000000", true, false));
    showWindow();
    auto* model = line->model();
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Customer Name");
    EXPECT_EQ(model->data(model->index(0, 2), Qt::DisplayRole).toString(), "Due");
    EXPECT_EQ(model->data(model->index(0, 2), KitTableModel::BadgeToneRole).toInt(), int(ConditionTextType::negative));
    // The window is narrower than 1100 (a details page at 1024 px): the badge shows without
    // scrolling sideways.
    ASSERT_LT(window->width(), 1100);
    QCoreApplication::processEvents();
    for (const QAbstractScrollArea* area : line->findChildren<QAbstractScrollArea*>())
        EXPECT_EQ(area->horizontalScrollBar()->maximum(), 0) << area->metaObject()->className();
    const QRect badge = line->view()->visualRect(model->index(0, 2));
    EXPECT_LE(line->view()->viewport()->mapTo(line, badge.topRight()).x(), line->width());
}

}  // namespace

// The row colours are drawn, not only answered by the model: the view's item style painted over
// them, so a row walked to with the arrow keys looked like every other.
TEST_F(FlexTableTest, TheHighlightedRowIsDrawnInItsColour) {
    ASSERT_TRUE(showNumberedRowsWithKeys(5));
    QTest::keyClick(table->view(), Qt::Key_Down);
    ASSERT_EQ(table->navigation().highlighted(), 1);
    const auto drawnAt = [&](int row) {
        const QRect rect = table->view()->visualRect(table->model()->index(row, 1));
        return table->view()->viewport()->grab().toImage().pixelColor(rect.right() - 4, rect.top() + 4);
    };
    QImage ground(1, 1, QImage::Format_ARGB32);
    ground.fill(Qt::white);
    QPainter(&ground).fillRect(0, 0, 1, 1, ListKeyboardNavigation::highlightColor());
    EXPECT_EQ(drawnAt(1), ground.pixelColor(0, 0));
    EXPECT_EQ(drawnAt(2), QColor(Qt::white));
}

// Tab stops at the table once and goes on to the next field (the arrow keys move inside it).
TEST_F(FlexTableTest, TabLeavesTheTableForTheNextField) {
    auto* next = add(new QLineEdit);
    ASSERT_TRUE(showNumberedRowsWithKeys(5));
    QTest::keyClick(table->view(), Qt::Key_Tab);
    EXPECT_TRUE(waitUntil([&] { return next->hasFocus(); })) << QApplication::focusWidget()->metaObject()->className();
}
