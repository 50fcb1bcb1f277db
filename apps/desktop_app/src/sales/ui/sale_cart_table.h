#pragma once
// The cart of a sale entry tab, newest line first: look at a line, load it into the line editor
// or remove it, with the mouse or the arrow keys. The line open in the editor can be looked at
// but neither edited nor removed from here.
#include "core/foundation/subscription.h"
#include "sales/state/sale_entry_cubit.h"
#include "uikit/tables.h"

#include <QPointer>
#include <QWidget>

class QLabel;

namespace sales {

class SaleCartTable : public QWidget {
    Q_OBJECT
public:
    // The focus goes to `returnFocus` after a view or a removal, to `editFocus` after an edit.
    SaleCartTable(SaleEntryCubit& cubit, QWidget* returnFocus, QWidget* editFocus, QWidget* parent = nullptr);

    uikit::FlexTable* table() const { return table_; }
    QLabel* emptyLabel() const { return empty_; }
    std::optional<int> highlightedRow() const { return navigation_.highlighted(); }
    void highlight(int row);

    void viewLine(int row);
    void editLine(int row);
    void removeLine(int row);
    bool isInEditor(int row) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow(const SaleEntryState& state);
    bool onKey(QKeyEvent* key);
    QString productNameOf(const SaleLine& line) const;

    SaleEntryCubit& cubit_;
    QPointer<QWidget> returnFocus_;
    QPointer<QWidget> editFocus_;
    uikit::FlexTable* table_;
    QLabel* empty_;
    uikit::ListKeyboardNavigation navigation_;
    std::vector<SaleLine> lines_;
    QString editingId_;
    core::Subscription watch_;
};

}  // namespace sales
