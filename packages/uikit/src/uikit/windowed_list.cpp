#include "uikit/windowed_list.h"

#include <QPointer>

#include <algorithm>

namespace uikit {

namespace {
// Only the most recently drawn pages are read again after a change; the others are dropped
// and read when drawn.
constexpr int kPagesReadAgain = 3;
}  // namespace

WindowedListModel::WindowedListModel(QStringList titles, CellOf cell, QObject* parent)
    : KitTableModel(std::move(titles), parent),
      cell_(std::move(cell)) {}

WindowedListModel::~WindowedListModel() = default;

void WindowedListModel::setPageSize(int rows) {
    pageSize_ = std::max(1, rows);
    pages_.clear();
    pageReads_.clear();
    refresh_.reset();
    early_.reset();
    forgetCell();
    if (countRead_) askPage(0);
}

void WindowedListModel::setKeptPages(int pages) { keptPages_ = std::max(1, pages); }

void WindowedListModel::setFeed(Feed feed, std::optional<int> count) {
    feed_ = std::move(feed);
    // The old list's reads are given up; its rows stay shown until the new count arrives.
    pageReads_.clear();
    refresh_.reset();
    pagesRead_ = 0;
    countsRead_ = 0;
    counted_ = false;
    if (count)
        showCounted(*count);
    else
        askCount();
}

void WindowedListModel::showCounted(int count) {
    pageReads_.clear();
    early_.reset();
    earlyFailure_.clear();
    const quint64 id = nextRead_++;
    countRead_ = Read{id, epoch_, {}};
    countArrived(id, count, {});
}

void WindowedListModel::askCount() {
    early_.reset();
    earlyFailure_.clear();
    countRead_.reset();
    pageReads_.clear();
    if (!feed_.count) return;
    // The first page is read beside the count: the first rows need not wait for it.
    askPage(0);
    const quint64 id = nextRead_++;
    countRead_ = Read{id, epoch_, {}};
    ++countsRead_;
    QPointer<WindowedListModel> self(this);
    Pending pending = feed_.count(
        [self, id](int count) {
            if (self) self->countArrived(id, count, {});
        },
        [self, id](const QString& failure) {
            if (self) self->countArrived(id, 0, failure.isEmpty() ? QStringLiteral("unknown error") : failure);
        });
    if (countRead_ && countRead_->id == id) countRead_->pending = std::move(pending);
}

void WindowedListModel::countArrived(quint64 id, int count, const QString& failure) {
    if (!countRead_ || countRead_->id != id) return;
    countRead_.reset();
    beginResetModel();
    counted_ = true;
    pages_.clear();
    count_ = failure.isEmpty() ? std::max(0, count) : 0;
    if (failure.isEmpty() && early_) {
        early_->rows.resize(size_t(std::min(int(early_->rows.size()), rowsIn(0, count_))));
        pages_.push_back(std::move(*early_));
    }
    if (!failure.isEmpty()) pageReads_.clear();
    early_.reset();
    forgetCell();
    clampHighlight();
    endResetModel();
    if (!failure.isEmpty())
        fail(failure);
    else if (!earlyFailure_.isEmpty())
        fail(earlyFailure_);
    else
        lastFailure_.clear();
    earlyFailure_.clear();
}

int WindowedListModel::rowsIn(int number, int count) const {
    return std::clamp(count - number * pageSize_, 0, pageSize_);
}

void WindowedListModel::askPage(int number) const {
    if (!feed_.rows || pageReads_.contains(number)) return;
    if (counted_ && rowsIn(number, count_) == 0) return;
    const quint64 id = nextRead_++;
    pageReads_[number] = Read{id, epoch_, {}};
    ++pagesRead_;
    QPointer<WindowedListModel> self(const_cast<WindowedListModel*>(this));
    Pending pending = feed_.rows(
        number * pageSize_, counted_ ? rowsIn(number, count_) : pageSize_,
        [self, number, id](Rows rows) {
            if (self) self->pageArrived(number, id, std::move(rows), {});
        },
        [self, number, id](const QString& failure) {
            if (self) self->pageArrived(number, id, {}, failure.isEmpty() ? QStringLiteral("unknown error") : failure);
        });
    auto it = pageReads_.find(number);
    if (it != pageReads_.end() && it->second.id == id) it->second.pending = std::move(pending);
}

void WindowedListModel::pageArrived(int number, quint64 id, Rows rows, const QString& failure) {
    auto it = pageReads_.find(number);
    if (it == pageReads_.end() || it->second.id != id) return;  // given up: another feed, another page size
    const quint64 epoch = it->second.epoch;
    // The read's own handle goes after this answer: the feed may still be inside its call.
    Pending done = std::move(it->second.pending);
    pageReads_.erase(it);
    if (!counted_) {
        early_ = Page{number, std::move(rows), ++uses_, epoch};
        earlyFailure_ = failure;
        return;
    }
    // A failed page is kept empty (not read again on every paint) until it is dropped.
    rows.resize(size_t(std::min(int(rows.size()), rowsIn(number, count_))));
    const int arrived = int(rows.size());
    keep(Page{number, std::move(rows), ++uses_, epoch});
    if (!failure.isEmpty()) fail(failure);
    if (asking_ == number || arrived == 0 || columnCount() == 0) return;
    forgetCell();
    emit dataChanged(index(number * pageSize_, 0), index(number * pageSize_ + arrived - 1, columnCount() - 1));
}

void WindowedListModel::keep(Page page) const {
    std::erase_if(pages_, [&](const Page& p) { return p.number == page.number; });
    if (int(pages_.size()) >= keptPages_) {
        const auto oldest = std::min_element(pages_.begin(), pages_.end(),
                                             [](const Page& a, const Page& b) { return a.lastUse < b.lastUse; });
        pages_.erase(oldest);
    }
    pages_.push_back(std::move(page));
}

void WindowedListModel::refresh() { startRefresh(std::nullopt); }

void WindowedListModel::refresh(int count) { startRefresh(std::max(0, count)); }

void WindowedListModel::startRefresh(std::optional<int> count) {
    if (!feed_.count && !feed_.rows) return;
    if (!counted_) {
        // The new list is still being counted, maybe from before the change: count it again, or
        // take the count given (the rows are then read as they are drawn).
        if (!count) {
            askCount();
            return;
        }
        showCounted(*count);
        return;
    }
    ++epoch_;
    // The pages read again: those of the shown rows when the table told them, else the most
    // recently drawn.
    std::vector<Page> kept = pages_;
    std::sort(kept.begin(), kept.end(), [](const Page& a, const Page& b) { return a.lastUse > b.lastUse; });
    if (shownRows_) {
        const int first = shownRows_->first / pageSize_, last = shownRows_->second / pageSize_;
        std::erase_if(kept, [&](const Page& p) { return p.number < first || p.number > last; });
    }
    if (int(kept.size()) > kPagesReadAgain) kept.resize(size_t(kPagesReadAgain));
    RefreshRead read;
    read.id = nextRead_++;
    read.epoch = epoch_;
    read.count = count;
    for (const Page& p : kept)
        if (!count || rowsIn(p.number, *count) > 0) read.numbers.push_back(p.number);
    std::sort(read.numbers.begin(), read.numbers.end());
    for (const auto& [number, pageRead] : pageReads_) read.readingAtStart.push_back(number);
    read.waiting = int(read.numbers.size()) + (count ? 0 : 1);
    refresh_ = std::move(read);
    const quint64 id = refresh_->id;
    QPointer<WindowedListModel> self(this);
    auto failed = [self, id](const QString& failure) {
        if (self)
            self->refreshArrived(id, std::nullopt, 0, {},
                                 failure.isEmpty() ? QStringLiteral("unknown error") : failure);
    };
    auto stillAsking = [&] { return refresh_ && refresh_->id == id; };
    for (int number : std::vector<int>(refresh_->numbers)) {
        if (!feed_.rows) break;
        ++pagesRead_;
        Pending pending = feed_.rows(
            number * pageSize_, count ? rowsIn(number, *count) : pageSize_,
            [self, id, number](Rows rows) {
                if (self) self->refreshArrived(id, number, 0, std::move(rows), {});
            },
            failed);
        if (!stillAsking()) return;
        refresh_->pending.push_back(std::move(pending));
    }
    // Asked after the shown pages, so that on busy workers the count (which reads far more) does
    // not hold their reads back.
    if (!count && feed_.count) {
        ++countsRead_;
        Pending pending = feed_.count(
            [self, id](int n) {
                if (self) self->refreshArrived(id, std::nullopt, n, {}, {});
            },
            failed);
        if (!stillAsking()) return;
        refresh_->pending.push_back(std::move(pending));
    }
    refresh_->asking = false;
    if (refresh_->waiting <= 0) finishRefresh();
}

void WindowedListModel::refreshArrived(quint64 id, std::optional<int> number, int count, Rows rows,
                                       const QString& failure) {
    if (!refresh_ || refresh_->id != id) return;  // superseded, or given up after a failure
    if (!failure.isEmpty()) {
        // A failed read keeps the rows shown.
        RefreshRead givenUp = std::move(*refresh_);
        refresh_.reset();
        fail(failure);
        return;
    }
    if (number)
        refresh_->answers[*number] = std::move(rows);
    else
        refresh_->count = std::max(0, count);
    if (--refresh_->waiting <= 0 && !refresh_->asking)
        finishRefresh();
    else if (number && !refresh_->asking)
        showBeforeCount();
}

void WindowedListModel::showBeforeCount() {
    // The count after a commit reads far more than the shown rows do: when the shown rows are all
    // in and each kept row is where it was, they are shown now; the count then only adds or takes
    // rows past them.
    RefreshRead& read = *refresh_;
    if (read.count || read.shownEarly || read.numbers.empty() || read.waiting != 1) return;
    for (int number : read.numbers) {
        const auto was = std::find_if(pages_.begin(), pages_.end(), [&](const Page& p) { return p.number == number; });
        const Rows& now = read.answers[number];
        if (was == pages_.end() || was->rows.size() != now.size() ||
            !std::equal(now.begin(), now.end(), was->rows.begin(),
                        [](const Row& a, const Row& b) { return a.key == b.key; }))
            return;
    }
    read.shownEarly = true;
    read.kept = read.answers;
    applyRead(read, count_);
}

void WindowedListModel::finishRefresh() {
    RefreshRead read = std::move(*refresh_);
    refresh_.reset();
    if (read.shownEarly) {
        if (read.count.value_or(count_) == count_) return;
        read.answers = std::move(read.kept);
    }
    applyRead(read, read.count.value_or(count_));
}

void WindowedListModel::applyRead(RefreshRead& read, int count) {
    // The kept pages as they are shown and as they are now; pages read since the refresh was
    // asked for stay, the older others go (they are read again when drawn).
    // A page whose read was under way when the refresh began and arrived meanwhile may be from
    // before the change, but it is shown: it stays until it is read again, rather than going blank.
    std::vector<Page> before, after, others;
    std::vector<int> readAgain;
    for (Page& p : pages_) {
        if (std::binary_search(read.numbers.begin(), read.numbers.end(), p.number)) {
            before.push_back(std::move(p));
        } else if (rowsIn(p.number, count) > 0 && p.epoch >= read.epoch) {
            others.push_back(std::move(p));
        } else if (rowsIn(p.number, count) > 0 &&
                   std::find(read.readingAtStart.begin(), read.readingAtStart.end(), p.number) !=
                       read.readingAtStart.end()) {
            readAgain.push_back(p.number);
            others.push_back(std::move(p));
        }
    }
    pages_.clear();
    std::sort(before.begin(), before.end(), [](const Page& a, const Page& b) { return a.number < b.number; });
    for (const Page& p : before) {
        const int rows = rowsIn(p.number, count);
        if (rows == 0) continue;
        Rows now = std::move(read.answers[p.number]);
        now.resize(size_t(std::min(int(now.size()), rows)));
        after.push_back({p.number, std::move(now), p.lastUse, read.epoch});
    }
    for (Page& p : others) p.rows.resize(size_t(std::min(int(p.rows.size()), rowsIn(p.number, count))));
    // Reads asked for before the change may answer rows from before it: they are asked again.
    std::vector<int> stale;
    for (auto it = pageReads_.begin(); it != pageReads_.end();) {
        if (it->second.epoch < read.epoch) {
            stale.push_back(it->first);
            it = pageReads_.erase(it);
        } else {
            ++it;
        }
    }
    applyRefresh(count, std::move(before), std::move(after), std::move(others));
    for (int number : stale) askPage(number);
    for (int number : readAgain) askPage(number);
}

void WindowedListModel::fail(const QString& failure) const {
    lastFailure_ = failure;
    emit const_cast<WindowedListModel*>(this)->readFailed(failure);
}

const WindowedListModel::Page* WindowedListModel::keptPage(int number) const {
    for (Page& p : pages_) {
        if (p.number != number) continue;
        p.lastUse = ++uses_;
        return &p;
    }
    return nullptr;
}

std::optional<WindowedListModel::Row> WindowedListModel::rowAt(int index) const {
    if (index < 0 || index >= count_) return std::nullopt;
    const int number = index / pageSize_;
    const Page* p = keptPage(number);
    if (!p && counted_) {
        // A row asked for while it is drawn: an answer given at once is drawn now, unannounced.
        const int before = asking_;
        asking_ = number;
        askPage(number);
        asking_ = before;
        p = keptPage(number);
    }
    if (!p) return std::nullopt;
    const int at = index - p->number * pageSize_;
    if (at >= int(p->rows.size())) return std::nullopt;
    return p->rows[size_t(at)];
}

void WindowedListModel::setShownRows(int first, int last) {
    if (first < 0 || last < first) {
        shownRows_.reset();
        return;
    }
    shownRows_ = std::pair{first, last};
    if (!counted_) return;
    // Reads of pages scrolled past are given up: they would hold back the ones shown now.
    const int from = first / pageSize_ - 1, to = last / pageSize_ + 1;
    std::erase_if(pageReads_, [&](const auto& entry) { return entry.first < from || entry.first > to; });
}

int WindowedListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count_; }

TableCell WindowedListModel::cellAt(int row, int column) const {
    if (row < 0 || row >= count_ || !cell_) return {};
    const std::optional<Row> shown = rowAt(row);
    if (!shown) return {};
    return cell_(*shown, row, column);
}

void WindowedListModel::applyRefresh(int count, std::vector<Page> before, std::vector<Page> after,
                                     std::vector<Page> others) {
    forgetCell();
    lastFailure_.clear();
    auto rowIn = [this](const std::vector<Page>& pages, int index) -> const Row* {
        for (const Page& p : pages) {
            const int at = index - p.number * pageSize_;
            if (at >= 0 && at < int(p.rows.size())) return &p.rows[size_t(at)];
        }
        return nullptr;
    };
    auto show = [&] {
        pages_ = std::move(after);
        for (Page& p : others) pages_.push_back(std::move(p));
    };
    // The kept rows, in order.
    std::vector<int> keptRows;
    for (const Page& p : before)
        for (int i = 0; i < int(p.rows.size()); ++i) keptRows.push_back(p.number * pageSize_ + i);

    const int oldCount = count_;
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
            show();
            endInsertRows();
        } else {
            beginRemoveRows({}, at, at + (oldCount - count) - 1);
            count_ = count;
            show();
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
        show();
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
