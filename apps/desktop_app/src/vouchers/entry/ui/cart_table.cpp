/*
 * Draws a cart as a table, or a label in its place while it is empty, and turns taps, keys and row
 * buttons into calls to viewLine, editLine and removeLine, which a derived kind implements. The
 * constructor builds and wires the widgets once; showRows then swaps in the rows, their keys and
 * the key of the line being edited. Row colours and buttons read those keys through isInEditor,
 * while navigation_ holds the highlight.
 */
#include "vouchers/entry/ui/cart_table.h"

#include "uikit/number_format.h"
#include "uikit/text_binding.h"
#include "uikit/theme.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace vouchers::entry {

uikit::TableCell cartLineCell(int row, int column, const CartLineTexts& texts) {
    switch (column) {
        case 0:
            // Rows count from 0 but serial numbers from 1: row 0 shows 1.
            return {uikit::formatCountOnScreen(row + 1), std::nullopt, Qt::AlignLeft | Qt::AlignVCenter};
        case 1:
            return {texts.name, std::nullopt, Qt::AlignLeft | Qt::AlignVCenter, std::nullopt, 500};
        case 2:
            return {texts.quantity};
        case 3:
            return {texts.unit};
        case 4:
            return {texts.price};
        case 5:
            return {texts.total, std::nullopt, Qt::AlignCenter, uikit::colors::primary, 700};
        default:
            // The actions' column has no text of its own; setRowActions fills it with buttons.
            return {QString()};
    }
}

namespace {
QStringList titlesOf(const std::vector<uikit::Tx>& titles) {
    QStringList out;
    for (const uikit::Tx& t : titles) out << uikit::tr2(t);
    return out;
}
}  // namespace

CartTable::CartTable(CartTableLook look, QWidget* parent) : QWidget(parent), look_(std::move(look)) {
    setObjectName(look_.objectName);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    empty_ = new QLabel(this);
    uikit::bindText(empty_, look_.empty);
    empty_->setObjectName(look_.emptyObjectName);
    empty_->setAlignment(Qt::AlignCenter);
    if (look_.emptyMargin > 0)
        empty_->setContentsMargins(look_.emptyMargin, look_.emptyMargin, look_.emptyMargin, look_.emptyMargin);
    column->addWidget(empty_, 1);
    table_ = new uikit::FlexTable(titlesOf(look_.titles), this);
    table_->setObjectName(look_.tableObjectName);
    // One share for each of the seven titles, 26 in all: the name's 7 give it about 27% of the
    // width.
    table_->setFlexes({1, 7, 3, 3, 3, 4, 5});
    // The columns share the width the cart has: nothing to scroll sideways.
    table_->setWidthRule(uikit::FlexTable::WidthRule::fit);
    column->addWidget(table_, 1);

    table_->setRowColor([this](int row) -> std::optional<QColor> {
        // The keyboard highlight wins over the line open in the editor.
        if (navigation_.highlighted() == row) return uikit::colors::cartRowHighlight;
        if (isInEditor(row)) return uikit::colors::cartRowInEditor;
        return std::nullopt;
    });
    // With nothing highlighted, taking the focus first highlights the first row through
    // eventFilter; highlight then moves on to the tapped row.
    table_->setOnRowTap([this](int row) {
        table_->view()->setFocus(Qt::MouseFocusReason);
        highlight(row);
    });
    table_->setKeyHandler([this](QKeyEvent* key) { return onKey(key); });
    table_->view()->installEventFilter(this);
    // The actions stand under the last title: seven titles give column 6, which cartLineCell
    // leaves blank.
    const int actionsColumn = int(look_.titles.size()) - 1;
    table_->setRowActions(actionsColumn, [this](int row) {
        // The lock only changes the colours: the buttons still call their methods, so a kind's
        // editLine and removeLine must turn down the line in the editor themselves, as
        // LineCartTable::lineAt does when editable is set.
        const bool locked = isInEditor(row);
        const QColor grey = uikit::colors::disabledGrey;
        std::vector<uikit::RowActionItem> items;
        items.push_back({uikit::tr2(look_.view), uikit::KitIcon::eye, locked ? grey : uikit::colors::primary,
                         [this, row] { viewLine(row); }});
        items.push_back({uikit::tr2(look_.edit), uikit::KitIcon::edit, locked ? grey : uikit::colors::primary,
                         [this, row] { editLine(row); }});
        items.push_back({uikit::tr2(look_.remove), uikit::KitIcon::deleteOutline,
                         locked ? grey : uikit::colors::danger, [this, row] { removeLine(row); }});
        return items;
    });

    // The first rows shown make it visible: it starts as the empty cart.
    table_->setVisible(false);
    // Titles are handed over as translated text, so a language change has to set them again; the
    // empty label follows through bindText.
    connect(&uikit::LanguageController::instance(), &uikit::LanguageController::languageChanged, table_, [this] {
        table_->sourceModel()->setColumnTitles(titlesOf(look_.titles));
        table_->view()->viewport()->update();
    });
}

// An empty editing key means no line is in the editor, so it never matches a row whose own key is
// empty. Rows out of range give false.
bool CartTable::isInEditor(int row) const {
    return row >= 0 && row < int(keys_.size()) && !editingKey_.isEmpty() && keys_[row] == editingKey_;
}

// The keys must stand in the order of the source's rows, since a row is looked up by its index.
// They are replaced before the source, so that colours and buttons asked for the new rows do not
// meet the old keys.
void CartTable::showRows(uikit::TableRowSource source, QStringList keys, QString editingKey) {
    keys_ = std::move(keys);
    editingKey_ = std::move(editingKey);
    const bool empty = keys_.isEmpty();
    empty_->setVisible(empty);
    table_->setVisible(!empty);
    navigation_.setRowCount(int(keys_.size()));
    // Lines that arrive while the cart has the focus get the highlight entering it gives.
    if (table_->view()->hasFocus()) navigation_.onFocusGained();
    table_->setSource(std::move(source));
    table_->view()->viewport()->update();
}

void CartTable::highlight(int row) {
    if (keys_.isEmpty()) return;
    navigation_.highlight(row);
    // Scrolls to the row navigation_ reports, which need not be the one asked for.
    if (const std::optional<int> at = navigation_.highlighted()) {
        const QModelIndex index = table_->view()->model()->index(*at, 0);
        table_->view()->scrollTo(index, QAbstractItemView::PositionAtCenter);
    }
    table_->view()->viewport()->update();
}

bool CartTable::onKey(QKeyEvent* key) {
    // Keys of the numeric pad carry their own modifier; without dropping it, the pad's Enter would
    // not count as a plain key.
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    const std::optional<int> at = navigation_.highlighted();
    // Enter or F2 opens the highlighted line in the editor, Delete asks before removing it.
    if (modifiers == Qt::NoModifier) {
        switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_F2:
                if (at) editLine(*at);
                return true;
            case Qt::Key_Delete:
                if (at) removeLine(*at);
                return true;
            default:
                break;
        }
    }
    if (key->key() != Qt::Key_Down && key->key() != Qt::Key_Up) return false;
    // A repeat that must not move is still reported as handled.
    if (!look_.heldArrowRepeats && key->isAutoRepeat()) return true;
    // The dereference below needs a highlighted row, which an empty cart cannot give.
    if (keys_.isEmpty()) return true;
    navigation_.move(key->key() == Qt::Key_Down ? 1 : -1);
    highlight(*navigation_.highlighted());
    return true;
}

bool CartTable::eventFilter(QObject* watched, QEvent* event) {
    // Entering the table highlights its first row when none is highlighted.
    if (watched == table_->view() && event->type() == QEvent::FocusIn && !navigation_.highlighted()) {
        navigation_.onFocusGained();
        table_->view()->viewport()->update();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace vouchers::entry
