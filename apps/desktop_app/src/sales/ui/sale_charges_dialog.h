#pragma once
// The "Additional Charges" dialog of a sale tab: one field per charge (a fixed amount or a
// percentage) and its "own expense" box; every keystroke goes into the tab's state.
#include "sales/state/sale_entry_cubit.h"

#include <QFrame>
#include <QPointer>

#include <functional>
#include <vector>

class QCheckBox;

namespace uikit {
class LabeledTextField;
class ModalOverlay;
}  // namespace uikit

namespace sales {

class SaleAdditionalChargesDialog : public QFrame {
    Q_OBJECT
public:
    // `focusAfter` gets the focus when Enter leaves the last row; `onAddTemplate` (optional)
    // opens the entry of a new charge template.
    SaleAdditionalChargesDialog(SaleEntryCubit& cubit, QWidget* focusAfter, std::function<void()> onAddTemplate,
                                QWidget* parent = nullptr);

    const std::vector<uikit::LabeledTextField*>& fields() const { return fields_; }
    const std::vector<QCheckBox*>& expenseBoxes() const { return boxes_; }
    // As wide as its rows need (the overlay sizes the card by it), never below the title.
    QSize sizeHint() const override;

signals:
    void closeRequested();

private:
    void enterOn(int row);
    SaleEntryCubit& cubit_;
    QPointer<QWidget> focusAfter_;
    std::vector<uikit::LabeledTextField*> fields_;
    std::vector<QCheckBox*> boxes_;
};

uikit::ModalOverlay* showSaleAdditionalChargesDialog(QWidget* context, SaleEntryCubit& cubit, QWidget* focusAfter,
                                                     std::function<void()> onAddTemplate = {});

}  // namespace sales
