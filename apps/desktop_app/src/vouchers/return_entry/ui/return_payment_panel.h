#pragma once
// A kind's return payment panel over its state object: the frame, the state object (and whether
// it still lives), the kind's hooks and the pay modes shown. The form's refund, date, pay mode
// and note go to the state object as it takes them; the submission, the chosen pay mode and the
// attachment are the state's and the state object's members named by the kind. The kind draws
// its state and runs its own checks.
#include "core/foundation/subscription.h"
#include "uikit/l10n.h"
#include "uikit/number_format.h"
#include "uikit/text_fields.h"
#include "vouchers/entry/ui/entry_state_follow.h"
#include "vouchers/return_entry/ui/return_payment_frame.h"

#include <QPointer>

#include <optional>
#include <type_traits>
#include <utility>

namespace vouchers {

template <class Cubit, class Actions, auto Submitted, auto ChosenMode, auto SetAttachment>
class ReturnPaymentPanelOf : public ReturnPaymentFrame {
protected:
    using State = std::decay_t<decltype(std::declval<const Cubit&>().state())>;

    ReturnPaymentPanelOf(ReturnPaymentLook look, Cubit& cubit, bool isUpdate, const Actions& actions, QWidget* parent)
        : ReturnPaymentFrame(std::move(look), cubit.state().returnNo, cubit.state().returnDate, isUpdate,
                             actions.pickImage, parent),
          cubit_(cubit),
          alive_(&cubit),
          actions_(actions) {}

    virtual void render(const State& s) = 0;
    // The state's refund in its field, then each state drawn (again in another language while
    // the state object lives).
    void followState() {
        paidField()->setText(uikit::formatNumberForDisplay(cubit_.state().paidAmount));
        stateWatch_ = followEntryState(this, cubit_, alive_, [this](const State& s) { render(s); }, DrawNow::yes);
    }

    void formChanged(std::optional<double> paid, std::optional<qint64> date, std::optional<int> payModeIndex,
                     std::optional<QString> note) override {
        // A note written after the page went changes nothing.
        if (note && !alive_) return;
        cubit_.updateReturnForm(paid, date,
                                payModeIndex ? std::optional(shownModes_[size_t(*payModeIndex)]) : std::nullopt,
                                std::move(note));
    }
    bool submitted() const override { return cubit_.state().*Submitted; }
    bool hasPayMode() const override { return alive_ && (cubit_.state().*ChosenMode).has_value(); }
    void attachmentChosen(const QString& path) override { (cubit_.*SetAttachment)(path); }

    Cubit& cubit_;
    QPointer<Cubit> alive_;
    Actions actions_;
    core::Subscription stateWatch_;
    std::decay_t<decltype(std::declval<State&>().payModes)> shownModes_;
};

}  // namespace vouchers
