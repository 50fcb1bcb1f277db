#include "uikit/windowed_list.h"

#include <algorithm>
#include <exception>

namespace uikit {

namespace {
QString failureText(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// Only the most recently drawn pages are read again after a change; the others are dropped
// and read when drawn.
constexpr int kPagesReadAgain = 3;
}  // namespace

WindowedListModel::WindowedListModel(QStringList titles, CellOf cell, QObject* parent)
    : KitTableModel(std::move(titles), parent),
      cell_(std::move(cell)) {}

void WindowedListModel::setPageSize(int rows) {
    pageSize_ = std::max(1, rows);
    pages_.clear();
    forgetCell();
}

void WindowedListModel::setKeptPages(int pages) { keptPages_ = std::max(1, pages); }

void WindowedListModel::setFeed(Feed feed) {
    beginResetModel();
    feed_ = std::move(feed);
    pages_.clear();
    pagesRead_ = 0;
    forgetCell();
    count_ = readCount();
    clampHighlight();
    endResetModel();
}

void WindowedListModel::refresh() {
    if (!feed_.count) return;
    lastFailure_.clear();
    const int count = readCount();
    if (lastFailure_.isEmpty()) applyRefresh(count);  // a failed read keeps the rows shown
}

void WindowedListModel::refresh(int count) { applyRefresh(std::max(0, count)); }

int WindowedListModel::readCount() {
    if (!feed_.count) return 0;
    try {
        const int count = std::max(0, feed_.count());
        lastFailure_.clear();
        return count;
    } catch (...) {
        fail(failureText(std::current_exception()));
        return count_;
    }
}

std::vector<WindowedListModel::Row> WindowedListModel::readRows(int offset, int limit) const {
    if (!feed_.rows || limit <= 0) return {};
    try {
        std::vector<Row> rows = feed_.rows(offset, limit);
        if (int(rows.size()) > limit) rows.resize(size_t(limit));
        return rows;
    } catch (...) {
        fail(failureText(std::current_exception()));
        return {};
    }
}

void WindowedListModel::fail(const QString& failure) const {
    lastFailure_ = failure;
    emit const_cast<WindowedListModel*>(this)->readFailed(failure);
}

const WindowedListModel::Page* WindowedListModel::page(int number) const {
    for (Page& p : pages_) {
        if (p.number != number) continue;
        p.lastUse = ++uses_;
        return &p;
    }
    const int offset = number * pageSize_;
    Page read{number, readRows(offset, std::min(pageSize_, count_ - offset)), ++uses_};
    ++pagesRead_;
    if (int(pages_.size()) >= keptPages_) {
        const auto oldest = std::min_element(pages_.begin(), pages_.end(),
                                             [](const Page& a, const Page& b) { return a.lastUse < b.lastUse; });
        pages_.erase(oldest);
    }
    pages_.push_back(std::move(read));
    return &pages_.back();
}

std::optional<WindowedListModel::Row> WindowedListModel::rowAt(int index) const {
    if (index < 0 || index >= count_) return std::nullopt;
    const Page* p = page(index / pageSize_);
    const int at = index - p->number * pageSize_;
    if (at >= int(p->rows.size())) return std::nullopt;
    return p->rows[size_t(at)];
}

void WindowedListModel::setShownRows(int first, int last) {
    if (first < 0 || last < first)
        shownRows_.reset();
    else
        shownRows_ = std::pair{first, last};
}

int WindowedListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count_; }

TableCell WindowedListModel::cellAt(int row, int column) const {
    if (row < 0 || row >= count_ || !cell_) return {};
    const Page* p = page(row / pageSize_);
    const int at = row - p->number * pageSize_;
    if (at >= int(p->rows.size())) return {};
    return cell_(p->rows[size_t(at)], row, column);
}

void WindowedListModel::applyRefresh(int count) {
    forgetCell();
    lastFailure_.clear();
    // The kept pages as they were, row by row, and as they are now: the pages of the shown
    // rows when the table told them, else the most recently drawn.
    std::sort(pages_.begin(), pages_.end(), [](const Page& a, const Page& b) { return a.lastUse > b.lastUse; });
    if (shownRows_) {
        const int first = shownRows_->first / pageSize_, last = shownRows_->second / pageSize_;
        std::erase_if(pages_, [&](const Page& p) { return p.number < first || p.number > last; });
    }
    if (int(pages_.size()) > kPagesReadAgain) pages_.resize(size_t(kPagesReadAgain));
    std::sort(pages_.begin(), pages_.end(), [](const Page& a, const Page& b) { return a.number < b.number; });
    std::vector<Page> before = std::move(pages_);
    pages_.clear();
    const int oldCount = count_;
    std::vector<Page> after;
    for (const Page& p : before) {
        const int offset = p.number * pageSize_;
        if (offset >= count) continue;
        after.push_back({p.number, readRows(offset, std::min(pageSize_, count - offset)), p.lastUse});
        ++pagesRead_;
    }
    if (!lastFailure_.isEmpty()) {
        pages_ = std::move(before);  // a failed read keeps the rows shown
        return;
    }
    auto rowIn = [this](const std::vector<Page>& pages, int index) -> const Row* {
        for (const Page& p : pages) {
            const int at = index - p.number * pageSize_;
            if (at >= 0 && at < int(p.rows.size())) return &p.rows[size_t(at)];
        }
        return nullptr;
    };
    // The kept rows, in order.
    std::vector<int> keptRows;
    for (const Page& p : before)
        for (int i = 0; i < int(p.rows.size()); ++i) keptRows.push_back(p.number * pageSize_ + i);

    const int columns = columnCount();
    std::vector<int> changed;
    if (count != oldCount) {
        // Where the list gained or lost rows: the first kept row whose identity moved; past
        // the kept rows when none did (no drawn row shows the difference).
        int at = keptRows.empty() ? std::min(oldCount, count) : keptRows.back() + 1;
        for (int r : keptRows) {
            const Row* was = rowIn(before, r);
            const Row* now = rowIn(after, r);
            if (!now || was->key != now->key) {
                at = r;
                break;
            }
        }
        at = std::clamp(at, 0, std::min(oldCount, count));
        if (count > oldCount) {
            beginInsertRows({}, at, at + (count - oldCount) - 1);
            count_ = count;
            pages_ = std::move(after);
            endInsertRows();
        } else {
            beginRemoveRows({}, at, at + (oldCount - count) - 1);
            count_ = count;
            pages_ = std::move(after);
            endRemoveRows();
        }
        clampHighlight();
        // The drawn rows below the change show other rows now.
        const int from = count > oldCount ? at + (count - oldCount) : at;
        int last = -1;
        for (int r : keptRows) last = std::max(last, r + (count > oldCount ? count - oldCount : 0));
        last = std::min(last, count_ - 1);
        for (int r : keptRows) {
            if (r >= at) break;
            const Row* now = rowIn(pages_, r);
            if (!now || !(*now == *rowIn(before, r))) changed.push_back(r);
        }
        if (columns > 0 && from <= last) {
            for (int r : changed) emit dataChanged(index(r, 0), index(r, columns - 1));
            emit dataChanged(index(from, 0), index(last, columns - 1));
            return;
        }
    } else {
        pages_ = std::move(after);
        for (int r : keptRows) {
            const Row* now = rowIn(pages_, r);
            const Row* was = rowIn(before, r);
            if (!now || !was || !(*now == *was)) changed.push_back(r);
        }
    }
    if (columns == 0) return;
    for (size_t i = 0; i < changed.size();) {
        size_t j = i;
        while (j + 1 < changed.size() && changed[j + 1] == changed[j] + 1) ++j;
        emit dataChanged(index(changed[i], 0), index(changed[j], columns - 1));
        i = j + 1;
    }
}

std::vector<WindowedListModel::Row> WindowedListModel::keyedByFirstValue(std::vector<QVariantList> rows) {
    std::vector<Row> out;
    out.reserve(rows.size());
    for (QVariantList& values : rows) {
        QString key = values.isEmpty() ? QString() : values.first().toString();
        out.push_back({std::move(key), std::move(values)});
    }
    return out;
}

}  // namespace uikit
