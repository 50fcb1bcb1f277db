#pragma once
// The lines of a return being entered: SN, Name, Quantity, Unit, Price, Total Price and the
// row's actions; the row of the line open in the editor is light blue and its actions are off;
// the arrow keys walk the rows; "No Product Added!" while there are none. The kind gives its texts
// and names, the actions of a row (over its own line) and the lines with their cells.
#include "uikit/l10n.h"
#include "uikit/tables.h"

#include <QString>
#include <QWidget>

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

class ReturnLinesFrame : public QWidget {
    Q_OBJECT
public:
    explicit ReturnLinesFrame(ReturnLinesLook look, QWidget* parent = nullptr);
    uikit::FlexTable* table() const { return table_; }
    uikit::EmptyRecordsView* emptyView() const { return empty_; }

protected:
    // The actions of the row's line (not asked for the line open in the editor).
    virtual uikit::RowActions rowActions(int) { return {}; }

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
};

}  // namespace vouchers
