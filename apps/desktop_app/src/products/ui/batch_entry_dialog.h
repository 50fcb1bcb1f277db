#pragma once
// One opening batch entered or changed (batch number, quantity, dates and, for batch-wise
// serials, its serial numbers), the card that shows a batch in the opening stock section, and
// the button that opens the dialog for a new batch.
#include "products/state/product_entry_cubit.h"

#include "uikit/dialogs.h"

#include <QFrame>
#include <QPushButton>

#include <functional>
#include <optional>

class QLabel;

namespace uikit {
class BarcodeScanner;
class LabeledTextField;
class LabeledSwitchRow;
}  // namespace uikit

namespace products {

class BatchEntryDialog : public QFrame {
    Q_OBJECT
public:
    BatchEntryDialog(ProductEntryCubit& cubit, std::optional<OpeningBatch> edited, uikit::BarcodeScanner* scanner,
                     QWidget* parent = nullptr);
    ~BatchEntryDialog() override;

    uikit::LabeledTextField* batchNoField() const { return batchNo_; }
    uikit::LabeledTextField* quantityField() const { return quantity_; }
    uikit::LabeledTextField* mfgField() const { return mfg_; }
    uikit::LabeledTextField* expField() const { return exp_; }
    // Adds or replaces the batch when the warnings and the fields let it; then asks to close.
    void submit();
    void cancel();

signals:
    void closeRequested();

private:
    void followState(const ProductEntryState& state);
    void pick(bool mfg);

    ProductEntryCubit& cubit_;
    std::optional<OpeningBatch> edited_;
    uikit::BarcodeScanner* scanner_;
    uikit::LabeledTextField* batchNo_;
    uikit::LabeledTextField* quantity_;
    uikit::LabeledTextField* mfg_;
    uikit::LabeledTextField* exp_;
    uikit::LabeledSwitchRow* serialSwitch_;
    QLabel* serialTotal_;
    QWidget* serialRow_;
    std::optional<qint64> mfgDate_;
    std::optional<qint64> expDate_;
    core::Subscription stateWatch_;
};

// Not closed by a tap outside. With a batch it edits that batch (its serials move into the dialog).
uikit::ModalOverlay* showBatchEntryDialog(QWidget* context, ProductEntryCubit& cubit,
                                          std::optional<OpeningBatch> batch, uikit::BarcodeScanner* scanner);

// "Batch No.: …", "Quantity: 4.0" and, when both dates are set, their line; edit and delete buttons.
class BatchCard : public QFrame {
    Q_OBJECT
public:
    BatchCard(const OpeningBatch& batch, std::function<void()> onEdit, std::function<void()> onDelete,
              QWidget* parent = nullptr);
    QString shownText() const;

private:
    QLabel* number_;
    QLabel* quantity_;
    QLabel* dates_;
};

class AddNewBatchButton : public QPushButton {
    Q_OBJECT
public:
    explicit AddNewBatchButton(std::function<void()> onPressed, QWidget* parent = nullptr);
};

// The batch quantity as a card shows it: one decimal at least ("4.0", "2.5").
QString batchQuantityText(double quantity);

}  // namespace products
