#pragma once
// "Batch Details" of the line being entered: a switch, the batch number and the manufacturing
// and expiry dates. The dates are set by the calendar only; the fields follow the state.
#include "core/foundation/subscription.h"
#include "purchases/state/purchase_entry_cubit.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QToolButton;

namespace uikit {
class LabeledTextField;
class ModalOverlay;
class SectionCard;
}  // namespace uikit

namespace purchases {

class PurchaseBatchDetailsSection : public QWidget {
    Q_OBJECT
public:
    explicit PurchaseBatchDetailsSection(PurchaseEntryCubit& cubit, QWidget* parent = nullptr);

    uikit::SectionCard* card() const { return card_; }
    uikit::LabeledTextField* batchField() const { return batch_; }
    uikit::LabeledTextField* mfgField() const { return mfg_; }
    uikit::LabeledTextField* expField() const { return exp_; }
    QToolButton* mfgCalendar() const { return mfgCalendar_; }
    QToolButton* expCalendar() const { return expCalendar_; }
    // Runs the field checks while the section is on; true when they pass.
    bool validate();
    uikit::ModalOverlay* pickMfgDate();
    uikit::ModalOverlay* pickExpDate();

private:
    void render(const PurchaseEntryState& s);

    PurchaseEntryCubit& cubit_;
    QPointer<PurchaseEntryCubit> alive_;
    uikit::SectionCard* card_;
    uikit::LabeledTextField* batch_;
    uikit::LabeledTextField* mfg_;
    uikit::LabeledTextField* exp_;
    QToolButton* mfgCalendar_;
    QToolButton* expCalendar_;
    QString shownBatchNo_;
    std::optional<qint64> shownMfg_, shownExp_;
    bool rendering_ = false;
    core::Subscription stateWatch_;
};

}  // namespace purchases
