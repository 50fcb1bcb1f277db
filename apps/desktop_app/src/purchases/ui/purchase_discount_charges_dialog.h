#pragma once
// "Discount & Additional charged": the purchase's discount as a percent or an amount (each fills
// in the other) and one amount per additional charge. Every keystroke goes to the entry's state
// object; "Done" only closes.
#include "purchases/state/purchase_entry_cubit.h"

#include <QFrame>
#include <QList>

#include <functional>

class QPushButton;
class QVBoxLayout;

namespace uikit {
class LabeledTextField;
class ModalOverlay;
class PrimaryButton;
}  // namespace uikit

namespace purchases {

// The field checks of the dialog; none when the text is accepted (an empty text is).
std::optional<QString> discountPercentProblem(const QString& text);
std::optional<QString> discountAmountProblem(const QString& text, double subtotal);

class PurchaseDiscountChargesDialog : public QFrame {
    Q_OBJECT
public:
    // `addCharge` opens the additional charge entry over the given widget; the new master charge
    // reaches the entry through its charge watch.
    PurchaseDiscountChargesDialog(PurchaseEntryCubit& cubit, std::function<void(QWidget* over)> addCharge,
                                  QWidget* parent = nullptr);

    uikit::LabeledTextField* percentField() const { return percent_; }
    uikit::LabeledTextField* amountField() const { return amount_; }
    const QList<uikit::LabeledTextField*>& chargeFields() const { return chargeFields_; }
    QPushButton* addChargeButton() const { return addCharge_; }
    uikit::PrimaryButton* doneButton() const { return done_; }

signals:
    void closeRequested();

private:
    void render(const PurchaseEntryState& state);
    void rebuildCharges(const std::vector<PurchaseAdditionalCharge>& charges);

    PurchaseEntryCubit& cubit_;
    uikit::LabeledTextField* percent_;
    uikit::LabeledTextField* amount_;
    QVBoxLayout* chargeRows_;
    QList<uikit::LabeledTextField*> chargeFields_;
    QStringList shownChargeIds_;
    QPushButton* addCharge_;
    uikit::PrimaryButton* done_;
    core::Subscription stateWatch_;
    bool rendering_ = false;
};

// Opens the dialog over the context's window; it closes with "Done".
uikit::ModalOverlay* showPurchaseDiscountChargesDialog(PurchaseEntryCubit& cubit,
                                                       std::function<void(QWidget* over)> addCharge,
                                                       QWidget* context);

}  // namespace purchases
