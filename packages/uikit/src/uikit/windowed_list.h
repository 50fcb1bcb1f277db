#pragma once
// A table model over a list too large to hold in memory (products, parties, sale lines): it
// knows the row count and keeps only the pages of rows drawn lately; a page is read when one of
// its rows is first drawn. After a change of the data the count and the kept pages are read
// again and only the differences are reported (changed rows, rows inserted or removed), never a
// reset, so the view keeps its place and redraws only what changed.
#include <QStringList>
#include <QVariantList>

#include <functional>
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
    // Where the rows come from. Either function may throw; the model then reports `readFailed`
    // and shows the rows it could not read as empty.
    struct Feed {
        std::function<int()> count;
        // Rows [offset, offset + limit), fewer at the end.
        std::function<std::vector<Row>(int offset, int limit)> rows;
    };
    // The cell of (row, column) of the list's row at `index`.
    using CellOf = std::function<TableCell(const Row& row, int index, int column)>;

    WindowedListModel(QStringList titles, CellOf cell, QObject* parent = nullptr);

    // Rows read at a time, and how many such pages are kept (the least recently drawn go first).
    void setPageSize(int rows);
    void setKeptPages(int pages);
    int pageSize() const { return pageSize_; }

    // Another list (another search, another filter): read from the start, announced as a reset.
    void setFeed(Feed feed);
    // The data changed: reads the count and the kept pages again and reports the differences.
    void refresh();
    // The same with the count already known (a watch delivered it).
    void refresh(int count);

    int rowCount(const QModelIndex& parent = {}) const override;
    TableCell cellAt(int row, int column) const override;
    // After a change only the pages of these rows are read again (the others when drawn).
    void setShownRows(int first, int last) override;
    // The list's row at `index` (read when its page is not kept); nothing outside the list.
    std::optional<Row> rowAt(int index) const;
    // Page reads since the feed was set (what scrolling cost).
    int pagesRead() const { return pagesRead_; }
    // The last read failure, empty when the last read succeeded.
    QString lastFailure() const { return lastFailure_; }

    // Rows whose first value is their identity (a query that selects the id first).
    static std::vector<Row> keyedByFirstValue(std::vector<QVariantList> rows);

signals:
    void readFailed(const QString& failure);

private:
    struct Page {
        int number = 0;
        std::vector<Row> rows;
        quint64 lastUse = 0;
    };
    const Page* page(int number) const;
    std::vector<Row> readRows(int offset, int limit) const;
    int readCount();
    void fail(const QString& failure) const;
    void applyRefresh(int count);

    CellOf cell_;
    Feed feed_;
    int count_ = 0;
    int pageSize_ = 100;
    int keptPages_ = 6;
    mutable std::vector<Page> pages_;
    mutable quint64 uses_ = 0;
    mutable int pagesRead_ = 0;
    mutable QString lastFailure_;
    std::optional<std::pair<int, int>> shownRows_;
};

}  // namespace uikit
