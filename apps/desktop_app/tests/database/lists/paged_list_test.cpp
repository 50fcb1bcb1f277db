/*
 * Checks that a paged SQL query and a list model fed from it stay in step with the database. Each
 * test starts from 1000 products written as server changes, builds a count statement and a rows
 * statement over them, and reads these directly or hands them to the model as a feed. A watch on
 * the query then calls the model's `refresh()` after a commit, and Qt signal spies show how the
 * change reached the view. Reads finish later, so the tests wait for a model to stop reading
 * before they check it or commit again.
 */
#include "database/engine/app_database.h"
#include "database/engine/paged_query.h"
#include "testing/app_database.h"
#include "testing/event_loop.h"
#include "uikit/tables.h"
#include "uikit/windowed_list.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QSignalSpy>
#include <QThread>

#include <atomic>

namespace {

using namespace database::engine;
using testing_support::waitUntil;

// Pads the number to five digits, so `productId(2)` is "p-00002". The same number gives the same
// id, which is how a later change reaches a seeded row.
QString productId(int i) { return QStringLiteral("p-%1").arg(i, 5, 10, QLatin1Char('0')); }

// A put for the id of `i`: with 0 to 999 it rewrites a seeded product, with a number outside that
// range, such as 5000, it adds one.
ServerOp product(int i, const QString& name) {
    return ServerOp{ServerOp::Kind::Put, QStringLiteral("products"), productId(i),
                    QJsonObject{{"name", name},
                                {"sale_price", 10.0 + i},
                                {"business_id", "b1"},
                                {"created_by", "u1"},
                                {"created_at", 1700000000000.0 + i}}};
}

class PagedListTest : public ::testing::Test {
protected:
    void SetUp() override {
        client->select("SELECT 1");
        std::vector<ServerOp> ops;
        // Four-digit padding makes name order equal number order, so row n of the unfiltered list
        // is product n. Without it "Product 10" would sort before "Product 2" and the row numbers
        // the tests expect would be wrong.
        for (int i = 0; i < 1000; ++i)
            ops.push_back(product(i, QStringLiteral("Product %1").arg(i, 4, 10, QLatin1Char('0'))));
        ASSERT_TRUE(db->applyServerChanges(ops));
    }
    // Products whose name contains the text, in name order; the text is bound, never spliced.
    PagedQuery productsContaining(const QString& text) {
        // Both statements take the same `?1`, so the count and the rows describe the same set.
        // Empty text leaves only wildcards and matches all the seeded names. `id` breaks ties
        // between equal names, which keeps page boundaries stable.
        return PagedQuery(*client,
                          PagedQuerySpec{"SELECT COUNT(*) FROM products WHERE name LIKE '%' || ?1 || '%'",
                                         "SELECT id, name, sale_price FROM products WHERE name LIKE '%' || ?1 || '%' "
                                         "ORDER BY name, id",
                                         {text}});
    }
    // Must stay above the two references, which bind to its members while the fixture is being
    // constructed.
    testing_support::TempAppDatabase database;
    std::shared_ptr<SyncDatabase>& db = database.db;
    std::unique_ptr<DatabaseClient>& client = database.client;
};

TEST_F(PagedListTest, CountAndPagesFollowTheBoundSearch) {
    const PagedQuery all = productsContaining("");
    EXPECT_EQ(all.count(), 1000);
    EXPECT_TRUE(all.tables().contains("products"));
    // Fifty rows are asked for from offset 990, but only 990 to 999 exist, so the last page comes
    // back short with 10.
    const QueryResult page = all.rows(990, 50);
    ASSERT_EQ(page.size(), 10);
    EXPECT_EQ(page.rows.front().at(1).toString(), "Product 0990");
    // Matches "Product 0990" to "Product 0999", ten names.
    const PagedQuery some = productsContaining("Product 099");
    EXPECT_EQ(some.count(), 10);
    // A quote in the text is a text to look for, not SQL.
    const PagedQuery quote = productsContaining("' OR 1=1 --");
    EXPECT_EQ(quote.count(), 0);
    EXPECT_TRUE(quote.rows(0, 10).isEmpty());
}

TEST_F(PagedListTest, AQueryThatCannotRunFailsThroughItsCallbacks) {
    const PagedQuery broken(*client,
                            PagedQuerySpec{"SELECT COUNT(*) FROM no_such_table", "SELECT id FROM no_such_table", {}});
    QString failure;
    const WatchSubscription watch = broken.watchCount([](int) { ADD_FAILURE() << "no count from a broken query"; },
                                                      [&](const QString& text) { failure = text; });
    // Checked with no wait in between: the failure has to arrive before `watchCount` returns.
    EXPECT_FALSE(watch.isActive());
    EXPECT_TRUE(failure.contains("no_such_table")) << failure.toStdString();
    // Shown through the model: a failure it reports, an empty list, nothing thrown.
    uikit::WindowedListModel model(
        {"Id"}, [](const uikit::WindowedListModel::Row& row, int, int) { return uikit::TableCell{row.key}; });
    // Attached before `setFeed`, so a failure cannot be reported unseen. One signal is expected
    // although both statements name the missing table.
    QSignalSpy failed(&model, &uikit::WindowedListModel::readFailed);
    model.setFeed(broken.feed<uikit::WindowedListModel::Feed>(
        [](const QueryResult& page) { return uikit::WindowedListModel::keyedByFirstValue(page.rows); }));
    ASSERT_TRUE(waitUntil([&] { return !model.isReading(); }));
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(failed.count(), 1);
    EXPECT_TRUE(model.lastFailure().contains("no_such_table"));
}

TEST_F(PagedListTest, ACommitIsReShownRowByRowWithoutAReset) {
    const PagedQuery query = productsContaining("");
    auto* model = new uikit::WindowedListModel(
        {"SL", "Name"}, [](const uikit::WindowedListModel::Row& row, int index, int column) {
            // Column 0 is numbered from the row's position, not from data. Value 1 is the name, as
            // the statement selects id, name, sale_price.
            return uikit::TableCell{column == 0 ? QString::number(index + 1) : row.values.value(1).toString()};
        });
    model->setPageSize(50);
    model->setFeed(query.feed<uikit::WindowedListModel::Feed>(
        [](const QueryResult& page) { return uikit::WindowedListModel::keyedByFirstValue(page.rows); }));
    uikit::FlexTable table({"SL", "Name"});
    // The table now owns the heap-allocated model and deletes it. `watch` is declared later, so it
    // is destroyed first and its callback cannot outlive the model it refreshes.
    model->setParent(&table);
    table.setModel(model);
    table.resize(1000, 600);
    table.show();
    auto shown = [&](int row) { return model->data(model->index(row, 1), Qt::DisplayRole).toString(); };
    ASSERT_TRUE(waitUntil([&] { return shown(2) == "Product 0002"; }));
    int deliveries = 0;
    const WatchSubscription watch = query.watchCount([&](int count) {
        ++deliveries;
        model->refresh(count);
    });
    // Lets the watch's first delivery and the read it starts settle before the spies attach, so
    // that the counts below cover the commits alone.
    ASSERT_TRUE(waitUntil([&] { return deliveries == 1 && !model->isReading(); }));

    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    // A row changed by a download: that one row, once.
    ASSERT_TRUE(db->applyServerChanges({product(2, "Product 0002 (500 g)")}));
    // Each change waits until its re-read is in: a re-read overtaken by the next commit would pair
    // the count from before it with rows from after it.
    ASSERT_TRUE(
        waitUntil([&] { return deliveries == 2 && shown(2) == "Product 0002 (500 g)" && !model->isReading(); }));
    // The new name still sorts between "Product 0002" and "Product 0003", so the row keeps its
    // place and only its data changes. Arguments 0 and 1 of `dataChanged` are the first and last
    // cell of the range; both in row 2 means one row.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().at(0).value<QModelIndex>().row(), 2);
    EXPECT_EQ(changed.first().at(1).value<QModelIndex>().row(), 2);
    EXPECT_EQ(model->data(model->index(2, 1), Qt::DisplayRole).toString(), "Product 0002 (500 g)");
    // A new row among the drawn ones: inserted where it sorts.
    ASSERT_TRUE(db->applyServerChanges({product(5000, "Product 0003a")}));
    ASSERT_TRUE(waitUntil([&] { return deliveries == 3 && inserted.count() == 1 && !model->isReading(); }));
    ASSERT_EQ(inserted.count(), 1);
    // Argument 1 of `rowsInserted` is the first new row. "Product 0003a" sorts after "Product
    // 0003" at row 3 and before "Product 0004", hence 4.
    EXPECT_EQ(inserted.first().at(1).toInt(), 4);
    EXPECT_EQ(model->rowCount(), 1001);
    EXPECT_EQ(model->data(model->index(4, 1), Qt::DisplayRole).toString(), "Product 0003a");
    // A local write (through the upload queue) is a commit like any other.
    client->batch([](Batch& b) {
        // The renamed product still sorts before "Product 0002" and so stays at row 1.
        b.update("products", {{"name", QStringLiteral("Product 0001 renamed")}}, "id = ?", {productId(1)});
    });
    ASSERT_TRUE(
        waitUntil([&] { return deliveries == 4 && shown(1) == "Product 0001 renamed" && !model->isReading(); }));
    EXPECT_EQ(model->data(model->index(1, 1), Qt::DisplayRole).toString(), "Product 0001 renamed");
    // Both spies have been attached since before the first commit, so these totals cover the
    // change, the insert and the local write together.
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(removed.count(), 0);
}

// A list told of each commit to its tables (and once at the start, for a commit before the watch
// ran) reads its shown rows and its count again together (`refresh()`): a changed row and a new
// one are shown, never by a reset.
TEST_F(PagedListTest, AListToldOfEachCommitReadsItsRowsAndCountAgain) {
    const PagedQuery query = productsContaining("");
    uikit::WindowedListModel model({"Name"}, [](const uikit::WindowedListModel::Row& row, int, int) {
        return uikit::TableCell{row.values.value(1).toString()};
    });
    model.setPageSize(50);
    model.setFeed(query.feed<uikit::WindowedListModel::Feed>(
        [](const QueryResult& page) { return uikit::WindowedListModel::keyedByFirstValue(page.rows); }));
    // No table is attached here, so the test itself tells the model which rows are on show.
    model.setShownRows(0, 20);
    auto shown = [&](int row) { return model.data(model.index(row, 0), Qt::DisplayRole).toString(); };
    ASSERT_TRUE(waitUntil([&] { return shown(2) == "Product 0002"; }));
    int told = 0;
    const WatchSubscription watch = query.watchChanges([&] {
        ++told;
        // Unlike `watchCount`, this callback brings no count, so the model has to read the count
        // again along with the rows.
        model.refresh();
    });
    ASSERT_TRUE(waitUntil([&] { return told == 1 && !model.isReading(); }));
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    ASSERT_TRUE(db->applyServerChanges({product(2, "Product 0002 (500 g)")}));
    ASSERT_TRUE(waitUntil([&] { return told == 2 && shown(2) == "Product 0002 (500 g)" && !model.isReading(); }));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().at(0).value<QModelIndex>().row(), 2);
    EXPECT_EQ(changed.first().at(1).value<QModelIndex>().row(), 2);
    ASSERT_TRUE(db->applyServerChanges({product(5000, "Product 0003a")}));
    ASSERT_TRUE(waitUntil([&] { return told == 3 && inserted.count() == 1 && !model.isReading(); }));
    EXPECT_EQ(inserted.first().at(1).toInt(), 4);
    EXPECT_EQ(model.rowCount(), 1001);
    EXPECT_EQ(shown(4), "Product 0003a");
    EXPECT_EQ(resets.count(), 0);
}

TEST_F(PagedListTest, APageIsReadOnAWorkerAndShownOnTheWindowsThread) {
    const PagedQuery query = productsContaining("");
    // Atomic because the mapping function runs on a worker while the test reads the totals.
    // Declared before the model and the feed, which refer to them.
    std::atomic<int> mappedOnWindowThread{0}, mapped{0};
    QThread* const window = QThread::currentThread();
    uikit::WindowedListModel model({"Name"}, [](const uikit::WindowedListModel::Row& row, int, int) {
        return uikit::TableCell{row.values.value(1).toString()};
    });
    model.setPageSize(50);
    std::vector<QThread*> announcedOn;
    QObject::connect(&model, &QAbstractItemModel::dataChanged, &model,
                     [&] { announcedOn.push_back(QThread::currentThread()); });
    auto feed = query.feed<uikit::WindowedListModel::Feed>([&](const QueryResult& page) {
        ++mapped;
        if (QThread::currentThread() == window) ++mappedOnWindowThread;
        return uikit::WindowedListModel::keyedByFirstValue(page.rows);
    });
    // The total is given with the feed, so row 777 can be addressed before anything has been read.
    model.setFeed(std::move(feed), 1000);
    auto shown = [&](int row) { return model.data(model.index(row, 0), Qt::DisplayRole).toString(); };
    // Asking for a row far away answers at once (empty) and reads its page beside the window.
    EXPECT_EQ(shown(777), "");
    EXPECT_FALSE(model.rowAt(777));
    ASSERT_TRUE(waitUntil([&] { return shown(777) == "Product 0777"; }));
    // The repeated calls to `shown(777)` while waiting must not start further reads of the same
    // page.
    EXPECT_EQ(mapped.load(), 1);
    EXPECT_EQ(mappedOnWindowThread.load(), 0);
    ASSERT_EQ(announcedOn.size(), 1u);
    EXPECT_EQ(announcedOn.front(), window);
    // Row 760 was not asked for before, yet it is there after a single mapping: a read brings in a
    // whole page of 50, not one row.
    EXPECT_EQ(model.rowAt(760)->values.value(1).toString(), "Product 0760");
}

}  // namespace
