#pragma once
// The serial numbers of the line being entered: the "Serial Numbers" section of the line panel
// (its switch, the count and the button that opens the sheet), and the sheet where serials are
// typed, generated, listed and removed. Both follow the entry's state object.
#include "core/foundation/subscription.h"
#include "purchases/state/purchase_entry_cubit.h"

#include <QFrame>
#include <QPointer>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace uikit {
class LabeledTextField;
class ModalOverlay;
class SectionCard;
}  // namespace uikit

namespace purchases {

class PurchaseSerialEditorSheet : public QFrame {
    Q_OBJECT
public:
    explicit PurchaseSerialEditorSheet(PurchaseEntryCubit& cubit, QWidget* parent = nullptr);
    uikit::LabeledTextField* field() const { return field_; }
    QToolButton* addButton() const { return add_; }
    QLabel* totalLabel() const { return total_; }
    QWidget* generateButton() const { return generate_; }
    // Adds the typed serial when it passes the checks; false when refused.
    bool addTyped();
    // Adds every generated serial not known yet.
    void addGenerated(const QStringList& serials);

signals:
    void closeRequested();

private:
    void showList(const PurchaseEntryState& s);

    PurchaseEntryCubit& cubit_;
    uikit::LabeledTextField* field_;
    QToolButton* add_;
    QLabel* total_;
    QWidget* generate_;
    QVBoxLayout* list_;
    QList<products::ProductSerial> shown_;
    core::Subscription stateWatch_;
};

uikit::ModalOverlay* showPurchaseSerialEditorSheet(QWidget* context, PurchaseEntryCubit& cubit);

class PurchaseSerialSection : public QWidget {
    Q_OBJECT
public:
    explicit PurchaseSerialSection(PurchaseEntryCubit& cubit, QWidget* parent = nullptr);
    uikit::SectionCard* card() const { return card_; }
    QLabel* countLabel() const { return count_; }
    QToolButton* openButton() const { return open_; }
    uikit::ModalOverlay* openSheet();

private:
    void render(const PurchaseEntryState& s);

    PurchaseEntryCubit& cubit_;
    QPointer<PurchaseEntryCubit> alive_;
    uikit::SectionCard* card_;
    QLabel* count_;
    QToolButton* open_;
    core::Subscription stateWatch_;
};

}  // namespace purchases
