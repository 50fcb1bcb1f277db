#include "qstring_printer.h"
#include "view_fixture.h"

#include <QKeyEvent>
#include <QSignalSpy>

#include <stdexcept>

#include "uikit/tables.h"
#include "uikit/windowed_list.h"

using namespace uikit;
using testing_support::waitUntil;

namespace {

using Row = WindowedListModel::Row;

// A list held here as a database would hold it, with the reads it was asked for.
struct FakeList {
    std::vector<Row> rows;
    int countReads = 0;
    std::vector<std::pair<int, int>> pageReads;
    bool failing = false;

    explicit FakeList(int count) {
        for (int i = 0; i < count; ++i)
            rows.push_back(row(QStringLiteral("p%1").arg(i), QStringLiteral("Product %1").arg(i)));
    }
    static Row row(const QString& key, const QString& name) { return Row{key, {key, name}}; }
    WindowedListModel::Feed feed() {
        return {[this] {
                    ++countReads;
                    if (failing) throw std::runtime_error("database is locked");
                    return int(rows.size());
                },
                [this](int offset, int limit) {
                    pageReads.push_back({offset, limit});
                    if (failing) throw std::runtime_error("database is locked");
                    const int end = std::min(int(rows.size()), offset + limit);
                    return std::vector<Row>(rows.begin() + std::min(offset, end), rows.begin() + end);
                }};
    }
};

TableCell cellOf(const Row& row, int index, int column) {
    return column == 0 ? TableCell{QString::number(index + 1)} : TableCell{row.values.value(1).toString()};
}

// What the model announced.
struct Signals {
    explicit Signals(QAbstractItemModel* model)
        : resets(model, &QAbstractItemModel::modelReset),
          inserted(model, &QAbstractItemModel::rowsInserted),
          removed(model, &QAbstractItemModel::rowsRemoved),
          changed(model, &QAbstractItemModel::dataChanged) {}
    QSignalSpy resets, inserted, removed, changed;
    static std::pair<int, int> range(const QList<QVariant>& args) {
        if (args.at(0).canConvert<QModelIndex>() && args.at(1).canConvert<QModelIndex>())
            return {args.at(0).value<QModelIndex>().row(), args.at(1).value<QModelIndex>().row()};
        return {args.at(1).toInt(), args.at(2).toInt()};
    }
};

class WindowedListTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        model = new WindowedListModel({"SL", "Name"}, cellOf, window.get());
        model->setPageSize(50);
        model->setFeed(list.feed());
        table = add(new FlexTable({"SL", "Name"}));
        table->setAvailableWidth(850);
        table->setModel(model);
        table->enableKeyboardNavigation();
    }
    QString shown(int row) const { return model->data(model->index(row, 1), Qt::DisplayRole).toString(); }
    FakeList list{100000};
    WindowedListModel* model = nullptr;
    FlexTable* table = nullptr;
};

TEST_F(WindowedListTest, AHundredThousandRowsAreCountedAndOnlyTheDrawnPagesRead) {
    showWindow();
    table->view()->viewport()->repaint();
    EXPECT_EQ(model->rowCount(), 100000);
    EXPECT_EQ(list.countReads, 1);
    ASSERT_FALSE(list.pageReads.empty());
    EXPECT_EQ(list.pageReads.front(), (std::pair<int, int>{0, 50}));
    EXPECT_LE(list.pageReads.size(), 2u);
    // The End key goes to the last row and reads its page only.
    table->view()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return table->view()->hasFocus(); }));
    list.pageReads.clear();
    QTest::keyClick(table->view(), Qt::Key_End);
    table->view()->viewport()->repaint();
    EXPECT_EQ(table->navigation().highlighted(), 99999);
    EXPECT_EQ(shown(99999), "Product 99999");
    EXPECT_EQ(model->data(model->index(99999, 0), Qt::DisplayRole).toString(), "100000");
    for (const auto& [offset, limit] : list.pageReads) EXPECT_GE(offset, 99900) << offset;
}

TEST_F(WindowedListTest, AChangeIsReportedRowByRowNeverAsAReset) {
    showWindow();
    table->view()->viewport()->repaint();
    ASSERT_EQ(shown(3), "Product 3");
    struct Case {
        const char* what;
        std::function<void(std::vector<Row>&)> edit;
        int inserted, removed, changed;
        std::optional<std::pair<int, int>> changedRange;
    };
    const std::vector<Case> cases{
        {"one drawn row changed", [](auto& v) { v[3].values[1] = "Renamed"; }, 0, 0, 1, std::pair{3, 3}},
        {"a row changed where nothing is drawn", [](auto& v) { v[70000].values[1] = "Far away"; }, 0, 0, 0, {}},
        {"nothing changed", [](auto&) {}, 0, 0, 0, {}},
        // The drawn rows after the new one show other rows now.
        {"a row inserted among the drawn ones", [](auto& v) { v.insert(v.begin() + 5, FakeList::row("new", "New")); },
         1, 0, 1, std::pair{6, 50}},
        {"that row removed again", [](auto& v) { v.erase(v.begin() + 5); }, 0, 1, 1, std::pair{5, 49}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.edit(list.rows);
        Signals spies(model);
        model->refresh();
        EXPECT_EQ(spies.resets.count(), 0);
        EXPECT_EQ(spies.inserted.count(), c.inserted);
        EXPECT_EQ(spies.removed.count(), c.removed);
        ASSERT_EQ(spies.changed.count(), c.changed);
        if (c.changedRange) {
            EXPECT_EQ(Signals::range(spies.changed.first()), *c.changedRange);
        }
        EXPECT_EQ(model->rowCount(), int(list.rows.size()));
        for (int r : {0, 3, 5, 6, 49}) EXPECT_EQ(shown(r), list.rows[size_t(r)].values[1].toString()) << r;
    }
    // A row far away is read when it is drawn, as it is now.
    EXPECT_EQ(shown(70000), "Far away");
}

TEST_F(WindowedListTest, AFailedReadKeepsTheShownRowsAndSaysWhy) {
    showWindow();
    table->view()->viewport()->repaint();
    QSignalSpy failed(model, &WindowedListModel::readFailed);
    list.failing = true;
    Signals spies(model);
    model->refresh();
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(model->lastFailure(), "database is locked");
    EXPECT_EQ(spies.changed.count() + spies.removed.count() + spies.resets.count(), 0);
    EXPECT_EQ(shown(2), "Product 2");
    list.failing = false;
    list.rows[2].values[1] = "Back";
    model->refresh();
    EXPECT_EQ(model->lastFailure(), "");
    EXPECT_EQ(shown(2), "Back");
}

TEST_F(WindowedListTest, ANewFeedIsAnotherListAndKeepsTheHighlightInRange) {
    showWindow();
    table->view()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return table->view()->hasFocus(); }));
    QTest::keyClick(table->view(), Qt::Key_End);
    FakeList fewer(10);
    model->setFeed(fewer.feed());
    EXPECT_EQ(model->rowCount(), 10);
    EXPECT_EQ(table->navigation().highlighted(), 9);
    EXPECT_EQ(shown(9), "Product 9");
}

}  // namespace
