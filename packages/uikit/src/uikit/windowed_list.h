#pragma once
// A table model over a list too large to hold in memory (products, parties, sale lines): it
// knows the row count and keeps only the pages of rows drawn lately. The count and the pages
// are read beside the window (the feed answers later, on the model's thread): a row whose page
// has not arrived draws as an empty cell and is drawn again when it arrives. After a change of
// the data the count and the kept pages are read again and only the differences are reported
// (changed rows, rows inserted or removed), never a reset, so the view keeps its place and
// redraws only what changed.
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "uikit/tables.h"

namespace uikit {

class WindowedListModel : public KitTableModel {
    Q_OBJECT
public:
    // One row of the list: its identity and its values.
    struct Row {
        QString key;
        QVariantList values;
        friend bool operator==(const Row&, const Row&) = default;
    };
    // Kept by the model while its read runs; the model drops it when it no longer wants the
    // answer (the feed may then give the read up).
    using Pending = std::shared_ptr<void>;
    using Failed = std::function<void(const QString& failure)>;
    // Where the rows come from. Each function starts one read and answers once, through `done` or
    // `failed`, on the model's thread: later, or at once. An answer the model no longer wants
    // (another feed, a newer refresh) is dropped.
    struct Feed {
        using Rows = std::vector<WindowedListModel::Row>;
        std::function<Pending(std::function<void(int count)> done, Failed failed)> count;
        // Rows [offset, offset + limit), fewer at the end.
        std::function<Pending(int offset, int limit, std::function<void(Rows rows)> done, Failed failed)> rows;
    };
    using Rows = Feed::Rows;
    // The cell of (row, column) of the list's row at `index`.
    using CellOf = std::function<TableCell(const Row& row, int index, int column)>;

    WindowedListModel(QStringList titles, CellOf cell, QObject* parent = nullptr);
    ~WindowedListModel() override;

    // Rows read at a time, and how many such pages are kept (the least recently drawn go first).
    void setPageSize(int rows);
    void setKeptPages(int pages);
    int pageSize() const { return pageSize_; }

    // Another list (another search, another filter): the rows shown stay until its count
    // arrives, then it is shown from the start, announced as a reset. With its count known (a
    // watch delivered it) it is shown at once.
    void setFeed(Feed feed, std::optional<int> count = std::nullopt);
    // The data changed: reads the count and the kept pages again and, when all have arrived,
    // reports the differences. A newer refresh drops the answers of an older one.
    void refresh();
    // The same with the count already known (a watch delivered it).
    void refresh(int count);

    int rowCount(const QModelIndex& parent = {}) const override;
    // Empty while the row's page is being read.
    TableCell cellAt(int row, int column) const override;
    // After a change only the pages of these rows are read again (the others when drawn); reads
    // of pages far from them are given up.
    void setShownRows(int first, int last) override;
    // The list's row at `index` when its page has arrived (else its page is asked for and nothing
    // is answered now); nothing outside the list.
    std::optional<Row> rowAt(int index) const;
    // Page reads asked for since the feed was set (what scrolling cost).
    int pagesRead() const { return pagesRead_; }
    // Count reads asked for since the feed was set (a count given by a watch is no read).
    int countsRead() const { return countsRead_; }
    // Reads asked for and not answered yet (count, pages, a refresh).
    bool isReading() const { return countRead_ || !pageReads_.empty() || refresh_; }
    // The last read failure, empty when the last read succeeded.
    QString lastFailure() const { return lastFailure_; }

    // Rows whose first value is their identity (a query that selects the id first).
    static std::vector<Row> keyedByFirstValue(std::vector<QVariantList> rows);

signals:
    void readFailed(const QString& failure);

private:
    struct Page {
        int number = 0;
        Rows rows;
        quint64 lastUse = 0;
        // The refreshes asked for before the page was asked for.
        quint64 epoch = 0;
    };
    struct Read {
        quint64 id = 0;
        quint64 epoch = 0;
        Pending pending;
    };
    struct RefreshRead {
        quint64 id = 0;
        quint64 epoch = 0;
        std::optional<int> count;
        std::vector<int> numbers;
        std::map<int, Rows> answers;
        std::vector<Pending> pending;
        int waiting = 0;
        bool asking = true;
        // Its rows were shown before its count came; what they were then.
        bool shownEarly = false;
        std::map<int, Rows> kept;
        // Pages being read when it began: one that arrives before it ends stays shown and is read again.
        std::vector<int> readingAtStart;
    };
    const Page* keptPage(int number) const;
    void keep(Page page) const;
    void askCount();
    void showCounted(int count);
    void askPage(int number) const;
    void countArrived(quint64 id, int count, const QString& failure);
    void pageArrived(int number, quint64 id, Rows rows, const QString& failure);
    void refreshArrived(quint64 id, std::optional<int> number, int count, Rows rows, const QString& failure);
    void startRefresh(std::optional<int> count);
    void showBeforeCount();
    void finishRefresh();
    void applyRead(RefreshRead& read, int count);
    void fail(const QString& failure) const;
    void applyRefresh(int count, std::vector<Page> before, std::vector<Page> after, std::vector<Page> others);
    int rowsIn(int number, int count) const;

    CellOf cell_;
    Feed feed_;
    int count_ = 0;
    int pageSize_ = 100;
    int keptPages_ = 6;
    // The feed's count has arrived: the pages kept are its pages.
    bool counted_ = false;
    std::optional<Read> countRead_;
    // The first page of a feed whose count has not arrived yet.
    std::optional<Page> early_;
    QString earlyFailure_;
    mutable std::vector<Page> pages_;
    mutable std::map<int, Read> pageReads_;
    std::optional<RefreshRead> refresh_;
    quint64 epoch_ = 0;
    mutable quint64 nextRead_ = 1;
    mutable quint64 uses_ = 0;
    mutable int pagesRead_ = 0;
    int countsRead_ = 0;
    // The page asked for inside `rowAt`: an answer given at once is kept without announcing it.
    mutable int asking_ = -1;
    mutable QString lastFailure_;
    std::optional<std::pair<int, int>> shownRows_;
};

}  // namespace uikit
