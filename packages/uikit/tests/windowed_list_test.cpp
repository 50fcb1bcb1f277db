#include "qstring_printer.h"
#include "view_fixture.h"

#include <QKeyEvent>
#include <QSignalSpy>

#include "uikit/list_page.h"
#include "uikit/tables.h"
#include "uikit/windowed_list.h"

using namespace uikit;
using testing_support::waitUntil;

namespace {

using Row = WindowedListModel::Row;

// A list held here as a database would hold it, with the reads it was asked for. A read takes
// its rows when asked (a database reads a snapshot) and answers when the test says so.
struct FakeList {
    std::vector<Row> rows;
    int countReads = 0;
    std::vector<std::pair<int, int>> pageReads;
    bool failing = false;
    // Answers not given yet, in the order asked, with the handle the model keeps for each.
    struct Waiting {
        std::function<void()> answer;
        std::weak_ptr<void> handle;
    };
    std::vector<Waiting> waiting;

    explicit FakeList(int count) {
        for (int i = 0; i < count; ++i)
            rows.push_back(row(QStringLiteral("p%1").arg(i), QStringLiteral("Product %1").arg(i)));
    }
    static Row row(const QString& key, const QString& name) { return Row{key, {key, name}}; }
    WindowedListModel::Pending wait(std::function<void()> answer) {
        auto handle = std::make_shared<int>(0);
        waiting.push_back({std::move(answer), handle});
        return handle;
    }
    WindowedListModel::Feed feed() {
        return {[this](std::function<void(int)> done, WindowedListModel::Failed failed) {
                    ++countReads;
                    const int count = int(rows.size());
                    const bool fails = failing;
                    return wait([=] { fails ? failed("database is locked") : done(count); });
                },
                [this](int offset, int limit, std::function<void(WindowedListModel::Rows)> done,
                       WindowedListModel::Failed failed) {
                    pageReads.push_back({offset, limit});
                    const int end = std::min(int(rows.size()), offset + limit);
                    WindowedListModel::Rows page(rows.begin() + std::min(offset, end), rows.begin() + end);
                    const bool fails = failing;
                    return wait([=] { fails ? failed("database is locked") : done(page); });
                }};
    }
    // Gives the waiting answer at `i` (late, out of order: as the test says).
    void answer(size_t i) {
        Waiting next = std::move(waiting.at(i));
        waiting.erase(waiting.begin() + std::ptrdiff_t(i));
        next.answer();
    }
    // Gives every waiting answer, those asked meanwhile too; how many were given.
    int answerAll() {
        int given = 0;
        for (; !waiting.empty(); ++given) answer(0);
        return given;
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
    // The row once its page has arrived: drawn (its page asked for), answered, drawn again.
    QString shownOnceRead(int row) {
        shown(row);
        list.answerAll();
        return shown(row);
    }
    // Paints, answers what the paint asked for, and paints again until nothing more is asked.
    void settle() {
        do table->view()->viewport()->repaint();
        while (list.answerAll() > 0);
    }
    FakeList list{100000};
    WindowedListModel* model = nullptr;
    FlexTable* table = nullptr;
};

TEST_F(WindowedListTest, AHundredThousandRowsAreCountedAndOnlyTheDrawnPagesRead) {
    showWindow();
    settle();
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
    settle();
    EXPECT_EQ(table->navigation().highlighted(), 99999);
    EXPECT_EQ(shownOnceRead(99999), "Product 99999");
    EXPECT_EQ(model->data(model->index(99999, 0), Qt::DisplayRole).toString(), "100000");
    for (const auto& [offset, limit] : list.pageReads) EXPECT_GE(offset, 99900) << offset;
}

TEST_F(WindowedListTest, AChangeIsReportedRowByRowNeverAsAReset) {
    showWindow();
    settle();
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
        // Nothing changes before the reads answer.
        EXPECT_EQ(spies.changed.count() + spies.inserted.count() + spies.removed.count(), 0);
        list.answerAll();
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
    EXPECT_EQ(shownOnceRead(70000), "Far away");
}

// After a commit the count reads far more than the shown rows: shown rows that kept their places
// are shown as soon as they are in, before the count; a row that moved among them waits for it.
TEST_F(WindowedListTest, ShownRowsThatKeptTheirPlacesAreShownBeforeTheCount) {
    showWindow();
    settle();
    struct Case {
        const char* what;
        std::function<void(std::vector<Row>&)> edit;
        std::optional<std::pair<int, int>> changedBeforeCount;
        int inserted, removed, changed;
    };
    const std::vector<Case> cases{
        {"one drawn row changed", [](auto& v) { v[3].values[1] = "Renamed"; }, std::pair{3, 3}, 0, 0, 1},
        {"a row added far below the drawn ones", [](auto& v) { v.push_back(FakeList::row("last", "Last")); }, {}, 1,
         0, 0},
        {"a drawn row changed and the last row taken",
         [](auto& v) {
             v[4].values[1] = "Again";
             v.pop_back();
         },
         std::pair{4, 4}, 0, 1, 1},
        {"a row inserted among the drawn ones", [](auto& v) { v.insert(v.begin() + 5, FakeList::row("new", "New")); },
         {}, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.edit(list.rows);
        Signals spies(model);
        model->refresh();
        // The shown page is asked first (busy workers read it before the count) and answers first.
        ASSERT_EQ(list.waiting.size(), 2u);
        list.answer(0);
        EXPECT_EQ(spies.inserted.count() + spies.removed.count() + spies.resets.count(), 0);
        ASSERT_EQ(spies.changed.count(), c.changedBeforeCount ? 1 : 0);
        if (c.changedBeforeCount) {
            EXPECT_EQ(Signals::range(spies.changed.first()), *c.changedBeforeCount);
        }
        EXPECT_TRUE(model->isReading());
        list.answerAll();
        EXPECT_FALSE(model->isReading());
        EXPECT_EQ(spies.resets.count(), 0);
        EXPECT_EQ(spies.inserted.count(), c.inserted);
        EXPECT_EQ(spies.removed.count(), c.removed);
        EXPECT_EQ(spies.changed.count(), c.changed);
        EXPECT_EQ(model->rowCount(), int(list.rows.size()));
        for (int r : {0, 3, 4, 5, 6, 49}) EXPECT_EQ(shown(r), list.rows[size_t(r)].values[1].toString()) << r;
    }
}

// A paged list's rows following its commits: a commit told re-reads the shown page and the count
// together and shows the changed row before the count, without the state's answer; that answer
// (another revision, with its count) reads nothing more. Another generation follows the new
// list's commits and drops the old list's watch.
TEST_F(WindowedListTest, PagedRowsFollowingCommitsShowAChangedRowBeforeTheStatesCount) {
    std::function<void()> commit;
    std::vector<std::weak_ptr<void>> watches;
    PagedListRows rows(
        model, [&] { model->setFeed(list.feed(), int(list.rows.size())); },
        [&](std::function<void()> changed) {
            commit = std::move(changed);
            auto watch = std::make_shared<int>(0);
            watches.push_back(watch);
            return std::shared_ptr<void>(watch);
        });
    showWindow();
    rows.follow(1, 1, int(list.rows.size()));
    settle();
    ASSERT_EQ(watches.size(), 1u);
    ASSERT_TRUE(commit);
    const int countsBefore = model->countsRead();
    list.rows[3].values[1] = "Renamed";
    Signals spies(model);
    commit();
    // The shown page and then the count are asked; the page answers first and shows the row.
    ASSERT_EQ(list.waiting.size(), 2u);
    EXPECT_EQ(model->countsRead(), countsBefore + 1);
    list.answer(0);
    ASSERT_EQ(spies.changed.count(), 1);
    EXPECT_EQ(Signals::range(spies.changed.first()), (std::pair<int, int>{3, 3}));
    EXPECT_EQ(shown(3), "Renamed");
    // The state's answer of the same commit reads nothing again.
    const size_t pagesBefore = list.pageReads.size();
    rows.follow(1, 2, int(list.rows.size()));
    EXPECT_EQ(list.pageReads.size(), pagesBefore);
    EXPECT_EQ(list.waiting.size(), 1u);
    // The count follows: a row added shows once it arrives.
    list.rows.push_back(FakeList::row("last", "Last"));
    commit();
    list.answerAll();
    EXPECT_EQ(model->rowCount(), 100001);
    EXPECT_EQ(spies.inserted.count(), 1);
    EXPECT_EQ(spies.resets.count(), 0);
    // Another search: the new list is followed and the old list's watch is dropped.
    rows.follow(2, 3, int(list.rows.size()));
    ASSERT_EQ(watches.size(), 2u);
    EXPECT_TRUE(watches[0].expired());
    EXPECT_FALSE(watches[1].expired());
}

// A commit told while the first page is still being read: that page answers rows from before
// it and shows them, and the refresh then shows the page as it is now; the rows never go blank.
TEST_F(WindowedListTest, APageStillBeingReadWhenARefreshBeginsIsReadAgainWithItAndStaysShown) {
    ASSERT_EQ(list.waiting.size(), 2u);  // the first page, beside the count
    list.answer(1);
    ASSERT_EQ(list.waiting.size(), 1u) << "the first page is still being read";
    list.rows[0].values[1] = "Renamed";
    model->refresh();
    list.answer(0);  // the first page's read, from before the commit
    EXPECT_EQ(shown(0), "Product 0");
    list.answer(0);  // the refresh's count: the refresh ends
    EXPECT_EQ(shown(0), "Product 0") << "the page stays shown until it is read again";
    EXPECT_EQ(shown(1), "Product 1");
    list.answerAll();
    EXPECT_EQ(shown(0), "Renamed") << "read again, it shows the page as it is now";
    EXPECT_FALSE(model->isReading());
}

TEST_F(WindowedListTest, AFailedReadKeepsTheShownRowsAndSaysWhy) {
    showWindow();
    settle();
    QSignalSpy failed(model, &WindowedListModel::readFailed);
    list.failing = true;
    Signals spies(model);
    model->refresh();
    list.answerAll();
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(model->lastFailure(), "database is locked");
    EXPECT_EQ(spies.changed.count() + spies.removed.count() + spies.resets.count(), 0);
    EXPECT_EQ(shown(2), "Product 2");
    // A page that cannot be read draws empty, says why, and is not read again on every paint.
    const size_t reads = list.pageReads.size();
    EXPECT_EQ(shownOnceRead(2500), "");
    EXPECT_EQ(failed.count(), 2);
    EXPECT_EQ(shown(2500), "");
    EXPECT_EQ(list.pageReads.size(), reads + 1);
    list.failing = false;
    list.rows[2].values[1] = "Back";
    model->refresh();
    list.answerAll();
    EXPECT_EQ(model->lastFailure(), "");
    EXPECT_EQ(shown(2), "Back");
}

TEST_F(WindowedListTest, ANewFeedIsAnotherListAndKeepsTheHighlightInRange) {
    showWindow();
    settle();
    table->view()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return table->view()->hasFocus(); }));
    QTest::keyClick(table->view(), Qt::Key_End);
    FakeList fewer(10);
    Signals spies(model);
    model->setFeed(fewer.feed());
    // The old list stays until the new one is counted, then one reset shows the new one.
    EXPECT_EQ(model->rowCount(), 100000);
    fewer.answerAll();
    EXPECT_EQ(spies.resets.count(), 1);
    EXPECT_EQ(model->rowCount(), 10);
    EXPECT_EQ(table->navigation().highlighted(), 9);
    EXPECT_EQ(shown(9), "Product 9");
}

TEST_F(WindowedListTest, RowsArriveLateAndOutOfOrderAndOnlyWhileWanted) {
    // Nothing is shown or read on the window's thread before the count arrives.
    EXPECT_EQ(model->rowCount(), 0);
    ASSERT_EQ(list.waiting.size(), 2u);  // the first page, beside the count
    list.answer(1);
    EXPECT_EQ(model->rowCount(), 100000);
    // A row whose page has not arrived draws empty; asking for it does not wait.
    EXPECT_EQ(shown(0), "");
    EXPECT_FALSE(model->rowAt(0));
    EXPECT_TRUE(model->isReading());
    Signals spies(model);
    list.answer(0);
    ASSERT_EQ(spies.changed.count(), 1);
    EXPECT_EQ(Signals::range(spies.changed.first()), (std::pair{0, 49}));
    EXPECT_EQ(shown(0), "Product 0");
    EXPECT_EQ(model->rowAt(49)->key, "p49");

    // Pages answered in another order than asked each land where they belong.
    shown(500);
    shown(1000);
    ASSERT_EQ(list.waiting.size(), 2u);
    list.answer(1);
    list.answer(0);
    EXPECT_EQ(shown(1000), "Product 1000");
    EXPECT_EQ(shown(500), "Product 500");
    EXPECT_FALSE(model->isReading());

    // A newer refresh drops the answers of an older one, whatever their order.
    for (const bool newerFirst : {false, true}) {
        SCOPED_TRACE(newerFirst ? "the newer refresh answered first" : "the older refresh answered first");
        list.rows[1].values[1] = QStringLiteral("First %1").arg(newerFirst);
        model->refresh();
        const size_t older = list.waiting.size();
        list.rows[1].values[1] = QStringLiteral("Second %1").arg(newerFirst);
        model->refresh();
        spies.changed.clear();
        if (newerFirst)
            while (list.waiting.size() > older) list.answer(older);
        list.answerAll();
        EXPECT_EQ(shown(1), QStringLiteral("Second %1").arg(newerFirst));
        EXPECT_EQ(spies.changed.count(), 1);
    }

    // A page asked for before a change and answered after it was re-shown is asked again.
    shown(2000);
    list.rows[2000].values[1] = "Changed";
    model->setShownRows(1990, 2010);
    model->refresh();
    const size_t before = list.pageReads.size();
    list.answer(1);  // the refresh's count (no kept page is shown)
    ASSERT_EQ(list.pageReads.size(), before + 1);
    EXPECT_EQ(list.pageReads.back(), (std::pair{2000, 50}));
    list.answer(0);  // the old answer, from before the change: dropped
    EXPECT_EQ(shown(2000), "");
    list.answerAll();
    EXPECT_EQ(shown(2000), "Changed");

    // A page scrolled far past is given up; its late answer changes nothing.
    shown(3000);
    ASSERT_EQ(list.waiting.size(), 1u);
    model->setShownRows(0, 20);
    EXPECT_TRUE(list.waiting.front().handle.expired());
    spies.changed.clear();
    list.answerAll();
    EXPECT_EQ(spies.changed.count(), 0);

    // Answers for the list shown before another search are dropped.
    shown(1500);
    FakeList other(3);
    spies.resets.clear();
    model->setFeed(other.feed());
    spies.changed.clear();
    list.answerAll();
    EXPECT_EQ(spies.changed.count() + spies.resets.count(), 0);
    other.answerAll();
    EXPECT_EQ(spies.resets.count(), 1);
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(shown(2), "Product 2");
    EXPECT_EQ(shown(1500), "");
}

TEST_F(WindowedListTest, AFeedThatAnswersAtOnceIsShownAtOnce) {
    // Rows made in memory, not read (the gallery's list): the same model, no wait.
    std::vector<std::pair<int, int>> asked;
    model->setFeed(
        {[](std::function<void(int)> done, WindowedListModel::Failed) {
             done(1000);
             return WindowedListModel::Pending();
         },
         [&](int offset, int limit, std::function<void(WindowedListModel::Rows)> done, WindowedListModel::Failed) {
             asked.push_back({offset, limit});
             WindowedListModel::Rows rows;
             for (int i = offset; i < offset + limit; ++i)
                 rows.push_back(FakeList::row(QString::number(i), QStringLiteral("Made %1").arg(i)));
             done(std::move(rows));
             return WindowedListModel::Pending();
         }});
    EXPECT_EQ(model->rowCount(), 1000);
    EXPECT_EQ(shown(0), "Made 0");
    EXPECT_EQ(shown(999), "Made 999");
    EXPECT_EQ(model->rowAt(120)->key, "120");
    EXPECT_FALSE(model->isReading());
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{0, 50}, {950, 50}, {100, 50}}));
    // A known count shows a new list at once; its rows are read when drawn.
    model->setFeed(list.feed(), 7);
    EXPECT_EQ(model->rowCount(), 7);
    EXPECT_EQ(list.countReads, 1);  // the fixture's own feed only
    EXPECT_EQ(shownOnceRead(6), "Product 6");
}

}  // namespace
