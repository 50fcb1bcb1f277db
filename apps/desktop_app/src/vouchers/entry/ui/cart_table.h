#pragma once
// The cart of an entry screen, newest line first: look at a line, load it into the line editor or
// remove it, with the mouse or the arrow keys. The line open in the editor can be looked at but
// neither edited nor removed from here. A kind derives from it: it feeds the rows and says what
// viewing, editing and removing a line do.
#include "uikit/dialogs.h"
#include "uikit/l10n.h"
#include "uikit/tables.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QLabel;

namespace vouchers::entry {

// What one kind's cart is called and says.
struct CartTableLook {
    QString objectName;
    QString emptyObjectName;
    QString tableObjectName;
    uikit::Tx empty;
    // SN, name, quantity, unit, price, total price and the actions' column.
    std::vector<uikit::Tx> titles;
    uikit::Tx view;
    uikit::Tx edit;
    uikit::Tx remove;
    int emptyMargin = 0;
    // A held arrow key moves at each of its repeats; else only its first press moves.
    bool heldArrowRepeats = true;
};

// A cart row's texts after its serial number, in the columns' order.
struct CartLineTexts {
    QString name;
    QString quantity;
    QString unit;
    QString price;
    QString total;
};

// The cell in `column` of the cart's row `row`: the serial number, then the texts, the total
// stressed.
uikit::TableCell cartLineCell(int row, int column, const CartLineTexts& texts);

class CartTable : public QWidget {
    Q_OBJECT
public:
    explicit CartTable(CartTableLook look, QWidget* parent = nullptr);

    uikit::FlexTable* table() const { return table_; }
    QLabel* emptyLabel() const { return empty_; }
    std::optional<int> highlightedRow() const { return navigation_.highlighted(); }
    void highlight(int row);
    bool isInEditor(int row) const;

    virtual void viewLine(int row) = 0;
    virtual void editLine(int row) = 0;
    virtual void removeLine(int row) = 0;

protected:
    // Shows `lines` with `cell` (line, row, column), each row keyed by `key`; the line keyed
    // `editingKey` is the one in the editor.
    template <typename Line, typename Cell, typename Key>
    void showLines(const std::vector<Line>& lines, Cell cell, Key key, QString editingKey) {
        QStringList keys;
        for (const Line& line : lines) keys << QString(key(line));
        auto items = std::make_shared<const std::vector<Line>>(lines);
        showRows(uikit::tableRowSource(items, std::move(cell), std::move(key)), std::move(keys), std::move(editingKey));
    }
    // Shows `source`'s rows, keyed by `keys`; the row keyed `editingKey` is the line in the editor.
    void showRows(uikit::TableRowSource source, QStringList keys, QString editingKey);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool onKey(QKeyEvent* key);

    CartTableLook look_;
    uikit::FlexTable* table_;
    QLabel* empty_;
    uikit::ListKeyboardNavigation navigation_;
    QStringList keys_;
    QString editingKey_;
};

// A kind's cart over its `Line`s: the lines shown, the line an edit loads into the editor (the
// focus then goes to `editFocus`) and the question before a removal.
template <typename Line>
class LineCartTable : public CartTable {
protected:
    LineCartTable(CartTableLook look, QWidget* editFocus, QWidget* parent)
        : CartTable(std::move(look), parent),
          editFocus_(editFocus) {}

    // The line at `row`; none outside the cart, nor (`editable`) for the line in the editor.
    std::optional<Line> lineAt(int row, bool editable) const {
        if (row < 0 || row >= int(lines_.size()) || (editable && isInEditor(row))) return std::nullopt;
        return lines_[size_t(row)];
    }
    // Loads the line at `row` into the editor with `load`, unless it is there already.
    template <typename Load>
    void editWith(int row, Load load) {
        const std::optional<Line> line = lineAt(row, true);
        if (!line) return;
        load(*line);
        if (editFocus_) editFocus_->setFocus();
    }
    // Shows the lines with the texts `textsOf` gives each, keyed by their ids.
    template <typename TextsOf>
    void showCartLines(TextsOf textsOf) {
        showLines(
            lines_,
            [textsOf](const Line& line, int row, int column) { return cartLineCell(row, column, textsOf(line)); },
            [](const Line& line) { return line.id; }, editingId_);
    }
    // Asks before `remove` takes `line` away (while the cart is there); `done` after either answer.
    void askRemoval(const Line& line, const QString& name, std::optional<QString> message,
                    std::function<void(const Line&)> remove, std::function<void()> done = {}) {
        QPointer<CartTable> self(this);
        uikit::showDeleteDialog(uikit::DeleteConfirmationDialog<Line>{line, name, std::move(message),
                                                                      [self, remove](const Line& l) {
                                                                          if (self) remove(l);
                                                                      }},
                                this, std::move(done));
    }

    QPointer<QWidget> editFocus_;
    std::vector<Line> lines_;
    QString editingId_;
};

}  // namespace vouchers::entry
