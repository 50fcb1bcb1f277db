#pragma once
// The lines of a return being entered: SN, Name, Quantity, Unit, Price, Total Price and the
// row's actions; the row of the line open in the editor is light blue and its actions are off;
// the arrow keys walk the rows; "No Product Added!" while there are none. The kind gives its texts
// and names, and its lines with their cells and the actions of a row through hooks on its state.
#include "core/foundation/subscription.h"
#include "uikit/dialogs.h"
#include "uikit/l10n.h"
#include "uikit/tables.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QStackedLayout;

namespace uikit {
class EmptyRecordsView;
}  // namespace uikit

namespace vouchers {

struct ReturnLinesLook {
    // Object names: prefix + "LinesTable", "LinesGrid", "LinesEmpty".
    QString prefix;
    uikit::Tx sn, name, quantity, unit, price, totalPrice, action, noProductAdded;
    // The share of the width the actions' column takes.
    int actionFlex = 3;
    // The empty view is made again in a new language (its text is fixed when made).
    bool emptyFollowsLanguage = false;
};

// What a line shows in the columns after its SN.
struct ReturnLineCells {
    QString name;
    QString quantity;
    QString unit;
    double price = 0;
    double total = 0;
};
// Two fixed decimals, in the screen's digits beside the Bangla amounts of the page.
QString returnFixed2(double value);
// The cell of `column` for the line at `row` (prices with two fixed decimals).
uikit::TableCell returnLineCell(const ReturnLineCells& line, int row, int column);

// What the table asks the kind's state object, over the kind's line.
template <class Line>
struct ReturnLinesHooks {
    // The lines, and the key of the one open in the editor (none: no line is).
    std::function<std::vector<Line>()> lines;
    std::function<std::optional<QString>()> editing;
    std::function<ReturnLineCells(const Line&)> cells;
    std::function<QString(const Line&)> key;
    // The line's product, as the delete question names it.
    std::function<QString(const Line&)> name;
    // None: the rows have no View.
    std::function<void(const Line&)> view;
    std::function<void(const Line&)> edit;
    std::function<void(const Line&)> remove;
};

class ReturnLinesFrame : public QWidget {
    Q_OBJECT
public:
    explicit ReturnLinesFrame(ReturnLinesLook look, QWidget* parent = nullptr);
    uikit::FlexTable* table() const { return table_; }
    uikit::EmptyRecordsView* emptyView() const { return empty_; }

protected:
    // Shows the kind's lines now and again on each state of its state object that changed them or
    // the line open in the editor; a row's actions run the hooks on its line, Delete once asked.
    template <class Line, class Cubit>
    void follow(Cubit& cubit, ReturnLinesHooks<Line> hooks) {
        struct Shown {
            bool drawn = false;
            std::vector<Line> lines;
            std::optional<QString> editing;
        };
        auto shown = std::make_shared<Shown>();
        draw_ = [this, hooks, shown] {
            std::vector<Line> lines = hooks.lines();
            const std::optional<QString> editing = hooks.editing();
            if (shown->drawn && lines == shown->lines && editing == shown->editing) return;
            shown->drawn = true;
            shown->lines = std::move(lines);
            shown->editing = editing;
            showLines(shown->lines, editing, hooks.cells, hooks.key);
        };
        actionsOf_ = [this, hooks, shown](int row) {
            const Line line = shown->lines[std::size_t(row)];
            uikit::RowActions actions;
            if (hooks.view) actions.onView = [view = hooks.view, line] { view(line); };
            actions.onEdit = [edit = hooks.edit, line] { edit(line); };
            actions.onDelete = [this, hooks, line] {
                uikit::showDeleteDialog(
                    uikit::DeleteConfirmationDialog<Line>{
                        .item = line, .itemName = hooks.name(line), .onDelete = hooks.remove},
                    this);
            };
            return actions;
        };
        draw_();
        watch_ = cubit.subscribe([this](const auto&) { draw_(); });
    }

    // The lines as the table shows them; `editing` is the key of the line open in the editor.
    template <class Line, class CellsOf, class KeyOf>
    void showLines(const std::vector<Line>& lines, const std::optional<QString>& editing, CellsOf cellsOf,
                   KeyOf keyOf) {
        keys_.clear();
        for (const Line& l : lines) keys_.push_back(keyOf(l));
        editing_ = editing;
        table_->setSource(uikit::tableRowSource(
            std::make_shared<const std::vector<Line>>(lines),
            [cellsOf](const Line& l, int row, int column) { return returnLineCell(cellsOf(l), row, column); },
            // The editing mark is part of a row's identity: its colour and actions change with it.
            [editing, keyOf](const Line& l) {
                return keyOf(l) + (editing && *editing == keyOf(l) ? QStringLiteral("*") : QString());
            }));
        showTableOrEmpty();
    }

private:
    bool isEditing(int row) const;
    void showTableOrEmpty();

    ReturnLinesLook look_;
    QStackedLayout* stack_;
    uikit::FlexTable* table_;
    uikit::EmptyRecordsView* empty_;
    std::vector<QString> keys_;
    std::optional<QString> editing_;
    std::function<void()> draw_;
    // The actions of the row's line (not asked for the line open in the editor).
    std::function<uikit::RowActions(int row)> actionsOf_;
    core::Subscription watch_;
};

}  // namespace vouchers
