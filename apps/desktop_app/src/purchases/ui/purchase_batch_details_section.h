#pragma once
// "Batch Details" of the line being entered: a switch, the batch number and the manufacturing
// and expiry dates. A date is set by the calendar or typed (a typed date counts once it reads as
// a whole date); the fields follow the state.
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
    // False while a date field holds text that is no date (the line must not be added).
    bool datesValid() const;
    uikit::ModalOverlay* pickMfgDate();
    uikit::ModalOverlay* pickExpDate();

private:
    void render(const PurchaseEntryState& s);
    void keepTypedDate(const QString& text, bool mfg);

    PurchaseEntryCubit& cubit_;
    QPointer<PurchaseEntryCubit> alive_;
    uikit::SectionCard* card_;
    uikit::LabeledTextField* batch_;
    uikit::LabeledTextField* mfg_;
    uikit::LabeledTextField* exp_;
    QToolButton* mfgCalendar_;
    QToolButton* expCalendar_;
    QString shownBatchNo_;
    QString shownProductId_;
    std::optional<qint64> shownMfg_, shownExp_;
    bool rendering_ = false;
    core::Subscription stateWatch_;
};

}  // namespace purchases
