/*
 * Shows the bulk stock adjustment grid and passes edits on to its cubit. An edit travels from a
 * cell through the row's callback to the page, which finds the ledger key for that position and
 * calls the cubit; the new state comes back through render(), which updates only what differs from
 * the state shown last. Row widgets are reused by position, so rows_ and visible_ have to stay in
 * step: the widget at an index shows the visible row at that index. The row holding the focus is
 * tracked as the selection, and leaving with changed rows asks first.
 */
#include "stock/ui/bulk_stock_adjustment_page.h"

#include "stock/ui/stock_adjustment_texts.h"
#include "uikit/buttons.h"
#include "uikit/dialogs.h"
#include "uikit/grid_cells.h"
#include "uikit/flow_layout.h"
#include "uikit/grid_toolbar.h"
#include "uikit/l10n.h"
#include "uikit/text_binding.h"
#include "uikit/number_format.h"
#include "uikit/searchable_dropdown.h"
#include "uikit/text_fields.h"
#include "uikit/theme.h"
#include "uikit/toasts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace stock {
namespace {

using namespace adjustment_texts;

struct Column {
    uikit::Tx title;
    int width;
    Qt::Alignment alignment;
};
// Titles and row cells share these widths, and BulkAdjustmentGridRow picks its columns by number:
// 0 to 4 and 6 are labels, 5 is the count and 7 the note. Inserting or moving a column means
// changing those numbers too. The widths add up to 960; with seven gaps of 8 and a margin of 8 at
// each side a row needs 1032 pixels.
constexpr Column kColumns[] = {
    {kBulkColSl, 40, Qt::AlignHCenter},
    {kBulkColProduct, 220, Qt::AlignLeft},
    {kBulkColBatch, 110, Qt::AlignHCenter},
    {kBulkColUnit, 70, Qt::AlignHCenter},
    {kBulkColCurrent, 100, Qt::AlignHCenter},
    {kBulkColPhysical, 100, Qt::AlignRight},
    {kBulkColAdjustment, 100, Qt::AlignHCenter},
    {kBulkColNote, 220, Qt::AlignLeft},
};

QLabel* cellLabel(int column, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFixedWidth(kColumns[column].width);
    label->setAlignment(kColumns[column].alignment | Qt::AlignVCenter);
    return label;
}

// The first match wins: selected, then error, then modified. A selected row with an error
// therefore shows the selection colour, and its error is left to the count cell.
QString rowBackground(const BulkStockAdjustmentRow& row, bool selected) {
    QColor fill(Qt::transparent);
    if (selected) fill = uikit::colors::gridSelectedRow;
    else if (row.validationError) fill = uikit::colors::gridErrorRow;
    else if (isRowModified(row)) fill = uikit::colors::gridModifiedRow;
    // The selector names the row frame, so the fill is not inherited by the cells. An unmarked row
    // gets alpha 0 and shows what lies behind it.
    return QStringLiteral("#bulkAdjustmentRow { background: rgba(%1, %2, %3, %4); }")
        .arg(fill.red())
        .arg(fill.green())
        .arg(fill.blue())
        .arg(fill.alpha());
}

// With three changed rows the label ends in " (3)"; with none the number is left out.
QString saveAllLabel(const BulkStockAdjustmentState& s) {
    const qsizetype modified = s.modifiedRows().size();
    return modified == 0 ? uikit::tr2(kBulkSaveAll)
                         : uikit::tr2(kBulkSaveAll) + QStringLiteral(" (") + uikit::formatCountOnScreen(modified) + ')';
}

}  // namespace

// index_ is a place in the visible list and not the identity of a product, since a filter can put
// another product into the same row. The callbacks therefore report only the index and leave it to
// the page to find the product.
BulkAdjustmentGridRow::BulkAdjustmentGridRow(int index, std::function<void(int, const QString&)> onCount,
                                             std::function<void(int, const QString&)> onNote,
                                             std::function<void(int)> moveTo, QWidget* parent)
    : QFrame(parent), index_(index) {
    setObjectName(QStringLiteral("bulkAdjustmentRow"));
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(8, 2, 8, 2);
    line->setSpacing(8);
    sl_ = cellLabel(0, this);
    name_ = cellLabel(1, this);
    batch_ = cellLabel(2, this);
    unit_ = cellLabel(3, this);
    current_ = cellLabel(4, this);
    // Enter and arrow down both go one row on. The first row asks for -1 on arrow up and the last
    // for one past the end; moveToRow ignores both.
    count_ = new uikit::GridNumberCell(
        QString(),
        {.onChanged = [onCount, this](const QString& text) { onCount(index_, text); },
         .onArrowDown = [moveTo, this] { moveTo(index_ + 1); },
         .onArrowUp = [moveTo, this] { moveTo(index_ - 1); },
         .onSubmit = [moveTo, this] { moveTo(index_ + 1); }},
        this);
    count_->setFixedWidth(kColumns[5].width);
    difference_ = cellLabel(6, this);
    difference_->setObjectName(QStringLiteral("bulkAdjustmentDifference"));
    note_ = new uikit::GridTextCell(QString(), {.onChanged = [onNote, this](const QString& text) { onNote(index_, text); }},
                                    this);
    uikit::bindPlaceholder(note_, kBulkOptionalNote);
    note_->setFixedWidth(kColumns[7].width);
    for (QWidget* w : std::initializer_list<QWidget*>{sl_, name_, batch_, unit_, current_, count_, difference_, note_})
        line->addWidget(w);
    line->addStretch(1);
}

bool BulkAdjustmentGridRow::holdsFocus() const { return count_->hasFocus() || note_->hasFocus(); }

// Fills the cells and, unlike QWidget::show, does not touch visibility. It is called again for the
// same widget whenever its data or its selection changes, so each part is set in both directions,
// including back to plain.
void BulkAdjustmentGridRow::show(const BulkStockAdjustmentRow& row, bool selected) {
    // The index counts from 0, the number on screen from 1.
    sl_->setText(uikit::formatCountOnScreen(index_ + 1));
    name_->setText(row.ledger.productName);
    batch_->setText(row.ledger.batchNo && !row.ledger.batchNo->isEmpty() ? *row.ledger.batchNo : QStringLiteral("-"));
    unit_->setText(row.ledger.unitShortName);
    current_->setText(uikit::formatNumberOnScreen(row.ledger.currentStock));
    // A cell given the text it already had keeps what the user is typing.
    if (count_->initialText() != row.physicalStockText) count_->setInitialText(row.physicalStockText);
    count_->setErrorText(row.validationError);
    const QString note = row.note.value_or(QString());
    if (note_->initialText() != note) note_->setInitialText(note);
    const double difference = rowDifference(row);
    // No difference gives a plain "-"; otherwise the number is bold, green above zero and red
    // below.
    difference_->setText(difference == 0 ? QStringLiteral("-") : uikit::formatNumberOnScreen(difference));
    const QColor colour = difference > 0   ? uikit::colors::successGreen
                          : difference < 0 ? uikit::colors::errorRed
                                           : uikit::colors::onSurface;
    difference_->setStyleSheet(QStringLiteral("color: %1; font-weight: %2;")
                                   .arg(colour.name(), difference == 0 ? QStringLiteral("normal")
                                                                       : QStringLiteral("bold")));
    setStyleSheet(rowBackground(row, selected));
}

BulkStockAdjustmentPage::BulkStockAdjustmentPage(std::unique_ptr<BulkStockAdjustmentCubit> cubit,
                                                 std::function<void()> leave, QWidget* parent)
    : QWidget(parent), cubit_(this, std::move(cubit)), leave_(std::move(leave)) {
    setObjectName(QStringLiteral("bulkStockAdjustmentPage"));
    // Lets the page itself hold the focus, so Escape and Ctrl+S work before a cell is entered.
    setFocusPolicy(Qt::StrongFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);

    auto* header = uikit::gridToolbar(QStringLiteral("bulkAdjustmentHeader"), this);
    auto* headerLine = new QHBoxLayout(header);
    headerLine->addWidget(
        uikit::gridBackButton(QStringLiteral("bulkAdjustmentBack"), [this] { requestBack(); }, header));
    auto* title = new QLabel(header);
    uikit::bindText(title, kBulkTitle);
    QFont bold = title->font();
    bold.setBold(true);
    bold = uikit::scaledFont(bold, 1.2);
    title->setFont(bold);
    headerLine->addWidget(title);
    headerLine->addStretch(1);
    // Save All, the brand filter and the search: in a narrow window the later ones go onto a
    // further line instead of widening the window.
    auto* controls = new QWidget(header);
    auto* controlFlow = new uikit::FlowLayout(controls, 6);
    headerLine->addWidget(controls);
    saveAll_ = new uikit::PrimaryButton(uikit::tr2(kBulkSaveAll), [this] { cubit_->saveAll(); }, controls);
    saveAll_->setObjectName(QStringLiteral("bulkAdjustmentSaveAll"));
    controlFlow->addWidget(saveAll_);
    brand_ = new uikit::SearchableDropdown(QString(), controls);
    brand_->setObjectName(QStringLiteral("bulkAdjustmentBrand"));
    brand_->setFixedWidth(220);
    uikit::bindPlaceholder(brand_->lineEdit(), kBulkSelectBrand);
    uikit::onLanguageChanged(brand_, [this] { brand_->setEmptyText(uikit::tr2(kBulkNoBrandFound)); });
    // The index refers to the brands of the current state, which render() lists in the same order.
    connect(brand_, &uikit::SearchableDropdown::chosen, this, [this](int index) {
        const auto& brands = cubit_->state().brands;
        if (index >= 0 && index < brands.size()) cubit_->selectBrand(brands[index]);
    });
    // clearBrand_ is created further down; that is fine because the lambda reads it only once text
    // is typed. Emptying the text by hand lifts the brand filter just as the clear button does.
    connect(brand_, &uikit::SearchableDropdown::typedTextChanged, this, [this](const QString& text) {
        clearBrand_->setVisible(!text.isEmpty());
        if (text.isEmpty()) cubit_->selectBrand({});
    });
    controlFlow->addWidget(brand_);
    clearBrand_ = new QToolButton(controls);
    clearBrand_->setObjectName(QStringLiteral("bulkAdjustmentClearBrand"));
    clearBrand_->setText(QStringLiteral("×"));
    clearBrand_->setVisible(false);
    // Resets the button and the filter itself and so does not depend on the cleared text being
    // reported as typed.
    connect(clearBrand_, &QToolButton::clicked, this, [this] {
        brand_->lineEdit()->clear();
        clearBrand_->setVisible(false);
        cubit_->selectBrand({});
    });
    controlFlow->addWidget(clearBrand_);
    search_ = uikit::gridSearchField(QStringLiteral("bulkAdjustmentSearch"), uikit::tr2(kBulkSearchHint),
                                     [this](const QString& text) { cubit_->setSearchText(text); }, controls);
    controlFlow->addWidget(search_);
    column->addWidget(header);

    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("bulkAdjustmentProgress"));
    progress_->setRange(0, 1000);
    progress_->setTextVisible(false);
    progress_->setFixedHeight(6);
    progress_->setVisible(false);
    column->addWidget(progress_);

    loading_ = new QLabel(this);
    uikit::bindText(loading_, kBulkLoading);
    loading_->setAlignment(Qt::AlignCenter);
    column->addWidget(loading_, 1);
    empty_ = new QLabel(this);
    uikit::bindText(empty_, kBulkNoProducts);
    empty_->setObjectName(QStringLiteral("bulkAdjustmentEmpty"));
    empty_->setAlignment(Qt::AlignCenter);
    column->addWidget(empty_, 1);

    // The columns keep their widths: in a narrow window the titles and the rows scroll sideways
    // together instead of widening the window.
    gridBox_ = new QScrollArea(this);
    gridBox_->setObjectName(QStringLiteral("bulkAdjustmentAcross"));
    gridBox_->setWidgetResizable(true);
    gridBox_->setFrameShape(QFrame::NoFrame);
    // Only sideways scrolling happens out here. The rows scroll vertically in the inner area, so
    // the titles above them stay in place.
    gridBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* grid = new QWidget(gridBox_);
    auto* gridColumn = new QVBoxLayout(grid);
    gridColumn->setContentsMargins(0, 0, 0, 0);
    auto* titles = new QWidget(grid);
    auto* titleLine = new QHBoxLayout(titles);
    titleLine->setContentsMargins(8, 4, 8, 4);
    titleLine->setSpacing(8);
    for (const Column& c : kColumns)
        titleLine->addWidget(new uikit::GridHeaderCell(uikit::tr2(c.title), c.width, c.alignment, titles));
    titleLine->addStretch(1);
    gridColumn->addWidget(titles);
    auto* rule = new QFrame(grid);
    rule->setFrameShape(QFrame::HLine);
    gridColumn->addWidget(rule);
    scroll_ = new QScrollArea(grid);
    scroll_->setObjectName(QStringLiteral("bulkAdjustmentGrid"));
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    auto* rowsBox = new QWidget(scroll_);
    rowsLayout_ = new QVBoxLayout(rowsBox);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(0);
    // This stretch has to remain the last item: it pushes a short list to the top, and renderRows
    // inserts new rows just before it.
    rowsLayout_->addStretch(1);
    scroll_->setWidget(rowsBox);
    gridColumn->addWidget(scroll_, 1);
    gridBox_->setWidget(grid);
    column->addWidget(gridBox_, 1);

    counters_ = new QLabel(this);
    counters_->setObjectName(QStringLiteral("bulkAdjustmentCounters"));
    column->addWidget(counters_);

    auto* save = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    // The shortcut answers while the focus is on the page or anywhere inside it, and not elsewhere
    // in the window.
    save->setContext(Qt::WidgetWithChildrenShortcut);
    connect(save, &QShortcut::activated, this, [this] {
        // The cell being typed in hands its text on first.
        if (auto* cell = qobject_cast<uikit::GridTextCell*>(QApplication::focusWidget())) cell->commit();
        // Asked after the commit, because the text just handed on can change whether saving is
        // possible.
        if (cubit_->state().canSaveAll()) cubit_->saveAll();
    });
    // Focus is watched for the whole application, since a row does not report by itself that one
    // of its cells gained or lost it.
    connect(qApp, &QApplication::focusChanged, this, [this] { updateSelection(); });
    connect(cubit_, &core::CubitBase::stateChanged, this, [this] { render(); });
    // Fills the page from the cubit's present state, as stateChanged tells only of later ones. All
    // widgets must exist by now.
    render();
    // Put off until the event loop runs, which gives the caller time to place and show the page
    // first.
    QTimer::singleShot(0, this, [this] { setFocus(); });
}

// Qt would drop this connection only at the end of destruction. Child widgets that lose the focus
// on the way could still call updateSelection, when rows_ no longer exists.
BulkStockAdjustmentPage::~BulkStockAdjustmentPage() { disconnect(qApp, nullptr, this, nullptr); }

void BulkStockAdjustmentPage::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        requestBack();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The cell in use is committed first; otherwise its text would be missing from hasModifiedRows and
// the page could close without asking. isAncestorOf limits this to cells of this page.
void BulkStockAdjustmentPage::requestBack() {
    if (auto* cell = qobject_cast<uikit::GridTextCell*>(QApplication::focusWidget()); cell && isAncestorOf(cell))
        cell->commit();
    if (!cubit_->state().hasModifiedRows()) {
        if (leave_) leave_();
        return;
    }
    showUnsavedDialog();
}

void BulkStockAdjustmentPage::showUnsavedDialog() {
    const uikit::GridQuestion question = uikit::gridQuestion(
        QStringLiteral("unsavedChangesDialog"), 420, uikit::tr2(kBulkUnsavedTitle), uikit::tr2(kBulkUnsavedText),
        QStringLiteral("unsavedChangesCancel"));
    auto* leave = new QPushButton(uikit::tr2(kBulkLeave), question.card);
    leave->setObjectName(QStringLiteral("unsavedChangesLeave"));
    leave->setStyleSheet(QStringLiteral("color: %1;").arg(uikit::colors::danger.name()));
    question.buttons->addWidget(leave);
    QPointer<uikit::ModalOverlay> overlay = uikit::showGridQuestion(this, question);
    QPointer<BulkStockAdjustmentPage> self(this);
    // Tied to the card, so the handler goes away with the question. Both pointers are guarded
    // because the overlay or the page may be gone by the time of the click.
    connect(leave, &QPushButton::clicked, question.card, [overlay, self] {
        if (overlay) overlay->closeOverlay();
        // leave_ may destroy the page, so it runs only after this click has been handled. With the
        // page as the timer's context, nothing runs if the page goes first.
        if (self && self->leave_) QTimer::singleShot(0, self, [self] { self->leave_(); });
    });
}

// Moves the focus to the count cell of a row, after the current key event is done. While one move
// waits, further requests are dropped, so the first one wins. An index outside the rows is
// ignored.
void BulkStockAdjustmentPage::moveToRow(int index) {
    if (movePending_ || index < 0 || index >= int(rows_.size())) return;
    movePending_ = true;
    QPointer<BulkStockAdjustmentPage> self(this);
    QTimer::singleShot(0, this, [self, index] {
        if (!self) return;
        self->movePending_ = false;
        // The list may have become shorter between the request and this moment.
        if (index >= int(self->rows_.size())) return;
        BulkAdjustmentGridRow* row = self->rows_[index];
        row->countCell()->setFocus(Qt::TabFocusReason);
        row->countCell()->selectAll();
        // Half of the spare height on either side brings the row to the middle: a viewport of 400
        // and a row of 40 give a margin of 180. A viewport lower than the row would give a
        // negative value, hence the 0.
        const int margin = std::max(0, (self->scroll_->viewport()->height() - row->height()) / 2);
        self->scroll_->ensureWidgetVisible(row, 0, margin);
    });
}

// Finds the row with the focus, or none when the focus is elsewhere, and redraws just the rows
// affected: going from row 2 to row 5 touches those two.
void BulkStockAdjustmentPage::updateSelection() {
    std::optional<int> selected;
    for (int i = 0; i < int(rows_.size()); ++i)
        if (rows_[i]->holdsFocus()) selected = i;
    if (selected == selected_) return;
    const std::optional<int> before = selected_;
    // Set before the redraw, which compares each index with selected_ to choose the colour.
    selected_ = selected;
    // The old index can lie beyond the end after the list has shrunk, so it is checked against
    // both lists.
    for (const std::optional<int>& i : {before, selected})
        if (i && *i < int(rows_.size()) && *i < visible_.size()) rows_[*i]->show(visible_[*i], selected_ == i);
}

// Fits the number of row widgets to the visible rows and then fills them all. Going from five rows
// to three removes the widgets at 4 and 3 and reuses the others with new content.
void BulkStockAdjustmentPage::renderRows(const QList<BulkStockAdjustmentRow>& visible) {
    // Comes first, because the edit callbacks and updateSelection look rows up in visible_ and can
    // run while widgets are being changed below.
    visible_ = visible;
    while (int(rows_.size()) > visible.size()) {
        BulkAdjustmentGridRow* last = rows_.back();
        // Taken out of the list before it is hidden, since hiding a focused row moves the focus
        // and updateSelection then walks through rows_.
        rows_.pop_back();
        last->hide();
        // Deleted later and not at once, because the state change that led here may have come from
        // a signal of this very row.
        last->deleteLater();
    }
    // The index is turned into a ledger key at the time of the edit, so the text reaches the
    // product shown there now. An index past the end is dropped.
    auto onCount = [this](int index, const QString& text) {
        if (index < visible_.size()) cubit_->setPhysicalStock(stockLedgerRowKey(visible_[index].ledger), text);
    };
    auto onNote = [this](int index, const QString& text) {
        if (index < visible_.size()) cubit_->setRowNote(stockLedgerRowKey(visible_[index].ledger), text);
    };
    while (int(rows_.size()) < visible.size()) {
        auto* row = new BulkAdjustmentGridRow(int(rows_.size()), onCount, onNote, [this](int i) { moveToRow(i); },
                                              scroll_->widget());
        // The last item is the stretch, so count() - 1 puts the row after the existing rows and
        // before it.
        rowsLayout_->insertWidget(rowsLayout_->count() - 1, row);
        rows_.push_back(row);
    }
    for (int i = 0; i < visible.size(); ++i) rows_[i]->show(visible[i], selected_ == i);
    // A selection past the new end no longer names a row.
    if (selected_ && *selected_ >= visible.size()) selected_.reset();
}

// Compares the new state with the one shown last. Cheap parts are set each time; the brand
// entries, the rows and the toasts are handled only when their own data has changed. On the first
// call there is no earlier state, so brands and rows are filled in any case.
void BulkStockAdjustmentPage::render() {
    const BulkStockAdjustmentState& s = cubit_->state();
    const std::optional<BulkStockAdjustmentState> before = shown_;
    shown_ = s;
    saveAll_->setText(saveAllLabel(s));
    saveAll_->setEnabled(s.canSaveAll());
    progress_->setVisible(s.isSaving);
    // The bar runs from 0 to 1000, so a progress of 0.25 becomes 250.
    progress_->setValue(int(s.saveProgress * 1000));
    const bool loading = s.status == BulkStockAdjustmentStatus::loading;
    const QList<BulkStockAdjustmentRow> visible = s.visibleRows();
    // The three conditions exclude each other, so exactly one of the loading text, the empty text
    // and the grid is visible.
    loading_->setVisible(loading);
    empty_->setVisible(!loading && visible.isEmpty());
    gridBox_->setVisible(!loading && !visible.isEmpty());
    if (!before || before->brands != s.brands) {
        std::vector<uikit::DropdownEntry> entries;
        for (const auto& brand : s.brands) entries.push_back({brand.name, brand.name});
        brand_->setEntries(std::move(entries));
    }
    // These are the parts that lead to a redraw of the rows; a state that differs only in save
    // progress leaves the cells alone. If visibleRows() comes to depend on something else, it has
    // to be compared here as well.
    if (!before || before->rows != s.rows || before->searchText != s.searchText ||
        before->selectedBrand != s.selectedBrand)
        renderRows(visible);
    // The total counts all rows of the state, not just those left by the brand and the search.
    // Passing the texts in one arg() call keeps a percent sign inside a text from being taken for
    // a marker.
    counters_->setText(QStringLiteral("%1: %2   %3: %4   %5: %6")
                           .arg(uikit::tr2(kBulkTotal), uikit::formatCountOnScreen(s.rows.size()), uikit::tr2(kBulkModified),
                                uikit::formatCountOnScreen(s.modifiedRows().size()), uikit::tr2(kBulkErrors),
                                uikit::formatCountOnScreen(s.errorRowCount())));
    // The result stays in the state after a save, so saveCount tells a new save from a later
    // change that merely carries the old result. Two saves with equal results still give two
    // toasts.
    if (s.saveResult && (!before || before->saveCount != s.saveCount)) {
        const bool failed = s.saveResult->failed > 0;
        uikit::showStatusToast(this, bulkSaveSummaryText(*s.saveResult),
                               failed ? std::optional<QColor>(uikit::colors::warningOrange) : std::nullopt,
                               failed ? uikit::ScaffoldStatus::warning : uikit::ScaffoldStatus::success);
    }
    // Shown when the message goes from empty to filled, so states that go on carrying it do not
    // repeat the toast.
    if (!s.message.isEmpty() && (!before || before->message.isEmpty()))
        uikit::showStatusToast(this, s.message, uikit::colors::errorRed, uikit::ScaffoldStatus::error);
}

}  // namespace stock
