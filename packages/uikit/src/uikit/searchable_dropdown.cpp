/*
 * Ranks entries against the typed text and floats the matching rows in a panel under a text field,
 * with keyboard, mouse and focus deciding when it opens and what is chosen. A text change leads to
 * recomputeMatches, which fills matches_ from the local ranking or from the latest search answer,
 * settles highlighted_, resets the model and re-places a panel in sight. matches_ holds entry
 * indexes while highlighted_ is a position in matches_, so a choice goes through
 * matches_[highlighted_] to entries_. The panel is built late and placed in the window, so the
 * matches are kept without it until then. Gaining the focus opens the list at once, while losing
 * it closes the list one event-loop turn later.
 */
#include "uikit/searchable_dropdown.h"

#include "uikit/entry_rows_model.h"
#include "uikit/icons.h"
#include "uikit/searchable_dropdown_texts.h"
#include "uikit/theme.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QEasingCurve>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace uikit {

namespace {
constexpr Tx kAdd{"Add", "যোগ করুন"};

// The next widget of the window that takes the focus by Tab, after `from`.
void focusNextField(QWidget* from, QWidget* skip) {
    // The focus chain is a ring, so the walk ends when it comes back to `from`.
    QWidget* next = from->nextInFocusChain();
    while (next && next != from) {
        // The children of `skip` are passed over too, or the focus could land on another part of
        // the same control.
        const bool skipIt = next == skip || skip->isAncestorOf(next);
        if (!skipIt && next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus) &&
            next->window() == from->window() && !from->isAncestorOf(next)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
        next = next->nextInFocusChain();
    }
    // With no other candidate the focus is dropped, so the field does not keep it.
    from->clearFocus();
}
}  // namespace

// Lowers the entries anew at each call; for repeated queries over the same entries, keep the
// lowered form and use the other overload.
std::vector<int> rankDropdownMatches(const std::vector<DropdownEntry>& entries, const QString& rawQuery) {
    return rankDropdownMatches(lowerDropdownEntries(entries), rawQuery);
}

// Packs the lowercased texts into one string, noting the end of each piece. Entries "Ab"/"x" and
// "Cd"/"" give the text "abxcd" and the offsets 0, 2, 3, 5, 5: entry 1's display text is 3 to 5
// and its search text is empty. The first 0 comes from the member's initializer.
LoweredDropdownEntries lowerDropdownEntries(const std::vector<DropdownEntry>& entries) {
    LoweredDropdownEntries lowered;
    qsizetype length = 0;
    for (const DropdownEntry& e : entries) length += e.displayText.size() + e.searchText.size();
    lowered.text.reserve(length);
    lowered.offsets.reserve(2 * entries.size() + 1);
    lowered.shown.reserve(entries.size());
    for (const DropdownEntry& e : entries) {
        // The offsets are read from the text built so far, not summed from the source sizes,
        // because lowercasing can change a string's length.
        lowered.text += e.displayText.toLower();
        lowered.offsets.push_back(lowered.text.size());
        lowered.text += e.searchText.toLower();
        lowered.offsets.push_back(lowered.text.size());
        lowered.shown.push_back(e.shown ? 1 : 0);
    }
    return lowered;
}

namespace {
// QString::contains for the short texts of a drop-down, without its set-up cost per call.
bool holds(QStringView text, QStringView part) {
    // The last start that still leaves room for the part: 5 characters and a part of 3 give the
    // starts 0 to 2. A part longer than the text makes the limit negative, so the loop does not
    // run. The empty part must return before p[0] is read.
    const qsizetype n = part.size(), limit = text.size() - n;
    if (n == 0) return true;
    const QChar* h = text.data();
    const QChar* p = part.data();
    for (qsizetype i = 0; i <= limit; ++i)
        if (h[i] == p[0] && std::equal(p + 1, p + n, h + i + 1)) return true;
    return false;
}
}  // namespace

std::vector<int> rankDropdownMatches(const LoweredDropdownEntries& entries, const QString& rawQuery) {
    // The query is lowered like the entries, since the comparisons below are exact. Spaces inside
    // the query stay and must match.
    const QString query = rawQuery.trimmed().toLower();
    const int count = entries.size();
    std::vector<int> result;
    // Without a query the shown entries are listed in their own order, unranked.
    if (query.isEmpty()) {
        for (int i = 0; i < count; ++i)
            if (entries.shown[size_t(i)]) result.push_back(i);
        return result;
    }
    // One group per rank, best first; an entry goes into the first one that fits, and keeps the
    // entry order inside it.
    std::vector<int> groups[5];
    std::optional<QSet<QString>> hiddenSecondTexts;  // computed once, only when needed
    for (int i = 0; i < count; ++i) {
        if (!entries.shown[size_t(i)]) continue;
        const QStringView d = entries.display(i);
        const QStringView s = entries.search(i);
        if (d.startsWith(query))
            groups[0].push_back(i);
        else if (holds(d, query))
            groups[1].push_back(i);
        else if (!s.isEmpty() && s.startsWith(query))
            groups[2].push_back(i);
        else if (!s.isEmpty() && holds(s, query))
            groups[3].push_back(i);
        else if (!s.isEmpty()) {
            // The set is built when the first shown entry fails the four direct tests. It scans
            // the whole list, since a hidden entry may stand after the one being tested. With a
            // hidden "Alpha"/"x" and a shown "Beta"/"x", the query "alp" puts "x" into the set and
            // so finds "Beta".
            if (!hiddenSecondTexts) {
                hiddenSecondTexts.emplace();
                for (int h = 0; h < count; ++h) {
                    const QStringView hs = entries.search(h);
                    if (!entries.shown[size_t(h)] && !hs.isEmpty() && holds(entries.display(h), query))
                        hiddenSecondTexts->insert(hs.toString());
                }
            }
            if (hiddenSecondTexts->contains(s.toString())) groups[4].push_back(i);
        }
    }
    auto joined = [](const std::vector<int>& a, const std::vector<int>& b) {
        std::vector<int> out = a;
        out.insert(out.end(), b.begin(), b.end());
        return out;
    };
    // A better pair of groups shuts out the lower ones entirely. For "ab" with the display texts
    // "cab" and "abc" the result is 1, 0; a third entry that has "ab" only in its second text is
    // left out.
    if (!groups[0].empty() || !groups[1].empty()) return joined(groups[0], groups[1]);
    if (!groups[2].empty() || !groups[3].empty()) return joined(groups[2], groups[3]);
    return groups[4];
}

int dropdownScrollTarget(int index, int maximumOffset) {
    // Row 5 gives 5 × 48 − 96 = 144, or 100 when that is the largest offset; row 1 gives −48,
    // hence 0. The inner max keeps the upper bound from falling below the lower one, which
    // std::clamp does not allow.
    return std::clamp(index * SearchableDropdown::kRowHeight - 96, 0, std::max(0, maximumOffset));
}

// ---- SearchableDropdown ----

namespace {
// The style sheet's item rule paints over the model's background: the highlight is filled first.
class HighlightedRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QVariant fill = index.data(Qt::BackgroundRole);
        if (fill.isValid()) painter->fillRect(option.rect, fill.value<QColor>());
        QStyledItemDelegate::paint(painter, option, index);
    }
};
}  // namespace

// Presents matches_ to the list view. The text is looked up by entry index, the highlight by row;
// the two differ as soon as the ranking leaves out or reorders entries.
class SearchableDropdown::MatchModel : public EntryRowsModel {
public:
    explicit MatchModel(SearchableDropdown* owner) : EntryRowsModel(owner->matches_, owner), owner_(owner) {}
    void rowChanged(int row) {
        // The range test lets setHighlight pass −1 or a former row that no longer exists.
        if (row >= 0 && row < rowCount()) emit dataChanged(index(row), index(row));
    }

protected:
    QVariant entryData(int entry, int row, int role) const override {
        switch (role) {
            case Qt::DisplayRole:
                return owner_->rowText_ ? owner_->rowText_(entry) : owner_->entries_[entry].displayText;
            case Qt::BackgroundRole:
                return row == owner_->highlighted_ ? QVariant(colors::selectedFill) : QVariant();
            case Qt::SizeHintRole:
                // Only the height matters here; placeList works out the width from the texts.
                return QSize(0, kRowHeight);
            default:
                return {};
        }
    }

private:
    SearchableDropdown* owner_;
};

SearchableDropdown::SearchableDropdown(Tx label, QWidget* parent) : QWidget(parent) {
    // The field must exist before init, which reaches the line edit through it.
    field_ = new LabeledTextField(label, LabeledTextField::Options{}, this);
    init();
}

SearchableDropdown::SearchableDropdown(const QString& label, QWidget* parent) : QWidget(parent) {
    field_ = new LabeledTextField(label, LabeledTextField::Options{}, this);
    init();
}

SearchableDropdown::~SearchableDropdown() {
    qApp->removeEventFilter(this);
    // Deleting the focused field reports a focus change while this is half gone.
    disconnect(qApp, nullptr, this, nullptr);
    // The QPointer is null when the window has already deleted the panel, and deleting null does
    // nothing.
    delete panel_.data();  // lives in the window, not under this widget
}

void SearchableDropdown::init() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field_);
    setFocusProxy(field_);
    // Made before the first recomputeMatches, which resets it; the view is attached later, in
    // ensurePanel.
    model_ = new MatchModel(this);

    lineEdit()->installEventFilter(this);
    connect(lineEdit(), &QLineEdit::textChanged, this, [this](const QString& text) {
        // The search is asked first, so that recomputeMatches sees searching_ set and drops the
        // rows of the former text. The signal goes out last, when the matches already belong to
        // the new text. A text set by code while the field lacks the focus does not open the list.
        requestSearch();
        recomputeMatches();
        if (!isListShown() && lineEdit()->hasFocus()) showList();
        emit typedTextChanged(text);
    });
    connect(lineEdit(), &QLineEdit::returnPressed, this, [this] { emit submitted(lineEdit()->text()); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // The null test is needed: until the panel is made list_ is null too, and a null `old` or
        // `now` would count as the list.
        auto mine = [this](QWidget* w) { return w && (w == lineEdit() || w == list_); };
        if (mine(old) || mine(now)) onFocusChanged();
    });
    selectAllOnFocus(lineEdit());
    // A caller's own text replaces it; until then it follows the language.
    setEmptyText(kMatchNotFound);
    recomputeMatches();
}

void SearchableDropdown::ensurePanel() {
    // Made at its first use, not with the field: a form of several pickers is built without
    // their lists (each one's style sheets, list view and animation).
    if (panelMade_) return;
    // A flag rather than a test of panel_, which turns null again when the window deletes the
    // panel; the panel is built at most once.
    panelMade_ = true;
    // Made without a parent; placeList moves it into the window, which may not be settled while
    // the form is still being built.
    panel_ = new QFrame(nullptr);
    panel_->setObjectName(QStringLiteral("dropdownPanel"));
    panel_->setStyleSheet(
        QStringLiteral("#dropdownPanel { background: white; border: 1px solid %1; border-radius: 6px; }")
            .arg(css(colors::dropdownBorder)));
    auto* panelLayout = new QVBoxLayout(panel_);
    panelLayout->setContentsMargins(1, 1, 1, 1);
    list_ = new QListView(panel_);
    list_->setObjectName(QStringLiteral("dropdownList"));
    list_->setUniformItemSizes(true);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The view's own selection is off because the highlight is highlighted_, painted through the
    // model's background role.
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setStyleSheet(
        QStringLiteral("QListView::item { padding-left: 12px; padding-right: 12px; border-bottom: 1px solid %1; }")
            .arg(css(colors::pickerDivider)));
    list_->setFont(appFont(14));
    list_->setItemDelegate(new HighlightedRowDelegate(list_));
    list_->setModel(model_);
    panelLayout->addWidget(list_);
    emptyBand_ = new QLabel(panel_);
    emptyBand_->setObjectName(QStringLiteral("dropdownEmptyText"));
    static_cast<QLabel*>(emptyBand_)->setAlignment(Qt::AlignCenter);
    emptyBand_->setStyleSheet(QStringLiteral("color: %1;").arg(css(colors::alertRed)));
    emptyBand_->setFixedHeight(kRowHeight);
    panelLayout->addWidget(emptyBand_);
    panel_->hide();

    scroll_ = new QVariantAnimation(this);
    scroll_->setDuration(120);
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    scroll_->setEasingCurve(curve);
    connect(scroll_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { list_->verticalScrollBar()->setValue(v.toInt()); });

    list_->installEventFilter(this);
    list_->viewport()->installEventFilter(this);
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
        // The click becomes the highlight first, since chooseHighlighted reads the row from there.
        setHighlight(index.row());
        chooseHighlighted();
    });
    // The matches were computed before the list and the band existed, so their state is applied
    // now.
    showMatchState();
}

QListView* SearchableDropdown::listView() const {
    const_cast<SearchableDropdown*>(this)->ensurePanel();
    return list_;
}

void SearchableDropdown::setEntries(std::vector<DropdownEntry> entries) {
    entries_ = std::move(entries);
    // lowered_ is indexed by the same entry numbers as entries_, so the two must change together
    // before the matches are ranked.
    lowered_ = lowerDropdownEntries(entries_);
    recomputeMatches();
}

void SearchableDropdown::setSearch(std::function<void(const QString&)> search) {
    search_ = std::move(search);
    // Cleared before the search is asked: an answer given inside the call would otherwise be
    // wiped.
    entries_.clear();
    lowered_ = lowerDropdownEntries(entries_);
    requestSearch();
    recomputeMatches();
}

void SearchableDropdown::requestSearch() {
    if (!search_) return;
    // Set before the call, because a search may answer inside it, and setSearchResults then clears
    // the flag. Set afterwards, it would leave the list waiting for an answer already given.
    searching_ = true;
    search_(lineEdit()->text());
}

bool SearchableDropdown::setSearchResults(const QString& text, std::vector<DropdownEntry> entries) {
    // The comparison is exact, spaces and case included: after "ab" and then "abc" were typed, the
    // answer for "ab" is dropped.
    if (!search_ || text != lineEdit()->text()) return false;
    // lowered_ is not rebuilt, as in search mode the matches follow the answer's order and are not
    // ranked here.
    entries_ = std::move(entries);
    searching_ = false;
    recomputeMatches();
    return true;
}

void SearchableDropdown::setRowText(std::function<QString(int)> rowText) {
    rowText_ = std::move(rowText);
    model_->reset();
}

void SearchableDropdown::setEmptyText(const QString& text) {
    // Forgetting the translated text keeps a later language change from overwriting this one.
    emptyTx_.reset();
    applyEmptyText(text);
}

void SearchableDropdown::setEmptyText(Tx text) {
    emptyTx_ = text;
    applyEmptyText(tr2(text));
    // The language handler is bound once. It reads emptyTx_ when the language changes, so it
    // serves texts set later and does nothing while a plain text is in force.
    if (emptyBound_) return;
    emptyBound_ = true;
    onLanguageChanged(this, [this] {
        if (emptyTx_) applyEmptyText(tr2(*emptyTx_));
    });
}

void SearchableDropdown::applyEmptyText(const QString& text) {
    emptyText_ = text;
    // Before the panel is made only the text is stored; showMatchState puts it into the band
    // later.
    if (emptyBand_) static_cast<QLabel*>(emptyBand_)->setText(text);
}

bool SearchableDropdown::isListShown() const { return panel_ && panel_->isVisible(); }
bool SearchableDropdown::showsEmptyText() const { return isListShown() && emptyBand_->isVisible(); }

void SearchableDropdown::recomputeMatches() {
    if (search_) {
        // The search ranked them; while it runs the list waits empty.
        matches_.clear();
        if (!searching_)
            for (int i = 0; i < int(entries_.size()); ++i)
                if (entries_[size_t(i)].shown) matches_.push_back(i);
    } else {
        matches_ = rankDropdownMatches(lowered_, lineEdit()->text());
    }
    const int count = int(matches_.size());
    // With the focus in the list some row is always highlighted: of 3 matches, −1 becomes 0 and 7
    // becomes 2. With the focus in the field −1 stays, so that typing does not pick a row by
    // itself, while a row past the end still moves to the last one. Without either focus nothing
    // is highlighted.
    if (count == 0)
        highlighted_ = -1;
    else if (list_ && list_->hasFocus())
        highlighted_ = std::clamp(highlighted_, 0, count - 1);
    else if (lineEdit()->hasFocus())
        highlighted_ = highlighted_ < 0 ? -1 : std::clamp(highlighted_, 0, count - 1);
    else
        highlighted_ = -1;
    // Reset only after matches_ and highlighted_ are both settled, as the model reads both.
    model_->reset();
    showMatchState();
    // The panel's size depends on the number and width of the rows.
    if (isListShown()) placeList();
}

void SearchableDropdown::showMatchState() {
    if (!list_) return;
    const bool any = !matches_.empty();
    // The list and the band take turns: one of them fills the panel, never both.
    list_->setVisible(any);
    static_cast<QLabel*>(emptyBand_)->setText(search_ && searching_ ? tr2(kSearching) : emptyText_);
    emptyBand_->setVisible(!any);
}

void SearchableDropdown::placeList() {
    if (!panel_) return;
    QWidget* window = this->window();
    // Qt hides a widget whose parent changes, so showList places the panel before showing it.
    if (panel_->parentWidget() != window) panel_->setParent(window);
    // Directly under the field, in window coordinates; an unplaced field counts as the origin.
    QRect fieldRect = field_->isVisible() ? QRect(field_->mapTo(window, QPoint(0, 0)), field_->size()) : QRect();
    // No matches still take one row, for the band.
    const int rows = std::max<int>(1, int(matches_.size()));
    // The rows as the style draws them, plus the panel's border and margins and the list's frame.
    const int rowHeight = matches_.empty() ? kRowHeight : std::max(kRowHeight, list_->sizeHintForRow(0));
    // A widget not yet shown may not have its style sheet applied; polishing applies it, so that
    // the frame width read below includes the border.
    panel_->ensurePolished();
    const QMargins margins = panel_->layout()->contentsMargins();
    const int chrome = margins.top() + margins.bottom() + 2 * panel_->frameWidth() +
                       (matches_.empty() ? 0 : 2 * list_->frameWidth());
    // With rows of 48 and a chrome of 4, 3 rows want 148. In a window 800 high the limit is 300,
    // so 10 rows, wanting 484, are cut to 300 and scroll.
    const int wanted = rows * rowHeight + chrome;
    const int height = std::min(wanted, int(window->height() * 0.375));
    // As wide as the widest row in sight (prices at a row's end are not cut), within the window.
    int widest = 0;
    const QFontMetrics metrics(list_->font());
    // This runs again with each edit while the list is open, so at most the first 60 rows are
    // measured; a wider row further down does not widen the panel.
    const int measured = std::min(list_->model()->rowCount(), 60);
    for (int row = 0; row < measured; ++row)
        widest = std::max(widest, metrics.horizontalAdvance(list_->model()->index(row, 0).data().toString()));
    // 24 is the left and right padding of 12 in the list's item style; change them together. The
    // scroll bar's width is added only when the rows do not fit.
    const int rowChrome = 24 + 8 + chrome + (wanted > height ? list_->verticalScrollBar()->sizeHint().width() : 0);
    const int width = std::min(std::max(fieldRect.width() + 8, widest + rowChrome), window->width());
    // A panel too wide for its place is moved left: in a window 400 wide, a panel of 300 under a
    // field at 150 starts at 100. It does not start left of the window.
    const int left = std::max(0, std::min(fieldRect.left(), window->width() - width));
    // QRect's bottom is the last row of pixels inside, so the panel starts one below it; for an
    // empty rectangle bottom is −1, which gives 0. A very low window still gets the height of one
    // row.
    panel_->setGeometry(left, fieldRect.bottom() + 1, width, std::max(height, kRowHeight));
    panel_->raise();
}

void SearchableDropdown::showList() {
    ensurePanel();
    if (!panel_ || isListShown()) return;
    placeList();
    panel_->show();
    panel_->raise();
    // The application-wide filter sees presses on other widgets, which close the list. It is
    // installed only while the list is shown, and hideList takes it away.
    qApp->installEventFilter(this);
}

void SearchableDropdown::hideList() {
    if (!isListShown()) return;
    panel_->hide();
    qApp->removeEventFilter(this);
}

void SearchableDropdown::setHighlight(int index) {
    const int old = highlighted_;
    highlighted_ = index;
    // Both rows are repainted, the one losing the highlight and the one gaining it.
    model_->rowChanged(old);
    model_->rowChanged(index);
}

void SearchableDropdown::moveHighlight(int step) {
    if (matches_.empty()) return;
    const int next = std::clamp(std::max(highlighted_, 0) + step, 0, int(matches_.size()) - 1);
    // A step past either end is clamped to the same row, and nothing scrolls.
    if (next == highlighted_) return;
    setHighlight(next);
    QPointer<SearchableDropdown> self(this);
    // The scrolling waits one turn of the event loop and aims at the row captured here.
    QTimer::singleShot(0, this, [self, next] {
        if (!self || !self->list_) return;
        QScrollBar* bar = self->list_->verticalScrollBar();
        // Stopped and restarted from where the bar stands now, so quick key presses carry on from
        // the middle of a running scroll without a jump.
        self->scroll_->stop();
        self->scroll_->setStartValue(bar->value());
        self->scroll_->setEndValue(dropdownScrollTarget(next, bar->maximum()));
        self->scroll_->start();
    });
}

void SearchableDropdown::chooseHighlighted() {
    if (matches_.empty() || highlighted_ < 0 || highlighted_ >= int(matches_.size())) return;
    // Taken out now, because recomputeMatches below rewrites matches_.
    const int entry = matches_[highlighted_];
    {
        QSignalBlocker block(lineEdit());  // the chosen text must not reopen the list
        lineEdit()->setText(entries_[entry].displayText);
        lineEdit()->setCursorPosition(lineEdit()->text().size());
    }
    // The blocked signal also skipped the usual update after a text change, so it is done by hand.
    // In search mode it waits until `chosen` has been sent: a search that answers at once would
    // replace entries_, and the receivers could no longer look the index up.
    if (!search_) recomputeMatches();
    emit chosen(entry);
    // The list answers for the chosen text next time, as a ranking of it would.
    if (search_) {
        requestSearch();
        recomputeMatches();
    }
    // The focus moves on before the list goes, so hiding the focused list does not hand
    // the focus back to the field (which would open the list again).
    focusNextField(lineEdit(), this);
    hideList();
}

void SearchableDropdown::onFocusChanged() {
    // The highlight depends on which widget has the focus, so it is settled again first.
    recomputeMatches();
    auto listFocused = [this] { return list_ && list_->hasFocus(); };
    if (!lineEdit()->hasFocus() && !listFocused()) {
        QPointer<SearchableDropdown> self(this);
        // The focus is tested again one turn later, so a passing loss, with the focus back in the
        // field or the list by then, does not close the list.
        QTimer::singleShot(0, this, [self] {
            if (self && !self->lineEdit()->hasFocus() && !(self->list_ && self->list_->hasFocus())) self->hideList();
        });
        return;
    }
    // The hold serves one arrival of the focus. The loss branch above returns without clearing it,
    // so it lasts until the focus comes.
    if (lineEdit()->hasFocus() && !listHeldClosed_) showList();
    listHeldClosed_ = false;
}

void SearchableDropdown::focusWithoutList(Qt::FocusReason reason) {
    // With the focus already here no focus change would follow, and the hold would stay set and
    // swallow a later opening.
    if (lineEdit()->hasFocus()) return;
    // Held until the focus arrives: in a window not yet active it comes with the activation.
    listHeldClosed_ = true;
    lineEdit()->setFocus(reason);
}

bool SearchableDropdown::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && isListShown()) {
        // A click outside the list and the field closes the list; the click goes on.
        auto* widget = qobject_cast<QWidget*>(watched);
        // The cast gives null for watched objects that are not widgets, such as the native window
        // object. Presses in other windows leave the list open.
        if (widget && widget->isWidgetType() && widget != panel_ && !panel_->isAncestorOf(widget) && widget != field_ &&
            !field_->isAncestorOf(widget) && widget->window() == window()) {
            hideList();
        }
        return false;
    }
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    // While the list is shown, a key for the field or the list passes here first through the
    // application's filter and then through the widget's own. Returning true for a handled key
    // stops the second pass, which would otherwise act twice.
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == lineEdit() && key->key() == Qt::Key_Down) {
        showList();
        QPointer<SearchableDropdown> self(this);
        // The matches are read when the timer runs. The highlight is set before the focus moves,
        // so the recomputation that the focus change triggers keeps row 0. Without matches the
        // focus stays in the field.
        QTimer::singleShot(0, this, [self] {
            if (!self) return;
            self->setHighlight(self->matches_.empty() ? -1 : 0);
            if (self->isListShown() && !self->matches_.empty()) self->list_->setFocus(Qt::OtherFocusReason);
        });
        return true;
    }
    // Enter in the field takes the highlighted row, or the only match; else the field's text is submitted.
    if (watched == lineEdit() && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && isListShown() && !matches_.empty()) {
        // With three matches and none highlighted the key goes on to the line edit, whose
        // returnPressed sends `submitted`. A row taken here returns true, so `submitted` is not
        // sent for it.
        if (highlighted_ < 0 && matches_.size() == 1) setHighlight(0);
        if (highlighted_ >= 0) {
            chooseHighlighted();
            return true;
        }
    }
    if (watched == list_) {
        switch (key->key()) {
            case Qt::Key_Down:
                moveHighlight(+1);
                return true;
            case Qt::Key_Up:
                // Up from the first row goes back to the field, and the list stays open.
                if (highlighted_ <= 0)
                    lineEdit()->setFocus(Qt::OtherFocusReason);
                else
                    moveHighlight(-1);
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                chooseHighlighted();
                // chooseHighlighted closes the list itself, but returns early when no row is
                // highlighted; this closes it in that case too.
                hideList();
                if (lineEdit()->hasFocus()) lineEdit()->clearFocus();
                return true;
            case Qt::Key_Escape:
                // Both give up the focus before the list is hidden, so that hiding it does not
                // hand the focus to the field and open the list again.
                list_->clearFocus();
                lineEdit()->clearFocus();
                hideList();
                return true;
            default:
                break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- DropdownWithAddButton ----

DropdownWithAddButton::DropdownWithAddButton(SearchableDropdown* dropdown, std::function<void()> onAdd, QWidget* parent)
    : QWidget(parent),
      dropdown_(dropdown) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    // The layout makes the drop-down a child of this widget, so it is deleted with it. The stretch
    // gives it the spare width.
    row->addWidget(dropdown, 1);
    auto* button = new QToolButton(this);
    button->setObjectName(QStringLiteral("dropdownAddButton"));
    button->setIcon(kitIcon(KitIcon::plus, Qt::white, 16));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setStyleSheet(
        QStringLiteral("QToolButton { background: %1; color: white; border-radius: 8px; padding: 8px 12px; }")
            .arg(css(colors::primary)));
    bindText(button, kAdd);
    connect(button, &QToolButton::clicked, this, [onAdd] {
        // Calling an empty std::function throws, so without an action the click does nothing.
        if (onAdd) onAdd();
    });
    row->addWidget(button, 0, Qt::AlignTop);
    add_ = button;
}

}  // namespace uikit
