#pragma once
// The purchase's lines, newest first: look at a line, load it into the line editor or remove it,
// with the mouse or the arrow keys. The line open in the editor can be looked at but neither
// edited nor removed from here.
#include "core/foundation/subscription.h"
#include "purchases/state/purchase_entry_cubit.h"
#include "uikit/tables.h"

#include <QPointer>
#include <QWidget>

class QLabel;

namespace purchases {

class PurchaseCartTable : public QWidget {
    Q_OBJECT
public:
    // The focus goes to `editFocus` after an edit.
    PurchaseCartTable(PurchaseEntryCubit& cubit, QWidget* editFocus, QWidget* parent = nullptr);

    uikit::FlexTable* table() const { return table_; }
    QLabel* emptyLabel() const { return empty_; }
    std::optional<int> selectedRow() const { return navigation_.highlighted(); }
    void select(int row);

    void viewLine(int row);
    void editLine(int row);
    void removeLine(int row);
    bool isInEditor(int row) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow(const PurchaseEntryState& state);
    bool onKey(QKeyEvent* key);

    PurchaseEntryCubit& cubit_;
    QPointer<QWidget> editFocus_;
    uikit::FlexTable* table_;
    QLabel* empty_;
    uikit::ListKeyboardNavigation navigation_;
    std::vector<PurchaseLine> lines_;
    QString editingId_;
    int decimals_ = 2;
    core::Subscription watch_;
};

}  // namespace purchases
